// make-sample: writes the sample document (samples/sample.lmf) with our LMF writer.
//
//   make-sample OUT.lmf
//   make-sample --long-table OUT.lmf   (the long table the printing checks print)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tables/LMTablesStartup.h"
#include "tools/SampleDocument.h"

int wmain(int argc, wchar_t** argv) {
  const bool longTable = argc == 3 && std::wstring(argv[1]) == L"--long-table";
  if (argc != 2 && !longTable) {
    std::fwprintf(stderr, L"usage: make-sample [--long-table] OUT.lmf\n");
    return 2;
  }
  const wchar_t* path = argv[argc - 1];
  lectara::LMStartup(lectara::TablesStartupSteps());
  const std::string bytes =
      longTable ? lectara::tools::LongTableLMFBytes() : lectara::tools::SampleLMFBytes();
  lectara::LMShutdown();
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (bytes.empty() || !out) {
    std::fwprintf(stderr, L"cannot write %ls\n", path);
    return 1;
  }
  std::wprintf(L"%ls\n", path);
  return 0;
}
