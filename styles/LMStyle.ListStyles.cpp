// List styles: marker fonts, levels with their stream properties, comparison and likeness,
// list ids and the searches of the list style collection.
#include "styles/LMStyle.ListStyles.h"

#include <algorithm>
#include <array>
#include <vector>

#include "foundation/LMFMisc.Hex.h"
#include "foundation/LMUni.h"
#include "platform/StrUtils.h"
#include "platform/SysUtils.Random.h"

namespace lectara {

namespace {

constexpr wchar_t DefaultFormatString[] = L"\u00B7";

// Hex digits are ASCII; anything else cannot decode and becomes a character that stops it.
std::string NarrowHex(const std::wstring& text) {
  // A plain cast would cut wide characters to their low byte: U+0141 would become 0x41, the letter
  // A, and pass for a hex digit. Such characters stay as the question mark filled in here.
  std::string out(text.size(), '?');
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] < 0x80) out[i] = static_cast<char>(text[i]);
  return out;
}

// Absent fonts count as the default font.
bool FontsEqual(const TLMListLevel& a, const TLMListLevel& b) {
  // FontExists is asked first because GetFont would create a font, and a comparison should not
  // change the levels.
  const bool aDefault = !a.FontExists() || a.GetFont()->IsDefault();
  const bool bDefault = !b.FontExists() || b.GetFont()->IsDefault();
  // If either font is the default one, they are equal only if both are; the full comparison runs
  // only for two fonts that differ from the default.
  if (aDefault || bDefault) return aDefault == bDefault;
  return a.GetFont()->IsEqual(*b.GetFont());
}

std::vector<uint8_t> SavedBytes(TGraphic& graphic) {
  TMemoryStream s;
  graphic.SaveToStream(s);
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  // An empty stream gives an empty vector, as the range then has zero length.
  return std::vector<uint8_t>(p, p + s.GetSize());
}

// Pictures equal: both empty, or graphics of equal size whose saved bytes are equal.
bool PicturesEqual(const TLMListLevel& a, const TLMListLevel& b) {
  // Past this test both levels have a graphic, which the dereferences below rely on.
  if (!a.HasPicture() || !b.HasPicture()) return a.HasPicture() == b.HasPicture();
  TGraphic& ga = *a.GetPicture()->GetGraphic();
  TGraphic& gb = *b.GetPicture()->GetGraphic();
  // The sizes come first because they are cheap; the graphics are written to memory only when
  // width and height agree.
  return ga.GetWidth() == gb.GetWidth() && ga.GetHeight() == gb.GetHeight() &&
         SavedBytes(ga) == SavedBytes(gb);
}

}  // namespace

// ---- TLMMarkerFont ----

TClass TLMMarkerFont::StaticClass() {
  using C = TLMMarkerFont;
  using P = TPublished<C>;
  // The table is built once, on the first call, and later calls return the same address, so the
  // class can be identified by that pointer.
  static const TMetaClass meta = TMetaClass::Make<C, TFont>(
      "TLMMarkerFont", {P::Charset("Charset", &C::GetCharset, &C::SetCharset, 1),
                        P::Color("Color", &C::GetColor, &C::SetColor, clWindowText),
                        P::Int("Height", &C::GetHeight, &C::SetHeight).StoredBy(&C::IsHeightStored),
                        P::Str("Name", &C::GetName, &C::SetName).StoredBy(&C::IsNameStored),
                        P::Set("Style", &C::GetStyle, &C::SetStyle)});
  return &meta;
}

TLMMarkerFont::TLMMarkerFont() {
  // These values must agree with IsDefault: a level without a font is compared as if it had this
  // one, and GetFont creates it on demand.
  SetName(L"Arial");
  SetSize(8);
}

bool TLMMarkerFont::IsEqual(const TFont& font) const {
  // The font name is compared without regard to case, so "Arial" and "ARIAL" are equal; the other
  // values must match exactly.
  return GetHeight() == font.GetHeight() && GetStyle() == font.GetStyle() &&
         GetColor() == font.GetColor() && GetCharset() == font.GetCharset() &&
         AnsiSameText(GetName(), font.GetName());
}

