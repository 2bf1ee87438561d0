// Drops into the editor through its registered drop target, with data objects of our own (and
// the viewer's drag source): the effect table, the formats and their order, a move inside one
// editor as one undo step, the two ways a move can fail (both change nothing), a move out to
// another program (only where the selection may go), dropped DIBs
// and LMF lengths read within their blocks, a target outliving its editor, the drop caret's
// dashes (in the document and in cells, upright and turned) and its auto-scroll zones, and our
// data object on the OLE clipboard read by the rich-edit control.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "BlockSweep.h"
#include "DropData.h"
#include "EditScript.h"
#include "EditorTestHelpers.h"
#include "InplaceDoc.h"
#include "common/ClipboardPut.h"
#include "common/RichEditReadBack.h"
#include "editor/LMDragDrop.h"
#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "foundation/LMStr.h"
#include "platform/Classes.h"
#include "platform/Clipbrd.h"
#include "platform/OleObjects.h"
#include "viewer/LMDragDrop.h"

namespace lectara::edittest {
namespace {

class OleDropTest : public ::testing::Test {
 protected:
  OleDropTest() : F(360, 300) {}
  void TearDown() override {
    SetDoDragDropFunc({});
    F.Editor.reset();
    EXPECT_EQ(LiveComObjects(), Live) << "a COM object outlived its last reference";
  }
  void Lines(std::initializer_list<const wchar_t*> lines) {
    for (const wchar_t* l : lines) F.Data().AddNL(l, 0, 0);
    F.Format();
  }
  std::string Doc() {
    TMemoryStream s;
    EXPECT_TRUE(F.Editor->SaveLMFToStream(s, false));
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
  }
  std::wstring Text() {
    std::wstring all;
    for (int32_t i = 0; i < F.Data().GetItemCount(); ++i) {
      if (i && F.Data().IsParaStart(i)) all += L"|";
      all += F.Data().GetItemTextW(i);
    }
    return all;
  }
  // The screen point of an item position.
  POINTL At(int32_t item, int32_t offs) { return ScreenPointOf(*F.Editor, item, offs); }
  IDropTarget* Target() { return F.Editor->GetDropTarget(); }
  // Enter, move over, and drop at pt; the drop's effect.
  DWORD DropAt(IDataObject* data, POINTL pt, DWORD keys = 0,
               DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE) {
    return DropThrough(Target(), data, pt, keys, allowed);
  }
  int32_t UndoCount() { return F.Data().UndoList->Count(); }

