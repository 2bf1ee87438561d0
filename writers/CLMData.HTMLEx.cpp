// HTML 4.01 or XHTML 1.0 whose formatting lives in CSS: classes "lmts<n>" and "lmps<n>" from
// the style sheet's rules, or a style attribute on every element, and lists as real lists.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "document/LMBack.Data.h"
#include "document/LMMarkerItem.h"
#include "document/LMSaveProgress.h"
#include "foundation/LMUni.h"
#include "platform/StrUtils.h"
#include "platform/SysUtils.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.Output.h"
#include "styles/LMStyle.ParaStyles.h"
#include "writers/LMHTMLWriter.h"
#include "writers/LMSaveBuffer.h"

namespace lectara {

namespace {

// Writes a document as a page whose look is carried by CSS. LMWriteHTMLEx picks the parts to write
// from the options and has one TCSSWriter, made for that save, write the head and then the body.
// The body walks the items in order, closes the previous paragraph or list entry before it opens
// the next, and wraps item content in the link or spans its text style calls for. Class names in
// the body must match the rules in the head, so both work from the same options and the same list
// of bullet classes.
constexpr int32_t BreakStyleNo = -1;

// Takes the whole content from the start of the buffer, whatever the stream's current position.
std::string StreamString(TMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

// The style sheet's rules (8-bit text in CodePage: style names in comments, font names) in the
// code page the page declares, with a CSS escape of six hex digits for each character that code
// page lacks: XHTML without UTF-8 declares an encoding (text style 0's charset, or none, which is
// UTF-8) that need not be CodePage, and an escape holds whether the block is parsed as markup or
// kept as character data.
std::string CSSEscapedUndeclared(const std::string& Rules, TLMCodePage CodePage,
                                 uint32_t Declared) {
  // Pure ASCII rules go back untouched, which spares the trip through Unicode.
  if (std::all_of(Rules.begin(), Rules.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; }))
    return Rules;
  return InCodePageOrEscaped(CodePageToUnicode(Rules, CodePage), Declared,
                             [](TLMAnsiString& Out, uint32_t c) {
                               // The buffer holds exactly a backslash, six digits and the
                               // terminating zero. U+0416 becomes \000416; with all six digits
                               // present, a hex digit that follows in the text is not read as part
                               // of the escape.
                               char hex[8];
                               std::snprintf(hex, sizeof hex, "\\%06X", static_cast<unsigned>(c));
                               Out += hex;
                             });
}

// Text of nothing but white space gives an empty string. For " a b " the bounds are 1 and 3, both
// inclusive, hence the + 1 in the length of 3.
std::string TrimSpaces(std::string s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Carries over the four save options that matter to the rules. WriteHead and FillListBullets both
// go through here, so the style rules and the list classes are made under the same settings.
TLMSaveCSSOptions CSSOptionsOf(TLMSaveOptions Options) {
  TLMSaveCSSOptions css;
  if (Options.Contains(lmsoNoDefCSSStyle)) css.Include(lmcssNoDefCSSStyle);
  if (Options.Contains(lmsoUTF8)) css.Include(lmcssUTF8);
  if (Options.Contains(lmsoDefault0Style)) css.Include(lmcssDefault0Style);
  if (Options.Contains(lmsoMarkersAsText)) css.Include(lmcssMarkersAsText);
  return css;
}

// Holds references to the caller's strings, colour and image counter, so it must not outlive the
// call that made it. Its paragraph and list state runs through a single WriteBody, and at most one
// of OpenMarker and ParaOpen is set at a time.
class TCSSWriter {
 public:
  TCSSWriter(TCustomLMData& Data, TLMHTMLOutStream& Out, const std::wstring& Path,
             const std::wstring& ImagesPrefix, TLMSaveOptions Options, TColor Color,
             TColor& CurrentFileColor, int32_t& imgSaveNo)
      : D(Data),
        Out(Out),
        Style(*Data.GetLMStyle()),
        Path(Path),
        ImagesPrefix(ImagesPrefix),
        Options(Options),
        Color(Color),
        CurrentFileColor(CurrentFileColor),
        imgSaveNo(imgSaveNo) {}

  void WriteHead(const std::wstring& Title, const std::wstring& ExtraStyles,
                 const std::wstring& ExternalCSS, int32_t LeftMargin, int32_t TopMargin,
                 int32_t RightMargin, int32_t BottomMargin, TLMBackgroundData* Background,
                 TLMHTMLListCSSList*& ListBullets, std::unique_ptr<TLMHTMLListCSSList>& Own);
  void WriteBody(const std::wstring& CPPrefix, TLMList* Bullets, TLMHTMLListCSSList* ListBullets);

 private:
  bool XHTML() const { return Options.Contains(lmsoXHTML); }
  bool Inline() const { return Options.Contains(lmsoInlineCSS); }
  bool NoDef() const { return Options.Contains(lmsoNoDefCSSStyle); }
  TLMAnsiString Quote(std::string_view v) const { return QuoteHTMLValueA(v, Options); }
  // With Start true the result goes before a paragraph's opening tag, with false after its closing
  // tag. In the second case i is the item after the paragraph, or the item count at the end of the
  // body.
  TLMAnsiString ParaCode(int32_t i, bool Start) {
    return D.GetParaHTMLCode2(&D, i, Start, true, Options, &Style);
  }
  TLMAnsiString BodyCSS(std::string_view Sep, char Q, int32_t LeftMargin, int32_t TopMargin,
                        int32_t RightMargin, int32_t BottomMargin, TLMBackgroundData* Background);
  void FillListBullets(TLMHTMLListCSSList& ListBullets) const;
  TLMAnsiString TextAttr(int32_t S);
  TLMAnsiString PageBreakClearCSS(const TCustomLMItemInfo& item) const;
  // CSS text may itself contain quotes, so it passes through HTMLAttrValue before it is put
  // between double quotes.
  TLMAnsiString StyleAttr(std::string_view css) const {
    return "style=\"" + HTMLAttrValue(css) + "\"";
  }
  TLMAnsiString ParaCSS(const TCustomLMItemInfo& item, bool IgnoreLeftIndents);
  TLMAnsiString ParaAttr(const TCustomLMItemInfo& item, bool IgnoreLeftIndents);
  TLMAnsiString ClassAttr(const TCustomLMItemInfo& item) const {
    return "class=" + Quote("lmps" + IntToStrA(item.ParaNo));
  }
  // Paragraph style 0 goes without a class unless lmsoNoDefCSSStyle is on; then it is named like
  // the others, as lmps0.
  bool ParaClass(const TCustomLMItemInfo& item) const { return item.ParaNo > 0 || NoDef(); }
  TLMAnsiString TagName(const TCustomLMItemInfo& item) const;
  void CloseList(TLMHTMLListCSSList* ListBullets);
  void WriteNonText(int32_t i, TCustomLMItemInfo& item, TLMList* Bullets,
                    TLMHTMLListCSSList* ListBullets);

  TCustomLMData& D;
  TLMHTMLOutStream& Out;
  TLMStyle& Style;
  const std::wstring& Path;
  const std::wstring& ImagesPrefix;
  const TLMSaveOptions Options;
  const TColor Color;
  TColor& CurrentFileColor;
  int32_t& imgSaveNo;
  // The marker whose li is still open, or null when no list is open. Not owned: it is an item of
  // the document.
  TLMMarkerItemInfo* OpenMarker = nullptr;
  bool ParaOpen = false;
  // Kept because the tag is chosen when the paragraph opens (a heading, p or div), while the
  // closing is written at a later item that has a style of its own.
  TLMAnsiString OpenTag;  // the closing tag of the open paragraph
  // Passed to each checkpoint anchor call of the body, so one count runs through the whole
  // document.
  int32_t Anchors = 0;
  // What a style writes for itself, made once per save.
  std::map<int32_t, TLMAnsiString> FTextCSS;
  // The key is the paragraph style number and whether left indents are left out, so one style can
  // have two entries.
  std::map<std::pair<int32_t, bool>, TLMAnsiString> FParaCSS;
};

// Sep goes between the properties: a line break with indent in the style block, a space in an
// attribute. Q quotes the image address and must differ from the quotes around the CSS, so the
// body attribute passes a single quote.
TLMAnsiString TCSSWriter::BodyCSS(std::string_view Sep, char Q, int32_t LeftMargin,
                                  int32_t TopMargin, int32_t RightMargin, int32_t BottomMargin,
                                  TLMBackgroundData* Background) {
  // CSS takes the sides as top, right, bottom, left, not in the order of the parameters. Left 10,
  // top 20, right 30 and bottom 40 give "margin: 20px 30px 40px 10px;".
  TLMAnsiString css = "margin: " + IntToStrA(TopMargin) + "px " + IntToStrA(RightMargin) + "px " +
                      IntToStrA(BottomMargin) + "px " + IntToStrA(LeftMargin) + "px;";
  auto add = [&](const TLMAnsiString& property) {
    css += Sep;
    css += property;
  };
  if (Color != clNone) add("background-color: " + ColorToHTMLStrA(Color, false) + ";");
  if (!Background || Background->Style == bsNoBitmap || Background->EmptyImage()) return css;
  // This saves the image as well as naming it, so BodyCSS must run once per page; WriteHead calls
  // it either for the style block or for the body attribute.
  const std::wstring location = D.SaveBackgroundToHTML(*Background->GetImage(), Color, Path,
                                                       ImagesPrefix, imgSaveNo, Options);
  // No location means there is no image to refer to, and the margins and colour stand alone.
  if (location.empty()) return css;
  const TBackgroundStyle bs = Background->Style;
  add("background-image: url(" + TLMAnsiString(1, Q) + CSSURLText(D, location, Options) +
      TLMAnsiString(1, Q) + ");");
  const bool tiled = bs == bsTiled || bs == bsTiledAndScrolled;
  add(TLMAnsiString("background-repeat: ") + (tiled ? "repeat" : "no-repeat") + ";");
  // Of all the background styles, bsTiledAndScrolled alone moves with the text; the others stay
  // fixed to the window.
  add(TLMAnsiString("background-attachment: ") + (bs == bsTiledAndScrolled ? "scroll" : "fixed") +
      ";");
  if (bs == bsStretched) add("background-size: 100% 100%;");
  const char* vertical = nullptr;
  const char* horizontal = nullptr;
  switch (bs) {
    case bsCentered:
      vertical = "center", horizontal = "center";
      break;
    case bsTopLeft:
      vertical = "top", horizontal = "left";
      break;
    case bsTopRight:
      vertical = "top", horizontal = "right";
      break;
    case bsBottomLeft:
      vertical = "bottom", horizontal = "left";
      break;
    case bsBottomRight:
      vertical = "bottom", horizontal = "right";
      break;
    default:
      break;
  }
  // Tiled and stretched backgrounds leave both words null and get no position.
  if (vertical) add(TLMAnsiString("background-position: ") + vertical + " " + horizontal + ";");
  return css;
}

// No stream is passed, as no rules are to be written here; the call serves to fill ListBullets.
void TCSSWriter::FillListBullets(TLMHTMLListCSSList& ListBullets) const {
  Style.GetListStyles().SaveCSSToStream(nullptr, ListBullets, CSSOptionsOf(Options), {});
}

// When the caller has no bullet list, the one made here is owned by Own and handed back through
// ListBullets, so that it lives on for WriteBody.
void TCSSWriter::WriteHead(const std::wstring& Title, const std::wstring& ExtraStyles,
                           const std::wstring& ExternalCSS, int32_t LeftMargin, int32_t TopMargin,
                           int32_t RightMargin, int32_t BottomMargin, TLMBackgroundData* Background,
                           TLMHTMLListCSSList*& ListBullets,
                           std::unique_ptr<TLMHTMLListCSSList>& Own) {
  const TLMAnsiString charset = HTMLCharsetName(D, Options);
  // With markers as text WriteBody opens no li with a value attribute, which the strict DTDs do
  // not have. Real lists need the transitional ones.
  const bool strict = Options.Contains(lmsoMarkersAsText);
  if (XHTML()) {
    WriteXMLDeclaration(Out, charset);
    Out.Line(strict ? "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
                    : "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
    Out.Line("<html xmlns=\"http://www.w3.org/1999/xhtml\">");
  } else {
    Out.Line(strict ? "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
                      "\"http://www.w3.org/TR/html4/strict.dtd\">"
                    : "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
    Out.Text("<html>");
  }
  Out.Line("<head><title>" + HTMLOutText(D, MakeXMLStr(Title), Options) + "</title>");
  const TLMAnsiString end = GetXHTMLEmptyTagEnd(Options);
  if (!charset.empty())
    Out.Line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset + "\"" +
             end + ">");
  Out.Line("<meta http-equiv=\"Content-Style-Type\" content=\"text/css\"" + end + ">");
  // With inline CSS the block is written just for ExtraStyles, and holds nothing else.
  if (!Inline() || !ExtraStyles.empty()) {
    TLMAnsiString block;
    if (!Inline()) {
      block = "body {\r\n  " +
              BodyCSS("\r\n  ", '"', LeftMargin, TopMargin, RightMargin, BottomMargin, Background) +
              "\r\n}\r\n";
      // An external style sheet replaces the rules of the document's styles, but the body rule and
      // ExtraStyles are still written. A null ListBullets then stays null, and WriteBody builds
      // its own.
      if (ExternalCSS.empty()) {
        if (!ListBullets) {
          Own = std::make_unique<TLMHTMLListCSSList>();
          ListBullets = Own.get();
          FillListBullets(*ListBullets);
        }
        TMemoryStream rules;
        Style.SaveCSSToStream(rules, CSSOptionsOf(Options));
        block += XHTML() && !Options.Contains(lmsoUTF8)
                     ? CSSEscapedUndeclared(StreamString(rules), Style.GetDefCodePage(),
                                            XHTMLDeclaredCodePage(D))
                     : StreamString(rules);
      }
    }
    if (!ExtraStyles.empty()) block += HTMLOutText(D, ExtraStyles, Options) + "\r\n";
    Out.Text("<style type=\"text/css\">");
    if (XHTML()) {
      Out.Text("\r\n");
      // Without a DTD, "<" or "&" in the rules would be markup: such a block is character data.
      if (block.find_first_of("<&") != std::string::npos) {
        // The sequence "]]>" would end the character data early, so a space splits it.
        ReplaceAllSafeA(block, "]]>", "]] >");
        // XML 1.0 allows no control characters but tab, CR and LF, not even inside character data.
        for (char& c : block)
          if (static_cast<uint8_t>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') c = ' ';
        // The section's markers stand in CSS comments, so a browser that reads the page as plain
        // HTML skips them.
        Out.Raw("/*<![CDATA[*/\r\n" + block + "/*]]>*/\r\n");
      } else {
        Out.Text(block);
      }
    } else {
      // CSS ignores these comment marks around a style sheet, while a browser without CSS support
      // hides the rules instead of showing them as text.
      Out.Line("<!--");
      Out.Text(block);
      Out.Text("-->");
    }
    Out.Line("</style>");
  }
  // The link follows the style block, so on equal specificity the external rules win over those
  // written above.
  if (!ExternalCSS.empty() && !Inline())
    Out.Line("<link type=\"text/css\" href=\"" + HTMLOutText(D, MakeXMLStr(ExternalCSS), Options) +
             "\" rel=\"stylesheet\"" + end + ">");
  WriteExtraHTMLCode(D, Out, lm_thms_Head, true, Options, false);
  Out.Line("</head>");
  Out.Text("<body");
  if (Inline())
    Out.Text(" " + StyleAttr(BodyCSS(" ", '\'', LeftMargin, TopMargin, RightMargin, BottomMargin,
                                     Background)));
  // The body tag is still open here, so that this code can add attributes to it; the closing
  // bracket must come after.
  WriteExtraHTMLCode(D, Out, lm_thms_BodyAttribute, true, Options, true);
  Out.Line(">");
  WriteExtraHTMLCode(D, Out, lm_thms_Body, true, Options, false);
}

TLMAnsiString TCSSWriter::TextAttr(int32_t S) {
  // Text style 3 gets the class lmts3.
  if (!Inline()) return "class=" + Quote("lmts" + IntToStrA(S));
  auto it = FTextCSS.find(S);
  if (it == FTextCSS.end()) {
    const TFontInfo& font = *Style.GetTextStyles().Items(S);
    TMemoryStream css;
    font.SaveCSSToStream(css, nullptr, false, Options.Contains(lmsoUTF8), font.GetJump());
    // The cache holds the complete style attribute, ready to write, since text attributes depend
    // on the style number alone.
    it = FTextCSS.emplace(S, StyleAttr(StreamString(css))).first;
  }
  return it->second;
}

TLMAnsiString TCSSWriter::PageBreakClearCSS(const TCustomLMItemInfo& item) const {
  TLMAnsiString css;
  if (item.GetPageBreakBefore()) css = "page-break-before: always;";
  const bool l = item.GetClearLeft(), r = item.GetClearRight();
  // Clearing on both sides needs the single value "both": two clear properties in one attribute
  // would leave just the last in force.
  if (l || r) AppendWithSpaceA(css, l && r ? "clear: both;" : l ? "clear: left;" : "clear: right;");
  return css;
}

// With inline CSS this is the style's properties plus the item's page break and clearing.
// Otherwise it is the latter two alone, because the class brings the rest.
TLMAnsiString TCSSWriter::ParaCSS(const TCustomLMItemInfo& item, bool IgnoreLeftIndents) {
  TLMAnsiString css;
  if (Inline()) {
    const auto key = std::make_pair(item.ParaNo, IgnoreLeftIndents);
    auto it = FParaCSS.find(key);
    if (it == FParaCSS.end()) {
      TMemoryStream s;
      Style.GetParaStyles()
          .Items(item.ParaNo)
          ->SaveCSSToStream(s, nullptr, false, false, IgnoreLeftIndents);
      it = FParaCSS.emplace(key, TrimSpaces(StreamString(s))).first;
    }
    css = it->second;
  }
  // Added after the cache lookup, since page break and clearing belong to the item and differ
  // between paragraphs of one style.
  AppendWithSpaceA(css, PageBreakClearCSS(item));
  return css;
}

// The result has no leading space and can be empty, as for paragraph style 0 without a page break;
// the caller adds the space when there is something to write.
TLMAnsiString TCSSWriter::ParaAttr(const TCustomLMItemInfo& item, bool IgnoreLeftIndents) {
  if (Inline()) return StyleAttr(ParaCSS(item, IgnoreLeftIndents));
  const TLMAnsiString pb = PageBreakClearCSS(item);
  TLMAnsiString attr = ParaClass(item) ? ClassAttr(item) : TLMAnsiString();
  if (!pb.empty()) AppendWithSpaceA(attr, StyleAttr(pb));
  return attr;
}

// A paragraph of outline level 2 gives h2; beyond level 6 HTML has no heading tags, and
// SaveHTMLExParasAsDiv decides between div and p.
TLMAnsiString TCSSWriter::TagName(const TCustomLMItemInfo& item) const {
  const TParaInfo& P = *Style.GetParaStyles().Items(item.ParaNo);
  if (P.IsHeading(6)) return "h" + IntToStrA(P.GetOutlineLevel());
  return SaveHTMLExParasAsDiv ? "div" : "p";
}

// Going from the open marker's level to -1 leaves no list open at any level. The li itself must
// have been closed before. Does nothing when no list is open.
void TCSSWriter::CloseList(TLMHTMLListCSSList* ListBullets) {
  if (!OpenMarker) return;
  OpenMarker->HTMLOpenOrCloseTags(Out, OpenMarker->Level, -1, Style, Options, true, ListBullets);
  OpenMarker = nullptr;
}

void TCSSWriter::WriteNonText(int32_t i, TCustomLMItemInfo& item, TLMList* Bullets,
                              TLMHTMLListCSSList* ListBullets) {
  // SaveItemToFile may supply the item's HTML in text; when it returns false, the item writes
  // itself. With UTF-8 on, the supplied bytes are those of a Unicode string and need converting.
  TLMRawByteString text = item.ItemText;
  if (D.SaveItemToFile(Path, &D, i, lmsfHTML, Options.Contains(lmsoUTF8), text))
    Out.Text(Options.Contains(lmsoUTF8) ? WideToUtf8(RawBytesToUnicodeString(text)) : text);
  else
    item.SaveToHTML(Out, &D, i, item.ItemText, Path, ImagesPrefix, imgSaveNo, CurrentFileColor,
                    Options, true, Bullets, ListBullets);
}

void TCSSWriter::WriteBody(const std::wstring& CPPrefix, TLMList* Bullets,
                           TLMHTMLListCSSList* ListBullets) {
  D.DoBeforeSaving();
  const std::wstring& prefix = CPPrefix.empty() ? HTMLDefaultCheckpointPrefix : CPPrefix;
  std::optional<TLMHTMLPageAnchors> page;
  // Made for the root document alone and kept until its body is done; documents nested in it do
  // not make another.
  if (D.GetAbsoluteRootData() == &D) page.emplace(D, prefix);
  const int32_t count = D.GetItemCount();
  std::unique_ptr<TLMList> ownBullets;
  std::unique_ptr<TLMHTMLListCSSList> ownListBullets;
  TLMSaveProgress progress;
  // A call that gets a bullet list from its caller leaves the progress display unstarted, so a
  // save nested in another does not start it again.
  if (!Bullets) {
    ownBullets = std::make_unique<TLMList>();
    Bullets = ownBullets.get();
    progress.Start(D, count, lmloHTMLWrite);
  }
  // A body written by a call of its own names the same list classes as the head's rules.
  if (!ListBullets && !Inline()) {
    ownListBullets = std::make_unique<TLMHTMLListCSSList>();
    ListBullets = ownListBullets.get();
    FillListBullets(*ListBullets);
  }
  TFontInfos& textStyles = Style.GetTextStyles();
  // True when text of style 0 can go out without a span: it is not a link, has no background
  // colour, and lmsoNoDefCSSStyle is off.
  const bool noSpan0 = textStyles.Count() > 0 && !textStyles.Items(0)->GetJump() &&
                       textStyles.Items(0)->GetBackColor() == clNone && !NoDef();
  for (int32_t i = 0; i < count; ++i) {
    TCustomLMItemInfo& item = *D.GetItem(i);
    const TParaInfo& P = *Style.GetParaStyles().Items(item.ParaNo);
    // An item that continues its paragraph skips all of the opening and closing below and goes
    // straight to its content.
    if (!item.GetSameAsPrev()) {
      // Reached after an item that left neither a paragraph nor a list entry open, such as a
      // break.
      if (i > 0 && !ParaOpen && !OpenMarker) Out.Text("\r\n");
      // A line break stays inside the open paragraph or list entry, so nothing is closed and the
      // current colour is kept.
      if (item.GetBR()) {
        const TLMAnsiString clear = PageBreakClearCSS(item);
        Out.Text("<br" + (clear.empty() ? TLMAnsiString() : " " + StyleAttr(clear)) +
                 GetXHTMLEmptyTagEnd(Options) + ">");
      } else {
        if (OpenMarker) {
          Out.Line("</li>");
          Out.Text(ParaCode(i, false));
        }
        if (ParaOpen) {
          Out.Line(OpenTag);
          Out.Text(ParaCode(i, false));
          ParaOpen = false;
        }
        // Items and notes get this colour as the one behind them, so it follows the paragraph's
        // own background and falls back to the page colour.
        CurrentFileColor = P.GetBackground().GetColor();
        if (CurrentFileColor == clNone) CurrentFileColor = Color;
        auto* marker = item.StyleNo == TLMMarkerItemInfo::MarkerStyleNo
                           ? dynamic_cast<TLMMarkerItemInfo*>(&item)
                           : nullptr;
        TLMListLevel* level = marker ? marker->GetLevelInfo(&Style) : nullptr;
        const TLMAnsiString name = TagName(item);
        if (level && Options.Contains(lmsoMarkersAsText)) {
          Out.Text(ParaCode(i, true));
          const TLMAnsiString indent = level->GetIndentCSSForTextVersion(Style);
          // The true argument leaves out the paragraph style's left indents, because the list
          // level's indents take their place. Paragraph style 0 has no class to name here, and
          // inline CSS never has one.
          if ((item.ParaNo == 0 && !NoDef()) || Inline()) {
            Out.Text("<" + name + " " + StyleAttr(ParaCSS(item, true) + " " + indent) + ">");
          } else {
            // One style attribute: the page break and clearing join the indents.
            TLMAnsiString css = PageBreakClearCSS(item);
            AppendWithSpaceA(css, indent);
            Out.Text("<" + name + " " + ClassAttr(item) + " " + StyleAttr(css) + ">");
          }
          ParaOpen = true;
          OpenTag = "</" + name + ">";
        } else if (level) {
          // Needs the previous marker to tell which list tags to close or open between the two
          // levels, so OpenMarker is replaced afterwards.
          marker->SaveHTMLSpecial(Out, OpenMarker, Style, true, Options, ListBullets);
          Out.Text(ParaCode(i, true));
          OpenMarker = marker;
          // The explicit value keeps the numbering when a paragraph has ended the list and a new
          // one is opened: a marker with Counter 4 still shows as the fourth.
          Out.Text(IsOrderedList(*level, true) ? "<li value=" + IntToHTMLValueA(marker->Counter, Options)
                                         : TLMAnsiString("<li"));
          TLMAnsiString css = HTMLOutText(D,
                                          marker->GetLICSS(&D, i, Path, ImagesPrefix, imgSaveNo,
                                                           CurrentFileColor, Options, Bullets),
                                          Options);
          AppendWithSeparatorA(css, ParaCSS(item, true), "; ");
          TLMAnsiString attr = css.empty() ? TLMAnsiString() : StyleAttr(css);
          if (!Inline() && ParaClass(item)) AppendWithSpaceA(attr, ClassAttr(item));
          if (!attr.empty()) Out.Text(" " + attr);
          Out.Text(">");
        } else if (item.StyleNo == BreakStyleNo) {
          CloseList(ListBullets);
        } else {
          // Any paragraph outside the list ends it, a marker without a level included.
          CloseList(ListBullets);
          Out.Text(ParaCode(i, true));
          const TLMAnsiString attr = ParaAttr(item, false);
          const TLMAnsiString spaced = attr.empty() ? TLMAnsiString() : " " + attr;
          // The item's wish for no p wins over the tag name, a heading included; markers are
          // exempt.
          if (!marker && item.GetBoolValue(lmbpNoHTML_P)) {
            Out.Text("<div" + spaced + ">");
            OpenTag = "</div>";
          } else {
            Out.Text("<" + name + spaced + ">");
            OpenTag = "</" + name + ">";
          }
          ParaOpen = true;
        }
      }
    }
    // Written after the paragraph tag, so that the anchor lies inside the paragraph and right
    // before its item.
    WriteHTMLCheckpointAnchor(D, Out, item.GetCheckpoint(), Anchors, prefix, false, Options);
    if (item.StyleNo < 0 && item.GetAssociatedTextStyleNo() < 0) {
      TLMAnsiString link;
      if (item.GetBoolValueEx(lmbpJump, &Style))
        link = GetHTMLHyperlinkTag(D, i, {}, Options, prefix);
      Out.Text(link);
      WriteNonText(i, item, Bullets, ListBullets);
      if (!link.empty()) Out.Text("</a>");
    } else {
      const bool heading = P.IsHeading(6);
      // The outer span gives the heading text style 0 as its base in place of the browser's
      // heading font. Text of style 0 that goes without its own span relies on it.
      if (heading) Out.Text("<span " + TextAttr(0) + ">");
      const int32_t S = item.StyleNo >= 0 ? D.GetActualStyle(&item) : D.GetActualTextStyle(&item);
      // When the style is not to be saved, the item's content is left out along with its link and
      // spans.
      if (D.CanSaveStyleToHTML(S)) {
        TLMAnsiString link;
        if (item.GetBoolValueEx(lmbpJump, &Style))
          link = GetHTMLHyperlinkTag(D, i, TextAttr(S), Options, prefix);
        bool styleSpan = false, hintSpan = false;
        // A link tag carries the text style itself, so it needs no style span and gets no hint
        // span. An empty link tag sends the item down the ordinary path.
        if (!link.empty()) {
          Out.Text(link);
        } else {
          if (S != 0 || !noSpan0 || Inline()) {
            Out.Text("<span " + TextAttr(S) + ">");
            styleSpan = true;
          }
          TLMUnicodeString hint;
          item.GetExtraStrProperty(lmespHint, hint);
          if (!hint.empty()) {
            Out.Text("<span " + HTMLOutText(D, GetHintForExport(lmsfHTML, hint), Options) + ">");
            hintSpan = true;
          }
        }
        if (item.StyleNo < 0)
          WriteNonText(i, item, Bullets, ListBullets);
        else
          Out.Text(GetItemTextForHTML(D, Path, i, true, Options));
        // Closed in reverse order of opening, the hint span being the inner one.
        if (hintSpan) Out.Text("</span>");
        if (!link.empty())
          Out.Text("</a>");
        else if (styleSpan)
          Out.Text("</span>");
      }
      if (heading) Out.Text("</span>");
    }
    progress.Step(i + 1);
  }
  // The loop closes a paragraph when the next one starts, so the last one is closed here, with the
  // item count as its index.
  if (OpenMarker) {
    Out.Line("</li>");
    Out.Text(ParaCode(count, false));
    CloseList(ListBullets);
  }
  if (ParaOpen) {
    Out.Line(OpenTag);
    Out.Text(ParaCode(count, false));
  }
  WriteHTMLCheckpointAnchor(D, Out, D.NotAddedCP, Anchors, prefix, false, Options);
  // Notes come after the last paragraph is closed, because they bring paragraphs of their own.
  for (TLMHTMLNoteKind kind :
       {TLMHTMLNoteKind::Footnotes, TLMHTMLNoteKind::Endnotes, TLMHTMLNoteKind::Sidenotes})
    SaveNotesToHTML(D, Path, ImagesPrefix, prefix, Out, true, Options, CurrentFileColor, imgSaveNo,
                    Bullets, ListBullets, kind);
}

}  // namespace

// Returns false without a style sheet, before anything is written, and on any exception. The
// caller's CurrentFileColor and imgSaveNo are changed along the way, while a bullet list made here
// stays inside the call.
bool LMWriteHTMLEx(TCustomLMData& Data, TStream& Stream, const std::wstring& Path,
                   const std::wstring& Title, const std::wstring& ImagesPrefix,
                   const std::wstring& ExtraStyles, const std::wstring& ExternalCSS,
                   const std::wstring& CPPrefix, TLMSaveOptions Options, TColor Color,
                   TColor& CurrentFileColor, int32_t& imgSaveNo, int32_t LeftMargin,
                   int32_t TopMargin, int32_t RightMargin, int32_t BottomMargin,
                   TLMBackgroundData* Background, TLMList* Bullets,
                   TLMHTMLListCSSList* ListBullets) {
  if (!Data.GetLMStyle()) return false;
  CurrentFileColor = Color;
  try {
    // Declared first, so that the out stream's last flush on a failure still reaches it.
    TLMSaveOutput output(Stream);
    TLMHTMLOutStream out(output.Stream(), Options);
    TCSSWriter writer(Data, out, Path, ImagesPrefix, Options, Color, CurrentFileColor, imgSaveNo);
    std::unique_ptr<TLMHTMLListCSSList> ownListBullets;
    // Each option narrows the output to one part: head, body or tail. With none of them set all
    // three are written, and successive calls with first, middle and last build the same sequence.
    const bool first = Options.Contains(lmsoFirstOnly);
    const bool middle = Options.Contains(lmsoMiddleOnly);
    const bool last = Options.Contains(lmsoLastOnly);
    if (!middle && !last)
      writer.WriteHead(Title, ExtraStyles, ExternalCSS, LeftMargin, TopMargin, RightMargin,
                       BottomMargin, Background, ListBullets, ownListBullets);
    if (!first && !last) writer.WriteBody(CPPrefix, Bullets, ListBullets);
    if (!first && !middle) WriteHTMLTail(Data, out, true, Options);
    // Text still buffered in out must reach the output before it is committed. An exception on the
    // way skips the commit.
    out.Flush();
    output.Commit();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace lectara
