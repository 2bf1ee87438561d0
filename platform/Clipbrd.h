// The Windows clipboard as one object: counted opening, emptying, handing over data blocks
// and pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Persistent.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

namespace lectara {

LECTARA_EXCEPTION(EClipboardException, Exception);

class TGraphic;
class TBitmap;
class TMetafile;

// The clipboard of the calling (GUI) thread. Opens nest: only the outermost Open opens the
// system clipboard and only the matching Close closes it. Within one open session, the first
// data handed over empties the clipboard unless Clear already did, so what a session writes
// replaces what was there as a whole.
//
// Windows takes the window that opens the clipboard as the owner of what is put on it after
// emptying; with no window, emptying leaves the clipboard ownerless and every later
// SetClipboardData fails. Writers therefore open with their window before Clear, SetAsHandle
// or Assign; those three open (and close) the clipboard themselves only when it is not open,
// and then with no owner.
class TClipboard {
 public:
  TClipboard() = default;
  ~TClipboard();
  TClipboard(const TClipboard&) = delete;
  TClipboard& operator=(const TClipboard&) = delete;

  // The outermost Open raises EClipboardException "Cannot open clipboard: <reason>" when
  // another window holds the clipboard (the count stays as it was).
  void Open(HWND owner);
  // Does nothing when the clipboard is not open.
  void Close();
  int GetOpenCount() const { return FOpenCount; }
  // The window given to the outermost Open while open; nullptr otherwise.
  HWND GetOwner() const { return FOwner; }

  // Empties the clipboard.
  void Clear();
  // Puts a block in a format. The clipboard owns Value from the call on, also when the system
  // refuses it (the block is freed and EClipboardException "Cannot set clipboard data: <reason>"
  // raised). Memory formats take a global memory block; CF_ENHMETAFILE an HENHMETAFILE;
  // CF_BITMAP and CF_PALETTE their GDI objects.
  void SetAsHandle(uint32_t format, HANDLE value);
  // A picture (a TGraphic, or a TPicture's graphic): a metafile as CF_ENHMETAFILE, any other
  // graphic as a 24-bit CF_DIB of its size, drawn on white. nullptr or an empty graphic puts
  // nothing. Raises EConvertError for an object that is no picture.
  void Assign(const TPersistent* source);

  // Whether the clipboard offers the format (the clipboard need not be open).
  bool HasFormat(uint32_t format) const;
  // The clipboard's block in the format, or nullptr; it stays the clipboard's and is valid only
  // while the clipboard is open (this opens and closes it around the call when it is not).
  HANDLE GetAsHandle(uint32_t format);
  // Loads the clipboard's picture into a graphic: a bitmap from CF_BITMAP (with CF_PALETTE),
  // a metafile from CF_METAFILEPICT. Raises EInvalidGraphic when the clipboard holds none, or
  // the graphic's own error for a block it refuses; the graphic is unchanged then.
  void AssignTo(TGraphic& dest);

 private:
  // Empties the clipboard at the first data of an open session.
  void Adding();

  int FOpenCount = 0;
  HWND FOwner = nullptr;
  bool FEmptied = false;
};

// The clipboard object shared by the engine (created on first use).
TClipboard& Clipboard();

// A movable, shareable global memory block holding a copy of Size bytes at Data (a block of
// at least 1 byte), ready for SetAsHandle; nullptr when the system has no memory for it.
HGLOBAL NewClipboardBlock(const void* data, size_t size);

// ---- Reading blocks that any program may have put there ----
// Every length, offset and count in them is checked against the block itself.

// The bytes of a global memory block, all GlobalSize of them (the block may be longer than
// what its writer meant); empty when the block cannot be locked.
std::string GlobalBlockBytes(HANDLE block);

// The body of a block that starts with its 4-byte little-endian length ("Lumetra Format"):
// at most what the block holds after the length; empty for a block under 4 bytes.
std::string_view LengthPrefixedBody(std::string_view block);
// 8-bit text of a block: up to its first zero byte, or the whole block without one.
std::string_view TextOfBlock(std::string_view block);
// UTF-16 text of a block: its whole code units (a last odd byte dropped), up to the first
// U+0000.
std::wstring UnicodeTextOfBlock(std::string_view block);

// ---- Pictures in the clipboard's formats ----
// The loaders leave the graphic unchanged and raise EInvalidGraphic for data they refuse; the
// data and palette given stay their owner's.

// CF_BITMAP: a 24-bit copy of the bitmap (a palette bitmap's indexes resolved through the
// palette), keeping a copy of the palette; at most 2^28 pixels.
void LoadBitmapFromClipboardFormat(TBitmap& bitmap, HANDLE data, HPALETTE palette);
// A device bitmap copy for CF_BITMAP and a copy of the palette (nullptr without one); the
// receiver owns both. Nothing for an empty bitmap.
void SaveBitmapToClipboardFormat(TBitmap& bitmap, HANDLE& data, HPALETTE& palette);
// CF_METAFILEPICT: the METAFILEPICT read within its block, its Windows metafile checked as a
// file's is and converted at the picture's suggested size (0.01 mm); CF_ENHMETAFILE: a checked
// copy.
void LoadMetafileFromClipboardFormat(TMetafile& metafile, uint32_t format, HANDLE data);
// A CF_ENHMETAFILE copy the receiver owns; nullptr for an empty metafile.
HENHMETAFILE SaveMetafileToClipboardFormat(const TMetafile& metafile);

// The id of "FileGroupDescriptorW", registered on first use (0 when that failed).
uint32_t FileGroupDescriptorWFormat();
// The name of the first file a FILEGROUPDESCRIPTORW block describes: a count of at least one
// and that many whole records inside the block, else false. The name ends at its first U+0000
// or after its 260 units.
bool FirstDescriptorFileName(std::string_view block, std::wstring& name);

// The file names of a CF_HDROP block (a DROPFILES header, then names, 8-bit in the system code
// page or UTF-16 by its wide flag, each ended by a zero, the list by an empty name). Only names
// that end inside the block are taken; a list whose offset lies outside the block gives none.
std::vector<std::wstring> DropFileNames(std::string_view block);
// Whether a path names a device rather than a file (\\.\, \\?\ other than a drive or a
// share, CON, NUL and their kind): a listed name that is never opened, since opening one
// reads a device.
bool IsDevicePath(std::wstring_view path);

}  // namespace lectara
