// The graphic interface over Win32 GDI: measuring, placing and drawing text, and the device
// operations every other graphic interface inherits.
#include "styles/LMWinGrIn.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMUni.h"
#include "platform/Controls.h"
#include "platform/ImgList.h"
#include "styles/LMFontFaces.h"
#include "styles/LMPrinterDC.h"
#include "styles/LMUniscribeGrIn.Wine.h"

namespace lectara {

namespace {

// Every order entry must name an advance of the arrays it indexes (Count entries).
bool OrderWithin(const uint32_t* POrder, int Length, int Count) {
  // A null order means the caller asked for none, so there is nothing to check and the placement
  // passes.
  if (!POrder) return true;
  return std::all_of(POrder, POrder + Length,
                     [&](uint32_t o) { return o < static_cast<uint32_t>(Count); });
}

// A canvas that owns its device context (a printer's) and deletes it with itself.
class TOwnedDCCanvas : public TCanvas {
 public:
  // The context goes both to the canvas, which draws on it, and to FDC, which owns it. The
  // destructor detaches the canvas first, because FDC is destroyed after the destructor's body but
  // before the TCanvas base, which would otherwise still hold a deleted context while it cleans
  // up.
  explicit TOwnedDCCanvas(HDC dc) : FDC(dc) { SetHandle(dc); }
  ~TOwnedDCCanvas() override { SetHandle(nullptr); }

