// imm32 bound at run time: the library is loaded when an input context is first asked for
// and stays loaded for the life of the process.
#include "platform/Imm.h"

#include <algorithm>
#include <vector>

#include "platform/DynamicLibrary.h"

namespace lectara {

namespace {

struct TImmFunctions {
  decltype(&::ImmGetContext) GetContext = nullptr;
  decltype(&::ImmReleaseContext) ReleaseContext = nullptr;
  decltype(&::ImmSetCompositionWindow) SetCompositionWindow = nullptr;
  decltype(&::ImmSetCompositionFontW) SetCompositionFontW = nullptr;
  decltype(&::ImmNotifyIME) NotifyIME = nullptr;
  decltype(&::ImmGetCompositionStringW) GetCompositionStringW = nullptr;
  decltype(&::ImmSetCompositionStringW) SetCompositionStringW = nullptr;
  bool Complete() const {
    return GetContext && ReleaseContext && SetCompositionWindow && SetCompositionFontW &&
           NotifyIME && GetCompositionStringW && SetCompositionStringW;
  }
};

const TImmFunctions& Imm() {
  static const TImmFunctions functions = [] {
    TImmFunctions f;
    HMODULE module = ::LoadLibraryW(L"imm32.dll");
    if (!module) return f;
    f.GetContext = GetProcAddressAs<decltype(f.GetContext)>(module, "ImmGetContext");
    f.ReleaseContext = GetProcAddressAs<decltype(f.ReleaseContext)>(module, "ImmReleaseContext");
    f.SetCompositionWindow =
        GetProcAddressAs<decltype(f.SetCompositionWindow)>(module, "ImmSetCompositionWindow");
    f.SetCompositionFontW =
        GetProcAddressAs<decltype(f.SetCompositionFontW)>(module, "ImmSetCompositionFontW");
    f.NotifyIME = GetProcAddressAs<decltype(f.NotifyIME)>(module, "ImmNotifyIME");
    f.GetCompositionStringW =
        GetProcAddressAs<decltype(f.GetCompositionStringW)>(module, "ImmGetCompositionStringW");
    f.SetCompositionStringW =
        GetProcAddressAs<decltype(f.SetCompositionStringW)>(module, "ImmSetCompositionStringW");
    if (!f.Complete()) f = TImmFunctions{};
    return f;
  }();
  return functions;
}

}  // namespace

TLMImeContext::TLMImeContext(HWND Window) : FWindow(Window) {
  if (Window && Imm().GetContext) FContext = Imm().GetContext(Window);
}

TLMImeContext::~TLMImeContext() {
  if (FContext) Imm().ReleaseContext(FWindow, FContext);
}

bool TLMImeContext::SetCompositionWindow(const COMPOSITIONFORM& Form) {
  COMPOSITIONFORM copy = Form;
  return FContext && Imm().SetCompositionWindow(FContext, &copy);
}

bool TLMImeContext::SetCompositionFont(const LOGFONTW& Font) {
  LOGFONTW copy = Font;
  return FContext && Imm().SetCompositionFontW(FContext, &copy);
}

bool TLMImeContext::CompleteComposition() {
  return FContext && Imm().NotifyIME(FContext, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
}

bool TLMImeContext::SetCompositionText(const std::wstring& Text) {
  if (!FContext) return false;
  const auto bytes = static_cast<DWORD>(Text.size() * sizeof(wchar_t));
  return Imm().SetCompositionStringW(FContext, SCS_SETSTR, const_cast<wchar_t*>(Text.c_str()),
                                     bytes, nullptr, 0);
}

std::wstring TLMImeContext::ResultString() {
  if (!FContext) return {};
  // A byte count; negative for an error.
  const LONG bytes = Imm().GetCompositionStringW(FContext, GCS_RESULTSTR, nullptr, 0);
  if (bytes <= 0) return {};
  // Zero-filled and one unit longer: the text is cut at its first U+0000 either way.
  std::vector<wchar_t> buffer(static_cast<size_t>(bytes) / sizeof(wchar_t) + 2, L'\0');
  const LONG got = Imm().GetCompositionStringW(FContext, GCS_RESULTSTR, buffer.data(),
                                               static_cast<DWORD>(bytes));
  if (got <= 0) return {};
  buffer[std::min(static_cast<size_t>(got) / sizeof(wchar_t), buffer.size() - 1)] = L'\0';
  return std::wstring(buffer.data());
}

LANGID KeyboardLanguage() { return LOWORD(reinterpret_cast<UINT_PTR>(::GetKeyboardLayout(0))); }

}  // namespace lectara
