// Loading through the viewer: the stream sniffing table, layout sections applied and
// clamped, damaged LMF, and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ViewerTestHelpers.h"
#include "common/StreamBytes.h"
#include "document/CLMData.LayoutInfo.h"
#include "platform/StdCtrls.h"

using namespace lectara;
using namespace lectara::test;
using lectara::testing_bytes::Bytes;
using lectara::testing_bytes::Load;

namespace {

// LMF of three paragraphs, saved by a viewer (with its layout section when Layout).
std::vector<uint8_t> SampleLMF(bool layout = false, int32_t margin = 5, int32_t width = 0) {
  TViewerFixture f;
  f.AddLines(3);
  if (layout) {
    TLMFOptions o = f.V().GetLMFOptions();
    // Without this option the margins and widths set below would not be expected in the stream.
    o.Include(lmfoSaveLayout);
    f.V().SetLMFOptions(o);
    f.V().SetLeftMargin(margin);
    f.V().SetTopMargin(margin);
    // One value serves as both maximum and minimum, so a test can check two fields with one
    // number.
    f.V().SetMaxTextWidth(width);
    f.V().SetMinTextWidth(width);
  }
  TMemoryStream s;
  EXPECT_TRUE(f.V().SaveLMFToStream(s, false));
  // The saving viewer itself must not lay out with such values.
  f.V().SetLeftMargin(5);
  f.V().SetTopMargin(5);
  return Bytes(s);
}

// A literal converted to a string_view ends at its first zero byte, so input containing zeros has
// to be written as a byte list instead.
std::vector<uint8_t> Text(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::wstring ItemText(TLumetra& v, int i) { return v.LMData->GetItemTextW(i); }

}  // namespace

TEST(ViewerLoad, LoadFromStreamSniffsTheFormat) {
  const std::vector<uint8_t> lmf = SampleLMF();
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    TLMYesNoAuto unicode;
    int32_t items;       // -1: not checked
    std::wstring first;  // text of item 0 when items > 0
  };
  std::vector<uint8_t> zeros(8, 0);
  std::vector<uint8_t> odd = Text("abc");  // odd count: never UTF-16
  // Four bytes, low byte first, read as the two characters of "hi". Plain letters with zero high
  // bytes are what the automatic choice has to recognise.
  std::vector<uint8_t> utf16 = {'h', 0, 'i', 0};
  // Input that starts like RTF but cannot be read as such is kept as plain text: one item holding
  // the source unchanged, not an empty document or a failure.
  const Row rows[] = {
      {"lmf", lmf, lmynaAuto, 3, L"Line of text"},
      {"broken rtf", Text("{\\rtf1 {unclosed"), lmynaAuto, 1, L"{\\rtf1 {unclosed"},
      {"five bytes", Text("{\\rtf"), lmynaAuto, 1, L"{\\rtf"},
      {"odd", odd, lmynaAuto, 1, L"abc"},
      {"utf-16", utf16, lmynaAuto, 1, L"hi"},
      {"utf-16 asked for 8-bit", utf16, lmynaNo, -1, L""},
      {"zeros", zeros, lmynaAuto, -1, L""},
  };
  for (const Row& r : rows) {
    TViewerFixture f;
    // Gives the viewer something to lose: after each load no item may still hold this text,
    // including in rows whose item count is not checked.
    f.AddLines(2, L"old");
    TMemoryStream s;
    Load(s, r.bytes);
    EXPECT_TRUE(f.V().LoadFromStream(s, r.unicode)) << r.name;
    if (r.items >= 0) {
      ASSERT_EQ(f.V().GetItemCount(), r.items) << r.name;
      EXPECT_EQ(ItemText(f.V(), 0), r.first) << r.name;
    }
    for (int i = 0; i < f.V().GetItemCount(); ++i) EXPECT_NE(ItemText(f.V(), i), L"old") << r.name;
  }
}

