// The item base class: its fields, paragraph options, base behaviours, cloning, word
// painters, style renumbering; and the checkpoint, style-cleaning and page-part companions.
#include "document/LMItem.h"
#include "document/LMItem.Marks.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>
#include <unordered_map>

#include "foundation/LMFixedPool.h"
#include "foundation/LMStr.h"

namespace lectara {

// ---- Class references ----

std::unique_ptr<TCustomLMItemInfo> TLMItemClassRef::Create(TPersistent* LMData) const {
  // NewItem hands back a bare pointer; wrapping it at once makes the caller the owner.
  return std::unique_ptr<TCustomLMItemInfo>(NewItem(LMData));
}

TClass TCustomLMItemInfo::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TCustomLMItemInfo, TPersistent>("TCustomLMItemInfo");
  return &meta;
}

TCustomLMItemInfoClass TCustomLMItemInfo::ItemClass() {
  // The reference pairs the class description with a function that makes an item, so code holding
  // just the reference can create the right class, as CreateClone does.
  static constexpr TLMItemClassRef ref{
      &TCustomLMItemInfo::StaticClass,
      [](TPersistent* d) -> TCustomLMItemInfo* { return new TCustomLMItemInfo(d); }};
  return &ref;
}

// ---- Checkpoint ----

void TLMCPInfo::Assign(const TLMCPInfo& Source, bool /*TagsArePChars*/) {
  // ItemInfo is left out on purpose of the copying: it points back at the item that holds the
  // checkpoint, and a copy belongs to another item. Whoever attaches the copy has to set it, as
  // CreateClone does.
  Name = Source.Name;
  RaiseEvent = Source.RaiseEvent;
  Tag = CopyTag(Source.Tag);
  Persistent = Source.Persistent;
}

std::unique_ptr<TLMCPInfo> TLMCPInfo::CreateCopy(bool TagsArePChars) const {
  auto copy = std::make_unique<TLMCPInfo>();
  copy->Assign(*this, TagsArePChars);
  return copy;
}

// ---- Construction ----

namespace {

// The block size is that of a text item, while the operators below serve the base class and the
// classes that inherit them. That is why the real object size travels with each request. Constant
// initialisation makes the pool usable even for items created while other statics are still being
// set up.
TLMFixedPool& TextItemPool() {
  static constinit TLMFixedPool pool(sizeof(TLMTextItemInfo));
  return pool;
}

}  // namespace

void* TCustomLMItemInfo::operator new(size_t Size) { return TextItemPool().AllocateObject(Size); }

// The size goes back to the pool along with the block, so that release is decided on the same
// figure as allocation was.
void TCustomLMItemInfo::operator delete(void* Block, size_t Size) noexcept {
  TextItemPool().ReleaseObject(Block, Size);
}

TCustomLMItemInfo::TCustomLMItemInfo(TPersistent* /*LMData*/) {}

TCustomLMItemInfo::~TCustomLMItemInfo() {
  // The rare fields sit in a table keyed by the item's address. An entry left behind would be
  // picked up by a later item allocated at the same address as soon as that item asked for its own
  // rare fields.
  if (FHasRare) DropRareFields(this);
}

// ---- Paragraph options ----

namespace {

using O = TLMItemOption;

}  // namespace

// Continuing the previous item's line contradicts starting a new line or page, so turning this on
// removes both of those options. Turning it off removes just this flag and does not bring them
// back.
void TCustomLMItemInfo::SetSameAsPrev(bool Value) {
  ItemOptions = Value ? ItemOptions - TLMItemOptions{O::lmioBR, O::lmioPageBreakBefore} +
                            TLMItemOptions{O::lmioSameAsPrev}
                      : ItemOptions - TLMItemOptions{O::lmioSameAsPrev};
}

// A true value on a full-width item ends in the second branch, so a line break it already had is
// removed rather than kept.
void TCustomLMItemInfo::SetBR(bool Value) {
  // A full-width item fills its own line; a line break inside it means nothing.
  ItemOptions = Value && !GetBoolValue(lmbpFullWidth)
                    ? ItemOptions - TLMItemOptions{O::lmioSameAsPrev} + TLMItemOptions{O::lmioBR}
                    : ItemOptions - TLMItemOptions{O::lmioBR};
}

// A page break already starts a new line, so it displaces both the line break and the continuation
// flag. Switching it off restores neither.
void TCustomLMItemInfo::SetPageBreakBefore(bool Value) {
  ItemOptions = Value ? ItemOptions - TLMItemOptions{O::lmioSameAsPrev, O::lmioBR} +
                            TLMItemOptions{O::lmioPageBreakBefore}
                      : ItemOptions - TLMItemOptions{O::lmioPageBreakBefore};
}

// Clearing a bit works in any state, but setting one on a continuing item is ignored without a
// report, so the caller must drop the continuation flag first if the bit is to stick.
void TCustomLMItemInfo::SetClearBit(TLMItemOption Bit, bool Value) {
  // A continuing item has no line of its own to clear.
  if (!Value)
    ItemOptions.Exclude(Bit);
  else if (!GetSameAsPrev())
    ItemOptions.Include(Bit);
}

// The counterpart of SetSameAsPrev for a bare option set, with two differences: it also strips the
// two clear options, and a false argument returns the set untouched, with any continuation flag
// still in it.
TLMItemOptions SameAsPrevItemOptions(TLMItemOptions Options, bool SameAsPrev) {
  if (!SameAsPrev) return Options;
  return Options -
         TLMItemOptions{O::lmioBR, O::lmioPageBreakBefore, O::lmioClearLeft, O::lmioClearRight} +
         TLMItemOptions{O::lmioSameAsPrev};
}

// ---- Virtual operations: base behaviours ----

