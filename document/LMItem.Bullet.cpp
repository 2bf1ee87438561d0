// Bullet and hotspot items: size, painting, the LMF record with the image list's number, RTF
// pictures, HTML image files saved once per export, and DocX drawings.
#include "document/LMItem.Bullet.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "document/CLMData.h"
#include "document/LMFMisc.h"
#include "document/LMItem.HTMLImage.h"
#include "document/LMItem.Picture.h"
#include "document/LMPictureCheck.h"
#include "document/LMRTFPicture.h"
#include "document/LMSavingData.h"
#include "foundation/LMFuncs.Markup.h"
#include "platform/ImgList.h"
#include "styles/LMGrIn.h"

namespace lectara {

// Puts one image of an application's image list into a line of text, and carries it through
// painting, printing, the LMF record and the RTF, HTML and DocX exports. The hotspot builds on the
// bullet: it adds a second image index and a jump, and reuses the bullet's code by overriding the
// choice of image and extending the record tail. The image list is borrowed, so a record stores
// only the list's number and the document is asked for the list again on reading. HTML export
// draws the image on a solid colour and saves it as a file, which later items of the same export
// can share. The two shared routines at the end take the image list as a parameter and serve
// callers that have no bullet item.
LECTARA_DEFINE_ITEM_CLASS(TLMBulletItemInfo, TLMRectItemInfo)
LECTARA_DEFINE_ITEM_CLASS(TLMHotspotItemInfo, TLMBulletItemInfo)

namespace {

// P must point into a null-terminated string. Blanks are not skipped, so a tail with a trailing
// blank does not count as ended.
bool AtTailEnd(const char* P) { return *P == '\0' || *P == '\r' || *P == '\n'; }

// Turns each char into one wchar_t without decoding, so the result is right only for ASCII text
// such as the picture file names passed to it.
std::wstring Widened(const TLMAnsiString& s) { return std::wstring(s.begin(), s.end()); }

// A location in an HTML attribute needs forward slashes, while a Windows path may come with
// backslashes.
std::wstring Slashed(std::wstring s) {
  for (wchar_t& c : s)
    if (c == L'\\') c = L'/';
  return s;
}

}  // namespace

// ---- Bullet ----

TLMBulletItemInfo::TLMBulletItemInfo(TPersistent* LMData) : TLMRectItemInfo(LMData) {
  // The number that tells this item kind from others. The hotspot's constructor runs after this
  // one and replaces it with its own.
  StyleNo = -6;
}

TLMBulletItemInfo::TLMBulletItemInfo(TPersistent* LMData, int32_t AImageIndex,
                                     TCustomImageList* AImageList, TLMVAlign AVAlign)
    : TLMRectItemInfo(LMData), ImageList(AImageList), ImageIndex(AImageIndex) {
  StyleNo = -6;
  VAlign = AVAlign;
}

// Paint asks for the image through this virtual method, so a descendant changes its hover image by
// overriding it alone.
int32_t TLMBulletItemInfo::GetImageIndex(bool) { return ImageIndex; }

// The source may be another kind of item, in which case only the inherited part is taken over. The
// image list pointer is copied, not the list, so both items then show images of the same list.
void TLMBulletItemInfo::Assign(const TCustomLMItemInfo* Source) {
  if (const auto* src = dynamic_cast<const TLMBulletItemInfo*>(Source)) {
    ImageList = src->ImageList;
    ImageIndex = src->ImageIndex;
    NoHTMLImageSize = src->NoHTMLImageSize;
  }
  TLMRectItemInfo::Assign(Source);
}

bool TLMBulletItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  // An item read from a file whose image list the document could not supply ends up here as not
  // valid.
  if (Prop == lmbpValid) return ImageList != nullptr;
  return TLMRectItemInfo::GetBoolValue(Prop);
}

bool TLMBulletItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  if (Prop == lmbpDisplayActiveState) return true;
  return TLMRectItemInfo::GetBoolValueEx(Prop, LMStyle);
}

// ---- Size ----

int32_t TLMBulletItemInfo::GetImageWidth(TLMStyle*) {
  // An item without a list measures 0 and keeps only its border, so layout can run before a list
  // is known.
  return ImageList ? ImageList->GetWidth() : 0;
}

