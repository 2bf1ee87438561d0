// Text styles: properties and their streaming, copying, comparison, likeness, modified
// properties, the fallback style and the searches of the text style collection.
#include "styles/LMStyle.h"

#include <cmath>
#include <span>

#include "foundation/LMMapWht.h"
#include "foundation/LMStr.h"
#include "platform/StrUtils.h"
#include "styles/LMStyle.PropTable.h"

namespace lectara {

namespace {

using C = TCustomLMFontInfo;
using TTextProp = style_props::TStyleProp<C, TLMFontInfoProperty>;
using style_props::Field;
using style_props::Flag;

// Two options stand behind the single property lmfiDocXCode, so both have to agree before it
// counts as equal.
bool DocXBitsEqual(const C& a, const C& b) {
  return a.GetOptions().Contains(lmteoDocXCode) == b.GetOptions().Contains(lmteoDocXCode) &&
         a.GetOptions().Contains(lmteoDocXInRunCode) == b.GetOptions().Contains(lmteoDocXInRunCode);
}

// Each row gives a property together with the ways to compare it, to copy it and to tell whether
// it differs from its default. IsEqual, AssignSelectedProperties and both
// CalculateModifiedProperties methods work from this table, so a property without a row escapes
// all of them unless they handle it separately, as is done for lmfiBaseStyleNo and lmfiJump. The
// defaults must agree with those in StaticClass and in the Reset methods.
const TTextProp TextProps[] = {
    {lmfiFontName,
     [](const C& a, const C& b) { return AnsiSameText(a.GetFontName(), b.GetFontName()); },
     [](C& d, const C& s) { d.SetFontName(s.GetFontName()); },
     [](const C& a) { return !SameText(a.GetFontName(), L"Arial"); }},
    Field<C, &C::GetSizeDouble, &C::SetSizeDouble, 20>(lmfiSize),
    Field<C, &C::GetCharset, &C::SetCharset, 1>(lmfiCharset),
    Flag<C, &C::GetStyle, &C::SetStyle, TFontStyle::fsBold>(lmfiBold),
    Flag<C, &C::GetStyle, &C::SetStyle, TFontStyle::fsItalic>(lmfiItalic),
    Flag<C, &C::GetStyle, &C::SetStyle, TFontStyle::fsUnderline>(lmfiUnderline),
    Flag<C, &C::GetStyle, &C::SetStyle, TFontStyle::fsStrikeOut>(lmfiStrikeout),
    Flag<C, &C::GetStyleEx, &C::SetStyleEx, lmfsOverline>(lmfiOverline),
    Flag<C, &C::GetStyleEx, &C::SetStyleEx, lmfsAllCaps>(lmfiAllCaps),
    Field<C, &C::GetVShift, &C::SetVShift, 0>(lmfiVShift),
    Field<C, &C::GetColor, &C::SetColor, clWindowText>(lmfiColor),
    Field<C, &C::GetBackColor, &C::SetBackColor, clNone>(lmfiBackColor),
    Field<C, &C::GetHoverBackColor, &C::SetHoverBackColor, clNone>(lmfiHoverBackColor),
    Field<C, &C::GetHoverColor, &C::SetHoverColor, clNone>(lmfiHoverColor),
    Flag<C, &C::GetHoverEffects, &C::SetHoverEffects, lmheUnderline>(lmfiHoverUnderline),
    Field<C, &C::GetJumpCursor, &C::SetJumpCursor, 101>(lmfiJumpCursor),
    {lmfiProtection, [](const C& a, const C& b) { return a.GetProtection() == b.GetProtection(); },
     [](C& d, const C& s) { d.SetProtection(s.GetProtection()); },
     [](const C& a) { return !a.GetProtection().Empty(); }},
    Field<C, &C::GetCharScale, &C::SetCharScale, 100>(lmfiCharScale),
    Field<C, &C::GetBiDiMode, &C::SetBiDiMode, lmbdUnspecified>(lmfiBiDiMode),
    Field<C, &C::GetCharSpacing, &C::SetCharSpacing, 0>(lmfiCharSpacing),
    Field<C, &C::GetSubSuperScriptType, &C::SetSubSuperScriptType, lmsssNormal>(
        lmfiSubSuperScriptType),
    Field<C, &C::GetUnderlineType, &C::SetUnderlineType, lmutNormal>(lmfiUnderlineType),
    Field<C, &C::GetUnderlineColor, &C::SetUnderlineColor, clNone>(lmfiUnderlineColor),
    Field<C, &C::GetHoverUnderlineColor, &C::SetHoverUnderlineColor, clNone>(
        lmfiHoverUnderlineColor),
    Flag<C, &C::GetOptions, &C::SetOptions, lmteoHTMLCode>(lmfiHTMLCode),
    Flag<C, &C::GetOptions, &C::SetOptions, lmteoRTFCode>(lmfiRTFCode),
    Flag<C, &C::GetOptions, &C::SetOptions, lmteoHidden>(lmfiHidden),
    {lmfiDocXCode, DocXBitsEqual,
     [](C& d, const C& s) {
       // The options are changed in a copy and set back as a whole. The other options of the
       // target, such as lmteoHidden, stay as they were, and a bit missing in the source is
       // cleared in the target.
       TLMTextOptions v = d.GetOptions();
       for (TLMTextOption bit : {lmteoDocXCode, lmteoDocXInRunCode}) {
         if (s.GetOptions().Contains(bit))
           v.Include(bit);
         else
           v.Exclude(bit);
       }
       d.SetOptions(v);
     },
     [](const C& a) {
       return a.GetOptions().Contains(lmteoDocXCode) || a.GetOptions().Contains(lmteoDocXInRunCode);
     }},
};

// This array and StyleBitProps run in parallel: FindStyleWithFontStyle uses one index for both, so
// an entry must be added or moved in both at once.
constexpr TFontStyle StyleBits[] = {TFontStyle::fsBold, TFontStyle::fsItalic,
                                    TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};
constexpr TLMFontInfoProperty StyleBitProps[] = {lmfiBold, lmfiItalic, lmfiUnderline,
                                                 lmfiStrikeout};

// Collects the table rows that are both in possible and different between the two styles.
// Properties that belong to TFontInfo have no row, so its override adds lmfiJump afterwards.
TLMFontInfoProperties ModifiedAgainst(const C& a, const C& b, TLMFontInfoProperties possible) {
  TLMFontInfoProperties result;
  for (const TTextProp& p : TextProps) {
    if (!possible.Contains(p.Prop)) continue;
    // Names count as changed only beyond ASCII case here.
    const bool equal =
        p.Prop == lmfiFontName ? SameText(a.GetFontName(), b.GetFontName()) : p.Equal(a, b);
    // Two names that differ in the case of an accented letter, such as É and é, can therefore be
    // equal for IsEqual and still be reported as modified here.
    if (!equal) result.Include(p.Prop);
  }
  return result;
}

}  // namespace

// ---- TCustomLMFontInfo ----

TClass TCustomLMFontInfo::StaticClass() {
  using P = TPublished<C>;
  // The description is built once, on the first call. The last argument of a numeric, colour or
  // enumerated property is its default and has to be the value that Reset gives the field. A
  // default changed in one place alone would make a reset style and a streamed one disagree.
  static const TMetaClass meta = TMetaClass::Make<C, TCustomFontOrParaLMInfo>(
      "TCustomLMFontInfo",
      {
          P::Charset("Charset", &C::GetCharset, &C::SetCharset, 1),
          P::Int("SizeDouble", &C::GetSizeDouble, &C::SetSizeDouble, 20),
          P::Str("FontName", &C::GetFontName, &C::SetFontName).StoringEmpty(),
          P::Set("Style", &C::GetStyle, &C::SetStyle),
          P::Int("VShift", &C::GetVShift, &C::SetVShift, 0),
          P::Color("Color", &C::GetColor, &C::SetColor, clWindowText),
          P::Color("BackColor", &C::GetBackColor, &C::SetBackColor, clNone),
          P::Color("HoverBackColor", &C::GetHoverBackColor, &C::SetHoverBackColor, clNone),
          P::Color("HoverColor", &C::GetHoverColor, &C::SetHoverColor, clNone),
          P::Set("HoverEffects", &C::GetHoverEffects, &C::SetHoverEffects),
          P::Set("StyleEx", &C::GetStyleEx, &C::SetStyleEx),
          P::Cursor("JumpCursor", &C::GetJumpCursor, &C::SetJumpCursor, 101),
          P::Int("CharScale", &C::GetCharScale, &C::SetCharScale, 100),
          P::Int("CharSpacing", &C::GetCharSpacing, &C::SetCharSpacing, 0),
          P::Enum("BiDiMode", &C::GetBiDiMode, &C::SetBiDiMode, lmbdUnspecified),
          P::Enum("SubSuperScriptType", &C::GetSubSuperScriptType, &C::SetSubSuperScriptType,
                  lmsssNormal),
          P::Set("Protection", &C::GetProtection, &C::SetProtection),
          P::Set("Options", &C::GetOptions, &C::SetOptions),
          P::Enum("UnderlineType", &C::GetUnderlineType, &C::SetUnderlineType, lmutNormal),
          P::Color("UnderlineColor", &C::GetUnderlineColor, &C::SetUnderlineColor, clNone),
          P::Color("HoverUnderlineColor", &C::GetHoverUnderlineColor, &C::SetHoverUnderlineColor,
                   clNone),
          P::Int("ParaStyleTemplateId", &C::GetParaStyleTemplateId, &C::SetParaStyleTemplateId, -1),
      });
  return &meta;
}

TCustomLMFontInfo::TCustomLMFontInfo(TCollection* collection)
    : TCustomFontOrParaLMInfo(collection) {
  SetStyleName(L"Font Style");
}

// The fields are copied directly, without their setters, so a new field has to be added to this
// list as well or it is lost on every copy.
void TCustomLMFontInfo::Assign(const TPersistent* source) {
  if (const auto* s = dynamic_cast<const TCustomLMFontInfo*>(source)) {
    FFontName = s->FFontName;
    FSizeDouble = s->FSizeDouble;
    FColor = s->FColor;
    FBackColor = s->FBackColor;
    FHoverBackColor = s->FHoverBackColor;
    FHoverColor = s->FHoverColor;
    FHoverEffects = s->FHoverEffects;
    FStyle = s->FStyle;
    FStyleEx = s->FStyleEx;
    FCharset = s->FCharset;
    FJumpCursor = s->FJumpCursor;
    FProtection = s->FProtection;
    FOptions = s->FOptions;
    FVShift = s->FVShift;
    FCharScale = s->FCharScale;
    FCharSpacing = s->FCharSpacing;
    FBiDiMode = s->FBiDiMode;
    FSubSuperScriptType = s->FSubSuperScriptType;
    FUnderlineType = s->FUnderlineType;
    FUnderlineColor = s->FUnderlineColor;
    FHoverUnderlineColor = s->FHoverUnderlineColor;
    FParaStyleTemplateId = s->FParaStyleTemplateId;
  }
  // This runs for any source: the base class copies its own part, and it also decides what happens
  // with a source that is no text style.
  TCustomFontOrParaLMInfo::Assign(source);
}

// Takes over the five properties a TFont has in common with a style; the background, shift,
// spacing and all others keep their values. A font size of 12 points is stored as 24 half points.
void TCustomLMFontInfo::Assign(const TFont& font) {
  FFontName = font.GetName();
  FSizeDouble = font.GetSize() * 2;
  FColor = font.GetColor();
  FStyle = font.GetStyle();
  FCharset = font.GetCharset();
}

void TCustomLMFontInfo::AssignTo(TFont& font) const {
  font.SetName(FFontName);
  // The division drops half a point: a SizeDouble of 21 becomes 10 points, and reading that font
  // back with Assign gives 20.
  font.SetSize(FSizeDouble / 2);
  font.SetColor(FColor);
  font.SetStyle(FStyle);
  font.SetCharset(FCharset);
}

void TCustomLMFontInfo::DefineProperties(TFiler& filer) {
  TCustomFontOrParaLMInfo::DefineProperties(filer);
  // Read but not written, as there is no writer and the last argument is false. A true value adds
  // two protection flags to those already set; a false one changes nothing.
  filer.DefineProperty(
      "SingleSymbols",
      [this](TReader& r) {
        if (r.ReadBoolean()) FProtection.Include(lmprStyleProtect).Include(lmprDoNotAutoSwitch);
      },
      nullptr, false);
  // An even size is streamed as "Size" in whole points, so 24 is written as 12. A size such as 21
  // cannot be expressed that way and is written as "SizeDouble" instead. Both readers fill the
  // same field.
  filer.DefineProperty(
      "Size",
      [this](TReader& r) {
        const int32_t points = r.ReadInteger();
        // Doubling must not overflow: a size that large is a damaged stream.
        if (points > INT32_MAX / 2 || points < INT32_MIN / 2)
          throw EReadError("Invalid property value");
        // At the limits of the check above, 1073741823 doubles to 2147483646 and -1073741824 to
        // exactly INT32_MIN, so both still fit.
        FSizeDouble = points * 2;
      },
      [this](TWriter& w) { w.WriteInteger(FSizeDouble / 2); }, FSizeDouble % 2 == 0);
  filer.DefineProperty(
      "SizeDouble", [this](TReader& r) { FSizeDouble = r.ReadInteger(); },
      [this](TWriter& w) { w.WriteInteger(FSizeDouble); }, FSizeDouble % 2 == 1);
}

// The table covers the formatting. The base style number has no row and is compared here, unless
// it is ignored. Style names count when CompareStyleNamesInIsEqual is set, and ignoreList has no
// say in that.
bool TCustomLMFontInfo::IsEqual(const TCustomLMFontInfo& value,
                                TLMFontInfoProperties ignoreList) const {
  if (!style_props::PropsEqual(TextProps, *this, value, ignoreList)) return false;
  if (!ignoreList.Contains(lmfiBaseStyleNo) && GetBaseStyleNo() != value.GetBaseStyleNo())
    return false;
  return !CompareStyleNamesInIsEqual || GetStyleName() == value.GetStyleName();
}

bool TCustomLMFontInfo::IsEqualStyle(const TCustomLMInfo& value) const {
  // A value of another class makes the cast null, and the answer is then false.
  const auto* v = dynamic_cast<const TCustomLMFontInfo*>(&value);
  return v && IsEqual(*v, {});
}

bool TCustomLMFontInfo::IsSimpleEqual(const TCustomLMInfo& value, bool, bool) const {
  // Every formatting property (each set compared whole, which the table's members cover),
  // the base style left out.
  const auto* v = dynamic_cast<const TCustomLMFontInfo*>(&value);
  // The qualified call keeps to the comparison of this class. TFontInfo::IsEqual also compares the
  // next style number, which TFontInfo::IsSimpleEqual must be able to leave out.
  return v && TCustomLMFontInfo::IsEqual(*v, {lmfiBaseStyleNo});
}

// Adds up points for what the two styles have in common, so a higher result means a closer match;
// a value of another class scores 0. The weights set the priorities: a matching bold flag brings
// 50000, a matching font name 10000. Hover properties are left to TFontInfo, which counts them for
// jumps.
int32_t TCustomLMFontInfo::SimilarityValue(const TCustomLMInfo& value) const {
  const auto* v = dynamic_cast<const TCustomLMFontInfo*>(&value);
  if (!v) return 0;
  const TLMStyle* sheet = GetLMStyle();
  // At 96 pixels per inch one pixel is 15 twips. The weight for character spacing is divided by
  // that, 1000 / 15 = 66 in whole numbers, so that a distance in twips does not weigh 15 times as
  // much as the same distance in pixels.
  const int32_t k = sheet && sheet->Units == lmstuTwips ? 15 : 1;
  int32_t r = GetIntegerSimilarityWeight(v->FSizeDouble, FSizeDouble, 5000) +
              GetIntegerSimilarityWeight(v->FVShift, FVShift, 1000) +
              GetIntegerSimilarityWeight(v->FCharScale, FCharScale, 300) +
              GetIntegerSimilarityWeight(v->FCharSpacing, FCharSpacing, 1000 / k) +
              GetColorSimilarityWeight(v->FColor, FColor, 3333, 3000) +
              GetColorSimilarityWeight(v->FBackColor, FBackColor, 10000, 50000);
  if (v->FBiDiMode == FBiDiMode) r += 1000;
  if (v->FSubSuperScriptType == FSubSuperScriptType) r += 50000;
  if (AnsiSameText(v->FFontName, FFontName)) r += 10000;
  // A bit that is off in both styles earns the points too. Two styles without bold, italic,
  // underline and strikeout get 4 * 50000 = 200000 from this loop.
  for (TFontStyle bit : StyleBits)
    if (v->FStyle.Contains(bit) == FStyle.Contains(bit)) r += 50000;
  for (TLMFontStyle bit : {lmfsOverline, lmfsAllCaps})
    if (v->FStyleEx.Contains(bit) == FStyleEx.Contains(bit)) r += 50000;
  // Keeps plain text with plain text. A bold and an italic style get these points, since neither
  // is plain, although two of their bits differ.
  if ((v->FStyle.Empty() && v->FStyleEx.Empty()) == (FStyle.Empty() && FStyleEx.Empty()))
    r += 50000;
  // Different protection is punished instead of equal protection being rewarded. The loss
  // outweighs two matching style bits, and the total can drop below zero.
  if (v->FProtection != FProtection) r -= 100000;
  if (v->FOptions.Contains(lmteoHTMLCode) == FOptions.Contains(lmteoHTMLCode)) r += 50000;
  if (v->FOptions.Contains(lmteoRTFCode) == FOptions.Contains(lmteoRTFCode)) r += 50000;
  if (DocXBitsEqual(*v, *this)) r += 50000;
  if (v->FOptions.Contains(lmteoHidden) == FOptions.Contains(lmteoHidden)) r += 5000;
  // Charset 1 is the default charset and fits others in part, so it earns a quarter of the points
  // when the other style names a definite charset. Two different definite charsets earn nothing.
  if (v->FCharset == FCharset)
    r += 50000;
  else if (v->FCharset == 1 || FCharset == 1)
    r += 12500;
  return r;
}

void TCustomLMFontInfo::Reset() {
  TCustomFontOrParaLMInfo::Reset();
  ResetMainProperties();
  ResetHoverProperties();
}

// These values are the defaults that TextProps compares with. As long as both agree,
// CalculateModifiedProperties2 reports nothing for a style that has just been reset. The size of
// 20 half points is 10 points.
void TCustomLMFontInfo::ResetMainProperties() {
  FFontName = L"Arial";
  FSizeDouble = 20;
  FColor = clWindowText;
  FBackColor = clNone;
  FStyle = {};
  FStyleEx = {};
  FCharset = 1;
  FJumpCursor = 101;
  FProtection = {};
  FOptions = {};
  FVShift = 0;
  FCharScale = 100;
  FCharSpacing = 0;
  FBiDiMode = lmbdUnspecified;
  FSubSuperScriptType = lmsssNormal;
  FUnderlineType = lmutNormal;
  FUnderlineColor = clNone;
}

void TCustomLMFontInfo::ResetHoverProperties() {
  FHoverBackColor = clNone;
  FHoverColor = clNone;
  FHoverUnderlineColor = clNone;
  FHoverEffects = {};
}

// Copies the properties in props that have a row in TextProps. Others, such as lmfiJump or
// lmfiBaseStyleNo, are not copied by this method even when they are in the set.
void TCustomLMFontInfo::AssignSelectedProperties(const TCustomLMFontInfo& source,
                                                 TLMFontInfoProperties props) {
  style_props::CopyProps(TextProps, *this, source, props);
}

TLMFontInfoProperties TCustomLMFontInfo::CalculateModifiedProperties(
    const TCustomLMFontInfo& source, TLMFontInfoProperties possibleProps) const {
  return ModifiedAgainst(*this, source, possibleProps);
}

// Compares with the fixed defaults of the table, where CalculateModifiedProperties compares with
// another style.
TLMFontInfoProperties TCustomLMFontInfo::CalculateModifiedProperties2(
    TLMFontInfoProperties possibleProps) const {
  return style_props::PropsModified(TextProps, *this, possibleProps);
}

// The two font names count even when the charset was left at its default of 1. They are compared
// exactly, including case.
bool TCustomLMFontInfo::IsSymbolCharset() const {
  return FCharset == 2 /* SYMBOL_CHARSET */ || FFontName == L"Symbol" || FFontName == L"Wingdings";
}

void TCustomLMFontInfo::ConvertToDifferentUnits(TLMStyleUnits newUnits) {
  // Character spacing is the one length here that is kept in the units of the sheet. The size is
  // in half points, and the shift and the character scale are percentages, so they stay as they
  // are.
  FCharSpacing = TLMStyle::GetAsDifferentUnits(GetLMStyle(), FCharSpacing, newUnits);
}

// ---- TFontInfo ----

TClass TFontInfo::StaticClass() {
  using F = TFontInfo;
  using P = TPublished<F>;
  // Adds three properties to those of TCustomLMFontInfo. "Unicode" is declared without a default
  // because its initial value depends on the sheet, as the constructor shows.
  static const TMetaClass meta = TMetaClass::Make<F, TCustomLMFontInfo>(
      "TFontInfo", {P::Int("NextStyleNo", &F::GetNextStyleNo, &F::SetNextStyleNo, -1),
                    P::Bool("Unicode", &F::GetUnicode, &F::SetUnicode),
                    P::Bool("Jump", &F::GetJump, &F::SetJump, false)});
  return &meta;
}

TFontInfo::TFontInfo(TCollection* collection) : TCustomLMFontInfo(collection) {
  // A style created outside a sheet has nothing to ask and keeps the initial value of FUnicode.
  if (const TLMStyle* sheet = GetLMStyle()) FUnicode = sheet->DefaultUnicodeStyles;
}

void TFontInfo::Assign(const TPersistent* source) {
  // A source that is just a TCustomLMFontInfo has none of these four members, so they keep their
  // values while the base class copies the rest.
  if (const auto* s = dynamic_cast<const TFontInfo*>(source)) {
    FNextStyleNo = s->FNextStyleNo;
    FJump = s->FJump;
    FUnicode = s->FUnicode;
    ModifiedProperties = s->ModifiedProperties;
  }
  TCustomLMFontInfo::Assign(source);
}

void TFontInfo::DefineProperties(TFiler& filer) {
  TCustomLMFontInfo::DefineProperties(filer);
  // The set of modified properties is written when it has members and template information is
  // streamed at all; an empty set leaves nothing in the stream.
  style_props::DefineModifiedProps(filer, ModifiedProperties,
                                   !ModifiedProperties.Empty() && TemplateInfoStreamed(),
                                   L"ModifiedProps (text)");
}

bool TFontInfo::IsEqual(const TCustomLMFontInfo& value, TLMFontInfoProperties ignoreList) const {
  if (!TCustomLMFontInfo::IsEqual(value, ignoreList)) return false;
  const auto* v = dynamic_cast<const TFontInfo*>(&value);
  // A value that is no TFontInfo has none of the members compared below, so the result of the base
  // class stands.
  if (!v) return true;
  // Jump, Unicode and the next style can be ignored one by one, but the two template ids are
  // compared whatever ignoreList contains. Searches that go through this method therefore do not
  // match a style with another template id.
  return (ignoreList.Contains(lmfiJump) || FJump == v->FJump) &&
         (ignoreList.Contains(lmfiUnicode) || FUnicode == v->FUnicode) &&
         (ignoreList.Contains(lmfiNextStyleNo) || FNextStyleNo == v->FNextStyleNo) &&
         GetStyleTemplateId() == v->GetStyleTemplateId() &&
         GetParaStyleTemplateId() == v->GetParaStyleTemplateId();
}

bool TFontInfo::IsSimpleEqual(const TCustomLMInfo& value, bool ignoreReferences,
                              bool ignoreID) const {
  if (!TCustomLMFontInfo::IsSimpleEqual(value, ignoreReferences, ignoreID)) return false;
  const auto* v = dynamic_cast<const TFontInfo*>(&value);
  if (!v) return true;
  // FNextStyleNo is a position in a style list. A caller whose two styles come from different
  // lists passes ignoreReferences, because equal numbers would then mean nothing.
  return FJump == v->FJump && FUnicode == v->FUnicode &&
         GetStyleTemplateId() == v->GetStyleTemplateId() &&
         GetParaStyleTemplateId() == v->GetParaStyleTemplateId() &&
         (ignoreReferences || FNextStyleNo == v->FNextStyleNo);
}

bool TFontInfo::IsSimpleEqualEx(const TCustomLMInfo& value, const TLMIntegerList& mapping) const {
  // Everything but the next style number is compared first. That number is then checked through
  // mapping, which relates the numbering of the two lists.
  if (!IsSimpleEqual(value, true, false)) return false;
  const auto* v = dynamic_cast<const TFontInfo*>(&value);
  if (!v) return true;
  return MappedReferenceAgrees(FNextStyleNo, v->FNextStyleNo, mapping);
}

int32_t TFontInfo::SimilarityValue(const TCustomLMInfo& value) const {
  int32_t r = TCustomLMFontInfo::SimilarityValue(value);
  const auto* v = dynamic_cast<const TFontInfo*>(&value);
  // Hover looks and the cursor matter for hypertext, so they count when both styles are jumps.
  // Halving the colour weights keeps them below the normal text and background colours.
  if (v && v->FJump && FJump) {
    if (v->GetHoverEffects().Contains(lmheUnderline) == GetHoverEffects().Contains(lmheUnderline))
      r += 10000;
    if (v->GetJumpCursor() == GetJumpCursor()) r += 5000;
    r += GetColorSimilarityWeight(v->GetHoverColor(), GetHoverColor(), 3333, 3000) / 2;
    r += GetColorSimilarityWeight(v->GetHoverBackColor(), GetHoverBackColor(), 10000, 50000) / 2;
  }
  return r;
}

// FUnicode and ModifiedProperties are not touched here and outlive a reset. A next style of -1
// means that there is none.
void TFontInfo::Reset() {
  TCustomLMFontInfo::Reset();
  FNextStyleNo = -1;
  FJump = false;
}

TLMFontInfoProperties TFontInfo::CalculateModifiedProperties(
    const TCustomLMFontInfo& source, TLMFontInfoProperties possibleProps) const {
  TLMFontInfoProperties r = TCustomLMFontInfo::CalculateModifiedProperties(source, possibleProps);
  const auto* s = dynamic_cast<const TFontInfo*>(&source);
  // Jump belongs to TFontInfo and has no row in TextProps, so it is compared here, provided that
  // the source has such a member too.
  if (s && possibleProps.Contains(lmfiJump) && s->FJump != FJump) r.Include(lmfiJump);
  return r;
}

TLMFontInfoProperties TFontInfo::CalculateModifiedProperties2(
    TLMFontInfoProperties possibleProps) const {
  TLMFontInfoProperties r = TCustomLMFontInfo::CalculateModifiedProperties2(possibleProps);
  if (possibleProps.Contains(lmfiJump) && FJump) r.Include(lmfiJump);
  return r;
}

void TFontInfo::IncludeModifiedProperties(const TCustomLMFontInfo& source,
                                          TLMFontInfoProperties possibleProps) {
  // The result is added to what was recorded before. A property once marked stays marked, even if
  // it now equals the source again.
  ModifiedProperties = ModifiedProperties + CalculateModifiedProperties(source, possibleProps);
}

void TFontInfo::IncludeModifiedProperties2(TLMFontInfoProperties possibleProps) {
  // Works like IncludeModifiedProperties, but marks what differs from the defaults rather than
  // from another style.
  ModifiedProperties = ModifiedProperties + CalculateModifiedProperties2(possibleProps);
}

void TFontInfo::RemapMergedReferences(const TLMIntegerList& mapping,
                                      const TLMIntegerList* textStyleMapping) {
  TCustomLMFontInfo::RemapMergedReferences(mapping, textStyleMapping);
  // A negative number is no reference and must not be used as an index into mapping.
  if (FNextStyleNo >= 0) FNextStyleNo = MapStyleNo(FNextStyleNo, mapping);
}

TClass TErrFontInfo::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TErrFontInfo, TFontInfo>("TErrFontInfo");
  return &meta;
}

