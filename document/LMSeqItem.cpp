// The numbered sequence item: its number text, LMF record, SEQ fields in RTF and DocX, and
// the sequence list that numbers the items of a tree.
#include "document/LMSeqItem.h"

#include <limits>
#include <unordered_map>

#include "document/CLMData.h"
#include "document/LMFMisc.h"
#include "document/LMListNumbering.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Numbers.h"
#include "foundation/LMFuncs.Rtf.h"
#include "platform/Format.h"
#include "platform/StrUtils.h"

namespace lectara {

// Numbers sequence items and writes them out. A TLMSeqList holds the items of a tree in document
// order, and its numbering log keeps the last counter reached for each name. InsertAfter and
// DeleteEntry only change the list and mark the log from that index on, so RecalcCounters has to
// follow before later counters and texts are right again. It gives an item its Counter, from which
// the item computes its label text, and the RTF and DocX writers put that text or the matching SEQ
// instruction into a field. Saving and reading LMF share one fixed order of lines.
LECTARA_DEFINE_ITEM_CLASS(TLMSeqItemInfo, TLMLabelItemInfo)

void RegisterLabelItemClasses() {
  RegisterItemClass(-200, TLMLabelItemInfo::ItemClass());
  // The number must equal the StyleNo that both TLMSeqItemInfo constructors set.
  RegisterItemClass(-202, TLMSeqItemInfo::ItemClass());
}

// Lower-casing makes "Figure" and "FIGURE" one sequence; the item keeps its own spelling for
// display and saving.
TLMUnicodeString SeqNameKey(const TLMUnicodeString& Name) { return AnsiLowerCase(Name); }

TLMSeqItemInfo::TLMSeqItemInfo(TPersistent* LMData) : TLMLabelItemInfo(LMData) { StyleNo = -202; }

// The label text starts empty and Counter at 0; both get real values when the item is in a list
// and RecalcCounters reaches it.
TLMSeqItemInfo::TLMSeqItemInfo(TPersistent* LMData, const TLMUnicodeString& ASeqName,
                               TLMSeqType ANumberType, int32_t ATextStyleNo, int32_t AStartFrom,
                               bool AReset)
    : TLMLabelItemInfo(LMData, ATextStyleNo, TLMUnicodeString()) {
  StartFrom = AStartFrom;
  Reset = AReset;
  SeqName = ASeqName.empty() ? TLMUnicodeString(L"tlumetra") : ASeqName;
  SetNumberType(ANumberType);
  StyleNo = -202;
}

// The number is converted first and then put into FormatString: counter 4 as upper Roman with
// "Fig. %s" gives "Fig. IV". The list argument is not used.
TLMUnicodeString TLMSeqItemInfo::GetDisplayString(TLMSeqList*, int32_t ACounter) {
  TLMUnicodeString number;
  switch (GetNumberType()) {
    case lmseqDecimal:
      number = std::to_wstring(ACounter);
      break;
    case lmseqUpperAlpha:
      number = IntToLetters(ACounter);
      break;
    case lmseqLowerAlpha:
      number = AnsiLowerCase(IntToLetters(ACounter));
      break;
    case lmseqUpperRoman:
      number = IntToRoman(ACounter);
      break;
    case lmseqLowerRoman:
      number = AnsiLowerCase(IntToRoman(ACounter));
      break;
    // An unknown type leaves the number empty, but a format string still shows the text around it.
    default:
      break;
  }
  if (FormatString.empty()) return number;
  try {
    return Format(FormatString, {number});
  } catch (const Exception&) {
    // A damaged format string from a file must not stop renumbering the whole tree.
    return FormatString;
  }
}

// Uses Counter as it stands, so the counter has to be set before this call.
void TLMSeqItemInfo::CalcDisplayString(TLMSeqList* List) {
  SetText(GetDisplayString(List, Counter));
}

// InsertAfter sets the cached index of the inserted entry alone. Entries behind it shift without
// an update, so the cached value may be out of date when it gets here. Without a list the answer
// is -1.
int32_t TLMSeqItemInfo::GetIndexInList(TLMSeqList* List) {
  return List ? CachedIndexOf(*List, this, FCachedIndexInList) : -1;
}

// ---- The list ----

namespace {

// The counter of the last entry of each name counted so far.
class TSeqCounts {
 public:
  using TEntry = TLMSeqItemInfo;
  // What one Push replaced. HadCounter tells the first entry of a name from one that replaced a
  // counter of 0.
  struct TUndo {
    TLMUnicodeString Key;
    bool HadCounter;
    int32_t OldCounter;
  };

