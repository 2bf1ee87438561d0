// Rectangles, borders and backgrounds around paragraphs (tables and floating boxes reuse them).
// Declared after the style sheet's base declarations, which include this header at their end:
// the guard below comes after that include, so any include order works.
#include "styles/LMStyle.h"

#ifndef LECTARA_STYLES_LMSTYLE_BORDERS_H
#define LECTARA_STYLES_LMSTYLE_BORDERS_H

#include <array>
#include <cstdint>
#include <memory>

#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMTypes.ParaInfoProperty.h"

namespace lectara {

class TLMGraphicInterface;

// The four sides of a rectangle, as a set where a call selects or ignores sides.
enum TLMRectSide : uint8_t { lmrsLeft, lmrsTop, lmrsRight, lmrsBottom };
using TLMRectSides = TSet<TLMRectSide>;
inline constexpr TLMRectSides AllRectSides{lmrsLeft, lmrsTop, lmrsRight, lmrsBottom};

enum TLMBorderStyle : uint8_t {
  lmbNone,
  lmbSingle,
  lmbDouble,
  lmbTriple,
  lmbThickInside,
  lmbThickOutside
};
LECTARA_ENUM_NAMES(TLMBorderStyle, "lmbNone", "lmbSingle", "lmbDouble", "lmbTriple",
                   "lmbThickInside", "lmbThickOutside")

// Four lengths in the style sheet's units: offsets or paddings, outwards positive.
class TLMRect : public TPersistent {
  LECTARA_CLASS(TLMRect)
 public:
  explicit TLMRect(TPersistent* owner = nullptr) : FOwner(owner) {}
  TPersistent* GetOwner() const override { return FOwner; }

  void Assign(const TPersistent* source) override;
  void AssignValidProperties(const TLMRect& source, TLMRectSides sides);
  void SetAll(TLMStyleLength value);
  // The four values as they are.
  void AssignToRect(TRect& rect) const;
  // Each side of Rect raised to this rectangle's value where it is smaller.
  void AssignToRectIfGreater(TRect& rect) const;
  // Grows Rect outwards by the sides in screen pixels; a side converted to below 0 counts
  // as 0 unless AllowNegativeValues.
  void InflateRect(TRect& rect, const TLMStyle& style, bool allowNegativeValues) const;
  // The same in device pixels (horizontal resolution for left and right).
  void InflateRectSaD(TRect& rect, const TLMStyle& style, const TLMScreenAndDevice& sad,
                      bool allowNegativeValues) const;

  bool IsEqual(const TLMRect& value) const { return FSides == value.FSides; }
  bool IsAllEqual(TLMStyleLength value) const;
  bool IsEqualEx(const TLMRect& value, TLMRectSides ignored) const;
  // The sides' similarity weights summed, then divided by Divisor (truncated).
  int32_t SimilarityValue(const TLMRect& value, int32_t weight, int32_t divisor) const;
  void ConvertToDifferentUnits(const TLMStyle* style, TLMStyleUnits newUnits);

  TLMStyleLength GetSide(TLMRectSide side) const { return FSides[side]; }
  void SetSide(TLMRectSide side, TLMStyleLength value) { FSides[side] = value; }
  TLMStyleLength GetLeft() const { return FSides[lmrsLeft]; }
  void SetLeft(TLMStyleLength v) { FSides[lmrsLeft] = v; }
  TLMStyleLength GetRight() const { return FSides[lmrsRight]; }
  void SetRight(TLMStyleLength v) { FSides[lmrsRight] = v; }
  TLMStyleLength GetTop() const { return FSides[lmrsTop]; }
  void SetTop(TLMStyleLength v) { FSides[lmrsTop] = v; }
  TLMStyleLength GetBottom() const { return FSides[lmrsBottom]; }
  void SetBottom(TLMStyleLength v) { FSides[lmrsBottom] = v; }