  // Counted before the editor makes its drop target, which goes with the editor.
  int32_t Live = LiveComObjects();
  TEditFixture F;
};

}  // namespace

TEST_F(OleDropTest, TheEffectFollowsKeysSourceAndAllowedEffects) {
  Lines({L"Hello world"});
  TData text;
  text.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"x");
  TData html;
  html.P->Blocks[HTMLClipboardFormat] = "<b>x</b>";
  int accepts = 0;
  F.Editor->OnOleDragEnter = [&](TCustomLumetra*, IDataObject*, TShiftState, int32_t, int32_t,
                                 TLMOleDropEffects, TLMOleDropEffect& e) {
    if (e != lmdeNone) ++accepts;
  };
  struct Case {
    IDataObject* Data;
    DWORD Keys, Allowed;
    bool Inside;
    DWORD Effect;
  };
  const Case cases[] = {
      {text.P, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE, false, DROPEFFECT_COPY},
      {text.P, 0, DROPEFFECT_MOVE, false, DROPEFFECT_LINK},
      {text.P, MK_CONTROL, DROPEFFECT_COPY | DROPEFFECT_MOVE, false, DROPEFFECT_COPY},
      {text.P, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE, true, DROPEFFECT_MOVE},
      {text.P, MK_CONTROL, DROPEFFECT_COPY | DROPEFFECT_MOVE, true, DROPEFFECT_COPY},
      {html.P, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE, false, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    TLMDropSource* source = nullptr;
    int32_t ok = 0;
    if (c.Inside) {
      ASSERT_TRUE(F.Data().PrepareDragging(source, ok));
      EXPECT_EQ(ok, DROPEFFECT_COPY | DROPEFFECT_MOVE);
      static_cast<IDropSource*>(source)->AddRef();
    }
    DWORD e = c.Allowed;
    EXPECT_EQ(Target()->DragEnter(c.Data, c.Keys | MK_LBUTTON, At(0, 3), &e), S_OK);
    EXPECT_EQ(e, c.Effect) << c.Keys << " " << c.Allowed << " " << c.Inside;
    EXPECT_EQ(F.Data().GetDragDropCaretInfo() != nullptr, c.Effect != DROPEFFECT_NONE);
    Target()->DragLeave();
    EXPECT_EQ(F.Data().GetDragDropCaretInfo(), nullptr);
    if (source) {
      F.Data().DoneDragging(false);
      static_cast<IDropSource*>(source)->Release();
    }
  }
  EXPECT_EQ(accepts, 5);
}

TEST_F(OleDropTest, DroppedTextIsOneUndoStepAndIsSelected) {
  Lines({L"Hello world"});
  const std::string before = Doc();
  TData data;
  data.P->Blocks[CF_TEXT] = std::string("new ", 5);
  data.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"new ");
  const int32_t undo = UndoCount();
  EXPECT_EQ(DropAt(data.P, At(0, 7)), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(Text(), L"Hello new world");
  EXPECT_EQ(UndoCount(), undo + 1);
  EXPECT_EQ(RawBytesToUnicodeString(AnsiToRawUnicode(0, F.Data().GetSelTextR(false))), L"new ");
  const std::string after = Doc();
  F.Editor->Undo();
  EXPECT_EQ(Doc(), before);
  F.Editor->Redo();
  EXPECT_EQ(Doc(), after);
}

// The target gets window points: in an editor scrolled down, a drop goes in under the point,
// not where that point would lie in the unscrolled document.
TEST_F(OleDropTest, ADropInAScrolledEditorGoesInUnderThePoint) {
  std::wstring expected;
  for (int i = 0; i < 60; ++i) {
    const std::wstring line = L"Line " + std::to_wstring(i);
    F.Data().AddNL(line, 0, 0);
    expected += (i ? L"|" : L"") + (i == 40 ? L"x" + line : line);
  }
  F.Format();
  int32_t x = 0, top = 0, bottom = 0;
  F.Data().GetCoordsOf(40, 1, x, top, bottom);
  F.Editor->ScrollToNoRedraw(top - 100);
  ASSERT_GT(F.Data().GetVOffs(), 100);
  TData data;
  data.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"x");
  EXPECT_EQ(DropAt(data.P, At(40, 1)), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(Text(), expected);
}

// A drop over a cell whose editor is open lands in that cell at the point, whichever window's
// target takes it: each target gets the point in its own window, and the table lies below the
// document's first line, so the cell's editor and its owner count from different origins.
TEST(OleDropOverCell, LandsInTheEditedCellAtThePoint) {
  const struct {
    const char* Name;
    bool ThroughOwner;  // the owner's target takes the drop, not the cell editor's
    bool OwnDrag;       // the cell editor's selection "r0" dragged with Ctrl, not outside data
    const wchar_t* Cell;
  } rows[] = {
      {"data from outside, through the cell's editor", false, false, L"r0cX1"},
      {"data from outside, through the owner", true, false, L"r0cX1"},
      {"the cell's own selection copied", false, true, L"r0cr01"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    const int32_t live = LiveComObjects();
    {
      TInplaceDoc doc;
      const std::string start = doc.F.Lmf();
      doc.Click(0, 1);
      TLMTableInplaceEdit* cell = doc.Editor();
      ASSERT_NE(cell, nullptr);
      ASSERT_GT(cell->GetTop(), 0);
      // Between "c" and "1".
      const POINTL at = ScreenPointOf(*cell, 0, 4);
      IDropTarget* target = r.ThroughOwner ? doc.F.Editor->GetDropTarget() : cell->GetDropTarget();
      ASSERT_NE(target, nullptr);
      if (r.OwnDrag) {
        cell->EditData().SetSelectionBounds(0, 1, 0, 3);
        DWORD result = 0;
        DragTo(target, at, MK_CONTROL, result);
        cell->EditData().DoDrag();
        EXPECT_EQ(result, static_cast<DWORD>(DROPEFFECT_COPY));
        SetDoDragDropFunc({});
      } else {
        TData data;
        data.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"X");
        EXPECT_EQ(DropThrough(target, data.P, at), static_cast<DWORD>(DROPEFFECT_COPY));
      }
      test::PumpKeyMessages();
      EXPECT_EQ(doc.CellText(0, 1), r.Cell);
      EXPECT_EQ(doc.CellText(0, 0), L"r0c0");
      EXPECT_EQ(doc.CellText(1, 1), L"r1c1");
      EXPECT_EQ(doc.D().GetItemTextW(0), L"Before");
      doc.ExpectUndoAllAndRedoAll(start);
    }
    EXPECT_EQ(LiveComObjects(), live) << "a COM object outlived its last reference";
  }
}

// A URL dropped while a cell is edited lands in the innermost edited cell at the point, as
// every other drop does, through whichever window's target takes it; the outermost editor's
// OnReadHyperlink (set after the cells' editors opened) makes it a link, the outermost editor
// its sender. Undo takes it back.
TEST(OleDropOverCell, AUrlMadeALinkByTheOwnersHandlerLandsInTheInnermostEditedCell) {
  enum TTarget { Owner, Outer, Inner };
  const struct {
    const char* Name;
    bool Nested;  // a table in cell (0, 0) has the cell edited
    TTarget Target;
  } rows[] = {
      {"a cell, through its editor", false, Outer},
      {"a cell, through the owner", false, Owner},
      {"a nested cell, through its editor", true, Inner},
      {"a nested cell, through the outer cell's editor", true, Outer},
      {"a nested cell, through the owner", true, Owner},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    const int32_t live = LiveComObjects();
    {
      TInplaceDoc doc(2, 2, 500);
      TLMTableItemInfo* inner = nullptr;
      if (r.Nested) {
        inner = new TLMTableItemInfo(1, 2, doc.Table->GetCells(0, 0));
        TLMTableOptions options = inner->GetOptions();
        options.Include(lmtoEditing);
        inner->SetOptions(options);
        for (int32_t c = 0; c < 2; ++c) {
          inner->GetCells(0, c)->Clear();
          inner->GetCells(0, c)->AddNL(L"in" + std::to_wstring(c), 0, 0);
        }
        doc.Table->GetCells(0, 0)->AddItem(L"", inner);
        doc.F.Format();
      }
      const std::string start = doc.F.Lmf();
      TLMDragDropFormats formats = doc.F.Editor->GetAcceptDragDropFormats();
      formats.Include(lmddURL);
      doc.F.Editor->SetAcceptDragDropFormats(formats);
      TLMTableInplaceEdit* innermost = nullptr;
      if (r.Nested) {
        inner->EditCell(0, 1);
        int32_t row = -1, col = -1;
        innermost = dynamic_cast<TLMTableInplaceEdit*>(inner->GetEditedCell(row, col));
      } else {
        doc.Click(0, 1);
        innermost = doc.Editor();
      }
      ASSERT_NE(innermost, nullptr);
      TLMTableInplaceEdit* outer = doc.Editor();
      ASSERT_NE(outer, nullptr);
      for (TLMTableInplaceEdit* e : {outer, innermost}) e->SetAcceptDragDropFormats(formats);
      std::vector<TObject*> senders;
      doc.F.Editor->OnReadHyperlink = [&](TObject* Sender, const std::wstring& Target,
                                          const std::wstring&, TLMLoadFormat, int32_t&, TLMTag& Tag,
                                          TLMRawByteString& Name) {
        senders.push_back(Sender);
        Tag = Target;
        Name = "link";
      };
      // Between the second and the third character of the edited cell's text.
      const POINTL at = ScreenPointOf(*innermost, 0, 3);
      IDropTarget* target = r.Target == Owner   ? doc.F.Editor->GetDropTarget()
                            : r.Target == Outer ? outer->GetDropTarget()
                                                : innermost->GetDropTarget();
      ASSERT_NE(target, nullptr);
      TData data;
      data.P->Blocks[URLClipboardFormat] = std::string("http://example.com/page", 24);
      EXPECT_EQ(DropThrough(target, data.P, at), static_cast<DWORD>(DROPEFFECT_COPY));
      test::PumpKeyMessages();
      EXPECT_EQ(senders, std::vector<TObject*>{doc.F.Editor.get()});
      TLMEditLMData& cell = innermost->EditData();
      std::wstring text;
      bool tagged = false;
      for (int32_t i = 0; i < cell.GetItemCount(); ++i) {
        text += cell.GetItemTextW(i);
        tagged = tagged || cell.GetItemTag(i) == L"http://example.com/page";
      }
      EXPECT_EQ(text, r.Nested ? L"inlink1" : L"r0linkc1");
      EXPECT_TRUE(tagged);
      EXPECT_EQ(doc.D().GetItemTextW(0), L"Before");
      EXPECT_EQ(doc.CellText(1, 1), L"r1c1");
      doc.ExpectUndoAllAndRedoAll(start);
    }
    EXPECT_EQ(LiveComObjects(), live) << "a COM object outlived its last reference";
  }
}

// A drag over a cell whose editor is open shows the drop caret in that editor's window (its
// owner's drawing does not reach a child window), keeps it through each move and a repaint of
// the cell, and leaving the drag gives the window back as it was.
TEST(OleDropOverCell, TheDropCaretShowsInTheCellsEditorAndLeavesNothingBehind) {
  const struct {
    const char* Name;
    bool ThroughOwner;
  } rows[] = {{"through the cell's editor", false}, {"through the owner", true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TInplaceDoc doc;
    doc.Click(0, 1);
    TLMTableInplaceEdit* cell = doc.Editor();
    ASSERT_NE(cell, nullptr);
    const HWND window = cell->GetHandle();
    const int w = cell->GetClientWidth(), h = cell->GetClientHeight();
    // Between "c" and "1"; the cell's own caret, which the drag hides, is further left.
    const POINTL at = ScreenPointOf(*cell, 0, 4);
    const int x = cell->ScreenToClient(TPoint{at.x, at.y}).X - 1;
    ASSERT_GE(x, 0);
    ASSERT_LT(x + 2, w);
    // The two columns the drop caret takes.
    const auto Shown = [&](HWND, int, int) {
      const std::vector<uint32_t> all = edittest::Shown(window, w, h);
      std::vector<uint32_t> columns;
      for (int y = 0; y < h; ++y)
        for (int dx = 0; dx < 2; ++dx) columns.push_back(all[static_cast<size_t>(y) * w + x + dx]);
      return columns;
    };
    ::UpdateWindow(window);
    const std::vector<uint32_t> clean = Shown(window, w, h);
    IDropTarget* target = r.ThroughOwner ? doc.F.Editor->GetDropTarget() : cell->GetDropTarget();
    ASSERT_NE(target, nullptr);
    TData data;
    data.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"X");
    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(target->DragEnter(data.P, MK_LBUTTON, at, &effect), S_OK);
    const std::vector<uint32_t> withCaret = Shown(window, w, h);
    EXPECT_NE(withCaret, clean) << "no caret in the cell's editor";
    for (int move = 1; move <= 2; ++move) {
      effect = DROPEFFECT_COPY;
      ASSERT_EQ(target->DragOver(MK_LBUTTON, at, &effect), S_OK);
      EXPECT_EQ(Shown(window, w, h), withCaret) << "after move " << move;
    }
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
    EXPECT_EQ(Shown(window, w, h), withCaret) << "after a repaint of the cell";
    ASSERT_EQ(target->DragLeave(), S_OK);
    EXPECT_EQ(Shown(window, w, h), clean);
  }
}

// The pixels that differ between two pictures of a window, as client points.
std::vector<TPoint> Changed(const std::vector<uint32_t>& Before, const std::vector<uint32_t>& After,
                            int Width) {
  std::vector<TPoint> out;
  for (size_t i = 0; i < Before.size() && i < After.size(); ++i)
    if (Before[i] != After[i])
      out.push_back(TPoint{static_cast<int32_t>(i % Width), static_cast<int32_t>(i / Width)});
  return out;
}

// A drag from outside over a cell whose editor is closed shows the drop caret in that cell at
// the point, wherever the last paint band left the cell's coordinates (the last paint is a strip
// that starts inside the cell): turned with a turned
// cell's text, along the place's height from its top to its bottom, inside the cell's box;
// leaving gives the window back as it was.
TEST(OleDropOverCell, TheDropCaretShowsInAClosedCellTurnedWithItsText) {
  const struct {
    const char* Name;
    TLMDocRotation Rotation;
    TLMCellVAlign VAlign;
  } rows[] = {
      {"upright", lmrotNone, lmcVDefault},
      {"turned 90", lmrot90, lmcVDefault},
      {"turned 180", lmrot180, lmcVDefault},
      {"turned 270", lmrot270, lmcVDefault},
      {"turned 90, middle-aligned", lmrot90, lmcMiddle},
      {"turned 270, bottom-aligned", lmrot270, lmcBottom},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TInplaceDoc doc;
    TLMTableCellData* cell = doc.Table->GetCells(1, 1);
    cell->SetRotation(r.Rotation);
    cell->SetVAlign(r.VAlign);
    // Another cell of the row is taller, so turned text has room to run and to move.
    for (const wchar_t* line : {L"x", L"y", L"z", L"w"})
      doc.Table->GetCells(1, 0)->AddNL(line, 0, 0);
    doc.F.Editor->Reformat();
    // Without the focus no text caret blinks in the pictures.
    ::SetFocus(nullptr);
    TLumetraEdit& editor = *doc.F.Editor;
    const HWND window = editor.GetHandle();
    const int w = editor.GetClientWidth(), h = editor.GetClientHeight();
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
    // The last paint is a strip that starts inside the table: its band leaves the cells'
    // places relative to the strip's top, not the window's.
    {
      int32_t tableLeft = 0, tableTop = 0;
      ASSERT_TRUE(doc.D().GetItemClientCoords(doc.TableNo, tableLeft, tableTop));
      const RECT strip{0, tableTop + cell->FTop + cell->FHeight / 2, w, h};
      ::InvalidateRect(window, &strip, FALSE);
      ::UpdateWindow(window);
    }
    const std::vector<uint32_t> clean = Shown(window, w, h);
    // Between "r1c" and "1", a pixel on into the "1" along the text, turned as the cell turns it.
    int32_t x = 0, top = 0, bottom = 0;
    cell->GetCoordsOf(0, 4, x, top, bottom);
    const auto client = [&](int32_t X, int32_t Y) {
      cell->RotateCoordsFromDocToScreen(X, Y, lmtrbRoot);
      return TPoint{X - doc.D().GetHOffs(), Y - doc.D().GetVOffs()};
    };
    const TPoint over = client(x + 1, (top + bottom) / 2);
    const TPoint screen = editor.ClientToScreen(over);
    TData data;
    data.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"X");
    IDropTarget* target = editor.GetDropTarget();
    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(target->DragEnter(data.P, MK_LBUTTON, POINTL{screen.X, screen.Y}, &effect), S_OK);
    const TLMDragDropCaretInfo* info = doc.D().GetDragDropCaretInfo();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->LMData, cell);
    ASSERT_EQ(info->ItemOffs, 4);
    const std::vector<uint32_t> withCaret = Shown(window, w, h);
    const std::vector<TPoint> caret = Changed(clean, withCaret, w);
    // The place's two ends in the window, and the cell's box there.
    const TPoint a = client(info->X, info->Y), b = client(info->X, info->Y + info->Height);
    int32_t tl = 0, tt = 0;
    ASSERT_TRUE(doc.D().GetItemClientCoords(doc.TableNo, tl, tt));
    const TRect box{tl + cell->FLeft, tt + cell->FTop, tl + cell->FLeft + cell->FWidth,
                    tt + cell->FTop + cell->FHeight};
    const TRect along{std::min(a.X, b.X) - 2, std::min(a.Y, b.Y) - 2, std::max(a.X, b.X) + 3,
                      std::max(a.Y, b.Y) + 3};
    // Every other pixel along the place's height, a dash across it each.
    EXPECT_GE(static_cast<int32_t>(caret.size()), info->Height - 2) << "no caret in the cell";
    const auto in = [](const TRect& R, const TPoint& P) {
      return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
    };
    int32_t outside = 0, off = 0;
    for (const TPoint& p : caret) {
      outside += !in(box, p);
      off += !in(along, p);
    }
    EXPECT_EQ(outside, 0) << "caret pixels outside the cell's box";
    EXPECT_EQ(off, 0) << "caret pixels away from the place, or not turned with the text";
    effect = DROPEFFECT_COPY;
    ASSERT_EQ(target->DragOver(MK_LBUTTON, POINTL{screen.X, screen.Y}, &effect), S_OK);
    EXPECT_EQ(Shown(window, w, h), withCaret) << "a move to the same place changed the caret";
    ASSERT_EQ(target->DragLeave(), S_OK);
    EXPECT_EQ(Shown(window, w, h), clean);
  }
}

