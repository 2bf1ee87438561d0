// The RTF keyword table, its search and the dispatch of control words.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "tests/rtfreader/RTFTestReader.h"

namespace lectara {
namespace {

using rtftest::TRecordingReader;

TEST(RTFKeywords, TableContents) {
  const auto& t = RTFKeywordTable();
  ASSERT_EQ(t.size(), 400u);
  std::map<TLMRTFKeywordType, int> byKind;
  std::set<int32_t> numbers;
  for (const TLMRTFsymbol& s : t) {
    ++byKind[s.Kwd];
    if (s.Kwd == rtf_kwd_Prop) numbers.insert(s.Idx);
  }
  // The five kinds add up to 10 + 14 + 3 + 59 + 314 = 400, so no record is of another kind.
  EXPECT_EQ(byKind[rtf_kwd_Char], 10);
  EXPECT_EQ(byKind[rtf_kwd_WideChar], 14);
  EXPECT_EQ(byKind[rtf_kwd_Spec], 3);
  EXPECT_EQ(byKind[rtf_kwd_Dest], 59);
  EXPECT_EQ(byKind[rtf_kwd_Prop], 314);
  // Keywords can share a number: 314 records use only 189. From 0 to 201 there are 202 numbers, so
  // 13 are free, and three of those are named below.
  EXPECT_EQ(numbers.size(), 189u);
  for (int unused : {121, 123, 184}) EXPECT_EQ(numbers.count(unused), 0u) << unused;
  EXPECT_EQ(*numbers.begin(), 0);
  EXPECT_EQ(*numbers.rbegin(), 201);
}

TEST(RTFKeywords, SortedUniqueAndEveryRecordFound) {
  const auto& t = RTFKeywordTable();
  for (size_t i = 1; i < t.size(); ++i) {
    const std::string_view a = t[i - 1].Keyword, b = t[i].Keyword;
    // The order must be strict, so two equal keywords fail here as well. The bisection relies on
    // it.
    EXPECT_TRUE(std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                             [](char x, char y) {
                                               return static_cast<uint8_t>(x) < static_cast<uint8_t>(y);
                                             }))
        << a << " before " << b;
  }
  for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(FindKeyword(t[i].Keyword), static_cast<int>(i)) << t[i].Keyword;
  // The ends, which only the check after the bisection compares.
  EXPECT_STREQ(t.front().Keyword, "\n");
  EXPECT_STREQ(t.back().Keyword, "~");
  // "~~" sorts after the last record, the empty word and the tab before the first; the others fall
  // between the ends.
  for (const char* unknown : {"PAR", "", "~~", "\t", "zz", "a", "lumetratbwtwx"})
    EXPECT_EQ(FindKeyword(unknown), -1) << unknown;
}

struct TDispatchCase {
  const char* name;
  std::string rtf;
  std::string events;
};

TEST(RTFKeywords, Dispatch) {
  // An unknown word skips its group only while the star is still pending. In the last row \b has
  // used the star up, so \foo is merely ignored and x stays.
  const TDispatchCase kCases[] = {
      {"default parameter", "{\\b\\probe\\b0\\b5\\probe\\ulnone5\\ul\\probe\\ulnone5\\probe}",
       "probe:1 probe:1 probe:5 probe:1 end"},
      {"wide characters without unicode handler", "{\\emdash\\zwj\\bullet}", "end T[\\x97\\x95]N"},
      {"without a unicode handler the fallback is text", "{\\uc1\\u8226\\bullet x}", "end T[\\x95x]N"},
      {"unknown after star skips the group", "{a{\\*\\PAR b}c}", "end T[ac]N"},
      {"unknown without star is ignored", "{a{\\PAR b}c}", "T[ab]N end T[c]C"},
      {"star then known keyword clears the flag", "{{\\*\\b\\foo x}}", "T[x]N end"},
  };
  for (const TDispatchCase& c : kCases) {
    TRecordingReader r;
    r.Probe = [](TLMRTFReader& rd) {
      const auto& cp = rd.RTFState().CharProps();
      return std::to_string(int(cp.Style.Contains(TFontStyle::fsBold)) +
                            4 * int(cp.Style.Contains(TFontStyle::fsUnderline)));
    };
    EXPECT_EQ(r.Read(c.rtf), rtf_ec_OK) << c.name;
    EXPECT_EQ(r.Joined(), c.events) << c.name;
  }
}

TEST(RTFKeywords, WideCharacterCountsAsSkippedFallback) {
  TRecordingReader r;
  r.EnableUnicode();
  EXPECT_EQ(r.Read("{\\uc1\\u8226\\bullet x\\emdash}"), rtf_ec_OK);
  EXPECT_EQ(r.Joined(), "U[\\u2022]N T[x]C end U[\\u2014]C");
}

TEST(RTFKeywords, TranslatedKeywordReplacesItsEffect) {
  TRecordingReader r;
  r.Reader.OnTranslateKeyword = [](TLMRTFReader&, const TLMAnsiString& kw, int32_t, bool, TLMAnsiString& text,
                                   bool& doDefault) {
    if (kw == "par") {
      text = "abc";
      // Turns the paragraph break off. The replacement then joins the text around it, x + abc + y,
      // in one run.
      doDefault = false;
    }
  };
  EXPECT_EQ(r.Read("{x\\par y}"), rtf_ec_OK);
  EXPECT_EQ(r.Joined(), "end T[xabcy]N");
}

TEST(RTFKeywords, LongestKeywordBoundsTheKeptLetters) {
  EXPECT_EQ(RTFMaxKeywordLength(), std::strlen("listoverridestartat"));
}

}  // namespace
}  // namespace lectara