 private:
  TPersistent* FOwner;
  std::array<TLMStyleLength, 4> FSides{};  // by TLMRectSide
};

// Four flags, one per side (which sides of a border are drawn).
class TLMBooleanRect : public TPersistent {
  LECTARA_CLASS(TLMBooleanRect)
 public:
  explicit TLMBooleanRect(bool defValue, TPersistent* owner = nullptr);
  TPersistent* GetOwner() const override { return FOwner; }

  void Assign(const TPersistent* source) override;
  void AssignValidProperties(const TLMBooleanRect& source, TLMRectSides sides);
  void SetAll(bool value) { FSet = value ? AllRectSides : TLMRectSides{}; }
  void SetValues(bool left, bool top, bool right, bool bottom);
  void GetValues(bool& left, bool& top, bool& right, bool& bottom) const;
  bool IsEqual(const TLMBooleanRect& value) const { return FSet == value.FSet; }
  bool IsEqual2(bool left, bool top, bool right, bool bottom) const;
  bool IsAllEqual(bool value) const { return FSet == (value ? AllRectSides : TLMRectSides{}); }
  bool IsEqualEx(const TLMBooleanRect& value, TLMRectSides ignored) const;

  // The sides whose flag is True.
  TLMRectSides GetSet() const { return FSet; }
  bool GetSide(TLMRectSide side) const { return FSet.Contains(side); }
  void SetSide(TLMRectSide side, bool value);
  bool GetLeft() const { return GetSide(lmrsLeft); }
  void SetLeft(bool v) { SetSide(lmrsLeft, v); }
  bool GetRight() const { return GetSide(lmrsRight); }
  void SetRight(bool v) { SetSide(lmrsRight, v); }
  bool GetTop() const { return GetSide(lmrsTop); }
  void SetTop(bool v) { SetSide(lmrsTop, v); }
  bool GetBottom() const { return GetSide(lmrsBottom); }
  void SetBottom(bool v) { SetSide(lmrsBottom, v); }

 private:
  TPersistent* FOwner;
  TLMRectSides FSet;
};

// What a border and a background share: an owner and offsets from the rectangle they
// frame. Descendants (the floating boxes') may bring offsets of their own kind and refuse
// negative offsets.
class TCustomLMBorderOrBackground : public TPersistent {
  LECTARA_CLASS(TCustomLMBorderOrBackground)
 public:
  TPersistent* GetOwner() const override { return FOwner; }
  TLMRect& GetBorderOffsets() const { return *FBorderOffsets; }
  void SetBorderOffsets(const TLMRect& value) { FBorderOffsets->Assign(&value); }
  // When False, negative offsets count as 0 when a rectangle is grown.
  virtual bool AllowsNegativeOffsets() const { return true; }

 protected:
  // Makes the offsets object, owned by Owner (the border or background under construction).
  using TOffsetsFactory = std::unique_ptr<TLMRect> (*)(TPersistent* owner);
  TCustomLMBorderOrBackground(TPersistent* owner, TOffsetsFactory createBorderOffsets);
  // Both offsets, side by side unless the side's property is in IgnoreList.
  bool OffsetsEqual(const TCustomLMBorderOrBackground& value, TLMParaInfoProperties ignoreList,
                    TLMParaInfoProperty firstSide) const;
  // Copies the offset sides whose properties (from FirstSide on: left, top, right,
  // bottom) are in ValidProperties.
  void AssignValidOffsets(const TCustomLMBorderOrBackground& source,
                          TLMParaInfoProperties validProperties, TLMParaInfoProperty firstSide);

 private:
  TPersistent* FOwner;
  std::unique_ptr<TLMRect> FBorderOffsets;
};

// A paragraph's border: one to three lines, drawn through the graphic interface.
class TLMBorder : public TCustomLMBorderOrBackground {
  LECTARA_CLASS(TLMBorder)
 public:
  explicit TLMBorder(TPersistent* owner = nullptr);

