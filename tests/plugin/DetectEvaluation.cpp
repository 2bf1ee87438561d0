// The lister host's reading of detect strings, which the end-to-end tests rely on.
#include <gtest/gtest.h>

#include "tools/ListerHost.h"

namespace lectara::tools {
namespace {

// An incomplete or empty detect string answers false even when a term in it holds, as the row
// ending in a bare & shows for a file that does have the extension.
TEST(ListerHostDetect, TermsOperatorsAndBadStrings) {
  const std::vector<uint8_t> lmf = {'-', '8', ' ', '1', '\r', '\n'};
  // [n] tests the byte at offset n, written as a quoted character or as a number: [0]=45 asks the
  // same as [0]="-". When the data is only "-8", [2] has no byte to compare and the whole match
  // fails.
  const std::wstring ours = L"EXT=\"LMF\" & [0]=\"-\" & [1]=\"8\" & [2]=\" \" & [3]=\"1\"";
  const struct {
    std::wstring Detect, File;
    std::vector<uint8_t> Bytes;
    bool Match;
  } cases[] = {
      {ours, L"C:\\a\\b.lmf", lmf, true},
      {ours, L"C:\\a\\b.LMF", lmf, true},
      {ours, L"C:\\a\\b.txt", lmf, false},
      {ours, L"C:\\a\\b.lmf", {'-', '8', ' ', '2'}, false},
      {ours, L"C:\\a\\b.lmf", {'-', '8'}, false},
      {L"EXT=\"TXT\" | EXT=\"LMF\"", L"x.lmf", {}, true},
      {L"!(EXT=\"LMF\")", L"x.lmf", {}, false},
      {L"[0]=45 & [1]=56", L"x", lmf, true},
      {L"EXT=\"LMF\" &", L"x.lmf", lmf, false},
      {L"EXT=LMF", L"x.lmf", lmf, false},
      {L"", L"x.lmf", lmf, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EvaluateDetectString(c.Detect, c.File, c.Bytes), c.Match)
        << std::string(c.Detect.begin(), c.Detect.end());
}

}  // namespace
}  // namespace lectara::tools
