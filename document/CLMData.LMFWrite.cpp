// The LMF writer: the version record, the document-level records the options ask for, and the
// item records of a whole document, a selection, a page or the part from a page on, with runs
// of alike one-item text paragraphs grouped into one record.
#include "document/CLMData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/CLMData.LMFWriter.h"
#include "document/CLMData.LayoutInfo.h"
#include "document/CLMData.SubDocBlock.h"
#include "document/LMBack.Data.h"
#include "document/LMDocParams.h"
#include "document/LMFFormat.h"
#include "document/LMFMisc.h"
#include "document/LMMarkerItem.h"
#include "document/LMSaveProgress.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFMisc.Hex.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "platform/Classes.h"
#include "platform/Collections.h"
#include "platform/Controls.h"
#include "platform/Filer.h"
#include "platform/SysUtils.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {

constexpr int32_t ListMarkerStyleNo = TLMMarkerItemInfo::MarkerStyleNo;

std::string Str(int32_t v) { return std::to_string(v); }

// The option bits a header stores.
int32_t StoredOptions(TLMItemOptions options) {
  return static_cast<int32_t>(options.Bits() & LMFItemOptionsMask);
}

// Whether UTF-16 raw text holds U+2029, which would end a raw Unicode line early.
bool HasParagraphSeparator(const TLMRawByteString& raw) {
  for (size_t i = 0; i + 1 < raw.size(); i += 2)
    if (raw[i] == 0x29 && raw[i + 1] == 0x20) return true;
  return false;
}

// ANSI text holding CR or LF would split its line: such text is written in Unicode form
// (hex lines, or raw lines in binary files), converted in its style's code page, and the
// reader, finding Unicode text in a style that is not Unicode, converts it back to the same
// bytes. No escape of ours is needed, and any reader takes it.
bool HasLineEnd(std::string_view ansi) {
  return ansi.find_first_of("\r\n") != std::string_view::npos;
}

// Odd-length UTF-16 raw text is damaged: saving it would write half a code unit.
void CheckUnicodeText(const TLMRawByteString& raw) { RawUnicodeCharCount(raw); }

// One run of the writer over one document.
class TLMFWriter {
 public:
  TLMFWriter(TCustomLMData& data, TStream& stream, TLMFSaveScope scope,
             const TLMScreenAndDevice* sad, bool root)
      : Data(data),
        Stream(stream),
        Scope(scope),
        SaD(sad),
        Root(root),
        Options(data.GetLMFOptions()),
        Style(data.GetLMStyle()),
        Binary(Options.Contains(lmfoSaveBinary)),
        UseNames(Options.Contains(lmfoUseStyleNames)),
        SectionReadType(Binary ? LMFReadTypeBinary : LMFReadTypeText) {}

  bool PageScope() const { return Scope == lmfss_Page || Scope == lmfss_FromPage; }

  // ---- Document-level records ----
  void WriteLMFVersion();
  void WriteLMFCheckpoint(const TLMCPInfo* cp);
  void WriteLMFBackground(TColor Color, TLMBackgroundData* Background);
  void WriteLMFUnitsSection();
  void WriteLMFCollectionSection(TLMFSection Subtype, TCollection& Collection);
  void WriteLMFStyleTemplateNames();
  void WriteLMFDocProperties();
  void WriteLMFDocParameters();
  void WriteLMFMarkerListSection(int32_t First);
  void WriteLMFExtraDocuments();
  void WriteLMFLayoutSection(const TLMLayoutInfo& Layout);
  void WritePageLayout(TLMLayoutInfo& Layout);

  // ---- Items ----
  void WriteItems();
  void WriteLMFTextPart(int32_t ItemNo, int32_t StartOffs, int32_t EndOffs, bool Force);
  void StartLMFGroup(int32_t ItemNo, int32_t First);
  bool CanJoinLMFTextGroup(int32_t ItemNo) const;
  void FlushLMFTextGroup(int32_t End);
  // The item's text as UTF-16 (ANSI text converted in its style's code page).
  TLMRawByteString UnicodeFormOf(const TCustomLMItemInfo& item);
  void WriteLMFNonTextItem(int32_t ItemNo, TLMMultiDrawItemPart* Part);

