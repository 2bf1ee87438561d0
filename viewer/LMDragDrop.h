// Dragging a viewer's selection out: the drop source, which is also the data object that
// renders the selection on request (LMF, RTF, 8-bit and UTF-16 text, and a selected bitmap or
// metafile picture), and the enumerator of those formats.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/OleObjects.h"
#include "viewer/LMScroll.h"
#include "viewer/Lumetra.h"

namespace lectara {

class TLMMemoryStream;

// The storage kind a reader asks for in a format (a bitmap as a GDI object, the two metafile
// kinds as such, any other format as global memory).
DWORD TymedForFormat(uint32_t format);
// The storage kind the drop source gives a format; TYMED_NULL for one it never gives.
DWORD TymedForSourceFormat(uint32_t format);
// A request for a format in its reader's storage kind, content aspect, all of it.
FORMATETC MakeFormatEtc(uint32_t format);

// The picture formats a selection offers besides the text ones.
enum class TLMDragPicture : uint8_t { None, Bitmap, Metafile };

// The drop source of one drag. The owner's selection is rendered when a format is asked for,
// not before. Every method answers E_UNEXPECTED (or cancels the drag) once its viewer is gone:
// the viewer detaches it when it is destroyed, and the consumer may keep the object longer.
class TLMDropSource : public TLMScrollerInternalIfcObject,
                      public TComObject<IDropSource, IDataObject> {
 public:
  explicit TLMDropSource(TCustomLumetra* owner);
  ~TLMDropSource() override;

  // IDropSource
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;
  // IDataObject
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* formatIn, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* formatIn, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* formatOut) override;
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumOut) override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                    DWORD* connection) override;
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** enumOut) override;

  // Renders the format now, for the next GetData of that format (a move renders before it
  // deletes the selection). False when the rendering failed.
  bool StoreData(uint32_t format);
  // The viewer whose selection is dragged; nullptr once it is gone.
  TCustomLumetra* GetViewer() const;

 protected:
  virtual bool CanProvideFormat(uint32_t format);
  // The rendering of a global-memory format, or nullptr for another format or a failure.
  virtual std::unique_ptr<TLMMemoryStream> GetFormatStream(uint32_t format);
  HRESULT CreateGlobalForFormat(uint32_t format, HGLOBAL& handle);
  HRESULT FillGlobalForFormat(uint32_t format, HGLOBAL handle);

 private:
  HRESULT CheckRequest(const FORMATETC& format);
  HRESULT Render(const FORMATETC& format, STGMEDIUM& medium);
  TLMDragPicture SelectedPicture();
  void ReleaseStored();

  STGMEDIUM FMedium{};
  uint32_t FMediumFormat = 0;
  bool FUseMedium = false;
};

// The drop source a plain viewer drags with.
TLMDropSource* NewLMDropSource(TCustomLumetra* owner);

// The formats a drop source offers, in order: LMF, RTF, CF_TEXT, CF_UNICODETEXT, and the
// picture's format when the selection is one bitmap or metafile.
class TLMEnumFormatEtc : public TComObject<IEnumFORMATETC> {
 public:
  TLMEnumFormatEtc(TLMDragPicture picture, uint32_t index);

  HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* elements, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** enumOut) override;

 private:
  uint32_t Count() const;
  uint32_t FormatAt(uint32_t index) const;

  TLMDragPicture FPicture;
  uint32_t FIndex;
};

}  // namespace lectara
