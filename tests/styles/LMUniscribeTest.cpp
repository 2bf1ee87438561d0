// Binding and releasing the Uniscribe library, and calls through the bound functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "common/StandInLibrary.h"
#include "styles/LMUniscribe.h"

namespace lectara {
namespace {

// Names of the pointers that are bound (Bound true) or unbound (Bound false).
std::vector<std::string> Usp10Functions(bool Bound) {
  std::vector<std::string> names;
  // Generic because each bound pointer has its own function type. Comparing the null test with
  // Bound lets one list answer both questions: true collects the names that are set, false those
  // still null.
  const auto take = [&](const char* name, auto proc) {
    if ((proc != nullptr) == Bound) names.push_back(name);
  };
  take("ScriptStringAnalyse", lectara::ScriptStringAnalyse);
  take("ScriptStringCPtoX", lectara::ScriptStringCPtoX);
  take("ScriptStringXtoCP", lectara::ScriptStringXtoCP);
  take("ScriptStringOut", lectara::ScriptStringOut);
  take("ScriptString_pSize", lectara::ScriptString_pSize);
  take("ScriptStringFree", lectara::ScriptStringFree);
  take("ScriptStringGetLogicalWidths", lectara::ScriptStringGetLogicalWidths);
  take("ScriptString_pcOutChars", lectara::ScriptString_pcOutChars);
  take("ScriptStringGetOrder", lectara::ScriptStringGetOrder);
  return names;
}

// Comparing a list of names with an empty one, rather than counting, makes a failure print which
// pointers stayed bound.
void ExpectNotLoaded() {
  EXPECT_FALSE(UniscribeLoaded());
  EXPECT_EQ(Usp10Functions(true), std::vector<std::string>{});
}

// Leaves the binding as the test found it, for tests that run after.
class UniscribeTest : public testing::Test {
 protected:
  // Runs after the test body has returned, also when an ASSERT cut it short, so a TAnalysis local
  // to the body is already freed while ScriptStringFree is still bound.
  void TearDown() override {
    if (FWasLoaded)
      LoadUsp10();
    else
      FreeUsp10();
  }

 private:
  // Initialised when the fixture is constructed. GoogleTest builds a new fixture for each test and
  // calls SetUp afterwards, so this holds the state before UniscribeCallTest::SetUp loads the
  // library.
  bool FWasLoaded = UniscribeLoaded();
};

TEST_F(UniscribeTest, LoadsWithAllNineFunctionsAndReleasesTwice) {
  // The second pass shows that a release leaves a state from which the library can be bound again.
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    LoadUsp10();
    ASSERT_TRUE(UniscribeLoaded());
    EXPECT_EQ(Usp10Functions(false), std::vector<std::string>{});
    FreeUsp10();
    ExpectNotLoaded();
  }
  FreeUsp10();  // releasing twice is harmless
  ExpectNotLoaded();
}

TEST_F(UniscribeTest, MissingLibraryIsAbsentSilently) {
  LoadUsp10(L"lectara-no-such-library.dll");
  ExpectNotLoaded();
  // Releasing after a load that failed must be as harmless as releasing twice.
  FreeUsp10();
  ExpectNotLoaded();
}

// A library that loads but lacks the functions counts as absent and is released.
TEST_F(UniscribeTest, LibraryWithoutTheFunctionsIsAbsentAndReleased) {
  const wchar_t* const standIn = testing_support::UnloadedStandInLibrary();
  if (!standIn) GTEST_SKIP() << "every stand-in library is in use already";
  LoadUsp10(standIn);
  ExpectNotLoaded();
  // GetModuleHandleW adds no reference, so null here means that the reference taken while loading
  // was given back.
  EXPECT_EQ(::GetModuleHandleW(standIn), nullptr);
}

// A 32-bit white bitmap selected into a memory DC with a 16-pixel font.
class TMemoryCanvas {
 public:
  static constexpr int Width = 300, Height = 40;