 private:
  void Line(std::string_view s) { WriteLMFLine(Stream, s); }
  void SectionHeader(int32_t LineCount, int32_t ReadType, TLMFSection Subtype) {
    Line("-9 " + Str(LineCount) + " 0 0 " + Str(ReadType) + " 0 " +
         Str(static_cast<int32_t>(Subtype)));
  }
  // A block of bytes as the last line of a section: hex, or a 4-byte length and the bytes.
  void WriteBlock(TCustomMemoryStream& Memory);
  std::string HintTail(const TLMUnicodeString& Hint) const {
    return Hint.empty() ? std::string() : " " + StringToLMFField(Hint);
  }
  // An item that opens its document or follows a full-width item starts a paragraph whatever
  // its options say (a line break the RTF reader kept after a table): it is written as one, as
  // the reader would take it, so that what reads back saves the same.
  bool StartsParagraph(int32_t ItemNo) const {
    return Data.GetItem(ItemNo)->ParaStart(false) || ItemNo == 0 ||
           Data.GetItem(ItemNo - 1)->GetBoolValue(lmbpFullWidth);
  }
  // The options written for an item: without a line break or continuation where it starts a
  // paragraph.
  TLMItemOptions WrittenOptions(int32_t ItemNo) const {
    const TCustomLMItemInfo& item = *Data.GetItem(ItemNo);
    if (item.ParaStart(false) || !StartsParagraph(ItemNo)) return item.ItemOptions;
    return item.ItemOptions - TLMItemOptions{TLMItemOption::lmioSameAsPrev, TLMItemOption::lmioBR};
  }
  // The text style of an empty part of a non-text item (the paragraph break after a picture
  // that ends its paragraph): its associated style, else that of the text before it in its
  // paragraph, else the first: never the item's own negative number, which reads back as an
  // item of another kind (a horizontal line for a picture's -1).
  int32_t EmptyPartStyleNo(int32_t ItemNo) const {
    if (const int32_t associated = Data.GetItem(ItemNo)->GetAssociatedTextStyleNo();
        associated >= 0)
      return associated;
    for (int32_t i = ItemNo; i >= 0; --i) {
      if (Data.GetItem(i)->StyleNo >= 0) return Data.GetItem(i)->StyleNo;
      if (Data.GetItem(i)->ParaStart(false)) break;
    }
    return 0;
  }
  // The paragraph field of an item: its ParaNo when it starts a paragraph, else -1.
  int32_t ParaField(int32_t ItemNo) const {
    return StartsParagraph(ItemNo) ? Data.GetItem(ItemNo)->ParaNo : LMFSameParagraph;
  }

  TCustomLMData& Data;
  TStream& Stream;
  TLMFSaveScope Scope;
  const TLMScreenAndDevice* SaD;
  bool Root;
  TLMFOptions Options;
  TLMStyle* Style;
  bool Binary;
  bool UseNames;
  int32_t SectionReadType;

  // The open text group: the attributes its items share, and how many items it holds.
  int32_t GroupStyleNo = 0;
  int32_t GroupParaNo = 0;
  TLMItemOptions GroupOptions;
  TLMTag GroupTag;
  TLMUnicodeString GroupHint;
  const TLMCPInfo* GroupCheckpoint = nullptr;
  int32_t GroupCount = 0;
  // The next record continues the paragraph of a list marker written before it.
  bool ForcedContinuation = false;
};

void TLMFWriter::WriteBlock(TCustomMemoryStream& Memory) {
  if (Binary) {
    const auto size = static_cast<int32_t>(Memory.GetSize());
    Stream.WriteBuffer(&size, 4);  // little-endian on every target
    if (size > 0) Stream.WriteBuffer(Memory.Memory(), size);
  } else {
    Line(MemoryStreamToHex(Memory));
  }
}

void TLMFWriter::WriteLMFVersion() {
  Line(Str(LMFVersionRecord) + " " + Str(LMFMajorVersion) + " " + Str(LMFMinorVersion) + " " +
       Str(LMFUTF8Strings));
}

void TLMFWriter::WriteLMFCheckpoint(const TLMCPInfo* cp) {
  if (!cp) return;
  Line(Str(LMFCheckpointRecord) + " 1 0 0 0 " + StringToLMFField(cp->Tag) + " " +
       (cp->RaiseEvent ? "1" : "0") + " " + (cp->Persistent ? "1" : "0"));
  Line(UnicodeToLMFString(cp->Name));
}

