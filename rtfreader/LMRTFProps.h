// The RTF import builder: the settings object that controls publish, and for the length of
// one read the builder that turns the RTF reader's events into items, styles and style
// templates of a document.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/LMRootData.h"
#include "rtfreader/LMRTF.h"
#include "styles/LMStyle.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.Templates.h"

namespace lectara {

// An application's own text style comparison, taking part in text style matching.
class TLMRTFStyleComparer : public TObject {
 public:
  virtual bool AreMatched(const TFontInfo& TextStyle, const TLMRTFCharProperties& RTFCharProps) = 0;
  virtual int32_t SimilarityValue(const TCustomLMFontInfo& TextStyle,
                                  const TLMRTFCharProperties& RTFCharProps) = 0;
  virtual void AssignFromRTF(TCustomLMFontInfo& TextStyle,
                             const TLMRTFCharProperties& RTFCharProps) = 0;
};

using TLMAllowUseStyleEvent = std::function<void(int32_t StyleNo, bool TextStyle, bool& Allow)>;
using TLMCustomImageItemEvent = std::function<void(
    TCustomLMData* LMData, TGraphic* Graphic, bool Hypertext, TCustomLMItemInfo*& Item,
    bool& FreeGraphic, TLMRTFPicture* RTFPicture, const std::wstring& FileName,
    TLMRawByteString& Name)>;

class TLMRTFBuilder : public TLMRTFReaderProperties {
 public:
  TLMRTFBuilder();
  ~TLMRTFBuilder() override;

  // The handler of the reader's keyword event; nothing here.
  virtual void TranslateKeyword(TLMRTFReader& Sender, const TLMAnsiString& Keyword, int32_t Param,
                                bool fParam, TLMAnsiString& Text, bool& DoDefault);
  // The reader a read creates.
  virtual std::unique_ptr<TLMRTFReader> GetLMRTFReaderClass();

  TLMRTFErrorCode ReadFromFile(const std::wstring& AFileName, TCustomLMData* ALMData,
                               bool InsertMode) override;
  TLMRTFErrorCode ReadFromStream(TStream& AStream, TCustomLMData* ALMData, bool InsertMode) override;
  TLMRTFErrorCode InsertFromStreamEd(TStream& AStream, TCustomLMData* ALMData,
                                     int32_t& AIndex) override;

  TCustomLMData* GetHFLMData(TLMRTFHeaderFooterType HFType) const;
  // The reader during a read; nullptr otherwise.
  TLMRTFReader* GetRTFReader() const { return Reader; }

  // Owned; nullptr: none.
  std::unique_ptr<TLMRTFStyleComparer> StyleComparer;
  TLMAllowUseStyleEvent OnAllowUseStyle;
  TLMCustomImageItemEvent OnCustomImageItem;

  // ---- Style choice (public for the table, list and header builders) ----
  int32_t GetCurrentTextStyleNo(bool Unicode, bool Protected, int32_t ParaNo);
  int32_t GetEmptyCellTextStyleNo() const;
  int32_t GetCurrentParaNo();
  bool AllowUseStyle(int32_t StyleNo, bool TextStyle);
  // Whether the reader's position lies inside a HYPERLINK field.
  bool IsInsideHyperlink() const;
  bool GetHyperlinkInfo(std::wstring& Target, std::wstring& Hint, std::wstring& Extras);

 protected:
  // ---- Reading state ----
  TCustomLMData* LMData = nullptr;
  TCustomLMData* CurrentLMData = nullptr;
  TLMRTFReader* Reader = nullptr;
  int32_t InsertPoint = 0;
  int32_t Index = -1;
  bool FirstTime = true;
  bool EditFlag = false;
  bool InsertFlag = false;
  bool PageBreak = false;
  TCustomLMData* PageBreakLMData = nullptr;
  std::wstring FBookmarkName;
  TLMRTFHeaderFooterType HFType = rtf_hf_MainText;
  int32_t CurrentRow = -1, CurrentCol = -1;
  int32_t FEmptyPara = -1;
  int32_t LastMarkerIndex = -1;
  int32_t LastMarkerFirstIndent = 0;
  int32_t LastNoteRefIndex = -1;
  int32_t NoteCharTextStyleNo = -1;
  double PixelsPerTwip = 96.0 / 1440;
  bool FStyleSheetRead = false;
  // Style templates of the read.
  std::unique_ptr<TLMIntegerList> FStyleTemplateMap;
  std::unique_ptr<TLMIntegerList> FStyleTemplateToTemplateMap;
  std::unique_ptr<TLMStyleTemplateCollection> FRTFStyleTemplates;
  TLMStyleTemplate* FRTFParaStyleTemplate = nullptr;
  TLMStyleTemplate* FParaStyleTemplate = nullptr;

