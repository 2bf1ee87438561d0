// The viewer's answers to edit-control messages, in linear character positions.
#include "viewer/Lumetra.h"

#include <algorithm>
#include <cstring>

#include "layout/LMLinear.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

namespace {

// The record of EM_GETTEXTRANGE, in lParam.
struct TLinearTextRange {
  int32_t cpMin;
  int32_t cpMax;
  wchar_t* lpstrText;
};

}  // namespace

void TCustomLumetra::EMGetSel(TMessage& message) {
  int32_t S = 0, Len = 0;
  GetLinearSelection(LMData.get(), S, Len);
  const int64_t a = S, b = int64_t{S} + Len;
  const auto start = static_cast<int32_t>(std::min(a, b));
  const auto end = static_cast<int32_t>(std::max(a, b));
  if (auto* p = reinterpret_cast<int32_t*>(message.WParam)) *p = start;
  if (auto* p = reinterpret_cast<int32_t*>(message.LParam)) *p = end;
  // The packed answer carries the low 16 bits of each end; the pointers carry them whole.
  message.Result = static_cast<int32_t>((static_cast<uint32_t>(end) << 16) |
                                        (static_cast<uint32_t>(start) & 0xFFFF));
}

void TCustomLumetra::EMSetSel(TMessage& message) {
  const auto start = static_cast<int32_t>(message.WParam);
  const auto end = static_cast<int32_t>(message.LParam);
  if (start == -1) {
    Deselect();
  } else if (start == 0 && end == -1) {
    SelectAll();
  } else {
    const int64_t length = int64_t{end} - start;
    SetLinearSelection(LMData.get(), start,
                       static_cast<int32_t>(std::clamp<int64_t>(length, INT32_MIN, INT32_MAX)));
  }
  Invalidate();
}

void TCustomLumetra::EMGetTextRange(TMessage& message) {
  message.Result = 0;
  // The record's pointer is not carried across processes (nor its buffer): only a request
  // of this thread names memory of ours.
  if (::InSendMessage()) return;
  auto* range = reinterpret_cast<TLinearTextRange*>(message.LParam);
  if (!range || !range->lpstrText) return;
  const int32_t cpMin = range->cpMin, cpMax = range->cpMax;
  if (cpMax >= 0 && cpMax < cpMin) return;  // reversed: nothing
  const int32_t length = cpMax < 0 ? -1 : cpMax - cpMin;
  std::wstring text = GetLinearTextRange(LMData.get(), cpMin, length);
  if (length >= 0 && text.size() > static_cast<size_t>(length))
    text.resize(static_cast<size_t>(length));
  std::memcpy(range->lpstrText, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  message.Result = static_cast<LRESULT>(text.size());
}

}  // namespace lectara