void TLMFWriter::WriteLMFBackground(TColor Color, TLMBackgroundData* Background) {
  if (!Background) return;
  const std::string tail =
      Str(static_cast<int32_t>(Background->Style)) + " " + Str(static_cast<int32_t>(Color));
  if (Background->EmptyImage() || Background->Style == bsNoBitmap) {
    Line(Str(LMFBackgroundRecord) + " 0 -1 0 0 0 " + tail);
    return;
  }
  TGraphic& picture = *Background->GetImage();
  Line(Str(LMFBackgroundRecord) + " 2 0 0 " + Str(SectionReadType) + " 0 " + tail);
  Line(picture.ClassName());
  if (Binary)
    WriteLengthPrefixedGraphic(Stream, picture);
  else
    Line(GraphicToHex(picture));
}

void TLMFWriter::WriteLMFUnitsSection() {
  if (!Style || Style->Units != lmstuTwips) return;
  SectionHeader(1, LMFReadTypeText, TLMFSection::Units);
  Line(Str(static_cast<int32_t>(lmstuTwips)));
}

void TLMFWriter::WriteLMFCollectionSection(TLMFSection Subtype, TCollection& Collection) {
  if (Subtype == TLMFSection::StyleTemplates && Options.Contains(lmfoSaveStyleTemplatesOnlyNames)) {
    WriteLMFStyleTemplateNames();
    return;
  }
  SectionHeader(2, SectionReadType, Subtype);
  Line(UnicodeToUTF8OrAnsi(Style->GetName(), false, 0));
  // Styles are written as they are unless the whole sheet is saved with its templates.
  const bool oldIgnore = Style->IgnoreStyleTemplates;
  TLMScopeExit restoreIgnore([&] { Style->IgnoreStyleTemplates = oldIgnore; });
  Style->IgnoreStyleTemplates =
      Options.Contains(lmfoSaveTextStyles) && Options.Contains(lmfoSaveParaStyles)
          ? !Data.UseStyleTemplates()
          : true;
  auto* lists = dynamic_cast<TLMListInfos*>(&Collection);
  TPersistent* oldData = lists ? lists->FLMData : nullptr;
  TLMScopeExit restoreData([&] {
    if (lists) lists->FLMData = oldData;
  });
  if (lists) lists->FLMData = &Data;
  if (Binary) {
    // Streamed in place after a length field that is filled in afterwards.
    const int64_t lengthPos = Stream.GetPosition();
    const int32_t placeholder = 0;
    Stream.WriteBuffer(&placeholder, 4);
    TWriter(Stream).WriteCollection(Collection);
    const int64_t end = Stream.GetPosition();
    const auto length = static_cast<int32_t>(end - lengthPos - 4);
    Stream.SetPosition(lengthPos);
    Stream.WriteBuffer(&length, 4);
    Stream.SetPosition(end);
  } else {
    TLMMemoryStream memory;
    TWriter(memory).WriteCollection(Collection);
    Line(MemoryStreamToHex(memory));
  }
}

void TLMFWriter::WriteLMFStyleTemplateNames() {
  TLMStyleTemplateCollection& templates = Style->GetStyleTemplates();
  SectionHeader(templates.Count() * 2, LMFReadTypeText, TLMFSection::StyleTemplateNames);
  for (int i = 0; i < templates.Count(); ++i) {
    Line(UnicodeToLMFString(templates.Items(i)->GetName()));
    Line(Str(templates.Items(i)->GetId()));
  }
}

void TLMFWriter::WriteLMFDocProperties() {
  TCustomLMData* root = Data.GetAbsoluteRootData();
  TStringList* props = root ? root->GetDocProperties() : nullptr;
  if (!props || props->Count() == 0) return;
  SectionHeader(props->Count(), LMFReadTypeText, TLMFSection::DocProperties);
  for (int i = 0; i < props->Count(); ++i) Line(UnicodeToLMFString(props->Get(i)));
}

