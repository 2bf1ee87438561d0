// Opening files in viewers through the DLL, the percentages the host receives, word wrap,
// damaged files, and the life of a viewer from ListLoadW to ListCloseWindow.
#include "platform/Win32.h"
// Win32.h first: psapi.h needs its types.
#include <psapi.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/GdiObjects.h"
#include "common/HostileInput.h"
#include "common/StreamBytes.h"
#include "document/LMItem.Rect.h"
#include "platform/Graphics.h"
#include "platform/StdCtrls.h"
#include "plugin/PluginDocuments.h"
#include "plugin/PluginHost.h"

namespace lectara::test {
namespace {

using ViewersTest = PluginHostTest;

std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ShortDocument() {
  return DocumentBytes([](TCustomLMData& doc) { doc.AddNL(L"Foo bar foobar foo", 0, 0); });
}

// A picture wider than the window over one long paragraph: unwrapped, lines run as wide as
// the picture; wrapped, as wide as the window, so the document is taller.
std::string WidePictureAndLongParagraph() {
  return DocumentBytes([](TCustomLMData& doc) {
    auto picture = std::make_unique<TBitmap>(1600, 8, TPixelFormat::pf24bit);
    doc.AddPictureEx("wide", picture.release(), 0, lmvaBaseline);
    std::wstring text;
    for (int i = 0; i < 400; ++i) text += L"word" + std::to_wstring(i) + L" ";
    doc.AddNL(text, 0, 0);
  });
}

// Every viewer the plug-in gives is a visible child window of the host's window.
void ExpectViewerOf(HWND viewer, HWND host) {
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(::IsWindow(viewer));
  EXPECT_EQ(::GetParent(viewer), host);
  EXPECT_NE(::GetWindowLongPtrW(viewer, GWL_STYLE) & WS_CHILD, 0);
}

TEST_F(ViewersTest, ExistingMissingAndUnreadableFilesAllGiveAViewer) {
  TTempFile upper(L"LECTARA-UPPER.LMF");
  upper.Write(ReadFileBytes(SamplePath()));
  TTempFile missing(L"lectara-missing.lmf");
  TTempFile folder(L"lectara-folder.lmf");
  std::filesystem::create_directory(std::filesystem::path(folder.Path()));
  TTempFile locked(L"lectara-locked.lmf");
  locked.Write(ShortDocument());
  // Open for writing elsewhere: the viewer's read, which denies writing to others, fails.
  HANDLE writer =
      ::CreateFileW(locked.Path().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  for (const std::wstring& name :
       {SamplePath(), upper.Path(), missing.Path(), folder.Path(), locked.Path()}) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    ExpectViewerOf(FHost->Open(name), FHost->Window());
    FHost->Pump();
    EXPECT_FALSE(FHost->Percents().empty());
    FHost->Close();
    EXPECT_EQ(ChildWindowCount(), 0);
  }
  ::CloseHandle(writer);
}

TEST_F(ViewersTest, AViewerFillsTheHostsClientAreaBeforeItFormats) {
  // Formatting at the window's real width before the host sizes it: a document is laid out
  // once on opening, not first at a throwaway width.
  HWND viewer = FHost->Exports().ListLoadW(FHost->Window(), SamplePath().c_str(), 1);
  ExpectViewerOf(viewer, FHost->Window());
  RECT host{}, own{};
  ::GetClientRect(FHost->Window(), &host);
  ::GetWindowRect(viewer, &own);
  EXPECT_EQ(own.right - own.left, host.right);
  EXPECT_EQ(own.bottom - own.top, host.bottom);
  FHost->Exports().ListCloseWindow(viewer);
}

TEST_F(ViewersTest, ShortAndEmptyDocumentsReportAHundred) {
  TTempFile shortDoc(L"lectara-short.lmf");
  shortDoc.Write(ShortDocument());
  TTempFile missing(L"lectara-empty.lmf");
  for (const std::wstring& name : {shortDoc.Path(), missing.Path()}) {
    FHost->ClearPercents();
    const HWND viewer = FHost->Open(name);
    ASSERT_NE(viewer, nullptr);
    FHost->Pump();
    ASSERT_FALSE(FHost->Percents().empty());
    // Reports made while the window still had its first small size may be lower; once the
    // host has sized it, the whole document is in view.
    EXPECT_EQ(FHost->Percents().back().Percent, 100);
    for (const tools::TPercentReport& report : FHost->Percents()) {
      EXPECT_GE(report.Percent, 0);
      EXPECT_LE(report.Percent, 100);
      EXPECT_EQ(report.LParam, reinterpret_cast<LPARAM>(viewer));
    }
    FHost->Close();
  }
}

TEST_F(ViewersTest, SetPercentScrollsAndEveryReportCarriesTheMarker) {
  ASSERT_NE(FHost->Open(SamplePath()), nullptr);
  FHost->Pump();
  // The position the host last heard of; a command that leaves the position where it was
  // reports nothing new.
  auto reportAfter = [&](int32_t percent) {
    EXPECT_EQ(FHost->SendCommand(4, percent), 0);
    FHost->Pump();
    return FHost->Percents().empty() ? -1000 : FHost->Percents().back().Percent;
  };
  reportAfter(50);
  const int32_t at0 = reportAfter(0);
  const int32_t at25 = reportAfter(25);
  const int32_t at50 = reportAfter(50);
  const int32_t at100 = reportAfter(100);
  const int32_t at150 = reportAfter(150);
  const int32_t atMinus5 = reportAfter(-5);
  EXPECT_GT(at0, 0);   // the window's own height
  EXPECT_LT(at0, 50);  // the sample is a few windows long
  // The window is over a quarter of the sample: at 25 it stays at the top.
  EXPECT_NEAR(at25, std::max(25, at0), 2);
  EXPECT_NEAR(at50, 50, 2);
  EXPECT_EQ(at100, 100);
  EXPECT_EQ(at150, 100);
  EXPECT_EQ(atMinus5, at0);
  for (const tools::TPercentReport& report : FHost->Percents()) {
    EXPECT_EQ(HIWORD(report.WParam), 0xFFFE);
    if (sizeof(WPARAM) == 8) {
      EXPECT_EQ(static_cast<uint64_t>(report.WParam) >> 32, 0xFFFFFFFFu);
    }
    EXPECT_EQ(report.LParam, reinterpret_cast<LPARAM>(FHost->Viewer()));
  }
}

TEST_F(ViewersTest, WrapFollowsTheShowFlagsAndCommandTwo) {
  TTempFile file(L"lectara-long-paragraph.lmf");
  file.Write(WidePictureAndLongParagraph());
  auto lastPercent = [&] {
    FHost->Pump();
    return FHost->Percents().empty() ? -1000 : FHost->Percents().back().Percent;
  };
  ASSERT_NE(FHost->Open(file.Path(), 0), nullptr);
  const int32_t unwrapped = lastPercent();
  // The same wrap bit again neither formats nor reports.
  FHost->ClearPercents();
  EXPECT_EQ(FHost->SendCommand(2, 0), 0);
  FHost->Pump();
  EXPECT_TRUE(FHost->Percents().empty());
  // Wrapped at the window, the paragraph takes more lines: the window shows a smaller share.
  EXPECT_EQ(FHost->SendCommand(2, 1), 0);
  const int32_t wrapped = lastPercent();
  EXPECT_LT(wrapped, unwrapped);
  EXPECT_GT(wrapped, 0);
  FHost->ClearPercents();
  EXPECT_EQ(FHost->SendCommand(2, 1 | 6), 0);  // other bits are ignored
  FHost->Pump();
  EXPECT_TRUE(FHost->Percents().empty());
  EXPECT_EQ(FHost->SendCommand(2, 0), 0);
  EXPECT_EQ(lastPercent(), unwrapped);
  FHost->Close();
  // Opened wrapped, it reports what command 2 gave.
  ASSERT_NE(FHost->Open(file.Path(), 1), nullptr);
  EXPECT_EQ(lastPercent(), wrapped);
}

TEST_F(ViewersTest, ResizingReportsAndUnknownCommandsAnswerZero) {
  ASSERT_NE(FHost->Open(SamplePath()), nullptr);
  FHost->Pump();
  FHost->ClearPercents();
  FHost->Resize(300, 200);
  FHost->Pump();
  EXPECT_FALSE(FHost->Percents().empty());
  FHost->ClearPercents();
  EXPECT_EQ(FHost->SendCommand(7, 0), 0);
  FHost->Pump();
  EXPECT_TRUE(FHost->Percents().empty());
  EXPECT_EQ(FHost->SendCommand(3, 0), 0);
}

TEST_F(ViewersTest, CloseFreesTheWindowAndASecondCloseDoesNothing) {
  const HWND viewer = FHost->Open(SamplePath());
  ASSERT_NE(viewer, nullptr);
  FHost->CloseHandle(viewer);
  EXPECT_FALSE(::IsWindow(viewer));
  FHost->CloseHandle(viewer);
  EXPECT_EQ(FHost->Exports().ListSendCommand(viewer, 3, 0), 1);
  EXPECT_EQ(ChildWindowCount(), 0);
}

TEST_F(ViewersTest, UnloadingWithAViewerOpenFreesIt) {
  const HWND viewer = FHost->Exports().ListLoadW(FHost->Window(), SamplePath().c_str(), 0);
  ASSERT_NE(viewer, nullptr);
  FHost->UnloadPlugin();  // the host forgot to close it
  EXPECT_FALSE(::IsWindow(viewer));
  ASSERT_TRUE(FHost->LoadPlugin(PluginDllPath()));
  ExpectViewerOf(FHost->Open(SamplePath()), FHost->Window());
}

// The LMF bytes with the binary body that starts with marker (a picture's or a control's,
// after its 32-bit length) replaced by body.
std::string ReplaceBinaryBody(const std::string& lmf, std::string_view marker, const TBytes& body) {
  const size_t at = lmf.find(marker);
  EXPECT_TRUE(at != std::string::npos && at >= 4) << marker;
  if (at == std::string::npos || at < 4) return lmf;
  uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<uint8_t>(lmf[at - 4 + i]);
  std::string lengthBytes(4, '\0');
  for (int i = 0; i < 4; ++i) lengthBytes[i] = static_cast<char>(body.size() >> (8 * i));
  return lmf.substr(0, at - 4) + lengthBytes + std::string(body.begin(), body.end()) +
         lmf.substr(at + length);
}

// A document with a button whose stored body nests without end: lists in a property's
// value, or buttons inside buttons.
std::vector<std::pair<std::string, std::string>> DeeplyNestedControls() {
  const std::string lmf = DocumentBytes([](TCustomLMData& doc) {
    TLMFOptions options = doc.GetLMFOptions();
    options.Include(lmfoSaveControlsBody);
    doc.SetLMFOptions(options);
    doc.AddNL(L"A button:", 0, 0);
    doc.AddControlEx("button", new TButton(), -1, lmvaBaseline);
  });
  using testing_bytes::Cat;
  using testing_bytes::Str;
  const TBytes header = Cat({{'T', 'P', 'F', '0'}, Str("TButton"), Str("")});
  TBytes lists = Cat({header, Str("Caption")});
  lists.insert(lists.end(), 100000, 1);  // a list value, opened and never closed
  TBytes buttons = Cat({header, {0}});
  const TBytes child = Cat({Str("TButton"), Str(""), {0}});
  for (int i = 0; i < 100000; ++i) buttons.insert(buttons.end(), child.begin(), child.end());
  return {{"deep nesting: lists in a control's property", ReplaceBinaryBody(lmf, "TPF0", lists)},
          {"deep nesting: controls in a control", ReplaceBinaryBody(lmf, "TPF0", buttons)}};
}

// The animated GIF of a document damaged: some the picture reader refuses (the item shows
// the bad picture), the others play with a strange second frame.
std::vector<std::pair<std::string, std::string>> BrokenAnimatedGifs() {
  const std::string lmf = AnimatedDocument();
  const TBytes gif = RedBlueGif();
  // Header, screen descriptor and colour table (25 bytes), then per frame its control
  // extension (8), image descriptor (10) and image data.
  const size_t second = 25 + 18 + GifImageData(RedBlueFrames()[0].Indices).size();
  const auto cut = [&](size_t size) { return TBytes(gif.begin(), gif.begin() + size); };
  // The second frame's codes all ones (codes not yet defined), its sub-blocks kept.
  TBytes undefined = gif;
  for (size_t block = second + 19; undefined[block] != 0; block += undefined[block] + 1u)
    std::fill_n(undefined.begin() + static_cast<ptrdiff_t>(block) + 1, undefined[block], 0xFF);
  const auto withSecond = [](const TGifFrame& frame) {
    std::vector<TGifFrame> frames = RedBlueFrames();
    frames[1] = frame;
    return MakeGif(AnimatedGifWidth, AnimatedGifHeight, frames);
  };
  const std::pair<const char*, TBytes> gifs[] = {
      {"first frame cut short", cut(25 + 18 + 30)},
      {"second frame cut short", cut(second + 18 + 40)},
      {"no trailer after the first frame", cut(second)},
      {"second frame's codes undefined", undefined},
      {"second frame far larger than the screen",
       withSecond({0, 0, 30000, 30000, 5, 1, -1, {2, 2}})},
      {"second frame empty", withSecond({0, 0, 0, 0, 5, 1, -1, {}})},
      {"second frame partly beyond the screen, restoring the previous one",
       withSecond({AnimatedGifWidth - 2, 0, 4, 2, 0, 3, -1, {2, 2, 2, 2, 2, 2, 2, 2}})},
      {"second frame's disposal and transparent index beyond their ranges",
       withSecond({0, 0, 2, 2, 5, 7, 200, {2, 2, 2, 2}})},
  };
  std::vector<std::pair<std::string, std::string>> cases;
  for (const auto& [name, bytes] : gifs)
    cases.emplace_back(std::string("animated GIF: ") + name,
                       ReplaceBinaryBody(lmf, "GIF89a", bytes));
  return cases;
}

TEST_F(ViewersTest, DamagedFilesStillGiveAViewer) {
  const std::string valid = ReadFileBytes(SamplePath());
  const TBytes bytes(valid.begin(), valid.end());
  TTempFile file(L"lectara-damaged.lmf");
  std::vector<std::pair<std::string, std::string>> cases{{"the sample whole", valid}};
  for (const size_t cut : {1u, 4u, 30u, 300u, 1000u, 5000u, 12000u, 20000u})
    if (cut < valid.size())
      cases.emplace_back("truncated to " + std::to_string(cut), valid.substr(0, cut));
  TMutator mutator(2718);
  std::string how;
  for (int i = 0; i < 40; ++i) {
    const TBytes mutant = mutator.Mutate(bytes, how);
    cases.emplace_back(how, std::string(mutant.begin(), mutant.end()));
  }
  const auto nested = DeeplyNestedControls();
  cases.insert(cases.end(), nested.begin(), nested.end());
  // The cases from here on hold an animated picture, which is given time to play.
  const size_t animated = cases.size();
  const auto gifs = BrokenAnimatedGifs();
  cases.insert(cases.end(), gifs.begin(), gifs.end());
  const auto openAndClose = [&](size_t k) {
    const std::pair<std::string, std::string>& c = cases[k];
    SCOPED_TRACE(c.first);
    file.Write(c.second);
    ExpectViewerOf(FHost->Open(file.Path(), 1), FHost->Window());
    FHost->SendCommand(4, 100);
    FHost->Screenshot();
    if (k >= animated)
      PumpFor(100);  // a few frames
    else
      FHost->Pump();
    FHost->Close();
  };
  // First-use allocations settle (the fonts of the whole sample, an animation's), whichever
  // tests ran before in this process.
  openAndClose(0);
  openAndClose(cases.size() - 1);
  const size_t gdi = GdiObjectCount();
  const size_t user = UserObjectCount();
  for (size_t k = 0; k < cases.size(); ++k) openAndClose(k);
  EXPECT_EQ(GdiObjectCount(), gdi);
  EXPECT_EQ(UserObjectCount(), user);
  EXPECT_EQ(ChildWindowCount(), 0);
}

TEST_F(ViewersTest, AnEmbeddedControlsWindowIsNotAViewer) {
  TTempFile file(L"lectara-control.lmf");
  file.Write(DocumentBytes([](TCustomLMData& doc) {
    TLMFOptions options = doc.GetLMFOptions();
    options.Include(lmfoSaveControlsBody);
    doc.SetLMFOptions(options);
    doc.AddNL(L"A button:", 0, 0);
    auto* button = new TButton();
    button->SetBounds(0, 0, 80, 24);
    button->SetCaption(L"Press");
    doc.AddControlEx("button", button, -1, lmvaBaseline);
  }));
  const HWND viewer = FHost->Open(file.Path());
  ASSERT_NE(viewer, nullptr);
  FHost->Pump();
  const HWND control = ::GetWindow(viewer, GW_CHILD);
  ASSERT_NE(control, nullptr) << "the button has no window in the viewer";
  const auto& e = FHost->Exports();
  EXPECT_EQ(e.ListSendCommand(control, 3, 0), 1);
  EXPECT_EQ(e.ListSearchTextW(control, L"Press", 0), 1);
  e.ListCloseWindow(control);
  EXPECT_TRUE(::IsWindow(control));
  EXPECT_TRUE(::IsWindow(viewer));
  FHost->Close();
  EXPECT_FALSE(::IsWindow(control));
}

size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  ::GetProcessMemoryInfo(::GetCurrentProcess(),
                         reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
  return counters.PrivateUsage;
}

TEST_F(ViewersTest, AThousandOpenCloseCyclesStayFlat) {
  TTempFile file(L"lectara-cycles.lmf");
  file.Write(ShortDocument());
  auto cycles = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_NE(FHost->Open(file.Path(), i & 1), nullptr);
      FHost->Pump();
      FHost->Close();
      FHost->ClearPercents();
    }
  };
  cycles(50);  // caches and first-use allocations settle
  const size_t memory = PrivateBytes();
  const size_t gdi = GdiObjectCount();
  const size_t user = UserObjectCount();
  cycles(1000);
  EXPECT_LT(PrivateBytes(), memory + 4 * 1024 * 1024);
  EXPECT_EQ(GdiObjectCount(), gdi);
  EXPECT_EQ(UserObjectCount(), user);
}

}  // namespace
}  // namespace lectara::test
