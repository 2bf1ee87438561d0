// Sidenotes and text boxes in DocX: the sidenote's mark in a bookmark and a sequence field,
// and the box as a drawing run, a DrawingML anchor with a VML text box as its fallback.
#include <algorithm>

#include "document/CLMData.h"
#include "document/LMFMisc.h"
#include "document/LMSavingData.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "printing/LMSidenote.h"

namespace lectara {

namespace {

// The DrawingML namespaces of the graphic element.
constexpr const char* DrawingMLMainNS = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char* WordprocessingShapeNS =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";

// Lengths of the style sheet of the document being written, in the units of each output.
// English metric units are 635 a twip; the products can pass the 32-bit range, and offsets may
// be negative, so they are signed and saturated.
struct TBoxUnits {
  // Null when neither the document nor the item has a style sheet; Twips then hands the length
  // back unconverted.
  const TLMStyle* Style;

  int32_t Twips(int32_t v) const { return Style ? Style->GetAsTwips(v) : v; }
  // The product is formed in 64 bits and clamped: 1440 twips give 914400, while anything above
  // 3381864 twips stops at the 32-bit limit instead of wrapping round to a negative offset.
  int32_t Offset(int32_t v) const { return SaturateToInt32(int64_t{Twips(v)} * 635); }
  // Sizes and insets below 0 are drawn as 0.
  int32_t Size(int32_t v) const { return std::max(Offset(v), 0); }
  // Nominal length for a side without an absolute one: a relative width, or a relative or
  // automatic height. The relative size elements or the fit to text then decide the real size.
  static int32_t HundredPixels() {
    return SaturateToInt32(int64_t{TLMStyle::PixelsToTwips(100)} * 635);
  }
  TLMAnsiString Points(int32_t v) const {
    return Style ? Style->GetCSSSizeInPoints(v) : IntToStrA(v) + "pt";
  }
  // Clamps at 0 just as Size does, so the VML fallback and the DrawingML branch agree on negative
  // sizes and insets.
  TLMAnsiString PointsOfSize(int32_t v) const { return Points(std::max(v, 0)); }
  // The counterpart of HundredPixels in points. Without a style sheet the value is fixed for 96
  // pixels per inch: 100 * 72 / 96 = 75.
  TLMAnsiString HundredPixelPoints() const {
    return Style ? Style->GetCSSSizeInPoints(Style->PixelsToUnits(100)) : TLMAnsiString("75pt");
  }
};

// Thousandths of a percent in tenths of a percent.
TLMAnsiString Tenths(int32_t v) { return IntToStrA(RoundToInt32(v / 100.0)); }

// The enum value is the array index, so the names must stay in the order of TLMHorizontalAnchor.
// An added anchor needs an entry here, in vmlHRef below and in posRelH of the RTF writer.
const char* HorizontalReference(TLMHorizontalAnchor a) {
  static constexpr const char* names[] = {"character",    "page",          "margin",
                                          "leftMargin",   "rightMargin",   "insideMargin",
                                          "outsideMargin"};
  return names[a];
}

const char* VerticalReference(const TLMBoxPosition& p) {
  switch (p.VerticalAnchor) {
    case lmvanLine:
      return "line";
    case lmvanParagraph:
      // Alignment against a paragraph is written as alignment against the line. The VML branch and
      // the RTF writer make the same replacement, so a change here has to be made there too.
      return p.VerticalPositionKind != lmfpkAlignment ? "paragraph" : "line";
    case lmvanPage:
      return "page";
    case lmvanMainTextArea:
      return "margin";
    case lmvanTopMargin:
      return "topMargin";
    default:
      return "bottomMargin";
  }
}

// One axis of the DrawingML position.
TLMAnsiString PositionElement(const char* Axis, const char* Reference, TLMFloatPositionKind Kind,
                              bool Percent, const char* Alignment, const TLMAnsiString& Offset,
                              int32_t StoredOffset) {
  // Axis is "H" or "V" and is pasted into the element names, giving wp:positionH or wp:positionV,
  // and wp14:pctPosHOffset or wp14:pctPosVOffset.
  const TLMAnsiString pos = TLMAnsiString("wp:position") + Axis;
  TLMAnsiString s;
  // Percentage positions belong to the wp14 extension, so they need an alternate content wrapper
  // of their own inside the anchor.
  if (Percent) s += "<mc:AlternateContent><mc:Choice Requires=\"wp14\">";
  s += "<" + pos + " relativeFrom=\"" + Reference + "\">";
  switch (Kind) {
    case lmfpkAlignment:
      s += TLMAnsiString("<wp:align>") + Alignment + "</wp:align>";
      break;
    case lmfpkAbsPosition:
      s += "<wp:posOffset>" + Offset + "</wp:posOffset>";
      break;
    case lmfpkPercentPosition:
      // The percentage is written as stored, in thousandths of a percent: 50000 means 50 percent.
      // When the anchor allows no percentage, the box sits at offset 0 from its reference.
      if (Percent)
        s += TLMAnsiString("<wp14:pctPos") + Axis + "Offset>" + IntToStrA(StoredOffset) +
             "</wp14:pctPos" + Axis + "Offset>";
      else
        s += "<wp:posOffset>0</wp:posOffset>";
      break;
  }
  s += "</" + pos + ">";
  // Readers without wp14 get the same reference with offset 0. The wrapper opened above is closed
  // here under the same condition, which keeps the XML balanced.
  if (Percent)
    s += "</mc:Choice><mc:Fallback><" + pos + " relativeFrom=\"" + Reference +
         "\"><wp:posOffset>0</wp:posOffset></" + pos + "></mc:Fallback></mc:AlternateContent>";
  return s;
}

// A border is drawn only when style, width and colour are all set; one missing value turns the
// outline off in both branches. The RTF writer tests the same three conditions.
bool HasLine(const TLMBoxBorder& Border) {
  return Border.GetStyle() != lmbNone && Border.GetWidth() != 0 && Border.GetColor() != clNone;
}

}  // namespace

// Decides for the three save methods below whether anything is written. A box met while another
// box's body is being saved is refused, since WriteDrawing raises CurInTextBox for that time, and
// so are parts other than the main text, headers and footers. Null saving data is refused as well.
bool TLMSidenoteItemInfo::CanWriteBox(const TLMDocXSavingData* SavingData) {
  if (!SavingData || SavingData->CurInTextBox) return false;
  switch (SavingData->CurPart) {
    case lmdocxpMain:
    case lmdocxpHeader:
    case lmdocxpFooter:
    case lmdocxpHeader1:
    case lmdocxpFooter1:
    case lmdocxpHeaderEven:
    case lmdocxpFooterEven:
      return true;
    default:
      return false;
  }
}

// Opens the bookmark round the mark; SaveOOXMLAfterRun closes it. Both test HasMark and
// CanWriteBox, so a start tag gets its end tag as long as those answers do not change between the
// calls.
void TLMSidenoteItemInfo::SaveOOXMLBeforeRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                             TLMDocXSavingData* SavingData, bool HiddenParent) {
  if (!HasMark() || !CanWriteBox(SavingData)) return;
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  WriteLMFText(Stream, "<w:bookmarkStart w:id=\"" + IntToStrA(SavingData->BookmarkIndex) +
                           "\" w:name=\"_sidenote" +
                           IntToStrA(GetIndexInList(doc ? doc->GetSeqList(false) : nullptr)) +
                           "\"/>");
  // The id is remembered because the shared counter moves on at once: with a counter of 7, the
  // start and end tags both carry 7 and the next bookmark takes 8.
  SavingData->NoteBookmarkIndex = SavingData->BookmarkIndex;
  ++SavingData->BookmarkIndex;
  // The base call follows the start tag, so whatever it writes falls inside the bookmark.
  // SaveOOXMLAfterRun mirrors this by calling the base before the end tag.
  TCustomLMNoteItemInfo::SaveOOXMLBeforeRun(Stream, LMData, ItemNo, SavingData, HiddenParent);
}

