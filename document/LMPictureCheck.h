// Checks made before a picture from a file is played or converted: the records of a metafile
// (a damaged one can make the system's player run without end) and the size of a bitmap made
// from a picture's stated size.
#pragma once

#include <cstdint>

#include "platform/Graphics.h"

namespace lectara {

// The largest bitmap a conversion makes: each side and the pixel count.
inline constexpr int64_t LMMaxConvertSide = 32767;
inline constexpr int64_t LMMaxConvertPixels = int64_t(1) << 26;
bool IsConvertibleSize(int64_t Width, int64_t Height);

// True for a graphic that is no metafile; for a metafile, whether its records may be played
// (TMetafile::GetPlayable).
bool IsPlayableGraphic(TGraphic& Graphic);
// Playable and, for a conversion to a bitmap, of a convertible size.
bool IsConvertibleGraphic(TGraphic& Graphic);

}  // namespace lectara
