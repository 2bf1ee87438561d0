// The control item: placement after layout, widths from the document width, visibility, undo
// moves, LMF records with and without the control's component stream, printing as a picture
// and the application's texts for the export formats.
#include "document/LMItem.Control.h"

#include <algorithm>
#include <string>

#include "document/CLMData.h"
#include "document/CtrlImg.h"
#include "document/LMFMisc.h"
#include "document/LMViewerWindow.h"
#include "foundation/LMFMisc.Hex.h"
#include "foundation/LMUni.h"
#include "platform/Filer.h"
#include "platform/Win32.h"

namespace lectara {

// Embeds a live control in a document line and carries it through layout, undo, storage, printing
// and export. AdoptControl and Inserting parent the control while it is hidden; AdjustInserted
// then gives it its place and decides whether it shows. Leaving for the undo list or being hidden
// only unparents it, so the same object comes back later. SaveLMF and ReadLMFLine agree on a fixed
// line order: name, class, extra properties, component stream. FShared decides in DropControl
// whether the item frees the control, so it has to be right before the control is replaced or the
// item destroyed.
LECTARA_DEFINE_ITEM_CLASS(TLMControlItemInfo, TLMRectItemInfo)

void UpdateControlTopFromTag(TControl& Control) {
  // Tag keeps the full position and only Top is limited: a Tag of 25000 gives a Top of 10000, and
  // the real value is still there for the next call.
  Control.SetTop(std::clamp<int32_t>(Control.Tag, -10000, 10000));
}

namespace {

TWinControl* ParentControlOf(TPersistent* LMData) {
  TCustomLMData* doc = ItemDocument(LMData);
  return doc ? doc->GetParentControl() : nullptr;
}

// The class name a component stream names for its root; empty when the stream does not
// begin as a plain root component does.
std::string StreamClassName(std::string_view bytes) {
  // Four signature bytes and one length byte come before the name, so anything shorter than 5
  // bytes cannot hold one.
  if (bytes.size() < 5 || bytes.substr(0, 4) != "TPF0") return {};
  const auto length = static_cast<uint8_t>(bytes[4]);
  // A byte from 0xF0 up in this place is a flags prefix, not a name length. A length of 7 needs 12
  // bytes in all, so a cut-off name gives an empty result instead of a read past the end.
  if ((length & 0xF0) == 0xF0 || bytes.size() < 5u + length) return {};
  return std::string(bytes.substr(5, length));
}

bool SameClassName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for a negative char, which bytes above 127 can
           // be.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Sets a state flag of the absolute root for one scope, restoring what it was.
class TRootStateScope {
 public:
  // The flag goes to the topmost document, or to the document itself when it reports no root.
  // Without a document the scope does nothing.
  TRootStateScope(TCustomLMData* doc, TLMState state) : FState(state) {
    FRoot = doc ? doc->GetAbsoluteRootData() : nullptr;
    if (!FRoot) FRoot = doc;
    if (FRoot) {
      // Remembered before the flag is set, so that an inner scope does not clear a flag an outer
      // one still needs.
      FHad = FRoot->State.Contains(state);
      FRoot->State.Include(state);
    }
  }
  ~TRootStateScope() {
    if (FRoot && !FHad) FRoot->State.Exclude(FState);
  }
  // A copy would clear the flag a second time, perhaps while another scope relies on it.
  TRootStateScope(const TRootStateScope&) = delete;
  TRootStateScope& operator=(const TRootStateScope&) = delete;

