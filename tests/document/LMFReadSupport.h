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
#include "document/LMItem.h"
#include "platform/Classes.h"
#include "platform/Collections.h"
#include "styles/LMStyle.h"

namespace lectara::lmftest {

// A root document answering the reader's settings from its own fields.
class TTestLMFRoot : public TCustomLMData {
 public:
  explicit TTestLMFRoot(TLMStyle* style) : FStyle(style) {}
  ~TTestLMFRoot() override { Clear(); }

  TLMStyle* GetLMStyle() override { return FStyle; }
  TLMFOptions GetLMFOptions() override { return LMFOptions; }
  void SetLMFOptions(TLMFOptions value) override { LMFOptions = value; }
  TLMFWarnings GetLMFWarnings() override { return Warnings; }
  void SetLMFWarnings(TLMFWarnings value) override { Warnings = value; }
  TLMFReaderStyleMode GetLMFTextStylesReadMode() override { return TextMode; }
  TLMFReaderStyleMode GetLMFParaStylesReadMode() override { return ParaMode; }
  bool UseStyleTemplates() override { return UseTemplates; }
  TLMStyleTemplateInsertMode StyleTemplateInsertMode() override { return InsertMode; }
  TStringList* GetDocProperties() override { return &DocProperties; }
  TStrings* GetExtraDocuments() override { return &ExtraDocuments; }
  TLMDocParameters* GetDocParameters(bool AllowCreate) override {
    if (!Params && AllowCreate) Params = std::make_unique<TLMDocParameters>();
    return Params.get();
  }
  bool IsAssignedOnProgress() override { return static_cast<bool>(OnProgress); }
  void DoProgress(TLMLongOperation Operation, TLMProgressStage Stage,
                  uint8_t PercentDone) override {
    if (OnProgress) OnProgress(Operation, Stage, PercentDone);
  }
  void DoStyleTemplatesChange() override { ++TemplatesChanged; }
  void InitStyleMappings(PLMIntegerList& Text, PLMIntegerList& Para, PLMIntegerList& List,
                         PLMStyleUnits& Units) override {
    if (!FRead) FRead = std::make_unique<TLMFGlobalReadData>();
    Text = &FRead->LMFTextStylesMapping;
    Para = &FRead->LMFParaStylesMapping;
    List = &FRead->LMFListStylesMapping;
    Units = &FRead->Units;
  }
  void DoneStyleMappings(bool) override { FRead.reset(); }

  TLMFOptions LMFOptions = TLMFOptions{lmfoLoadDocProperties};
  TLMFWarnings Warnings;
  TLMFReaderStyleMode TextMode = lmf_sInsertMerge;
  TLMFReaderStyleMode ParaMode = lmf_sInsertMerge;
  bool UseTemplates = false;
  TLMStyleTemplateInsertMode InsertMode = lmstimUseTargetFormatting;
  TStringList DocProperties;
  TStringList ExtraDocuments;
  std::unique_ptr<TLMDocParameters> Params;
  std::function<void(TLMLongOperation, TLMProgressStage, uint8_t)> OnProgress;
  int TemplatesChanged = 0;

 private:
  TLMStyle* FStyle;
  std::unique_ptr<TLMFGlobalReadData> FRead;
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

class TTestBlockItem : public TCustomLMItemInfo {
  LECTARA_ITEM_CLASS(TTestBlockItem)
 public:
  explicit TTestBlockItem(TPersistent* LMData) : TCustomLMItemInfo(LMData) {}
  bool ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData, int32_t& ReadType,
                   int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                   TLMFReadMode& ReadMode, TLMFReadState& ReadState, bool UTF8Strings,
                   bool& AssStyleNameUsed) override;
  std::unique_ptr<TTestSubDoc> Sub;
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

// Reads Bytes into Doc: Loading (LoadLMFFromStream) or inserting at Index.
bool ReadInto(TCustomLMData& doc, const TBytes& bytes, bool loading = true, int32_t index = 0,
              TLMLayoutInfo* layout = nullptr);

// "style/para/options:text" of each item, joined by " | "; Unicode text as its ASCII
// letters, other code units as \uXXXX.
std::string Dump(TCustomLMData& doc);

// The hex text of a collection streamed by the platform's writer.
std::string CollectionHex(TCollection& collection);

}  // namespace lectara::lmftest