int32_t TLMBulletItemInfo::GetImageHeight(TLMStyle*) {
  return ImageList ? ImageList->GetHeight() : 0;
}

int32_t TLMBulletItemInfo::GetWidth(TLMStyle* LMStyle) {
  // The border counts on both sides: a 16-pixel image with a 3-pixel border gives 16 + 2 × 3 = 22.
  return SaturatedAddTwice(GetImageWidth(LMStyle), BorderWidthPixels(LMStyle));
}

int32_t TLMBulletItemInfo::GetHeight(TLMStyle* LMStyle) {
  return SaturatedAddTwice(GetImageHeight(LMStyle), BorderHeightPixels(LMStyle));
}

int32_t TLMBulletItemInfo::GetWidthEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) {
  return OuterWidthDevice(GetImageWidth(LMStyle), LMStyle, sad);
}

int32_t TLMBulletItemInfo::GetHeightEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) {
  return OuterHeightDevice(GetImageHeight(LMStyle), LMStyle, sad);
}

// An image cannot be broken across lines, so the narrowest width is the full outer width.
int32_t TLMBulletItemInfo::GetMinWidth(const TLMScreenAndDevice* sad, TCanvas*,
                                       TPersistent* LMData) {
  return GetWidthEx(ItemStyleSheet(LMData), sad);
}

// ---- Painting, printing ----

void TLMBulletItemInfo::Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State,
                              TLMDrawLineInfo* dli, TPersistent* LMData, bool ForMetafile) {
  // The inherited painting comes first so that the image lies on top of it. It also happens when
  // the check below finds no list and skips the image.
  TLMRectItemInfo::Paint(x, y, Canvas, State, dli, LMData, ForMetafile);
  TLMStyle* style = ItemStyleSheet(LMData);
  if (!Canvas || !style || !ImageList) return;
  // clNone means no selection tint. A selected item takes one of two colours, depending on whether
  // the control has the focus.
  TColor sel = clNone;
  if (State.Contains(TLMItemDrawState::lmidsSelected))
    sel = State.Contains(TLMItemDrawState::lmidsControlFocused) ? style->GetSelColor()
                                                                : style->GetInactiveSelColor();
  // The given x and y are the outer corner, so the image moves inwards by the border: x = 10 with
  // a 3-pixel border draws at 13.
  style->GetGraphicInterface().DrawImageList(
      *Canvas, *ImageList, GetImageIndex(State.Contains(TLMItemDrawState::lmidsHover)),
      SaturatedAdd(x, BorderWidthPixels(style)), SaturatedAdd(y, BorderHeightPixels(style)), sel);
}

// Draws the bare image at the corner of the bitmap, without a border offset, and always the normal
// image, as paper has no mouse over it. A null bitmap is not an error: the result is true either
// way.
bool TLMBulletItemInfo::PrintToBitmap(TBitmap* Bkgnd, bool, TLMScroller*, TLMDrawLineInfo*, int32_t,
                                      TLMColorMode) {
  if (!Bkgnd) return true;
  TCanvas& canvas = Bkgnd->GetCanvas();
  // Without a colour of its own the item leaves the bitmap as it came, so whatever is already
  // there shows through the transparent parts of the image.
  if (BackgroundColor != clNone) {
    canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
    canvas.GetBrush().SetColor(BackgroundColor);
    canvas.FillRect(TRect(0, 0, Bkgnd->GetWidth(), Bkgnd->GetHeight()));
  }
  if (ImageList) ImageList->Draw(canvas, 0, 0, ImageIndex, true);
  return true;
}

// ---- LMF ----

TLMRawByteString TLMBulletItemInfo::SaveLMFHeaderTail(TPersistent*) {
  // The list's Tag is its number in the file: Tag 2 and image 5 give "2 5". An item without a list
  // writes 0. Reading hands this number back to the document, so an application must be able to
  // find the list by its Tag.
  return std::to_string(ImageList ? ImageList->Tag : 0) + " " + IntToStrA(ImageIndex);
}

// Without a list there is no count to check against, so even a negative index passes. With 4
// images, 0 to 3 pass.
bool TLMBulletItemInfo::HasImageIndex(int32_t Index) const {
  return !ImageList || (Index >= 0 && Index < ImageList->GetCount());
}