 private:
  TCustomLMData* FRoot = nullptr;
  TLMState FState;
  bool FHad = false;
};

}  // namespace

// ---- Life ----

TLMControlItemInfo::TLMControlItemInfo(TPersistent* LMData) : TLMRectItemInfo(LMData) {
  StyleNo = -5;
}

// Stores the control as it is, neither hidden nor parented; that happens when the item is
// inserted.
TLMControlItemInfo::TLMControlItemInfo(TPersistent* LMData, TControl* AControl, TLMVAlign AVAlign)
    : TLMControlItemInfo(LMData) {
  Control = AControl;
  VAlign = AVAlign;
}

TLMControlItemInfo::~TLMControlItemInfo() { DropControl(); }

void TLMControlItemInfo::DropControl() {
  // The order counts: FShared is read at this moment, so a caller that changes it first changes
  // who frees the old control.
  if (!FShared) delete Control;
  Control = nullptr;
}

void TLMControlItemInfo::AdoptControl(TControl* AControl, TPersistent* LMData) {
  // Without this test, adopting the control already held would free it and then store the dead
  // pointer.
  if (AControl == Control) return;
  DropControl();
  Control = AControl;
  if (!Control) return;
  // Hidden before it gets a parent, so that it does not appear at its old position; AdjustInserted
  // shows it once the layout has placed it.
  Control->SetVisible(false);
  Control->SetParent(ParentControlOf(LMData));
}

// Copies settings only. Control and FShared stay as they are, so two items do not end up freeing
// the same control. A source of another class goes to the inherited part alone.
void TLMControlItemInfo::Assign(const TCustomLMItemInfo* Source) {
  if (auto* source = dynamic_cast<const TLMControlItemInfo*>(Source)) {
    PercentWidth = source->PercentWidth;
    FResizable = source->FResizable;
    FVisible = source->FVisible;
  }
  TLMRectItemInfo::Assign(Source);
}

// ---- Sizes ----

int32_t TLMControlItemInfo::GetImageHeight(TLMStyle*) { return Control ? Control->GetHeight() : 0; }

// An item without a control measures 0 here, and only its border is left in the outer sizes.
int32_t TLMControlItemInfo::GetImageWidth(TLMStyle*) { return Control ? Control->GetWidth() : 0; }

int32_t TLMControlItemInfo::GetHeight(TLMStyle* LMStyle) {
  // The border counts above and below: a control 30 high with a border of 4 takes 38.
  return SaturatedAddTwice(GetImageHeight(LMStyle), BorderHeightPixels(LMStyle));
}

int32_t TLMControlItemInfo::GetWidth(TLMStyle* LMStyle) {
  return SaturatedAddTwice(GetImageWidth(LMStyle), BorderWidthPixels(LMStyle));
}

int32_t TLMControlItemInfo::GetHeightEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) {
  return OuterHeightDevice(GetImageHeight(LMStyle), LMStyle, sad);
}

int32_t TLMControlItemInfo::GetWidthEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) {
  return OuterWidthDevice(GetImageWidth(LMStyle), LMStyle, sad);
}

int32_t TLMControlItemInfo::GetMinWidth(const TLMScreenAndDevice* sad, TCanvas*,
                                        TPersistent* LMData) {
  // An item with a percentage width follows the document, so its present control width must not
  // keep the document from narrowing; 20 screen pixels stand in for it. Both cases are then
  // converted to device units and widened by the border.
  TLMStyle* style = ItemStyleSheet(LMData);
  const int32_t w = PercentWidth != 0 ? 20 : GetImageWidth(style);
  return SaturatedAddTwice(sad ? ScreenToDeviceX(w, *sad) : w, BorderWidthDevice(style, sad));
}

// ---- Layout ----

void TLMControlItemInfo::AdjustInserted(int32_t x, int32_t y, bool adjusty, TPersistent* LMData) {
  if (!Control) return;
  TLMStyle* style = ItemStyleSheet(LMData);
  // The position passed in is that of the item's outer edge, so the control starts one border
  // further in.
  Control->SetLeft(SaturatedAdd(x, BorderWidthPixels(style)));
  // Tag takes the document position even when Top is not to move yet. With y at 12000 and a border
  // of 2, Tag becomes 12002, and UpdateControlTopFromTag would set Top to 10000.
  Control->Tag = SaturatedAdd(y, BorderHeightPixels(style));
  if (adjusty) UpdateControlTopFromTag(*Control);
  TCustomLMData* doc = ItemDocument(LMData);
  // A live window cannot be drawn rotated, so the control stays hidden in a document that uses
  // rotation, whatever FVisible says.
  Control->SetVisible(FVisible && !(doc && doc->IsRotationUsed()));
}

