// Event records that the viewer posts to the window of its outermost viewer (WM_USER+15), so
// that handlers run after the message that caused them, with that viewer as Sender.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/LMTypes.h"
#include "platform/Controls.h"
#include "platform/Win32.h"

namespace lectara {

class TCustomLMData;

inline constexpr UINT WM_LMPOSTEDEVENT = WM_USER + 15;
inline constexpr UINT WM_LMSTARTDRAG = WM_USER + 16;
// EM_GETTEXTRANGE of rich edit controls, which the viewer answers too.
inline constexpr UINT LMEmGetTextRange = WM_USER + 75;

enum TLMEventType : uint8_t {
  lmetLMDblClick,
  lmetJump,
  lmetLMMouseUp,
  lmetLMMouseDown,
  lmetClick,
  lmetDblClick,
  lmetTripleClick,
  lmetMouseMove,
  lmetDragDrop,
  lmetEndDrag
};

class TLMMessageData : public TObject {
 public:
  explicit TLMMessageData(TLMEventType AEvent) : Event(AEvent) {}
  TLMEventType Event;
};

class TLMClickMessageData : public TLMMessageData {
 public:
  using TLMMessageData::TLMMessageData;
};

class TLMTripleClickMessageData : public TLMMessageData {
 public:
  TLMTripleClickMessageData() : TLMMessageData(lmetTripleClick) {}
};

class TLMDblClickMessageData : public TLMMessageData {
 public:
  TLMDblClickMessageData() : TLMMessageData(lmetLMDblClick) {}
  TLMRawByteString ClickedWord;
  int32_t StyleNo = 0;
};

class TLMJumpMessageData : public TLMMessageData {
 public:
  explicit TLMJumpMessageData(int32_t Aid) : TLMMessageData(lmetJump), id(Aid) {}
  int32_t id;
};

class TLMMouseMoveMessageData : public TLMMessageData {
 public:
  using TLMMessageData::TLMMessageData;
  int32_t X = 0, Y = 0, ItemNo = -1;
  TShiftState Shift;
};

class TLMMouseUpDownMessageData : public TLMMouseMoveMessageData {
 public:
  using TLMMouseMoveMessageData::TLMMouseMoveMessageData;
  TMouseButton Button = TMouseButton::mbLeft;
};

class TLMDNDMessageData : public TLMMessageData {
 public:
  using TLMMessageData::TLMMessageData;
  int32_t X = 0, Y = 0;
  TObject* Obj = nullptr;  // not owned
};

// Posts the record to the window of the viewer that shows From's absolute root document;
// nothing (the record is freed) when no viewer shows it.
void PostLMEvent(TCustomLMData* From, std::unique_ptr<TLMMessageData> Record);

}  // namespace lectara