  // Makes the entry's counter the last one of its name. With "figure" at 1, pushing an entry
  // counted 2 stores 2 and returns {"figure", true, 1}.
  TUndo Push(const TLMSeqItemInfo& e) {
    TUndo undo{SeqNameKey(e.SeqName), false, 0};
    // Inserts only when the name is new; otherwise the old counter is still there to be saved
    // before it is overwritten.
    auto [counter, added] = FLast.try_emplace(undo.Key, e.Counter);
    if (!added) {
      undo.HadCounter = true;
      undo.OldCounter = counter->second;
      counter->second = e.Counter;
    }
    return undo;
  }

  // Undos must run in the reverse order of their pushes, or an older counter would overwrite the
  // wrong one. A name whose first entry is taken back is erased, so that CounterOf starts it at 1
  // again.
  void Undo(const TUndo& undo) {
    if (undo.HadCounter)
      FLast[undo.Key] = undo.OldCounter;
    else
      FLast.erase(undo.Key);
  }

  // One more than the last entry of the name; 1 for the first.
  int32_t CounterOf(const TLMUnicodeString& Key) const {
    const auto counter = FLast.find(Key);
    // A counter can come from any StartFrom, even the largest int32_t, where a plain + 1 would
    // overflow.
    return counter == FLast.end() ? 1 : SaturatedIncrement(counter->second);
  }

 private:
  std::unordered_map<TLMUnicodeString, int32_t> FLast;
};

}  // namespace

// A named class lets the header declare the log by name alone and keeps the template and
// TSeqCounts inside this source.
class TLMSeqNumberingLog : public TLMNumberingLog<TSeqCounts> {};

TLMSeqList::TLMSeqList() = default;
// Defined here because destroying the unique_ptr needs the complete log type, which the header
// lacks.
TLMSeqList::~TLMSeqList() = default;

TLMSeqNumberingLog& TLMSeqList::Numbering() {
  if (!FNumbering) FNumbering = std::make_unique<TLMSeqNumberingLog>();
  return *FNumbering;
}

// The log is emptied with the list, since its counts describe entries that are no longer there. A
// log that was never made is not created for this.
void TLMSeqList::Clear() {
  TList::Clear();
  if (FNumbering) FNumbering->Clear();
}

// With AfterMe at index 2 the new entry lands at 3. InsertMe must not be null, and its Counter is
// not computed here.
int32_t TLMSeqList::InsertAfter(TLMSeqItemInfo* InsertMe, TLMSeqItemInfo* AfterMe) {
  int32_t index = 0;
  if (AfterMe) index = AfterMe->GetIndexInList(this) + 1;
  Insert(index, InsertMe);
  InsertMe->FCachedIndexInList = index;
  Numbering().Changed(index);
  return index;
}

// Takes the entry out without freeing the item. Later entries keep their old counters until
// RecalcCounters runs.
void TLMSeqList::DeleteEntry(int32_t Index) {
  Delete(Index);
  Numbering().Changed(Index);
}

void TLMSeqList::RecalcCounters(int32_t Index, TLMStyle*, bool ForAllNames) {
  // An index equal to Count() is harmless, as after deleting the last entry: nothing behind it
  // needs a number.
  if (Index < 0 || Index >= Count()) return;
  const TLMUnicodeString name = SeqNameKey(Item(Index)->SeqName);
  TLMSeqNumberingLog& numbering = Numbering();
  // A reference to the log's running counts, not a snapshot: each Push below moves them on, so
  // CounterOf sees the entries already passed in this loop.
  const TSeqCounts& counts = numbering.Before(*this, Index);
  for (int32_t i = Index; i < Count(); ++i) {
    TLMSeqItemInfo* e = Item(i);
    if (ForAllNames || SeqNameKey(e->SeqName) == name) {
      // A resetting entry takes StartFrom itself, without adding one. Entries of one name after 1
      // and 2, with a reset to 10, continue 10, 11.
      e->Counter = e->Reset ? e->StartFrom : counts.CounterOf(SeqNameKey(e->SeqName));
      e->CalcDisplayString(this);
    }
    // Entries of other names are pushed too, with the counters they have, so the log covers the
    // whole list. The push must come after the new counter is set, because it records that value.
    numbering.Push(e);
  }
}

// Refreshes the texts from the existing counters; no number changes.
void TLMSeqList::RecalcDisplayStrings(TLMStyle*) {
  for (int32_t i = 0; i < Count(); ++i) Item(i)->CalcDisplayString(this);
}

// ---- Switches, RTF, DocX ----

TLMAnsiString SeqNumberTypeSwitch(int32_t NumberType, bool RTFForm) {
  // In a SEQ field the case of the keyword selects the case of the result: "roman" gives iv,
  // "ROMAN" gives IV.
  const char* name = nullptr;
  switch (NumberType) {
    case lmseqLowerAlpha:
      name = "alphabetic";
      break;
    case lmseqUpperAlpha:
      name = "ALPHABETIC";
      break;
    case lmseqLowerRoman:
      name = "roman";
      break;
    case lmseqUpperRoman:
      name = "ROMAN";
      break;
    default:
      return {};
  }
  // RTF needs a literal backslash doubled, while the DocX attribute takes a single one. The
  // leading space separates the switch from the sequence name before it.
  return TLMAnsiString(RTFForm ? " \\\\* " : " \\* ") + name;
}

namespace {

unsigned DefaultCodePage(TPersistent* LMData) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  // 0 stands for no document or no style to ask.
  return style ? style->GetDefCodePage() : 0;
}

bool DuplicateUnicode(TPersistent* LMData) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  return doc && doc->GetRTFOptions().Contains(lmrtfDuplicateUnicode);
}

}  // namespace

