// The Windows clipboard as one object: counted opening, emptying, handing over data blocks
// and pictures.
#pragma once

#include <cstdint>

#include "platform/Persistent.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

namespace lectara {

LECTARA_EXCEPTION(EClipboardException, Exception);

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

}  // namespace lectara
