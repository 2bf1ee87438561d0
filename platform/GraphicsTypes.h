// Font style, charset and cursor types shared by fonts, controls and text styles, with the
// names by which component streams write them.
#pragma once

#include <cstdint>

#include "platform/TypInfo.h"
#include "platform/Types.h"

namespace lectara {

enum class TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
LECTARA_ENUM_NAMES(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
using TFontStyles = TSet<TFontStyle>;

// A Windows font charset (DEFAULT_CHARSET is 1, SYMBOL_CHARSET 2).
using TFontCharset = uint8_t;

// A cursor id: negative for the platform's standard cursors, positive for added ones.
using TCursor = int16_t;

}  // namespace lectara
