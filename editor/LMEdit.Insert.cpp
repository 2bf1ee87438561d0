// The editor's deletion of the selection and its insertion operations: each replaces the
// selection and is one undo group.
#include <memory>
#include <utility>

#include "document/LMItem.Break.h"
#include "document/LMItem.Bullet.h"
#include "document/LMItem.Control.h"
#include "document/LMItem.Picture.h"
#include "document/LMItem.Tab.h"
#include "document/LMRootData.h"
#include "editor/LMEdit.h"
#include "editor/LMELMData.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMUni.TextFiles.h"
#include "foundation/LMUni.h"
#include "platform/Classes.h"
#include "platform/SysUtils.Paths.h"
#include "styles/LMStyle.h"

namespace lectara {

void TCustomLumetraEdit::DeleteSelection() {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->DeleteSelection();
    return;
  }
  TLMEditLMData& data = EditData();
  if (!data.SelectionExists(false, true) || !BeforeChange(false)) return;
  data.DeleteSelection_();
  Invalidate();
}

bool TCustomLumetraEdit::CanDelete() { return GetTopLevelEditor()->EditData().CanDelete(); }

bool TCustomLumetraEdit::BeforeInserting() {
  TLMEditLMData& data = EditData();
  if (data.Interaction().FPartialSelectedItem || !data.CanDelete()) {
    data.State.Exclude(lmstDoNotClearCurTag);
    data.Beep();
    return false;
  }
  if (!BeforeChange(false)) {
    data.State.Exclude(lmstDoNotClearCurTag);
    return false;
  }
  data.BeginUndoSequence(lmutInsert, true);
  data.SetUndoGroupMode(true);
  // Deleting the selection never changes the style of what comes next.
  TCustomLumetraEdit* top = GetTopLevelEditor();
  const int32_t style = top ? top->EditData().FCurTextStyleNo : data.FCurTextStyleNo;
  data.AssignCurTag();
  data.DeleteSelection_();
  data.Deselect(nullptr, true);
  SetCurTextStyleNo(style);
  return true;
}

void TCustomLumetraEdit::AfterInserting() {
  TLMEditLMData& data = EditData();
  data.SetUndoGroupMode(false);
  // A refused insertion (with no selection it replaced) leaves no empty undo step; inside an
  // outer group the group is the outer operation's.
  if (data.UndoList->GroupModeCount == 0) data.UndoList->PopIfEmpty();
  Change();
  EditData().Refresh();
}

namespace {

// One item at the caret, as every item insertion makes it: nothing is made unless the editor
// agrees; Make gives the item (and may set its name); the bracket closes also when the
// insertion raises. The item is freed when the insertion refuses it. Settled hears, also when
// the insertion raises, whether the item made is in the document (nullptr when it is not).
template <typename Make, typename Settle>
bool InsertOneItem(TCustomLumetraEdit& Editor, TLMRawByteString Name, Make&& MakeItem,
                   Settle&& Settled) {
  const TLMChangeScope oneNotification(Editor);
  if (!Editor.BeforeInserting()) return false;
  const TLMScopeExit after([&Editor] { Editor.AfterInserting(); });
  TLMEditLMData& data = Editor.EditData();
  TCustomLMItemInfo* item = MakeItem(data, Name).release();
  // The insertion empties item when it frees it; else item lives, in the document or not.
  const auto placed = [&] { return item && data.GetItemNo(item) >= 0 ? item : nullptr; };
  TLMRawByteString split;
  bool result = false;
  try {
    result = data.InsertSomething(item, Name, split, false, false, true);
  } catch (...) {
    Settled(placed());
    throw;
  }
  Settled(placed());
  return result;
}

template <typename Make>
bool InsertOneItem(TCustomLumetraEdit& Editor, TLMRawByteString Name, Make&& MakeItem) {
  return InsertOneItem(Editor, std::move(Name), std::forward<Make>(MakeItem),
                       [](TCustomLMItemInfo*) {});
}

}  // namespace

bool TCustomLumetraEdit::InsertItemR(const TLMRawByteString& Name, TCustomLMItemInfo* Item) {
  std::unique_ptr<TCustomLMItemInfo> owned(Item);
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertItemR(Name, owned.release());
  return InsertOneItem(*this, Name, [&](TLMEditLMData&, TLMRawByteString&) {
    return std::move(owned);
  });
}

