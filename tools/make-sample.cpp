// make-sample: writes the sample document (samples/sample.lmf) with our LMF writer.
//
//   make-sample OUT.lmf
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tables/LMTablesStartup.h"
#include "tools/SampleDocument.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fwprintf(stderr, L"usage: make-sample OUT.lmf\n");
    return 2;
  }
  lectara::LMStartup(lectara::TablesStartupSteps());
  const std::string bytes = lectara::tools::SampleLMFBytes();
  lectara::LMShutdown();
  std::ofstream out(std::filesystem::path(argv[1]), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (bytes.empty() || !out) {
    std::fwprintf(stderr, L"cannot write %ls\n", argv[1]);
    return 1;
  }
  std::wprintf(L"%ls\n", argv[1]);
  return 0;
}
