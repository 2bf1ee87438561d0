// The RTF header/footer pass through a recording writer: when it runs, which documents the
// writer gets, the style sheet's counts restored, and style-template mismatches.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ViewerTestHelpers.h"
#include "document/LMSavingData.h"
#include "foundation/LMStr.h"
#include "platform/Win32.h"
#include "viewer/LMHFSavingData.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// A viewer data whose RTF writer records what it was given.
class TRecordingData : public TLumetraLMData {
 public:
  using TLumetraLMData::TLumetraLMData;
  int Calls = 0;
  std::array<TCustomLMData*, 6> Given{};
  int TextStylesSeen = 0;
  std::wstring Path;
  bool SaveRTFToStream(TStream&, bool, int32_t, TColor, TLMBackgroundData*,
                       TLMRTFSavingData& SavingData, TLMRTFDocType, bool, bool, TCustomLMData* h,
                       TCustomLMData* f, TCustomLMData* h1, TCustomLMData* f1, TCustomLMData* he,
                       TCustomLMData* fe) override {
    ++Calls;
    Path = SavingData.Path;
    Given = {h, f, h1, f1, he, fe};
    TextStylesSeen = GetLMStyle()->GetTextStyles().Count();
    return true;
  }
};

class TRecordingViewer : public TLumetra {
 public:
  explicit TRecordingViewer(TComponent* owner) : TLumetra(owner) {
    LMData.reset(CreateDocumentData());
  }
  TRecordingData& Rec() { return static_cast<TRecordingData&>(*LMData); }

 protected:
  TLumetraLMData* CreateDocumentData() override { return new TRecordingData(this); }
};

struct THFFixture {
  THFFixture() {
    Main.SetStyle(&MainStyle);
    Main.SetParentWindow(Host.Handle());
    Main.LMData->AddNL(L"body", 0, 0);
    TLMRTFOptions o = Main.GetRTFOptions();
    o.Include(lmrtfSaveHeaderFooter);
    Main.SetRTFOptions(o);
    Header.SetStyle(&HeaderStyle);
    Header.SetParentWindow(Host.Handle());
    HeaderStyle.GetTextStyles().Add()->SetColor(clFuchsia);  // a style the main sheet lacks
    Header.LMData->AddNL(L"head", HeaderStyle.GetTextStyles().Count() - 1, 0);
    TLMFOptions lmf = Header.GetLMFOptions();
    lmf.Include(lmfoSaveTextStyles);
    lmf.Include(lmfoSaveParaStyles);
    Header.SetLMFOptions(lmf);
    Footer.SetStyle(&MainStyle);
    Footer.SetParentWindow(Host.Handle());
    Footer.LMData->AddNL(L"foot", 0, 0);
  }
  TForeignWindow Host;
  TLMStyle MainStyle{nullptr}, HeaderStyle{nullptr};
  TRecordingViewer Main{nullptr};
  TLumetra Header{nullptr}, Footer{nullptr};
};

}  // namespace

TEST(HeaderFooterSave, WriterGetsCopiesOnTheMainStyleSheet) {
  THFFixture f;
  TLMRTFReaderProperties& props = f.Main.GetRTFReadProperties();
  props.HeaderFooterLMData[0] = f.Header.LMData.get();
  props.HeaderFooterLMData[1] = f.Footer.LMData.get();
  const int before = f.MainStyle.GetTextStyles().Count();
  int saves = 0;
  TComponent listener(nullptr);
  f.Main.RegisterSaveHandler(&listener, [&](TObject*) { ++saves; });
  TMemoryStream out;
  EXPECT_TRUE(f.Main.SaveRTFToStream(out, false));
  EXPECT_EQ(saves, 1);
  ASSERT_EQ(f.Main.Rec().Calls, 1);
  // The header on another sheet was copied into a viewer on the main sheet (its style merged
  // in while writing); the footer on the main sheet is given as it is.
  EXPECT_NE(f.Main.Rec().Given[0], nullptr);
  EXPECT_NE(f.Main.Rec().Given[0], f.Header.LMData.get());
  EXPECT_EQ(f.Main.Rec().Given[1], f.Footer.LMData.get());
  for (int i = 2; i < 6; ++i) EXPECT_EQ(f.Main.Rec().Given[static_cast<size_t>(i)], nullptr);
  EXPECT_GT(f.Main.Rec().TextStylesSeen, before);
  EXPECT_EQ(f.MainStyle.GetTextStyles().Count(), before);
}

// Items the owner saves as files of their own go beside the RTF file, headers or not.
TEST(HeaderFooterSave, AFileSaveGivesTheWriterTheFilesFolder) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"lectara-hf-path\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  for (const bool headers : {false, true}) {
    THFFixture f;
    if (headers) f.Main.GetRTFReadProperties().HeaderFooterLMData[0] = f.Header.LMData.get();
    EXPECT_TRUE(f.Main.SaveRTF(folder + L"out.rtf", false)) << headers;
    ASSERT_EQ(f.Main.Rec().Calls, 1) << headers;
    EXPECT_EQ(f.Main.Rec().Given[0] != nullptr, headers);
    EXPECT_EQ(f.Main.Rec().Path, folder) << headers;
    TMemoryStream out;
    EXPECT_TRUE(f.Main.SaveRTFToStream(out, false)) << headers;
    EXPECT_EQ(f.Main.Rec().Path, L"") << headers;
  }
  ::DeleteFileW((folder + L"out.rtf").c_str());
  ::RemoveDirectoryW(folder.c_str());
}

