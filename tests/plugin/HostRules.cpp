// The plug-in's boundary rules: detect string copies, file names, percentages, and which
// hyperlink targets reach the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "plugin/Lectara.Host.h"

namespace lectara {
namespace {

TEST(PluginHostRules, DetectStringCopiesAtMostTheBufferLessOne) {
  const std::wstring full(LMDetectString);
  // The sizes 50 and 49 below are chosen around this length, so a changed detect string stops the
  // test here and they must be chosen again.
  ASSERT_EQ(full.size(), 49u);
  for (const int32_t maxLen : {1024, 50, 49, 10, 1, 0, -5}) {
    SCOPED_TRACE(maxLen);
    std::wstring buffer(60, L'#');
    // Two # stay in front of the buffer and 58 elements remain from its start. The largest write
    // is 50 elements, so even a size of 1024 leaves 8 of them to check.
    CopyDetectString(buffer.data() + 2, maxLen);
    // A positive size keeps one element for the terminator: 10 copies 9 characters, and 1 copies
    // none but still writes the terminator. Zero and negative sizes write nothing.
    const size_t copied = maxLen <= 0 ? 0 : std::min<size_t>(full.size(), maxLen - 1);
    EXPECT_EQ(buffer.substr(0, 2), L"##");
    EXPECT_EQ(buffer.substr(2, copied), full.substr(0, copied));
    const size_t written = maxLen <= 0 ? 0 : copied + 1;
    if (maxLen > 0) {
      EXPECT_EQ(buffer[2 + copied], L'\0');
    }
    // Nothing beyond the buffer (or at all for an empty one) is touched.
    EXPECT_EQ(buffer.substr(2 + written), std::wstring(58 - written, L'#'));
  }
  CopyDetectString(nullptr, 100);  // no buffer: nothing to do
}

// Case is ignored and the extension must be the whole last one, so .lmfx and .lm fail. A path
// ending in a backslash has an empty last component, and a name that is nothing but .lmf counts.
TEST(PluginHostRules, OnlyTheLMFExtensionOfTheLastComponentIsTaken) {
  const struct {
    const wchar_t* Name;
    bool Taken;
  } cases[] = {
      {L"C:\\docs\\a.lmf", true},
      {L"C:\\docs\\A.LMF", true},
      {L"b.Lmf", true},
      {L"x.txt", false},
      {L"x.lmf.txt", false},
      {L"C:\\docs\\noext", false},
      {L"C:\\d.lmf\\x", false},
      {L"C:\\d.lmf\\", false},
      {L"", false},
      {L".lmf", true},
      {L"x.lmfx", false},
      {L"x.lm", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasLMFExtension(c.Name), c.Taken) << c.Name;
  EXPECT_FALSE(HasLMFExtension(nullptr));
}

// The result is rounded, not cut off: 333 of 1000 gives 33, but 335 gives 34. A height of zero or
// less gives 100 whatever the position, and INT32_MAX is there because a hundred times it no
// longer fits in 32 bits.
TEST(PluginHostRules, PercentIsClampedAndAnEmptyDocumentReportsAHundred) {
  const struct {
    int32_t Y, Height, Percent;
  } cases[] = {
      {500, 1000, 50}, {1000, 1000, 100}, {2000, 1000, 100},   {0, 1000, 0},
      {333, 1000, 33}, {335, 1000, 34},   {100, 0, 100},       {0, 0, 100},
      {-50, 1000, 0},  {5, -10, 100},     {INT32_MAX, 1, 100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScrollPercent(c.Y, c.Height), c.Percent) << c.Y << " of " << c.Height;
}

TEST(PluginHostRules, PercentWParamCarriesTheMarkerSignExtended) {
  // 42 is 0x2A, so the low word holds the percentage, the high word the marker 0xFFFE, and
  // together they make 0xFFFE002A.
  const WPARAM w = PercentWParam(42);
  EXPECT_EQ(LOWORD(w), 42);
  EXPECT_EQ(HIWORD(w), 0xFFFE);
  // The high word makes the 32-bit value negative; on x64 the upper half is all ones.
  EXPECT_EQ(static_cast<INT_PTR>(w), static_cast<INT_PTR>(static_cast<int32_t>(0xFFFE002A)));
  // With a 32-bit WPARAM the cast below would fill the upper half with zeros, so the check only
  // holds on 64-bit builds.
  if (sizeof(WPARAM) == 8) {
    EXPECT_EQ(static_cast<uint64_t>(w) >> 32, 0xFFFFFFFFu);
  }
}

// Real files in a temporary folder, because the answer for a local path depends on whether it
// exists and on what kind of file it names.
class PluginShellTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    FDir = std::wstring(dir) + L"lectara-shell-targets";
    ::CreateDirectoryW(FDir.c_str(), nullptr);
    std::ofstream(std::filesystem::path(FDir + L"\\notes.txt")) << "x";
    std::ofstream(std::filesystem::path(FDir + L"\\tool.exe")) << "MZ";
    std::ofstream(std::filesystem::path(FDir + L"\\README")) << "x";
  }
  void TearDown() override {
    // RemoveDirectoryW only removes an empty folder, so a file added in SetUp must be listed here
    // too, or the folder stays behind.
    for (const wchar_t* name : {L"\\notes.txt", L"\\tool.exe", L"\\README"})
      ::DeleteFileW((FDir + name).c_str());
    ::RemoveDirectoryW(FDir.c_str());
  }
  std::wstring FDir;
};

TEST_F(PluginShellTargets, ProgramsAreRefusedDocumentsAndUrlsPass) {
  std::wstring url = FDir;
  // File URLs are written with forward slashes, so the folder needs this second spelling.
  for (wchar_t& c : url)
    if (c == L'\\') c = L'/';
  const struct {
    std::wstring Target;
    const wchar_t* Passed;  // what reaches the shell; null when refused
  } cases[] = {
      {L"", nullptr},
      {L"   ", nullptr},
      {L"https://example.com/a?b=c", L"https://example.com/a?b=c"},
      {L"http://example.com/setup.exe", L"http://example.com/setup.exe"},
      {L"mailto:someone@example.com", L"mailto:someone@example.com"},
      {L"someone@example.com", L"mailto:someone@example.com"},
      {L"www.example.com", L"http://www.example.com"},
      {L"lectara-test:ping", L"lectara-test:ping"},
      {FDir + L"\\notes.txt", nullptr},  // filled below: an existing document opens
      {FDir, nullptr},                   // an existing folder opens
      {FDir + L"\\README", nullptr},     // an existing file without extension opens
      {FDir + L"\\tool.exe", nullptr},
      {FDir + L"\\TOOL.EXE", nullptr},
      {FDir + L"\\tool.exe.", nullptr},
      {FDir + L"\\tool.exe ", nullptr},
      {FDir + L"\\tool.exe::$DATA", nullptr},
      {FDir + L"\\missing.txt", nullptr},
      {L"calc", nullptr},
      {L"notepad.exe", nullptr},
      {L"C:\\windows\\system32\\cmd.exe", nullptr},
      {L"\\\\server\\share\\run.bat", nullptr},
      {L"\\\\server\\share\\script.vbs", nullptr},
      {L"file:///C:/windows/system32/cmd.exe", nullptr},
      {L"file:///C:/windows/system32/cmd%2Eexe", nullptr},
      {L"FILE://server/share/x.cmd", nullptr},
      {L"file:" + url + L"/tool.exe", nullptr},
      {L"file:///" + url + L"/notes.txt", nullptr},
      {L"x.lnk", nullptr},
      {L"evil.ps1", nullptr},
  };
  const std::wstring notes = FDir + L"\\notes.txt";
  const std::wstring readme = FDir + L"\\README";
  const std::wstring notesUrl = L"file:///" + url + L"/notes.txt";
  for (const auto& c : cases) {
    // A null in the table means refused except for these four targets, whose paths are known only
    // at run time; they are expected to pass.
    const bool opens = c.Passed || c.Target == notes || c.Target == FDir || c.Target == readme ||
                       c.Target == notesUrl;
    const std::optional<std::wstring> passed = SafeShellTarget(c.Target);
    EXPECT_EQ(passed.has_value(), opens) << std::string(c.Target.begin(), c.Target.end());
    if (passed) {
      EXPECT_EQ(*passed, c.Passed ? std::wstring(c.Passed) : c.Target);
    }
  }
}

}  // namespace
}  // namespace lectara
