// HTML with presentational markup only (font, b, i, align), and the routines the CSS writer
// shares with it: item text, hyperlink tags, checkpoint anchors, notes and the page tail.
#include <functional>
#include <memory>
#include <optional>
#include <cstdint>

#include "document/CLMData.Tree.h"
#include "document/LMBack.Data.h"
#include "document/LMMarkerItem.h"
#include "document/LMSaveProgress.h"
#include "document/LMSeqItem.h"
#include "foundation/LMFlatMap.h"
#include "foundation/LMFuncs.CSSURL.h"
#include "foundation/LMFuncs.Symbol.h"
#include "foundation/LMUni.Markup.h"
#include "foundation/LMUni.h"
#include "platform/ClassCast.h"
#include "platform/StrUtils.h"
#include "platform/SysUtils.h"
#include "printing/LMNote.h"
#include "printing/LMSidenote.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.Output.h"
#include "styles/LMStyle.ParaStyles.h"
#include "writers/LMHTMLWriter.h"
#include "writers/LMSaveBuffer.h"

namespace lectara {

// Writes a document as HTML with presentational tags and holds the text, link, anchor and note
// routines that serve both this writer and the CSS one. LMWriteHTML picks head, body and tail from
// the save options, and TPlainWriter walks the items once, keeping track of the list item or
// paragraph that is still open. While a root document's body is written, a TLMHTMLPageAnchors
// object, reached through a per-thread chain, fixes one name for each checkpoint of the page, so
// that links and anchors agree even across cells and notes. The notes are saved after the body as
// body-only documents into the same stream. Failures travel as exceptions up to LMWriteHTML, which
// turns them into false.
bool SaveHTMLParasAsP = false;
bool SaveHTMLExParasAsDiv = false;

namespace {

// Items with this style number get no paragraph tag in WriteBody: they close an open list and are
// followed by a line break in the source.
constexpr int32_t BreakStyleNo = -1;
constexpr int32_t SidenoteStyleNo = -206;

// The owner's text for an item: UTF-16 bytes when Unicode was asked, written as UTF-8.
TLMAnsiString OwnerText(const TLMRawByteString& Text, TLMSaveOptions Options) {
  if (!Options.Contains(lmsoUTF8)) return Text;
  return WideToUtf8(RawBytesToUnicodeString(Text));
}

// The anchor name of a checkpoint written as the No-th anchor (0-based) of its document.
std::wstring HTMLCheckpointAnchorName(const TLMCPInfo& Checkpoint, int32_t No,
                                      const std::wstring& Prefix, TLMSaveOptions Options) {
  // A kept name is used as it stands, without the prefix. Otherwise the number decides: prefix "p"
  // and No 3 give "p3".
  if (Options.Contains(lmsoUseCheckpointsNames) && !Checkpoint.Name.empty()) return Checkpoint.Name;
  return Prefix + std::to_wstring(No);
}

// The item's text is one or more spaces and nothing else (8-bit or UTF-16).
bool OnlySpaces(const TCustomLMItemInfo& Item) {
  const TLMRawByteString& text = Item.ItemText;
  // An empty text is not a text of spaces; GetItemTextForHTML has its own case for an empty line.
  if (text.empty()) return false;
  if (!Item.ItemOptions.Contains(TLMItemOption::lmioUnicode))
    return text.find_first_not_of(' ') == TLMRawByteString::npos;
  if (text.size() % 2 != 0) return false;
  // UTF-16 is stored low byte first, so a space is the byte pair 0x20, 0x00.
  for (size_t i = 0; i < text.size(); i += 2)
    if (text[i] != ' ' || text[i + 1] != 0) return false;
  return true;
}

}  // namespace

// ---- Shared routines ----

TLMAnsiString HTMLOutText(TCustomLMData& Data, std::wstring_view s, TLMSaveOptions Options) {
  return UnicodeToSaveString(s, Options, Data.GetLMStyle());
}

// In XHTML that is not UTF-8, a character outside the declared code page becomes a decimal
// reference: U+20AC turns into "&#8364;" when the page lacks it. ASCII passes unchanged, so "&",
// "<" and quotes must already be escaped by the caller, as MakeXMLStr does for link targets.
TLMAnsiString HTMLReferenceText(TCustomLMData& Data, std::wstring_view s, TLMSaveOptions Options) {
  if (!Options.Contains(lmsoXHTML) || Options.Contains(lmsoUTF8)) return HTMLOutText(Data, s, Options);
  return InCodePageOrEscaped(s, XHTMLDeclaredCodePage(Data), [](TLMAnsiString& Out, uint32_t c) {
    Out += "&#" + std::to_string(c) + ";";
  });
}

// Reads the charset of text style 0, the one HTMLCharsetName declares, so that bytes and
// declaration match. Zero means that no code page may be relied on, and InCodePageOrEscaped then
// escapes every character from 128 up.
uint32_t XHTMLDeclaredCodePage(TCustomLMData& Data) {
  constexpr int AsciiCharset = 255;  // declared as "ascii"
  const int charset = Data.GetLMStyle()->GetTextStyles().Items(0)->GetCharset();
  if (charset == AsciiCharset || CharsetToHTMLCharsetName(charset).empty()) return 0;
  return CharsetToCodePage(static_cast<uint8_t>(charset));
}

// Walks UTF-16 text and emits ASCII directly, other characters as code page bytes if these convert
// back to the same character, and the rest through Escape. Escape receives a whole code point,
// never half of a surrogate pair.
TLMAnsiString InCodePageOrEscaped(std::wstring_view s, uint32_t CodePage,
                                  const std::function<void(TLMAnsiString&, uint32_t)>& Escape) {
  TLMAnsiString out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c < 128) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    size_t units = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(s[i + 1]) - 0xDC00);
      units = 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A lone half is replaced by U+FFFD, and zero units makes it skip the code page attempt
      // below and go straight to Escape.
      c = 0xFFFD;
      units = 0;  // a lone half is no character of any code page
    }
    if (units > 0 && CodePage != 0) {
      // Only a character the code page holds as itself: no best fit, no default character.
      const std::wstring_view ch = s.substr(i, units);
      bool lacking = false;
      const std::string bytes = UnicodeToCodePage(ch, CodePage, 0, &lacking, WC_NO_BEST_FIT_CHARS);
      // Converting back catches bytes that were produced without the lacking flag but stand for
      // another character.
      if (!lacking && !bytes.empty() && CodePageToUnicode(bytes, CodePage) == ch) {
        out += bytes;
        // The loop adds one itself, so only the second half of a pair is skipped here.
        i += units - 1;
        continue;
      }
    }
    Escape(out, c);
    if (units == 2) ++i;
  }
  return out;
}