int32_t TCustomLMItemInfo::GetAssociatedTextStyleNo() const { return -1; }
// Ignoring the value matches the getter above, whose -1 means no associated style.
// ChangeTextStyles stops on that -1 before it would call this, so a class that overrides the
// getter needs to override the setter as well.
void TCustomLMItemInfo::SetAssociatedTextStyleNo(int32_t /*Value*/) {}

TPersistent* TCustomLMItemInfo::GetSubLMDataAt(int32_t, int32_t, bool) { return nullptr; }

int32_t TCustomLMItemInfo::GetMinWidth(const TLMScreenAndDevice* sad, TCanvas*, TPersistent*) {
  // The figure is in screen pixels and is scaled to the device when a device is given, so the
  // minimum looks the same size in print.
  const int32_t minWidth = 5;  // pixels
  return sad ? ScreenToDeviceX(minWidth, *sad) : minWidth;
}

TGraphic* TCustomLMItemInfo::AsImage() { return nullptr; }

void TCustomLMItemInfo::SaveToHTML(TStream&, TPersistent*, int32_t, const TLMRawByteString&,
                                   const TLMUnicodeString&, const TLMUnicodeString&, int32_t&,
                                   TColor, TLMSaveOptions, bool, TLMList*, TLMHTMLListCSSList*) {}

TLMRawByteString TCustomLMItemInfo::AsText(int32_t, TPersistent*, const TLMRawByteString&,
                                           const TLMUnicodeString&, bool, bool, TLMCodePage) {
  return {};
}

// P is not advanced, so whatever follows in the header line is still there for the caller.
bool TCustomLMItemInfo::ReadLMFHeaderTail(const char*&, TPersistent*, bool, bool&) { return true; }

bool TCustomLMItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  switch (Prop) {
    case lmbpValid:
    case lmbpRequiresLMFLines:
    case lmbpSwitchToAssStyleNo:
    case lmbpDocXInRun:
      return true;
    default:
      return false;
  }
}

bool TCustomLMItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  switch (Prop) {
    case lmbpPrintToBMP:
      return true;
    case lmbpPrintToBMPIfNoMetafiles:
      // Asks through the virtual method instead of returning true, so a class that changes its
      // answer for bitmap printing changes this one with it.
      return GetBoolValueEx(lmbpPrintToBMP, LMStyle);
    default:
      return false;
  }
}

bool TCustomLMItemInfo::ReadLMFLine(const TLMRawByteString& s, TPersistent*, int32_t&, int32_t,
                                    int32_t, TLMRawByteString&, TLMFReadMode&, TLMFReadState&,
                                    bool UTF8Strings, bool&) {
  // The base class keeps no content lines of its own, so a line it is given is read as an extra
  // property, such as the hint that SaveLMFExtraProperties writes.
  ReadExtraPropertyLine(s, UTF8Strings);
  return true;
}

void TCustomLMItemInfo::SaveLMF(TStream&, TPersistent*, int32_t, int32_t, const TLMRawByteString&,
                                TLMMultiDrawItemPart*, bool, const TLMScreenAndDevice*) {}

void TCustomLMItemInfo::SaveTextSelection(TStream&, TPersistent*, int32_t, const TLMUnicodeString&,
                                          bool, bool, TLMCodePage) {}

void TCustomLMItemInfo::SaveRTF(TStream&, TPersistent*, int32_t, int32_t, TLMRTFSavingData&,
                                TLMRTFDocType, bool) {}

void TCustomLMItemInfo::FillRTFTables(TCustomLMRTFTables*, TLMIntegerList*, TPersistent*) {}

void TCustomLMItemInfo::SaveOOXML(TStream&, TPersistent*, int32_t, TLMDocXSavingData*, bool) {}
void TCustomLMItemInfo::SaveOOXMLBeforeRun(TStream&, TPersistent*, int32_t, TLMDocXSavingData*,
                                           bool) {}
void TCustomLMItemInfo::SaveOOXMLAfterRun(TStream&, TPersistent*, int32_t, TLMDocXSavingData*,
                                          bool) {}

void TCustomLMItemInfo::PaintFullWidth(int32_t, int32_t, int32_t, TCanvas*, TLMItemDrawStates,
                                       TLMStyle*, const TRect&, TLMDrawLineInfo*, int32_t, int32_t,
                                       TLMPaintItemPart*, bool) {}

void TCustomLMItemInfo::Paint(int32_t, int32_t, TCanvas*, TLMItemDrawStates, TLMDrawLineInfo*,
                              TPersistent*, bool) {}

bool TCustomLMItemInfo::PrintToBitmap(TBitmap*, bool, TLMScroller*, TLMDrawLineInfo*, int32_t,
                                      TLMColorMode) {
  return false;
}

void TCustomLMItemInfo::Print(TCanvas*, int32_t, int32_t, int32_t, bool, bool,
                              const TLMScreenAndDevice*, TLMScroller*, TLMDrawLineInfo*, int32_t,
                              TLMColorMode, TPersistent*, int32_t, bool) {}

int32_t TCustomLMItemInfo::GetImageWidth(TLMStyle*) { return 0; }
int32_t TCustomLMItemInfo::GetImageHeight(TLMStyle*) { return 0; }

// Builds on the virtual GetImageWidth, so a class that reports its screen width gets the device
// width by scaling. Without a device the result stays in screen pixels.
int32_t TCustomLMItemInfo::GetImageWidthEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) {
  const int32_t w = GetImageWidth(LMStyle);
  return sad ? ScreenToDeviceX(w, *sad) : w;
}

int32_t TCustomLMItemInfo::GetImageHeightEx(TLMStyle* LMStyle, const TLMScreenAndDevice* sad) {
  const int32_t h = GetImageHeight(LMStyle);
  return sad ? ScreenToDeviceY(h, *sad) : h;
}

