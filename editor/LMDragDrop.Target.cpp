// The editor's OLE drop target and the readers of dropped data. Nothing raised by the owner's
// hooks or a reader leaves a COM method: the drag then shows (and the drop answers) no effect.
#include "editor/LMDragDrop.h"

#include <algorithm>
#include <cstring>

#include "document/LMGrHandler.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "platform/Classes.h"
#include "platform/Clipbrd.h"
#include "platform/Graphics.h"
#include "viewer/LMDragDrop.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

namespace {

// A medium released on every way out.
struct TMedium {
  // Zeroed, so tymed starts as TYMED_NULL and a medium that was never filled is not released.
  STGMEDIUM M{};
  ~TMedium() {
    if (M.tymed != TYMED_NULL) ::ReleaseStgMedium(&M);
  }
};

}  // namespace

TLMDropTarget::TLMDropTarget(TLMScroller* owner) : TLMScrollerInternalIfcObject(owner) {}

TLMDropTarget::~TLMDropTarget() { OleReleaseDropTarget(); }

TPoint TLMDropTarget::ScreenToOwner(TPoint p) {
  TLMScroller* owner = GetOwner();
  // Without a window there is no client area to convert to, and the point comes back in screen
  // coordinates.
  return owner && owner->HandleAllocated() ? owner->ScreenToClient(p) : p;
}

bool TLMDropTarget::RegisterDragDropWindow() {
  TLMScroller* owner = GetOwner();
  if (!owner || !owner->HandleAllocated()) return false;
  // OLE must be initialized on this thread. On success OLE holds a reference to this object until
  // the window is revoked; a window that is already registered answers false.
  return ::RegisterDragDrop(owner->GetHandle(), this) == S_OK;
}

void TLMDropTarget::UnRegisterDragDropWindow() {
  TLMScroller* owner = GetOwner();
  // Has to run while the window handle still exists, as the handle is what OLE finds the
  // registration by.
  if (owner && owner->HandleAllocated()) ::RevokeDragDrop(owner->GetHandle());
}

// A move only inside the editor the drag started from, and never with Ctrl.
bool TLMDropTarget::CanMove(DWORD keyState, DWORD effect) {
  if ((keyState & MK_CONTROL) || !(effect & DROPEFFECT_MOVE)) return false;
  auto* viewer = dynamic_cast<TCustomLumetra*>(GetOwner());
  // IsDragging on this viewer's own document is what marks the drag as started here.
  return viewer && viewer->LMData->IsDragging();
}

// Tries move, then copy, then link. With copy and move allowed, a drag from elsewhere gives copy,
// and so does a drag inside the editor with Ctrl held.
DWORD TLMDropTarget::GetDropEffect(DWORD keyState, DWORD effect) {
  if (CanMove(keyState, effect)) return DROPEFFECT_MOVE;
  return (effect & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_LINK;
}

bool TLMDropTarget::HasAcceptableFormat(IDataObject* data) {
  IEnumFORMATETC* e = nullptr;
  if (!data || data->EnumFormatEtc(DATADIR_GET, &e) != S_OK || !e) return false;
  bool found = false;
  FORMATETC fe{};
  ULONG fetched = 0;
  // A hostile enumerator may never end: a bounded walk.
  for (int i = 0; i < 4096 && !found && e->Next(1, &fe, &fetched) == S_OK && fetched == 1; ++i) {
    // The enumerator allocates the target device for the caller, who has to free it for each
    // format fetched.
    if (fe.ptd) ::CoTaskMemFree(fe.ptd);
    found = OleCanAcceptFormat(fe.cfFormat);
  }
  e->Release();
  return found;
}

// On entry effect holds what the source allows, on return what would happen here. The format is
// checked first, then the owner is told, and only a remaining effect is put to OleDragAccept.
HRESULT TLMDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  try {
    FAllowedEffects = *effect;
    // Cleared before anything can throw, so that the answer for an earlier drag does not carry
    // over to this one.
    FAccepted = false;
    const TPoint p = ScreenToOwner(TPoint{pt.x, pt.y});
    int32_t chosen = HasAcceptableFormat(data)
                         ? static_cast<int32_t>(GetDropEffect(keyState, FAllowedEffects))
                         : DROPEFFECT_NONE;
    OleDragEnter(data, static_cast<int32_t>(keyState), p, static_cast<int32_t>(FAllowedEffects),
                 chosen);
    if (chosen != DROPEFFECT_NONE) {
      FAccepted = OleDragAccept(p.X, p.Y);
      if (!FAccepted) chosen = DROPEFFECT_NONE;
    }
    *effect = static_cast<DWORD>(chosen);
    AfterCallback();
  } catch (...) {
    *effect = DROPEFFECT_NONE;
  }
  return S_OK;
}