 private:
  TDCHandle FDC;
};

// The code page of 8-bit text in the font selected into DC when its characters may take two
// bytes; 0 otherwise (the system's own code page among them: the A functions read text in it).
UINT DoubleByteCodePageOf(HDC DC) {
  const int charset = ::GetTextCharset(DC);
  if (charset < 0) return 0;
  const UINT codePage = CharsetToCodePage(static_cast<uint8_t>(charset));
  return IsDoubleByteCodePage(codePage) ? codePage : 0;
}

// GetTextExtentExPointA for text of such a code page. Wine's counts the characters that fit,
// and places their extents, in the system's code page rather than the font's: a line would
// break inside a character. The text is measured as UTF-16 instead, each character's one or
// two bytes mapped to its code units; only whole characters fit, and both bytes of a
// character end where it ends.
void DoubleByteTextExtentExPoint(HDC DC, UINT CodePage, const char* Str, int Length, int MaxExtent,
                                 int32_t* PCoords, INT& Fit, SIZE& Size) {
  // The text and the two index arrays grow together, one entry per UTF-16 code unit, so that a
  // count or a coordinate of units can be turned back into bytes.
  std::wstring wide;
  std::vector<int> charStart;  // of each code unit, the first byte of its character
  std::vector<int> charEnd;    // and the byte after it
  for (int i = 0; i < Length;) {
    // A lead byte at the very end of the text has no partner and counts as one byte, so i never
    // steps past Length.
    const int bytes =
        ::IsDBCSLeadByteEx(CodePage, static_cast<BYTE>(Str[i])) && i + 1 < Length ? 2 : 1;
    wchar_t units[4];
    int count = ::MultiByteToWideChar(CodePage, 0, Str + i, bytes, units, 4);
    // Bytes that cannot be converted are measured as a question mark. Each byte then still belongs
    // to some code unit, and the loop that fills PCoords leaves no byte out.
    if (count <= 0) {
      units[0] = L'?';
      count = 1;
    }
    for (int k = 0; k < count; ++k) {
      wide += units[k];
      charStart.push_back(i);
      charEnd.push_back(i + bytes);
    }
    i += bytes;
  }
  const int units = static_cast<int>(wide.size());
  std::vector<INT> coords(PCoords ? wide.size() : 0, 0);
  INT fit = 0;
  ::GetTextExtentExPointW(DC, wide.data(), units, MaxExtent, &fit,
                          PCoords ? coords.data() : nullptr, &Size);
  // The count is used as an index into charStart below, so it is kept within the units.
  fit = std::clamp(fit, 0, units);
  // For the bytes "a", lead, trail, "b", charStart is {0, 1, 3}: two units that fit give Fit = 3,
  // and one gives Fit = 1. If a character made two units and just the first fits, charStart leads
  // back to that character's first byte, so it is left out whole.
  Fit = fit == units ? Length : charStart[static_cast<size_t>(fit)];
  // With unit coordinates {7, 19, 26} the same four bytes get {7, 19, 19, 26}. Where a character
  // made several units, the later ones overwrite the earlier, which leaves the character's end.
  if (PCoords)
    for (size_t u = 0; u < wide.size(); ++u)
      for (int b = charStart[u]; b < charEnd[u]; ++b) PCoords[b] = coords[u];
}

// A placement that classifies no character (Wine's leaves the classes as they were given)
// would enter right-to-left characters at their left edge: the characters' own bidirectional
// types give the class then.
void ClassifyRightToLeft(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                         std::vector<char>& Classes) {
  // One type word is read per element of Str. Elements of any other type keep the class they came
  // with, and if the system call fails nothing is changed.
  std::vector<WORD> types(static_cast<size_t>(Length), 0);
  const LCID locale = MakeLocaleForLanguage(CharsetToLanguage(Canvas.GetFont().GetCharset()));
  const BOOL done =
      Unicode ? ::GetStringTypeExW(locale, CT_CTYPE2, static_cast<const wchar_t*>(Str), Length,
                                   types.data())
              : ::GetStringTypeExA(locale, CT_CTYPE2, static_cast<const char*>(Str), Length,
                                   types.data());
  if (!done) return;
  for (int k = 0; k < Length; ++k)
    if (types[static_cast<size_t>(k)] == C2_RIGHTTOLEFT)
      Classes[static_cast<size_t>(k)] = GCPCLASS_HEBREW;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Helpers shared with the descendants

HDC TLMWinGraphicInterface::FontDC(TCanvas& Canvas) {
  // The state is requested before the handle is used, so that the canvas font is selected in the
  // context and what is measured belongs to that font.
  Canvas.RequiredState({TCanvasState::csHandleValid, TCanvasState::csFontValid});
  return Canvas.GetHandle();
}

HDC TLMWinGraphicInterface::GlyphFallbackDC(TCanvas& Canvas) {
  // Outside Wine the fallback scope gets no context, and the canvas is not made to select its font
  // on the scope's behalf.
  return WineVersion().empty() ? nullptr : FontDC(Canvas);
}

TLMWinGraphicInterface::TFallbackSelection::TFallbackSelection(TLMWinGraphicInterface& Gi,
                                                                TCanvas& Canvas, const void* Str,
                                                                int Length, bool Unicode)
    : FScope(GlyphFallbackDC(Canvas), Str, Length, Unicode), FDepth(Gi.FFallbackDepth) {
  // The depth is raised just for a scope that is active, and the destructor lowers it under the
  // same test, so that the two stay in balance.
  if (FScope.Active()) ++FDepth;
}

TLMWinGraphicInterface::TFallbackSelection::~TFallbackSelection() {
  if (FScope.Active()) --FDepth;
}

HDC TLMWinGraphicInterface::TextDC(TCanvas& Canvas) {
  // Drawing needs the brush as well as the font: selecting it also sets the background colour and
  // mode that the text is drawn with.
  Canvas.RequiredState(
      {TCanvasState::csHandleValid, TCanvasState::csFontValid, TCanvasState::csBrushValid});
  return Canvas.GetHandle();
}

TLMWinGraphicInterface::TCharExtraSuspension::TCharExtraSuspension(TLMGraphicInterface& gi,
                                                                   TCanvas& canvas)
    : FGI(gi), FCanvas(canvas), FExtra(gi.GetTextCharacterExtra(canvas)) {
  if (FExtra == static_cast<int>(0x80000000)) FExtra = 0;  // the failure answer: nothing to restore
  // While this object lives the device adds nothing between characters. Code that works with
  // placed glyphs reads Extra() and adds the amount itself, and the destructor puts the old value
  // back, so the canvas must outlive this object.
  if (FExtra != 0) FGI.SetTextCharacterExtra(FCanvas, 0);
}

TLMWinGraphicInterface::TCharExtraSuspension::~TCharExtraSuspension() {
  if (FExtra != 0) FGI.SetTextCharacterExtra(FCanvas, FExtra);
}

// ---------------------------------------------------------------------------------------------
// TLMWinGlyphDXData

bool TLMWinGlyphDXData::CheckOrder(int Length) const {
  // The order array is handed to the placement filled with zeros, so zeros throughout are read as
  // an order that was not written. The valid order of a single character is also zero; GetGlyphDX
  // then uses prefix extents when coordinates are wanted.
  if (Length <= 0) return true;
  const size_t n = std::min(static_cast<size_t>(Length), POrder.size());
  return std::any_of(POrder.begin(), POrder.begin() + static_cast<std::ptrdiff_t>(n),
                     [](uint32_t o) { return o != 0; });
}

void TLMWinGlyphDXData::FillReverseOrder(int Length) {
  if (Length <= 0) return;
  // Inverts the order: POrder gives each character's display position, POrderRev the character at
  // each position. POrder {1, 2, 0} becomes {2, 0, 1}. Positions that no character names keep
  // NoCharacter, positions outside Length are dropped, and when two characters share a position
  // the later one is recorded.
  POrderRev.assign(static_cast<size_t>(Length), NoCharacter);
  const size_t n = std::min(static_cast<size_t>(Length), POrder.size());
  for (size_t i = 0; i < n; ++i)
    if (POrder[i] < static_cast<uint32_t>(Length)) POrderRev[POrder[i]] = static_cast<uint32_t>(i);
}

void TLMWinGlyphDXData::FillCoordsBiDi(int Length) {
  // Walks the display positions from left to right and gives each one's span to the character
  // standing there, so FillReverseOrder must have run. With PDX {5, 7, 6} and POrderRev {2, 0, 1},
  // PXL becomes {5, 12, 0} and PXR {12, 18, 5}. Characters that no position names keep -1 in both
  // arrays.
  const auto n = static_cast<size_t>(std::max(Length, 0));
  PXL.assign(n, -1);
  PXR.assign(n, -1);
  int32_t x = 0;
  for (size_t g = 0; g < n && g < POrderRev.size() && g < PDX.size(); ++g) {
    const uint32_t c = POrderRev[g];
    if (c >= n) continue;
    PXL[c] = x;
    x += PDX[g];
    PXR[c] = x;
  }
}

void TLMWinGlyphDXData::FillCoordsLTR(int Length) {
  // Expects PDX to hold prefix extents still, so it must run before MakeCharWidthsLTR. Extents {7,
  // 12, 20} give PXL {0, 7, 12} and PXR {7, 12, 20}.
  const auto n = std::min(static_cast<size_t>(std::max(Length, 0)), PDX.size());
  PXL.assign(n, 0);
  PXR.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    PXL[i] = i == 0 ? 0 : PDX[i - 1];
    PXR[i] = PDX[i];
  }
}

void TLMWinGlyphDXData::FillCoordsLTR2(int Length) {
  // The counterpart for PDX that already holds single widths, as it does once space has been
  // spread over them: widths {7, 5, 8} are summed to PXL {0, 7, 12} and PXR {7, 12, 20}.
  const auto n = std::min(static_cast<size_t>(std::max(Length, 0)), PDX.size());
  PXL.assign(n, 0);
  PXR.assign(n, 0);
  int32_t x = 0;
  for (size_t i = 0; i < n; ++i) {
    PXL[i] = x;
    x += PDX[i];
    PXR[i] = x;
  }
}

void TLMWinGlyphDXData::MakeCharWidthsLTR(int Length) {
  const int n = std::min(Length, static_cast<int>(PDX.size()));
  // Works from the end, because each step needs the entry before it to be an extent still: {7, 12,
  // 20} becomes {7, 5, 8}. From the front, the second subtraction would use a width that had
  // already replaced its extent.
  for (int i = n - 1; i >= 1; --i) PDX[i] -= PDX[i - 1];
}

// ---------------------------------------------------------------------------------------------
// Character placement

TSize TLMWinGraphicInterface::DoGetCharacterPlacement(TCanvas& Canvas, const void* Str, int Length,
                                                      bool Unicode, TPlacementArrays& Arrays) {
  DWORD flags = GCP_REORDER | GCP_GLYPHSHAPE | GCP_DIACRITIC;
  // For 8-bit text ligatures are requested just when the font reports that it has them; for
  // Unicode text they are requested regardless.
  if (Unicode || FontHasLigationGlyphs(Canvas)) flags |= GCP_LIGATE;
  HDC dc = FontDC(Canvas);
  DWORD answer;
  if (Unicode) {
    GCP_RESULTSW r{};
    r.lStructSize = sizeof(r);
    r.lpOrder = Arrays.POrder;
    r.lpDx = Arrays.PDX;
    r.lpClass = Arrays.PClass;
    // The field is typed as a string but receives 16-bit glyph indices.
    r.lpGlyphs = reinterpret_cast<LPWSTR>(Arrays.PGlyphs);
    // Goes in as the room in the arrays and comes back as the number of glyphs made, so it is read
    // again after the call.
    r.nGlyphs = static_cast<UINT>(Arrays.Count);
    answer = ::GetCharacterPlacementW(dc, static_cast<const wchar_t*>(Str), Length, 0, &r, flags);
    Arrays.nGlyphs = static_cast<int>(r.nGlyphs);
  } else {
    GCP_RESULTSA r{};
    r.lStructSize = sizeof(r);
    r.lpOrder = Arrays.POrder;
    r.lpDx = Arrays.PDX;
    r.lpClass = Arrays.PClass;
    r.lpGlyphs = reinterpret_cast<LPWSTR>(Arrays.PGlyphs);
    r.nGlyphs = static_cast<UINT>(Arrays.Count);
    answer = ::GetCharacterPlacementA(dc, static_cast<const char*>(Str), Length, 0, &r, flags);
    Arrays.nGlyphs = static_cast<int>(r.nGlyphs);
  }
  // The answer packs the width in its low word and the height in its high word, and is zero on
  // failure; the callers here therefore test cy for success. A width above 32767 does not fit the
  // signed word, so widths are better taken from PDX.
  return {static_cast<int16_t>(LOWORD(answer)), static_cast<int16_t>(HIWORD(answer))};
}

int TLMWinGraphicInterface::GetBiDiCharExtraDelta(TCanvas& Canvas, const void* Str, int Length,
                                                  bool Unicode, int CharExtra) {
  // Returns what a character extra adds to the width of placed text. The text is placed to obtain
  // its advances, and a failed placement adds nothing.
  std::vector<int32_t> dx(static_cast<size_t>(Length), 0);
  TPlacementArrays arrays;
  arrays.PDX = dx.data();
  arrays.Count = Length;
  if (DoGetCharacterPlacement(Canvas, Str, Length, Unicode, arrays).cy <= 0) return 0;
  // Placed advances are per glyph: every position counts as a character start.
  return GetCharExtraWidthDelta(nullptr, Length, Unicode, dx.data(), CharExtra);
}

// ---------------------------------------------------------------------------------------------
// Text measuring

void TLMWinGraphicInterface::TextOut(TCanvas& Canvas, int X, int Y, const void* Str, int Length,
                                     bool Unicode, bool) {
  // Declared before the context is fetched and alive until the text is drawn: the fallback face
  // goes in after the canvas font, and TextDC then finds that font already dealt with and does not
  // select it over the fallback.
  TFallbackSelection fallback(*this, Canvas, Str, Length, Unicode);
  HDC dc = TextDC(Canvas);
  if (Unicode) {
    const auto* text = static_cast<const wchar_t*>(Str);
    // TextOutW takes no options, so text that needs some goes through ExtTextOutW.
    if (const UINT options = WineSafeTextOutOptions(text, Length))
      ::ExtTextOutW(dc, X, Y, options, nullptr, text, static_cast<UINT>(Length), nullptr);
    else
      ::TextOutW(dc, X, Y, text, Length);
  } else
    ::TextOutA(dc, X, Y, static_cast<const char*>(Str), Length);
}

TSize TLMWinGraphicInterface::TextSizeBasic(TCanvas& Canvas, const void* Str, int Length,
                                            bool Unicode, bool BiDi) {
  Length = std::max(Length, 0);
  TFallbackSelection fallback(*this, Canvas, Str, Length, Unicode);
  // Measures with whatever character extra the device has at the time of the call: in force for
  // the plain path, suspended for the bidirectional one.
  auto measure = [&] {
    SIZE s{};
    HDC dc = FontDC(Canvas);
    if (Unicode)
      ::GetTextExtentPoint32W(dc, static_cast<const wchar_t*>(Str), Length, &s);
    else
      ::GetTextExtentPoint32A(dc, static_cast<const char*>(Str), Length, &s);
    return TSize{s.cx, s.cy};
  };
  if (!BiDi || Length == 0) return measure();
  // Placed glyphs get the character extra per glyph, not per character as the device adds it.
  TCharExtraSuspension extra(*this, Canvas);
  // Measured with the extra at zero; the share per glyph is added afterwards, so that it is not
  // counted twice.
  TSize size = measure();
  if (extra.Extra() != 0)
    size.cx += GetBiDiCharExtraDelta(Canvas, Str, Length, Unicode, extra.Extra());
  return size;
}

uint32_t TLMWinGraphicInterface::GetOutlineTextMetrics(TCanvas& Canvas, uint32_t Size,
                                                       OUTLINETEXTMETRICW* POTM) {
  return ::GetOutlineTextMetricsW(FontDC(Canvas), Size, POTM);
}

bool TLMWinGraphicInterface::GetTextMetrics(TCanvas& Canvas, TEXTMETRICW& TM) {
  // Cleared first, so that a failed call leaves zeros and not the caller's old values.
  TM = TEXTMETRICW{};
  return ::GetTextMetricsW(FontDC(Canvas), &TM) != FALSE;
}

bool TLMWinGraphicInterface::FontHasLigationGlyphs(TCanvas& Canvas) {
  // The error answer of GetFontLanguageInfo does not contain the ligature bit, so a failure reads
  // as a font without ligatures.
  return (::GetFontLanguageInfo(FontDC(Canvas)) & GCP_LIGATE) != 0;
}

void TLMWinGraphicInterface::SetTextAlign(TCanvas& Canvas, uint32_t Flags) {
  ::SetTextAlign(Canvas.GetHandle(), Flags);
}

uint32_t TLMWinGraphicInterface::GetTextAlign(TCanvas& Canvas) {
  return ::GetTextAlign(Canvas.GetHandle());
}

int TLMWinGraphicInterface::GetTextCharacterExtra(TCanvas& Canvas) {
  return ::GetTextCharacterExtra(Canvas.GetHandle());
}

void TLMWinGraphicInterface::SetTextCharacterExtra(TCanvas& Canvas, int CharExtra) {
  ::SetTextCharacterExtra(Canvas.GetHandle(), CharExtra);
}

void TLMWinGraphicInterface::GetTextExtentExPoint(TCanvas& Canvas, const void* Str, int Length,
                                                  int MaxExtent, bool Unicode, bool BiDi,
                                                  int32_t* PCoords, int& Fit, TSize& Size) {
  TFallbackSelection fallback(*this, Canvas, Str, Length, Unicode);
  if (Length <= 0) {
    Fit = 0;
    Size = TextSizeBasic(Canvas, Str, 0, Unicode, BiDi);
    return;
  }
  // The character extra decides the path. GDI adds it per character while TextSizeBasic adds it
  // per glyph for bidirectional text, so with both in play neither direct call below would agree
  // with the sizes measured elsewhere, and the prefix loop at the end is used.
  const int extra = GetTextCharacterExtra(Canvas);
  if (!Unicode && (!BiDi || extra == 0)) {
    SIZE s{};
    INT fit = 0;
    HDC dc = FontDC(Canvas);
    const auto* text = static_cast<const char*>(Str);
    if (const UINT codePage = DoubleByteCodePageOf(dc))
      DoubleByteTextExtentExPoint(dc, codePage, text, Length, MaxExtent, PCoords, fit, s);
    else
      ::GetTextExtentExPointA(dc, text, Length, MaxExtent, &fit, PCoords, &s);
    Fit = fit;
    Size = {s.cx, s.cy};
    // GDI reports the size of the whole text however little of it fits, so a shortened text is
    // measured again.
    if (Fit < Length) Size = TextSize(Canvas, Str, Fit, false, BiDi);
    return;
  }
  if (Unicode && WindowsIsNT && (!BiDi || extra == 0)) {
    const auto* text = static_cast<const wchar_t*>(Str);
    TLMStringAdjRecord rec;
    // Invisible characters must not count against the limit: it grows by their width.
    const int h = GetTextWidthAdjustingDeltaEx(Canvas, Str, Length, true, rec);
    // With MaxExtent 100 and an adjustment h of -6 the limit becomes 106. The subtraction is done
    // in 64 bits and capped, so that a large MaxExtent does not overflow, and the unlimited value
    // is passed on unchanged.
    const int limit = MaxExtent == MaxExtentUnlimited
                          ? MaxExtent
                          : static_cast<int>(std::min<int64_t>(int64_t{MaxExtent} - h, INT_MAX));
    SIZE s{};
    INT fit = 0;
    ::GetTextExtentExPointW(FontDC(Canvas), text, Length, limit, &fit, PCoords, &s);
    Fit = fit;
    Size = {s.cx, s.cy};
    if (h != 0 && PCoords && !BiDi) {
      // The limit was raised for the invisible characters of the whole text, but those beyond Fit
      // give nothing back. Once the coordinates are corrected, characters at the end may therefore
      // pass MaxExtent, and the loop drops them.
      AdjustCoordArray(text, Fit, PCoords);
      while (Fit > 0 && PCoords[Fit - 1] > MaxExtent) --Fit;
    }
    // As in the 8-bit path, the size that GDI returned is that of the full text.
    if (Fit < Length) Size = TextSizeBasic(Canvas, Str, Fit, true, BiDi);
    if (h != 0) {
      // Takes the invisible characters' width out of the size and drops one character at a time
      // until the rest fits. With MaxExtent 100 and a raised limit of 106, twelve characters may
      // measure 105; if none of them is invisible, Fit goes down to 11 and the shorter text is
      // measured afresh. It ends at the latest when Fit reaches zero.
      for (;;) {
        Size.cx += GetTextWidthAdjustingDeltaEx(Canvas, Str, Fit, true, rec);
        if (Fit <= 0 || Size.cx <= MaxExtent) break;
        --Fit;
        Size = TextSizeBasic(Canvas, Str, Fit, true, BiDi);
      }
    }
    return;
  }
  // Prefix by prefix. Size is that of the characters that fit, as in the other paths.
  Fit = -1;
  // With prefixes of 7, 12 and 20 and a MaxExtent of 15, the third one stops the loop with Fit =
  // 2, and Size still holds the second. Coordinates are written just for prefixes that fit. Each
  // step measures from the start of the text, so the cost grows with the square of the length.
  for (int i = 1; i <= Length; ++i) {
    const TSize prefix = TextSizeBasic(Canvas, Str, i, Unicode, BiDi);
    if (prefix.cx > MaxExtent) {
      Fit = i - 1;
      // When even the first character is too wide no prefix has been stored in Size, so it is set
      // from an empty text.
      if (Fit == 0) Size = TextSizeBasic(Canvas, Str, 0, Unicode, BiDi);
      break;
    }
    Size = prefix;
    if (PCoords) PCoords[i - 1] = prefix.cx;
  }
  // Fit still being -1 means that no prefix passed the limit, so the whole text fits.
  if (Fit < 0) Fit = Length;
}

void TLMWinGraphicInterface::GetPrefixExtents(TCanvas& Canvas, const void* Str, int Length,
                                              bool Unicode, bool BiDi, int32_t* PCoords) {
  // Asked without a limit, so that coordinates come back for the whole text and not just for a
  // part that fits; the count and the size are not needed.
  int fit = 0;
  TSize size;
  GetTextExtentExPoint(Canvas, Str, Length, MaxExtentUnlimited, Unicode, BiDi, PCoords, fit, size);
}

// ---------------------------------------------------------------------------------------------
// Fonts and brushes

void TLMWinGraphicInterface::SetLogFont(TCanvas& Canvas, const LOGFONTW& LogFont) {
  // The new font goes to the canvas font and not straight into the context; it is selected when a
  // caller next requires a valid font, as FontDC does.
  Canvas.GetFont().SetHandle(::CreateFontIndirectW(&LogFont));
}

// Returns the font that was selected before, which the caller should select again when done. The
// canvas is not told of the change and goes on treating its own font as the selected one.
HFONT TLMWinGraphicInterface::SetFontHandle(TCanvas& Canvas, HFONT FontHandle) {
  // The canvas font is put in first, so that it does not replace this one later.
  return static_cast<HFONT>(::SelectObject(FontDC(Canvas), FontHandle));
}

void TLMWinGraphicInterface::SetDiagonalBrush(TCanvas& Canvas, TColor BackColor, TColor ForeColor,
                                              int XOrg, int YOrg) {
  HDC dc = Canvas.GetHandle();
  const auto back = static_cast<COLORREF>(ColorToRGB(BackColor));
  ::SetBkColor(dc, back);
  // The hatch lines take ForeColor from the brush, while the gaps between them are painted in the
  // context's background colour, and just in opaque mode. That is why colour and mode are set once
  // more after the brush has been selected.
  TBrush& brush = Canvas.GetBrush();
  brush.SetStyle(TBrushStyle::bsFDiagonal);
  brush.SetColor(ForeColor);
  // Selected now: selecting a hatched brush later would make the background transparent.
  Canvas.RequiredState({TCanvasState::csHandleValid, TCanvasState::csBrushValid});
  ::SetBrushOrgEx(dc, XOrg, YOrg, nullptr);
  ::SetBkMode(dc, OPAQUE);
  ::SetBkColor(dc, back);
}

// ---------------------------------------------------------------------------------------------
// Canvases

TCanvas* TLMWinGraphicInterface::CreateScreenCanvas() {
  auto canvas = std::make_unique<TCanvas>();
  // This context belongs to the window system and has to be given back with ReleaseDC, so the
  // canvas must be destroyed through DestroyScreenCanvas.
  canvas->SetHandle(::GetDC(nullptr));
  return canvas.release();
}

void TLMWinGraphicInterface::DestroyScreenCanvas(TCanvas* Canvas) {
  if (!Canvas) return;
  // The handle is remembered and taken away from the canvas before the canvas is deleted, so that
  // it lets go of the context while the context still exists.
  HDC dc = Canvas->HandleAllocated() ? Canvas->GetHandle() : nullptr;
  Canvas->SetHandle(nullptr);
  delete Canvas;
  if (dc) ::ReleaseDC(nullptr, dc);
}

TCanvas* TLMWinGraphicInterface::CreateCompatibleCanvas(TCanvas& Canvas) {
  HDC source = Canvas.GetHandle();
  // The holder owns the new context until Release passes it on below, so an exception in between
  // does not leak it.
  TDCHandle dc(::CreateCompatibleDC(source));
  auto canvas = std::make_unique<TCanvas>();
  const int mode = ::GetGraphicsMode(source);
  ::SetGraphicsMode(dc.Get(), mode);
  // A world transform can be read and set just in the advanced mode, so the mode is copied first
  // and the transform follows only when there can be one.
  if (mode != GM_COMPATIBLE) {
    XFORM xform{};
    if (::GetWorldTransform(source, &xform)) ::SetWorldTransform(dc.Get(), &xform);
  }
  // The same resolution keeps a font of a given point size at the same pixel height on both
  // canvases, so that text measured on the new one matches the source.
  canvas->GetFont().SetPixelsPerInch(Canvas.GetFont().GetPixelsPerInch());
  canvas->SetHandle(dc.Release());
  return canvas.release();
}

void TLMWinGraphicInterface::DestroyCompatibleCanvas(TCanvas* Canvas) {
  if (!Canvas) return;
  HDC dc = Canvas->HandleAllocated() ? Canvas->GetHandle() : nullptr;
  Canvas->SetHandle(nullptr);
  delete Canvas;
  // The context came from CreateCompatibleDC, so it is deleted here and not released as a screen
  // context is.
  if (dc) ::DeleteDC(dc);
}

TCanvas* TLMWinGraphicInterface::CreateCanvasOnPrinterDC(HDC DC) {
  // The canvas takes ownership of DC. Without a context there is no canvas, and
  // CreatePrinterCanvas passes that result on, so its callers must be ready for null.
  if (!DC) return nullptr;
  auto canvas = std::make_unique<TOwnedDCCanvas>(DC);
  // Font sizes in points are turned into pixels with this value: a 12-point font is 100 pixels
  // high at 600 dots per inch, against 16 at 96.
  canvas->GetFont().SetPixelsPerInch(::GetDeviceCaps(DC, LOGPIXELSY));
  return canvas.release();
}

TCanvas* TLMWinGraphicInterface::CreatePrinterCanvas() {
  return CreateCanvasOnPrinterDC(GetPrinterDC());
}

// ---------------------------------------------------------------------------------------------
// Mapping modes and world transforms

void TLMWinGraphicInterface::GetViewportExtEx(TCanvas& Canvas, TSize& Size) {
  // Starts at zero, so a failed query reports an empty size; the three queries that follow do the
  // same.
  SIZE s{};
  ::GetViewportExtEx(Canvas.GetHandle(), &s);
  Size = {s.cx, s.cy};
}

void TLMWinGraphicInterface::GetViewportOrgEx(TCanvas& Canvas, TPoint& Point) {
  POINT p{};
  ::GetViewportOrgEx(Canvas.GetHandle(), &p);
  Point = {p.x, p.y};
}

void TLMWinGraphicInterface::GetWindowExtEx(TCanvas& Canvas, TSize& Size) {
  SIZE s{};
  ::GetWindowExtEx(Canvas.GetHandle(), &s);
  Size = {s.cx, s.cy};
}

void TLMWinGraphicInterface::GetWindowOrgEx(TCanvas& Canvas, TPoint& Point) {
  POINT p{};
  ::GetWindowOrgEx(Canvas.GetHandle(), &p);
  Point = {p.x, p.y};
}

// GDI accepts new extents just in the isotropic and anisotropic mapping modes, so SetMapMode has
// to come first. Size, when given, receives the previous extent, which lets the caller restore it.
void TLMWinGraphicInterface::SetViewportExtEx(TCanvas& Canvas, int XExt, int YExt, TSize* Size) {
  SIZE s{};
  ::SetViewportExtEx(Canvas.GetHandle(), XExt, YExt, &s);
  if (Size) *Size = {s.cx, s.cy};
}

void TLMWinGraphicInterface::SetViewportOrgEx(TCanvas& Canvas, int X, int Y, TPoint* Point) {
  POINT p{};
  ::SetViewportOrgEx(Canvas.GetHandle(), X, Y, &p);
  if (Point) *Point = {p.x, p.y};
}

// In the isotropic mode the window extent has to be set before the viewport extent, because GDI
// adjusts the viewport to keep both axes at the same scale.
void TLMWinGraphicInterface::SetWindowExtEx(TCanvas& Canvas, int XExt, int YExt, TSize* Size) {
  SIZE s{};
  ::SetWindowExtEx(Canvas.GetHandle(), XExt, YExt, &s);
  if (Size) *Size = {s.cx, s.cy};
}

void TLMWinGraphicInterface::SetWindowOrgEx(TCanvas& Canvas, int X, int Y, TPoint* Point) {
  POINT p{};
  ::SetWindowOrgEx(Canvas.GetHandle(), X, Y, &p);
  if (Point) *Point = {p.x, p.y};
}

int TLMWinGraphicInterface::GetMapMode(TCanvas& Canvas) { return ::GetMapMode(Canvas.GetHandle()); }

int TLMWinGraphicInterface::SetMapMode(TCanvas& Canvas, int Mode) {
  // Returns the previous mode, or zero when the call fails.
  return ::SetMapMode(Canvas.GetHandle(), Mode);
}

bool TLMWinGraphicInterface::SetGraphicsMode(TCanvas& Canvas, bool Advanced) {
  HDC dc = Canvas.GetHandle();
  const bool wasAdvanced = ::GetGraphicsMode(dc) != GM_COMPATIBLE;
  // When the mode is already the wanted one nothing is touched, so a transform in force survives.
  // The answer is the former mode, which the caller can pass back later; a transform cleared on
  // leaving the advanced mode does not come back with it.
  if (wasAdvanced == Advanced) return wasAdvanced;
  if (Advanced) {
    ::SetGraphicsMode(dc, GM_ADVANCED);
  } else {
    // The compatible mode cannot be entered with a transform in force.
    ::ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    ::SetGraphicsMode(dc, GM_COMPATIBLE);
  }
  return wasAdvanced;
}

bool TLMWinGraphicInterface::IsAdvancedGraphicsMode(TCanvas& Canvas) {
  return ::GetGraphicsMode(Canvas.GetHandle()) != GM_COMPATIBLE;
}

bool TLMWinGraphicInterface::GetWorldTransform(TCanvas& Canvas, XFORM& XForm) {
  return ::GetWorldTransform(Canvas.GetHandle(), &XForm) != FALSE;
}

bool TLMWinGraphicInterface::SetWorldTransform(TCanvas& Canvas, const XFORM& XForm) {
  // Fails unless the context is in the advanced graphics mode, so SetGraphicsMode comes first.
  return ::SetWorldTransform(Canvas.GetHandle(), &XForm) != FALSE;
}

bool TLMWinGraphicInterface::ModifyWorldTransform(TCanvas& Canvas, const XFORM& XForm) {
  // Multiplying from the left applies XForm before the transform already in force. If the current
  // one shifts by 100 and XForm doubles, a point at 10 lands on 120 and not on 220.
  return ::ModifyWorldTransform(Canvas.GetHandle(), &XForm, MWT_LEFTMULTIPLY) != FALSE;
}

void TLMWinGraphicInterface::InvalidateRect(TWinControl* Control, const TRect* lpRect) {
  // A control without a window has nothing on the screen to repaint, and its handle is not created
  // just for this.
  if (!Control || !Control->HandleAllocated()) return;
  RECT r{};
  // A null rectangle stands for the whole client area. The background is not marked for erasing,
  // so the control has to paint all of the area itself.
  if (lpRect) r = {lpRect->Left, lpRect->Top, lpRect->Right, lpRect->Bottom};
  ::InvalidateRect(Control->GetHandle(), lpRect ? &r : nullptr, FALSE);
}

// ---------------------------------------------------------------------------------------------
// Clipping and saved states

void TLMWinGraphicInterface::IntersectClipRect(TCanvas& Canvas, int X1, int Y1, int X2, int Y2) {
  ::IntersectClipRect(Canvas.GetHandle(), X1, Y1, X2, Y2);
}

void TLMWinGraphicInterface::ExcludeClipRect(TCanvas& Canvas, int X1, int Y1, int X2, int Y2) {
  ::ExcludeClipRect(Canvas.GetHandle(), X1, Y1, X2, Y2);
}

void TLMWinGraphicInterface::IntersectClipRectEx(TCanvas& Canvas, int X1, int Y1, int X2, int Y2,
                                                 HRGN& Rgn, bool& RgnValid) {
  // The old clipping is saved before it is narrowed. The caller owns Rgn from here on and gives it
  // up through RestoreClipRgn or FreeClipRgn.
  GetClipRgn(Canvas, Rgn, RgnValid);
  IntersectClipRect(Canvas, X1, Y1, X2, Y2);
}

void TLMWinGraphicInterface::GetClipRgn(TCanvas& Canvas, HRGN& Rgn, bool& RgnValid) {
  HDC dc = Canvas.GetHandle();
  // GetClipRgn copies into an existing region, so a small one is made first. The call answers 1
  // when the context has a clipping region, 0 when it has none and -1 on error; the last two give
  // RgnValid false, yet Rgn exists and must still be freed.
  Rgn = ::CreateRectRgn(0, 0, 1, 1);
  RgnValid = ::GetClipRgn(dc, Rgn) == 1;
}

void TLMWinGraphicInterface::RemoveClipRgn(TCanvas& Canvas, HRGN& Rgn, bool& RgnValid) {
  // Saved before the clipping is lifted, so that RestoreClipRgn can put it back.
  GetClipRgn(Canvas, Rgn, RgnValid);
  ::SelectClipRgn(Canvas.GetHandle(), nullptr);
}

// An invalid region means that there was no clipping, which selecting null brings back. The
// context keeps a copy of a region selected for clipping, so Rgn is deleted here and the caller
// must not use it or free it again.
void TLMWinGraphicInterface::RestoreClipRgn(TCanvas& Canvas, HRGN Rgn, bool RgnValid) {
  ::SelectClipRgn(Canvas.GetHandle(), RgnValid ? Rgn : nullptr);
  ::DeleteObject(Rgn);
}

void TLMWinGraphicInterface::IntersectClipRgn(TCanvas& Canvas, HRGN Rgn, bool RgnValid) {
  if (RgnValid)
    ::ExtSelectClipRgn(Canvas.GetHandle(), Rgn, RGN_AND);
  else
    ::SelectClipRgn(Canvas.GetHandle(), nullptr);
}

void TLMWinGraphicInterface::UnionClipRgn(TCanvas& Canvas, HRGN Rgn, bool RgnValid) {
  if (RgnValid) ::ExtSelectClipRgn(Canvas.GetHandle(), Rgn, RGN_OR);
}

void TLMWinGraphicInterface::FreeClipRgn(HRGN Rgn, bool) {
  // The validity flag plays no part: GetClipRgn creates a region whether or not the context had
  // one.
  if (Rgn) ::DeleteObject(Rgn);
}

int TLMWinGraphicInterface::SaveCanvasState(TCanvas& Canvas) {
  // The number returned names the saved state and is what RestoreCanvasState expects; zero means
  // that saving failed.
  return ::SaveDC(Canvas.GetHandle());
}

// Returning to a state also discards the states saved after it, so nested saves are undone from
// the innermost outwards or all at once.
void TLMWinGraphicInterface::RestoreCanvasState(TCanvas& Canvas, int State) {
  ::RestoreDC(Canvas.GetHandle(), State);
}

// ---------------------------------------------------------------------------------------------
// Filling, lines, bitmaps, image lists and pens

void TLMWinGraphicInterface::FillColorRect(TCanvas& Canvas, const TRect& R, TColor Color) {
  // A brush of its own, deleted when the holder goes, so that the canvas brush stays as it was.
  // The right and bottom edges of the rectangle are not filled.
  TGdiObjectHandle<HBRUSH> brush(::CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color))));
  const RECT r{R.Left, R.Top, R.Right, R.Bottom};
  ::FillRect(Canvas.GetHandle(), &r, brush.Get());
}