// Escapes what would break a value held in double quotes; ">" and the single quote can stay.
// Working in one pass keeps the "&" of a new entity from being escaped again: a&"b becomes
// a&amp;&quot;b.
TLMAnsiString HTMLAttrValue(std::string_view s) {
  TLMAnsiString out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// Writes the document's own code for one place in the page. Space asks for a separating blank,
// needed when the code continues an open tag as attributes; it is left out when there is no code.
void WriteExtraHTMLCode(TCustomLMData& Data, TLMHTMLOutStream& Out, TLMHTMLSaveArea Area,
                        bool CSSVersion, TLMSaveOptions Options, bool Space) {
  const std::wstring code = Data.GetExtraHTMLCode(Area, CSSVersion);
  if (code.empty()) return;
  if (Space) Out.Text(" ");
  Out.Text(HTMLOutText(Data, code, Options));
}

// Tries the cases in a fixed order: text supplied by the owner, a break for an empty item that
// fills its paragraph's line, then conversion by font and by stored form. CSSVersion matters only
// for Symbol and Wingdings, whose characters are mapped just for the CSS writer.
TLMAnsiString GetItemTextForHTML(TCustomLMData& Data, const std::wstring& Path, int32_t ItemNo,
                                 bool CSSVersion, TLMSaveOptions Options) {
  TCustomLMItemInfo& item = *Data.GetItem(ItemNo);
  const bool utf8 = Options.Contains(lmsoUTF8);
  // Works on a copy, so text put in its place by the owner does not alter the item.
  TLMRawByteString text = item.ItemText;
  if (Data.SaveItemToFile(Path, &Data, ItemNo, lmsfHTML, utf8, text))
    return OwnerText(text, Options);
  // An empty item standing alone would leave its paragraph without height, so it becomes a break.
  // The last item has no successor to ask, hence the test against count comes first.
  const int32_t count = Data.GetItemCount();
  if (item.ItemText.empty() && Data.IsFromNewLine(ItemNo) &&
      (ItemNo + 1 == count || Data.IsParaStart(ItemNo + 1)))
    return "<br" + GetXHTMLEmptyTagEnd(Options) + ">";
  TLMStyle& style = *Data.GetLMStyle();
  // The actual style, not the item's raw StyleNo, supplies both the font checked here and the code
  // page used for 8-bit text below.
  const int32_t S = Data.GetActualStyle(&item);
  const TFontInfo& font = *style.GetTextStyles().Items(S);
  // A line of nothing but spaces keeps its last one as "&nbsp;": a browser gives a line of
  // collapsible spaces no height, as it would an empty one.
  const bool lastSpace = Data.NextItemFromSpace(ItemNo) ||
                         (Data.IsFromNewLine(ItemNo) &&
                          (ItemNo + 1 == count || Data.IsFromNewLine(ItemNo + 1)) &&
                          OnlySpaces(item));
  const bool code = font.GetOptions().Contains(lmteoHTMLCode);
  const bool symbol = CSSVersion && SameText(font.GetFontName(), L"Symbol");
  const bool wingdings = CSSVersion && SameText(font.GetFontName(), L"Wingdings");
  if (item.ItemOptions.Contains(TLMItemOption::lmioUnicode)) {
    if (symbol) return SymbolRawUnicodeToHTML(item.ItemText, utf8, lastSpace);
    if (wingdings) return WingdingsRawUnicodeToHTML(item.ItemText, utf8, lastSpace);
    return utf8 ? RawUnicodeToHTMLUTF8(item.ItemText, code, lastSpace)
                : RawUnicodeToHTML(item.ItemText, code, lastSpace);
  }
  if (symbol) return SymbolAnsiToHTML(item.ItemText, utf8, lastSpace);
  if (wingdings) return WingdingsAnsiToHTML(item.ItemText, utf8, lastSpace);
  // Markup is built on the 8-bit text first and the result is converted as a whole from the
  // style's code page. Plain HTML without UTF-8 keeps the bytes as they are; XHTML goes through
  // Unicode so that characters foreign to the declared charset can become references.
  TLMAnsiString html = MakeHTMLTextA(item.ItemText, code, lastSpace);
  if (utf8)
    html = WideToUtf8(CodePageToUnicode(html, Data.GetStyleCodePage(S)));
  else if (Options.Contains(lmsoXHTML))
    html = HTMLReferenceText(Data, CodePageToUnicode(html, Data.GetStyleCodePage(S)), Options);
  return html;
}

namespace {

// The page whose body is being written on this thread, the innermost first.
thread_local TLMHTMLPageAnchors* CurrentPage = nullptr;

// Calls Visit for each checkpoint of Data in chain order, the one after the last item last.
template <class F>
void ForEachCheckpoint(const TCustomLMData& Data, F Visit) {
  // The position in this order is the checkpoint's number, so the body has to write its anchors in
  // the same order.
  for (const TLMCPInfo* cp = Data.FirstCP; cp; cp = cp->Next) Visit(*cp);
  if (Data.NotAddedCP) Visit(*Data.NotAddedCP);
}

}  // namespace

// Numbers the checkpoints of the whole page before anything is written, because a link may lead to
// an anchor further down. The root's come first and are only counted here; those of cells and
// notes go on from there and are stored. With three in the root, a first cell holding two gets 3
// and 4.
TLMHTMLPageAnchors::TLMHTMLPageAnchors(TCustomLMData& Root, const std::wstring& Prefix)
    : FRoot(Root), FPrefix(Prefix), FOuter(CurrentPage) {
  int32_t next = 0;
  ForEachCheckpoint(Root, [&](const TLMCPInfo&) { ++next; });
  // Cells and the like in document order, each note's document after its note; a document
  // reached both ways counts once. A document without checkpoints whose items hold none adds
  // nothing when reached again, so only the others are remembered (a long table's cells are
  // such documents); the walk answers whether Data's items hold documents.
  std::function<bool(TCustomLMData&, int32_t)> walk;
  TLMFlatMap<uintptr_t, bool> seen;
  // visit and walk call each other, which is why walk is declared before it and given its body
  // after it.
  auto visit = [&](TCustomLMData& Doc, int32_t Depth) {
    const auto key = reinterpret_cast<uintptr_t>(&Doc);
    if (seen.Contains(key)) return;
    const bool checkpoints = Doc.FirstCP || Doc.NotAddedCP;
    // Marked before its items are walked, so a document met again inside itself is not numbered
    // twice.
    if (checkpoints) seen.Add(key, true);
    ForEachCheckpoint(Doc, [&](const TLMCPInfo& cp) {
      // The first checkpoint met under a name keeps it; later ones with the same name still get
      // their number but are not found by name.
      FNumbers.emplace(&cp, next++);
      if (!cp.Name.empty()) FNames.emplace(cp.Name, &cp);
    });
    // The order of the conditions matters: walk has to run for documents with checkpoints too, so
    // the test that only decides about remembering stands last. The depth limit ends the descent.
    if (Depth < LMMaxSubDocNesting && walk(Doc, Depth + 1) && !checkpoints) seen.Add(key, true);
  };
  walk = [&](TCustomLMData& Data, int32_t Depth) {
    // What the visit of each sub-document needs, captured as one pointer: a std::function
    // keeps a capture that small without a block of its own, and this runs for every item.
    struct {
      decltype(visit)& Visit;
      int32_t Depth;
      bool Holds = false;
    } step{visit, Depth};
    for (int32_t i = 0; i < Data.GetItemCount(); ++i) {
      TCustomLMItemInfo& item = *Data.GetItem(i);
      ForEachSubDocument(item, false, [&step](TCustomLMData& Sub) {
        step.Holds = true;
        // The document behind GetLMData is the one numbered and remembered, and its address is the
        // key in seen.
        step.Visit(*Sub.GetLMData(), step.Depth);
        return true;
      });
      if (auto* note = ClassCast<TCustomLMNoteItemInfo>(&item))
        if (TCustomLMData* doc = note->GetDocument()) {
          step.Holds = true;
          visit(*doc, Depth);
        }
    }
    return step.Holds;
  };
  // The root is walked directly and not through visit, as its checkpoints are already counted.
  walk(Root, 0);
  // Done last: if the numbering throws, no destructor runs, and the chain must not be left
  // pointing at a half-built object.
  CurrentPage = this;
}

// Takes the page off the chain by restoring the previous one. Pages must therefore end in the
// reverse order of their creation and on the thread that created them.
TLMHTMLPageAnchors::~TLMHTMLPageAnchors() { CurrentPage = FOuter; }

// Finds the page through the absolute root, so a cell's document gets the page of the document
// around it. Outer pages are searched as well, since another document's page may be the innermost.
// Null means that no page with this root is being written, and callers then number by themselves.
const TLMHTMLPageAnchors* TLMHTMLPageAnchors::Of(TCustomLMData& Data) {
  TCustomLMData* root = Data.GetAbsoluteRootData();
  for (const TLMHTMLPageAnchors* page = CurrentPage; page; page = page->FOuter)
    if (&page->FRoot == root) return page;
  return nullptr;
}

// Looks up a checkpoint by its address, first among the stored numbers of cells and notes, then by
// counting along the root's chain. An empty result means that the page does not hold it.
std::wstring TLMHTMLPageAnchors::NameOf(const TLMCPInfo& Checkpoint, TLMSaveOptions Options) const {
  if (const auto held = FNumbers.find(&Checkpoint); held != FNumbers.end())
    return HTMLCheckpointAnchorName(Checkpoint, held->second, FPrefix, Options);
  int32_t no = 0;
  for (const TLMCPInfo* cp = FRoot.FirstCP; cp; cp = cp->Next, ++no)
    if (cp == &Checkpoint) return HTMLCheckpointAnchorName(Checkpoint, no, FPrefix, Options);
  // After the loop, no equals the length of the chain, which is the number of the checkpoint
  // behind the last item.
  if (&Checkpoint == FRoot.NotAddedCP)
    return HTMLCheckpointAnchorName(Checkpoint, no, FPrefix, Options);
  return {};
}

// Resolves a name from the nearest place outwards: the linking document, the root, then the other
// documents of the page. If a cell and the root both have "intro", a link in the cell reaches the
// cell's own. Null if none has it.
const TLMCPInfo* TLMHTMLPageAnchors::Find(TCustomLMData& Data, const std::wstring& Name) const {
  if (const TLMCPInfo* own = Data.FindCheckpointByName(Name)) return own;
  if (const TLMCPInfo* root = FRoot.FindCheckpointByName(Name)) return root;
  const auto held = FNames.find(Name);
  return held != FNames.end() ? held->second : nullptr;
}

// Builds the opening tag only; the caller writes the closing one if the result is not empty. The
// owner supplies the target and further attributes, and if it gives neither there is no link.
// Extras without a target give a tag without href.
TLMAnsiString GetHTMLHyperlinkTag(TCustomLMData& Data, int32_t ItemNo,
                                  const TLMAnsiString& ExtraAttributes, TLMSaveOptions Options,
                                  const std::wstring& CPPrefix) {
  TCustomLMItemInfo& item = *Data.GetItem(ItemNo);
  std::wstring target, extras;
  // The item's jump ID counts within its document; FFirstJumpNo shifts it to the number the owner
  // is asked about.
  Data.WriteHyperlink(item.GetJumpID() + Data.FFirstJumpNo, &Data, ItemNo, lmsfHTML, target,
                      extras);
  if (target.empty() && extras.empty()) return {};
  // A link to a checkpoint by its name leads to the anchor the page holds for it, which is
  // numbered unless checkpoint names are kept. The anchors are numbered in chain order, the
  // checkpoint after the last item last, as the body writes them.
  if (target.size() > 1 && target[0] == L'#') {
    // A lone "#" has no name to look up and is left as it is, and so is a name that matches no
    // checkpoint.
    const std::wstring name = target.substr(1);
    if (const TLMHTMLPageAnchors* page = TLMHTMLPageAnchors::Of(Data)) {
      if (const TLMCPInfo* cp = page->Find(Data, name))
        if (std::wstring anchor = page->NameOf(*cp, Options); !anchor.empty())
          target = L"#" + anchor;
    } else if (Data.GetAbsoluteRootData() == &Data) {
      if (TLMCPInfo* cp = Data.FindCheckpointByName(name))
        target = L"#" + HTMLCheckpointAnchorName(*cp, Data.GetCheckpointNo(cp), CPPrefix, Options);
    }
  }
  TLMAnsiString attrs = ExtraAttributes.empty() ? TLMAnsiString() : " " + ExtraAttributes;
  const TLMAnsiString more =
      extras.empty() ? TLMAnsiString() : " " + HTMLOutText(Data, extras, Options);
  if (target.empty()) return "<a" + attrs + more + ">";
  // Markup characters are escaped before the URL encoding, and conversion to the output charset
  // comes last. The URL step is skipped when the document's options mark its URLs as
  // percent-encoded.
  TLMUnicodeString href = MakeXMLStr(target);
  if (!Data.GetOptions().Contains(lmoPercentEncodedURL)) href = EncodeURLSpecialChars(href);
  return "<a" + attrs + " href=\"" + HTMLReferenceText(Data, href, Options) + "\"" + more + ">";
}

// Writes an empty named anchor. The page decides the name when it holds the checkpoint; otherwise
// Counter does. Counter moves on in both cases, and only when an anchor was written, so items
// without a checkpoint leave no gaps.
void WriteHTMLCheckpointAnchor(TCustomLMData& Data, TLMHTMLOutStream& Out,
                               const TLMCPInfo* Checkpoint, int32_t& Counter,
                               const std::wstring& Prefix, bool NewLine, TLMSaveOptions Options) {
  if (!Checkpoint) return;
  if (NewLine) Out.Text("\r\n");
  std::wstring name;
  if (const TLMHTMLPageAnchors* page = TLMHTMLPageAnchors::Of(Data))
    name = page->NameOf(*Checkpoint, Options);
  if (name.empty()) name = HTMLCheckpointAnchorName(*Checkpoint, Counter, Prefix, Options);
  // A name is an attribute value like any other: a quote or "<" in it must not end it.
  Out.Text("<a name=\"" + HTMLReferenceText(Data, MakeXMLStr(name), Options) + "\"></a>");
  ++Counter;
}

// Writes the notes of one kind in the order of the sequence list, each preceded by the anchor that
// links to it use. Bullets and imgSaveNo are those of the page, passed on to each note.
void SaveNotesToHTML(TCustomLMData& Data, const std::wstring& Path,
                     const std::wstring& ImagesPrefix, const std::wstring& CPPrefix,
                     TLMHTMLOutStream& Out, bool UseCSS, TLMSaveOptions Options,
                     TColor& CurrentFileColor, int32_t& imgSaveNo, TLMList* Bullets,
                     TLMHTMLListCSSList* ListBullets, TLMHTMLNoteKind Kind) {
  // Notes are collected by the root document only. A note's own document returns here, so saving
  // it below does not list notes again.
  if (!Data.GetFlags().Contains(lmflRoot) || dynamic_cast<TLMNoteData*>(&Data)) return;
  TLMSeqList* list = Data.GetSeqList(false);
  if (!list) return;
  TLMSaveOptions options = Options;
  // The note becomes body only, without head or tail. The other two flags have to go, since
  // LMWriteHTML writes no body while either is set.
  options.Include(lmsoMiddleOnly);
  options.Exclude(lmsoFirstOnly);
  options.Exclude(lmsoLastOnly);
  bool first = true;
  for (int n = 0; n < list->Count(); ++n) {
    TLMSeqItemInfo* seq = list->Item(n);
    TCustomLMNoteItemInfo* note = nullptr;
    switch (Kind) {
      case TLMHTMLNoteKind::Footnotes:
        note = dynamic_cast<TLMFootnoteItemInfo*>(seq);
        break;
      case TLMHTMLNoteKind::Endnotes:
        note = dynamic_cast<TLMEndnoteItemInfo*>(seq);
        break;
      case TLMHTMLNoteKind::Sidenotes:
        // Sidenotes are matched by style number as well as by class, so an item that passes the
        // cast but has another number is not listed.
        note = seq && seq->StyleNo == SidenoteStyleNo ? dynamic_cast<TLMSidenoteItemInfo*>(seq)
                                                      : nullptr;
        break;
    }
    if (!note || !note->GetDocument()) continue;
    // The separating rule is drawn once, before the first note found; a kind without notes leaves
    // no trace.
    if (first) {
      const TLMAnsiString silver = ColorToHTMLStrA(0xC0C0C0, false);
      const TLMAnsiString color = UseCSS || Options.Contains(lmsoForceNonTextCSS)
                                      ? "style= \"color: " + silver + "; border-width: 0px\""
                                      : "color=" + ColorToHTMLStrA(0xC0C0C0, true);
      Out.Line("<hr " + MakeHTMLBoolAttr("noshade", Options) + " " + color +
               " width=\"30%\" align=\"left\" size=\"2\" " + GetXHTMLEmptyTagEnd(Options) + ">");
      first = false;
    }
    Out.Text("<a name=\"" + HTMLAttrValue(note->GetHTMLAnchorName()) + "\"></a>");
    TCustomLMData& doc = *note->GetDocument();
    const bool ok =
        UseCSS ? doc.SaveHTMLToStreamEx(Out, Path, L"", ImagesPrefix, L"", L"", CPPrefix, options,
                                        CurrentFileColor, CurrentFileColor, imgSaveNo, 0, 0, 0, 0,
                                        nullptr, Bullets, ListBullets)
               : doc.SaveHTMLToStream(Out, Path, L"", ImagesPrefix, options, CurrentFileColor,
                                      imgSaveNo, 0, 0, 0, 0, nullptr, Bullets);
    // Ends the whole save: LMWriteHTML catches it and reports false.
    if (!ok) throw Exception(L"A note could not be written as HTML");
  }
}

TLMAnsiString HTMLLocationAttr(TCustomLMData& Data, const std::wstring& Location,
                               TLMSaveOptions Options) {
  return HTMLOutText(Data, MakeXMLStr(Location), Options);
}

// Meant for a location inside a CSS url, so it is encoded by the rules of CSS and not as XML like
// HTMLLocationAttr.
TLMAnsiString CSSURLText(TCustomLMData& Data, const std::wstring& Location,
                         TLMSaveOptions Options) {
  return HTMLOutText(Data, EncodeCSSURL(Location), Options);
}

// Closes the body and html tags that WriteHead opened, after the document's own closing code.
void WriteHTMLTail(TCustomLMData& Data, TLMHTMLOutStream& Out, bool CSSVersion,
                   TLMSaveOptions Options) {
  WriteExtraHTMLCode(Data, Out, lm_thms_End, CSSVersion, Options, false);
  Out.Line("</body></html>");
}

// May be empty when the charset of text style 0 has no HTML name; callers then leave the
// declaration out.
TLMAnsiString HTMLCharsetName(TCustomLMData& Data, TLMSaveOptions Options) {
  if (Options.Contains(lmsoUTF8)) return "UTF-8";
  return CharsetToHTMLCharsetName(Data.GetLMStyle()->GetTextStyles().Items(0)->GetCharset());
}

// XML allows nothing before this declaration, so it has to be the first output. With an empty
// charset the encoding is omitted, and XML readers then assume UTF-8.
void WriteXMLDeclaration(TLMHTMLOutStream& Out, const TLMAnsiString& Charset) {
  Out.Text("<?xml version=\"1.0\"");
  if (!Charset.empty()) Out.Text(" encoding=\"" + Charset + "\"");
  Out.Line("?>");
}

// ---- The plain writer ----

namespace {

// Writes one document. It keeps references to the paths, the stream and the image counter, so
// these must outlive it. At most one of a list item and a paragraph is open at a time, recorded in
// OpenMarker and ParaOpen.
class TPlainWriter {
 public:
  TPlainWriter(TCustomLMData& Data, TLMHTMLOutStream& Out, const std::wstring& Path,
               const std::wstring& ImagesPrefix, TLMSaveOptions Options, TColor Color,
               int32_t& imgSaveNo)
      : D(Data),
        Out(Out),
        Style(*Data.GetLMStyle()),
        Path(Path),
        ImagesPrefix(ImagesPrefix),
        Options(Options),
        Color(Color),
        imgSaveNo(imgSaveNo) {}

  void WriteHead(const std::wstring& Title, int32_t LeftMargin, int32_t TopMargin,
                 int32_t RightMargin, int32_t BottomMargin, TLMBackgroundData* Background);
  void WriteBody(TLMList* Bullets);

 private:
  bool XHTML() const { return Options.Contains(lmsoXHTML); }
  TLMAnsiString Quote(std::string_view v) const { return QuoteHTMLValueA(v, Options); }
  // The document's own code around a paragraph: Start is true before its opening tag and false
  // after its closing one.
  TLMAnsiString ParaCode(int32_t i, bool Start) {
    return D.GetParaHTMLCode2(&D, i, Start, false, Options, &Style);
  }
  TLMAnsiString ClearAttr(const TCustomLMItemInfo& item) const;
  TLMAnsiString PageBreakAttr(const TCustomLMItemInfo& item) const;
  TLMAnsiString AlignDirAttrs(const TParaInfo& P) const;
  TLMAnsiString ParaOpenTag(const TCustomLMItemInfo& item) const;
  TLMAnsiString ParaCloseTag(const TCustomLMItemInfo& item) const;
  void CloseList();
  void WriteNonText(int32_t i, TCustomLMItemInfo& item, TLMList* Bullets);

  TCustomLMData& D;
  TLMHTMLOutStream& Out;
  TLMStyle& Style;
  const std::wstring& Path;
  const std::wstring& ImagesPrefix;
  const TLMSaveOptions Options;
  const TColor Color;
  int32_t& imgSaveNo;
  // Tags of text style 0, set by WriteBody and repeated inside headings. Both stay empty under
  // lmsoDefault0Style.
  TLMAnsiString DefOpen, DefClose;
  // The last marker written while its list is still open, null outside lists. The next marker
  // needs it to open or close levels.
  TLMMarkerItemInfo* OpenMarker = nullptr;
  // Whether the open list item contains a div, which must be closed before it.
  bool MarkerDiv = false;
  bool ParaOpen = false;
  // Number of anchors written so far, used for a name when the page gives none.
  int32_t Anchors = 0;
};

// Writes everything up to and including the opening body tag. The body tag is assembled in pieces,
// so the document's attribute code must come before the margins, which end it with ">".
void TPlainWriter::WriteHead(const std::wstring& Title, int32_t LeftMargin, int32_t TopMargin,
                             int32_t RightMargin, int32_t BottomMargin,
                             TLMBackgroundData* Background) {
  const TLMAnsiString charset = HTMLCharsetName(D, Options);
  if (XHTML()) WriteXMLDeclaration(Out, charset);
  Out.Line(TLMAnsiString("<html") + (XHTML() ? " xmlns=\"http://www.w3.org/1999/xhtml\"" : "") +
           "><head><title>" + HTMLOutText(D, MakeXMLStr(Title), Options) + "</title>");
  if (!charset.empty())
    Out.Line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset + "\"" +
             GetXHTMLEmptyTagEnd(Options) + ">");
  WriteExtraHTMLCode(D, Out, lm_thms_Head, false, Options, false);
  Out.Line("</head>");
  Out.Text("<body");
  if (Color != clNone) Out.Text(" bgcolor=" + ColorToHTMLStrA(Color, true));
  if (Background && Background->Style != bsNoBitmap && !Background->EmptyImage()) {
    const std::wstring location = D.SaveBackgroundToHTML(*Background->GetImage(), Color, Path,
                                                         ImagesPrefix, imgSaveNo, Options);
    // No location means that no image was saved, and the attribute is left out.
    if (!location.empty()) {
      Out.Text(" background=\"" + HTMLLocationAttr(D, location, Options) + "\"");
      // Only a tiled and scrolled background moves with the text; the other styles are written as
      // fixed.
      if (Background->Style != bsTiledAndScrolled) Out.Text(" bgproperties=" + Quote("fixed"));
    }
  }
  WriteExtraHTMLCode(D, Out, lm_thms_BodyAttribute, false, Options, true);
  Out.Line(" leftmargin=" + IntToHTMLValueA(LeftMargin, Options) +
           " topmargin=" + IntToHTMLValueA(TopMargin, Options) +
           " rightmargin=" + IntToHTMLValueA(RightMargin, Options) +
           " bottommargin=" + IntToHTMLValueA(BottomMargin, Options) + ">");
  WriteExtraHTMLCode(D, Out, lm_thms_Body, false, Options, false);
}

// Clearing both sides is "all" in HTML, one side its own name, and none gives no attribute.
TLMAnsiString TPlainWriter::ClearAttr(const TCustomLMItemInfo& item) const {
  const bool l = item.GetClearLeft(), r = item.GetClearRight();
  if (!l && !r) return {};
  return " clear=" + Quote(l && r ? "all" : l ? "left" : "right");
}

// A page break can be expressed only in CSS, so it is dropped unless lmsoForceNonTextCSS allows
// styles here.
TLMAnsiString TPlainWriter::PageBreakAttr(const TCustomLMItemInfo& item) const {
  if (!Options.Contains(lmsoForceNonTextCSS) || !item.GetPageBreakBefore()) return {};
  return " style=\"page-break-before: always;\"";
}

// Distributed text falls back to justify. Other alignments give no attribute, and WriteBody relies
// on an empty result to leave out the div inside a list item.
TLMAnsiString TPlainWriter::AlignDirAttrs(const TParaInfo& P) const {
  TLMAnsiString attrs;
  switch (P.GetAlignment()) {
    case lmaRight:
      attrs += " align=" + Quote("right");
      break;
    case lmaCenter:
      attrs += " align=" + Quote("center");
      break;
    case lmaJustify:
    case lmaDistribute:
      attrs += " align=" + Quote("justify");
      break;
    default:
      break;
  }
  if (P.GetBiDiMode() == lmbdLeftToRight) attrs += " dir=" + Quote("LTR");
  if (P.GetBiDiMode() == lmbdRightToLeft) attrs += " dir=" + Quote("RTL");
  return attrs;
}

// Opens a heading, p or div. Clearing floats takes a small break placed before the tag. Headings
// reopen the default font inside. ParaCloseTag works the tag name out again from the paragraph
// style, so the first and last item of a paragraph must share it, and SaveHTMLParasAsP must not
// change in between.
TLMAnsiString TPlainWriter::ParaOpenTag(const TCustomLMItemInfo& item) const {
  const TParaInfo& P = *Style.GetParaStyles().Items(item.ParaNo);
  const bool heading = P.IsHeading(6);
  const TLMAnsiString name = heading            ? "h" + IntToStrA(P.GetOutlineLevel())
                             : SaveHTMLParasAsP ? "p"
                                                : "div";
  TLMAnsiString tag = "<" + name + AlignDirAttrs(P) + PageBreakAttr(item) + ">";
  if (item.GetClearLeft() || item.GetClearRight())
    tag = "<font size=" + IntToHTMLValueA(1, Options) + "><br" + ClearAttr(item) +
          GetXHTMLEmptyTagEnd(Options) + "></font>" + tag;
  if (heading) tag += DefOpen;
  return tag;
}

TLMAnsiString TPlainWriter::ParaCloseTag(const TCustomLMItemInfo& item) const {
  const TParaInfo& P = *Style.GetParaStyles().Items(item.ParaNo);
  if (P.IsHeading(6)) return DefClose + "</h" + IntToStrA(P.GetOutlineLevel()) + ">";
  return SaveHTMLParasAsP ? "</p>" : "</div>";
}

// Closes the list tags from the open marker's level outwards. The li itself must already be
// closed, as WriteBody does before it gets here.
void TPlainWriter::CloseList() {
  if (!OpenMarker) return;
  OpenMarker->HTMLOpenOrCloseTags(Out, OpenMarker->Level, -1, Style, Options, false, nullptr);
  OpenMarker = nullptr;
}

// The owner's text, if it supplies one, replaces the item's own HTML entirely.
void TPlainWriter::WriteNonText(int32_t i, TCustomLMItemInfo& item, TLMList* Bullets) {
  TLMRawByteString text = item.ItemText;
  if (D.SaveItemToFile(Path, &D, i, lmsfHTML, Options.Contains(lmsoUTF8), text))
    Out.Text(OwnerText(text, Options));
  else
    item.SaveToHTML(Out, &D, i, item.ItemText, Path, ImagesPrefix, imgSaveNo, Color, Options, false,
                    Bullets, nullptr);
}

// Each item passes through the same steps: close what the previous paragraph left open, open the
// new one, then anchor, link, font tags and content, closed in reverse order. What is still open
// after the last item is closed behind the loop.
void TPlainWriter::WriteBody(TLMList* Bullets) {
  D.DoBeforeSaving();
  std::optional<TLMHTMLPageAnchors> page;
  // Only a root document sets up the anchors; nested ones find them through Of. The object lives
  // to the end of the method, so the notes saved last still use its names.
  if (D.GetAbsoluteRootData() == &D) page.emplace(D, HTMLDefaultCheckpointPrefix);
  const int32_t count = D.GetItemCount();
  std::unique_ptr<TLMList> ownBullets;
  TLMSaveProgress progress;
  // A caller that passes Bullets is saving a part of something larger, such as a note, so progress
  // is reported only when the list is created here.
  if (!Bullets) {
    ownBullets = std::make_unique<TLMList>();
    Bullets = ownBullets.get();
    progress.Start(D, count, lmloHTMLWrite);
  }
  const TLMHTMLFont font0 = HTMLFontOf(*Style.GetTextStyles().Items(0));
  if (!Options.Contains(lmsoDefault0Style)) {
    // Style 0 is opened once around the whole body, and the other styles are written relative to
    // it through font0.
    DefOpen = HTMLOutText(D, GetHTMLOpenTags(font0, font0, false, Options), Options);
    DefClose = GetHTMLCloseTags(font0, font0, false);
    Out.Line(DefOpen);
  }
  for (int32_t i = 0; i < count; ++i) {
    TCustomLMItemInfo& item = *D.GetItem(i);
    // From here on only for items that start a new line or paragraph; the others continue inside
    // the open tags.
    if (!item.GetSameAsPrev()) {
      // A line break within a paragraph leaves the open paragraph or list item as it is.
      if (item.GetBR()) {
        Out.Text("<br" + ClearAttr(item) + GetXHTMLEmptyTagEnd(Options) + ">");
      } else {
        if (OpenMarker) {
          Out.Line(MarkerDiv ? "</li></div>" : "</li>");
          Out.Text(ParaCode(i, false));
        }
        if (ParaOpen) {
          // The closing tag depends on the paragraph just ended, so it is taken from the previous
          // item. One exists, as ParaOpen is set only by an earlier item.
          Out.Line(ParaCloseTag(*D.GetItem(i - 1)));
          Out.Text(ParaCode(i, false));
          ParaOpen = false;
        }
        auto* marker = item.StyleNo == TLMMarkerItemInfo::MarkerStyleNo
                           ? dynamic_cast<TLMMarkerItemInfo*>(&item)
                           : nullptr;
        TLMListLevel* level = marker ? marker->GetLevelInfo(&Style) : nullptr;
        // A marker without a valid level, or one to be saved as text, is treated as the start of
        // an ordinary paragraph.
        if (marker && level && !Options.Contains(lmsoMarkersAsText)) {
          // Moves from the previous marker's list to this one's, so it must run before OpenMarker
          // is replaced.
          marker->SaveHTMLSpecial(Out, OpenMarker, Style, false, Options, nullptr);
          Out.Text(ParaCode(i, true));
          OpenMarker = marker;
          const TParaInfo& P = *Style.GetParaStyles().Items(item.ParaNo);
          const TLMAnsiString attrs = AlignDirAttrs(P) + PageBreakAttr(item);
          MarkerDiv = !attrs.empty();
          if (MarkerDiv) Out.Text("<div" + attrs + ">");
          // The value is written out, so numbering goes on correctly when a list was interrupted:
          // Counter 4 after a plain paragraph is still shown as 4.
          if (IsOrderedList(*level, false))
            Out.Text("<li value=" + IntToHTMLValueA(marker->Counter, Options) +
                     PageBreakAttr(item) + ">");
          else
            Out.Text("<li" + PageBreakAttr(item) + ">");
        } else if (item.StyleNo != BreakStyleNo) {
          // A marker written as text leaves the list too: its item is already closed.
          CloseList();
          Out.Text(ParaCode(i, true));
          Out.Text(ParaOpenTag(item));
          ParaOpen = true;
        } else {
          CloseList();
        }
      }
    }
    // Placed inside the new paragraph but before the link tag, so the anchor does not end up
    // nested in a link.
    WriteHTMLCheckpointAnchor(D, Out, item.GetCheckpoint(), Anchors, HTMLDefaultCheckpointPrefix,
                              true, Options);
    TLMAnsiString linkTag, title;
    if (item.GetBoolValueEx(lmbpJump, &Style)) {
      linkTag = GetHTMLHyperlinkTag(D, i, {}, Options, HTMLDefaultCheckpointPrefix);
      if (!linkTag.empty()) {
        Out.Text(linkTag);
      } else {
        TLMUnicodeString hint;
        item.GetExtraStrProperty(lmespHint, hint);
        if (!hint.empty()) title = HTMLOutText(D, GetHintForExport(lmsfHTML, hint), Options);
      }
    }
    // Items without any text style, such as breaks, are written without font tags, though a link
    // still encloses them.
    if (item.StyleNo < 0 && item.GetAssociatedTextStyleNo() < 0) {
      WriteNonText(i, item, Bullets);
      if (item.StyleNo == BreakStyleNo) Out.Text("\r\n");
    } else {
      const int32_t S = item.StyleNo >= 0 ? D.GetActualStyle(&item) : D.GetActualTextStyle(&item);
      // A style that is not to be saved drops the item's content, while its anchor and link tags
      // remain.
      if (D.CanSaveStyleToHTML(S)) {
        if (!title.empty()) Out.Text("<span " + title + ">");
        TLMHTMLFont font;
        // Style 0 is already in force from the start of the body, so only other styles need tags,
        // and the same test guards the closing tags below.
        if (S != 0) {
          font = HTMLFontOf(*Style.GetTextStyles().Items(S));
          Out.Text(HTMLOutText(D, GetHTMLOpenTags(font, font0, true, Options), Options));
        }
        if (item.StyleNo < 0)
          WriteNonText(i, item, Bullets);
        else
          Out.Text(GetItemTextForHTML(D, Path, i, false, Options));
        if (S != 0) Out.Text(GetHTMLCloseTags(font, font0, true));
        if (!title.empty()) Out.Text("</span>");
      }
    }
    if (!linkTag.empty()) Out.Text("</a>");
    progress.Step(i + 1);
  }
  if (OpenMarker) {
    Out.Line(MarkerDiv ? "</li></div>" : "</li>");
    // The index is one past the last item here, since no further paragraph follows.
    Out.Text(ParaCode(count, false));
    CloseList();
  }
  if (ParaOpen) {
    Out.Line(ParaCloseTag(*D.GetItem(count - 1)));
    Out.Text(ParaCode(count, false));
  }
  if (!Options.Contains(lmsoDefault0Style)) Out.Line(DefClose);
  // Written after all items, which gives it the number following the chain, as NameOf counts it.
  WriteHTMLCheckpointAnchor(D, Out, D.NotAddedCP, Anchors, HTMLDefaultCheckpointPrefix, false,
                            Options);
  // A copy, because the notes take the colour by reference while Color is constant.
  TColor color = Color;
  for (TLMHTMLNoteKind kind :
       {TLMHTMLNoteKind::Footnotes, TLMHTMLNoteKind::Endnotes, TLMHTMLNoteKind::Sidenotes})
    SaveNotesToHTML(D, Path, ImagesPrefix, HTMLDefaultCheckpointPrefix, Out, false, Options, color,
                    imgSaveNo, Bullets, nullptr, kind);
}

}  // namespace