void TLMFWriter::WriteLMFDocParameters() {
  const TLMDocParameters* params = Data.GetDocParameters(false);
  SectionHeader(params ? params->GetLMFLineCount() : 0, LMFReadTypeText,
                TLMFSection::DocParameters);
  if (params) params->SaveToLMF(Stream);
}

void TLMFWriter::WriteLMFMarkerListSection(int32_t First) {
  if (First <= 0) return;
  auto* marker = static_cast<TLMMarkerItemInfo*>(
      Data.FindPrevItemOfClass(First - 1, TLMMarkerItemInfo::ItemClass()));
  if (!marker) return;
  TLMMarkerList* list = Data.GetMarkers(false);
  const int32_t index = marker->GetIndexInList(list);
  if (index < 0) return;
  SectionHeader(2, SectionReadType, TLMFSection::MarkerList);
  Line("");
  if (Binary)
    list->SaveToStream(Stream, index + 1, true);
  else
    list->SaveTextToStream(Stream, index + 1);
}

void TLMFWriter::WriteLMFExtraDocuments() {
  TStrings* docs = Data.GetExtraDocuments();
  if (!docs) return;
  for (int i = 0; i < docs->Count(); ++i) {
    auto* doc = dynamic_cast<TCustomLMData*>(docs->GetObject(i));
    if (!doc) continue;
    SectionHeader(2, SectionReadType, TLMFSection::ExtraDocument);
    Line(UnicodeToLMFString(docs->Get(i)));
    TLMMemoryStream memory;
    if (!doc->SaveLMFToStream(memory, false, clNone, nullptr, nullptr, true))
      throw EWriteError("Stream write error");
    WriteBlock(memory);
  }
}

void TLMFWriter::WriteLMFLayoutSection(const TLMLayoutInfo& Layout) {
  SectionHeader(2, SectionReadType, TLMFSection::Layout);
  Line("");
  // A sub-document has no margins of its own: only its page information travels.
  const bool onlyPageInfo = Data.GetRootData() != &Data;
  if (Binary)
    Layout.SaveToStream(Stream, true, onlyPageInfo);
  else
    Layout.SaveTextToStream(Stream, onlyPageInfo);
}

void TLMFWriter::WritePageLayout(TLMLayoutInfo& Layout) {
  int32_t first, last, startOffs, endOffs;
  TLMMultiDrawItemPart *startPart, *endPart;
  TCustomLMItemInfo* selected;
  Data.GetSaveBounds(Scope, first, last, startOffs, endOffs, startPart, endPart, selected);
  if (first < 0 || last < first) return;
  if (startOffs > Data.GetOffsBeforeItem(first) || !Data.GetItem(first)->ParaStart(false)) {
    Layout.FirstParaAborted = 1;
    const int32_t paraStart = Data.GetFirstParaItem(first);
    TCustomLMItemInfo* head = Data.GetItem(paraStart);
    if (paraStart != first && head->StyleNo == ListMarkerStyleNo)
      if (const auto* marker = dynamic_cast<const TLMMarkerItemInfo*>(head)) {
        Layout.FirstMarkerListNo = marker->ListNo;
        Layout.FirstMarkerLevel = marker->Level;
      }
  }
  if (endOffs < Data.GetOffsAfterItem(last) ||
      (last + 1 < Data.GetItemCount() && !Data.GetItem(last + 1)->ParaStart(false)))
    Layout.LastParaAborted = 1;
  if (Data.GetRootData() == &Data) WriteLMFMarkerListSection(first);
}

// ---- Text groups ----

void TLMFWriter::StartLMFGroup(int32_t ItemNo, int32_t First) {
  const TCustomLMItemInfo& item = *Data.GetItem(ItemNo);
  GroupStyleNo = item.StyleNo;
  GroupOptions = WrittenOptions(ItemNo);
  GroupTag = item.GetTag();
  GroupHint = item.GetHint();
  GroupCheckpoint = item.GetCheckpoint();
  GroupParaNo =
      StartsParagraph(ItemNo) || (ItemNo == First && PageScope()) ? item.ParaNo : LMFSameParagraph;
  GroupCount = 0;
}