bool TLMMarkerFont::IsDefault() const {
  return GetSize() == 8 && GetColor() == clWindowText && GetCharset() == DEFAULT_CHARSET &&
         GetStyle().Empty() && AnsiSameText(GetName(), L"Arial");
}

// ---- TLMListLevel ----

TClass TLMListLevel::StaticClass() {
  using C = TLMListLevel;
  using P = TPublished<C>;
  // Marks the two format strings as not to be written as plain properties. They remain readable
  // under these names, while DefineProperties writes them in hex.
  auto never = [](const TObject&) { return false; };
  static const TMetaClass meta = TMetaClass::Make<C, TCollectionItem>(
      "TLMListLevel",
      {
          P::Enum("ListType", &C::GetListType, &C::SetListType, lmlstBullet),
          P::Int("StartFrom", &C::GetStartFrom, &C::SetStartFrom, 1),
          P::Int("ImageIndex", &C::GetImageIndex, &C::SetImageIndex, 0),
          [&] {
            TPropInfo p = P::Str("FormatString", &C::GetFormatString, &C::SetFormatString);
            p.Stored = never;
            return p;
          }(),
          [&] {
            TPropInfo p = P::Str("FormatStringW", &C::GetFormatStringW, &C::SetFormatStringW);
            p.Stored = never;
            return p;
          }(),
          P::Int("LeftIndent", &C::GetLeftIndent, &C::SetLeftIndent, 0),
          P::Int("FirstIndent", &C::GetFirstIndent, &C::SetFirstIndent, 10),
          P::Int("MarkerIndent", &C::GetMarkerIndent, &C::SetMarkerIndent, 0),
          P::Enum("MarkerAlignment", &C::GetMarkerAlignment, &C::SetMarkerAlignment, lmmaLeft),
          P::Object("Picture", &C::GetPicture).StoredBy(&C::PictureExists),
          P::Object("Font", &C::GetFont).StoredBy(&C::FontExists),
          P::Set("Options", &C::GetOptions, &C::SetOptions,
                 TLMListLevelOptions{lmloContinuous, lmloLevelReset}),
      });
  return &meta;
}

TLMListLevel::TLMListLevel(TCollection* collection) : TCollectionItem(collection) {}

TLMListLevel::~TLMListLevel() = default;

void TLMListLevel::Assign(const TPersistent* source) {
  const auto* s = dynamic_cast<const TLMListLevel*>(source);
  // The cast also fails for a null source, so both null and foreign classes are left to the base
  // class.
  if (!s) {
    TCollectionItem::Assign(source);
    return;
  }
  FListType = s->FListType;
  FStartFrom = s->FStartFrom;
  // Only the pointer is copied: both levels then refer to the same image list.
  FImageList = s->FImageList;
  FImageIndex = s->FImageIndex;
  FFormatString = s->FFormatString;
  FFormatStringW = s->FFormatStringW;
  FLeftIndent = s->FLeftIndent;
  FFirstIndent = s->FFirstIndent;
  FMarkerIndent = s->FMarkerIndent;
  FMarkerAlignment = s->FMarkerAlignment;
  // The fields are passed instead of calling GetPicture and GetFont, which would create missing
  // objects in the source. A null pointer clears the picture or font here too, so absent stays
  // absent.
  SetPicture(s->FPicture.get());
  SetFont(s->FFont.get());
  FOptions = s->FOptions;
}