TLMStyleLength TCustomLMItemInfo::GetBorderWidth() { return 0; }
TLMStyleLength TCustomLMItemInfo::GetBorderHeight() { return 0; }

void TCustomLMItemInfo::BeforeLoading(TLMLoadFormat) {}
void TCustomLMItemInfo::AfterLoading(TLMLoadFormat) {}
bool TCustomLMItemInfo::PartiallySelected() { return false; }
void TCustomLMItemInfo::ApplyStyleConversionToSubLMDatas(int32_t, bool, TLMEStyleConversionType) {}

std::unique_ptr<TLMDrawLineInfo> TCustomLMItemInfo::CreatePrintingDrawItem(
    TPersistent* LMData, TObject* ParaStyle, const TLMScreenAndDevice*) {
  // The document is reached through an interface, so a null document or one that does not offer
  // the interface gives no draw item, and neither does a missing class below. Callers have to be
  // ready for a null result.
  auto* formatted = dynamic_cast<ILMItemFormattedData*>(LMData);
  if (!formatted) return nullptr;
  const TLMDrawLineInfoClass drawItemClass =
      formatted->GetStandardDrawLineInfoClass(this, dynamic_cast<TParaInfo*>(ParaStyle));
  if (!drawItemClass) return nullptr;
  return std::unique_ptr<TLMDrawLineInfo>(drawItemClass());
}

void TCustomLMItemInfo::StartExport() {}
void TCustomLMItemInfo::EndExport() {}

TCursor TCustomLMItemInfo::GetHypertextCursor(TLMStyle* LMStyle) {
  return LMStyle ? LMStyle->GetJumpCursor() : TCursor{0};
}

void TCustomLMItemInfo::OnDocWidthChange(int32_t, TLMDrawLineInfo*, bool, TCanvas*, TPersistent*,
                                         const TLMScreenAndDevice*, int32_t& HShift, int32_t& Desc,
                                         bool, bool, bool) {
  // Both outputs are set even though nothing is laid out here, so the caller never reads stale
  // values.
  HShift = 0;
  Desc = 1;
}

void TCustomLMItemInfo::ChooseSubLMData(TLMStoreSubLMData*) {}
void TCustomLMItemInfo::CleanUpChosen() {}
void TCustomLMItemInfo::ResetSubCoords() {}
int32_t TCustomLMItemInfo::GetSoftPageBreakDY(int32_t Data) { return Data; }
void TCustomLMItemInfo::DrawBackgroundForPrinting(TCanvas*, const TRect&, const TRect&,
                                                  TLMColorMode, int32_t, TLMGraphicInterface*,
                                                  bool) {}
void TCustomLMItemInfo::UpdateAnimator(TPersistent*) {}
void TCustomLMItemInfo::RemoveLinkToAnimator() {}
TColor TCustomLMItemInfo::GetSubDocColor() { return TLMColorList::NoColor; }
void TCustomLMItemInfo::AdjustSubitemsDIWidth(int32_t, int32_t, int32_t, TLMDrawLineInfo*) {}
void TCustomLMItemInfo::SaveFormattingToStream(TStream&) {}
void TCustomLMItemInfo::LoadFormattingFromStream(TStream&) {}

int32_t TCustomLMItemInfo::GetFinalPrintingWidth(TCanvas*, TLMDrawLineInfo* dli, TPersistent*,
                                                 int32_t, int32_t) {
  return dli ? dli->GetObjectWidth() : 0;
}

// ---- Second group: base behaviours ----

TLMRawByteString TCustomLMItemInfo::SaveLMFHeaderTail(TPersistent*) { return {}; }

// This count and the properties written by SaveLMFExtraProperties have to agree: both test the
// hint for being empty. A class that writes further properties must raise the count by the same
// number.
int32_t TCustomLMItemInfo::GetLMFExtraPropertyCount() { return GetHint().empty() ? 0 : 1; }

void TCustomLMItemInfo::SaveLMFExtraProperties(TStream& Stream) {
  if (!GetHint().empty()) WriteExtraStrProperty(Stream, lmespHint, GetHint());
}

void TCustomLMItemInfo::Assign(const TCustomLMItemInfo* Source) {
  if (!Source) return;
  // The style number is taken over just between items of the same class, since for a different
  // class it could name a kind of item the target is not. Tag, jump number, checkpoint and word
  // painters are not copied here; CreateClone adds the tag and, on request, the checkpoint.
  if (Source->ClassType() == ClassType()) StyleNo = Source->StyleNo;
  ParaNo = Source->ParaNo;
  ItemOptions = Source->ItemOptions;
  SetHint(Source->GetHint());
}

// Routes a source known only as TPersistent to the item overload. Anything that is not an item, a
// null pointer included, goes to the inherited method.
void TCustomLMItemInfo::Assign(const TPersistent* Source) {
  if (const auto* item = dynamic_cast<const TCustomLMItemInfo*>(Source))
    Assign(item);
  else
    TPersistent::Assign(Source);
}

void TCustomLMItemInfo::TransferProperties(TCustomLMItemInfo*, TPersistent*) {}
bool TCustomLMItemInfo::OwnsControl(TControl*) { return false; }
bool TCustomLMItemInfo::OwnsInplaceEditor(TControl*) { return false; }
void TCustomLMItemInfo::UpdatePaletteInfo(TLMPaletteAction, bool, HPALETTE, LOGPALETTE*) {}
void TCustomLMItemInfo::SaveLMFSelection(TStream&, TPersistent*, int32_t, int32_t) {}
void TCustomLMItemInfo::MovingFromUndoList(int32_t, TPersistent*) {}
void TCustomLMItemInfo::Hiding() {}
void TCustomLMItemInfo::Unhiding(TPersistent*) {}
void TCustomLMItemInfo::FinalizeUndoGroup() {}