void TLMControlItemInfo::OnDocWidthChange(int32_t DocWidth, TLMDrawLineInfo* dli, bool Printing,
                                          TCanvas*, TPersistent* LMData,
                                          const TLMScreenAndDevice* sad, int32_t& HShift,
                                          int32_t& Desc, bool, bool, bool) {
  TLMStyle* style = ItemStyleSheet(LMData);
  HShift = 0;
  // Outside 1..100, or without a line info to fill, the width does not depend on the document:
  // only the shift and the descent are set.
  if (PercentWidth < 1 || PercentWidth > 100 || !dli) {
    Desc = BorderHeightPixels(style);
    return;
  }
  // Multiplied in 64 bits, since a wide device page times 100 can pass the 32-bit range. The
  // division drops the fraction: 33 percent of 650 is 214.
  dli->Width = static_cast<int32_t>(static_cast<int64_t>(DocWidth) * PercentWidth / 100);
  // Printing must not resize the live control on screen. Otherwise the control gets the item width
  // less both borders: 214 with a border of 5 leaves 204.
  if (!Printing && Control)
    Control->SetWidth(SaturatedAddTwice(dli->Width, -BorderWidthPixels(style)));
  // Read after the width is set, because a control may change its height along with its width.
  const int32_t h = GetImageHeight(style);
  const int32_t border = BorderHeightDevice(style, sad);
  dli->Height = SaturatedAddTwice(sad ? ScreenToDeviceY(h, *sad) : h, border);
  Desc = border;
}

void TLMControlItemInfo::Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State,
                               TLMDrawLineInfo* dli, TPersistent* LMData, bool ForMetafile) {
  // The control paints itself as a window; the item only draws its frame.
  if (FVisible) TLMRectItemInfo::Paint(x, y, Canvas, State, dli, LMData, ForMetafile);
}

// ---- Questions ----

bool TLMControlItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  switch (Prop) {
    case lmbpValid:
      return Control != nullptr;
    case lmbpResizable:
      // A percentage width is recomputed from the document, so a size dragged by hand would not
      // last.
      return FResizable && PercentWidth == 0;
    case lmbpCanSaveUnicode:
    case lmbpImmediateControlOwner:
    case lmbpResizeHandlesOutside:
      return true;
    default:
      return TLMRectItemInfo::GetBoolValue(Prop);
  }
}

bool TLMControlItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  switch (Prop) {
    case lmbpDisplayActiveState:
      return true;
    // Needs a windowed control that is also a tab stop. Focusing asks only whether it can take the
    // focus, so a control left out of the tab order can still be focused directly.
    case lmbpAllowsFocus: {
      auto* win = dynamic_cast<TWinControl*>(Control);
      return win && win->GetTabStop() && win->CanFocus();
    }
    case lmbpXORFocus:
      return false;
    case lmbpActualPrintSize:
      return PercentWidth >= 1 && PercentWidth <= 100;
    default:
      return TLMRectItemInfo::GetBoolValueEx(Prop, LMStyle);
  }
}

bool TLMControlItemInfo::OwnsControl(TControl* AControl) {
  // The null test keeps an item without a control from claiming a null argument as its own.
  return AControl != nullptr && AControl == Control;
}

void TLMControlItemInfo::Focusing() {
  if (auto* win = dynamic_cast<TWinControl*>(Control); win && win->CanFocus()) win->SetFocus();
}

// ---- Moving in and out of documents ----

void TLMControlItemInfo::Inserting(TPersistent* LMData, TLMRawByteString& Text, bool Safe) {
  if (Control) {
    Control->SetVisible(false);
    // Without a safe insertion or a document the control stays unparented until a later step gives
    // it a parent.
    Control->SetParent(Safe && LMData ? ParentControlOf(LMData) : nullptr);
  }
  TLMRectItemInfo::Inserting(LMData, Text, Safe);
}

void TLMControlItemInfo::MovingToUndoList(int32_t ItemNo, TPersistent* LMData,
                                          TObject* AContainerUndoItem) {
  if (Control) {
    auto* win = dynamic_cast<TWinControl*>(Control);
    // Must be read before the parent is cleared below, since a tab order exists only within a
    // parent. -1 records that there was none.
    FUndoTabOrder = win && win->GetParent() ? win->GetTabOrder() : -1;
    Control->SetVisible(false);
    Control->SetParent(nullptr);
  }
  if (TCustomLMData* doc = ItemDocument(LMData))
    doc->ControlAction(doc, lmcaMoveToUndoList, ItemNo, this);
  TLMRectItemInfo::MovingToUndoList(ItemNo, LMData, AContainerUndoItem);
}