  // A note being read: the document and templates to return to.
  struct TSubDataInfo {
    TCustomLMData* PrevLMData = nullptr;
    TLMStyleTemplate* RTFParaStyleTemplate = nullptr;
    TLMStyleTemplate* ParaStyleTemplate = nullptr;
    int32_t ParentRow = -1, ParentCol = -1;
    TCustomLMItemInfo* Note = nullptr;  // the note whose document is being read
  };
  std::vector<TSubDataInfo> SubDataList;

 private:
  enum class TEntry { File, Stream, Editor };
  TLMRTFErrorCode Read(TEntry Entry, const std::wstring* FileName, TStream* Stream,
                       TCustomLMData* ALMData, bool InsertMode, int32_t* AIndex);
  void Prepare();
  void Finish();
  TLMStyle* Style() const;

  // ---- Items ----
  int32_t GetParaNoForPosition(TLMRTFPosition Position);
  void CommonStart(TLMRTFPosition& Position, bool& Skip);
  std::unique_ptr<TCustomLMItemInfo> CreateTextItemFromRTF(const TLMAnsiString* Text,
                                                           const TLMUnicodeString* TextW,
                                                           int32_t StyleNo, int32_t ParaNo,
                                                           TLMRawByteString& ItemText);
  std::unique_ptr<TCustomLMItemInfo> CreateTabItem(int32_t StyleNo, int32_t ParaNo);
  void InsertReadItem(TLMRawByteString ItemText, std::unique_ptr<TCustomLMItemInfo> Item,
                      TLMRTFPosition Position);
  void InsertFieldItem(std::unique_ptr<TCustomLMItemInfo> Item, TLMRTFPosition Position);
  static bool IsFullWidth(TCustomLMItemInfo* Item);

  // ---- Reader events ----
  void DoNewText(const TLMAnsiString& Text, TLMRTFPosition Position);
  void DoNewUnicodeText(const TLMUnicodeString& Text, TLMRTFPosition Position);
  void DoNewPicture(TLMRTFPicture* RTFPicture, TGraphic* Graphic, TLMRTFPosition Position,
                    const std::wstring& FileName, bool& Inserted);
  void DoImportPicture(const std::wstring& Location, TGraphic*& Graphic, bool& Invalid);
  void DoNewSeq(TLMRTFPosition Position, const std::wstring& SeqName, TLMRTFSeqType NumberingType,
                bool Reset, int32_t StartFrom);
  void DoNewPageNumber(TLMRTFPosition Position, TLMRTFPageNumberType NumberingType);
  void DoNewPageCount(TLMRTFPosition Position);
  void DoNote(TLMRTFNoteEventType What, TLMRTFPosition Position);
  void PlaceNoteInPlaceOf(TCustomLMData* Holder, int32_t ItemIndex,
                          std::unique_ptr<TCustomLMItemInfo> Note);
  void DoStyleSheet();

  // ---- Styles ----
  struct TRunFont {
    std::wstring Name;
    TFontCharset Charset = 1;
    int32_t SizeDouble = 24;
    TLMBiDiMode BiDiMode = lmbdUnspecified;
  };
  TRunFont CurrentRunFont(const TLMRTFCharProperties& cp, bool Unicode, int32_t ParaNo) const;
  int32_t FindClosestTextStyle(bool Unicode, bool Protected, bool Jump, int32_t ParaNo);
  int32_t FindEqualTextStyle(bool Unicode, bool Protected, bool Jump, int32_t ParaNo);
  bool JumpFits(const TFontInfo& s, bool Jump) const;
  void FillTextStyle(TCustomLMFontInfo& Style, const TLMRTFCharProperties& cp, bool Unicode,
                     bool Protected, bool Jump, int32_t ParaNo, bool ForDocument);
  void FillParaStyle(TCustomLMParaInfo& Style, const TLMRTFParaProperties& pp, bool ForDocument);
  int32_t FindClosestParaStyle();
  int32_t FindEqualParaStyle();

  // Style searches by index: the first style with equal key properties is found without a
  // walk over every style, however many a read adds.
  struct TStyleIndex {
    TLMStyle* Owner = nullptr;
    int Indexed = 0;
    std::unordered_multimap<uint64_t, int> Map;
  };
  static uint64_t TextKey(const std::wstring& Name, int32_t SizeDouble, TColor Color,
                          TFontStyles Style, TFontCharset Charset);
  static uint64_t ParaKey(TLMAlignment Alignment, int32_t Left, int32_t Right, int32_t First,
                          int32_t Before, int32_t After);
  void UpdateTextIndex();
  void UpdateParaIndex();
  TStyleIndex FTextIndex, FParaIndex;

  // ---- Style templates ----
  void ReadRTFTemplates(TLMStyleTemplateCollection& Collection);
  TLMStyleTemplate* DocumentTemplateOf(int32_t StyleSheetIndex) const;
  TLMStyleTemplate* RTFTemplateOf(int32_t StyleSheetIndex) const;
};

}  // namespace lectara
