// The bases of the rectangular item kinds (pictures, controls, tabs, bullets, labels) and of
// the full-line kinds (breaks, tables): the rectangle's box model, vertical alignment, frame
// painting, LMF header tail and extra lines, CSS text, and the print draw item that splits a
// tall rectangular item over pages.
#pragma once

#include <cstdint>

#include "document/LMItem.NonText.h"

namespace lectara {

class TCustomLMData;
enum TLMFWarning : uint8_t;

// Vertical placement of a rectangular item in its line; the last two float the item at the
// left or right side. Stored as its number in LMF header tails.
enum TLMVAlign : uint8_t {
  lmvaBaseline,
  lmvaMiddle,
  lmvaAbsTop,
  lmvaAbsBottom,
  lmvaAbsMiddle,
  lmvaLeft,
  lmvaRight,
};
inline constexpr int32_t LMVAlignLast = lmvaRight;
// A stored number outside the enumeration becomes the baseline.
TLMVAlign VAlignFromNumber(int32_t Value);

// Items that take a whole line (breaks, tables).
class TLMFullLineItemInfo : public TLMNonTextItemInfo {
  LECTARA_ITEM_CLASS(TLMFullLineItemInfo)
 public:
  using TLMNonTextItemInfo::TLMNonTextItemInfo;
  bool GetBoolValue(TLMItemBoolProperty Prop) const override;
};

// Small rectangular kinds without a box of their own (tabs, list markers).
class TLMSimpleRectItemInfo : public TLMNonTextItemInfo {
  LECTARA_ITEM_CLASS(TLMSimpleRectItemInfo)
 public:
  using TLMNonTextItemInfo::TLMNonTextItemInfo;
};

// A rectangle placed in a line like a large character. Per side: content, Spacing (padding),
// BorderWidth, outer spacing; all lengths in the style sheet's units.
class TLMRectItemInfo : public TLMSimpleRectItemInfo {
  LECTARA_ITEM_CLASS(TLMRectItemInfo)
 public:
  explicit TLMRectItemInfo(TPersistent* LMData);

  // ---- Fields ----
  // Smallest height (pixels) of a page part when split; 0 or less: never split.
  int32_t FMinHeightOnPage = 0;
  TLMVAlign VAlign = lmvaBaseline;
  // Shift of a baseline-aligned item: percent of its height, or a length when VShiftAbs.
  int32_t VShift = 0;
  bool VShiftAbs = false;
  TLMStyleLength Spacing = 1;
  TLMStyleLength BorderWidth = 0;
  TLMStyleLength OuterHSpacing = 0;
  TLMStyleLength OuterVSpacing = 0;
  TColor BackgroundColor = clNone;
  TColor BorderColor = 0;

  int32_t GetMinHeightOnPage() const { return FMinHeightOnPage; }
  void SetMinHeightOnPage(int32_t Value) { FMinHeightOnPage = Value; }

  // ---- Overrides ----
  void Assign(const TCustomLMItemInfo* Source) override;
  using TLMNonTextItemInfo::Assign;
  // Spacing + BorderWidth + outer spacing; the sum saturates at the 32-bit range.
  TLMStyleLength GetBorderWidth() override;
  TLMStyleLength GetBorderHeight() override;
  void ConvertToDifferentUnits(TLMStyleUnits NewUnits, TLMStyle* LMStyle, bool Recursive) override;
  bool GetBoolValue(TLMItemBoolProperty Prop) const override;
  // The vertical alignment; an empty tail is the baseline.
  bool ReadLMFHeaderTail(const char*& P, TPersistent* LMData, bool UTF8Strings,
                         bool& AssStyleNameUsed) override;
  TLMRawByteString SaveLMFHeaderTail(TPersistent* LMData) override;
  int32_t GetLMFExtraPropertyCount() override;
  void SaveLMFExtraProperties(TStream& Stream) override;
  bool SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value) override;
  bool GetExtraIntProperty(TLMExtraItemProperty Prop, int32_t& Value) override;
  // The frame: background (or selection), border, current-item mark, hidden-text mark.
  void Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State, TLMDrawLineInfo* dli,
             TPersistent* LMData, bool ForMetafile) override;

  // ---- Pixel sizes of the box (screen pixels; saturating) ----
  int32_t BorderWidthPixels(const TLMStyle* LMStyle);
  int32_t BorderHeightPixels(const TLMStyle* LMStyle);
  // The same in device pixels of sad (screen pixels when nullptr).
  int32_t BorderWidthDevice(const TLMStyle* LMStyle, const TLMScreenAndDevice* sad);
  int32_t BorderHeightDevice(const TLMStyle* LMStyle, const TLMScreenAndDevice* sad);
  // Content of ContentWidth (ContentHeight) screen pixels in its box, in device pixels of sad.
  int32_t OuterWidthDevice(int32_t ContentWidth, const TLMStyle* LMStyle,
                           const TLMScreenAndDevice* sad);
  int32_t OuterHeightDevice(int32_t ContentHeight, const TLMStyle* LMStyle,
                            const TLMScreenAndDevice* sad);
};