// The application hears of a drag over an edited cell as of one over the editor it made: the
// outermost editor is the sender and the point is in that editor's client area, whichever
// window's target the system calls (the cell's editor lies below the document's first line,
// so its own client points differ from its owner's).
TEST(OleDropOverCell, TheEventsNameTheOutermostEditorAndItsClientPoint) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "lectara-drop-cell-event.txt";
  {
    std::ofstream out(file, std::ios::binary);
    out << "from a file";
  }
  const struct {
    const char* Name;
    bool ThroughOwner;
    bool Files;  // a file list, which OnDropFiles takes over
  } rows[] = {
      {"text through the cell's editor", false, false},
      {"text through the owner", true, false},
      {"files through the cell's editor", false, true},
      {"files through the owner", true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    const int32_t live = LiveComObjects();
    {
      TInplaceDoc doc;
      const std::string start = doc.F.Lmf();
      TLumetraEdit* outermost = doc.F.Editor.get();
      std::vector<std::string> heard;
      const auto note = [&](const char* Event, TObject* Sender, int32_t X, int32_t Y) {
        heard.push_back(std::string(Event) + (Sender == outermost ? " outermost " : " other ") +
                        std::to_string(X) + "," + std::to_string(Y));
      };
      outermost->OnOleDragEnter = [&](TCustomLumetra* Sender, IDataObject*, TShiftState,
                                      int32_t X, int32_t Y, TLMOleDropEffects,
                                      TLMOleDropEffect&) { note("enter", Sender, X, Y); };
      outermost->OnOleDragOver = [&](TCustomLumetra* Sender, TShiftState, int32_t X, int32_t Y,
                                     TLMOleDropEffects,
                                     TLMOleDropEffect&) { note("over", Sender, X, Y); };
      outermost->OnOleDrop = [&](TCustomLumetra* Sender, IDataObject*, TShiftState, int32_t X,
                                 int32_t Y, TLMOleDropEffects, TLMOleDropEffect&,
                                 bool&) { note("drop", Sender, X, Y); };
      outermost->OnDropFiles = [&](TCustomLumetraEdit* Sender, const std::vector<std::wstring>&,
                                   TLMDropFileAction& Action, bool& DoDefault) {
        note("files", Sender, 0, 0);
        Action = lmdfLink;
        DoDefault = false;
      };
      // The cell's editor takes its owner's handlers when it opens.
      doc.Click(0, 1);
      TLMTableInplaceEdit* cell = doc.Editor();
      ASSERT_NE(cell, nullptr);
      ASSERT_GT(cell->GetTop(), 0);
      const POINTL at = ScreenPointOf(*cell, 0, 4);
      const TPoint client = outermost->ScreenToClient(TPoint{at.x, at.y});
      const std::string point = std::to_string(client.X) + "," + std::to_string(client.Y);
      TData data;
      if (r.Files)
        data.P->Blocks[CF_HDROP] = WideDropFiles({file.wstring()});
      else
        data.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"X");
      IDropTarget* target = r.ThroughOwner ? outermost->GetDropTarget() : cell->GetDropTarget();
      ASSERT_NE(target, nullptr);
      EXPECT_EQ(DropThrough(target, data.P, at), static_cast<DWORD>(DROPEFFECT_COPY));
      test::PumpKeyMessages();
      std::vector<std::string> expected = {"enter outermost " + point, "over outermost " + point,
                                           "drop outermost " + point};
      if (r.Files) expected.push_back("files outermost 0,0");
      EXPECT_EQ(heard, expected);
      EXPECT_EQ(doc.CellText(0, 1), r.Files ? L"r0c1" : L"r0cX1");
      doc.ExpectUndoAllAndRedoAll(start);
    }
    EXPECT_EQ(LiveComObjects(), live) << "a COM object outlived its last reference";
  }
  std::filesystem::remove(file);
}