std::wstring TLMListLevel::GetDisplayName() const {
  static constexpr std::array<const wchar_t*, 10> TypeNames = {
      L"bullet",   L"pic",      L"image-list",         L"1,2,3",         L"a,b,c", L"A,B,C",
      L"i,ii,iii", L"I,II,III", L"image-list counter", L"unicode bullet"};
  // The array is indexed by the list type, so its order must follow the enumeration; at() throws
  // for a value past the tenth. The numbers are left, marker and first line indent: type index 3
  // with 48, 24 and 10 reads "1,2,3 48/24/10".
  return std::wstring(TypeNames.at(FListType)) + L" " + std::to_wstring(FLeftIndent) + L"/" +
         std::to_wstring(FMarkerIndent) + L"/" + std::to_wstring(FFirstIndent);
}

TLMListInfo* TLMListLevel::GetListInfo() const {
  // Null for a level without a collection, or in a collection not owned by a list style.
  return GetCollection() ? dynamic_cast<TLMListInfo*>(GetCollection()->GetOwner()) : nullptr;
}

TPersistent* TLMListLevel::StreamingLMData() const {
  // Climbs from the level to its list style, then to the collection of list styles, which holds
  // the pointer. A break at any step gives null, and then the image list tag is not written.
  const TLMListInfo* list = GetListInfo();
  const auto* lists = list ? dynamic_cast<const TLMListInfos*>(list->GetCollection()) : nullptr;
  return lists ? lists->FLMData : nullptr;
}

void TLMListLevel::DefineProperties(TFiler& filer) {
  TCollectionItem::DefineProperties(filer);
  TPersistent* lmData = StreamingLMData();
  // An image list cannot be streamed as a pointer, so its Tag stands for it, and the owner of the
  // style collection turns the tag back into a list on loading. The write condition also guards
  // the writer, which dereferences FImageList.
  filer.DefineProperty(
      "ILTag",
      [this](TReader& r) {
        // Read before looking for a source, so that the reader moves past the value even when
        // nothing can resolve it.
        const int32_t tag = r.ReadInteger();
        auto* source = dynamic_cast<ILMImageListSource*>(StreamingLMData());
        FImageList = source ? source->LMFImageListNeeded(tag) : nullptr;
      },
      [this](TWriter& w) { w.WriteInteger(FImageList->Tag); }, lmData && FImageList);
  filer.DefineProperty(
      "FormatStringWCode",
      [this](TReader& r) { FFormatStringW = HexToUnicode(NarrowHex(r.ReadString())); },
      [this](TWriter& w) { w.WriteAnsiString(UnicodeToHex(FFormatStringW)); },
      !FFormatStringW.empty());
  // Both forms of FormatString are written; the UTF-16 one comes last and so decides.
  filer.DefineProperty(
      "FormatStringCode",
      [this](TReader& r) {
        // This form depends on the system code page: characters outside it are lost when written,
        // and a system with another code page may read other characters. FormatStringCodeW, read
        // after it, replaces the result.
        FFormatString =
            CodePageToUnicode(HexToBytes(NarrowHex(r.ReadString())), LMSystemAnsiCodePage);
      },
      [this](TWriter& w) {
        w.WriteAnsiString(BytesToHex(UnicodeToCodePage(FFormatString, LMSystemAnsiCodePage)));
      },
      !IsFormatStringDefault());
  filer.DefineProperty(
      "FormatStringCodeW",
      [this](TReader& r) { FFormatString = HexToUnicode(NarrowHex(r.ReadString())); },
      [this](TWriter& w) { w.WriteAnsiString(UnicodeToHex(FFormatString)); },
      !IsFormatStringDefault());
}

bool TLMListLevel::UsesFont() const {
  // The types whose marker is text. The CSS export of markers as text skips the levels for which
  // this is false.
  switch (FListType) {
    case lmlstBullet:
    case lmlstDecimal:
    case lmlstLowerAlpha:
    case lmlstUpperAlpha:
    case lmlstLowerRoman:
    case lmlstUpperRoman:
    case lmlstUnicodeBullet:
      return true;
    default:
      return false;
  }
}

bool TLMListLevel::HasVariableWidth() const {
  // Relies on the number types standing together in the enumeration, from decimal to upper Roman;
  // a type inserted between them would count as variable width as well. Image list counters are
  // left out.
  return FListType >= lmlstDecimal && FListType <= lmlstUpperRoman;
}

