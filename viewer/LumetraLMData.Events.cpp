// The viewer data's answers through the application's events: extra markup for the writers,
// hyperlink targets, item and picture saving, pictures, controls and image lists a loaded
// document names, control hints and the hyperlink-drawing hook. Without a handler each
// answers its default (empty, nil, False or "do the default").
#include "viewer/LumetraLMData.h"

#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMScopeExit.h"
#include "platform/Controls.Notify.h"
#include "platform/Hint.h"
#include "styles/LMStyle.h"
#include "viewer/Lumetra.h"

namespace lectara {

namespace {

// Style numbers of the item kinds a link read from another format may turn into.
constexpr int32_t PictureStyleNo = -3, HotspotStyleNo = -4, BulletStyleNo = -6,
                  HotPictureStyleNo = -10;

}  // namespace

// Obj and the indices go to the handler unread, and nothing checks the text it puts into code, so
// the handler answers for valid RTF. Area tells it which part of the output is being written.
TLMAnsiString TLumetraLMData::GetExtraRTFCode(TLMRTFSaveArea Area, TObject* Obj, int32_t Index1,
                                              int32_t Index2, bool InStyleSheet) {
  TLMAnsiString code;
  if (FLumetra->OnSaveRTFExtra)
    FLumetra->OnSaveRTFExtra(FLumetra, Area, Obj, Index1, Index2, InStyleSheet, code);
  return code;
}

TLMAnsiString TLumetraLMData::GetExtraDocXCode(TLMDocXSaveArea Area, TObject* Obj, int32_t Index1,
                                               int32_t Index2) {
  TLMAnsiString code;
  if (FLumetra->OnSaveDocXExtra)
    FLumetra->OnSaveDocXExtra(FLumetra, Area, Obj, Index1, Index2, code);
  return code;
}

std::wstring TLumetraLMData::GetExtraHTMLCode(TLMHTMLSaveArea Area, bool CSSVersion) {
  std::wstring code;
  if (FLumetra->OnSaveHTMLExtra) FLumetra->OnSaveHTMLExtra(FLumetra, Area, CSSVersion, code);
  return code;
}

// Settles the style number first and raises the event second, so a handler sees the adjusted
// StyleNo and can still replace it. A bullet (-6) arrives as a hotspot (-4) and a picture (-3) as
// a hot picture (-10); any other number passes unchanged.
void TLumetraLMData::ReadHyperlink(const std::wstring& Target, const std::wstring& Extras,
                                   TLMLoadFormat DocFormat, int32_t& StyleNo, TLMTag& ItemTag,
                                   TLMRawByteString& ItemName) {
  // An item that is to be a link must be of a class that can be one.
  if (StyleNo == BulletStyleNo)
    StyleNo = HotspotStyleNo;
  else if (StyleNo == PictureStyleNo)
    StyleNo = HotPictureStyleNo;
  // The target goes into the tag only when no handler is assigned. A handler that wants to keep
  // the address has to store it in ItemTag itself.
  if (FLumetra->OnReadHyperlink)
    FLumetra->OnReadHyperlink(FLumetra, Target, Extras, DocFormat, StyleNo, ItemTag, ItemName);
  else
    ItemTag = Target;
}

// Only the root asks its viewer; nested data leaves the answer to the inherited method.
void TLumetraLMData::WriteHyperlink(int32_t id, TCustomLMData* LMData, int32_t ItemNo,
                                    TLMSaveFormat SaveFormat, std::wstring& Target,
                                    std::wstring& Extras) {
  // Both are in-out references, so text left over from an earlier link must go first. With no
  // handler and no valid item they stay empty.
  Target.clear();
  Extras.clear();
  if (!IsRoot()) {
    TLMControlData::WriteHyperlink(id, LMData, ItemNo, SaveFormat, Target, Extras);
    return;
  }
  // The null test comes first because the range test dereferences LMData. With 5 items, 0 to 4
  // pass, while -1 and 5 leave the item untouched.
  const bool validItem = LMData && ItemNo >= 0 && ItemNo < LMData->GetItemCount();
  // Extras is filled from the item's hint before the event, so a handler receives it ready made
  // and may keep, extend or replace it.
  if (validItem) {
    std::wstring hint;
    LMData->GetItem(ItemNo)->GetExtraStrProperty(lmespHint, hint);
    Extras = GetHintForExport(SaveFormat, hint);
  }
  // Exactly one source supplies the target: the write event first, then the URL lookup by id, and
  // the item's tag last. The tag fallback mirrors ReadHyperlink, which without a handler stores
  // the target there.
  if (FLumetra->OnWriteHyperlink)
    FLumetra->OnWriteHyperlink(FLumetra, id, LMData, ItemNo, SaveFormat, Target, Extras);
  else if (FLumetra->OnURLNeeded)
    Target = GetURL(id);
  else if (validItem)
    Target = LMData->GetItemTag(ItemNo);
}

// True means the handler has dealt with the item. Since doDefault starts as true, a handler that
// leaves it alone makes the result False.
bool TLumetraLMData::SaveItemToFile(const std::wstring& Path, TCustomLMData* LMData, int32_t ItemNo,
                                    TLMSaveFormat SaveFormat, bool Unicode,
                                    TLMRawByteString& Text) {
  if (!FLumetra->OnSaveItemToFile) return false;
  bool doDefault = true;
  FLumetra->OnSaveItemToFile(FLumetra, Path, LMData, ItemNo, SaveFormat, Unicode, Text, doDefault);
  return !doDefault;
}

std::unique_ptr<TGraphic> TLumetraLMData::ImportPicture(const std::wstring& Location, int32_t Width,
                                                        int32_t Height, bool& Invalid) {
  // Invalid is not written on this path, so the caller has to initialise it.
  if (!FLumetra->OnImportPicture) return nullptr;
  std::unique_ptr<TGraphic> graphic;
  // The handler reports a bad picture through this flag on the viewer, not through a parameter.
  // Clearing it before the call keeps out an older report, and clearing it afterwards keeps this
  // one from reaching later code.
  FLumetra->CurPictureInvalid = false;
  FLumetra->OnImportPicture(FLumetra, Location, Width, Height, graphic);
  Invalid = FLumetra->CurPictureInvalid;
  FLumetra->CurPictureInvalid = false;
  return graphic;
}

void TLumetraLMData::ControlAction2(TCustomLMData* LMData, TLMControlAction Action, int32_t ItemNo,
                                    TControl*& Control) {
  if (!IsRoot()) {
    TLMControlData::ControlAction2(LMData, Action, ItemNo, Control);
    return;
  }
  if (!FLumetra->OnControlAction) return;
  // The event has no parameter for the document, so the style carries it to the handler; a viewer
  // without a style skips this.
  if (TLMStyle* style = FLumetra->GetStyle()) style->LMData = LMData;
  RaiseAnswering(*FLumetra, &TCustomLumetra::OnControlAction, FLumetra, Action, ItemNo, Control);
}

void TLumetraLMData::SaveImage2(TCustomLMData* LMData, int32_t ItemNo, TGraphic* Graphic,
                                TLMSaveFormat SaveFormat, const std::wstring& Path,
                                const std::wstring& ImagePrefix, int32_t& ImageSaveNo,
                                std::wstring& Location, bool& DoDefault) {
  // Set before the early return, so the caller saves the image itself unless a handler clears the
  // flag.
  DoDefault = true;
  if (!FLumetra->OnSaveImage2) return;
  TLMStyle* style = FLumetra->GetStyle();
  if (style) {
    style->LMData = LMData;
    style->ItemNo = ItemNo;
  }
  // Runs on every way out, even if the handler throws, so the style does not keep pointing at this
  // document and item after the event. -1 stands for no item.
  TLMScopeExit reset([style] {
    if (!style) return;
    style->LMData = nullptr;
    style->ItemNo = -1;
  });
  FLumetra->OnSaveImage2(FLumetra, Graphic, SaveFormat, Path, ImagePrefix, ImageSaveNo, Location,
                         DoDefault);
}

std::wstring TLumetraLMData::SaveComponentToFile(const std::wstring& Path, TComponent* SaveMe,
                                                 TLMSaveFormat SaveFormat) {
  std::wstring result;
  if (FLumetra->OnSaveComponentToFile)
    FLumetra->OnSaveComponentToFile(FLumetra, Path, SaveMe, SaveFormat, result);
  return result;
}

std::wstring TLumetraLMData::GetParaHTMLCode(TCustomLMData* LMData, int32_t ItemNo, bool ParaStart,
                                             bool CSSVersion) {
  std::wstring code;
  if (FLumetra->OnSaveParaToHTML)
    FLumetra->OnSaveParaToHTML(FLumetra, LMData, ItemNo, ParaStart, CSSVersion, code);
  return code;
}

// A picture the handler supplies passes to the caller, which owns it from then on. The flag for
// pictures inside LMF is not forwarded to the event.
std::unique_ptr<TGraphic> TLumetraLMData::LMFPictureNeeded(const std::wstring& ItemName,
                                                           TCustomLMItemInfo* Item, int32_t Index1,
                                                           int32_t Index2,
                                                           bool /*PictureInsideLMF*/) {
  std::unique_ptr<TGraphic> graphic;
  if (FLumetra->OnLMFPictureNeeded)
    FLumetra->OnLMFPictureNeeded(FLumetra, ItemName, Item, Index1, Index2, graphic);
  return graphic;
}

TControl* TLumetraLMData::LMFControlNeeded(const std::wstring& ItemName, const TLMTag& ItemTag) {
  TControl* control = nullptr;
  if (FLumetra->OnLMFControlNeeded)
    FLumetra->OnLMFControlNeeded(FLumetra, ItemName, ItemTag, control);
  return control;
}

TCustomImageList* TLumetraLMData::LMFImageListNeeded(const TLMTag& ImageListTag) {
  TCustomImageList* images = nullptr;
  if (FLumetra->OnLMFImageListNeeded)
    FLumetra->OnLMFImageListNeeded(FLumetra, ImageListTag, images);
  return images;
}

void TLumetraLMData::HTMLSaveImage(TCustomLMData* LMData, int32_t ItemNo, const std::wstring& Path,
                                   TColor BackgroundColor, std::wstring& Location,
                                   bool& DoDefault) {
  DoDefault = true;
  if (FLumetra->OnHTMLSaveImage)
    FLumetra->OnHTMLSaveImage(FLumetra, LMData, ItemNo, Path, BackgroundColor, Location, DoDefault);
}

bool TLumetraLMData::IsAssignedLMRightClick() {
  return static_cast<bool>(FLumetra->OnLMRightClick);
}

void TLumetraLMData::DoLMRightClick(const TLMRawByteString& ClickedWord, int32_t StyleNo, int32_t X,
                                    int32_t Y) {
  RaiseAfterMessages(*FLumetra, &TCustomLumetra::OnLMRightClick, static_cast<TObject*>(FLumetra),
                     ClickedWord, StyleNo, X, Y);
}

void TLumetraLMData::SetControlHint(const std::wstring& Hint) {
  if (!IsRoot()) {
    TLMControlData::SetControlHint(Hint);
    return;
  }
  // Read before SetHint overwrites it; otherwise the comparison below could not tell a new hint
  // from a repeated one.
  const std::wstring previous = FLumetra->GetHint();
  FLumetra->SetHint(Hint);
  // Without a window there is nothing to show the hint on, so only its text is stored.
  if (!FLumetra->HandleAllocated()) return;
  if (Hint.empty()) {
    CancelHint(FLumetra->GetHandle());
  } else if (Hint != previous) {
    // Reached only when the text changes: setting "Open" twice in a row activates the hint once.
    ActivateHint(FLumetra->GetHandle(), Hint, GetCursorPosSafe());
  }
}

ILMMagnaraInterface* TLumetraLMData::GetMagnaraInterface() {
  // Data with an absolute parent uses the inherited lookup; only data without one asks the
  // viewer's event, and a missing viewer gives null.
  if (GetAbsoluteParentData()) return TLMControlData::GetMagnaraInterface();
  return FLumetra && FLumetra->OnGetMagnaraInterface ? FLumetra->OnGetMagnaraInterface() : nullptr;
}

void TLumetraLMData::DoDrawHyperlink(TCustomLMData* LMData, int32_t ItemNo, const TRect& R) {
  if (!IsRoot()) {
    TLMControlData::DoDrawHyperlink(LMData, ItemNo, R);
    return;
  }
  if (FOnDrawHyperlink) {
    // The handler gets a local copy, so changes made during the call to the rectangle behind R do
    // not reach it.
    const TRect copy = R;
    FOnDrawHyperlink(LMData, ItemNo, copy);
  }
}

}  // namespace lectara