// Whether the window takes drops: a second registration is refused only for a registered one
// (a probe that went through is taken back).
static bool RegisteredForDrops(HWND Wnd, IDropTarget* Probe) {
  const HRESULT r = ::RegisterDragDrop(Wnd, Probe);
  if (r == S_OK) ::RevokeDragDrop(Wnd);
  return r == DRAGDROP_E_ALREADYREGISTERED;
}

TEST_F(OleDropTest, TheWindowMadeAgainTakesDropsAgain) {
  Lines({L"Hello world"});
  ASSERT_TRUE(RegisteredForDrops(F.Editor->GetHandle(), Target()));
  IDropTarget* const target = Target();
  F.Editor->RecreateWnd();
  ASSERT_TRUE(F.Editor->HandleAllocated());
  EXPECT_EQ(Target(), target) << "the editor keeps one drop target";
  EXPECT_TRUE(RegisteredForDrops(F.Editor->GetHandle(), Target()));
  TData data;
  data.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"new ");
  EXPECT_EQ(DropAt(data.P, At(0, 7)), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(Text(), L"Hello new world");
  F.Editor->DestroyHandle();
  EXPECT_EQ(Target(), target);
}

TEST_F(OleDropTest, LmfIsPreferredOverText) {
  Lines({L"Hello world"});
  TEditFixture other(360, 300);
  other.Data().AddNL(L"from LMF", 0, 0);
  other.Format();
  other.Editor->SelectAll();
  TMemoryStream s;
  ASSERT_TRUE(other.Editor->SaveLMFToStream(s, true));
  TData data;
  data.P->Blocks[LMFClipboardFormat] =
      test::LmfClipBlock(std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize())));
  data.P->Blocks[CF_TEXT] = std::string("plain", 6);
  EXPECT_EQ(DropAt(data.P, At(0, 1)), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_NE(Text().find(L"from LMF"), std::wstring::npos) << Text();
  EXPECT_EQ(Text().find(L"plain"), std::wstring::npos) << Text();
}

TEST_F(OleDropTest, AnOnOleDropHandlerThatTakesOverInsertsNothingAndAnswersItsEffect) {
  Lines({L"Hello world"});
  const std::string before = Doc();
  TData data;
  data.P->Blocks[CF_TEXT] = std::string("x", 2);
  F.Editor->OnOleDrop = [](TCustomLumetra*, IDataObject*, TShiftState, int32_t, int32_t,
                           TLMOleDropEffects, TLMOleDropEffect& e, bool& doDefault) {
    e = lmdeLink;
    doDefault = false;
  };
  EXPECT_EQ(DropAt(data.P, At(0, 2)), static_cast<DWORD>(DROPEFFECT_LINK));
  EXPECT_EQ(Doc(), before);
}

TEST_F(OleDropTest, ADroppedTextFileIsReadInTheEncodingItsBytesShow) {
  ASSERT_EQ(::GetACP(), 1252u) << "the 8-bit cases are written in Windows-1252";
  struct Case {
    const char* name;
    std::string bytes;
    std::wstring text;
  };
  const Case cases[] = {
      {"UTF-8 with its mark, even length", "\xEF\xBB\xBF" "caf\xC3\xA9", L"caf\u00e9"},
      {"UTF-8 with its mark, odd length", "\xEF\xBB\xBF" "cafe\xC3\xA9", L"cafe\u00e9"},
      {"8-bit text, even length", "caf\xE9", L"caf\u00e9"},
      {"8-bit text, odd length", "d\xE9j\xE0!", L"d\u00e9j\u00e0!"},
      {"UTF-16 with its mark", std::string("\xFF\xFE" "c\0a\0f\0\xE9\0", 10), L"caf\u00e9"},
      {"UTF-16 big-endian with its mark", std::string("\xFE\xFF\0c\0a\0f\0\xE9", 10), L"caf\u00e9"},
  };
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "lectara-drop-encoding.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    F.Editor->Clear();
    Lines({L"Hello world"});
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << c.bytes;
    }
    TData data;
    data.P->Blocks[CF_HDROP] = WideDropFiles({file.wstring()});
    EXPECT_EQ(DropAt(data.P, At(0, 1)), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(Text(), c.text + L"Hello world");
  }
  std::filesystem::remove(file);
}