bool TLMFWriter::CanJoinLMFTextGroup(int32_t ItemNo) const {
  const TCustomLMItemInfo& item = *Data.GetItem(ItemNo);
  return GroupCount > 0 && item.StyleNo >= 0 && !item.GetSameAsPrev() &&
         item.StyleNo == GroupStyleNo && ParaField(ItemNo) == GroupParaNo &&
         StoredOptions(WrittenOptions(ItemNo)) == StoredOptions(GroupOptions) &&
         AreTagsEqual(item.GetTag(), GroupTag) && item.GetHint() == GroupHint &&
         !item.GetCheckpoint();
}

TLMRawByteString TLMFWriter::UnicodeFormOf(const TCustomLMItemInfo& item) {
  if (item.ItemOptions.Contains(TLMItemOption::lmioUnicode)) return item.ItemText;
  return AnsiToRawUnicode(Data.GetStyleCodePage(Data.GetActualStyleEx(item.StyleNo, item.ParaNo)),
                          item.ItemText);
}

void TLMFWriter::FlushLMFTextGroup(int32_t End) {
  int32_t first = End - GroupCount;
  const int32_t start = first;
  bool unicode = GroupOptions.Contains(TLMItemOption::lmioUnicode);
  for (int32_t i = first; i < End && !unicode; ++i) unicode = HasLineEnd(Data.GetItem(i)->ItemText);
  TLMItemOptions groupOptions = GroupOptions;
  if (unicode) groupOptions.Include(TLMItemOption::lmioUnicode);
  std::vector<TLMRawByteString> widened;
  if (unicode && !GroupOptions.Contains(TLMItemOption::lmioUnicode))
    for (int32_t i = first; i < End; ++i) widened.push_back(UnicodeFormOf(*Data.GetItem(i)));
  const auto textOf = [&](int32_t i) -> const TLMRawByteString& {
    return widened.empty() ? Data.GetItem(i)->ItemText : widened[static_cast<size_t>(i - start)];
  };
  bool hex = unicode && !Binary;
  if (unicode)
    for (int32_t i = first; i < End; ++i) {
      const TLMRawByteString& text = textOf(i);
      CheckUnicodeText(text);
      // A raw line ends at U+2029, so text holding it goes as hex lines, which every reader
      // takes in binary files too.
      hex = hex || HasParagraphSeparator(text);
    }
  const int32_t readType = hex ? LMFReadTypeUnicodeHex : LMFReadTypeText;
  const std::string styleField = TextStyleToLMFField(Style, UseNames, GroupStyleNo);
  const std::string tail =
      " " + Str(readType) + " " + StringToLMFField(GroupTag) + HintTail(GroupHint);
  WriteLMFCheckpoint(GroupCheckpoint);
  if (ForcedContinuation) {
    const TCustomLMItemInfo& item = *Data.GetItem(first);
    TLMItemOptions options = SameAsPrevItemOptions(item.ItemOptions, true);
    if (unicode) options.Include(TLMItemOption::lmioUnicode);
    Line(styleField + " 1 -1 " + Str(StoredOptions(options)) + tail);
    WriteLMFItemText(Stream, textOf(first), unicode, hex);
    ++first;
    --GroupCount;
    ForcedContinuation = false;
  }
  if (GroupCount > 0) {
    Line(styleField + " " + Str(GroupCount) + " " +
         ParaStyleToLMFField(Style, UseNames, GroupParaNo) + " " +
         Str(StoredOptions(groupOptions)) + tail);
    for (int32_t i = first; i < End; ++i) WriteLMFItemText(Stream, textOf(i), unicode, hex);
  }
  GroupCount = 0;
}