bool TCustomLMItemInfo::MouseDown(TMouseButton, TShiftState, int32_t, int32_t, int32_t,
                                  TPersistent*) {
  return false;
}
bool TCustomLMItemInfo::MouseUp(TMouseButton, TShiftState, int32_t, int32_t, int32_t,
                                TPersistent*) {
  return false;
}

void TCustomLMItemInfo::DeselectPartial() {}
bool TCustomLMItemInfo::CanDeletePartiallySelected() { return false; }
void TCustomLMItemInfo::DeletePartiallySelected() {}

void TCustomLMItemInfo::ApplyStyleConversion(TPersistent*, int32_t, int32_t UserData,
                                             TLMEStyleConversionType ConvType, bool Recursive) {
  // The item's own styles are not touched; the base class merely passes the conversion on to
  // nested documents, and without Recursive nothing happens.
  if (Recursive) ApplyStyleConversionToSubLMDatas(UserData, false, ConvType);
}

void TCustomLMItemInfo::BeforeUndoChangeProperty() {}
void TCustomLMItemInfo::AfterUndoChangeProperty() {}
bool TCustomLMItemInfo::EnterItem(TLMEnterDirection, int32_t) { return false; }
void TCustomLMItemInfo::BuildJumps(int32_t&) {}
void TCustomLMItemInfo::Focusing() {}
bool TCustomLMItemInfo::MoveFocus(bool, TPersistent*&, int32_t&) { return false; }
void TCustomLMItemInfo::ClearFocus() {}
void TCustomLMItemInfo::Execute(TPersistent*) {}
bool TCustomLMItemInfo::AdjustFocusToControl(TControl*, TPersistent*&, int32_t&) { return false; }

namespace {

// n + 1 - entry[n] for a number inside the list; numbers outside it are left alone.
void RenumberStyle(int32_t& no, const TLMIntegerList* shifts) {
  // Takes flags 1, 0, 0, 1 as an example: they become shifts 1, 0, 0, 3, so number 3 turns into 3
  // + 1 - 3 = 1. For a collection that is not being cleaned the entries are 1, which gives n + 1 -
  // 1 and leaves the number as it was.
  if (shifts && no >= 0 && no < shifts->Count()) no = no + 1 - shifts->Get(no);
}

void MarkStyleUsed(int32_t no, TLMIntegerList* used) {
  if (used && no >= 0 && no < used->Count()) used->Put(no, 1);
}

}  // namespace

// Has to run for the items after Init has made the lists and before ConvertFlagsToShifts frees the
// styles whose flag is still 0.
void TCustomLMItemInfo::MarkStylesInUse(TLMDeleteUnusedStylesData& Data) {
  MarkStyleUsed(ParaNo, Data.FUsedParaStyles.get());
}

// Has to run once per item and after ConvertFlagsToShifts. A second run would shift a number that
// is already new, and a run on plain flags would compute nonsense.
void TCustomLMItemInfo::UpdateStyles(TLMDeleteUnusedStylesData& Data) {
  RenumberStyle(ParaNo, Data.FUsedParaStyles.get());
}

TPersistent* TCustomLMItemInfo::GetSubLMData(std::unique_ptr<TLMStoreSubLMData>& StoreState,
                                             TLMSubLMDataPos) {
  // Clearing the state together with the null result tells the caller there is no nested document,
  // and no leftover position can be used to go on.
  StoreState.reset();
  return nullptr;
}

TPersistent* TCustomLMItemInfo::GetTextDocument() { return nullptr; }

bool TCustomLMItemInfo::SetExtraIntProperty(TLMExtraItemProperty, int32_t) { return false; }
bool TCustomLMItemInfo::GetExtraIntProperty(TLMExtraItemProperty, int32_t&) { return false; }

bool TCustomLMItemInfo::SetExtraIntPropertyEx(int32_t Prop, int32_t Value) {
  // The range is tested while the value is still an integer, because the cast would turn any
  // number into an enumeration value without complaint. The other three Ex methods do the same,
  // the string pair against its own upper limit.
  if (Prop < 0 || Prop > LMExtraItemPropertyLast) return false;
  return SetExtraIntProperty(static_cast<TLMExtraItemProperty>(Prop), Value);
}

bool TCustomLMItemInfo::GetExtraIntPropertyEx(int32_t Prop, int32_t& Value) {
  if (Prop < 0 || Prop > LMExtraItemPropertyLast) return false;
  return GetExtraIntProperty(static_cast<TLMExtraItemProperty>(Prop), Value);
}

bool TCustomLMItemInfo::SetExtraStrProperty(TLMExtraItemStrProperty Prop,
                                            const TLMUnicodeString& Value) {
  switch (Prop) {
    case lmespHint:
      SetHint(Value);
      return true;
    case lmespTag:
      SetTag(Value);
      return true;
    // False tells the caller that the property is not known here, so an override can handle its
    // own properties and pass the rest down to this method.
    default:
      return false;
  }
}

bool TCustomLMItemInfo::GetExtraStrProperty(TLMExtraItemStrProperty Prop, TLMUnicodeString& Value) {
  switch (Prop) {
    case lmespHint:
      Value = GetHint();
      return true;
    case lmespTag:
      Value = GetTag();
      return true;
    default:
      return false;
  }
}

bool TCustomLMItemInfo::SetExtraStrPropertyEx(int32_t Prop, const TLMUnicodeString& Value) {
  if (Prop < 0 || Prop > LMExtraItemStrPropertyLast) return false;
  return SetExtraStrProperty(static_cast<TLMExtraItemStrProperty>(Prop), Value);
}

