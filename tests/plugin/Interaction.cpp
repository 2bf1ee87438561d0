// Searching, copying, hyperlinks and what the window shows, through the DLL in our host.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "common/ClipboardReadBack.h"
#include "platform/Graphics.h"
#include "plugin/PluginDocuments.h"
#include "plugin/PluginHost.h"

namespace lectara::test {
namespace {

bool ClipboardHasLMF() {
  return ::IsClipboardFormatAvailable(::RegisterClipboardFormatW(L"Lumetra Format")) != 0;
}

// ---- Search ----

class SearchTest : public PluginHostTest {
 protected:
  void SetUp() override {
    PluginHostTest::SetUp();
    // Each occurrence has its own letter case, so the copied match tells which one it was.
    FFile.Write(DocumentBytes([](TCustomLMData& doc) { doc.AddNL(L"Foo bar FOObar fOo", 0, 0); }));
  }
  // Searches, then copies the match and answers it ("" when the search failed).
  std::wstring Find(const std::wstring& text, int32_t flags) {
    SetClipboardText(L"sentinel");
    if (FHost->Search(text, flags) != 0) return L"";
    FHost->Pump();
    EXPECT_EQ(FHost->SendCommand(1, 0), 0);
    return ClipboardText();
  }
  TTempFile FFile{L"lectara-search.lmf"};
};

TEST_F(SearchTest, FlagsChooseCaseWordsAndDirection) {
  const struct {
    const wchar_t* Text;
    int32_t Flags;
    const wchar_t* Found;  // "" when nothing is found
  } steps[] = {
      {L"foo", 0, L"Foo"}, {L"foo", 0, L"FOO"},
      {L"foo", 8, L"Foo"},  // back from a forward match: the previous one
      {L"foo", 0, L"FOO"},  // forward from a backward match: the next one
      {L"foo", 0, L"fOo"}, {L"foo", 0, L""},
  };
  ASSERT_NE(FHost->Open(FFile.Path()), nullptr);
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Find(steps[i].Text, steps[i].Flags), steps[i].Found);
  }
}

TEST_F(SearchTest, WholeWordsMatchCaseAndMisses) {
  ASSERT_NE(FHost->Open(FFile.Path()), nullptr);
  EXPECT_EQ(Find(L"foo", 4), L"Foo");
  EXPECT_EQ(Find(L"foo", 4), L"fOo");  // "FOObar" is not a whole word
  FHost->Close();
  ASSERT_NE(FHost->Open(FFile.Path()), nullptr);
  EXPECT_EQ(Find(L"FOO", 2), L"FOO");
  EXPECT_EQ(Find(L"FOO", 2), L"");
  EXPECT_EQ(FHost->Search(L"absent", 0), 1);
  EXPECT_EQ(FHost->Search(L"", 0), 1);
  EXPECT_EQ(FHost->Exports().ListSearchTextW(FHost->Viewer(), nullptr, 0), 1);
}

// ---- Copy ----

using CopyTest = PluginHostTest;

TEST_F(CopyTest, SelectAllThenCopyGivesTextAndTheLMFBlock) {
  TTempFile file(L"lectara-copy.lmf");
  file.Write(DocumentBytes([](TCustomLMData& doc) {
    doc.AddNL(L"Первая строка", 0, 0);
    doc.AddNL(L"second line", 0, 0);
  }));
  ASSERT_NE(FHost->Open(file.Path()), nullptr);
  SetClipboardText(L"sentinel");
  EXPECT_EQ(FHost->SendCommand(1, 0), 0);  // nothing selected: the clipboard is kept
  EXPECT_EQ(ClipboardText(), L"sentinel");
  EXPECT_EQ(FHost->SendCommand(3, 0), 0);
  EXPECT_EQ(FHost->SendCommand(1, 0), 0);
  EXPECT_EQ(ClipboardText(), L"Первая строка\r\nsecond line");
  EXPECT_TRUE(ClipboardHasLMF());
}

TEST_F(CopyTest, CopyPutsRichTextOfTheSelection) {
  TTempFile file(L"lectara-copy-rtf.lmf");
  file.Write(DocumentBytes([](TCustomLMData& doc) {
    doc.AddNL(L"\u041f\u0435\u0440\u0432\u0430\u044f", 0, 0);
    doc.AddNL(L"second {line}", 0, 0);
  }));
  ASSERT_NE(FHost->Open(file.Path()), nullptr);
  SetClipboardText(L"sentinel");
  EXPECT_EQ(FHost->SendCommand(3, 0), 0);
  EXPECT_EQ(FHost->SendCommand(1, 0), 0);
  const std::vector<uint8_t> block = ReadBack(::RegisterClipboardFormatW(L"Rich Text Format"));
  const std::string rtf(block.begin(), block.end());
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
  EXPECT_NE(rtf.find("\\u1055 "), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("second \\{line\\}\\par}"), std::string::npos) << rtf;
}

