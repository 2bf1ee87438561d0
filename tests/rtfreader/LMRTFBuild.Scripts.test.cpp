// RTF of several scripts read into a viewer: the font of East Asian and complex runs, faces
// that are not installed, right-to-left paragraphs laid out from the right, and rows sized for
// a screen rather than a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "layout/LayoutTestHelpers.h"
#include "rtfreader/LMRTFProps.h"
#include "styles/LMFontFaces.h"
#include "tables/LMTable.h"
#include "tests/rtfreader/RTFBuildHelpers.h"

namespace lectara::test {
namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream f(std::string(LECTARA_TEST_DATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class RTFScriptsTest : public ::testing::Test {
 protected:
  TLMRTFBuilder& Props() { return static_cast<TLMRTFBuilder&>(F.V().GetRTFReadProperties()); }
  TLMRTFErrorCode Load(const std::string& rtf, TLMReaderStyleMode Mode) {
    F.V().Clear();
    Props().TextStyleMode = Props().ParaStyleMode = Mode;
    TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
    return F.Data().LoadRTFFromStream(s);
  }
  int Count() { return F.Data().GetItemCount(); }
  std::wstring Text(int i) { return F.Data().GetItemTextW(i); }
  // The face of the first item whose text holds Part.
  std::wstring FaceOf(const std::wstring& Part) {
    for (int i = 0; i < Count(); ++i)
      if (F.Data().GetItem(i)->StyleNo >= 0 && Text(i).find(Part) != std::wstring::npos)
        return F.Style->GetTextStyles().Items(F.Data().GetItem(i)->StyleNo)->GetFontName();
    return L"<none>";
  }
  // The paragraph style of the first item whose text holds Part.
  const TParaInfo* ParaOf(const std::wstring& Part) {
    for (int i = 0; i < Count(); ++i)
      if (F.Data().GetItem(i)->StyleNo >= 0 && Text(i).find(Part) != std::wstring::npos)
        return F.Style->GetParaStyles().Items(F.Data().GetItem(i)->ParaNo);
    return nullptr;
  }
  TViewerFixture F{400, 300};
};

// LibreOffice names the face of Chinese and Korean text only through "\dbch\af", keeping "\f"
// for the Latin text of the same run.
TEST_F(RTFScriptsTest, EastAsianTextTakesTheAssociatedFont) {
  for (TLMReaderStyleMode mode : {lmrsAddIfNeeded, lmrsUseClosest}) {
    ASSERT_EQ(Load(ReadFile("real/scripts.rtf"), mode), rtf_ec_OK);
    if (mode == lmrsUseClosest) {
      // The closest style of a sheet without the face keeps the text whole, in one style.
      EXPECT_NE(FaceOf(L"\u4E2D\u6587"), L"<none>");
      continue;
    }
    EXPECT_EQ(FaceOf(L"\u4E2D\u6587\u6587\u672C"), L"DejaVu Sans");
    EXPECT_EQ(FaceOf(L"\uD55C\uAD6D\uC5B4"), L"DejaVu Sans");
    EXPECT_EQ(FaceOf(L"mixed"), L"Liberation Serif");
    EXPECT_EQ(FaceOf(L"Latin"), L"Liberation Sans");
    // The right-to-left runs' own font ("\rtlch\af") for Arabic and Hebrew.
    EXPECT_EQ(FaceOf(L"\u0645\u0631\u062D\u0628\u0627"), L"DejaVu Sans");
    EXPECT_EQ(FaceOf(L"abc"), L"Liberation Sans");
  }
}

struct TFontCase {
  const char* Name;
  const char* Rtf;  // the document: fonts f0 and f1
  const wchar_t* Part;
  const wchar_t* Face;
};

TEST_F(RTFScriptsTest, FontClassesOfARun) {
  const TFontCase kCases[] = {
      {"dbch then loch", "\\f0\\hich\\af0\\dbch\\af1\\loch\\f0 ab \\u20013?\\u25991? cd", L"\u4E2D", L"DejaVu Sans"},
      {"latin of the same run", "\\f0\\hich\\af0\\dbch\\af1\\loch\\f0 ab \\u20013?\\u25991? cd", L"cd", L"Liberation Serif"},
      {"af without dbch", "\\f0\\af1 \\u20013?\\u25991?", L"\u4E2D", L"Liberation Serif"},
      {"plain forgets dbch", "{\\f0\\dbch\\af1 x}\\plain\\f0 \\u20013?", L"\u4E2D", L"Liberation Serif"},
      {"rtlch font", "\\f0{\\rtlch\\af1 \\u1605?\\u1585?}", L"\u0645", L"DejaVu Sans"},
      {"ltrch ends the rtlch class", "\\f0\\rtlch\\ltrch\\af1 \\u1605?", L"\u0645", L"Liberation Serif"},
  };
  for (const TFontCase& c : kCases) {
    const std::string rtf = std::string("{\\rtf1{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss DejaVu Sans;}}") +
                            c.Rtf + "\\par}";
    ASSERT_EQ(Load(rtf, lmrsAddIfNeeded), rtf_ec_OK) << c.Name;
    EXPECT_EQ(FaceOf(c.Part), c.Face) << c.Name;
  }
}

// A face the system lacks is shown in its alternative name ("\falt") or a face of its family,
// never in the sans face the system maps every unknown name to.
TEST_F(RTFScriptsTest, MissingFacesTakeTheirAlternativeOrFamily) {
  const TFontCase kCases[] = {
      {"serif", "\\froman Times New Roman", nullptr, L"Liberation Serif"},
      {"monospace", "\\fmodern Courier New", nullptr, L"Liberation Mono"},
      {"other monospace", "\\fmodern Nimbus Mono L", nullptr, L"Liberation Mono"},
      {"alternative", "\\fswiss Helvetica Neue{\\*\\falt DejaVu Sans}", nullptr, L"DejaVu Sans"},
      {"missing alternative", "\\froman No Such Face{\\*\\falt Nor This}", nullptr, L"Liberation Serif"},
      {"no family", "\\fnil No Such Face", nullptr, L"No Such Face"},
      {"symbol", "\\froman\\fcharset2 No Such Symbols", nullptr, L"No Such Symbols"},
      {"installed", "\\fswiss DejaVu Serif", nullptr, L"DejaVu Serif"},
  };
  ASSERT_TRUE(IsFaceInstalled(L"Liberation Serif"));
  for (const TFontCase& c : kCases) {
    const std::string rtf = std::string("{\\rtf1{\\fonttbl{\\f0") + c.Rtf + ";}}\\f0 Text\\par}";
    ASSERT_EQ(Load(rtf, lmrsAddIfNeeded), rtf_ec_OK) << c.Name;
    EXPECT_EQ(FaceOf(L"Text"), c.Face) << c.Name;
  }
  // LibreOffice's own file: a body in Times New Roman and code in Courier New.
  ASSERT_EQ(Load(ReadFile("real/scripts.rtf"), lmrsAddIfNeeded), rtf_ec_OK);
  EXPECT_EQ(FaceOf(L"Serif body"), L"Liberation Serif");
  EXPECT_EQ(FaceOf(L"code()"), L"Liberation Mono");
}

// "\rtlpar" makes a right-to-left paragraph in every style mode, the viewer's default
// (closest) too, aligned to the right where the file names no alignment.
TEST_F(RTFScriptsTest, RightToLeftParagraphs) {
  for (TLMReaderStyleMode mode : {lmrsUseClosest, lmrsAddIfNeeded}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ASSERT_EQ(Load(ReadFile("real/scripts.rtf"), mode), rtf_ec_OK);
    ASSERT_EQ(F.Data().GetBiDiMode(), lmbdUnspecified);
    for (const wchar_t* part : {L"\u0645\u0631\u062D\u0628\u0627", L"\u05E9\u05DC\u05D5\u05DD"}) {
      const TParaInfo* p = ParaOf(part);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->GetBiDiMode(), lmbdRightToLeft);
      EXPECT_EQ(p->GetAlignment(), lmaRight);
    }
    EXPECT_EQ(ParaOf(L"Latin")->GetBiDiMode(), lmbdUnspecified);
    EXPECT_EQ(ParaOf(L"Latin")->GetAlignment(), lmaLeft);
    CheckSurvivesLMF(F, [this] { return std::to_wstring(ParaOf(L"abc")->GetBiDiMode()); });
  }
  // An alignment the file names stays.
  ASSERT_EQ(Load("{\\rtf1\\pard\\rtlpar\\qc \\u1605?\\u1585?\\par}", lmrsUseClosest), rtf_ec_OK);
  EXPECT_EQ(ParaOf(L"\u0645")->GetAlignment(), lmaCenter);
  EXPECT_EQ(ParaOf(L"\u0645")->GetBiDiMode(), lmbdRightToLeft);
}

// A mixed right-to-left paragraph laid out: its runs from the right edge leftwards, the Latin
// run keeping its own order inside.
TEST_F(RTFScriptsTest, AMixedRightToLeftParagraphIsLaidOutFromTheRight) {
  ASSERT_EQ(Load("{\\rtf1{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\pard\\rtlpar\\f0 "
                 "{\\rtlch \\u1605?\\u1585?\\u1581?\\u1576?\\u1575? }{\\ltrch\\b abc def}{\\rtlch\\i  \\u1578?\\u1605?:}\\par}",
                 lmrsAddIfNeeded),
            rtf_ec_OK);
  ASSERT_EQ(Count(), 3);
  F.V().Format();
  const TLMDrawLines& items = *F.Data().DrawItems;
  ASSERT_EQ(items.Count(), 3) << DumpDrawItems(items);
  const TLMDrawLineInfo* first = items.Get(0);
  const TLMDrawLineInfo* latin = items.Get(1);
  const TLMDrawLineInfo* last = items.Get(2);
  EXPECT_GT(first->Left, latin->Left) << DumpDrawItems(items);
  EXPECT_GT(latin->Left, last->Left) << DumpDrawItems(items);
  // Right aligned: the first run ends at the right edge, the last one leaves room on the left.
  EXPECT_GT(last->Left, 50) << DumpDrawItems(items);
}

// Right-to-left paragraphs whose last word ends in a combining mark before the closing colon,
// which Wine's analysis cannot take ("...\u062A\u0645\u0627\u0645\u0627\u064B:"), beside the
// same form without such a word: in both style modes, the text runs from the right edge and the
// colon, written last, stands on the left (the text drawn without it is the same pixels, at the
// same place); each line is as wide as the ink it draws.
struct TShownLine {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;  // of its draw items
  int InkLeft = INT_MAX, InkRight = INT_MIN;
  std::string Shown;  // the draw items, for the messages
};

class RTFRightToLeftInkTest : public RTFScriptsTest {
 protected:
  // The right-to-left lines (or, unless RightToLeft, the others) of the document Rtf read in
  // Mode, painted into Shot.
  std::vector<TShownLine> ShowLines(const std::string& Rtf, TLMReaderStyleMode Mode, TBitmap& Shot,
                                    bool RightToLeft = true) {
    std::vector<TShownLine> lines;
    if (Load(Rtf, Mode) != rtf_ec_OK) return lines;
    F.V().Format();
    Shot.SetPixelFormat(TPixelFormat::pf24bit);
    Shot.SetSize(F.V().GetClientWidth(), F.V().GetClientHeight());
    F.V().PaintTo_(Shot.GetCanvas().GetHandle(), 0, 0);
    ::GdiFlush();
    const TLMDrawLines& items = *F.Data().DrawItems;
    for (int first = 0, last; first < items.Count(); first = last + 1) {
      last = first;
      while (last + 1 < items.Count() && !items.Get(last + 1)->FromNewLine) ++last;
      const int32_t paraNo = F.Data().GetItem(items.Get(first)->ItemNo)->ParaNo;
      if ((F.Style->GetParaStyles().Items(paraNo)->GetBiDiMode() == lmbdRightToLeft) != RightToLeft)
        continue;
      TShownLine& line = lines.emplace_back();
      line.Left = line.Top = INT_MAX;
      line.Right = line.Bottom = INT_MIN;
      for (int i = first; i <= last; ++i) {
        const TLMDrawLineInfo* d = items.Get(i);
        line.Left = std::min(line.Left, d->Left);
        line.Right = std::max(line.Right, d->Left + d->Width);
        line.Top = std::min(line.Top, d->Top);
        line.Bottom = std::max(line.Bottom, d->Top + d->Height);
      }
      for (int y = std::max(line.Top, 0); y < std::min(line.Bottom, Shot.GetHeight()); ++y)
        for (int x = 0; x < Shot.GetWidth(); ++x)
          if (Dark(Shot, x, y)) {
            line.InkLeft = std::min(line.InkLeft, x);
            line.InkRight = std::max(line.InkRight, x);
          }
      line.Shown = DumpDrawItems(items);
    }
    return lines;
  }
  static bool Dark(TBitmap& Shot, int X, int Y) {
    const auto* p = static_cast<const uint8_t*>(Shot.GetScanLine(Y)) + 3 * X;
    return p[0] < 128 && p[1] < 128 && p[2] < 128;
  }
};

TEST_F(RTFRightToLeftInkTest, TextEndingInAMarkRunsFromTheRightAsWideAsItIsDrawn) {
  const std::wstring markWord = L"\u062A\u0645\u0627\u0645\u0627\u064B";
  for (const char* file : {"real/rtl-mark-ending.rtf", "real/scripts.rtf"}) {
    // Each paragraph's colon is a run of its own, ended by "\n:}".
    const std::string rtf = ReadFile(file);
    std::string noColon = rtf;
    for (size_t at = noColon.find("\n:}"); at != std::string::npos; at = noColon.find("\n:}", at))
      noColon.erase(at + 1, 1);
    ASSERT_NE(noColon, rtf);
    for (const TLMReaderStyleMode mode : {lmrsUseClosest, lmrsAddIfNeeded}) {
      SCOPED_TRACE(std::string(file) + (mode == lmrsUseClosest ? " closest" : " add if needed"));
      TBitmap shot, bare;
      const std::vector<TShownLine> bareLines = ShowLines(noColon, mode, bare);
      const std::vector<TShownLine> lines = ShowLines(rtf, mode, shot);
      bool marked = false;
      for (int i = 0; i < Count(); ++i)
        marked = marked || Text(i).find(markWord) != std::wstring::npos;
      EXPECT_TRUE(marked);
      ASSERT_GE(lines.size(), 2u);
      ASSERT_EQ(lines.size(), bareLines.size());
      for (size_t k = 0; k < lines.size(); ++k) {
        const TShownLine& line = lines[k];
        const TShownLine& without = bareLines[k];
        // Aligned to the right edge, and as wide as drawn: glyphs overhang or fall short of
        // their advances by a pixel or two.
        EXPECT_NEAR(line.Right, F.V().GetClientWidth() - 5, 1) << line.Shown;
        EXPECT_NEAR(line.InkLeft, line.Left, 3) << line.Shown;
        EXPECT_NEAR(line.InkRight, line.Right - 1, 3) << line.Shown;
        // The colon adds ink on the left only: the rest lies where the text without it lies,
        // as far as the pixels of both drawings tell (the best fit of the two is unshifted).
        EXPECT_NEAR(line.InkRight, without.InkRight, 1) << line.Shown << without.Shown;
        EXPECT_LT(line.InkLeft, without.InkLeft - 1) << line.Shown << without.Shown;
        int bestShift = 0, bestOverlap = -1;
        for (int shift = -8; shift <= 8; ++shift) {
          int overlap = 0;
          for (int y = std::max(line.Top, 0); y < std::min(line.Bottom, shot.GetHeight()); ++y) {
            const int bareY = y - line.Top + without.Top;
            if (bareY < 0 || bareY >= bare.GetHeight()) continue;
            for (int x = without.InkLeft; x <= without.InkRight; ++x)
              if (x + shift >= 0 && x + shift < shot.GetWidth())
                overlap += Dark(shot, x + shift, y) && Dark(bare, x, bareY);
          }
          if (overlap > bestOverlap) {
            bestOverlap = overlap;
            bestShift = shift;
          }
        }
        EXPECT_EQ(bestShift, 0) << "line " << k << "\n" << line.Shown << without.Shown;
      }
    }
  }
}

// A left-to-right paragraph after right-to-left ones (LibreOffice writes it "\ltrpar", with no
// reading order of its own) is drawn on the canvas those were drawn on: its line must come out
// as it does with no right-to-left paragraph before it, "code()" with its parentheses after the
// word and the full stop last, not read right to left as the paragraphs before it.
TEST_F(RTFRightToLeftInkTest, ALeftToRightLineAfterRightToLeftOnesKeepsItsOrder) {
  const std::string rtf = ReadFile("real/scripts.rtf");
  std::string allLeftToRight = rtf;
  for (size_t at = allLeftToRight.find("\\rtlpar"); at != std::string::npos;
       at = allLeftToRight.find("\\rtlpar", at))
    allLeftToRight.erase(at, 7);
  ASSERT_NE(allLeftToRight, rtf);
  for (const TLMReaderStyleMode mode : {lmrsUseClosest, lmrsAddIfNeeded}) {
    SCOPED_TRACE(mode == lmrsUseClosest ? "closest" : "add if needed");
    TBitmap shot, plain;
    const std::vector<TShownLine> plainLines = ShowLines(allLeftToRight, mode, plain, false);
    const std::vector<TShownLine> lines = ShowLines(rtf, mode, shot, false);
    ASSERT_FALSE(lines.empty());
    ASSERT_FALSE(plainLines.empty());
    ASSERT_NE(Text(Count() - 1).find(L"in it."), std::wstring::npos);
    const TShownLine& line = lines.back();
    const TShownLine& alone = plainLines.back();
    EXPECT_EQ(line.Left, alone.Left) << line.Shown << alone.Shown;
    EXPECT_EQ(line.Right, alone.Right) << line.Shown << alone.Shown;
    ASSERT_EQ(line.Bottom - line.Top, alone.Bottom - alone.Top) << line.Shown << alone.Shown;
    EXPECT_EQ(line.InkLeft, alone.InkLeft) << line.Shown << alone.Shown;
    EXPECT_EQ(line.InkRight, alone.InkRight) << line.Shown << alone.Shown;
    int differing = 0;
    for (int y = 0; y < line.Bottom - line.Top; ++y) {
      if (line.Top + y < 0 || line.Top + y >= shot.GetHeight() || alone.Top + y < 0 ||
          alone.Top + y >= plain.GetHeight())
        continue;
      for (int x = 0; x < shot.GetWidth(); ++x)
        differing += Dark(shot, x, line.Top + y) != Dark(plain, x, alone.Top + y);
    }
    EXPECT_EQ(differing, 0) << line.Shown << alone.Shown;
  }
}

// LibreOffice writes HTML tables with boundaries up to 45 inches: such rows are brought to the
// page's text width with their proportions.
TEST_F(RTFScriptsTest, RowsWiderThanAnyPageFitTheTextWidth) {
  ASSERT_EQ(Load(ReadFile("real/wide-table.rtf"), lmrsAddIfNeeded), rtf_ec_OK);
  TLMTableItemInfo* table = nullptr;
  for (int i = 0; i < Count() && !table; ++i) table = dynamic_cast<TLMTableItemInfo*>(F.Data().GetItem(i));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetColCount(), 2);
  const TLMStyle& st = *F.Style;
  // Letter-sized A4 text width of the file: 11906 - 1134 - 567 twips.
  const int32_t text = 11906 - 1134 - 567;
  const int32_t w0 = st.GetAsTwips(table->GetCells(0, 0)->FBestWidth);
  const int32_t w1 = st.GetAsTwips(table->GetCells(0, 1)->FBestWidth);
  EXPECT_LE(w0 + w1, text + text / 100);  // twips through pixels and back
  EXPECT_GE(w0 + w1, text * 9 / 10);
  // 15043 of 60000 twips: a quarter, as written.
  EXPECT_NEAR(static_cast<double>(w0) / (w0 + w1), 15043.0 / 60000, 0.02);
  // Rows within 22 inches are kept as they are.
  ASSERT_EQ(Load("{\\rtf1\\trowd\\cellx20000\\cellx30000\\intbl a\\cell b\\cell\\row}", lmrsAddIfNeeded), rtf_ec_OK);
  table = dynamic_cast<TLMTableItemInfo*>(F.Data().GetItem(0));
  ASSERT_NE(table, nullptr);
  EXPECT_NEAR(st.GetAsTwips(table->GetCells(0, 1)->FBestWidth), 10000, 30);
}

}  // namespace
}  // namespace lectara::test
