// The DLL as the host sees it: its exports, the detect string through the export, which names
// it opens, handles that are not its viewers, printing, and unloading.
#include <filesystem>
#include <fstream>

#include "plugin/PluginHost.h"

namespace lectara::test {
namespace {

using ExportsTest = PluginHostTest;

TEST_F(ExportsTest, DetectStringThroughTheExportRespectsTheBuffer) {
  const std::wstring full = L"EXT=\"LMF\" & [0]=\"-\" & [1]=\"8\" & [2]=\" \" & [3]=\"1\"";
  // The full string has 49 characters, so 50 is the smallest size that holds it with its
  // terminator; 49 already loses the last character.
  for (const int32_t maxLen : {1024, 50, 49, 10, 1, 0}) {
    SCOPED_TRACE(maxLen);
    std::wstring buffer(1100, L'#');
    // Starting one element in leaves a # before the buffer, so a write in front of it shows as
    // well as one past its end.
    FHost->Exports().ListGetDetectStringW(buffer.data() + 1, maxLen);
    const size_t copied = maxLen <= 0 ? 0 : std::min<size_t>(full.size(), maxLen - 1);
    // The terminator counts as written: a size of 10 gives 9 characters and 10 touched elements,
    // while a size of 0 touches none.
    const size_t written = maxLen <= 0 ? 0 : copied + 1;
    EXPECT_EQ(buffer[0], L'#');
    EXPECT_EQ(buffer.substr(1, copied), full.substr(0, copied));
    EXPECT_EQ(buffer.find_first_not_of(L'#', 1 + written), std::wstring::npos);
  }
  EXPECT_EQ(FHost->DetectString(), full);
}

TEST_F(ExportsTest, TheSampleMatchesTheDetectStringAndOtherFilesDoNot) {
  EXPECT_TRUE(FHost->Detects(SamplePath()));
  const std::wstring dir = std::filesystem::temp_directory_path().wstring();
  // Each file meets only half of the condition: this one has the extension but other leading
  // bytes, the next one the bytes but another extension. The streams are temporaries, closed at
  // the end of their statements, so the files are complete before the host reads them.
  std::ofstream(std::filesystem::path(dir + L"/lectara-detect.lmf")) << "hello";
  std::ofstream(std::filesystem::path(dir + L"/lectara-detect.txt")) << "-8 1 x";
  EXPECT_FALSE(FHost->Detects(dir + L"/lectara-detect.lmf"));
  EXPECT_FALSE(FHost->Detects(dir + L"/lectara-detect.txt"));
  std::filesystem::remove(dir + L"/lectara-detect.lmf");
  std::filesystem::remove(dir + L"/lectara-detect.txt");
}

TEST_F(ExportsTest, NamesWithoutTheLMFExtensionOpenNothing) {
  const std::wstring dir = std::filesystem::temp_directory_path().wstring();
  // In the last name the dot belongs to a folder, so the extension has to be looked for after the
  // final backslash.
  for (const std::wstring name : {L"x.txt", L"x.lmf.txt", L"noextension", L"d.lmf\\x"}) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_EQ(FHost->Open(dir + L"\\" + name), nullptr);
    EXPECT_EQ(ChildWindowCount(), 0);
  }
  EXPECT_EQ(FHost->Exports().ListLoadW(FHost->Window(), nullptr, 0), nullptr);
  EXPECT_EQ(ChildWindowCount(), 0);
}

TEST_F(ExportsTest, HandlesThatAreNotViewersAnswerOneAndAreLeftAlone) {
  HWND closed = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, FHost->Window(),
                                  nullptr, nullptr, nullptr);
  ::DestroyWindow(closed);
  HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, FHost->Window(),
                                 nullptr, nullptr, nullptr);
  // The handles are null, a made-up value, a destroyed window, a living window of another class
  // and the viewers' own parent.
  const HWND handles[] = {nullptr, reinterpret_cast<HWND>(0x12345678), closed, other,
                          FHost->Window()};
  const auto& e = FHost->Exports();
  for (HWND wnd : handles) {
    EXPECT_EQ(e.ListSendCommand(wnd, 3, 0), 1);
    EXPECT_EQ(e.ListSendCommand(wnd, 4, 50), 1);
    EXPECT_EQ(e.ListSearchTextW(wnd, L"x", 0), 1);
    // Closing answers nothing, so its effect is checked after the loop: the two living windows
    // must still exist.
    e.ListCloseWindow(wnd);
  }
  EXPECT_TRUE(::IsWindow(other));
  EXPECT_TRUE(::IsWindow(FHost->Window()));
  ::DestroyWindow(other);
}

TEST_F(ExportsTest, PrintingAnswersOneWithoutADialog) {
  RECT margins{10, 10, 10, 10};
  EXPECT_EQ(FHost->Exports().ListPrintW(nullptr, L"x.lmf", L"", 0, &margins), 1);
}

TEST_F(ExportsTest, TheLibraryUnloadsAndLoadsAgainInOneProcess) {
  for (int round = 0; round < 3; ++round) {
    FHost->UnloadPlugin();
    // The module handle is null only once the DLL has really left the process; a reference still
    // held would keep it loaded and make the next round reuse the old instance.
    EXPECT_EQ(::GetModuleHandleW(PluginDllPath()), nullptr);
    // The load is asserted because the call below goes through the exports of the library just
    // loaded.
    ASSERT_TRUE(FHost->LoadPlugin(PluginDllPath()));
    // The first export call starts the library each time.
    EXPECT_EQ(FHost->Exports().ListSendCommand(nullptr, 1, 0), 1);
  }
}

}  // namespace
}  // namespace lectara::test