bool TCustomLMItemInfo::GetExtraStrPropertyEx(int32_t Prop, TLMUnicodeString& Value) {
  if (Prop < 0 || Prop > LMExtraItemStrPropertyLast) return false;
  return GetExtraStrProperty(static_cast<TLMExtraItemStrProperty>(Prop), Value);
}

// A changed integer property asks for a normal reformat by default, a changed string property for
// none. A class whose string property affects its size has to override the second one.
TLMReformatType TCustomLMItemInfo::GetExtraIntPropertyReformat(int32_t) { return lmrfNormal; }
TLMReformatType TCustomLMItemInfo::GetExtraStrPropertyReformat(int32_t) { return lmrfNone; }

bool TCustomLMItemInfo::SetExtraCustomProperty(const TLMAnsiString&, const TLMUnicodeString&) {
  return false;
}

void TCustomLMItemInfo::ClearSoftPageBreaks() {}
void TCustomLMItemInfo::KeyDown(uint16_t, bool) {}
void TCustomLMItemInfo::ConvertToDifferentUnits(TLMStyleUnits, TLMStyle*, bool) {}

// Index counts the items that took part, not the items visited. An item with style 4 and a map
// entry of 2 records 4, becomes 2 and moves Index on by one. Running the recorded list back as
// NewIndices, over the same items in the same order and with Index starting at the same place,
// returns the 4.
void TCustomLMItemInfo::ChangeParagraphStyles(const TLMIntegerList* ParaMapList,
                                              const TLMIntegerList* NewIndices,
                                              TLMIntegerList* OldIndices, int32_t& Index) {
  // An item without a paragraph style neither records a number nor moves Index, which keeps the
  // recorded list and Index in step.
  if (ParaNo < 0) return;
  if (OldIndices) OldIndices->Add(ParaNo);
  // Both lists are read through their checked accessors: a number outside them raises the
  // list-index error instead of reading past the list.
  if (ParaMapList)
    ParaNo = ParaMapList->Get(ParaNo);
  else if (NewIndices)
    ParaNo = NewIndices->Get(Index);
  ++Index;
}

void TCustomLMItemInfo::ChangeTextStyles(const TLMIntegerList* TextMapList,
                                         const TLMIntegerList* NewIndices,
                                         TLMIntegerList* OldIndices, int32_t& Index) {
  const bool isText = StyleNo >= 0;
  // A negative StyleNo marks an item that is not text; such an item may still carry a text style
  // beside it, and that one is changed instead.
  const int32_t old = isText ? StyleNo : GetAssociatedTextStyleNo();
  // The default-text-style value is a marker and not a place in the list, so looking it up in the
  // map would fail. Skipped items leave Index alone, as in ChangeParagraphStyles.
  if (old < 0 || old == LMDefaultParaTextStyle) return;
  if (OldIndices) OldIndices->Add(old);
  int32_t value = old;
  if (TextMapList)
    value = TextMapList->Get(old);
  else if (NewIndices)
    value = NewIndices->Get(Index);
  // The new number goes back to where the old one came from. Writing it to StyleNo of an item that
  // is not text would make it look like text.
  if (isText)
    StyleNo = value;
  else
    SetAssociatedTextStyleNo(value);
  ++Index;
}

void TCustomLMItemInfo::MouseLeave() {}
void TCustomLMItemInfo::MouseCaptureCancelled(TPersistent*) {}

// ---- Services ----

std::unique_ptr<TCustomLMItemInfo> TCustomLMItemInfo::CreateClone(TPersistent* LMData,
                                                                  bool CopyCheckpoint) const {
  // The class comes from the item itself, so a clone made through a base pointer still has the
  // full derived type.
  std::unique_ptr<TCustomLMItemInfo> clone = GetItemClass()->Create(LMData);
  // Assign copies the style number under a condition on the class, so it is set here first,
  // without one.
  clone->StyleNo = StyleNo;
  clone->Assign(this);
  if (CopyCheckpoint && GetCheckpoint()) {
    // The copy is handed over by release(), so the smart pointer no longer frees it. The back link
    // is set in a second step because the copied checkpoint does not carry one, and it must name
    // the clone, not this item.
    clone->SetCheckpoint(GetCheckpoint()->CreateCopy(false).release());
    clone->GetCheckpoint()->ItemInfo = clone.get();
  }
  clone->SetTag(CopyTag(GetTag()));
  return clone;
}

// Going through the setters instead of copying ItemOptions keeps the target's other options and
// lets each setter apply its own rule; a full-width target, for example, refuses the line break.
void TCustomLMItemInfo::AssignParaProperties(const TCustomLMItemInfo& Source) {
  SetSameAsPrev(Source.GetSameAsPrev());
  SetBR(Source.GetBR());
  SetPageBreakBefore(Source.GetPageBreakBefore());
  SetClearLeft(Source.GetClearLeft());
  SetClearRight(Source.GetClearRight());
}

bool TCustomLMItemInfo::CanBeBorderStart() const { return !GetSameAsPrev() && !GetBR(); }

// With CountBR an item after a line break counts as a start as well; without it, just the first
// item of a real paragraph does. An item with the continuation flag is never a start.
bool TCustomLMItemInfo::ParaStart(bool CountBR) const {
  if (GetSameAsPrev()) return false;
  return CountBR || !GetBR();
}

// ---- The rare part: tag, hint, checkpoint, word painters ----

namespace {
// What an item without the rare part answers; a function's static, so that items made by
// other units' start-up code find it made.
const TLMUnicodeString& EmptyRareString() {
  static const TLMUnicodeString empty;
  return empty;
}
}  // namespace

// The reference points into the shared table or at a static empty string. It dies with the rare
// part, so it must not be kept across a setter that may empty the item's last rare field.
const TLMTag& TCustomLMItemInfo::GetTag() const {
  return FHasRare ? FindRare()->Tag : EmptyRareString();
}