// ---- Small saturating arithmetic for sizes made of stored lengths ----
int32_t SaturatedAdd(int64_t a, int64_t b);
// a + 2 × b.
int32_t SaturatedAddTwice(int64_t a, int64_t b);

// ---- LMF ----
// The header line of a non-text item's record, "%d %d %s %d %d %s %s": style number, line
// count, paragraph field, options (bits 0..5), read type, tag field, header tail.
void WriteNonTextLMFHeader(TStream& Stream, TCustomLMItemInfo& Item, TPersistent* LMData,
                           int32_t LineCount, int32_t ParaNo, bool ForceSameAsPrev,
                           int32_t ReadType);

// The record of an item whose body (a picture, a component) may be stored: the header and the
// name line, and, when no body is stored, the extra lines that end the record. With a body the
// line count is the extra lines + 3 (name, class, body), read type 2 when binary, else 0.
struct TLMBodyRecordMode {
  bool Body;
  bool Binary;
};
TLMBodyRecordMode WriteBodyRecordStart(TStream& Stream, TLMRectItemInfo& Item, TPersistent* LMData,
                                       int32_t ParaNo, const TLMRawByteString& Name,
                                       bool ForceSameAsPrev, bool WithBody);

// ---- The document an item is handed ----
TCustomLMData* ItemDocument(TPersistent* LMData);
// Its style sheet; nullptr without a document or style sheet.
TLMStyle* ItemStyleSheet(TPersistent* LMData);
void AddLMFWarning(TPersistent* LMData, TLMFWarning Warning);

// ---- CSS and HTML helpers ----
// "vertical-align : …;" for a shifted baseline item; empty otherwise.
TLMAnsiString GetVShiftCSS(TLMRectItemInfo* Item, TLMStyle* LMStyle);
// "vertical-align: middle;" or "float: left;"; empty for the baseline.
TLMAnsiString GetVAlignCSS(const TLMRectItemInfo* Item);
// The box's declarations, space-separated.
TLMAnsiString GetRectItemCSS(TLMRectItemInfo* Item, TLMStyle* LMStyle);
TLMAnsiString GetHTMLImageBorderAndSize(TLMSaveOptions SaveOptions, int32_t Width, int32_t Height,
                                        bool NoSize);

// ---- Printing split items ----

class TLMStoreSubLMData;

// A draw item printed over several pages; owns its page parts. It keeps the extra space of a
// line-height draw item, so that a tall picture's line spacing counts when pages are split
// and drawn. FootnoteLMDataList arguments are the page's list of footnote documents.
class TLMMultiDrawItemInfo : public TLMDrawLineInfo {
 public:
  TLMMultiDrawItemInfo() = default;
  TLMMultiDrawItemInfo(const TLMMultiDrawItemInfo&) = delete;
  TLMMultiDrawItemInfo& operator=(const TLMMultiDrawItemInfo&) = delete;

  int PartCount() const { return FPartsList.Count(); }
  TLMMultiDrawItemPart* GetPart(int Index) const {
    return static_cast<TLMMultiDrawItemPart*>(FPartsList.Get(Index));
  }
  // Takes ownership.
  void AddPart(TLMMultiDrawItemPart* Part) { FPartsList.Add(Part); }
  // Replaces the entry without freeing the old part.
  void PutPart(int Index, TLMMultiDrawItemPart* Part) { FPartsList.Put(Index, Part); }
  TLMList& GetPartsList() { return FPartsList; }

