// Footnotes, endnotes and note references in the writers' output: RTF, DocX, HTML and plain
// text. A note's own text goes through the same writers as the document that holds it.
#include <cstring>

#include "document/CLMData.h"
#include "document/LMFMisc.h"
#include "document/LMSavingData.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "printing/LMNote.h"

namespace lectara {

namespace {

// Writes a note as two linked pieces, the mark in the running text and the note's body, and writes
// the references inside a body by asking for the note that owns them. In RTF the body is nested
// right after the mark; in DocX the mark goes to the current stream while the body is collected in
// a separate part, joined to it by an id. The saving data carries the note counters, part streams
// and current part through nested calls, so a note must leave the current part as it found it.
// HTML output wraps the inherited text in a link, and plain text puts brackets around a note.
constexpr int32_t FootnoteStyleNo = -203;
constexpr int32_t EndnoteStyleNo = -204;

TCustomLMData* AsData(TPersistent* p) { return dynamic_cast<TCustomLMData*>(p); }

// The main text, headers and footers count as body. The footnote and endnote parts do not, which
// is how SaveOOXML recognises a footnote nested in another note.
bool IsBodyPart(TLMDocXPart Part) {
  return Part == lmdocxpMain || Part == lmdocxpHeader || Part == lmdocxpFooter ||
         Part == lmdocxpHeader1 || Part == lmdocxpFooter1 || Part == lmdocxpHeaderEven ||
         Part == lmdocxpFooterEven;
}

// The result is 0 when there is no document or no style to ask.
unsigned CodePageOf(TPersistent* LMData) {
  TCustomLMData* doc = AsData(LMData);
  const TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  return style ? style->GetDefCodePage() : 0;
}

}  // namespace

// ---- What every note shares ----

TLMRawByteString TCustomLMNoteItemInfo::BracketedDocumentText(const wchar_t* Open,
                                                              int32_t LineWidth,
                                                              const TLMUnicodeString& Path,
                                                              bool Unicode,
                                                              TLMCodePage CodePage) {
  TMemoryStream text;
  if (FDocument)
    FDocument->SaveTextToStream(Path, text, LineWidth, false, false, true, false, 0, false);
  // The stream is read as 16-bit characters, so 10 bytes become 5 characters. The copy below
  // relies on wchar_t being two bytes wide.
  std::wstring inner(static_cast<size_t>(text.GetSize()) / 2, L'\0');
  if (!inner.empty()) std::memcpy(inner.data(), text.Memory(), inner.size() * 2);
  // Without a document the inner text is empty and only the opening string and the closing bracket
  // remain.
  return TextToAnsiOrUnicode(Open + inner + L"]", Unicode, CodePage);
}

int32_t TCustomLMNoteItemInfo::GetIndexInHolder() {
  TCustomLMData* holder = AsData(FParentLMData);
  return GetIndexInList(holder ? holder->GetSeqList(false) : nullptr);
}

TLMAnsiString TCustomLMNoteItemInfo::AnchorNameAtPlace(const char* Prefix) {
  // The lookup runs before the cached index is read, and the name is built from the cache: prefix
  // "_footnote" with index 1 gives "_footnote1".
  GetIndexInHolder();
  return Prefix + IntToStrA(FCachedIndexInList);
}

void TCustomLMNoteItemInfo::SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                       const TLMRawByteString& Text, const TLMUnicodeString& Path,
                                       const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                                       TColor CurrentFileColor, TLMSaveOptions SaveOptions,
                                       bool UseCSS, TLMList* Bullets,
                                       TLMHTMLListCSSList* ListBullets) {
  // The anchor name is the writer's own ("_footnote1"): no character in it needs escaping.
  WriteLMFText(Stream, "<a href=\"#" + GetHTMLAnchorName() + "\">");
  // The inherited output lands between the two tags and so becomes the content of the link.
  TLMSeqItemInfo::SaveToHTML(Stream, LMData, ItemNo, Text, Path, imgSavePrefix, imgSaveNo,
                             CurrentFileColor, SaveOptions, UseCSS, Bullets, ListBullets);
  WriteLMFText(Stream, "</a>");
}

// ---- Footnotes and endnotes ----

bool TLMFootOrEndnoteItemInfo::GetOwnMark(TLMUnicodeString& Mark) {
  if (FormatString.empty()) return false;
  // The mark is formatted for numbers 1 and 2. If both results are equal, as with a plain "*", the
  // number plays no part and the mark is the note's own; "1" and "2" differ, so the reader does
  // the numbering. Mark may have been filled even when the result is false, so callers use it only
  // after true.
  Mark = GetDisplayString(nullptr, 1);
  return !Mark.empty() && Mark == GetDisplayString(nullptr, 2);
}

