// Paste of LMF and RTF at the caret: the reader puts the first item where the caret stands and
// the rest straight after it; the block is then recorded as one, joined with the text around
// and laid out.
#include <algorithm>
#include <memory>
#include <optional>

#include "document/CLMData.Renumbering.h"
#include "document/LMFFormat.h"
#include "document/LMMarkerItem.h"
#include "document/LMRootData.h"
#include "editor/LMELMData.h"
#include "editor/LMUndo.Records.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.Templates.h"
#include "viewer/Lumetra.h"

namespace lectara {

namespace {

bool IsEmptyText(TCustomLMItemInfo* Item) { return Item->StyleNo >= 0 && Item->ItemText.empty(); }

// Characters of a text item; a damaged UTF-16 text of odd length counts its whole units.
int32_t TextLength(TCustomLMItemInfo* Item) {
  if (Item->StyleNo < 0) return 0;
  const auto bytes = static_cast<int32_t>(Item->ItemText.size());
  return Item->ItemOptions.Contains(TLMItemOption::lmioUnicode) ? bytes / 2 : bytes;
}

// The sheet's style templates as a paste found them. The readers merge the pasted document's
// templates into the sheet before its first item, unrecorded; the paste's group then gets a
// record at its start that gives the templates back, undone after everything else of it.
// (The styles merged with them are recorded one by one as the sheet gains them.)
class TTemplatesBeforePaste {
 public:
  explicit TTemplatesBeforePaste(TLMEditLMData& Data) : FData(Data) {
    TLMStyle* sheet = Data.GetLMStyle();
    TLMUndoList* list = Data.GetUndoList();
    if (!sheet || !list || !list->Last() || !Data.UseStyleTemplates()) return;
    FGroup = list->Last();
    FAt = FGroup->Count();
    FTemplates = std::make_unique<TLMStyleTemplateCollection>(nullptr);
    FTemplates->AssignStyleTemplates(sheet->GetStyleTemplates(), true);
  }
  // After the read, also one that failed: merging only adds templates. Runs as the read's
  // scope ends, so nothing may leave it.
  void RecordMerged() noexcept {
    TLMStyle* sheet = FData.GetLMStyle();
    TLMUndoList* list = FData.GetUndoList();
    if (!FTemplates || !sheet || !list || list->Last() != FGroup ||
        sheet->GetStyleTemplates().Count() == FTemplates->Count())
      return;
    try {
      auto info = std::make_unique<TLMUndoStyleTemplate>();
      info->Action = lmuMisc;
      info->FUndoList = list;
      info->OldStyleTemplates = std::move(FTemplates);
      FGroup->Insert(std::min(FAt, FGroup->Count()), info.get());
      info.release();
    } catch (...) {
      // Out of memory: the templates stay merged after an undo.
    }
  }

