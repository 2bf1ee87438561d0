// The WordprocessingML body of one document: paragraphs with their properties and list
// numbering, runs of text, breaks, bookmarks and hyperlinks; every other item writes itself.
#include <map>

#include "document/CLMData.DocXWriter.h"
#include "document/LMDocParams.h"
#include "document/LMFMisc.h"
#include "document/LMItem.h"
#include "document/LMMarkerItem.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.OOXMLOrder.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.Templates.h"
#include "writers/LMDocX.h"
#include "writers/LMOOXMLWriter.h"

namespace lectara {

namespace {

constexpr int32_t ParaDefaultStyle = 2147483647;

// The result is used for both the opening and the closing root tag, so the two cannot differ. Any
// part that is neither a header nor a footer gets "document".
TLMAnsiString PartRootName(TLMDocXPart Part) {
  switch (Part) {
    case lmdocxpHeader:
    case lmdocxpHeader1:
    case lmdocxpHeaderEven:
      return "hdr";
    case lmdocxpFooter:
    case lmdocxpFooter1:
    case lmdocxpFooterEven:
      return "ftr";
    default:
      return "document";
  }
}

// UTF-16 text handed over by the save-item hook as its bytes.
std::wstring HookTextAsWide(const TLMRawByteString& Text) {
  // The low byte comes first: 0x41 0x04 becomes 0x0441. An odd last byte is dropped by the
  // division.
  std::wstring out(Text.size() / 2, L'\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = wchar_t(uint8_t(Text[2 * i]) | (uint8_t(Text[2 * i + 1]) << 8));
  return out;
}

// Writes a range of items as body content, keeping the open paragraph and the open hyperlink as
// state from one item to the next. WriteItems leaves its last paragraph open, so CloseParagraph
// has to follow it before anything else is written at body level. The references it keeps must
// outlive it.
class TBodyWriter {
 public:
  TBodyWriter(TCustomLMData& Data, TStream& Stream, const std::wstring& Path, bool HiddenParent,
              TLMDocXSavingData& SavingData)
      : D(Data),
        S(Stream),
        Path(Path),
        Style(*Data.GetLMStyle()),
        HiddenParent(HiddenParent),
        SD(SavingData),
        Templates(Data.UseStyleTemplates()),
        Props(dynamic_cast<TLMDocXPackageSavingData*>(&SavingData)
                  ? static_cast<TLMDocXPackageSavingData&>(SavingData).StyleProps()
                  : FOwnProps) {}

  void Write(std::string_view Text) { WriteLMFText(S, Text); }
  void WriteItems(int32_t First, int32_t Last, int32_t StartOffs, int32_t EndOffs,
                  TLMSaveProgress& Progress);
  void CloseParagraph();
  bool WroteAnything() const { return Wrote; }

 private:
  void WriteItem(int32_t i, int32_t First, int32_t Last, int32_t StartOffs, int32_t EndOffs);
  void WriteInRunItem(int32_t i, TCustomLMItemInfo& Item, int32_t First, int32_t Last,
                      int32_t StartOffs, int32_t EndOffs);
  void WriteParaProps(int32_t i, TCustomLMItemInfo& Item);
  TLMAnsiString RunProps(int32_t TextStyle, int32_t ItemNo);
  void HandleHyperlink(int32_t i, TCustomLMItemInfo& Item);
  void CloseHyperlink();
  int32_t ResolveStyle(TCustomLMItemInfo& Item, bool Associated);
  TLMAnsiString ItemText(int32_t i, TCustomLMItemInfo& Item, int32_t First, int32_t Last,
                         int32_t StartOffs, int32_t EndOffs, bool Code);

  TCustomLMData& D;
  TStream& S;
  const std::wstring& Path;
  TLMStyle& Style;
  const bool HiddenParent;
  TLMDocXSavingData& SD;
  const bool Templates;
  bool ParaOpen = false;
  // Set by a paragraph, a page break or an item that stands outside paragraphs, and not cleared
  // again. The caller reads it to decide whether a placeholder paragraph is needed.
  bool Wrote = false;
  // Index of the item to look at for a list marker when the next paragraph is opened, in place of
  // the item that opens it; -1 when there is none.
  int32_t PendingMarkerItem = -1;
  // What the last hyperlink was opened with. The element is open exactly when the target or the
  // anchor is not empty; extras alone open nothing.
  std::wstring LinkTarget, LinkAnchor, LinkExtras;
  // Each paragraph style's and text style's properties: the package's when this writes part
  // of one, this call's otherwise.
  TLMOOXMLStyleProps FOwnProps;
  TLMOOXMLStyleProps& Props;
};

int32_t TBodyWriter::ResolveStyle(TCustomLMItemInfo& Item, bool Associated) {
  // A number beyond the sheet (a damaged file) stays as it is: its run is written in the
  // fallback style the screen shows it in, as in RTF.
  return Associated ? D.GetActualTextStyle(&Item) : D.GetActualStyle(&Item);
}

// Does nothing but reset the fields when no hyperlink is open, so it may be called at any item.
void TBodyWriter::CloseHyperlink() {
  if (!LinkTarget.empty() || !LinkAnchor.empty()) Write("</w:hyperlink>");
  LinkTarget.clear();
  LinkAnchor.clear();
  LinkExtras.clear();
}

// The hyperlink element lies inside the paragraph, so it has to end first or the tags would cross.
void TBodyWriter::CloseParagraph() {
  if (!ParaOpen) return;
  CloseHyperlink();
  Write("</w:p>");
  ParaOpen = false;
}

// Brings the open hyperlink in line with item i before its content is written. Neighbouring items
// with the same target, anchor and extras share one element; a change closes the old one and opens
// another.
void TBodyWriter::HandleHyperlink(int32_t i, TCustomLMItemInfo& Item) {
  if (!Item.GetBoolValueEx(lmbpJump, &Style)) {
    CloseHyperlink();
    return;
  }
  std::wstring target, extras, anchor;
  D.WriteHyperlink(Item.GetJumpID() + D.FFirstJumpNo, &D, i, lmsfDocX, target, extras);
  SplitHyperlinkAnchor(target, anchor);
  if (target.size() >= 2 && target[1] == L':') target = L"file:///" + target;
  // An anchor alone names a bookmark of this document, whose names are written mapped.
  if (target.empty()) anchor = ReplaceNonAlphaNumeric(anchor);
  if (target == LinkTarget && anchor == LinkAnchor && extras == LinkExtras) return;
  CloseHyperlink();
  LinkTarget = target;
  LinkAnchor = anchor;
  LinkExtras = extras;
  // The new values are already stored at this point, but with both empty no element counts as open
  // and the item is written as plain content.
  if (target.empty() && anchor.empty()) return;
  Write("<w:hyperlink");
  if (!target.empty()) {
    // An external target is not written in the body. It goes to the catalog of the current part,
    // and the id is the list's count after the addition: the third target is "hrId3". Changing the
    // order or the way targets are added changes the ids.
    TStringList& links = SD.GetCurCatalog().GetHyperlinks();
    links.Add(target);
    Write(" r:id=\"hrId" + IntToStrA(links.Count()) + "\"");
  }
  if (!extras.empty()) Write(" " + WideToUtf8(extras));
  if (!anchor.empty())
    Write(" w:anchor=\"" +
          MakeOOXMLURLStr(anchor, D.GetOptions().Contains(lmoPercentEncodedURL)) + "\"");
  Write(">");
}

// Writes the paragraph's properties, which must be the first child of the paragraph, so this runs
// right after the opening tag. The part that depends on style and list level alone is cached;
// numbering, the hook's code and the hidden mark are added for each paragraph.
void TBodyWriter::WriteParaProps(int32_t i, TCustomLMItemInfo& Item) {
  TParaInfos& paraStyles = Style.GetParaStyles();
  int32_t p = Item.ParaNo;
  // A paragraph number outside the sheet falls back to style 0.
  if (p < 0 || p >= paraStyles.Count()) p = 0;
  TParaInfo& para = *paraStyles.Items(p);
  TCustomLMItemInfo* marker = &Item;
  if (PendingMarkerItem >= 0) {
    marker = D.GetItem(PendingMarkerItem);
    PendingMarkerItem = -1;
  }
  const TLMListLevel* level = nullptr;
  auto* listMarker = marker->StyleNo == TLMMarkerItemInfo::MarkerStyleNo
                         ? dynamic_cast<TLMMarkerItemInfo*>(marker)
                         : nullptr;
  if (listMarker) level = listMarker->GetLevelInfo(&Style);
  TLMAnsiString props;
  // The level belongs in the key because it removes indents and sets the smallest tab below; a
  // null level stands for a paragraph without a list. The numbering id stays out of the cached
  // text, since a restarting marker has its own.
  const auto key = std::make_tuple(static_cast<const TLMStyle*>(&Style), p, level);
  if (auto found = Props.Para.find(key); found != Props.Para.end()) {
    props = found->second;
  } else {
    TLMParaInfoProperties modified;
    const TLMTabInfos* parentTabs = nullptr;
    if (Templates) {
      const TLMStyleTemplateCollection& templates = Style.GetStyleTemplates();
      // A paragraph based on the Normal template gets no pStyle, as that is the style a paragraph
      // has by default.
      const TLMStyleTemplate* t = templates.FindItemById(para.GetStyleTemplateId());
      if (t && t != templates.GetNormalStyleTemplate())
        props += MakeOOXMLIntProp("pStyle", t->GetIndex());
      // This call has to come before ModifiedProperties is read, as it brings that set up to date
      // against template t.
      TLMStyleTemplate::UpdateModifiedParaStyleProperties(t, para);
      modified = para.ModifiedProperties;
      parentTabs = TLMStyleTemplate::GetTabs(t);
    } else {
      modified = para.CalculateModifiedProperties2(AllParaStyleProperties);
    }
    TLMStyleLength minTab = 0;
    // In a list the indents come from the numbering level, and writing the paragraph's own would
    // override them. The sum is taken in 64 bits and then limited: a first indent of -20 with a
    // left indent of 50 gives 30.
    if (level) {
      modified.Exclude(lmpiFirstIndent);
      modified.Exclude(lmpiLeftIndent);
      minTab = SaturateToInt32(int64_t(level->GetFirstIndent()) + level->GetLeftIndent());
    }
    props = OrderOOXMLChildren(props + para.GetOOXMLStr(Style, minTab, parentTabs, modified),
                               TLMOOXMLSequence::ParagraphProperties);
    Props.Para.emplace(key, props);
  }
  // A marker whose list has no entry in the offsets list is written as a plain paragraph, without
  // numPr.
  if (level && listMarker->ListNo >= 0 && listMarker->ListNo < SD.ListOverrideOffsetsList2->Count()) {
    // numPr goes among the style's properties, where the standard puts it.
    int32_t numId = SD.ListOverrideOffsetsList2->Get(listMarker->ListNo);
    // A marker that restarts numbering refers to its own instance instead of the list's, which is
    // what makes the count begin anew.
    if (auto own = SD.RestartNumIds.find(listMarker); own != SD.RestartNumIds.end())
      numId = own->second;
    // WordprocessingML lists have nine levels, so level 11 is written as 8 and a negative one as
    // 0.
    const int32_t ilvl = std::min(std::max(listMarker->Level, 0), 8);
    props = OrderOOXMLChildren(props + "<w:numPr><w:ilvl w:val=\"" + IntToStrA(ilvl) +
                                   "\"/><w:numId w:val=\"" + IntToStrA(numId) + "\"/></w:numPr>",
                               TLMOOXMLSequence::ParagraphProperties);
  }
  // The hook is asked for every paragraph, not once per style, and its code is appended after the
  // ordering step, so it stays where it is put.
  props += D.GetExtraDocXCode(lm_docxs_ParaStyle, &para, p, -1);
  // This hides the paragraph mark itself. Hidden runs alone would still leave an empty line.
  if (HiddenParent || D.IsHiddenParaEnd(i)) props += "<w:rPr><w:vanish/></w:rPr>";
  if (!props.empty()) Write("<w:pPr>" + props + "</w:pPr>");
}

// Returns the complete rPr element, or nothing when there are no properties. The text is cached
// without the wrapper under style sheet, style number and hidden state. ItemNo serves only to find
// out whether the item is hidden, and a negative one skips that test.
TLMAnsiString TBodyWriter::RunProps(int32_t TextStyle, int32_t ItemNo) {
  TLMAnsiString props;
  const bool hidden = HiddenParent || (ItemNo >= 0 && D.IsHiddenItem(ItemNo));
  const auto key = std::make_tuple(static_cast<const TLMStyle*>(&Style), TextStyle, hidden);
  if (auto found = Props.Run.find(key); found != Props.Run.end()) {
    props = found->second;
  } else {
    TFontInfo& font = *Style.GetTextStyles().Items(TextStyle);
    TLMFontInfoProperties modified;
    if (Templates) {
      const TLMStyleTemplateCollection& templates = Style.GetStyleTemplates();
      const TLMStyleTemplate* t = templates.FindItemById(font.GetStyleTemplateId());
      const TLMStyleTemplate* pt = templates.FindItemById(font.GetParaStyleTemplateId());
      if (t) props += MakeOOXMLValProp("rStyle", "c" + IntToStrA(t->GetIndex()));
      // As for paragraphs, the set is refreshed before it is read. Here the paragraph's template
      // takes part too, as text inherits from it.
      TLMStyleTemplate::UpdateModifiedTextStyleProperties(t, font, pt);
      modified = font.ModifiedProperties;
    } else {
      modified = font.CalculateModifiedProperties2(AllTextStyleProperties);
    }
    props += font.GetOOXMLStr(Style, modified);
    // Unlike the paragraph hook, this one's answer is cached with the style, so it is not asked
    // again for each run and must not depend on the item.
    props += D.GetExtraDocXCode(lm_docxs_TextStyle, &font, TextStyle, -1);
    if (hidden) props += "<w:vanish/>";
    // Word takes a run whose properties are out of the standard's order as damaged.
    props = OrderOOXMLChildrenBy(props, OOXMLRunPropertiesOrder);
    Props.Run.emplace(key, props);
  }
  return props.empty() ? props : "<w:rPr>" + props + "</w:rPr>";
}

// Gives the part of item i inside the saved range, as UTF-8. Offsets count from 1 and EndOffs is
// the position after the last character: offsets 2 and 5 in a single item take three characters.
// In a first item of 10 characters, StartOffs 4 takes 10 + 1 - 4 = 7.
TLMAnsiString TBodyWriter::ItemText(int32_t i, TCustomLMItemInfo& Item, int32_t First,
                                    int32_t Last, int32_t StartOffs, int32_t EndOffs, bool Code) {
  TLMRawByteString text = Item.ItemText;
  if (i == First && i == Last)
    text = RawTextCopy(Item.ItemText, StartOffs, EndOffs - StartOffs, Item.ItemOptions);
  else if (i == First)
    text = RawTextCopy(Item.ItemText, StartOffs, D.ItemLength(i) + 1 - StartOffs, Item.ItemOptions);
  else if (i == Last)
    text = RawTextCopy(Item.ItemText, 1, EndOffs - 1, Item.ItemOptions);
  TLMRawByteString own = text;
  // Text from the hook is taken as finished markup: it is converted to UTF-8 but not escaped.
  if (D.SaveItemToFile(Path, &D, i, lmsfDocX, true, own)) return WideToUtf8(HookTextAsWide(own));
  const std::wstring wide = D.GetItemTextExW(i, text);
  // Code goes out as it stands, while ordinary text is escaped for XML.
  return Code ? WideToUtf8(wide) : MakeOOXMLTextStr(wide);
}

// Writes one item that belongs in a paragraph, opening the paragraph if needed. The order is
// fixed: paragraph properties, hyperlink, line break, bookmark, then the item's own content.
void TBodyWriter::WriteInRunItem(int32_t i, TCustomLMItemInfo& Item, int32_t First, int32_t Last,
                                 int32_t StartOffs, int32_t EndOffs) {
  // An item with a line break continues the paragraph, as does one that follows its predecessor on
  // the line. When none is open, at the start of a selection or after a table, even such an item
  // opens one.
  if (!ParaOpen || (!Item.GetSameAsPrev() && !Item.GetBR())) {
    CloseParagraph();
    Write("<w:p>");
    ParaOpen = true;
    Wrote = true;
    WriteParaProps(i, Item);
  }
  HandleHyperlink(i, Item);
  if (Item.GetBR()) Write("<w:r><w:br/></w:r>");
  if (Item.GetCheckpoint()) Write(GetOOXMLCheckpointStr(Item.GetCheckpoint(), SD));
  if (Item.StyleNo >= 0) {
    const int32_t s = ResolveStyle(Item, false);
    if (ShouldSaveTextToDocX(D, s)) {
      const TLMTextOptions options = Style.GetTextStyles().Items(s)->GetOptions();
      // The text brings its own run elements, so it must not be wrapped in another; in-run code
      // below goes inside the run, after its properties.
      if (options.Contains(lmteoDocXCode)) {
        Write(ItemText(i, Item, First, Last, StartOffs, EndOffs, true));
        return;
      }
      Write("<w:r>" + RunProps(s, i));
      if (options.Contains(lmteoDocXInRunCode))
        Write(ItemText(i, Item, First, Last, StartOffs, EndOffs, true));
      else
        WriteOOXMLTextElement(S, "w:t", ItemText(i, Item, First, Last, StartOffs, EndOffs, false));
      Write("</w:r>");
      return;
    }
  }
  int32_t assoc = -1;
  // Markers and items with an associated text style take their run properties from that style. If
  // its options keep it out of DocX, the item is left out as well.
  if (Item.StyleNo == TLMMarkerItemInfo::MarkerStyleNo || Item.GetAssociatedTextStyleNo() >= 0) {
    assoc = ResolveStyle(Item, true);
    if (!ShouldSaveTextToDocX(D, assoc)) return;
  }
  Item.SaveOOXMLBeforeRun(S, &D, i, &SD, HiddenParent);
  // Some items write everything before or after the run, and for these no run element is opened.
  if (!Item.GetBoolValue(lmbpDocXOnlyBeforeAfter)) {
    Write("<w:r>");
    if (assoc >= 0) Write(RunProps(assoc, i));
    TLMRawByteString own;
    // The save-item hook may replace the content of the run. The item writes its own only when the
    // hook declines.
    if (D.SaveItemToFile(Path, &D, i, lmsfDocX, true, own))
      Write(WideToUtf8(HookTextAsWide(own)));
    else if (Item.StyleNo < 0)
      Item.SaveOOXML(S, &D, i, &SD, HiddenParent);
    Write("</w:r>");
  }
  Item.SaveOOXMLAfterRun(S, &D, i, &SD, HiddenParent);
}

void TBodyWriter::WriteItem(int32_t i, int32_t First, int32_t Last, int32_t StartOffs,
                            int32_t EndOffs) {
  TCustomLMItemInfo& item = *D.GetItem(i);
  // The break gets a paragraph of its own, so the previous one is closed before it and the next
  // item starts a new one.
  if (D.GetPageBreaksBeforeItems(i)) {
    CloseParagraph();
    Write("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    Wrote = true;
  }
  if (item.GetBoolValue(lmbpDocXInRun)) {
    WriteInRunItem(i, item, First, Last, StartOffs, EndOffs);
  } else {
    // Such an item stands beside paragraphs, not within one, so an open paragraph and its
    // hyperlink must end first.
    CloseParagraph();
    item.SaveOOXML(S, &D, i, &SD, HiddenParent);
    Wrote = true;
  }
}

void TBodyWriter::WriteItems(int32_t First, int32_t Last, int32_t StartOffs, int32_t EndOffs,
                             TLMSaveProgress& Progress) {
  // A selection may start in the middle of a paragraph, where the list marker lies before First.
  // The paragraph's first item is remembered so that its marker can still be found.
  PendingMarkerItem = D.GetFirstParaItem(First);
  for (int32_t i = First; i <= Last; ++i) {
    TCustomLMItemInfo& item = *D.GetItem(i);
    // The offsets of an item that is not text are 0 before it and 1 after it. A range that starts
    // after such an item or ends before it does not include it.
    const bool text = item.StyleNo >= 0;
    bool skip = false;
    if (!text && i == First && StartOffs >= 1) skip = true;
    if (!text && i == Last && EndOffs <= 0) skip = true;
    // A text item at the edge is skipped when no character of it is in range: for a length of 5, a
    // start of 6 or, at the other end, an end of 1. Empty items are kept, as they stand for empty
    // paragraphs, and so is an item that is the whole range.
    if (text && !(i == First && i == Last) && D.ItemLength(i) > 0) {
      if (i == First && StartOffs >= D.ItemLength(i) + 1) skip = true;
      if (i == Last && EndOffs <= 1) skip = true;
    }
    if (skip) continue;
    WriteItem(i, First, Last, StartOffs, EndOffs);
    Progress.Step(i - First);
  }
}

// Writes the section element when the document's parameters, the saving data or the hook has
// something to put in it, and nothing otherwise. The three go out in a fixed order: SectProps,
// parameters, hook.
void WriteSectionProperties(TBodyWriter& W, TCustomLMData& Data, TLMDocXSavingData& SD,
                            TStream& Stream) {
  const TLMAnsiString hook = Data.GetExtraDocXCode(lm_docxs_SectProps, nullptr, -1, -1);
  TLMDocParameters* params = Data.GetRTFOptions().Contains(lmrtfSaveDocParameters)
                                 ? Data.GetDocParameters(false)
                                 : nullptr;
  if (!params && SD.SectProps.empty() && hook.empty()) return;
  W.Write("<w:sectPr>" + SD.SectProps);
  if (params) params->SaveOOXMLSectionProperties(Stream);
  W.Write(hook + "</w:sectPr>");
}

}  // namespace

// Text must be escaped already, as it is inserted unchanged. Without xml:space a reader may drop
// blanks at the ends, so " a" gets the attribute and "a b" does not.
void WriteOOXMLTextElement(TStream& Stream, std::string_view Tag, std::string_view Text) {
  const bool preserve = !Text.empty() && (Text.front() == ' ' || Text.back() == ' ');
  TLMAnsiString out = "<" + TLMAnsiString(Tag) + (preserve ? " xml:space=\"preserve\"" : "") +
                      ">" + TLMAnsiString(Text) + "</" + TLMAnsiString(Tag) + ">";
  WriteLMFText(Stream, out);
}

bool ShouldSaveTextToDocX(TCustomLMData& Data, int32_t StyleNo) {
  TLMStyle* style = Data.GetLMStyle();
  if (!style) return true;
  TLMTextOptions options = style->GetTextStyles().Items(StyleNo)->GetOptions();
  // Hidden text is still saved, marked with vanish, so that option must not count here. Hidden
  // with lmteoDocXCode therefore passes, while an option meant for another format, or both DocX
  // options together, does not.
  options.Exclude(lmteoHidden);
  return options.Empty() || options == TLMTextOptions{lmteoDocXCode} ||
         options == TLMTextOptions{lmteoDocXInRunCode};
}

// Writes one document as a whole part (RootDocument) or as the content of a cell, note or box.
// False means no style or a failed nested save; in the second case the opening tags may already be
// in the stream.
bool LMWriteOOXMLDocument(TCustomLMData& Data, TStream& Stream, const std::wstring& Path,
                          bool SelectionOnly, bool RootDocument, bool InCell, bool HiddenParent,
                          TColor Color, TLMBackgroundData* /*Background*/,
                          TLMDocXSavingData& SavingData) {
  if (!Data.GetLMStyle()) return false;
  TBodyWriter W(Data, Stream, Path, HiddenParent, SavingData);
  const bool main = SavingData.CurPart == lmdocxpMain;
  const TLMAnsiString name = PartRootName(SavingData.CurPart);
  if (RootDocument) {
    W.Write(OOXMLDeclaration);
    W.Write("<w:" + name + " " +
            GetOOXMLNamespaces({"o", "r", "m", "v", "wp", "w10", "w", "wp14", "wne", "wps", "mc"}) +
            " mc:Ignorable=\"wp14\">");
    if (main) {
      if (Color != clNone && Color != clWindow)
        W.Write("<w:background w:color=\"" + ColorToOOXMLStr(Color, true) + "\"/>");
      W.Write("<w:body>");
    }
  }
  // A selection inside a table cell or another sub-document is that document's to write.
  TCustomLMData* chosen = SelectionOnly ? Data.GetChosenLMData() : nullptr;
  // Only another document counts as chosen; with Data itself the normal path below applies.
  if (chosen == &Data) chosen = nullptr;
  if (chosen && !chosen->SaveOOXMLDocumentToStream(Stream, Path, true, false, false, HiddenParent,
                                                   Color, nullptr, &SavingData))
    return false;
  int32_t first = -1, last = -1, startOffs, endOffs;
  TLMMultiDrawItemPart *startPart, *endPart;
  TCustomLMItemInfo* partial = nullptr;
  if (!chosen)
    Data.GetSaveBounds(Data.GetLMFSaveScope(SelectionOnly), first, last, startOffs, endOffs,
                       startPart, endPart, partial);
  if (!chosen && !partial && first >= 0 && last >= first) {
    TLMSaveProgress none;
    // Only the main document reports to the save's progress. Other documents use a throwaway
    // object, so that a cell written midway does not restart the count.
    TLMSaveProgress& progress = RootDocument && main ? SavingData.Progress : none;
    progress.Start(Data, last - first, lmloDocXWrite);
    W.WriteItems(first, last, startOffs, endOffs, progress);
    W.CloseParagraph();
    const int32_t lastItem = Data.GetItemCount() - 1;
    // Word requires a table cell to end with a paragraph, so one is added after a last item, such
    // as a nested table, that is not written inside a paragraph.
    if (InCell && !Data.GetItem(lastItem)->GetBoolValue(lmbpDocXInRun)) {
      W.Write(HiddenParent ? "<w:p><w:pPr><w:rPr><w:vanish/></w:rPr></w:pPr></w:p>" : "<w:p/>");
    }
  }
  // A note, box or cell must hold a paragraph even when its document is empty.
  if (!RootDocument && !chosen && !W.WroteAnything() && !(InCell && Data.GetItemCount() > 0 &&
                                               !Data.GetItem(Data.GetItemCount() - 1)
                                                    ->GetBoolValue(lmbpDocXInRun)))
    W.Write(HiddenParent ? "<w:p><w:pPr><w:rPr><w:vanish/></w:rPr></w:pPr></w:p>" : "<w:p/>");
  if (RootDocument) {
    if (main) {
      // The section properties must be the last child of the body, after all paragraphs and
      // tables.
      WriteSectionProperties(W, Data, SavingData, Stream);
      W.Write("</w:body>");
    }
    W.Write("</w:" + name + ">");
  }
  return true;
}

}  // namespace lectara