void TLMWinGraphicInterface::Polyline(TCanvas& Canvas, const TPoint* Points, int Count) {
  if (!Points || Count <= 0) return;
  // Puts the canvas pen into the context, since the call below goes directly to GDI.
  Canvas.RequiredState({TCanvasState::csHandleValid, TCanvasState::csPenValid});
  std::vector<POINT> points(static_cast<size_t>(Count));
  for (int i = 0; i < Count; ++i) points[i] = {Points[i].X, Points[i].Y};
  ::Polyline(Canvas.GetHandle(), points.data(), Count);
}

void TLMWinGraphicInterface::DrawBitmap(TCanvas& Canvas, int X, int Y, TBitmap& bmp) {
  ::BitBlt(Canvas.GetHandle(), X, Y, bmp.GetWidth(), bmp.GetHeight(), bmp.GetCanvas().GetHandle(),
           0, 0, SRCCOPY);
}

void TLMWinGraphicInterface::StretchDrawBitmap(TCanvas& Canvas, const TRect& R, TBitmap& bmp) {
  ::StretchBlt(Canvas.GetHandle(), R.Left, R.Top, R.Width(), R.Height(),
               bmp.GetCanvas().GetHandle(), 0, 0, bmp.GetWidth(), bmp.GetHeight(), SRCCOPY);
}

