// The picture item in HTML (an image tag, the picture saved beside the page) and in DocX (a
// drawing, the picture added to the package); the DocX drawing writer shared with bullets.
#include <memory>
#include <string>

#include "document/CLMData.h"
#include "document/LMFMisc.h"
#include "document/LMGrHandler.h"
#include "document/LMItem.HTMLImage.h"
#include "document/LMItem.Picture.h"
#include "document/LMSavingData.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Paths.h"
#include "platform/Format.h"

namespace lectara {

namespace {

// Writes a picture item as an HTML image tag or as a DocX drawing. For HTML the document first
// gets a chance to save the picture itself, then a default location is found, and the tag is built
// from the item's sizes, border, texts and alignment. For DocX the picture is added to the package
// under a numbered name, and the drawing refers to it by a relationship id that depends on its
// place in the catalog's image list. The drawing writer works from plain values, so it needs no
// item.
std::wstring Slashed(std::wstring s) {
  for (wchar_t& c : s)
    if (c == L'\\') c = L'/';
  return s;
}

// "%u" of a 32-bit value.
TLMAnsiString U(int32_t v) { return std::to_string(static_cast<uint32_t>(v)); }

}  // namespace

// The text begins with a space because it is put directly after the tag name. An empty result
// means no attribute, which is the answer with CSS and for alignments that have no HTML word here.
TLMAnsiString GetHTMLImageAlign(TLMVAlign VAlign, TLMSaveOptions SaveOptions, bool UseCSS) {
  if (UseCSS) return {};
  const char* value = nullptr;
  switch (VAlign) {
    case lmvaMiddle:
      value = "middle";
      break;
    case lmvaAbsTop:
      value = "top";
      break;
    case lmvaAbsBottom:
      value = "absbottom";
      break;
    case lmvaAbsMiddle:
      value = "absmiddle";
      break;
    case lmvaLeft:
      value = "left";
      break;
    case lmvaRight:
      value = "right";
      break;
    default:
      return {};
  }
  // XHTML requires quotes around attribute values; plain HTML accepts a single word without them.
  return SaveOptions.Contains(lmsoXHTML) ? TLMAnsiString(" align=\"") + value + "\""
                                         : TLMAnsiString(" align=") + value;
}

void TLMGraphicItemInfo::SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                    const TLMRawByteString&, const TLMUnicodeString& Path,
                                    const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                                    TColor CurrentFileColor, TLMSaveOptions SaveOptions,
                                    bool UseCSS, TLMList*, TLMHTMLListCSSList*) {
  TCustomLMData* doc = ItemDocument(LMData);
  if (!doc) return;
  TLMStyle* style = doc->GetLMStyle();
  const bool ownName = !ImageFileName.empty() && SaveOptions.Contains(lmsoUseItemImageFileNames);
  std::wstring location;
  // The location is filled in before the call below, so that the document's own saving can see the
  // name the item would get.
  if (ownName) location = MakeRelativePathOrURL(Path, ImageFileName);
  bool doDefault = true;
  // When this call clears doDefault, the location it leaves is used as it stands.
  doc->HTMLSaveImage(doc, ItemNo, Path, CurrentFileColor, location, doDefault);
  if (doDefault) {
    if (ownName) {
      // Worked out again, since the call above may have changed the location and still asked for
      // the default.
      location = MakeRelativePathOrURL(Path, ImageFileName);
    } else if (Image) {
      // The item's own background wins over the page colour, for picture kinds that must be saved
      // on a background.
      location = doc->DoSavePicture(lmsfHTML, doc, ItemNo, imgSavePrefix, Path, imgSaveNo,
                                    SaveOptions.Contains(lmsoOverrideImages),
                                    BackgroundColor != clNone ? BackgroundColor : CurrentFileColor,
                                    *Image);
    }
  }
  // Without a location there is nothing for the tag to point to, so no tag is written at all.
  if (location.empty()) return;

  const auto px = [style](TLMStyleLength v) { return style ? style->GetAsPixels(v) : v; };
  TLMAnsiString attrs;
  const auto add = [&attrs](const TLMAnsiString& a) { attrs += " " + a; };
  if (!UseCSS && (BorderWidth > 0 || SaveOptions.Contains(lmsoNoHypertextImageBorders)))
    add("border=" + IntToHTMLValueA(px(BorderWidth), SaveOptions));
  // A stated width or height forces both attributes out, even when NoHTMLImageSize is set. With
  // ImageWidth 50 and ImageHeight 0, the width comes from the item and the height from the picture
  // itself.
  if ((SaveOptions.Contains(lmsoImageSizes) && !NoHTMLImageSize) || ImageWidth > 0 ||
      ImageHeight > 0)
    add("width=" + IntToHTMLValueA(GetImageWidth(style), SaveOptions) +
        " height=" + IntToHTMLValueA(GetImageHeight(style), SaveOptions));
  // With CSS the attribute is written even when Alt is empty.
  if (!Alt.empty() || UseCSS)
    add("alt=\"" + UnicodeToSaveString(MakeHTMLTextW(Alt), SaveOptions, style) + "\"");
  if (!UseCSS && Spacing > 0) add(GetHTMLImageSpacing(*this, style, SaveOptions));
  if (!GetHint().empty()) add(UnicodeToSaveString(GetHintForExport(lmsfHTML, GetHint()), SaveOptions, style));
  if (UseCSS)
    if (const TLMAnsiString css = GetRectItemCSS(this, style); !css.empty())
      add("style=\"" + css + "\"");
  // The spaces at both ends keep the attributes apart from the tag name and from src; with no
  // attributes a single space does it.
  attrs = attrs.empty() ? TLMAnsiString(" ") : " " + attrs + " ";
  // Backslashes of a Windows path become slashes here, so that the location reads as a URL.
  WriteLMFText(Stream, "<img" + GetHTMLImageAlign(VAlign, SaveOptions, UseCSS) + attrs + "src=\"" +
                           UnicodeToSaveString(Slashed(location), SaveOptions, style) + "\"" +
                           UnicodeToSaveString(
                               GetMoreImgAttributes(LMData, ItemNo, Path, SaveOptions, UseCSS),
                               SaveOptions, style) +
                           GetXHTMLEmptyTagEnd(SaveOptions) + ">");
}

