// Dragging a viewer's selection out: the drop source's formats and answers called directly,
// the rendering stored ahead of a move, the objects freed with their last reference, the drag
// loop run through a stand-in for the system's, and a viewer destroyed while it is dragged.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LMClasses.h"
#include "foundation/LMStr.h"
#include "document/LMGrHandler.h"
#include "platform/Graphics.h"
#include "platform/Imaging.h"
#include "platform/OleObjects.h"
#include "viewer/InteractionTestHelpers.h"
#include "viewer/LMDragDrop.h"
#include "viewer/Lumetra.Events.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Holds a COM reference for the scope of a test.
template <class I>
struct TRef {
  // Null is allowed: the constructor and the destructor both test it before touching the count.
  I* P = nullptr;
  TRef() = default;
  explicit TRef(I* p) : P(p) {
    // A new drop source starts with no reference: a test below takes one with AddRef and sees its
    // Release return 0. This AddRef is therefore the first, and the matching Release frees the
    // object.
    if (P) P->AddRef();
  }
  ~TRef() {
    if (P) P->Release();
  }
  // A copied pointer would be released twice for one AddRef.
  TRef(const TRef&) = delete;
  TRef& operator=(const TRef&) = delete;
  I* operator->() const { return P; }
};

// An lindex of -1 asks for the whole content, and the null target device means none in particular.
// The cast narrows the id to the 16 bits that CLIPFORMAT has.
FORMATETC Request(uint32_t format, DWORD tymed, DWORD aspect = DVASPECT_CONTENT) {
  return FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, aspect, -1, tymed};
}

// The bytes of a global-memory medium (released).
std::string TakeBytes(STGMEDIUM& m) {
  // A medium of another kind, or one without a handle, gives an empty string and is still
  // released.
  std::string out;
  if (m.tymed == TYMED_HGLOBAL && m.hGlobal) {
    const SIZE_T n = ::GlobalSize(m.hGlobal);
    const char* p = static_cast<const char*>(::GlobalLock(m.hGlobal));
    // Copying by block size rather than up to a zero keeps terminators and the zero bytes inside
    // UTF-16 text, so the tests compare whole blocks.
    out.assign(p, n);
    ::GlobalUnlock(m.hGlobal);
  }
  ::ReleaseStgMedium(&m);
  return out;
}

// Each test starts with two text lines and "Hello" selected, and must end with as many live COM
// objects as it began with. References held in a test's locals are gone before TearDown counts,
// while the viewer fixture, a member, is still there.
class DragSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before a test makes its first source, so that TearDown compares with a count free of
    // this test's objects.
    Live = LiveComObjects();
    F.Data().AddNL(L"Hello world", 0, 0);
    F.Data().AddNL(L"Second line", 0, 0);
    LayOutByHand(F.Data());
    // Text offsets count from 1 and the end is exclusive: 1 to 6 in item 0 covers the five
    // characters of "Hello".
    F.Data().SetSelectionBounds(0, 1, 0, 6);
  }
  void TearDown() override {
    // The installed function captures a test's locals by reference, so it must not stay in place
    // once the test is over.
    SetDoDragDropFunc({});
    EXPECT_EQ(LiveComObjects(), Live) << "a COM object outlived its last reference";
  }
  TLMDropSource* NewSource() { return NewLMDropSource(&F.V()); }

  int32_t Live = 0;
  TViewerFixture F;
};

// Lists the offered formats in the enumerator's order, checking on the way that each entry asks
// for whole content in the medium its format calls for. It uses EXPECT because ASSERT cannot be
// used in a function that returns a value, hence the null test before the enumerator is used.
std::vector<uint32_t> Enumerate(IDataObject* data, HRESULT* lastResult = nullptr) {
  IEnumFORMATETC* e = nullptr;
  EXPECT_EQ(data->EnumFormatEtc(DATADIR_GET, &e), S_OK);
  std::vector<uint32_t> formats;
  if (!e) return formats;
  // Ten is more than the longest list here, five formats, so one call to Next fetches everything.
  FORMATETC fe[10];
  ULONG fetched = 0;
  const HRESULT r = e->Next(10, fe, &fetched);
  if (lastResult) *lastResult = r;
  for (ULONG i = 0; i < fetched; ++i) {
    EXPECT_EQ(fe[i].dwAspect, static_cast<DWORD>(DVASPECT_CONTENT));
    EXPECT_EQ(fe[i].lindex, -1);
    EXPECT_EQ(fe[i].tymed, TymedForSourceFormat(fe[i].cfFormat));
    formats.push_back(fe[i].cfFormat);
  }
  e->Release();
  return formats;
}

}  // namespace