// The pattern of the rare setters: an empty value on an item without a rare part returns early, so
// no entry is made just to be thrown away. Otherwise the value is stored first and the entry is
// dropped if nothing is left in it. Clearing a tag that was the sole rare field therefore frees
// the whole entry.
void TCustomLMItemInfo::SetTag(const TLMTag& Value) {
  if (!FHasRare && Value.empty()) return;
  RareFields().Tag = Value;
  FreeEmptyRareFields();
}

const TLMUnicodeString& TCustomLMItemInfo::GetHint() const {
  return FHasRare ? FindRare()->Hint : EmptyRareString();
}

void TCustomLMItemInfo::SetHint(const TLMUnicodeString& Value) {
  if (!FHasRare && Value.empty()) return;
  RareFields().Hint = Value;
  FreeEmptyRareFields();
}

void TCustomLMItemInfo::SetJumpID(int32_t Value) {
  // Zero is the empty value for a jump number, as an empty string is for the tag.
  if (!FHasRare && Value == 0) return;
  RareFields().JumpID = Value;
  FreeEmptyRareFields();
}

// The rare parts by item. Made in place and never destroyed: items may go during the
// program's exit, after the destructors of statics have run.
struct TCustomLMItemInfo::TRareTable {
  // Guards the map below. It is a plain flag that cannot be taken twice, so code that holds it
  // must not call a method that takes it again.
  std::atomic_flag Busy = ATOMIC_FLAG_INIT;
  std::unordered_map<const TCustomLMItemInfo*, TRareFields> Fields;
};

