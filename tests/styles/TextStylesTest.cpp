// Text styles: copying, resetting, equality and likeness, modified properties, the
// fallback style and the searches of the collection.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "styles/LMStyle.h"

using namespace lectara;

namespace {

// Builds small style collections, changes styles through their setters, and checks what
// comparison, scoring, copying, conversion and search report. Styles come from a collection's Add
// or AddFont, so nearly every check starts from a default style and departs from it by known
// steps. Most collections stand alone with a null owner; a TLMStyle sheet is used where units, the
// Unicode default or the link back to the sheet matter. The table of single changes drives the
// first test, so an entry must alter just the property it names.
struct Mutation {
  TLMFontInfoProperty Prop;
  std::function<void(TFontInfo&)> Change;
};

// One change per compared property, with the property that names it.
const Mutation Mutations[] = {
    {lmfiFontName, [](TFontInfo& s) { s.SetFontName(L"Tahoma"); }},
    {lmfiSize, [](TFontInfo& s) { s.SetSizeDouble(21); }},
    {lmfiCharset, [](TFontInfo& s) { s.SetCharset(0); }},
    {lmfiBold, [](TFontInfo& s) { s.SetStyle({TFontStyle::fsBold}); }},
    {lmfiStrikeout, [](TFontInfo& s) { s.SetStyle({TFontStyle::fsStrikeOut}); }},
    {lmfiAllCaps, [](TFontInfo& s) { s.SetStyleEx({lmfsAllCaps}); }},
    {lmfiVShift, [](TFontInfo& s) { s.SetVShift(10); }},
    {lmfiColor, [](TFontInfo& s) { s.SetColor(0); }},
    {lmfiBackColor, [](TFontInfo& s) { s.SetBackColor(0); }},
    {lmfiHoverColor, [](TFontInfo& s) { s.SetHoverColor(0); }},
    {lmfiHoverBackColor, [](TFontInfo& s) { s.SetHoverBackColor(0); }},
    {lmfiHoverUnderline, [](TFontInfo& s) { s.SetHoverEffects({lmheUnderline}); }},
    {lmfiJumpCursor, [](TFontInfo& s) { s.SetJumpCursor(-2); }},
    {lmfiProtection, [](TFontInfo& s) { s.SetProtection({lmprSticking}); }},
    {lmfiHidden, [](TFontInfo& s) { s.SetOptions({lmteoHidden}); }},
    {lmfiDocXCode, [](TFontInfo& s) { s.SetOptions({lmteoDocXInRunCode}); }},
    {lmfiCharScale, [](TFontInfo& s) { s.SetCharScale(90); }},
    {lmfiCharSpacing, [](TFontInfo& s) { s.SetCharSpacing(2); }},
    {lmfiBiDiMode, [](TFontInfo& s) { s.SetBiDiMode(lmbdRightToLeft); }},
    {lmfiSubSuperScriptType, [](TFontInfo& s) { s.SetSubSuperScriptType(lmsssSubscript); }},
    {lmfiUnderlineType, [](TFontInfo& s) { s.SetUnderlineType(lmutDouble); }},
    {lmfiUnderlineColor, [](TFontInfo& s) { s.SetUnderlineColor(0); }},
    {lmfiHoverUnderlineColor, [](TFontInfo& s) { s.SetHoverUnderlineColor(0); }},
    {lmfiJump, [](TFontInfo& s) { s.SetJump(true); }},
};

}  // namespace