void TLMSidenoteItemInfo::SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                    TLMDocXSavingData* SavingData, bool HiddenParent) {
  if (!HasMark() || !CanWriteBox(SavingData)) return;
  TCustomLMNoteItemInfo::SaveOOXML(Stream, LMData, ItemNo, SavingData, HiddenParent);
}

void TLMSidenoteItemInfo::SaveOOXMLAfterRun(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                            TLMDocXSavingData* SavingData, bool HiddenParent) {
  // The mark is not tested here: an item without one still gets its box, and only the bookmark and
  // the base output depend on HasMark.
  if (!CanWriteBox(SavingData)) return;
  if (HasMark()) {
    TCustomLMNoteItemInfo::SaveOOXMLAfterRun(Stream, LMData, ItemNo, SavingData, HiddenParent);
    // The end tag is written before the box, so notes saved within the box's body cannot change
    // NoteBookmarkIndex before it is used.
    WriteLMFText(Stream,
                 "<w:bookmarkEnd w:id=\"" + IntToStrA(SavingData->NoteBookmarkIndex) + "\"/>");
  }
  WriteDrawing(Stream, LMData, *SavingData, Hidden || HiddenParent);
}

// Builds one run holding the box twice, as DrawingML for readers that know wps and as VML for the
// others, and writes it in a single piece at the end. Size, position, fill and border are worked
// out from the same two objects for both branches, so a new property normally needs a change in
// each half.
void TLMSidenoteItemInfo::WriteDrawing(TStream& Stream, TPersistent* LMData,
                                       TLMDocXSavingData& SD, bool IsHidden) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  // The style sheet of the document being saved goes first, because its units are the ones the
  // box's lengths are read in; the item's own is the substitute.
  const TBoxUnits u{doc && doc->GetLMStyle() ? doc->GetLMStyle() : GetLMStyle()};
  const TLMBoxProperties& box = *FBoxProperties;
  const TLMBoxPosition& pos = *FBoxPosition;
  const int32_t shape = SaturateToInt32(int64_t{SD.DrawingIndex} + 1);
  // Stored before the body is saved, so drawings inside the body count on from this number. With
  // DrawingIndex at 4, this box is number 5 in both branches.
  SD.DrawingIndex = shape;
  const TLMAnsiString shapeNo = IntToStrA(shape);

  // The body once: both branches carry the same bytes, so every counter it moves (notes,
  // pictures, bookmarks) moves once.
  TLMMemoryStream body;
  {
    // Makes CanWriteBox refuse boxes nested in this body. The scope exit clears the flag even if
    // saving throws. Plain false is enough, with no earlier value to restore, because CanWriteBox
    // lets no caller get here while the flag is set.
    SD.CurInTextBox = true;
    TLMScopeExit leave([&] { SD.CurInTextBox = false; });
    if (FDocument)
      FDocument->TCustomLMData::SaveOOXMLDocumentToStream(body, L"", false, false, false, IsHidden,
                                                          clNone, nullptr, &SD);
  }
  TLMAnsiString bodyText(static_cast<const char*>(body.Memory()),
                         static_cast<size_t>(body.GetSize()));
  // The text box content element must hold at least one block, so a missing or empty sub-document
  // becomes an empty paragraph.
  if (bodyText.empty()) bodyText = "<w:p/>";

  const bool relWidth = box.WidthType != lmbwtAbsolute;
  // Automatic height is neither relative nor absolute: it takes the nominal 100 pixels as its
  // extent and is marked to fit its text further down.
  const bool relHeight = box.HeightType != lmbhtAbsolute && box.HeightType != lmbhtAuto;
  const TLMAnsiString cx =
      IntToStrA(relWidth ? TBoxUnits::HundredPixels() : u.Size(box.Width));
  const TLMAnsiString cy =
      IntToStrA(box.HeightType == lmbhtAbsolute ? u.Size(box.Height) : TBoxUnits::HundredPixels());
  const TLMRect& padding = box.GetBackground().GetBorderOffsets();
  const TLMBoxBorder& border = box.GetBorder();
  const TColor fill = box.GetBackground().GetColor();
  const bool line = HasLine(border);
  // Indexes both line tables, which therefore need the same order. The VML table leaves an entry
  // empty where no line style has to be named.
  const int style = border.GetStyle();
  static constexpr const char* compound[] = {"sng", "sng", "dbl", "tri", "thinThick", "thickThin"};
  static constexpr const char* vmlLineStyle[] = {"", "", "thinThin", "thickBetweenThin",
                                                 "thinThick", "thickThin"};

  TLMAnsiString s = "<w:r>";
  if (IsHidden) s += "<w:rPr><w:vanish/></w:rPr>";
  s += "<mc:AlternateContent><mc:Choice Requires=\"wps\">";

  // DrawingML.
  static constexpr const char* hAlign[] = {"left", "center", "right"};
  static constexpr const char* vAlign[] = {"top", "center", "bottom"};
  // A percentage needs an area to be measured against, which a character does not give. In that
  // case both branches place the box at 0.
  const bool hPercent = pos.HorizontalPositionKind == lmfpkPercentPosition &&
                        pos.HorizontalAnchor != lmhanCharacter;
  // The same rule for the vertical axis, where a line and a paragraph are the anchors without an
  // area.
  const bool vPercent = pos.VerticalPositionKind == lmfpkPercentPosition &&
                        pos.VerticalAnchor != lmvanLine && pos.VerticalAnchor != lmvanParagraph;
  s += "<w:drawing><wp:anchor distT=\"45720\" distB=\"45720\" distL=\"114300\" "
       "distR=\"114300\" simplePos=\"0\" relativeHeight=\"251659264\" behindDoc=\"" +
       TLMAnsiString(IsBelowText() ? "1" : "0") + "\" locked=\"0\" layoutInCell=\"" +
       (pos.RelativeToCell ? "1" : "0") + "\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>";
  // The offset is passed twice: converted to English metric units for an absolute position, and as
  // stored for a percentage, which must not go through unit conversion.
  s += PositionElement("H", HorizontalReference(pos.HorizontalAnchor),
                       pos.HorizontalPositionKind, hPercent, hAlign[pos.HorizontalAlignment],
                       IntToStrA(u.Offset(pos.HorizontalOffset)), pos.HorizontalOffset);
  s += PositionElement("V", VerticalReference(pos), pos.VerticalPositionKind, vPercent,
                       vAlign[pos.VerticalAlignment], IntToStrA(u.Offset(pos.VerticalOffset)),
                       pos.VerticalOffset);
  // The schema fixes the order of the anchor's children: positions, extent, effect extent,
  // wrapping, properties, graphic, then relative sizes. Moving one of these pieces makes the
  // document invalid.
  s += "<wp:extent cx=\"" + cx + "\" cy=\"" + cy +
       "\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/><wp:docPr id=\"" +
       shapeNo + "\" name=\"TextBox " + shapeNo + "\"/>";
  s += TLMAnsiString("<a:graphic xmlns:a=\"") + DrawingMLMainNS + "\"><a:graphicData uri=\"" +
       WordprocessingShapeNS + "\">";
  s += "<wps:wsp><wps:cNvSpPr txBox=\"1\"><a:spLocks noChangeArrowheads=\"1\"/></wps:cNvSpPr>"
       "<wps:spPr bwMode=\"auto\"><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
       cx + "\" cy=\"" + cy + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
  // No fill colour means a transparent box, which has to be stated by an element of its own.
  s += fill == clNone ? TLMAnsiString("<a:noFill/>")
                      : "<a:solidFill><a:srgbClr val=\"" + ColorToOOXMLStr(fill, false) +
                            "\"/></a:solidFill>";
  if (line)
    s += "<a:ln w=\"" + IntToStrA(u.Size(border.GetTotalWidth())) + "\" cmpd=\"" +
         compound[style] + "\"><a:solidFill><a:srgbClr val=\"" +
         ColorToOOXMLStr(border.GetColor(), false) +
         "\"/></a:solidFill><a:miter lim=\"800000\"/><a:headEnd/><a:tailEnd/></a:ln>";
  else
    s += "<a:ln><a:noFill/></a:ln>";
  s += "</wps:spPr><wps:txbx><w:txbxContent>" + bodyText;
  static constexpr const char* anchor[] = {"t", "ctr", "b"};
  s += "</w:txbxContent></wps:txbx><wps:bodyPr rot=\"0\" vert=\"horz\" wrap=\"square\" lIns=\"" +
       IntToStrA(u.Size(padding.GetLeft())) + "\" tIns=\"" + IntToStrA(u.Size(padding.GetTop())) +
       "\" rIns=\"" + IntToStrA(u.Size(padding.GetRight())) + "\" bIns=\"" +
       IntToStrA(u.Size(padding.GetBottom())) + "\" anchor=\"" + anchor[box.VAlign] +
       "\" anchorCtr=\"0\">" + (box.HeightType == lmbhtAuto ? "<a:spAutoFit/>" : "") +
       "</wps:bodyPr></wps:wsp></a:graphicData></a:graphic>";
  // Indexed by the size kind. The empty strings only hold the places of kinds without a reference
  // area; relWidth and relHeight keep those from being looked up.
  static constexpr const char* widthRef[] = {"",           "page",         "margin",
                                             "leftMargin", "rightMargin",  "insideMargin",
                                             "outsideMargin"};
  static constexpr const char* heightRef[] = {"", "page", "margin", "topMargin", "bottomMargin",
                                              ""};
  // In the relative kinds box.Width holds thousandths of a percent, not a length, so it is written
  // without conversion; 50000 is half of the reference width. Height works the same way below.
  if (relWidth)
    s += TLMAnsiString("<wp14:sizeRelH relativeFrom=\"") + widthRef[box.WidthType] +
         "\"><wp14:pctWidth>" + IntToStrA(box.Width) + "</wp14:pctWidth></wp14:sizeRelH>";
  if (relHeight)
    s += TLMAnsiString("<wp14:sizeRelV relativeFrom=\"") + heightRef[box.HeightType] +
         "\"><wp14:pctHeight>" + IntToStrA(box.Height) + "</wp14:pctHeight></wp14:sizeRelV>";
  s += "</wp:anchor></w:drawing></mc:Choice><mc:Fallback>";

  // VML.
  static constexpr const char* vmlWidthRef[] = {
      "", "page", "margin", "left-margin-area", "right-margin-area", "inner-margin-area",
      "outer-margin-area"};
  static constexpr const char* vmlHeightRef[] = {"", "page", "margin", "top-margin-area",
                                                 "bottom-margin-area", ""};
  static constexpr const char* vmlHRef[] = {"char",           "page",
                                            "margin",         "left-margin-area",
                                            "right-margin-area", "inner-margin-area",
                                            "outer-margin-area"};
  static constexpr const char* vmlVRef[] = {"line",   "text",  "page",
                                            "margin", "top-margin-area", "bottom-margin-area"};
  // The VML position comes in three forms: a named alignment, an absolute one whose distance is in
  // margin-left or margin-top, or a percentage. A percentage with an unsuitable anchor becomes
  // absolute, and its margin stays 0.
  TLMAnsiString hPosition, vPosition;
  if (pos.HorizontalPositionKind == lmfpkAlignment)
    hPosition = TLMAnsiString("mso-position-horizontal:") + hAlign[pos.HorizontalAlignment] + ";";
  else if (pos.HorizontalPositionKind == lmfpkAbsPosition || !hPercent)
    hPosition = "mso-position-horizontal:absolute;";
  else
    hPosition = "mso-left-percent:" + Tenths(pos.HorizontalOffset) + ";";
  if (pos.VerticalPositionKind == lmfpkAlignment)
    vPosition = TLMAnsiString("mso-position-vertical:") + vAlign[pos.VerticalAlignment] + ";";
  else if (pos.VerticalPositionKind == lmfpkAbsPosition || !vPercent)
    vPosition = "mso-position-vertical:absolute;";
  else
    vPosition = "mso-top-percent:" + Tenths(pos.VerticalOffset) + ";";
  const char* vRef = vmlVRef[pos.VerticalAnchor];
  // Repeats the replacement made in VerticalReference, so both branches align against the line.
  if (pos.VerticalAnchor == lmvanParagraph && pos.VerticalPositionKind == lmfpkAlignment)
    vRef = "line";
  static constexpr const char* textAnchor[] = {"top", "middle", "bottom"};
  // Margins carry a distance only for absolute positions. Percentages are in tenths here, unlike
  // in the DrawingML branch: a stored 50000 becomes 500, and 0 means that no percentage applies.
  // The sign of z-index puts the box behind or in front of the text, as behindDoc does above.
  const TLMAnsiString vmlStyle =
      "position:absolute;margin-left:" +
      (pos.HorizontalPositionKind == lmfpkAbsPosition ? u.Points(pos.HorizontalOffset)
                                                      : TLMAnsiString("0")) +
      ";margin-top:" +
      (pos.VerticalPositionKind == lmfpkAbsPosition ? u.Points(pos.VerticalOffset)
                                                    : TLMAnsiString("0")) +
      ";width:" + (relWidth ? u.HundredPixelPoints() : u.PointsOfSize(box.Width)) +
      ";height:" +
      (box.HeightType == lmbhtAbsolute ? u.PointsOfSize(box.Height) : u.HundredPixelPoints()) +
      ";z-index:" + (IsBelowText() ? "-251659264" : "251659264") +
      ";visibility:visible;mso-wrap-style:square;mso-width-percent:" +
      (relWidth ? Tenths(box.Width) : TLMAnsiString("0")) +
      ";mso-height-percent:" + (relHeight ? Tenths(box.Height) : TLMAnsiString("0")) + ";" +
      (relWidth ? TLMAnsiString("mso-width-relative:") + vmlWidthRef[box.WidthType] + ";"
                : TLMAnsiString()) +
      (relHeight ? TLMAnsiString("mso-height-relative:") + vmlHeightRef[box.HeightType] + ";"
                 : TLMAnsiString()) +
      "mso-wrap-distance-left:9pt;mso-wrap-distance-top:3.75pt;mso-wrap-distance-right:9pt;"
      "mso-wrap-distance-bottom:3.75pt;" +
      hPosition + "mso-position-horizontal-relative:" + vmlHRef[pos.HorizontalAnchor] + ";" +
      vPosition + "mso-position-vertical-relative:" + vRef +
      ";v-text-anchor:" + textAnchor[box.VAlign];
  const TLMAnsiString fillAttr = fill == clNone ? TLMAnsiString("filled=\"f\"")
                                                : "fillcolor=" + ColorToHTMLStrA(fill, true);
  const TLMAnsiString strokeAttr =
      line ? "strokecolor=" + ColorToHTMLStrA(border.GetColor(), true) + " strokeweight=\"" +
                 u.PointsOfSize(border.GetTotalWidth()) + "\""
           : TLMAnsiString("stroked=\"f\"");
  // The stroke element is added only for lines made of several strokes; a single line needs
  // nothing beyond the stroke attributes.
  const TLMAnsiString lineStyle =
      *vmlLineStyle[style] ? TLMAnsiString("<v:stroke linestyle=\"") + vmlLineStyle[style] + "\"/>"
                           : TLMAnsiString();
  // The shape type is defined along with the box, so the reference to it in the shape below
  // resolves within this same fallback.
  s += "<w:pict><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
       "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path "
       "gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";
  // The attribute is written only to forbid placement in a cell, since allowing it is the default
  // in VML.
  s += "<v:shape id=\"TextBox " + shapeNo + "\" type=\"#_x0000_t202\" style=\"" + vmlStyle + "\"" +
       (pos.RelativeToCell ? "" : " o:allowincell=\"f\"") + " " + fillAttr + " " + strokeAttr +
       ">" + lineStyle;
  // The inset order is left, top, right, bottom. The same body bytes go in a second time here, and
  // a reader uses just one of the two branches.
  s += TLMAnsiString("<v:textbox ") +
       (box.HeightType == lmbhtAuto ? "style=\"mso-fit-shape-to-text:t\" " : "") + "inset=\"" +
       u.PointsOfSize(padding.GetLeft()) + "," + u.PointsOfSize(padding.GetTop()) + "," +
       u.PointsOfSize(padding.GetRight()) + "," + u.PointsOfSize(padding.GetBottom()) +
       "\"><w:txbxContent>" + bodyText +
       "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
  WriteLMFText(Stream, s);
}

}  // namespace lectara