void TLMFootOrEndnoteItemInfo::SaveRTF(TStream& Stream, TPersistent* LMData, int32_t, int32_t,
                                       TLMRTFSavingData& SavingData, TLMRTFDocType DocType,
                                       bool HiddenParent) {
  // In any other kind of RTF document, such as a note's own text, the whole note is left out, mark
  // and body.
  if (DocType != lmrtfdtMain) return;
  const bool hidden = Hidden || HiddenParent;
  // The mark is written as the text it shows, or a reader numbers the note: one character
  // as it is, a longer one raised as a run of its own, as readers take a mark of several
  // characters. A space ends "\v" before it (a digit would be read as its parameter).
  TLMUnicodeString mark;
  const bool ownMark = GetOwnMark(mark);
  if (hidden) WriteLMFText(Stream, ownMark ? "{\\v " : "{\\v");
  if (!ownMark) {
    WriteLMFText(Stream, "\\chftn");
  } else if (mark.size() == 1) {
    DoSaveRTF(Stream, LMData, mark);
  } else {
    WriteLMFText(Stream, "{\\super ");
    DoSaveRTF(Stream, LMData, mark);
    WriteLMFText(Stream, "}");
  }
  WriteLMFText(Stream, "{\\footnote" + GetRTFNoteTextPrefix());
  // Naming the class calls its own version of the writer, past any override. The caller's
  // SavingData is passed on, and the document type tells references in the body which form to
  // write.
  if (FDocument)
    FDocument->TCustomLMData::SaveRTFToStream(Stream, false, 0, clNone, nullptr, SavingData,
                                              GetSubDocRTFDocType(), false, false, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr);
  // One brace ends the footnote group; the second ends the hidden group opened before the mark, so
  // the body is hidden along with the mark.
  WriteLMFText(Stream, hidden ? "}}" : "}");
}

void TLMFootOrEndnoteItemInfo::SaveOOXML(TStream& Stream, TPersistent*, int32_t,
                                         TLMDocXSavingData* SavingData, bool) {
  if (!SavingData) return;
  TLMDocXSavingData& SD = *SavingData;
  const bool endnote = StyleNo == EndnoteStyleNo;
  // A footnote is skipped in a text box and outside the body parts; an endnote is not restricted.
  // Leaving before the counter moves means that a skipped footnote uses up no id.
  if (!endnote && (SD.CurInTextBox || !IsBodyPart(SD.CurPart))) return;
  const TLMAnsiString kind = endnote ? "endnote" : "footnote";
  // Counter and part are references into the saving data, so the next note continues the numbering
  // and appends to the same part.
  int32_t& counter = endnote ? SD.EndnoteIndex : SD.FootnoteIndex;
  std::unique_ptr<TLMMemoryStream>& part = endnote ? SD.EndnotesStream : SD.FootnotesStream;
  if (!part) part = std::make_unique<TLMMemoryStream>();
  ++counter;
  // The id is fixed as text now, because an endnote inside this endnote's body moves the counter
  // on. If the outer one is 4 and the inner one 5, the outer element must still be written with 4.
  const TLMAnsiString id = IntToStrA(counter);
  TLMUnicodeString mark;
  const bool customMark = GetOwnMark(mark);
  // The reference carries the same id as the element added to the part below. The
  // customMarkFollows attribute tells the reader to show the text that follows instead of a
  // number.
  WriteLMFText(Stream, "<w:" + kind + "Reference" +
                           (customMark ? " w:customMarkFollows=\"1\"" : "") + " w:id=\"" + id +
                           "\"/>");
  if (customMark) WriteLMFText(Stream, "<w:t>" + MakeOOXMLStr(mark) + "</w:t>");
  // The body is complete before it joins the part: a note inside it adds its own element to
  // the same part stream while the body is being written.
  TLMMemoryStream body;
  {
    const TLMDocXPart previous = SD.CurPart;
    // The part is restored even when writing the body throws. If it stayed on the notes part,
    // later footnotes of the main text would fail the body test above and be dropped.
    TLMScopeExit restore([&] { SD.CurPart = previous; });
    SD.CurPart = endnote ? lmdocxpEndnotes : lmdocxpFootnotes;
    if (FDocument)
      FDocument->TCustomLMData::SaveOOXMLDocumentToStream(body, L"", false, false, false, false,
                                                          clNone, nullptr, SavingData);
  }
  // Elements of nested notes are already in the part at this point, so they stand before the
  // element of the note that holds them.
  WriteLMFText(*part, "<w:" + kind + " w:id=\"" + id + "\">");
  // An empty body is replaced by one empty paragraph, so the note element is not left without
  // content.
  if (body.GetSize() > 0)
    part->WriteBuffer(body.Memory(), static_cast<int32_t>(body.GetSize()));
  else
    WriteLMFText(*part, "<w:p/>");
  WriteLMFText(*part, "</w:" + kind + ">");
}

TLMRawByteString TLMFootOrEndnoteItemInfo::AsText(int32_t, TPersistent* LMData,
                                                  const TLMRawByteString&,
                                                  const TLMUnicodeString& Path, bool TextOnly,
                                                  bool Unicode, TLMCodePage CodePage) {
  if (TextOnly) return {};
  // A code page of 0 means none was given, and the document's own is taken.
  if (CodePage == 0) CodePage = CodePageOf(LMData);
  // An endnote yields only its mark in brackets, whereas a footnote yields its whole text.
  if (StyleNo == EndnoteStyleNo) return TextToAnsiOrUnicode(L"[" + FText + L"]", Unicode, CodePage);
  return BracketedDocumentText(L" [", 0, Path, Unicode, CodePage);
}

