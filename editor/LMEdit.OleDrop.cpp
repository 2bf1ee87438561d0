// The editor's side of OLE drag and drop: the drop caret and auto-scrolling while something is
// dragged over it, its OLE events, and the drop itself, inserted in the best accepted format
// as one undo step. A drag inside the same editor moves the selection; a move that cannot
// complete (its data not rendered before the deletion, or an insertion that failed) is taken
// back whole and answers no effect, so that the source deletes nothing either.
#include "editor/LMEdit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/LMGrHandler.h"
#include "document/LMItem.Rect.h"
#include "document/LMItem.h"
#include "editor/LMDragDrop.h"
#include "editor/LMELMData.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "layout/LMDragDropCaret.h"
#include "platform/Classes.h"
#include "platform/Clipbrd.h"
#include "platform/Controls.Notify.h"
#include "platform/Graphics.h"
#include "platform/StrUtils.h"
#include "platform/SysUtils.Paths.h"
#include "styles/LMGrIn.h"
#include "styles/LMStyle.h"
#include "viewer/LMDragDrop.h"

namespace lectara {

// ---- Effects ----

int32_t OleEffectToDropEffect(TLMOleDropEffect Effect) {
  switch (Effect) {
    case lmdeCopy:
      return DROPEFFECT_COPY;
    case lmdeMove:
      return DROPEFFECT_MOVE;
    case lmdeLink:
      return DROPEFFECT_LINK;
    default:
      return DROPEFFECT_NONE;
  }
}

TLMOleDropEffect DropEffectToOleEffect(int32_t Effect) {
  switch (Effect) {
    case DROPEFFECT_COPY:
      return lmdeCopy;
    case DROPEFFECT_MOVE:
      return lmdeMove;
    case DROPEFFECT_LINK:
      return lmdeLink;
    default:
      return lmdeNone;
  }
}

TLMOleDropEffects DropEffectsToSet(int32_t Effects) {
  TLMOleDropEffects set;
  if (Effects & DROPEFFECT_COPY) set.Include(lmdeCopy);
  if (Effects & DROPEFFECT_MOVE) set.Include(lmdeMove);
  if (Effects & DROPEFFECT_LINK) set.Include(lmdeLink);
  return set;
}

// ---- Dragging out of an editor ----

bool TLMEditLMData::PrepareDragging(TLMDropSource*& DropSource, int32_t& OKEffects) {
  const bool made = TLumetraLMData::PrepareDragging(DropSource, OKEffects);
  if (made && GetAbsoluteRootData() == this && AllowChanging() && CanDelete())
    OKEffects |= DROPEFFECT_MOVE;
  return made;
}

void TLMEditLMData::DoneDragging(bool Moved) {
  TLumetraLMData::DoneDragging(Moved);
  if (Moved)
    if (TCustomLumetraEdit* editor = Editor()) editor->DeleteSelection();
}

// ---- The drop target's window ----

void TCustomLumetraEdit::CreateWnd() {
  TCustomLumetra::CreateWnd();
  if (ComponentState().Contains(TComponentStateFlag::csDesigning)) return;
  if (!FDropTarget) {
    FDropTarget = new TLMDropTarget(this);
    FDropTarget->AddRef();
  }
  DropTargetCreated(FDropTarget);
  FDropTarget->RegisterDragDropWindow();
}

void TCustomLumetraEdit::DropTargetCreated(IDropTarget*) {}

void TCustomLumetraEdit::OleReleaseDropTarget() { FDropTarget = nullptr; }

bool TCustomLumetraEdit::OleCanAcceptFormat(uint16_t Format) {
  const TLMDragDropFormats a = FAcceptDragDropFormats;
  switch (Format) {
    case CF_TEXT:
      return a.Contains(lmddText);
    case CF_BITMAP:
    case CF_DIB:
      return a.Contains(lmddBitmap);
    case CF_UNICODETEXT:
      return a.Contains(lmddUnicodeText);
    case CF_ENHMETAFILE:
      return a.Contains(lmddMetafile);
    case CF_HDROP:
      return a.Contains(lmddFiles);
    default:
      break;
  }
  if (Format == RTFClipboardFormat) return a.Contains(lmddRTF);
  if (Format == LMFClipboardFormat) return a.Contains(lmddLMF);
  if (Format == URLClipboardFormat) return a.Contains(lmddURL);
  return false;
}

// ---- The drop caret ----

namespace {

TLMEditLMData& RootEditData(TCustomLumetraEdit& Editor) {
  return Editor.GetRootEditor()->EditData();
}

// The application hears of a drag in the outermost editor's client pixels, whichever nested
// editor's window it is over.
TPoint RootClientPoint(TCustomLumetraEdit& Editor, TPoint Pt) {
  TCustomLumetraEdit* root = Editor.GetRootEditor();
  if (!root || root == &Editor || !root->HandleAllocated() || !Editor.HandleAllocated())
    return Pt;
  return root->ScreenToClient(Editor.ClientToScreen(Pt));
}

}  // namespace

// The dashes of the drop caret from Y1 to Y2 at X, inverting, so that a second drawing in the
// same place restores the pixels. Only the rows that fall inside the window are drawn: an item
// as tall as the integers go would otherwise take a billion of them.
void TCustomLumetraEdit::InvertDropCaret(TCanvas& Canvas, TLMGraphicInterface& GI,
                                         TWinControl& Window) {
  int64_t y1 = FDropCaretY1, y2 = FDropCaretY2;
  // The window's rows in the coordinates the caret is drawn in: a turned document's caret
  // runs along the window's x.
  const XFORM m = FDropCaretTurned ? FDropCaretXForm : XFORM{1, 0, 0, 1, 0, 0};
  const double det = double{m.eM11} * m.eM22 - double{m.eM12} * m.eM21;
  if (det == 0) return;
  double lo = 0, hi = 0;
  bool first = true;
  for (const double dx : {0.0, static_cast<double>(Window.GetClientWidth())})
    for (const double dy : {0.0, static_cast<double>(Window.GetClientHeight())}) {
      const double x = dx - m.eDx, y = dy - m.eDy;
      const double logical = (-m.eM12 * x + m.eM11 * y) / det;
      lo = first ? logical : std::min(lo, logical);
      hi = first ? logical : std::max(hi, logical);
      first = false;
    }
  y1 = std::max<int64_t>(y1, static_cast<int64_t>(std::floor(lo)) - 2);
  y2 = std::min<int64_t>(y2, static_cast<int64_t>(std::ceil(hi)) + 2);
  if (y2 < y1) return;
  const bool wasAdvanced = FDropCaretTurned && GI.SetGraphicsMode(Canvas, true);
  XFORM old{};
  if (wasAdvanced) GI.GetWorldTransform(Canvas, old);
  if (FDropCaretTurned) GI.SetWorldTransform(Canvas, FDropCaretXForm);
  TPen& pen = Canvas.GetPen();
  const TLMScopeExit restore([&] {
    pen.SetStyle(TPenStyle::psSolid);
    pen.SetMode(TPenMode::pmCopy);
    if (!FDropCaretTurned) return;
    if (wasAdvanced)
      GI.SetWorldTransform(Canvas, old);
    else
      GI.SetGraphicsMode(Canvas, false);
  });
  pen.SetMode(TPenMode::pmNot);
  pen.SetWidth(1);
  pen.SetStyle(TPenStyle::psDot);
  Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
  GI.LineDragDropCaret(Canvas, FDropCaretX, static_cast<int32_t>(y1), static_cast<int32_t>(y2));
}

void TCustomLumetraEdit::DrawDragDropCaret() {
  TCustomLumetraEdit* root = GetRootEditor();
  if (root != this) {
    root->DrawDragDropCaret();
    return;
  }
  if (FDropCaretDrawn) {
    FDropCaretDrawn = false;
    // A window closed since took the caret with it.
    auto* shown = dynamic_cast<TCustomLumetraEdit*>(FindControl(FDropCaretWindow));
    if (!shown) return;
    TLMStyle* style = GetStyle();
    TWindowCanvas canvas(shown);
    if (style && canvas.Valid() && FDropCaretHPos == shown->HPos && FDropCaretVPos == shown->VPos)
      InvertDropCaret(canvas, style->GetGraphicInterface(), *shown);
    else
      shown->Invalidate();  // scrolled since: the pixels moved with the scroll
    return;
  }
  TLMDragDropCaretInfo* info = EditData().GetDragDropCaretInfo();
  if (!info || !info->LMData || !HandleAllocated()) return;
  auto* D = dynamic_cast<TCustomLMFormattedData*>(info->LMData);
  auto* owner = D ? dynamic_cast<TCustomLMFormattedData*>(D->GetRootData()) : nullptr;
  TLMStyle* style = D ? D->GetLMStyle() : nullptr;
  if (!owner || !style) return;
  // The caret is drawn in the window that shows its document: an open cell's editor is a
  // window of its own, which drawing on this one does not reach.
  auto* shown = dynamic_cast<TCustomLumetraEdit*>(owner->GetParentControl());
  if (!shown || !shown->HandleAllocated()) return;
  TWindowCanvas canvas(shown);
  if (!canvas.Valid()) return;
  // A cell's place in the window is where the last paint band left it until it is asked again.
  D->ResetSubCoords();
  int32_t originX = 0, originY = 0;
  D->GetOrigin(originX, originY);
  // The owner's vertical offset holds the shift of a short document aligned down its window
  // already, as the painting's does.
  FDropCaretX = SaturateToInt32(int64_t{originX} - owner->GetHOffs() + info->X);
  FDropCaretY1 = SaturateToInt32(int64_t{originY} - owner->GetVOffs() + info->Y);
  FDropCaretY2 = SaturateToInt32(int64_t{FDropCaretY1} + info->Height);
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  // A turned cell's caret turns with its text, inside the cell's box.
  {
    TLMStoreDocTransform saved;
    D->PrepareTransform(canvas, saved, 0, 0, lmtrbRecursive, -1);
    const TLMScopeExit restore([&] { D->RestoreTransform(canvas, saved); });
    FDropCaretTurned = saved.Used && gi.GetWorldTransform(canvas, FDropCaretXForm);
  }
  FDropCaretWindow = shown->GetHandle();
  FDropCaretHPos = shown->HPos;
  FDropCaretVPos = shown->VPos;
  InvertDropCaret(canvas, gi, *shown);
  FDropCaretDrawn = true;
}

bool TCustomLumetraEdit::DropCaretOnWindow() const {
  const TCustomLumetraEdit* root = GetRootEditor();
  return root && root->FDropCaretDrawn && HandleAllocated() &&
         root->FDropCaretWindow == FHandle && root->FDropCaretHPos == HPos &&
         root->FDropCaretVPos == VPos;
}

void TCustomLumetraEdit::SetDragDropCaretTo(int32_t X, int32_t Y) {
  TLMEditLMData& root = RootEditData(*this);
  TLMDragDropCaretInfo* info = root.GetDragDropCaretInfo();
  if (GetRootEditor()->FDropCaretDrawn) DrawDragDropCaret();
  TCustomLMFormattedData* D = nullptr;
  int32_t itemNo = -1, offs = 0;
  bool inOwner = false;
  // X and Y are this window's. The hit test takes the point in the document under it, as the
  // mouse's does: the root's, or over an open cell's editor that editor's (a cell's items are
  // in its editor while it is open), each in its own window's coordinates.
  TLMEditLMData* under = &root;
  TPoint p{X, Y};
  if (HandleAllocated()) {
    const TPoint screen = ClientToScreen(p);
    TCustomLumetraEdit* target = GetRootEditor();
    for (TCustomLumetraEdit* inner = target->ForwardTarget(); inner && inner->HandleAllocated();
         inner = inner->ForwardTarget()) {
      const TPoint q = inner->ScreenToClient(screen);
      if (q.X < 0 || q.Y < 0 || q.X >= inner->GetClientWidth() || q.Y >= inner->GetClientHeight())
        break;
      target = inner;
    }
    if (target->HandleAllocated()) {
      under = &target->EditData();
      p = target->ScreenToClient(screen);
    }
  }
  under->GetItemAtEx(SaturatedAdd(p.X, under->GetHOffs()), SaturatedAdd(p.Y, under->GetVOffs()), D,
                     itemNo, offs, false, false, inOwner, false, true);
  if (!info) return;
  if (D && itemNo >= 0 && itemNo < D->GetItemCount()) {
    int32_t x = 0, top = 0, bottom = 0;
    D->GetCoordsOf(itemNo, offs, x, top, bottom);
    info->LMData = D;
    info->ItemNo = itemNo;
    info->ItemOffs = offs;
    info->X = x;
    info->Y = top;
    info->Height = bottom - top;
    if (!inOwner) D->ShowRectangle(x, top, 1, bottom - top);
  }
  DrawDragDropCaret();
}

bool TCustomLumetraEdit::OleDragAccept(int32_t X, int32_t Y) {
  if (ComponentState().Contains(TComponentStateFlag::csDesigning) || !GetStyle() ||
      GetReadOnly() || !EditData().AllowChanging())
    return false;
  RootEditData(*this).CreateDragDropCaretInfo();
  ActivateScrollTimer(true);
  OleDragOverCaret(X, Y);
  GetTopLevelEditor()->EditData().ChangeCaret(false, false, true, false);
  return true;
}

bool TCustomLumetraEdit::OleDragOverCaret(int32_t X, int32_t Y) {
  VScrollDelta = Y < 20 ? -1 : (Y > GetClientHeight() - 20 ? 1 : 0);
  TLMDragDropCaretInfo* info = RootEditData(*this).GetDragDropCaretInfo();
  if (!info) return false;
  SetDragDropCaretTo(X, Y);
  auto* D = dynamic_cast<TCustomLMFormattedData*>(info->LMData);
  return D && D->CanInsertHere(info->ItemNo, info->ItemOffs);
}

void TCustomLumetraEdit::OleDragEnter(IDataObject* DataObj, int32_t KeyState, TPoint Pt,
                                      int32_t PossibleEffects, int32_t& Effect) {
  if (!OnOleDragEnter) return;
  TLMOleDropEffect e = DropEffectToOleEffect(Effect);
  const TPoint p = RootClientPoint(*this, Pt);
  RaiseAnswering(*this, &TCustomLumetraEdit::OnOleDragEnter, GetRootEditor(), DataObj,
                 KeysToShiftState(static_cast<WPARAM>(KeyState)), p.X, p.Y,
                 DropEffectsToSet(PossibleEffects), e);
  Effect = OleEffectToDropEffect(e);
}

void TCustomLumetraEdit::OleDragOver(int32_t KeyState, TPoint Pt, int32_t PossibleEffects,
                                     int32_t& Effect) {
  if (!OnOleDragOver) return;
  TLMOleDropEffect e = DropEffectToOleEffect(Effect);
  const TPoint p = RootClientPoint(*this, Pt);
  RaiseAnswering(*this, &TCustomLumetraEdit::OnOleDragOver, GetRootEditor(),
                 KeysToShiftState(static_cast<WPARAM>(KeyState)), p.X, p.Y,
                 DropEffectsToSet(PossibleEffects), e);
  Effect = OleEffectToDropEffect(e);
}

void TCustomLumetraEdit::OleDragLeave() {
  DeactivateScrollTimer();
  VScrollDelta = 0;
  if (FDropCaretDrawn || GetRootEditor()->FDropCaretDrawn) DrawDragDropCaret();
  TLMEditLMData& root = RootEditData(*this);
  root.ReleaseDragDropCaretInfo();
  if (!root.GetDragDropCaretInfo())
    GetTopLevelEditor()->EditData().ChangeCaret(false, false, true, false);
  RaiseAnswering(*this, &TCustomLumetraEdit::OnOleDragLeave, GetRootEditor());
}

uint32_t TCustomLumetraEdit::GetInternalDragFormat() {
  const TLMDragDropFormats a = FAcceptDragDropFormats;
  if (a.Contains(lmddLMF)) return LMFClipboardFormat;
  if (a.Contains(lmddRTF)) return RTFClipboardFormat;
  if (TGraphic* g = LMData->GetSelectedImage(); g && GlobalGraphicHandler) {
    const TLMGraphicType type = GlobalGraphicHandler->GetGraphicType(*g);
    if (type == lmgtBitmap && a.Contains(lmddBitmap)) return CF_BITMAP;
    if (type == lmgtMetafile && a.Contains(lmddMetafile)) return CF_ENHMETAFILE;
  }
  if (a.Contains(lmddUnicodeText)) return CF_UNICODETEXT;
  if (a.Contains(lmddText)) return CF_TEXT;
  return 0;
}

// ---- The drop ----

// One drop's undo group, redraw switch and the position its insertion starts from.
struct TCustomLumetraEdit::TDropInsertion {
  TCustomLumetraEdit* Root = nullptr;
  // The editor whose undo list holds the group: the one that records the drop's changes.
  TCustomLumetraEdit* Recorder = nullptr;
  bool Open = false;        // the undo group is open and the redraw off
  bool Moved = false;       // the selection was deleted for a move
  bool Started = false;     // the insertion's start is remembered
  int32_t ItemNo = -1, Offs = 0;
  bool AtItemStart = false, WasText = false;
  int32_t HandlerEffect = -1;  // what OnOleDrop chose, when it chose