HRESULT TLMDropTarget::DragOver(DWORD keyState, POINTL pt, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  try {
    // The source's allowed effects arrive anew with each call, in the same variable that carries
    // the answer out.
    FAllowedEffects = *effect;
    const TPoint p = ScreenToOwner(TPoint{pt.x, pt.y});
    int32_t chosen = DROPEFFECT_NONE;
    // The order matters: the caret is tried only when the drag was accepted and the place allows
    // it. CanDragOverAt takes screen coordinates, OleDragOverCaret the owner's.
    if (FAccepted && CanDragOverAt(TPoint{pt.x, pt.y}) && OleDragOverCaret(p.X, p.Y)) {
      chosen = static_cast<int32_t>(GetDropEffect(keyState, FAllowedEffects));
      OleDragOver(static_cast<int32_t>(keyState), p, static_cast<int32_t>(FAllowedEffects),
                  chosen);
    }
    *effect = static_cast<DWORD>(chosen);
    AfterCallback();
  } catch (...) {
    *effect = DROPEFFECT_NONE;
  }
  return S_OK;
}

// The drag left or was cancelled without a drop. FAccepted keeps its value; the next DragEnter
// resets it.
HRESULT TLMDropTarget::DragLeave() {
  try {
    OleDragLeave();
    AfterCallback();
  } catch (...) {
  }
  return S_OK;
}

HRESULT TLMDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  // Saved first, because the next line overwrites the source's allowed effects with the answer.
  const DWORD allowed = *effect;
  *effect = DROPEFFECT_NONE;
  try {
    const TPoint p = ScreenToOwner(TPoint{pt.x, pt.y});
    // Decided again from the keys at the moment of the drop, since Ctrl may have changed after the
    // last DragOver.
    const bool move = CanMove(keyState, allowed);
    DWORD r = static_cast<DWORD>(OleDrop(data, move, static_cast<int32_t>(keyState), p,
                                         static_cast<int32_t>(allowed)));
    // A copy the source did not offer is reported as a link: with only DROPEFFECT_LINK allowed, a
    // result of DROPEFFECT_COPY becomes DROPEFFECT_LINK.
    if (r == DROPEFFECT_COPY && !(allowed & DROPEFFECT_COPY)) r = DROPEFFECT_LINK;
    *effect = r;
    AfterCallback();
  } catch (...) {
    *effect = DROPEFFECT_NONE;
  }
  return S_OK;
}

// ---- Readers ----

bool TLMDropTarget::HasFormat(IDataObject* data, uint32_t format) {
  if (!data) return false;
  FORMATETC fe = MakeFormatEtc(format);
  // Asks whether the format could be delivered without having the data produced.
  return data->QueryGetData(&fe) == S_OK;
}

// On success the caller owns the medium and must release it, which the readers below leave to
// TMedium.
bool TLMDropTarget::GetMedium(IDataObject* data, uint32_t format, STGMEDIUM& medium) {
  medium = {};
  if (!data) return false;
  FORMATETC fe = MakeFormatEtc(format);
  if (data->GetData(&fe, &medium) == S_OK) return true;
  // A failed GetData may leave something in the medium; clearing it keeps TMedium from releasing
  // that.
  medium = {};
  return false;
}

bool TLMDropTarget::GetBlock(IDataObject* data, uint32_t format, std::string& bytes) {
  TMedium m;
  if (!GetMedium(data, format, m.M)) return false;
  if (m.M.tymed != TYMED_HGLOBAL || !m.M.hGlobal) return false;
  // The bytes are copied out, because the memory block is released with the medium on return.
  bytes = GlobalBlockBytes(m.M.hGlobal);
  return true;
}

std::unique_ptr<TMemoryStream> TLMDropTarget::GetAsStream(IDataObject* data, uint32_t format) {
  std::string bytes;
  if (!GetBlock(data, format, bytes)) return nullptr;
  auto stream = std::make_unique<TMemoryStream>();
  // For the LMF format only the body after the length prefix is taken; other formats use the whole
  // block. The view points into bytes, which must outlive it. An empty body gives an empty stream,
  // not nullptr.
  const std::string_view take =
      format == LMFClipboardFormat ? LengthPrefixedBody(bytes) : std::string_view(bytes);
  if (!take.empty()) stream->WriteBuffer(take.data(), static_cast<int64_t>(take.size()));
  // Back to the start, so that the reader does not begin behind the data just written.
  stream->SetPosition(0);
  return stream;
}

bool TLMDropTarget::GetAsTextA(IDataObject* data, uint32_t format, TLMAnsiString& text) {
  std::string bytes;
  if (!GetBlock(data, format, bytes)) return false;
  text = TLMAnsiString(TextOfBlock(bytes));
  return true;
}

bool TLMDropTarget::GetAsTextW(IDataObject* data, uint32_t format, TLMRawByteString& text) {
  std::string bytes;
  if (!GetBlock(data, format, bytes)) return false;
  text = UnicodeStringToRawBytes(UnicodeTextOfBlock(bytes));
  return true;
}

