// The ANSI entry points beside the W ones: each answers what its W twin answers for the same
// string, the host's calls in either mode, and the strings, buffers and default parameters
// hosts may hand over.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "plugin/Lectara.Host.h"
#include "plugin/PluginDocuments.h"
#include "plugin/PluginHost.h"

namespace lectara::test {
namespace {

using tools::HostAnsiName;
using tools::TListerCalls;

// A string as the plug-in reads it back from the ANSI code page: the W twin's argument for
// the same bytes.
std::wstring AnsiWidened(const std::string& ansi) {
  return HostAnsiToWide(ansi.c_str()).value_or(L"<not convertible>");
}

std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An export's answer with any print dialog it shows cancelled, as a person at the host would:
// a live viewer prints through the system's dialog, whose modal loop would wait for ever.
template <class TCall>
int32_t WithPrintCancelled(HWND Owner, TCall Call) {
  tools::TPrintDialogWatcher watcher(Owner, tools::TPrintDialogAnswer{.Confirm = false});
  return Call();
}

class AnsiTwinsTest : public PluginHostTest {
 protected:
  // What the host sees after opening the name in one mode: whether a viewer came, the
  // picture of the window and the percentages reported.
  struct TOpened {
    bool Viewer = false;
    std::vector<uint32_t> Pixels;
    std::vector<int32_t> Percents;
    bool operator==(const TOpened&) const = default;
  };
  // Equal, or a message that says which part differs (for the picture, how many pixels and
  // where), so that a failure tells what the host saw change.
  static testing::AssertionResult SameOpened(const TOpened& a, const TOpened& b) {
    if (a == b) return testing::AssertionSuccess();
    testing::AssertionResult result = testing::AssertionFailure();
    if (a.Viewer != b.Viewer) result << "viewer " << a.Viewer << " vs " << b.Viewer << "; ";
    if (a.Percents != b.Percents)
      result << "percents " << testing::PrintToString(a.Percents) << " vs "
             << testing::PrintToString(b.Percents) << "; ";
    if (a.Pixels.size() != b.Pixels.size()) {
      result << "pictures of " << a.Pixels.size() << " vs " << b.Pixels.size() << " pixels";
    } else if (a.Pixels != b.Pixels) {
      size_t differing = 0, first = a.Pixels.size(), last = 0;
      for (size_t i = 0; i < a.Pixels.size(); ++i)
        if (a.Pixels[i] != b.Pixels[i]) {
          ++differing;
          first = std::min(first, i);
          last = i;
        }
      result << differing << " pixels differ, from index " << first << " to " << last;
    }
    return result;
  }
  TOpened OpenIn(TListerCalls calls, const std::wstring& name) {
    FHost->SetCalls(calls);
    FHost->ClearPercents();
    TOpened opened;
    opened.Viewer = FHost->Open(name) != nullptr;
    FHost->Pump();
    opened.Pixels = FHost->Screenshot().Pixels;
    for (const tools::TPercentReport& report : FHost->Percents())
      opened.Percents.push_back(report.Percent);
    FHost->Close();
    EXPECT_EQ(ChildWindowCount(), 0);
    FHost->SetCalls(TListerCalls::Interface);
    return opened;
  }
};

TEST_F(AnsiTwinsTest, LoadShowsWhatTheWTwinShowsForTheSameName) {
  TTempFile damaged(L"lectara-ansi-damaged.lmf");
  const std::string sample = ReadFileBytes(SamplePath());
  damaged.Write(sample.substr(0, sample.size() / 3));
  // Cyrillic and CJK: no ANSI code page holds both, so an ANSI host mangles the name.
  TTempFile foreign(L"lectara-\u0416\u4E2D.lmf");
  foreign.Write(sample);
  TTempFile missing(L"lectara-ansi-missing.lmf");
  for (const std::wstring& name : {SamplePath(), missing.Path(), damaged.Path(), foreign.Path()}) {
    SCOPED_TRACE(HostAnsiName(name));
    const TOpened wide = OpenIn(TListerCalls::Interface, AnsiWidened(HostAnsiName(name)));
    const TOpened ansi = OpenIn(TListerCalls::AnsiOnly, name);
    EXPECT_TRUE(ansi.Viewer);
    EXPECT_TRUE(SameOpened(ansi, wide));
  }
  // Through ListLoadW the name arrives whole and the document shows; through ListLoad it
  // arrives mangled, names no file, and the viewer is as empty as for a missing file.
  EXPECT_TRUE(SameOpened(OpenIn(TListerCalls::Interface, foreign.Path()),
                         OpenIn(TListerCalls::Interface, SamplePath())));
  EXPECT_TRUE(OpenIn(TListerCalls::AnsiOnly, foreign.Path()).Pixels ==
              OpenIn(TListerCalls::Interface, missing.Path()).Pixels);
}

TEST_F(AnsiTwinsTest, DetectStringIsTheWTwinsInASCIIWithTheSameBufferRules) {
  const auto& e = FHost->Exports();
  for (const int32_t maxLen : {0, 1, 5, 49, 50, 1024, -1, -100}) {
    SCOPED_TRACE(maxLen);
    std::wstring wide(1100, L'#');
    std::string ansi(1100, '#');
    e.ListGetDetectStringW(wide.data() + 1, maxLen);
    e.ListGetDetectString(ansi.data() + 1, maxLen);
    EXPECT_EQ(std::wstring(ansi.begin(), ansi.end()), wide);
  }
  e.ListGetDetectString(nullptr, 100);
  FHost->SetCalls(TListerCalls::AnsiOnly);
  EXPECT_EQ(FHost->DetectString(), std::wstring(LMDetectString));
  EXPECT_TRUE(FHost->Detects(SamplePath()));
}

TEST_F(AnsiTwinsTest, SearchFindsWhatTheWTwinFindsWithEveryFlagCombination) {
  // Each search continues from the last one's selection, so the twins run the same sequence
  // on a viewer each; after every search the selection is copied.
  const std::wstring texts[] = {
      L"the",   L"Lectara",     L"SAMPLE", L"sample",
      L"lists", L"absent-word", L"",       L"\u039A\u03B1\u03BB\u03B7\u03BC"};
  auto run = [&](TListerCalls calls) {
    FHost->SetCalls(calls);
    EXPECT_NE(FHost->Open(SamplePath()), nullptr);
    std::vector<std::wstring> answers;
    for (int32_t flags = 0; flags < 16; ++flags)
      for (const std::wstring& text : texts) {
        SetClipboardText(L"-");
        const int32_t found = FHost->Search(AnsiWidened(HostAnsiName(text)), flags);
        FHost->SendCommand(1, 0);
        answers.push_back(std::to_wstring(flags) + L" " + text + L": " + std::to_wstring(found) +
                          L" " + ClipboardText());
      }
    FHost->Close();
    FHost->SetCalls(TListerCalls::Interface);
    return answers;
  };
  const std::vector<std::wstring> wide = run(TListerCalls::Interface);
  const std::vector<std::wstring> ansi = run(TListerCalls::AnsiOnly);
  EXPECT_EQ(ansi, wide);
  // The sequence finds something, so the comparison means something.
  EXPECT_NE(std::count_if(wide.begin(), wide.end(),
                          [](const std::wstring& a) { return a.find(L": 0 ") != a.npos; }),
            0);
}

TEST_F(AnsiTwinsTest, PrintAnswersWhatTheWTwinAnswers) {
  const HWND viewer = FHost->Open(SamplePath());
  ASSERT_NE(viewer, nullptr);
  const auto& e = FHost->Exports();
  RECT margins{100, 100, 100, 100};
  const HWND owner = FHost->Window();
  for (HWND wnd : {viewer, static_cast<HWND>(nullptr)})
    for (const char* printer : {"", "No such printer", static_cast<const char*>(nullptr)}) {
      const std::wstring widePrinter = printer ? AnsiWidened(printer) : L"";
      EXPECT_EQ(WithPrintCancelled(owner,
                                   [&] { return e.ListPrint(wnd, "sample.lmf", printer, 0, &margins); }),
                WithPrintCancelled(owner, [&] {
                  return e.ListPrintW(wnd, L"sample.lmf", printer ? widePrinter.c_str() : nullptr,
                                      0, &margins);
                }));
    }
  EXPECT_EQ(WithPrintCancelled(owner, [&] { return FHost->Print(SamplePath(), L"", 0, margins); }),
            WithPrintCancelled(owner, [&] {
              return e.ListPrintW(viewer, SamplePath().c_str(), L"", 0, &margins);
            }));
}

// Strings hosts may hand over: each gets the failure value or a clean answer.
TEST_F(AnsiTwinsTest, BadStringsGetTheFailureValueOrTheWTwinsAnswer) {
  const auto& e = FHost->Exports();
  const HWND viewer = FHost->Open(SamplePath());
  ASSERT_NE(viewer, nullptr);
  const std::string dir = HostAnsiName(std::filesystem::temp_directory_path().wstring());
  // Bytes no ANSI code page defines alike; where the system's converts them they must
  // behave as their conversion does through the W twin.
  const std::string undefined = dir + "\\lectara-\x81\x8D\x8F\x90\x9D.lmf";
  const std::string badLead = dir + "\\lectara-\xC3\x28\xFF\xFE.lmf";
  const std::string rows[] = {"",
                              "x",
                              "x.lmf",
                              dir + "\\" + std::string(259 - dir.size() - 5, 'a') + ".lmf",
                              dir + "\\" + std::string(32767 - dir.size() - 5, 'b') + ".lmf",
                              std::string(32767, 'c'),
                              undefined,
                              badLead};
  for (const std::string& row : rows) {
    SCOPED_TRACE(row.substr(0, 80) + " (" + std::to_string(row.size()) + " bytes)");
    const std::optional<std::wstring> wide = HostAnsiToWide(row.c_str());
    const HWND ansiViewer = e.ListLoad(FHost->Window(), row.c_str(), 0);
    const HWND wideViewer = wide ? e.ListLoadW(FHost->Window(), wide->c_str(), 0) : nullptr;
    EXPECT_EQ(ansiViewer != nullptr, wideViewer != nullptr);
    e.ListCloseWindow(ansiViewer);
    e.ListCloseWindow(wideViewer);
    EXPECT_EQ(e.ListSearchText(viewer, row.c_str(), 0),
              wide ? e.ListSearchTextW(viewer, wide->c_str(), 0) : 1);
    RECT margins{};
    EXPECT_EQ(WithPrintCancelled(FHost->Window(),
                                 [&] { return e.ListPrint(viewer, row.c_str(), row.c_str(), 0, &margins); }),
              wide ? WithPrintCancelled(FHost->Window(), [&] {
                return e.ListPrintW(viewer, wide->c_str(), wide->c_str(), 0, &margins);
              })
                   : 1);
  }
  EXPECT_EQ(ChildWindowCount(), 1);
  EXPECT_EQ(e.ListLoad(FHost->Window(), nullptr, 0), nullptr);
  EXPECT_EQ(e.ListSearchText(viewer, nullptr, 0), 1);
  EXPECT_EQ(WithPrintCancelled(FHost->Window(),
                               [&] { return e.ListPrint(viewer, nullptr, nullptr, 0, nullptr); }),
            1);
  EXPECT_EQ(e.ListSearchText(nullptr, "the", 0), 1);
  EXPECT_EQ(ChildWindowCount(), 1);
  EXPECT_TRUE(::IsWindow(viewer));
}

TEST(AnsiTwinsRules, StringsConvertFromTheCodePageOrNotAtAll) {
  EXPECT_EQ(HostAnsiToWide(nullptr), std::nullopt);
  EXPECT_EQ(HostAnsiToWide(""), std::wstring());
  EXPECT_EQ(HostAnsiToWide("plain.lmf"), L"plain.lmf");
  EXPECT_EQ(HostAnsiToWide("\xC3\xA9.lmf", CP_UTF8), L"\u00E9.lmf");
  // An invalid UTF-8 sequence, and a Shift-JIS lead byte whose trail is missing.
  EXPECT_EQ(HostAnsiToWide("a\xC3\x28.lmf", CP_UTF8), std::nullopt);
  EXPECT_EQ(HostAnsiToWide("a\x82", 932), std::nullopt);
  EXPECT_EQ(HostAnsiToWide("\x82\xA0", 932), L"\u3042");
  // The length comes from the string, however long.
  const std::string longName(100000, 'n');
  EXPECT_EQ(HostAnsiToWide(longName.c_str()), std::wstring(100000, L'n'));
}

TEST(AnsiTwinsRules, DetectStringCopiesIntoCharBuffersLikeTheWideOne) {
  for (const int32_t maxLen : {1024, 50, 49, 5, 1, 0, -5}) {
    SCOPED_TRACE(maxLen);
    std::string narrow(60, '#');
    std::wstring wide(60, L'#');
    CopyDetectStringA(narrow.data() + 2, maxLen);
    CopyDetectString(wide.data() + 2, maxLen);
    EXPECT_EQ(std::wstring(narrow.begin(), narrow.end()), wide);
  }
  CopyDetectStringA(nullptr, 10);
}

// The host's default parameters placed against an inaccessible page, so that reading past
// what the size field covers faults.
class TGuardedParams {
 public:
  TGuardedParams() {
    ::GetSystemInfo(&FInfo);
    FBase = static_cast<char*>(
        ::VirtualAlloc(nullptr, FInfo.dwPageSize * 2, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    ::VirtualProtect(FBase + FInfo.dwPageSize, FInfo.dwPageSize, PAGE_NOACCESS, &old);
  }
  ~TGuardedParams() { ::VirtualFree(FBase, 0, MEM_RELEASE); }
  TGuardedParams(const TGuardedParams&) = delete;
  TGuardedParams& operator=(const TGuardedParams&) = delete;
  // A structure of which only the first `bytes` bytes are accessible, filled from `params`.
  ListDefaultParamStruct* Place(const ListDefaultParamStruct& params, size_t bytes) {
    char* at = FBase + FInfo.dwPageSize - bytes;
    std::memcpy(at, &params, bytes);
    return reinterpret_cast<ListDefaultParamStruct*>(at);
  }

 private:
  SYSTEM_INFO FInfo{};
  char* FBase = nullptr;
};

TEST(AnsiTwinsRules, DefaultParamsAreReadOnlyAsFarAsTheirSizeCovers) {
  ListDefaultParamStruct full{};
  full.PluginInterfaceVersionLow = 12;
  full.PluginInterfaceVersionHi = 2;
  std::strcpy(full.DefaultIniName, "C:\\host\\lsplugin.ini");
  constexpr size_t versionsEnd = offsetof(ListDefaultParamStruct, DefaultIniName);
  struct TRow {
    int32_t Size;
    size_t Accessible;
    TListerDefaults Read;
  } rows[] = {
      {-1, 4, {}},
      {0, 4, {}},
      {4, 4, {}},
      {8, 8, {12, 0, ""}},
      {static_cast<int32_t>(versionsEnd), versionsEnd, {12, 2, ""}},
      {static_cast<int32_t>(versionsEnd + 8), versionsEnd + 8, {12, 2, "C:\\host\\"}},
      {static_cast<int32_t>(sizeof(full)), sizeof(full), {12, 2, "C:\\host\\lsplugin.ini"}},
      {static_cast<int32_t>(sizeof(full) + 4096), sizeof(full), {12, 2, "C:\\host\\lsplugin.ini"}},
  };
  TGuardedParams guard;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Size);
    full.size = row.Size;
    EXPECT_EQ(ReadListerDefaults(guard.Place(full, row.Accessible)), row.Read);
  }
  // A name that fills its field with no zero ends with the field.
  full.size = sizeof(full);
  std::memset(full.DefaultIniName, 'i', sizeof(full.DefaultIniName));
  EXPECT_EQ(ReadListerDefaults(guard.Place(full, sizeof(full))).SettingsFile,
            std::string(MAX_PATH, 'i'));
  EXPECT_EQ(ReadListerDefaults(nullptr), TListerDefaults{});
}

TEST_F(AnsiTwinsTest, TheExportTakesDefaultParamsOfAnySize) {
  ListDefaultParamStruct params{};
  std::memset(params.DefaultIniName, 'x', sizeof(params.DefaultIniName));
  TGuardedParams guard;
  for (const int32_t size : {-5, 0, 4, 12, 16, static_cast<int32_t>(sizeof(params)), 1 << 20}) {
    params.size = size;
    const size_t accessible = std::clamp<size_t>(size < 4 ? 4 : size, 4, sizeof(params));
    FHost->Exports().ListSetDefaultParams(guard.Place(params, accessible));
  }
  FHost->Exports().ListSetDefaultParams(nullptr);
  // The library still answers.
  EXPECT_NE(FHost->Open(SamplePath()), nullptr);
}

}  // namespace
}  // namespace lectara::test