TEST_F(CopyTest, AClipboardHeldByAnotherThreadAnswersOneAndKeepsItsText) {
  TTempFile file(L"lectara-copy-busy.lmf");
  file.Write(DocumentBytes([](TCustomLMData& doc) { doc.AddNL(L"text", 0, 0); }));
  ASSERT_NE(FHost->Open(file.Path()), nullptr);
  SetClipboardText(L"sentinel");
  std::atomic<int> stage{0};
  std::thread holder([&] {
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr,
                                   nullptr);
    stage = ::OpenClipboard(owner) ? 1 : -1;
    while (stage == 1) ::Sleep(1);
    ::CloseClipboard();
    ::DestroyWindow(owner);
  });
  while (stage == 0) ::Sleep(1);
  ASSERT_EQ(stage, 1);
  EXPECT_EQ(FHost->SendCommand(3, 0), 0);
  EXPECT_EQ(FHost->SendCommand(1, 0), 1);
  stage = 2;
  holder.join();
  EXPECT_EQ(ClipboardText(), L"sentinel");
  EXPECT_TRUE(::IsWindow(FHost->Viewer()));
}

// Switching word wrap as the host does (new parameters) lays every line out again: the match
// a search selected stays selected, so the next copy gives it, whichever way it switches.
TEST_F(CopyTest, SwitchingWordWrapKeepsTheFoundMatchSelected) {
  TTempFile file(L"lectara-wrap-switch.lmf");
  file.Write(DocumentBytes([](TCustomLMData& doc) {
    auto wide = std::make_unique<TBitmap>(1200, 20, TPixelFormat::pf24bit);
    doc.AddPictureEx("wide", wide.release(), 0, lmvaBaseline);
    for (int n = 1; n <= 60; ++n)
      doc.AddNL(L"Paragraph " + std::to_wstring(n) +
                    L" of a document whose lines wrap when the window is narrower than the "
                    L"widest picture, which most windows are.",
                0, 0);
  }));
  FHost->Resize(600, 400);
  for (const int32_t shown : {0, 1}) {
    SCOPED_TRACE(shown);
    ASSERT_NE(FHost->Open(file.Path(), shown), nullptr);
    ASSERT_EQ(FHost->Search(L"Paragraph 30 of", 0), 0);
    FHost->Pump();
    EXPECT_EQ(FHost->SendCommand(2, 1 - shown), 0);
    FHost->Pump();
    SetClipboardText(L"sentinel");
    EXPECT_EQ(FHost->SendCommand(1, 0), 0);
    EXPECT_EQ(ClipboardText(), L"Paragraph 30 of");
    FHost->Close();
  }
}

// ---- Hyperlinks ----