// Style a stays at its defaults throughout, while b is a default style plus one table entry, so
// every difference found comes from that entry.
TEST(TextStyles, EachPropertyDiffersUnlessIgnored) {
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  TFontInfo& a = *styles.Add();
  for (const Mutation& m : Mutations) {
    TFontInfo& b = *styles.Add();
    m.Change(b);
    EXPECT_FALSE(a.IsEqual(b, {})) << static_cast<int>(m.Prop);
    // Ignoring the named property must be enough for equality, which also proves that the change
    // touched no other compared property.
    EXPECT_TRUE(a.IsEqual(b, {m.Prop})) << static_cast<int>(m.Prop);
    EXPECT_FALSE(a.IsSimpleEqual(b, false, false)) << static_cast<int>(m.Prop);
    // Modified properties name exactly this property, against the other style and
    // against the initial values.
    EXPECT_EQ(b.CalculateModifiedProperties(a, AllTextStyleProperties),
              TLMFontInfoProperties{m.Prop});
    // This variant takes no second style and measures against the initial values; a is still at
    // its defaults, so both calls must agree.
    EXPECT_EQ(b.CalculateModifiedProperties2(AllTextStyleProperties),
              TLMFontInfoProperties{m.Prop});
    // The argument limits the answer: a property that differs but was not asked for is not
    // reported.
    EXPECT_TRUE(
        b.CalculateModifiedProperties2(AllTextStyleProperties - TLMFontInfoProperties{m.Prop})
            .Empty());
    // Copying that one property makes a default style equal to it.
    if (m.Prop != lmfiJump) {
      // c starts at the defaults, so it can equal b only if the selective copy carried the whole
      // difference.
      TFontInfo& c = *styles.Add();
      c.AssignSelectedProperties(b, {m.Prop});
      EXPECT_TRUE(c.IsEqual(b, {})) << static_cast<int>(m.Prop);
      delete &c;
    }
    delete &b;
  }
}

// Changes to b are mostly undone before the next one, so each expectation is decided by a single
// remaining difference.
TEST(TextStyles, WhatEqualityLeavesOut) {
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  TFontInfo& a = *styles.Add();
  TFontInfo& b = *styles.Add();
  b.SetStyleName(L"Other name");
  // The default name is Arial, so equality here ignores letter case, unlike the searches by font
  // name and IsSymbolCharset.
  b.SetFontName(L"ARIAL");
  b.SetStandard(false);
  EXPECT_TRUE(a.IsEqual(b, {}));
  b.SetBaseStyleNo(0);
  EXPECT_FALSE(a.IsEqual(b, {}));
  EXPECT_TRUE(a.IsSimpleEqual(b, false, false));  // base style not compared
  // Back to -1, no base style, so that only the next style number differs in the following checks.
  b.SetBaseStyleNo(-1);
  b.SetNextStyleNo(0);
  EXPECT_FALSE(a.IsSimpleEqual(b, false, false));
  // The first flag leaves the next style number out of the comparison.
  EXPECT_TRUE(a.IsSimpleEqual(b, true, false));
  b.SetNextStyleNo(-1);
  b.SetStyleTemplateId(4);  // template ids always count
  EXPECT_FALSE(a.IsEqual(b, AllTextStyleProperties));
  EXPECT_FALSE(a.IsSimpleEqual(b, true, true));
}

TEST(TextStyles, SimilarityScores) {
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  TFontInfo& a = *styles.Add();
  TFontInfo& b = *styles.Add();
  // Every term at its maximum: 5000+1000+300+1000 integer terms, 3000+80000 colours,
  // 1000+50000+10000, 6×50000 bits, 50000 both plain, 155000 options, 50000 charset.
  EXPECT_EQ(a.SimilarityValue(b), 706300);
  b.SetProtection({lmprDeleteProtect});
  // A single protection option on one side costs 100000 points.
  EXPECT_EQ(a.SimilarityValue(b), 606300);
  b.SetProtection({});
  b.SetCharset(0);  // one of them DEFAULT_CHARSET: a smaller bonus
  // The charset term falls from 50000 to 12500, hence the 37500 subtracted.
  EXPECT_EQ(a.SimilarityValue(b), 706300 - 37500);
  // Twips divide the character spacing weight by 15.
  TLMStyle sheet(nullptr);
  sheet.Units = lmstuTwips;
  TFontInfo& t1 = *sheet.GetTextStyles().Add();
  TFontInfo& t2 = *sheet.GetTextStyles().Add();
  // The weight of 1000 becomes 1000 / 15 = 66 in integer division, giving 705366.
  EXPECT_EQ(t1.SimilarityValue(t2), 706300 - 1000 + 66);
  // Hyperlink looks count only between two hyperlink styles.
  t1.SetJump(true);
  t2.SetJump(true);
  // Halves are integer divisions too: 12999 / 2 is 6499 and 80000 / 2 is 40000, so the link terms
  // add 61499 and the total is 766865.
  EXPECT_EQ(t1.SimilarityValue(t2), 706300 - 1000 + 66 + 10000 + 5000 + 12999 / 2 + 80000 / 2);
}