  int32_t FExtraSpaceAbove = 0;  // pixels
  int32_t FExtraSpaceBelow = 0;
  int32_t GetExtraSpaceAbove() const override { return FExtraSpaceAbove; }
  void SetExtraSpaceAbove(int32_t value) override { FExtraSpaceAbove = value; }
  int32_t GetExtraSpaceBelow() const override { return FExtraSpaceBelow; }
  void SetExtraSpaceBelow(int32_t value) override { FExtraSpaceBelow = value; }

  // ---- Pagination (the base keeps no footnotes and no sub-documents) ----
  // Forgets the parts: a moved page break made them wrong.
  virtual void ResetPages(TList*& FootnoteLMDataList, int32_t& ReleasedHeightAfterFootnotes,
                          bool FootnotesChangeHeight);
  virtual void UnformatLastPage(TList*& FootnoteLMDataList,
                                int32_t& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight);
  virtual void AddAllFootnotes(TList*& FootnoteLMDataList, int32_t& Height,
                               bool FootnotesChangeHeight);
  virtual void DecHeightByFootnotes(int32_t& Height, bool& ThisPageHasFootnotes);
  virtual void RemoveAllFootnotes(TList*& FootnoteLMDataList, int32_t& Height,
                                  bool FootnotesChangeHeight);
  // On which part a position of a sub-document lies and which printable data shows it.
  virtual bool GetPartNo(TCustomLMData* LMData, int32_t ItemNo, int32_t OffsInItem,
                         int32_t& PartNo, int32_t& LocalPageNo, int32_t& LocalPageCount,
                         TCustomLMData*& PtLMData);
  // Where a sub-document is drawn on a part (inner and outer boxes, origin).
  virtual bool GetSubDocCoords(TLMStoreSubLMData* Location, int32_t Part, TRect& InnerCoords,
                               TRect& OuterCoords, TPoint& Origin);
  virtual int32_t GetLocalPageNoFor(TLMStoreSubLMData* Location, int32_t Part);
  virtual TCustomLMData* GetPrintableLMDataFor(TLMStoreSubLMData* Location);

  TLMList FPartsList;  // owned parts, first page first
};

// One page part of a split rectangular item: a slice of its content (screen pixels).
class TLMImagePrintPart : public TLMMultiDrawItemPart {
 public:
  using TLMMultiDrawItemPart::TLMMultiDrawItemPart;
  int32_t ImgTop = 0;
  int32_t ImgHeight = 0;
  int32_t GetImageHeight() const override { return ImgHeight; }
  int32_t GetSoftPageBreakInfo() const override { return ImgTop; }
};

// The printing draw item of a rectangular item that may be split over pages.
class TLMMultiImagePrintInfo : public TLMMultiDrawItemInfo {
 public:
  TLMMultiImagePrintInfo(TLMRectItemInfo* AItem, TCustomLMData* LMData)
      : FItem(AItem), FLMData(LMData) {}

  TLMImagePrintPart* GetImagePart(int Index) const {
    return static_cast<TLMImagePrintPart*>(GetPart(Index));
  }

  bool InitSplit(const TLMScreenAndDevice* sad, bool IgnorePageBreaks) override;
  bool CanSplitFirst(int32_t Y, const TLMScreenAndDevice* sad, bool FirstOnPage,
                     bool PageHasFootnotes, bool FootnotesChangeHeight,
                     bool IgnorePageBreaks) override;
  bool SplitAt(int32_t Y, const TLMScreenAndDevice* sad, bool FirstOnPage,
               TList*& FootnoteLMDataList, int32_t& MaxHeight, bool FootnotesChangeHeight,
               bool IgnorePageBreaks) override;

  TLMRectItemInfo* FItem;  // not owned
  TCustomLMData* FLMData;  // not owned

 private:
  TLMStyle* Style() const;
  int32_t BorderPixels() const;
};

}  // namespace lectara
