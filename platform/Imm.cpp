// imm32 bound at run time: the library is loaded when an input context is first asked for
// and stays loaded for the life of the process.
#include "platform/Imm.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/DynamicLibrary.h"

namespace lectara {

namespace {

// The constructor either fills all eight function pointers or leaves FGetContext null, and
// GetContext is the only method that tests its pointer. A caller that gets no context must not
// call the other context methods, whose pointers may be null; TLMImeContext keeps to this by
// checking FContext first. GetKeyboardLayout needs no context and works without imm32.
class TSystemIme final : public TLMImeApi {
 public:
  TSystemIme() {
    HMODULE module = ::LoadLibraryW(L"imm32.dll");
    if (!module) return;
    Bind(module, FGetContext, "ImmGetContext");
    Bind(module, FReleaseContext, "ImmReleaseContext");
    Bind(module, FSetCompositionWindow, "ImmSetCompositionWindow");
    Bind(module, FSetCompositionFontW, "ImmSetCompositionFontW");
    Bind(module, FNotifyIME, "ImmNotifyIME");
    Bind(module, FGetCompositionStringW, "ImmGetCompositionStringW");
    Bind(module, FGetCompositionStringA, "ImmGetCompositionStringA");
    Bind(module, FSetCompositionStringW, "ImmSetCompositionStringW");
    // A library missing any of them is taken as no IME at all.
    if (!FGetContext || !FReleaseContext || !FSetCompositionWindow || !FSetCompositionFontW ||
        !FNotifyIME || !FGetCompositionStringW || !FGetCompositionStringA ||
        !FSetCompositionStringW)
      FGetContext = nullptr;
  }

  HIMC GetContext(HWND Window) override { return FGetContext ? FGetContext(Window) : nullptr; }
  BOOL ReleaseContext(HWND Window, HIMC Context) override {
    return FReleaseContext(Window, Context);
  }
  BOOL SetCompositionWindow(HIMC Context, COMPOSITIONFORM* Form) override {
    return FSetCompositionWindow(Context, Form);
  }
  BOOL SetCompositionFontW(HIMC Context, LOGFONTW* Font) override {
    return FSetCompositionFontW(Context, Font);
  }
  BOOL NotifyIME(HIMC Context, DWORD Action, DWORD Index, DWORD Value) override {
    return FNotifyIME(Context, Action, Index, Value);
  }
  LONG GetCompositionStringW(HIMC Context, DWORD Index, void* Buffer, DWORD Bytes) override {
    return FGetCompositionStringW(Context, Index, Buffer, Bytes);
  }
  LONG GetCompositionStringA(HIMC Context, DWORD Index, void* Buffer, DWORD Bytes) override {
    return FGetCompositionStringA(Context, Index, Buffer, Bytes);
  }
  BOOL SetCompositionStringW(HIMC Context, DWORD Index, const void* Text, DWORD Bytes) override {
    // imm32 declares the text parameter as non-const, hence the cast. The last two arguments are
    // the reading string, which is not supplied.
    return FSetCompositionStringW(Context, Index, const_cast<void*>(Text), Bytes, nullptr, 0);
  }
  HKL GetKeyboardLayout(DWORD ThreadId) override { return ::GetKeyboardLayout(ThreadId); }

 private:
  template <class TProc>
  static void Bind(HMODULE Module, TProc& Proc, const char* Name) {
    Proc = GetProcAddressAs<TProc>(Module, Name);
  }