// The values set first are chosen to separate what Assign copies from what Reset then restores or
// leaves alone.
TEST(TextStyles, AssignResetAndSymbolCharset) {
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  TFontInfo& a = *styles.Add();
  a.SetFontName(L"Symbol");
  a.SetNextStyleNo(3);
  a.SetUnicode(false);
  a.SetStyleTemplateId(9);
  a.SetParaStyleTemplateId(8);
  a.ModifiedProperties = {lmfiSize};
  a.SetColor(0x111111);
  // The charset has not been touched, so the font name alone makes this a symbol style.
  EXPECT_TRUE(a.IsSymbolCharset());
  TFontInfo& b = *styles.Add();
  b.Assign(&a);
  EXPECT_TRUE(b.IsEqual(a, {}));
  EXPECT_EQ(b.ModifiedProperties, a.ModifiedProperties);
  TStringList list;
  // A source of an unrelated class is refused with an exception.
  EXPECT_THROW(b.Assign(&list), EConvertError);
  b.SetStyleName(L"kept");
  b.Reset();
  EXPECT_EQ(b.GetColor(), clWindowText);
  EXPECT_EQ(b.GetFontName(), L"Arial");
  EXPECT_EQ(b.GetNextStyleNo(), -1);
  EXPECT_EQ(b.GetStyleName(), L"kept");
  EXPECT_FALSE(b.GetUnicode());  // Reset leaves Unicode and the template ids
  EXPECT_EQ(b.GetStyleTemplateId(), 9);
  EXPECT_FALSE(b.IsSymbolCharset());
  // Charset 2 is SYMBOL_CHARSET and is enough on its own, since the font is Arial again after
  // Reset.
  b.SetCharset(2);
  EXPECT_TRUE(b.IsSymbolCharset());
  // The charset must stop being symbolic first, or the name check below would prove nothing.
  b.SetCharset(1);
  b.SetFontName(L"wingdings");  // the names are compared exactly
  EXPECT_FALSE(b.IsSymbolCharset());
}

TEST(TextStyles, NewStylesFollowTheSheetsUnicodeDefault) {
  TLMStyle sheet(nullptr);
  EXPECT_TRUE(sheet.GetTextStyles().Add()->GetUnicode());
  sheet.DefaultUnicodeStyles = false;
  // The sheet's default is read when a style is added, so it has to be set before Add.
  TFontInfo* s = sheet.GetTextStyles().Add();
  EXPECT_FALSE(s->GetUnicode());
  EXPECT_EQ(s->GetLMStyle(), &sheet);
  EXPECT_EQ(s->GetStyleName(), L"Font Style");
  EXPECT_EQ(s->GetDisplayName(), L"Font Style");
}

TEST(TextStyles, FallbackStyleForBadIndexes) {
  TLMStyle sheet(nullptr);
  TFontInfos& styles = sheet.GetTextStyles();
  // With no styles left, even index 0 is a bad one.
  styles.Clear();
  TFontInfo* empty = styles.Items(0);
  EXPECT_EQ(empty->GetColor(), 0xFFFFFF);
  EXPECT_EQ(empty->GetBackColor(), 0x0000FF);
  EXPECT_EQ(empty->GetFontName(), L"Arial");
  EXPECT_EQ(empty->GetLMStyle(), &sheet);
  // The fallback belongs to no collection, yet it still knows its sheet.
  EXPECT_EQ(empty->GetCollection(), nullptr);

  TLMStyle other(nullptr);
  TFontInfos& styles2 = other.GetTextStyles();
  styles2.Clear();
  styles2.AddFont(L"Verdana", 14, 0x00FF00, clNone, {TFontStyle::fsItalic});
  TFontInfo* bad = styles2.Items(-1);
  EXPECT_EQ(styles2.Items(1), bad);  // made once, reused
  EXPECT_EQ(bad->GetFontName(), L"Verdana");
  // Sizes are held in half points: 14 points read back as 28.
  EXPECT_EQ(bad->GetSizeDouble(), 28);
  // Font name and size follow the collection's only style, but the white on red colours do not.
  EXPECT_EQ(bad->GetColor(), 0xFFFFFF);
  EXPECT_EQ(bad->GetBackColor(), 0x0000FF);
  EXPECT_EQ(styles2.Count(), 1);
  styles2.SetInvalidItem(styles2.Items(0));
  // The existing fallback object is updated in place, so a pointer obtained earlier shows the new
  // colour.
  EXPECT_EQ(bad->GetColor(), 0x00FF00);
}