void TLMWinGraphicInterface::PrintBitmap(TCanvas& Canvas, const TRect& R, TBitmap& bmp) {
  if (UseHalftonePrinting)
    StretchDrawBitmapHalftone(Canvas, R.Left, R.Top, R.Width(), R.Height(), bmp);
  else
    PrintBitmapAsDIB(Canvas.GetHandle(), R.Left, R.Top, R.Width(), R.Height(), bmp);
}

void TLMWinGraphicInterface::DrawImageList(TCanvas& Canvas, TCustomImageList& ImageList, int Index,
                                           int X, int Y, TColor BlendColor) {
  // Without a blend colour the image is drawn as it is, transparent through its mask; with one, it
  // is mixed half and half with that colour.
  COLORREF foreground = CLR_NONE;
  UINT style = ILD_TRANSPARENT;
  if (BlendColor != clNone) {
    foreground = static_cast<COLORREF>(ColorToRGB(BlendColor));
    style |= ILD_BLEND50;
  }
  ::ImageList_DrawEx(ImageList.GetHandle(), Index, Canvas.GetHandle(), X, Y, ImageList.GetWidth(),
                     ImageList.GetHeight(), CLR_NONE, foreground, style);
}

int TLMWinGraphicInterface::GetDeviceCaps(TCanvas& Canvas, int Index) {
  return ::GetDeviceCaps(Canvas.GetHandle(), Index);
}

