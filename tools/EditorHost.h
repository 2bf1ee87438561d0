// The editor host: an editor control in a top-level window of its own, driven by scripted
// steps that go through real window messages, as a person's keys and an application's
// messages would. Tests use it in process; the program editor-host runs it under Wine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/Win32.h"

namespace lectara {
class TLumetraEdit;
class TLMStyle;
class TLMTableItemInfo;
}  // namespace lectara

namespace lectara::tools {

struct TKeyMods;

class TEditorHost {
 public:
  // Makes the editor the host puts in its window (tests give one that records).
  using TEditorFactory = std::function<std::unique_ptr<TLumetraEdit>()>;
  // Makes the window (shown, ClientWidth x ClientHeight) with an empty editor in it.
  explicit TEditorHost(int32_t ClientWidth = 640, int32_t ClientHeight = 480,
                       const TEditorFactory& MakeEditor = nullptr);
  ~TEditorHost();
  TEditorHost(const TEditorHost&) = delete;
  TEditorHost& operator=(const TEditorHost&) = delete;

  // An LMF or RTF file (told by its first bytes), or an empty document for an empty name;
  // formats it and gives the editor the focus. False (Error says why) when it cannot be read.
  bool Open(const std::wstring& FileName);
  // One step of a script:
  //   type:TEXT               characters through their keys where the keyboard has one,
  //                           else WM_CHAR per code unit
  //   key:NAME[+ctrl][+shift][+alt]   one key press (NAME: a letter or digit, left, right,
  //                           up, down, home, end, pgup, pgdn, enter, tab, back, delete,
  //                           escape, insert, ctrl, shift, f1 .. f12)
  //   unichar:HEX             WM_UNICHAR with that code point
  //   ime:TEXT                TEXT composed in the editor's input context, then completed:
  //                           the system's IME sends its composition messages
  //   undo, redo, paste       EM_UNDO, EM_REDO, WM_PASTE
  //   select:I,O,I,O          the selection by item numbers and offsets (as the API sets it)
  //   caret                   writes "caret: item I offset O at X,Y" (X,Y: GetCaretPos)
  //   parastyle:N, textstyle:N   the selection's paragraphs (text) get style N
  //   template:N              style template N as a gallery applies it (ApplyStyleTemplate)
  //   paratemplate:N, texttemplate:N   template N to the paragraphs (the text), resetting
  //                           what was set by hand
  //   list:L,LEVEL[,START]    the selected paragraphs become items of list L at LEVEL
  //                           (numbered from START when given)
  //   unlist                  they lose their markers
  //   level:D                 their markers' level shifted by D (+1, -1)
  //   styles                  writes "styles: text T paragraph P" (the current styles)
  //   checkpoint:NAME         a checkpoint named NAME on the item after the caret (a text
  //                           item is split there) and writes "checkpoint: item I"; at the
  //                           document's end it beeps, changes nothing and writes
  //                           "checkpoint: none at the end"
  // A style command refused (a number naming no style, a protected paragraph) beeps and
  // changes nothing; the step still succeeds, as the command answers nothing.
  //   down:POINT, move:POINT, up:POINT   the left button pressed, the mouse moved (with the
  //                           button held after a down), the button released; POINT is
  //                           X,Y in client pixels or @I,X,Y in the box of item I, each
  //                           with [+ctrl][+shift][+alt] held in the keyboard state, or
  //                           col@I,N[,D] (row@I,N[,D]) on the rule after column (row)
  //                           N - 1 of the table at item I (N 0: its left or top border),
  //                           halfway along the first row (column) it borders, D pixels
  //                           across it. The message
  //                           goes where the system sends it: to the window holding the
  //                           capture, else to the innermost window under the point.
  //   middle:POINT            the middle button pressed and released at POINT (as down:
  //                           finds its window): the editor pans until the next click
  //   right:POINT             the right button pressed and released at POINT (as down:
  //                           finds its window)
  //   pan                     one step of panning, as the mark's timer makes it
  //   scroll                  writes "scroll: V panning 1|0" (the vertical position)
  //   table:I                 writes "table: RxC selected TOP,LEFT ROWSxCOLS edited R,C"
  //                           ("none" for no cell selection, no cell edited)
  //   readonly:1|0            the editor made read-only, or editable again
  //   save:OUT.lmf|rtf|docx|html|txt   the document in the format of the extension
  //   shot:OUT.bmp            a picture of the window
  //   grab:OUT.bmp            the window's pixels as they are, not painted again first
  // False (Error says why) for a step it does not know or that failed.
  bool RunStep(const std::wstring& Step);
  // The lines the steps wrote.
  const std::vector<std::wstring>& Output() const { return FOutput; }
  const std::wstring& Error() const { return FError; }
  TLumetraEdit& Editor() { return *FEditor; }
  HWND Window() const { return FWindow; }
  // The window the keyboard types into: the innermost editor (a table cell's while one is
  // edited in place).
  HWND EditorWindow();
  // Runs the messages waiting for this thread.
  void Pump();
  // The client point of a col@I,N[,D] or row@I,N[,D] spec (where a mouse step on it goes).
  bool RulePoint(const std::wstring& Spec, TPoint& At);

 private:
  static LRESULT CALLBACK WindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  // A click on cell ROW,COL of the table at item ITEM ("ITEM,ROW,COL").
  bool ClickCell(const std::wstring& Arg);
  bool Fail(const std::wstring& Message);
  bool TypeText(const std::wstring& Text);
  // Takes the +ctrl, +shift and +alt ends off Spec.
  bool SplitModifiers(std::wstring& Spec, TKeyMods& Mods);
  bool PressNamedKey(const std::wstring& Spec);
  bool MouseStep(UINT Msg, const std::wstring& Spec);
  // The table at item ItemNo; nullptr (Error says why) when there is none.
  TLMTableItemInfo* TableAt(int32_t ItemNo);
  bool WriteTable(const std::wstring& Arg);
  bool Save(const std::wstring& FileName);
  static bool IsStyleStep(const std::wstring& Verb);
  bool RunStyleStep(const std::wstring& Verb, const std::wstring& Arg);
  bool InsertCheckpoint(const std::wstring& Name);
  void Focus();

  HWND FWindow = nullptr;
  std::unique_ptr<TLumetraEdit> FEditor;
  TLMStyle* FStyle = nullptr;
  std::vector<std::wstring> FOutput;
  std::wstring FError;
  bool FButtonDown = false;
};

}  // namespace lectara::tools