TEST(ViewerLoad, AllZeroBytesLoadAsEmptyText) {
  TViewerFixture f;
  TMemoryStream s;
  // Nine bytes, an odd count, against the eight in the table above. The number of items is left
  // open; whatever items there are must be empty.
  Load(s, std::vector<uint8_t>(9, 0));
  EXPECT_TRUE(f.V().LoadFromStream(s, lmynaAuto));
  for (int i = 0; i < f.V().GetItemCount(); ++i) EXPECT_EQ(ItemText(f.V(), i), L"");
}

TEST(ViewerLoad, TheStreamStartsWhereItIsPositioned) {
  std::vector<uint8_t> bytes = Text("prefix");
  const std::vector<uint8_t> lmf = SampleLMF();
  bytes.insert(bytes.end(), lmf.begin(), lmf.end());
  TViewerFixture f;
  TMemoryStream s;
  Load(s, bytes);
  // Skips the six bytes of "prefix". Sniffing from the start of the stream would see text and not
  // the three paragraphs.
  s.SetPosition(6);
  EXPECT_TRUE(f.V().LoadFromStream(s, lmynaAuto));
  EXPECT_EQ(f.V().GetItemCount(), 3);
}

TEST(ViewerLoad, LayoutSectionChangesMarginsAndIsClamped) {
  struct Row {
    int32_t margin, width;
    int32_t expectedMargin, expectedWidth;
  };
  // Values are held between 0 and INT32_MAX / 4: -40 becomes 0, and INT32_MAX becomes 536870911.
  // Four values at that limit add up to 2147483644, which still fits in 32 bits.
  const Row rows[] = {
      {17, 250, 17, 250}, {-40, -3, 0, 0}, {INT32_MAX, INT32_MAX, INT32_MAX / 4, INT32_MAX / 4}};
  for (const Row& r : rows) {
    const std::vector<uint8_t> lmf = SampleLMF(true, r.margin, r.width);
    TViewerFixture f;
    TLMFOptions o = f.V().GetLMFOptions();
    // The loading side has its own switch; a layout section in the stream is applied here because
    // this option is on.
    o.Include(lmfoLoadLayout);
    f.V().SetLMFOptions(o);
    TMemoryStream s;
    Load(s, lmf);
    EXPECT_TRUE(f.V().LoadLMFFromStream(s));
    EXPECT_EQ(f.V().GetLeftMargin(), r.expectedMargin);
    EXPECT_EQ(f.V().GetTopMargin(), r.expectedMargin);
    EXPECT_EQ(f.V().GetMaxTextWidth(), r.expectedWidth);
    EXPECT_EQ(f.V().GetMinTextWidth(), r.expectedWidth);
    // Every sum of margins and widths stays within 32 bits.
    const int64_t sum = static_cast<int64_t>(f.V().GetLeftMargin()) + f.V().GetRightMargin() +
                        f.V().GetMaxTextWidth() + f.V().GetMinTextWidth();
    EXPECT_LE(sum, INT32_MAX);
  }
}

// A layout applied sets the direction without laying out, and leaves the document free to be
// laid out afterwards, whatever held formatting off before.
TEST(ViewerLoad, AnAppliedLayoutLeavesFormattingAllowed) {
  for (const bool heldOff : {false, true}) {
    SCOPED_TRACE(heldOff);
    TViewerFixture f;
    // The flag is put in by hand before the layout is applied. It must be gone afterwards, not
    // restored to what it was, or the document could not be laid out.
    if (heldOff) f.V().LMData->State.Include(lmstSkipFormatting);
    TLMLayoutInfo layout;
    layout.LeftMargin = 7;
    layout.BiDiMode = lmbdRightToLeft;
    f.V().ApplyLayoutInfo(&layout);
    EXPECT_EQ(f.V().GetLeftMargin(), 7);
    EXPECT_EQ(f.V().GetBiDiMode(), lmbdRightToLeft);
    EXPECT_FALSE(f.V().LMData->State.Contains(lmstSkipFormatting));
  }
}