  TMemoryCanvas() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = Width;
    // Row 0 comes first in memory, which the index y * Width + x in Ink relies on.
    info.bmiHeader.biHeight = -Height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so the stride is exactly Width pixels.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // GDI stores the address of the pixels in FBits. The memory belongs to the bitmap and goes
    // away with it.
    FBitmap = ::CreateDIBSection(FDC, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits),
                                 nullptr, 0);
    // A negative height asks for a character height of 16 pixels, a positive one for the cell
    // height.
    FFont = ::CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    // The objects selected before are kept because they must go back into the DC before the bitmap
    // and font can be deleted.
    FOldBitmap = ::SelectObject(FDC, FBitmap);
    FOldFont = ::SelectObject(FDC, FFont);
    std::fill(FBits, FBits + Width * Height, 0x00FFFFFFu);
    ::SetTextColor(FDC, RGB(0, 0, 0));
    ::SetBkColor(FDC, RGB(255, 255, 255));
  }
  // The order matters: GDI does not delete a bitmap or font properly while it is selected, so the
  // old objects return first and the DC goes last.
  ~TMemoryCanvas() {
    ::SelectObject(FDC, FOldFont);
    ::SelectObject(FDC, FOldBitmap);
    ::DeleteObject(FFont);
    ::DeleteObject(FBitmap);
    ::DeleteDC(FDC);
  }
  // A copy would delete the same GDI handles a second time.
  TMemoryCanvas(const TMemoryCanvas&) = delete;
  TMemoryCanvas& operator=(const TMemoryCanvas&) = delete;

  HDC DC() const { return FDC; }
  bool Ready() const { return FDC && FBitmap && FFont && FBits; }
  // Columns 0..Width-1 that hold a non-white pixel.
  int LeftmostInk() const { return Ink(true); }
  int RightmostInk() const { return Ink(false); }

 private:
  // GDI may batch drawing calls, so they are flushed before the pixels are read directly. With ink
  // met at columns 12, 11 and 15 in that order, the leftmost search goes 12, 11, 11 and the
  // rightmost 12, 12, 15.
  int Ink(bool leftmost) const {
    ::GdiFlush();
    // Stays -1 on a blank canvas, which fails the test's lower bound of 10 for the leftmost ink.
    int found = -1;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x)
        if ((FBits[y * Width + x] & 0xFFFFFF) != 0xFFFFFF &&
            (found < 0 || (leftmost ? x < found : x > found)))
          found = x;
    return found;
  }

  // Member initialisers run before the constructor body, so the DC exists when the body creates
  // the bitmap and selects into it.
  HDC FDC = ::CreateCompatibleDC(nullptr);
  HBITMAP FBitmap = nullptr;
  HFONT FFont = nullptr;
  HGDIOBJ FOldBitmap = nullptr, FOldFont = nullptr;
  uint32_t* FBits = nullptr;
};

// An analysis of UTF-16 text made through the bound functions, freed at scope end.
class TAnalysis {
 public:
  TAnalysis(HDC DC, std::wstring_view Text, DWORD Flags) {
    const int length = static_cast<int>(Text.size());
    // Room for more glyphs than characters: 12 characters give 34, and 3 give 20.5, rounded up to
    // 21.
    const int glyphs = static_cast<int>(std::ceil(length * 1.5 + 16));
    // The first -1 marks the text as UTF-16 instead of naming a character set. The second is the
    // required width, which matters only with fitting or clipping flags.
    FResult = lectara::ScriptStringAnalyse(DC, Text.data(), length, glyphs, -1, Flags, -1, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, &FHandle);
  }
  ~TAnalysis() {
    // The handle stays null if the analysis delivered none, and then there is nothing to free.
    if (FHandle) lectara::ScriptStringFree(&FHandle);
  }
  TAnalysis(const TAnalysis&) = delete;
  TAnalysis& operator=(const TAnalysis&) = delete;

  HRESULT Result() const { return FResult; }
  SCRIPT_STRING_ANALYSIS Handle() const { return FHandle; }

 private:
  HRESULT FResult;
  SCRIPT_STRING_ANALYSIS FHandle = nullptr;
};

// Calls through the bound functions on a memory canvas.
class UniscribeCallTest : public UniscribeTest {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the bodies may call the bound
  // pointers without checking them. TearDown still runs.
  void SetUp() override {
    LoadUsp10();
    ASSERT_TRUE(UniscribeLoaded());
    ASSERT_TRUE(canvas.Ready());
  }
  TMemoryCanvas canvas;
};