// OnDropFiles gets every name of the list, a device's too; only the insertion leaves a device
// unopened. A handler that chose an action and no default answers success.
TEST_F(OleDropTest, OnDropFilesGetsEveryNameAndADeviceIsNeverOpened) {
  Lines({L"Hello world"});
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "lectara-drop-list.txt";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "file ";
  }
  const std::vector<std::wstring> names = {L"\\\\.\\PhysicalDrive0", file.wstring(),
                                           L"C:\\x\\CON.txt"};
  std::vector<std::wstring> seen;
  bool takeOver = true;
  F.Editor->OnDropFiles = [&](TCustomLumetraEdit*, const std::vector<std::wstring>& files,
                              TLMDropFileAction& action, bool& doDefault) {
    seen = files;
    if (takeOver) {
      action = lmdfLink;
      doDefault = false;
    }
  };
  const std::string before = Doc();
  TData data;
  data.P->Blocks[CF_HDROP] = WideDropFiles(names);
  EXPECT_EQ(DropAt(data.P, At(0, 1)), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(seen, names);
  EXPECT_EQ(Doc(), before);
  takeOver = false;
  seen.clear();
  EXPECT_EQ(DropAt(data.P, At(0, 1)), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(seen, names);
  EXPECT_EQ(Text(), L"file Hello world");
  F.Editor->OnDropFiles = nullptr;
  std::filesystem::remove(file);
}

// A dropped URL's caption: the first shortcut name without its last four characters (".url")
// when it has five or more, else the URL itself, as is the case without a shortcut.
TEST_F(OleDropTest, ADroppedUrlTakesItsShortcutsNameAsCaption) {
  TLMDragDropFormats formats = F.Editor->GetAcceptDragDropFormats();
  formats.Include(lmddURL);
  F.Editor->SetAcceptDragDropFormats(formats);
  std::wstring caption, target;
  F.Editor->OnReadHyperlink = [&](TObject*, const std::wstring& Target, const std::wstring&,
                                  TLMLoadFormat, int32_t&, TLMTag& Tag, TLMRawByteString& Name) {
    target = Target;
    caption = RawBytesToUnicodeString(AnsiToRawUnicode(0, Name));
    Tag = Target;
  };
  const auto shortcut = [](const std::wstring& name) {
    std::string b(4 + 592, '\0');
    b[0] = 1;
    std::memcpy(b.data() + 76, name.c_str(), name.size() * 2);
    return b;
  };
  const std::string url("http://example.com/page", 24);
  const struct {
    const char* Name;
    bool Shortcut;
    std::wstring FileName, Caption;
  } rows[] = {
      {"a named shortcut", true, L"Example page.url", L"Example page"},
      {"five characters", true, L"a.url", L"a"},
      {"four characters", true, L".url", L"http://example.com/page"},
      {"no shortcut", false, L"", L"http://example.com/page"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    F.Editor->Clear();
    Lines({L"Hello world"});
    caption.clear();
    TData data;
    data.P->Blocks[URLClipboardFormat] = url;
    if (r.Shortcut) data.P->Blocks[FileGroupDescriptorWFormat()] = shortcut(r.FileName);
    EXPECT_EQ(DropAt(data.P, At(0, 1)), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(target, L"http://example.com/page");
    EXPECT_EQ(caption, r.Caption);
  }
  F.Editor->OnReadHyperlink = nullptr;
}

// ---- Dragging inside one editor ----

TEST_F(OleDropTest, AMoveInsideTheEditorIsOneUndoStepAndDeletesNothingAfterwards) {
  Lines({L"alpha beta", L"gamma delta"});
  const std::string before = Doc();
  F.Data().SetSelectionBounds(0, 1, 0, 7);  // "alpha "
  DWORD result = 0;
  DragTo(Target(), At(1, 12), 0, result);
  const int32_t undo = UndoCount();
  F.Data().DoDrag();
  EXPECT_EQ(result, static_cast<DWORD>(DROPEFFECT_MOVE));
  // The moved text began a paragraph, but the break before it was not selected: it joins the
  // line where it lands.
  EXPECT_EQ(Text(), L"beta|gamma deltaalpha ");
  EXPECT_EQ(UndoCount(), undo + 1);
  const std::string after = Doc();
  F.Editor->Undo();
  EXPECT_EQ(Doc(), before);
  F.Editor->Redo();
  EXPECT_EQ(Doc(), after);
}

TEST_F(OleDropTest, ADropOnTheDraggedSelectionOnlyMovesTheCaret) {
  Lines({L"alpha beta"});
  const std::string before = Doc();
  F.Data().SetSelectionBounds(0, 1, 0, 7);
  DWORD result = 9;
  DragTo(Target(), At(0, 3), 0, result);
  F.Data().DoDrag();
  EXPECT_EQ(result, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(Doc(), before);
  EXPECT_FALSE(F.Data().SelectionExists(false, false));
}

namespace {

// Drags in a format its source cannot render, or renders LMF that does not read.
class TFaultyEdit : public TLumetraEdit {
 public:
  using TLumetraEdit::TLumetraEdit;
  uint32_t DragFormat = CF_HDROP;
  uint32_t GetInternalDragFormat() override { return DragFormat; }
  TLMDropSourceFactory GetLMDropSourceClass() override {
    return [](TCustomLumetra* owner) -> TLMDropSource* { return new TJunkSource(owner); };
  }
  class TJunkSource : public TLMDropSource {
   public:
    using TLMDropSource::TLMDropSource;

   protected:
    std::unique_ptr<TLMMemoryStream> GetFormatStream(uint32_t format) override {
      if (format != LMFClipboardFormat) return TLMDropSource::GetFormatStream(format);
      auto s = std::make_unique<TLMMemoryStream>();
      s->Write("\x10\0\0\0not an LMF stream", 23);
      s->SetPosition(0);
      return s;
    }
  };
};

}  // namespace

TEST_F(OleDropTest, AMoveThatCannotCompleteChangesNothing) {
  for (const uint32_t format : {uint32_t{CF_HDROP}, uint32_t{LMFClipboardFormat}}) {
    TEditFixture f(360, 300);
    auto faulty = std::make_unique<TFaultyEdit>(nullptr);
    faulty->DragFormat = format;
    faulty->SetStyle(f.Style);
    faulty->SetParentWindow(f.Host.Handle());
    faulty->SetBounds(0, 0, 360, 300);
    faulty->GetHandle();
    faulty->Clear();
    TLMEditLMData& d = faulty->EditData();
    d.AddNL(L"alpha beta", 0, 0);
    d.AddNL(L"gamma delta", 0, 0);
    faulty->Format();
    TMemoryStream s0;
    faulty->SaveLMFToStream(s0, false);
    const std::string before(static_cast<const char*>(s0.Memory()), s0.GetSize());
    d.SetSelectionBounds(0, 1, 0, 7);
    const int32_t undo = d.UndoList->Count();
    int32_t x = 0, top = 0, bottom = 0;
    d.GetCoordsOf(1, 6, x, top, bottom);
    const TPoint p = faulty->ClientToScreen(TPoint{x + 1, (top + bottom) / 2});
    DWORD result = 9;
    DragTo(faulty->GetDropTarget(), POINTL{p.X, p.Y}, 0, result);
    d.DoDrag();
    EXPECT_EQ(result, static_cast<DWORD>(DROPEFFECT_NONE)) << format;
    TMemoryStream s1;
    faulty->SaveLMFToStream(s1, false);
    EXPECT_EQ(std::string(static_cast<const char*>(s1.Memory()), s1.GetSize()), before) << format;
    EXPECT_EQ(d.UndoList->Count(), undo) << format;
    EXPECT_EQ(d.RedoList->Count(), 0) << format;
    SetDoDragDropFunc({});
  }
}

// ---- Dragging out of an editor ----

// Another program takes the dragged selection: a move is offered only where the selection may
// go, and a move reported back deletes it as one undo step. A target that reports a move it
// was not offered deletes nothing.
TEST_F(OleDropTest, AMoveToAnotherProgramDeletesTheSelectionOnlyWhereItMayGo) {
  F.ProtectStyles(TLMProtectOptions{lmprDeleteProtect});
  const struct {
    const char* Name;
    bool ReadOnly;
    int32_t StyleNo;  // of the dragged word; 3 may not be deleted whole
    DWORD Reported;
    bool Offered, Deleted;
  } cases[] = {
      {"a move", false, 0, DROPEFFECT_MOVE, true, true},
      {"a copy", false, 0, DROPEFFECT_COPY, true, false},
      {"a read-only editor", true, 0, DROPEFFECT_MOVE, false, false},
      {"a protected selection", false, 3, DROPEFFECT_MOVE, false, false},
  };
  for (const auto& c : cases) {
    F.Editor->SetReadOnly(false);
    F.Editor->Clear();
    F.Data().AddNL(L"alpha ", c.StyleNo, 0);
    F.Data().AddNL(L"beta", 0, -1);
    F.Data().AddNL(L"gamma", 0, 0);
    F.Format();
    F.Editor->ClearUndo();
    F.Editor->SetReadOnly(c.ReadOnly);
    const std::string before = Doc();
    F.Data().SetSelectionBounds(0, 1, 0, 7);  // "alpha "
    DWORD offered = 0;
    SetDoDragDropFunc([&](IDataObject*, IDropSource*, DWORD ok, DWORD* effect) {
      offered = ok;
      *effect = c.Reported;
      return DRAGDROP_S_DROP;
    });
    F.Data().DoDrag();
    EXPECT_EQ((offered & DROPEFFECT_MOVE) != 0, c.Offered) << c.Name;
    EXPECT_FALSE(F.Data().IsDragging()) << c.Name;
    if (!c.Deleted) {
      EXPECT_EQ(Doc(), before) << c.Name;
      EXPECT_EQ(UndoCount(), 0) << c.Name;
      continue;
    }
    EXPECT_EQ(Text(), L"beta|gamma") << c.Name;
    ASSERT_EQ(UndoCount(), 1) << c.Name;
    F.Editor->Undo();
    EXPECT_EQ(Doc(), before) << c.Name;
  }
}

// ---- Readers ----

TEST_F(OleDropTest, AnLmfLengthIsReadWithinItsBlock) {
  struct Case {
    std::string Block;
    size_t Expected;
  };
  const std::string body = "0123456789";
  const auto withLength = [&](uint32_t n) {
    std::string b(4, '\0');
    std::memcpy(b.data(), &n, 4);
    return b + body;
  };
  const Case cases[] = {{withLength(0), 0},          {withLength(4), 4},
                        {withLength(0x80000000u), 10}, {withLength(0xFFFFFFFFu), 10},
                        {std::string("abc"), 0}};
  for (const Case& c : cases) {
    TData data;
    data.P->Blocks[LMFClipboardFormat] = c.Block;
    std::unique_ptr<TMemoryStream> s = TLMDropTarget::GetAsStream(data.P, LMFClipboardFormat);
    ASSERT_TRUE(s);
    EXPECT_EQ(static_cast<size_t>(s->GetSize()), c.Expected);
  }
}

namespace {

std::string Dib(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                uint32_t clrUsed, uint32_t headerSize, size_t extra) {
  std::string block(headerSize, '\0');
  BITMAPINFOHEADER h{};
  h.biSize = headerSize;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biCompression = compression;
  h.biClrUsed = clrUsed;
  std::memcpy(block.data(), &h, sizeof h);
  return block + std::string(extra, '\x7f');
}

// A 32-bit version 5 header, its colour masks inside it.
std::string V5Header() {
  std::string block = Dib(2, 2, 32, BI_BITFIELDS, 0, 124, 16);
  const uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  std::memcpy(block.data() + 40, masks, sizeof masks);
  return block;
}

// A header claiming to be far longer than its block.
std::string HugeHeader() {
  std::string block = Dib(2, 2, 24, BI_RGB, 0, 40, 16);
  const uint32_t size = 0x7FFFFFF0u;
  std::memcpy(block.data(), &size, 4);
  return block;
}

}  // namespace

TEST_F(OleDropTest, DroppedDibsAreCheckedAgainstTheirBlock) {
  struct Case {
    std::string Block;
    bool Reads;
    size_t Offset;
  };
  const Case cases[] = {
      {Dib(2, 2, 24, BI_RGB, 0, 40, 16), true, 40},
      {Dib(2, -2, 24, BI_RGB, 0, 40, 16), true, 40},             // top-down
      {Dib(2, 2, 24, BI_RGB, 0, 40, 15), false, 0},              // pixels short
      {Dib(2, 2, 8, BI_RGB, 2, 40, 8 + 8), true, 48},            // two colours only
      {Dib(2, 2, 8, BI_RGB, 0, 40, 1024 + 8), true, 40 + 1024},  // a full palette
      {Dib(2, 2, 8, BI_RGB, 257, 40, 4096), false, 0},           // more colours than 8 bits
      {Dib(2, 2, 32, BI_BITFIELDS, 0, 40, 12 + 16), true, 52},   // masks after the header
      {V5Header(), true, 124},                                   // V5: masks inside
      {Dib(2, 2, 32, BI_RLE8, 0, 40, 64), false, 0},
      {Dib(0, 2, 24, BI_RGB, 0, 40, 64), false, 0},
      {Dib(2, 0, 24, BI_RGB, 0, 40, 64), false, 0},
      {Dib(2, 2, 7, BI_RGB, 0, 40, 64), false, 0},
      {Dib(0x7FFFFFFF, 0x7FFFFFFF, 32, BI_RGB, 0, 40, 64), false, 0},
      {Dib(2, INT32_MIN, 24, BI_RGB, 0, 40, 64), false, 0},
      {HugeHeader(), false, 0},
      {std::string(39, '\0'), false, 0},
  };
  const DWORD gdi = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    size_t offset = 0;
    EXPECT_EQ(PackedDIBBitsOffset(c.Block, offset), c.Reads) << i;
    if (c.Reads) {
      EXPECT_EQ(offset, c.Offset) << i;
    }
    TData data;
    data.P->Blocks[CF_DIB] = c.Block;
    std::unique_ptr<TGraphic> g = TLMDropTarget::GetAsBitmap(data.P, true);
    EXPECT_EQ(g != nullptr, c.Reads) << i;
    if (g) {
      EXPECT_EQ(g->GetWidth(), 2) << i;
      EXPECT_EQ(g->GetHeight(), 2) << i;
    }
  }
  EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), gdi);
}

// A bitmap offered only as CF_BITMAP (as our own drag source offers a selected one) is read
// although a device-independent bitmap is asked for first, and a drop of only that format
// inserts it.
TEST_F(OleDropTest, ABitmapOfferedOnlyAsCfBitmapIsReadWhenADibIsTriedFirst) {
  TEditFixture other(360, 300);
  auto* bmp = new TBitmap();
  bmp->SetSize(5, 3);
  other.Data().AddPictureEx("", bmp, 0, lmvaBaseline);
  other.Format();
  other.Data().SetSelectionBounds(0, 0, 0, 1);
  IDataObject* source = NewLMDropSource(other.Editor.get());
  source->AddRef();
  EXPECT_FALSE(TLMDropTarget::HasFormat(source, CF_DIB));
  std::unique_ptr<TGraphic> g = TLMDropTarget::GetAsBitmap(source, true);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetWidth(), 5);
  EXPECT_EQ(g->GetHeight(), 3);
  // Only the bitmap format is accepted: the drop reads that one.
  F.Editor->SetAcceptDragDropFormats(TLMDragDropFormats{lmddBitmap});
  Lines({L"Hello"});
  EXPECT_EQ(DropAt(source, At(0, 1)), static_cast<DWORD>(DROPEFFECT_COPY));
  ASSERT_EQ(F.Data().GetItemCount(), 2);
  EXPECT_EQ(F.Data().GetItem(0)->StyleNo, -3);
  source->Release();
}