// The warning is recorded before the option is looked at, so a corrected index is reported too.
// With 4 images, index 7 becomes 0 when the document has the option and otherwise returns false,
// which fails the record.
bool TLMBulletItemInfo::CheckReadImageIndex(int32_t& Index, TPersistent* LMData) {
  if (HasImageIndex(Index)) return true;
  AddLMFWarning(LMData, lmfwConvLargeImageIdx);
  TCustomLMData* doc = ItemDocument(LMData);
  if (!doc || !doc->GetLMFOptions().Contains(lmfoConvLargeImageIdxToZero)) return false;
  Index = 0;
  return true;
}

// Takes two numbers from the text and moves P past what was consumed, also on failure. From "2 5
// 6" it takes list 2 and image 5 and leaves the rest for the hotspot to read.
bool TLMBulletItemInfo::ReadLMFHeaderTail(const char*& P, TPersistent* LMData, bool, bool&) {
  std::string_view rest(P, std::strlen(P));
  const size_t before = rest.size();
  int64_t listNo = 0;
  const bool ok = ReadLMFInteger64(rest, listNo) && ReadLMFInteger(rest, ImageIndex);
  P += before - rest.size();
  if (!ok) return false;
  TCustomLMData* doc = ItemDocument(LMData);
  // The list must be set before the index is checked, since the check uses its count. When no list
  // is found any index is accepted, and the item is read but not valid.
  ImageList = doc ? doc->LMFImageListNeeded(std::to_wstring(listNo)) : nullptr;
  return CheckReadImageIndex(ImageIndex, LMData);
}

// The first line after the header is the name and the later ones are extra properties, the order
// in which SaveBulletLMF writes them. The result is always true, so a property line that is not
// understood does not fail the record.
bool TLMBulletItemInfo::ReadLMFLine(const TLMRawByteString& s, TPersistent*, int32_t&,
                                    int32_t LineNo, int32_t, TLMRawByteString& Name, TLMFReadMode&,
                                    TLMFReadState&, bool UTF8Strings, bool&) {
  if (LineNo == 0)
    Name = s;
  else
    ReadExtraPropertyLine(s, UTF8Strings);
  return true;
}

// The conditions here must match those in SaveLMFExtraProperties, because this count goes into the
// record header and tells how many lines follow.
int32_t TLMBulletItemInfo::GetLMFExtraPropertyCount() {
  return TLMRectItemInfo::GetLMFExtraPropertyCount() + (NoHTMLImageSize ? 1 : 0) +
         (Alt.empty() ? 0 : 1);
}

void TLMBulletItemInfo::SaveLMFExtraProperties(TStream& Stream) {
  TLMRectItemInfo::SaveLMFExtraProperties(Stream);
  if (NoHTMLImageSize) WriteExtraIntProperty(Stream, lmepNoHTMLImageSize, 1);
  if (!Alt.empty()) WriteExtraStrProperty(Stream, lmespAlt, Alt);
}

void TLMBulletItemInfo::SaveBulletLMF(TStream& Stream, TPersistent* LMData, int32_t ParaNo,
                                      const TLMRawByteString& Name, bool ForceSameAsPrev,
                                      bool WithVAlign) {
  // Baseline alignment gets no line, and the header count below must agree with that.
  const bool valign = WithVAlign && VAlign != lmvaBaseline;
  // The line count includes the name. With no inherited properties, a size flag, an alternative
  // text and an alignment give 2 + 2 = 4 lines: name, alignment, flag and text.
  WriteNonTextLMFHeader(Stream, *this, LMData,
                        SaturatedAdd(GetLMFExtraPropertyCount(), valign ? 2 : 1), ParaNo,
                        ForceSameAsPrev, 0);
  WriteLMFLine(Stream, Name);
  if (valign) WriteExtraIntProperty(Stream, lmepVAlign, VAlign);
  SaveLMFExtraProperties(Stream);
}

void TLMBulletItemInfo::SaveLMF(TStream& Stream, TPersistent* LMData, int32_t, int32_t ParaNo,
                                const TLMRawByteString& Name, TLMMultiDrawItemPart*,
                                bool ForceSameAsPrev, const TLMScreenAndDevice*) {
  SaveBulletLMF(Stream, LMData, ParaNo, Name, ForceSameAsPrev, true);
}

// ---- Extra properties ----