void TLMWinGraphicInterface::ConvertPenToGeometric(TCanvas& Canvas) {
  TPen& pen = Canvas.GetPen();
  // Colour and width are read from the pen before its handle is replaced. The width of a geometric
  // pen is in logical units, so the lines scale with the mapping mode and the world transform.
  LOGBRUSH brush{BS_SOLID, static_cast<COLORREF>(ColorToRGB(pen.GetColor())), 0};
  pen.SetHandle(::ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE, static_cast<DWORD>(pen.GetWidth()),
                               &brush, 0, nullptr));
}

void TLMWinGraphicInterface::ConvertPenToCosmetic(TCanvas& Canvas) {
  TPen& pen = Canvas.GetPen();
  pen.SetHandle(
      ::CreatePen(PS_SOLID, pen.GetWidth(), static_cast<COLORREF>(ColorToRGB(pen.GetColor()))));
}

// ---------------------------------------------------------------------------------------------
// Glyph data, justified drawing and caret positions

std::unique_ptr<TCustomLMGlyphDXData> TLMWinGraphicInterface::GetGlyphDX(
    TCanvas& Canvas, const void* Str, int Length, int SpaceCount, int ExtraSpaceWidth, bool Unicode,
    bool BiDi, bool NeedDX, bool NeedCoords, int LeftNoExpIndex, int RightNoExpIndex) {
  Length = std::max(Length, 0);
  TFallbackSelection fallback(*this, Canvas, Str, Length, Unicode);
  if (BiDi && Length > 0) {
    // Lives just within this block. If the placement below is rejected, the device's character
    // extra is back in force when the prefix extents are measured, so that they include it.
    TCharExtraSuspension extra(*this, Canvas);
    // Shaping can make more glyphs than there are characters, so there is room to spare: 5
    // characters get 26 entries.
    const int capacity = 2 * Length + 16;
    auto data = std::make_unique<TLMWinGlyphDXData>();
    data->PDX.assign(static_cast<size_t>(capacity), 0);
    data->PGlyphs.assign(static_cast<size_t>(capacity), 0);
    // The order is requested when positions must be traced back to characters, for coordinates or
    // for spreading space; otherwise the array stays empty and null is passed.
    if (NeedCoords || SpaceCount != 0) data->POrder.assign(static_cast<size_t>(Length), 0);
    TPlacementArrays arrays;
    arrays.POrder = data->POrder.empty() ? nullptr : data->POrder.data();
    arrays.PDX = data->PDX.data();
    arrays.PGlyphs = data->PGlyphs.data();
    arrays.Count = capacity;
    // The placement is used only if it succeeded, its glyph count lies within the arrays and its
    // order stays inside them, since the steps below index by these values. Otherwise the text
    // goes on to the prefix extents.
    const bool placed = DoGetCharacterPlacement(Canvas, Str, Length, Unicode, arrays).cy > 0 &&
                        arrays.nGlyphs >= 0 && arrays.nGlyphs <= capacity &&
                        OrderWithin(arrays.POrder, Length, capacity);
    if (placed && (!NeedCoords || data->CheckOrder(Length))) {
      data->nGlyphs = arrays.nGlyphs;
      int32_t* dx = data->PDX.data();
      // The extra suspended above is added to the glyphs' advances here, before any space is
      // spread over them.
      if (extra.Extra() != 0)
        ApplyCharExtraToDX(nullptr, data->nGlyphs, Unicode, dx, extra.Extra());
      if (SpaceCount > 0)
        ExpandSpacesInDX(Str, Length, Unicode, dx, SpaceCount, ExtraSpaceWidth, arrays.POrder);
      else
        DistributeSpacingToDX(Str, Length, Unicode, dx, ExtraSpaceWidth, LeftNoExpIndex,
                              RightNoExpIndex, arrays.POrder);
      if (NeedCoords) {
        // The reverse order has to exist before the coordinates, and both come after the spreading
        // so that the edges include the added space.
        data->FillReverseOrder(Length);
        data->FillCoordsBiDi(Length);
      }
      return data;
    }
  }
  auto data = std::make_unique<TLMWinGlyphDXData>();
  data->PDX.assign(static_cast<size_t>(Length), 0);
  if (Length > 0) GetPrefixExtents(Canvas, Str, Length, Unicode, BiDi, data->PDX.data());
  // Nothing is to be spread, so the edges can be read straight from the extents; that has to
  // happen before NeedDX turns these into widths.
  if (SpaceCount == 0) {
    // Without NeedDX the prefix extents stay: such data serves coordinates, not drawing.
    if (NeedCoords) data->FillCoordsLTR(Length);
    if (NeedDX) data->MakeCharWidthsLTR(Length);
    return data;
  }
  // Space is added to single characters, so the extents become widths first. The coordinates are
  // then summed from the widened values, which is why FillCoordsLTR2 is used and not
  // FillCoordsLTR.
  data->MakeCharWidthsLTR(Length);
  if (SpaceCount > 0)
    ExpandSpacesInDX(Str, Length, Unicode, data->PDX.data(), SpaceCount, ExtraSpaceWidth, nullptr);
  else
    DistributeSpacingToDX(Str, Length, Unicode, data->PDX.data(), ExtraSpaceWidth, LeftNoExpIndex,
                          RightNoExpIndex, nullptr);
  if (NeedCoords) data->FillCoordsLTR2(Length);
  return data;
}