// The drop caret is a dash on every even row of its place, from the top down to the bottom
// row itself, where the text shows it: also in a short document that the editor shows centred,
// whose text lies lower than its scroll position alone gives.
TEST_F(OleDropTest, TheDropCaretDashesEveryEvenRowOfItsPlaceToItsBottom) {
  for (int i = 0; i < 6; ++i) F.Data().AddNL(L"Line " + std::to_wstring(i), i % 2, 0);
  F.Format();
  // Without the focus no text caret blinks in the pictures.
  ::SetFocus(nullptr);
  TLumetraEdit& editor = *F.Editor;
  const HWND window = editor.GetHandle();
  const int w = editor.GetClientWidth(), h = editor.GetClientHeight();
  bool evenBottom = false;
  for (const TTextLayout align : {tlTop, tlCenter}) {
    editor.SetVAlign(align);
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
    const std::vector<uint32_t> clean = Shown(window, w, h);
    for (int32_t item = 0; item < F.Data().GetItemCount(); ++item) {
      SCOPED_TRACE(std::to_string(static_cast<int>(align)) + " line " + std::to_string(item));
      TData data;
      data.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"x");
      DWORD e = DROPEFFECT_COPY;
      ASSERT_EQ(Target()->DragEnter(data.P, MK_LBUTTON, At(item, 3), &e), S_OK);
      const TLMDragDropCaretInfo* info = F.Data().GetDragDropCaretInfo();
      ASSERT_NE(info, nullptr);
      ASSERT_EQ(info->ItemNo, item);
      // Where the line's text is in the window.
      int32_t docLeft = 0, docTop = 0, left = 0, top = 0;
      ASSERT_TRUE(F.Data().GetItemCoords(item, docLeft, docTop));
      ASSERT_TRUE(F.Data().GetItemClientCoords(item, left, top));
      const int32_t x = info->X + left - docLeft, y1 = info->Y + top - docTop,
                    y2 = y1 + info->Height;
      evenBottom |= y2 % 2 == 0;
      std::vector<TPoint> expected;
      for (int32_t y = y1 + (y1 & 1); y <= y2; y += 2) {
        expected.push_back(TPoint{x, y});
        expected.push_back(TPoint{x + 1, y});
      }
      std::vector<TPoint> caret = Changed(clean, Shown(window, w, h), w);
      std::sort(caret.begin(), caret.end(),
                [](TPoint a, TPoint b) { return std::pair(a.Y, a.X) < std::pair(b.Y, b.X); });
      const auto text = [](const std::vector<TPoint>& Points) {
        std::string out;
        for (const TPoint& p : Points) out += std::to_string(p.X) + "," + std::to_string(p.Y) + " ";
        return out;
      };
      EXPECT_EQ(text(caret), text(expected));
      ASSERT_EQ(Target()->DragLeave(), S_OK);
      EXPECT_EQ(Shown(window, w, h), clean);
    }
  }
  EXPECT_TRUE(evenBottom) << "no line whose bottom row is even: the last dash was not tried";
}