void TLMControlItemInfo::MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) {
  // The application hears of the return before the control has its parent again, whereas on
  // leaving it hears after the parent is gone.
  if (TCustomLMData* doc = ItemDocument(LMData))
    doc->ControlAction(doc, lmcaMoveFromUndoList, ItemNo, this);
  // The control is still hidden here; the next AdjustInserted shows it.
  if (Control) Control->SetParent(ParentControlOf(LMData));
  // Back at its place in the tab order: the items of one record enter the parent in any order,
  // but hear that they are back in the reverse of the order they left in, so each takes the
  // place it left again.
  if (auto* win = dynamic_cast<TWinControl*>(Control);
      win && win->GetParent() && FUndoTabOrder >= 0)
    win->SetTabOrder(FUndoTabOrder);
  // The stored place serves one return only.
  FUndoTabOrder = -1;
}

// The control is detached but kept, and its tab order is not recorded as it is for the undo list.
void TLMControlItemInfo::Hiding() {
  if (!Control) return;
  Control->SetVisible(false);
  Control->SetParent(nullptr);
}

void TLMControlItemInfo::Unhiding(TPersistent* LMData) {
  if (!Control) return;
  // Only the parent comes back here; whether the control shows is left to AdjustInserted.
  Control->SetVisible(false);
  Control->SetParent(ParentControlOf(LMData));
}

// ---- Printing ----

std::unique_ptr<TLMDrawLineInfo> TLMControlItemInfo::CreatePrintingDrawItem(
    TPersistent* LMData, TObject* ParaStyle, const TLMScreenAndDevice* sad) {
  TLMStyle* style = ItemStyleSheet(LMData);
  // Printing in parts needs both bitmap printing and a minimum height on the page; otherwise the
  // item prints as one inherited piece.
  if (!GetBoolValueEx(lmbpPrintToBMP, style) || FMinHeightOnPage == 0)
    return TLMRectItemInfo::CreatePrintingDrawItem(LMData, ParaStyle, sad);
  auto info = std::make_unique<TLMMultiImagePrintInfo>(this, ItemDocument(LMData));
  // Sizes in device units with the border included, the same measures GetWidthEx and GetHeightEx
  // give elsewhere.
  info->Width = GetWidthEx(style, sad);
  info->Height = GetHeightEx(style, sad);
  return info;
}

TLMControlImagePrinterOf LMControlImagePrinterOf = nullptr;

TLMScroller* ViewerOfControl(TControl* Control) {
  // A cast sideways from the control to the viewer interface: nullptr for a null control or one
  // that does not implement it.
  auto* window = dynamic_cast<ILMViewerWindow*>(Control);
  return window ? window->AsViewer() : nullptr;
}

bool TLMControlItemInfo::PrintToBitmap(TBitmap* Bkgnd, bool, TLMScroller* Viewer,
                                       TLMDrawLineInfo* dli, int32_t Part, TLMColorMode) {
  if (!FVisible || !Control || !Bkgnd) return false;
  std::unique_ptr<TBitmap> picture;
  ILMControlImagePrinter* printer =
      Viewer && LMControlImagePrinterOf ? LMControlImagePrinterOf(Viewer) : nullptr;
  // The control paints itself when there is no printer or the printer declines. A printer that
  // accepts but leaves the picture empty ends in the test below, and nothing is printed.
  if (!printer || !printer->GetControlImage(*Control, picture))
    picture = DrawControlToBitmap(*Control, BackgroundColor);
  if (!picture) return false;
  // A part is shown by sliding the whole picture up: a part whose ImgTop is 500 draws at -500, so
  // row 500 lands on the first row of the bitmap. A part number out of range leaves the offset at
  // 0.
  int32_t offset = 0;
  if (auto* info = dynamic_cast<TLMMultiImagePrintInfo*>(dli);
      info && Part >= 0 && Part < info->PartCount())
    offset = -info->GetImagePart(Part)->ImgTop;
  TCanvas& canvas = Bkgnd->GetCanvas();
  // A picture that may be split is drawn from the top left corner, because centring would spoil
  // the part offsets.
  if (FMinHeightOnPage > 0) {
    canvas.Draw(0, offset, *picture);
  } else {
    // The bitmap grows to hold the picture but does not shrink. A picture 60 wide in a bitmap 100
    // wide is then drawn at 20.
    if (Bkgnd->GetWidth() < picture->GetWidth() || Bkgnd->GetHeight() < picture->GetHeight())
      Bkgnd->SetSize(std::max(Bkgnd->GetWidth(), picture->GetWidth()),
                     std::max(Bkgnd->GetHeight(), picture->GetHeight()));
    canvas.Draw((Bkgnd->GetWidth() - picture->GetWidth()) / 2,
                (Bkgnd->GetHeight() - picture->GetHeight()) / 2, *picture);
  }
  return true;
}

