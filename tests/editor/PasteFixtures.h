// The LMF and RTF fixtures of the document, RTF-reader and viewer tests as paste input, and
// the pastes of the editing data as a test calls them (inside an undo group of their own).
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/HostileInput.h"
#include "editor/LMELMData.h"
#include "platform/Classes.h"
#include "platform/Win32.h"
#include "rtfreader/LMRTFProps.h"

namespace lectara::edittest {

// An RTF reader that notes its settings' base path when it reads for the editor (a pasted
// page's folder, a file's folder).
class TBasePathSeen : public TLMRTFBuilder {
 public:
  static inline std::wstring Seen;
  TLMRTFErrorCode InsertFromStreamEd(TStream& AStream, TCustomLMData* ALMData,
                                     int32_t& AIndex) override {
    Seen = GetBasePath();
    return TLMRTFBuilder::InsertFromStreamEd(AStream, ALMData, AIndex);
  }
};

struct TPasteInput {
  std::string Name;
  bool Rtf = false;
  test::TBytes Bytes;
};

inline test::TBytes ReadFileBytes(const std::string& Path) {
  test::TBytes bytes;
  if (std::FILE* file = std::fopen(Path.c_str(), "rb")) {
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
  }
  return bytes;
}

// Every *.lmf and *.rtf of those fixture folders, in name order.
inline const std::vector<TPasteInput>& PasteInputs() {
  static const std::vector<TPasteInput> inputs = [] {
    const std::string tests = std::string(LECTARA_TEST_DATA) + "/../../";
    std::vector<TPasteInput> all;
    for (const char* folder : {"document/data", "rtfreader/data", "rtfreader/data/damaged",
                               "rtfreader/data/forms", "rtfreader/data/real", "viewer/data"}) {
      for (const char* ext : {"lmf", "rtf"}) {
        const std::string pattern = tests + folder + "/*." + ext;
        WIN32_FIND_DATAA found{};
        HANDLE h = ::FindFirstFileA(pattern.c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) continue;
        std::vector<std::string> names;
        do {
          names.emplace_back(found.cFileName);
        } while (::FindNextFileA(h, &found));
        ::FindClose(h);
        std::sort(names.begin(), names.end());
        for (const std::string& n : names)
          all.push_back({std::string(folder) + "/" + n, ext[0] == 'r',
                         ReadFileBytes(tests + folder + "/" + n)});
      }
    }
    return all;
  }();
  return inputs;
}

inline void FillStream(TMemoryStream& Stream, const test::TBytes& Bytes) {
  Stream.Clear();
  if (!Bytes.empty()) Stream.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
  Stream.SetPosition(0);
}

// A paste of the editing data at its caret, as the editor makes it.
inline bool PasteInto(TLMEditLMData& Data, const test::TBytes& Bytes, bool Rtf) {
  TMemoryStream stream;
  FillStream(stream, Bytes);
  return Rtf ? Data.InsertRTFFromStreamEd_(stream) : Data.InsertLMFFromStreamEd_(stream);
}

}  // namespace lectara::edittest
