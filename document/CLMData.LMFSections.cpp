// The document sections of LMF data (styles, style templates and their names, layout, document
// properties and parameters, markers, extra documents, units) and the background record, applied
// to the document and its style sheet as far as the read and its options allow.
#include "document/CLMData.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "document/CLMData.LMFReader.h"
#include "document/CLMData.LayoutInfo.h"
#include "document/LMBack.Data.h"
#include "document/LMDocParams.h"
#include "document/LMFFormat.h"
#include "document/LMFMisc.h"
#include "document/LMMarkerItem.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFMisc.Hex.h"
#include "foundation/LMTypes.h"
#include "platform/Collections.h"
#include "platform/Filer.h"
#include "platform/Graphics.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {

// Puts a value back when the scope ends, whichever way it ends.
template <class T>
class TRestoreValue {
 public:
  // FOld copies the place in the initializer list, before the constructor body overwrites it.
  // Passing the place's own current value makes a plain guard that changes nothing now and undoes
  // later changes.
  TRestoreValue(T& place, T value) : FPlace(place), FOld(place) { place = value; }
  ~TRestoreValue() { FPlace = FOld; }
  TRestoreValue(const TRestoreValue&) = delete;
  TRestoreValue& operator=(const TRestoreValue&) = delete;

 private:
  // A reference, so the place must be declared before the guard and outlive it.
  T& FPlace;
  T FOld;
};

// Relies on the order of the enumeration: a value above lmf_sInsertMerge counts as lmf_sIgnore, so
// the callers need not handle unknown modes.
TLMFReaderStyleMode CheckedMode(TLMFReaderStyleMode mode) {
  return mode <= lmf_sInsertMerge ? mode : lmf_sIgnore;
}

}  // namespace

// Turns the data line of a section into a stream of bytes. Binary lines are copied as they are and
// always succeed; for text lines the result tells whether the hexadecimal was valid, and each
// caller decides whether a false is fatal.
bool TLMFReader::DecodeSectionLine(const TLMRawByteString& line, TLMMemoryStream& memory) {
  if (Header.ReadType == LMFReadTypeBinary) {
    memory.SetSize(static_cast<int32_t>(line.size()));
    // memcpy needs valid pointers even for a size of zero, so an empty line skips it and gives an
    // empty stream.
    if (!line.empty()) std::memcpy(memory.Memory(), line.data(), line.size());
    memory.SetPosition(0);
    return true;
  }
  return HexToMemoryStream(line, memory);
}

void TLMFReader::ReadLMFSection(const TLMRawByteString& line) {
  const int32_t lineNo = Header.DataRead;
  // The next line of the record is a binary block.
  if (lineNo == 0 && Header.ReadType == LMFReadTypeBinary && Header.DataCount > 1)
    Mode = rmBeforeBinary;
  // The same flag decides whether styles are replaced, so an inserted stream leaves the target's
  // layout, properties, markers, parameters and extra documents alone.
  const bool loading = AllowReplaceStyles;
  switch (static_cast<TLMFSection>(Header.ExtraValue)) {
    case TLMFSection::Units:
      if (lineNo == 0) {
        // The range is tested before the cast, so that Header.PUnits receives nothing but a valid
        // unit. The writer puts this section ahead of the style sections, which compare the file's
        // units with the sheet's.
        const int32_t units = StrToIntA(line);
        if (units < lmstuPixels || units > lmstuTwips) Fail();
        *Header.PUnits = static_cast<TLMStyleUnits>(units);
      }
      break;
    case TLMFSection::TextStyles:
    case TLMFSection::ParaStyles:
    case TLMFSection::ListStyles:
      if (lineNo == 1) ReadLMFStyleSection(Header.ExtraValue, line);
      break;
    case TLMFSection::Layout:
      if (lineNo == 1 && Layout && loading && HasOption(lmfoLoadLayout)) {
        if (Header.ReadType == LMFReadTypeBinary)
          Layout->LoadBinary(line);
        else
          Layout->LoadText(line);
        // The marker's list number counts in the file's list styles. After a merge the map turns
        // it into a number of the sheet: with a map of {4, 7}, 1 becomes 7, while 2 lies past the
        // end and becomes -1. Without a map the number stands.
        if (Layout->FirstParaAborted != 0 && Layout->FirstMarkerListNo >= 0)
          if (const TLMIntegerList* map = PListMapping->get()) {
            const int32_t no = Layout->FirstMarkerListNo;
            Layout->FirstMarkerListNo = no < map->Count() ? map->Get(no) : -1;
          }
      }
      break;
    case TLMFSection::DocProperties:
      // Each line is one property, added to those already in the list.
      if (loading && HasOption(lmfoLoadDocProperties))
        if (TStringList* props = Data.GetDocProperties())
          props->Add(LMFStringToUnicode(line, Header.UTF8Strings));
      break;
    case TLMFSection::MarkerList:
      if (lineNo == 1 && loading && HasOption(lmfoLoadLayout))
        if (TLMMarkerList* markers = Data.GetPrevMarkers())
          ReadLMFMarkerListSection(*markers, line);
      break;
    case TLMFSection::DocParameters:
      if (loading && HasOption(lmfoLoadDocProperties))
        if (TLMDocParameters* params = Data.GetDocParameters(true))
          params->ReadProperyFromString(line, Header.UTF8Strings);
      break;
    case TLMFSection::ExtraDocument:
      if (lineNo == 0) {
        Header.ClassName.clear();
        if (loading && HasOption(lmfoLoadDocProperties))
          Header.ClassName = LMFStringToUnicode(line, Header.UTF8Strings);
      } else if (lineNo == 1 && loading) {
        ReadLMFExtraDocument(line);
      }
      break;
    case TLMFSection::StyleTemplates:
      if (lineNo == 1) ReadLMFStyleTemplates(line);
      break;
    case TLMFSection::StyleTemplateNames:
      ReadLMFStyleTemplateName(line);
      break;
    default:
      break;  // a section of a later version: its lines are skipped
  }
}

