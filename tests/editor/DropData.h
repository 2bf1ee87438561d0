// Drops into an editor through its registered drop target, as the system's drag loop calls it:
// a data object of global-memory blocks, as another program's drag offers, a drop of it at a
// point, and a drag of the editor's own selection dropped at a point of it.
#pragma once

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "editor/LMDragDrop.h"
#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "platform/Clipbrd.h"
#include "platform/OleObjects.h"
#include "viewer/LMDragDrop.h"

namespace lectara::edittest {

// A data object of global-memory blocks, by format.
class TTestData : public TComObject<IDataObject> {
 public:
  std::map<uint32_t, std::string> Blocks;
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
    *m = {};
    auto it = Blocks.find(f->cfFormat);
    if (it == Blocks.end()) return DV_E_FORMATETC;
    if (!(f->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = NewClipboardBlock(it->second.data(), it->second.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override {
    return Blocks.count(f->cfFormat) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** e) override {
    std::vector<FORMATETC> list;
    for (const auto& [format, bytes] : Blocks) list.push_back(MakeFormatEtc(format));
    return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(list.size()), list.data(), e);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
};

// A reference for the test's scope.
struct TData {
  TTestData* P = new TTestData();
  TData() { P->AddRef(); }
  ~TData() { P->Release(); }
  TData(const TData&) = delete;
  TData& operator=(const TData&) = delete;
};

// The screen point of an item position of the editor's document.
inline POINTL ScreenPointOf(TCustomLumetraEdit& Editor, int32_t Item, int32_t Offs) {
  TLMEditLMData& d = Editor.EditData();
  int32_t x = 0, top = 0, bottom = 0;
  d.GetCoordsOf(Item, Offs, x, top, bottom);
  // An item as wide as the integers go puts a place far outside the window.
  const auto client = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30));
  };
  const TPoint p = Editor.ClientToScreen(
      TPoint{client(int64_t{x} - d.GetHOffs() + 1),
             client((int64_t{top} + bottom) / 2 - d.GetVOffs())});
  return POINTL{p.X, p.Y};
}

// Enters the target, moves over it and drops at Pt; the drop's effect.
inline DWORD DropThrough(IDropTarget* Target, IDataObject* Data, POINTL Pt, DWORD Keys = 0,
                         DWORD Allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE) {
  DWORD e = Allowed;
  EXPECT_EQ(Target->DragEnter(Data, Keys | MK_LBUTTON, Pt, &e), S_OK);
  e = Allowed;
  Target->DragOver(Keys | MK_LBUTTON, Pt, &e);
  e = Allowed;
  EXPECT_EQ(Target->Drop(Data, Keys, Pt, &e), S_OK);
  return e;
}

// Makes the drag loop of the next drag enter Target at Pt and drop there; Result gets the
// drop's effect.
inline void DragTo(IDropTarget* Target, POINTL Pt, DWORD Keys, DWORD& Result) {
  SetDoDragDropFunc([=, &Result](IDataObject* data, IDropSource*, DWORD ok, DWORD* effect) {
    DWORD e = ok;
    Target->DragEnter(data, Keys | MK_LBUTTON, Pt, &e);
    e = ok;
    Target->DragOver(Keys | MK_LBUTTON, Pt, &e);
    e = ok;
    Target->Drop(data, Keys, Pt, &e);
    *effect = e;
    Result = e;
    return DRAGDROP_S_DROP;
  });
}

// A CF_HDROP block of UTF-16 names.
inline std::string WideDropFiles(const std::vector<std::wstring>& Names) {
  std::string block(20, '\0');
  const uint32_t offset = 20, wide = 1;
  std::memcpy(block.data(), &offset, 4);
  std::memcpy(block.data() + 16, &wide, 4);
  for (const std::wstring& name : Names)
    block += std::string(reinterpret_cast<const char*>(name.c_str()), (name.size() + 1) * 2);
  return block + std::string(2, '\0');
}

}  // namespace lectara::edittest
