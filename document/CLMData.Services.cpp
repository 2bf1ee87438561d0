// Services that connect a document with other documents and its surroundings: palettes of
// items, sharing, moving and copying the items of other documents, delimiters in item text,
// locales of text styles and the page-layout hook.
#include <memory>
#include <utility>

#include "document/CLMData.Tree.h"
#include "foundation/LMUni.h"

namespace lectara {

void TCustomLMData::UpdateItemsPaletteInfo() {
  if (GetItemsShared()) return;
  const TLMPaletteAction mode = GetDoInPaletteMode();
  HPALETTE palette = GetLMPalette();
  LOGPALETTE* logPalette = GetLMLogPalette();
  for (int32_t i = 0; i < GetItemCount(); ++i)
    GetItem(i)->UpdatePaletteInfo(mode, false, palette, logPalette);
}

void TCustomLMData::ShareItemsFrom(TCustomLMData* Source) {
  if (!GetItemsShared() || !Source || Source == this) return;
  Clear();
  FItems = Source->FItems;
}

void TCustomLMData::AssignItemsFrom(TCustomLMData* Source) {
  if (Source) FItems = Source->FItems;
}

void TCustomLMData::DrainFrom(TCustomLMData* Victim) {
  // Draining into itself would free what it moves; a victim that only shares another
  // document's items owns nothing it could give away.
  if (!Victim || Victim == this || Victim->GetItemsShared()) return;
  const int32_t count = Victim->GetItemCount();
  const int32_t ownCount = GetItemCount();
  auto attach = [this](int32_t itemNo, TLMCPInfo* cp) {
    TCustomLMItemInfo* item = GetItem(itemNo);
    item->SetCheckpoint(cp);
    cp->ItemInfo = item;
    UpdateCPPos(cp, itemNo);
  };
  // This document's pending checkpoint marks where the drained items begin, and so does one
  // the first drained item carries. An item carries one checkpoint: the item keeps its own
  // and the pending one moves to the nearest item that carries none, this document's last
  // item, else the next drained item, else an earlier item of this document (nearest
  // first); it stays pending only when every item carries one.
  TLMCPInfo* displaced = nullptr;
  if (count > 0 && NotAddedCP && Victim->GetItem(0)->GetCheckpoint()) {
    std::swap(displaced, NotAddedCP);
    if (ownCount > 0 && !GetItem(ownCount - 1)->GetCheckpoint()) {
      attach(ownCount - 1, displaced);
      displaced = nullptr;
    }
  }
  int32_t moved = 0;
  try {
    for (; moved < count; ++moved) {
      TCustomLMItemInfo* item = Victim->GetItem(moved);
      if (item->GetSameAsPrev()) item->ParaNo = -1;
      if (displaced && !item->GetCheckpoint()) std::swap(displaced, NotAddedCP);
      AddItemR(Victim->GetItemTextR(moved), item, true);
    }
  } catch (...) {
    // What moved belongs to this document now; the victim must not free it as well.
    for (int32_t i = 0; i < moved; ++i) Victim->FItems->Delete(0);
    if (displaced && !NotAddedCP) std::swap(displaced, NotAddedCP);
    if (displaced) FreeCheckpoint(displaced, false, true);
    throw;
  }
  for (int32_t i = ownCount - 2; displaced && i >= 0; --i)
    if (!GetItem(i)->GetCheckpoint()) {
      attach(i, displaced);
      displaced = nullptr;
    }
  if (displaced) NotAddedCP = displaced;
  if (Victim->NotAddedCP) {
    if (NotAddedCP) {
      delete Victim->NotAddedCP;
    } else {
      NotAddedCP = Victim->NotAddedCP;
      ++CPCount;
    }
  }
  // The items and the checkpoints they carried are this document's now. The victim keeps its
  // list's room: a cell lent to an editor and given back, or the editor taking cell after
  // cell, fills it again.
  Victim->FItems->DeleteRange(0, count);
  Victim->FirstCP = nullptr;
  Victim->LastCP = nullptr;
  Victim->NotAddedCP = nullptr;
  Victim->CPCount = 0;
  const bool preserved = Victim->State.Contains(lmstPreserveSoftPageBreaks);
  Victim->State.Include(lmstPreserveSoftPageBreaks);
  Victim->Clear();
  if (!preserved) Victim->State.Exclude(lmstPreserveSoftPageBreaks);
}

void TCustomLMData::AppendFrom(TCustomLMData* Source) {
  if (!Source) return;
  // Counted first: a document appended to itself is copied once.
  const int32_t count = Source->GetItemCount();
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TCustomLMItemInfo> clone = Source->GetItem(i)->CreateClone(this, true);
    if (!clone->GetBoolValue(lmbpValid)) {
      // The copied checkpoint was never linked into this document or counted in it.
      delete clone->GetCheckpoint();
      clone->SetCheckpoint(nullptr);
      DestroyItem(clone.release(), false);
      continue;
    }
    if (clone->GetSameAsPrev()) clone->ParaNo = -1;
    TCustomLMItemInfo* item = clone.get();
    try {
      AddItemR(Source->GetItemTextR(i), item, true);
    } catch (...) {
      if (GetItemNo(item) >= 0) clone.release();
      throw;
    }
    clone.release();
    DoOnAddSpecialItem(GetItemCount() - 1);
  }
}

bool TCustomLMData::IsDelimiterInText(const TLMRawByteString& Text, int32_t Index,
                                      TLMItemOptions Options, TLMCodePage CodePage) {
  if (Index < 1) return false;
  const size_t index = static_cast<size_t>(Index);
  if (Options.Contains(TLMItemOption::lmioUnicode)) {
    if (index * 2 > Text.size()) return false;
    const auto low = static_cast<uint8_t>(Text[index * 2 - 2]);
    const auto high = static_cast<uint8_t>(Text[index * 2 - 1]);
    return IsDelimiterW(static_cast<wchar_t>(low | (high << 8)));
  }
  if (index > Text.size()) return false;
  return IsDelimiterA(Text[index - 1], CodePage);
}

uint32_t TCustomLMData::GetStyleLocale(int32_t StyleNo) {
  constexpr uint32_t userDefaultLocale = 0x400;
  TFontInfo* style = TextStyleOrNull(GetLMStyle(), StyleNo);
  if (!style) return userDefaultLocale;
  const uint16_t language = CharsetToLanguage(style->GetCharset());
  return language == 0 ? userDefaultLocale : MakeLocaleForLanguage(language);
}

void TCustomLMData::AfterReadNote(TCustomLMData* LMData, int32_t ItemNo) {
  if (ILMMagnaraInterface* hook = GetMagnaraInterface()) hook->AfterReadNote(LMData, ItemNo);
}

}  // namespace lectara