void TLMFReader::ReadLMFMarkerListSection(TLMMarkerList& markers, const TLMRawByteString& line) {
  // The list owns the markers loaded into it: a second section replaces the first one's.
  markers.FreeMarkers();
  if (Header.ReadType == LMFReadTypeBinary)
    markers.LoadBinary(line, &Data);
  else
    markers.LoadText(line, &Data);
  // List numbers are translated as for the layout: a negative one means no list style and is kept,
  // one beyond the map becomes -1.
  if (const TLMIntegerList* map = PListMapping->get())
    for (int32_t i = 0; i < markers.Count(); ++i) {
      TLMMarkerItemInfo* marker = markers.Item(i);
      if (marker->ListNo >= 0)
        marker->ListNo = marker->ListNo < map->Count() ? map->Get(marker->ListNo) : -1;
    }
}

// Loads the content into an extra document that the enclosing document already has under that
// name. None is created: an unknown name, or an entry that holds no document, is skipped.
void TLMFReader::ReadLMFExtraDocument(const TLMRawByteString& line) {
  TStrings* docs = Data.GetExtraDocuments();
  if (!docs || Header.ClassName.empty()) return;
  const int i = docs->IndexOf(Header.ClassName);
  if (i < 0) return;
  // dynamic_cast gives null both for a null object and for one of another class, so the single
  // test of doc below covers both.
  auto* doc = dynamic_cast<TCustomLMData*>(docs->GetObject(i));
  // A document never reads itself inside its own read; nor do extra documents nest for ever.
  if (!doc || doc == &Data || LMFNestedReadDepth() > LMFMaxNestedReads) return;
  TLMMemoryStream memory;
  // Bad hexadecimal drops this extra document alone, whereas in a style section it fails the read.
  if (!DecodeSectionLine(line, memory)) return;
  memory.SetPosition(0);
  // Receives a colour that is not used afterwards; the templates and names passed on below are
  // those of the enclosing read.
  TColor color = clNone;
  // An extra document that does not load leaves the enclosing read going.
  try {
    doc->LoadLMFFromStream(memory, color, nullptr, nullptr, Header.StyleTemplates,
                           Header.StyleTemplateNames);
  } catch (...) {
  }
}

// ---- Styles ------------------------------------------------------------------------------