// Finds where the pixels start in a header, masks, colour table, pixels layout, and checks that
// they fit the block. offset is set only on success. With a 40-byte header, 8 bits and biClrUsed
// 0, the pixels start at 40 + 256 * 4 = 1064.
bool PackedDIBBitsOffset(std::string_view block, size_t& offset) {
  BITMAPINFOHEADER h{};
  if (block.size() < sizeof h) return false;
  // Copied rather than cast, as the bytes of a string need not be aligned for the header.
  std::memcpy(&h, block.data(), sizeof h);
  if (h.biSize < sizeof h || h.biSize > block.size()) return false;
  const int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return false;
  const uint64_t width = static_cast<uint64_t>(h.biWidth);
  // A negative height means rows stored top down. Widening before the negation keeps -2147483648
  // from overflowing; it becomes 2147483648.
  const uint64_t height =
      h.biHeight < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(h.biHeight))
                     : static_cast<uint64_t>(h.biHeight);
  // At most 268435456 pixels, so 16384 by 16384 just passes. The limit also keeps the size
  // computed below far from overflowing 64 bits.
  if (width * height > (uint64_t{1} << 28)) return false;
  uint64_t at = h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    if (bits != 16 && bits != 32) return false;
    // The three masks follow a plain header; the later headers hold them.
    if (h.biSize == sizeof h) at += 12;
  } else if (h.biCompression != BI_RGB) {
    return false;
  }
  // Above 8 bits a colour table is optional, but its entries still lie before the pixels and are
  // counted.
  uint64_t colours = h.biClrUsed;
  if (bits <= 8) {
    const uint64_t most = uint64_t{1} << bits;
    if (colours == 0) colours = most;
    if (colours > most) return false;
  }
  at += colours * 4;
  // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, which gives (240 + 31) / 32 * 4
  // = 32 bytes.
  const uint64_t stride = (width * static_cast<uint64_t>(bits) + 31) / 32 * 4;
  // at is compared first, so the subtraction cannot wrap below zero.
  if (at > block.size() || stride * height > block.size() - at) return false;
  offset = static_cast<size_t>(at);
  return true;
}

std::unique_ptr<TGraphic> TLMDropTarget::GetAsBitmap(IDataObject* data, bool TryDIBFirst) {
  if (!GlobalGraphicHandler) return nullptr;
  if (TryDIBFirst) {
    std::string dib;
    size_t offset = 0;
    // The offset check comes before any Windows call, because CreateDIBitmap reads the pixels
    // through bare pointers. A missing or rejected DIB falls through to CF_BITMAP below.
    if (GetBlock(data, CF_DIB, dib) && PackedDIBBitsOffset(dib, offset)) {
      HDC screen = ::GetDC(nullptr);
      HBITMAP bitmap = ::CreateDIBitmap(
          screen, reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()), CBM_INIT,
          dib.data() + offset, reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS);
      ::ReleaseDC(nullptr, screen);
      if (bitmap) {
        std::unique_ptr<TGraphic> graphic = GlobalGraphicHandler->CreateGraphicByType(lmgtBitmap);
        // No graphic has taken the new bitmap yet, so it must be deleted here.
        if (!graphic) {
          ::DeleteObject(bitmap);
          return nullptr;
        }
        GlobalGraphicHandler->SetBitmapHandle(*graphic, bitmap);
        return graphic;
      }
    }
  }
  TMedium m;
  // The handles in STGMEDIUM share one union, so tymed has to be checked before hBitmap is read.
  if (!GetMedium(data, CF_BITMAP, m.M) || m.M.tymed != TYMED_GDI || !m.M.hBitmap) return nullptr;
  std::unique_ptr<TGraphic> graphic = GlobalGraphicHandler->CreateGraphicByType(lmgtBitmap);
  auto* bitmap = dynamic_cast<TBitmap*>(graphic.get());
  if (!bitmap) return nullptr;
  try {
    LoadBitmapFromClipboardFormat(*bitmap, m.M.hBitmap, nullptr);
  } catch (...) {
    // A bitmap that cannot be loaded counts as no bitmap; the caller sees nullptr rather than an
    // exception.
    return nullptr;
  }
  return graphic;
}

std::unique_ptr<TGraphic> TLMDropTarget::GetAsMetafile(IDataObject* data) {
  if (!GlobalGraphicHandler) return nullptr;
  TMedium m;
  if (!GetMedium(data, CF_ENHMETAFILE, m.M) || m.M.tymed != TYMED_ENHMF || !m.M.hEnhMetaFile)
    return nullptr;
  std::unique_ptr<TGraphic> graphic = GlobalGraphicHandler->CreateGraphicByType(lmgtMetafile);
  if (!graphic) return nullptr;
  try {
    // A checked copy: the medium stays the data object's.
    auto* metafile = dynamic_cast<TMetafile*>(graphic.get());
    if (!metafile) return nullptr;
    LoadMetafileFromClipboardFormat(*metafile, CF_ENHMETAFILE, m.M.hEnhMetaFile);
  } catch (...) {
    return nullptr;
  }
  return graphic;
}

bool TLMDropTarget::GetAsFiles(IDataObject* data, std::vector<std::wstring>& files) {
  std::string bytes;
  if (!GetBlock(data, CF_HDROP, bytes)) return false;
  // Replaces whatever the list held. True means the block was read, even if it names no file.
  files = DropFileNames(bytes);
  return true;
}

}  // namespace lectara