void TLMWinGraphicInterface::TextOutWithDX(TCanvas& Canvas, int X, int Y, const void* Str,
                                           int Length, bool Unicode, bool ForMetafile,
                                           const TCustomLMGlyphDXData& Data) {
  Length = std::max(Length, 0);
  TFallbackSelection fallback(*this, Canvas, Str, Length, Unicode);
  HDC dc = TextDC(Canvas);
  // The advances in Data already contain the character extra, and GDI would add it again.
  TCharExtraSuspension extra(*this, Canvas);
  const auto* data = dynamic_cast<const TLMWinGlyphDXData*>(&Data);
  // Data made by a placement is drawn by glyph index, which holds for the font it was placed in. A
  // metafile gets the characters instead.
  if (data && !data->PGlyphs.empty() && !ForMetafile) {
    // The count is held within both arrays, because GDI reads that many entries from each.
    const int count = std::clamp(
        data->nGlyphs, 0, static_cast<int>(std::min(data->PGlyphs.size(), data->PDX.size())));
    ::ExtTextOutW(dc, X, Y, ETO_GLYPH_INDEX, nullptr,
                  reinterpret_cast<const wchar_t*>(data->PGlyphs.data()), static_cast<UINT>(count),
                  data->PDX.data());
    return;
  }
  // Advances of another shape than the text are not handed to GDI, which would read past them.
  const INT* dx = Data.PDX.size() >= static_cast<size_t>(Length) ? Data.PDX.data() : nullptr;
  if (Unicode)
    ::ExtTextOutW(dc, X, Y, WineSafeTextOutOptions(static_cast<const wchar_t*>(Str), Length),
                  nullptr, static_cast<const wchar_t*>(Str), static_cast<UINT>(Length), dx);
  else
    ::ExtTextOutA(dc, X, Y, 0, nullptr, static_cast<const char*>(Str), static_cast<UINT>(Length),
                  dx);
}

