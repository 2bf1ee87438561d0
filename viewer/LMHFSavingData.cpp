// Header and footer documents prepared for RTF (and DocX) saving.
#include "viewer/LMHFSavingData.h"

#include <functional>

#include "document/CLMData.Tree.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "platform/Classes.h"
#include "styles/LMStyle.Templates.h"
#include "styles/LMStyle.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

// Readies header and footer documents for saving together with a main document. ProcessLMData
// checks a document's style templates and, when it uses another style sheet, copies it into a
// hidden viewer on the main sheet. Each slot pairs a document pointer with the viewer that owns
// the copy, if there is one. StoreStylesCount and RememberItemStyles must run before styles are
// added for the save, and RestoreStylesCount afterwards, to take the added styles off again.
TLMHFSavingData::~TLMHFSavingData() = default;

bool TLMHFSavingData::SetLMDataByIndex(int32_t LMDataIndex, TCustomLMData* LMData) {
  // A false result means the index is out of range and nothing was changed; the other accessors
  // follow the same rule.
  if (!ValidIndex(LMDataIndex)) return false;
  FData[static_cast<size_t>(LMDataIndex)] = LMData;
  return true;
}

bool TLMHFSavingData::GetLMDataByIndex(int32_t LMDataIndex, TCustomLMData*& lmd) const {
  if (!ValidIndex(LMDataIndex)) return false;
  lmd = FData[static_cast<size_t>(LMDataIndex)];
  return true;
}

bool TLMHFSavingData::SetLMByIndex(int32_t LMDataIndex, TCustomLumetra* lm) {
  if (!ValidIndex(LMDataIndex)) return false;
  // The slot takes ownership and destroys the viewer it held before. With a bad index the viewer
  // stays the caller's.
  FViewers[static_cast<size_t>(LMDataIndex)].reset(lm);
  return true;
}

bool TLMHFSavingData::GetLMByIndex(int32_t LMDataIndex, TCustomLumetra*& lm) const {
  if (!ValidIndex(LMDataIndex)) return false;
  // The pointer is lent: the slot goes on owning the viewer.
  lm = FViewers[static_cast<size_t>(LMDataIndex)].get();
  return true;
}

void TLMHFSavingData::StoreStylesCount(TLMStyle* LMStyle) {
  TextStylesCount = LMStyle->GetTextStyles().Count();
  ParaStylesCount = LMStyle->GetParaStyles().Count();
  ListStylesCount = LMStyle->GetListStyles().Count();
}

void TLMHFSavingData::RestoreStylesCount(TLMStyle* LMStyle) {
  // Deletes from the end, so the numbers of the remaining styles do not shift: with 10 stored and
  // 13 present, 12, 11 and 10 go.
  while (LMStyle->GetTextStyles().Count() > TextStylesCount)
    LMStyle->GetTextStyles().Delete(LMStyle->GetTextStyles().Count() - 1);
  while (LMStyle->GetParaStyles().Count() > ParaStylesCount)
    LMStyle->GetParaStyles().Delete(LMStyle->GetParaStyles().Count() - 1);
  while (LMStyle->GetListStyles().Count() > ListStylesCount)
    LMStyle->GetListStyles().Delete(LMStyle->GetListStyles().Count() - 1);
  const int32_t count = LMStyle->GetTextStyles().Count();
  // The remembered items are plain pointers, so they must not be deleted between
  // RememberItemStyles and this call.
  for (const auto& [item, no] : FItemStyles) {
    if (item->StyleNo >= 0) {
      // Only numbers past the end are put back. With 10 styles left and 3 remembered, an item now
      // at 12 returns to 3, while one now at 7 keeps it.
      if (item->StyleNo != no && item->StyleNo >= count)
        item->StyleNo = no;
    } else if (const int32_t now = item->GetAssociatedTextStyleNo(); now != no && now >= count) {
      item->SetAssociatedTextStyleNo(no);
    }
  }
  FItemStyles.clear();
}

void TLMHFSavingData::RememberItemStyles(TCustomLMData* Doc) {
  // A std::function, because the lambda calls itself for documents held inside items, such as
  // table cells. The depth limit ends the descent.
  std::function<void(TCustomLMData&, int32_t)> walk = [&](TCustomLMData& Data, int32_t Depth) {
    for (int32_t i = 0; i < Data.GetItemCount(); ++i) {
      TCustomLMItemInfo* item = Data.GetItem(i);
      if (!item) continue;
      FItemStyles.emplace_back(item,
                               item->StyleNo >= 0 ? item->StyleNo : item->GetAssociatedTextStyleNo());
      if (Depth < LMMaxSubDocNesting)
        ForEachHeldDocument(*item, [&](TCustomLMData& Held) {
          walk(Held, Depth + 1);
          return true;
        });
    }
  };
  if (Doc) walk(*Doc, 0);
}

