// The drop source of a viewer's drag and its format enumerator. Nothing raised while
// rendering leaves a COM method: the caller gets E_UNEXPECTED and no medium.
#include "viewer/LMDragDrop.h"

#include <cstring>

#include "document/LMGrHandler.h"
#include "foundation/LMClasses.h"
#include "foundation/LMStr.h"
#include "platform/Clipbrd.h"
#include "platform/Graphics.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

namespace {

// Renders a viewer's selection for drag and drop and lists the formats it can give. A request
// passes CheckRequest and then Render, which turns text formats into global memory through
// GetFormatStream and takes pictures from the selected image. StoreData can render one format
// ahead; the medium is then held in FMedium until GetData hands it over or ReleaseStored frees it.
// Formats are normally rendered at the time of the request, so the viewer must still exist then.
// The enumerator works apart from the source, with only a picture kind and a position.
bool IsTextFormat(uint32_t format) {
  return format == CF_TEXT || format == CF_UNICODETEXT || format == LMFClipboardFormat ||
         format == RTFClipboardFormat;
}

}  // namespace

DWORD TymedForFormat(uint32_t format) {
  switch (format) {
    case CF_BITMAP:
      return TYMED_GDI;
    case CF_METAFILEPICT:
      return TYMED_MFPICT;
    case CF_ENHMETAFILE:
      return TYMED_ENHMF;
    default:
      return TYMED_HGLOBAL;
  }
}

DWORD TymedForSourceFormat(uint32_t format) {
  // Text formats are settled first; TYMED_NULL has no bits set, so it matches no storage kind in a
  // mask test.
  if (IsTextFormat(format)) return TYMED_HGLOBAL;
  switch (format) {
    case CF_BITMAP:
    case CF_METAFILEPICT:
    case CF_ENHMETAFILE:
      return TymedForFormat(format);
    default:
      return TYMED_NULL;
  }
}

FORMATETC MakeFormatEtc(uint32_t format) {
  // The null target device and index -1 ask for the whole content, independent of a device.
  return FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1,
                   TymedForFormat(format)};
}

// ---- TLMDropSource ----

TLMDropSource::TLMDropSource(TCustomLumetra* owner) : TLMScrollerInternalIfcObject(owner) {}

// Frees a rendering made in advance that nobody fetched.
TLMDropSource::~TLMDropSource() { ReleaseStored(); }

TLMDropSource* NewLMDropSource(TCustomLumetra* owner) { return new TLMDropSource(owner); }

TLMDropSourceFactory TCustomLumetra::GetLMDropSourceClass() { return &NewLMDropSource; }

TCustomLumetra* TLMDropSource::GetViewer() const {
  // The cast holds because the constructor accepts no other kind of owner.
  return static_cast<TCustomLumetra*>(GetOwner());
}

void TLMDropSource::ReleaseStored() {
  // The medium is freed only while FUseMedium says this object owns it; the reset makes a second
  // call harmless.
  if (FUseMedium) ::ReleaseStgMedium(&FMedium);
  FMedium = {};
  FUseMedium = false;
  FMediumFormat = 0;
}

HRESULT TLMDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  // A viewer that went away during the drag has nothing left to drop.
  if (escapePressed || !GetViewer()) return DRAGDROP_S_CANCEL;
  // Only the left button counts: the drag goes on while it is down, with or without Ctrl or Shift,
  // and its release drops.
  return (keyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
}

HRESULT TLMDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

TLMDragPicture TLMDropSource::SelectedPicture() {
  TCustomLumetra* viewer = GetViewer();
  TGraphic* g = viewer ? viewer->LMData->GetSelectedImage() : nullptr;
  if (!g || !GlobalGraphicHandler) return TLMDragPicture::None;
  switch (GlobalGraphicHandler->GetGraphicType(*g)) {
    case lmgtBitmap:
      // The handler's answer and the real class must agree. Render relies on this when it
      // dereferences the same cast.
      return dynamic_cast<TBitmap*>(g) ? TLMDragPicture::Bitmap : TLMDragPicture::None;
    case lmgtMetafile:
      return dynamic_cast<TMetafile*>(g) ? TLMDragPicture::Metafile : TLMDragPicture::None;
    default:
      return TLMDragPicture::None;
  }
}