  decltype(&::ImmGetContext) FGetContext = nullptr;
  decltype(&::ImmReleaseContext) FReleaseContext = nullptr;
  decltype(&::ImmSetCompositionWindow) FSetCompositionWindow = nullptr;
  decltype(&::ImmSetCompositionFontW) FSetCompositionFontW = nullptr;
  decltype(&::ImmNotifyIME) FNotifyIME = nullptr;
  decltype(&::ImmGetCompositionStringW) FGetCompositionStringW = nullptr;
  decltype(&::ImmGetCompositionStringA) FGetCompositionStringA = nullptr;
  decltype(&::ImmSetCompositionStringW) FSetCompositionStringW = nullptr;
};

std::atomic<TLMImeApi*> StandIn{nullptr};

TLMImeApi& SystemIme() {
  static TSystemIme system;
  return system;
}

}  // namespace

TLMImeApi& ImeApi() {
  TLMImeApi* api = StandIn.load();
  return api ? *api : SystemIme();
}

TLMImeApi* SetImeApi(TLMImeApi* Api) { return StandIn.exchange(Api); }

// The interface is fixed here as a reference, so a context is released through the interface it
// was taken from, even when SetImeApi swaps it in between. A null window leaves FContext null, and
// the later steps then do nothing.
TLMImeContext::TLMImeContext(HWND Window) : FApi(ImeApi()), FWindow(Window) {
  if (Window) FContext = FApi.GetContext(Window);
}

TLMImeContext::~TLMImeContext() {
  if (FContext) FApi.ReleaseContext(FWindow, FContext);
}

bool TLMImeContext::SetCompositionWindow(const COMPOSITIONFORM& Form) {
  // The interface takes a non-const pointer, so it gets a copy and the caller's record stays as it
  // was.
  COMPOSITIONFORM copy = Form;
  return FContext && FApi.SetCompositionWindow(FContext, &copy);
}

bool TLMImeContext::SetCompositionFont(const LOGFONTW& Font) {
  LOGFONTW copy = Font;
  return FContext && FApi.SetCompositionFontW(FContext, &copy);
}

bool TLMImeContext::CompleteComposition() {
  return FContext && FApi.NotifyIME(FContext, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
}

bool TLMImeContext::SetCompositionText(const std::wstring& Text) {
  if (!FContext) return false;
  // The length is passed in bytes without the terminator: with a 2-byte wchar_t, three units give
  // 6.
  const auto bytes = static_cast<DWORD>(Text.size() * sizeof(wchar_t));
  return FApi.SetCompositionStringW(FContext, SCS_SETSTR, Text.c_str(), bytes);
}

std::string TLMImeContext::CompositionBytes(DWORD Index, bool Wide) {
  if (!FContext) return {};
  const auto get = [&](void* Buffer, DWORD Bytes) {
    return Wide ? FApi.GetCompositionStringW(FContext, Index, Buffer, Bytes)
                : FApi.GetCompositionStringA(FContext, Index, Buffer, Bytes);
  };
  // The IME's error codes are negative: neither a size nor a length.
  const LONG bytes = get(nullptr, 0);
  // The first call, with no buffer, only asks for the size; zero means there is no text to fetch.
  if (bytes <= 0) return {};
  std::string buffer(static_cast<size_t>(bytes) + 2, '\0');
  const LONG got = get(buffer.data(), static_cast<DWORD>(bytes));
  if (got <= 0) return {};
  // The second answer may differ from the first, so the smaller one counts: 6 then 4 keeps 4
  // bytes, 6 then 8 keeps 6. This also drops the two spare bytes.
  buffer.resize(std::min(static_cast<size_t>(got), static_cast<size_t>(bytes)));
  return buffer;
}

std::wstring TLMImeContext::ResultString() {
  const std::string bytes = CompositionBytes(GCS_RESULTSTR, true);
  // Whole UTF-16 units only.
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  return text.substr(0, text.find(L'\0'));
}

std::string TLMImeContext::ResultStringA() {
  const std::string bytes = CompositionBytes(GCS_RESULTSTR, false);
  return bytes.substr(0, bytes.find('\0'));
}

LANGID KeyboardLanguage() {
  // The low word of a layout handle is its language identifier: 0x04120412 gives 0x0412, which is
  // 1042, LangKorean. Thread 0 means the calling thread.
  return LOWORD(reinterpret_cast<UINT_PTR>(ImeApi().GetKeyboardLayout(0)));
}

}  // namespace lectara
