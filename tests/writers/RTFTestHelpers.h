// Helpers of the RTF writer tests: a viewer whose document is saved as RTF into a string,
// and checks that hold for every finished RTF group.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/ClipboardReadBack.h"
#include "common/HostileInput.h"
#include "common/StreamBytes.h"
#include "document/LMMarkerItem.h"
#include "document/LMSavingData.h"
#include "foundation/LMStr.h"
#include "platform/Classes.h"
#include "styles/LMStyle.ListStyles.h"
#include "viewer/InteractionTestHelpers.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::test {

inline std::string StreamText(TCustomMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

// Braces balance outside escapes ("\{", "\}", "\\") and never close below zero.
inline bool BracesBalance(const std::string& rtf) {
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;
      continue;
    }
    if (rtf[i] == '{') ++depth;
    if (rtf[i] == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

inline size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The text from the first From up to (not including) the next To after it; empty when From
// is absent, the rest when To is.
inline std::string Between(const std::string& rtf, const std::string& from, const std::string& to) {
  const size_t a = rtf.find(from);
  if (a == std::string::npos) return {};
  const size_t b = rtf.find(to, a);
  return rtf.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// Each of InOrder found in Text after the one before it, and none of Never anywhere; Name
// names the case in the failures.
inline void ExpectInOrderAndNever(const std::string& Text, const std::vector<std::string>& InOrder,
                                  const std::vector<std::string>& Never, const char* Name) {
  size_t at = 0;
  for (const std::string& what : InOrder) {
    const size_t found = Text.find(what, at);
    EXPECT_NE(found, std::string::npos) << Name << ": " << what << " in " << Text;
    if (found != std::string::npos) at = found + what.size();
  }
  for (const std::string& what : Never)
    EXPECT_EQ(Text.find(what), std::string::npos) << Name << ": " << what << " in " << Text;
}

// The folder the consumer fixtures go to: LECTARA_RTF_OUT when set, else the build tree's
// (a Wine drive path, which the file API takes as it is).
inline std::string ConsumerFolder() {
  const char* out = std::getenv("LECTARA_RTF_OUT");
  return out ? out : LECTARA_RTF_OUT_DIR;
}

// A folder of its own under the system's temporary folder, emptied.
inline std::wstring FreshTempFolder(const std::wstring& Name) {
  wchar_t dir[MAX_PATH];
  ::GetTempPathW(MAX_PATH, dir);
  std::wstring folder = std::wstring(dir) + Name + L"\\";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Saves Rtf as Name in the consumer folder, for readers outside the test program.
inline void WriteConsumerFixture(const std::string& Name, const std::string& Rtf) {
  const std::string folder = ConsumerFolder();
  ::CreateDirectoryA(folder.c_str(), nullptr);
  std::ofstream out(folder + "/" + Name, std::ios::binary | std::ios::trunc);
  out << Rtf;
  out.close();
  EXPECT_TRUE(out) << "cannot write " << folder << "/" << Name;
}

// A viewer with a style sheet whose text styles hold 8-bit text unless a test says otherwise.
class RTFViewerTest : public ::testing::Test {
 protected:
  RTFViewerTest() {
    TFontInfos& styles = F.Style->GetTextStyles();
    for (int i = 0; i < styles.Count(); ++i) styles.Items(i)->SetUnicode(false);
  }
  void AddRTFOption(TLMRTFOption Option) { SetRTFOption(Option, true); }
  void SetRTFOption(TLMRTFOption Option, bool On) {
    TLMRTFOptions options = F.V().GetRTFOptions();
    if (On)
      options.Include(Option);
    else
      options.Exclude(Option);
    F.V().SetRTFOptions(options);
  }
  // The document (or its selection) as the viewer saves it; Result receives the answer.
  std::string Save(bool SelectionOnly, bool* Result = nullptr) {
    TMemoryStream s;
    const bool ok = F.V().SaveRTFToStream(s, SelectionOnly);
    if (Result)
      *Result = ok;
    else
      EXPECT_TRUE(ok);
    return StreamText(s);
  }
  // The selection after laying out by hand, from item/offset to item/offset.
  std::string SaveSelection(int32_t StartItem, int32_t StartOffs, int32_t EndItem,
                            int32_t EndOffs) {
    LayOutByHand(F.Data());
    F.Data().SetSelectionBounds(StartItem, StartOffs, EndItem, EndOffs);
    return Save(true);
  }
  // The rich document the damaged-LMF sweeps start from: a bookmark, plain and bold Unicode
  // text, an item of a restarting numbered list (list 0), a link, a break and a last line;
  // Middle adds more items before the last line.
  void BuildSweepDocument(const std::function<void()>& Middle = {}) {
    TLMStyle& style = *F.Style;
    TFontInfo* uni = style.GetTextStyles().Add();
    uni->SetUnicode(true);
    uni->SetStyle(TFontStyles{TFontStyle::fsBold});
    TFontInfo* link = style.GetTextStyles().Add();
    link->SetJump(true);
    link->SetUnicode(false);
    TLMListLevel* level = style.GetListStyles().Add()->GetLevels().Add();
    level->SetListType(lmlstDecimal);
    level->SetFormatString(L"%0:s.");
    F.Data().AddNamedCheckpointExTag(L"start here", false, {});
    F.Data().AddNL(L"Plain text", 0, 0);
    F.Data().AddNL(L"\u00e9\u4e2d\uac00", uni->GetIndex(), -1);
    F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), 0, 0, 3, true));
    F.Data().AddNL(L"numbered", 0, -1);
    F.Data().AddNL(L"link", link->GetIndex(), -1);
    F.Data().AddBreak();
    if (Middle) Middle();
    F.Data().AddNL(L"end", 0, 0);
  }
  // Count inputs made from the viewer's own LMF (the first 20 its cut-off beginnings, the rest
  // mutants of Seed) are loaded into the viewer, each under a watchdog; Loaded(index) saves
  // each one that loads with items. Answers how many loaded.
  int ForEachLoadedMutant(int Count, uint32_t Seed, const std::function<void(int)>& Loaded) {
    TMemoryStream valid;
    EXPECT_TRUE(F.V().SaveLMFToStream(valid, false));
    const TBytes bytes = testing_bytes::Bytes(valid);
    TMutator mutator(Seed);
    TWatchdog watchdog;
    int loaded = 0;
    std::string how;
    for (int i = 0; i < Count; ++i) {
      const TBytes mutant =
          i < 20 ? TBytes(bytes.begin(),
                          bytes.begin() + static_cast<ptrdiff_t>(bytes.size() * i / 20))
                 : mutator.Mutate(bytes, how);
      TMemoryStream in;
      testing_bytes::Load(in, mutant);
      watchdog.Arm("mutant " + std::to_string(i));
      bool ok = false;
      try {
        ok = F.V().LoadLMFFromStream(in);
      } catch (...) {
        ADD_FAILURE() << "load raised, mutant " << i;
      }
      if (ok && F.Data().GetItemCount() > 0) {
        ++loaded;
        Loaded(i);
      }
      watchdog.Disarm();
    }
    return loaded;
  }
  TViewerFixture F;
};

}  // namespace lectara::test
