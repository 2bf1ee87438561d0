// Types of the style sheet component: its switches, events and CSS options, the question it
// asks of a formatted document, and the byte-string stream writers shared by every writer.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMTypes.h"
#include "platform/Classes.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/TypInfo.h"
#include "platform/Types.h"

namespace lectara {

class TLMStyle;
class TControl;  // the platform's control; only passed through to event handlers here

enum TLMSelectionMode : uint8_t { lmsmChar, lmsmWord, lmsmParagraph };
LECTARA_ENUM_NAMES(TLMSelectionMode, "lmsmChar", "lmsmWord", "lmsmParagraph")

enum TLMSelectionStyle : uint8_t { lmssItems, lmssLines };
LECTARA_ENUM_NAMES(TLMSelectionStyle, "lmssItems", "lmssLines")

enum TLMTextBackgroundKind : uint8_t { lmtbkSimple, lmtbkItems, lmtbkLines };
LECTARA_ENUM_NAMES(TLMTextBackgroundKind, "lmtbkSimple", "lmtbkItems", "lmtbkLines")

enum TLMFieldHighlightType : uint8_t { lmfhNever, lmfhCurrent, lmfhAlways };
LECTARA_ENUM_NAMES(TLMFieldHighlightType, "lmfhNever", "lmfhCurrent", "lmfhAlways")

enum TLMSeqType : uint8_t {
  lmseqDecimal,
  lmseqLowerAlpha,
  lmseqUpperAlpha,
  lmseqLowerRoman,
  lmseqUpperRoman
};
LECTARA_ENUM_NAMES(TLMSeqType, "lmseqDecimal", "lmseqLowerAlpha", "lmseqUpperAlpha",
                   "lmseqLowerRoman", "lmseqUpperRoman")

enum TLMLineWrapMode : uint8_t { lmWrapAnywhere, lmWrapSimple, lmWrapNormal };
LECTARA_ENUM_NAMES(TLMLineWrapMode, "lmWrapAnywhere", "lmWrapSimple", "lmWrapNormal")

enum TLMSelectionHandleKind : uint8_t { lmshkWedge, lmshkCircle };
LECTARA_ENUM_NAMES(TLMSelectionHandleKind, "lmshkWedge", "lmshkCircle")

// Which graphic interface a style sheet makes: GDI, or Uniscribe when the library is there.
enum TLMTextEngine : uint8_t { lmteWindows, lmteUniscribe };
LECTARA_ENUM_NAMES(TLMTextEngine, "lmteWindows", "lmteUniscribe")

enum TLMPageBreakType : uint8_t { lmpbSoftPageBreak, lmpbPageBreak };

enum TLMColoredPart : uint8_t { lmcpBack, lmcpText };
using TLMColoredParts = TSet<TLMColoredPart>;

enum TLMSaveCSSOption : uint8_t {
  lmcssOnlyDifference,
  lmcssIgnoreLeftAlignment,
  lmcssNoDefCSSStyle,
  lmcssUTF8,
  lmcssDefault0Style,
  lmcssMarkersAsText
};
using TLMSaveCSSOptions = TSet<TLMSaveCSSOption>;

// Screen cursors that style sheets install (crJump, crFlipArrow, crLayingIBeam) and that
// tables install (crSelectRow, crSelectCol).
inline constexpr TCursor crJump = 101;
inline constexpr TCursor crSelectRow = 104;
inline constexpr TCursor crSelectCol = 105;
inline constexpr TCursor crFlipArrow = 106;
inline constexpr TCursor crLayingIBeam = 107;

// A cursor resource of the library (LM_JUMP_CURSOR...) from the library's own module;
// nullptr when it is missing.
HCURSOR LoadLMCursor(const wchar_t* ResourceName);

// A code page of 8-bit text; 0 is the system's ANSI code page.
using TLMCodePage = uint32_t;

// Platform pen styles by name, for the grid properties of the component stream.
LECTARA_ENUM_NAMES(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                   "psInsideFrame")

// ---- Text drawing ----

enum TLMBiDiMode : uint8_t;

// The state a run of text is drawn in.
enum TLMTextDrawState : uint8_t {
  lmtsSelected,
  lmtsHover,
  lmtsItemStart,
  lmtsItemEnd,
  lmtsDrawItemStart,
  lmtsDrawItemEnd,
  lmtsControlFocused,
  lmtsSpecialCharacters,
  lmtstControlDisabled
};
using TLMTextDrawStates = TSet<TLMTextDrawState>;

// What a caller already knows of the font of a sub/superscript run.
struct TLMExtraFontInfo {
  int32_t Height;  // pixels
};
using PLMExtraFontInfo = const TLMExtraFontInfo*;

// Special characters that painting marks when asked to (bit 3 is unused).
enum TLMSpecialCharacter : uint8_t { lmscSpace, lmscNBSP, lmscTab, lmscSoftHyphen = 4 };
using TLMSpecialCharacters = TSet<TLMSpecialCharacter>;
// Which special characters get marks; all of them unless changed.
extern TLMSpecialCharacters ShownSpecialCharacters;
// When true, glyph positions on a reference canvas are always computed as bidirectional text.
inline constexpr bool ForceBiDiOnRefCanvas = false;

// ---- Events; Sender is the style sheet, and every DoDefault arrives true. ----

using TLMStyleHoverSensitiveEvent =
    std::function<void(TLMStyle* Sender, int StyleNo, bool& Sensitive)>;
using TLMDrawCheckpointEvent =
    std::function<void(TLMStyle* Sender, TCanvas& Canvas, int X, int Y, int ItemNo, int XShift,
                       bool RaiseEvent, TControl* Control, bool& DoDefault)>;
using TLMDrawPageBreakEvent =
    std::function<void(TLMStyle* Sender, TCanvas& Canvas, int Y, int XShift,
                       TLMPageBreakType PageBreakType, TControl* Control, bool& DoDefault)>;
using TLMApplyStyleEvent =
    std::function<void(TLMStyle* Sender, TCanvas& Canvas, int StyleNo, bool& DoDefault)>;
using TLMAfterApplyStyleEvent = std::function<void(TLMStyle* Sender, TCanvas& Canvas, int StyleNo)>;
using TLMApplyStyleColorEvent =
    std::function<void(TLMStyle* Sender, TCanvas& Canvas, int StyleNo, TLMTextDrawStates DrawState,
                       TLMColoredParts ApplyTo, bool& DoDefault)>;
using TLMDrawStyleTextEvent = std::function<void(
    TLMStyle* Sender, const TLMRawByteString& s, TCanvas& Canvas, int StyleNo, int SpaceAtLeft,
    int Left, int Top, int Width, int Height, int TextWidth, int SpaceCount,
    TLMTextDrawStates DrawState, bool Printing, bool PreviewCorrection, bool ForMetafile,
    TLMColorMode ColorMode, TLMBiDiMode DefBiDiMode, TCanvas* RefCanvas, int LeftNoExpIndex,
    int RightNoExpIndex, bool& DoDefault)>;
using TLMDrawTextBackEvent =
    std::function<void(TLMStyle* Sender, TCanvas& Canvas, int StyleNo, int Left, int Top,
                       int Width, int Height, TLMTextDrawStates DrawState, bool& DoDefault)>;
using TLMDrawParaRectEvent = std::function<void(TLMStyle* Sender, TCanvas& Canvas, int ParaNo,
                                                const TRect& ARect, bool& DoDefault)>;

// What the style sheet asks of the formatted document it draws a page break for. The
// formatted document data of the layout layer answers it; the style sheet finds it on the
// document it is handed (a TPersistent) by a cast, so it needs no layer above its own.
class ILMFormattedArea {
 public:
  // Pixels: the width of the area the document is laid out in.
  virtual int32_t GetWidth() const = 0;

 protected:
  ~ILMFormattedArea() = default;
};

// ---- Byte-string stream writers ----

// The bytes of S, no terminator.
void WriteStrToStream(TStream& Stream, const TLMAnsiString& S);
// S, then CR LF.
void WriteLineToStream(TStream& Stream, const TLMAnsiString& S);
// S, then CR LF only when LineBreak.
void WriteStrToStreamEx(TStream& Stream, const TLMAnsiString& S, bool LineBreak);

}  // namespace lectara