// An override that accepts further formats must also deal with Render, which treats an accepted
// format that is neither text nor CF_BITMAP as a metafile.
bool TLMDropSource::CanProvideFormat(uint32_t format) {
  if (IsTextFormat(format)) return true;
  if (format == CF_BITMAP) return SelectedPicture() == TLMDragPicture::Bitmap;
  if (format == CF_ENHMETAFILE) return SelectedPicture() == TLMDragPicture::Metafile;
  return false;
}

std::unique_ptr<TLMMemoryStream> TLMDropSource::GetFormatStream(uint32_t format) {
  TCustomLumetra* viewer = GetViewer();
  if (!viewer || !IsTextFormat(format)) return nullptr;
  auto stream = std::make_unique<TLMMemoryStream>();
  bool ok = false;
  if (format == CF_TEXT) {
    // Line width 80 wraps no text: it sizes only the items that write themselves as text.
    ok = viewer->SaveTextToStream(std::wstring(), *stream, 80, true, true, 0);
    // Clipboard text ends with a zero character that the save does not count on: "Hi" takes 2 + 1
    // = 3 bytes here and 4 + 2 = 6 bytes as UTF-16.
    if (ok) stream->Write("\0", 1);
  } else if (format == CF_UNICODETEXT) {
    ok = viewer->SaveTextToStreamW(std::wstring(), *stream, 80, true, true);
    if (ok) stream->Write("\0\0", 2);
  } else if (format == LMFClipboardFormat) {
    // Four bytes are reserved for a length that is known only after saving. If the document takes
    // 100 bytes, the stream holds 104 and the first four are overwritten with 100.
    const uint32_t zero = 0;
    stream->Write(&zero, 4);
    ok = viewer->SaveLMFToStream(*stream, true);
    if (ok) {
      const uint32_t length = static_cast<uint32_t>(stream->GetSize() - 4);
      std::memcpy(stream->Memory(), &length, 4);
    }
  } else {
    // RTF is the one text format left at this point.
    ok = viewer->SaveRTFToStream(*stream, true);
  }
  // A failed save gives no stream at all, so a partly written one is never handed out.
  if (!ok) return nullptr;
  stream->SetPosition(0);
  return stream;
}

// On S_OK the caller owns the handle; on any other result it is null and nothing is left
// allocated.
HRESULT TLMDropSource::CreateGlobalForFormat(uint32_t format, HGLOBAL& handle) {
  handle = nullptr;
  const std::unique_ptr<TLMMemoryStream> stream = GetFormatStream(format);
  if (!stream) return DV_E_FORMATETC;
  const auto size = static_cast<SIZE_T>(stream->GetSize());
  // At least one byte is asked for, since a movable block of size 0 is created discarded and
  // cannot be locked. The system may round the size up, and GMEM_ZEROINIT keeps the extra bytes
  // zero.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, size ? size : 1);
  if (!block) return E_OUTOFMEMORY;
  void* p = ::GlobalLock(block);
  if (!p) {
    ::GlobalFree(block);
    return E_OUTOFMEMORY;
  }
  if (size) std::memcpy(p, stream->Memory(), size);
  ::GlobalUnlock(block);
  handle = block;
  return S_OK;
}

HRESULT TLMDropSource::FillGlobalForFormat(uint32_t format, HGLOBAL handle) {
  const std::unique_ptr<TLMMemoryStream> stream = GetFormatStream(format);
  if (!stream) return DV_E_FORMATETC;
  const auto size = static_cast<SIZE_T>(stream->GetSize());
  // The block belongs to the caller and is not resized. A 300-byte rendering for a 256-byte block
  // is refused before anything is written.
  if (::GlobalSize(handle) < size) return STG_E_MEDIUMFULL;
  void* p = ::GlobalLock(handle);
  if (!p) return E_INVALIDARG;
  if (size) std::memcpy(p, stream->Memory(), size);
  ::GlobalUnlock(handle);
  return S_OK;
}

