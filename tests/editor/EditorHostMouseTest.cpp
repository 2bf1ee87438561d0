// End to end with the mouse: the editor host opens a document with a picture, a read-only
// editor refuses the drag, an editable one resizes the picture by its corner handle, and
// the LMF and RTF saved carry the new size (read back by the engine's readers); undo gives
// the opened bytes back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "document/LMItem.Picture.h"
#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "platform/Classes.h"
#include "styles/LMStyle.h"
#include "tables/LMTable.h"
#include "common/TempFiles.h"
#include "tools/EditorHost.h"

namespace lectara::edittest {
namespace {

using tools::TEditorHost;

using testing_files::FileBytes;
using testing_files::TempPath;

// "Look: ", a 48 x 23 picture in a 2-pixel border, "." as the file the script opens.
std::wstring WritePictureDocument() {
  TEditorHost maker;
  EXPECT_TRUE(maker.Open(L""));
  TLMEditLMData& d = maker.Editor().EditData();
  d.Clear();
  d.AddNL(L"Look: ", 0, 0);
  auto* bmp = new TBitmap();
  bmp->SetSize(48, 23);
  d.AddPictureExTag("pic", bmp, -1, lmvaBaseline, L"");
  auto* pic = static_cast<TLMGraphicItemInfo*>(d.GetItem(1));
  pic->Spacing = 0;
  pic->BorderWidth = 2;
  d.AddNL(L".", 0, -1);
  const std::wstring path = TempPath(L"lectara-host-picture.lmf");
  EXPECT_TRUE(maker.Editor().SaveLMF(path, false));
  return path;
}

// The picture of item 1 as a reader made it, in the pixels it is shown at.
TSize ShownSize(TLumetraEdit& E) {
  auto* pic = dynamic_cast<TLMGraphicItemInfo*>(E.EditData().GetItem(1));
  if (!pic) return {};
  return {pic->GetImageWidth(E.GetStyle()), pic->GetImageHeight(E.GetStyle())};
}

TEST(EditorHost, APictureResizedByItsHandleSavesItsNewSize) {
  const std::wstring file = WritePictureDocument();
  TEditorHost host;
  ASSERT_TRUE(host.Open(file)) << host.Error();
  const std::string start = FileBytes(file);
  // A click selects the picture; the bottom-right handle sits 3 pixels inside the corner of
  // the 52 x 27 box and is dragged so that the corner lands at (100, 50).
  const std::vector<std::wstring> drag = {L"down:@1,20,10", L"up:@1,20,10", L"down:@1,49,24",
                                          L"move:@1,80,40", L"move:@1,97,47", L"up:@1,97,47"};
  ASSERT_TRUE(host.RunStep(L"readonly:1"));
  for (const std::wstring& step : drag) ASSERT_TRUE(host.RunStep(step)) << host.Error();
  const std::wstring untouched = TempPath(L"lectara-host-picture-ro.lmf");
  ASSERT_TRUE(host.RunStep(L"save:" + untouched));
  EXPECT_EQ(FileBytes(untouched), start) << "a read-only editor was resized";

  ASSERT_TRUE(host.RunStep(L"readonly:0"));
  for (const std::wstring& step : drag) ASSERT_TRUE(host.RunStep(step)) << host.Error();
  const std::wstring lmf = TempPath(L"lectara-host-picture-resized.lmf");
  const std::wstring rtf = TempPath(L"lectara-host-picture-resized.rtf");
  ASSERT_TRUE(host.RunStep(L"save:" + lmf));
  ASSERT_TRUE(host.RunStep(L"save:" + rtf));
  for (const std::wstring& saved : {lmf, rtf}) {
    TEditorHost reader;
    ASSERT_TRUE(reader.Open(saved)) << reader.Error();
    const TSize size = ShownSize(reader.Editor());
    EXPECT_EQ(size.cx, 96) << std::string(saved.begin(), saved.end());
    EXPECT_EQ(size.cy, 46) << std::string(saved.begin(), saved.end());
  }

  ASSERT_TRUE(host.RunStep(L"key:z+ctrl"));
  const std::wstring undone = TempPath(L"lectara-host-picture-undone.lmf");
  ASSERT_TRUE(host.RunStep(L"save:" + undone));
  EXPECT_EQ(FileBytes(undone), start);
}

TEST(EditorHost, MouseStepsRefuseBadPoints) {
  TEditorHost host;
  ASSERT_TRUE(host.Open(L""));
  for (const wchar_t* step : {L"down:1", L"down:1,2,3", L"move:@5,1,1", L"up:x,1",
                              L"down:1,2+meta", L"readonly:2"})
    EXPECT_FALSE(host.RunStep(step)) << std::wstring(step).size();
  EXPECT_TRUE(host.RunStep(L"move:10,10+shift+ctrl"));
}

// A middle press in a cell's editor pans the host's editor: the pointer below the mark
// scrolls down, above it up, and a click ends it with the cell's editor still open.
TEST(EditorHost, AMiddlePressInACellPansTheEditorUntilTheNextClick) {
  TEditorHost maker;
  ASSERT_TRUE(maker.Open(L""));
  TLMEditLMData& d = maker.Editor().EditData();
  d.Clear();
  d.AddNL(L"Before", 0, 0);
  auto* table = new TLMTableItemInfo(2, 2, &d);
  TLMTableOptions options = table->GetOptions();
  options.Include(lmtoEditing);
  table->SetOptions(options);
  d.AddItem(L"", table);
  for (int i = 0; i < 300; ++i) d.AddNL(L"Line " + std::to_wstring(i), 0, 0);
  const std::wstring file = TempPath(L"lectara-host-pan.lmf");
  ASSERT_TRUE(maker.Editor().SaveLMF(file, false));

  TEditorHost host;
  ASSERT_TRUE(host.Open(file)) << host.Error();
  int32_t left = 0, top = 0;
  ASSERT_TRUE(host.Editor().EditData().GetItemClientCoords(1, left, top));
  const TLMTableCellData* cell = static_cast<TLMTableItemInfo*>(
      host.Editor().EditData().GetItem(1))->GetCells(0, 0);
  const int32_t x = left + cell->FLeft + 4, y = top + cell->FTop + cell->FHeight / 2;
  const auto at = [&](int32_t Dy) { return std::to_wstring(x) + L"," + std::to_wstring(y + Dy); };
  // The scroll step's position, and whether the editor pans.
  const auto scroll = [&](int32_t& V, bool& Panning) {
    ASSERT_TRUE(host.RunStep(L"scroll"));
    const std::wstring& line = host.Output().back();
    int pans = 0;
    ASSERT_EQ(std::swscanf(line.c_str(), L"scroll: %d panning %d", &V, &pans), 2) << line.size();
    Panning = pans != 0;
  };
  using TSteps = std::vector<std::wstring>;
  for (const std::wstring& step :
       TSteps{L"cell:1,0,0", L"middle:" + at(0), L"move:" + at(200), L"pan", L"pan"})
    ASSERT_TRUE(host.RunStep(step)) << host.Error();
  int32_t down = 0, up = 0;
  bool panning = false;
  scroll(down, panning);
  EXPECT_TRUE(panning);
  EXPECT_GT(down, 0);
  for (const std::wstring& step : TSteps{L"move:" + at(-100), L"pan"})
    ASSERT_TRUE(host.RunStep(step)) << host.Error();
  scroll(up, panning);
  EXPECT_LT(up, down);
  for (const std::wstring& step : TSteps{L"down:" + at(0), L"up:" + at(0)})
    ASSERT_TRUE(host.RunStep(step)) << host.Error();
  scroll(up, panning);
  EXPECT_FALSE(panning);
  EXPECT_FALSE(host.RunStep(L"pan"));
  ASSERT_TRUE(host.RunStep(L"table:1"));
  EXPECT_NE(host.Output().back().find(L"edited 0,0"), std::wstring::npos);
}

}  // namespace
}  // namespace lectara::edittest
