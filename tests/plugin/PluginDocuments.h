// Small LMF files for the end-to-end tests, written by the engine in the test process.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "document/CLMData.h"
#include "styles/LMStyle.h"
#include "tools/SampleDocument.h"

namespace lectara::test {

// A file in the temporary folder, removed when the object goes.
class TTempFile {
 public:
  explicit TTempFile(const std::wstring& name)
      : FPath((std::filesystem::temp_directory_path() / name).wstring()) {}
  ~TTempFile() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(FPath), ignored);
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  const std::wstring& Path() const { return FPath; }
  void Write(const std::string& bytes) const {
    std::ofstream(std::filesystem::path(FPath), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::wstring FPath;
};

// The LMF bytes of a document the builder fills (default styles, saved with them).
inline std::string DocumentBytes(const std::function<void(TCustomLMData&)>& build) {
  return tools::DocumentLMFBytes([&](TLMStyle&, TCustomLMData& doc) { build(doc); });
}

}  // namespace lectara::test