bool TLMBulletItemInfo::SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value) {
  if (Prop != lmepNoHTMLImageSize) return TLMRectItemInfo::SetExtraIntProperty(Prop, Value);
  NoHTMLImageSize = Value != 0;
  return true;
}

bool TLMBulletItemInfo::GetExtraIntProperty(TLMExtraItemProperty Prop, int32_t& Value) {
  if (Prop != lmepNoHTMLImageSize) return TLMRectItemInfo::GetExtraIntProperty(Prop, Value);
  Value = NoHTMLImageSize ? 1 : 0;
  return true;
}

// True means that the property is known, not that the value was taken: an index outside the list
// leaves ImageIndex as it was, without a warning.
bool TLMBulletItemInfo::SetExtraIntPropertyEx(int32_t Prop, int32_t Value) {
  if (Prop != 200) return TLMRectItemInfo::SetExtraIntPropertyEx(Prop, Value);
  if (HasImageIndex(Value)) ImageIndex = Value;
  return true;
}

bool TLMBulletItemInfo::GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) {
  if (Prop != 200) return TLMRectItemInfo::GetExtraIntPropertyEx(Prop, Value);
  Value = ImageIndex;
  return true;
}

bool TLMBulletItemInfo::SetExtraStrProperty(TLMExtraItemStrProperty Prop,
                                            const TLMUnicodeString& Value) {
  if (Prop != lmespAlt) return TLMRectItemInfo::SetExtraStrProperty(Prop, Value);
  Alt = Value;
  return true;
}

bool TLMBulletItemInfo::GetExtraStrProperty(TLMExtraItemStrProperty Prop, TLMUnicodeString& Value) {
  if (Prop != lmespAlt) return TLMRectItemInfo::GetExtraStrProperty(Prop, Value);
  Value = Alt;
  return true;
}

// ---- RTF, HTML, DocX ----

void TLMBulletItemInfo::SaveRTF(TStream& Stream, TPersistent* LMData, int32_t, int32_t,
                                TLMRTFSavingData&, TLMRTFDocType, bool HiddenParent) {
  TCustomLMData* doc = ItemDocument(LMData);
  const bool hidden = Hidden || HiddenParent;
  // Hidden text is an RTF group of its own. The closing brace below hangs on the same flag, so the
  // braces balance even when the image writes nothing.
  if (hidden) WriteLMFText(Stream, "{\\v");
  SaveImageListImageToRTF(Stream, ImageList, ImageIndex,
                          doc ? doc->GetRTFOptions() : LMDefaultRTFOptions);
  if (hidden) WriteLMFText(Stream, "}");
}

void TLMBulletItemInfo::SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                   const TLMRawByteString&, const TLMUnicodeString& Path,
                                   const TLMUnicodeString& imgSavePrefix, int32_t& imgSaveNo,
                                   TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                                   TLMList* Bullets, TLMHTMLListCSSList*) {
  TCustomLMData* doc = ItemDocument(LMData);
  if (!doc) return;
  TLMStyle* style = doc->GetLMStyle();
  // The image file has no transparency, so its transparent parts are filled with this colour: the
  // item's own, or else that of the page.
  const TColor back = BackgroundColor != clNone ? BackgroundColor : CurrentFileColor;
  std::wstring location;
  bool doDefault = true;
  // The application may save the image itself, setting the location and clearing doDefault. If
  // doDefault stays true, the routine below clears the location and works it out anew.
  doc->HTMLSaveImage(doc, ItemNo, Path, back, location, doDefault);
  if (doDefault)
    GetHTMLBulletImageLocation(ImageList, ImageIndex, nullptr, location, LMData, ItemNo, Path,
                               imgSavePrefix, imgSaveNo, back, SaveOptions, Bullets);
  // An image that does not exist (or was not saved) leaves no broken tag behind.
  if (location.empty()) return;

  TLMAnsiString attrs;
  // Puts a blank between attributes but none before the first.
  const auto add = [&attrs](const TLMAnsiString& a) { attrs += (attrs.empty() ? "" : " ") + a; };
  if (UseCSS)
    if (const TLMAnsiString css = GetRectItemCSS(this, style); !css.empty())
      add("style=\"" + css + "\"");
  // With CSS the attribute is written even when the text is empty; without CSS only when there is
  // text.
  if (!Alt.empty() || UseCSS)
    add("alt=\"" + UnicodeToSaveString(MakeHTMLTextW(Alt), SaveOptions, style) + "\"");
  if (!GetHint().empty()) add(UnicodeToSaveString(GetHintForExport(lmsfHTML, GetHint()), SaveOptions, style));
  if (!UseCSS && Spacing > 0) add(GetHTMLImageSpacing(*this, style, SaveOptions));
  // The blanks part the attributes from the text before them and from src after them. With no
  // attributes, the blank before src has to come from the border and size text.
  if (!attrs.empty()) attrs = " " + attrs + " ";
  WriteLMFText(Stream, "<img" +
                           GetHTMLImageBorderAndSize(SaveOptions, GetImageWidth(style),
                                                     GetImageHeight(style), NoHTMLImageSize) +
                           attrs + "src=\"" + UnicodeToSaveString(location, SaveOptions, style) +
                           "\"" + GetXHTMLEmptyTagEnd(SaveOptions) + ">");
}

