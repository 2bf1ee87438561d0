// Hostile input for the style sheet's component stream and its style collections: truncated
// and mutated copies of streams the writers made must read or raise the reader's own error,
// and what they yield must write, apply and draw; stored values at the ends of their range.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "StyleExercise.h"
#include "StyleTestHelpers.h"
#include "common/FakeRTFTables.h"
#include "common/GdiObjects.h"
#include "common/HostileInput.h"
#include "platform/Graphics.h"
#include "styles/LMStyle.h"

using namespace lectara;

namespace {

constexpr size_t kAllocationCap = size_t{64} << 20;

// Whatever a read left in the sheet, also after it raised, is written in every format,
// applied and drawn, as an export or a painter would do next.
void ReadThenExercise(TLMStyle& sheet, TCanvas& canvas, const std::function<void()>& read) {
  auto exercise = [&] {
    test::ExerciseTextStyles(sheet, canvas, test::TDrawStates::One);
    test::ExerciseParaStyles(sheet, canvas);
    test::ExerciseListStyles(sheet);
  };
  try {
    read();
  } catch (...) {
    exercise();
    throw;
  }
  exercise();
}

// A sheet with a list style of a bullet level and a numbered level, so that list styles
// are in every stream.
void AddLists(TLMStyle& sheet) {
  TLMListInfo& list = *sheet.GetListStyles().Add();
  TLMListLevel& bullet = *list.GetLevels().Add();
  bullet.SetListType(lmlstBullet);
  bullet.SetLeftIndent(24);
  bullet.GetFont()->SetName(L"Symbol");
  TLMListLevel& numbered = *list.GetLevels().Add();
  numbered.SetListType(lmlstDecimal);
  numbered.SetMarkerIndent(30);
  numbered.SetLeftIndent(48);
}

TEST(HostileStyleStream, StyleSheetMutantsReadOrRaiseTheirOwnErrors) {
  TLMStyle sheet(nullptr);
  sheet.SetDefTabWidth(60);
  sheet.SetHoverColor(clRed);
  sheet.GetTextStyles().Items(2)->SetStyleName(L"Renamed \x263A");
  sheet.AddTextStyle();
  sheet.GetParaStyles().Items(1)->SetRightIndent(9);
  TLMStyleTemplate* base = sheet.GetStyleTemplates().Add();
  base->SetName(L"Base");
  TLMStyleTemplate* child = sheet.GetStyleTemplates().Add();
  child->SetName(L"Child");
  child->SetParentId(base->GetId());
  AddLists(sheet);
  TMemoryStream written;
  WriteComponentToStream(written, sheet);
  const test::TBytes valid = testing_bytes::Bytes(written);

  // A damaged picture inside the sheet raises the picture's own error, as on the platform.
  test::THostileReads<EReadError, EInvalidGraphic> reads("style sheet");
  // Counted before the canvas, which makes its font and brush only when first drawn on.
  const size_t gdiObjects = test::GdiObjectCount();
  {
    test::TExerciseCanvas canvas;
    // An input that leaves allocations (the canvas's first font, say) is read again, and
    // only a second loss is a leak: one pass, not a second pass over every input.
    test::ForEachMutant(
        valid, 4242, 300,
        [&](const std::string& how, const test::TBytes& bytes) {
          test::RunWithoutLeaks(reads, how, kAllocationCap, [&] {
            TMemoryStream s;
            testing_bytes::Load(s, bytes);
            TLMStyle copy(nullptr);
            ReadThenExercise(copy, canvas.Canvas(), [&] { ReadComponentFromStream(s, &copy); });
          });
        },
        0);
  }
  EXPECT_EQ(test::GdiObjectCount(), gdiObjects) << "GDI objects leaked";
  EXPECT_EQ(reads.Failures(), 0);
  EXPECT_GT(reads.Successes(), 0);
}

template <class TCollectionClass>
void SweepCollection(const char* name, TLMStyle& sheet, TCollectionClass& styles, uint32_t seed) {
  const test::TBytes valid = test::WriteCollectionBytes(styles);
  test::THostileReads<EReadError> reads(name);
  // Counted before the canvas, which makes its font and brush only when first drawn on.
  const size_t gdiObjects = test::GdiObjectCount();
  {
    test::TExerciseCanvas canvas;
    test::TAllocationCapScope cap(kAllocationCap);
    test::ForEachMutant(
        valid, seed, 400,
        [&](const std::string& how, const test::TBytes& bytes) {
          reads.Run(how, [&] {
            ReadThenExercise(sheet, canvas.Canvas(),
                             [&] { test::ReadCollectionBytes(styles, bytes); });
          });
        },
        2048);
  }
  EXPECT_EQ(test::GdiObjectCount(), gdiObjects) << name << ": GDI objects leaked";
  EXPECT_EQ(reads.Failures(), 0);
}

TEST(HostileStyleStream, StyleCollectionMutantsReadOrRaiseEReadError) {
  TLMStyle sheet(nullptr);
  sheet.AddTextStyle();
  AddLists(sheet);
  SweepCollection("text styles", sheet, sheet.GetTextStyles(), 11);
  SweepCollection("paragraph styles", sheet, sheet.GetParaStyles(), 12);
  SweepCollection("list styles", sheet, sheet.GetListStyles(), 14);
  TLMStyleTemplate* t = sheet.GetStyleTemplates().Add();
  t->SetName(L"Body");
  SweepCollection("style templates", sheet, sheet.GetStyleTemplates(), 13);
}

std::string Bytes(TMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

// Stored values at the ends of their range are written saturated to the 32-bit range, and
// applying and drawing them ends normally.
class HostileStyleValues : public ::testing::Test {
 protected:
  test::TScreenPpiScope FPpi{96};
  test::TExerciseCanvas FCanvas;
};

TEST_F(HostileStyleValues, TextStyleExtremesAreWrittenSaturatedAndDrawn) {
  struct Case {
    const char* What;
    std::function<void(TFontInfo&)> Set;
    const char* CSS;    // expected in the full CSS, or ""
    const char* RTF;    // expected in the RTF, or ""
    const char* OOXML;  // expected in the run properties, or ""
  };
  const Case cases[] = {
      {"smallest size raised",
       [](TFontInfo& f) {
         f.SetSizeDouble(INT_MIN);
         f.SetVShift(INT_MAX);
       },
       " font-size: 1431655765px;", "\\up2147483647\\fs-2147483648",
       "<w:sz w:val=\"2147483647\"/><w:w w:val=\"100\"/><w:spacing w:val=\"0\"/>"
       "<w:position w:val=\"2147483647\"/>"},
      {"smallest size lowered",
       [](TFontInfo& f) {
         f.SetSizeDouble(INT_MIN);
         f.SetVShift(-INT_MAX);
       },
       " vertical-align: sub;", "\\dn2147483647", "<w:position w:val=\"-2147483648\"/>"},
      {"size -1",
       [](TFontInfo& f) {
         f.SetSizeDouble(-1);
         f.SetVShift(1);
       },
       " font-size: 1px;", "\\up0\\fs-1", "<w:sz w:val=\"1\"/>"},
      {"size 0 subscript",
       [](TFontInfo& f) {
         f.SetSizeDouble(0);
         f.SetSubSuperScriptType(lmsssSubscript);
       },
       " font-size: 0px;", "\\sub", "<w:sz w:val=\"0\"/>"},
      {"largest size superscript",
       [](TFontInfo& f) {
         f.SetSizeDouble(INT_MAX);
         f.SetSubSuperScriptType(lmsssSuperScript);
       },
       " font-size: 715827882pt;", "\\fs2147483647", "<w:sz w:val=\"2147483647\"/>"},
      {"largest size smallest shift",
       [](TFontInfo& f) {
         f.SetSizeDouble(INT_MAX);
         f.SetVShift(INT_MIN);
       },
       "", "\\dn2147483647", "<w:position w:val=\"-2147483648\"/>"},
      {"scale 0", [](TFontInfo& f) { f.SetCharScale(0); }, "", "\\charscalex0",
       "<w:w w:val=\"0\"/>"},
      {"scale -1", [](TFontInfo& f) { f.SetCharScale(-1); }, "", "\\charscalex-1",
       "<w:w w:val=\"-1\"/>"},
      {"largest scale", [](TFontInfo& f) { f.SetCharScale(INT_MAX); }, "", "\\charscalex2147483647",
       ""},
      {"largest spacing", [](TFontInfo& f) { f.SetCharSpacing(INT_MAX); },
       " letter-spacing: 2147483647px;", "\\expndtw2147483647",
       "<w:spacing w:val=\"2147483647\"/>"},
      {"smallest spacing", [](TFontInfo& f) { f.SetCharSpacing(-INT_MAX); }, "",
       "\\expndtw-2147483648", "<w:spacing w:val=\"-2147483648\"/>"},
      {"thick underline of the smallest size",
       [](TFontInfo& f) {
         f.SetSizeDouble(INT_MIN);
         f.SetStyle({TFontStyle::fsUnderline});
         f.SetUnderlineType(lmutThickDotted);
       },
       "border-bottom: dotted 143165576px;", "\\ulthd", "<w:u w:val=\"dottedHeavy\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TLMStyle sheet(nullptr);
    TFontInfo& style = *sheet.GetTextStyles().Items(0);
    c.Set(style);
    TMemoryStream css, rtf;
    style.SaveCSSToStream(css, nullptr, false, false, false);
    test::FakeRTFTables tables;
    style.SaveRTFToStream(rtf, tables, sheet, false);
    const std::string ooxml = style.GetOOXMLStr(sheet, AllTextStyleProperties);
    EXPECT_NE(Bytes(css).find(c.CSS), std::string::npos) << Bytes(css);
    EXPECT_NE(Bytes(rtf).find(c.RTF), std::string::npos) << Bytes(rtf);
    EXPECT_NE(ooxml.find(c.OOXML), std::string::npos) << ooxml;
    test::ExerciseTextStyles(sheet, FCanvas.Canvas());
  }
}

TEST_F(HostileStyleValues, ParaAndListExtremesAreWrittenSaturatedAndDrawn) {
  struct Case {
    const char* What;
    int32_t Value;
    const char* OOXML;  // expected in the paragraph properties
  };
  const Case cases[] = {
      {"smallest", INT_MIN,
       "<w:ind w:left=\"-2147483648\" w:right=\"-2147483648\" w:hanging=\"2147483647\"/>"},
      {"largest", INT_MAX,
       "<w:ind w:left=\"2147483647\" w:right=\"2147483647\" w:firstLine=\"2147483647\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TLMStyle sheet(nullptr);
    TParaInfo& para = *sheet.GetParaStyles().Items(0);
    para.SetFirstIndent(c.Value);
    para.SetLeftIndent(c.Value);
    para.SetRightIndent(c.Value);
    para.SetSpaceBefore(c.Value);
    para.SetSpaceAfter(c.Value);
    para.SetLineSpacingType(lmlsLineHeightExact);
    para.SetLineSpacing(c.Value);
    para.GetBorder().SetStyle(lmbDouble);
    para.GetBorder().SetColor(clRed);
    para.GetBorder().SetWidth(c.Value);
    para.GetBackground().SetColor(clYellow);
    EXPECT_NE(para.GetOOXMLStr(sheet, 0, nullptr, AllParaStyleProperties).find(c.OOXML),
              std::string::npos);
    test::ExerciseParaStyles(sheet, FCanvas.Canvas());

    TLMListInfo& list = *sheet.GetListStyles().Add();
    for (int32_t indent : {c.Value, -c.Value / 2, c.Value}) {
      TLMListLevel& level = *list.GetLevels().Add();
      level.SetFirstIndent(indent);
      level.SetLeftIndent(~indent);  // the other end of the range
      level.SetMarkerIndent(indent);
      level.SetListType(lmlstBullet);
      level.GetFont()->SetName(L"Wingdings");
    }
    test::ExerciseListStyles(sheet);
  }
}

}  // namespace
