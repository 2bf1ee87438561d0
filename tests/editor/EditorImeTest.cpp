// The Input Method Editor end to end: the editor host composes text in the editor's input
// context and completes it, and the system's IME sends its messages to the editor's window.
// The editor records the IME messages it saw and what it was asked to insert.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.h"
#include "tools/EditorHost.h"

namespace lectara::edittest {
namespace {

using tools::TEditorHost;

class TImeRecordingEdit : public TLumetraEdit {
 public:
  using TLumetraEdit::TLumetraEdit;
  void InsertRawUnicodeText(const TLMRawByteString& Text) override {
    Inserted.push_back(RawBytesToUnicodeString(Text));
    TLumetraEdit::InsertRawUnicodeText(Text);
  }
  std::vector<std::wstring> Inserted;
  std::vector<UINT> ImeMessages;
  // The composition form set by the last WM_IME_STARTCOMPOSITION or WM_IME_COMPOSITION.
  COMPOSITIONFORM LastForm{};

 protected:
  void Dispatch(TMessage& message) override {
    const UINT m = message.Msg;
    if (m == WM_IME_STARTCOMPOSITION || m == WM_IME_COMPOSITION || m == WM_IME_ENDCOMPOSITION ||
        m == WM_IME_CHAR)
      ImeMessages.push_back(m);
    TLumetraEdit::Dispatch(message);
    if (m == WM_IME_STARTCOMPOSITION || m == WM_IME_COMPOSITION) GetCompositionForm(LastForm);
  }
};

struct TImeFixture {
  TImeFixture() : Host(400, 300, [] { return std::make_unique<TImeRecordingEdit>(nullptr); }) {
    EXPECT_TRUE(Host.Open(L""));
  }
  TImeRecordingEdit& Editor() { return static_cast<TImeRecordingEdit&>(Host.Editor()); }
  size_t Count(UINT Msg) const {
    const auto& m = const_cast<TImeFixture*>(this)->Editor().ImeMessages;
    return static_cast<size_t>(std::count(m.begin(), m.end(), Msg));
  }
  TEditorHost Host;
};

TEST(EditorIme, AComposedTextIsInsertedOnceAsTypedText) {
  TImeFixture f;
  ASSERT_TRUE(f.Host.RunStep(L"ime:\x65E5\x672C")) << f.Host.Error();
  EXPECT_EQ(f.Editor().Inserted, std::vector<std::wstring>{L"\x65E5\x672C"});
  // The IME's own messages, in their order.
  const auto& m = f.Editor().ImeMessages;
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m.front(), static_cast<UINT>(WM_IME_STARTCOMPOSITION));
  EXPECT_EQ(f.Count(WM_IME_ENDCOMPOSITION), 1u);
  // The result was taken: no WM_IME_CHAR brings it again.
  EXPECT_EQ(f.Count(WM_IME_CHAR), 0u);
  // A second word is a composition of its own.
  ASSERT_TRUE(f.Host.RunStep(L"ime:abc")) << f.Host.Error();
  EXPECT_EQ(f.Editor().Inserted, (std::vector<std::wstring>{L"\x65E5\x672C", L"abc"}));
  EXPECT_EQ(f.Count(WM_IME_STARTCOMPOSITION), 2u);
}

TEST(EditorIme, AResultIsCutAtItsFirstNullCharacter) {
  TImeFixture f;
  ASSERT_TRUE(f.Host.RunStep(std::wstring(L"ime:ab\0cd", 9))) << f.Host.Error();
  EXPECT_EQ(f.Editor().Inserted, std::vector<std::wstring>{L"ab"});
}

TEST(EditorIme, AReadOnlyEditorInsertsNothing) {
  TImeFixture f;
  f.Editor().SetReadOnly(true);
  ASSERT_TRUE(f.Host.RunStep(L"ime:abc")) << f.Host.Error();
  EXPECT_TRUE(f.Editor().Inserted.empty());
  EXPECT_GE(f.Count(WM_IME_COMPOSITION), 1u);
}

TEST(EditorIme, TheCompositionWindowStandsAtTheCaretInsideTheMargins) {
  TImeFixture f;
  TLMStyle* style = f.Editor().GetStyle();
  style->GetParaStyles().Items(0)->SetLeftIndent(30);
  f.Editor().SetLeftMargin(10);
  f.Editor().SetRightMargin(15);
  f.Editor().Format();
  ASSERT_TRUE(f.Host.RunStep(L"ime:x")) << f.Host.Error();
  const COMPOSITIONFORM& form = f.Editor().LastForm;
  EXPECT_EQ(form.dwStyle, static_cast<DWORD>(CFS_RECT));
  EXPECT_EQ(form.rcArea.left, 10 + style->GetAsPixels(30));
  EXPECT_EQ(form.rcArea.right, f.Editor().GetClientWidth() - 15);
  // The caret of the empty line stands at the indent: the window's left edge.
  const TPoint caret = f.Editor().EditData().GetIMEWinCoord();
  EXPECT_EQ(form.ptCurrentPos.x, std::max<LONG>(caret.X, form.rcArea.left));
  EXPECT_EQ(form.ptCurrentPos.y, std::max<LONG>(caret.Y, form.rcArea.top));
}

TEST(EditorIme, AKoreanKeyboardStartsTheNextSyllableAndPlacesAPoint) {
  TImeFixture f;
  f.Editor().InputLanguage = [] { return LANGID{LangKorean}; };
  ASSERT_TRUE(f.Host.RunStep(L"ime:\xD55C")) << f.Host.Error();
  EXPECT_EQ(f.Editor().Inserted, std::vector<std::wstring>{L"\xD55C"});
  // Its own start, and the one the editor posted after the finished syllable.
  EXPECT_EQ(f.Count(WM_IME_STARTCOMPOSITION), 2u);
  COMPOSITIONFORM form{};
  f.Editor().GetCompositionForm(form);
  EXPECT_EQ(form.dwStyle, static_cast<DWORD>(CFS_POINT));
  EXPECT_EQ(form.rcArea.left, form.ptCurrentPos.x);
  EXPECT_EQ(form.rcArea.top, form.ptCurrentPos.y + 1);
}

TEST(EditorIme, AClickCompletesARunningComposition) {
  TImeFixture f;
  TLMImeContext context(f.Host.EditorWindow());
  ASSERT_TRUE(context);
  ASSERT_TRUE(context.SetCompositionText(L"xy"));
  f.Host.Pump();
  EXPECT_TRUE(f.Editor().Inserted.empty());
  ::SendMessageW(f.Host.EditorWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  ::SendMessageW(f.Host.EditorWindow(), WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
  f.Host.Pump();
  EXPECT_EQ(f.Editor().Inserted, std::vector<std::wstring>{L"xy"});
}

}  // namespace
}  // namespace lectara::edittest