TEST(TextStyles, Searches) {
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  styles.AddFont(L"Arial", 10, clWindowText, clNone, {});                   // 0
  TFontInfo* odd = styles.AddFont(L"Arial", 12, clWindowText, clNone, {});  // 1
  // 25 half points are 12.5 points, so a search for 12 must pass this style over and reach index
  // 2.
  odd->SetSizeDouble(25);
  styles.AddFont(L"Arial", 12, clWindowText, clNone, {});                           // 2
  styles.AddFont(L"Arial", 10, clWindowText, clNone, {TFontStyle::fsBold});         // 3
  styles.AddFont(L"Arial", 10, 0x0000FF, 0xFFFFFF, {});                             // 4
  styles.AddFont(L"Tahoma", 10, clWindowText, clNone, {});                          // 5
  TFontInfo* ansi = styles.AddFontEx(L"Arial", 10, clWindowText, clNone, {}, 204);  // 6
  ansi->SetUnicode(false);

  EXPECT_EQ(styles.FindStyleWithFontSize(0, 12), 2);
  // The base style itself is a valid answer when it already has the wanted value.
  EXPECT_EQ(styles.FindStyleWithFontSize(0, 10), 0);
  EXPECT_EQ(styles.FindStyleWithFontSize(2, 10), 0);
  EXPECT_EQ(styles.FindStyleWithFontStyle(0, {TFontStyle::fsBold}, {TFontStyle::fsBold}), 3);
  // The last argument is the mask of styles to change: bold is in the mask but not in the values,
  // so the search wants style 3 without bold.
  EXPECT_EQ(styles.FindStyleWithFontStyle(3, {}, {TFontStyle::fsBold}), 0);
  EXPECT_EQ(styles.FindStyleWithColor(0, 0x0000FF, 0xFFFFFF), 4);
  EXPECT_EQ(styles.FindStyleWithFontName(0, L"Tahoma"), 5);
  EXPECT_EQ(styles.FindStyleWithFontName(0, L"TAHOMA"), -1);
  // Found although the base is a Unicode style and this one is not.
  EXPECT_EQ(styles.FindStyleWithCharset(0, 204), 6);
  EXPECT_EQ(styles.FindStyleWithCharset(0, 1), -1);  // style 0 is a Unicode style
  // A base outside the collection is the fallback style, white on red: only colours found
  // by the search itself make a style like it.
  EXPECT_EQ(styles.FindStyleWithFontSize(99, 10), -1);
  // The fallback takes its other attributes from the collection, so once its colours are replaced
  // it matches style 0.
  EXPECT_EQ(styles.FindStyleWithColor(99, clWindowText, clNone), 0);
  EXPECT_EQ(styles.FindStyleWithColor(-1, 0x0000FF, 0xFFFFFF), 4);
  // The fallback style has those colours, but an index that is no style is never an answer.
  EXPECT_EQ(styles.FindStyleWithColor(99, 0xFFFFFF, 0x0000FF), -1);

  TFontInfos other(TFontInfo::StaticClass(), nullptr);
  TFontInfo* wanted = other.AddFont(L"Tahoma", 10, 0x0000FF, clNone, {TFontStyle::fsBold});
  // Only the listed properties come from the wanted style; the rest come from the base, so this
  // looks for plain Tahoma in the default colours.
  EXPECT_EQ(styles.FindSuchStyle(0, *wanted, {lmfiFontName}), 5);
  EXPECT_EQ(styles.FindSuchStyle(0, *wanted, {lmfiFontName, lmfiColor}), -1);
  // Nothing matches, so the style is added after the seven present, at index 7, and marked as not
  // standard.
  EXPECT_EQ(styles.FindSuchStyleEx(0, *wanted, AllTextStyleProperties), 7);
  EXPECT_FALSE(styles.Items(7)->GetStandard());
  // The second call finds the style just added, which is why the count stops at 8.
  EXPECT_EQ(styles.FindSuchStyleEx(0, *wanted, AllTextStyleProperties), 7);
  EXPECT_EQ(styles.Count(), 8);
}

