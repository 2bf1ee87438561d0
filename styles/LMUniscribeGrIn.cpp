// The graphic interface over Uniscribe's ScriptString functions: complex scripts, font
// fallback and reordering for all text, with the GDI operations wherever an analysis fails.
#include "styles/LMUniscribeGrIn.h"

#include <algorithm>
#include <cstring>
#include <climits>
#include <cmath>

#include "foundation/LMProfile.h"
#include "foundation/LMUni.h"
#include "styles/LMFontFaces.h"
#include "styles/LMUniscribeGrIn.Wine.h"

namespace lectara {

namespace {

// Logical widths of the analysed characters (at least Length entries, zero beyond the
// analysis).
std::vector<int32_t> LogicalWidths(SCRIPT_STRING_ANALYSIS ssa, int Length) {
  const int* out = ScriptString_pcOutChars(ssa);
  const int count = out ? std::max(*out, 0) : 0;
  const auto n = static_cast<size_t>(std::max(count, Length));
  // Wine writes past the characters where a right-to-left cluster ends an item.
  std::vector<int32_t> widths(n * 2 + 16, 0);
  if (count > 0) ScriptStringGetLogicalWidths(ssa, widths.data());
  widths.resize(n);
  return widths;
}

int OutChars(SCRIPT_STRING_ANALYSIS ssa) {
  const int* out = ScriptString_pcOutChars(ssa);
  return out ? std::max(*out, 0) : 0;
}

// Whether the analysis lays its characters out over the advances it was given: their sum is
// the sum of its logical widths (a cluster may share its width out differently).
bool TakesAdvances(SCRIPT_STRING_ANALYSIS ssa, const int32_t* PDX, int Length) {
  const int count = std::min(OutChars(ssa), Length);
  const std::vector<int32_t> widths = LogicalWidths(ssa, Length);
  int64_t asked = 0;
  int64_t laid = 0;
  for (int i = 0; i < count; ++i) {
    asked += PDX[i];
    laid += widths[static_cast<size_t>(i)];
  }
  return asked == laid;
}

int CPtoX(SCRIPT_STRING_ANALYSIS ssa, int cp, bool trailing) {
  int x = 0;
  ScriptStringCPtoX(ssa, cp, trailing ? TRUE : FALSE, &x);
  return x;
}

// Fit := the first of Count characters whose summed logical widths stay within MaxExtent
// (invisible ones count 0), Size.cx := that sum; when all fit, Size stays as it is.
void FitByWidths(const int32_t* widths, int count, const void* Str, bool Unicode, int MaxExtent,
                 int& Fit, TSize& Size) {
  const auto* text = static_cast<const wchar_t*>(Str);
  Fit = count;
  int64_t sum = 0;
  for (int i = 0; i < count; ++i) {
    const int32_t w = Unicode && IsInvisibleOnAnyWindows(text[i]) ? 0 : widths[i];
    sum += w;
    if (sum > MaxExtent) {
      Fit = i;
      Size.cx = static_cast<int32_t>(sum - w);
      return;
    }
  }
}

// FitByWidths over the analysis's logical widths.
void FitByLogicalWidths(SCRIPT_STRING_ANALYSIS ssa, const void* Str, int Length, bool Unicode,
                        int MaxExtent, int& Fit, TSize& Size) {
  const std::vector<int32_t> widths = LogicalWidths(ssa, Length);
  FitByWidths(widths.data(), std::min(OutChars(ssa), Length), Str, Unicode, MaxExtent, Fit, Size);
}

// Only the control characters that an analysis measures as the font's default glyph, as GDI
// does: C0 but for the tab, line ends and separators (0x1C-0x1F), which it makes zero wide.
bool OnlyDefaultGlyphControls(const void* Str, int Length, bool Unicode) {
  if (!Unicode || Length <= 0) return false;
  const auto* text = static_cast<const wchar_t*>(Str);
  return std::all_of(text, text + Length,
                     [](wchar_t c) { return c < 0x1C && c != L'\t' && c != L'\n' && c != L'\r'; });
}

}  // namespace

bool TLMUniscribeGraphicInterface::NeedsGdiForGlyphFallback(HDC DC, const void* Str, int Length,
                                                            bool Unicode) {
  if (FFallbackDepth > 0) return true;
  if (!Unicode || Length <= 0 || WineVersion().empty()) return false;
  // Decided per character, so that every text holding such a text takes the same path and the
  // measuring caches never hold a part of it.
  return HasGlyphsToFallBack(DC, static_cast<const wchar_t*>(Str), Length,
                             [this](wchar_t c) { return !FWine.FallbackDraws(c); });
}

TLMUniscribeGraphicInterface::TMarkTextScope::TMarkTextScope(TLMUniscribeGraphicInterface& Gi,
                                                             TCanvas& Canvas, const void* Str,
                                                             int Length, bool Unicode,
                                                             int CharExtra) {
  if (!Unicode || Length <= 0 || CharExtra != 0 || !UniscribeLoaded() ||
      !TLMMarkTextLayout::Available() || WineVersion().empty())
    return;
  const auto* text = static_cast<const wchar_t*>(Str);
  // Long runs of marks keep the GDI path, which draws them unshaped: the shaping is what
  // overruns there.
  if (!MarkMayBeginShapedItem(text, Length) || HasLongMarkRun(text, Length)) return;
  FFallback.emplace(Gi, Canvas, Str, Length, Unicode);
  FLayout = Gi.MarkTextLayout(Canvas, text, Length);
}

const TLMMarkTextLayout* TLMUniscribeGraphicInterface::MarkTextLayout(TCanvas& Canvas,
                                                                      const wchar_t* Str,
                                                                      int Length) {
  HDC dc = FontDC(Canvas);
  TMarkTextKey key;
  key.DC = dc;
  key.Font = ::GetCurrentObject(dc, OBJ_FONT);
  if (::GetObjectW(key.Font, sizeof key.LogFont, &key.LogFont) != sizeof key.LogFont)
    return nullptr;
  key.RightToLeft = (GetTextAlign(Canvas) & TA_RTLREADING) != 0;
  key.Text.assign(Str, static_cast<size_t>(Length));
  const TMarkTextKey& last = FMarkTextKey;
  if (key.DC != last.DC || key.Font != last.Font || key.RightToLeft != last.RightToLeft ||
      key.Text != last.Text || std::memcmp(&key.LogFont, &last.LogFont, sizeof key.LogFont) != 0) {
    const TLMUprightMeasuring upright(Canvas, *this);
    key.Made = FMarkText.Make(dc, Str, Length, key.RightToLeft);
    FMarkTextKey = std::move(key);
  }
  return FMarkTextKey.Made ? &FMarkText : nullptr;
}

int32_t TLMUniscribeGraphicInterface::MarkTextHeight(TCanvas& Canvas, const void* Str, int Length) {
  return TLMWinGraphicInterface::TextSizeBasic(Canvas, Str, Length, true, false).cy;
}

void TLMUniscribeGraphicInterface::TStringAnalysis::Free() {
  if (FHandle && ScriptStringFree) ScriptStringFree(&FHandle);
  FHandle = nullptr;
}

void TLMUniscribeGraphicInterface::Analyse(TCanvas& Canvas, const void* Str, int Length,
                                           bool Unicode, uint32_t ExtraFlags, int RequiredWidth,
                                           const int32_t* PDX, TStringAnalysis& Out) {
  Out.Free();
  if (!UniscribeLoaded() || Length <= 0) return;
  // Such text fails as text the library refuses: every operation takes its GDI path.
  if (Unicode && NeedsGdiForWineMarks(static_cast<const wchar_t*>(Str), Length)) return;
  // Wine's font fallback searches every font for each such control character, on every
  // analysis of the text; GDI measures them as the analysis does.
  if (!WineVersion().empty() && OnlyDefaultGlyphControls(Str, Length, Unicode)) return;
  if (NeedsGdiForGlyphFallback(FontDC(Canvas), Str, Length, Unicode)) return;
  profile::Count(profile::pcTextAnalysis);
  ++FAnalyses;
  const int glyphs = static_cast<int>(std::ceil(Length * 1.5 + 16));
  const int charset = Unicode ? -1 : Canvas.GetFont().GetCharset();
  DWORD flags = SSA_GLYPHS | SSA_FALLBACK | ExtraFlags;
  // A right-to-left reading order is also given as the state's level: Wine's analysis takes it
  // from there alone, and read the text left to right (a closing colon on the right).
  SCRIPT_CONTROL control{};
  SCRIPT_STATE state{};
  const bool rightToLeft = (GetTextAlign(Canvas) & TA_RTLREADING) != 0;
  if (rightToLeft) {
    flags |= SSA_RTL;
    state.uBidiLevel = 1;
  }
  HDC dc = FontDC(Canvas);
  const TLMUprightMeasuring upright(Canvas, *this);
  const HRESULT hr = ScriptStringAnalyse(
      dc, Str, Length, glyphs, charset, flags, RequiredWidth, rightToLeft ? &control : nullptr,
      rightToLeft ? &state : nullptr, PDX, nullptr, nullptr, Out.Receive());
  if (hr != S_OK) {
    Out.Free();
    return;
  }
  // A library that lays the text out with its own widths rather than the ones handed to it
  // (Wine's does) would measure and draw it without the justification or the character
  // extra: such an analysis counts as failed, and GDI takes the advances.
  if (PDX && !TakesAdvances(Out.Get(), PDX, Length)) Out.Free();
}

void TLMUniscribeGraphicInterface::AnalyseWithCharExtra(TCanvas& Canvas, const void* Str,
                                                        int Length, bool Unicode, int CharExtra,
                                                        int RequiredWidth, const int32_t* PDX,
                                                        TStringAnalysis& Out) {
  Analyse(Canvas, Str, Length, Unicode, 0, RequiredWidth, PDX, Out);
  if (!Out || PDX || CharExtra == 0) return;
  const int count = OutChars(Out.Get());
  std::vector<int32_t> widths = LogicalWidths(Out.Get(), Length);
  Out.Free();
  ApplyCharExtraToDX(Str, std::min(count, Length), Unicode, widths.data(), CharExtra);
  Analyse(Canvas, Str, Length, Unicode, 0, RequiredWidth, widths.data(), Out);
}

// ---------------------------------------------------------------------------------------------
// Measuring

bool TLMUniscribeGraphicInterface::MeasuringKey(TCanvas& Canvas, bool Unicode, int CharExtra,
                                                TLMAnalysisCache::TKey& Key) {
  if (!Unicode || CharExtra != 0) return false;
  const bool rtl = (GetTextAlign(Canvas) & TA_RTLREADING) != 0;
  return FLastAnalysis.KeyOf(FontDC(Canvas), rtl, Key);
}

bool TLMUniscribeGraphicInterface::MeasureFromWords(const TLMAnalysisCache::TKey& Key,
                                                    const void* Str, int Length, TSize& Size) {
  if (!UseWordWidths) return false;
  // Text that the analysis would refuse under Wine is measured by GDI, never from words that
  // Uniscribe measured.
  if (NeedsGdiForWineMarks(static_cast<const wchar_t*>(Str), Length) ||
      NeedsGdiForGlyphFallback(Key.DC, Str, Length, true))
    return false;
  int32_t height = 0;
  const auto* text = static_cast<const wchar_t*>(Str);
  // Under Wine a text that misses a few words learns them from texts of their own, shorter
  // than itself, and is then measured from its words.
  std::vector<TLMWordWidthCache::TPiece>* unknown =
      FWine.Enabled && !WineVersion().empty() ? &FUnknownPieces : nullptr;
  if (!FWordWidths.Measure(Key.Font, Key.DC, text, Length, FWordWidthsOut, height, unknown) &&
      (!unknown || unknown->empty() || !LearnPieces(Key, text, *unknown) ||
       !FWordWidths.Measure(Key.Font, Key.DC, text, Length, FWordWidthsOut, height)))
    return false;
  profile::Count(profile::pcWordWidths);
  int64_t sum = 0;
  for (int32_t w : FWordWidthsOut) sum += w;
  Size = TSize{static_cast<int32_t>(sum), height};
  return true;
}

bool TLMUniscribeGraphicInterface::LearnPieces(const TLMAnalysisCache::TKey& Key,
                                               const wchar_t* Str,
                                               const std::vector<TLMWordWidthCache::TPiece>& Pieces) {
  // Known text between two missing words shorter than this is measured with them.
  constexpr int kJoinGap = 8;
  size_t i = 0;
  while (i < Pieces.size()) {
    const int start = Pieces[i].Start;
    int end = Pieces[i].End;
    for (++i; i < Pieces.size() && Pieces[i].Start - end <= kJoinGap; ++i) end = Pieces[i].End;
    TSize size;
    if (!FWine.Measure(Key.Font, Key.DC, Str + start, end - start, FWineWidths, size))
      return false;
    FPieceAnalysis.StoreMeasured(Key, Key.DC, Str + start, end - start, FWineWidths.data(), size);
    FWordWidths.Learn(FPieceAnalysis, Key.DC);
  }
  FPieceAnalysis.Clear();
  return true;
}

bool TLMUniscribeGraphicInterface::MeasureByWine(const TLMAnalysisCache::TKey& Key,
                                                 TCanvas& Canvas, const void* Str, int Length,
                                                 TSize& Size) {
  // Text that the analysis leaves to GDI stays there.
  if (OnlyDefaultGlyphControls(Str, Length, true)) return false;
  HDC dc = FontDC(Canvas);
  if (NeedsGdiForGlyphFallback(dc, Str, Length, true)) return false;
  const auto* text = static_cast<const wchar_t*>(Str);
  if (!FWine.Measure(Key.Font, dc, text, Length, FWineWidths, Size)) return false;
  FLastAnalysis.StoreMeasured(Key, dc, text, Length, FWineWidths.data(), Size);
  if (UseWordWidths) FWordWidths.Learn(FLastAnalysis, dc);
  return true;
}

void TLMUniscribeGraphicInterface::KeepAnalysis(const TLMAnalysisCache::TKey& Key, TCanvas& Canvas,
                                                const void* Str, int Length,
                                                const TStringAnalysis& Analysis) {
  FLastAnalysis.Store(Key, FontDC(Canvas), static_cast<const wchar_t*>(Str), Length,
                      Analysis.Get());
  if (UseWordWidths) FWordWidths.Learn(FLastAnalysis, FontDC(Canvas));
}

bool TLMUniscribeGraphicInterface::GetAnalysedTextSize(TCanvas& Canvas, const void* Str, int Length,
                                                       bool Unicode, TSize& Size) {
  // Text drawn by GDI in a fallback face is measured there too, never from a kept analysis
  // of a text that holds it.
  if (NeedsGdiForGlyphFallback(FontDC(Canvas), Str, Length, Unicode)) return false;
  TCharExtraSuspension extra(*this, Canvas);
  TLMAnalysisCache::TKey key;
  const bool cached = MeasuringKey(Canvas, Unicode, extra.Extra(), key);
  const int32_t* widths = nullptr;
  if (cached && MeasureFromWords(key, Str, Length, Size)) return true;
  if (cached && FLastAnalysis.Find(key, FontDC(Canvas), static_cast<const wchar_t*>(Str), Length,
                                   widths, Size))
    return true;
  if (cached && MeasureByWine(key, Canvas, Str, Length, Size)) return true;
  TStringAnalysis analysis;
  AnalyseWithCharExtra(Canvas, Str, Length, Unicode, extra.Extra(), -1, nullptr, analysis);
  if (!analysis) return false;
  const SIZE* size = ScriptString_pSize(analysis.Get());
  if (!size) return false;
  Size = {size->cx, size->cy};
  if (cached) KeepAnalysis(key, Canvas, Str, Length, analysis);
  return true;
}

TSize TLMUniscribeGraphicInterface::TextSizeBasic(TCanvas& Canvas, const void* Str, int Length,
                                                  bool Unicode, bool BiDi) {
  TSize size;
  if (Length > 0 && GetAnalysedTextSize(Canvas, Str, Length, Unicode, size)) return size;
  const TMarkTextScope mark(*this, Canvas, Str, Length, Unicode, GetTextCharacterExtra(Canvas));
  if (const TLMMarkTextLayout* layout = mark.Layout())
    return {layout->Width(), MarkTextHeight(Canvas, Str, Length)};
  return TLMWinGraphicInterface::TextSizeBasic(Canvas, Str, Length, Unicode, BiDi);
}

bool TLMUniscribeGraphicInterface::GetAnalysedTextExtentExPoint(TCanvas& Canvas, const void* Str,
                                                                int Length, int MaxExtent,
                                                                bool Unicode, int& Fit,
                                                                TSize& Size) {
  if (NeedsGdiForGlyphFallback(FontDC(Canvas), Str, Length, Unicode)) return false;
  TCharExtraSuspension extra(*this, Canvas);
  TLMStringAdjRecord rec;
  // Invisible characters must not count against the limit: it grows by their width.
  const int h = -GetTextWidthAdjustingDeltaEx(Canvas, Str, Length, Unicode, rec);
  const int width = MaxExtent == MaxExtentUnlimited
                        ? MaxExtent
                        : static_cast<int>(std::min<int64_t>(int64_t{MaxExtent} + h, INT_MAX));
  // Without invisible characters the fit is the one of the logical widths, which a kept
  // analysis may give.
  TLMAnalysisCache::TKey key;
  const bool cached = h == 0 && MeasuringKey(Canvas, Unicode, extra.Extra(), key);
  const int32_t* widths = nullptr;
  if (cached && MeasureFromWords(key, Str, Length, Size)) {
    Fit = Length;
    if (Size.cx > MaxExtent)
      FitByWidths(FWordWidthsOut.data(), Length, Str, Unicode, MaxExtent, Fit, Size);
    return true;
  }
  if (cached && FLastAnalysis.Find(key, FontDC(Canvas), static_cast<const wchar_t*>(Str), Length,
                                   widths, Size)) {
    Fit = Length;
    if (Size.cx > MaxExtent) FitByWidths(widths, Length, Str, Unicode, MaxExtent, Fit, Size);
    return true;
  }
  if (cached && MeasureByWine(key, Canvas, Str, Length, Size)) {
    Fit = Length;
    if (Size.cx > MaxExtent)
      FitByWidths(FWineWidths.data(), Length, Str, Unicode, MaxExtent, Fit, Size);
    return true;
  }
  TStringAnalysis analysis;
  if (extra.Extra() == 0)
    Analyse(Canvas, Str, Length, Unicode, width >= 0 ? SSA_CLIP : 0, width, nullptr, analysis);
  else
    AnalyseWithCharExtra(Canvas, Str, Length, Unicode, extra.Extra(), width, nullptr, analysis);
  if (!analysis) return false;
  const SIZE* size = ScriptString_pSize(analysis.Get());
  if (!size) return false;
  Size = {size->cx, size->cy};
  // A clipped analysis (not Wine's) is not kept: it holds only the characters that fit.
  if (cached) KeepAnalysis(key, Canvas, Str, Length, analysis);
  if (extra.Extra() != 0) {
    FitByLogicalWidths(analysis.Get(), Str, Length, Unicode, MaxExtent, Fit, Size);
    return true;
  }
  Fit = std::min(OutChars(analysis.Get()), Length);
  if (h != 0) {
    for (;;) {
      Size.cx += GetTextWidthAdjustingDeltaEx(Canvas, Str, Fit, Unicode, rec);
      if (Fit <= 0 || Size.cx <= MaxExtent) break;
      --Fit;
      Size = TextSizeBasic(Canvas, Str, Fit, Unicode, false);
    }
  } else if (Fit > 0 && Size.cx > MaxExtent) {
    // The library did not clip (Wine's does not): the fit must not be reported wider.
    FitByLogicalWidths(analysis.Get(), Str, Length, Unicode, MaxExtent, Fit, Size);
  }
  return true;
}

void TLMUniscribeGraphicInterface::GetTextExtentExPoint(TCanvas& Canvas, const void* Str,
                                                        int Length, int MaxExtent, bool Unicode,
                                                        bool BiDi, int32_t* PCoords, int& Fit,
                                                        TSize& Size) {
  if (Length > 0 && !PCoords &&
      GetAnalysedTextExtentExPoint(Canvas, Str, Length, MaxExtent, Unicode, Fit, Size))
    return;
  const TMarkTextScope mark(*this, Canvas, Str, Length, Unicode, GetTextCharacterExtra(Canvas));
  if (const TLMMarkTextLayout* layout = mark.Layout()) {
    const std::vector<int32_t>& widths = layout->Widths();
    const auto* text = static_cast<const wchar_t*>(Str);
    Size = {layout->Width(), MarkTextHeight(Canvas, Str, Length)};
    Fit = Length;
    if (PCoords) {
      // As the prefix extents of GDI count them: invisible characters take no room.
      int64_t x = 0;
      for (int i = 0; i < Length; ++i) {
        if (!IsInvisibleOnAnyWindows(text[i])) x += widths[static_cast<size_t>(i)];
        PCoords[i] = static_cast<int32_t>(x);
      }
    }
    if (Size.cx > MaxExtent) FitByWidths(widths.data(), Length, Str, true, MaxExtent, Fit, Size);
    return;
  }
  TLMWinGraphicInterface::GetTextExtentExPoint(Canvas, Str, Length, MaxExtent, Unicode, BiDi,
                                               PCoords, Fit, Size);
}

// ---------------------------------------------------------------------------------------------
// Glyph data and drawing

namespace {

// Text whose analysis with its own logical widths handed back draws as the analysis without
// them: scripts drawn a glyph per character, left to right (Latin, Greek, Cyrillic and their
// marks, general punctuation and symbols). Joined and reordered scripts spread a cluster's
// width over its characters, and the widths handed back move its glyphs.
bool DrawsAlikeWithOwnWidths(const void* Str, int Length, bool Unicode) {
  if (!Unicode) return false;
  const auto* text = static_cast<const wchar_t*>(Str);
  return std::all_of(text, text + Length, [](wchar_t c) {
    if (c < 0x0590) return true;
    if (c >= 0x1E00 && c < 0x2000) return true;
    if (c >= 0x2000 && c < 0x2C00)
      return !(c >= 0x200C && c <= 0x200F) && !(c >= 0x202A && c <= 0x202E) &&
             !(c >= 0x2066 && c <= 0x2069);
    return false;
  });
}

// Spreads the line's extra space over PDX (Length logical widths) as SpaceCount asks; true
// when that leaves them as they were, the text's own widths.
bool SpreadKeepsOwnWidths(const void* Str, int Length, bool Unicode, int SpaceCount,
                          int ExtraSpaceWidth, int LeftNoExpIndex, int RightNoExpIndex,
                          std::vector<int32_t>& PDX) {
  if (SpaceCount <= 0 && SpaceCount != TLMGraphicInterface::SpreadOverAllCharacters) return true;
  const std::vector<int32_t> widths = PDX;
  if (SpaceCount > 0)
    TLMGraphicInterface::ExpandSpacesInDX(Str, Length, Unicode, PDX.data(), SpaceCount,
                                          ExtraSpaceWidth, nullptr);
  else
    TLMGraphicInterface::DistributeSpacingToDX(Str, Length, Unicode, PDX.data(), ExtraSpaceWidth,
                                               LeftNoExpIndex, RightNoExpIndex, nullptr);
  return PDX == widths;
}

// Spreads the line's extra space over the left and right x of each character (and the carets
// PCP, when given) as SpaceCount asks.
void SpreadInCoords(const void* Str, int Length, bool Unicode, int SpaceCount, int ExtraSpaceWidth,
                    int LeftNoExpIndex, int RightNoExpIndex, int32_t* Left, int32_t* Right,
                    int32_t* PCP) {
  if (SpaceCount > 0)
    TLMGraphicInterface::ExpandSpacesInCoords(Str, Length, Unicode, Left, Right, PCP, SpaceCount,
                                              ExtraSpaceWidth);
  else if (SpaceCount == TLMGraphicInterface::SpreadOverAllCharacters)
    TLMGraphicInterface::DistributeSpacingInCoords(
        Str, Length, Unicode, Left, Right, PCP, ExtraSpaceWidth, LeftNoExpIndex, RightNoExpIndex);
}

std::string TextBytes(const void* Str, int Length, bool Unicode) {
  return std::string(static_cast<const char*>(Str),
                     static_cast<size_t>(Length) * (Unicode ? sizeof(wchar_t) : 1));
}

}  // namespace

std::unique_ptr<TCustomLMGlyphDXData> TLMUniscribeGraphicInterface::GetGlyphDX(
    TCanvas& Canvas, const void* Str, int Length, int SpaceCount, int ExtraSpaceWidth, bool Unicode,
    bool BiDi, bool NeedDX, bool NeedCoords, int LeftNoExpIndex, int RightNoExpIndex) {
  if (Length > 0) {
    TCharExtraSuspension extra(*this, Canvas);
    if (NeedDX && !NeedCoords)
      if (auto data = GlyphDXFromWords(Canvas, Str, Length, SpaceCount, ExtraSpaceWidth, Unicode,
                                       extra.Extra(), LeftNoExpIndex, RightNoExpIndex))
        return data;
    TStringAnalysis analysis;
    AnalyseWithCharExtra(Canvas, Str, Length, Unicode, extra.Extra(), -1, nullptr, analysis);
    if (analysis) {
      auto data = std::make_unique<TLMUniscribeGlyphDXData>();
      bool ownWidths = false;
      if (NeedDX) {
        data->PDX = LogicalWidths(analysis.Get(), Length);
        data->PDX.resize(static_cast<size_t>(Length));
        ownWidths = SpreadKeepsOwnWidths(Str, Length, Unicode, SpaceCount, ExtraSpaceWidth,
                                         LeftNoExpIndex, RightNoExpIndex, data->PDX) &&
                    extra.Extra() == 0 &&
                    (GetTextAlign(Canvas) & TA_RTLREADING) == 0 &&
                    DrawsAlikeWithOwnWidths(Str, Length, Unicode);
      }
      if (NeedCoords) {
        data->PXL.resize(static_cast<size_t>(Length));
        data->PXR.resize(static_cast<size_t>(Length));
        for (int i = 0; i < Length; ++i) {
          const int leading = CPtoX(analysis.Get(), i, false);
          const int trailing = CPtoX(analysis.Get(), i, true);
          data->PXL[i] = std::min(leading, trailing);
          data->PXR[i] = std::max(leading, trailing);
        }
        SpreadInCoords(Str, Length, Unicode, SpaceCount, ExtraSpaceWidth, LeftNoExpIndex,
                       RightNoExpIndex, data->PXL.data(), data->PXR.data(), nullptr);
      }
      if (ownWidths) Keep(Canvas, Str, Length, Unicode, analysis, *data);
      return data;
    }
    const TMarkTextScope mark(*this, Canvas, Str, Length, Unicode, extra.Extra());
    if (const TLMMarkTextLayout* layout = mark.Layout()) {
      auto data = std::make_unique<TLMUniscribeGlyphDXData>();
      if (NeedDX) {
        data->PDX = layout->Widths();
        SpreadKeepsOwnWidths(Str, Length, Unicode, SpaceCount, ExtraSpaceWidth, LeftNoExpIndex,
                             RightNoExpIndex, data->PDX);
      }
      if (NeedCoords) {
        data->PXL.resize(static_cast<size_t>(Length));
        data->PXR.resize(static_cast<size_t>(Length));
        for (int i = 0; i < Length; ++i) {
          data->PXL[i] = std::min(layout->Leading(i), layout->Trailing(i));
          data->PXR[i] = std::max(layout->Leading(i), layout->Trailing(i));
        }
        SpreadInCoords(Str, Length, Unicode, SpaceCount, ExtraSpaceWidth, LeftNoExpIndex,
                       RightNoExpIndex, data->PXL.data(), data->PXR.data(), nullptr);
      }
      return data;
    }
  }
  return TLMWinGraphicInterface::GetGlyphDX(Canvas, Str, Length, SpaceCount, ExtraSpaceWidth,
                                            Unicode, BiDi, NeedDX, NeedCoords, LeftNoExpIndex,
                                            RightNoExpIndex);
}

bool TLMUniscribeGraphicInterface::AnalysedTextOut(TCanvas& Canvas, int X, int Y, const void* Str,
                                                   int Length, bool Unicode, const int32_t* PDX,
                                                   int CharExtra) {
  TStringAnalysis analysis;
  AnalyseWithCharExtra(Canvas, Str, Length, Unicode, CharExtra, -1, PDX, analysis);
  if (!analysis) return false;
  const bool opaque = Canvas.GetBrush().GetStyle() != TBrushStyle::bsClear;
  // The canvas brush sets the device's background colour and mode: an opaque output paints
  // that colour, and a transparent one must not keep the mode an earlier fill left.
  Canvas.RequiredState({TCanvasState::csHandleValid, TCanvasState::csBrushValid});
  ScriptStringOut(analysis.Get(), X, Y, opaque ? ETO_OPAQUE : 0, nullptr, 0, 0, FALSE);
  return true;
}

TLMUniscribeGlyphDXData::~TLMUniscribeGlyphDXData() {
  if (Kept.Analysis && ScriptStringFree) ScriptStringFree(&Kept.Analysis);
}

std::unique_ptr<TLMUniscribeGlyphDXData> TLMUniscribeGraphicInterface::GlyphDXFromWords(
    TCanvas& Canvas, const void* Str, int Length, int SpaceCount, int ExtraSpaceWidth,
    bool Unicode, int CharExtra, int LeftNoExpIndex, int RightNoExpIndex) {
  if (!UseWordGlyphs || !Unicode || WineVersion().empty()) return nullptr;
  // Right-to-left reading and a character extra have no key; text that the analysis leaves
  // to GDI stays there.
  TLMAnalysisCache::TKey key;
  if (!MeasuringKey(Canvas, Unicode, CharExtra, key) || OnlyDefaultGlyphControls(Str, Length, true))
    return nullptr;
  TSize size;
  if (!MeasureFromWords(key, Str, Length, size)) return nullptr;
  auto data = std::make_unique<TLMUniscribeGlyphDXData>();
  data->PDX.assign(FWordWidthsOut.begin(), FWordWidthsOut.end());
  data->PDX.resize(static_cast<size_t>(Length));
  // Changed advances are drawn through an analysis made with them, as after an analysis here.
  if (!SpreadKeepsOwnWidths(Str, Length, Unicode, SpaceCount, ExtraSpaceWidth, LeftNoExpIndex,
                            RightNoExpIndex, data->PDX) ||
      !DrawsAlikeWithOwnWidths(Str, Length, Unicode))
    return data;
  // Where the words' glyphs cannot stand in, the analysis made now is kept instead.
  if (!GlyphsFromWords(key, static_cast<const wchar_t*>(Str), Length, data->PDX.data(),
                       data->Kept.Run))
    return nullptr;
  data->Kept.Key = key.Font;
  KeepFor(Canvas, Str, Length, Unicode, *data);
  return data;
}

bool TLMUniscribeGraphicInterface::GlyphsFromWords(const TLMAnalysisCache::TKey& Key,
                                                   const wchar_t* Str, int Length,
                                                   const int32_t* Widths,
                                                   TLMWineMeasurer::TGlyphRun& Run) {
  Run.Clear();
  // Script numbers are the library's: words kept under another binding are dropped.
  if (FWordGlyphsGeneration != UniscribeGeneration()) {
    FWordGlyphs.Clear();
    FWordGlyphsGeneration = UniscribeGeneration();
  }
  int count = 0;
  if (!FWine.Itemize(Str, Length, FGlyphItems, count) ||
      !FWine.DrawsPlainly(Key.Font, Key.DC, FGlyphItems.data(), count))
    return false;
  const uint32_t font = FFontFacts.Get(Key.Font).Id;
  // Mostly a glyph per character: the arrays grow once.
  Run.Items.reserve(static_cast<size_t>(count));
  Run.Glyphs.reserve(static_cast<size_t>(Length));
  Run.Advances.reserve(static_cast<size_t>(Length));
  Run.Offsets.reserve(static_cast<size_t>(Length));
  int x = 0;
  for (int i = 0; i < count; ++i) {
    const SCRIPT_ITEM& item = FGlyphItems[static_cast<size_t>(i)];
    const int start = item.iCharPos;
    const int end = FGlyphItems[static_cast<size_t>(i) + 1].iCharPos;
    if (start < 0 || end <= start || end > Length) return false;
    TLMWineMeasurer::TGlyphRun::TItem& out = Run.Items.emplace_back();
    out.Analysis = item.a;
    out.X = x;
    out.First = static_cast<int>(Run.Glyphs.size());
    // The words' cuts are those the widths of known words passed: nothing shapes across them.
    for (int p = start; p < end;) {
      const bool space = Str[p] == L' ';
      int q = p + 1;
      while (q < end && (Str[q] == L' ') == space) ++q;
      const std::wstring_view word(Str + p, static_cast<size_t>(q - p));
      const TLMWineMeasurer::TShapedPiece* piece = FWordGlyphs.Find(font, item.a, word);
      if (!piece)
        piece = FWordGlyphs.Add(
            font, item.a, word,
            FWine.ShapeAlone(Key.Font, Key.DC, item.a, word.data(), q - p, FShapedPiece)
                ? &FShapedPiece
                : nullptr);
      if (piece == &TLMWordGlyphCache::Refused ||
          !std::equal(piece->Widths.begin(), piece->Widths.end(), Widths + p))
        return false;
      Run.Glyphs.insert(Run.Glyphs.end(), piece->Glyphs.begin(), piece->Glyphs.end());
      Run.Advances.insert(Run.Advances.end(), piece->Advances.begin(), piece->Advances.end());
      Run.Offsets.insert(Run.Offsets.end(), piece->Offsets.begin(), piece->Offsets.end());
      for (int a : piece->Advances) x += a;
      p = q;
    }
    out.Count = static_cast<int>(Run.Glyphs.size()) - out.First;
  }
  return true;
}

void TLMUniscribeGraphicInterface::KeepFor(TCanvas& Canvas, const void* Str, int Length,
                                           bool Unicode, TLMUniscribeGlyphDXData& Data) {
  TLMUniscribeGlyphDXData::TKept& kept = Data.Kept;
  kept.DC = FontDC(Canvas);
  kept.Font = ::GetCurrentObject(kept.DC, OBJ_FONT);
  ::GetObjectW(kept.Font, sizeof kept.LogFont, &kept.LogFont);
  kept.RightToLeft = (GetTextAlign(Canvas) & TA_RTLREADING) != 0;
  kept.Text = TextBytes(Str, Length, Unicode);
  kept.PDX = Data.PDX;
}

void TLMUniscribeGraphicInterface::Keep(TCanvas& Canvas, const void* Str, int Length,
                                        bool Unicode, TStringAnalysis& Analysis,
                                        TLMUniscribeGlyphDXData& Data) {
  KeepFor(Canvas, Str, Length, Unicode, Data);
  Data.Kept.Analysis = Analysis.Release();
}

bool TLMUniscribeGraphicInterface::PlainWidthsFromWords(TCanvas& Canvas, const void* Str,
                                                        int Length, bool Unicode, int CharExtra,
                                                        TLMAnalysisCache::TKey& Key) {
  TSize size;
  return UseWordGlyphs && Unicode && !WineVersion().empty() &&
         MeasuringKey(Canvas, Unicode, CharExtra, Key) &&
         !OnlyDefaultGlyphControls(Str, Length, true) &&
         DrawsAlikeWithOwnWidths(Str, Length, Unicode) &&
         MeasureFromWords(Key, Str, Length, size) &&
         FWordWidthsOut.size() >= static_cast<size_t>(Length);
}

bool TLMUniscribeGraphicInterface::WordsTextOut(TCanvas& Canvas, int X, int Y, const void* Str,
                                                int Length, bool Unicode) {
  // The words' glyphs are drawn transparently only (as from GetGlyphDX's data).
  TLMAnalysisCache::TKey key;
  if (Canvas.GetBrush().GetStyle() != TBrushStyle::bsClear ||
      !PlainWidthsFromWords(Canvas, Str, Length, Unicode, 0, key) ||
      !GlyphsFromWords(key, static_cast<const wchar_t*>(Str), Length, FWordWidthsOut.data(),
                       FWordsRun))
    return false;
  Canvas.RequiredState({TCanvasState::csHandleValid, TCanvasState::csBrushValid});
  if (!FWine.Draw(key.Font, FontDC(Canvas), X, Y, FWordsRun)) return false;
  ++FWordGlyphRuns;
  return true;
}

bool TLMUniscribeGraphicInterface::KeptTextOut(TCanvas& Canvas, int X, int Y, const void* Str,
                                               int Length, bool Unicode,
                                               const TLMUniscribeGlyphDXData& Data) {
  const TLMUniscribeGlyphDXData::TKept& kept = Data.Kept;
  if ((!kept.Analysis && kept.Run.Items.empty()) || Data.PDX != kept.PDX) return false;
  HDC dc = FontDC(Canvas);
  HGDIOBJ font = ::GetCurrentObject(dc, OBJ_FONT);
  LOGFONTW logFont{};
  if (dc != kept.DC || font != kept.Font ||
      ((GetTextAlign(Canvas) & TA_RTLREADING) != 0) != kept.RightToLeft ||
      kept.Text != TextBytes(Str, Length, Unicode) ||
      ::GetObjectW(font, sizeof logFont, &logFont) != sizeof logFont ||
      std::memcmp(&logFont, &kept.LogFont, sizeof logFont) != 0)
    return false;
  const bool opaque = Canvas.GetBrush().GetStyle() != TBrushStyle::bsClear;
  if (!kept.Analysis) {
    // The words' glyphs are drawn transparently only; otherwise through the analysis that
    // GetGlyphDX would have kept.
    if (!opaque) {
      Canvas.RequiredState({TCanvasState::csHandleValid, TCanvasState::csBrushValid});
      if (FWine.Draw(kept.Key, dc, X, Y, kept.Run)) {
        ++FWordGlyphRuns;
        return true;
      }
    }
    TStringAnalysis analysis;
    Analyse(Canvas, Str, Length, Unicode, 0, -1, nullptr, analysis);
    if (!analysis) return false;
    Canvas.RequiredState({TCanvasState::csHandleValid, TCanvasState::csBrushValid});
    ScriptStringOut(analysis.Get(), X, Y, opaque ? ETO_OPAQUE : 0, nullptr, 0, 0, FALSE);
    return true;
  }
  Canvas.RequiredState({TCanvasState::csHandleValid, TCanvasState::csBrushValid});
  ScriptStringOut(kept.Analysis, X, Y, opaque ? ETO_OPAQUE : 0, nullptr, 0, 0, FALSE);
  return true;
}

void TLMUniscribeGraphicInterface::TextOut(TCanvas& Canvas, int X, int Y, const void* Str,
                                           int Length, bool Unicode, bool ForMetafile) {
  if (Length <= 0) {
    TLMWinGraphicInterface::TextOut(Canvas, X, Y, Str, Length, Unicode, ForMetafile);
    return;
  }
  if (!ForMetafile) {
    {
      TCharExtraSuspension extra(*this, Canvas);
      if (extra.Extra() == 0 && WordsTextOut(Canvas, X, Y, Str, Length, Unicode)) return;
      if (AnalysedTextOut(Canvas, X, Y, Str, Length, Unicode, nullptr, extra.Extra())) return;
      const TMarkTextScope mark(*this, Canvas, Str, Length, Unicode, extra.Extra());
      if (const TLMMarkTextLayout* layout = mark.Layout()) {
        layout->Draw(TextDC(Canvas), X, Y, 0, nullptr);
        return;
      }
    }
    // A text the library refuses is still drawn, by GDI.
    TLMWinGraphicInterface::TextOut(Canvas, X, Y, Str, Length, Unicode, ForMetafile);
    return;
  }
  // Metafiles get the characters, not glyphs.
  HDC dc = TextDC(Canvas);
  TCharExtraSuspension extra(*this, Canvas);
  if (Unicode)
    ::ExtTextOutW(dc, X, Y, WineSafeTextOutOptions(static_cast<const wchar_t*>(Str), Length),
                  nullptr, static_cast<const wchar_t*>(Str), static_cast<UINT>(Length), nullptr);
  else
    ::ExtTextOutA(dc, X, Y, 0, nullptr, static_cast<const char*>(Str), static_cast<UINT>(Length),
                  nullptr);
}

void TLMUniscribeGraphicInterface::TextOutWithDX(TCanvas& Canvas, int X, int Y, const void* Str,
                                                 int Length, bool Unicode, bool ForMetafile,
                                                 const TCustomLMGlyphDXData& Data) {
  if (Length <= 0 || !dynamic_cast<const TLMUniscribeGlyphDXData*>(&Data)) {
    TLMWinGraphicInterface::TextOutWithDX(Canvas, X, Y, Str, Length, Unicode, ForMetafile, Data);
    return;
  }
  // Advances that do not cover the text are not handed on.
  const int32_t* advances =
      Data.PDX.size() >= static_cast<size_t>(Length) ? Data.PDX.data() : nullptr;
  if (!ForMetafile) {
    {
      TCharExtraSuspension extra(*this, Canvas);
      if (advances &&
          KeptTextOut(Canvas, X, Y, Str, Length, Unicode,
                      static_cast<const TLMUniscribeGlyphDXData&>(Data)))
        return;
      if (AnalysedTextOut(Canvas, X, Y, Str, Length, Unicode, advances,
                          advances ? 0 : extra.Extra()))
        return;
      const TMarkTextScope mark(*this, Canvas, Str, Length, Unicode, advances ? 0 : extra.Extra());
      if (const TLMMarkTextLayout* layout = mark.Layout()) {
        layout->Draw(TextDC(Canvas), X, Y, 0, advances);
        return;
      }
    }
    // A text the library refuses, or whose advances it would not take, is still drawn by
    // GDI, with the data's advances.
    TLMWinGraphicInterface::TextOutWithDX(Canvas, X, Y, Str, Length, Unicode, ForMetafile, Data);
    return;
  }
  HDC dc = TextDC(Canvas);
  TCharExtraSuspension extra(*this, Canvas);
  std::vector<int32_t> dx;
  if (advances) {
    dx.assign(advances, advances + Length);
    // Characters reach the metafile one advance each: a combining mark's advance goes to the
    // character it belongs to.
    if (Unicode && WindowsIsNT) {
      const std::vector<bool> starts = GetCharacterStarts(Str, Length, Unicode);
      for (int i = 1; i < Length; ++i)
        if (!starts[i]) {
          int s = i - 1;
          while (s > 0 && !starts[s]) --s;
          dx[s] += dx[i];
          dx[i] = 0;
        }
    }
  }
  const INT* pdx = dx.empty() ? nullptr : dx.data();
  if (Unicode)
    ::ExtTextOutW(dc, X, Y, WineSafeTextOutOptions(static_cast<const wchar_t*>(Str), Length),
                  nullptr, static_cast<const wchar_t*>(Str), static_cast<UINT>(Length), pdx);
  else
    ::ExtTextOutA(dc, X, Y, 0, nullptr, static_cast<const char*>(Str), static_cast<UINT>(Length),
                  pdx);
}

// ---------------------------------------------------------------------------------------------
// Expandable characters and carets

int TLMUniscribeGraphicInterface::GetExpandableCharCount(TCanvas& Canvas, const void* Str,
                                                         int Length, bool Unicode, bool BiDi) {
  if (Length <= 0) return 0;
  TStringAnalysis analysis;
  Analyse(Canvas, Str, Length, Unicode, 0, -1, nullptr, analysis);
  std::vector<int32_t> widths;
  if (analysis) {
    widths = LogicalWidths(analysis.Get(), Length);
  } else {
    const TMarkTextScope mark(*this, Canvas, Str, Length, Unicode, GetTextCharacterExtra(Canvas));
    if (!mark.Layout())
      return TLMWinGraphicInterface::GetExpandableCharCount(Canvas, Str, Length, Unicode, BiDi);
    widths = mark.Layout()->Widths();
  }
  const std::vector<bool> starts = GetCharacterStarts(Str, Length, Unicode);
  int count = 0;
  for (int k = 0; k < Length; ++k)
    if (starts[k] && widths[k] != 0) ++count;
  return count;
}

void TLMUniscribeGraphicInterface::GetOutermostNonExpandableCharacters(
    TCanvas& Canvas, const void* Str, int Length, bool Unicode, bool BiDi, bool Left, bool Right,
    int& LeftIndex, int& RightIndex) {
  LeftIndex = -1;
  RightIndex = -1;
  if (Length <= 0 || (!Left && !Right)) return;
  TStringAnalysis analysis;
  Analyse(Canvas, Str, Length, Unicode, 0, -1, nullptr, analysis);
  // Text the analysis refuses for its marks alone.
  const TMarkTextScope mark(*this, Canvas, Str, analysis ? 0 : Length, Unicode,
                            GetTextCharacterExtra(Canvas));
  const TLMMarkTextLayout* layout = mark.Layout();
  if (!analysis && !layout) {
    TLMWinGraphicInterface::GetOutermostNonExpandableCharacters(Canvas, Str, Length, Unicode, BiDi,
                                                                Left, Right, LeftIndex, RightIndex);
    return;
  }
  const auto n = static_cast<size_t>(Length);
  // The visual place of each character: its glyph's in the analysis, its left edge in the
  // layout (the characters of a cluster share it).
  std::vector<int64_t> order(n, 0);
  std::vector<int32_t> widths;
  if (analysis) {
    // Wine writes an entry per glyph, and a mark may take two.
    std::vector<UINT> glyphOrder(
        std::max(n, static_cast<size_t>(OutChars(analysis.Get()))) * 2 + 16, 0);
    ScriptStringGetOrder(analysis.Get(), glyphOrder.data());
    std::copy(glyphOrder.begin(), glyphOrder.begin() + static_cast<std::ptrdiff_t>(n),
              order.begin());
    widths = LogicalWidths(analysis.Get(), Length);
  } else {
    for (int k = 0; k < Length; ++k)
      order[static_cast<size_t>(k)] = std::min(layout->Leading(k), layout->Trailing(k));
    widths = layout->Widths();
  }
  const std::vector<bool> starts = GetCharacterStarts(Str, Length, Unicode);
  int left = 0;
  int right = Length - 1;
  bool found = false;
  for (int k = 0; k < Length; ++k) {
    if (!starts[k] || widths[k] == 0) continue;
    if (!found) {
      left = right = k;
      found = true;
      continue;
    }
    if (order[k] < order[left]) left = k;
    if (order[k] > order[right]) right = k;
  }
  // Character classes, read once and only when the order cannot tell the direction.
  std::vector<WORD> classes;
  auto runsLeftToRight = [&](int p) {
    int q = p - 1;
    while (q >= 0 && order[q] == order[p]) --q;
    if (q >= 0) return order[q] < order[p];
    if (classes.empty()) {
      classes.assign(n, 0);
      const LCID locale = MakeLocaleForLanguage(CharsetToLanguage(Canvas.GetFont().GetCharset()));
      if (Unicode)
        ::GetStringTypeExW(locale, CT_CTYPE2, static_cast<const wchar_t*>(Str), Length,
                           classes.data());
      else
        ::GetStringTypeExA(locale, CT_CTYPE2, static_cast<const char*>(Str), Length,
                           classes.data());
    }
    const WORD c = classes[p];
    if (GetTextAlign(Canvas) & TA_RTLREADING)
      return c == C2_LEFTTORIGHT || c == C2_EUROPENUMBER || c == C2_ARABICNUMBER;
    return c != C2_RIGHTTOLEFT;
  };
  LeftIndex = Left && !runsLeftToRight(left) ? left : -1;
  RightIndex = Right && runsLeftToRight(right) ? right : -1;
}

bool TLMUniscribeGraphicInterface::GetCaretPositions(TCanvas& Canvas, const void* Str, int Length,
                                                     int SpaceCount, int ExtraSpaceWidth,
                                                     bool Unicode, bool BiDi, int32_t* PCP,
                                                     int LeftNoExpIndex, int RightNoExpIndex) {
  if (Length > 0 && PCP) {
    TCharExtraSuspension extra(*this, Canvas);
    const auto n = static_cast<size_t>(Length);
    std::vector<int32_t> left(n), right(n);
    TStringAnalysis analysis;
    const bool fromWords =
        !BiDi && CaretStopsFromWords(Canvas, Str, Length, Unicode, extra.Extra(), PCP, left, right);
    if (!fromWords)
      AnalyseWithCharExtra(Canvas, Str, Length, Unicode, extra.Extra(), -1, nullptr, analysis);
    const TMarkTextScope mark(*this, Canvas, Str, fromWords || analysis ? 0 : Length, Unicode,
                              extra.Extra());
    const TLMMarkTextLayout* layout = mark.Layout();
    if (fromWords || analysis || layout) {
      if (!fromWords) {
        // Where the caret stands before or after character I.
        const auto caretX = [&](int I, bool Trailing) {
          if (analysis) return CPtoX(analysis.Get(), I, Trailing);
          return Trailing ? layout->Trailing(I) : layout->Leading(I);
        };
        PCP[0] = caretX(0, false);
        for (int i = 0; i < Length; ++i) {
          const int x1 = caretX(i, false);
          const int x2 = caretX(i, true);
          PCP[i + 1] = x2;
          left[i] = std::min(x1, x2);
          right[i] = std::max(x1, x2);
        }
      }
      if (Unicode) {
        const auto* text = static_cast<const wchar_t*>(Str);
        for (int i = 0; i < Length; ++i) {
          const int32_t w = right[i] - left[i];
          if (!IsInvisibleOnAnyWindows(text[i]) || w == 0) continue;
          const int32_t x = left[i];
          for (int j = 0; j <= Length; ++j)
            if (PCP[j] > x) PCP[j] -= w;
          for (size_t j = 0; j < n; ++j) {
            if (left[j] > x) left[j] -= w;
            if (right[j] > x) right[j] -= w;
          }
        }
      }
      SpreadInCoords(Str, Length, Unicode, SpaceCount, ExtraSpaceWidth, LeftNoExpIndex,
                     RightNoExpIndex, left.data(), right.data(), PCP);
      return true;
    }
  }
  // Text the library refuses gets the GDI carets rather than none.
  return TLMWinGraphicInterface::GetCaretPositions(Canvas, Str, Length, SpaceCount, ExtraSpaceWidth,
                                                   Unicode, BiDi, PCP, LeftNoExpIndex,
                                                   RightNoExpIndex);
}

bool TLMUniscribeGraphicInterface::CaretStopsFromWords(TCanvas& Canvas, const void* Str, int Length,
                                                       bool Unicode, int CharExtra, int32_t* PCP,
                                                       std::vector<int32_t>& Left,
                                                       std::vector<int32_t>& Right) {
  // Text drawn a glyph per character, left to right: its stops are its characters' edges.
  TLMAnalysisCache::TKey key;
  if (!PlainWidthsFromWords(Canvas, Str, Length, Unicode, CharExtra, key)) return false;
  int32_t x = 0;
  PCP[0] = 0;
  for (int i = 0; i < Length; ++i) {
    Left[static_cast<size_t>(i)] = x;
    x += FWordWidthsOut[static_cast<size_t>(i)];
    Right[static_cast<size_t>(i)] = x;
    PCP[i + 1] = x;
  }
  return true;
}

bool TLMUniscribeGraphicInterface::DoesTextOutSupportSpacing(int Length, bool BiDi) {
  return Length > 0 || TLMWinGraphicInterface::DoesTextOutSupportSpacing(Length, BiDi);
}

bool TLMUniscribeGraphicInterface::PreferMaxFit(TCanvas& Canvas, bool, bool, int Length,
                                                int EstimFit) {
  const int limit = GetTextCharacterExtra(Canvas) != 0 ? 8 : 4;
  return Length / std::max(EstimFit, 1) < limit;
}

}  // namespace lectara