void TLMSeqItemInfo::SaveRTF(TStream& Stream, TPersistent* LMData, int32_t, int32_t,
                             TLMRTFSavingData&, TLMRTFDocType, bool HiddenParent) {
  const bool hidden = Hidden || HiddenParent;
  const unsigned cp = DefaultCodePage(LMData);
  const bool dup = DuplicateUnicode(LMData);
  // Opens a hidden-text group around the field; the closing brace at the end is written under the
  // same condition, or the RTF groups would not balance.
  if (hidden) WriteLMFText(Stream, "{\\v");
  TLMAnsiString reset;
  if (Reset) reset = " \\\\r " + IntToStrA(StartFrom);
  // Writes the instruction and the current text as its result, so a reader that does not
  // recalculate fields still shows the number. For "Figure", upper Roman, reset to 5, the
  // instruction reads SEQ Figure \\* ROMAN \\r 5 \\* MERGEFORMAT and the counter part of the
  // result is V.
  WriteLMFText(Stream, "{\\field{\\*\\fldinst {SEQ " + UnicodeToRTFPlain(SeqName, cp, dup) +
                           SeqNumberTypeSwitch(GetNumberType(), true) + reset +
                           " \\\\* MERGEFORMAT }}{\\fldrslt {" +
                           UnicodeToRTFPlain(GetText(), cp, dup) + "}}}");
  if (hidden) WriteLMFText(Stream, "}");
}

void TLMSeqItemInfo::SaveOOXMLBeforeRun(TStream& Stream, TPersistent*, int32_t, TLMDocXSavingData*,
                                        bool) {
  TLMAnsiString reset;
  if (Reset) reset = " \\r " + IntToStrA(StartFrom);
  // Opens an element that SaveOOXMLAfterRun closes; the run with the visible text goes between the
  // two calls. The name sits in an attribute, so it is escaped for one.
  WriteLMFText(Stream, "<w:fldSimple w:instr=\" SEQ " + MakeOOXMLAttrStr(SeqName) +
                           SeqNumberTypeSwitch(GetNumberType(), false) + reset +
                           " \\* MERGEFORMAT \">");
}

void TLMSeqItemInfo::SaveOOXMLAfterRun(TStream& Stream, TPersistent*, int32_t, TLMDocXSavingData*,
                                       bool) {
  WriteLMFText(Stream, "</w:fldSimple>");
}

// ---- LMF ----

void TLMSeqItemInfo::SaveLMF(TStream& Stream, TPersistent* LMData, int32_t, int32_t ParaNo,
                             const TLMRawByteString& Name, TLMMultiDrawItemPart*,
                             bool ForceSameAsPrev, const TLMScreenAndDevice*) {
  // The 10 counts the fixed lines: four of the sequence, four of the label, the name and the
  // format string. It must change together with the lines below and the cases of ReadLMFLine.
  WriteNonTextLMFHeader(Stream, *this, LMData, GetLMFExtraPropertyCount() + 10, ParaNo,
                        ForceSameAsPrev, 0);
  WriteLMFLine(Stream, UnicodeToLMFString(SeqName));
  WriteLMFLine(Stream, IntToStrA(GetNumberType()));
  WriteLMFLine(Stream, Reset ? "1" : "0");
  WriteLMFLine(Stream, IntToStrA(StartFrom));
  SaveLabelLMFLines(Stream, LMData);
  WriteLMFLine(Stream, Name);
  WriteLMFLine(Stream, UnicodeToLMFString(FormatString));
  SaveLMFExtraProperties(Stream);
}