void TLMBulletItemInfo::SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t,
                                  TLMDocXSavingData* SavingData, bool) {
  TLMStyle* style = ItemStyleSheet(LMData);
  if (!SavingData || !style) return;
  // DocX measures drawings in EMU, so the pixel size goes through the style sheet's units first.
  const int32_t cx = style->GetAsEMU(style->PixelsToUnits(GetImageWidth(style)));
  const int32_t cy = style->GetAsEMU(style->PixelsToUnits(GetImageHeight(style)));
  // Raised before use, so each drawing gets a new number. A number is used up even when the image
  // cannot be added.
  ++SavingData->DrawingIndex;
  TLMAnsiString fileName, relId;
  SavingData->AddImageListImage(ImageList, ImageIndex, fileName, relId);
  // An empty relation means there is no stored picture to point to, so an empty text element is
  // written instead of a drawing.
  if (relId.empty()) {
    WriteLMFText(Stream, "<w:t/>");
    return;
  }
  WriteOOXMLDrawing(Stream, MakeOOXMLStr(Widened(fileName)), relId, Alt, cx, cy, VAlign,
                    style->GetAsEMU(OuterVSpacing), style->GetAsEMU(OuterHSpacing),
                    SavingData->DrawingIndex, 0, clNone, clNone);
}

// ---- Hotspot ----

TLMHotspotItemInfo::TLMHotspotItemInfo(TPersistent* LMData) : TLMBulletItemInfo(LMData) {
  // Replaces the number the bullet's constructor has just set.
  StyleNo = -4;
}

TLMHotspotItemInfo::TLMHotspotItemInfo(TPersistent* LMData, int32_t AImageIndex,
                                       int32_t AHotImageIndex, TCustomImageList* AImageList,
                                       TLMVAlign AVAlign)
    : TLMBulletItemInfo(LMData, AImageIndex, AImageList, AVAlign), HotImageIndex(AHotImageIndex) {
  StyleNo = -4;
}

int32_t TLMHotspotItemInfo::GetImageIndex(bool Hot) { return Hot ? HotImageIndex : ImageIndex; }

void TLMHotspotItemInfo::Assign(const TCustomLMItemInfo* Source) {
  // A plain bullet as the source has no hot image, so the present HotImageIndex stays.
  if (const auto* src = dynamic_cast<const TLMHotspotItemInfo*>(Source))
    HotImageIndex = src->HotImageIndex;
  TLMBulletItemInfo::Assign(Source);
}

// The hotspot is a link that can take the focus. It reports different hot and cold looks only when
// its two indexes differ; with equal ones, moving the mouse over it changes nothing.
bool TLMHotspotItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  switch (Prop) {
    case lmbpJump:
    case lmbpAllowsFocus:
    case lmbpXORFocus:
      return true;
    case lmbpHotColdJump:
      return ImageIndex != HotImageIndex;
    default:
      return TLMBulletItemInfo::GetBoolValueEx(Prop, LMStyle);
  }
}

TLMRawByteString TLMHotspotItemInfo::SaveLMFHeaderTail(TPersistent* LMData) {
  return TLMBulletItemInfo::SaveLMFHeaderTail(LMData) + " " + IntToStrA(HotImageIndex);
}