// ---- TFontInfos ----

namespace {
// The style a search compares with: Items of BaseStyle, the fallback style for an index that
// is no style (FindStyle never answers such an index).
const TFontInfo& SearchBase(const TFontInfos& styles, int baseStyle) {
  // Items is not const, because it may have to create the fallback style on first use; hence the
  // cast.
  return *const_cast<TFontInfos&>(styles).Items(baseStyle);
}
}  // namespace

TClass TFontInfos::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TFontInfos, TCustomLMInfos>("TFontInfos");
  return &meta;
}

TFontInfos::~TFontInfos() = default;

// The size is given in whole points and doubled for storage, so 10 becomes 20. Properties without
// a parameter here keep the values a new style starts with.
TFontInfo* TFontInfos::AddFont(const std::wstring& name, int32_t size, TColor color,
                               TColor backColor, TFontStyles style) {
  TFontInfo* item = Add();
  item->SetFontName(name);
  item->SetSizeDouble(size * 2);
  item->SetColor(color);
  item->SetBackColor(backColor);
  item->SetStyle(style);
  return item;
}

TFontInfo* TFontInfos::AddFontEx(const std::wstring& name, int32_t size, TColor color,
                                 TColor backColor, TFontStyles style, TFontCharset charset) {
  TFontInfo* item = AddFont(name, size, color, backColor, style);
  item->SetCharset(charset);
  return item;
}

