// Buffered painting in bands (viewer/LMCtrlData.cpp): the band height tests set, and the
// hyperlinks a banded paint has reported, so that one crossing a band's edge is reported once.
#pragma once

#include <cstdint>

#include "platform/Types.h"

namespace lectara {

class TCustomLMData;
class TLMControlData;

// Rows of a band of TLMControlData::PaintBuffered; 0 (the default) takes bands of about
// 256 KB of pixels. Tests set it to compare bands with one paint of the whole rectangle.
extern int32_t PaintBandRows;

// The rows of a band for a clip rectangle of Width x Height pixels.
int32_t PaintBandRowsFor(int32_t Width, int32_t Height);

// While Painter paints bands: True when the hyperlink draw item (R in LMData's coordinates)
// was painted in the band above; records it for the next band. False when Painter is not
// painting bands. One GUI thread paints.
bool HyperlinkPaintedInLastBand(const TLMControlData* Painter, TCustomLMData* LMData,
                                int32_t ItemNo, const TRect& R);

}  // namespace lectara
