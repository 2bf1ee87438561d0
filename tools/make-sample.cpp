// make-sample: writes the sample document (samples/sample.lmf) with our LMF writer.
//
//   make-sample OUT.lmf
//   make-sample --long-table OUT.lmf      (the long table the printing checks print)
//   make-sample --from-rtf IN.rtf OUT.lmf (an RTF document converted by the engine's reader)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/LMRootData.h"
#include "platform/Classes.h"
#include "rtfreader/LMRTFReaderStartup.h"
#include "tools/SampleDocument.h"

namespace {

// The LMF bytes of the RTF file read into a root document; empty when it does not read.
std::string ConvertedRTF(const wchar_t* path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  const std::string rtf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) return {};
  std::unique_ptr<lectara::TLMRTFReaderProperties> reader =
      lectara::LMRTFReaderPropertiesClass ? lectara::LMRTFReaderPropertiesClass()
                                          : lectara::CreateRTFReaderProperties();
  // The file's own styles, lists and indents are kept, as a conversion should.
  reader->TextStyleMode = reader->ParaStyleMode = lectara::lmrsAddIfNeeded;
  bool read = false;
  std::string bytes = lectara::tools::DocumentLMFBytes([&](lectara::TLMStyle&,
                                                           lectara::TCustomLMData& doc) {
    auto& root = dynamic_cast<lectara::TLMRootLMData&>(doc);
    root.Settings().RTFReadProperties = reader.get();
    lectara::TPointerStream stream(rtf.data(), static_cast<int64_t>(rtf.size()));
    read = doc.LoadRTFFromStream(stream) == lectara::rtf_ec_OK;
  });
  return read ? bytes : std::string();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring option = argc > 1 ? argv[1] : L"";
  const bool longTable = argc == 3 && option == L"--long-table";
  const bool fromRTF = argc == 4 && option == L"--from-rtf";
  if (argc != 2 && !longTable && !fromRTF) {
    std::fwprintf(stderr, L"usage: make-sample [--long-table] OUT.lmf\n"
                          L"       make-sample --from-rtf IN.rtf OUT.lmf\n");
    return 2;
  }
  const wchar_t* path = argv[argc - 1];
  lectara::LMStartup(lectara::RTFReaderStartupSteps());
  const std::string bytes = fromRTF     ? ConvertedRTF(argv[2])
                            : longTable ? lectara::tools::LongTableLMFBytes()
                                        : lectara::tools::SampleLMFBytes();
  lectara::LMShutdown();
  if (bytes.empty()) {
    std::fwprintf(stderr, L"cannot make the document for %ls\n", path);
    return 1;
  }
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fwprintf(stderr, L"cannot write %ls\n", path);
    return 1;
  }
  std::wprintf(L"%ls\n", path);
  return 0;
}
