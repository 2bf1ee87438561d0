// The table in HTML, with CSS and without: a table element with the classic attributes (border,
// padding, spacing, widths, colours), a style attribute when CSS is on, and a td per cell
// holding the cell's document.
#include "document/LMFMisc.h"
#include "foundation/LMFuncs.CSSURL.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Paths.h"
#include "foundation/LMStr.h"
#include "layout/CLMFData.h"
#include "styles/LMStyle.ParaStyles.h"
#include "tables/LMTable.Output.h"

namespace lectara {

using namespace table_output;

namespace {

// Builds the start tags of an HTML table, its rows and its cells as text, while SaveToHTML,
// further down, walks the grid, asks for these tags and lets each non-empty cell's document write
// itself between them. TableStart comes first, then AppendRowStart and AppendCellStart in document
// order, because background pictures may be saved along the way and share one image counter with
// the cell documents. A property goes out as a classic attribute, as CSS in a style attribute, or
// as both, depending on three flags fixed in the constructor. The table's strings and counter are
// held by reference and must outlive the writer.
class THTMLTableWriter {
 public:
  THTMLTableWriter(TLMTableItemInfo& Table, TCustomLMData* Holder, int32_t ItemNo,
                   const std::wstring& Path, const std::wstring& ImgSavePrefix,
                   int32_t& ImgSaveNo, TColor CurrentFileColor, TLMSaveOptions Options,
                   bool UseCSS)
      : T(Table),
        Holder(Holder),
        ItemNo(ItemNo),
        Style(Table.GetTableStyle()),
        Path(Path),
        ImgSavePrefix(ImgSavePrefix),
        ImgSaveNo(ImgSaveNo),
        CurrentFileColor(CurrentFileColor),
        Options(Options),
        UseCSS(UseCSS),
        CSSOn(UseCSS || Options.Contains(lmsoForceNonTextCSS)),
        SizesInCSS(UseCSS && Options.Contains(lmsoMarkersAsText)) {}

  TLMAnsiString TableStart();
  // Append a cell's and a row's start tag to Out.
  void AppendCellStart(TLMAnsiString& Out, TLMTableCellData& Cell);
  void AppendRowStart(TLMAnsiString& Out, TLMCellVAlign VAlign) const {
    Out += "<tr";
    AppendAttr(Out, "valign", VAlignValue(VAlign));
    Out += ">\r\n";
  }

 private:
  // Takes 64 bits so that sums and differences of lengths can be passed directly; they are clamped
  // to 32 bits here. Without a style the number is taken as pixels already.
  int32_t Px(int64_t v) const {
    const int32_t value = SaturateToInt32(v);
    return Style ? Style->GetAsPixels(value) : value;
  }
  TLMAnsiString Css(int64_t v) const {
    const int32_t value = SaturateToInt32(v);
    return Style ? Style->GetCSSSize(value) : IntToStrA(value) + "px";
  }
  // Whether a length survives the trip to screen pixels and back.
  bool PixelExact(TLMStyleLength v) const {
    // HTML size attributes hold whole pixels, so the border code adds a CSS width when this
    // returns false.
    return !Style || Style->PixelsToUnits(Style->GetAsPixels(v)) == v;
  }
  // The sign of L selects the unit: 0 means unset and gives an empty string, a positive value is a
  // length, and a negative one a percentage. So -50 becomes 50% in CSS and the same within
  // quotation marks for an attribute. L is 64 bits wide so that negating the lowest 32-bit value
  // cannot overflow.
  TLMAnsiString SizeValue(int64_t L, bool InCSS) const {
    if (L == 0) return {};
    if (L < 0) return (InCSS ? "" : "\"") + IntToStrA(SaturateToInt32(-L)) + "%" + (InCSS ? "" : "\"");
    return InCSS ? Css(L) : IntToStrA(Px(L));
  }
  TLMAnsiString Attr(const char* Name, const TLMAnsiString& Value,
                     const TLMAnsiString& Default = {}) const {
    TLMAnsiString s;
    AppendAttr(s, Name, Value, Default);
    return s;
  }
  // An empty value, or one equal to Default, leaves the attribute out. Callers rely on this to
  // pass unset sizes and alignments without testing them first.
  void AppendAttr(TLMAnsiString& Out, const char* Name, std::string_view Value,
                  std::string_view Default = {}) const {
    if (Value.empty() || Value == Default) return;
    ((Out += ' ') += Name) += '=';
    Out += QuoteHTMLValueA(Value, Options);
  }
  // The empty result for other values makes AppendAttr drop valign, and a td without it follows
  // the valign of its tr.
  static std::string_view VAlignValue(TLMCellVAlign v) {
    switch (v) {
      case lmcTop:
        return "top";
      case lmcMiddle:
        return "middle";
      case lmcBottom:
        return "bottom";
      default:
        return {};
    }
  }
  // The cell borders' and padding's CSS for the cell border colours K and KL; kept for the
  // colours asked before, which most cells share.
  const TLMAnsiString& BorderCSS(TColor K, TColor KL);
  TLMAnsiString MakeBorderCSS(TColor K, TColor KL) const;
  // Sets S to a cell's CSS ("" without CSS).
  void CellCSS(TLMAnsiString& S, const TLMTableCellData& Cell, const TLMAnsiString& Location);
  TLMAnsiString TableCSS(const TLMAnsiString& Location) const;
  // The saved picture's location ("" when the picture does not show), unescaped.
  std::wstring PictureLocation(TCustomLMData& Owner, int32_t OwnerItemNo,
                               const TLMBackground* Background,
                               const std::wstring& FileName, TColor Color);
  TLMAnsiString ForAttribute(const std::wstring& Location) const {
    return UnicodeToSaveString(MakeXMLStr(Location), Options, Style);
  }
  // The order matters: the location is first escaped for the CSS url(), then for the style
  // attribute around it. ForAttribute skips the first step because its result stands directly in a
  // background attribute.
  TLMAnsiString ForURL(const std::wstring& Location) const {
    return UnicodeToSaveString(MakeXMLStr(EncodeCSSURL(Location)), Options, Style);
  }