// An index outside the list gives the fallback style and not null, so a caller cannot recognise a
// bad index by the pointer. Changes made through that pointer would show for every bad index, as
// they all share one object.
TFontInfo* TFontInfos::Items(int index) {
  return index >= 0 && index < Count() ? Style(index) : GetInvalidItem();
}

// The fallback is created when it is first asked for and kept in FInvalidItem, outside the list,
// so it is not counted and has no number.
TFontInfo* TFontInfos::GetInvalidItem() {
  if (!FInvalidItem) {
    FInvalidItem = std::make_unique<TErrFontInfo>(dynamic_cast<TLMStyle*>(GetOwner()));
    // The first style is copied at the moment of creation, so later changes to it do not reach the
    // fallback. With an empty list the fallback keeps its initial properties.
    if (Count() > 0) FInvalidItem->Assign(Style(0));
    // White on red, so that text of a broken style number shows.
    FInvalidItem->SetBackColor(0x0000FF);
    // TColor holds red in its lowest byte, which makes 0x0000FF red. Both colours have to be set
    // after Assign, which would replace them with those of the first style.
    FInvalidItem->SetColor(0xFFFFFF);
  }
  return FInvalidItem.get();
}

void TFontInfos::SetInvalidItem(const TFontInfo* value) {
  TFontInfo* invalid = GetInvalidItem();
  // Assigning replaces the white and red as well, so the new fallback looks just like value.
  // Passing in the fallback itself changes nothing.
  if (value != invalid) invalid->Assign(value);
}