// The picture goes into the package before the drawing is written, because the drawing names it by
// file and by id. Without a picture, style sheet or graphic handler nothing is written and no
// number is used up.
void TLMGraphicItemInfo::SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t,
                                   TLMDocXSavingData* SavingData, bool) {
  TLMStyle* style = ItemStyleSheet(LMData);
  if (!SavingData || !Image || !style || !GlobalGraphicHandler) return;
  // Word reads PNG best: bitmaps and icons go as PNG when they can. A picture with no data has
  // nothing to convert (a bitmap would refuse, losing the whole package): it is stored as it
  // is, an entry of no bytes, as an empty picture of any other kind is.
  std::unique_ptr<TGraphic> converted =
      Image->GetEmpty() ? nullptr : GlobalGraphicHandler->ToPng(*Image);
  // What is stored may be the PNG, but the size below is still taken from the item's Image. The
  // converted picture is freed when the method returns.
  TGraphic& saved = converted ? *converted : *Image;

  // A stated size is already in the style sheet's units; the picture's pixels are brought to the
  // same units first, so that one conversion to EMU serves both.
  const TLMStyleLength w = ImageWidth >= 1 ? ImageWidth : style->PixelsToUnits(Image->GetWidth());
  const TLMStyleLength h =
      ImageHeight >= 1 ? ImageHeight : style->PixelsToUnits(Image->GetHeight());
  // ImageIndex makes the file name unique and DrawingIndex becomes the id of the drawing, so both
  // must move on before they are used below.
  ++SavingData->ImageIndex;
  ++SavingData->DrawingIndex;
  const TLMAnsiString fileName =
      "img" + IntToStrA(SavingData->ImageIndex) + "." +
      UnicodeToSaveStringCP(GlobalGraphicHandler->GetGraphicExt(saved), TLMSaveOptions{}, CP_ACP);
  TStringList& images = SavingData->GetCurCatalog().GetImages();
  images.Add(std::wstring(fileName.begin(), fileName.end()));
  SavingData->AddGraphic(&saved, fileName);
  // The count is read after the picture was added, so it is the picture's 1-based place in the
  // list: the third picture gets prId3. Reading it before Add would give the id of the previous
  // one.
  const TLMAnsiString relId = "prId" + IntToStrA(images.Count());
  WriteOOXMLDrawing(Stream, MakeOOXMLStr(std::wstring(fileName.begin(), fileName.end())), relId,
                    Alt, style->GetAsEMU(w), style->GetAsEMU(h), VAlign,
                    style->GetAsEMU(OuterVSpacing), style->GetAsEMU(OuterHSpacing),
                    SavingData->DrawingIndex, style->GetAsEMU(BorderWidth), BorderColor,
                    BackgroundColor);
}

