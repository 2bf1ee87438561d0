// Small LMF files for the end-to-end tests, written by the engine in the test process.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "document/CLMData.h"
#include "document/LMRootData.h"
#include "platform/Classes.h"
#include "styles/LMStyle.h"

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
  TLMStyle style(nullptr);
  TLMRootLMData doc;
  doc.Settings().Style = &style;
  TLMFOptions options = doc.GetLMFOptions();
  options.Include(lmfoSaveTextStyles);
  options.Include(lmfoSaveParaStyles);
  doc.SetLMFOptions(options);
  build(doc);
  TMemoryStream stream;
  doc.SaveLMFToStream(stream, false, clNone, nullptr, nullptr, true);
  return std::string(static_cast<const char*>(stream.Memory()),
                     static_cast<size_t>(stream.GetSize()));
}

}  // namespace lectara::test
