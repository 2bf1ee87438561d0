// The editor as an OLE drop target: the effect of a drag over it, the calls it hands to its
// control, and the readers that take a dropped data object apart. A dropped object comes from
// any program: every block is read within its size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/LMTypes.h"
#include "platform/OleObjects.h"
#include "viewer/LMScroll.h"

namespace lectara {

class TGraphic;
class TMemoryStream;

class TLMDropTarget : public TLMScrollerInternalIfcObject, public TComObject<IDropTarget> {
 public:
  explicit TLMDropTarget(TLMScroller* owner);
  // Tells the owner (when it is still there) that its target is gone.
  ~TLMDropTarget() override;

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL pt,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL pt, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL pt,
                                 DWORD* effect) override;

  // Registers the target for the owner's window (False without a window, or refused).
  bool RegisterDragDropWindow();
  void UnRegisterDragDropWindow();

  // ---- Readers of a dropped data object (nothing raises for refused or odd data) ----
  static bool HasFormat(IDataObject* data, uint32_t format);
  // The format's medium in its reader's storage kind; the caller releases it.
  static bool GetMedium(IDataObject* data, uint32_t format, STGMEDIUM& medium);
  // The bytes of the format's global block (all GlobalSize of them); false without one.
  static bool GetBlock(IDataObject* data, uint32_t format, std::string& bytes);
  // The block as a stream at 0; for "Lumetra Format" only the LMF its length field names, as
  // far as the block holds it (nothing for a block under 4 bytes). nullptr without a block.
  static std::unique_ptr<TMemoryStream> GetAsStream(IDataObject* data, uint32_t format);
  static bool GetAsTextA(IDataObject* data, uint32_t format, TLMAnsiString& text);
  static bool GetAsTextW(IDataObject* data, uint32_t format, TLMRawByteString& text);
  // A device-independent bitmap (first, when TryDIBFirst) or CF_BITMAP as a new bitmap.
  static std::unique_ptr<TGraphic> GetAsBitmap(IDataObject* data, bool TryDIBFirst);
  static std::unique_ptr<TGraphic> GetAsMetafile(IDataObject* data);
  // The names of a CF_HDROP block (devices skipped); false without a block.
  static bool GetAsFiles(IDataObject* data, std::vector<std::wstring>& files);

 protected:
  virtual TPoint ScreenToOwner(TPoint p);
  virtual void AfterCallback() {}
  virtual bool CanDragOverAt(TPoint) { return true; }

 private:
  bool CanMove(DWORD keyState, DWORD effect);
  DWORD GetDropEffect(DWORD keyState, DWORD effect);
  bool HasAcceptableFormat(IDataObject* data);

  bool FAccepted = false;
  DWORD FAllowedEffects = DROPEFFECT_NONE;
};

// Where the pixels of a packed DIB start (header, bit-field masks, colour table), after the
// header was checked against the block: 1, 4, 8, 16, 24 or 32 bits, width above 0, height
// not 0, at most 2^28 pixels, the pixels inside the block. False for anything else.
bool PackedDIBBitsOffset(std::string_view block, size_t& offset);

}  // namespace lectara