TEST_F(DragSourceTest, ATextSelectionOffersFourFormatsInOrder) {
  TRef<IDataObject> data(NewSource());
  HRESULT r = S_OK;
  EXPECT_EQ(Enumerate(data.P, &r), (std::vector<uint32_t>{LMFClipboardFormat, RTFClipboardFormat,
                                                          CF_TEXT, CF_UNICODETEXT}));
  // Four entries were delivered out of the ten requested, which COM reports as S_FALSE rather than
  // as an error.
  EXPECT_EQ(r, S_FALSE);
}

TEST_F(DragSourceTest, TheEnumeratorSkipsResetsAndClones) {
  TRef<IDataObject> data(NewSource());
  IEnumFORMATETC* e = nullptr;
  ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &e), S_OK);
  // Skips LMF and RTF, so a clone made now must begin at the third format, CF_TEXT.
  EXPECT_EQ(e->Skip(2), S_OK);
  IEnumFORMATETC* c = nullptr;
  ASSERT_EQ(e->Clone(&c), S_OK);
  FORMATETC fe{};
  EXPECT_EQ(c->Next(1, &fe, nullptr), S_OK);
  EXPECT_EQ(fe.cfFormat, CF_TEXT);
  // Reading from the clone has not moved the original: it still has two entries left, too few for
  // five, and the short skip leaves it at the end.
  EXPECT_EQ(e->Skip(5), S_FALSE);
  EXPECT_EQ(e->Next(1, &fe, nullptr), S_FALSE);
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Next(1, &fe, nullptr), S_OK);
  EXPECT_EQ(fe.cfFormat, LMFClipboardFormat);
  ULONG fetched = 9;
  // The refused call must not move the position. One entry was read after Reset, so the next read
  // still starts at the second format, RTF.
  EXPECT_EQ(e->Next(2, nullptr, &fetched), E_INVALIDARG);
  // Without a count to fill, the entries are given all the same.
  FORMATETC three[3] = {};
  EXPECT_EQ(e->Next(3, three, nullptr), S_OK);
  EXPECT_EQ(three[0].cfFormat, RTFClipboardFormat);
  EXPECT_EQ(three[2].cfFormat, CF_UNICODETEXT);
  // The three entries just read were the last ones, so nothing remains.
  EXPECT_EQ(e->Next(2, three, nullptr), S_FALSE);
  c->Release();
  e->Release();
}

