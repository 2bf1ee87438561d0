// Draw items placed by hand for tests of lookup, selection and painting, before any line
// breaker exists: each call appends one draw item and makes it its item's first when it is.
#pragma once

#include <cstdint>

#include "LayoutTestHelpers.h"

namespace lectara::test {

struct TDrawItemSpec {
  int32_t ItemNo, Offs, Length;
  int32_t Left, Top, Width, Height;
  bool FromNewLine;
};

inline TLMDrawLineInfo* AddDrawItem(TCustomLMFormattedData& data, const TDrawItemSpec& s,
                                    int32_t kind = 0) {
  TLMDrawLineInfo* d = CreateDrawLineInfoEx(DrawLineInfoClassOfKind(kind), s.Left, s.Top, s.Width,
                                            s.Height, s.ItemNo, s.FromNewLine);
  d->Offs = s.Offs;
  d->Length = s.Length;
  const int32_t index = data.DrawItems->Count();
  data.DrawItems->Add(d);
  TCustomLMItemInfo* item = data.GetItem(s.ItemNo);
  if (index == 0 || data.DrawItems->Get(index - 1)->ItemNo != s.ItemNo) item->DrawItemNo = index;
  data.LastItemFormatted = data.GetItemCount() - 1;
  return d;
}

// The selection as draw-item positions, set directly.
inline void SelectDrawItems(TCustomLMFormattedData& data, int32_t StartNo, int32_t StartOffs,
                            int32_t EndNo, int32_t EndOffs) {
  data.FSelStartNo = StartNo;
  data.FSelStartOffs = StartOffs;
  data.FSelEndNo = EndNo;
  data.FSelEndOffs = EndOffs;
}

// A floating box: its place in the line (Left, Top, 1 x Height) and its box.
inline TLMFloatingDrawLineInfo* AddFloatingDrawItem(TCustomLMFormattedData& data,
                                                    const TDrawItemSpec& s, const TRect& box) {
  auto* f = static_cast<TLMFloatingDrawLineInfo*>(AddDrawItem(data, s, 4));
  f->FloatLeft = box.Left;
  f->FloatTop = box.Top;
  f->FloatWidth = box.Width();
  f->FloatHeight = box.Height();
  return f;
}

}  // namespace lectara::test
