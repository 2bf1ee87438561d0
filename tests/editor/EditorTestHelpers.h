// An editor control in its own top-level window, focused, with a style sheet of a plain, a
// Unicode and a hyperlink text style; its typing entry records what it was asked to type.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EditScript.h"
#include "common/KeyInput.h"
#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "styles/LMStyle.h"

namespace lectara::edittest {

// The client area as the window shows it now (0x00RRGGBB).
inline std::vector<uint32_t> Shown(HWND Window, int Width, int Height) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC windowDC = ::GetDC(Window);
  HDC dc = ::CreateCompatibleDC(windowDC);
  uint32_t* bits = nullptr;
  HBITMAP bmp =
      ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  ::BitBlt(dc, 0, 0, Width, Height, windowDC, 0, 0, SRCCOPY);
  ::GdiFlush();
  std::vector<uint32_t> out(bits, bits + static_cast<size_t>(Width) * Height);
  for (uint32_t& p : out) p &= 0xFFFFFF;
  ::SelectObject(dc, old);
  ::DeleteObject(bmp);
  ::DeleteDC(dc);
  ::ReleaseDC(Window, windowDC);
  return out;
}

// Text typed through the editor's typing entry, recorded instead of typed.
class TRecordingEdit : public TLumetraEdit {
 public:
  using TLumetraEdit::TLumetraEdit;
  void TypeText(const std::wstring& Text) override {
    Typed.push_back(Text);
    TLumetraEdit::TypeText(Text);
  }
  std::vector<std::wstring> Typed;
};

struct TEditorFixture {
  // Text styles: 0 plain, 1 Unicode, 2 a Unicode hyperlink.
  static constexpr int32_t Plain = 0, Unicode = 1, Link = 2;
  explicit TEditorFixture(int Width = 300, int Height = 200) : Host(Width, Height) {
    Editor = std::make_unique<TRecordingEdit>(nullptr);
    Style = new TLMStyle(Editor.get());
    TFontInfos& text = Style->GetTextStyles();
    while (text.Count() < 3) text.Add();
    text.Items(Plain)->SetUnicode(false);
    text.Items(Unicode)->SetUnicode(true);
    text.Items(Link)->SetUnicode(true);
    text.Items(Link)->SetJump(true);
    text.Items(Link)->SetHoverColor(static_cast<TColor>(0x0000FF));
    Editor->SetStyle(Style);
    Editor->SetParentWindow(Host.Handle());
    Editor->SetBounds(0, 0, Width, Height);
    Editor->GetHandle();
    // The window's first format gave the empty editor its paragraph: the tests build their
    // documents from nothing.
    Editor->Clear();
  }
  TLMEditLMData& Data() { return Editor->EditData(); }
  HWND Handle() { return Editor->GetHandle(); }
  void Focus() {
    ::SetForegroundWindow(Host.Handle());
    ::SetFocus(Handle());
    test::PumpKeyMessages();
  }
  LRESULT Send(UINT Msg, WPARAM W = 0, LPARAM L = 0) { return ::SendMessageW(Handle(), Msg, W, L); }
  // One undoable change: Text goes in front of item 0 as one group.
  void EditFirstItem(const TLMRawByteString& Text) {
    Data().BeginUndoSequence(lmutModifyItem, true);
    Data().Do_InsertSubstring(0, 1, Text);
    Data().EndUndoSequence();
    Editor->Change();
    Editor->Format();
  }
  TLMRawByteString FirstText() { return Data().GetItemTextR(0); }

  THostWindow Host;
  std::unique_ptr<TRecordingEdit> Editor;
  TLMStyle* Style = nullptr;
};

}  // namespace lectara::edittest
