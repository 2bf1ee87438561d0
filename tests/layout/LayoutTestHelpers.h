// Helpers of the layout tests: a formatted document with fixed geometry and its own style
// sheet, stand-in items (a full-width item standing for a table, a hidden picture, a list
// marker) and a text dump of draw items.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/HiddenTextStyle.h"
#include "document/LMItem.NonText.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "layout/CLMFData.h"
#include "styles/LMStyle.h"

namespace lectara::test {

// A formatted document of a 300-pixel area with margins 5 (top) and 7 (bottom), its own style
// sheet with 8-bit text styles, and counters of the events layout raises.
class TTestFormattedData : public TCustomLMFormattedData {
 public:
  TTestFormattedData() : Style(std::make_unique<TLMStyle>(nullptr)) {
    TFontInfos& styles = Style->GetTextStyles();
    for (int i = 0; i < styles.Count(); ++i) styles.Items(i)->SetUnicode(false);
  }
  // The items go while the style sheet they ask about still exists.
  ~TTestFormattedData() override {
    OnSelect = nullptr;
    Clear();
  }

  std::unique_ptr<TLMStyle> Style;
  TLMOptions Options;
  TLMFlags Flags;
  int SelectEvents = 0;
  int SelectionNotices = 0;
  std::vector<int32_t> MouseMoves;
  std::wstring Hint;
  std::function<void()> OnSelect;

  TLMStyle* GetLMStyle() override { return Style.get(); }
  TLMOptions GetOptions() override { return Options; }
  TLMFlags GetFlags() override { return Flags; }
  int32_t GetTopMargin() override { return 5; }
  int32_t GetBottomMargin() override { return 7; }
  int32_t GetLeftMargin() override { return 0; }
  int32_t GetRightMargin() override { return 0; }
  int32_t GetWidth() const override { return 300; }
  void DoSelect() override {
    ++SelectEvents;
    if (OnSelect) OnSelect();
  }
  void DoOnSelection(bool) override { ++SelectionNotices; }
  void DoLMMouseMove(int32_t id) override { MouseMoves.push_back(id); }
  void SetControlHint(const std::wstring& hint) override { Hint = hint; }

  // A text item of style 0 (8-bit); ParaNo -1 continues the paragraph.
  TCustomLMItemInfo* AddText(const std::string& text, int32_t paraNo = 0, int32_t styleNo = 0) {
    AddNLR(TLMRawByteString(text.begin(), text.end()), styleNo, paraNo);
    return GetItem(GetItemCount() - 1);
  }
  // A text item of a style put in as it is (the adders of the document may add an empty item
  // after a list marker); NewPara starts a paragraph, else it continues.
  TCustomLMItemInfo* AddRawText(const std::string& text, int32_t styleNo, bool newPara) {
    auto item = std::make_unique<TLMTextItemInfo>(this);
    item->StyleNo = styleNo;
    TCustomLMItemInfo* raw = AddOwned(std::move(item), newPara);
    raw->ItemText = TLMRawByteString(text.begin(), text.end());
    return raw;
  }
  // Appends an item the document then owns; NewPara starts a paragraph, else it continues.
  TCustomLMItemInfo* AddOwned(std::unique_ptr<TCustomLMItemInfo> item, bool newPara) {
    item->ParaNo = 0;
    TCustomLMItemInfo* raw = item.release();
    AddItemR({}, raw, false);
    raw->SetSameAsPrev(!newPara);
    return raw;
  }
  // One draw item per item, on one line each, 10 pixels tall.
  void FormatOnePerItem() {
    DrawItems->Clear();
    for (int32_t i = 0; i < GetItemCount(); ++i) {
      TLMDrawLineInfo* d =
          CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, i * 10, 50, 10, i, true);
      d->Offs = 1;
      d->Length = GetItem(i)->StyleNo >= 0 ? ItemLength(i) : 1;
      GetItem(i)->DrawItemNo = i;
      DrawItems->Add(d);
    }
    LastItemFormatted = GetItemCount() - 1;
    DocumentHeight = 5 + GetItemCount() * 10 + 7;
  }
};

// Answers full-width as a table does.
class TFullWidthItem : public TLMNonTextItemInfo {
 public:
  explicit TFullWidthItem(TPersistent* data) : TLMNonTextItemInfo(data) { StyleNo = -60; }
  bool GetBoolValue(TLMItemBoolProperty prop) const override {
    return prop == lmbpFullWidth || TLMNonTextItemInfo::GetBoolValue(prop);
  }
};

// A non-text item of a style number (a picture by default), hidden or not.
inline std::unique_ptr<TCustomLMItemInfo> NewObject(TPersistent* data, bool hidden,
                                                    int32_t styleNo = -3) {
  auto item = std::make_unique<TLMNonTextItemInfo>(data);
  item->StyleNo = styleNo;
  item->Hidden = hidden;
  return item;
}

// "item offs length left top width height" per draw item, one line each.
inline std::string DumpDrawItems(const TLMDrawLines& items) {
  std::ostringstream out;
  for (int i = 0; i < items.Count(); ++i) {
    const TLMDrawLineInfo* d = items.Get(i);
    out << d->ItemNo << ' ' << d->Offs << ' ' << d->Length << ' ' << d->Left << ' ' << d->Top << ' '
        << d->Width << ' ' << d->Height << '\n';
  }
  return out.str();
}

}  // namespace lectara::test