// The bullet's part must be read first: it moves P to the third number and sets the list that the
// hot index is checked against. "2 5 6" gives images 5 and 6, while "2 5" gives 5 for both. A hot
// index outside the list is treated like a cold one: it becomes 0 or fails the record.
bool TLMHotspotItemInfo::ReadLMFHeaderTail(const char*& P, TPersistent* LMData, bool UTF8Strings,
                                           bool& AssStyleNameUsed) {
  if (!TLMBulletItemInfo::ReadLMFHeaderTail(P, LMData, UTF8Strings, AssStyleNameUsed)) return false;
  // Older files end the tail here: the hot image is the cold one.
  if (AtTailEnd(P)) {
    HotImageIndex = ImageIndex;
    return true;
  }
  std::string_view rest(P, std::strlen(P));
  const size_t before = rest.size();
  const bool ok = ReadLMFInteger(rest, HotImageIndex);
  P += before - rest.size();
  return ok && CheckReadImageIndex(HotImageIndex, LMData);
}

void TLMHotspotItemInfo::SaveLMF(TStream& Stream, TPersistent* LMData, int32_t, int32_t ParaNo,
                                 const TLMRawByteString& Name, TLMMultiDrawItemPart*,
                                 bool ForceSameAsPrev, const TLMScreenAndDevice*) {
  // False leaves out the alignment line, and with it one line of the header count.
  SaveBulletLMF(Stream, LMData, ParaNo, Name, ForceSameAsPrev, false);
}

// Needs LMData to be a document that is also formatted; otherwise nothing happens. The item's jump
// number is counted from the document's first one: jump 3 in a document starting at 100 is
// reported as 103.
void TLMHotspotItemInfo::Execute(TPersistent* LMData) {
  auto* formatted = dynamic_cast<ILMItemFormattedData*>(LMData);
  TCustomLMData* doc = ItemDocument(LMData);
  if (formatted && doc) formatted->DoJump(GetJumpID() + doc->FFirstJumpNo);
}

// Handles only its own number and passes the others on, so 200 still sets the normal image.
bool TLMHotspotItemInfo::SetExtraIntPropertyEx(int32_t Prop, int32_t Value) {
  if (Prop != 201) return TLMBulletItemInfo::SetExtraIntPropertyEx(Prop, Value);
  if (HasImageIndex(Value)) HotImageIndex = Value;
  return true;
}

bool TLMHotspotItemInfo::GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) {
  if (Prop != 201) return TLMBulletItemInfo::GetExtraIntPropertyEx(Prop, Value);
  Value = HotImageIndex;
  return true;
}

// ---- Shared routines ----

void SaveImageListImageToRTF(TStream& Stream, TCustomImageList* ImageList, int32_t Index,
                             TLMRTFOptions RTFOptions) {
  // Leaves before the opening brace is written, so a missing image adds nothing to the stream.
  if (!ImageList || Index < 0 || Index >= ImageList->GetCount()) return;
  // The picture goes as hex text whatever the binary option says.
  RTFOptions = RTFOptions - TLMRTFOptions{lmrtfSavePicturesBinary};
  if (RTFOptions.Contains(lmrtfSaveBitmapDefault)) {
    TBitmap bmp;
    // The bitmap is fetched before any output, so a failure here cannot leave a group open.
    if (!ImageList->GetBitmap(Index, bmp)) return;
    const int32_t w = bmp.GetWidth(), h = bmp.GetHeight();
    // The row length is the distance between two scan lines, so it takes at least two rows to
    // measure. It can be negative for a bitmap stored bottom-up, hence the absolute value. A
    // bitmap of one row writes its pixel width.
    const int32_t rowBytes = h >= 2 ? std::abs(bmp.GetScanLineWidth()) : w;
    // The goal sizes are in twips: at 96 pixels per inch a pixel is 1440 / 96 = 15, so 16 pixels
    // become 240.
    WriteLMFText(Stream, "{\\pict\\dibitmap0\\wbmwidthbytes" + IntToStrA(rowBytes) + "\\picw" +
                             IntToStrA(w) + "\\pich" + IntToStrA(h) + "\\picwgoal" +
                             IntToStrA(w * 15) + "\\pichgoal" + IntToStrA(h * 15) + " ");
    // Without the 14-byte bitmap file header.
    WritePictureData(Stream, bmp, 14, RTFOptions);
  } else {
    TMetafile mf;
    mf.SetSize(ImageList->GetWidth(), ImageList->GetHeight());
    {
      // The metafile receives its drawing when the canvas is destroyed, so the inner block must
      // close before the metafile is used.
      TMetafileCanvas canvas(mf, nullptr);
      ImageList->Draw(canvas, 0, 0, Index, true);
    }
    // The picture is announced as a Windows metafile, so the data must be in the old format and
    // not the enhanced one.
    mf.SetEnhanced(false);
    WriteLMFText(Stream, "{\\pict\\wmetafile1\\picw" + IntToStrA(mf.GetWidth()) + "\\pich" +
                             IntToStrA(mf.GetHeight()) + " ");
    // Without the 22-byte placeable header.
    WritePictureData(Stream, mf, 22, RTFOptions);
  }
  WriteLMFText(Stream, "}");
}