TEST(TextStyles, UnitConversionOfCharSpacing) {
  TLMStyle sheet(nullptr);
  TFontInfo& s = *sheet.GetTextStyles().Add();
  s.SetCharSpacing(48);
  s.ConvertToDifferentUnits(lmstuTwips);
  const double ppi = UnitsPerInch(TLMUnits::lmuPixels);
  // The sheet's Units tell what the value is converted from, here pixels. At 96 pixels per inch,
  // 48 would become 720 twips.
  EXPECT_EQ(s.GetCharSpacing(), static_cast<int32_t>(std::nearbyint(48 / ppi * 1440)));
  // Twips to pixels never loses a non-zero length.
  sheet.Units = lmstuTwips;
  // At 96 pixels per inch one twip is about 0.07 pixel and would round to 0, but the result is
  // held at 1.
  s.SetCharSpacing(1);
  s.ConvertToDifferentUnits(lmstuPixels);
  EXPECT_EQ(s.GetCharSpacing(), 1);
  // The base class has nothing to convert with.
  TCollection plain(TCustomLMInfo::StaticClass());
  EXPECT_THROW(static_cast<TCustomLMInfo*>(plain.Add())->ConvertToDifferentUnits(lmstuTwips),
               EAbstractError);
}

TEST(TextStyles, PlatformFonts) {
  TFont font;
  font.SetName(L"Tahoma");
  font.SetSize(12);
  font.SetColor(0x0000FF);
  font.SetStyle({TFontStyle::fsBold});
  font.SetCharset(0);
  TFontInfos styles(TFontInfo::StaticClass(), nullptr);
  TFontInfo& base = *styles.Add();
  // Both styles get the same shift, so it cannot be what makes the font search below fail.
  base.SetVShift(5);
  TFontInfo& s = *styles.Add();
  s.SetVShift(5);
  s.SetBackColor(0x00FF00);
  s.Assign(font);
  EXPECT_EQ(s.GetFontName(), L"Tahoma");
  EXPECT_EQ(s.GetSizeDouble(), 24);
  EXPECT_EQ(s.GetColor(), 0x0000FF);
  EXPECT_EQ(s.GetStyle(), TFontStyles{TFontStyle::fsBold});
  EXPECT_EQ(s.GetCharset(), 0);
  EXPECT_EQ(s.GetBackColor(), 0x00FF00);  // nothing else changes
  // The font's attributes match, but the back colour differs from the base style.
  EXPECT_EQ(styles.FindStyleWithFont(0, font), -1);
  s.SetBackColor(clNone);
  // The search wants the base style with the font's attributes put in, so all other properties
  // must equal the base's.
  EXPECT_EQ(styles.FindStyleWithFont(0, font), 1);
  // 12.5 points no longer match the font's 12, as half points are not rounded away.
  s.SetSizeDouble(25);
  EXPECT_EQ(styles.FindStyleWithFont(0, font), -1);

  TFont out;
  // The opposite direction: the style's default size of 20 half points comes out as 10 points.
  base.AssignTo(out);
  EXPECT_EQ(out.GetName(), L"Arial");
  EXPECT_EQ(out.GetSize(), 10);
  EXPECT_EQ(out.GetColor(), clWindowText);
  EXPECT_EQ(out.GetCharset(), 1);
}
