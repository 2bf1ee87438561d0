// Small LMF files for the end-to-end tests, written by the engine in the test process.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/TestGifs.h"
#include "document/CLMData.h"
#include "document/LMItem.Rect.h"
#include "styles/LMStyle.h"
#include "tools/SampleDocument.h"

namespace lectara::test {

// A file in the temporary folder, removed when the object comes and when it goes: a run killed
// partway leaves its files, and the next run must not read them as its own.
class TTempFile {
 public:
  explicit TTempFile(const std::wstring& name)
      : FPath((std::filesystem::temp_directory_path() / name).wstring()) {
    Remove();
  }
  ~TTempFile() { Remove(); }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  const std::wstring& Path() const { return FPath; }
  void Write(const std::string& bytes) const {
    std::ofstream(std::filesystem::path(FPath), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  void Remove() const {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(FPath), ignored);
  }

  std::wstring FPath;
};

// The LMF bytes of a document the builder fills (default styles, saved with them).
inline std::string DocumentBytes(const std::function<void(TCustomLMData&)>& build) {
  return tools::DocumentLMFBytes([&](TLMStyle&, TCustomLMData& doc) { build(doc); });
}

// An animated GIF of two full frames, red then blue (MakeGif's palette indices 0 and 2), a
// twentieth of a second each.
inline constexpr int AnimatedGifWidth = 64, AnimatedGifHeight = 48;
inline std::vector<TGifFrame> RedBlueFrames() {
  constexpr size_t pixels = AnimatedGifWidth * AnimatedGifHeight;
  return {{0, 0, AnimatedGifWidth, AnimatedGifHeight, 5, 1, -1, std::vector<uint8_t>(pixels, 0)},
          {0, 0, AnimatedGifWidth, AnimatedGifHeight, 5, 1, -1, std::vector<uint8_t>(pixels, 2)}};
}
inline std::vector<uint8_t> RedBlueGif() {
  return MakeGif(AnimatedGifWidth, AnimatedGifHeight, RedBlueFrames());
}

// A line of text and the GIF picture after it.
inline std::string AnimatedDocument(const std::vector<uint8_t>& gif = RedBlueGif()) {
  return DocumentBytes([&](TCustomLMData& doc) {
    doc.AddNL(L"An animated picture:", 0, 0);
    doc.AddPictureEx("gif", LoadGif(gif).release(), 0, lmvaBaseline);
  });
}

}  // namespace lectara::test