// ---- LMF ----

int32_t TLMControlItemInfo::GetLMFExtraPropertyCount() {
  // Each condition adds 0 or 1 and must match a line written by SaveLMFExtraProperties. A hidden,
  // resizable item adds 2; one with default values adds none.
  return TLMRectItemInfo::GetLMFExtraPropertyCount() + (FMinHeightOnPage > 0) + FResizable +
         !FVisible + FShared;
}

void TLMControlItemInfo::SaveLMFExtraProperties(TStream& Stream) {
  TLMRectItemInfo::SaveLMFExtraProperties(Stream);
  // Only values that differ from the defaults are written, so a reader has to start from an item
  // with default fields.
  if (FMinHeightOnPage > 0) WriteExtraIntProperty(Stream, lmepMinHeightOnPage, FMinHeightOnPage);
  if (FResizable) WriteExtraIntProperty(Stream, lmepResizable, 1);
  if (!FVisible) WriteExtraIntProperty(Stream, lmepVisible, 0);
  if (FShared) WriteExtraIntProperty(Stream, lmepShared, 1);
}

void TLMControlItemInfo::SaveLMF(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                 int32_t ParaNo, const TLMRawByteString& Name,
                                 TLMMultiDrawItemPart*, bool ForceSameAsPrev,
                                 const TLMScreenAndDevice*) {
  TCustomLMData* doc = ItemDocument(LMData);
  // Without a control there is no body to store: the application is asked for it on reading.
  const bool withBody = doc && doc->GetLMFOptions().Contains(lmfoSaveControlsBody) && Control;
  // The record start is written in every case; without a body the record ends with it.
  const TLMBodyRecordMode mode =
      WriteBodyRecordStart(Stream, *this, LMData, ParaNo, Name, ForceSameAsPrev, withBody);
  if (!mode.Body) return;
  // ReadLMFLine finds these parts by line number, so class name, properties and component must
  // stay in this order.
  WriteLMFLine(Stream, Control->ClassName());
  SaveLMFExtraProperties(Stream);
  if (doc) doc->ControlAction(doc, lmcaBeforeLMFSave, ItemNo, this);
  // Where the control sits and whether it shows are the window's state at the moment of saving
  // (the layout places it again after reading, relative to the scroll position): stored, they
  // would make the same document save differently after every scroll.
  const auto placement = [root = Control](const TPersistent& instance, std::string_view name) {
    return &instance == root &&
           (name == "Left" || name == "Top" || name == "Tag" || name == "Visible");
  };
  if (mode.Binary)
    WriteLengthPrefixedComponent(Stream, *Control, placement);
  else
    WriteLMFLine(Stream, ComponentToHex(*Control, placement));
  // Pairs with the call before the stream is written, so the application can undo what it changed
  // for saving.
  if (doc) doc->ControlAction(doc, lmcaAfterLMFSave, ItemNo, this);
}