// Saves the parts the options ask for: first only gives the head, middle only the body, last only
// the tail, and none of them the full page. A file can thus be put together from several calls.
// Returns false without a style or when anything throws.
bool LMWriteHTML(TCustomLMData& Data, TStream& Stream, const std::wstring& Path,
                 const std::wstring& Title, const std::wstring& ImagesPrefix,
                 TLMSaveOptions Options, TColor Color, int32_t& imgSaveNo, int32_t LeftMargin,
                 int32_t TopMargin, int32_t RightMargin, int32_t BottomMargin,
                 TLMBackgroundData* Background, TLMList* Bullets) {
  if (!Data.GetLMStyle()) return false;
  try {
    // Declared first, so that the out stream's last flush on a failure still reaches it.
    TLMSaveOutput output(Stream);
    TLMHTMLOutStream out(output.Stream(), Options);
    TPlainWriter writer(Data, out, Path, ImagesPrefix, Options, Color, imgSaveNo);
    const bool first = Options.Contains(lmsoFirstOnly);
    const bool middle = Options.Contains(lmsoMiddleOnly);
    const bool last = Options.Contains(lmsoLastOnly);
    if (!middle && !last)
      writer.WriteHead(Title, LeftMargin, TopMargin, RightMargin, BottomMargin, Background);
    if (!first && !last) writer.WriteBody(Bullets);
    if (!first && !middle) WriteHTMLTail(Data, out, false, Options);
    // Text still held by the out stream has to reach the output before it is committed.
    out.Flush();
    output.Commit();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace lectara