// Looks for a style that has the wanted charset, is not Unicode and otherwise equals the base
// style. Unicode is ignored in the comparison because the base style may be Unicode while the
// candidate must not be. The searches below follow the same pattern: what is asked for is tested
// directly and taken out of IsEqual.
int TFontInfos::FindStyleWithCharset(int baseStyle, TFontCharset charset) const {
  const TFontInfo& base = SearchBase(*this, baseStyle);
  return FindStyle<TFontInfo>(baseStyle, [&](const TFontInfo& c) {
    return c.GetCharset() == charset && !c.GetUnicode() &&
           base.IsEqual(c, {lmfiCharset, lmfiUnicode});
  });
}

int TFontInfos::FindStyleWithFontStyle(int baseStyle, TFontStyles value, TFontStyles mask) const {
  const TFontInfo& base = SearchBase(*this, baseStyle);
  TLMFontInfoProperties ignore;
  // The bits in mask are ignored in the comparison with the base style, as the search tests them
  // against value. The other bits must match the base. With an italic base and bold in both value
  // and mask, a bold italic style is found and a plain bold one is not.
  for (size_t i = 0; i < std::size(StyleBits); ++i)
    if (mask.Contains(StyleBits[i])) ignore.Include(StyleBitProps[i]);
  return FindStyle<TFontInfo>(baseStyle, [&](const TFontInfo& c) {
    // Bits of value that are not in mask have no influence on the result.
    for (TFontStyle bit : StyleBits)
      if (mask.Contains(bit) && c.GetStyle().Contains(bit) != value.Contains(bit)) return false;
    return base.IsEqual(c, ignore);
  });
}

