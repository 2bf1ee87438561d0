// The RTF document writer: the prologue with the font, colour and style tables, style sheet
// and list tables, then the items of a document or of its selection, paragraph by paragraph.
#include "writers/LMRTFWriter.h"

#include <cstdio>

#include "document/LMDocParams.h"
#include "document/LMFMisc.h"
#include "document/LMMarkerItem.h"
#include "document/LMSaveProgress.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "platform/Controls.h"
#include "platform/Win32.h"
#include "printing/LMNote.h"
#include "writers/LMRTFTables.h"
#include "writers/LMSaveBuffer.h"

namespace lectara {

namespace {

constexpr const char* CRLF = "\r\n";
constexpr int32_t MarkerStyleNo = -11;
// Style number of table items: two in a row with a page break get an empty paragraph
// between them, or a reader would join the tables.
constexpr int32_t TableStyleNo = -60;
constexpr int32_t ParaDefaultStyle = 2147483647;

// HyperlinkArgument maps an anchor inside the document with the same replacement, so the two must
// change together or links would miss their bookmarks.
TLMAnsiString BookmarkName(TLMRTFWriterState& W, const std::wstring& Name) {
  return UnicodeToRTFPlain(ReplaceNonAlphaNumeric(Name), W.Style.GetDefCodePage(),
                           W.Options.Contains(lmrtfDuplicateUnicode));
}

// Start and end stand at the same point, so the bookmark marks a place and encloses no text.
void WriteBookmark(TLMRTFWriterState& W, const TLMAnsiString& Name) {
  W.Write("{\\*\\bkmkstart " + Name + "}{\\*\\bkmkend " + Name + "}");
}

// Opens the outer RTF group and leaves it open; LMWriteRTF writes the closing brace. Fonts,
// colours, styles and lists come before the headers and footers because those already refer to
// them by number. The font and colour tables must be completely filled before the call, since they
// are written once, here.
void WritePrologue(TLMRTFWriterState& W, TLMRTFTables& Tables,
                   const TLMIntegerList* StyleTemplateToFont,
                   const TLMRTFHeaderFooters& HeaderFooters, TLMRTFRestartOverrides& Overrides) {
  TCustomLMData& data = W.Data;
  const bool duplicate = W.Options.Contains(lmrtfDuplicateUnicode);
  TFontInfos& textStyles = W.Style.GetTextStyles();
  const uint16_t language =
      CharsetToLanguage(textStyles.Count() > 0 ? textStyles.Items(0)->GetCharset() : 1);
  // Code page 0 means the system's: readers need its number.
  const unsigned codePage = W.Style.GetDefCodePage() ? W.Style.GetDefCodePage() : ::GetACP();
  W.Write("{\\rtf1\\fbidis\\ansi\\ansicpg" + IntToStrA(static_cast<int32_t>(codePage)) + "\\uc" +
          (duplicate ? "1" : "0") + "\\deff0\\deflang" + IntToStrA(language) + "\\deflangfe" +
          IntToStrA(language));
  switch (data.GetBiDiMode()) {
    case lmbdLeftToRight:
      W.Write("\\ltrdoc");
      break;
    case lmbdRightToLeft:
      W.Write("\\rtldoc");
      break;
    default:
      break;
  }
  if (GetFirstEndnoteInData(&data, true))
    W.Write("\\fet2{\\*\\aftnsep\\pard\\plain\\chftnsep }{\\*\\aftnsepc\\pard\\plain\\chftnsepc}");
  if (GetFirstFootnoteInData(&data, true))
    W.Write("\\fet2{\\*\\ftnsep\\pard\\plain\\chftnsep }{\\*\\ftnsepc\\pard\\plain\\chftnsepc}");
  if (W.Options.Contains(lmrtfSaveDocParameters)) {
    if (TLMDocParameters* params = data.GetDocParameters(false)) {
      params->SaveToRTF(W.Stream, duplicate);
    } else {
      // Without document parameters the page is A4, 11906 by 16838 twips. At 1440 twips to the
      // inch the side margins are 1.25 inches and the top and bottom ones 1 inch.
      W.Write("\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440");
      W.Write(CRLF);
    }
  }
  W.Write("{\\fonttbl");
  const TLMRTFFontTable& fonts = Tables.FontTable();
  for (int32_t n = 0; n < fonts.Count(); ++n) {
    const TLMRTFFontTableItem& font = fonts.Items(n);
    W.Write("{\\f" + IntToStrA(n) + "\\fnil");
    // Charset 1 is the default charset and is left unwritten.
    if (font.Charset != 1) W.Write("\\fcharset" + IntToStrA(font.Charset));
    W.Write(" " + UnicodeToRTFPlain(font.FontName, 0, duplicate) + ";}");
  }
  // The lone semicolon is entry 0, the automatic colour. It takes the place of the list's own
  // entry 0, so the loop starts at 1 and list positions remain the RTF colour numbers.
  W.Write("}{\\colortbl;");
  const TLMColorList& colors = Tables.ColorList();
  for (int i = 1; i < colors.Count(); ++i) {
    // System colours are resolved to real ones first. Red sits in the lowest byte: 0xFF8040 is
    // written as red 64, green 128, blue 255.
    const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(static_cast<TColor>(colors.Get(i))));
    W.Write("\\red" + IntToStrA(rgb & 0xFF) + "\\green" + IntToStrA((rgb >> 8) & 0xFF) + "\\blue" +
            IntToStrA((rgb >> 16) & 0xFF) + ";");
  }
  W.Write("}");
  if (data.UseStyleTemplates())
    WriteRTFTemplateStyleSheet(W, StyleTemplateToFont);
  else if (W.Options.Contains(lmrtfSaveStyleSheet))
    WriteRTFStyleSheet(W);
  SaveRTFListTable97(data, W.Stream, Tables, *W.SavingData.ListOverrideOffsetsList1, HeaderFooters,
                     Overrides);
  // Copied after the list table is written, because SaveRTFListTable97 puts the first override
  // number of each list into the first offsets list.
  W.SavingData.ListOverrideOffsetsList2->Assign(*W.SavingData.ListOverrideOffsetsList1);
  static constexpr const char* words[6] = {"header",  "footer",  "headerf",
                                           "footerf", "headerl", "footerl"};
  // The index into Docs chooses the control word, so the order of the words must match the order
  // of the documents there.
  for (int d = 0; d < 6; ++d) {
    TCustomLMData* doc = HeaderFooters.Docs[d];
    if (!doc) continue;
    W.Write(TLMAnsiString("{\\") + words[d] + " ");
    // The nested save is not a complete document: it uses the tables already in SavingData and
    // adds no prologue or closing brace of its own. A failure is thrown so that LMWriteRTF gives
    // up the whole save and returns false.
    if (!doc->SaveRTFToStream(W.Stream, false, W.Level, clNone, nullptr, W.SavingData,
                              lmrtfdtHeaderFooter, false, false, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr))
      throw ELumetraError(L"RTF header or footer failed");
    // If the flag is still set, the content ended with a table, and \pard must reset the row's
    // properties before the closing paragraph mark.
    W.Write(doc->State.Contains(lmstRTFSkipPar) ? "\\pard\\par}" : "\\par}");
  }
  W.Write(data.GetExtraRTFCode(lm_rtfs_Doc, nullptr, -1, -1, false));
  W.Write(CRLF);
}

// The hyperlink field's argument: quoted target, quoted "\l" anchor, then the extras.
TLMAnsiString HyperlinkArgument(TLMRTFWriterState& W, TCustomLMItemInfo& Item, int32_t ItemNo) {
  std::wstring target, extras;
  W.Data.WriteHyperlink(Item.GetJumpID() + W.Data.FFirstJumpNo, &W.Data, ItemNo, lmsfRTF, target,
                        extras);
  std::wstring anchor;
  SplitHyperlinkAnchor(target, anchor);
  if (target.empty()) {
    // An anchor alone names a bookmark of this document, whose names are written mapped.
    anchor = ReplaceNonAlphaNumeric(anchor);
  } else if (!W.Data.GetOptions().Contains(lmoPercentEncodedURL)) {
    target = EncodeURLSpecialChars(target);
    anchor = EncodeURLSpecialChars(anchor);
  }
  const unsigned cp = W.Style.GetDefCodePage();
  const bool duplicate = W.Options.Contains(lmrtfDuplicateUnicode);
  TLMAnsiString arg;
  if (!target.empty()) arg = "\"" + UnicodeToRTFFieldInstr(target, cp, duplicate) + "\"";
  if (!anchor.empty()) {
    if (!arg.empty()) arg += " ";
    arg += "\\\\l \"" + UnicodeToRTFFieldInstr(anchor, cp, duplicate) + "\"";
  }
  if (!arg.empty() && !extras.empty())
    arg += " " + UnicodeToRTF(extras, cp, duplicate, false, false, false);
  return arg;
}

// Writes the items First to Last, cutting the text of the two end items at StartOffs and EndOffs.
// Offsets in a text item are 1-based caret positions, so length + 1 lies after the last character;
// for other items 0 lies before and 1 after. Formatting already in effect is remembered in W,
// which lets runs and paragraphs leave out codes that have not changed.
class TDocWriter {
 public:
  TDocWriter(TLMRTFWriterState& W, bool SelectionOnly, TLMRTFDocType DocType, int32_t First,
             int32_t Last, int32_t StartOffs, int32_t EndOffs)
      : W(W),
        D(W.Data),
        SelectionOnly(SelectionOnly),
        DocType(DocType),
        First(First),
        Last(Last),
        StartOffs(StartOffs),
        EndOffs(EndOffs) {}