// A picture object alone is not enough: GetPicture may have created an empty one, which counts as
// no picture.
bool TLMListLevel::HasPicture() const { return FPicture && FPicture->GetGraphic(); }

TPicture* TLMListLevel::GetPicture() const {
  // Created on first use even though the method is const, so callers get a picture object and not
  // null. Code that only wants to know whether there is a picture should ask HasPicture.
  if (!FPicture) FPicture = std::make_unique<TPicture>();
  return FPicture.get();
}

void TLMListLevel::SetPicture(const TPicture* value) {
  // Assigning the level's own picture must stop here, before the code below could reset or
  // overwrite the object it is reading from.
  if (value == FPicture.get()) return;
  // Null and an empty picture are treated alike: the object is dropped.
  if (!value || !value->GetGraphic()) {
    FPicture.reset();
    return;
  }
  GetPicture()->Assign(value);
  // Transparency is set on the level's own picture after the copy, so it holds whatever the source
  // had.
  if (TGraphic* graphic = FPicture->GetGraphic()) graphic->SetTransparent(true);
}

bool TLMListLevel::HasNumbering() const {
  // Image list counters count although their width does not vary, so such a level is also written
  // as "ol".
  return HasVariableWidth() || FListType == lmlstImageListCounter;
}

TLMMarkerFont* TLMListLevel::GetFont() const {
  // As with pictures, asking for the font creates it, here with the defaults of the marker font.
  // FontExists tells whether there is one without that effect.
  if (!FFont) FFont = std::make_unique<TLMMarkerFont>();
  return FFont.get();
}

void TLMListLevel::SetFont(const TFont* value) {
  if (value == FFont.get()) return;
  // Null means back to no font, which FontsEqual treats as the default font.
  if (!value) {
    FFont.reset();
    return;
  }
  GetFont()->Assign(*value);
}

void TLMListLevel::ConvertToDifferentUnits(TLMStyleUnits newUnits, const TLMStyle* lmStyle) {
  // All three indents must be converted together, since marker and first line positions are
  // computed from their sums and differences.
  for (TLMStyleLength* v : {&FLeftIndent, &FFirstIndent, &FMarkerIndent})
    *v = TLMStyle::GetAsDifferentUnits(lmStyle, *v, newUnits);
}

bool TLMListLevel::IsSimpleEqual(const TLMListLevel& v) const {
  // The start number matters only for numbered levels: two bullet levels that start from 1 and 5
  // are equal if the rest agrees. Image lists are compared by pointer, not by content. The picture
  // test stands last because it may save both graphics to memory.
  return FListType == v.FListType && (!HasNumbering() || FStartFrom == v.FStartFrom) &&
         FImageList == v.FImageList && FImageIndex == v.FImageIndex &&
         FFormatString == v.FFormatString && FFormatStringW == v.FFormatStringW &&
         FLeftIndent == v.FLeftIndent && FFirstIndent == v.FFirstIndent &&
         FMarkerIndent == v.FMarkerIndent && FMarkerAlignment == v.FMarkerAlignment &&
         FontsEqual(*this, v) && FOptions == v.FOptions && PicturesEqual(*this, v);
}

int32_t TLMListLevel::SimilarityValue(const TLMListLevel& v) const {
  // The list type outweighs everything else together. Equal levels score 5000 + 100 for the start
  // number + 11 * 100 = 6200, while levels of different types reach at most 1200. Unlike
  // IsSimpleEqual, this counts the start number for bullets too.
  int32_t r = 0;
  if (FStartFrom == v.FStartFrom) r += 100;
  if (FListType == v.FListType) r += 5000;
  const bool same[] = {FImageList == v.FImageList,       FImageIndex == v.FImageIndex,
                       FFormatString == v.FFormatString, FFormatStringW == v.FFormatStringW,
                       FLeftIndent == v.FLeftIndent,     FFirstIndent == v.FFirstIndent,
                       FMarkerIndent == v.FMarkerIndent, FMarkerAlignment == v.FMarkerAlignment,
                       FOptions == v.FOptions,           FontsEqual(*this, v),
                       PicturesEqual(*this, v)};
  for (bool s : same)
    if (s) r += 100;
  return r;
}

