// Page fields: their texts on screen and on paper, PAGE and DOCPROPERTY Pages fields in RTF
// and DocX, and the number type's LMF line.
#include "document/LMFieldItems.h"

#include <string>

#include "document/CLMData.h"
#include "document/LMFMisc.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Numbers.h"
#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMStr.h"
#include "platform/StrUtils.h"
#include "platform/SysUtils.h"

namespace lectara {

// Gives two page fields their text for measuring and printing, and writes them out as RTF and DocX
// fields. Both classes hold placeholder text from construction on. Sizing uses a sample or the
// stored text, and printing builds the real text from the page number or page count passed in.
// With AlwaysUseText, printing also writes that text back into the item, where later sizing finds
// it. The page number adds a number type, which selects both the printed form and the switch in
// the exported field. DocX output takes three calls in a fixed order: before the run, the run's
// text, after the run.
LECTARA_DEFINE_ITEM_CLASS(TCustomLMFieldItemInfo, TLMLabelItemInfo)
LECTARA_DEFINE_ITEM_CLASS(TCustomLMPageNumberItemInfo, TCustomLMFieldItemInfo)
LECTARA_DEFINE_ITEM_CLASS(TLMPageNumberItemInfo, TCustomLMPageNumberItemInfo)
LECTARA_DEFINE_ITEM_CLASS(TLMPageCountItemInfo, TCustomLMPageNumberItemInfo)

void RegisterFieldItemClasses() {
  // These numbers must equal the StyleNo values set in the constructors below. Change a number in
  // both places or not at all.
  RegisterItemClass(-208, TLMPageNumberItemInfo::ItemClass());
  RegisterItemClass(-209, TLMPageCountItemInfo::ItemClass());
}

namespace {

TLMUnicodeString Placeholder(TLMEngineString Str) {
  return TLMUnicodeString(LMEngineStringText(Str));
}

// A field is hidden by its own flag or by its parent's, so a visible field inside a hidden parent
// is exported as hidden.
bool HiddenField(const TLMNonTextItemInfo& Item, bool HiddenParent) {
  return Item.Hidden || HiddenParent;
}

}  // namespace

// RTF reads a backslash as the start of a control word, so the RTF form doubles it, while the DocX
// form needs only one. The letter case of the name is significant: "roman" asks for iv, "ROMAN"
// for IV.
TLMAnsiString PageNumberTypeSwitch(int32_t NumberType, bool RTFForm) {
  const char* name = nullptr;
  switch (NumberType) {
    case lmpntDecimal:
      name = "Arabic";
      break;
    case lmpntDecimalDash:
      name = "ArabicDash";
      break;
    case lmpntLowerAlpha:
      name = "alphabetic";
      break;
    case lmpntUpperAlpha:
      name = "ALPHABETIC";
      break;
    case lmpntLowerRoman:
      name = "roman";
      break;
    case lmpntUpperRoman:
      name = "ROMAN";
      break;
    default:
      // lmpntDefault ends here too. Its field carries no format switch, which leaves the number
      // format to the program that opens the document.
      return {};
  }
  return TLMAnsiString(RTFForm ? " \\\\* " : " \\* ") + name;
}

// ---- Common base ----

bool TCustomLMPageNumberItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  if (Prop == lmbpIsPrintField) return true;
  return TCustomLMFieldItemInfo::GetBoolValue(Prop);
}

bool TCustomLMPageNumberItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  if (Prop == lmbpHasPrintingWidth) return true;
  return TCustomLMFieldItemInfo::GetBoolValueEx(Prop, LMStyle);
}

// The base class restores the item first, then the document is told that a special item is back at
// ItemNo. If LMData is not a TCustomLMData, the cast gives null and nobody is notified.
void TCustomLMPageNumberItemInfo::MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) {
  TCustomLMFieldItemInfo::MovingFromUndoList(ItemNo, LMData);
  if (auto* doc = dynamic_cast<TCustomLMData*>(LMData)) doc->DoOnAddSpecialItem(ItemNo);
}

// Counterpart of MovingFromUndoList. The two notifications must stay paired, or the document's
// record of special items would no longer match its contents.
void TCustomLMPageNumberItemInfo::MovingToUndoList(int32_t ItemNo, TPersistent* LMData,
                                                   TObject* AContainerUndoItem) {
  TCustomLMFieldItemInfo::MovingToUndoList(ItemNo, LMData, AContainerUndoItem);
  if (auto* doc = dynamic_cast<TCustomLMData*>(LMData)) doc->DoOnDeleteSpecialItem(this, false);
}

// ---- Page number ----

TLMPageNumberItemInfo::TLMPageNumberItemInfo(TPersistent* LMData)
    : TCustomLMPageNumberItemInfo(LMData) {
  FText = Placeholder(TLMEngineString::PageNumberPlaceholder);
  // Set after the base constructor has run, so it replaces whatever style number the base
  // assigned.
  StyleNo = -208;
}