  void Assign(const TPersistent* source) override;
  void Reset();
  void Draw(const TRect& rect, TCanvas& canvas, const TLMStyle& style,
            TLMGraphicInterface& graphicInterface) const;
  void DrawSaD(const TRect& rect, TCanvas& canvas, const TLMStyle& style,
               const TLMScreenAndDevice& sad, TLMColorMode colorMode,
               TLMGraphicInterface& graphicInterface) const;
  // Thickness of all lines and gaps, in the style sheet's units.
  TLMStyleLength GetTotalWidth() const;

  bool IsEqual(const TLMBorder& value) const;
  bool IsEqual_Para(const TLMBorder& value, TLMParaInfoProperties ignoreList) const;
  void AssignValidProperties(const TLMBorder& source, TLMParaInfoProperties validProperties);
  int32_t SimilarityValue(const TLMBorder& value, int32_t divisor) const;
  void ConvertToDifferentUnits(const TLMStyle* style, TLMStyleUnits newUnits);

  TLMStyleLength GetWidth() const { return FWidth; }
  void SetWidth(TLMStyleLength v) { FWidth = v; }
  TLMStyleLength GetInternalWidth() const { return FInternalWidth; }
  void SetInternalWidth(TLMStyleLength v) { FInternalWidth = v; }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  TLMBorderStyle GetStyle() const { return FStyle; }
  void SetStyle(TLMBorderStyle v) { FStyle = v; }
  TLMBooleanRect& GetVisibleBorders() const { return *FVisibleBorders; }
  void SetVisibleBorders(const TLMBooleanRect& value) { FVisibleBorders->Assign(&value); }

 protected:
  TLMBorder(TPersistent* owner, TOffsetsFactory createBorderOffsets);

 private:
  // The lines around Rect (already grown by the offsets), widths in pixels.
  void DrawLines(TRect rect, TCanvas& canvas, int32_t wx, int32_t wy, int32_t ix, int32_t iy,
                 TLMColorMode colorMode, TLMGraphicInterface& graphicInterface) const;
  // The sides on which this border draws a line.
  TLMRectSides LinedSides() const;

  TLMStyleLength FWidth = 1;
  TLMStyleLength FInternalWidth = 1;
  TColor FColor = clWindowText;
  TLMBorderStyle FStyle = lmbNone;
  std::unique_ptr<TLMBooleanRect> FVisibleBorders;
};

// A paragraph's background colour, filled through the graphic interface.
class TLMBackgroundRect : public TCustomLMBorderOrBackground {
  LECTARA_CLASS(TLMBackgroundRect)
 public:
  explicit TLMBackgroundRect(TPersistent* owner = nullptr);

  void Assign(const TPersistent* source) override;
  void Reset();
  // Grows Rect by the offsets in screen pixels, before Draw.
  void PrepareDraw(TRect& rect, const TLMStyle& style) const;
  // The same in device pixels.
  void PrepareDrawSaD(TRect& rect, const TLMStyle& style, const TLMScreenAndDevice& sad) const;
  // Fills Rect and the pixel column and row after it; nothing for clNone or in the
  // black-and-white modes.
  void Draw(const TRect& rect, TCanvas& canvas, TLMColorMode colorMode,
            TLMGraphicInterface& graphicInterface) const;

  bool IsEqual(const TLMBackgroundRect& value) const;
  bool IsEqual_Para(const TLMBackgroundRect& value, TLMParaInfoProperties ignoreList) const;
  void AssignValidProperties(const TLMBackgroundRect& source,
                             TLMParaInfoProperties validProperties);
  int32_t SimilarityValue(const TLMBackgroundRect& value, int32_t divisor) const;
  void ConvertToDifferentUnits(const TLMStyle* style, TLMStyleUnits newUnits);

  TColor GetColor() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }

 protected:
  TLMBackgroundRect(TPersistent* owner, TOffsetsFactory createBorderOffsets);

 private:
  TColor FColor = clNone;
};

}  // namespace lectara

#endif  // LECTARA_STYLES_LMSTYLE_BORDERS_H
