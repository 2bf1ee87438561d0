// The viewer's DocX saving: the package writer through its hook, and the file variant that
// deletes its file whenever the package could not be written whole.
#include "viewer/Lumetra.DocX.h"

#include "platform/Win32.h"
#include "viewer/Lumetra.h"

namespace lectara {

TLMSaveDocXPackageFunc LMSaveDocXPackage = nullptr;

bool TCustomLumetra::SaveDocXToStream(TStream& Stream, bool SelectionOnly) {
  if (!LMSaveDocXPackage) return false;
  try {
    return LMSaveDocXPackage(*this, Stream, SelectionOnly);
  } catch (...) {
    return false;
  }
}

bool TCustomLumetra::SaveDocX(const std::wstring& FileName, bool SelectionOnly) {
  bool ok = false;
  try {
    TFileStream file(FileName, fmCreate);
    ok = SaveDocXToStream(file, SelectionOnly);
  } catch (...) {
    ok = false;
  }
  if (!ok) ::DeleteFileW(FileName.c_str());
  return ok;
}

}  // namespace lectara