namespace {

// Items may be made and freed on more than one thread (a host may load on another).
class TRareLock {
 public:
  // Waits by yielding until the flag is free. The acquire here pairs with the release in the
  // destructor, so the changes one thread made to the map are visible to the next holder.
  explicit TRareLock(std::atomic_flag& Busy) : FBusy(Busy) {
    while (FBusy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  ~TRareLock() { FBusy.clear(std::memory_order_release); }
  TRareLock(const TRareLock&) = delete;
  TRareLock& operator=(const TRareLock&) = delete;

 private:
  std::atomic_flag& FBusy;
};

}  // namespace

TCustomLMItemInfo::TRareTable& TCustomLMItemInfo::RareTable() {
  alignas(TRareTable) static unsigned char storage[sizeof(TRareTable)];
  // The local static is initialised once even if two threads arrive together. It holds a bare
  // pointer, so no destructor runs for the table at exit.
  static TRareTable* const table = new (storage) TRareTable;
  return *table;
}

// Callable only when FHasRare is set; otherwise the search finds nothing and the end iterator
// would be dereferenced. The pointer is used after the lock is gone, which works because map
// entries do not move when others are added or erased. The lock protects the map, not the fields,
// so one item must not be used from two threads at once.
TCustomLMItemInfo::TRareFields* TCustomLMItemInfo::FindRare() const {
  TRareTable& table = RareTable();
  TRareLock lock(table.Busy);
  return &table.Fields.find(this)->second;
}

TCustomLMItemInfo::TRareFields& TCustomLMItemInfo::RareFields() {
  TRareTable& table = RareTable();
  TRareLock lock(table.Busy);
  FHasRare = true;
  // Makes an entry with empty fields when the item has none. FHasRare and the presence of an entry
  // must change together, since FindRare relies on the flag alone.
  return table.Fields[this];
}

void TCustomLMItemInfo::FreeEmptyRareFields() {
  if (!FHasRare) return;
  const TRareFields& rare = *FindRare();
  // A field added to the rare part has to be tested here too, or its value would vanish as soon as
  // the other fields are empty. The painter list counts by its pointer, so an empty list still
  // holds the entry.
  if (rare.Tag.empty() && rare.Hint.empty() && rare.JumpID == 0 && !rare.Checkpoint &&
      !rare.WordPaintList)
    DropRareFields(this);
}

void TCustomLMItemInfo::DropRareFields(TCustomLMItemInfo* Item) {
  TRareTable& table = RareTable();
  // Freed outside the lock: word painters are objects of their own.
  TRareFields dropped;
  {
    // The inner block ends the lock before dropped is destroyed. A painter whose destruction
    // reached back into the table would otherwise wait forever on a flag held by its own thread.
    TRareLock lock(table.Busy);
    const auto at = table.Fields.find(Item);
    // The entry must exist, so callers test FHasRare first. Moving the fields out leaves just an
    // empty shell for erase to destroy under the lock.
    dropped = std::move(at->second);
    table.Fields.erase(at);
    // An empty table holds no bucket array, so that a leak check counting live allocations
    // sees none left by items that are gone.
    if (table.Fields.empty()) decltype(table.Fields)().swap(table.Fields);
  }
  Item->FHasRare = false;
}

// Null detaches the checkpoint, and may take the whole rare part with it if nothing else is stored
// there.
void TCustomLMItemInfo::SetCheckpoint(TLMCPInfo* Value) {
  if (!FHasRare && !Value) return;
  RareFields().Checkpoint = Value;
  FreeEmptyRareFields();
}

// ---- Word painters ----

void TCustomLMItemInfo::FreeEmptyWordPaintList() {
  TLMWordPainterList* list = GetWordPaintList();
  if (list && list->Count() == 0) SetWordPaintList(nullptr);
}

void TCustomLMItemInfo::SetWordPaintList(std::unique_ptr<TLMWordPainterList> Value) {
  if (!FHasRare && !Value) return;
  RareFields().WordPaintList = std::move(Value);
  FreeEmptyRareFields();
}

void DeleteMisspellingMarks(TCustomLMItemInfo& Item) {
  // The flag goes even when there is no list, because an item found free of errors has been
  // checked too and would otherwise not be looked at again.
  Item.ItemState.Exclude(TLMItemState::lmisSpellChecked);
  TLMWordPainterList* const list = Item.GetWordPaintList();
  if (!list) return;
  // Runs from the end because a deletion moves the later entries down. The list may be left empty
  // here; ClearLiveSpellingResult frees it afterwards, while a direct caller has to do so itself.
  for (int i = list->Count() - 1; i >= 0; --i)
    if (dynamic_cast<TLMWordMisspellPainter*>(list->GetPainter(i))) list->Delete(i);
}

void TCustomLMItemInfo::ClearLiveSpellingResult() {
  DeleteMisspellingMarks(*this);
  FreeEmptyWordPaintList();
}

void TCustomLMItemInfo::ClearWordPainters(int32_t Index) {
  ItemState.Exclude(TLMItemState::lmisSpellChecked);
  TLMWordPainterList* const list = GetWordPaintList();
  if (!list) return;
  // Positions start at 1, so a change at the first character leaves no painter wholly before it
  // and the complete list can go, whatever kinds it holds.
  if (Index <= 1) {
    SetWordPaintList(nullptr);
    return;
  }
  for (int i = list->Count() - 1; i >= 0; --i) {
    const TLMWordPainter* p = list->GetPainter(i);
    // Keeps a painter that ends before Index. A word at 3 with length 4 covers 3 to 6: with Index
    // 7 the sum 7 is not greater and it stays, with Index 6 it goes.
    if (p->StartOffs + p->Length > Index) list->Delete(i);
  }
  FreeEmptyWordPaintList();
}

bool TCustomLMItemInfo::AdjustWordPaintersOnDelete(int32_t Index, int32_t Count) {
  TLMWordPainterList* const list = GetWordPaintList();
  if (!list) return false;
  bool deleted = false;
  for (int i = list->Count() - 1; i >= 0; --i) {
    TLMWordPainter* p = list->GetPainter(i);
    if (p->StartOffs + p->Length + 1 <= Index + Count - 1) continue;
    if (p->StartOffs > Index + 1) {
      p->StartOffs -= Count;
    } else {
      list->Delete(i);
      deleted = true;
    }
  }
  FreeEmptyWordPaintList();
  // True means that a painter was removed; when offsets were merely moved the answer is false.
  return deleted;
}

bool TCustomLMItemInfo::GetMisspelling(int32_t Offs, int32_t& MisOffs, int32_t& MisLength) const {
  TLMWordPainterList* const list = GetWordPaintList();
  if (!list) return false;
  for (int i = list->Count() - 1; i >= 0; --i) {
    const TLMWordPainter* p = list->GetPainter(i);
    if (!dynamic_cast<const TLMWordMisspellPainter*>(p)) continue;
    // Both ends count, so an offset just behind the word still finds it. For a start of 3 and a
    // length of 4 the offsets 3 to 7 match, while IsMisspelled accepts 3 to 6. The outputs are
    // written only on a match.
    if (p->StartOffs <= Offs && Offs <= p->StartOffs + p->Length) {
      MisOffs = p->StartOffs;
      MisLength = p->Length;
      return true;
    }
  }
  return false;
}

void TCustomLMItemInfo::AddMisspelling(int32_t StartOffs, int32_t Length) {
  // The new list is empty at first, yet storing it does not free it again, because the check for
  // an empty rare part looks at the pointer and not at the count. The painter can then be added.
  if (!GetWordPaintList()) SetWordPaintList(std::make_unique<TLMWordPainterList>());
  GetWordPaintList()->Add(new TLMWordMisspellPainter(StartOffs, Length));
}

bool TCustomLMItemInfo::IsMisspelled(int32_t Index) const {
  TLMWordPainterList* const list = GetWordPaintList();
  if (!list) return false;
  for (int i = 0; i < list->Count(); ++i) {
    const TLMWordPainter* p = list->GetPainter(i);
    if (dynamic_cast<const TLMWordMisspellPainter*>(p) && p->StartOffs <= Index &&
        Index < p->StartOffs + p->Length)
      return true;
  }
  return false;
}

bool TCustomLMItemInfo::ValidateMisspelledWord(const TLMUnicodeString& AItemText,
                                               const TLMUnicodeString& AWord) {
  TLMWordPainterList* const list = GetWordPaintList();
  if (!list) return false;
  bool deleted = false;
  for (int i = list->Count() - 1; i >= 0; --i) {
    const TLMWordPainter* p = list->GetPainter(i);
    if (!dynamic_cast<const TLMWordMisspellPainter*>(p)) continue;
    // The marked text as far as it lies inside the item's text.
    const size_t start = static_cast<size_t>(std::max(p->StartOffs, 1) - 1);
    // Offsets start at 1 and string positions at 0: in "a word" a start of 3 and a length of 4
    // give position 2 and the text "word". The lower bounds stop a negative number from becoming a
    // huge unsigned one, and the size test avoids the exception substr throws for a start past the
    // end. A length running over the end is cut off.
    const TLMUnicodeString marked =
        start < AItemText.size()
            ? AItemText.substr(start, static_cast<size_t>(std::max(p->Length, 0)))
            : TLMUnicodeString();
    if (marked == AWord) {
      list->Delete(i);
      deleted = true;
    }
  }
  FreeEmptyWordPaintList();
  return deleted;
}

// ---- Deleting unused styles ----

TLMDeleteUnusedStylesData::TLMDeleteUnusedStylesData(bool ATextStyles, bool AParaStyles,
                                                     bool AListStyles)
    : FTextStyles(ATextStyles), FParaStyles(AParaStyles), FListStyles(AListStyles) {}

TLMDeleteUnusedStylesData::~TLMDeleteUnusedStylesData() = default;

namespace {

// One entry per style: 0 (may go) for a collection being cleaned, 1 (kept) otherwise; the
// standard styles of a cleaned collection are kept.
std::unique_ptr<TLMIntegerList> InitUsedList(const TCustomLMInfos& styles, bool clean) {
  auto list = std::make_unique<TLMIntegerList>(styles.Count(), clean ? 0 : 1);
  if (clean)
    for (int i = 0; i < styles.Count(); ++i)
      if (static_cast<const TCustomLMInfo*>(styles.GetItem(i))->GetStandard()) list->Put(i, 1);
  return list;
}

// Flags to shifts: a used entry becomes 1 + the number of unused entries before it.
void FlagsToShifts(TLMIntegerList& list) {
  // Flags 1, 0, 0, 1, 1 become 1, 0, 0, 3, 3. Style 4 then moves to 4 + 1 - 3 = 2, its place among
  // the survivors 0, 3 and 4. Unused entries keep their 0, which FreeUnused relies on.
  int32_t counter = 1;
  for (int i = 0; i < list.Count(); ++i) {
    if (list.Get(i) != 0)
      list.Put(i, counter);
    else
      ++counter;
  }
}

void FreeUnused(TCustomLMInfos& styles, const TLMIntegerList& list) {
  // Goes from the end so that the index still matches the list after a deletion. The smaller of
  // the two counts guards against a collection that has changed its size since Init.
  for (int i = std::min(styles.Count(), list.Count()) - 1; i >= 0; --i)
    if (list.Get(i) == 0) styles.Delete(i);
}

// A reference c >= 0 becomes c + 1 - entry[c] inside the list, -1 beyond it.
int32_t ShiftReference(int32_t c, const TLMIntegerList& list) {
  // Negative references mean no style and pass through unchanged. One beyond the list becomes -1,
  // unlike in RenumberStyle, which leaves such numbers as they are.
  if (c < 0) return c;
  if (c >= list.Count()) return -1;
  return c + 1 - list.Get(c);
}

// A cleaned collection: flags to shifts, unused styles freed, and in every remaining style the
// base style renumbered and the references RenumberOwn knows of.
template <class TStyle, class RenumberOwn>
void CleanCollection(TCustomLMInfos& styles, TLMIntegerList& list, RenumberOwn renumberOwn) {
  // The order matters: the list stays indexed by old numbers throughout, so the styles are freed
  // by it first, and then the survivors' references, which still hold old numbers, are translated.
  FlagsToShifts(list);
  FreeUnused(styles, list);
  const auto shift = [&list](int32_t c) { return ShiftReference(c, list); };
  for (int i = 0; i < styles.Count(); ++i) {
    auto& style = static_cast<TStyle&>(*styles.GetItem(i));
    style.SetBaseStyleNo(shift(style.GetBaseStyleNo()));
    renumberOwn(style, shift);
  }
}

}  // namespace

void TLMDeleteUnusedStylesData::Init(TLMStyle& LMStyle) {
  // A second call would build fresh lists and lose the marks already collected.
  if (FInitialized) return;
  FInitialized = true;
  // A list is made for a collection that is not cleaned too, filled with 1, so that marking and
  // renumbering can run on it without changing any number.
  FUsedTextStyles = InitUsedList(LMStyle.GetTextStyles(), FTextStyles);
  FUsedParaStyles = InitUsedList(LMStyle.GetParaStyles(), FParaStyles);
  FUsedListStyles = InitUsedList(LMStyle.GetListStyles(), FListStyles);
  // The default Unicode style is named by the style sheet and perhaps by no item, so it is marked
  // here. A number beyond the list refers to nothing and is reset to -1.
  if (FTextStyles && LMStyle.GetDefUnicodeStyle() >= 0) {
    const int32_t def = LMStyle.GetDefUnicodeStyle();
    if (def < FUsedTextStyles->Count())
      FUsedTextStyles->Put(def, 1);
    else
      LMStyle.SetDefUnicodeStyle(-1);
  }
}

void TLMDeleteUnusedStylesData::ConvertFlagsToShifts(TLMStyle& LMStyle) {
  // Works once, and not before Init. A repeat would find the same zeros in the list and delete the
  // styles that have since moved into those places.
  if (FConvertedToShifts || !FInitialized) return;
  FConvertedToShifts = true;
  TParaInfos& paraStyles = LMStyle.GetParaStyles();
  if (FTextStyles)
    CleanCollection<TFontInfo>(LMStyle.GetTextStyles(), *FUsedTextStyles,
                               [](TFontInfo& style, const auto& shift) {
                                 style.SetNextStyleNo(shift(style.GetNextStyleNo()));
                               });
  if (FParaStyles)
    CleanCollection<TParaInfo>(paraStyles, *FUsedParaStyles,
                               [](TParaInfo& style, const auto& shift) {
                                 style.SetNextParaNo(shift(style.GetNextParaNo()));
                               });
  // Paragraph styles name their default text style: when text styles moved, the paragraph
  // styles follow them even where the paragraph collection itself is not cleaned.
  if (FTextStyles)
    for (int i = 0; i < paraStyles.Count(); ++i) {
      // Runs after the paragraph styles were cleaned, so just the survivors are visited. The
      // paragraph callback above leaves the default text style alone, which keeps that number from
      // being shifted twice.
      TParaInfo* s = paraStyles.Items(i);
      s->SetDefStyleNo(ShiftReference(s->GetDefStyleNo(), *FUsedTextStyles));
    }
  if (FListStyles)
    CleanCollection<TLMListInfo>(LMStyle.GetListStyles(), *FUsedListStyles,
                                 [](TLMListInfo&, const auto&) {});
}

}  // namespace lectara