void TLMFWriter::WriteLMFTextPart(int32_t ItemNo, int32_t StartOffs, int32_t EndOffs, bool Force) {
  const TCustomLMItemInfo& item = *Data.GetItem(ItemNo);
  const bool isText = item.StyleNo >= 0;
  const int32_t styleNo = isText ? item.StyleNo : EmptyPartStyleNo(ItemNo);
  // A text item's bytes are in its own encoding; an empty part of a non-text item takes the
  // encoding of its associated style, for 2147483647 the paragraph's default text style (read
  // here: resolving through the templates may add a style, which a save must not do).
  int32_t actualNo = styleNo;
  if (!isText && styleNo == LMDefaultParaTextStyle && Style) {
    const int32_t def = Style->GetParaStyles().Items(item.ParaNo)->GetDefStyleNo();
    actualNo = def >= 0 ? def : 0;
  }
  bool unicode = isText ? item.ItemOptions.Contains(TLMItemOption::lmioUnicode)
                        : Style && actualNo >= 0 && actualNo < Style->GetTextStyles().Count() &&
                              Style->GetTextStyles().Items(actualNo)->GetUnicode();
  TLMRawByteString text;
  if (isText) {
    if (unicode) CheckUnicodeText(item.ItemText);
    text = RawTextCopy(item.ItemText, StartOffs, EndOffs - StartOffs, item.ItemOptions);
  }
  if (!unicode && HasLineEnd(text)) {
    text =
        AnsiToRawUnicode(Data.GetStyleCodePage(Data.GetActualStyleEx(styleNo, item.ParaNo)), text);
    unicode = true;
  }
  const bool hex = unicode && (!Binary || HasParagraphSeparator(text));
  const bool fromStart = StartOffs <= Data.GetOffsBeforeItem(ItemNo);
  const int32_t paraNo =
      (fromStart && StartsParagraph(ItemNo)) || Force ? item.ParaNo : LMFSameParagraph;
  if (fromStart) WriteLMFCheckpoint(item.GetCheckpoint());
  TLMItemOptions options = fromStart ? WrittenOptions(ItemNo) : item.ItemOptions;
  if (unicode) options.Include(TLMItemOption::lmioUnicode);
  Line(TextStyleToLMFField(Style, UseNames, styleNo) + " 1 " +
       ParaStyleToLMFField(Style, UseNames, paraNo) + " " + Str(StoredOptions(options)) + " " +
       Str(hex ? LMFReadTypeUnicodeHex : LMFReadTypeText) + " " + StringToLMFField(item.GetTag()) +
       HintTail(item.GetHint()));
  WriteLMFItemText(Stream, text, unicode, hex);
  ForcedContinuation = false;
}

void TLMFWriter::WriteLMFNonTextItem(int32_t ItemNo, TLMMultiDrawItemPart* Part) {
  TCustomLMItemInfo& item = *Data.GetItem(ItemNo);
  WriteLMFCheckpoint(item.GetCheckpoint());
  // In page saves a marker carries its number itself, as the pages before it are not saved.
  auto* marker = item.StyleNo == ListMarkerStyleNo && (PageScope() || Scope == lmfss_FullInPage)
                     ? dynamic_cast<TLMMarkerItemInfo*>(&item)
                     : nullptr;
  const int32_t oldStartFrom = marker ? marker->StartFrom : 0;
  const bool oldReset = marker && marker->Reset;
  if (marker) {
    marker->StartFrom = marker->Counter;
    marker->Reset = true;
  }
  // The item writes its own options: for the while, those it is written with.
  const TLMItemOptions oldOptions = item.ItemOptions;
  if (!ForcedContinuation) item.ItemOptions = WrittenOptions(ItemNo);
  TLMScopeExit restore([&] {
    item.ItemOptions = oldOptions;
    if (marker) {
      marker->StartFrom = oldStartFrom;
      marker->Reset = oldReset;
    }
  });
  item.SaveLMF(Stream, &Data, ItemNo, GroupParaNo, item.ItemText, Part, ForcedContinuation, SaD);
  ForcedContinuation = false;
}

// ---- The items of the range ----