  TLMTableItemInfo& T;
  TCustomLMData* Holder;
  int32_t ItemNo;
  const TLMStyle* Style;
  const std::wstring& Path;
  const std::wstring& ImgSavePrefix;
  // The caller's own counter, which SaveToHTML also hands to the cell documents, so pictures of
  // the table and of its cells are numbered in one sequence.
  int32_t& ImgSaveNo;
  TColor CurrentFileColor;
  TLMSaveOptions Options;
  // SizesInCSS implies UseCSS. CSSOn can be true while UseCSS is false; the style attribute then
  // stands beside the classic colour and picture attributes, and the picture's address stays out
  // of the CSS.
  bool UseCSS, CSSOn, SizesInCSS;
  // Needed because clNone is also a possible colour to ask for: without the flag, a first request
  // for clNone twice would match the initial key and return an empty string.
  bool FBorderCSSMade = false;
  TColor FBorderK = clNone, FBorderKL = clNone;
  TLMAnsiString FBorderCSS;
  TLMAnsiString FCellCSS;  // reused for every cell
};

// May save a file and calls the owner's HTMLSaveImage, so call it once per background and keep the
// result. A visible background must have an image, since GetImage is dereferenced.
std::wstring THTMLTableWriter::PictureLocation(TCustomLMData& Owner, int32_t OwnerItemNo,
                                               const TLMBackground* Background,
                                               const std::wstring& FileName, TColor Color) {
  if (!Background || !Background->Visible()) return {};
  if (Color == clNone) Color = CurrentFileColor;
  std::wstring relative;
  if (Options.Contains(lmsoUseItemImageFileNames) && !FileName.empty())
    relative = MakeRelativePathOrURL(Path, FileName);
  std::wstring location = relative;
  bool doDefault = true;
  // The handler finds the relative file name, if any, in location and may replace it. Its answer
  // counts when it clears doDefault, and an empty answer then means no picture. If doDefault stays
  // true, its change is dropped, and the picture is saved when there is no relative name.
  Owner.HTMLSaveImage(&Owner, OwnerItemNo, Path, Color, location, doDefault);
  if (doDefault) {
    location = relative;
    if (location.empty())
      location = Owner.DoSavePicture(lmsfHTML, &Owner, OwnerItemNo, ImgSavePrefix, Path, ImgSaveNo,
                                     Options.Contains(lmsoOverrideImages), Color,
                                     *Background->GetImage());
  }
  return location.empty() ? location : BackslashesToSlashes(location);
}

// Keeps one result, keyed by the two colours alone, so the table's border and padding settings
// must not change while the writer is in use. The returned reference is overwritten by the next
// call with other colours; CellCSS copies it at once.
const TLMAnsiString& THTMLTableWriter::BorderCSS(TColor K, TColor KL) {
  if (!FBorderCSSMade || K != FBorderK || KL != FBorderKL) {
    FBorderCSS = MakeBorderCSS(K, KL);
    FBorderK = K;
    FBorderKL = KL;
    FBorderCSSMade = true;
  }
  return FBorderCSS;
}

TLMAnsiString THTMLTableWriter::MakeBorderCSS(TColor K, TColor KL) const {
  TLMAnsiString s;
  const TLMStyleLength cbw = T.GetCellBorderWidth(), bw = T.GetTableBorderWidth();
  // A non-zero border attribute already gives cells a one-pixel border, so the width is left out
  // where that is enough. Without a style, table 3 and cell 1 write nothing, as do 1 and 1, while
  // table 3 and cell 2 give 2px, and table 0 and cell 1 give 1px. A width that is not a whole
  // number of pixels is written regardless.
  if (((cbw != bw || Px(bw) > 1) && (Px(cbw) != 1 || Px(bw) <= 1)) || !PixelExact(cbw))
    AppendWithSpaceA(s, "border-width : " + Css(cbw) + ";");
  if (cbw > 0) {
    const TLMAnsiString k = ColorToHTMLStrA(K, false), kl = ColorToHTMLStrA(KL, false);
    switch (T.GetCellBorderStyle()) {
      case lmtbRaised:
        AppendWithSpaceA(s, "border-style: outset;");
        break;
      case lmtbLowered:
        AppendWithSpaceA(s, "border-style: inset;");
        break;
      case lmtbColor:
        AppendWithSpaceA(s, "border-color: " + k + "; border-style: solid;");
        break;
      case lmtbRaisedColor:
        // CSS lists the sides as top, right, bottom, left, so a raised border has the light colour
        // at the top and left. The lowered case swaps the two colours.
        AppendWithSpaceA(s, "border-color : " + kl + " " + k + " " + k + " " + kl +
                                "; border-style: solid;");
        break;
      case lmtbLoweredColor:
        AppendWithSpaceA(s, "border-color : " + k + " " + kl + " " + kl + " " + k +
                                "; border-style: solid;");
        break;
    }
  }
  // With two values CSS takes the vertical padding first: without a style, vertical 2 and
  // horizontal 5 give "padding: 2px 5px;".
  if (T.GetCellHPadding() == T.GetCellVPadding())
    AppendWithSpaceA(s, "padding: " + Css(T.GetCellPadding()) + ";");
  else
    AppendWithSpaceA(s, "padding: " + Css(T.GetCellVPadding()) + " " + Css(T.GetCellHPadding()) +
                            ";");
  return s;
}

// Null means no side is hidden. The result must follow any border-style or border-color text,
// because a later declaration wins and a border-style after it would bring the sides back.
TLMAnsiString HiddenSides(const TLMBooleanRect* V) {
  TLMAnsiString s;
  if (!V) return s;
  if (!V->GetSide(lmrsTop)) AppendWithSpaceA(s, "border-top: none;");
  if (!V->GetSide(lmrsRight)) AppendWithSpaceA(s, "border-right: none;");
  if (!V->GetSide(lmrsBottom)) AppendWithSpaceA(s, "border-bottom: none;");
  if (!V->GetSide(lmrsLeft)) AppendWithSpaceA(s, "border-left: none;");
  return s;
}

void THTMLTableWriter::CellCSS(TLMAnsiString& s, const TLMTableCellData& Cell,
                               const TLMAnsiString& Location) {
  s.clear();
  if (!CSSOn) return;
  // Each colour falls back to the table's on its own, so a cell may override one and keep the
  // other.
  if (Cell.GetBorderColor() == clNone && Cell.GetBorderLightColor() == clNone)
    s = BorderCSS(T.GetCellBorderColor(), T.GetCellBorderLightColor());
  else
    s = BorderCSS(Cell.GetBorderColor() != clNone ? Cell.GetBorderColor() : T.GetCellBorderColor(),
                  Cell.GetBorderLightColor() != clNone ? Cell.GetBorderLightColor()
                                                       : T.GetCellBorderLightColor());
  const TLMBackground* back = Cell.GetCellBackground();
  if (back && back->Visible()) {
    switch (Cell.GetBackgroundStyle()) {
      case lmbsStretched:
        AppendWithSpaceA(s, "background-size: 100%; background-repeat: no-repeat;");
        break;
      case lmbsCentered:
        AppendWithSpaceA(s, "background-position: center center; background-repeat: no-repeat;");
        break;
      // Other styles get explicit tiling from the top left when the table's own background is
      // stretched or centred.
      default:
        if (T.GetBackgroundStyle() == lmbsStretched || T.GetBackgroundStyle() == lmbsCentered)
          AppendWithSpaceA(s, "background-position: left top; background-repeat: repeat;");
        break;
    }
    // Without UseCSS the address goes into the td's background attribute instead, though the size
    // and position rules above still apply when CSSOn is set.
    if (UseCSS && !Location.empty())
      AppendWithSpaceA(s, "background-image: url('" + Location + "');");
  }
  if (T.GetCellBorderWidth() > 0) AppendWithSpaceA(s, HiddenSides(Cell.GetVisibleBorders()));
  // A cell in the table's own colour needs no rule, since the table's background shows through it.
  if (Cell.GetCellColor() != T.GetColor() && Cell.GetCellColor() != clNone) {
    if (!s.empty()) s += ' ';
    ((s += "background-color: ") += ColorToHTMLStrA(Cell.GetCellColor(), false)) += ';';
  }
  if (SizesInCSS) {
    if (const TLMAnsiString w = SizeValue(Cell.GetBestWidth(), true); !w.empty())
      AppendWithSpaceA(s, "width: " + w + ";");
    if (const TLMAnsiString h = SizeValue(Cell.GetBestHeight(), true); !h.empty())
      AppendWithSpaceA(s, "height: " + h + ";");
  }
}

TLMAnsiString THTMLTableWriter::TableCSS(const TLMAnsiString& Location) const {
  if (!CSSOn) return {};
  TLMAnsiString s;
  const TLMStyleLength bw = T.GetTableBorderWidth();
  const TLMAnsiString k = ColorToHTMLStrA(T.GetBorderColor(), false);
  const TLMAnsiString kl = ColorToHTMLStrA(T.GetBorderLightColor(), false);
  if (bw <= 0) {
    // Must be stated, because TableStart may write border=1 for a table without a border of its
    // own to give its cells theirs.
    AppendWithSpaceA(s, "border-width: 0px;");
  } else {
    switch (T.GetBorderStyle()) {
      // Nothing is needed here: the border attribute by itself draws a raised border.
      case lmtbRaised:
        break;
      case lmtbLowered:
        AppendWithSpaceA(s, "border-style: inset;");
        break;
      case lmtbColor:
        // Without UseCSS, TableStart writes this colour as bordercolor.
        if (UseCSS) AppendWithSpaceA(s, "border-color: " + k + "; border-style: solid;");
        break;
      case lmtbRaisedColor:
        AppendWithSpaceA(s, "border-color: " + kl + " " + k + " " + k + " " + kl +
                                "; border-style: solid;");
        break;
      case lmtbLoweredColor:
        AppendWithSpaceA(s, "border-color: " + k + " " + kl + " " + kl + " " + k +
                                "; border-style: solid;");
        break;
    }
    if (!PixelExact(bw)) AppendWithSpaceA(s, "border-width: " + Css(bw) + ";");
  }
  if (T.GetBackgroundStyle() == lmbsStretched)
    AppendWithSpaceA(s, "background-size: 100% 100%; background-repeat: no-repeat;");
  else if (T.GetBackgroundStyle() == lmbsCentered)
    AppendWithSpaceA(s, "background-position: center center; background-repeat: no-repeat;");
  if (UseCSS && !Location.empty())
    AppendWithSpaceA(s, "background-image: url('" + Location + "');");
  if (T.GetColor() != clNone)
    AppendWithSpaceA(s, "background-color: " + ColorToHTMLStrA(T.GetColor(), false) + ";");
  // Added in 64 bits, as two large 32-bit spacings could overflow before halving.
  const int64_t spacingSum = int64_t{T.GetCellVSpacing()} + T.GetCellHSpacing();
  const int32_t spacing = RoundToInt32(static_cast<double>(spacingSum) / 2);
  // The mean of both spacings decides: -1 and -1 collapse the borders, while vertical 4 and
  // horizontal -2 average 1 and stay separate, with the negative one raised to 0. Without a style
  // that gives "border-spacing: 0px 4px;", horizontal first, unlike padding.
  if (spacing < 0) {
    AppendWithSpaceA(s, "border-collapse: collapse;");
  } else {
    const int32_t h = std::max(T.GetCellHSpacing(), 0), v = std::max(T.GetCellVSpacing(), 0);
    AppendWithSpaceA(s, h == v ? "border-spacing: " + Css(h) + ";"
                               : "border-spacing: " + Css(h) + " " + Css(v) + ";");
    // CSS puts border-spacing around the outer cells too, so a wider gap to the table's border is
    // made up with padding. Cell spacing 2 both ways with border spacing 5 horizontal and 4
    // vertical leaves 3 and 2, written as "padding: 2px 3px;" without a style.
    if (h < T.GetBorderHSpacing() || v < T.GetBorderVSpacing()) {
      const int64_t ph =
          std::max<int64_t>(int64_t{T.GetBorderHSpacing()} - T.GetCellHSpacing(), 0);
      const int64_t pv =
          std::max<int64_t>(int64_t{T.GetBorderVSpacing()} - T.GetCellVSpacing(), 0);
      if (ph + pv > 0)
        AppendWithSpaceA(s, ph == pv ? "padding: " + Css(ph) + ";"
                                     : "padding: " + Css(pv) + " " + Css(ph) + ";");
    }
  }
  if (bw > 0) AppendWithSpaceA(s, HiddenSides(T.GetVisibleBorders()));
  // Automatic margins take up the free width: on the left alone they push the table to the right,
  // on both sides they centre it. Other alignments add nothing.
  const TLMAlignment align = ParagraphAlignment(T);
  if (align == lmaRight) AppendWithSpaceA(s, "margin: 0px 0px 0px auto;");
  if (align == lmaCenter) AppendWithSpaceA(s, "margin: 0px auto;");
  return s;
}

TLMAnsiString THTMLTableWriter::TableStart() {
  TLMAnsiString s = "<table" + Attr("width", SizeValue(T.GetBestWidth(), false));
  const TLMStyleLength bw = T.GetTableBorderWidth();
  // HTML draws no cell borders when border is 0, so 1 is written if the cells have a border and
  // the table has none; TableCSS then sets the table's own width back to 0px.
  s += " border=" + IntToHTMLValueA(CSSOn && bw <= 0 && T.GetCellBorderWidth() != 0 ? 1 : Px(bw),
                                    Options);
  if (!(UseCSS && SizesInCSS)) {
    // The attribute has room for one number, so the two spacings are averaged: 4 and 2 give 3. A
    // zero is still written, since browsers otherwise apply their own padding and spacing.
    const int32_t spacing = RoundToInt32(
        (static_cast<double>(T.GetCellVSpacing()) + T.GetCellHSpacing()) / 2);
    s += Attr("cellpadding", IntToStrA(Px(T.GetCellPadding())));
    s += Attr("cellspacing", IntToStrA(Px(spacing)));
  }
  if (!UseCSS) {
    const TLMAnsiString k = ColorToHTMLStrA(T.GetBorderColor(), true);
    const TLMAnsiString kl = ColorToHTMLStrA(T.GetBorderLightColor(), true);
    switch (T.GetBorderStyle()) {
      case lmtbColor:
        s += Attr("bordercolor", k);
        break;
      case lmtbRaisedColor:
        s += Attr("bordercolorlight", kl) + Attr("bordercolordark", k);
        break;
      case lmtbLoweredColor:
        s += Attr("bordercolorlight", k) + Attr("bordercolordark", kl);
        break;
      default:
        break;
    }
  }
  std::wstring location;
  // The table's picture is saved through its holder, so without one the table is written with no
  // background picture.
  if (Holder)
    location = PictureLocation(*Holder, ItemNo, T.GetTableBackground(),
                               T.GetBackgroundImageFileName(), T.GetColor());
  if (!UseCSS) {
    if (T.GetColor() != clNone) s += Attr("bgcolor", ColorToHTMLStrA(T.GetColor(), true));
    if (!location.empty()) s += " background=\"" + ForAttribute(location) + "\"";
  }
  const TLMAnsiString css = TableCSS(location.empty() ? TLMAnsiString() : ForURL(location));
  if (!css.empty()) s += " style=\"" + css + "\"";
  return s + ">\r\n";
}

void THTMLTableWriter::AppendCellStart(TLMAnsiString& s, TLMTableCellData& Cell) {
  s += "<td";
  AppendAttr(s, "colspan", IntToStrA(Cell.GetColSpan()), "1");
  AppendAttr(s, "rowspan", IntToStrA(Cell.GetRowSpan()), "1");
  if (!(UseCSS && SizesInCSS)) {
    AppendAttr(s, "width", SizeValue(Cell.GetBestWidth(), false));
    AppendAttr(s, "height", SizeValue(Cell.GetBestHeight(), false));
  }
  AppendAttr(s, "valign", VAlignValue(Cell.GetVAlign()));
  // The cell is itself the owner of its picture, with -1 in place of an item number.
  const std::wstring location = PictureLocation(Cell, -1, Cell.GetCellBackground(),
                                                Cell.GetBackgroundImageFileName(),
                                                T.GetEffectiveCellColor(Cell));
  if (!UseCSS) {
    // The table's colour is passed as the default, so a cell of the same colour gets no bgcolor.
    if (Cell.GetCellColor() != clNone)
      AppendAttr(s, "bgcolor", ColorToHTMLStrA(Cell.GetCellColor(), true),
                 T.GetColor() != clNone ? ColorToHTMLStrA(T.GetColor(), true) : TLMAnsiString());
    if (!location.empty()) s += " background=\"" + ForAttribute(location) + "\"";
  }
  CellCSS(FCellCSS, Cell, location.empty() ? TLMAnsiString() : ForURL(location));
  if (!FCellCSS.empty()) ((s += " style=\"") += FCellCSS) += '"';
  s += '>';
}

}  // namespace

void TLMTableItemInfo::SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                  const TLMRawByteString&, const TLMUnicodeString& Path,
                                  const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                                  TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                                  TLMList* Bullets, TLMHTMLListCSSList* ListBullets) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  // If LMData is not a TCustomLMData, the table's main document stands in as the picture's owner;
  // TableStart copes with null.
  THTMLTableWriter W(*this, doc ? doc : GetMainLMData(), ItemNo, Path, imgSavePrefix, imgSaveNo,
                     CurrentFileColor, SaveOptions, UseCSS);
  TLMSaveOptions cellOptions = SaveOptions;
  // A cell's document is written into the middle of the page, so the caller's first-only and
  // last-only options must not reach it.
  cellOptions.Include(lmsoMiddleOnly);
  cellOptions.Exclude(lmsoFirstOnly);
  cellOptions.Exclude(lmsoLastOnly);
  // What goes out between two cell documents is gathered in s and written at once.
  TLMAnsiString s = W.TableStart();
  const int32_t rows = GetRowCount(), cols = GetColCount();
  for (int32_t r = 0; r < rows; ++r) {
    W.AppendRowStart(s, FRows->GetRow(r)->FVAlign);
    for (int32_t c = 0; c < cols; ++c) {
      TLMTableCellData* cell = GetCells(r, c);
      // No td goes out for a null cell, so later cells in the row move left unless another cell's
      // colspan or rowspan covers the place.
      if (!cell) continue;
      W.AppendCellStart(s, *cell);
      // A cell without data gets a line break as its content, and the text stays in s with no
      // write to the stream.
      if (!cell->HasData(true)) {
        ((s += "<br") += GetXHTMLEmptyTagEnd(SaveOptions)) += ">\r\n";
      } else {
        // The cell's document writes straight to Stream, so the pending tags must go out first or
        // they would land after its content. Clearing s keeps them from being written twice.
        WriteLMFText(Stream, s);
        s.clear();
        const TColor color = GetEffectiveCellColor(*cell);
        // A fresh copy for each cell, so that one cell's document cannot alter the file colour
        // used for the next.
        TColor fileColor = CurrentFileColor;
        if (UseCSS)
          cell->GetLMData()->SaveHTMLToStreamEx(Stream, Path, L"", imgSavePrefix, L"", L"", L"", cellOptions,
                                   color, fileColor, imgSaveNo, 0, 0, 0, 0, nullptr, Bullets,
                                   ListBullets);
        else
          cell->GetLMData()->SaveHTMLToStream(Stream, Path, L"", imgSavePrefix, cellOptions, color, imgSaveNo,
                                 0, 0, 0, 0, nullptr, Bullets);
      }
      s += "</td>\r\n";
    }
    s += "</tr>\r\n";
  }
  s += "</table>\r\n";
  // Writes what has gathered since the last cell document; for a table with no rows that is the
  // whole table element.
  WriteLMFText(Stream, s);
}

}  // namespace lectara