void TLMWinGraphicInterface::GetDXAndOrder(TCanvas& Canvas, const void* Str, int Length,
                                           bool Unicode, bool BiDi, int32_t* PDX,
                                           uint32_t* POrder) {
  if (Length <= 0 || !PDX) return;
  if (BiDi) {
    // After a successful placement PDX is indexed by display position and POrder leads from a
    // character to its position. The fallback below yields widths by character with an identity
    // order, so callers can read PDX[POrder[k]] in either case.
    std::vector<char> classes(static_cast<size_t>(Length), 0);
    std::fill(PDX, PDX + Length, 0);
    if (POrder) std::fill(POrder, POrder + Length, 0u);
    TPlacementArrays arrays;
    arrays.POrder = POrder;
    arrays.PDX = PDX;
    arrays.PClass = classes.data();
    arrays.Count = Length;
    if (DoGetCharacterPlacement(Canvas, Str, Length, Unicode, arrays).cy > 0 &&
        OrderWithin(POrder, Length, Length))
      return;
  }
  // Reached for left-to-right text and after a failed placement. The extents overwrite whatever
  // the placement left in PDX, and the loop turns them into widths, from the end for the same
  // reason as in MakeCharWidthsLTR.
  GetPrefixExtents(Canvas, Str, Length, Unicode, false, PDX);
  for (int i = Length - 1; i >= 1; --i) PDX[i] -= PDX[i - 1];
  if (POrder)
    for (int i = 0; i < Length; ++i) POrder[i] = static_cast<uint32_t>(i);
}

int TLMWinGraphicInterface::GetExpandableCharCount(TCanvas& Canvas, const void* Str, int Length,
                                                   bool Unicode, bool BiDi) {
  if (Length <= 0) return 0;
  std::vector<int32_t> dx(static_cast<size_t>(Length));
  std::vector<uint32_t> order(BiDi ? static_cast<size_t>(Length) : 0);
  GetDXAndOrder(Canvas, Str, Length, Unicode, BiDi, dx.data(), BiDi ? order.data() : nullptr);
  // Marks where characters begin, so that the second half of a character made of two elements is
  // not counted by itself.
  const std::vector<bool> starts = GetCharacterStarts(Str, Length, Unicode);
  // Characters without an advance of their own have no room to widen and are left out: with starts
  // throughout and widths {7, 0, 8} the count is 2.
  int count = 0;
  for (int k = 0; k < Length; ++k)
    if (starts[k] && dx[BiDi ? order[k] : k] != 0) ++count;
  return count;
}

void TLMWinGraphicInterface::GetOutermostNonExpandableCharacters(TCanvas& Canvas, const void* Str,
                                                                 int Length, bool Unicode,
                                                                 bool BiDi, bool, bool Right,
                                                                 int& LeftIndex, int& RightIndex) {
  // The left index stays at -1 in this implementation, as does the right one when it is not asked
  // for or the text is empty.
  LeftIndex = -1;
  RightIndex = -1;
  if (Length <= 0 || !Right) return;
  std::vector<int32_t> dx(static_cast<size_t>(Length));
  std::vector<uint32_t> order(BiDi ? static_cast<size_t>(Length) : 0);
  GetDXAndOrder(Canvas, Str, Length, Unicode, BiDi, dx.data(), BiDi ? order.data() : nullptr);
  const std::vector<bool> starts = GetCharacterStarts(Str, Length, Unicode);
  // Signed and wider than a display position, so that position 0 already beats the starting value.
  int64_t best = -1;
  for (int k = 0; k < Length; ++k) {
    const uint32_t display = BiDi ? order[k] : static_cast<uint32_t>(k);
    if (!starts[k] || dx[display] == 0) continue;
    // Looks for the character displayed furthest to the right, not the last one in the text: with
    // the order {2, 1, 0} and no zero widths, RightIndex becomes 0.
    if (static_cast<int64_t>(display) > best) {
      best = display;
      RightIndex = k;
    }
  }
  // If no character has a width, the last one of the text is taken.
  if (RightIndex < 0) RightIndex = Length - 1;
}

