// A control painted as printed (the bitmap path of print mode) asks the viewer that shows its
// document for its picture, also from a table's cell and a cell of a nested table.
#include <gtest/gtest.h>

#include <memory>

#include "TableViewerHelpers.h"
#include "document/LMItem.Control.h"
#include "platform/StdCtrls.h"

namespace lectara::tabletest {
namespace {

// A viewer that gives the pictures of the controls it prints, as a print component does.
class TPrintingViewer : public TLumetra, public ILMControlImagePrinter {
 public:
  using TLumetra::TLumetra;
  bool GetControlImage(TControl& Control, std::unique_ptr<TBitmap>& Image) override {
    Asked.push_back(&Control);
    Image = std::make_unique<TBitmap>(60, 20, TPixelFormat::pf24bit);
    Image->GetCanvas().GetBrush().SetColor(clLime);
    Image->GetCanvas().FillRect(Rect(0, 0, 60, 20));
    return true;
  }
  std::vector<TControl*> Asked;
};

// Puts the test's viewers in the place of the printing layer's for the test's length.
class TImagePrinterScope {
 public:
  TImagePrinterScope() : FOld(LMControlImagePrinterOf) {
    LMControlImagePrinterOf = [](TLMScroller* Viewer) -> ILMControlImagePrinter* {
      return dynamic_cast<TPrintingViewer*>(Viewer);
    };
  }
  ~TImagePrinterScope() { LMControlImagePrinterOf = FOld; }
  TImagePrinterScope(const TImagePrinterScope&) = delete;
  TImagePrinterScope& operator=(const TImagePrinterScope&) = delete;

 private:
  TLMControlImagePrinterOf FOld;
};

TEST(ControlPrintedThroughABitmap, TakesThePictureTheViewerGives) {
  enum TWhere { InDocument, InCell, InNestedCell };
  const struct {
    const char* Case;
    TWhere Where;
  } rows[] = {{"in the document", InDocument},
              {"in a table's cell", InCell},
              {"in a cell of a table in a cell", InNestedCell}};
  const TImagePrinterScope printer;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Case);
    test::TForeignWindow host;
    TLMStyle sheet{nullptr};
    TPrintingViewer viewer{nullptr};
    viewer.SetStyle(&sheet);
    viewer.SetParentWindow(host.Handle());
    viewer.SetBounds(0, 0, 400, 300);
    auto* button = new TButton(nullptr);
    button->SetBounds(0, 0, 60, 20);
    button->SetCaption(L"Button");
    TCustomLMData& doc = *viewer.LMData;
    TCustomLMData* holder = &doc;
    for (int depth = 0; depth < static_cast<int>(row.Where); ++depth) {
      auto* table = new TLMTableItemInfo(1, 1, holder);
      TLMTableCellData* cell = table->GetCells(0, 0);
      cell->Clear();
      holder->AddItem(L"", table);
      holder = cell;
    }
    holder->AddControlEx("", button, 0, lmvaBaseline);
    viewer.Format();
    TBitmap page(400, 300, TPixelFormat::pf24bit);
    page.GetCanvas().GetBrush().SetColor(clWhite);
    page.GetCanvas().FillRect(Rect(0, 0, 400, 300));
    TLumetraLMData& data = *viewer.LMData;
    data.PaintTo(page.GetCanvas(), Rect(0, 0, 400, 300), false, false, false, true, false, 0, 0,
                 0, data.DrawItems->Count() - 1, nullptr, nullptr, false);
    EXPECT_EQ(viewer.Asked, std::vector<TControl*>{button});
    int lime = 0;
    for (int y = 0; y < 300; y += 2)
      for (int x = 0; x < 400; x += 2)
        lime += ::GetPixel(page.GetCanvas().GetHandle(), x, y) == RGB(0, 255, 0);
    EXPECT_GT(lime, 0) << "the viewer's picture is not on the page";
  }
}

}  // namespace
}  // namespace lectara::tabletest