// ---- TLMListLevelCollection ----

TClass TLMListLevelCollection::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TLMListLevelCollection, TCollection>("TLMListLevelCollection");
  return &meta;
}

// The owner is the list style, which TLMListLevel::GetListInfo finds through the collection;
// without it a level could not reach its image list source.
TLMListLevelCollection::TLMListLevelCollection(TPersistent* owner)
    : TCollection(TLMListLevel::StaticClass()), FOwner(owner) {}

bool TLMListLevelCollection::IsSimpleEqual(const TLMListLevelCollection& value) const {
  // Levels are compared position by position, so the same levels in another order are not equal.
  if (Count() != value.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->IsSimpleEqual(*value.Items(i))) return false;
  return true;
}

void TLMListLevelCollection::ConvertToDifferentUnits(TLMStyleUnits newUnits,
                                                     const TLMStyle* lmStyle) {
  for (int i = 0; i < Count(); ++i) Items(i)->ConvertToDifferentUnits(newUnits, lmStyle);
}

// ---- TLMListInfo ----

TClass TLMListInfo::StaticClass() {
  using C = TLMListInfo;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TCustomLMInfo>(
      "TLMListInfo",
      {P::Object("Levels", [](const C& c) -> TPersistent* { return &c.GetLevels(); }),
       P::Bool("OneLevelPreview", &C::GetOneLevelPreview, &C::SetOneLevelPreview, false)});
  return &meta;
}

TLMListInfo::TLMListInfo(TCollection* collection)
    : TCustomLMInfo(collection), FLevels(std::make_unique<TLMListLevelCollection>(this)) {
  SetStyleName(L"List Style");
}

TLMListInfo::~TLMListInfo() = default;

void TLMListInfo::Assign(const TPersistent* source) {
  if (const auto* s = dynamic_cast<const TLMListInfo*>(source)) {
    FLevels->Assign(s->FLevels.get());
    FOneLevelPreview = s->FOneLevelPreview;
    const auto* lists = dynamic_cast<const TLMListInfos*>(GetCollection());
    // The ID is copied only if the receiving collection allows it. Otherwise the copy keeps its
    // own ID, or draws one later, and so remains a separate list.
    if (lists && lists->FLumetraAllowAssignListID) FListID = s->FListID;
  }
  TCustomLMInfo::Assign(source);
}

void TLMListInfo::SetLevels(const TLMListLevelCollection* value) {
  if (value != FLevels.get()) FLevels->Assign(value);
}

int32_t TLMListInfo::GetListID() const {
  while (FListID == 0) FListID = Random(2147483647);
  return FListID;
}

void TLMListInfo::DefineProperties(TFiler& filer) {
  TCustomLMInfo::DefineProperties(filer);
  // With this switch on, the property is not defined at all, neither for reading nor for writing.
  if (OmitStreamedListIDs) return;
  filer.DefineProperty(
      "LstID", [this](TReader& r) { FListID = r.ReadInteger(); },
      [this](TWriter& w) { w.WriteInteger(GetListID()); }, true);
}

bool TLMListInfo::IsSimpleEqual(const TCustomLMInfo& value, bool, bool ignoreID) const {
  const auto* v = dynamic_cast<const TLMListInfo*>(&value);
  if (!v || FOneLevelPreview != v->FOneLevelPreview || FLevels->Count() != v->FLevels->Count())
    return false;
  // Comparing IDs makes both styles draw one if they had none, so two styles without IDs do not
  // match through a shared zero.
  if (!ignoreID && GetListID() != v->GetListID()) return false;
  if (!FLevels->IsSimpleEqual(*v->FLevels)) return false;
  // Names count only when the global switch asks for it; otherwise two styles that differ in name
  // alone are equal.
  return !CompareStyleNamesInIsEqual || GetStyleName() == v->GetStyleName();
}