void TLMFWriter::WriteItems() {
  int32_t first, last, startOffs, endOffs;
  TLMMultiDrawItemPart *startPart, *endPart;
  TCustomLMItemInfo* selected;
  Data.GetSaveBounds(Scope, first, last, startOffs, endOffs, startPart, endPart, selected);
  if (selected) {
    selected->SaveLMFSelection(Stream, &Data, -1, selected->ParaNo);
    return;
  }
  if (first < 0 || last < first) return;
  const bool page = PageScope();
  if (first == last &&
      (startOffs > Data.GetOffsBeforeItem(first) || endOffs < Data.GetOffsAfterItem(first))) {
    WriteLMFTextPart(first, startOffs, endOffs, page);
    return;
  }

  TLMSaveProgress progress;
  if (Root) progress.Start(Data, last - first, lmloLMFWrite);
  const int32_t progressStart = first;

  if (startPart) {
    StartLMFGroup(first, first);
    WriteLMFNonTextItem(first, startPart);
    ++first;
    if (first <= last) startOffs = Data.GetOffsBeforeItem(first);
  } else if (Scope == lmfss_Selection) {
    // A selection inside a list paragraph starts with that paragraph's marker.
    const int32_t paraStart = Data.GetFirstParaItem(first);
    if (paraStart < first && Data.GetItem(paraStart)->StyleNo == ListMarkerStyleNo) {
      StartLMFGroup(paraStart, paraStart);
      WriteLMFNonTextItem(paraStart, nullptr);
      ForcedContinuation = true;
    }
  }
  int32_t heldBack = -1;
  if (endPart) {
    heldBack = last;
    --last;
    if (last >= first) endOffs = Data.GetOffsAfterItem(last);
  }

  for (int32_t i = first; i <= last; ++i) {
    progress.Step(i - progressStart);
    TCustomLMItemInfo& item = *Data.GetItem(i);
    if (i == first) {
      const bool startsAfter = startOffs > Data.GetOffsBeforeItem(i);
      const bool endsPara = i + 1 >= Data.GetItemCount() || Data.IsParaStart(i + 1);
      const bool textLike =
          item.StyleNo >= 0 || (Scope == lmfss_Selection && startsAfter &&
                                item.GetBoolValue(lmbpSwitchToAssStyleNo) && endsPara);
      if (textLike && (startsAfter || page)) {
        WriteLMFTextPart(i, startOffs, Data.GetOffsAfterItem(i), page);
        continue;
      }
      if (item.StyleNo < 0 && startsAfter) continue;
    }
    if (CanJoinLMFTextGroup(i)) {
      ++GroupCount;
      continue;
    }
    if (GroupCount > 0) FlushLMFTextGroup(i);
    StartLMFGroup(i, first);
    if (item.StyleNo >= 0)
      GroupCount = 1;
    else if (!(i == last && endOffs == 0))
      WriteLMFNonTextItem(i, nullptr);
  }

  if (last >= first) {
    TCustomLMItemInfo& lastItem = *Data.GetItem(last);
    if (GroupCount == 0 && Scope == lmfss_Selection && lastItem.StyleNo < 0 &&
        endOffs <= Data.GetOffsBeforeItem(last) && lastItem.GetAssociatedTextStyleNo() >= 0 &&
        lastItem.GetBoolValue(lmbpSwitchToAssStyleNo) && lastItem.ParaStart(false)) {
      // The selection ends with the break of the paragraph before that item.
      WriteLMFTextPart(last, Data.GetOffsBeforeItem(last), endOffs, false);
    } else if (GroupCount > 0 && endOffs < Data.GetOffsAfterItem(last)) {
      if (GroupCount > 1) {
        --GroupCount;
        FlushLMFTextGroup(last);
      }
      GroupCount = 0;
      WriteLMFTextPart(last, Data.GetOffsBeforeItem(last), endOffs, false);
    } else {
      if (GroupCount > 0) FlushLMFTextGroup(last + 1);
      // The pending checkpoint follows the document's last item, whatever its length.
      if (last == Data.GetItemCount() - 1 && endOffs >= Data.GetOffsAfterItem(last))
        WriteLMFCheckpoint(Data.NotAddedCP);
    }
  }
  if (heldBack >= 0) {
    StartLMFGroup(heldBack, first);
    WriteLMFNonTextItem(heldBack, endPart);
  }
}

}  // namespace

// ---- Entry points ----

bool TCustomLMData::SaveLMF(const std::wstring& FileName, bool SelectionOnly, TColor Color,
                            TLMBackgroundData* Background, TLMLayoutInfo* Layout, bool Root) {
  try {
    TFileStream file(FileName, fmCreate);
    return SaveLMFToStream(file, SelectionOnly, Color, Background, Layout, Root);
  } catch (...) {
    return false;
  }
}

bool TCustomLMData::SaveLMFToStream(TStream& Stream, bool SelectionOnly, TColor Color,
                                    TLMBackgroundData* Background, TLMLayoutInfo* Layout,
                                    bool Root) {
  return SaveLMFToStreamEx(Stream, GetLMFSaveScope(SelectionOnly), Color, Background, Layout, Root,
                           nullptr);
}

