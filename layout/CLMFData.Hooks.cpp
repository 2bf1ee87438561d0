// Checkpoints reported as scrolling brings them into view, and the hooks around a
// formatting pass.
#include "layout/CLMFData.h"

#include "document/CLMData.Tree.h"
#include "foundation/LMScopeExit.h"
#include "layout/LMBack.h"

namespace lectara {

namespace {

int32_t CheckpointTop(TCustomLMFormattedData& data, const TLMCPInfo* cp) {
  return data.DrawItems->Get(cp->ItemInfo->DrawItemNo)->Top;
}

// A checkpoint whose item has no place in the current layout (being laid out, hidden, or a
// stale index).
bool HasNoPlace(TCustomLMFormattedData& data, const TLMCPInfo* cp) {
  return !cp->ItemInfo || cp->ItemInfo->DrawItemNo < 0 ||
         cp->ItemInfo->DrawItemNo >= data.DrawItems->Count();
}

}  // namespace

TCPEventKind TCustomLMFormattedData::GetCPEventKind() { return cpeNone; }

TLMCPInfo* TCustomLMFormattedData::GetPrevRaisingCheckpoint(TLMCPInfo* CP) {
  while (CP && !CP->RaiseEvent) CP = CP->Prev;
  return CP;
}

void TCustomLMFormattedData::AfterVScroll() {
  const TCPEventKind kind = GetCPEventKind();
  if (kind == cpeNone || !IsAssignedCheckpointVisible()) return;
  const int32_t top = GetVOffs();
  const int32_t bottom = top + GetHeight();
  const auto report = [&](TLMCPInfo* cp) {
    if (cp == Interaction().LastRaisedCP) return;
    EditInteraction().LastRaisedCP = cp;
    DoCheckpointVisible(cp);
  };
  for (TLMCPInfo* cp = FirstCP; cp; cp = cp->Next) {
    if (!cp->RaiseEvent) continue;
    if (HasNoPlace(*this, cp)) return;
    const int32_t y = CheckpointTop(*this, cp);
    if (y < top) continue;
    if (kind == cpeAsSectionStart) {
      TLMCPInfo* c = y > bottom ? GetPrevRaisingCheckpoint(cp->Prev) : cp;
      if (c) report(c);
    } else {
      report(y <= bottom ? cp : nullptr);
    }
    return;
  }
  // Every reporting checkpoint lies above the window.
  if (NotAddedCP && NotAddedCP->RaiseEvent && DocumentHeight < bottom) {
    report(NotAddedCP);
    return;
  }
  if (kind == cpeWhenVisible) {
    report(nullptr);
    return;
  }
  TLMCPInfo* c = GetPrevRaisingCheckpoint(LastCP);
  if (!c || HasNoPlace(*this, c) || CheckpointTop(*this, c) > top) return;
  report(c);
}

void TCustomLMFormattedData::BeforeFormatting() {
  // A page-layout component showing the control's document is told of every pass; documents
  // inside it (cells, notes) are laid out as part of the root's.
  if (!GetFlags().Contains(lmflRoot)) return;
  if (ILMMagnaraInterface* hook = GetMagnaraInterface()) hook->BeforeFormatting(this);
}

void TCustomLMFormattedData::BeginFormattingState() {
  State.Include(lmstSkipFormatting);
  State.Include(lmstFormatting);
}

void TCustomLMFormattedData::EndFormattingState() {
  State.Exclude(lmstSkipFormatting);
  State.Exclude(lmstFormatting);
}

void TCustomLMFormattedData::UpdateBackgroundPaletteInfo(TLMBackground* Background) {
  if (!Background) return;
  State.Include(lmstChangingBkPalette);
  TLMScopeExit restore([&] { State.Exclude(lmstChangingBkPalette); });
  Background->UpdatePaletted(GetDoInPaletteMode(), GetLMPalette(), GetLMLogPalette());
}

}  // namespace lectara
