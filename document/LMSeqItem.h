// The numbered sequence item (figure and table numbers and the like) and the list that numbers
// the sequence items of a document tree in document order, per case-insensitive name.
#pragma once

#include <cstdint>
#include <memory>

#include "document/LMLabelItem.h"
#include "platform/Classes.h"
#include "styles/LMStyle.Sheet.h"

namespace lectara {

class TLMSeqList;
class TLMSeqNumberingLog;

class TLMSeqItemInfo : public TLMLabelItemInfo {
  LECTARA_ITEM_CLASS(TLMSeqItemInfo)
 public:
  explicit TLMSeqItemInfo(TPersistent* LMData);
  // An empty name counts in "tlumetra".
  TLMSeqItemInfo(TPersistent* LMData, const TLMUnicodeString& ASeqName, TLMSeqType ANumberType,
                 int32_t ATextStyleNo, int32_t AStartFrom, bool AReset);

  // ---- Fields ----
  int32_t FNumberType = lmseqDecimal;  // a TLMSeqType; other stored values show no number
  int32_t FCachedIndexInList = -1;
  int32_t Counter = 0;
  int32_t StartFrom = 0;
  bool Reset = false;
  TLMUnicodeString SeqName;
  // When not empty, the shown text is this formatted with the number text ("%s").
  TLMUnicodeString FormatString;

  virtual int32_t GetNumberType() const { return FNumberType; }
  virtual void SetNumberType(int32_t Value) { FNumberType = Value; }

  // The text shown for ACounter; a format string the formatting routine rejects is shown
  // as it is.
  TLMUnicodeString GetDisplayString(TLMSeqList* List, int32_t ACounter);
  virtual void CalcDisplayString(TLMSeqList* List);
  int32_t GetIndexInList(TLMSeqList* List);

  // ---- Overrides ----
  bool ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData, int32_t& ReadType,
                   int32_t LineNo, int32_t LineCount, TLMRawByteString& Name,
                   TLMFReadMode& ReadMode, TLMFReadState& ReadState, bool UTF8Strings,
                   bool& AssStyleNameUsed) override;
  void SaveLMF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t ParaNo,
               const TLMRawByteString& Name, TLMMultiDrawItemPart* Part, bool ForceSameAsPrev,
               const TLMScreenAndDevice* PSaD) override;
  void SaveRTF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t Level,
               TLMRTFSavingData& SavingData, TLMRTFDocType DocType, bool HiddenParent) override;
  void SaveOOXMLBeforeRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                          TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void SaveOOXMLAfterRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                         TLMDocXSavingData* SavingData, bool HiddenParent) override;
  void Assign(const TCustomLMItemInfo* Source) override;
  using TLMLabelItemInfo::Assign;
  void MovingToUndoList(int32_t ItemNo, TPersistent* LMData, TObject* AContainerUndoItem) override;
  void MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) override;
  // 300 StartFrom, 301 Reset, 302 NumberType; strings 300 SeqName, 301 FormatString; the
  // label's text (string 200) is computed and cannot be set.
  bool SetExtraIntPropertyEx(int32_t Prop, int32_t Value) override;
  bool GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) override;
  bool SetExtraStrPropertyEx(int32_t Prop, const TLMUnicodeString& Value) override;
  bool GetExtraStrPropertyEx(int32_t Prop, TLMUnicodeString& Value) override;
  TLMReformatType GetExtraIntPropertyReformat(int32_t Prop) override;
  TLMReformatType GetExtraStrPropertyReformat(int32_t Prop) override;
};

// The sequence items of one tree in document order; does not own them. Renumbering keeps the
// running counts between calls: entries are inserted and removed through InsertAfter and
// DeleteEntry, and an entry whose name or counter is changed otherwise is renumbered from
// (RecalcCounters at its index) before any later one.
class TLMSeqList : public TList {
 public:
  TLMSeqList();
  ~TLMSeqList() override;
  void Clear() override;

  TLMSeqItemInfo* Item(int Index) const { return static_cast<TLMSeqItemInfo*>(Get(Index)); }
  // At the front when AfterMe is nullptr, else right after it; answers the index.
  int32_t InsertAfter(TLMSeqItemInfo* InsertMe, TLMSeqItemInfo* AfterMe);
  void DeleteEntry(int32_t Index);
  // Renumbers from Index on: only the name at Index unless ForAllNames.
  void RecalcCounters(int32_t Index, TLMStyle* LMStyle, bool ForAllNames);
  void RecalcDisplayStrings(TLMStyle* LMStyle);

 private:
  TLMSeqNumberingLog& Numbering();
  std::unique_ptr<TLMSeqNumberingLog> FNumbering;
};

// " \\* ALPHABETIC" and the like (RTF form) or " \* ALPHABETIC" (DocX form); empty for
// decimal and unknown types.
TLMAnsiString SeqNumberTypeSwitch(int32_t NumberType, bool RTFForm);
// The name the counters compare.
TLMUnicodeString SeqNameKey(const TLMUnicodeString& Name);

}  // namespace lectara