bool TCustomLumetraEdit::InsertItem(const std::wstring& Name, TCustomLMItemInfo* Item) {
  std::unique_ptr<TCustomLMItemInfo> owned(Item);
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertItem(Name, owned.release());
  if (!owned) return false;
  const bool unicode = owned->ItemOptions.Contains(TLMItemOption::lmioUnicode);
  const TLMRawByteString name =
      UnicodeStringToRawText(Name, unicode, EditData().GetItemCodePage2(owned.get()));
  return InsertItemR(name, owned.release());
}

bool TCustomLumetraEdit::InsertTab() {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertTab();
  return InsertOneItem(*this, {}, [](TLMEditLMData& data, TLMRawByteString&) {
    auto tab = std::make_unique<TLMTabItemInfo>(&data);
    tab->SetTextStyleNo(data.FCurTextStyleNo);
    tab->ParaNo = data.FCurParaStyleNo;
    return tab;
  });
}

bool TCustomLumetraEdit::InsertBreak(TLMStyleLength Width, TLMBreakStyle Style, TColor Color) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertBreak(Width, Style, Color);
  return InsertOneItem(*this, {}, [&](TLMEditLMData& data, TLMRawByteString&) {
    return std::make_unique<TLMBreakItemInfo>(&data, Width, Style, Color);
  });
}

bool TCustomLumetraEdit::InsertBullet(int32_t ImageIndex, TCustomImageList* ImageList) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertBullet(ImageIndex, ImageList);
  return InsertOneItem(*this, {}, [&](TLMEditLMData& data, TLMRawByteString&) {
    return std::make_unique<TLMBulletItemInfo>(&data, ImageIndex, ImageList, lmvaBaseline);
  });
}

bool TCustomLumetraEdit::InsertHotspot(int32_t ImageIndex, int32_t HotImageIndex,
                                       TCustomImageList* ImageList) {
  if (TCustomLumetraEdit* inner = ForwardTarget())
    return inner->InsertHotspot(ImageIndex, HotImageIndex, ImageList);
  return InsertOneItem(*this, {}, [&](TLMEditLMData& data, TLMRawByteString&) {
    return std::make_unique<TLMHotspotItemInfo>(&data, ImageIndex, HotImageIndex, ImageList,
                                                lmvaBaseline);
  });
}

bool TCustomLumetraEdit::InsertControl(const TLMAnsiString& Name, TControl* ctrl, TLMVAlign VAlign) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertControl(Name, ctrl, VAlign);
  // The control is the caller's until the document holds it: the item made for it does not
  // own it before, and a refusal gives it back with the parent and visibility it came with.
  TWinControl* parent = ctrl ? ctrl->GetParent() : nullptr;
  const bool visible = ctrl && ctrl->GetVisible();
  TLMControlItemInfo* made = nullptr;
  return InsertOneItem(
      *this, Name,
      [&](TLMEditLMData& data, TLMRawByteString&) {
        auto item = std::make_unique<TLMControlItemInfo>(&data, ctrl, VAlign);
        item->FShared = true;
        made = item.get();
        if (ctrl) {
          ctrl->SetVisible(false);
          ctrl->SetParent(this);
        }
        return item;
      },
      [&](TCustomLMItemInfo* placed) {
        if (placed) {
          made->FShared = false;
        } else if (ctrl) {
          ctrl->SetParent(parent);
          ctrl->SetVisible(visible);
        }
      });
}

bool TCustomLumetraEdit::InsertPicture(const TLMAnsiString& Name, TGraphic* gr, TLMVAlign VAlign) {
  return InsertGraphic(Name, std::unique_ptr<TGraphic>(gr), VAlign, false);
}

bool TCustomLumetraEdit::InsertHotPicture(const TLMAnsiString& Name, TGraphic* gr,
                                          TLMVAlign VAlign) {
  return InsertGraphic(Name, std::unique_ptr<TGraphic>(gr), VAlign, true);
}

