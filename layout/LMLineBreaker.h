// The line breaker of one item: the text loop, fitting and measuring, the start of a new line,
// objects and full-line items, and the lookahead across items. Used by the formatted data's
// LineBreaker only; the state of the open line lives in the pass's TLMFormatState.
#pragma once

#include <cstdint>

#include "foundation/LMUni.h"
#include "layout/CLMFData.h"
#include "layout/LMFormatState.h"

namespace lectara {

class TLMLineBreaker {
 public:
  TLMLineBreaker(TCustomLMFormattedData& Data, TCanvas& Canvas, TLMScreenAndDevice& SaD,
                 TLMFormatState& State, int32_t ItemNo);
  TLMLineBreaker(const TLMLineBreaker&) = delete;
  TLMLineBreaker& operator=(const TLMLineBreaker&) = delete;

  // Lays the item out (text, empty text, object or full-line item).
  void Run(const TLMRawByteString& DisplayText, const TLMRawByteString& RawText,
           int32_t TextLength);

 private:
  TCustomLMFormattedData& FData;
  TCanvas& FCanvas;
  TLMScreenAndDevice& FSaD;
  TLMFormatState& FState;
  TLMStyle& FStyle;
  const int32_t FItemNo;
  TCustomLMItemInfo* const FItem;

  // ---- The current text item (remaining characters from FPos on) ----
  const TLMRawByteString* FDisplay = nullptr;
  const TLMRawByteString* FRaw = nullptr;
  int32_t FPos = 0;  // 0-based character index of the first remaining character
  int32_t FN = 0;    // remaining characters
  bool FUnicode = false;
  // 8-bit text of a code page whose characters may take two bytes, and that code page.
  bool FDoubleByte = false;
  TLMCodePage FCodePage = 0;
  bool FBiDi = false;  // the item has a direction of its own
  int32_t FAvail = 0;  // width left on the line when the fragment was fitted
  // The size the fitting measured, and for how many characters (-1: none).
  TSize FKeptSize{};
  int32_t FKeptCount = -1;

  // ---- Paragraph and settings ----
  TParaInfo* ParaStyle() const;
  TParaInfo* ParaStyleOf(int32_t ParaNo) const;
  // The paragraph wraps (no lmpaoNoWrap) and word wrap is on.
  bool Wrapping() const;
  TLMLineWrapMode WrapMode() const { return FStyle.GetLineWrapMode(); }
  bool Trim() const;
  int32_t DevX(TLMStyleLength Value) const { return FStyle.GetAsDevicePixelsX(Value, &FSaD); }
  int32_t DevY(TLMStyleLength Value) const { return FStyle.GetAsDevicePixelsY(Value, &FSaD); }
  bool PrevIsListMarker() const;
  void SelectItemStyle();
  int32_t ItemTextStyle() const;

  // ---- Text ----
  void BreakText(const TLMRawByteString& DisplayText, const TLMRawByteString& RawText,
                 int32_t TextLength);
  void PlaceEmptyText();
  const void* TextAt(int32_t Index) const;  // display text, character Index of the item
  wchar_t CharAt(int32_t Index) const;      // display text character (bytes widened)
  bool IsSpaceAt(int32_t Index) const;
  int32_t TrailingSpaceCount() const;
  int32_t FindBreak(int32_t n, bool FitMode) const;
  void AddTextDrawItem(int32_t Offs, int32_t Length, TSize Size, bool StartsLine, bool FirstOfItem);
  // Adds the width of a soft hyphen that ends the line just before a wrap.
  void AddLineEndHyphen();
  void RemoveTrailingSpace();

  // ---- Fitting and measuring (sizes in unscaled pixels) ----
  int32_t FitCount(int32_t Avail);
  int32_t FitByMaxFit(int32_t W, int32_t Limit);
  int32_t FitLimit() const;
  // The width a fit test gives Count characters (a trailing soft hyphen adds its width).
  int32_t FitWidth(int32_t Count, TSize& Size) const;
  // The end of the cluster (of 8-bit text: the character) that holds character a, where a is
  // inside one.
  int32_t ExtendToCluster(int32_t a) const;
  int32_t PrevCluster(int32_t a) const;
  // The end of the last whole character among the first a: a, but where a falls between the
  // two bytes of a double-byte character.
  int32_t WholeCharacters(int32_t a) const;
  TSize MeasureText(int32_t Count) const;
  TSize MeasureRaw(const void* Str, int32_t Count, bool Unicode, bool BiDi) const;

  // ---- Lines ----
  void StartNewLine(int32_t ItemNo, bool AfterWrap);
  void RaiseLineAscent(int32_t Ascent);
  void ApplyFixedAscent();
  void ApplyFixedDescent();
  void AdjustLineForFloats(int32_t ItemNo);
  // The draw item of a non-text item (the item's own with lmflAllowCustomDrawItems).
  TLMDrawLineInfo* NewObjectDrawItem(TCustomLMItemInfo* Item, int32_t ItemNo);
  void InsertDrawItem(TLMDrawLineInfo* DrawItem, bool FirstOfItem);

  // ---- Objects, tabs, full-line items ----
  void PlaceInlineObject();
  void PlaceRectItem(TLMDrawLineInfo* DrawItem);
  void PlaceFullLineItem();

  // ---- Break opportunities across items ----
  bool RestFitsUpToNextBreak(int32_t Width);
  bool CanBreakBeforeItem();
};

// How text of a style is prepared for display (capitals, encoding, charset).
TLMDisplayTextStyle DisplayStyleOf(TLMStyle& Style, int32_t StyleNo, bool Unicode);
// Item text in the form its text style draws it: text that is not in that form (a style sheet
// changed under it; formatting measures it in its own form) converted through CodePage, an
// odd last byte of UTF-16 text left out, so that drawing it raises nothing.
TLMRawByteString TextInStyleForm(const TLMRawByteString& Raw, bool ItemUnicode, bool StyleUnicode,
                                 TLMCodePage CodePage);
// The draw-item or item text as it is measured: soft hyphens shown as marks when special
// characters (and soft hyphens among them) are shown, a last soft hyphen as "-" at a line end.
TLMRawByteString DisplayTextOf(TCustomLMFormattedData& Data, int32_t StyleNo,
                               const TLMRawByteString& Raw, bool Unicode, bool AtLineEnd);
// Item i of Data through the line breaker, as every formatting pass takes it (a hidden item
// loses its draw item unless the items are shared).
void LayOutItem(TCustomLMFormattedData& Data, int32_t i, TCanvas& Canvas, TLMScreenAndDevice& SaD,
                TLMFormatState& State, bool Shared);

// Adds in 64 bits and keeps the result in the int32_t range.
inline int32_t AddSat(int32_t a, int64_t b) { return SaturateToInt32(int64_t{a} + b); }

// A × B ÷ C truncated toward zero; a product beyond 64 bits (damaged lengths) is computed in
// extended precision instead of overflowing. 0 when C is 0.
inline int64_t MulDivTrunc(int64_t A, int64_t B, int64_t C) {
  if (C == 0 || A == 0 || B == 0) return 0;
  const auto magnitude = [](int64_t v) {
    return v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  };
  if (magnitude(A) <= static_cast<uint64_t>(INT64_MAX) / magnitude(B)) return A * B / C;
  return static_cast<int64_t>(static_cast<long double>(A) * static_cast<long double>(B) /
                              static_cast<long double>(C));
}

}  // namespace lectara