void TLMFReader::ReadLMFStyleSection(int32_t subtype, const TLMRawByteString& line) {
  // The styles are read into a temporary collection, linked to templates, and only then assigned
  // or merged, so the target collection sees nothing until reading and linking are complete.
  const auto section = static_cast<TLMFSection>(subtype);
  if (section != TLMFSection::ListStyles) {
    // When loading, the sheet may change to the file's units. The second test comes after that, so
    // the warning is given only for units that still differ, in which case the read styles are
    // converted instead.
    if (AllowReplaceStyles && HasOption(lmfoCanChangeUnits) && FileUnits() != Style->Units)
      Style->ConvertToDifferentUnits(FileUnits());
    if (FileUnits() != Style->Units) AddWarning(lmfwConvUnits);
  }
  // List styles have no mode of their own and follow the one for paragraph styles.
  const TLMFReaderStyleMode mode =
      CheckedMode(section == TLMFSection::TextStyles ? Data.GetLMFTextStylesReadMode()
                                                     : Data.GetLMFParaStylesReadMode());
  // The read styles belong to no style sheet, so that they convert from the file's units.
  std::unique_ptr<TCustomLMInfos> read;
  TCustomLMInfos* target = nullptr;
  PLMIntegerList mapping = nullptr;
  switch (section) {
    case TLMFSection::TextStyles:
      read = std::make_unique<TFontInfos>(Style->GetTextStyleClass(), nullptr);
      target = &Style->GetTextStyles();
      mapping = PTextMapping;
      break;
    case TLMFSection::ParaStyles:
      read = std::make_unique<TParaInfos>(Style->GetParaStyleClass(), nullptr);
      target = &Style->GetParaStyles();
      mapping = PParaMapping;
      break;
    default:
      read = std::make_unique<TLMListInfos>(Style->GetListStyleClass(), nullptr);
      target = &Style->GetListStyles();
      mapping = PListMapping;
      break;
  }
  ReadLMFStyleCollection(*read, mode, line);
  // Linking rewrites template ids in the read styles, so it must precede ApplyReadStyles, which
  // hands those ids to the sheet. List styles are not linked.
  if (section == TLMFSection::TextStyles) LinkReadTextStylesToTemplates(*read);
  if (section == TLMFSection::ParaStyles) LinkReadParaStylesToTemplates(*read);
  ApplyReadStyles(*target, *read, mapping, mode, section == TLMFSection::TextStyles);
}

void TLMFReader::ReadLMFStyleCollection(TCustomLMInfos& collection, TLMFReaderStyleMode mode,
                                        const TLMRawByteString& line) {
  // An ignored or empty section leaves the collection empty, and ApplyReadStyles then returns
  // without touching the sheet.
  if (mode == lmf_sIgnore || line.empty()) return;
  TLMMemoryStream memory;
  if (!DecodeSectionLine(line, memory)) Fail();
  if (memory.GetSize() == 0) return;
  // The size test above makes byte 0 readable. The position is set back to 0 afterwards, as the
  // reader must meet the marker itself.
  if (static_cast<const uint8_t*>(memory.Memory())[0] != LMFCollectionMarker) Fail();
  memory.SetPosition(0);
  // Set to its own value: the guard is there to restore the flag if streaming the styles changes
  // it.
  TRestoreValue<bool> unicode(Style->DefaultUnicodeStyles, Style->DefaultUnicodeStyles);
  auto* lists = dynamic_cast<TLMListInfos*>(&collection);
  TPersistent* noData = nullptr;
  // List styles need the document at hand while they stream. For other collections the guard works
  // on the local noData instead; it has the same pointer type, so the conditional expression
  // yields a variable the guard can refer to.
  TRestoreValue<TPersistent*> listData(lists ? lists->FLMData : noData,
                                       lists ? static_cast<TPersistent*>(&Data) : nullptr);
  TReader reader(memory);
  reader.OnError = [this](TReader& r, const std::wstring& message, bool& handled) {
    Data.OnStyleReaderError(r, message, handled);
  };
  reader.ReadCollection(collection);
  // Done once the whole collection is in, since the values are streamed in the file's units.
  if (FileUnits() != Style->Units) collection.ConvertToDifferentUnits(Style->Units);
  if (auto* text = dynamic_cast<TFontInfos*>(&collection)) GiveFontNames(*text);
}

void TLMFReader::GiveFontNames(TFontInfos& styles) {
  // A style without a font name is written without one and reads back with the name a new
  // style has: it takes that name now, so that what was read saves as it reads back.
  std::wstring initial;
  for (int i = 0; i < styles.Count(); ++i) {
    TFontInfo& style = *styles.Items(i);
    if (!style.GetFontName().empty()) continue;
    // Looked up when the first unnamed style is met, from a style added to a temporary collection.
    // The name is copied into initial before that collection is destroyed at the end of the
    // statement.
    if (initial.empty())
      initial = TFontInfos(Style->GetTextStyleClass(), nullptr).Add()->GetFontName();
    style.SetFontName(initial);
  }
}

