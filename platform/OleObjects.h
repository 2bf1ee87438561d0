// Hand-written COM objects: a reference-counted base that answers QueryInterface for the
// interfaces it lists, and the OLE drag loop behind a replaceable function.
#pragma once

#include <ole2.h>

#include <cstdint>
#include <functional>
#include <tuple>

namespace lectara {

// COM objects of this module alive now (leak checks count them).
int32_t LiveComObjects();
void CountComObject(int32_t delta);

// COM interfaces have no virtual destructor by design: objects are freed through Release only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// A COM object implementing Interfaces. The count starts at 0: the creator's first
// QueryInterface or AddRef takes the first reference, and the last Release frees the object.
// IUnknown is answered through the first interface.
template <class... Interfaces>
class TComObject : public Interfaces... {
 public:
  TComObject() { CountComObject(1); }
  virtual ~TComObject() { CountComObject(-1); }
  TComObject(const TComObject&) = delete;
  TComObject& operator=(const TComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown) {
      *out = static_cast<IUnknown*>(static_cast<std::tuple_element_t<0, std::tuple<Interfaces...>>*>(this));
    } else {
      (Find<Interfaces>(iid, out) || ...);
    }
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(::InterlockedIncrement(&FRefCount));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = ::InterlockedDecrement(&FRefCount);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 private:
  template <class I>
  bool Find(REFIID iid, void** out) {
    if (iid != __uuidof(I)) return false;
    *out = static_cast<I*>(this);
    return true;
  }

  LONG FRefCount = 0;
};

#pragma GCC diagnostic pop

// The system's modal drag loop (DoDragDrop), or what a test put in its place.
using TDoDragDropFunc =
    std::function<HRESULT(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect)>;
HRESULT RunDoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);
// Replaces the drag loop (an empty function restores the system's); answers the one before.
TDoDragDropFunc SetDoDragDropFunc(TDoDragDropFunc func);

}  // namespace lectara
