// The comparison side of the benchmark: the same content as RTF, streamed into the system's
// rich-edit control at the same client width, laid out fully and painted once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Win32.h"

namespace lectara::bench {

struct RichEditRun {
  bool Ok = false;
  std::wstring ClassName;     // the window class used
  std::wstring Error;         // why it did not run
  double Seconds = 0;         // stream in + full layout + one paint, best of the runs
  int64_t CharacterCount = 0;  // as the control counts them
  int64_t LineCount = 0;
};

// Loads the control's library; False when there is none.
bool LoadRichEdit();
// Sets the whole text of the control Window in Arial 10, as plain text is shown on both sides.
void SetPlainTextFormat(HWND Window);
// EM_STREAMIN of Data from memory into the control Window, as Format (SF_RTF, SF_TEXT | ...).
void StreamInFromMemory(HWND Window, const std::string& Data, WPARAM Format);
// Whether the control keeps the shown text of a HYPERLINK field (some versions drop it).
bool RichEditKeepsFieldResults();

// Path holds RTF, or with PlainText UTF-16 text with a byte-order mark, shown in Arial 10.
RichEditRun TimeRichEdit(const std::wstring& Path, int32_t ClientWidth, int32_t ClientHeight,
                         int32_t Runs, bool PlainText = false);

// Best seconds of EM_STREAMIN of Rtf from memory into a fresh control, without layout or
// paint; negative when there is no control.
double TimeRichEditStreamIn(const std::string& Rtf, int32_t Runs);

}  // namespace lectara::bench