void TLMFReader::ApplyReadStyles(TCustomLMInfos& target, TCustomLMInfos& read,
                                 PLMIntegerList mapping, TLMFReaderStyleMode mode,
                                 bool textStyles) {
  // A map that already exists also ends it here: a second collection of the same kind is not
  // merged, so numbers already translated through the first map stay valid.
  if (read.Count() == 0 || mode == lmf_sIgnore || *mapping) return;
  if (AllowReplaceStyles) {
    auto* lists = dynamic_cast<TLMListInfos*>(&target);
    bool noFlag = false;
    // List styles may take over their ids during this assignment alone. For other collections the
    // guard sets the local noFlag, which has no effect.
    TRestoreValue<bool> allowIds(lists ? lists->FLumetraAllowAssignListID : noFlag, true);
    target.Assign(&read);
    // The items refer to styles by number, so this has to follow the replacement of the collection
    // those numbers count in.
    ConformItemsToSheet();
    return;
  }
  *mapping = std::make_unique<TLMIntegerList>();
  // The map is filled with the new number of each read style. Paragraph and list styles also refer
  // to text styles and get the text map for that, so the text section should come first, as the
  // writer orders it; otherwise that map is null.
  target.MergeWith(read, mode == lmf_sInsertMap ? lms_merge_Map : lms_merge_SmartMerge, **mapping,
                   textStyles ? nullptr : PTextMapping->get(), &Data);
}

// ---- Style templates ---------------------------------------------------------------------

bool TLMFReader::GetReadStyleTemplateName(TLMStyleTemplateId id, std::wstring& name) {
  // The list keeps each template's id in the object slot of its name, as an integer cast to a
  // pointer that is not dereferenced. The first entry with the id wins.
  TStringList* names = Header.StyleTemplateNames;
  if (!names) return false;
  for (int i = 0; i < names->Count(); ++i)
    if (reinterpret_cast<intptr_t>(names->GetObject(i)) == id) {
      name = names->Get(i);
      return true;
    }
  return false;
}

void TLMFReader::FindStyleTemplateForRead(TLMStyleTemplateId id, TLMStyleTemplate*& source,
                                          TLMStyleTemplate*& target) {
  // The file's template is named by the name list when one was read, else by the read
  // templates; the sheet's template of that name is the answer.
  source = Header.StyleTemplates ? Header.StyleTemplates->FindItemById(id) : nullptr;
  std::wstring name;
  bool named = GetReadStyleTemplateName(id, name);
  // Once a name list exists it alone decides: an id it lacks gives no target, even if a read
  // template has that id. When only names were read, source stays null although target may be
  // found.
  if (!named && !Header.StyleTemplateNames && source) {
    name = source->GetName();
    named = true;
  }
  target = named ? Style->GetStyleTemplates().FindItemByName(name) : nullptr;
}

// Concerns insertion only; a load is never reported as ignoring the file's templates.
bool TLMFReader::IgnoresSourceTemplates() {
  return !AllowReplaceStyles && Data.StyleTemplateInsertMode() == lmstimIgnoreSourceStyleTemplates;
}

void TLMFReader::FindParaStyleTemplateForRead(TLMStyleTemplateId id, TLMStyleTemplate*& source,
                                              TLMStyleTemplate*& target) {
  source = nullptr;
  target = nullptr;
  if (!IgnoresSourceTemplates()) FindStyleTemplateForRead(id, source, target);
  // Paragraph styles fall back to the Normal template, both for an unknown id and when the source
  // templates are ignored. Text styles have no such fallback.
  if (!target) target = Style->GetStyleTemplates().GetNormalStyleTemplate();
}

void TLMFReader::FindTextStyleTemplateForRead(bool jump, TLMStyleTemplateId id,
                                              TLMStyleTemplate*& source,
                                              TLMStyleTemplate*& target) {
  source = nullptr;
  target = nullptr;
  // With the source templates ignored, a hyperlink style still takes the sheet's own Hyperlink
  // template and other text styles take none.
  if (!IgnoresSourceTemplates())
    FindStyleTemplateForRead(id, source, target);
  else if (jump)
    target = Style->GetStyleTemplates().FindItemByName(L"Hyperlink");
}

