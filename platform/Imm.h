// The input context of a window's Input Method Editor, from imm32 loaded on first use. The
// holder takes the context and always releases it; without imm32 or a context every step
// does nothing and answers False or empty.
#pragma once

#include <string>

#include "platform/Win32.h"
// After windows.h: the composition records and constants.
#include <imm.h>

namespace lectara {

class TLMImeContext {
 public:
  explicit TLMImeContext(HWND Window);
  ~TLMImeContext();
  TLMImeContext(const TLMImeContext&) = delete;
  TLMImeContext& operator=(const TLMImeContext&) = delete;

  explicit operator bool() const { return FContext != nullptr; }
  bool SetCompositionWindow(const COMPOSITIONFORM& Form);
  bool SetCompositionFont(const LOGFONTW& Font);
  // Completes a running composition (its text becomes the result string).
  bool CompleteComposition();
  // Starts a composition holding Text (the IME shows it; nothing is typed yet).
  bool SetCompositionText(const std::wstring& Text);
  // The composed result, cut at its first U+0000; empty when there is none.
  std::wstring ResultString();

 private:
  HWND FWindow = nullptr;
  HIMC FContext = nullptr;
};

// The language of the keyboard layout of this thread (LOWORD of GetKeyboardLayout(0)).
LANGID KeyboardLanguage();
// 1042: Korean, whose IME composes syllable by syllable.
inline constexpr LANGID LangKorean = 1042;

}  // namespace lectara
