// A table document for dragging rules with the mouse: columns of 80 pixels, the points on
// the rules, real mouse messages to the editor's window and the pixels it shows.
#pragma once

#include <string>
#include <vector>

#include "EditorTestHelpers.h"
#include "InplaceDoc.h"

namespace lectara::edittest {

// A point (table coordinates) on the rule after column (row) No - 1, halfway along the first
// row (column), where no cell takes the mouse.
inline TPoint PointOnRule(TLMTableItemInfo& Table, int32_t No, bool Vertical) {
  const TLMTableCellData* first = Table.GetCells(0, 0);
  int32_t minPos = 0, linePos = 0, r = -1, c = -1;
  const int32_t across =
      Vertical ? first->FTop + first->FHeight / 2 : first->FLeft + first->FWidth / 2;
  for (int32_t at = 0; at < 2000; ++at) {
    const int32_t x = Vertical ? at : across, y = Vertical ? across : at;
    const int32_t no = Vertical ? Table.GetVerticalRuleNo(x, minPos, linePos)
                                : Table.GetHorizontalRuleNo(y, minPos, linePos);
    if (no == No && !Table.GetCellAt(x, y, r, c)) return {x, y};
  }
  ADD_FAILURE() << "no rule " << No;
  return {0, 0};
}

// Columns of 80 pixels (so the table is as wide as its columns), an editor told of resizes.
struct TRuleDoc : TInplaceDoc {
  TRuleDoc() : TInplaceDoc(2, 3, 360) {
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 3; ++c) Table->GetCells(r, c)->SetBestWidth(80);
    F.Format();
    F.Editor->OnItemResize = [this](TCustomLumetraEdit*, TCustomLMFormattedData* LMData,
                                    int32_t ItemNo, int32_t V1, int32_t V2) {
      EXPECT_EQ(LMData, &F.Data());
      Events.push_back(std::to_string(ItemNo) + " " + std::to_string(V1) + " " +
                       std::to_string(V2));
    };
    Start = F.Lmf();
  }
  HWND Window() { return F.Editor->GetHandle(); }
  // The table's place in the window's client area.
  TPoint Origin() {
    int32_t l = 0, t = 0;
    EXPECT_TRUE(D().GetItemClientCoords(TableNo, l, t));
    return {l, t};
  }
  TPoint OnRule(int32_t No, bool Vertical) { return PointOnRule(*Table, No, Vertical); }
  void Mouse(UINT Msg, TPoint TablePoint, test::TKeyMods Mods = {}, WPARAM Buttons = 0) {
    const test::TModifierState state(Mods);
    WPARAM keys = Buttons;
    if (Mods.Shift) keys |= MK_SHIFT;
    const TPoint o = Origin();
    ::SendMessageW(Window(), Msg, keys, MAKELPARAM(o.X + TablePoint.X, o.Y + TablePoint.Y));
  }
  // Pressed on the point, moved by (Dx, Dy) in two steps, released there.
  void Drag(TPoint From, int32_t Dx, int32_t Dy, test::TKeyMods Mods = {}) {
    Mouse(WM_MOUSEMOVE, From, Mods);
    Mouse(WM_LBUTTONDOWN, From, Mods, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {From.X + Dx / 2, From.Y + Dy / 2}, Mods, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {From.X + Dx, From.Y + Dy}, Mods, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, {From.X + Dx, From.Y + Dy}, Mods);
    test::PumpKeyMessages();
  }
  int32_t Width(int32_t Col) { return Table->GetCells(0, Col)->FWidth; }
  int32_t Height(int32_t Row) { return Table->GetCells(Row, 0)->FHeight; }
  std::vector<uint32_t> Pixels() {
    ::InvalidateRect(Window(), nullptr, FALSE);
    ::UpdateWindow(Window());
    return Shown(Window(), F.Editor->GetClientWidth(), F.Editor->GetClientHeight());
  }
  std::vector<uint32_t> Column(const std::vector<uint32_t>& Image, int32_t X) {
    std::vector<uint32_t> column;
    const int32_t w = F.Editor->GetClientWidth();
    for (size_t at = static_cast<size_t>(X); at < Image.size(); at += static_cast<size_t>(w))
      column.push_back(Image[at]);
    return column;
  }

  std::string Start;
  std::vector<std::string> Events;
};

}  // namespace lectara::edittest