TLMPageNumberItemInfo::TLMPageNumberItemInfo(TPersistent* LMData, TLMPageNumberType ANumberType,
                                             int32_t ATextStyleNo)
    : TCustomLMPageNumberItemInfo(LMData, ATextStyleNo,
                                  Placeholder(TLMEngineString::PageNumberPlaceholder)) {
  StyleNo = -208;
  NumberType = ANumberType;
}

// For n = 4 the types give "4", "- 4 -", "iv" or "IV", besides the letter forms. The lower-case
// forms are made from the capital ones, so each pair shares a single conversion.
TLMUnicodeString TLMPageNumberItemInfo::GetPageNumberText(int32_t n) const {
  switch (NumberType) {
    case lmpntDefault:
    case lmpntDecimal:
      return std::to_wstring(n);
    case lmpntDecimalDash:
      return L"- " + std::to_wstring(n) + L" -";
    case lmpntLowerAlpha:
      return AnsiLowerCase(IntToLetters(n));
    case lmpntUpperAlpha:
      return IntToLetters(n);
    case lmpntLowerRoman:
      return AnsiLowerCase(IntToRoman(n));
    case lmpntUpperRoman:
      return IntToRoman(n);
    default:
      // NumberType is a plain integer that properties and loaded documents can set to any value.
      // An unknown one yields empty text and raises no error.
      return {};
  }
}

void TLMPageNumberItemInfo::Assign(const TCustomLMItemInfo* Source) {
  // A source of another class leaves NumberType alone. The base Assign below runs in either case.
  if (const auto* src = dynamic_cast<const TLMPageNumberItemInfo*>(Source))
    NumberType = src->NumberType;
  TCustomLMPageNumberItemInfo::Assign(Source);
}

TLMUnicodeString TLMPageNumberItemInfo::GetTextForPrinting(TPersistent*, TLMDrawLineInfo*,
                                                           int32_t PageNo, int32_t) {
  TLMUnicodeString text = GetPageNumberText(PageNo);
  // After printing pages 1 to 3 in order with the decimal type, the item's own text is "3", and
  // GetTextForSizing then measures that.
  if (AlwaysUseText) SetText(text);
  return text;
}

TLMUnicodeString TLMPageNumberItemInfo::GetTextForSizing() {
  // The sample goes through the number type, so the measured width follows it: "14", "- 14 -" or
  // "xiv".
  return AlwaysUseText ? GetText() : GetPageNumberText(14);
}

void TLMPageNumberItemInfo::SaveRTF(TStream& Stream, TPersistent* LMData, int32_t, int32_t,
                                    TLMRTFSavingData&, TLMRTFDocType, bool HiddenParent) {
  TCustomLMData* doc = ItemDocument(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  // Without a document or a style sheet, the text is converted with code page 0 and without
  // duplicated Unicode.
  const unsigned cp = style ? style->GetDefCodePage() : 0;
  const bool dup = doc && doc->GetRTFOptions().Contains(lmrtfDuplicateUnicode);
  const bool hidden = HiddenField(*this, HiddenParent);
  // This opens a group with the hidden-text property. The same flag closes it at the end, so the
  // braces balance on both paths.
  if (hidden) WriteLMFText(Stream, "{\\v");
  // For lmpntUpperRoman the instruction reads PAGE, then the ROMAN switch, then MERGEFORMAT, and
  // the stored result is "I". The page is unknown while saving, so the result is always built for
  // page 1 and stands until the reading program updates the field.
  WriteLMFText(Stream, "{\\field\\fldedit{\\*\\fldinst {PAGE " +
                           PageNumberTypeSwitch(NumberType, true) +
                           " \\\\* MERGEFORMAT }}{\\fldrslt {" +
                           UnicodeToRTFPlain(GetPageNumberText(1), cp, dup) + "}}}");
  if (hidden) WriteLMFText(Stream, "}");
}

void TLMPageNumberItemInfo::SaveOOXMLBeforeRun(TStream& Stream, TPersistent*, int32_t,
                                               TLMDocXSavingData*, bool) {
  // The element opened here has to enclose the whole run, so SaveOOXMLAfterRun must follow, or the
  // XML is not well formed.
  WriteLMFText(Stream, "<w:fldSimple w:instr=\" PAGE " + PageNumberTypeSwitch(NumberType, false) +
                           " \\* MERGEFORMAT \">");
}

void TLMPageNumberItemInfo::SaveOOXML(TStream& Stream, TPersistent*, int32_t, TLMDocXSavingData*,
                                      bool) {
  WriteLMFText(Stream, "<w:t>" + MakeOOXMLStr(GetPageNumberText(1)) + "</w:t>");
}

void TLMPageNumberItemInfo::SaveOOXMLAfterRun(TStream& Stream, TPersistent*, int32_t,
                                              TLMDocXSavingData*, bool) {
  WriteLMFText(Stream, "</w:fldSimple>");
}

// The count must match what SaveLMFExtraProperties writes. Both test the same condition, and a new
// property has to be added to both.
int32_t TLMPageNumberItemInfo::GetLMFExtraPropertyCount() {
  return TCustomLMPageNumberItemInfo::GetLMFExtraPropertyCount() +
         (NumberType != lmpntDefault ? 1 : 0);
}

void TLMPageNumberItemInfo::SaveLMFExtraProperties(TStream& Stream) {
  TCustomLMPageNumberItemInfo::SaveLMFExtraProperties(Stream);
  if (NumberType != lmpntDefault) WriteExtraCustomIntProperty(Stream, "pagenumbertype", NumberType);
}

bool TLMPageNumberItemInfo::SetExtraCustomProperty(const TLMAnsiString& PropName,
                                                   const TLMUnicodeString& Value) {
  if (PropName == "pagenumbertype") {
    // The assignment happens only after the conversion succeeds, so text that is not a number
    // leaves the old type in place.
    NumberType = StrToInt(Value);
    return true;
  }
  return TCustomLMPageNumberItemInfo::SetExtraCustomProperty(PropName, Value);
}

bool TLMPageNumberItemInfo::SetExtraIntPropertyEx(int32_t Prop, int32_t Value) {
  if (Prop != 600) return TCustomLMPageNumberItemInfo::SetExtraIntPropertyEx(Prop, Value);
  // The value is stored without a range check. GetPageNumberText and PageNumberTypeSwitch handle
  // unknown numbers by returning empty text.
  NumberType = Value;
  return true;
}

bool TLMPageNumberItemInfo::GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) {
  if (Prop != 600) return TCustomLMPageNumberItemInfo::GetExtraIntPropertyEx(Prop, Value);
  Value = NumberType;
  return true;
}