// ---- Note references ----

TCustomLMNoteItemInfo* TLMNoteReferenceItemInfo::GetOwnerSidenote() const {
  TCustomLMNoteItemInfo* owner = GetOwnerNote();
  return owner && owner->GetSubDocRTFDocType() == lmrtfdtSidenote ? owner : nullptr;
}

void TLMNoteReferenceItemInfo::SaveRTF(TStream& Stream, TPersistent* LMData, int32_t, int32_t,
                                       TLMRTFSavingData&, TLMRTFDocType DocType,
                                       bool HiddenParent) {
  const bool hidden = Hidden || HiddenParent;
  if (DocType == lmrtfdtNote) {
    // The space ends the control word, so a digit or letter after it stays text. In the hidden
    // form the closing brace does that.
    WriteLMFText(Stream, hidden ? "{\\v\\chftn}" : "\\chftn ");
    return;
  }
  if (DocType != lmrtfdtSidenote) return;
  TCustomLMNoteItemInfo* owner = GetOwnerNote();
  if (!owner) return;
  // The note text comes from the note's format, a stored value: braces and backslashes in it
  // must stay text.
  TCustomLMData* doc = AsData(LMData);
  const bool fallback = doc && doc->GetRTFOptions().Contains(lmrtfDuplicateUnicode);
  const TLMAnsiString result =
      UnicodeToRTF(owner->GetNoteText(), CodePageOf(LMData), fallback, false, false, false);
  // The field points to the sidenote by its index, and the result group holds the text to show
  // until a reader updates the field.
  TLMAnsiString s = "{\\field{\\*\\fldinst REF _sidenote" + IntToStrA(owner->GetIndexInHolder()) +
                    "}{\\fldrslt " + result + "}}";
  if (hidden) s = "{\\v" + s + "}";
  WriteLMFText(Stream, s);
}

void TLMNoteReferenceItemInfo::SaveOOXMLBeforeRun(TStream& Stream, TPersistent*, int32_t,
                                                  TLMDocXSavingData*, bool) {
  // The field element encloses the whole run, so it opens here and closes in SaveOOXMLAfterRun.
  // Both use the same condition; if they differed, the XML would be unbalanced.
  if (TCustomLMNoteItemInfo* owner = GetOwnerSidenote())
    WriteLMFText(Stream, "<w:fldSimple w:instr=\" REF _sidenote" +
                             IntToStrA(owner->GetIndexInHolder()) + "\">");
}

void TLMNoteReferenceItemInfo::SaveOOXML(TStream& Stream, TPersistent*, int32_t,
                                         TLMDocXSavingData*, bool) {
  TCustomLMNoteItemInfo* owner = GetOwnerNote();
  if (!owner) return;
  // Endnotes and footnotes leave the number to the reader. A sidenote's text is written out as the
  // field's result, escaped because it may hold markup characters.
  if (owner->StyleNo == EndnoteStyleNo)
    WriteLMFText(Stream, "<w:endnoteRef/>");
  else if (owner->StyleNo == FootnoteStyleNo)
    WriteLMFText(Stream, "<w:footnoteRef/>");
  else if (GetOwnerSidenote())
    WriteLMFText(Stream, "<w:t>" + MakeOOXMLStr(owner->GetNoteText()) + "</w:t>");
}

void TLMNoteReferenceItemInfo::SaveOOXMLAfterRun(TStream& Stream, TPersistent*, int32_t,
                                                 TLMDocXSavingData*, bool) {
  if (GetOwnerSidenote()) WriteLMFText(Stream, "</w:fldSimple>");
}

void TLMNoteReferenceItemInfo::SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                          const TLMRawByteString& Text,
                                          const TLMUnicodeString& Path,
                                          const TLMUnicodeString& imgSavePrefix,
                                          int32_t& imgSaveNo, TColor CurrentFileColor,
                                          TLMSaveOptions SaveOptions, bool UseCSS,
                                          TLMList* Bullets, TLMHTMLListCSSList* ListBullets) {
  const std::wstring text = ParentNoteText();
  // The label's text is brought up to date with the note before the inherited writer uses it, and
  // is set only when it differs.
  if (FText != text) SetText(text);
  TLMLabelItemInfo::SaveToHTML(Stream, LMData, ItemNo, Text, Path, imgSavePrefix, imgSaveNo,
                               CurrentFileColor, SaveOptions, UseCSS, Bullets, ListBullets);
}

TLMRawByteString TLMNoteReferenceItemInfo::AsText(int32_t, TPersistent* LMData,
                                                  const TLMRawByteString&,
                                                  const TLMUnicodeString&, bool, bool Unicode,
                                                  TLMCodePage CodePage) {
  TCustomLMNoteItemInfo* owner = GetOwnerNote();
  // A reference that has no owning note gives empty text.
  if (!owner) return {};
  return TextToAnsiOrUnicode(owner->GetNoteText(), Unicode,
                             CodePage ? CodePage : CodePageOf(LMData));
}

}  // namespace lectara
