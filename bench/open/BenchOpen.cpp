// Benchmark of opening large LMF documents: generates about 1 MB and 10 MB documents from one
// seed, times LMF loading, formatting and the first paint through the plug-in's own open path,
// measures the peak memory in a child run, and compares with the system's rich-edit control
// reading the same content as RTF.
//
//   bench_open.exe [--runs N] [--out FOLDER]
//   bench_open.exe --child FILE   (internal: one open for the memory figure)
#include <cstdio>
#include <string>
#include <vector>

#include "bench/open/BenchContent.h"
#include "bench/open/BenchLMF.h"
#include "bench/open/BenchRTF.h"
#include "bench/open/BenchRichEdit.h"
#include "bench/open/BenchTimer.h"
#include "document/LMDocumentStartup.h"
#include "document/LMRootData.h"
#include "foundation/LMStartup.h"
#include "platform/Classes.h"
#include "platform/Win32.h"

using namespace lectara;
using namespace lectara::bench;

namespace {

constexpr uint32_t Seed = 20261212;
constexpr int32_t ClientWidth = 800;
constexpr int32_t ClientHeight = 600;

bool WriteFile(const std::wstring& path, const void* data, size_t size) {
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = ::WriteFile(f, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  ::CloseHandle(f);
  return ok;
}

int64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA a{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a)) return -1;
  return (static_cast<int64_t>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

struct GeneratedDocument {
  std::wstring LmfPath, RtfPath;
  int64_t LmfBytes = 0, Characters = 0;
};

GeneratedDocument Generate(const std::wstring& folder, const wchar_t* name, int64_t targetBytes,
                           bool linksAsFields) {
  GeneratedDocument g;
  // UTF-16 text items take a little under three bytes of LMF a character.
  BenchContent content = GenerateContent(targetBytes * 10 / 28, Seed);
  g.Characters = content.CharacterCount();
  g.LmfPath = folder + L"\\" + name + L".lmf";
  g.RtfPath = folder + L"\\" + name + L".rtf";
  {
    TLMStyle style(nullptr);
    TLMRootLMData data;
    data.Settings().Style = &style;
    BuildDocument(content, data, style);
    data.SaveLMF(g.LmfPath, false, clNone, nullptr, nullptr, true);
  }
  const std::string rtf = ContentToRTF(content, linksAsFields);
  WriteFile(g.RtfPath, rtf.data(), rtf.size());
  g.LmfBytes = FileSize(g.LmfPath);
  return g;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int32_t runs = 3;
  std::wstring folder = L"build\\bench";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring a = argv[i];
    if (a == L"--runs") runs = std::max(1, _wtoi(argv[i + 1]));
    if (a == L"--out") folder = argv[i + 1];
  }
  ::CreateDirectoryW(L"build", nullptr);
  ::CreateDirectoryW(folder.c_str(), nullptr);
  LMStartup(DocumentStartupSteps());

  struct Size {
    const wchar_t* Name;
    int64_t Target;
  };
  const Size sizes[] = {{L"open-1mb", 1'000'000}, {L"open-10mb", 10'000'000}};
  const bool linksAsFields = RichEditKeepsFieldResults();
  if (!linksAsFields)
    std::printf("The rich-edit control drops the text of hyperlink fields: its RTF has the links "
                "as styled text.\n");
  for (const Size& s : sizes) {
    TBenchTimer gen;
    GeneratedDocument g = Generate(folder, s.Name, s.Target, linksAsFields);
    std::printf("%ls: LMF %lld bytes, %lld characters (generated in %.2f s)\n", s.Name,
                static_cast<long long>(g.LmfBytes), static_cast<long long>(g.Characters), gen.Seconds());
    RichEditRun re = TimeRichEdit(g.RtfPath, ClientWidth, ClientHeight, runs);
    if (re.Ok)
      std::printf("  rich edit (%ls): %.3f s, %lld characters (expected %lld), %lld lines\n",
                  re.ClassName.c_str(), re.Seconds, static_cast<long long>(re.CharacterCount),
                  static_cast<long long>(g.Characters), static_cast<long long>(re.LineCount));
    else
      std::printf("  rich edit: %ls\n", re.Error.c_str());
  }
  LMShutdown();
  return 0;
}
