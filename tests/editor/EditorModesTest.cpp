// The editor's modes and services: links followed in a read-only editor, the IME driven
// through a stand-in for imm32 (its answers scripted, its calls recorded), the root editor of
// a document whose root belongs to a viewer, pictures turned into hyperlink pictures as undo
// steps, viewer and document properties set as undoable edits, the standard actions, and the
// events another editor hands over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EditorTestHelpers.h"
#include "StandInCell.h"
#include "common/ClipboardPut.h"
#include "foundation/LMUni.h"
#include "platform/ActnList.h"
#include "platform/Imm.h"
#include "platform/Printers.h"
#include "viewer/LMPopup.h"
#include "viewer/Lumetra.h"

namespace lectara::edittest {
namespace {

// Returns the saved document as raw bytes, so that tests can compare two states of it with a plain
// string comparison. The size is passed explicitly because the saved data may hold zero bytes.
std::string Lmf(TCustomLumetra& Editor) {
  TMemoryStream s;
  EXPECT_TRUE(Editor.SaveLMFToStream(s, false));
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

// ---- Links in a read-only editor ----

struct TReadOnlyLinks : TEditorFixture {
  // Item 0 is plain text and item 1 is the link, the item that Click() aims at. With FirstJumpNo
  // at 10 the first link reports 10 to OnJump, so a recorded id can't be mistaken for an item
  // index or a default of 0.
  TReadOnlyLinks() {
    Data().AddNL(L"plain ", Plain, 0);
    Data().AddNLWTag(L"link", Link, -1, L"https://example.com/");
    Editor->Format();
    Editor->SetFirstJumpNo(10);
    Editor->OnJump = [this](TObject*, int32_t Id) { Jumps.push_back(Id); };
  }
  // A click in the middle of the link, and what it followed.
  std::vector<int32_t> Click() {
    // Cleared first, so the returned list holds the jumps of this click and not those of an
    // earlier one.
    Jumps.clear();
    // The position comes from the draw item, which exists only after Format(). Subtracting the
    // scroll offsets turns document coordinates into the client coordinates that mouse messages
    // carry.
    const TLMDrawLineInfo* d = Data().DrawItems->Get(Data().GetItem(1)->DrawItemNo);
    const LPARAM at = MAKELPARAM(d->Left + d->Width / 2 - Data().GetHOffs(),
                                 d->Top + d->Height / 2 - Data().GetVOffs());
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    Send(WM_LBUTTONUP, 0, at);
    // Anything the click left in the message queue has to run before Jumps is read.
    test::PumpKeyMessages();
    return Jumps;
  }
  std::vector<int32_t> Jumps;
};

TEST(EditorReadOnly, LinksAreFollowedAsInAViewerUnlessTheOptionSaysNo) {
  struct Row {
    const char* name;
    bool noReadOnlyJumps;
    bool readOnly;
    bool follows;
  };
  const Row rows[] = {
      {"editable", false, false, false},
      {"read-only", false, true, true},
      {"read-only, lmoNoReadOnlyJumps", true, true, false},
  };
  for (const Row& r : rows) {
    // A new fixture for each row keeps the option and the read-only state of one row out of the
    // next.
    TReadOnlyLinks f;
    if (r.noReadOnlyJumps)
      f.Editor->SetEditorOptions(f.Editor->GetEditorOptions() +
                                 TLMEditorOptions{lmoNoReadOnlyJumps});
    f.Editor->SetReadOnly(r.readOnly);
    // The first link of the document: FirstJumpNo.
    EXPECT_EQ(f.Click(), r.follows ? std::vector<int32_t>{10} : std::vector<int32_t>{}) << r.name;
  }
  // Switched off again: the links are a text to edit once more.
  TReadOnlyLinks f;
  f.Editor->SetReadOnly(true);
  // An ASSERT, because the empty list expected below means something only if the same click does
  // hit the link while the editor is read-only.
  ASSERT_EQ(f.Click().size(), 1u);
  f.Editor->SetReadOnly(false);
  EXPECT_TRUE(f.Click().empty());
  EXPECT_FALSE(f.Data().GetAbsoluteRootData()->GetFlags().Contains(lmflUseJumps));
}

// ---- The IME through a stand-in ----

// imm32 as a test scripts it: one context (or none), the result string's answers in UTF-16
// and 8-bit form (a length answer may be an error code), a keyboard layout; it records what
// the editor set and asked.
class TFakeIme final : public TLMImeApi {
 public:
  TFakeIme() { FPrevious = SetImeApi(this); }
  ~TFakeIme() override { SetImeApi(FPrevious); }

  // Stores the UTF-16 units as bytes, because the IME functions count in bytes: L"ab" becomes 4
  // bytes. Taking the length from Text.size() keeps embedded null characters.
  void SetResult(const std::wstring& Text) {
    Wide.assign(reinterpret_cast<const char*>(Text.data()), Text.size() * sizeof(wchar_t));
  }

  bool HasContext = true;
  std::string Wide, Ansi;
  // When set, the answer to the length query (nullptr buffer) and to the read.
  bool AnswerLength = false, AnswerRead = false;
  // These two count only while the matching flag above is set. They are separate from the flags
  // because 0 is itself an answer worth scripting.
  LONG LengthAnswer = 0, ReadAnswer = 0;
  // The low word of a keyboard layout handle is the language identifier, which is what a test
  // changes to get Korean handling.
  HKL Layout = reinterpret_cast<HKL>(static_cast<UINT_PTR>(0x04090409));

  // Contexts counts only the contexts really handed out, so Contexts == Releases means that none
  // was kept. The read counters go up for length queries as well as for reads, so zero means that
  // the editor didn't even ask for a length.
  int Contexts = 0, Releases = 0, WideReads = 0, AnsiReads = 0;
  std::vector<COMPOSITIONFORM> Forms;
  std::vector<std::wstring> Fonts;
  std::vector<DWORD> Notified;  // Action << 16 | Index of each ImmNotifyIME

 private:
  // Any non-null value serves as the handle. It is never dereferenced, only compared when it comes
  // back in ReleaseContext.
  static constexpr UINT_PTR ContextValue = 0x1E0;
  HIMC Context() const { return reinterpret_cast<HIMC>(ContextValue); }

  HIMC GetContext(HWND) override {
    // Returns before the counter, so a refused request doesn't need a matching release.
    if (!HasContext) return nullptr;
    ++Contexts;
    return Context();
  }
  BOOL ReleaseContext(HWND, HIMC C) override {
    EXPECT_EQ(C, Context());
    ++Releases;
    return TRUE;
  }
  BOOL SetCompositionWindow(HIMC, COMPOSITIONFORM* Form) override {
    // The structure is copied, as the pointer is only good during the call.
    Forms.push_back(*Form);
    return TRUE;
  }
  BOOL SetCompositionFontW(HIMC, LOGFONTW* Font) override {
    Fonts.emplace_back(Font->lfFaceName);
    return TRUE;
  }
  BOOL NotifyIME(HIMC, DWORD Action, DWORD Index, DWORD) override {
    // The shift binds tighter than the bitwise or, so the action lands in the high word and the
    // index in the low word. This keeps them apart as long as the index fits in 16 bits.
    Notified.push_back(Action << 16 | Index);
    return TRUE;
  }
  // Follows the two-call protocol of ImmGetCompositionString: a null buffer asks for the length in
  // bytes, a real one is filled and the number of bytes copied is returned. A scripted answer
  // replaces only the return value. With L"ab" and ReadAnswer 400, 4 bytes are copied and 400 is
  // reported.
  LONG Read(const std::string& Text, DWORD Index, void* Buffer, DWORD Bytes) {
    EXPECT_EQ(Index, static_cast<DWORD>(GCS_RESULTSTR));
    if (!Buffer) return AnswerLength ? LengthAnswer : static_cast<LONG>(Text.size());
    // Never copies past the caller's buffer or past the scripted text, whatever answer is returned
    // afterwards.
    const size_t n = std::min<size_t>(Bytes, Text.size());
    std::memcpy(Buffer, Text.data(), n);
    return AnswerRead ? ReadAnswer : static_cast<LONG>(n);
  }
  LONG GetCompositionStringW(HIMC, DWORD Index, void* Buffer, DWORD Bytes) override {
    ++WideReads;
    return Read(Wide, Index, Buffer, Bytes);
  }
  LONG GetCompositionStringA(HIMC, DWORD Index, void* Buffer, DWORD Bytes) override {
    ++AnsiReads;
    return Read(Ansi, Index, Buffer, Bytes);
  }
  // Setting a composition always fails here; the text of a result comes from SetResult() or Ansi
  // instead.
  BOOL SetCompositionStringW(HIMC, DWORD, const void*, DWORD) override { return FALSE; }
  HKL GetKeyboardLayout(DWORD) override { return Layout; }

  TLMImeApi* FPrevious = nullptr;
};

// The editor's IME messages as the system would send them, and what reached the document.
struct TImeEditor : TEditorFixture {
  // One empty item of the Unicode style holds the caret, so composed text lands in item 0, the
  // item that Text() reads.
  TImeEditor() {
    Data().AddNL(L"", Unicode, 0);
    Editor->Format();
    Data().SetCaretToItemPos(0, 1);
  }
  // GCS_RESULTSTR in lParam tells the editor that a finished string is ready to fetch. The return
  // value is kept because 0 shows that the editor handled the message itself.
  LRESULT Compose() { return Send(WM_IME_COMPOSITION, 0, GCS_RESULTSTR); }
  std::wstring Text() { return Data().GetItemTextW(0); }
  // As a member it is in place before the constructor body formats the document, and it is removed
  // before the base fixture is torn down.
  TFakeIme Ime;
};

TEST(EditorImeStandIn, TheResultStringAsTheImeAnswersIt) {
  struct Row {
    const char* name;
    std::wstring result;
    bool answerLength = false;
    LONG lengthAnswer = 0;
    bool answerRead = false;
    LONG readAnswer = 0;
    std::wstring inserted;
  };
  // Two rows need arithmetic. L"abc" is 6 bytes; a length answer of 5 holds two whole 2-byte units
  // and half of a third, so "ab" is expected. For L"ab" the read claims 400 bytes where 4 were
  // available, and the text must still be held to those 4.
  const Row rows[] = {
      {"whole", L"\x65E5\x672C", false, 0, false, 0, L"\x65E5\x672C"},
      {"cut at its first #0", std::wstring(L"ab\0cd", 5), false, 0, false, 0, L"ab"},
      {"empty", L"", false, 0, false, 0, L""},
      {"no data (-1) for the length", L"ab", true, IMM_ERROR_NODATA, false, 0, L""},
      {"general error (-2) for the length", L"ab", true, IMM_ERROR_GENERAL, false, 0, L""},
      {"error on the read", L"ab", false, 0, true, IMM_ERROR_GENERAL, L""},
      {"zero on the read", L"ab", false, 0, true, 0, L""},
      {"an odd byte count keeps whole units", L"abc", true, 5, false, 0, L"ab"},
      {"a read longer than the buffer", L"ab", false, 0, true, 400, L"ab"},
  };
  for (const Row& r : rows) {
    TImeEditor f;
    f.Ime.SetResult(r.result);
    f.Ime.AnswerLength = r.answerLength;
    f.Ime.LengthAnswer = r.lengthAnswer;
    f.Ime.AnswerRead = r.answerRead;
    f.Ime.ReadAnswer = r.readAnswer;
    // The number of undo groups before the message, so that an empty or failed result can be shown
    // to leave no undo step behind.
    const int32_t groups = f.Data().UndoList->Count();
    // Taken by the editor whatever it held: the default handling would send it again.
    EXPECT_EQ(f.Compose(), 0) << r.name;
    EXPECT_EQ(f.Text(), r.inserted) << r.name;
    EXPECT_EQ(f.Data().UndoList->Count() > groups, !r.inserted.empty()) << r.name;
    EXPECT_EQ(f.Ime.WideReads > 0, true) << r.name;
    EXPECT_EQ(f.Ime.AnsiReads, 0) << r.name;
    // Checked for the error rows too: an early exit must still release the context it got.
    EXPECT_EQ(f.Ime.Contexts, f.Ime.Releases) << r.name;
  }
}

TEST(EditorImeStandIn, OutsideTheNtFamilyTheResultIsReadAs8BitText) {
  TImeEditor f;
  f.Ime.SetResult(L"wide");
  // The explicit length of 6 keeps the null character and the "de" behind it in the answer. The
  // expected text is "abc", so the 8-bit form is cut at its first null just like the wide one.
  f.Ime.Ansi = std::string("abc\0de", 6);
  const bool nt = WindowsIsNT;
  // WindowsIsNT is shared by the whole program, so it is changed for this one message and restored
  // before any check runs.
  WindowsIsNT = false;
  f.Compose();
  WindowsIsNT = nt;
  EXPECT_EQ(f.Text(), L"abc");
  EXPECT_EQ(f.Ime.WideReads, 0);
  EXPECT_GT(f.Ime.AnsiReads, 0);
  // On the NT family the UTF-16 string is read.
  f.Compose();
  // The second result is inserted at the caret, which the first one left behind "abc".
  EXPECT_EQ(f.Text(), L"abcwide");
}

TEST(EditorImeStandIn, WithoutAContextNothingIsReadOrReleased) {
  TImeEditor f;
  f.Ime.HasContext = false;
  f.Ime.SetResult(L"ab");
  // The messages that follow take the three routes that would use a context: fetching a result,
  // placing the window at the start, and completing on a click. With a null context each of them
  // has to give up quietly, and a release would already be an error.
  f.Compose();
  f.Send(WM_IME_STARTCOMPOSITION);
  f.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  f.Send(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(f.Text(), L"");
  EXPECT_EQ(f.Ime.WideReads, 0);
  EXPECT_EQ(f.Ime.Releases, 0);
  EXPECT_TRUE(f.Ime.Forms.empty());
  EXPECT_TRUE(f.Ime.Notified.empty());
}

TEST(EditorImeStandIn, AReadOnlyEditorAsksForNoResult) {
  TImeEditor f;
  f.Ime.SetResult(L"ab");
  f.Editor->SetReadOnly(true);
  f.Compose();
  EXPECT_EQ(f.Text(), L"");
  // Zero reads means the editor turned the message down before the length query, not that it
  // fetched the text and dropped it.
  EXPECT_EQ(f.Ime.WideReads, 0);
}

TEST(EditorImeStandIn, TheStartSetsTheFontAndTheWindowAndAClickCompletes) {
  TImeEditor f;
  f.Ime.SetResult(L"ab");
  f.Send(WM_IME_STARTCOMPOSITION);
  ASSERT_EQ(f.Ime.Fonts.size(), 1u);
  // The font is that of the text style at the caret, so the text being composed looks like the
  // text it will become.
  EXPECT_EQ(f.Ime.Fonts[0], f.Style->GetTextStyles().Items(TEditorFixture::Unicode)->GetFontName());
  ASSERT_EQ(f.Ime.Forms.size(), 1u);
  EXPECT_EQ(f.Ime.Forms[0].dwStyle, static_cast<DWORD>(CFS_RECT));
  f.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  f.Send(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // Exactly one request for the whole click: pressing and releasing the button must not complete
  // the composition twice.
  EXPECT_EQ(f.Ime.Notified,
            std::vector<DWORD>{static_cast<DWORD>(NI_COMPOSITIONSTR) << 16 | CPS_COMPLETE});
  EXPECT_EQ(f.Ime.Contexts, f.Ime.Releases);
}

TEST(EditorImeStandIn, AKoreanSyllablePostsTheNextStartAndAPointOnePixelDown) {
  for (const bool korean : {false, true}) {
    TImeEditor f;
    // Only the language in the layout handle differs between the two passes; text and messages are
    // the same.
    if (korean) f.Ime.Layout = reinterpret_cast<HKL>(static_cast<UINT_PTR>(0x04120412));
    f.Ime.SetResult(L"\xD55C");
    f.Compose();
    EXPECT_EQ(f.Text(), L"\xD55C");
    MSG msg;
    // PeekMessage returns posted messages, so a hit proves that the start was posted and not sent
    // directly. The filter admits this one message, and PM_REMOVE keeps it from being dispatched
    // later.
    EXPECT_EQ(::PeekMessageW(&msg, f.Handle(), WM_IME_STARTCOMPOSITION, WM_IME_STARTCOMPOSITION,
                             PM_REMOVE) != 0,
              korean);
    // The composition window moved to the caret after the syllable.
    ASSERT_FALSE(f.Ime.Forms.empty());
    // The last form is the one set after the insertion, so it is compared with the caret's present
    // place.
    const COMPOSITIONFORM& form = f.Ime.Forms.back();
    const TPoint caret = f.Data().GetIMEWinCoord();
    EXPECT_EQ(form.ptCurrentPos.x, std::max<LONG>(caret.X, form.rcArea.left));
    EXPECT_EQ(form.ptCurrentPos.y, std::max<LONG>(caret.Y, 0));
    if (korean) {
      EXPECT_EQ(form.dwStyle, static_cast<DWORD>(CFS_POINT));
      EXPECT_EQ(form.rcArea.left, form.ptCurrentPos.x);
      // The area begins one pixel below the point: for a caret at y = 20, rcArea.top is 21.
      EXPECT_EQ(form.rcArea.top, form.ptCurrentPos.y + 1);
    } else {
      EXPECT_EQ(form.dwStyle, static_cast<DWORD>(CFS_RECT));
      EXPECT_EQ(form.rcArea.top, 0);
    }
  }
}

// ---- The root editor ----

// Editing data whose absolute root may be made another control's document.
class TBorrowedRootData : public TLMEditLMData {
 public:
  using TLMEditLMData::TLMEditLMData;
  // With Root set, the editor sees another control's document as its outermost one; with null it
  // falls back to its own.
  TCustomLMData* GetAbsoluteRootData() override {
    return Root ? Root : TLMEditLMData::GetAbsoluteRootData();
  }
  // Borrowed, not owned. It has to be reset before the control that owns the document is
  // destroyed.
  TCustomLMData* Root = nullptr;
};

class TBorrowedRootEdit : public TCustomLumetraEdit {
 public:
  // The factory makes the editor create a TBorrowedRootData, which is what makes the static_cast
  // in Borrowed() valid.
  TBorrowedRootEdit()
      : TCustomLumetraEdit(nullptr, [](TCustomLumetra* v) { return new TBorrowedRootData(v); }) {}
  ~TBorrowedRootEdit() override { Destroying(); }
  TBorrowedRootData& Borrowed() { return static_cast<TBorrowedRootData&>(EditData()); }
};

TEST(EditorRoot, ARootDocumentOfAViewerIsAnInvalidCast) {
  TBorrowedRootEdit editor;
  EXPECT_EQ(editor.GetRootEditor(), &editor);
  TLumetra viewer(nullptr);
  // This document belongs to a plain viewer, so there is no editor to return and GetRootEditor()
  // has to throw instead of handing out a wrongly typed pointer.
  editor.Borrowed().Root = viewer.LMData.get();
  EXPECT_THROW(editor.GetRootEditor(), EInvalidCast);
  // The viewer is declared after the editor and so is destroyed first; without this reset the
  // editor would be left with a dangling root.
  editor.Borrowed().Root = nullptr;
}

// ---- Pictures and hyperlink pictures as undo steps ----

TEST(EditorPictures, EachConversionIsAStepThatUndoesToTheBytes) {
  TEditorFixture f;
  f.Data().AddNL(L"text", TEditorFixture::Plain, 0);
  f.Data().AddPictureExTag("p", SmallPicture(30, 20), -1, lmvaMiddle, L"tag");
  f.Editor->Format();
  const std::string picture = Lmf(*f.Editor);
  f.Editor->ConvertToHotPicture(1);
  EXPECT_EQ(f.Editor->UndoAction(), lmutToHypertext);
  const std::string hot = Lmf(*f.Editor);
  // Guards the byte comparisons below: if the conversion changed nothing, they would hold without
  // proving anything.
  EXPECT_NE(hot, picture);
  f.Editor->ConvertToPicture(1);
  EXPECT_EQ(f.Editor->UndoAction(), lmutFromHypertext);
  EXPECT_EQ(Lmf(*f.Editor), picture);
  // Converting back was a second step, not an undo of the first. The first Undo therefore brings
  // the hyperlink picture back, the second the plain picture, and Redo goes forward again to the
  // hyperlink picture.
  f.Editor->Undo();
  test::PumpKeyMessages();
  EXPECT_EQ(Lmf(*f.Editor), hot);
  f.Editor->Undo();
  test::PumpKeyMessages();
  EXPECT_EQ(Lmf(*f.Editor), picture);
  f.Editor->Redo();
  test::PumpKeyMessages();
  EXPECT_EQ(Lmf(*f.Editor), hot);
  // The hyperlink picture is one: a click follows it in a read-only editor.
  EXPECT_TRUE(f.Data().GetItem(1)->GetBoolValueEx(lmbpJump, f.Style));
}

// ---- Viewer and document properties ----

TEST(EditorProperties, EveryIntegerPropertyRecordsItsUndoTypeAndUndoes) {
  struct Row {
    TLMIntProperty prop;
    int32_t value;
    TLMUndoType type;
  };
  // Each value has to differ from the property's initial one, because setting an equal value
  // records no undo step and the type check would fail.
  const Row rows[] = {
      {lmipLeftMargin, 17, lmutLayout},       {lmipRightMargin, 18, lmutLayout},
      {lmipTopMargin, 19, lmutLayout},        {lmipBottomMargin, 20, lmutLayout},
      {lmipMaxTextWidth, 300, lmutLayout},    {lmipMinTextWidth, 40, lmutLayout},
      {lmipBiDiMode, lmbdRightToLeft, lmutLayout},
      {lmipBackgroundStyle, bsTiled, lmutBackground},
      {lmipColor, 0x00FF00, lmutProperty},    {lmipDPUnits, 2, lmutProperty},
      {lmipDPOrientation, poLandscape, lmutProperty},
      {lmipDPTitlePage, 1, lmutProperty},     {lmipDPFacingPages, 1, lmutProperty},
      {lmipDPMirrorMargins, 1, lmutProperty},
  };
  for (const Row& r : rows) {
    TEditorFixture f;
    f.Data().AddNL(L"some text", TEditorFixture::Plain, 0);
    f.Editor->Format();
    const int32_t old = f.Editor->GetIntProperty(r.prop);
    // The saved bytes are compared after Undo as well as the property itself, which catches a side
    // effect on other stored state.
    const std::string start = Lmf(*f.Editor);
    int changes = 0;
    f.Editor->OnChange = [&](TObject*) { ++changes; };
    f.Editor->SetIntPropertyEd(r.prop, r.value, true);
    EXPECT_EQ(f.Editor->GetIntProperty(r.prop), r.value) << int(r.prop);
    EXPECT_EQ(f.Editor->UndoAction(), r.type) << int(r.prop);
    EXPECT_EQ(changes, 1) << int(r.prop);
    // The same value again: nothing recorded, nothing notified.
    const int32_t groups = f.Data().UndoList->Count();
    f.Editor->SetIntPropertyEd(r.prop, r.value, true);
    EXPECT_EQ(f.Data().UndoList->Count(), groups) << int(r.prop);
    EXPECT_EQ(changes, 1) << int(r.prop);
    f.Editor->Undo();
    test::PumpKeyMessages();
    EXPECT_EQ(f.Editor->GetIntProperty(r.prop), old) << int(r.prop);
    EXPECT_EQ(Lmf(*f.Editor), start) << int(r.prop);
  }
}

TEST(EditorProperties, AutoReformatLaysOutALayoutChangeAtOnce) {
  for (const bool autoReformat : {false, true}) {
    TEditorFixture f;
    f.Data().AddNL(L"some text", TEditorFixture::Plain, 0);
    f.Editor->Format();
    int changes = 0;
    f.Editor->OnChange = [&](TObject*) { ++changes; };
    // The laid-out position shows whether formatting ran. With a margin 25 larger, the item moves
    // to left + 25 when autoReformat is on and stays at left otherwise.
    const int32_t left = f.Data().DrawItems->Get(0)->Left;
    f.Editor->SetIntPropertyEd(lmipLeftMargin, f.Editor->GetLeftMargin() + 25, autoReformat);
    EXPECT_EQ(f.Editor->UndoAction(), lmutLayout);
    EXPECT_EQ(f.Data().DrawItems->Get(0)->Left, autoReformat ? left + 25 : left);
    // Without the automatic layout the step is still recorded, but OnChange is not called.
    EXPECT_EQ(changes, autoReformat ? 1 : 0);
  }
}

TEST(EditorProperties, ValuesAreHeldToWhatReadingLmfAccepts) {
  TEditorFixture f;
  f.Data().AddNL(L"some text", TEditorFixture::Plain, 0);
  f.Editor->Format();
  struct Row {
    TLMIntProperty prop;
    int32_t value;
    bool recorded;
    int32_t stored;
  };
  const int32_t big = std::numeric_limits<int32_t>::max();
  // The rows run on one editor, so their order matters. The first big margin is held to big / 4 =
  // 536870911 and recorded; big - 1 is held to the same number, which is then no change. The
  // stored column is read only for rows that record a step.
  const Row rows[] = {
      {lmipBackgroundStyle, 99, false, 0},     {lmipBackgroundStyle, -1, false, 0},
      {lmipBiDiMode, 7, false, 0},             {lmipDPUnits, 6, false, 0},
      {lmipDPOrientation, 2, false, 0},        {lmipLeftMargin, big, true, big / 4},
      {lmipLeftMargin, big - 1, false, big / 4},  // the same after holding
      {lmipMaxTextWidth, -5, false, 0},        {lmipMaxTextWidth, -5, false, 0},
      {lmipRightMargin, std::numeric_limits<int32_t>::min(), true, 0},
  };
  // Gives the last row something to change: its minimum value is held to 0, which counts as a step
  // only because the margin is 9 beforehand.
  f.Editor->SetIntPropertyEd(lmipRightMargin, 9, true);
  for (const Row& r : rows) {
    const int32_t before = f.Editor->GetIntProperty(r.prop);
    const int32_t groups = f.Data().UndoList->Count();
    f.Editor->SetIntPropertyEd(r.prop, r.value, true);
    EXPECT_EQ(f.Data().UndoList->Count() > groups, r.recorded) << int(r.prop) << " " << r.value;
    EXPECT_EQ(f.Editor->GetIntProperty(r.prop), r.recorded ? r.stored : before)
        << int(r.prop) << " " << r.value;
  }
  // The viewer's own setter holds them alike.
  f.Editor->SetIntProperty(lmipBiDiMode, 9);
  EXPECT_EQ(f.Editor->GetIntProperty(lmipBiDiMode), lmbdUnspecified);
  f.Editor->SetIntProperty(lmipTopMargin, -3);
  EXPECT_EQ(f.Editor->GetIntProperty(lmipTopMargin), 0);
}

TEST(EditorProperties, NonFiniteLengthsAreRefusedAndFiniteOnesKept) {
  TEditorFixture f;
  f.Data().AddNL(L"some text", TEditorFixture::Plain, 0);
  f.Editor->Format();
  const double old = f.Editor->GetFloatProperty(lmfpDPTopMargin);
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
    f.Editor->SetFloatPropertyEd(lmfpDPTopMargin, bad, true);
    EXPECT_EQ(f.Editor->UndoAction(), lmutNone) << bad;
    // This would also catch a stored NaN, since NaN never compares equal to the old value.
    EXPECT_EQ(f.Editor->GetFloatProperty(lmfpDPTopMargin), old) << bad;
  }
  const std::string start = Lmf(*f.Editor);
  f.Editor->SetFloatPropertyEd(lmfpDPTopMargin, 1e300, true);
  // A very large length is still finite, so it is kept as it is and not held to a limit as the
  // integer margins are.
  EXPECT_EQ(f.Editor->UndoAction(), lmutProperty);
  EXPECT_EQ(f.Editor->GetFloatProperty(lmfpDPTopMargin), 1e300);
  // Within 1e-20 is the same length.
  const int32_t groups = f.Data().UndoList->Count();
  f.Editor->SetFloatPropertyEd(lmfpDPTopMargin, 1e300 + 1e-21, true);
  EXPECT_EQ(f.Data().UndoList->Count(), groups);
  f.Editor->Undo();
  test::PumpKeyMessages();
  EXPECT_EQ(f.Editor->GetFloatProperty(lmfpDPTopMargin), old);
  EXPECT_EQ(Lmf(*f.Editor), start);
}

// ---- The standard actions ----

TEST(EditorActions, UpdateActionTable) {
  struct Row {
    const char* name;
    bool focused, selection, readOnly, undoable, clipboardText;
    bool cut, paste, del, undo;
  };
  // The first five flags set the scene, the last four are the expected Enabled states of Cut,
  // Paste, Delete and Undo.
  const Row rows[] = {
      // Not focused: the viewer decides, and it leaves them alone.
      {"unfocused", false, true, false, true, true, true, true, true, true},
      {"nothing", true, false, false, false, false, false, false, false, false},
      {"selection", true, true, false, false, false, true, false, true, false},
      {"undoable", true, false, false, true, false, false, false, false, true},
      {"clipboard", true, false, false, false, true, false, true, false, false},
      {"all", true, true, false, true, true, true, true, true, true},
      {"all, read-only", true, true, true, true, true, false, false, false, false},
  };
  for (const Row& r : rows) {
    TEditorFixture f;
    f.Data().AddNL(L"some text", TEditorFixture::Plain, 0);
    f.Editor->Format();
    if (r.undoable) f.EditFirstItem("x");
    std::vector<test::TClipBlock> blocks;
    if (r.clipboardText) blocks.push_back({CF_UNICODETEXT, std::string("p\0a\0\0\0", 6)});
    // Called for rows without text as well: the "nothing" row follows one that put text on the
    // clipboard and still expects Paste to be off.
    ASSERT_TRUE(test::PutOnClipboard(f.Host.Handle(), blocks));
    if (r.selection) f.Data().SetSelectionBounds(0, 1, 0, 4);
    // Set after the edit above, because the read-only row needs an existing undo step to show that
    // Undo is disabled in spite of it.
    f.Editor->SetReadOnly(r.readOnly);
    if (r.focused) f.Focus();
    TEditCut cut;
    TEditPaste paste;
    TEditDelete del;
    TEditUndo undo;
    ASSERT_EQ(f.Editor->Focused(), r.focused) << r.name;
    // The result tells whether the editor took charge of the action. When unfocused it returns
    // false and Enabled keeps the true it was created with.
    for (TBasicAction* a : std::initializer_list<TBasicAction*>{&cut, &paste, &del, &undo})
      EXPECT_EQ(f.Editor->UpdateAction(a), r.focused) << r.name;
    EXPECT_EQ(cut.Enabled, r.cut) << r.name;
    EXPECT_EQ(paste.Enabled, r.paste) << r.name;
    EXPECT_EQ(del.Enabled, r.del) << r.name;
    EXPECT_EQ(undo.Enabled, r.undo) << r.name;
  }
}

// ---- The smart pop-up button ----

TEST(EditorSmartPopup, TheButtonFollowsTheCaretIntoTheInnermostEditor) {
  TEditorFixture f;
  TLMEditLMData& d = f.Data();
  for (const wchar_t* line : {L"one", L"two", L"three"}) d.AddNL(line, TEditorFixture::Plain, 0);
  f.Editor->Format();
  d.SetCaretToItemPos(0, 2);
  f.Editor->SetSmartPopupVisible(true);
  TLMSmartPopupButton* button = d.GetSmartPopupButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->ItemNo, 0);
  // Kept to show below that the button moved down with the caret, from the first line to the
  // third.
  const int top = button->GetTop();
  d.SetCaretToItemPos(2, 2);
  f.Editor->SetSmartPopupVisible(true);
  // The same button object is moved and given the new item; no second one is made.
  EXPECT_EQ(d.GetSmartPopupButton(), button);
  EXPECT_EQ(button->ItemNo, 2);
  EXPECT_EQ(button->Item, d.GetItem(2));
  EXPECT_GT(button->GetTop(), top);
  // A cell edited in place: its editor's caret item.
  {
    // The in-place editor lives until the end of this block, so everything about the cell has to
    // be checked inside it.
    TCellEditing cell(f);
    TLMEditLMData& inner = cell.Editor()->EditData();
    inner.SetCaretToItemPos(0, 2);
    f.Editor->SetSmartPopupVisible(true);
    button = d.GetSmartPopupButton();
    ASSERT_NE(button, nullptr);
    // The button refers to the cell's own document, not to the one the in-place editor works on,
    // while its item is the one at the inner caret.
    EXPECT_EQ(button->LMData, inner.GetSourceLMData());
    EXPECT_EQ(button->Item, inner.GetItem(0));
    // Hidden while the cell is still being edited, because the button points to an item of the
    // in-place editor.
    f.Editor->SetSmartPopupVisible(false);
  }
}

// ---- Events taken over ----

TEST(EditorEvents, AnotherEditorsEventsAreTakenOver) {
  TEditorFixture a, b;
  std::vector<std::string> calls;
  a.Editor->OnPaste = [&](TObject*, bool&) { calls.push_back("paste"); };
  a.Editor->OnDropFiles = [&](TCustomLumetraEdit*, const std::vector<std::wstring>&,
                              TLMDropFileAction&, bool&) { calls.push_back("drop files"); };
  a.Editor->OnOleDragLeave = [&](TObject*) { calls.push_back("drag leave"); };
  a.Editor->OnItemTextEdit = [&](TCustomLumetraEdit*, const TLMRawByteString&, TCustomLMData*,
                                 int32_t, TLMTag&, int32_t&) { calls.push_back("item text"); };
  a.Editor->OnCheckStickingItems = [&](TCustomLumetraEdit*, TCustomLMData*, int32_t, bool&) {
    calls.push_back("sticking");
  };
  a.Editor->OnDeleting = [&](TObject*, bool&) { calls.push_back("deleting"); };
  a.Editor->OnDrawCustomCaret = [&](TCustomLumetraEdit*, TCanvas&, const TRect&) {
    calls.push_back("draw caret");
  };
  a.Editor->OnMeasureCustomCaret = [&](TCustomLumetraEdit*, TRect&) {
    calls.push_back("measure caret");
  };
  a.Editor->OnItemResize = [&](TCustomLumetraEdit*, TCustomLMFormattedData*, int32_t, int32_t,
                               int32_t) { calls.push_back("item resize"); };
  // The inplace editor of a cell keeps its own: these two stay.
  a.Editor->OnChange = [&](TObject*) { calls.push_back("change"); };
  a.Editor->OnCaretGetOut = [&](TObject*, TLMGetOutDirection) { calls.push_back("get out"); };
  // Copies the handlers from a to b. The calls further down are made on b, so an entry in the list
  // proves that the handler came across.
  b.Editor->AssignEvents(a.Editor.get());
  EXPECT_FALSE(b.Editor->OnChange);
  EXPECT_FALSE(b.Editor->OnCaretGetOut);
  // Placeholders for the reference parameters; the handlers only write their name to the list and
  // leave these unchanged.
  bool flag = true;
  TLMDropFileAction action = lmdfNone;
  TLMTag tag;
  int32_t style = 0;
  b.Editor->OnPaste(nullptr, flag);
  b.Editor->OnDropFiles(nullptr, {}, action, flag);
  b.Editor->OnOleDragLeave(nullptr);
  b.Editor->OnItemTextEdit(b.Editor.get(), "", &b.Data(), 0, tag, style);
  b.Editor->OnCheckStickingItems(b.Editor.get(), &b.Data(), 0, flag);
  b.Editor->OnDeleting(b.Editor.get(), flag);
  TRect caret{0, 0, 1, 1};
  b.Editor->OnDrawCustomCaret(b.Editor.get(), b.Editor->GetCanvas(), caret);
  b.Editor->OnMeasureCustomCaret(b.Editor.get(), caret);
  b.Editor->OnItemResize(b.Editor.get(), &b.Data(), 0, -1, -1);
  // The names appear in the order of the calls above, so a handler copied to the wrong event would
  // show up as a wrong name in its place.
  EXPECT_EQ(calls, (std::vector<std::string>{"paste", "drop files", "drag leave", "item text",
                                             "sticking", "deleting", "draw caret",
                                             "measure caret", "item resize"}));
}

}  // namespace
}  // namespace lectara::edittest