 private:
  TLMEditLMData& FData;
  TLMUndoInfos* FGroup = nullptr;
  int FAt = 0;
  std::unique_ptr<TLMStyleTemplateCollection> FTemplates;
};

}  // namespace

bool TLMEditLMData::InsertFirstLMFItem(int32_t& Index, TLMRawByteString& s,
                                       TCustomLMItemInfo*& Item, bool EditFlag,
                                       bool& FullReformat, int32_t& NewListNo) {
  if (!EditFlag)
    return TLumetraLMData::InsertFirstLMFItem(Index, s, Item, EditFlag, FullReformat, NewListNo);
  TLMRawByteString split;
  int32_t added = 0;
  bool full = false;
  const bool inserted = InsertSomethingAtCaret(Item, s, split, false, true, Index, added, full,
                                               NewListNo, true);
  FullReformat = FullReformat || full;
  if (!inserted) {
    Beep();
    return false;
  }
  // A list marker that met text is freed without a change: the next item comes here again.
  if (Item) {
    FLMFInserted = true;
    FPasteCountAfterFirst = GetItemCount();
    FPasteUnrecordedFirst = Index + 1;
  }
  return true;
}

int32_t TLMEditLMData::BeginPaste(int32_t& ParaStart, int32_t& ParaEnd) {
  ParaStart = ParaEnd = -1;
  if (CaretDrawItemNo >= 0 && CaretDrawItemNo < DrawItems->Count()) {
    GetParaBoundsEx(CaretDrawItemNo, CaretDrawItemNo, ParaStart, ParaEnd, true);
    const int32_t caretItem = DrawItems->Get(CaretDrawItemNo)->ItemNo;
    WidenToWholeParas(caretItem, caretItem, ParaStart, ParaEnd);
  }
  int32_t insertPoint = GetCurItemNo();
  if (insertPoint < 0) {
    insertPoint = GetItemCount();
  } else if (GetOffsetInCurItem() >= GetOffsAfterItem(insertPoint)) {
    ++insertPoint;
  }
  BeginUndoSequence(lmutInsert, true);
  FLMFInserted = false;
  FPasteCountAfterFirst = -1;
  FPasteUnrecordedFirst = -1;
  return insertPoint;
}

void TLMEditLMData::FinishPaste(int32_t FirstItemNo, bool FullReformat, int32_t ParaStart,
                                int32_t ParaEnd, int32_t CountBefore, bool Failed) {
  // The reader's items after the first went into the list unrecorded: they are recorded now,
  // also after a failure, so that undo finds the item numbers it recorded.
  int32_t nonFirst = FPasteCountAfterFirst < 0
                         ? 0
                         : std::max(GetItemCount() - FPasteCountAfterFirst, 0);
  FirstItemNo = std::clamp(FirstItemNo, 0, std::max(GetItemCount() - 1, 0));
  if (nonFirst > 1)
    nonFirst -= JoinUnrecordedItems(FirstItemNo + 1,
                                    std::min(FirstItemNo + nonFirst, GetItemCount() - 1));
  const int32_t count = GetItemCount();
  int32_t itemsAdded = count - CountBefore;
  FPasteUnrecordedFirst = -1;
  int32_t lastInserted = std::min(FirstItemNo + nonFirst, count - 1);
  int32_t offs = lastInserted >= 0 ? GetOffsAfterItem(lastInserted) : 0;
  bool full = FullReformat || Failed;
  if (nonFirst > 0) {
    TLMUndoInsertItemsInfo* ui = Do_InsertItems_1(FirstItemNo + 1, nonFirst);
    bool recorded = false;
    Do_InsertItems_2(FirstItemNo + 1, nonFirst, ui, recorded);
    full = full || recorded;
  }
  int32_t insertPoint = FirstItemNo;
  // The width check and the layout measure the same markers.
  std::optional<TLMMarkerMeasureMemo> memo;
  memo.emplace();
  if (lastInserted >= 0 && CalculateMinItemsWidthPlusEx(insertPoint, lastInserted) > DocumentWidth)
    full = true;
  if (count > 0) ConcateAfterAdding(insertPoint, lastInserted, itemsAdded, offs);
  // The layout.
  const bool whole = Failed || ParaStart < 0 || DrawItems->Count() == 0 ||
                     (full && DocumentWidthChanges());
  if (whole) {
    Format(false, false);
    Invalidate();
  } else {
    FormatParasExact(ParaStart, ParaEnd, itemsAdded, false);
  }
  memo.reset();
  // The caret after the pasted text.
  if (lastInserted >= 0 && lastInserted < GetItemCount()) {
    int32_t di = -1, dOffs = 0;
    Item2DrawItem(lastInserted,
                  std::clamp(offs, GetOffsBeforeItem(lastInserted), GetOffsAfterItem(lastInserted)),
                  di, dOffs, lmdpBetterBelow);
    if (di >= 0) {
      CaretDrawItemNo = di;
      OnChangeCaretLine(dOffs - 2);
    }
  }
  if (UseStyleTemplates() && StyleTemplateInsertMode() != lmstimIgnoreSourceStyleTemplates)
    State.Include(lmstForceStyleChangeEvent);
  ChangeCaret(false, true, false, true);
  if (!whole && insertPoint >= 0 && lastInserted >= insertPoint)
    UpdateRangeAfterMarkersOrSeq(insertPoint, lastInserted);
  DoAfterFormatAndCaretPositioning(true);
}

void TLMEditLMData::FinishPasteSafely(int32_t FirstItemNo, bool FullReformat, int32_t ParaStart,
                                      int32_t ParaEnd, int32_t CountBefore, bool Failed) {
  try {
    FinishPaste(FirstItemNo, FullReformat, ParaStart, ParaEnd, CountBefore, Failed);
  } catch (...) {
    // The records made stay in the group; the layout must not be the one before the paste.
    Format(false, false);
    Invalidate();
    throw;
  }
}

bool TLMEditLMData::InsertLMFFromStreamEd_(TStream& Stream) {
  int32_t paraStart = -1, paraEnd = -1;
  int32_t index = BeginPaste(paraStart, paraEnd);
  const TLMScopeExit unrecorded([this] { FPasteUnrecordedFirst = -1; });
  const int32_t countBefore = GetItemCount();
  // Paste replaces neither styles nor the background: the colour read is the viewer's own.
  TColor color = GetColor();
  int32_t nonFirst = 0;
  bool reading = false, full = false;
  bool read = false;
  TTemplatesBeforePaste templates(*this);
  {
    const TLMScopeExit record([&templates] { templates.RecordMerged(); });
    const TLMDeferredRenumbering numbering(*this);
    read = ReadLMFBody(Stream, index, LMFSameParagraph, false, false, true, color, nullptr,
                                nullptr, nonFirst, reading, full, false, nullptr,
                       nullptr);
  }
  if (!FLMFInserted) return read;
  FinishPasteSafely(index, full, paraStart, paraEnd, countBefore, !read);
  if (!read) Beep();
  return read;
}

bool TLMEditLMData::InsertRTFFromStreamEd_(TStream& Stream) {
  if (Stream.GetSize() - Stream.GetPosition() <= 0) return true;
  TLMRTFReaderProperties* reader = GetRTFReadProperties();
  if (!reader) return false;
  int32_t paraStart = -1, paraEnd = -1;
  int32_t index = BeginPaste(paraStart, paraEnd);
  const TLMScopeExit unrecorded([this] { FPasteUnrecordedFirst = -1; });
  const int32_t countBefore = GetItemCount();
  TLMRTFErrorCode code = rtf_ec_OK;
  TTemplatesBeforePaste templates(*this);
  try {
    const TLMScopeExit record([&templates] { templates.RecordMerged(); });
    const TLMDeferredRenumbering numbering(*this);
    code = reader->InsertFromStreamEd(Stream, this, index);
  } catch (...) {
    // A refused first item: nothing was placed.
    if (reader->FailedBecauseOfProtect) return false;
    code = rtf_ec_Exception;
  }
  if (!FLMFInserted) return code == rtf_ec_OK;
  const bool ok = code == rtf_ec_OK;
  FinishPasteSafely(index, reader->FullReformat, paraStart, paraEnd, countBefore, !ok);
  if (!ok) Beep();
  return ok;
}

int32_t TLMEditLMData::JoinUnrecordedItems(int32_t First, int32_t Last) {
  // Text after text of its kind on its line, neither empty: the text goes into the item before
  // and the item goes, as a recorded join would do it. Joins of empty items carry paragraph
  // properties and checkpoints across: those stay for the recorded joins.
  const auto plainJoin = [this](int32_t a, TCustomLMItemInfo* x, TCustomLMItemInfo* y) {
    return x->StyleNo >= 0 && y->StyleNo >= 0 && !x->ItemText.empty() && !y->ItemText.empty() &&
           CanConcateItems(a, x, y, false, true);
  };
  int32_t kept = First;
  for (int32_t i = First + 1; i <= Last; ++i) {
    TCustomLMItemInfo* into = GetItem(kept);
    TCustomLMItemInfo* item = GetItem(i);
    if (plainJoin(kept, into, item)) {
      StoreText(kept, into->ItemText + item->ItemText);
      into->ClearWordPainters(0);
      FreeItem(i, false);
      continue;
    }
    // The slots of the joined items are taken up as the list is walked, and cut off once.
    if (++kept != i) {
      FItems->SetObject(kept, item);
      FItems->SetObject(i, nullptr);
    }
  }
  const int32_t removed = Last - kept;
  if (removed > 0) FItems->DeleteRange(kept + 1, removed);
  return removed;
}

void TLMEditLMData::ConcateAfterAdding(int32_t& InsertPoint, int32_t& LastInserted,
                                       int32_t& ItemsAdded, int32_t& Offs) {
  // While it holds, the caret offset follows joins into the item before.
  bool tracking = true;
  bool dropped = false;
  const auto canJoin = [this](int32_t a) {
    return a >= 0 && a + 1 < GetItemCount() &&
           CanConcateItems(a, GetItem(a), GetItem(a + 1), false, true);
  };
  if (LastInserted >= 0 && LastInserted + 1 < GetItemCount()) {
    if (canJoin(LastInserted)) {
      const bool wasEmpty = IsEmptyText(GetItem(LastInserted));
      Do_Concate(LastInserted);
      TCustomLMItemInfo* joined = GetItem(LastInserted);
      if (joined->StyleNo >= 0) {
        joined->ClearWordPainters(0);
      } else if (wasEmpty) {
        Offs = 0;
        tracking = false;
      }
      --ItemsAdded;
    } else if (GetItem(LastInserted)->GetBoolValue(lmbpFullWidth) &&
               GetItem(LastInserted + 1)->GetSameAsPrev()) {
      Do_NewLine(LastInserted + 1, false, GetItem(LastInserted + 1)->ParaNo, dropped);
    }
  }
  for (int32_t a = LastInserted; a >= InsertPoint + 1; --a) {
    SimpleConcateSubDocs(a);
    if (!canJoin(a - 1)) {
      tracking = false;
      continue;
    }
    TCustomLMItemInfo* before = GetItem(a - 1);
    const bool wasEmpty = IsEmptyText(before);
    if (tracking && before->StyleNo >= 0) Offs += TextLength(before);
    Do_Concate(a - 1);
    if (tracking && wasEmpty && GetItem(a - 1)->StyleNo < 0) Offs = 1;
    --ItemsAdded;
    --LastInserted;
  }
  if (InsertPoint >= 0 && InsertPoint < GetItemCount()) SimpleConcateSubDocs(InsertPoint);
  if (InsertPoint <= 0 || InsertPoint >= GetItemCount()) return;
  if (canJoin(InsertPoint - 1)) {
    TCustomLMItemInfo* before = GetItem(InsertPoint - 1);
    const bool wasEmpty = IsEmptyText(before);
    const int32_t length = TextLength(before);
    if (tracking && before->StyleNo >= 0) Offs += length;
    Do_Concate(InsertPoint - 1);
    if (tracking && wasEmpty && GetItem(InsertPoint - 1)->StyleNo < 0) Offs = 1;
    LaterSetBackLiveSpellingTo(InsertPoint - 1, length + 1, true);
    --ItemsAdded;
    --LastInserted;
    return;
  }
  TCustomLMItemInfo* first = GetItem(InsertPoint);
  if (IsEmptyText(first) && first->GetSameAsPrev() &&
      GetItem(InsertPoint - 1)->StyleNo != TLMMarkerItemInfo::MarkerStyleNo) {
    const bool wasLast = InsertPoint == GetItemCount() - 1;
    const bool caretThere = LastInserted == InsertPoint;
    Do_DeleteItem(InsertPoint, dropped);
    --ItemsAdded;
    --LastInserted;
    if (wasLast) --InsertPoint;
    // The caret stood in the empty item: it goes to the end of the one before.
    if (caretThere) Offs = GetOffsAfterItem(LastInserted);
    LaterSetBackLiveSpellingTo(InsertPoint, 0, true);
  }
}

// ---- Saving and stored layouts ----

namespace {

// Builds an editor's hyperlink areas around a writer, which writes links only from them.
template <typename Fn>
bool WithJumps(TLMEditLMData& Data, Fn&& Write) {
  if (!Data.GetFlags().Contains(lmflRootEditor)) return Write();
  Data.BuildJumpsInfo(false);
  // A handler the writer asks (a link's address, the progress) may free the editor.
  const TMessageScope watch(Data.GetParentControl());
  const TLMScopeExit clear([&] {
    if (!watch.Freed()) Data.ClearJumpsInfo();
  });
  return Write();
}

}  // namespace

bool TLMEditLMData::SaveRTFToStream(TStream& Stream, bool SelectionOnly, int32_t Level,
                                    TColor Color, TLMBackgroundData* Background,
                                    TLMRTFSavingData& SavingData, TLMRTFDocType DocType,
                                    bool CompleteDocument, bool HiddenParent, TCustomLMData* Header,
                                    TCustomLMData* Footer, TCustomLMData* FirstPageHeader,
                                    TCustomLMData* FirstPageFooter, TCustomLMData* EvenPagesHeader,
                                    TCustomLMData* EvenPagesFooter) {
  return WithJumps(*this, [&] {
    return TLumetraLMData::SaveRTFToStream(Stream, SelectionOnly, Level, Color, Background,
                                           SavingData, DocType, CompleteDocument, HiddenParent,
                                           Header, Footer, FirstPageHeader, FirstPageFooter,
                                           EvenPagesHeader, EvenPagesFooter);
  });
}

bool TLMEditLMData::SaveHTMLToStreamEx(
    TStream& Stream, const std::wstring& Path, const std::wstring& Title,
    const std::wstring& ImagesPrefix, const std::wstring& ExtraStyles,
    const std::wstring& ExternalCSS, const std::wstring& CPPrefix, TLMSaveOptions Options,
    TColor Color, TColor& CurrentFileColor, int32_t& imgSaveNo, int32_t LeftMargin,
    int32_t TopMargin, int32_t RightMargin, int32_t BottomMargin, TLMBackgroundData* Background,
    TLMList* Bullets, TLMHTMLListCSSList* ListBullets) {
  return WithJumps(*this, [&] {
    return TLumetraLMData::SaveHTMLToStreamEx(Stream, Path, Title, ImagesPrefix, ExtraStyles,
                                              ExternalCSS, CPPrefix, Options, Color,
                                              CurrentFileColor, imgSaveNo, LeftMargin, TopMargin,
                                              RightMargin, BottomMargin, Background, Bullets,
                                              ListBullets);
  });
}

bool TLMEditLMData::SaveHTMLToStream(TStream& Stream, const std::wstring& Path,
                                     const std::wstring& Title, const std::wstring& ImagesPrefix,
                                     TLMSaveOptions Options, TColor Color, int32_t& imgSaveNo,
                                     int32_t LeftMargin, int32_t TopMargin, int32_t RightMargin,
                                     int32_t BottomMargin, TLMBackgroundData* Background,
                                     TLMList* Bullets) {
  return WithJumps(*this, [&] {
    return TLumetraLMData::SaveHTMLToStream(Stream, Path, Title, ImagesPrefix, Options, Color,
                                            imgSaveNo, LeftMargin, TopMargin, RightMargin,
                                            BottomMargin, Background, Bullets);
  });
}

void TLMEditLMData::LoadFormattingFromStream(TStream& Stream) {
  TLumetraLMData::LoadFormattingFromStream(Stream);
  State.Exclude(lmstEditorUnformatted);
  if (DrawItems->Count() > 0) {
    CaretDrawItemNo = 0;
    OnChangeCaretLine(GetOffsBeforeItem(0) - 2);
    CaretOffs = 0;
    ChangeCaret(false, false, false, false);
  } else {
    CaretDrawItemNo = -1;
    CaretOffs = -1;
  }
}

}  // namespace lectara
