// The RTF import builder: entry points, preparation and finishing of a read, item insertion,
// and the items made of text, pictures, fields, bookmarks, page breaks and notes.
#include "rtfreader/LMRTFProps.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>
#include <utility>

#include "document/CLMData.LMFReader.h"
#include "document/LMFieldItems.h"
#include "document/LMGrHandler.h"
#include "document/LMItem.Picture.h"
#include "document/LMItem.Tab.h"
#include "document/LMItemSides.h"
#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Paths.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "platform/StrUtils.h"
#include "printing/LMNote.h"
#include "printing/LMSidenote.h"
#include "printing/LMSubData.h"

namespace lectara {

namespace {

// The longest raised run taken whole as a note's own mark (UTF-16 units): a longer one is
// text, and only its last character the mark.
constexpr size_t MaxNoteMarkLength = 16;

// A note's own mark at the end of Text: its last Raised units when that raised run is short
// enough to be one, else its last character (a surrogate pair whole).
std::wstring MarkAtEnd(const std::wstring& Text, size_t Raised) {
  const size_t n = Text.size();
  const bool pair = n >= 2 && Text[n - 1] >= 0xDC00 && Text[n - 1] <= 0xDFFF &&
                    Text[n - 2] >= 0xD800 && Text[n - 2] <= 0xDBFF;
  size_t length = std::min<size_t>(pair ? 2 : 1, n);
  if (Raised <= std::min(n, MaxNoteMarkLength)) length = std::max(length, Raised);
  return Text.substr(n - length);
}

// The reader's events call member functions; the reader outlives none of them.
template <class F>
auto Bind(TLMRTFBuilder* self, F f) {
  return [self, f](TLMRTFReader&, auto&&... args) { (self->*f)(std::forward<decltype(args)>(args)...); };
}

int32_t RoundHalfEven(double v) {
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

bool IsNoteData(TCustomLMData* data) { return dynamic_cast<TLMNoteData*>(data) != nullptr; }

// An item that opens a paragraph (the first of a document, or one after a full-width item)
// neither continues one nor breaks a line in one: a line break there (a damaged row's) would
// read back from our RTF as an empty paragraph and the break.
void OpenParagraph(TCustomLMItemInfo& Item) {
  Item.SetSameAsPrev(false);
  Item.SetBR(false);
}

}  // namespace

TLMRTFBuilder::TLMRTFBuilder() = default;
TLMRTFBuilder::~TLMRTFBuilder() = default;

void TLMRTFBuilder::TranslateKeyword(TLMRTFReader&, const TLMAnsiString&, int32_t, bool,
                                     TLMAnsiString&, bool&) {}

std::unique_ptr<TLMRTFReader> TLMRTFBuilder::GetLMRTFReaderClass() {
  return std::make_unique<TLMRTFReader>();
}

TCustomLMData* TLMRTFBuilder::GetHFLMData(TLMRTFHeaderFooterType Type) const {
  switch (Type) {
    case rtf_hf_Header: return GetHeaderLMData();
    case rtf_hf_Footer: return GetFooterLMData();
    case rtf_hf_HeaderL: return GetEvenPagesHeaderLMData();
    case rtf_hf_FooterL: return GetEvenPagesFooterLMData();
    case rtf_hf_HeaderF: return GetFirstPageHeaderLMData();
    case rtf_hf_FooterF: return GetFirstPageFooterLMData();
    default: return nullptr;
  }
}

TLMStyle* TLMRTFBuilder::Style() const { return CurrentLMData->GetLMStyle(); }

// ---- Entry points ---------------------------------------------------------------------------

TLMRTFErrorCode TLMRTFBuilder::ReadFromFile(const std::wstring& AFileName, TCustomLMData* ALMData,
                                            bool InsertMode) {
  return Read(TEntry::File, &AFileName, nullptr, ALMData, InsertMode, nullptr);
}

TLMRTFErrorCode TLMRTFBuilder::ReadFromStream(TStream& AStream, TCustomLMData* ALMData,
                                              bool InsertMode) {
  return Read(TEntry::Stream, nullptr, &AStream, ALMData, InsertMode, nullptr);
}

TLMRTFErrorCode TLMRTFBuilder::InsertFromStreamEd(TStream& AStream, TCustomLMData* ALMData,
                                                  int32_t& AIndex) {
  return Read(TEntry::Editor, nullptr, &AStream, ALMData, true, &AIndex);
}

TLMRTFErrorCode TLMRTFBuilder::Read(TEntry Entry, const std::wstring* FileName, TStream* Stream,
                                    TCustomLMData* ALMData, bool InsertMode, int32_t* AIndex) {
  LMData = ALMData;
  if (Entry == TEntry::Editor) {
    EditFlag = true;
    InsertFlag = true;
    InsertPoint = *AIndex;
  } else {
    EditFlag = false;
    InsertFlag = InsertMode || ALMData->GetItemCount() > 0;
    InsertPoint = ALMData->GetItemCount();
  }
  Index = -1;
  ErrorCode = rtf_ec_OK;
  std::unique_ptr<TLMRTFReader> reader = GetLMRTFReaderClass();
  Reader = reader.get();
  auto finish = [&] {
    Finish();
    Reader = nullptr;
    reader.reset();
    if (AIndex) *AIndex = Index;
    if (LMData->UseStyleTemplates() &&
        LMData->StyleTemplateInsertMode() != lmstimIgnoreSourceStyleTemplates)
      LMData->DoStyleTemplatesChange();
  };
  try {
    Prepare();
    ErrorCode = Entry == TEntry::File ? Reader->ReadFromFile(*FileName) : Reader->ReadFromStream(*Stream);
    // The reader turns the silent abort of a refused first item into a code: it is raised
    // again here, where the caller can see it.
    if (FailedBecauseOfProtect) throw EAbort(L"");
  } catch (...) {
    ErrorCode = rtf_ec_Exception;
    try {
      finish();
    } catch (...) {
    }
    if (Entry == TEntry::Editor) throw;
    return ErrorCode;
  }
  try {
    finish();
  } catch (...) {
    if (Entry == TEntry::Editor) throw;
    ErrorCode = rtf_ec_Exception;
  }
  return ErrorCode;
}

void TLMRTFBuilder::Prepare() {
  TLMRTFReader& r = *Reader;
  CurrentLMData = LMData;
  PixelsPerTwip = GetScreenPixelsPerInch() / 1440.0;
  r.ProcessFinalPar = EditFlag;
  r.SkipHiddenText = SkipHiddenText;
  r.PixelsPerInch = GetScreenPixelsPerInch();
  r.ConvertHighlight = static_cast<TLMRTFHighlightConvert>(ConvertHighlight);
  r.BasePath = FBasePath;
  r.ExtractMetafileBitmaps = ExtractMetafileBitmaps;
  HFType = rtf_hf_MainText;
  LastMarkerIndex = -1;
  LastMarkerLMData = nullptr;
  LastMarkerPartLeft = false;
  IsLastMarkerWord97 = false;
  IgnoreLists = false;
  LevelToListNo.clear();
  for (auto& map : ListTableMaps97) map.reset();
  ListStylesCountBefore = 0;
  FOldListIndex = TStyleIndex();
  // Markers are built only with paragraph styles added as needed; otherwise the handler has
  // nothing to do at every paragraph end.
  if (ParaStyleMode == lmrsAddIfNeeded) r.OnUpdateMarker = [this](TLMRTFReader&) { DoUpdateMarker(); };
  r.OnEndParsing = [this](TLMRTFReader&) { DoEndParsing(); };
  TableFrames.clear();
  CellsMade = 0;
  CellBudget = 0;
  SlotsPlaced = 0;
  TablesExhausted = false;
  IgnoredTableStarts = 0;
  if (!IgnoreTables)
    r.OnTable = [this](TLMRTFReader& Sender, TLMRTFTableEventKind Kind, bool& Processed) {
      CellBudget = Sender.GetInputSize() / 4;
      DoTable(Kind, Processed);
    };
  FStyleTemplateMap.reset();
  FStyleTemplateToTemplateMap.reset();
  FRTFStyleTemplates.reset();
  FRTFParaStyleTemplate = FParaStyleTemplate = nullptr;
  FStyleSheetRead = false;
  if (LMData->UseStyleTemplates() && TextStyleMode == lmrsAddIfNeeded &&
      ParaStyleMode == lmrsAddIfNeeded &&
      LMData->StyleTemplateInsertMode() != lmstimIgnoreSourceStyleTemplates) {
    FStyleTemplateMap = std::make_unique<TLMIntegerList>();
    r.OnStyleSheet = [this](TLMRTFReader&) { DoStyleSheet(); };
  }
  if (!IgnoreSequences) r.OnNewSeq = Bind(this, &TLMRTFBuilder::DoNewSeq);
  if (!IgnoreNotes) r.OnNote = Bind(this, &TLMRTFBuilder::DoNote);
  if (!IgnoreFields) {
    r.OnNewPageNumber = Bind(this, &TLMRTFBuilder::DoNewPageNumber);
    r.OnNewPageCount = Bind(this, &TLMRTFBuilder::DoNewPageCount);
  }
  LastNoteRefIndex = -1;
  NoteCharTextStyleNo = -1;
  FRaisedRun = {};
  FPendingReference = {};
  r.OnNewText = Bind(this, &TLMRTFBuilder::DoNewText);
  if (UnicodeMode == lmruMixed || UnicodeMode == lmruOnlyUnicode)
    r.OnNewUnicodeText = Bind(this, &TLMRTFBuilder::DoNewUnicodeText);
  if (!IgnorePictures) {
    r.OnNewPicture = Bind(this, &TLMRTFBuilder::DoNewPicture);
    r.OnImportPicture = Bind(this, &TLMRTFBuilder::DoImportPicture);
  }
  if (LMData->IsAssignedOnProgress())
    r.OnProgress = [this](TLMRTFReader&, TLMRTFProgressStage Stage, uint8_t Percent) {
      LMData->DoProgress(lmloRTFRead, static_cast<TLMProgressStage>(Stage), Percent);
    };
  r.OnTranslateKeyword = [this](TLMRTFReader& Sender, const TLMAnsiString& Keyword, int32_t Param,
                                bool fParam, TLMAnsiString& Text, bool& DoDefault) {
    TranslateKeyword(Sender, Keyword, Param, fParam, Text, DoDefault);
  };
  r.DefCodePage = LMData->GetDefaultCodePage();
  r.OnRequiredPageBreak = [this](TLMRTFReader&) {
    PageBreakLMData = CurrentLMData;
    PageBreak = true;
  };
  // A sheet that gives tabs no spaces keeps them as tab items: as text they would be replaced
  // by no spaces at all, and lost.
  r.TabAsSeparateChar = CurrentLMData->KeepsTabs();
  PageBreak = false;
  PageBreakLMData = nullptr;
  NonFirstItemsAdded = 0;
  FirstTime = true;
  FStylesInUse = false;
  FailedBecauseOfProtect = false;
  FullReformat = false;
  SubDataList.clear();
  CurrentRow = CurrentCol = -1;
  FEmptyPara = -1;
  FEmptyParaStyle = nullptr;
  HeaderYMM = FooterYMM = -1;
  if (!EditFlag) {
    if (HasHeaderOrFooterLMData())
      r.OnHeaderFooter = [this](TLMRTFReader&, TLMRTFHeaderFooterType Type, bool Starting, bool& Supported) {
        DoHeaderFooter(Type, Starting, Supported);
      };
    static constexpr const wchar_t* kMismatch =
        L"Headers/footers and main document have mismatched values of UseStyleTemplates and/or "
        L"StyleTemplateInsertMode";
    for (size_t slot : {0u, 1u, 4u, 5u, 2u, 3u}) {
      TCustomLMData* hf = HeaderFooterLMData[slot];
      if (!hf) continue;
      hf->Clear();
      if (LMData->UseStyleTemplates()) {
        if (&hf->GetLMStyle()->GetStyleTemplates() != &LMData->GetLMStyle()->GetStyleTemplates())
          throw ELumetraError(L"Headers/footers must use StyleTemplates of the main document");
        if (hf->StyleTemplateInsertMode() != LMData->StyleTemplateInsertMode())
          throw ELumetraError(kMismatch);
      }
      if (hf->UseStyleTemplates() != LMData->UseStyleTemplates()) throw ELumetraError(kMismatch);
    }
  }
  FBookmarkName.clear();
  FEarlierBookmarks.clear();
  if (!IgnoreBookmarks)
    r.OnBookmarkStart = [this](TLMRTFReader&, const std::wstring& Name) { DoBookmarkStart(Name); };
  // Without markers of our own, the number a list paragraph shows is its text.
  r.KeepListText = ParaStyleMode != lmrsAddIfNeeded;
  r.OnShapeText = [this](TLMRTFReader&, bool Starting, TLMRTFPosition Position, bool& Supported) {
    DoShapeText(Starting, Position, Supported);
  };
}

void TLMRTFBuilder::Finish() {
  // A marker still pending is completed first; whatever that raises, the read's state is
  // freed below and the failure reported after.
  std::exception_ptr failure;
  try {
    // First, while every document a reference can lie in still exists.
    SettleStrayReference();
    if (Reader) DoUpdateMarker();
  } catch (...) {
    failure = std::current_exception();
  }
  LastMarkerIndex = -1;
  LastMarkerLMData = nullptr;
  LastMarkerPartLeft = false;
  LevelToListNo.clear();
  for (auto& map : ListTableMaps97) map.reset();
  FOldListIndex = TStyleIndex();
  try {
    EndLeftoverTables();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  SubDataList.clear();
  FEarlierBookmarks.clear();
  FStyleTemplateMap.reset();
  FRTFStyleTemplates.reset();
  FStyleTemplateToTemplateMap.reset();
  FRTFParaStyleTemplate = FParaStyleTemplate = nullptr;
  CurrentLMData = LMData;
  FTextIndex = TStyleIndex();
  FParaIndex = TStyleIndex();
  HFType = rtf_hf_MainText;
  if (failure) std::rethrow_exception(failure);
}

// ---- Item insertion -------------------------------------------------------------------------

bool TLMRTFBuilder::IsFullWidth(TCustomLMItemInfo* Item) {
  return Item && Item->GetBoolValue(lmbpFullWidth);
}

void TLMRTFBuilder::InsertReadItem(TLMRawByteString ItemText,
                                   std::unique_ptr<TCustomLMItemInfo> Item,
                                   TLMRTFPosition Position) {
  FStylesInUse = true;
  FRaisedRun = {};
  // A paragraph that begins a page: its first item (its marker, when it has one) says so.
  if (Position == rtf_ts_NewPara && Item->StyleNo != -60 && !IgnoreLists &&
      CurrentLMData == LMData && InsertPoint > 0 && Reader->RTFState().ParaProps.PageBreakBefore) {
    PageBreak = true;
    PageBreakLMData = CurrentLMData;
  }
  if (Position == rtf_ts_NewPara && Item->StyleNo != TLMMarkerItemInfo::MarkerStyleNo &&
      Item->StyleNo != -60 && !IgnoreLists && InsertParagraphMarker(Item->ParaNo))
    Position = rtf_ts_ContinuePara;
  if (!FEarlierBookmarks.empty() && Item->StyleNo != TLMMarkerItemInfo::MarkerStyleNo &&
      Item->StyleNo != -60)
    PlaceEarlierBookmarks(*Item, Position);
  switch (Position) {
    case rtf_ts_ContinuePara:
      Item->SetSameAsPrev(true);
      break;
    case rtf_ts_NewLine:
      Item->SetBR(true);
      break;
    default:
      break;
  }
  if (Item->StyleNo < 0 && Item->StyleNo != -60 && Reader->RTFState().CharProps().Hidden)
    Item->SetExtraIntProperty(lmepHidden, 1);
  std::unique_ptr<TLMCPInfo> cp;
  if (!FBookmarkName.empty()) {
    cp = std::make_unique<TLMCPInfo>();
    cp->Name = FBookmarkName;
    cp->ItemInfo = Item.get();
    FBookmarkName.clear();
  }
  if (PageBreak && PageBreakLMData == CurrentLMData) {
    Item->SetPageBreakBefore(true);
    PageBreak = false;
    PageBreakLMData = nullptr;
  }
  const bool isNoteRef = Item->StyleNo == -205;
  const bool isMarker = Item->StyleNo == -11;
  if (CurrentLMData == LMData && FirstTime) {
    FirstTime = false;
    if (!EditFlag && (InsertPoint == 0 || IsFullWidth(LMData->GetItem(InsertPoint - 1))))
      OpenParagraph(*Item);
    if (cp) {
      Item->SetCheckpoint(cp.get());
      cp->ItemInfo = Item.get();
    }
    TCustomLMItemInfo* raw = Item.release();
    int32_t newListNo = -1;
    bool inserted = false;
    TLMCPInfo* cpRaw = cp.release();
    try {
      inserted = LMData->InsertFirstLMFItem(InsertPoint, ItemText, raw, EditFlag, FullReformat, newListNo);
    } catch (...) {
      if (raw && LMData->GetItemNo(raw) < 0) {
        raw->SetCheckpoint(nullptr);
        delete raw;
        delete cpRaw;
      }
      throw;
    }
    if (!inserted) {
      if (raw && LMData->GetItemNo(raw) < 0) {
        raw->SetCheckpoint(nullptr);
        delete raw;
        delete cpRaw;
      }
      FailedBecauseOfProtect = true;
      throw EAbort(L"");
    }
    if (raw) {
      raw->AfterLoading(lmlfRTF);
      if (!EditFlag && raw->GetCheckpoint()) {
        ++LMData->CPCount;
        LMData->UpdateCPPos(raw->GetCheckpoint(), InsertPoint);
      }
      Index = InsertPoint;
      ++InsertPoint;
    } else {
      FirstTime = true;
    }
    if (isMarker) LastMarkerIndex = Index;
    LastNoteRefIndex = isNoteRef ? Index : -1;
    return;
  }
  if (CurrentLMData == LMData) {
    // An edit's insertion (the first item was asked through the document).
    if (EditFlag && !LMFItemFits(*LMData, *Item)) throw EAbort(L"");
    if (InsertPoint == 0 || IsFullWidth(LMData->GetItem(InsertPoint - 1))) OpenParagraph(*Item);
    Item->Inserting(LMData, ItemText, true);
    if (cp) {
      Item->SetCheckpoint(cp.get());
      cp->ItemInfo = Item.get();
    }
    TCustomLMItemInfo* raw = Item.release();
    TLMCPInfo* cpRaw = cp.release();
    LMData->FItems->InsertObject(InsertPoint, std::move(ItemText), raw);
    if (!EditFlag && cpRaw) {
      ++LMData->CPCount;
      LMData->UpdateCPPos(cpRaw, InsertPoint);
    }
    raw->Inserted(LMData, InsertPoint);
    raw->AfterLoading(lmlfRTF);
    LMData->DoOnAddSpecialItem(InsertPoint);
    LastNoteRefIndex = isNoteRef ? InsertPoint : -1;
    if (isMarker) LastMarkerIndex = InsertPoint;
    ++InsertPoint;
    ++NonFirstItemsAdded;
    // Runs of one style are joined as they come, as the load joins them afterwards: joining
    // at the end of the list costs nothing, joining inside a long list moves all behind.
    const int32_t n = InsertPoint - 1;
    if (!EditFlag && raw->StyleNo >= 0 && !raw->GetCheckpoint() && n == LMData->GetItemCount() - 1 &&
        n - 1 >= Index && n - 1 >= 0) {
      TCustomLMItemInfo* prev = LMData->GetItem(n - 1);
      if (!prev->GetCheckpoint() && LMData->CanConcateItems(n - 1, prev, raw, false, true)) {
        // The text is appended in place, and the run, now empty, dropped: ConcateItems would
        // build the joined text afresh, copying a paragraph's text again for each run.
        if (prev->StyleNo >= 0 && !prev->ItemText.empty()) {
          prev->ItemText += raw->ItemText;
          raw->ItemText.clear();
        }
        LMData->ConcateItems(n - 1, prev, raw);
        --InsertPoint;
        --NonFirstItemsAdded;
      }
    }
    return;
  }
  TCustomLMData* sub = CurrentLMData;
  const int32_t count = sub->GetItemCount();
  if (count == 0 || IsFullWidth(sub->GetItem(count - 1))) OpenParagraph(*Item);
  Item->Inserting(sub, ItemText, true);
  if (cp) {
    Item->SetCheckpoint(cp.get());
    cp->ItemInfo = Item.get();
  }
  TCustomLMItemInfo* raw = Item.release();
  TLMCPInfo* cpRaw = cp.release();
  const int32_t no = sub->FItems->AddObject(ItemText, raw);
  if (cpRaw) {
    ++sub->CPCount;
    sub->UpdateCPPos(cpRaw, no);
  }
  raw->Inserted(sub, no);
  if (HFType != rtf_hf_MainText || IsNoteData(sub)) raw->AfterLoading(lmlfRTF);
  if (!TableFrames.empty() && dynamic_cast<TLMTableCellData*>(sub)) TableFrames.back()->RowFinished = false;
  sub->DoOnAddSpecialItem(no);
  if (isNoteRef) LastNoteRefIndex = no;
  if (isMarker) LastMarkerIndex = no;
}

void TLMRTFBuilder::InsertFieldItem(std::unique_ptr<TCustomLMItemInfo> Item,
                                    TLMRTFPosition Position) {
  Item->BeforeLoading(lmlfRTF);
  TLMRawByteString text;
  std::wstring target, hint, extras;
  if (GetHyperlinkInfo(target, hint, extras)) {
    Item->SetHint(hint);
    TLMTag tag = Item->GetTag();
    CurrentLMData->ReadHyperlink(target, extras, lmlfRTF, Item->StyleNo, tag, text);
    Item->SetTag(tag);
  }
  InsertReadItem(std::move(text), std::move(Item), Position);
}

// ---- Paragraph of a new item ----------------------------------------------------------------

int32_t TLMRTFBuilder::GetParaNoForPosition(TLMRTFPosition Position) {
  if (Position == rtf_ts_NewPara) return GetCurrentParaNo();
  if (CurrentLMData == LMData) {
    if (InsertPoint > 0 && InsertPoint <= LMData->GetItemCount())
      return LMData->GetItem(InsertPoint - 1)->ParaNo;
    return 0;
  }
  const int32_t count = CurrentLMData->GetItemCount();
  return count > 0 ? CurrentLMData->GetItem(count - 1)->ParaNo : 0;
}

void TLMRTFBuilder::CommonStart(TLMRTFPosition& Position, bool& Skip) {
  Skip = SkipHiddenText && Reader->RTFState().CharProps().Hidden;
  if (LineBreaksAsParagraphs && Position == rtf_ts_NewLine) Position = rtf_ts_NewPara;
}

// ---- Text -----------------------------------------------------------------------------------

std::unique_ptr<TCustomLMItemInfo> TLMRTFBuilder::CreateTextItemFromRTF(
    const TLMAnsiString* Text, const TLMUnicodeString* TextW, int32_t StyleNo, int32_t ParaNo,
    TLMRawByteString& ItemText) {
  std::unique_ptr<TCustomLMItemInfo> item = CreateItemByStyleNo(0, CurrentLMData);
  item->BeforeLoading(lmlfRTF);
  const bool unicodeStyle = Style()->GetTextStyles().Items(StyleNo)->GetUnicode();
  if (unicodeStyle) item->ItemOptions.Include(TLMItemOption::lmioUnicode);
  if (TextW) {
    ItemText = unicodeStyle ? UnicodeStringToRawBytes(*TextW) : TLMRawByteString(Reader->UnicodeToAnsi(*TextW));
  } else if (unicodeStyle) {
    const TLMRTFCharProperties& cp = Reader->RTFState().CharProps();
    const TLMRTFFontList& fonts = Reader->FontTable();
    uint32_t codePage = 0;
    if (!fonts.Empty() && cp.FontIndex >= 0 && cp.FontIndex < fonts.Count())
      codePage = CharsetToCodePage(fonts[cp.FontIndex].Charset);
    ItemText = AnsiToRawUnicode(codePage, *Text);
  } else {
    ItemText = TLMRawByteString(*Text);
  }
  // Without a byte 9 there is no tab in either encoding, and the text would come back as it is.
  if (ItemText.find('\t') != TLMRawByteString::npos)
    ItemText = CurrentLMData->ReplaceTabs(ItemText, StyleNo, unicodeStyle);
  std::wstring target, hint, extras;
  TLMTag tag;
  if (GetHyperlinkInfo(target, hint, extras)) {
    item->SetHint(hint);
    int32_t styleNo2 = StyleNo;
    CurrentLMData->ReadHyperlink(target, extras, lmlfRTF, styleNo2, tag, ItemText);
    if (styleNo2 >= 0) StyleNo = styleNo2;
  }
  item->StyleNo = StyleNo;
  item->ParaNo = ParaNo;
  item->SetTag(tag);
  return item;
}

std::unique_ptr<TCustomLMItemInfo> TLMRTFBuilder::CreateTabItem(int32_t StyleNo, int32_t ParaNo) {
  auto tab = std::make_unique<TLMTabItemInfo>(CurrentLMData);
  tab->SetAssociatedTextStyleNo(StyleNo);
  tab->ParaNo = ParaNo;
  return tab;
}

void TLMRTFBuilder::DoNewText(const TLMAnsiString& Text, TLMRTFPosition Position) {
  bool skip = false;
  CommonStart(Position, skip);
  if (skip) return;
  const int32_t paraNo = GetParaNoForPosition(Position);
  if (CurrentLMData != LMData && Reader->GetEndingCell() && Text.empty()) {
    const int32_t count = CurrentLMData->GetItemCount();
    if (count > 0 && IsFullWidth(CurrentLMData->GetItem(count - 1))) return;
  }
  const int32_t styleNo = GetCurrentTextStyleNo(UnicodeMode == lmruOnlyUnicode, false, paraNo);
  TLMRawByteString itemText;
  std::unique_ptr<TCustomLMItemInfo> item;
  if (CurrentLMData->KeepsTabs() && Text == "\t")
    item = CreateTabItem(styleNo, paraNo);
  else
    item = CreateTextItemFromRTF(&Text, nullptr, styleNo, paraNo, itemText);
  InsertTextRun(std::move(itemText), std::move(item), Position);
}

int32_t TLMRTFBuilder::LastReadItemNo() const {
  return CurrentLMData == LMData ? InsertPoint - 1 : CurrentLMData->GetItemCount() - 1;
}

void TLMRTFBuilder::InsertTextRun(TLMRawByteString ItemText,
                                  std::unique_ptr<TCustomLMItemInfo> Item,
                                  TLMRTFPosition Position) {
  const TLMRTFCharProperties& cp = Reader->RTFState().CharProps();
  if (Item->StyleNo < 0 || (cp.SScriptType != rtf_ss_Superscript && cp.VShiftPt <= 0)) {
    InsertReadItem(std::move(ItemText), std::move(Item), Position);
    return;
  }
  // A run of the style of the text before it joins that text's item: its length is what it
  // added. Right after a raised run, in its item or the next, it makes that run longer.
  TCustomLMData* doc = CurrentLMData;
  const int32_t before = LastReadItemNo();
  const size_t lengthBefore =
      before >= 0 && doc->GetItem(before)->StyleNo >= 0 ? doc->GetItemTextW(before).size() : 0;
  const TRaisedRun previous = FRaisedRun;
  InsertReadItem(std::move(ItemText), std::move(Item), Position);
  const int32_t after = LastReadItemNo();
  if (CurrentLMData != doc || after < 0 || doc->GetItem(after)->StyleNo < 0) return;
  const size_t length = doc->GetItemTextW(after).size();
  const size_t added = after == before ? length - std::min(length, lengthBefore) : length;
  if (added == 0) return;
  // A break ends a raised run: a mark is never taken across a line or a paragraph.
  const TCustomLMItemInfo* addedItem = doc->GetItem(after);
  const bool broke = after != before && (!addedItem->GetSameAsPrev() || addedItem->GetBR());
  if (previous.Data == doc && previous.LastItemNo == before && !broke &&
      (after == before || after == before + 1))
    FRaisedRun = {doc, previous.FirstItemNo, after, previous.Length + added};
  else
    FRaisedRun = {doc, after, after, added};
}

namespace {

// Characters of the East Asian scripts, which a run shows in its "\dbch" font: Hangul, Han,
// kana, Bopomofo, Yi, their punctuation and symbols, and the full-width forms.
bool IsEastAsian(wchar_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x2FF0 && c <= 0xA4CF) ||
         (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0xD840 && c <= 0xD8BF);  // high surrogates of the ideographs beyond the BMP
}

// Characters of the complex scripts, which a run shows in its right-to-left ("\rtlch") font:
// Hebrew, Arabic and their neighbours, the Indic scripts, Thai, Lao, Tibetan, Myanmar, Khmer.
bool IsComplex(wchar_t c) {
  return (c >= 0x0590 && c <= 0x0FFF) || (c >= 0x1000 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF) ||
         (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE);
}

// Spaces, digits, punctuation and the low surrogates: they go with the script before them.
bool IsWeak(wchar_t c) {
  return (c < 0x80 && !((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'))) || (c >= 0x2000 && c <= 0x206F) ||
         (c >= 0xDC00 && c <= 0xDFFF) || c == 0xA0;
}

}  // namespace

void TLMRTFBuilder::DoNewUnicodeText(const TLMUnicodeString& Text, TLMRTFPosition Position) {
  const TLMRTFCharProperties& cp = Reader->RTFState().CharProps();
  // Fonts by class of character: 0 the run's "\f", 1 East Asian, 2 complex.
  const int32_t fonts[3] = {-1, cp.DbchFontIndex != cp.FontIndex ? cp.DbchFontIndex : -1,
                            cp.ComplexFontIndex != cp.FontIndex ? cp.ComplexFontIndex : -1};
  if (Text.empty() || (fonts[1] < 0 && fonts[2] < 0) || !cp.FontName.empty()) {
    AddUnicodeText(Text, Position);
    return;
  }
  // The run's East Asian and complex characters take its fonts for them, the others its "\f":
  // a run written with several names each script's face, as the writer meant.
  struct TRestore {
    int32_t& Index;
    ~TRestore() { Index = -1; }
  } restore{FRunFontIndex};
  const size_t n = Text.size();
  std::vector<int8_t> font(n, -1);
  int8_t last = -1;
  for (size_t i = 0; i < n; ++i) {
    if (!IsWeak(Text[i])) {
      last = IsEastAsian(Text[i]) ? 1 : IsComplex(Text[i]) ? 2 : 0;
      if (fonts[last] < 0) last = 0;
    }
    font[i] = last;
  }
  // Weak characters before the first strong one go with it.
  const auto first = std::find_if(font.begin(), font.end(), [](int8_t v) { return v >= 0; });
  const int8_t lead = first == font.end() ? 0 : *first;
  for (auto it = font.begin(); it != first; ++it) *it = lead;
  for (size_t start = 0; start < n;) {
    size_t end = start + 1;
    while (end < n && font[end] == font[start]) ++end;
    FRunFontIndex = fonts[font[start]];
    AddUnicodeText(Text.substr(start, end - start), Position);
    Position = rtf_ts_ContinuePara;
    start = end;
  }
}

void TLMRTFBuilder::AddUnicodeText(const TLMUnicodeString& Text, TLMRTFPosition Position) {
  bool skip = false;
  CommonStart(Position, skip);
  if (skip) return;
  const int32_t paraNo = GetParaNoForPosition(Position);
  bool useUnicode = true;
  TLMAnsiString ansi;
  if (UnicodeMode == lmruMixed) {
    const TLMRTFCharProperties& cp = Reader->RTFState().CharProps();
    const TLMRTFFontList& fonts = Reader->FontTable();
    uint32_t codePage = 0;
    const int32_t index = FRunFontIndex >= 0 ? FRunFontIndex : cp.FontIndex;
    if (index >= 0 && index < fonts.Count()) {
      codePage = CharsetToCodePage(fonts[index].Charset);
      if (codePage == 0) codePage = Reader->GetCurrentCodePage();
    }
    const TLMRawByteString raw = UnicodeStringToRawBytes(Text);
    if (codePage != 0 && CanConvertRawUnicodeToAnsi(codePage, raw)) {
      ansi = RawUnicodeToAnsi(codePage, raw);
      useUnicode = false;
    }
  }
  const int32_t styleNo = GetCurrentTextStyleNo(useUnicode, false, paraNo);
  TLMRawByteString itemText;
  std::unique_ptr<TCustomLMItemInfo> item;
  if (CurrentLMData->KeepsTabs() && Text == L"\t")
    item = CreateTabItem(styleNo, paraNo);
  else if (useUnicode)
    item = CreateTextItemFromRTF(nullptr, &Text, styleNo, paraNo, itemText);
  else
    item = CreateTextItemFromRTF(&ansi, nullptr, styleNo, paraNo, itemText);
  InsertTextRun(std::move(itemText), std::move(item), Position);
}

// ---- Pictures -------------------------------------------------------------------------------

void TLMRTFBuilder::DoNewPicture(TLMRTFPicture* RTFPicture, TGraphic* Graphic,
                                 TLMRTFPosition Position, const std::wstring& FileName,
                                 bool& Inserted) {
  // The graphic is ours from here on; one that no item takes is freed on the way out.
  std::unique_ptr<TGraphic> graphic(Graphic);
  Inserted = false;
  bool skip = false;
  CommonStart(Position, skip);
  if (skip) return;
  std::unique_ptr<TCustomLMItemInfo> item;
  TLMRawByteString name;
  std::wstring target, hint, extras;
  const bool link = GetHyperlinkInfo(target, hint, extras);
  if (OnCustomImageItem) {
    TCustomLMItemInfo* custom = nullptr;
    bool freeGraphic = false;
    OnCustomImageItem(CurrentLMData, graphic.get(), link, custom, freeGraphic, RTFPicture, FileName, name);
    item.reset(custom);
    if (!freeGraphic) (void)graphic.release();  // the application keeps or placed it
    if (link && item) {
      TLMTag linkTag = item->GetTag();
      CurrentLMData->ReadHyperlink(target, extras, lmlfRTF, item->StyleNo, linkTag, name);
      item->SetTag(linkTag);
    }
  } else {
    if (!graphic) {
      if (RTFPicture && RTFPicture->ShpPict) return;
      TGraphic* invalid = Style()->GetInvalidPicture().GetGraphic();
      if (!invalid) return;
      graphic = NewGraphic(invalid->ClassType());
      graphic->Assign(invalid);
    }
    if (link) {
      int32_t styleNo = -3;
      TLMTag tag;
      CurrentLMData->ReadHyperlink(target, extras, lmlfRTF, styleNo, tag, name);
      std::unique_ptr<TCustomLMItemInfo> made = CreateItemByStyleNo(styleNo, CurrentLMData);
      auto* pic = dynamic_cast<TLMGraphicItemInfo*>(made.get());
      if (!pic) throw ELumetraError(L"Invalid picture style");
      pic->SetImage(std::move(graphic), CurrentLMData);
      pic->SetTag(tag);
      item = std::move(made);
    } else {
      item = std::make_unique<TLMGraphicItemInfo>(CurrentLMData, std::move(graphic), lmvaBaseline);
    }
  }
  if (!item) return;
  TLMStyle* style = Style();
  if (style->Units == lmstuTwips) item->ConvertToDifferentUnits(lmstuTwips, nullptr, false);
  if (auto* pic = dynamic_cast<TLMGraphicItemInfo*>(item.get()); pic && pic->Image) {
    const int32_t scaleX = RTFPicture ? RTFPicture->PicScaleX : 100;
    const int32_t scaleY = RTFPicture ? RTFPicture->PicScaleY : 100;
    const bool scaled = (GlobalGraphicHandler && GlobalGraphicHandler->GetGraphicType(*pic->Image) == lmgtMetafile) ||
                        scaleX != 100 || scaleY != 100;
    const int32_t goalW = RTFPicture ? RTFPicture->SuggestedWidthTw : 0;
    const int32_t goalH = RTFPicture ? RTFPicture->SuggestedHeightTw : 0;
    if (scaled || goalW > 0 || goalH > 0) {
      const int32_t ownW = style->PixelsToUnits(pic->Image->GetWidth());
      const int32_t ownH = style->PixelsToUnits(pic->Image->GetHeight());
      const int32_t w = goalW > 0 ? style->TwipsToUnits(goalW) : ownW;
      const int32_t h = goalH > 0 ? style->TwipsToUnits(goalH) : ownH;
      if (scaled) {
        pic->ImageWidth = RoundHalfEven(w / 100.0 * scaleX);
        pic->ImageHeight = RoundHalfEven(h / 100.0 * scaleY);
      } else {
        if (w != ownW) pic->ImageWidth = w;
        if (h != ownH) pic->ImageHeight = h;
      }
    }
    // A huge scale or goal makes a size no layout can take; it is held as the LMF reader holds
    // a stored one.
    ClampPictureSides(*pic, style);
  }
  item->ParaNo = GetParaNoForPosition(Position);
  item->SetHint(link ? hint : std::wstring());
  if (StoreImagesFileNames) item->SetExtraStrProperty(lmespImageFileName, FileName);
  item->BeforeLoading(lmlfRTF);
  InsertReadItem(std::move(name), std::move(item), Position);
  Inserted = true;
}

void TLMRTFBuilder::DoImportPicture(const std::wstring& Location, TGraphic*& Graphic, bool& Invalid) {
  Graphic = CurrentLMData->ImportPicture(Location, 0, 0, Invalid).release();
}

// ---- Fields ---------------------------------------------------------------------------------

void TLMRTFBuilder::DoNewSeq(TLMRTFPosition Position, const std::wstring& SeqName,
                             TLMRTFSeqType NumberingType, bool Reset, int32_t StartFrom) {
  bool skip = false;
  CommonStart(Position, skip);
  if (skip) return;
  const int32_t paraNo = GetParaNoForPosition(Position);
  std::wstring name = SeqName;
  if (SameText(name, L"@footnote@") || SameText(name, L"@endnote@")) name = L"_" + name;
  const int32_t styleNo = GetCurrentTextStyleNo(UnicodeMode == lmruOnlyUnicode, false, paraNo);
  auto item = std::make_unique<TLMSeqItemInfo>(CurrentLMData, name,
                                               static_cast<TLMSeqType>(NumberingType), styleNo,
                                               StartFrom, Reset);
  item->ParaNo = paraNo;
  InsertFieldItem(std::move(item), Position);
}

void TLMRTFBuilder::DoNewPageNumber(TLMRTFPosition Position, TLMRTFPageNumberType NumberingType) {
  bool skip = false;
  CommonStart(Position, skip);
  if (skip) return;
  const int32_t paraNo = GetParaNoForPosition(Position);
  const int32_t styleNo = GetCurrentTextStyleNo(UnicodeMode == lmruOnlyUnicode, false, paraNo);
  auto item = std::make_unique<TLMPageNumberItemInfo>(
      CurrentLMData, static_cast<TLMPageNumberType>(NumberingType), styleNo);
  item->ParaNo = paraNo;
  InsertFieldItem(std::move(item), Position);
}

void TLMRTFBuilder::DoNewPageCount(TLMRTFPosition Position) {
  bool skip = false;
  CommonStart(Position, skip);
  if (skip) return;
  const int32_t paraNo = GetParaNoForPosition(Position);
  const int32_t styleNo = GetCurrentTextStyleNo(UnicodeMode == lmruOnlyUnicode, false, paraNo);
  auto item = std::make_unique<TLMPageCountItemInfo>(CurrentLMData, styleNo);
  item->ParaNo = paraNo;
  InsertFieldItem(std::move(item), Position);
}

// ---- Hyperlinks -----------------------------------------------------------------------------

namespace {

const std::wstring* FindHyperlinkCode(TLMRTFReader& r) {
  auto isLink = [](const std::wstring& code) { return RTFTrim(code).starts_with(L"HYPERLINK"); };
  // The live state, then the saved states outward; the reader keeps them in its save list.
  // A note's or a shape's text is a story of its own: the search ends where it began.
  const TLMRTFReaderState& live = r.RTFState();
  if (isLink(live.FieldCode)) return &live.FieldCode;
  for (int i = r.SavedStateCount() - 1; i >= 0; --i) {
    const TLMRTFReaderState& saved = r.SavedState(i);
    if (saved.FStoryDepth < live.FStoryDepth) break;
    if (isLink(saved.FieldCode)) return &saved.FieldCode;
  }
  return nullptr;
}

}  // namespace

bool TLMRTFBuilder::IsInsideHyperlink() const { return Reader && FindHyperlinkCode(*Reader); }

bool TLMRTFBuilder::GetHyperlinkInfo(std::wstring& Target, std::wstring& Hint, std::wstring& Extras) {
  Target.clear();
  Hint.clear();
  Extras.clear();
  const std::wstring* found = Reader ? FindHyperlinkCode(*Reader) : nullptr;
  if (!found) return false;
  std::wstring code = RTFTrim(*found);
  if (!code.empty() && code[0] == L'\\') code.erase(0, 1);
  int32_t start = 0, len = 0;
  // A link to a bookmark alone ("HYPERLINK \l name") has no file: its name is the location
  // read below, never a file of that name. Other switches before the file are passed over.
  Target = TLMRTFReader::GetFieldCommandValueEx(code, start, len, false);
  if (len == 0 && !RTFTrim(code.substr(std::min<size_t>(9, code.size()))).starts_with(L"\\l"))
    Target = TLMRTFReader::GetFieldCommandValueEx(code, start, len, true);
  std::wstring rest = code;
  if (len > 0) rest.erase(static_cast<size_t>(start - 1), static_cast<size_t>(len));
  Extras = RTFTrim(rest.size() > 9 ? rest.substr(9) : std::wstring());
  for (size_t i = Target.size(); i-- > 1;) {
    if ((Target[i] == L'\\' || Target[i] == L'"') && Target[i - 1] == L'\\') {
      Target.erase(i - 1, 1);
      if (i > 0) --i;
    }
  }
  std::wstring location;
  for (size_t i = 0; i < Extras.size(); ++i) {
    std::wstring* value = nullptr;
    if (Extras[i] == L'\\' && i + 2 < Extras.size() &&
        (Extras[i + 1] == L'o' || Extras[i + 1] == L'l') && Extras[i + 2] == L' ') {
      value = Extras[i + 1] == L'o' ? &Hint : &location;
      i += 3;
      while (i < Extras.size() && Extras[i] == L' ') ++i;
      const bool quoted = i < Extras.size() && Extras[i] == L'"';
      if (quoted) ++i;
      value->clear();
      for (; i < Extras.size(); ++i) {
        const wchar_t c = Extras[i];
        if (c == L'\\' && i + 1 < Extras.size() && (Extras[i + 1] == L'"' || Extras[i + 1] == L'\\')) {
          *value += Extras[++i];
          continue;
        }
        if (quoted ? c == L'"' : c == L' ') break;
        *value += c;
      }
    } else if (Extras[i] == L'"') {
      const size_t close = Extras.find(L'"', i + 1);
      if (close == std::wstring::npos) break;
      i = close;
    }
  }
  if (!location.empty()) {
    if (location[0] != L'#') location = L"#" + location;
    Target += location;
  }
  if (!(CurrentLMData->GetOptions().Contains(lmoPercentEncodedURL))) Target = DecodeURL(Target, false);
  if (BasePathLinks && !FBasePath.empty() && !Target.empty() && Target[0] != L'#') {
    const bool network = Target.size() >= 2 && ((Target[0] == L'\\' && Target[1] == L'\\') ||
                                                (Target[0] == L'/' && Target[1] == L'/'));
    const bool absolute = Target.find(L':') != std::wstring::npos &&
                          (LooksLikeURL(Target) || (Target.size() > 1 && Target[1] == L':'));
    if (!network && !absolute) {
      if (Target[0] == L'\\' || Target[0] == L'/')
        Target = GetURLRoot(FBasePath) + Target;
      else
        Target = FBasePath + Target;
    }
  }
  return true;
}

// ---- Bookmarks --------------------------------------------------------------------------------

void TLMRTFBuilder::DoBookmarkStart(const std::wstring& Name) {
  // An item carries one checkpoint: a name still waiting for its item keeps a place of its own.
  if (!FBookmarkName.empty() && FBookmarkName != Name)
    FEarlierBookmarks.push_back(std::move(FBookmarkName));
  FBookmarkName = Name;
}

void TLMRTFBuilder::PlaceEarlierBookmarks(const TCustomLMItemInfo& Next, TLMRTFPosition& Position) {
  std::vector<std::wstring> names;
  names.swap(FEarlierBookmarks);
  std::wstring last = std::move(FBookmarkName);
  const int32_t styleNo =
      Next.StyleNo >= 0 ? Next.StyleNo
                        : GetCurrentTextStyleNo(UnicodeMode == lmruOnlyUnicode, false, Next.ParaNo);
  for (std::wstring& name : names) {
    std::unique_ptr<TCustomLMItemInfo> empty = CreateItemByStyleNo(0, CurrentLMData);
    empty->BeforeLoading(lmlfRTF);
    if (Style()->GetTextStyles().Items(styleNo)->GetUnicode())
      empty->ItemOptions.Include(TLMItemOption::lmioUnicode);
    empty->StyleNo = styleNo;
    empty->ParaNo = Next.ParaNo;
    FBookmarkName = std::move(name);
    InsertReadItem({}, std::move(empty), Position);
    Position = rtf_ts_ContinuePara;
  }
  FBookmarkName = std::move(last);
}

// ---- Shapes -----------------------------------------------------------------------------------

void TLMRTFBuilder::DoShapeText(bool Starting, TLMRTFPosition Position, bool& Supported) {
  if (!Starting) {
    auto* box =
        SubDataList.empty() ? nullptr : dynamic_cast<TLMSidenoteItemInfo*>(SubDataList.back().Note);
    if (!box) return;
    EndTablesTo(SubDataList.back().TableDepth);
    if (CurrentLMData == box->GetDocument()) CurrentLMData->MassSimpleConcateAll();
    LeaveSubDocument();
    return;
  }
  // A box floats beside the text of a page: in the main text or a header or footer, not
  // inside a cell, a note or another box, where its text stays as paragraphs.
  Supported = false;
  if (CurrentLMData != LMData &&
      (HFType == rtf_hf_MainText || CurrentLMData != GetHFLMData(HFType)))
    return;
  bool skip = false;
  CommonStart(Position, skip);
  if (skip) return;
  TLMSidenoteItemInfo* raw = nullptr;
  // Our writer puts a sidenote's mark, a sequence field under a bookmark of its own, right
  // before the box: the two are one sidenote again.
  TCustomLMData* holder = CurrentLMData;
  const int32_t last = holder == LMData ? InsertPoint - 1 : holder->GetItemCount() - 1;
  TCustomLMItemInfo* before =
      last >= 0 && last < holder->GetItemCount() ? holder->GetItem(last) : nullptr;
  if (before && typeid(*before) == typeid(TLMSeqItemInfo) &&
      SameText(static_cast<TLMSeqItemInfo*>(before)->SeqName, L"@Sidenote@")) {
    if (TLMCPInfo* cp = before->GetCheckpoint(); cp && cp->Name.starts_with(L"_sidenote"))
      holder->RemoveCheckpoint(last);
    auto side = std::make_unique<TLMSidenoteItemInfo>(holder);
    raw = side.get();
    PlaceNoteInPlaceOf(holder, last, std::move(side));
  } else {
    auto box = std::make_unique<TLMTextBoxItemInfo>(CurrentLMData);
    raw = box.get();
    box->ParaNo = GetParaNoForPosition(Position);
    box->BeforeLoading(lmlfRTF);
    InsertReadItem({}, std::move(box), Position);
  }
  SubDataList.push_back({CurrentLMData, FRTFParaStyleTemplate, FParaStyleTemplate, CurrentRow,
                         CurrentCol, raw, TableFrames.size()});
  CurrentRow = CurrentCol = -1;
  CurrentLMData = raw->GetDocument();
  Supported = true;
}

// ---- Notes ----------------------------------------------------------------------------------

void TLMRTFBuilder::LeaveSubDocument() {
  const TSubDataInfo frame = SubDataList.back();
  SubDataList.pop_back();
  CurrentRow = frame.ParentRow;
  CurrentCol = frame.ParentCol;
  CurrentLMData = frame.PrevLMData;
  FRTFParaStyleTemplate = frame.RTFParaStyleTemplate;
  FParaStyleTemplate = frame.ParaStyleTemplate;
  LastNoteRefIndex = -1;
  const int32_t no = CurrentLMData == LMData ? InsertPoint - 1 : CurrentLMData->GetItemCount() - 1;
  CurrentLMData->AfterReadNote(CurrentLMData, no);
}

void TLMRTFBuilder::PlaceInPlaceOf(TCustomLMData* Holder, int32_t ItemIndex,
                                   std::unique_ptr<TCustomLMItemInfo> Item) {
  TCustomLMItemInfo* old = Holder->GetItem(ItemIndex);
  // A checkpoint of the old item goes to the new one; the old item is freed as any item is.
  if (TLMCPInfo* cp = old->GetCheckpoint()) {
    old->SetCheckpoint(nullptr);
    cp->ItemInfo = Item.get();
    Item->SetCheckpoint(cp);
  }
  Holder->FreeItem(ItemIndex, false);
  Item->BeforeLoading(lmlfRTF);
  TLMRawByteString empty;
  Item->Inserting(Holder, empty, true);
  TCustomLMItemInfo* raw = Item.release();
  Holder->FItems->SetObject(ItemIndex, raw);
  Holder->FItems->SetItem(ItemIndex, empty);
  Holder->DoOnAddSpecialItem(ItemIndex);
  raw->Inserted(Holder, ItemIndex);
}

void TLMRTFBuilder::PlaceNoteInPlaceOf(TCustomLMData* Holder, int32_t ItemIndex,
                                       std::unique_ptr<TCustomLMItemInfo> Note) {
  TCustomLMItemInfo* old = Holder->GetItem(ItemIndex);
  Note->Assign(old);
  Note->SetTag(CopyTag(old->GetTag()));
  PlaceInPlaceOf(Holder, ItemIndex, std::move(Note));
}

int32_t TLMRTFBuilder::TakePendingReference() {
  const TPendingReference pending = std::exchange(FPendingReference, TPendingReference{});
  TCustomLMData* d = pending.Data;
  if (!d) return -1;
  if (pending.ItemNo >= 0 && pending.ItemNo < d->GetItemCount() &&
      d->GetItem(pending.ItemNo) == pending.Item)
    return pending.ItemNo;
  return d->FItems->IndexOfObject(pending.Item);
}

void TLMRTFBuilder::SettleStrayReference() {
  TCustomLMData* holder = FPendingReference.Data;
  const int32_t no = TakePendingReference();
  if (no < 0) return;
  auto* reference = dynamic_cast<TLMLabelItemInfo*>(holder->GetItem(no));
  if (!reference || reference->StyleNo != -205) return;
  std::unique_ptr<TCustomLMItemInfo> text = CreateItemByStyleNo(0, holder);
  const int32_t styleNo = reference->FTextStyleNo;
  text->StyleNo = styleNo >= 0 && styleNo < Style()->GetTextStyles().Count() ? styleNo : 0;
  if (Style()->GetTextStyles().Items(text->StyleNo)->GetUnicode())
    text->ItemOptions.Include(TLMItemOption::lmioUnicode);
  text->ParaNo = reference->ParaNo;
  text->SetSameAsPrev(reference->GetSameAsPrev());
  text->SetBR(reference->GetBR());
  text->SetPageBreakBefore(reference->GetPageBreakBefore());
  PlaceInPlaceOf(holder, no, std::move(text));
}

void TLMRTFBuilder::DoNote(TLMRTFNoteEventType What, TLMRTFPosition Position) {
  // The text style of a mark read now at Pos (made a paragraph when line breaks are).
  const auto markStyle = [&](TLMRTFPosition& Pos, int32_t& ParaNo) {
    if (LineBreaksAsParagraphs && Pos == rtf_ts_NewLine) Pos = rtf_ts_NewPara;
    ParaNo = GetParaNoForPosition(Pos);
    return GetCurrentTextStyleNo(UnicodeMode == lmruOnlyUnicode, true, ParaNo);
  };
  auto placeReference = [&](TLMRTFPosition pos) {
    if (LineBreaksAsParagraphs && pos == rtf_ts_NewLine) pos = rtf_ts_NewPara;
    int32_t paraNo = GetParaNoForPosition(pos);
    if (NoteCharTextStyleNo < 0) NoteCharTextStyleNo = markStyle(pos, paraNo);
    auto item = std::make_unique<TLMNoteReferenceItemInfo>(CurrentLMData, NoteCharTextStyleNo);
    NoteCharTextStyleNo = -1;
    item->ParaNo = paraNo;
    InsertFieldItem(std::move(item), pos);
  };
  switch (What) {
    case rtf_ne_Character: {
      if (IsNoteData(CurrentLMData)) {
        placeReference(Position);
        break;
      }
      // Out of a note's text the mark stands for the note that follows it, and stays the
      // note's across whatever is read before the note starts; an earlier one no note took
      // over is a stray.
      SettleStrayReference();
      placeReference(Position);
      const int32_t no = LastReadItemNo();
      if (no >= 0 && CurrentLMData->GetItem(no)->StyleNo == -205)
        FPendingReference = {CurrentLMData, CurrentLMData->GetItem(no), no};
      break;
    }
    case rtf_ne_Start: {
      std::wstring mark;
      bool markTaken = false;
      // The reference made at "\chftn" in this document is this note's; one made in another
      // document is no note's.
      if (FPendingReference.Data != CurrentLMData) SettleStrayReference();
      LastNoteRefIndex = TakePendingReference();
      const bool atBreak = Position == rtf_ts_NewPara || Position == rtf_ts_NewLine;
      if (LastNoteRefIndex < 0 && !atBreak) {
        // Without "\chftn" the note's own mark is the text before it in its line: the raised
        // run there (a mark written apart, of up to MaxNoteMarkLength characters), else its
        // last character. A hidden note's mark is the hidden text before it, which the read
        // skips: the text shown before the note is no part of it.
        TCustomLMData* d = CurrentLMData;
        const int32_t no = LastReadItemNo();
        bool raised = false;
        const TLMUnicodeString& skipped = Reader->SkippedHiddenRun(raised);
        if (Reader->RTFState().CharProps().Hidden && !skipped.empty()) {
          mark = MarkAtEnd(skipped, raised ? skipped.size() : 0);
          markTaken = true;
        } else if (no >= 0 && no < d->GetItemCount() && d->GetItem(no)->StyleNo >= 0) {
          const bool run = FRaisedRun.Data == d && FRaisedRun.LastItemNo == no;
          const int32_t first = run ? std::max(FRaisedRun.FirstItemNo, 0) : no;
          TLMUnicodeString text;
          for (int32_t k = first; k <= no; ++k) text += d->GetItemTextW(k);
          if (!text.empty()) {
            NoteCharTextStyleNo = d->GetItem(no)->StyleNo;
            mark = MarkAtEnd(text, run ? FRaisedRun.Length : 0);
            // The mark leaves the items it came from, the last first.
            size_t left = mark.size();
            for (int32_t k = no; k >= first && left > 0; --k) {
              const TLMUnicodeString t = d->GetItemTextW(k);
              const size_t cut = std::min(left, t.size());
              d->SetItemTextW(k, t.substr(0, t.size() - cut));
              left -= cut;
            }
            markTaken = true;
          }
        }
      }
      if (LastNoteRefIndex < 0) placeReference(Position);
      if (LastNoteRefIndex < 0) break;
      TCustomLMData* holder = CurrentLMData;
      if (LastNoteRefIndex >= holder->GetItemCount() || holder->GetItem(LastNoteRefIndex)->StyleNo != -205) break;
      auto note = std::make_unique<TLMFootnoteItemInfo>(holder, 0, 1, false);
      TLMFootnoteItemInfo* footnote = note.get();
      PlaceNoteInPlaceOf(holder, LastNoteRefIndex, std::move(note));
      if (markTaken) {
        footnote->FormatString = mark;
        footnote->SetText(mark);
      }
      SubDataList.push_back({CurrentLMData, FRTFParaStyleTemplate, FParaStyleTemplate, CurrentRow,
                             CurrentCol, footnote, TableFrames.size()});
      CurrentRow = CurrentCol = -1;
      CurrentLMData = footnote->GetDocument();
      break;
    }
    case rtf_ne_EndNote: {
      if (!IsNoteData(CurrentLMData) || LastNoteRefIndex < 0 || SubDataList.empty()) break;
      // The footnote made for this note is found by itself: a mark read inside the note
      // has moved LastNoteRefIndex into the note's own document.
      TSubDataInfo& frame = SubDataList.back();
      auto* footnote = dynamic_cast<TLMFootnoteItemInfo*>(frame.Note);
      if (!footnote || footnote->GetDocument() != CurrentLMData) break;
      TCustomLMData* holder = frame.PrevLMData;
      const int32_t at = holder->FItems->IndexOfObject(footnote);
      if (at < 0) break;
      auto note = std::make_unique<TLMEndnoteItemInfo>(holder, 0, 1, false);
      TLMEndnoteItemInfo* endnote = note.get();
      PlaceNoteInPlaceOf(holder, at, std::move(note));
      frame.Note = endnote;
      endnote->SeqName = L"@endnote@";
      CurrentLMData = endnote->GetDocument();
      LastNoteRefIndex = -1;
      break;
    }
    case rtf_ne_End: {
      if (SubDataList.empty()) break;
      EndTablesTo(SubDataList.back().TableDepth);
      if (!IsNoteData(CurrentLMData)) break;
      CurrentLMData->MassSimpleConcateAll();
      LeaveSubDocument();
      break;
    }
  }
}

}  // namespace lectara