void TLMHFSavingData::CheckStyleTemplates(TCustomLMData* lmd, TCustomLumetra* lmMain) {
  if (!lmd) return;
  const wchar_t* mismatch =
      L"Headers/footers and main document have mismatched values of UseStyleTemplates and/or "
      L"StyleTemplateInsertMode";
  if (lmMain->GetUseStyleTemplates()) {
    TLMStyle* style = lmd->GetLMStyle();
    if (!style || !lmMain->GetStyle() ||
        &style->GetStyleTemplates() != &lmMain->GetStyle()->GetStyleTemplates())
      throw ELumetraError(L"Headers/footers must use StyleTemplates of the main document");
    if (lmd->StyleTemplateInsertMode() != lmMain->GetStyleTemplateInsertMode())
      throw ELumetraError(mismatch);
  }
  // Also catches the opposite case, where the header uses templates and the main document does
  // not.
  if (lmd->UseStyleTemplates() != lmMain->GetUseStyleTemplates()) throw ELumetraError(mismatch);
}

void TLMHFSavingData::SaveHFCopy(TCustomLMData& lmd, TStream& Stream) {
  // The document's sheet takes its templates from the main one, so its own saves leave them
  // out; the copy is read back on its own and needs them to map its styles onto them.
  TLMStyle* style = lmd.GetLMStyle();
  if (style) style->SaveStyleTemplatesForNonMain = true;
  // The flag is lowered even when the save throws.
  const TLMScopeExit restore([style] {
    if (style) style->SaveStyleTemplatesForNonMain = false;
  });
  lmd.SaveLMFToStream(Stream, false, clNone, nullptr, nullptr, true);
}

std::unique_ptr<TCustomLumetra> TLMHFSavingData::CreateHFTemporaryViewer(TCustomLMData* lmd,
                                                                         TCustomLumetra* lmMain) {
  // A document already on the main sheet needs no copy; nullptr tells ProcessLMData to use it as
  // it is.
  if (!lmd || lmd->GetLMStyle() == lmMain->GetStyle()) return nullptr;
  // The copy raises the application's events (hyperlink targets, files of items) as the
  // document it copies would.
  auto* eventSource = dynamic_cast<TCustomLumetra*>(lmd->GetParentControl());
  if (!eventSource) eventSource = lmMain;
  auto viewer = std::make_unique<TLumetra>(nullptr);
  viewer->SetVisible(false);
  // Style sheet, options and events are set before the insertion below, which reads the copy into
  // this viewer.
  viewer->SetStyle(lmMain->GetStyle());
  if (lmMain->GetParent())
    viewer->SetParent(lmMain->GetParent());
  else
    viewer->SetParentWindow(lmMain->GetParentWindow());
  viewer->SetWidth(lmMain->GetWidth());
  viewer->SetOptions(lmd->GetOptions());
  viewer->SetLMFOptions(lmd->GetLMFOptions());
  viewer->SetRTFOptions(lmMain->GetRTFOptions());
  viewer->SetUseStyleTemplates(lmMain->GetUseStyleTemplates());
  viewer->AssignEvents(eventSource);
  TMemoryStream stream;
  SaveHFCopy(*lmd, stream);
  // Saving leaves the stream at its end; reading must start at the beginning.
  stream.SetPosition(0);
  viewer->InsertLMFFromStream(stream, 0);
  return viewer;
}

void TLMHFSavingData::ProcessLMData(int32_t LMDataIndex, TCustomLMData* lmd,
                                    TCustomLumetra* lmMain) {
  if (!ValidIndex(LMDataIndex)) return;
  // Throws before the slot is touched, so a refused document leaves the earlier contents in place.
  CheckStyleTemplates(lmd, lmMain);
  std::unique_ptr<TCustomLumetra> viewer = CreateHFTemporaryViewer(lmd, lmMain);
  // Read before the move below empties the local pointer. The address stays valid, as moving the
  // owner does not move the viewer.
  FData[static_cast<size_t>(LMDataIndex)] = viewer ? viewer->LMData.get() : lmd;
  FViewers[static_cast<size_t>(LMDataIndex)] = std::move(viewer);
}

}  // namespace lectara