bool TCustomLumetraEdit::InsertGraphic(const TLMAnsiString& Name, std::unique_ptr<TGraphic> gr,
                                       TLMVAlign VAlign, bool Hot) {
  if (TCustomLumetraEdit* inner = ForwardTarget())
    return inner->InsertGraphic(Name, std::move(gr), VAlign, Hot);
  return InsertOneItem(*this, Name, [&](TLMEditLMData& data, TLMRawByteString&) {
    std::unique_ptr<TLMGraphicItemInfo> item =
        Hot ? std::make_unique<TLMHotGraphicItemInfo>(&data, std::move(gr), VAlign)
            : std::make_unique<TLMGraphicItemInfo>(&data, std::move(gr), VAlign);
    // A new item's lengths are pixels: a sheet in twips gets them in its own units.
    if (TLMStyle* style = GetStyle(); style && style->Units == lmstuTwips)
      item->ConvertToDifferentUnits(lmstuTwips, nullptr, false);
    item->UpdatePaletteInfo(data.GetDoInPaletteMode(), false, data.GetLMPalette(),
                            data.GetLMLogPalette());
    return item;
  });
}

bool TCustomLumetraEdit::InsertStringWTag(const std::wstring& s, const TLMTag& Tag) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertStringWTag(s, Tag);
  BeforeUnicode();
  return InsertOneItem(*this, {}, [&](TLMEditLMData& data, TLMRawByteString& text) {
    std::unique_ptr<TCustomLMItemInfo> item(
        data.CreateTextItem(Tag, data.FCurParaStyleNo, data.FCurTextStyleNo, false, false));
    // The item is Unicode exactly when its actual style is.
    text = UnicodeStringToRawBytes(s);
    if (TLMStyle* style = GetStyle(); style && style->GetSpacesInTab() > 0)
      text = ReplaceTabsRawUnicode(text, style->GetSpacesInTab());
    if (!item->ItemOptions.Contains(TLMItemOption::lmioUnicode))
      text = RawUnicodeToAnsi(data.GetStyleCodePage(data.GetActualStyle(item.get())), text);
    return item;
  });
}

bool TCustomLumetraEdit::InsertStringATag(const TLMAnsiString& s, const TLMTag& Tag) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertStringATag(s, Tag);
  return InsertOneItem(*this, {}, [&](TLMEditLMData& data, TLMRawByteString& text) {
    std::unique_ptr<TCustomLMItemInfo> item(
        data.CreateTextItem(Tag, data.FCurParaStyleNo, data.FCurTextStyleNo, false, false));
    const TLMStyle* style = GetStyle();
    text = style && style->GetSpacesInTab() > 0 ? ReplaceTabsA(s, style->GetSpacesInTab()) : s;
    if (item->ItemOptions.Contains(TLMItemOption::lmioUnicode))
      text = AnsiToRawUnicode(data.GetStyleCodePage(data.GetActualStyle(item.get())), text);
    return item;
  });
}

namespace {

// The text insertions: the bracket of BeforeInserting, then the group mode off, the kept
// tag dropped and the change, also when the insertion raises. False when the editor refused.
template <typename Fn>
bool InsertTextBracketed(TCustomLumetraEdit& Editor, bool KeepTag, bool Unicode, Fn&& Insert) {
  TLMEditLMData& data = Editor.EditData();
  if (KeepTag) data.State.Include(lmstDoNotClearCurTag);
  if (Unicode) Editor.BeforeUnicode();
  const TLMChangeScope oneNotification(Editor);
  if (!Editor.BeforeInserting()) return false;
  const TLMScopeExit after([&] {
    data.SetUndoGroupMode(false);
    // A file that could not be read inserted nothing: no step for Undo.
    data.UndoList->PopIfEmpty();
    data.State.Exclude(lmstDoNotClearCurTag);
    Editor.Change();
  });
  return Insert(data);
}

}  // namespace

bool TCustomLumetraEdit::InsertText(const std::wstring& Text, bool CaretBefore) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertText(Text, CaretBefore);
  return InsertTextBracketed(*this, false, true, [&](TLMEditLMData& d) {
    d.InsertTextW_(UnicodeStringToRawBytes(Text), true, CaretBefore);
    return true;
  });
}

bool TCustomLumetraEdit::InsertTextA(const TLMAnsiString& Text, bool CaretBefore) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertTextA(Text, CaretBefore);
  return InsertTextBracketed(*this, true, false, [&](TLMEditLMData& d) {
    d.InsertTextA_(Text, true, CaretBefore, 0);
    return true;
  });
}

void TCustomLumetraEdit::InsertRawUnicodeText(const TLMRawByteString& Text) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->InsertRawUnicodeText(Text);
    return;
  }
  InsertTextBracketed(*this, true, true, [&](TLMEditLMData& d) {
    d.InsertTextW_(Text, true, false);
    return true;
  });
}