bool TLMSeqItemInfo::ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData, int32_t&,
                                 int32_t LineNo, int32_t, TLMRawByteString& Name, TLMFReadMode&,
                                 TLMFReadState&, bool UTF8Strings, bool& AssStyleNameUsed) {
  switch (LineNo) {
    case 0:
      SeqName = LMFStringToUnicode(s, UTF8Strings);
      return true;
    case 1:
      SetNumberType(StrToIntA(s));
      return true;
    case 2:
      Reset = s != "0";
      return true;
    case 3:
      StartFrom = StrToIntA(s);
      return true;
    case 4:
    case 5:
    case 6:
    case 7:
      return ReadLabelLMFLine(s, LineNo - 4, LMData, UTF8Strings, AssStyleNameUsed);
    case 8:
      Name = s;
      SetParentLMData(LMData);
      return true;
    case 9:
      FormatString = LMFStringToUnicode(s, UTF8Strings);
      return true;
    default:
      // Lines from 10 on are extra properties, as many as the item had when it was saved.
      ReadExtraPropertyLine(s, UTF8Strings);
      return true;
  }
}

// ---- Copying, undo, properties ----

void TLMSeqItemInfo::Assign(const TCustomLMItemInfo* Source) {
  // A plain label may be the source too; then only the base part is copied. Counter and the cached
  // index are left alone here, as they depend on the item's place in its own list.
  if (const auto* src = dynamic_cast<const TLMSeqItemInfo*>(Source)) {
    SetNumberType(src->GetNumberType());
    StartFrom = src->StartFrom;
    Reset = src->Reset;
    SeqName = src->SeqName;
    FormatString = src->FormatString;
  }
  TLMLabelItemInfo::Assign(Source);
}

void TLMSeqItemInfo::MovingToUndoList(int32_t ItemNo, TPersistent* LMData,
                                      TObject* AContainerUndoItem) {
  TLMLabelItemInfo::MovingToUndoList(ItemNo, LMData, AContainerUndoItem);
  // Tells the document that the item leaves, and MovingFromUndoList reports its return. A parent
  // that is not a document gets no notice.
  if (auto* doc = dynamic_cast<TCustomLMData*>(LMData)) doc->DoOnDeleteSpecialItem(this, false);
}

void TLMSeqItemInfo::MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) {
  TLMLabelItemInfo::MovingFromUndoList(ItemNo, LMData);
  if (auto* doc = dynamic_cast<TCustomLMData*>(LMData)) doc->DoOnAddSpecialItem(ItemNo);
}

// Only stores the value; counters and text stay as they are until the list is recalculated.
bool TLMSeqItemInfo::SetExtraIntPropertyEx(int32_t Prop, int32_t Value) {
  switch (Prop) {
    case 300:
      StartFrom = Value;
      return true;
    case 301:
      Reset = Value != 0;
      return true;
    case 302:
      SetNumberType(Value);
      return true;
    default:
      return TLMLabelItemInfo::SetExtraIntPropertyEx(Prop, Value);
  }
}

bool TLMSeqItemInfo::GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) {
  switch (Prop) {
    case 300:
      Value = StartFrom;
      return true;
    case 301:
      Value = Reset ? 1 : 0;
      return true;
    case 302:
      Value = GetNumberType();
      return true;
    default:
      return TLMLabelItemInfo::GetExtraIntPropertyEx(Prop, Value);
  }
}

bool TLMSeqItemInfo::SetExtraStrPropertyEx(int32_t Prop, const TLMUnicodeString& Value) {
  switch (Prop) {
    case 200:
      // The text is refused because the next CalcDisplayString would overwrite it.
      return false;
    case 300:
      SeqName = Value;
      return true;
    case 301:
      FormatString = Value;
      return true;
    default:
      return TLMLabelItemInfo::SetExtraStrPropertyEx(Prop, Value);
  }
}

bool TLMSeqItemInfo::GetExtraStrPropertyEx(int32_t Prop, TLMUnicodeString& Value) {
  switch (Prop) {
    case 300:
      Value = SeqName;
      return true;
    case 301:
      Value = FormatString;
      return true;
    default:
      return TLMLabelItemInfo::GetExtraStrPropertyEx(Prop, Value);
  }
}

TLMReformatType TLMSeqItemInfo::GetExtraIntPropertyReformat(int32_t Prop) {
  // A new start or reset can change the numbers of later items as well, so more than this item
  // needs formatting.
  if (Prop == 300 || Prop == 301) return lmrfFull;
  return TLMLabelItemInfo::GetExtraIntPropertyReformat(Prop);
}

TLMReformatType TLMSeqItemInfo::GetExtraStrPropertyReformat(int32_t Prop) {
  // A new name moves the item to another sequence and can renumber others, while a new format
  // string changes this item's text alone.
  if (Prop == 300) return lmrfFull;
  if (Prop == 301) return lmrfNormal;
  return TLMLabelItemInfo::GetExtraStrPropertyReformat(Prop);
}

}  // namespace lectara