int TFontInfos::FindStyleWithFontSize(int baseStyle, int32_t size) const {
  const TFontInfo& base = SearchBase(*this, baseStyle);
  return FindStyle<TFontInfo>(baseStyle, [&](const TFontInfo& c) {
    // The division alone would also accept half sizes: 21 / 2 is 10, so a style of 10.5 points
    // would pass for 10. The test for an even number rules that out.
    return c.GetSizeDouble() / 2 == size && c.GetSizeDouble() % 2 == 0 &&
           base.IsEqual(c, {lmfiSize});
  });
}

int TFontInfos::FindStyleWithColor(int baseStyle, TColor color, TColor backColor) const {
  const TFontInfo& base = SearchBase(*this, baseStyle);
  return FindStyle<TFontInfo>(baseStyle, [&](const TFontInfo& c) {
    // Both colours must match. To change one of them, the caller passes the current value of the
    // other.
    return c.GetColor() == color && c.GetBackColor() == backColor &&
           base.IsEqual(c, {lmfiColor, lmfiBackColor});
  });
}

int TFontInfos::FindStyleWithFontName(int baseStyle, const std::wstring& fontName) const {
  const TFontInfo& base = SearchBase(*this, baseStyle);
  return FindStyle<TFontInfo>(baseStyle, [&](const TFontInfo& c) {
    // The name must match exactly, including case, which is stricter than the comparison in
    // IsEqual. Since lmfiFontName is ignored there, this test alone decides about the name.
    return c.GetFontName() == fontName && base.IsEqual(c, {lmfiFontName});
  });
}