// A URL scheme whose handler is a program that logs each of its runs. The scheme is
// registered in the classes every program reads (on Wine the machine's: Wine does not merge
// the user's classes into them); the handler also stands in for a program a link might name.
class HyperlinkTest : public PluginHostTest {
 protected:
  void SetUp() override {
    PluginHostTest::SetUp();
    std::filesystem::copy_file(std::filesystem::path(L"" LECTARA_LINK_HANDLER),
                               std::filesystem::path(FHandler.Path()),
                               std::filesystem::copy_options::overwrite_existing);
    const std::wstring command = L"\"" + FHandler.Path() + L"\" \"%1\"";
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CLASSES_ROOT, Scheme, L"URL Protocol", REG_SZ, L"", 2),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CLASSES_ROOT,
                                (std::wstring(Scheme) + L"\\shell\\open\\command").c_str(), nullptr,
                                REG_SZ, command.c_str(),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, Scheme);
    PluginHostTest::TearDown();
  }
  // Opens a document whose first line is a hyperlink to target and clicks it near its start;
  // the viewer handles the jump it posts when handleJump is set.
  void OpenAndClick(const std::wstring& target, bool handleJump = true) {
    FFile.Write(DocumentBytes([&](TCustomLMData& doc) {
      TFontInfo* link = doc.GetLMStyle()->GetTextStyles().AddFont(L"Arial", 14, clBlue, clNone, {});
      link->SetJump(true);
      doc.AddNLTag(L"link link link link link", doc.GetLMStyle()->GetTextStyles().Count() - 1, 0,
                   target);
      doc.AddNL(L"after", 0, 0);
    }));
    ASSERT_NE(FHost->Open(FFile.Path()), nullptr);
    FHost->Pump();
    const LPARAM at = MAKELPARAM(30, 14);
    ::SendMessageW(FHost->Viewer(), WM_MOUSEMOVE, 0, at);
    ::SendMessageW(FHost->Viewer(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(FHost->Viewer(), WM_LBUTTONUP, 0, at);
    if (handleJump) FHost->Pump();
  }
  // The handler's runs (their command lines), once one with lastLine has been logged; the
  // handler is a new process, so this waits for it with the host's messages handled.
  std::vector<std::string> RunsUntil(const std::string& lastLine) {
    std::vector<std::string> runs;
    PumpUntil([&] {
      runs.clear();
      std::ifstream in(std::filesystem::path(FLog.Path()));
      for (std::string line; std::getline(in, line);) runs.push_back(line);
      return std::find(runs.begin(), runs.end(), lastLine) != runs.end();
    });
    return runs;
  }
  static constexpr const wchar_t* Scheme = L"lectara-test";
  TTempFile FFile{L"lectara-link.lmf"};
  TTempFile FHandler{L"lectara-link-handler.exe"};
  TTempFile FLog{L"lectara-link-handler.exe.log"};
};

TEST_F(HyperlinkTest, AClickOnALinkStartsTheHandlerOfItsScheme) {
  OpenAndClick(L"lectara-test:ping");
  EXPECT_EQ(RunsUntil("\"lectara-test:ping\""), std::vector<std::string>{"\"lectara-test:ping\""});
}

// A run killed partway leaves the handler's log behind; the next run's log starts empty.
TEST(TempFileTest, AFileLeftByAKilledRunIsGoneWhenTheNextRunNamesIt) {
  const std::filesystem::path left = std::filesystem::temp_directory_path() / L"lectara-left.log";
  std::ofstream(left) << "\"lectara-test:ping\"\n";
  ASSERT_TRUE(std::filesystem::exists(left));
  const TTempFile log(L"lectara-left.log");
  EXPECT_FALSE(std::filesystem::exists(left));
}

TEST_F(HyperlinkTest, EmptyAndProgramTargetsAndAClosedViewersClickRunNothing) {
  std::wstring handlerUrl = L"file:///" + FHandler.Path();
  std::replace(handlerUrl.begin(), handlerUrl.end(), L'\\', L'/');
  const struct {
    std::wstring Target;
    bool CloseBeforeTheJump;
  } clicks[] = {
      {L"", false},
      {FHandler.Path(), false},
      {handlerUrl, false},
      {L"lectara-test:closed", true},  // the pending jump goes with the viewer
  };
  for (const auto& click : clicks) {
    OpenAndClick(click.Target, !click.CloseBeforeTheJump);
    FHost->Close();
    FHost->Pump();
  }
  // A link that runs, clicked last: a run started by a click before it would be logged first.
  OpenAndClick(L"lectara-test:last");
  EXPECT_EQ(RunsUntil("\"lectara-test:last\""), std::vector<std::string>{"\"lectara-test:last\""});
}

// ---- Screen ----

using ScreenTest = PluginHostTest;

int CountInk(const tools::TScreenshot& shot) {
  // Pixels clearly darker than the white page: text, lines and pictures.
  int ink = 0;
  for (int32_t y = 4; y < shot.Height - 4; ++y)
    for (int32_t x = 4; x < shot.Width - 24; ++x) {
      const uint32_t p = shot.At(x, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 160) ++ink;
    }
  return ink;
}

TEST_F(ScreenTest, TheSampleShowsAndScrollingChangesThePicture) {
  ASSERT_NE(FHost->Open(SamplePath(), 1), nullptr);
  FHost->Resize(520, 380);
  FHost->Pump();
  const tools::TScreenshot top = FHost->Screenshot();
  ASSERT_GT(top.Width, 0);
  EXPECT_GT(CountInk(top), 500);
  EXPECT_EQ(FHost->SendCommand(4, 100), 0);
  FHost->Pump();
  const tools::TScreenshot end = FHost->Screenshot();
  EXPECT_GT(CountInk(end), 500);
  EXPECT_NE(top.Pixels, end.Pixels);
}

}  // namespace
}  // namespace lectara::test