TEST_F(DragSourceTest, ASelectedBitmapAddsTheBitmapFormat) {
  auto* bmp = new TBitmap();
  bmp->SetSize(5, 4);
  F.Data().AddPictureEx("pic", bmp, 0, lmvaBaseline);
  LayOutByHand(F.Data());
  // The picture follows the two text lines as item 2. Its offsets run from 0 to 1, unlike those of
  // text, which start at 1.
  F.Data().SetSelectionBounds(2, 0, 2, 1);
  TRef<IDataObject> data(NewSource());
  const std::vector<uint32_t> formats = Enumerate(data.P);
  ASSERT_EQ(formats.size(), 5u);
  EXPECT_EQ(formats[4], CF_BITMAP);
  FORMATETC fe = Request(CF_BITMAP, TYMED_GDI);
  STGMEDIUM m{};
  ASSERT_EQ(data->GetData(&fe, &m), S_OK);
  ASSERT_EQ(m.tymed, static_cast<DWORD>(TYMED_GDI));
  BITMAP info{};
  ASSERT_TRUE(::GetObjectW(m.hBitmap, sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 5);
  EXPECT_EQ(info.bmHeight, 4);
  ::ReleaseStgMedium(&m);
  // The picture is offered in its own kind only: a selected bitmap is not converted to a metafile.
  fe = Request(CF_ENHMETAFILE, TYMED_ENHMF);
  EXPECT_EQ(data->GetData(&fe, &m), DV_E_FORMATETC);
}

// One selected picture of each kind: a bitmap adds CF_BITMAP as the fifth format, a metafile
// CF_ENHMETAFILE, and a PNG or JPEG picture nothing (its own data go by LMF and RTF).
TEST_F(DragSourceTest, OnlyABitmapOrAMetafilePictureAddsAFormat) {
  // Makes a new bitmap on each call, because one goes into the document while another stays with
  // the unique_ptr as the source for the PNG and JPEG pictures.
  const auto bitmap = [] {
    auto* b = new TBitmap();
    b->SetSize(6, 4);
    b->GetCanvas().GetBrush().SetColor(clRed);
    b->GetCanvas().FillRect(TRect{0, 0, 6, 4});
    return b;
  };
  struct Case {
    const char* Name;
    TGraphic* Picture;
    uint32_t Fifth;  // 0: four formats only
    DWORD Tymed;
  };
  auto* metafile = new TMetafile();
  metafile->SetSize(8, 5);
  {
    // The braces end the canvas, and with it the drawing, before the metafile is put into a
    // document.
    TMetafileCanvas canvas(*metafile, nullptr);
    canvas.GetBrush().SetColor(clBlue);
    canvas.FillRect(TRect{0, 0, 8, 5});
  }
  std::unique_ptr<TBitmap> source(bitmap());
  auto* jpeg = new TJPEGImage();
  jpeg->Assign(source.get());
  const Case cases[] = {
      {"bitmap", bitmap(), CF_BITMAP, TYMED_GDI},
      {"metafile", metafile, CF_ENHMETAFILE, TYMED_ENHMF},
      {"png", GlobalGraphicHandler->ToPng(*source).release(), 0, 0},
      {"jpeg", jpeg, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NE(c.Picture, nullptr);
    // With the document emptied, the picture is item 0 in every pass and one selection fits all
    // cases.
    F.Data().Clear();
    F.Data().AddPictureEx("pic", c.Picture, 0, lmvaBaseline);
    LayOutByHand(F.Data());
    F.Data().SetSelectionBounds(0, 0, 0, 1);
    TRef<IDataObject> data(NewSource());
    const std::vector<uint32_t> formats = Enumerate(data.P);
    ASSERT_EQ(formats.size(), c.Fifth ? 5u : 4u);
    if (!c.Fifth) continue;
    EXPECT_EQ(formats[4], c.Fifth);
    FORMATETC fe = Request(c.Fifth, c.Tymed);
    STGMEDIUM m{};
    ASSERT_EQ(data->GetData(&fe, &m), S_OK);
    EXPECT_EQ(m.tymed, c.Tymed);
    // The handles in STGMEDIUM share a union, so this test covers the bitmap and the metafile
    // handle alike.
    EXPECT_NE(m.hGlobal, nullptr);
    ::ReleaseStgMedium(&m);
  }
}

TEST_F(DragSourceTest, EachMethodAnswersItsCodes) {
  TRef<IDataObject> data(NewSource());
  // The same object through its other interface, holding a second reference. The cast goes by way
  // of the class because the two interface pointers may differ in address.
  TRef<IDropSource> drop(static_cast<TLMDropSource*>(data.P));
  struct Case {
    FORMATETC Format;
    HRESULT GetData, Query;
  };
  // The medium is a bit mask: HGLOBAL with ISTREAM is accepted because one of the two fits, while
  // ISTREAM alone gives DV_E_TYMED. GetData and QueryGetData must agree on every row.
  const Case cases[] = {
      {Request(CF_UNICODETEXT, TYMED_HGLOBAL), S_OK, S_OK},
      {Request(CF_UNICODETEXT, TYMED_HGLOBAL | TYMED_ISTREAM), S_OK, S_OK},
      {Request(CF_UNICODETEXT, TYMED_ISTREAM), DV_E_TYMED, DV_E_TYMED},
      {Request(CF_TEXT, TYMED_HGLOBAL, DVASPECT_ICON), DV_E_DVASPECT, DV_E_DVASPECT},
      {Request(CF_HDROP, TYMED_HGLOBAL), DV_E_FORMATETC, DV_E_FORMATETC},
      {Request(CF_BITMAP, TYMED_GDI), DV_E_FORMATETC, DV_E_FORMATETC},  // no picture selected
  };
  for (const Case& c : cases) {
    FORMATETC fe = c.Format;
    STGMEDIUM m{};
    // A junk value, to show that a failing GetData resets the medium to TYMED_NULL.
    // ReleaseStgMedium would otherwise act on a kind that was never filled in.
    m.tymed = 77;
    EXPECT_EQ(data->GetData(&fe, &m), c.GetData) << fe.cfFormat << " " << fe.tymed;
    if (c.GetData != S_OK) {
      EXPECT_EQ(m.tymed, static_cast<DWORD>(TYMED_NULL));
    }
    ::ReleaseStgMedium(&m);
    EXPECT_EQ(data->QueryGetData(&fe), c.Query) << fe.cfFormat;
  }
  // In place: CF_TEXT, LMF and RTF only, into a block large enough.
  FORMATETC fe = Request(CF_UNICODETEXT, TYMED_HGLOBAL);
  // For GetDataHere the caller allocates the block and keeps ownership, so both blocks are
  // released by the test, whatever the call answered.
  STGMEDIUM here{};
  here.tymed = TYMED_HGLOBAL;
  here.hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, 4096);
  // Refused here although GetData serves the same format.
  EXPECT_EQ(data->GetDataHere(&fe, &here), DV_E_FORMATETC);
  fe = Request(CF_TEXT, TYMED_HGLOBAL);
  EXPECT_EQ(data->GetDataHere(&fe, &here), S_OK);
  EXPECT_STREQ(static_cast<const char*>(::GlobalLock(here.hGlobal)), "Hello");
  ::GlobalUnlock(here.hGlobal);
  STGMEDIUM small{};
  small.tymed = TYMED_HGLOBAL;
  small.hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, 3);
  // "Hello" with its terminator needs six bytes and only three were allocated.
  EXPECT_EQ(data->GetDataHere(&fe, &small), STG_E_MEDIUMFULL);
  fe = Request(CF_TEXT, TYMED_ISTREAM);
  EXPECT_EQ(data->GetDataHere(&fe, &here), DV_E_TYMED);
  ::ReleaseStgMedium(&here);
  ::ReleaseStgMedium(&small);

  FORMATETC out{};
  // A non-null start value shows that the method clears the pointer even though it fails. The
  // enumerator, advise and interface pointers below start at 1 for the same reason.
  out.ptd = reinterpret_cast<DVTARGETDEVICE*>(1);
  EXPECT_EQ(data->GetCanonicalFormatEtc(&fe, &out), E_NOTIMPL);
  EXPECT_EQ(out.ptd, nullptr);
  EXPECT_EQ(data->SetData(&fe, nullptr, FALSE), E_NOTIMPL);
  IEnumFORMATETC* e = reinterpret_cast<IEnumFORMATETC*>(1);
  EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &e), E_NOTIMPL);
  EXPECT_EQ(e, nullptr);
  // 7 is neither DATADIR_GET nor DATADIR_SET, so this is a bad argument rather than a direction
  // left unsupported.
  EXPECT_EQ(data->EnumFormatEtc(7, &e), E_INVALIDARG);
  DWORD connection = 0;
  EXPECT_EQ(data->DAdvise(&fe, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(data->DUnadvise(1), OLE_E_ADVISENOTSUPPORTED);
  IEnumSTATDATA* advise = reinterpret_cast<IEnumSTATDATA*>(1);
  EXPECT_EQ(data->EnumDAdvise(&advise), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(advise, nullptr);

  // Escape wins even while the left button is still down.
  EXPECT_EQ(drop->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_EQ(drop->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
  // The left button is no longer among the keys held, which means a drop; the Ctrl key alone does
  // not keep the drag going.
  EXPECT_EQ(drop->QueryContinueDrag(FALSE, MK_CONTROL), DRAGDROP_S_DROP);
  EXPECT_EQ(drop->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);

  IDropTarget* target = reinterpret_cast<IDropTarget*>(1);
  EXPECT_EQ(data->QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(&target)),
            E_NOINTERFACE);
  EXPECT_EQ(target, nullptr);
}

TEST_F(DragSourceTest, TheTextFormatsHoldTheSelection) {
  TRef<IDataObject> data(NewSource());
  FORMATETC fe = Request(CF_TEXT, TYMED_HGLOBAL);
  STGMEDIUM m{};
  ASSERT_EQ(data->GetData(&fe, &m), S_OK);
  // The explicit length keeps the terminator in the expected value: five characters and one zero
  // byte.
  EXPECT_EQ(TakeBytes(m), std::string("Hello\0", 6));
  fe = Request(CF_UNICODETEXT, TYMED_HGLOBAL);
  ASSERT_EQ(data->GetData(&fe, &m), S_OK);
  // Five UTF-16 units and a two-byte terminator: 5 * 2 + 2 = 12 bytes.
  EXPECT_EQ(TakeBytes(m), std::string("H\0e\0l\0l\0o\0\0\0", 12));
}

TEST_F(DragSourceTest, TheLmfBlockStartsWithItsLengthAndReadsBack) {
  TRef<IDataObject> data(NewSource());
  FORMATETC fe = Request(LMFClipboardFormat, TYMED_HGLOBAL);
  STGMEDIUM m{};
  ASSERT_EQ(data->GetData(&fe, &m), S_OK);
  const std::string block = TakeBytes(m);
  ASSERT_GT(block.size(), 4u);
  uint32_t length = 0;
  // Copied rather than read through a cast, since the string's bytes need not be aligned for a
  // 32-bit integer.
  std::memcpy(&length, block.data(), 4);
  // The length counts the LMF data alone, without its own four bytes.
  EXPECT_EQ(length, block.size() - 4);
  TViewerFixture other;
  TLMMemoryStream stream;
  stream.Write(block.data() + 4, static_cast<int32_t>(length));
  // Writing left the position at the end, and loading reads from the current position.
  stream.SetPosition(0);
  ASSERT_TRUE(other.V().LoadLMFFromStream(stream));
  ASSERT_EQ(other.Data().GetItemCount(), 1);
  // Only the selected part of the line travels, stored as UTF-16 without a terminator: 5 * 2 = 10
  // bytes.
  EXPECT_EQ(other.Data().GetItem(0)->ItemText, std::string("H\0e\0l\0l\0o\0", 10));
}

TEST_F(DragSourceTest, AStoredRenderingGoesOnlyToItsOwnFormatAndOnce) {
  TRef<IDataObject> data(NewSource());
  auto* source = static_cast<TLMDropSource*>(data.P);
  // Renders "Hello" now and holds it in the object, so a later change of selection cannot alter
  // it.
  ASSERT_TRUE(source->StoreData(CF_UNICODETEXT));
  // The selection changes after the rendering (a move deletes it).
  F.Data().SetSelectionBounds(1, 1, 1, 7);
  FORMATETC fe = Request(CF_TEXT, TYMED_HGLOBAL);
  STGMEDIUM m{};
  ASSERT_EQ(data->GetData(&fe, &m), S_OK);
  EXPECT_EQ(TakeBytes(m), std::string("Second\0", 7)) << "another format renders afresh";
  fe = Request(CF_UNICODETEXT, TYMED_HGLOBAL);
  // Asking whether the format is available does not use up the stored rendering, as the next call
  // shows.
  EXPECT_EQ(data->QueryGetData(&fe), S_OK);
  ASSERT_EQ(data->GetData(&fe, &m), S_OK);
  EXPECT_EQ(TakeBytes(m), std::string("H\0e\0l\0l\0o\0\0\0", 12)) << "the stored one";
  ASSERT_EQ(data->GetData(&fe, &m), S_OK);
  // With the stored rendering gone, the request renders the current selection, "Second": 6 * 2 + 2
  // = 14 bytes.
  EXPECT_EQ(TakeBytes(m), std::string("S\0e\0c\0o\0n\0d\0\0\0", 14)) << "handed out once";
  // A rendering still held when the last reference goes is released with the object.
  ASSERT_TRUE(source->StoreData(LMFClipboardFormat));
}

namespace {

// A drop source whose renderings fail as a writer's error would.
class TFailingSource : public TLMDropSource {
 public:
  using TLMDropSource::TLMDropSource;

 protected:
  // Throws for whatever format is requested, so GetData, GetDataHere and StoreData all meet the
  // error.
  std::unique_ptr<TLMMemoryStream> GetFormatStream(uint32_t) override {
    throw EStreamError("disk full");
  }
};

}  // namespace

// A C++ exception must not cross a COM call into the system's drag code. The two interface methods
// turn it into E_UNEXPECTED, and StoreData, called by our own code, returns false.
TEST_F(DragSourceTest, ARenderingErrorStaysInsideTheObject) {
  TRef<IDataObject> data(new TFailingSource(&F.V()));
  FORMATETC fe = Request(RTFClipboardFormat, TYMED_HGLOBAL);
  STGMEDIUM m{};
  m.tymed = 5;
  EXPECT_EQ(data->GetData(&fe, &m), E_UNEXPECTED);
  EXPECT_EQ(m.tymed, static_cast<DWORD>(TYMED_NULL));
  EXPECT_EQ(m.hGlobal, nullptr);
  STGMEDIUM here{};
  here.tymed = TYMED_HGLOBAL;
  here.hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, 64);
  EXPECT_EQ(data->GetDataHere(&fe, &here), E_UNEXPECTED);
  ::ReleaseStgMedium(&here);
  EXPECT_FALSE(static_cast<TLMDropSource*>(data.P)->StoreData(CF_TEXT));
}

TEST_F(DragSourceTest, AnObjectKeptAfterItsViewerAnswersUnexpected) {
  // Held by a raw pointer instead of TRef because the test needs the count that the final Release
  // returns.
  IDataObject* data = NewSource();
  data->AddRef();
  // What the viewer's destruction does to the drag in progress.
  static_cast<TLMDropSource*>(data)->Detach();
  FORMATETC fe = Request(CF_TEXT, TYMED_HGLOBAL);
  STGMEDIUM m{};
  EXPECT_EQ(data->GetData(&fe, &m), E_UNEXPECTED);
  EXPECT_EQ(data->QueryGetData(&fe), E_UNEXPECTED);
  IEnumFORMATETC* e = nullptr;
  EXPECT_EQ(data->EnumFormatEtc(DATADIR_GET, &e), E_UNEXPECTED);
  // With the button down and no Escape an attached source answers S_OK; a detached one cancels,
  // which lets a running drag loop end.
  EXPECT_EQ(static_cast<TLMDropSource*>(data)->QueryContinueDrag(FALSE, MK_LBUTTON),
            DRAGDROP_S_CANCEL);
  EXPECT_EQ(data->Release(), 0u);
}

// ---- The drag loop ----

TEST_F(DragSourceTest, ADragRunsTheLoopWithCopyOnlyAndEndsIt) {
  int calls = 0;
  std::string dropped;
  // Called from inside DoDrag in place of the system's loop, so the checks in its body see the
  // viewer's state in the middle of a drag.
  SetDoDragDropFunc([&](IDataObject* data, IDropSource* source, DWORD ok, DWORD* effect) {
    ++calls;
    EXPECT_EQ(ok, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_TRUE(F.Data().IsDragging());
    EXPECT_FALSE(F.Data().CanStartDragging()) << "no second drag inside the loop";
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
    FORMATETC fe = Request(CF_TEXT, TYMED_HGLOBAL);
    STGMEDIUM m{};
    EXPECT_EQ(data->GetData(&fe, &m), S_OK);
    dropped = TakeBytes(m);
    *effect = DROPEFFECT_COPY;
    return DRAGDROP_S_DROP;
  });
  EXPECT_TRUE(F.Data().CanStartDragging());
  // Set by hand so that the last check can show it is cleared once the drag has run.
  F.Data().State.Include(lmstStartingDragDrop);
  F.Data().DoDrag();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(dropped, std::string("Hello\0", 6));
  EXPECT_FALSE(F.Data().IsDragging());
  EXPECT_TRUE(F.Data().CanStartDragging());
  EXPECT_FALSE(F.Data().State.Contains(lmstStartingDragDrop));
}

TEST_F(DragSourceTest, NoDragWhenTheOptionsForbidIt) {
  int calls = 0;
  SetDoDragDropFunc([&](IDataObject*, IDropSource*, DWORD, DWORD*) {
    ++calls;
    return DRAGDROP_S_CANCEL;
  });
  TLMOptions options = F.V().GetOptions();
  options.Include(lmoDisallowDrag);
  F.V().SetOptions(options);
  EXPECT_FALSE(F.Data().CanStartDragging());
  TLMDropSource* source = nullptr;
  int32_t ok = 0;
  // A refusal hands out no source, so there is nothing for the caller to release.
  EXPECT_FALSE(F.Data().PrepareDragging(source, ok));
  EXPECT_EQ(source, nullptr);
  // Calling DoDrag directly, without asking CanStartDragging first, must not reach the loop
  // either.
  F.Data().DoDrag();
  EXPECT_EQ(calls, 0);
}

TEST_F(DragSourceTest, AMoveReportedToAPlainViewerIsAMoveOnlyWhileItsFlagHolds) {
  // The effect comes back as the target chose; a cancel or a copy is never a move.
  struct Case {
    HRESULT Result;
    DWORD Effect;
    bool FlagCleared;
  };
  for (const Case c : {Case{DRAGDROP_S_CANCEL, DROPEFFECT_NONE, false},
                       Case{DRAGDROP_S_DROP, DROPEFFECT_COPY, false},
                       Case{DRAGDROP_S_DROP, DROPEFFECT_MOVE, true}}) {
    SetDoDragDropFunc([&](IDataObject*, IDropSource*, DWORD, DWORD* effect) {
      *effect = c.Effect;
      // Cleared while the loop is still running, so the code after the loop finds the flag already
      // gone.
      if (c.FlagCleared) F.Data().State.Exclude(lmstCanDragDropDeleteSelection);
      return c.Result;
    });
    F.Data().DoDrag();
    EXPECT_FALSE(F.Data().IsDragging());
    // Both lines survive every combination of result, effect and flag, which also lets the passes
    // share one document.
    EXPECT_EQ(F.Data().GetItemCount(), 2) << "a viewer deletes nothing";
  }
}

TEST_F(DragSourceTest, AViewerClosedInsideTheLoopIsNotTouchedAfterIt) {
  IDataObject* kept = nullptr;
  SetDoDragDropFunc([&](IDataObject* data, IDropSource* source, DWORD, DWORD* effect) {
    // This extra reference keeps the source alive after the viewer has gone, so it can still be
    // questioned when the loop is over.
    data->AddRef();
    kept = data;
    // The host closes the lister from a message dispatched by the loop.
    F.Viewer.reset();
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    *effect = DROPEFFECT_MOVE;
    return DRAGDROP_S_DROP;
  });
  // Through the posted request, as a mouse drag starts it.
  F.V().BeginOleDrag();
  // BeginOleDrag only posts a message; the drag, and the viewer's destruction inside it, happen
  // while messages are pumped. From then on the fixture has no viewer to use.
  PumpMessages();
  ASSERT_NE(kept, nullptr);
  FORMATETC fe = Request(CF_TEXT, TYMED_HGLOBAL);
  STGMEDIUM m{};
  EXPECT_EQ(kept->GetData(&fe, &m), E_UNEXPECTED);
  // Zero shows that the drag code dropped its own reference although the viewer was destroyed
  // under it.
  EXPECT_EQ(kept->Release(), 0u);
}

TEST_F(DragSourceTest, APostedRequestStartsOneDrag) {
  int calls = 0;
  SetDoDragDropFunc([&](IDataObject*, IDropSource*, DWORD, DWORD* effect) {
    ++calls;
    *effect = DROPEFFECT_NONE;
    return DRAGDROP_S_CANCEL;
  });
  F.V().BeginOleDrag();
  // A request the viewer did not post is ignored.
  ::PostMessageW(F.V().GetHandle(), WM_LMSTARTDRAG, 0, 0);
  // Both messages are in the queue by now, so a count of one means that the second was received
  // and ignored.
  PumpMessages();
  EXPECT_EQ(calls, 1);
}