bool TLMWinGraphicInterface::GetCaretPositionsLTR(TCanvas& Canvas, const void* Str, int Length,
                                                  int SpaceCount, int ExtraSpaceWidth, bool Unicode,
                                                  int32_t* PCP, int LeftNoExpIndex,
                                                  int RightNoExpIndex) {
  // PCP must have room for Length + 1 stops, the first of them before the text.
  PCP[0] = 0;
  if (Length <= 0) return true;
  // Each extent is the stop after its character: extents {7, 12, 20} make PCP {0, 7, 12, 20}. The
  // copy taken below, {0, 7, 12}, then serves as the left edges while space is spread.
  GetPrefixExtents(Canvas, Str, Length, Unicode, false, PCP + 1);
  if (SpaceCount == 0) return true;
  // The caret after each character is its right coordinate.
  std::vector<int32_t> left(PCP, PCP + Length);
  if (SpaceCount > 0)
    ExpandSpacesInCoords(Str, Length, Unicode, left.data(), PCP + 1, nullptr, SpaceCount,
                         ExtraSpaceWidth);
  else if (SpaceCount == SpreadOverAllCharacters)
    DistributeSpacingInCoords(Str, Length, Unicode, left.data(), PCP + 1, nullptr, ExtraSpaceWidth,
                              LeftNoExpIndex, RightNoExpIndex);
  return true;
}

bool TLMWinGraphicInterface::GetCaretPositionsBiDi(TCanvas& Canvas, const void* Str, int Length,
                                                   int SpaceCount, int ExtraSpaceWidth,
                                                   bool Unicode, int32_t* PCP, int LeftNoExpIndex,
                                                   int RightNoExpIndex) {
  if (Length <= 0) return false;
  // -1 marks a stop that has not been placed. A false return can leave these marks behind, so PCP
  // must then be filled another way, as GetCaretPositions does.
  std::fill(PCP, PCP + Length + 1, -1);
  TCharExtraSuspension extra(*this, Canvas);
  const auto n = static_cast<size_t>(Length);
  std::vector<uint32_t> order(n, 0);
  std::vector<int> reverse(n, -1);
  std::vector<int32_t> dx(n, 0);
  std::vector<char> classes(n, 0);
  TPlacementArrays arrays;
  arrays.POrder = order.data();
  arrays.PDX = dx.data();
  arrays.PClass = classes.data();
  arrays.Count = Length;
  if (DoGetCharacterPlacement(Canvas, Str, Length, Unicode, arrays).cy <= 0) return false;
  // The order values index reverse and dx below, so one outside the text rejects the whole
  // placement.
  if (!OrderWithin(order.data(), Length, Length)) return false;
  if (std::all_of(classes.begin(), classes.end(), [](char c) { return c == 0; }))
    ClassifyRightToLeft(Canvas, Str, Length, Unicode, classes);
  // Added before invisible characters are set to zero below, so that those do not keep a share of
  // the extra.
  if (extra.Extra() != 0) ApplyCharExtraToDX(nullptr, Length, Unicode, dx.data(), extra.Extra());
  const auto* text = static_cast<const wchar_t*>(Str);
  for (size_t k = 0; k < n; ++k) {
    // When several characters share a display position the last one is recorded, and the others
    // get their stops from the filling at the end.
    reverse[order[k]] = static_cast<int>(k);
    if (Unicode && IsInvisibleOnThisWindows(text[k])) dx[order[k]] = 0;
  }
  if (SpaceCount > 0)
    ExpandSpacesInDX(Str, Length, Unicode, dx.data(), SpaceCount, ExtraSpaceWidth, order.data());
  else if (SpaceCount == SpreadOverAllCharacters)
    DistributeSpacingToDX(Str, Length, Unicode, dx.data(), ExtraSpaceWidth, LeftNoExpIndex,
                          RightNoExpIndex, order.data());
  bool gaps = false;
  int32_t x = 0;
  for (size_t d = 0; d < n; ++d) {
    const int k = reverse[d];
    // No character belongs to this position, which means that some character elsewhere was left
    // without a stop.
    if (k < 0) {
      gaps = true;
      continue;
    }
    const int32_t w = dx[d];
    // A right-to-left character is entered at its right edge and left at its left edge.
    if (classes[k] == GCPCLASS_HEBREW) {  // the same class value as GCPCLASS_ARABIC
      // Two right-to-left characters of widths 7 and 5, the second displayed at the left, get the
      // stops {12, 5, 0}: the caret starts at the right and moves left.
      PCP[k + 1] = x;
      if (k == 0) PCP[0] = x + w;
    } else {
      PCP[k + 1] = x + w;
      if (k == 0) PCP[0] = x;
    }
    x += w;
  }
  // An unplaced stop takes the one before it. With the order {0, 0, 1} and advances {10, 6, 0} the
  // walk leaves {-1, -1, 10, 16}, which becomes {0, 0, 10, 16}. Going upwards lets a whole run of
  // gaps take the same value.
  if (gaps)
    for (int i = 0; i <= Length; ++i)
      if (PCP[i] < 0) PCP[i] = i == 0 ? 0 : PCP[i - 1];
  return true;
}

bool TLMWinGraphicInterface::GetCaretPositions(TCanvas& Canvas, const void* Str, int Length,
                                               int SpaceCount, int ExtraSpaceWidth, bool Unicode,
                                               bool BiDi, int32_t* PCP, int LeftNoExpIndex,
                                               int RightNoExpIndex) {
  if (!PCP) return false;
  // Covers both attempts, so the stops are measured in the same face whichever of them succeeds.
  TFallbackSelection fallback(*this, Canvas, Str, Length, Unicode);
  // When the text cannot be placed, the stops are laid out from left to right, overwriting
  // anything the first attempt left in PCP.
  if (BiDi && GetCaretPositionsBiDi(Canvas, Str, Length, SpaceCount, ExtraSpaceWidth, Unicode, PCP,
                                    LeftNoExpIndex, RightNoExpIndex))
    return true;
  return GetCaretPositionsLTR(Canvas, Str, Length, SpaceCount, ExtraSpaceWidth, Unicode, PCP,
                              LeftNoExpIndex, RightNoExpIndex);
}

// The device adds its spacing per character, whereas placed bidirectional text counts it per
// glyph, so it is supported for plain text alone.
bool TLMWinGraphicInterface::DoesTextOutSupportSpacing(int, bool BiDi) { return !BiDi; }

bool TLMWinGraphicInterface::PreferMaxFit(TCanvas&, bool, bool UseFormatCanvas, int Length,
                                          int EstimFit) {
  // The division drops the remainder: for a length of 60, an estimate of 11 gives 5 and true,
  // while 10 gives 6 and false. An estimate of zero counts as 1, which avoids dividing by zero.
  return UseFormatCanvas && Length / std::max(EstimFit, 1) < 6;
}

}  // namespace lectara