TEST(ViewerLoad, DamagedLMFFailsWithoutHarm) {
  const std::vector<uint8_t> lmf = SampleLMF(true, 9, 100);
  // Gives about sixteen cuts whatever the size: 1600 bytes give a step of 100 and cuts at 1, 101
  // and so on to 1501. The lower bound of 1 keeps the loop moving for fewer than 16 bytes.
  const size_t step = std::max<size_t>(lmf.size() / 16, 1);
  for (size_t cut = 1; cut < lmf.size(); cut += step) {
    TViewerFixture f;
    TMemoryStream s;
    Load(s, std::vector<uint8_t>(lmf.begin(), lmf.begin() + static_cast<ptrdiff_t>(cut)));
    f.V().LoadLMFFromStream(s);  // either answer; no crash, no leak
    EXPECT_GE(f.V().GetLeftMargin(), 0);
    // Laying out and painting what was loaded brings out damage that the load itself did not trip
    // over.
    f.V().Format();
    ::UpdateWindow(f.V().GetHandle());
  }
}

TEST(ViewerLoad, FilesAndTheColourTravelWithTheDocument) {
  wchar_t dir[MAX_PATH];
  ::GetTempPathW(MAX_PATH, dir);
  const std::wstring file = std::wstring(dir) + L"lectara_viewer_test.lmf";
  {
    // The saving viewer lives in its own block and is gone before the file is loaded, so the
    // colour can come only from the file.
    TViewerFixture f;
    f.AddLines(4);
    TLMFOptions o = f.V().GetLMFOptions();
    o.Include(lmfoSaveBack);
    f.V().SetLMFOptions(o);
    f.V().SetColor(clAqua);
    ASSERT_TRUE(f.V().SaveLMF(file, false));
  }
  TViewerFixture f;
  TLMFOptions o = f.V().GetLMFOptions();
  // Saving and loading the background are separate options, and the colour is carried over with
  // both on.
  o.Include(lmfoLoadBack);
  f.V().SetLMFOptions(o);
  EXPECT_TRUE(f.V().LoadLMF(file));
  EXPECT_EQ(f.V().GetItemCount(), 4);
  EXPECT_EQ(f.V().GetColor(), clAqua);
  ::DeleteFileW(file.c_str());
  EXPECT_FALSE(f.V().LoadLMF(file));  // gone: False, document untouched
  EXPECT_EQ(f.V().GetItemCount(), 4);
}

// A control's place in the window follows the scroll position: the document must save the
// same whatever was scrolled, and the control read back is placed by the layout alone.
TEST(ViewerLoad, AControlSavesTheSameWhereverTheViewIsScrolled) {
  TViewerFixture f(300, 100);
  f.AddLines(40);
  auto* button = new TButton();
  button->SetText(L"OK");
  f.Data().AddControlEx("button", button, 0, lmvaMiddle);  // item 40
  f.AddLines(40);
  TLMFOptions o = f.V().GetLMFOptions();
  o.Include(lmfoSaveControlsBody);
  f.V().SetLMFOptions(o);
  f.V().Format();
  const auto save = [&] {
    TMemoryStream s;
    EXPECT_TRUE(f.V().SaveLMFToStream(s, false));
    return Bytes(s);
  };
  const std::vector<uint8_t> atTop = save();
  // Far beyond the end of the document. The check that follows makes sure the view really moved,
  // as the comparison would otherwise prove nothing.
  f.V().ScrollTo(1 << 20);
  ASSERT_NE(f.V().GetVScrollPos(), 0);
  EXPECT_EQ(save(), atTop);

  TViewerFixture back(300, 100);
  back.V().SetLMFOptions(o);
  TMemoryStream in;
  Load(in, atTop);
  ASSERT_TRUE(back.V().LoadLMFFromStream(in));
  back.V().Format();
  TLMAnsiString name;
  TControl* control = nullptr;
  TLMVAlign align{};
  TLMTag tag;
  // Item 40 is the control because 40 lines were added before it. The cast below gives null both
  // for a missing control and for one of another class.
  back.Data().GetControlInfo(40, name, control, align, tag);
  auto* read = dynamic_cast<TButton*>(control);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetText(), L"OK");
  int32_t left = 0, top = 0;
  ASSERT_TRUE(back.Data().GetItemClientCoords(40, left, top));
  // Only a lower bound: the control may sit further inside its item, but not above or to the left
  // of the item's corner.
  EXPECT_GE(read->GetTop(), top);
  EXPECT_GE(read->GetLeft(), left);
}
