// The input context of a window's Input Method Editor, from imm32 loaded on first use. The
// holder takes the context and always releases it; without imm32 or a context every step
// does nothing and answers False or empty.
#pragma once

#include <string>

#include "platform/Win32.h"
// After windows.h: the composition records and constants.
#include <imm.h>

namespace lectara {

// The imm32 entry points the editor uses, with the thread's keyboard layout. The system's is
// imm32 bound at run time; a test puts a stand-in in its place (SetImeApi), as a display
// without an input method composes nothing.
class TLMImeApi {
 public:
  TLMImeApi() = default;
  TLMImeApi(const TLMImeApi&) = delete;
  TLMImeApi& operator=(const TLMImeApi&) = delete;
  virtual ~TLMImeApi() = default;

  virtual HIMC GetContext(HWND Window) = 0;
  virtual BOOL ReleaseContext(HWND Window, HIMC Context) = 0;
  virtual BOOL SetCompositionWindow(HIMC Context, COMPOSITIONFORM* Form) = 0;
  virtual BOOL SetCompositionFontW(HIMC Context, LOGFONTW* Font) = 0;
  virtual BOOL NotifyIME(HIMC Context, DWORD Action, DWORD Index, DWORD Value) = 0;
  // Byte counts, or a negative IMM_ERROR_ code.
  virtual LONG GetCompositionStringW(HIMC Context, DWORD Index, void* Buffer, DWORD Bytes) = 0;
  virtual LONG GetCompositionStringA(HIMC Context, DWORD Index, void* Buffer, DWORD Bytes) = 0;
  virtual BOOL SetCompositionStringW(HIMC Context, DWORD Index, const void* Text,
                                     DWORD Bytes) = 0;
  virtual HKL GetKeyboardLayout(DWORD ThreadId) = 0;
};

// The interface in use: imm32's unless a stand-in was set.
TLMImeApi& ImeApi();
// Api takes the place of imm32 (nullptr gives it back); answers the one set before (nullptr
// for imm32's). Api stays the caller's.
TLMImeApi* SetImeApi(TLMImeApi* Api);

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
  // The composed result, cut at its first U+0000; empty when there is none or the IME
  // answers an error. An odd byte count loses its last byte.
  std::wstring ResultString();
  // The same as 8-bit text in the keyboard layout's code page, cut at its first zero byte.
  std::string ResultStringA();

 private:
  // Index's string as the IME answers it: its bytes (a zero-filled buffer of the answered
  // length and two bytes more), or none for an error or an empty answer.
  std::string CompositionBytes(DWORD Index, bool Wide);

  TLMImeApi& FApi;
  HWND FWindow = nullptr;
  HIMC FContext = nullptr;
};

// The language of the keyboard layout of this thread (LOWORD of GetKeyboardLayout(0)).
LANGID KeyboardLanguage();
// 1042: Korean, whose IME composes syllable by syllable.
inline constexpr LANGID LangKorean = 1042;

}  // namespace lectara
