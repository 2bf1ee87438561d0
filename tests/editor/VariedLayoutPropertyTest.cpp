// Partial reformatting over paragraphs of every kind of spacing, alignment and indent, with
// hidden text, objects aligned to the line box or the baseline and floating pictures: text
// edited in seeded random documents and laid out again in part gives what a full format gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "EditScript.h"
#include "common/HiddenTextStyle.h"

namespace lectara::edittest {
namespace {

// Text styles 3 hidden, 4 superscript, 5 raised by 30 % and larger; paragraph styles 3 centred,
// 4 justified at 150 %, 5 right-aligned of an exact height, 6 indented of at least a height,
// 7 not wrapping, 8 distributed with space between lines and around it.
void PrepareVariedSheet(TLMStyle& Sheet) {
  TFontInfos& text = Sheet.GetTextStyles();
  while (text.Count() < 6) text.Add();
  test::MakeHiddenTextStyle(*text.Items(3));
  text.Items(4)->SetUnicode(false);
  text.Items(4)->SetSubSuperScriptType(lmsssSuperScript);
  text.Items(5)->SetUnicode(false);
  text.Items(5)->SetVShift(30);
  text.Items(5)->SetSize(16);
  TParaInfos& paras = Sheet.GetParaStyles();
  while (paras.Count() < 9) paras.Add();
  paras.Items(3)->SetAlignment(lmaCenter);
  paras.Items(4)->SetAlignment(lmaJustify);
  paras.Items(4)->SetLineSpacingType(lmlsPercent);
  paras.Items(4)->SetLineSpacing(150);
  paras.Items(5)->SetAlignment(lmaRight);
  paras.Items(5)->SetLineSpacingType(lmlsLineHeightExact);
  paras.Items(5)->SetLineSpacing(14);
  paras.Items(6)->SetLeftIndent(20);
  paras.Items(6)->SetFirstIndent(-10);
  paras.Items(6)->SetRightIndent(15);
  paras.Items(6)->SetLineSpacingType(lmlsLineHeightAtLeast);
  paras.Items(6)->SetLineSpacing(18);
  TLMParaOptions nowrap = paras.Items(7)->GetOptions();
  nowrap.Include(lmpaoNoWrap);
  paras.Items(7)->SetOptions(nowrap);
  paras.Items(8)->SetAlignment(lmaDistribute);
  paras.Items(8)->SetLineSpacingType(lmlsSpaceBetween);
  paras.Items(8)->SetLineSpacing(4);
  paras.Items(8)->SetSpaceBefore(3);
  paras.Items(8)->SetSpaceAfter(5);
}

std::string Words(TRandom& r) {
  static const char* const words[] = {"a",
                                      "word",
                                      "longer",
                                      "x",
                                      "wrapping",
                                      "text",
                                      "of",
                                      "paragraphs,",
                                      "to",
                                      "see",
                                      "Supercalifragilistic",
                                      "ok",
                                      "the",
                                      "and",
                                      "lines"};
  std::string s;
  const int n = r.Between(0, 12);
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += words[r.Below(15)];
  }
  if (r.Chance(20)) s += ' ';
  return s;
}

void BuildRandom(TEditFixture& F, TRandom& r) {
  TLMEditLMData& d = F.Data();
  const int paras = r.Between(2, 9);
  for (int p = 0; p < paras; ++p) {
    const int paraNo = r.Below(9);
    const int items = r.Between(1, 4);
    for (int i = 0; i < items; ++i) {
      const int para = i == 0 ? paraNo : -1;
      const int kind = r.Below(10);
      if (kind < 6 || i == 0) {
        const std::string s = Words(r);
        // Text styles 0 to 5, the UTF-16 style 2 less often (the edits change 8-bit text).
        d.AddNL(std::wstring(s.begin(), s.end()), r.Below(6) == 2 ? 0 : r.Below(6), para);
        if (i > 0 && r.Chance(15)) d.GetItem(d.GetItemCount() - 1)->SetBR(true);
      } else if (kind < 9) {
        static const TLMVAlign aligns[] = {lmvaBaseline, lmvaMiddle, lmvaAbsTop, lmvaAbsBottom,
                                           lmvaAbsMiddle};
        d.AddPictureExTag("pic", SmallPicture(r.Between(4, 60), r.Between(4, 40)), para,
                          aligns[r.Below(5)], L"");
      } else {
        d.AddPictureExTag("float", SmallPicture(r.Between(20, 90), r.Between(10, 80)), para,
                          r.Chance(50) ? lmvaLeft : lmvaRight, L"");
      }
    }
  }
}

// LECTARA_VARIED_SEEDS=FIRST-LAST (or a count from 1) runs other seeds than the first 300.
void SeedRange(uint32_t& First, uint32_t& Last) {
  First = 1;
  Last = 300;
  if (const char* env = std::getenv("LECTARA_VARIED_SEEDS")) {
    char* end = nullptr;
    const unsigned long a = std::strtoul(env, &end, 10);
    if (end && *end == '-') {
      First = static_cast<uint32_t>(std::max(1ul, a));
      Last = static_cast<uint32_t>(std::strtoul(end + 1, nullptr, 10));
    } else if (a > 0) {
      Last = static_cast<uint32_t>(a);
    }
  }
}

// Seed's document edited six times, each edit laid out in part: false where a partial layout
// differed from a full format (reported).
bool PartialEqualsFullForSeed(uint32_t Seed) {
  TEditFixture f(static_cast<int>(180 + Seed * 37 % 300), 4000);
  PrepareVariedSheet(*f.Style);
  TRandom r(Seed);
  BuildRandom(f, r);
  f.Format();
  TLMEditLMData& d = f.Data();
  for (int step = 0; step < 6 && !f.Failed; ++step) {
    const int32_t i = r.Below(d.GetItemCount());
    TCustomLMItemInfo* item = d.GetItem(i);
    if (item->StyleNo < 0 || item->ItemOptions.Contains(TLMItemOption::lmioUnicode)) continue;
    int32_t s = -1, e = -1;
    d.Item2FirstDrawItem(i, s);
    d.Item2LastDrawItem(i, e);
    if (s < 0 || e < 0) continue;
    const std::string t = Words(r);
    d.Do_ChangeTextR(i, TLMRawByteString(t.begin(), t.end()));
    // A change of the document's width lays everything out again, as the editor does.
    if (d.DocumentWidthChanges()) {
      f.Format();
      continue;
    }
    d.FormatParas(s, e, 0);
    f.ExpectPartialEqualsFull("seed " + std::to_string(Seed) + " step " + std::to_string(step) +
                              " item " + std::to_string(i));
  }
  return !f.Failed;
}

TEST(VariedLayoutProperty, EditedTextLaidOutInPartEqualsAFullFormat) {
  int failures = 0;
  uint32_t first = 1, last = 300;
  SeedRange(first, last);
  for (uint32_t seed = first; seed <= last && failures < 3; ++seed)
    if (!PartialEqualsFullForSeed(seed)) ++failures;
  EXPECT_EQ(failures, 0);
}

// Seeds beyond the first 300 that found a difference once.
TEST(VariedLayoutProperty, SeedsThatFoundADifference) {
  struct TCase {
    uint32_t Seed;
    const char* Shape;
  };
  const TCase cases[] = {
      // A paragraph of a fixed line height begins in hidden text at the document's start and
      // goes on after a hidden line break into the hidden start of the next paragraph: the
      // lines after the break are laid out in the first paragraph's style.
      {24872, "a picture after the break, the text after it changed"},
      {26317, "raised text after the break, the line before it changed"},
      // The same paragraph going on in a line past a hidden paragraph start: the line is laid
      // out in the first paragraph's style and finished in the second's.
      {13732, "objects aligned to the line box, the paragraph after the line changed"},
      // A floating box starts a line of raised text: the line ends at its baseline, below
      // the text.
      {14825, "the paragraph after the line changed"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Shape);
    EXPECT_TRUE(PartialEqualsFullForSeed(c.Seed)) << c.Seed;
  }
}

}  // namespace
}  // namespace lectara::edittest