  void WriteItems(TLMSaveProgress& Progress);

 private:
  void WriteItem(int32_t i);
  void WriteParaStart(int32_t i, TCustomLMItemInfo& item);
  void WriteFormattedText(int32_t i, TCustomLMItemInfo& item, int32_t S);
  // Offers the item to the document first. True means that Text now holds the RTF to write in
  // place of the item's own output.
  bool SavedByOwner(int32_t i, TLMRawByteString& Text) {
    return D.SaveItemToFile(W.SavingData.Path, &D, i, lmsfRTF, false, Text);
  }
  bool ParaIsRightToLeft(int32_t ParaNo) {
    return ParaNo >= 0 && W.Style.GetParaStyles().Items(ParaNo)->GetBiDiMode() == lmbdRightToLeft;
  }

  TLMRTFWriterState& W;
  TCustomLMData& D;
  const bool SelectionOnly;
  const TLMRTFDocType DocType;
  const int32_t First, Last, StartOffs, EndOffs;
};

// The order of the tests matters. A lone text item is written directly and cut by its offsets; end
// items that the selection only touches at their edge are passed over. In an item of four
// characters, a start offset of 5 lies after the end. Empty text items are still written, since
// they stand for empty paragraphs.
void TDocWriter::WriteItems(TLMSaveProgress& Progress) {
  for (int32_t i = First; i <= Last; ++i) {
    TCustomLMItemInfo& item = *D.GetItem(i);
    const bool text = item.StyleNo >= 0;
    // The selection stops before this item but includes the paragraph break in front of it, so the
    // break is written without the item. Items that continue a paragraph or follow a line break
    // need none.
    auto paraEnd = [&] {
      if (SelectionOnly && !item.GetSameAsPrev() && !item.GetBR()) W.Write("\\par");
    };
    if (i == First && !text && StartOffs >= 1) {
      // The selection starts after it.
    } else if (i == Last && !text && EndOffs <= 0) {
      paraEnd();
    } else if (i == First && i == Last && text) {
      WriteItem(i);
    } else if (i == First && text && StartOffs >= D.ItemLength(i) + 1 && D.ItemLength(i) > 0) {
      // The selection starts after its end.
    } else if (i == Last && text && EndOffs <= 1 && D.ItemLength(i) > 0) {
      paraEnd();
    } else {
      WriteItem(i);
    }
    Progress.Step(i - First);
  }
}

// Ends the previous paragraph and sets up the new one. For a full-width item the page break comes
// before the paragraph mark, for others after it. A line break returns early, because it stays in
// the same paragraph and keeps its properties.
void TDocWriter::WriteParaStart(int32_t i, TCustomLMItemInfo& item) {
  W.Write(CRLF);
  const bool fullWidth = item.GetBoolValue(lmbpFullWidth);
  const bool pageBreak = D.GetPageBreaksBeforeItems(i);
  if (fullWidth && pageBreak) {
    W.Write("\\page ");
    if (i > First && item.StyleNo == TableStyleNo && D.GetItem(i - 1)->StyleNo == TableStyleNo)
      W.Write("\\par ");
  }
  if (item.GetBR()) {
    W.Write("\\line ");
    return;
  }
  const bool skipPar = D.State.Contains(lmstRTFSkipPar);
  // The flag is set at the start of a save, when there is no earlier paragraph to end, and stays
  // set after a table's last row.
  if (!skipPar) {
    W.Write("\\par ");
    // The paragraph just ended began with a marker. Character formatting is reset, and forgetting
    // the last text style makes the next run write its codes in full.
    if (i >= 1 && D.GetItem(D.GetFirstParaItem(i - 1))->StyleNo == MarkerStyleNo) {
      W.Write("\\plain");
      W.LastTextStyle = -1;
    }
  }
  if (!fullWidth && pageBreak) W.Write("\\page ");
  // After a table's last row a paragraph must reset the row's properties with "\pard", or a
  // reader takes its text for the start of another row (the rich-edit control then drops it
  // as an unfinished row).
  const bool afterTable = skipPar && i > First && item.StyleNo != TableStyleNo;
  // Paragraph properties carry over a \par in RTF, so they are restated only when the style or
  // list level differs or a table came before.
  if (item.ParaNo != W.LastParaStyle || W.ListLevelChanged(&item) || afterTable) {
    W.Write("\\pard");
    W.WriteParaStyleCodes(item.ParaNo, false, item.StyleNo == MarkerStyleNo ? &item : nullptr,
                          nullptr);
  }
}

void TDocWriter::WriteItem(int32_t i) {
  TCustomLMItemInfo& item = *D.GetItem(i);
  if (!item.GetSameAsPrev()) WriteParaStart(i, item);
  // Must follow WriteParaStart, which reads the flag, and precede the item's own output: a table
  // sets the flag again with its last row.
  D.State.Exclude(lmstRTFSkipPar);
  if (item.GetCheckpoint() && !item.GetCheckpoint()->Name.empty()) {
    WriteBookmark(W, BookmarkName(W, item.GetCheckpoint()->Name));
    ++W.BookmarkCount;
  }
  bool fieldOpen = false;
  if (item.GetBoolValueEx(lmbpJump, &W.Style)) {
    const TLMAnsiString arg = HyperlinkArgument(W, item, i);
    if (!arg.empty()) {
      W.Write("{\\field{\\*\\fldinst HYPERLINK " + arg + "}{\\fldrslt ");
      fieldOpen = true;
      // The field result is a group of its own, so its first run has to state its formatting.
      // Formatting set inside the group ends with it, which is why the style is forgotten again
      // after the closing braces.
      W.LastTextStyle = -1;
    }
  }
  // Stays -1 for an item that is not text and has no associated text style. Such an item, or one
  // whose style may not be saved, writes itself without style codes.
  int32_t S = -1;
  if (item.StyleNo >= 0)
    S = D.GetActualStyle(&item);
  else if (item.GetAssociatedTextStyleNo() >= 0)
    S = D.GetActualTextStyle(&item);
  if (S >= 0 && D.CanSaveStyleToRTF(S)) {
    WriteFormattedText(i, item, S);
  } else {
    // Within a right-to-left paragraph the item is written under left-to-right paragraph
    // direction, which is switched back afterwards.
    if (W.LastParaStyle != -1 && ParaIsRightToLeft(W.LastParaStyle)) W.Write("\\ltrpar");
    TLMRawByteString text;
    if (SavedByOwner(i, text))
      W.Write(text);
    else
      item.SaveRTF(W.Stream, &D, i, W.Level, W.SavingData, DocType, W.HiddenParent);
    // The item may have written character codes of its own, so the next text run must not rely on
    // the last style.
    W.LastTextStyle = -1;
    if (ParaIsRightToLeft(W.LastParaStyle)) W.Write("\\rtlpar");
  }
  if (fieldOpen) {
    W.Write("}}");
    W.LastTextStyle = -1;
  }
}

// Writes the style codes and then the content of a text item, or of another item that carries a
// text style. Codes are left out while the style stays the same, apart from a direction that comes
// from the paragraph.
void TDocWriter::WriteFormattedText(int32_t i, TCustomLMItemInfo& item, int32_t S) {
  TLMRawByteString text;
  const bool isText = item.StyleNo >= 0;
  if (isText) {
    const int32_t len = D.ItemLength(i);
    int32_t from = 1, to = len + 1;  // half-open, 1-based
    if (i == First) from = StartOffs;
    if (i == Last) to = EndOffs;
    // For Hello, the whole item runs from 1 to 6 and is taken as it is. With a start of 3 and an
    // end of 5 two characters are copied, giving ll.
    text = (from == 1 && to == len + 1)
               ? item.ItemText
               : RawTextCopy(item.ItemText, from, to - from, item.ItemOptions);
  }
  const TFontInfo& style = *W.Style.GetTextStyles().Items(S);
  const TLMBiDiMode paraMode = D.GetParaBiDiMode(item.ParaNo);
  const bool ownDirection = style.GetBiDiMode() != lmbdUnspecified;
  if (S != W.LastTextStyle) {
    W.Write("\\plain ");
    W.WriteTextStyleCodes(S, false, nullptr, false);
    // -1 means that no paragraph supplied the direction in effect, as when the style brings its
    // own.
    W.DirectionPara = -1;
    if (!ownDirection) {
      if (paraMode == lmbdLeftToRight) W.Write("\\ltrch ");
      if (paraMode == lmbdRightToLeft) W.Write("\\rtlch ");
      W.DirectionPara = item.ParaNo;
    }
  } else if (!ownDirection && item.ParaNo != W.DirectionPara &&
             (W.DirectionPara < 0 || D.GetParaBiDiMode(W.DirectionPara) != paraMode)) {
    // Same text style, but a paragraph of another direction. An unspecified paragraph after one
    // that set a direction gets \ltrch to undo it; if no paragraph had set one, nothing is written
    // and DirectionPara stays as it is.
    bool written = true;
    if (paraMode == lmbdLeftToRight)
      W.Write("\\ltrch ");
    else if (paraMode == lmbdRightToLeft)
      W.Write("\\rtlch ");
    else if (W.DirectionPara >= 0)
      W.Write("\\ltrch ");
    else
      written = false;
    if (written) W.DirectionPara = item.ParaNo;
  }
  // The owner works on a copy, so the text used below is unchanged when it declines.
  TLMRawByteString own = text;
  if (SavedByOwner(i, own)) {
    W.Write(own);
    return;
  }
  if (!isText) {
    item.SaveRTF(W.Stream, &D, i, W.Level, W.SavingData, DocType, W.HiddenParent);
    return;
  }
  // Text in such a style is RTF code already; both conversions below are told so.
  const bool raw = style.GetOptions().Contains(lmteoRTFCode);
  if (item.ItemOptions.Contains(TLMItemOption::lmioUnicode))
    WriteUnicodeRTF(W.Stream, text, D.GetStyleCodePage(S),
                    W.Options.Contains(lmrtfDuplicateUnicode), false, raw, false, false, false);
  else
    W.Write(MakeRTFStrA(text, raw, true, false, false));
}

// Resolves every item's actual text style first, so that any style template adaptation adds
// its styles before the font and colour tables are made from the style sheet.
void ResolveActualStyles(TCustomLMData& Data, int32_t First, int32_t Last) {
  for (int32_t i = First; i <= Last; ++i) {
    TCustomLMItemInfo* item = Data.GetItem(i);
    if (item->StyleNo >= 0)
      Data.GetActualStyle(item);
    else if (item->GetAssociatedTextStyleNo() >= 0)
      Data.GetActualTextStyle(item);
  }
}

}  // namespace