int TFontInfos::FindStyleWithFont(int baseStyle, const TFont& font) const {
  const TFontInfo& base = SearchBase(*this, baseStyle);
  const int32_t size = font.GetSize();
  return FindStyle<TFontInfo>(baseStyle, [&](const TFontInfo& c) {
    // Tests the properties that Assign takes from a TFont. Each of them has to be in the ignore
    // list below as well, with the font style as four separate properties; one left out would also
    // have to equal the base style. Properties a TFont lacks, such as the background colour, must
    // match the base.
    return c.GetSizeDouble() / 2 == size && c.GetSizeDouble() % 2 == 0 &&
           c.GetStyle() == font.GetStyle() && c.GetFontName() == font.GetName() &&
           c.GetCharset() == font.GetCharset() && c.GetColor() == font.GetColor() &&
           base.IsEqual(c, {lmfiFontName, lmfiSize, lmfiCharset, lmfiBold, lmfiItalic,
                            lmfiUnderline, lmfiStrikeout, lmfiColor});
  });
}

int TFontInfos::FindSuchStyle(int baseStyle, const TFontInfo& style,
                              TLMFontInfoProperties mask) const {
  // mask names the properties that must agree, while IsEqual expects those to be ignored, so the
  // set is inverted. The candidates are compared with style, not with the style at baseStyle. An
  // empty mask still leaves the template ids to be compared.
  const TLMFontInfoProperties ignore = AllTextStyleProperties - mask;
  return FindStyle<TFontInfo>(baseStyle,
                              [&](const TFontInfo& c) { return style.IsEqual(c, ignore); });
}

int TFontInfos::FindSuchStyleEx(int baseStyle, const TFontInfo& style, TLMFontInfoProperties mask) {
  const int found = FindSuchStyle(baseStyle, style, mask);
  if (found >= 0) return found;
  // The copy is made from the whole of style, including the properties outside mask that the
  // search did not look at.
  return AddStyleCopy(style);
}

}  // namespace lectara