bool TLMControlItemInfo::ReadLMFLine(const TLMRawByteString& s, TPersistent* LMData,
                                     int32_t& ReadType, int32_t LineNo, int32_t LineCount,
                                     TLMRawByteString& Name, TLMFReadMode& ReadMode,
                                     TLMFReadState& ReadState, bool UTF8Strings, bool&) {
  TCustomLMData* doc = ItemDocument(LMData);
  const TLMFOptions options = doc ? doc->GetLMFOptions() : TLMFOptions{};
  if (ReadType == 1) {
    if (LineNo != 0) {
      ReadExtraPropertyLine(s, UTF8Strings);
      return true;
    }
    Name = s;
    TControl* supplied =
        doc ? doc->LMFControlNeeded(LMFStringToUnicode(Name, UTF8Strings), GetTag()) : nullptr;
    if (!supplied) {
      // No control: the item stays without one and the reader drops it when allowed.
      AddLMFWarning(LMData, lmfwUnknownCtrls);
      // False fails the line, unless the options allow unknown controls.
      return options.Contains(lmfoIgnoreUnknownCtrls);
    }
    AdoptControl(supplied, LMData);
    return true;
  }
  if (ReadType != 0 && ReadType != 2) return false;
  bool result = true;
  if (LineNo == 0) {
    Name = s;
  } else if (LineNo == 1) {
    // Only control classes: a graphic or any other component class named here makes nothing.
    if (TClass cls = GetClass(s, TClassKind::ckControl)) {
      TComponent* made = nullptr;
      try {
        // Made without an owner, so that the item alone is responsible for freeing it.
        made = cls->NewComponent(nullptr);
      } catch (...) {
        made = nullptr;
      }
      auto* control = dynamic_cast<TControl*>(made);
      // Something that is not a control is freed at once, and the item is left without one until
      // the last line, where the stream's own class is tried.
      if (!control) delete made;
      AdoptControl(control, LMData);
    }
  } else if (LineNo < LineCount - 1) {
    ReadExtraPropertyLine(s, UTF8Strings);
    // The control made from the class line is the item's own, whatever a "shared" line says, so
    // that a read that stops here still frees it.
    FShared = false;
  } else {
    // Holds for the rest of this branch and is undone on every way out, the early return included.
    TRootStateScope skipFormatting(doc, lmstSkipFormatting);
    // Stays empty unless the options allow unknown properties, so the application is asked about
    // reader errors only then.
    TReaderError onError;
    if (options.Contains(lmfoIgnoreUnknownCtrlProperties) && doc)
      onError = [doc](TReader& reader, const std::wstring& message, bool& handled) {
        doc->DoOnCtrlReaderError(reader, message, handled);
      };
    // A body that is not hexadecimal text fails the line whatever the options, with no
    // warning, leaving the control as the class line made it.
    std::string decoded;
    if (ReadType == 0) {
      decoded = HexToBytes(s);
      // Two digits make one byte, so 24 characters must decode to exactly 12 bytes; an odd length
      // or a shorter result means the text is damaged.
      if (s.size() % 2 != 0 || decoded.size() * 2 != s.size()) {
        ReadState = rstSkip;
        return false;
      }
    }
    // Only a view: s and decoded both outlive it, so the bytes are not copied.
    const std::string_view bytes = ReadType == 2 ? std::string_view(s) : std::string_view(decoded);
    const std::string streamClass = StreamClassName(bytes);
    // The body must describe the control the class line made, and only a control.
    if (Control ? !SameClassName(streamClass, Control->ClassName())
                : !GetClass(streamClass, TClassKind::ckControl)) {
      DropControl();
    } else {
      // Read while unparented: the published bounds and texts are checked by the component
      // reader and the control before any window sees them.
      TWinControl* parent = ParentControlOf(LMData);
      // The pointer is handed to the loader through a local and taken back only if the result is a
      // control; any other component is deleted here.
      TComponent* component = Control;
      if (Control) Control->SetParent(nullptr);
      Control = nullptr;
      LoadComponentFromBytes(bytes, component, "", onError);
      Control = dynamic_cast<TControl*>(component);
      if (component && !Control) delete component;
      if (Control) {
        Control->SetVisible(false);
        Control->SetParent(parent);
      }
    }
    if (!Control) {
      AddLMFWarning(LMData, lmfwUnknownCtrls);
      result = options.Contains(lmfoIgnoreUnknownCtrls);
    }
    // A control made from the file is the item's own, whatever a "shared" line said.
    FShared = false;
    ReadState = rstSkip;
  }
  if (ReadType == 2 && LineCount == LineNo + 2) ReadMode = rmBeforeBinary;
  return result;
}

