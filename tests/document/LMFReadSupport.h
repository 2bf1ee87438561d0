// What the LMF reader tests share: a root document with its own settings, a sub-document, a
// test item kind whose last binary line is a sub-document block, and helpers that build and
// read LMF bytes and describe the items read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/CLMData.LayoutInfo.h"
#include "document/CLMData.h"
#include "document/LMDocParams.h"
#include "document/LMFLineView.h"
#include "document/LMItem.h"
#include "document/LMRootData.h"
#include "platform/Classes.h"
#include "platform/Collections.h"
#include "styles/LMStyle.h"

namespace lectara::lmftest {

// The tree's root document with its settings at hand by name.
class TTestLMFRoot : public TLMRootLMData {
 public:
  explicit TTestLMFRoot(TLMStyle* style)
      : LMFOptions(Settings().LMFOptions),
        Warnings(Settings().LMFWarnings),
        TextMode(Settings().LMFTextStylesReadMode),
        ParaMode(Settings().LMFParaStylesReadMode),
        UseTemplates(Settings().UseStyleTemplates),
        InsertMode(Settings().StyleTemplateInsertMode),
        DocProperties(Settings().DocProperties),
        ExtraDocuments(Settings().ExtraDocuments),
        OnProgress(Settings().OnProgress) {
    Settings().Style = style;
    Settings().OnStyleTemplatesChange = [this] { ++TemplatesChanged; };
  }
  TLMDocParameters* Params() { return GetDocParameters(false); }

  TLMFOptions& LMFOptions;
  TLMFWarnings& Warnings;
  TLMFReaderStyleMode& TextMode;
  TLMFReaderStyleMode& ParaMode;
  bool& UseTemplates;
  TLMStyleTemplateInsertMode& InsertMode;
  TStringList& DocProperties;
  TStringList& ExtraDocuments;
  std::function<void(TLMLongOperation, TLMProgressStage, uint8_t)>& OnProgress;
  int TemplatesChanged = 0;
};

// A document owned by an item of Parent: settings come from Parent's root.
class TTestSubDoc : public TCustomLMData {
 public:
  explicit TTestSubDoc(TCustomLMData* parent) : FParent(parent) {}
  ~TTestSubDoc() override { Clear(); }
  TCustomLMData* GetParentData() override { return FParent; }
  TCustomLMData* GetAbsoluteParentData() override { return FParent; }
  TCustomLMData* GetRootData() override { return FParent->GetRootData(); }
  TCustomLMData* GetAbsoluteRootData() override { return FParent->GetAbsoluteRootData(); }

 private:
  TCustomLMData* FParent;
};

// Item kind -180: a record "-180 2 ParaNo Options 2 Tag", a text line, then a binary line
// holding a sub-document block that the item loads into a document of its own.
inline constexpr int32_t BlockItemStyleNo = -180;

// Its last line comes as a view into the reader's data (ReadLMFLineView), the others as
// strings.
class TTestBlockItem : public TCustomLMItemInfo, public ILMFLineViewReader {
  LECTARA_ITEM_CLASS(TTestBlockItem)
 public:
  explicit TTestBlockItem(TPersistent* LMData) : TCustomLMItemInfo(LMData) {}
  bool ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData, int32_t& ReadType,
                   int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                   TLMFReadMode& ReadMode, TLMFReadState& ReadState, bool UTF8Strings,
                   bool& AssStyleNameUsed) override;
  bool ReadLMFLineView(std::string_view s, TPersistent* LMData, int32_t& ReadType,
                       int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                       TLMFReadMode& ReadMode, TLMFReadState& ReadState, bool UTF8Strings,
                       bool& AssStyleNameUsed) override;
  std::unique_ptr<TTestSubDoc> Sub;
  // The lines each way came, by line number, and where the viewed line lay.
  std::vector<int32_t> LinesAsStrings, LinesAsViews;
  const char* ViewedData = nullptr;
};

// Registers the test item kinds (once per process; registering again changes nothing).
void RegisterTestItems();

using TBytes = std::vector<uint8_t>;

inline TBytes Bytes(std::string_view s) { return TBytes(s.begin(), s.end()); }
inline void Append(TBytes& b, std::string_view s) { b.insert(b.end(), s.begin(), s.end()); }
inline void Append(TBytes& b, const TBytes& more) {
  for (uint8_t c : more) b.push_back(c);
}
inline void AppendLE32(TBytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// A binary line: its 4-byte length, then the bytes.
inline void AppendBlock(TBytes& b, const TBytes& block) {
  AppendLE32(b, static_cast<uint32_t>(block.size()));
  b.insert(b.end(), block.begin(), block.end());
}
// UTF-16LE bytes of s (ASCII), no end.
inline std::string Utf16(std::string_view s) {
  std::string out;
  for (char c : s) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// A -180 record whose block holds Inner.
TBytes BlockRecord(const TBytes& inner);

// The bytes of a fixture of the document tests' data folder.
TBytes Fixture(const std::string& name);

// Reads Bytes into Doc: Loading (LoadLMFFromStream) or inserting at Index.
bool ReadInto(TCustomLMData& doc, const TBytes& bytes, bool loading = true, int32_t index = 0,
              TLMLayoutInfo* layout = nullptr);

// "style/para/options:text" of each item, joined by " | "; Unicode text as its ASCII
// letters, other code units as \uXXXX.
std::string Dump(TCustomLMData& doc);

// The hex text of a collection streamed by the platform's writer.
std::string CollectionHex(TCollection& collection);

}  // namespace lectara::lmftest
