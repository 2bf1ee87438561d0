// Hostile text through Uniscribe measuring: scripts alternating every character, a letter
// under a mountain of combining marks, CJK text without a break opportunity and every BMP code
// unit in one paragraph format without a crash or a hang, and with work linear in the text:
// each is formatted at two sizes and the characters handed to measuring must grow with it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FormatTestHelpers.h"
#include "styles/LMUniscribe.h"
#include "styles/LMUniscribeGrIn.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Counts the characters each measuring call is given: the work formatting asks of measuring.
class TCountingGraphicInterface : public TLMUniscribeGraphicInterface {
 public:
  TSize TextSizeBasic(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                      bool BiDi) override {
    Measured += static_cast<uint64_t>(std::max(Length, 0));
    return TLMUniscribeGraphicInterface::TextSizeBasic(Canvas, Str, Length, Unicode, BiDi);
  }
  void GetTextExtentExPoint(TCanvas& Canvas, const void* Str, int Length, int MaxExtent,
                            bool Unicode, bool BiDi, int32_t* PCoords, int& Fit,
                            TSize& Size) override {
    Measured += static_cast<uint64_t>(std::max(Length, 0));
    TLMUniscribeGraphicInterface::GetTextExtentExPoint(Canvas, Str, Length, MaxExtent, Unicode,
                                                       BiDi, PCoords, Fit, Size);
  }
  uint64_t Measured = 0;
};

struct TWork {
  uint64_t Measured = 0;
  uint64_t Analyses = 0;
  int32_t Lines = 0;
};

// Formats one paragraph of Text (UTF-16) at 600 pixels in Liberation Sans.
TWork FormatOneParagraph(const std::wstring& Text) {
  TFormatData data;
  auto gi = std::make_unique<TCountingGraphicInterface>();
  TCountingGraphicInterface* counting = gi.get();
  data.Style->SetGraphicInterface(std::move(gi));
  TFontInfo* font = data.Style->GetTextStyles().Items(0);
  font->SetUnicode(true);
  font->SetFontName(L"Liberation Sans");
  font->SetSizeDouble(20);
  data.AddNLR(UnicodeStringToRawBytes(Text), 0, 0);
  data.FormatAt(600);
  EXPECT_GT(data.DrawItems->Count(), 0);
  return TWork{counting->Measured, counting->GetAnalysisCount(), data.DrawItems->Count()};
}

struct TBadTextCase {
  const char* Name;
  std::function<std::wstring(int)> Make;  // the text of size N
  int N;
};

std::wstring AlternatingScripts(int N) {
  const wchar_t letters[] = {L'a',      L'\u03B1', L'\u0434', L'\u05D0', L'\u0627', L'\u0E01',
                             L'\u0915', L'\u6F22', L'\u3042', L'\uAC00', L'1',      L'\u0661'};
  std::wstring text;
  for (int i = 0; i < N; ++i) text += letters[i % std::size(letters)];
  return text;
}

std::wstring MarksOnOneLetter(int N) {
  const wchar_t marks[] = {L'\u0301', L'\u0308', L'\u0323', L'\u0331', L'\u0342'};
  std::wstring text = L"a";
  for (int i = 0; i < N; ++i) text += marks[i % std::size(marks)];
  return text + L" end";
}

// Small kana and iteration marks: no break opportunity between any two of them.
std::wstring CJKWithoutBreaks(int N) {
  const wchar_t kana[] = {L'\u3041', L'\u3043', L'\u3063', L'\u30E3', L'\u3005', L'\u30A1'};
  std::wstring text;
  for (int i = 0; i < N; ++i) text += kana[i % std::size(kana)];
  return text;
}

// Code units of the whole BMP but the paragraph ends, every 65536 / N-th of them, so that each
// size holds the same mix of scripts: at 2 x 32767 every code unit once.
std::wstring EveryCodeUnit(int N) {
  std::wstring text;
  const int step = std::max(1, 0x10000 / N);
  for (int c = 1; c < 0x10000; c += step)
    if (c != L'\r' && c != L'\n') text += static_cast<wchar_t>(c);
  return text;
}

class BadTextInput : public ::testing::TestWithParam<TBadTextCase> {
 protected:
  void SetUp() override {
    if (!UniscribeLoaded()) GTEST_SKIP() << "no Uniscribe on this system";
  }
};

TEST_P(BadTextInput, FormatsWithWorkLinearInTheText) {
  const TBadTextCase& c = GetParam();
  const TWork small = FormatOneParagraph(c.Make(c.N));
  const TWork large = FormatOneParagraph(c.Make(2 * c.N));
  EXPECT_GE(large.Lines, small.Lines);
  // Twice the text: about twice the measured characters and the analyses, never the square.
  EXPECT_LE(large.Measured, 3 * small.Measured + 1000)
      << small.Measured << " characters measured, then " << large.Measured;
  EXPECT_LE(large.Analyses, 3 * small.Analyses + 10)
      << small.Analyses << " analyses, then " << large.Analyses;
}

void PrintTo(const TBadTextCase& c, std::ostream* os) { *os << c.Name; }

INSTANTIATE_TEST_SUITE_P(Texts, BadTextInput,
                         ::testing::Values(TBadTextCase{"AlternatingScripts", AlternatingScripts, 1500},
                                           TBadTextCase{"MarksOnOneLetter", MarksOnOneLetter, 5000},
                                           TBadTextCase{"CJKWithoutBreaks", CJKWithoutBreaks, 10000},
                                           TBadTextCase{"EveryCodeUnit", EveryCodeUnit, 32767}),
                         [](const ::testing::TestParamInfo<TBadTextCase>& i) {
                           return std::string(i.param.Name);
                         });

}  // namespace