TEST_F(UniscribeCallTest, AnalysesMeasuresAndDrawsOnAMemoryDC) {
  const std::wstring text = L"Hello, world";
  const int length = static_cast<int>(text.size());
  // SSA_GLYPHS makes the analysis produce the glyphs and positions that the size, width, caret and
  // drawing calls need.
  TAnalysis analysis(canvas.DC(), text, SSA_GLYPHS | SSA_FALLBACK);
  ASSERT_EQ(analysis.Result(), S_OK);
  ASSERT_NE(analysis.Handle(), nullptr);
  const SCRIPT_STRING_ANALYSIS ssa = analysis.Handle();

  // The size lives inside the analysis, so the pointer is valid only until the analysis is freed
  // at the end of the test.
  const SIZE* size = lectara::ScriptString_pSize(ssa);
  ASSERT_NE(size, nullptr);
  EXPECT_GT(size->cx, 0);
  EXPECT_GT(size->cy, 0);
  EXPECT_EQ(*lectara::ScriptString_pcOutChars(ssa), length);

  std::vector<int> widths(length);
  ASSERT_EQ(lectara::ScriptStringGetLogicalWidths(ssa, widths.data()), S_OK);
  EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), size->cx);

  // Left-to-right text: the caret edges of each character follow its logical width.
  int x = 0;
  for (int i = 0; i < length; ++i) {
    // No expected caret is negative, so a call that succeeds without writing its result is
    // noticed.
    int leading = -1, trailing = -1;
    // FALSE asks for the leading edge, TRUE for the trailing one. With widths 11 and 9, character
    // 0 spans 0 to 11 and character 1 spans 11 to 20.
    ASSERT_EQ(lectara::ScriptStringCPtoX(ssa, i, FALSE, &leading), S_OK);
    ASSERT_EQ(lectara::ScriptStringCPtoX(ssa, i, TRUE, &trailing), S_OK);
    EXPECT_EQ(leading, x) << i;
    x += widths[i];
    EXPECT_EQ(trailing, x) << i;
  }
  int cp = -1, isTrailing = -1;
  // Aims just left of the middle of the second character: widths 12 and 8 give 12 + 4 - 1 = 15,
  // inside 12 to 20, hence index 1.
  ASSERT_EQ(lectara::ScriptStringXtoCP(ssa, widths[0] + widths[1] / 2 - 1, &cp, &isTrailing), S_OK);
  EXPECT_EQ(cp, 1);

  std::vector<UINT> order(length);
  ASSERT_EQ(lectara::ScriptStringGetOrder(ssa, order.data()), S_OK);
  for (int i = 0; i < length; ++i) EXPECT_EQ(order[i], static_cast<UINT>(i));

  const int left = 10;
  // The equal selection bounds 0 and 0 mean that nothing is drawn as selected.
  ASSERT_EQ(lectara::ScriptStringOut(ssa, left, 10, 0, nullptr, 0, 0, FALSE), S_OK);
  // The ink must begin within the first character's cell and end within the last one's. With a
  // total of 80, a first width of 12 and a last of 8, that is 10 to 22 and 82 to 90.
  EXPECT_GE(canvas.LeftmostInk(), left);
  EXPECT_LE(canvas.LeftmostInk(), left + widths[0]);
  EXPECT_LE(canvas.RightmostInk(), left + size->cx);
  EXPECT_GE(canvas.RightmostInk(), left + size->cx - widths[length - 1]);
}

TEST_F(UniscribeCallTest, RightToLeftTextIsReordered) {
  const std::wstring hebrew = L"\u05D0\u05D1\u05D2";
  TAnalysis analysis(canvas.DC(), hebrew, SSA_GLYPHS | SSA_FALLBACK);
  ASSERT_EQ(analysis.Result(), S_OK);
  std::vector<UINT> order(hebrew.size());
  ASSERT_EQ(lectara::ScriptStringGetOrder(analysis.Handle(), order.data()), S_OK);
  // Sorting leaves only the claim that each position occurs once. The direction is checked through
  // the carets below.
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<UINT>{0, 1, 2}));
  // The first character in logical order stands rightmost.
  int first = -1, last = -1;
  ASSERT_EQ(lectara::ScriptStringCPtoX(analysis.Handle(), 0, FALSE, &first), S_OK);
  ASSERT_EQ(lectara::ScriptStringCPtoX(analysis.Handle(), 2, FALSE, &last), S_OK);
  // The leading edge of a right-to-left character is its right edge. Widths of 9, 8 and 7 would
  // put the first at 24 and the last at 7.
  EXPECT_GT(first, last);
}

}  // namespace
}  // namespace lectara