// Saves a document, a selection or a nested part. The outermost call fills the tables, writes the
// prologue and closes the group; nested calls write items alone and take the tables from
// SavingData. True also covers a selection with nothing to write; false means a failure, except
// that EControlFreed is passed on to the caller.
bool LMWriteRTF(TCustomLMData& Data, TStream& Target, bool SelectionOnly, int32_t Level,
                TColor Color, TLMBackgroundData* Background, TLMRTFSavingData& SavingData,
                TLMRTFDocType DocType, bool CompleteDocument, bool HiddenParent,
                const TLMRTFHeaderFooters& HeaderFooters) {
  if (!SelectionOnly) Data.DoBeforeSaving();
  // When the selection lies in another document chosen within this one, that document does the
  // saving, as a complete document of its own.
  if (SelectionOnly)
    if (TCustomLMData* chosen = Data.GetChosenLMData())
      return chosen->SaveRTFToStream(Target, SelectionOnly, Level, Color, Background, SavingData,
                                     DocType, true, HiddenParent, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
  // Nested calls receive the buffer, not a memory stream, so only the outermost one makes it.
  TLMSaveOutput output(Target);
  TStream& Stream = output.Stream();
  // Headers and footers may be saved at level 0 as well, so the level alone does not identify the
  // outermost call.
  const bool outermost = Level == 0 && CompleteDocument;
  // The outermost call owns the tables and lists for the time of the save, on every exit.
  std::unique_ptr<TLMRTFTables> tables;
  std::unique_ptr<TLMIntegerList> styleToFont, offsets1, offsets2;
  TLMRTFRestartOverrides overrides;
  // Declared after the tables, lists and overrides, so it runs before they are destroyed and
  // SavingData is not left pointing at freed objects. Nested calls return early, because the
  // pointers belong to the outer save.
  TLMScopeExit release([&] {
    if (!outermost) return;
    SavingData.RTFTables = nullptr;
    SavingData.StyleToFont = nullptr;
    SavingData.ListOverrideOffsetsList1 = nullptr;
    SavingData.ListOverrideOffsetsList2 = nullptr;
    SavingData.RestartOverrides = nullptr;
  });
  TLMSaveProgress progress;
  try {
    int32_t first, last, startOffs, endOffs;
    TLMMultiDrawItemPart *startPart, *endPart;
    TCustomLMItemInfo* partial;
    Data.GetSaveBounds(Data.GetLMFSaveScope(SelectionOnly), first, last, startOffs, endOffs,
                       startPart, endPart, partial);
    // A caret alone selects nothing either.
    const bool empty = partial || first < 0 || last < first ||
                       (SelectionOnly && first == last && startOffs >= endOffs);
    // A whole save of an empty document still makes a valid (empty) file; an empty selection
    // writes nothing, which copy relies on.
    if (empty && (SelectionOnly || !outermost || partial)) return true;
    if (!Data.GetLMStyle()) return false;
    if (outermost) {
      tables = std::make_unique<TLMRTFTables>();
      styleToFont = std::make_unique<TLMIntegerList>();
      offsets1 = std::make_unique<TLMIntegerList>();
      offsets2 = std::make_unique<TLMIntegerList>();
      SavingData.RTFTables = tables.get();
      SavingData.StyleToFont = styleToFont.get();
      SavingData.ListOverrideOffsetsList1 = offsets1.get();
      SavingData.ListOverrideOffsetsList2 = offsets2.get();
      SavingData.RestartOverrides = &overrides;
    }
    // A nested call depends on the tables of an outer save and fails without them.
    if (!SavingData.RTFTables) return false;
    if (Level == 0 && !empty) progress.Start(Data, last - first, lmloRTFWrite);
    // The first paragraph has no earlier one to end, so WriteParaStart must not begin with a
    // paragraph mark.
    Data.State.Include(lmstRTFSkipPar);
    TLMRTFWriterState W(Data, Stream, SavingData, Level, HiddenParent);
    if (outermost) {
      if (!empty) ResolveActualStyles(Data, first, last);
      std::unique_ptr<TLMIntegerList> styleTemplateToFont;
      // Fonts and colours of the headers, footers and body are collected before the prologue
      // writes the tables. One added later would have a number but no entry in the file.
      Data.MakeFontTable(tables.get(), styleToFont.get(), styleTemplateToFont);
      Data.MakeRTFTables(tables.get(), offsets1.get(), true);
      for (TCustomLMData* doc : HeaderFooters.Docs)
        if (doc) doc->FillRTFTables(tables.get(), offsets1.get());
      Data.FillRTFTables(tables.get(), offsets1.get());
      if (Color != clWindow) tables->AddColor(Color);
      WritePrologue(W, *tables, styleTemplateToFont.get(), HeaderFooters, overrides);
      if (empty) {
        W.Write("}");
        output.Commit();
        return true;
      }
      // A selection that starts inside a list paragraph does not include the marker at its
      // beginning, so the marker is written here with the paragraph's codes. Clearing the flag
      // matters when WriteItems passes over the first item: the next paragraph would otherwise
      // start without ending this one.
      if (SelectionOnly) {
        const int32_t p = Data.GetFirstParaItem(first);
        TCustomLMItemInfo* marker = Data.GetItem(p);
        if (p != first && Data.GetActualStyle(marker) == MarkerStyleNo) {
          W.WriteParaStyleCodes(marker->ParaNo, false, marker, nullptr);
          marker->SaveRTF(Stream, &Data, p, Level, SavingData, DocType, HiddenParent);
          Data.State.Exclude(lmstRTFSkipPar);
        }
      }
    }
    TDocWriter writer(W, SelectionOnly, DocType, first, last, startOffs, endOffs);
    writer.WriteItems(progress);
    // This checkpoint belongs to no item and is written after the last one. Unlike an item's
    // checkpoint it is kept without a name, using the count of bookmarks written so far: after
    // three of them its number is 3.
    if (Data.NotAddedCP) {
      TLMAnsiString name = BookmarkName(W, Data.NotAddedCP->Name);
      if (name.empty()) name = "LumetraCheckpoint" + IntToStrA(W.BookmarkCount);
      WriteBookmark(W, name);
    }
    if (outermost) {
      // A selection gets a final paragraph mark only if it covers the last item to its end: offset
      // 8 or more for a text of seven characters, 1 or more for another item. A whole save gets
      // its ending in either case.
      const int32_t lastItem = Data.GetItemCount() - 1;
      const bool reachesEnd =
          last == lastItem &&
          endOffs >= (Data.GetItem(lastItem)->StyleNo >= 0 ? Data.ItemLength(lastItem) + 1 : 1);
      // A document that ends with a table: no paragraph mark after it, which every reader
      // takes for an empty paragraph more, only a "\pard" that ends the row's properties
      // (Wine's rich-edit control hangs on "\row}\par" and reads the table ending in "\pard").
      // The flag stays set from the table's last row to here.
      if (!SelectionOnly || reachesEnd)
        W.Write(Data.State.Contains(lmstRTFSkipPar) ? "\\pard" : "\\par");
      W.Write("}");
    }
    // Reached only after everything was written; an exception on the way skips it and ends in the
    // handlers below.
    output.Commit();
    return true;
  } catch (const EControlFreed&) {
    // A handler freed the document's control: nothing is left to write for.
    throw;
  } catch (...) {
    return false;
  }
}

}  // namespace lectara