// Looks for a file already saved, and otherwise draws the image on a filled bitmap and has the
// document save it. ImageList wins when both it and Graphic are given. Every early return before
// the save leaves Location empty, which SaveToHTML takes as no image.
void GetHTMLBulletImageLocation(TCustomImageList* ImageList, int32_t Index, TGraphic* Graphic,
                                std::wstring& Location, TPersistent* LMData, int32_t ItemNo,
                                const std::wstring& Path, const std::wstring& ImgSavePrefix,
                                int32_t& ImgSaveNo, TColor BackColor, TLMSaveOptions SaveOptions,
                                TLMList* Bullets) {
  Location.clear();
  // The back colour is part of the match because it is drawn into the file: one image on white and
  // on grey needs two files. Without a Bullets list every call saves anew. The cast requires that
  // the list holds nothing but TLMHTMLBulletInfo objects.
  if (Bullets)
    for (int i = 0; i < Bullets->Count(); ++i) {
      const auto* b = static_cast<const TLMHTMLBulletInfo*>(Bullets->Get(i));
      if (b->ImageList == ImageList && b->ImageIndex == Index && b->Graphic == Graphic &&
          b->BackColor == BackColor) {
        Location = b->FileName;
        return;
      }
    }
  TCustomLMData* doc = ItemDocument(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  if (!style) return;
  int32_t w = 0, h = 0;
  if (ImageList) {
    if (Index < 0 || Index >= ImageList->GetCount()) return;
    w = ImageList->GetWidth();
    h = ImageList->GetHeight();
  } else {
    // A picture's stated size comes from a file: never ask for a bitmap too large to make.
    if (!Graphic || !IsConvertibleGraphic(*Graphic)) return;
    w = Graphic->GetWidth();
    h = Graphic->GetHeight();
  }
  // 24 bits per pixel leave no room for transparency, so the whole area is filled before the image
  // is drawn over it.
  TBitmap bmp(w, h, TPixelFormat::pf24bit);
  TCanvas& canvas = bmp.GetCanvas();
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  // White stands in when there is no back colour. The record and the save call still get clNone,
  // so a later search with clNone finds this file.
  const TColor fill = BackColor == clNone ? clWhite : BackColor;
  canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  canvas.GetBrush().SetColor(fill);
  canvas.GetPen().SetColor(fill);
  gi.FillRect(canvas, TRect(0, 0, w, h));
  if (ImageList)
    gi.DrawImageList(canvas, *ImageList, Index, 0, 0, clNone);
  else
    gi.DrawGraphic(canvas, 0, 0, *Graphic);
  Location = Slashed(doc->DoSavePicture(lmsfHTML, doc, ItemNo, ImgSavePrefix, Path, ImgSaveNo,
                                        SaveOptions.Contains(lmsoOverrideImages), BackColor, bmp));
  // Only a successful save is remembered, so the next item with the same image tries again after a
  // failure.
  if (Bullets && !Location.empty()) {
    // The record keeps bare pointers to the list and the graphic, so both must outlive the
    // export's list. Nothing here frees the record; that falls to whoever owns Bullets.
    auto* record = new TLMHTMLBulletInfo();
    record->FileName = Location;
    record->ImageList = ImageList;
    record->ImageIndex = Index;
    record->BackColor = BackColor;
    record->Graphic = Graphic;
    Bullets->Add(record);
  }
}

}  // namespace lectara
