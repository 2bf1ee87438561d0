// The caret: its stops on a line (pictures, list markers, clusters, double-byte text), its
// height and place, the system caret and focus, formatting, and the hyperlinks of Ctrl.
#include <gtest/gtest.h>

#include <functional>

#include "EditorTestHelpers.h"
#include "document/LMMarkerItem.h"

namespace lectara::edittest {
namespace {

using test::KeyDownOnly;
using test::KeyUpOnly;
using test::TKeyMods;

// Asks Windows which window owns this thread's caret, independently of the editor's own record.
// The struct starts zeroed, so a thread without a caret, or a failed call, gives null.
HWND ThreadCaretWindow() {
  GUITHREADINFO info{};
  // GetGUIThreadInfo fails unless the size is filled in first, and the result would then be null
  // even with a caret showing.
  info.cbSize = sizeof(info);
  ::GetGUIThreadInfo(::GetCurrentThreadId(), &info);
  return info.hwndCaret;
}

// One line layout and the number of caret stops it must have. Build only adds styles and items;
// the test does the formatting and then places the caret.
struct TStopRow {
  const char* Name;
  std::function<void(TEditorFixture&)> Build;
  int32_t ItemNo;      // the caret goes to the start of this item's line
  // One more than the line's characters when it holds plain text: "abc" has 4 stops, and an empty
  // paragraph still has 1.
  size_t Stops;        // caret stops of that line
};

// Builds each row in a fresh fixture, puts the caret on the line so that its stops are collected
// in CharEnds, then checks their count, their order and that none of them is on a list marker.
TEST(EditorCaret, StopsOfALine) {
  const TStopRow rows[] = {
      {"a picture: before and after",
       [](TEditorFixture& f) { f.Data().AddPictureExTag("p", SmallPicture(30, 20), 0, lmvaBaseline, L""); },
       0, 2},
      {"an empty paragraph: one stop",
       [](TEditorFixture& f) { f.Data().AddNL(L"", TEditorFixture::Plain, 0); }, 0, 1},
      {"plain letters", [](TEditorFixture& f) { f.Data().AddNL(L"abc", TEditorFixture::Plain, 0); },
       0, 4},
      {"combining marks: one character each",
       [](TEditorFixture& f) {
         // Four UTF-16 units but two letters, each with its combining mark, so the stops are
         // before, between and after: 3, not 5.
         f.Data().AddNL(L"e\u0301a\u0308", TEditorFixture::Unicode, 0);
       },
       0, 3},
      {"a surrogate pair: one character",
       [](TEditorFixture& f) { f.Data().AddNL(L"x\xD83D\xDE00y", TEditorFixture::Unicode, 0); }, 0,
       4},
      {"code page 932: no stop inside a double-byte character",
       [](TEditorFixture& f) {
         // Every item in the Plain style is now read as Shift-JIS, which is harmless to the other
         // rows because each has its own fixture.
         f.Style->GetTextStyles().Items(TEditorFixture::Plain)->SetCharset(SHIFTJIS_CHARSET);
         // Six bytes, four characters: "a", two double-byte ones and "b", hence 5 stops. The
         // literal is split before "b" because "b" is a hex digit and would otherwise be taken
         // into the \xA2 escape.
         f.Data().AddNLR(TLMRawByteString("a\x82\xA0\x82\xA2" "b"), TEditorFixture::Plain, 0);
       },
       0, 5},
      {"a list marker: no stop before it",
       [](TEditorFixture& f) {
         // The marker is item 0 and the text item 1, joined to the marker's line by paragraph -1.
         // The 3 stops are those of "ab" alone; a stop before the marker would make 4.
         TLMEditLMData& d = f.Data();
         auto* list = f.Style->GetListStyles().Add();
         list->GetLevels().Add()->SetListType(lmlstDecimal);
         d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
         d.AddNL(L"ab", TEditorFixture::Plain, -1);
       },
       1, 3},
  };
  for (const auto& r : rows) {
    TEditorFixture f;
    r.Build(f);
    f.Editor->Format();
    // The offset before an item depends on its kind: 1 for text, 0 for a picture. Asking for it
    // lets one call serve all rows.
    f.Data().SetCaretToItemPos(r.ItemNo, f.Data().GetOffsBeforeItem(r.ItemNo));
    const TLMCharPosCollection& stops = f.Data().CharEnds;
    EXPECT_EQ(stops.size(), r.Stops) << r.Name;
    // Neighbouring stops may share an X but must not go backwards. This holds because no row here
    // uses a right-to-left paragraph.
    for (size_t i = 1; i < stops.size(); ++i) EXPECT_GE(stops[i].X, stops[i - 1].X) << r.Name;
    for (const TLMCharPos& s : stops)
      EXPECT_NE(f.Data().GetItem(f.Data().DrawItems->Get(s.DrawItemNo)->ItemNo)->StyleNo, -11)
          << r.Name;
    // CaretOffs is an index into CharEnds, not an offset in the text, so it must stay below the
    // number of stops.
    EXPECT_GE(f.Data().CaretOffs, 0) << r.Name;
    EXPECT_LT(f.Data().CaretOffs, static_cast<int32_t>(stops.size())) << r.Name;
  }
}

// Calls MoveCaretOffMarker directly with the caret's draw item set by hand. Going back from the
// marker lands after "ab", at offset 3 (length 2 plus 1); a marker at draw item 0 has nothing
// before it, so even a backward move goes forward to offset 1.
TEST(EditorCaret, ACaretOnAListMarkerMovesOffItForwardOrBack) {
  // Draw items: "ab" | marker, "cd" (or the marker first).
  struct TRow {
    const char* Name;
    bool MarkerFirst;
    int32_t DrawItemNo;
    bool Forward;
    int32_t ToDrawItemNo, ToOffs;  // ToOffs -1: unchanged
  };
  const TRow rows[] = {
      {"forward: the next draw item's first offset", false, 1, true, 2, 1},
      {"back: the previous draw item's last offset", false, 1, false, 0, 3},
      {"back at draw item 0: forward all the same", true, 0, false, 1, 1},
      {"not a marker: nothing moves", false, 2, false, 2, -1},
  };
  for (const TRow& r : rows) {
    TEditorFixture f;
    TLMEditLMData& d = f.Data();
    auto* list = f.Style->GetListStyles().Add();
    list->GetLevels().Add()->SetListType(lmlstDecimal);
    if (!r.MarkerFirst) d.AddNL(L"ab", TEditorFixture::Plain, 0);
    d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
    d.AddNL(L"cd", TEditorFixture::Plain, -1);
    f.Editor->Format();
    // The rows name draw items by number, so the marker must really be where they expect it; -11
    // is the StyleNo of a marker item.
    ASSERT_EQ(d.GetItem(d.DrawItems->Get(r.MarkerFirst ? 0 : 1)->ItemNo)->StyleNo, -11) << r.Name;
    d.CaretDrawItemNo = r.DrawItemNo;
    // A value that no row expects as an offset, so finding it unchanged proves that the call left
    // the argument alone.
    int32_t offs = -7;
    d.MoveCaretOffMarker(r.Forward, offs);
    EXPECT_EQ(d.CaretDrawItemNo, r.ToDrawItemNo) << r.Name;
    EXPECT_EQ(offs, r.ToOffs < 0 ? -7 : r.ToOffs) << r.Name;
  }
}

// A caret stop its line does not have is a fault of ours: the caret goes back to the document
// start (past a list marker) and "Invalid caret position" is raised, and the editor goes on
// from there. So is a stop left naming a draw item that a layout since has taken away.
TEST(EditorCaret, AStopTheLineDoesNotHaveGoesToTheStartAndIsRaised) {
  // In Typed, "|" stands between paragraphs, "/" between items of one paragraph, and "M" for the
  // marker. In each row the "x" lands before "abc", which shows that the caret went back to the
  // start and past any marker.
  const struct {
    const char* Name;
    bool Marker;
    int32_t Stop;       // -2: the caret's own stop, its paragraph deleted and laid out
    const char* Typed;  // the text after typing "x"
  } rows[] = {
      {"past the line's stops", false, 100000, "xabc|def"},
      {"before them", false, -1, "xabc|def"},
      {"a list marker at the start", true, 100000, "M/xabc|def"},
      {"on a draw item gone", false, -2, "xabc"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TEditorFixture f;
    TLMEditLMData& d = f.Data();
    if (r.Marker) {
      f.Style->GetListStyles().Add()->GetLevels().Add()->SetListType(lmlstDecimal);
      d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
    }
    // After a marker the text has to continue the marker's paragraph (-1); otherwise it begins the
    // first paragraph itself (0).
    d.AddNL(L"abc", TEditorFixture::Plain, r.Marker ? -1 : 0);
    d.AddNL(L"def", TEditorFixture::Plain, 0);
    f.Editor->Format();
    const int32_t first = r.Marker ? 1 : 0;
    // The caret starts in the second paragraph, inside "def", so that its return to the first one
    // can be seen.
    d.SetCaretToItemPos(first + 1, 3);
    if (r.Stop == -2) {
      bool full = false;
      // The caret is not placed again after the deletion and layout, so its stop still names the
      // draw item that "def" had.
      d.Do_DeleteItem(first + 1, full);
      d.FormatParas(0, 1, -1);
    } else {
      // Written straight into the field, because the row needs an index that is not among the
      // line's stops.
      d.CaretOffs = r.Stop;
    }
    std::wstring message;
    try {
      // If nothing is raised, the message stays empty and the comparison below fails.
      d.ChangeCaret(false, true, false, false);
    } catch (const ELumetraError& e) {
      message = e.Message();
    }
    EXPECT_EQ(message,
              L"Invalid caret position. Please contact the developer, if you can reproduce this "
              L"problem");
    EXPECT_EQ(d.GetCurItemNo(), first);
    EXPECT_EQ(d.GetOffsetInCurItem(), 1);
    // Outside the try block on purpose: the caret was repaired by the first call, so a second one
    // must not raise again.
    d.ChangeCaret(false, true, false, false);
    EXPECT_EQ(d.GetCurItemNo(), first);
    ASSERT_TRUE(d.KeyPress(L"x"));
    EXPECT_EQ(ItemsText(d), r.Typed);
  }
}

// The pair takes two UTF-16 units: offset 2 is before it, 3 between its halves and 4 after it.
// Asking for 3 must therefore give 2.
TEST(EditorCaret, APositionInsideACharacterSelectsTheStopBeforeIt) {
  TEditorFixture f;
  f.Data().AddNL(L"x\xD83D\xDE00y", TEditorFixture::Unicode, 0);
  f.Editor->Format();
  f.Data().SetCaretToItemPos(0, 3);  // between the halves
  EXPECT_EQ(f.Editor->GetOffsetInCurItem(), 2);
}

// The first character of an item that goes on the line: the stop before it is the end stop of
// the item before, which its start shares.
TEST(EditorCaret, APositionInsideTheFirstCharacterOfALaterItemSelectsTheSharedStop) {
  TEditorFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"ab", TEditorFixture::Unicode, 0);
  d.AddNL(L"\xD83D\xDE00y", TEditorFixture::Unicode, -1);
  f.Editor->Format();
  // Both items have to be on one line, with one draw item each, for the draw item number checked
  // below to mean "ab".
  ASSERT_EQ(d.DrawItems->Count(), 2);
  EXPECT_NO_THROW(d.SetCaretToItemPos(1, 2));  // between the halves
  ASSERT_GE(d.CaretOffs, 0);
  ASSERT_LT(d.CaretOffs, static_cast<int32_t>(d.CharEnds.size()));
  // The start of the second item has no stop of its own. It is reached as the end of "ab": draw
  // item 0, offset 3, which is length 2 plus 1.
  EXPECT_EQ(d.CharEnds[static_cast<size_t>(d.CaretOffs)].DrawItemNo, 0);
  EXPECT_EQ(d.CharEnds[static_cast<size_t>(d.CaretOffs)].Offset, 3);
}

// Where the caret stands on its line: "abc" / a line break, "gh" | a list item "ij" | "xy",
// a picture.
TEST(EditorCaret, LineAndParagraphEdges) {
  TEditorFixture f;
  TLMEditLMData& d = f.Data();
  f.Style->GetListStyles().Add()->GetLevels().Add()->SetListType(lmlstDecimal);
  d.AddNL(L"abc", TEditorFixture::Plain, 0);
  d.AddNL(L"gh", TEditorFixture::Plain, 0);
  // With the break set, "gh" starts a new line but stays in the paragraph of "abc". That is why
  // 0@4 ends a line but no paragraph, and 1@1 starts a line but no paragraph.
  d.GetItem(1)->SetBR(true);
  d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
  d.AddNL(L"ij", TEditorFixture::Plain, -1);
  d.AddNL(L"xy", TEditorFixture::Plain, 0);
  d.AddPictureExTag("p", SmallPicture(20, 10), -1, lmvaBaseline, L"");
  f.Editor->Format();
  // Items are numbered with the marker as 2 and the picture as 5. Item 3 at offset 1 counts as a
  // line start although the marker stands before it, and item 5 at offset 0 is neither edge
  // because "xy" precedes the picture.
  const struct {
    int32_t Item, Offs;
    bool LineStart, ParaStart, LineEnd, ParaEnd;
  } rows[] = {
      {0, 1, true, true, false, false},   {0, 2, false, false, false, false},
      {0, 4, false, false, true, false},  {1, 1, true, false, false, false},
      {1, 3, false, false, true, true},   {3, 1, true, true, false, false},
      {3, 3, false, false, true, true},   {5, 0, false, false, false, false},
      {5, 1, false, false, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.Item) + "@" + std::to_string(r.Offs));
    d.SetCaretToItemPos(r.Item, r.Offs);
    // The argument chooses the question: false asks about the line, true about the whole
    // paragraph.
    EXPECT_EQ(d.IsCaretAtLineStart(false), r.LineStart);
    EXPECT_EQ(d.IsCaretAtLineStart(true), r.ParaStart);
    EXPECT_EQ(d.IsCaretAtLineEnd(false), r.LineEnd);
    EXPECT_EQ(d.IsCaretAtLineEnd(true), r.ParaEnd);
  }
}

TEST(EditorCaret, PictureStopsMirrorInARightToLeftParagraph) {
  TEditorFixture f;
  f.Style->GetParaStyles().Add()->SetBiDiMode(lmbdRightToLeft);
  const int32_t rtl = f.Style->GetParaStyles().Count() - 1;
  f.Data().AddPictureExTag("p", SmallPicture(30, 20), rtl, lmvaBaseline, L"");
  f.Editor->Format();
  f.Data().SetCaretToItemPos(0, 0);
  ASSERT_EQ(f.Data().CharEnds.size(), 2u);
  const TLMDrawLineInfo* d = f.Data().DrawItems->Get(0);
  // The stop before the picture is at its right edge and the one after it at its left. For a
  // picture 30 wide with Left at 100 they would be at 130 and 100.
  EXPECT_EQ(f.Data().CharEnds[0].X, d->Left + d->Width);
  EXPECT_EQ(f.Data().CharEnds[1].X, d->Left);
}

// The picture is 1500 pixels high and the caret stops at 1000, measured up from the picture's
// bottom, so the top 500 pixels are left without it.
TEST(EditorCaret, TallPictureGetsACaretOf1000PixelsAtItsBottom) {
  TEditorFixture f(300, 2000);
  f.Data().AddPictureExTag("p", SmallPicture(20, 1500), 0, lmvaBaseline, L"");
  f.Editor->Format();
  f.Focus();
  f.Data().SetCaretToItemPos(0, 1);
  EXPECT_EQ(f.Data().CaretHeight, 1000);
  const TLMDrawLineInfo* d = f.Data().DrawItems->Get(0);
  // Draw items are placed in document coordinates and the caret rectangle in window ones, so the
  // vertical scroll offset is taken off.
  EXPECT_EQ(f.Data().FCustomCaretRect.Bottom, d->Top + d->Height - f.Data().GetVOffs());
  EXPECT_EQ(f.Data().FCustomCaretRect.Bottom - f.Data().FCustomCaretRect.Top, 1000);
}

TEST(EditorCaret, SystemCaretStandsAtTheStopAndGoesWithTheFocus) {
  TEditorFixture f;
  f.Data().AddNL(L"abcdef", TEditorFixture::Plain, 0);
  f.Editor->Format();
  f.Focus();
  f.Data().SetCaretToItemPos(0, 4);
  ASSERT_EQ(ThreadCaretWindow(), f.Handle());
  POINT p{};
  ASSERT_TRUE(::GetCaretPos(&p));
  const TLMCharPos& stop = f.Data().CharEnds[static_cast<size_t>(f.Data().CaretOffs)];
  // GetCaretPos answers in client coordinates, while a stop's X is in document coordinates, hence
  // the horizontal scroll offset.
  EXPECT_EQ(p.x, stop.X - f.Data().GetHOffs());
  EXPECT_EQ(p.y, f.Data().FCustomCaretRect.Top);
  EXPECT_EQ(f.Editor->GetOffsetInCurItem(), 4);
  ::SetFocus(f.Host.Handle());
  test::PumpKeyMessages();
  EXPECT_EQ(ThreadCaretWindow(), nullptr);
  // The editor's own caret object has to agree with what Windows reports for the thread.
  EXPECT_FALSE(f.Editor->SystemCaret().Exists());
}

// Hiding the caret leaves the position working: there is no system caret and its height is 0, yet
// the selection end still moves to offset 3.
TEST(EditorCaret, ReadOnlyWithHideReadOnlyCaretShowsNoCaretButFollows) {
  TEditorFixture f;
  f.Data().AddNL(L"abcdef", TEditorFixture::Plain, 0);
  f.Editor->Format();
  f.Editor->SetEditorOptions(f.Editor->GetEditorOptions() +
                             TLMEditorOptions{lmoHideReadOnlyCaret});
  f.Editor->SetReadOnly(true);
  f.Focus();
  f.Data().SetCaretToItemPos(0, 3);
  EXPECT_EQ(ThreadCaretWindow(), nullptr);
  EXPECT_EQ(f.Data().CaretHeight, 0);
  EXPECT_EQ(f.Data().FSelEndOffs, 3);
}

TEST(EditorCaret, NoGdiOrUserObjectsLeakOverFocusChanges) {
  TEditorFixture f;
  f.Data().AddNL(L"abcdef", TEditorFixture::Plain, 0);
  f.Editor->Format();
  const auto counts = [] {
    HANDLE p = ::GetCurrentProcess();
    return std::pair{::GetGuiResources(p, GR_GDIOBJECTS), ::GetGuiResources(p, GR_USEROBJECTS)};
  };
  // One round of focus changes comes before the first count, so that objects created once, on
  // first focus, are not taken for a leak.
  f.Focus();
  ::SetFocus(f.Host.Handle());
  const auto before = counts();
  for (int i = 0; i < 1000; ++i) {
    ::SetFocus(f.Handle());
    ::SetFocus(f.Host.Handle());
  }
  test::PumpKeyMessages();
  // The counts must match exactly; a single object lost per round would show up as 1000 more.
  EXPECT_EQ(counts(), before);
}

TEST(EditorFormat, AnEmptyEditorGetsAParagraphAndACaret) {
  TEditorFixture f;
  f.Editor->Format();
  EXPECT_EQ(f.Data().GetItemCount(), 1);
  EXPECT_EQ(f.Data().GetItemTextR(0), "");
  EXPECT_EQ(f.Data().CaretDrawItemNo, 0);
  EXPECT_EQ(f.Data().CharEnds.size(), 1u);
}

// Format puts the caret back at item 0, offset 1, whereas a resize keeps it at item 1, offset 4.
// Code that calls Format and wants to keep the position has to set it again afterwards.
TEST(EditorFormat, AFullFormatPutsTheCaretAtTheStartAndAResizeKeepsIt) {
  TEditorFixture f(300, 200);
  f.Editor->SetOptions(f.Editor->GetOptions() + TLMOptions{lmoClientTextWidth});
  f.Data().AddNL(L"one two three four five six seven eight nine ten", TEditorFixture::Plain, 0);
  f.Data().AddNL(L"second paragraph", TEditorFixture::Plain, 0);
  f.Editor->Format();
  f.Data().SetCaretToItemPos(1, 4);
  f.Editor->SetBounds(0, 0, 120, 200);  // a resize: the caret stays on its text
  EXPECT_EQ(f.Editor->GetCurItemNo(), 1);
  EXPECT_EQ(f.Editor->GetOffsetInCurItem(), 4);
  f.Editor->Format();
  EXPECT_EQ(f.Editor->GetCurItemNo(), 0);
  EXPECT_EQ(f.Editor->GetOffsetInCurItem(), 1);
}

// Item 0 is plain text and item 1 a link on the same line. The editor is formatted and focused
// before each test begins.
struct TLinkFixture : TEditorFixture {
  TLinkFixture() {
    Data().AddNL(L"plain ", Plain, 0);
    Data().AddNLWTag(L"link", Link, -1, L"https://example.com/");
    Editor->Format();
    Focus();
  }
  // The flag is read from the root data, the place where it is kept for the whole document.
  bool JumpsBuilt() { return Data().GetAbsoluteRootData()->GetFlags().Contains(lmflUseJumps); }
};

TEST(EditorLinks, CtrlBuildsAndReleasingClearsThem) {
  TLinkFixture f;
  EXPECT_FALSE(f.JumpsBuilt());
  KeyDownOnly(f.Handle(), VK_CONTROL, TKeyMods{true, false, false});
  EXPECT_TRUE(f.JumpsBuilt());
  // The flag alone could be set over an empty list, so the link itself must have been counted too.
  EXPECT_GT(f.Data().nJmps, 0);
  KeyUpOnly(f.Handle(), VK_CONTROL);
  EXPECT_FALSE(f.JumpsBuilt());
  // Without the option Ctrl builds nothing.
  f.Editor->SetEditorOptions(f.Editor->GetEditorOptions() - TLMEditorOptions{lmoCtrlJumps});
  KeyDownOnly(f.Handle(), VK_CONTROL, TKeyMods{true, false, false});
  EXPECT_FALSE(f.JumpsBuilt());
  KeyUpOnly(f.Handle(), VK_CONTROL);
}

// Becoming read-only builds the links at once, without Ctrl, and becoming editable clears them.
// With lmoNoReadOnlyJumps neither happens, and only holding Ctrl builds them.
TEST(EditorLinks, ReadOnlyWithAndWithoutNoReadOnlyJumps) {
  TLinkFixture f;
  f.Editor->SetReadOnly(true);
  EXPECT_TRUE(f.JumpsBuilt());
  KeyUpOnly(f.Handle(), VK_CONTROL);  // releasing Ctrl leaves a read-only editor's links
  EXPECT_TRUE(f.JumpsBuilt());
  f.Editor->SetReadOnly(false);
  EXPECT_FALSE(f.JumpsBuilt());
  // With the option a read-only editor treats links as an editable one does: Ctrl.
  f.Editor->SetEditorOptions(f.Editor->GetEditorOptions() + TLMEditorOptions{lmoNoReadOnlyJumps});
  f.Editor->SetReadOnly(true);
  EXPECT_FALSE(f.JumpsBuilt());
  KeyDownOnly(f.Handle(), VK_CONTROL, TKeyMods{true, false, false});
  EXPECT_TRUE(f.JumpsBuilt());
  KeyUpOnly(f.Handle(), VK_CONTROL);
  EXPECT_FALSE(f.JumpsBuilt());
}

TEST(EditorLinks, ClearJumpsInfoAloneDoesNothing) {
  TLinkFixture f;
  int moves = 0;
  // Set after the fixture's own formatting and focusing, so that only moves caused by the call
  // below are counted.
  f.Editor->OnCaretMove = [&](TObject*) { ++moves; };
  f.Data().ClearJumpsInfo();
  EXPECT_EQ(moves, 0);
  EXPECT_FALSE(f.JumpsBuilt());
}

TEST(EditorLinks, CaretOnALinkHighlightsItUnlessTheOptionSaysNo) {
  TLinkFixture f;
  f.Data().SetCaretToItemPos(1, 2);
  EXPECT_TRUE(f.Data().State.Contains(lmstDrawHover));
  // The caret leaves the link before the option is set, so the last check is about a new highlight
  // and not one left over.
  f.Data().SetCaretToItemPos(0, 2);
  EXPECT_FALSE(f.Data().State.Contains(lmstDrawHover));
  f.Editor->SetEditorOptions(f.Editor->GetEditorOptions() +
                             TLMEditorOptions{lmoNoCaretHighlightJumps});
  f.Data().SetCaretToItemPos(1, 2);
  EXPECT_FALSE(f.Data().State.Contains(lmstDrawHover));
}

}  // namespace
}  // namespace lectara::edittest