// Needs merge mode for text and paragraph styles alike; if either is mapped or ignored, no
// templates are linked.
bool TLMFReader::TemplateLinkingActive() {
  return Data.UseStyleTemplates() &&
         CheckedMode(Data.GetLMFTextStylesReadMode()) == lmf_sInsertMerge &&
         CheckedMode(Data.GetLMFParaStylesReadMode()) == lmf_sInsertMerge;
}

bool TLMFReader::AppliesTemplates() {
  // A loaded document takes its styles as they are unless template names came with them; an
  // inserted stream takes the target's formatting only when asked to.
  const bool loading = AllowReplaceStyles;
  // Loading with template names applies the templates and loading without them does not; when
  // inserting, the insert mode alone decides.
  return !(loading && !Header.StyleTemplateNames) &&
         (loading || Data.StyleTemplateInsertMode() == lmstimUseTargetFormatting);
}

bool TLMFReader::StyleTemplatesApply() {
  return TemplateLinkingActive() &&
         Data.StyleTemplateInsertMode() != lmstimIgnoreSourceStyleTemplates;
}

void TLMFReader::LinkReadParaStylesToTemplates(TCustomLMInfos& read) {
  const bool loading = AllowReplaceStyles;
  // Loading with the file's templates at hand keeps the ids as they were read.
  if (loading && Header.StyleTemplates) return;
  const bool active = TemplateLinkingActive();
  for (int i = 0; i < read.Count(); ++i) {
    auto* style = dynamic_cast<TParaInfo*>(read.GetItem(i));
    if (!style) continue;
    // Without linking, an id from another document means nothing in the target sheet, so an
    // insertion clears it to -1. A load keeps it.
    if (!active) {
      if (!loading) style->SetStyleTemplateId(-1);
      continue;
    }
    TLMStyleTemplate *source = nullptr, *target = nullptr;
    FindParaStyleTemplateForRead(style->GetStyleTemplateId(), source, target);
    if (!target) {
      style->SetStyleTemplateId(-1);
      continue;
    }
    style->SetStyleTemplateId(target->GetId());
    const bool apply = AppliesTemplates();
    if (apply) {
      // Without a name list, the style is compared with its source template, which may be null,
      // while it still has the properties it was read with. That is why this comes before the
      // target is applied.
      if (!Header.StyleTemplateNames)
        TLMStyleTemplate::UpdateModifiedParaStyleProperties(source, *style);
      TLMStyleTemplate::ApplyToParaStyle(target, *style);
    }
  }
}

// Works as for paragraph styles, but a text style carries two ids, its own template's and the
// paragraph template's, and both are resolved before either is applied.
void TLMFReader::LinkReadTextStylesToTemplates(TCustomLMInfos& read) {
  const bool loading = AllowReplaceStyles;
  if (loading && Header.StyleTemplates) return;
  const bool active = TemplateLinkingActive();
  for (int i = 0; i < read.Count(); ++i) {
    auto* style = dynamic_cast<TFontInfo*>(read.GetItem(i));
    if (!style) continue;
    if (!active) {
      if (!loading) {
        style->SetStyleTemplateId(-1);
        style->SetParaStyleTemplateId(-1);
      }
      continue;
    }
    TLMStyleTemplate *source = nullptr, *target = nullptr;
    TLMStyleTemplate *paraSource = nullptr, *paraTarget = nullptr;
    FindTextStyleTemplateForRead(style->GetJump(), style->GetStyleTemplateId(), source, target);
    // Ids of 0 or below name no template: the lookup is skipped and the id becomes -1.
    if (style->GetParaStyleTemplateId() > 0)
      FindTextStyleTemplateForRead(false, style->GetParaStyleTemplateId(), paraSource, paraTarget);
    style->SetParaStyleTemplateId(paraTarget ? paraTarget->GetId() : -1);
    // A text template equal to the paragraph template adds nothing.
    if (target && target == paraTarget) target = nullptr;
    style->SetStyleTemplateId(target ? target->GetId() : -1);
    // From here one of the two may still be null, for example when the text template was dropped
    // as equal to the paragraph template.
    if (!target && !paraTarget) continue;
    const bool apply = AppliesTemplates();
    if (apply) {
      if (!Header.StyleTemplateNames)
        TLMStyleTemplate::UpdateModifiedTextStyleProperties(source, *style, paraSource);
      TLMStyleTemplate::ApplyToTextStyle(target, *style, paraTarget);
    }
  }
}