TEST(HeaderFooterSave, SelectionOnlyOrNoHeadersTakeTheSimplePath) {
  THFFixture f;
  TMemoryStream out;
  f.Main.GetRTFReadProperties();  // no header or footer documents
  EXPECT_TRUE(f.Main.SaveRTFToStream(out, false));
  EXPECT_EQ(f.Main.Rec().Given[0], nullptr);
  f.Main.GetRTFReadProperties().HeaderFooterLMData[0] = f.Header.LMData.get();
  EXPECT_TRUE(f.Main.SaveRTFToStream(out, true));
  EXPECT_EQ(f.Main.Rec().Given[0], nullptr);
}

TEST(HeaderFooterSave, MismatchedStyleTemplatesAnswerFalse) {
  THFFixture f;
  f.Main.SetUseStyleTemplates(true);
  f.Header.SetUseStyleTemplates(true);
  f.Main.GetRTFReadProperties().HeaderFooterLMData[0] = f.Header.LMData.get();
  const int before = f.MainStyle.GetTextStyles().Count();
  TMemoryStream out;
  EXPECT_FALSE(f.Main.SaveRTFToStream(out, false));
  EXPECT_EQ(f.Main.Rec().Calls, 0);
  EXPECT_EQ(f.MainStyle.GetTextStyles().Count(), before);
  try {
    TLMHFSavingData::CheckStyleTemplates(f.Header.LMData.get(), &f.Main);
    ADD_FAILURE();
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(), L"Headers/footers must use StyleTemplates of the main document");
  }
  f.Header.SetUseStyleTemplates(false);
  f.Main.SetUseStyleTemplates(false);
  f.Footer.SetUseStyleTemplates(true);
  try {
    TLMHFSavingData::CheckStyleTemplates(f.Footer.LMData.get(), &f.Main);
    ADD_FAILURE();
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(),
              L"Headers/footers and main document have mismatched values of UseStyleTemplates "
              L"and/or StyleTemplateInsertMode");
  }
}

TEST(HeaderFooterSave, SlotsOutsideTheRangeAreRefused) {
  TLMHFSavingData d;
  TCustomLMData* got = nullptr;
  EXPECT_FALSE(d.SetLMDataByIndex(6, nullptr));
  EXPECT_FALSE(d.GetLMDataByIndex(-1, got));
  EXPECT_TRUE(d.GetLMDataByIndex(5, got));
  EXPECT_EQ(got, nullptr);
}

namespace {

bool Contains(TMemoryStream& S, const std::string& Needle) {
  const auto* p = static_cast<const char*>(S.Memory());
  return std::string(p, p + S.GetSize()).find(Needle) != std::string::npos;
}

}  // namespace

// A header whose sheet takes its style templates from the main sheet saves without them; the
// copy a temporary viewer reads keeps them, whichever sheet the templates come from.
TEST(HeaderFooterSave, TheHeadersCopyCarriesItsStyleTemplates) {
  const struct {
    const char* Case;
    bool SharesMainTemplates;  // the header's sheet names the main sheet as its main sheet
  } rows[] = {{"templates of the main sheet", true}, {"templates of its own sheet", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Case);
    THFFixture f;
    TLMStyle& owner = row.SharesMainTemplates ? f.MainStyle : f.HeaderStyle;
    owner.GetStyleTemplates().Add()->SetName(L"Zyxwv Template");
    if (row.SharesMainTemplates) f.HeaderStyle.SetMainLMStyle(&f.MainStyle);
    f.Header.SetUseStyleTemplates(true);
    TCustomLMData& header = *f.Header.LMData;
    TMemoryStream own, copy;
    header.SaveLMFToStream(own, false, clNone, nullptr, nullptr, true);
    TLMHFSavingData::SaveHFCopy(header, copy);
    EXPECT_EQ(Contains(own, "Zyxwv Template"), !row.SharesMainTemplates);
    EXPECT_TRUE(Contains(copy, "Zyxwv Template"));
    // Only the copy writes them: the header's own next save leaves them out again.
    EXPECT_FALSE(f.HeaderStyle.SaveStyleTemplatesForNonMain);
    TMemoryStream again;
    header.SaveLMFToStream(again, false, clNone, nullptr, nullptr, true);
    EXPECT_EQ(Contains(again, "Zyxwv Template"), !row.SharesMainTemplates);
    // The copy leaves the flag off, also when it found it on.
    f.HeaderStyle.SaveStyleTemplatesForNonMain = true;
    TMemoryStream second;
    TLMHFSavingData::SaveHFCopy(header, second);
    EXPECT_FALSE(f.HeaderStyle.SaveStyleTemplatesForNonMain);
  }
}