// The order decides which error a caller sees: format, then aspect, then storage kind.
HRESULT TLMDropSource::CheckRequest(const FORMATETC& format) {
  if (!CanProvideFormat(format.cfFormat)) return DV_E_FORMATETC;
  if (format.dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  // The field is a mask: a reader that accepts TYMED_HGLOBAL or TYMED_ISTREAM passes for text,
  // because one common bit is enough.
  if (!(format.tymed & TymedForSourceFormat(format.cfFormat))) return DV_E_TYMED;
  return S_OK;
}

// The medium is filled in only on success, and its contents then belong to the receiver.
HRESULT TLMDropSource::Render(const FORMATETC& format, STGMEDIUM& medium) {
  if (const HRESULT checked = CheckRequest(format); checked != S_OK) return checked;
  const uint32_t cf = format.cfFormat;
  if (IsTextFormat(cf)) {
    if (!(format.tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    HGLOBAL block = nullptr;
    const HRESULT r = CreateGlobalForFormat(cf, block);
    if (r == S_OK) {
      medium.tymed = TYMED_HGLOBAL;
      medium.hGlobal = block;
    }
    return r;
  }
  // CheckRequest has just found a viewer and a selected picture of the right class, so neither
  // pointer is tested again.
  TGraphic* g = GetViewer()->LMData->GetSelectedImage();
  if (cf == CF_BITMAP) {
    HANDLE data = nullptr;
    HPALETTE palette = nullptr;
    SaveBitmapToClipboardFormat(*dynamic_cast<TBitmap*>(g), data, palette);
    // Only the bitmap is handed over, so a palette made along with it is deleted here; the stock
    // palette belongs to the system.
    if (palette && palette != static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)))
      ::DeleteObject(palette);
    if (!data) return E_OUTOFMEMORY;
    medium.tymed = TYMED_GDI;
    medium.hBitmap = static_cast<HBITMAP>(data);
    return S_OK;
  }
  HENHMETAFILE emf = SaveMetafileToClipboardFormat(*dynamic_cast<TMetafile*>(g));
  if (!emf) return E_OUTOFMEMORY;
  medium.tymed = TYMED_ENHMF;
  medium.hEnhMetaFile = emf;
  return S_OK;
}

HRESULT TLMDropSource::GetData(FORMATETC* formatIn, STGMEDIUM* medium) {
  if (!formatIn || !medium) return E_INVALIDARG;
  *medium = {};
  // A C++ exception must not cross a COM call, so the whole body is guarded.
  try {
    // A rendering made in advance goes to the first request for its own format only: text
    // readers asking for another format must not get it.
    if (FUseMedium && formatIn->cfFormat == FMediumFormat &&
        (formatIn->tymed & FMedium.tymed) && formatIn->dwAspect == DVASPECT_CONTENT) {
      *medium = FMedium;
      // The caller now owns the medium. The fields are emptied without a release, because freeing
      // it here too would free it twice. The next request is rendered anew.
      FMedium = {};
      FUseMedium = false;
      FMediumFormat = 0;
      return S_OK;
    }
    // Tested after the stored medium, so a rendering made in advance can still be fetched when the
    // viewer is gone.
    if (!GetViewer()) return E_UNEXPECTED;
    // Rendering goes into a local medium, so a failure leaves the caller's one empty.
    STGMEDIUM made{};
    const HRESULT r = Render(*formatIn, made);
    if (r == S_OK) *medium = made;
    return r;
  } catch (...) {
    *medium = {};
    return E_UNEXPECTED;
  }
}

HRESULT TLMDropSource::GetDataHere(FORMATETC* formatIn, STGMEDIUM* medium) {
  if (!formatIn || !medium) return E_INVALIDARG;
  try {
    if (!GetViewer()) return E_UNEXPECTED;
    if (const HRESULT checked = CheckRequest(*formatIn); checked != S_OK) return checked;
    const uint32_t cf = formatIn->cfFormat;
    if (cf != CF_TEXT && cf != LMFClipboardFormat && cf != RTFClipboardFormat)
      return DV_E_FORMATETC;
    // Both the request and the medium passed in must name global memory, and the block must
    // already exist.
    if (!(formatIn->tymed & TYMED_HGLOBAL) || medium->tymed != TYMED_HGLOBAL ||
        !medium->hGlobal)
      return DV_E_TYMED;
    return FillGlobalForFormat(cf, medium->hGlobal);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT TLMDropSource::QueryGetData(FORMATETC* format) {
  if (!format) return E_INVALIDARG;
  try {
    if (FUseMedium && format->cfFormat == FMediumFormat) return S_OK;
    if (!GetViewer()) return E_UNEXPECTED;
    return CheckRequest(*format);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT TLMDropSource::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* formatOut) {
  // The COM contract wants this field null even when the call is not implemented.
  if (formatOut) formatOut->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TLMDropSource::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT TLMDropSource::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumOut) {
  if (!enumOut) return E_INVALIDARG;
  *enumOut = nullptr;
  try {
    // SetData takes nothing, so there are no formats to list for that direction.
    if (direction == DATADIR_SET) return E_NOTIMPL;
    if (direction != DATADIR_GET) return E_INVALIDARG;
    if (!GetViewer()) return E_UNEXPECTED;
    // The picture kind is read once, here; a later change of the selection does not alter this
    // enumerator's list.
    auto* e = new TLMEnumFormatEtc(SelectedPicture(), 0);
    // This reference belongs to the caller, who releases it.
    e->AddRef();
    *enumOut = e;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT TLMDropSource::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
  return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TLMDropSource::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT TLMDropSource::EnumDAdvise(IEnumSTATDATA** enumOut) {
  if (enumOut) *enumOut = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

bool TLMDropSource::StoreData(uint32_t format) {
  // Must come before GetData: with an old medium still stored, GetData could return that one and
  // not render the present selection. After a failure nothing is stored.
  ReleaseStored();
  FORMATETC request = MakeFormatEtc(format);
  STGMEDIUM medium{};
  if (GetData(&request, &medium) != S_OK) return false;
  FMedium = medium;
  FMediumFormat = format;
  FUseMedium = true;
  return true;
}

// ---- TLMEnumFormatEtc ----

TLMEnumFormatEtc::TLMEnumFormatEtc(TLMDragPicture picture, uint32_t index)
    : FPicture(picture), FIndex(index) {}

// Four text formats, and a fifth entry for a picture.
uint32_t TLMEnumFormatEtc::Count() const { return FPicture == TLMDragPicture::None ? 4 : 5; }

uint32_t TLMEnumFormatEtc::FormatAt(uint32_t index) const {
  switch (index) {
    case 0:
      return LMFClipboardFormat;
    case 1:
      return RTFClipboardFormat;
    case 2:
      return CF_TEXT;
    case 3:
      return CF_UNICODETEXT;
    default:
      // Index 4 is reached only when there is a picture, because Next stops at Count().
      return FPicture == TLMDragPicture::Bitmap ? CF_BITMAP : CF_ENHMETAFILE;
  }
}

HRESULT TLMEnumFormatEtc::Next(ULONG count, FORMATETC* elements, ULONG* fetched) {
  if (fetched) *fetched = 0;
  if (!elements && count) return E_INVALIDARG;
  ULONG n = 0;
  // Stops at the end of the list: with four formats and position 2, a request for 5 returns
  // CF_TEXT and CF_UNICODETEXT, reports 2 and answers S_FALSE.
  while (n < count && FIndex < Count()) {
    const uint32_t format = FormatAt(FIndex++);
    elements[n++] = FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1,
                              TymedForSourceFormat(format)};
  }
  if (fetched) *fetched = n;
  return n == count ? S_OK : S_FALSE;
}

HRESULT TLMEnumFormatEtc::Skip(ULONG count) {
  // Comparing with what is left avoids an overflow of FIndex + count. At position 3 of 5, skipping
  // 4 finds 2 left, moves to 5 and answers S_FALSE.
  const uint32_t left = Count() - FIndex;
  if (count > left) {
    FIndex = Count();
    return S_FALSE;
  }
  FIndex += count;
  return S_OK;
}

HRESULT TLMEnumFormatEtc::Reset() {
  FIndex = 0;
  return S_OK;
}

HRESULT TLMEnumFormatEtc::Clone(IEnumFORMATETC** enumOut) {
  if (!enumOut) return E_INVALIDARG;
  *enumOut = nullptr;
  try {
    // The copy starts at the current position, and the two then advance independently.
    auto* e = new TLMEnumFormatEtc(FPicture, FIndex);
    e->AddRef();
    *enumOut = e;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace lectara