// A break as tall as the integers go, from a damaged file: the drop caret beside it draws
// only what shows, and the drop goes in.
TEST_F(OleDropTest, TheDropCaretBesideAnItemAsTallAsTheIntegersGo) {
  const std::string path = std::string(LECTARA_TEST_DATA) + "/../../viewer/data/break-width-2147483647.lmf";
  ASSERT_TRUE(F.Editor->LoadLMF(std::wstring(path.begin(), path.end())));
  F.Format();
  int32_t item = -1;
  for (int32_t i = 0; i < F.Data().GetItemCount() && item < 0; ++i)
    if (F.Data().GetItem(i)->StyleNo == -1) item = i;
  ASSERT_GE(item, 0);
  struct TNothingEscapes {};
  test::THostileReads<TNothingEscapes> reads("a drop beside the break");
  for (const int32_t offs : {0, 1}) {
    TData data;
    data.P->Blocks[CF_UNICODETEXT] = test::WideClipText(L"x");
    reads.Run(std::to_string(offs), [&] { DropAt(data.P, At(item, offs)); });
  }
  EXPECT_EQ(reads.Failures(), 0);
  EXPECT_NE(Text().find(L"x"), std::wstring::npos);
}

// ---- Lifetimes ----

TEST_F(OleDropTest, ATargetKeptAfterItsEditorAnswersNone) {
  Lines({L"Hello world"});
  IDropTarget* target = Target();
  target->AddRef();
  const POINTL pt = At(0, 2);
  F.Editor.reset();
  TData data;
  data.P->Blocks[CF_TEXT] = std::string("x", 2);
  DWORD e = DROPEFFECT_COPY;
  EXPECT_EQ(target->DragEnter(data.P, MK_LBUTTON, pt, &e), S_OK);
  EXPECT_EQ(e, static_cast<DWORD>(DROPEFFECT_NONE));
  e = DROPEFFECT_COPY;
  EXPECT_EQ(target->Drop(data.P, 0, pt, &e), S_OK);
  EXPECT_EQ(e, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(target->Release(), 0u);
}

TEST_F(OleDropTest, TheEdgesScrollWhileDragging) {
  const int h = F.Editor->GetClientHeight();
  const struct {
    int Y, Delta;
  } cases[] = {{0, -1}, {19, -1}, {20, 0}, {h / 2, 0}, {h - 20, 0}, {h - 19, 1}};
  for (const auto& c : cases) {
    F.Editor->OleDragOverCaret(5, c.Y);
    EXPECT_EQ(F.Editor->VScrollDelta, c.Delta) << c.Y;
  }
}

// ---- The data object as a consumer sees it ----

TEST_F(OleDropTest, OurDataObjectOnTheOleClipboardPastesIntoTheRichEditControl) {
  Lines({L"alpha beta", L"gamma"});
  F.Data().SetSelectionBounds(0, 1, 1, 6);
  IDataObject* data = NewLMDropSource(F.Editor.get());
  data->AddRef();
  ASSERT_EQ(::OleSetClipboard(data), S_OK);
  const wchar_t* cls = test::RichEditClass();
  ASSERT_TRUE(cls);
  HWND edit = ::CreateWindowExW(0, cls, L"", WS_POPUP | ES_MULTILINE, 0, 0, 300, 200, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(edit, WM_PASTE, 0, 0);
  wchar_t buf[256] = {};
  GETTEXTEX gt{};
  gt.cb = sizeof buf;
  gt.codepage = 1200;
  ::SendMessageW(edit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&gt), reinterpret_cast<LPARAM>(buf));
  std::wstring text = buf;
  std::replace(text.begin(), text.end(), L'\r', L'|');
  // The control ends its text with a paragraph mark of its own.
  if (text.ends_with(L"|")) text.pop_back();
  EXPECT_EQ(text, L"alpha beta|gamma");
  ::DestroyWindow(edit);
  ::OleSetClipboard(nullptr);
  data->Release();
}

TEST_F(OleDropTest, TheDragSourceGivesWhatCopyGives) {
  Lines({L"alpha beta", L"gamma"});
  F.Data().SetSelectionBounds(0, 3, 1, 4);
  TLMOptions options = F.Editor->GetOptions();
  options.Include(lmoAutoCopyText);
  options.Include(lmoAutoCopyRTF);
  F.Editor->SetOptions(options);
  ASSERT_TRUE(F.Editor->CopyDef());
  const auto clip = [](uint32_t format) {
    std::string bytes;
    if (::OpenClipboard(nullptr)) {
      if (HANDLE h = ::GetClipboardData(format)) bytes = GlobalBlockBytes(h);
      ::CloseClipboard();
    }
    return bytes;
  };
  IDataObject* data = NewLMDropSource(F.Editor.get());
  data->AddRef();
  for (const uint32_t format : {uint32_t{CF_TEXT}, uint32_t{RTFClipboardFormat}}) {
    FORMATETC fe = MakeFormatEtc(format);
    STGMEDIUM m{};
    ASSERT_EQ(data->GetData(&fe, &m), S_OK);
    const std::string dragged = GlobalBlockBytes(m.hGlobal);
    ::ReleaseStgMedium(&m);
    const std::string copied = clip(format);
    EXPECT_FALSE(copied.empty());
    // The clipboard may round a block up: compare up to the text's end. Each RTF writing
    // numbers its lists afresh.
    const auto same = [](std::string_view block) {
      static const std::regex ids(R"(\\(listtemplateid|listid)-?[0-9]+)");
      return std::regex_replace(std::string(TextOfBlock(block)), ids, "$1");
    };
    EXPECT_EQ(same(dragged), same(copied)) << format;
  }
  data->Release();
}

// ---- Damaged blocks from other programs ----

namespace {

// The blocks our drag source renders for a selection, by format.
std::string Rendered(IDataObject* Source, uint32_t Format) {
  FORMATETC fe = MakeFormatEtc(Format);
  STGMEDIUM m{};
  if (Source->GetData(&fe, &m) != S_OK) return {};
  std::string bytes;
  if (m.tymed == TYMED_HGLOBAL) bytes = GlobalBlockBytes(m.hGlobal);
  if (m.tymed == TYMED_GDI) {
    // A bitmap as the packed DIB a program that takes it offers on.
    HDC screen = ::GetDC(nullptr);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    BITMAP b{};
    ::GetObjectW(m.hBitmap, sizeof b, &b);
    h.biWidth = b.bmWidth;
    h.biHeight = b.bmHeight;
    h.biPlanes = 1;
    h.biBitCount = 24;
    const size_t stride = (static_cast<size_t>(b.bmWidth) * 3 + 3) / 4 * 4;
    bytes.assign(sizeof h + stride * static_cast<size_t>(b.bmHeight), '\0');
    std::memcpy(bytes.data(), &h, sizeof h);
    ::GetDIBits(screen, m.hBitmap, 0, static_cast<UINT>(b.bmHeight), bytes.data() + sizeof h,
                reinterpret_cast<BITMAPINFO*>(bytes.data()), DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
  }
  ::ReleaseStgMedium(&m);
  return bytes;
}

}  // namespace

// Mutants of the blocks our own drag source renders (and of the file lists and shortcut
// descriptors other programs drag), each dropped through the editor's drop target: nothing
// escapes or leaks, no GDI object is left, and undo gives the start's document back.
// LECTARA_PASTE_SWEEP=<count> runs that many of each instead.
TEST_F(OleDropTest, MutantBlocksThroughTheDropTarget) {
  TEditFixture src(360, 300);
  src.Data().AddNL(L"a ", 0, 0);
  src.Data().AddNL(L"bold", 1, -1);
  src.Data().AddNL(L" \u00e9t\u00e9 word", 2, -1);
  src.Data().AddNL(L"second line", 0, 0);
  src.Data().AddPictureExTag("pic", SmallPicture(5, 3), -1, lmvaBaseline, L"");
  src.Format();
  const int32_t picture = src.Data().GetItemCount() - 1;
  src.Data().SetSelectionBounds(0, 0, picture - 1, src.Data().GetOffsAfterItem(picture - 1));
  IDataObject* text = NewLMDropSource(src.Editor.get());
  text->AddRef();
  const std::string lmf = Rendered(text, LMFClipboardFormat), rtf = Rendered(text, RTFClipboardFormat),
                    ansi = Rendered(text, CF_TEXT), wide = Rendered(text, CF_UNICODETEXT);
  text->Release();
  src.Data().SetSelectionBounds(picture, 0, picture, 1);
  IDataObject* image = NewLMDropSource(src.Editor.get());
  image->AddRef();
  const std::string dib = Rendered(image, CF_BITMAP);
  image->Release();
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::filesystem::path txt = dir / "lectara-sweep.txt", lmfFile = dir / "lectara-sweep.lmf";
  std::ofstream(txt, std::ios::binary) << "dropped file text";
  std::ofstream(lmfFile, std::ios::binary) << lmf.substr(4);
  std::string descriptor(4 + 592, '\0');
  descriptor[0] = 1;
  const std::wstring title = L"A page.url";
  std::memcpy(descriptor.data() + 76, title.c_str(), title.size() * 2);

  struct TFormat {
    const char* Name;
    uint32_t Format;
    std::string Valid;
    std::map<uint32_t, std::string> Beside;
  } const formats[] = {
      {"LMF", LMFClipboardFormat, lmf, {}},
      {"RTF", RTFClipboardFormat, rtf, {}},
      {"CF_TEXT", CF_TEXT, ansi, {}},
      {"CF_UNICODETEXT", CF_UNICODETEXT, wide, {}},
      {"CF_HDROP", CF_HDROP, WideDropFiles({txt.wstring(), lmfFile.wstring()}), {}},
      {"FileGroupDescriptorW", FileGroupDescriptorWFormat(), descriptor,
       {{URLClipboardFormat, std::string("http://example.com/page", 24)}}},
      {"CF_DIB", CF_DIB, dib, {}},
  };
  TLMDragDropFormats accepted = F.Editor->GetAcceptDragDropFormats();
  accepted.Include(lmddURL);
  F.Editor->SetAcceptDragDropFormats(accepted);
  Lines({L"the document"});
  for (const TFormat& fmt : formats) {
    ASSERT_FALSE(fmt.Valid.empty()) << fmt.Name;
    SweepBlocks(F, std::string("dropping ") + fmt.Name, fmt.Valid, 0xD50B + fmt.Format,
                PasteSweepCount(), [&](const std::string& bytes) {
                  TData data;
                  data.P->Blocks = fmt.Beside;
                  data.P->Blocks[fmt.Format] = bytes;
                  DropAt(data.P, At(0, 4));
                });
  }
  std::filesystem::remove(txt);
  std::filesystem::remove(lmfFile);
}

}  // namespace lectara::edittest