bool TCustomLMData::SaveLMFToStreamEx(TStream& Stream, TLMFSaveScope SaveScope, TColor Color,
                                      TLMBackgroundData* Background, TLMLayoutInfo* Layout,
                                      bool Root, const TLMScreenAndDevice* sad) {
  if (GetItemCount() == 0) return true;
  try {
    if (SaveScope != lmfss_Selection) DoBeforeSaving();
    TLMFWriter writer(*this, Stream, SaveScope, sad, Root);
    const TLMFOptions options = GetLMFOptions();
    TLMStyle* style = GetLMStyle();
    writer.WriteLMFVersion();
    if (Root) writer.WriteLMFUnitsSection();
    if (SaveScope != lmfss_Selection && options.Contains(lmfoSaveBack))
      writer.WriteLMFBackground(Color, Background);
    if (Root && style) {
      const bool textStyles = options.Contains(lmfoSaveTextStyles);
      const bool paraStyles = options.Contains(lmfoSaveParaStyles);
      if (textStyles && paraStyles && UseStyleTemplates() &&
          (!style->GetMainLMStyle() || style->SaveStyleTemplatesForNonMain)) {
        writer.WriteLMFCollectionSection(TLMFSection::StyleTemplates, style->GetStyleTemplates());
        style->UpdateModifiedProperties();
      }
      if (textStyles)
        writer.WriteLMFCollectionSection(TLMFSection::TextStyles, style->GetTextStyles());
      if (paraStyles) {
        writer.WriteLMFCollectionSection(TLMFSection::ParaStyles, style->GetParaStyles());
        writer.WriteLMFCollectionSection(TLMFSection::ListStyles, style->GetListStyles());
      }
    }
    if (Root && options.Contains(lmfoSaveDocProperties) && !writer.PageScope()) {
      writer.WriteLMFDocProperties();
      writer.WriteLMFDocParameters();
    }
    if (writer.PageScope() && Layout) writer.WritePageLayout(*Layout);
    if (SaveScope != lmfss_Selection) writer.WriteLMFExtraDocuments();
    if (SaveScope != lmfss_Selection && options.Contains(lmfoSaveLayout) && Layout)
      writer.WriteLMFLayoutSection(*Layout);
    if (SaveScope == lmfss_Selection)
      if (TCustomLMData* chosen = GetChosenLMData(); chosen && chosen != this)
        return chosen->SaveLMFToStreamEx(Stream, lmfss_Selection, clNone, nullptr, nullptr, false,
                                         sad);
    writer.WriteItems();
    return true;
  } catch (const EControlFreed&) {
    // A handler freed the document's control: nothing is left to write for.
    throw;
  } catch (...) {
    return false;
  }
}

void TCustomLMData::SaveLMFSubDocBlock(TStream& Stream) {
  WriteLMFSubDocBlock(Stream, *this, [&](TStream& S) {
    return GetLMData()->SaveLMFToStream(S, false, clNone, nullptr, nullptr, false);
  });
}

void WriteLMFSubDocBlock(TStream& Stream, TCustomLMData& Data,
                         const std::function<bool(TStream&)>& Save) {
  const int64_t lengthPos = Stream.GetPosition();
  const int32_t placeholder = 0;
  Stream.WriteBuffer(&placeholder, 4);
  {
    // The block is binary data inside its holder's body, which a text file already writes as
    // hexadecimal: written as text itself, each level of tables nested in cells would double its
    // bytes again (a 3 KB document of 32 levels gave hundreds of megabytes).
    const TLMFOptions saved = Data.GetLMFOptions();
    Data.SetLMFOptions(saved - TLMFOptions{lmfoSaveBack} + TLMFOptions{lmfoSaveBinary});
    TLMScopeExit restore([&] { Data.SetLMFOptions(saved); });
    if (!Save(Stream)) throw EWriteError("Stream write error");
  }
  const int64_t end = Stream.GetPosition();
  const auto length = static_cast<int32_t>(end - lengthPos - 4);
  Stream.SetPosition(lengthPos);
  Stream.WriteBuffer(&length, 4);
  Stream.SetPosition(end);
}

}  // namespace lectara
