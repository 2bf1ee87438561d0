// Page fields: labels that show the number of the page they are printed on, or the number of
// pages. On screen they show a placeholder; printing asks them for their text page by page.
#pragma once

#include <cstdint>

#include "document/LMLabelItem.h"

namespace lectara {

// Stored as its number ("pagenumbertype"); other numbers show no text and write no switch.
enum TLMPageNumberType : int32_t {
  lmpntDefault,
  lmpntDecimal,
  lmpntDecimalDash,
  lmpntLowerAlpha,
  lmpntUpperAlpha,
  lmpntLowerRoman,
  lmpntUpperRoman,
};

// The base of field items.
class TCustomLMFieldItemInfo : public TLMLabelItemInfo {
  LECTARA_ITEM_CLASS(TCustomLMFieldItemInfo)
 public:
  using TLMLabelItemInfo::TLMLabelItemInfo;
};

// What both page fields share: they are print fields with a width known only when printed.
class TCustomLMPageNumberItemInfo : public TCustomLMFieldItemInfo {
  LECTARA_ITEM_CLASS(TCustomLMPageNumberItemInfo)
 public:
  using TCustomLMFieldItemInfo::TCustomLMFieldItemInfo;

  // When set, sizing uses Text, and each text made for printing is also stored into Text.
  bool AlwaysUseText = false;

  bool GetBoolValue(TLMItemBoolProperty Prop) const override;
  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) override;
  void MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) override;
  void MovingToUndoList(int32_t ItemNo, TPersistent* LMData, TObject* AContainerUndoItem) override;
};

class TLMPageNumberItemInfo : public TCustomLMPageNumberItemInfo {
  LECTARA_ITEM_CLASS(TLMPageNumberItemInfo)
 public:
  // Shows "{p}" on screen.
  explicit TLMPageNumberItemInfo(TPersistent* LMData);
  TLMPageNumberItemInfo(TPersistent* LMData, TLMPageNumberType ANumberType, int32_t ATextStyleNo);

  int32_t NumberType = lmpntDefault;  // a TLMPageNumberType

  // n in the field's number type ("- n -", letters, Roman numerals, decimal); empty for an
  // unknown type.
  TLMUnicodeString GetPageNumberText(int32_t n) const;

  void Assign(const TCustomLMItemInfo* Source) override;
  using TCustomLMPageNumberItemInfo::Assign;
  TLMUnicodeString GetTextForPrinting(TPersistent* LMData, TLMDrawLineInfo* dli, int32_t PageNo,
                                      int32_t PageCount) override;
  // A two-digit sample (14) in the field's type, or Text with AlwaysUseText.
  TLMUnicodeString GetTextForSizing() override;
  void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
               TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent) override;
  void SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                 TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void SaveOOXMLBeforeRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                          TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void SaveOOXMLAfterRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                         TLMDocXSavingData* SavingData, bool HiddenParent) override;
  // "pagenumbertype" when the type is not the default.
  int32_t GetLMFExtraPropertyCount() override;
  void SaveLMFExtraProperties(TStream& Stream) override;
  // "pagenumbertype" must be decimal: other text raises the conversion error.
  bool SetExtraCustomProperty(const TLMAnsiString& PropName,
                              const TLMUnicodeString& Value) override;
  // 600 NumberType.
  bool SetExtraIntPropertyEx(int32_t Prop, int32_t Value) override;
  bool GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) override;
  TLMReformatType GetExtraIntPropertyReformat(int32_t Prop) override;
};

class TLMPageCountItemInfo : public TCustomLMPageNumberItemInfo {
  LECTARA_ITEM_CLASS(TLMPageCountItemInfo)
 public:
  // Shows "{P}" on screen.
  explicit TLMPageCountItemInfo(TPersistent* LMData);
  TLMPageCountItemInfo(TPersistent* LMData, int32_t ATextStyleNo);

  TLMUnicodeString GetTextForPrinting(TPersistent* LMData, TLMDrawLineInfo* dli, int32_t PageNo,
                                      int32_t PageCount) override;
  // "00", or Text with AlwaysUseText.
  TLMUnicodeString GetTextForSizing() override;
  void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
               TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent) override;
  void SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                 TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void SaveOOXMLBeforeRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                          TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void SaveOOXMLAfterRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                         TLMDocXSavingData* SavingData, bool HiddenParent) override;
};

// " \\* ROMAN" and the like (RTF form) or " \* ROMAN" (DocX form); empty for the default
// and unknown types.
TLMAnsiString PageNumberTypeSwitch(int32_t NumberType, bool RTFForm);

}  // namespace lectara