  void Begin() {
    if (Open) return;
    if (Root->HandleAllocated()) ::SendMessageW(Root->GetHandle(), WM_SETREDRAW, FALSE, 0);
    if (!Recorder) Recorder = Root;
    Recorder->BeginUndoGroup(lmutInsert);
    Recorder->SetUndoGroupMode(true);
    Open = true;
  }
  // Where the inserted data will start (the innermost editor's caret).
  void Mark(TCustomLumetraEdit& Editor) {
    Begin();
    if (Started) return;
    TLMEditLMData& data = Editor.GetTopLevelEditor()->EditData();
    ItemNo = data.GetCurItemNo();
    Offs = data.GetOffsetInCurItem();
    if (ItemNo >= 0 && ItemNo < data.GetItemCount()) {
      AtItemStart = Offs <= data.GetOffsBeforeItem(ItemNo);
      WasText = data.GetItem(ItemNo)->StyleNo >= 0;
    }
    Started = true;
  }
};

bool TCustomLumetraEdit::InsertDroppedFile(const std::wstring& FileName) {
  // Another program's list may name a device: reading one would never end.
  if (IsDevicePath(FileName)) return false;
  try {
    if (GlobalGraphicHandler)
      if (std::unique_ptr<TGraphic> g = GlobalGraphicHandler->LoadFromFile(FileName))
        return InsertPicture(TLMAnsiString(), g.release(), FDefaultPictureVAlign);
    const std::wstring name = ExtractFileName(FileName);
    const size_t dot = name.rfind(L'.');
    const std::wstring ext = dot == std::wstring::npos ? std::wstring() : AnsiLowerCase(name.substr(dot));
    if (ext == L".rtf") return InsertRTFFromFileEd(FileName);
    if (ext == L".lmf") return InsertLMFFromFileEd(FileName);
    if (ext == L".txt") {
      if (TestFileEncoding(FileName) == lmetUTF16) return InsertTextFromFileW(FileName);
      // Only the mark tells UTF-8 from the system code page: 8-bit text read as UTF-8 would
      // lose every character above 127.
      if (FileHasUTF8ByteOrderMark(FileName)) return InsertTextFromFileUTF8(FileName);
      return InsertTextFromFile(FileName, 0);
    }
  } catch (...) {
    // One unreadable file counts as not inserted; the next one goes on.
  }
  return false;
}

bool TCustomLumetraEdit::InsertDropped(IDataObject* DataObj, uint32_t Format,
                                       TDropInsertion& Bracket) {
  const TLMDragDropFormats a = FAcceptDragDropFormats;
  TLMEditLMData& target = GetTopLevelEditor()->EditData();
  const auto readWhole = [&](uint32_t format, bool rtf) {
    if (!a.Contains(rtf ? lmddRTF : lmddLMF) || !TLMDropTarget::HasFormat(DataObj, format))
      return false;
    std::unique_ptr<TMemoryStream> stream = TLMDropTarget::GetAsStream(DataObj, format);
    if (!stream || stream->GetSize() == 0) return false;
    Bracket.Mark(*this);
    target.FLMFInserted = false;
    const bool read = rtf ? InsertRTFFromStreamEd(*stream) : InsertLMFFromStreamEd(*stream);
    // A move needs the whole of it; a copy keeps what a damaged read took in.
    return Bracket.Moved ? read && target.FLMFInserted : target.FLMFInserted;
  };
  const auto url = [&] {
    if (!a.Contains(lmddURL) || !TLMDropTarget::HasFormat(DataObj, URLClipboardFormat))
      return false;
    TLMAnsiString text;
    if (!TLMDropTarget::GetAsTextA(DataObj, URLClipboardFormat, text) || text.empty()) return false;
    const std::wstring address = RawBytesToUnicodeString(AnsiToRawUnicode(0, text));
    std::wstring title = address;
    std::string block;
    std::wstring name;
    if (TLMDropTarget::GetBlock(DataObj, FileGroupDescriptorWFormat(), block) &&
        FirstDescriptorFileName(block, name) && name.size() >= 5)
      title = name.substr(0, name.size() - 4);
    Bracket.Mark(*this);
    InsertHyperlinkFromURL(address, title);
    return true;
  };
  const auto textW = [&] {
    if (!a.Contains(lmddUnicodeText) || !TLMDropTarget::HasFormat(DataObj, CF_UNICODETEXT))
      return false;
    TLMRawByteString text;
    if (!TLMDropTarget::GetAsTextW(DataObj, CF_UNICODETEXT, text) || text.empty()) return false;
    Bracket.Mark(*this);
    InsertRawUnicodeText(text);
    return true;
  };
  const auto textA = [&] {
    if (!a.Contains(lmddText) || !TLMDropTarget::HasFormat(DataObj, CF_TEXT)) return false;
    TLMAnsiString text;
    if (!TLMDropTarget::GetAsTextA(DataObj, CF_TEXT, text) || text.empty()) return false;
    Bracket.Mark(*this);
    return InsertTextA(text, false);
  };
  const auto text = [&] {
    return IsCurTextStyleUnicode() ? (textW() || textA()) : (textA() || textW());
  };
  const auto picture = [&](std::unique_ptr<TGraphic> g) {
    if (!g || g->GetEmpty()) return false;
    Bracket.Mark(*this);
    return InsertPicture(TLMAnsiString(), g.release(), FDefaultPictureVAlign);
  };
  const auto bitmap = [&] {
    if (!a.Contains(lmddBitmap) || !(TLMDropTarget::HasFormat(DataObj, CF_BITMAP) ||
                                     TLMDropTarget::HasFormat(DataObj, CF_DIB)))
      return false;
    return picture(TLMDropTarget::GetAsBitmap(DataObj, Format != CF_BITMAP));
  };
  const auto metafile = [&] {
    if (!a.Contains(lmddMetafile) || !TLMDropTarget::HasFormat(DataObj, CF_ENHMETAFILE))
      return false;
    return picture(TLMDropTarget::GetAsMetafile(DataObj));
  };
  const auto files = [&] {
    std::vector<std::wstring> names;
    if (!a.Contains(lmddFiles) || !TLMDropTarget::HasFormat(DataObj, CF_HDROP) ||
        !TLMDropTarget::GetAsFiles(DataObj, names))
      return false;
    Bracket.Mark(*this);
    TLMDropFileAction action = lmdfNone;
    bool doDefault = true;
    RaiseAnswering(*this, &TCustomLumetraEdit::OnDropFiles, GetRootEditor(), names, action,
                   doDefault);
    if (!doDefault) return action != lmdfNone;
    bool any = false;
    for (const std::wstring& name : names) any |= InsertDroppedFile(name);
    return any;
  };
  if (Format == 0)
    return readWhole(LMFClipboardFormat, false) || readWhole(RTFClipboardFormat, true) || url() ||
           text() || bitmap() || metafile() || files();
  if (Format == CF_TEXT) return textA();
  if (Format == CF_UNICODETEXT) return textW();
  if (Format == CF_BITMAP) return bitmap();
  if (Format == CF_ENHMETAFILE) return metafile();
  if (Format == LMFClipboardFormat) return readWhole(Format, false);
  if (Format == RTFClipboardFormat) return readWhole(Format, true);
  return false;
}

namespace {
// The editor that records a drop into D: the innermost editor when D is its document (a cell's
// editor records a move inside its cell, which is then one step there as anywhere), else the
// root editor.
TCustomLumetraEdit* DropRecorder(TCustomLumetraEdit& Root, TCustomLMFormattedData* D) {
  TCustomLumetraEdit* top = Root.GetTopLevelEditor();
  if (top && top != &Root && D && (D == &top->EditData() || D->GetEditor() == top)) return top;
  return &Root;
}
}  // namespace

int32_t TCustomLumetraEdit::OleDrop(IDataObject* DataObj, bool Move, int32_t KeyState, TPoint Pt,
                                    int32_t PossibleEffects) {
  TCustomLumetraEdit* rootEditor = GetRootEditor();
  TLMEditLMData& root = rootEditor->EditData();
  DeactivateScrollTimer();
  VScrollDelta = 0;
  if (rootEditor->FDropCaretDrawn) rootEditor->DrawDragDropCaret();
  TDropInsertion bracket;
  bracket.Root = rootEditor;
  int32_t result = DROPEFFECT_NONE;
  bool inserted = false;
  const TLMChangeScope oneNotification(*rootEditor);
  try {
    TLMDragDropCaretInfo* info = root.GetDragDropCaretInfo();
    auto* D = info ? dynamic_cast<TCustomLMFormattedData*>(info->LMData) : nullptr;
    int32_t I = info ? info->ItemNo : -1, O = info ? info->ItemOffs : 0;
    if (!D || I < 0 || I >= D->GetItemCount()) {
      // No position to drop at.
    } else if (D->Item_InsideSelection(I, O, Move)) {
      // Onto the dragged selection itself: the caret only goes there.
      if (auto* E = dynamic_cast<TCustomLMFormattedData*>(D->Edit())) {
        E->SetSelectionBounds(I, O, I, O);
        E->Invalidate();
      }
    } else if (D->CanInsertHere(I, O)) {
      uint32_t format = 0;
      bool proceed = true;
      TLMDropSource* source = root.GetDropSource();
      if (source && source->GetViewer() == rootEditor) {
        format = GetInternalDragFormat();
        if (format && !source->StoreData(format)) format = 0;
        if (Move) {
          // Deleting the source before its data is kept would lose it.
          proceed = format != 0;
          if (proceed) {
            bracket.Recorder = DropRecorder(*rootEditor, D);
            bracket.Begin();
            bracket.Moved = true;
            root.State.Include(lmstNoDBExitUpdate);
            const TLMScopeExit noUpdate([&] { root.State.Exclude(lmstNoDBExitUpdate); });
            rootEditor->DeleteSelection();
            root.State.Exclude(lmstCanDragDropDeleteSelection);
            // The deletion carried the drop point along with the text after it.
            info = root.GetDragDropCaretInfo();
            D = info ? dynamic_cast<TCustomLMFormattedData*>(info->LMData) : nullptr;
            I = info ? info->ItemNo : -1;
            O = info ? info->ItemOffs : 0;
            proceed = D && I >= 0 && I < D->GetItemCount() && !LMData->SelectionExists(false, true);
          }
        }
      }
      if (proceed) {
        auto* E = dynamic_cast<TLMEditLMData*>(D->Edit());
        if (E) {
          if (!bracket.Open) bracket.Recorder = DropRecorder(*rootEditor, D);
          E->SetSelectionBounds(I, O, I, O);
          root.ReleaseDragDropCaretInfo();
          bool doDefault = true;
          if (OnOleDrop) {
            TLMOleDropEffect effect = Move ? lmdeMove : lmdeCopy;
            bracket.Mark(*this);
            const TPoint p = RootClientPoint(*this, Pt);
            RaiseAnswering(*this, &TCustomLumetraEdit::OnOleDrop, rootEditor, DataObj,
                           KeysToShiftState(static_cast<WPARAM>(KeyState)), p.X, p.Y,
                           DropEffectsToSet(PossibleEffects), effect, doDefault);
            if (!doDefault) {
              inserted = true;
              bracket.HandlerEffect = OleEffectToDropEffect(effect);
            } else if (effect != (Move ? lmdeMove : lmdeCopy)) {
              bracket.HandlerEffect = OleEffectToDropEffect(effect);
            }
          }
          if (doDefault) inserted = InsertDropped(DataObj, format, bracket);
          if (inserted)
            result = bracket.HandlerEffect >= 0 ? bracket.HandlerEffect
                                                : (Move ? DROPEFFECT_MOVE : DROPEFFECT_COPY);
        } else {
          D->Beep();
        }
      }
    }
  } catch (const EControlFreed&) {
    // The handler freed the editor: nothing of it is left to restore.
    throw;
  } catch (...) {
    inserted = false;
    result = DROPEFFECT_NONE;
  }
  root.ReleaseDragDropCaretInfo();
  if (bracket.Open) {
    TCustomLumetraEdit& recorder = *bracket.Recorder;
    recorder.SetUndoGroupMode(false);
    if (bracket.Moved && !inserted) {
      // The whole move goes back, and leaves nothing to redo.
      recorder.EditData().Undo();
      recorder.ClearRedo();
      result = DROPEFFECT_NONE;
    } else {
      recorder.EditData().UndoList->PopIfEmpty();
      if (inserted) {
        rootEditor->Change();
        TLMEditLMData& data = GetTopLevelEditor()->EditData();
        if (bracket.Started && bracket.ItemNo >= 0 && bracket.ItemNo < data.GetItemCount()) {
          int32_t startOffs = bracket.Offs;
          if (bracket.AtItemStart) {
            const bool isText = data.GetItem(bracket.ItemNo)->StyleNo >= 0;
            if (bracket.WasText && !isText) startOffs = 0;
            if (!bracket.WasText && isText && bracket.Offs == 0) startOffs = 1;
          }
          data.SetSelectionBounds(bracket.ItemNo, startOffs, data.GetCurItemNo(),
                                  data.GetOffsetInCurItem());
        }
      }
    }
    if (rootEditor->HandleAllocated())
      ::SendMessageW(rootEditor->GetHandle(), WM_SETREDRAW, TRUE, 0);
    rootEditor->RefreshAll();
  }
  GetTopLevelEditor()->EditData().ChangeCaret(false, false, true, true);
  return result;
}

}  // namespace lectara