bool TLMListInfo::IsSimpleEqualEx(const TCustomLMInfo& value, const TLMIntegerList&) const {
  // The number mapping is not used; unlike the search in FindSuchStyle, this comparison includes
  // the list IDs.
  return IsSimpleEqual(value, true, false);
}

int32_t TLMListInfo::SimilarityValue(const TCustomLMInfo& value) const {
  const auto* v = dynamic_cast<const TLMListInfo*>(&value);
  if (!v) return 0;
  int32_t r = 0;
  if (GetListID() == v->GetListID()) r += 50;
  if (FOneLevelPreview == v->FOneLevelPreview) r += 100;
  // Only levels present in both styles are scored, and each surplus level costs 100. Styles with 9
  // and 1 levels lose 800. The result can fall below zero: 9 levels against none, with equal
  // preview flags and different IDs, give 100 - 900 = -800.
  const int common = std::min(FLevels->Count(), v->FLevels->Count());
  for (int i = 0; i < common; ++i) r += FLevels->Items(i)->SimilarityValue(*v->FLevels->Items(i));
  r -= 100 * (std::max(FLevels->Count(), v->FLevels->Count()) - common);
  return r;
}

void TLMListInfo::ConvertToDifferentUnits(TLMStyleUnits newUnits) {
  FLevels->ConvertToDifferentUnits(newUnits, GetLMStyle());
}

bool TLMListInfo::HasNumbering() const {
  for (int i = 0; i < FLevels->Count(); ++i)
    if (FLevels->Items(i)->HasNumbering()) return true;
  return false;
}

bool TLMListInfo::AllNumbered() const {
  for (int i = 0; i < FLevels->Count(); ++i)
    if (!FLevels->Items(i)->HasNumbering()) return false;
  // Also true for a style without levels, for which HasNumbering is false.
  return true;
}

bool TLMListInfo::HasVariableWidth() const {
  for (int i = 0; i < FLevels->Count(); ++i)
    if (FLevels->Items(i)->HasVariableWidth()) return true;
  return false;
}

// ---- TLMListInfos ----

TClass TLMListInfos::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TLMListInfos, TCustomLMInfos>("TLMListInfos");
  return &meta;
}

void TLMListInfos::MergedStyleAdded(TCustomLMInfo& style, const TCustomLMInfo& source) {
  auto& list = static_cast<TLMListInfo&>(style);
  // Assign does not copy the ID unless the collection allows it, so it is carried over here for
  // merged styles. The casts are unchecked: both arguments must be list styles.
  list.FListID = static_cast<const TLMListInfo&>(source).GetListID();
}

int TLMListInfos::FindSuchStyle(const TLMListInfo& style, bool addIfNotFound) {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->IsSimpleEqual(style, false, true)) return i;
  if (!addIfNotFound) return -1;
  TLMListInfo* added = Add();
  added->Assign(&style);
  // Done after Assign, so that nothing copied from the source can undo it.
  if (MergedStylesNotStandard) added->SetStandard(false);
  return Count() - 1;
}

int TLMListInfos::FindStyleWithLevels(const TLMListLevelCollection& levels,
                                      const std::wstring& styleNameForAdding, bool addIfNotFound) {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->GetLevels().IsSimpleEqual(levels)) return i;
  if (!addIfNotFound) return -1;
  TLMListInfo* added = Add();
  if (MergedStylesNotStandard) added->SetStandard(false);
  added->SetStyleName(styleNameForAdding);
  added->SetOneLevelPreview(true);
  added->SetLevels(&levels);
  // The new style was appended, so its index is the last one.
  return Count() - 1;
}

}  // namespace lectara
