// A cell's editor as a part of the editor that holds its table: the owner raises the cell's
// mouse and drag events itself (as records posted to it, with the table's item and the owner's
// coordinates, to the handlers it has when they come); what is read into or written from a
// cell follows the owner's reader and page settings; the cell answers hints, page breaks and
// the background shown behind its editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EditorTestHelpers.h"
#include "InplaceDoc.h"
#include "document/LMDocParams.h"
#include "document/LMMarkerItem.h"

namespace lectara::edittest {
namespace {

// One event the owner raised: its kind, sender, the item it named and its point.
struct THeard {
  std::string Kind;
  TObject* Sender = nullptr;
  int32_t ItemNo = -1;
  int32_t X = 0, Y = 0;
  TObject* Obj = nullptr;
};

// The owner's handlers, set after the cell's editor opened: each writes what it heard.
void Listen(TLumetraEdit& Owner, std::vector<THeard>& Heard) {
  Owner.OnLMMouseDown = [&Heard](TObject* S, TMouseButton, TShiftState, int32_t Item, int32_t X,
                                 int32_t Y) {
    Heard.push_back({"down", S, Item, X, Y});
  };
  Owner.OnLMMouseUp = [&Heard](TObject* S, TMouseButton, TShiftState, int32_t Item, int32_t X,
                               int32_t Y) {
    Heard.push_back({"up", S, Item, X, Y});
  };
  Owner.OnClick = [&Heard](TObject* S) { Heard.push_back({"click", S}); };
  Owner.OnLMDblClick = [&Heard](TObject* S, const TLMRawByteString& Word, int32_t) {
    Heard.push_back({"double " + std::string(Word.begin(), Word.end()), S});
  };
  Owner.OnDragDrop = [&Heard](TObject* S, TObject* Source, int X, int Y) {
    Heard.push_back({"drop", S, -1, X, Y, Source});
  };
  Owner.OnEndDrag = [&Heard](TObject* S, TObject* Target, int X, int Y) {
    Heard.push_back({"end drag", S, -1, X, Y, Target});
  };
  Owner.OnMouseMove = [&Heard](TObject* S, TShiftState, int X, int Y) {
    Heard.push_back({"move", S, -1, X, Y});
  };
}

// The kinds heard; Moves: with the moves (which the mouse put in place for a double click
// makes too).
std::vector<std::string> Kinds(const std::vector<THeard>& Heard, bool Moves = false) {
  std::vector<std::string> kinds;
  for (const THeard& h : Heard)
    if (Moves || h.Kind != "move") kinds.push_back(h.Kind);
  return kinds;
}

// A document whose owner selects words and paragraphs with double and triple clicks.
struct TClickDoc : TInplaceDoc {
  TClickDoc() {
    TLMOptions options = F.Editor->GetOptions();
    options.Include(lmoDblClickSelectsWord);
    options.Include(lmoAllowSelection);
    F.Editor->SetOptions(options);
  }
};

// Mouse messages to the cell's editor at its client point P (the mouse put there meanwhile,
// as a double click looks for the word under it).
void SendToCell(TLMTableInplaceEdit& Cell, TPoint P, const std::vector<UINT>& Messages) {
  POINT was{};
  const bool place = std::find(Messages.begin(), Messages.end(), WM_LBUTTONDBLCLK) !=
                         Messages.end() &&
                     ::GetCursorPos(&was);
  if (place) {
    POINT screen{P.X, P.Y};
    ::ClientToScreen(Cell.GetHandle(), &screen);
    ::SetCursorPos(screen.x, screen.y);
  }
  for (UINT msg : Messages)
    ::SendMessageW(Cell.GetHandle(), msg,
                   msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK ? MK_LBUTTON : 0,
                   MAKELPARAM(P.X, P.Y));
  if (place) ::SetCursorPos(was.x, was.y);
}

TEST(InplaceEditorOwner, TheOwnerRaisesTheCellsMouseAndDragEventsAsItsOwn) {
  struct TCase {
    const char* Name;
    std::function<void(TLMTableInplaceEdit&, TPoint)> Act;
    std::vector<std::string> Kinds;
    bool Posted = true;  // else raised at once
  };
  TObject dragged;
  const TCase cases[] = {
      {"a click",
       [](TLMTableInplaceEdit& c, TPoint p) {
         SendToCell(c, p, {WM_LBUTTONDOWN, WM_LBUTTONUP});
       },
       {"down", "click", "up"}},
      {"a double click",
       [](TLMTableInplaceEdit& c, TPoint p) {
         SendToCell(c, p, {WM_LBUTTONDBLCLK, WM_LBUTTONUP});
       },
       {"double r1c1", "down", "up"}},
      // The press that opened the editor and a double click in it: the third click's message
      // is swallowed and raised by the owner, which selects the paragraph.
      {"a triple click",
       [](TLMTableInplaceEdit& c, TPoint p) {
         c.FClickTime = 1;
         SendToCell(c, p, {WM_LBUTTONDBLCLK, WM_LBUTTONUP});
       },
       {"up"}},
      {"a drop",
       [&](TLMTableInplaceEdit& c, TPoint p) { c.DragDrop(&dragged, p.X, p.Y); },
       {"drop"}},
      {"the end of a drag",
       [&](TLMTableInplaceEdit& c, TPoint p) { c.DoEndDrag(&dragged, p.X, p.Y); },
       {"end drag"}},
      {"a move", [](TLMTableInplaceEdit& c, TPoint p) { SendToCell(c, p, {WM_MOUSEMOVE}); },
       {"move"}, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TClickDoc doc;
    doc.Click(1, 1);
    ASSERT_TRUE(doc.Edits(1, 1));
    TLMTableInplaceEdit& cell = *doc.Editor();
    // The opening click long past: the next press is a click of its own.
    cell.FClickTime = 0;
    cell.EditData().SetSelectionBounds(0, 2, 0, 2);
    std::vector<THeard> heard;
    // The opening click's own records arrive before anyone listens.
    Listen(*doc.F.Editor, heard);
    heard.clear();
    const TPoint p{8, cell.GetClientHeight() / 2};
    k.Act(cell, p);
    const bool moves = !k.Posted;
    if (k.Posted) {
      EXPECT_TRUE(Kinds(heard).empty()) << "raised when the record arrives, not before";
    }
    test::PumpKeyMessages();
    EXPECT_EQ(Kinds(heard, moves), k.Kinds);
    // The point in the owner lies in the cell.
    int32_t l = 0, t = 0;
    ASSERT_TRUE(doc.D().GetItemClientCoords(doc.TableNo, l, t));
    const TLMTableCellData* box = doc.Table->GetCells(1, 1);
    for (const THeard& h : heard) {
      SCOPED_TRACE(h.Kind);
      if (h.Kind == "move" && !moves) continue;
      EXPECT_EQ(h.Sender, doc.F.Editor.get());
      if (h.Kind == "down" || h.Kind == "up") {
        EXPECT_EQ(h.ItemNo, doc.TableNo);
      }
      if (h.Kind == "click" || h.Kind.starts_with("double")) continue;
      EXPECT_EQ(h.X, cell.GetLeft() + p.X);
      EXPECT_EQ(h.Y, cell.GetTop() + p.Y);
      EXPECT_GE(h.X, l + box->FLeft);
      EXPECT_LT(h.X, l + box->FLeft + box->FWidth);
      EXPECT_GE(h.Y, t + box->FTop);
      EXPECT_LT(h.Y, t + box->FTop + box->FHeight);
      if (h.Kind == "drop" || h.Kind == "end drag") {
        EXPECT_EQ(h.Obj, &dragged);
      }
    }
    if (std::string(k.Name) == "a triple click") {
      EXPECT_EQ(doc.Editor()->GetSelTextW(), L"r1c1");
    }
  }
}

// A handler the owner loses before a record arrives is not called; one it gains is.
TEST(InplaceEditorOwner, ARecordMeetsTheHandlersOfWhenItArrives) {
  TInplaceDoc doc;
  doc.Click(0, 0);
  ASSERT_TRUE(doc.Edits(0, 0));
  doc.Editor()->FClickTime = 0;
  std::vector<THeard> heard;
  Listen(*doc.F.Editor, heard);
  SendToCell(*doc.Editor(), {6, 4}, {WM_LBUTTONDOWN});
  doc.F.Editor->OnLMMouseDown = nullptr;
  SendToCell(*doc.Editor(), {6, 4}, {WM_LBUTTONUP});
  test::PumpKeyMessages();
  EXPECT_EQ(Kinds(heard), (std::vector<std::string>{"click", "up"}));
}

// RTF read into a cell reads as into the owner: a reader that may add styles makes list
// markers there as it does in the body. Undone, the document is as before (the styles the
// reader added stay in the sheet, as after a paste into the body); what was read saves and
// loads back.
TEST(InplaceEditorOwner, RtfReadIntoACellFollowsTheOwnersReader) {
  TInplaceDoc doc;
  const auto lmf = [&] {
    return doc.Save([&](TMemoryStream& s) { return doc.F.Editor->SaveLMFToStream(s, false); });
  };
  const std::string start = lmf();
  doc.F.Editor->GetRTFReadProperties().SetParaStyleMode(lmrsAddIfNeeded);
  doc.F.Editor->GetRTFReadProperties().SetTextStyleMode(lmrsAddIfNeeded);
  doc.Click(0, 1);
  ASSERT_TRUE(doc.Edits(0, 1));
  const std::wstring path = L"" LECTARA_TEST_DATA L"/../../rtfreader/data/real/lists-table.rtf";
  ASSERT_TRUE(doc.F.Editor->InsertRTFFromFileEd(path));
  ASSERT_TRUE(doc.Edits(0, 1));
  TLMEditLMData& cell = doc.Editor()->EditData();
  int32_t markers = 0;
  for (int32_t i = 0; i < cell.GetItemCount(); ++i)
    markers += cell.GetItem(i)->StyleNo == TLMMarkerItemInfo::MarkerStyleNo;
  EXPECT_GT(markers, 0);
  EXPECT_TRUE(doc.F.Editor->GetRTFReadProperties().GetBasePath().empty());
  doc.Table->CloseInplaceEditor(true);
  const std::string end = lmf();
  doc.UndoAll();
  EXPECT_EQ(lmf(), start);
  doc.UndoAll(true);
  EXPECT_EQ(lmf(), end);
  TMemoryStream saved;
  ASSERT_TRUE(doc.F.Editor->SaveLMFToStream(saved, false));
  saved.SetPosition(0);
  ASSERT_TRUE(doc.F.Editor->LoadLMFFromStream(saved));
  doc.F.Format();
  EXPECT_EQ(lmf(), end);
}

// What a cell's editor writes carries the owner's page settings.
TEST(InplaceEditorOwner, ACellsEditorWritesTheOwnersPageSettings) {
  TInplaceDoc doc;
  doc.F.Editor->GetDocParameters()->SetOrientation(poLandscape);
  TLMRTFOptions rtf = doc.F.Editor->GetRTFOptions();
  rtf.Include(lmrtfSaveDocParameters);
  doc.F.Editor->SetRTFOptions(rtf);
  doc.Click(0, 1);
  ASSERT_TRUE(doc.Edits(0, 1));
  TLMTableInplaceEdit& cell = *doc.Editor();
  const std::string written =
      doc.Save([&](TMemoryStream& s) { return cell.SaveRTFToStream(s, false); });
  EXPECT_NE(written.find("\\landscape"), std::string::npos);
  EXPECT_NE(written.find("r0c1"), std::string::npos);
}

// The hint of an item in the cell is the owner's (its handler set after the editor opened,
// the owner the sender); a cell has no page breaks of its own to draw.
TEST(InplaceEditorOwner, TheCellAnswersHintsAndPageBreaks) {
  TInplaceDoc doc;
  doc.Click(1, 0);
  ASSERT_TRUE(doc.Edits(1, 0));
  TLMEditLMData& data = doc.Editor()->EditData();
  TObject* sender = nullptr;
  doc.F.Editor->OnItemHint = [&](TObject* S, TCustomLMData*, int32_t ItemNo, std::wstring& Hint) {
    sender = S;
    Hint = L"owner's hint of item " + std::to_wstring(ItemNo);
  };
  EXPECT_EQ(data.GetItemHint(&data, 0, L""), L"owner's hint of item 0");
  EXPECT_EQ(sender, doc.F.Editor.get());

  data.EditInteraction().FSoftPageBreaks = std::make_unique<TLMSoftPageBreakList>();
  auto* mark = new TLMSoftPageBreakInfo();
  mark->ItemNo = 0;
  data.Interaction().FSoftPageBreaks->Add(mark);
  EXPECT_EQ(data.GetSoftPageBreaks(), nullptr);
}

// Up from the cell below into a cell taller than an editor may be (its editor is shorter and
// scrolls its own content) lands on the cell's last line, found at the cell's height, not at
// where the editor's window ends.
TEST(InplaceEditorOwner, UpIntoACellTallerThanItsEditorLandsOnItsLastLine) {
  TInplaceDoc doc(2, 1);
  TLMTableCellData* tall = doc.Table->GetCells(0, 0);
  tall->Clear();
  tall->AddNL(L"top", 0, 0);
  auto* picture = new TBitmap();
  picture->SetSize(2, 10500);
  tall->AddPictureExTag("tall", picture, 0, lmvaBaseline, L"");
  tall->AddNL(L"last", 0, 0);
  doc.D().UndoList->Clear();
  doc.F.Format();
  doc.Click(1, 0);
  ASSERT_TRUE(doc.Edits(1, 0));
  doc.Key(VK_HOME);
  doc.Key(VK_UP);
  ASSERT_TRUE(doc.Edits(0, 0));
  EXPECT_TRUE(doc.Editor()->NormalScrolling);
  EXPECT_EQ(doc.Editor()->GetCurItemNo(), 2);
}

// An opaque cell with a picture of its own shows it behind its editor, as the table shows it
// when the cell is closed; selected with others, the editor shows the selection's colour.
TEST(InplaceEditorOwner, TheCellsOwnPictureShowsBehindItsEditor) {
  constexpr uint32_t Green = 0x00FF00;
  TInplaceDoc doc;
  std::unique_ptr<TBitmap> picture(SmallPicture(4, 4));
  doc.Table->SetCellColor(TColor(0x00FFFF), 1, 1);
  TLMTableCellData* cell = doc.Table->GetCells(1, 1);
  cell->SetBackgroundImage(picture.get());
  cell->SetBackgroundStyle(lmbsTiled);
  doc.D().UndoList->Clear();
  doc.F.Format();
  doc.Click(1, 1);
  ASSERT_TRUE(doc.Edits(1, 1));
  TLMTableInplaceEdit& editor = *doc.Editor();
  ASSERT_FALSE(editor.IsTransparent());
  const auto shown = [&] {
    HWND window = editor.GetHandle();
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
    const std::vector<uint32_t> pixels =
        Shown(window, editor.GetClientWidth(), editor.GetClientHeight());
    size_t green = 0;
    for (uint32_t p : pixels) green += p == Green;
    return std::pair{green, pixels.size()};
  };
  const auto [green, all] = shown();
  EXPECT_GT(green, all / 2);
  editor.SelectCompletely(true);
  EXPECT_EQ(shown().first, 0u);
}

}  // namespace
}  // namespace lectara::edittest