bool TCustomLumetraEdit::InsertTextFromFile(const std::wstring& FileName, uint32_t CodePage) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertTextFromFile(FileName, CodePage);
  return InsertTextBracketed(*this, true, false, [&](TLMEditLMData& d) {
    return d.InsertTextFromFile(FileName, false, false, CodePage);
  });
}

bool TCustomLumetraEdit::InsertOEMTextFromFile(const std::wstring& FileName) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertOEMTextFromFile(FileName);
  return InsertTextBracketed(*this, false, false, [&](TLMEditLMData& d) {
    return d.InsertTextFromFile(FileName, true, true, 0);
  });
}

bool TCustomLumetraEdit::InsertTextFromFileW(const std::wstring& FileName) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertTextFromFileW(FileName);
  return InsertTextBracketed(*this, true, true, [&](TLMEditLMData& d) {
    return d.InsertTextFromFileW(FileName, true);
  });
}

bool TCustomLumetraEdit::InsertTextFromFileUTF8(const std::wstring& FileName) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertTextFromFileUTF8(FileName);
  std::wstring text;
  try {
    if (!LoadUTF8TextFile(FileName, text)) return false;
  } catch (...) {
    return false;
  }
  return InsertText(text, false);
}

namespace {

// The bracket of a paste: the editor's checks, one undo group in group mode with the selection
// deleted, then the group mode off (a group that recorded nothing dropped) and the change,
// also when the paste raises.
template <typename Fn>
bool PasteBracketed(TCustomLumetraEdit& Editor, Fn&& Paste) {
  const TLMChangeScope oneNotification(Editor);
  TLMEditLMData& data = Editor.EditData();
  if (!Editor.BeforeChange(false)) return false;
  if (data.Interaction().FPartialSelectedItem || !data.CanDelete()) {
    data.Beep();
    return false;
  }
  data.BeginUndoSequence(lmutInsert, true);
  data.SetUndoGroupMode(true);
  const TLMScopeExit after([&] {
    data.SetUndoGroupMode(false);
    data.UndoList->PopIfEmpty();
    Editor.Change();
  });
  if (!data.DeleteSelection_()) return false;
  return Paste(data);
}

}  // namespace

bool TCustomLumetraEdit::InsertLMFFromStreamEd(TStream& Stream) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertLMFFromStreamEd(Stream);
  return PasteBracketed(*this, [&](TLMEditLMData& d) { return d.InsertLMFFromStreamEd_(Stream); });
}

bool TCustomLumetraEdit::InsertRTFFromStreamEd(TStream& Stream) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->InsertRTFFromStreamEd(Stream);
  GetRTFReadProperties();
  return PasteBracketed(*this, [&](TLMEditLMData& d) { return d.InsertRTFFromStreamEd_(Stream); });
}

bool TCustomLumetraEdit::InsertLMFFromFileEd(const std::wstring& FileName) {
  try {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    return InsertLMFFromStreamEd(stream);
  } catch (...) {
    return false;
  }
}

bool TCustomLumetraEdit::InsertRTFFromFileEd(const std::wstring& FileName) {
  TLMRTFReaderProperties& reader = GetRTFReadProperties();
  // Relative links and pictures of the file are found beside it, during this read only.
  const TLMScopeExit clear([&reader] { reader.SetBasePath(std::wstring()); });
  std::unique_ptr<TFileStream> stream;
  try {
    stream = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
  } catch (...) {
    reader.ErrorCode = rtf_ec_FileOpenError;
    return false;
  }
  reader.SetBasePath(ExtractFilePath(FileName));
  try {
    return InsertRTFFromStreamEd(*stream);
  } catch (...) {
    return false;
  }
}

void TCustomLumetraEdit::TypeText(const std::wstring& Text) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->TypeText(Text);
    return;
  }
  if (Text.empty()) return;
  if (Text == L"\t") {
    const int32_t spaces = GetStyle() ? GetStyle()->GetSpacesInTab() : 0;
    if (spaces > 0)
      InsertText(std::wstring(static_cast<size_t>(spaces), L' '), false);
    else
      InsertTab();
    return;
  }
  EditData().KeyPress(Text);
}

}  // namespace lectara