void TLMFReader::ReadLMFStyleTemplates(const TLMRawByteString& line) {
  if (!StyleTemplatesApply()) return;
  // Templates from an earlier section, or given by the caller: a second set is damaged data.
  if (Header.StyleTemplates) Fail();
  // The reader owns the collection, and Header.StyleTemplates points to it so that the style
  // sections that follow can find their source templates. It also marks the section as seen.
  OwnStyleTemplates = std::make_unique<TLMStyleTemplateCollection>(nullptr);
  Header.StyleTemplates = OwnStyleTemplates.get();
  TLMStyleTemplateCollection& sheet = Style->GetStyleTemplates();
  // A load discards the sheet's templates even when the section turns out to be empty.
  if (AllowReplaceStyles) sheet.Clear();
  TLMMemoryStream memory;
  if (!DecodeSectionLine(line, memory)) Fail();
  if (memory.GetSize() > 0) {
    if (static_cast<const uint8_t*>(memory.Memory())[0] != LMFCollectionMarker) Fail();
    memory.SetPosition(0);
    TReader reader(memory);
    reader.OnError = [this](TReader& r, const std::wstring& message, bool& handled) {
      Data.OnStyleReaderError(r, message, handled);
    };
    reader.ReadCollection(*OwnStyleTemplates);
  }
  // Units and references are settled in the read collection before the sheet takes anything from
  // it.
  if (FileUnits() != Style->Units) OwnStyleTemplates->ConvertToDifferentUnits(Style->Units);
  OwnStyleTemplates->UpdateReferences();
  if (AllowReplaceStyles)
    sheet.AssignStyleTemplates(*OwnStyleTemplates, true);
  else
    sheet.MergeWith(*OwnStyleTemplates, nullptr);
}

void TLMFReader::ReadLMFStyleTemplateName(const TLMRawByteString& line) {
  if (!StyleTemplatesApply()) return;
  const int32_t lineNo = Header.DataRead;
  if (lineNo == 0) {
    if (Header.StyleTemplateNames) Fail();
    OwnStyleTemplateNames = std::make_unique<TStringList>();
    Header.StyleTemplateNames = OwnStyleTemplateNames.get();
  }
  TStringList* names = OwnStyleTemplateNames.get();
  if (!names || Header.StyleTemplateNames != names) return;
  if (lineNo % 2 == 0) {
    names->Add(LMFStringToUnicode(line, Header.UTF8Strings));
  } else if (lineNo / 2 < names->Count()) {
    const int32_t id = StrToIntA(line);
    // The id is stored as a pointer value, the form GetReadStyleTemplateName compares with.
    names->PutObject(lineNo / 2, reinterpret_cast<TObject*>(static_cast<intptr_t>(id)));
  }
}

// ---- Background ----------------------------------------------------------------------------

void TLMFReader::ReadLMFBackgroundLine(const TLMRawByteString& line) {
  const int32_t lineNo = Header.DataRead;
  if (lineNo == 0) {
    if (Header.ReadType == LMFReadTypeBinary && Header.DataCount > 1) Mode = rmBeforeBinary;
    return;
  }
  // The picture is taken whenever the options ask for backgrounds, also from a stream that is
  // inserted; the colour and the style came with the header, and only when loading.
  if (HasOption(lmfoLoadBack)) {
    // Without a background to fill, the picture is still decoded, into a bitmap that is thrown
    // away, so that damaged hexadecimal fails the read either way.
    std::unique_ptr<TBitmap> scratch;
    TBitmap* bitmap = nullptr;
    if (Background) {
      if (!Background->GetBitmap()) Background->SetImage(std::make_unique<TBitmap>());
      bitmap = Background->GetBitmap();
    } else {
      scratch = std::make_unique<TBitmap>();
      bitmap = scratch.get();
    }
    if (Header.ReadType == LMFReadTypeBinary)
      LoadGraphicFromBytes(line, *bitmap);
    else if (!LoadGraphicFromHex(line, *bitmap))
      Fail();
  }
  // Set whether or not the picture was wanted, so any further lines of the record are passed over.
  ReadState = rstSkip;
}

// ---- Error handler of style streams ------------------------------------------------------

void TCustomLMData::OnStyleReaderError(TReader& /*Reader*/, const std::wstring& /*Message*/,
                                       bool& Handled) {
  // Shared by the readers of styles and of style templates. Setting Handled lets the stream reader
  // carry on after the error, so it costs a warning and not the whole read.
  AddLMFWarning(*this, lmfwUnknownStyleProperties);
  Handled = true;
}

}  // namespace lectara
