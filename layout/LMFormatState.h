// The record of one formatting pass: the open line and everything the line breaker, object
// placement, line finishing and partial reformatting share while they lay items out.
#pragma once

#include <cstdint>
#include <memory>

#include "layout/DLines.h"
#include "platform/Win32.h"
#include "styles/LMStyle.Tabs.h"
#include "styles/LMStyle.h"

namespace lectara {

class TCanvas;
class TLMFontInfoCache;
class TLMFontInfoCacheItem;

// Engine-wide switches of layout; nothing in the engine changes them.
// How fitting counts characters: 0 lets the graphic interface choose, 1 always asks its
// MaxFit, any other value always searches by measuring.
inline uint8_t TextFitMode = 0;
// When set, only a paragraph's real end counts as its last line (not a line break inside it).
inline bool LastLineOnlyAtParaEnd = false;
// The least height of a line holding floating boxes or placeholders: a lower one reaches up
// into the line before it by the difference.
inline constexpr int32_t LeastFloatLineHeight = 5;

// Coordinates are pixels of the formatting canvas (device pixels of the pass's
// screen-and-device record); Y grows downwards.
struct TLMFormatState {
  TLMFormatState() = default;
  TLMFormatState(const TLMFormatState&) = delete;
  TLMFormatState& operator=(const TLMFormatState&) = delete;

  // ---- The open line ----
  int32_t CurX = 0;              // where the next draw item starts, from the line's left edge
  int32_t BaseLine = 0;          // the line's baseline (before the first line: where it starts)
  int32_t PrevDesc = 0;          // pending space: the line's descent plus paragraph spacing
  int32_t LineAscent = 0;        // the largest height above the baseline
  int32_t LineWidth = -1;        // the width available to the line
  int32_t LineLeft = 0;          // the line's left edge
  int32_t LineTop = 0;           // the top of the line box (floats at a line start go there)
  int32_t CharsOnLine = 0;       // characters and objects on the line (maximum line length)
  int32_t DrawItemCount = 0;     // draw items placed; the next one is inserted here
  bool NoLineYet = false;        // line finishing skips its first call
  bool LineJustStarted = false;  // no text or non-floating object placed on the line yet
  bool LineMovedByFloats = false;
  bool LineHasAbsObjects = false;  // an object aligned to the line's top, bottom or middle
  bool LineHasFloats = false;
  bool LineHasPlaceholders = false;
  bool SpaceSkipped = false;  // the last line break consumed a space
  // Only objects aligned to the line box are on the line so far: they reach no depth below
  // the baseline, so the next item's depth replaces the pending space.
  bool LineDepthOpen = false;

  // ---- The paragraph ----
  int32_t ParaStyleNo = -1;
  bool NewLine = true;  // the current item starts a new line (paragraph or line break)
  int32_t ParaStartItemNo = -1;
  int32_t LeftIndent = 0, RightIndent = 0, FirstIndent = 0;  // device pixels
  int32_t AreaLeft = 0, AreaRight = 0;        // the paragraph's text area: margin plus indents
  int32_t FixedAscent = 0, FixedDescent = 0;  // at-least and exact line heights

  // ---- The selected text style ----
  int32_t TextStyleNo = -1;  // -1: none (after an object that changes the canvas font)
  TLMBiDiMode ParaBiDiMode = lmbdUnspecified;
  int32_t VerticalOffset = 0;  // baseline shift of the selected style, positive up
  TEXTMETRICW TextMetric{};
  TCanvas* Canvas = nullptr;  // the canvas the selected style measures on
  TLMFontInfoCache* FontInfoCache = nullptr;
  TLMFontInfoCacheItem* TextStyleInfo = nullptr;  // the cache's entry of the selected style
  bool ScaledCanvas = false;                      // text is measured enlarged and scaled back

  // ---- Pending right or centre tab ----
  int32_t PendingTabDrawItemNo = -1;
  TLMTabAlign PendingTabAlign = lmtaLeft;
  int32_t PendingTabPosition = 0;

  // ---- Settings of the pass ----
  int32_t MaxLength = 0;  // characters a wrapping line may hold; 0 or less: no limit
  bool WordWrap = true;
  bool NoCaching = false, Reformatting = false;

  // ---- Floating boxes ----
  std::unique_ptr<TLMFloatingDrawItems> Floats;      // of the document; nullptr until the first
  std::unique_ptr<TLMFloatingDrawItems> LineFloats;  // placed while the line was filled
};

}  // namespace lectara
