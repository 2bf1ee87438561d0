// Small document operations of the viewer that its document data carries out.
#include "viewer/Lumetra.h"

#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

// Passes small document operations to LMData and adds the null checks and repainting they need.
// Turning selection handles on or off acts on the absolute root document, then repaints this
// viewer and the chain of in-place editors open inside it. The two refresh methods recompute
// display strings from FStyle and do not repaint.
void TCustomLumetra::AppendFrom(TCustomLumetra* Source) {
  if (Source && Source->LMData) LMData->AppendFrom(Source->LMData.get());
}

void TCustomLumetra::DeleteSection(const std::wstring& CpName) { LMData->DeleteSection(CpName); }

int32_t TCustomLumetra::GetFirstItemVisible() { return LMData->GetFirstItemVisible(); }

int32_t TCustomLumetra::GetLastItemVisible() { return LMData->GetLastItemVisible(); }

void TCustomLumetra::SelectNext_(bool GoForward) { SelectNext(nullptr, GoForward, true); }

void TCustomLumetra::RefreshSequences() {
  TLMSeqList* list = LMData->GetSeqList(false);
  // Without a list there is nothing to recompute, and without a style nothing to compute it from.
  if (list && FStyle) list->RecalcDisplayStrings(FStyle);
}

void TCustomLumetra::RefreshListMarkers() {
  TLMMarkerList* list = LMData->GetMarkers(false);
  if (list && FStyle) list->RecalcDisplayStrings(FStyle);
}

bool TCustomLumetra::GetSelectionHandlesVisible() const {
  return LMData && LMData->GetSelectionHandles() != nullptr;
}

void TCustomLumetra::SetSelectionHandlesVisible(bool Value) {
  // Setting the present value again ends here, so existing handles are not created twice.
  if (!LMData || Value == GetSelectionHandlesVisible()) return;
  auto* root = dynamic_cast<TLumetraLMData*>(LMData->GetAbsoluteRootData());
  if (!root) root = LMData.get();
  if (Value) {
    root->CreateSelectionHandles(true);
    root->UpdateSelectionHandles(true);
  } else {
    root->DestroySelectionHandles();
  }
  InvalidateWithInplaceEditors();
}

void TCustomLumetra::GetDesignTimeCaption(std::wstring& Text) {
  static const wchar_t* const VersionText = L"Lectara 1.0";
  static const wchar_t* const Address = L"lectara";
  const std::string& cls = ClassType()->ClassName();
  // A control named A of class B gives "A:B", a space, the version text and the address in
  // brackets.
  Text = GetName() + L":" + std::wstring(cls.begin(), cls.end()) + L" " + VersionText + L" (" +
         Address + L")";
}

void TCustomLumetra::InvalidateWithInplaceEditors() {
  Invalidate();
  // Walks inward, since an editor that is itself a scroller may have its own editor open; another
  // kind of control ends the chain.
  for (TWinControl* editor = GetInplaceEditor(); editor;) {
    editor->Invalidate();
    auto* scroller = dynamic_cast<TLMScroller*>(editor);
    editor = scroller ? scroller->GetInplaceEditor() : nullptr;
  }
}

}  // namespace lectara