TLMReformatType TLMPageNumberItemInfo::GetExtraIntPropertyReformat(int32_t Prop) {
  // Another number type can change the width of the text, for example from "14" to "XIV", so the
  // layout has to be redone.
  if (Prop == 600) return lmrfNormal;
  return TCustomLMPageNumberItemInfo::GetExtraIntPropertyReformat(Prop);
}

// ---- Page count ----

TLMPageCountItemInfo::TLMPageCountItemInfo(TPersistent* LMData)
    : TCustomLMPageNumberItemInfo(LMData) {
  FText = Placeholder(TLMEngineString::PageCountPlaceholder);
  StyleNo = -209;
}

TLMPageCountItemInfo::TLMPageCountItemInfo(TPersistent* LMData, int32_t ATextStyleNo)
    : TCustomLMPageNumberItemInfo(LMData, ATextStyleNo,
                                  Placeholder(TLMEngineString::PageCountPlaceholder)) {
  StyleNo = -209;
}

// The page number argument is ignored: every page prints the same total.
TLMUnicodeString TLMPageCountItemInfo::GetTextForPrinting(TPersistent*, TLMDrawLineInfo*, int32_t,
                                                          int32_t PageCount) {
  TLMUnicodeString text = std::to_wstring(PageCount);
  if (AlwaysUseText) SetText(text);
  return text;
}

TLMUnicodeString TLMPageCountItemInfo::GetTextForSizing() {
  return AlwaysUseText ? GetText() : TLMUnicodeString(L"00");
}

void TLMPageCountItemInfo::SaveRTF(TStream& Stream, TPersistent*, int32_t, int32_t,
                                   TLMRTFSavingData&, TLMRTFDocType, bool HiddenParent) {
  const bool hidden = HiddenField(*this, HiddenParent);
  if (hidden) WriteLMFText(Stream, "{\\v");
  // The stored result is a question mark, since no page count is available while saving. A number
  // appears once the reading program evaluates the field.
  WriteLMFText(Stream,
               "{\\field\\flddirty{\\*\\fldinst {DOCPROPERTY Pages \\\\* MERGEFORMAT }}"
               "{\\fldrslt {?}}}");
  if (hidden) WriteLMFText(Stream, "}");
}

void TLMPageCountItemInfo::SaveOOXMLBeforeRun(TStream& Stream, TPersistent*, int32_t,
                                              TLMDocXSavingData*, bool) {
  // Opens the element that SaveOOXMLAfterRun closes, as for the page number. The question mark
  // written between them is the provisional result.
  WriteLMFText(Stream, "<w:fldSimple w:instr=\" DOCPROPERTY Pages \\* MERGEFORMAT \">");
}

void TLMPageCountItemInfo::SaveOOXML(TStream& Stream, TPersistent*, int32_t, TLMDocXSavingData*,
                                     bool) {
  WriteLMFText(Stream, "<w:t>?</w:t>");
}

void TLMPageCountItemInfo::SaveOOXMLAfterRun(TStream& Stream, TPersistent*, int32_t,
                                             TLMDocXSavingData*, bool) {
  WriteLMFText(Stream, "</w:fldSimple>");
}

}  // namespace lectara