bool TLMControlItemInfo::SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value) {
  switch (Prop) {
    case lmepMinHeightOnPage:
      FMinHeightOnPage = Value;
      return true;
    case lmepResizable:
      FResizable = Value != 0;
      return true;
    case lmepVisible:
      FVisible = Value != 0;
      // A control without a parent is left alone; it takes FVisible from AdjustInserted when it is
      // placed.
      if (Control && Control->GetParent()) Control->SetVisible(FVisible);
      return true;
    case lmepShared:
      // Frees nothing itself, but changes what the next DropControl does.
      FShared = Value != 0;
      return true;
    default:
      return TLMRectItemInfo::SetExtraIntProperty(Prop, Value);
  }
}

bool TLMControlItemInfo::GetExtraIntProperty(TLMExtraItemProperty Prop, int32_t& Value) {
  switch (Prop) {
    case lmepMinHeightOnPage:
      Value = FMinHeightOnPage;
      return true;
    case lmepResizable:
      // Flags come back as 0 or 1, the form SetExtraIntProperty accepts.
      Value = FResizable;
      return true;
    case lmepVisible:
      Value = FVisible;
      return true;
    case lmepShared:
      Value = FShared;
      return true;
    default:
      return TLMRectItemInfo::GetExtraIntProperty(Prop, Value);
  }
}

// ---- Export texts: what the application renders for the control ----

void TLMControlItemInfo::SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t,
                                    const TLMRawByteString&, const TLMUnicodeString& Path,
                                    const TLMUnicodeString&, int32_t&, TColor,
                                    TLMSaveOptions SaveOptions, bool, TLMList*,
                                    TLMHTMLListCSSList*) {
  TCustomLMData* doc = ItemDocument(LMData);
  if (!doc || !Control) return;
  // The text comes from the document's handler for the control; an empty answer writes nothing.
  const std::wstring s = doc->SaveComponentToFile(Path, Control, lmsfHTML);
  if (!s.empty()) WriteLMFText(Stream, UnicodeToSaveString(s, SaveOptions, doc->GetLMStyle()));
}

TLMRawByteString TLMControlItemInfo::AsText(int32_t, TPersistent* LMData, const TLMRawByteString&,
                                            const TLMUnicodeString& Path, bool, bool Unicode,
                                            TLMCodePage CodePage) {
  TCustomLMData* doc = ItemDocument(LMData);
  if (!doc || !Control) return {};
  const TLMRawByteString raw =
      UnicodeStringToRawBytes(doc->SaveComponentToFile(Path, Control, lmsfText));
  // Unicode callers get the string's raw bytes, others the same text converted to their code page.
  return Unicode ? raw : RawUnicodeToAnsi(CodePage, raw);
}

void TLMControlItemInfo::SaveRTF(TStream& Stream, TPersistent* LMData, int32_t, int32_t,
                                 TLMRTFSavingData&, TLMRTFDocType, bool HiddenParent) {
  TCustomLMData* doc = ItemDocument(LMData);
  if (!doc || !Control) return;
  const std::wstring s = doc->SaveComponentToFile(L"", Control, lmsfRTF);
  // Leaving before the hidden group is opened avoids writing an empty one.
  if (s.empty()) return;
  // The item's own flag or a hidden parent is enough. The \v group then limits the hidden text to
  // this control.
  const bool hidden = Hidden || HiddenParent;
  if (hidden) WriteLMFText(Stream, "{\\v");
  WriteLMFText(Stream, UnicodeToSaveStringCP(s, TLMSaveOptions{}, CP_ACP));
  if (hidden) WriteLMFText(Stream, "}");
}

void TLMControlItemInfo::SaveOOXML(TStream& Stream, TPersistent* LMData, int32_t,
                                   TLMDocXSavingData*, bool) {
  TCustomLMData* doc = ItemDocument(LMData);
  if (!doc || !Control) return;
  const std::wstring s = doc->SaveComponentToFile(L"", Control, lmsfDocX);
  // Always UTF-8, whatever options the document is saved with.
  if (!s.empty())
    WriteLMFText(Stream, UnicodeToSaveString(s, TLMSaveOptions{lmsoUTF8}, doc->GetLMStyle()));
}

}  // namespace lectara
