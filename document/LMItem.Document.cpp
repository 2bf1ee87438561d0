// Item operations that ask the document they lie in.
#include "document/LMItem.h"

#include "document/CLMData.h"
#include "platform/ClassCast.h"

namespace lectara {

// Links items to the document that holds them: insertion and undo moves are reported to the
// document through ItemAction, and hints, text styles and jumps are worked out from its settings.
// The owner arrives as a general object and is cast at each use, so an owner of another kind skips
// the step or gets a simpler answer. Inserting passes on the caller's own text, while Inserted and
// MovingToUndoList pass a local string whose changes go nowhere.
void TCustomLMItemInfo::Inserting(TPersistent* LMData, TLMRawByteString& Text, bool) {
  if (auto* doc = ClassCast<TCustomLMData>(LMData))
    doc->ItemAction(lmiaInserting, this, Text, doc);
}

void TCustomLMItemInfo::Inserted(TPersistent* LMData, int32_t) {
  if (!LMData) return;
  // Runs for an owner of any kind, before the document hears of the insertion.
  UpdateAnimator(LMData);
  if (auto* doc = ClassCast<TCustomLMData>(LMData)) {
    TLMRawByteString noText;
    doc->ItemAction(lmiaInserted, this, noText, doc);
  }
}

bool TCustomLMItemInfo::MouseMove(TShiftState, int32_t, int32_t, int32_t ItemNo,
                                  TPersistent* LMData) {
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  if (!doc || !doc->GetOptions().Contains(lmoShowItemHints)) return false;
  // The document's own hint, then the item's given it, as the absolute root answers.
  const std::wstring upperHint = doc->GetItemHint(doc, -1, std::wstring());
  TCustomLMData* root = doc->GetAbsoluteRootData();
  // Hints are built in two steps: the document's own, asked with item -1, is handed on as the
  // starting text for the item's. The root answers for nested documents too.
  const std::wstring hint = (root ? root : doc)->GetItemHint(doc, ItemNo, upperHint);
  // Only a document shown by a control has a hint to set.
  if (auto* formatted = dynamic_cast<ILMItemFormattedData*>(LMData))
    formatted->SetControlHint(hint);
  // The result is false even when a hint was set.
  return false;
}

void TCustomLMItemInfo::MovingToUndoList(int32_t ItemNo, TPersistent* LMData, TObject*) {
  if (auto* doc = dynamic_cast<TCustomLMData*>(LMData)) {
    TLMRawByteString text = doc->GetItemTextR(ItemNo);
    doc->ItemAction(lmiaMovingToUndoList, this, text, doc);
  }
  // Done after the document has been told, so its handler still sees the word painters.
  ClearWordPainters(0);
}

int32_t TCustomLMItemInfo::GetActualTextStyleNo(TPersistent* Obj) const {
  int32_t s = StyleNo;
  // An item that is not text has a negative style and borrows its associated text style: -5 with
  // an associated 3 gives 3.
  if (s < 0) s = GetAssociatedTextStyleNo();
  // The paragraph's default text style stands for 2147483647 (style 0 when it has none).
  auto paragraphDefault = [this](TLMStyle* style) {
    const int32_t def = style ? style->GetParaStyles().Items(ParaNo)->GetDefStyleNo() : -1;
    return def >= 0 ? def : 0;
  };
  if (auto* doc = dynamic_cast<TCustomLMData*>(Obj)) {
    if (s == LMDefaultParaTextStyle) s = paragraphDefault(doc->GetLMStyle());
    // Only a document can map the number through a style template; a negative number is returned
    // unchanged.
    return s >= 0 ? doc->GetStyleFromStyleTemplate(s, ParaNo) : s;
  }
  if (auto* style = dynamic_cast<TLMStyle*>(Obj); style && s == LMDefaultParaTextStyle)
    return paragraphDefault(style);
  return s;
}

bool TCustomLMItemInfo::AdjustWordPaintersOnInsert(int32_t Index, const TLMUnicodeString& Text,
                                                   wchar_t ch, TPersistent* LMData) {
  TLMWordPainterList* const list = GetWordPaintList();
  if (!list) return false;
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  const bool delimiter = doc ? doc->IsDelimiterW(ch) : (ch == L'\t' || ch == L' ');
  // Index counts from 1. A letter typed right at a word's start or end changes that word, so the
  // range tested is one wider than for a delimiter.
  const int32_t e = delimiter ? 0 : 1;
  int32_t grow = e;
  // A letter after an apostrophe continues the word before it ("don" + "'" + "t").
  if (!delimiter && Index > 1 && static_cast<size_t>(Index - 1) <= Text.size()) {
    const wchar_t before = Text[static_cast<size_t>(Index - 2)];
    if (before == L'\'' || before == L'\u2019') grow = 2;
  }
  bool deleted = false;
  // Goes backwards so that a deletion does not shift painters still to be visited.
  for (int i = list->Count() - 1; i >= 0; --i) {
    TLMWordPainter* p = list->GetPainter(i);
    if (p->StartOffs + p->Length + grow <= Index) continue;
    if (p->StartOffs < Index + e) {
      list->Delete(i);
      deleted = true;
    } else {
      // The painter lies wholly after the new character and only moves along by one.
      ++p->StartOffs;
    }
  }
  // May free the list, so it must not be used after this.
  FreeEmptyWordPaintList();
  return delimiter || deleted;
}

void TLMTextItemInfo::Execute(TPersistent* LMData) {
  auto* formatted = dynamic_cast<ILMItemFormattedData*>(LMData);
  auto* doc = dynamic_cast<TCustomLMData*>(LMData);
  // Jump numbers are stored relative to the document: an item's 3 with a first number of 10 jumps
  // to 13.
  if (formatted && doc && GetBoolValueEx(lmbpJump, doc->GetLMStyle()))
    formatted->DoJump(GetJumpID() + doc->FFirstJumpNo);
}

}  // namespace lectara