// Sizes, distances and the line width are expected in EMU. Empty names and titles leave their
// attributes out, and a fill or line that is not wanted adds no element.
void WriteOOXMLDrawing(TStream& Stream, const TLMAnsiString& FileName, const TLMAnsiString& RelId,
                       const std::wstring& Title, int32_t cx, int32_t cy, TLMVAlign VAlign,
                       int32_t DistV, int32_t DistH, int32_t DocPrId, int32_t LineWidth,
                       TColor LineColor, TColor FillColor) {
  static constexpr const char* ns = "http://schemas.openxmlformats.org/drawingml/2006/";
  const TLMAnsiString title =
      Title.empty() ? TLMAnsiString() : " title=\"" + MakeOOXMLAttrStr(Title) + "\"";
  const TLMAnsiString name = FileName.empty() ? TLMAnsiString() : " name=\"" + FileName + "\"";
  TLMAnsiString fill, line;
  if (FillColor != clNone)
    fill =
        "<a:solidFill><a:srgbClr val=\"" + ColorToOOXMLStr(FillColor, false) + "\"/></a:solidFill>";
  // A line needs both a colour and a width above 0; either one missing leaves the picture without
  // a frame.
  if (LineColor != clNone && LineWidth > 0)
    line = "<a:ln w=\"" + IntToStrA(LineWidth) + "\" cmpd=\"sng\"><a:solidFill><a:srgbClr val=\"" +
           ColorToOOXMLStr(LineColor, false) + "\"/></a:solidFill></a:ln>";
  const TLMAnsiString dist = "distT=\"" + U(DistV) + "\" distB=\"" + U(DistV) + "\" distL=\"" +
                             U(DistH) + "\" distR=\"" + U(DistH) + "\"";
  const TLMAnsiString lw = IntToStrA(LineWidth);
  // The effect extent widens the box by the line width on all four sides, so that the frame has
  // room outside the picture.
  const TLMAnsiString extent = "<wp:extent cx=\"" + U(cx) + "\" cy=\"" + U(cy) +
                               "\"/><wp:effectExtent l=\"" + lw + "\" t=\"" + lw + "\" r=\"" + lw +
                               "\" b=\"" + lw + "\"/>";
  TLMAnsiString open, close;
  // Left and right pictures float beside the text, which wraps on the opposite side: a left
  // picture has its text on the right. Other alignments become an inline drawing that sits in the
  // line like a character.
  if (VAlign == lmvaLeft || VAlign == lmvaRight) {
    const bool left = VAlign == lmvaLeft;
    open = "<wp:anchor " + dist +
           " behindDoc=\"0\" locked=\"0\" simplePos=\"0\" layoutInCell=\"1\" allowOverlap=\"0\" "
           "relativeHeight=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
           "relativeFrom=\"column\"><wp:align>" +
           (left ? "left" : "right") +
           "</wp:align></wp:positionH><wp:positionV relativeFrom=\"line\"><wp:posOffset>0"
           "</wp:posOffset></wp:positionV>" +
           extent + "<wp:wrapSquare wrapText=\"" + (left ? "right" : "left") + "\"/>";
    close = "</wp:anchor>";
  } else {
    open = "<wp:inline " + dist + ">" + extent;
    close = "</wp:inline>";
  }
  const TLMAnsiString id = IntToStrA(DocPrId);
  // The size written here must match the one in the extent above. Fill comes before line and both
  // after the geometry, because the DrawingML schema fixes that order.
  WriteLMFText(Stream,
               "<w:drawing>" + open + "<wp:docPr id=\"" + id + "\" name=\"Pic " + id + "\" " +
                   title + "/><wp:cNvGraphicFramePr><a:graphicFrameLocks xmlns:a=\"" + ns +
                   "main\" noChangeAspect=\"1\"/></wp:cNvGraphicFramePr><a:graphic "
                   "xmlns:a=\"" +
                   ns + "main\"><a:graphicData uri=\"" + ns + "picture\"><pic:pic xmlns:pic=\"" +
                   ns + "picture\"><pic:nvPicPr><pic:cNvPr id=\"0\"" + name +
                   "/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + RelId +
                   "\" cstate=\"print\"/><a:stretch><a:fillRect/></a:stretch>"
                   "</pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
                   "cx=\"" +
                   U(cx) + "\" cy=\"" + U(cy) +
                   "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>" + fill + line +
                   "</pic:spPr></pic:pic></a:graphicData></a:graphic>" + close + "</w:drawing>");
}

}  // namespace lectara
