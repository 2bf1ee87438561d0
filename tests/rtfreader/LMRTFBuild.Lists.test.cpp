// RTF lists read into a viewer: list styles from list tables and the old paragraph
// numbering, the markers and the numbers they show, and damaged list input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/LMMarkerItem.h"
#include "printing/LMNote.h"
#include "rtfreader/LMRTFProps.h"
#include "styles/LMStyle.ListStyles.h"
#include "tests/rtfreader/RTFBuildHelpers.h"

namespace lectara::test {
namespace {

// The list table: list 100 decimal "1." with a second level "a)", list 200 a Symbol bullet.
const char* const kListTable =
    "{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}"
    "{\\*\\listtable"
    "{\\list\\listtemplateid1"
    "{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"
    "\\fi-360\\li720}"
    "{\\listlevel\\levelnfc4\\leveljc0\\levelstartat1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}"
    "\\fi-360\\li1440}\\listid100}"
    "{\\list\\listtemplateid2"
    "{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}"
    "\\f1\\fi-360\\li720}\\listid200}}"
    "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid200\\listoverridecount0\\ls2}}";

class RTFListsTest : public ::testing::Test {
 protected:
  RTFListsTest() { Props().ParaStyleMode = lmrsAddIfNeeded; }
  TLMRTFBuilder& Props() { return static_cast<TLMRTFBuilder&>(F.V().GetRTFReadProperties()); }
  TLMRTFErrorCode Load(const std::string& rtf) {
    F.V().Clear();
    TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
    return F.Data().LoadRTFFromStream(s);
  }
  // Each marker as "list:level:shown", after formatting has numbered them.
  std::vector<std::string> Markers() {
    F.V().Format();
    std::vector<std::string> out;
    for (int i = 0; i < F.Data().GetItemCount(); ++i)
      if (auto* m = dynamic_cast<TLMMarkerItemInfo*>(F.Data().GetItem(i))) {
        std::string shown;
        for (wchar_t c : m->DisplayString) shown += c < 128 ? static_cast<char>(c) : '#';
        out.push_back(std::to_string(m->ListNo) + ":" + std::to_string(m->Level) + ":" + shown);
      }
    return out;
  }
  // The paragraphs' texts, a marker shown as "*".
  std::wstring AllText() {
    std::wstring all;
    for (int i = 0; i < F.Data().GetItemCount(); ++i) {
      TCustomLMItemInfo* it = F.Data().GetItem(i);
      if (i > 0 && !it->GetSameAsPrev()) all += L"|";
      all += it->StyleNo == TLMMarkerItemInfo::MarkerStyleNo ? std::wstring(L"*") : F.Data().GetItemTextW(i);
    }
    return all;
  }
  // Saves the document with our RTF writer and loads that RTF into a fresh viewer; answers
  // the RTF.
  std::string ReloadThroughTheWriter() {
    TMemoryStream saved;
    EXPECT_TRUE(F.V().SaveRTFToStream(saved, false));
    const std::string again(static_cast<const char*>(saved.Memory()),
                            static_cast<size_t>(saved.GetSize()));
    // Both fixtures stay until the test ends: each viewer keeps the window it was made in.
    Fresh = std::make_unique<TViewerFixture>();
    F.Viewer.swap(Fresh->Viewer);
    std::swap(F.Style, Fresh->Style);
    Props().ParaStyleMode = lmrsAddIfNeeded;
    EXPECT_EQ(Load(again), rtf_ec_OK) << again;
    return again;
  }
  TLMListInfos& Lists() { return F.Style->GetListStyles(); }
  TLMListLevel& Level(int list, int level) { return *Lists().Items(list)->GetLevels().Items(level); }
  void CheckUsable() { CheckSurvivesLMF(F, [this] { return AllText(); }); }
  TViewerFixture F;
  std::unique_ptr<TViewerFixture> Fresh;
};

TEST_F(RTFListsTest, ListTableParagraphsGetMarkersThatNumberAsTheSource) {
  const std::string rtf = std::string("{\\rtf1") + kListTable +
                          "\\pard\\ls1\\ilvl0\\fi-360\\li720 one\\par two\\par"
                          "\\pard\\ls1\\ilvl1\\fi-360\\li1440 sub\\par"
                          "\\pard\\ls1\\ilvl0\\fi-360\\li720 three\\par"
                          "\\pard plain\\par\\pard\\ls2\\fi-360\\li720 dot\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  EXPECT_EQ(AllText(), L"*one|*two|*sub|*three|plain|*dot");
  const int before = 0;  // the viewer's style sheet starts without list styles
  ASSERT_EQ(Lists().Count(), before + 2);
  EXPECT_EQ(Markers(), (std::vector<std::string>{"0:0:1.", "0:0:2.", "0:1:a)", "0:0:3.", "1:0:#"}));
  // The Symbol font's private-use bullet is the plain character.
  EXPECT_EQ(Level(1, 0).GetListType(), lmlstBullet);
  EXPECT_EQ(Level(1, 0).GetFormatString(), std::wstring(1, wchar_t{0xB7}));
  EXPECT_EQ(Level(0, 0).GetFormatString(), L"%s.");
  EXPECT_EQ(Level(0, 1).GetFormatString(), L"%1:s)");
  EXPECT_EQ(Level(0, 0).GetLeftIndent(), F.Style->TwipsToUnits(720));
  CheckUsable();
}

// A note whose reference stands in a list item, written with the note's own mark before the
// paragraph properties that end the list (as LibreOffice writes it): the item keeps its marker,
// the note's text gets none.
TEST_F(RTFListsTest, ANoteInAListItemIsNoItemOfTheList) {
  const std::string rtf = std::string("{\\rtf1") + kListTable +
                          "\\pard\\ls1\\ilvl0\\fi-360\\li720 one with a note"
                          "{\\super\\chftn{\\*\\footnote\\chftn\\pard\\plain Note text.}} after.\\par "
                          "two\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  const std::wstring shown = AllText();
  EXPECT_EQ(Markers(), (std::vector<std::string>{"0:0:1.", "0:0:2."})) << std::string(shown.begin(), shown.end());
  TCustomLMNoteItemInfo* note = nullptr;
  for (int i = 0; i < F.Data().GetItemCount() && !note; ++i)
    note = dynamic_cast<TCustomLMNoteItemInfo*>(F.Data().GetItem(i));
  ASSERT_NE(note, nullptr);
  TCustomLMData* text = note->GetDocument();
  std::wstring all;
  for (int i = 0; i < text->GetItemCount(); ++i) {
    EXPECT_NE(text->GetItem(i)->StyleNo, TLMMarkerItemInfo::MarkerStyleNo) << "item " << i;
    all += text->GetItemTextW(i);
  }
  EXPECT_NE(all.find(L"Note text."), std::wstring::npos);
  CheckUsable();
}

// A numbered paragraph that ends a footnote, a text box or a header without a paragraph break
// of its own (as Word writes a note's last paragraph): its group's end completes its marker,
// so it gets the number and the indents the same paragraph gets in the body.
TEST_F(RTFListsTest, ANumberedParagraphEndingANoteABoxOrAHeaderIsNumberedAsInTheBody) {
  const struct {
    const char* Name;
    const char* Paragraph;
  } paragraphs[] = {
      {"list table", "\\pard\\ls1\\ilvl0\\fi-360\\li720 one\\par\\pard\\ls1\\ilvl0\\fi-360\\li720 two"},
      {"old numbering", "\\pard{\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxta .}}\\fi-360\\li720 old"},
  };
  // The last paragraph's marker as shown, and its paragraph's left and first indents.
  const auto lastParagraph = [](TCustomLMData& d) {
    int32_t at = -1;
    for (int32_t i = 0; i < d.GetItemCount(); ++i)
      if (d.GetItem(i)->StyleNo == TLMMarkerItemInfo::MarkerStyleNo) at = i;
    if (at < 0) return std::wstring(L"no marker");
    auto* m = static_cast<TLMMarkerItemInfo*>(d.GetItem(at));
    const TParaInfo* p = d.GetLMStyle()->GetParaStyles().Items(m->ParaNo);
    return m->DisplayString + L" " + std::to_wstring(p->GetLeftIndent()) + L" " +
           std::to_wstring(p->GetFirstIndent());
  };
  for (const auto& p : paragraphs) {
    SCOPED_TRACE(p.Name);
    ASSERT_EQ(Load(std::string("{\\rtf1") + kListTable + p.Paragraph + "\\par}"), rtf_ec_OK);
    const std::wstring body = lastParagraph(F.Data());
    ASSERT_FALSE(body.empty() || body[0] == L' ') << "no number shown in the body";
    // The paragraph as a note's text and as a text box's, between two body paragraphs.
    const struct {
      const char* Name;
      std::string Before, After;
    } holders[] = {
        {"note", "{\\footnote ", "}"},
        {"text box", "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt ", "}}{\\shprslt}}"},
    };
    for (const auto& h : holders) {
      ASSERT_EQ(Load(std::string("{\\rtf1") + kListTable + "\\pard x" + h.Before + p.Paragraph +
                     h.After + "\\pard y\\par}"),
                rtf_ec_OK);
      TCustomLMNoteItemInfo* holder = nullptr;  // a text box is one too
      for (int i = 0; i < F.Data().GetItemCount() && !holder; ++i)
        holder = dynamic_cast<TCustomLMNoteItemInfo*>(F.Data().GetItem(i));
      ASSERT_NE(holder, nullptr) << h.Name;
      EXPECT_EQ(lastParagraph(*holder->GetDocument()), body) << h.Name;
    }
    TViewerFixture header;
    Props().SetHeader(&header.Data(), lmhftNormal);
    ASSERT_EQ(Load(std::string("{\\rtf1") + kListTable + "{\\header " + p.Paragraph +
                   "}\\pard y\\par}"),
              rtf_ec_OK);
    Props().SetHeader(nullptr, lmhftNormal);
    EXPECT_EQ(lastParagraph(header.Data()), body) << "header";
  }
}

TEST_F(RTFListsTest, ListsSurviveARoundTripThroughTheRTFWriter) {
  const std::string rtf = std::string("{\\rtf1") + kListTable +
                          "\\pard\\ls1\\ilvl0\\fi-360\\li720 one\\par two\\par"
                          "\\pard\\ls1\\ilvl1\\fi-360\\li1440 sub\\par"
                          "\\pard plain\\par\\pard\\ls2\\fi-360\\li720 dot\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  const std::vector<std::string> before = Markers();
  const std::wstring text = AllText();
  const std::string again = ReloadThroughTheWriter();
  EXPECT_EQ(AllText(), text);
  EXPECT_EQ(Markers(), before) << again;
  EXPECT_EQ(Lists().Count(), 2);
}

// A numbered paragraph's alignment and right indent come back after our writer wrote them,
// before the marker's text, and the paragraphs around it keep theirs.
TEST_F(RTFListsTest, ANumberedParagraphKeepsItsAlignmentThroughTheRTFWriter) {
  const std::string rtf = std::string("{\\rtf1") + kListTable +
                          "\\pard left\\par"
                          "\\pard\\ls1\\ilvl0\\fi-360\\li720\\qc\\ri300 centred\\par"
                          "\\pard\\ls1\\ilvl0\\fi-360\\li720\\qr right\\par"
                          "\\pard after\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  const std::string again = ReloadThroughTheWriter();
  ASSERT_EQ(AllText(), L"left|*centred|*right|after") << again;
  struct Want {
    int32_t Item;
    TLMAlignment Align;
    int32_t RightTwips;
  };
  for (const Want& w : {Want{0, lmaLeft, 0}, Want{2, lmaCenter, 300}, Want{4, lmaRight, 0},
                        Want{5, lmaLeft, 0}}) {
    const TParaInfo* para = F.Style->GetParaStyles().Items(F.Data().GetItem(w.Item)->ParaNo);
    EXPECT_EQ(para->GetAlignment(), w.Align) << w.Item << "\n" << again;
    EXPECT_EQ(para->GetRightIndent(), F.Style->TwipsToUnits(w.RightTwips)) << w.Item;
  }
  EXPECT_EQ(Level(0, 0).GetLeftIndent(), F.Style->TwipsToUnits(720));
}

TEST_F(RTFListsTest, WithoutAddedParagraphStylesNoMarkersAreMade) {
  Props().ParaStyleMode = lmrsUseClosest;
  ASSERT_EQ(Load(std::string("{\\rtf1") + kListTable + "\\pard\\ls1 one\\par two\\par}"), rtf_ec_OK);
  EXPECT_EQ(AllText(), L"one|two");
  EXPECT_EQ(Lists().Count(), 0);
}

TEST_F(RTFListsTest, TwoEqualListsGetTwoListStyles) {
  const std::string list =
      "{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}\\fi-360\\li720}\\listid%d}";
  std::string table = "{\\fonttbl{\\f0 Arial;}}{\\*\\listtable";
  for (int id : {1, 2}) table += std::string(list).replace(list.find("%d"), 2, std::to_string(id));
  table += "}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}}";
  // Paragraphs indented as their levels leave the made styles as they were read.
  const std::string para = "\\fi-360\\li720 ";
  ASSERT_EQ(Load("{\\rtf1" + table + "\\pard\\ls1" + para + "a\\par\\pard\\ls2" + para + "b\\par\\pard\\ls1" +
                 para + "c\\par}"),
            rtf_ec_OK);
  EXPECT_EQ(Lists().Count(), 2);
  EXPECT_EQ(Markers(), (std::vector<std::string>{"0:0:1.", "1:0:1.", "0:0:2."}));
  // A second read into the same sheet finds the styles again, once each.
  ASSERT_EQ(Load("{\\rtf1" + table + "\\pard\\ls2" + para + "x\\par\\pard\\ls1" + para + "y\\par}"), rtf_ec_OK);
  EXPECT_EQ(Lists().Count(), 2);
}

TEST_F(RTFListsTest, AnOverridesStartIsUsedOnce) {
  const std::string rtf =
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1"
      "{\\leveltext\\'02\\'00.;}\\li720}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7"
      "\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls1}}"
      "\\pard\\ls1 a\\par b\\par c\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  EXPECT_EQ(Markers(), (std::vector<std::string>{"0:0:5.", "0:0:6.", "0:0:7."}));
  auto* first = dynamic_cast<TLMMarkerItemInfo*>(F.Data().GetItem(0));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Reset);
  EXPECT_FALSE(dynamic_cast<TLMMarkerItemInfo*>(F.Data().GetItem(2))->Reset);
}

// Level texts: placeholders in both forms, and a literal "%" that must not be read as a
// format specifier.
TEST_F(RTFListsTest, LevelTextsBecomeFormatStrings) {
  struct Row {
    const char* LevelText;
    const wchar_t* Format;
    const char* Shown;
  } const rows[] = {
      {"\\'02\\'00.", L"%s.", "1."},
      {"\\'03(\\'00)", L"(%s)", "(1)"},
      {"\\'02\\'00%", L"%s%%", "1%"},
      {"\\'09\\'00.", L"%s.", "1."},  // a length beyond the text: what exists
  };
  for (const Row& r : rows) {
    const std::string rtf = std::string("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list{\\listlevel") +
                            "\\levelnfc0\\levelstartat1{\\leveltext " + r.LevelText +
                            ";}\\li720}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
                            "\\pard\\ls1 a\\par}";
    ASSERT_EQ(Load(rtf), rtf_ec_OK) << r.LevelText;
    ASSERT_GE(Lists().Count(), 1);
    const int last = Lists().Count() - 1;
    EXPECT_EQ(Level(last, 0).GetFormatString(), r.Format) << r.LevelText;
    EXPECT_EQ(Markers(), (std::vector<std::string>{std::to_string(last) + ":0:" + r.Shown})) << r.LevelText;
  }
}

TEST_F(RTFListsTest, OldNumberingRestartsAfterAPlainParagraph) {
  const std::string pn = "{\\pn\\pnlvlbody\\pndec\\pnstart1\\pnf0\\pnindent360{\\pntxta .}}";
  const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard" + pn + "\\fi-360\\li720 a\\par b\\par" +
                          "\\pard plain\\par\\pard" + pn + "\\fi-360\\li720 c\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  EXPECT_EQ(AllText(), L"*a|*b|plain|*c");
  ASSERT_EQ(Lists().Count(), 1);  // the same list style both times
  EXPECT_EQ(Markers(), (std::vector<std::string>{"0:0:1.", "0:0:2.", "0:0:1."}));
  EXPECT_TRUE(dynamic_cast<TLMMarkerItemInfo*>(F.Data().GetItem(F.Data().GetItemCount() - 2))->Reset);
  EXPECT_EQ(Level(0, 0).GetFormatString(), L"%s.");
  CheckUsable();
}

TEST_F(RTFListsTest, OldBulletsUseTheirText) {
  const std::string rtf =
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard{\\pn\\pnlvlblt\\pnf0{\\pntxtb o%}}\\fi-360\\li720 a\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  ASSERT_EQ(Lists().Count(), 1);
  EXPECT_EQ(Level(0, 0).GetListType(), lmlstBullet);
  EXPECT_EQ(Markers(), (std::vector<std::string>{"0:0:o%"}));
}

// Damaged list input: the read goes on, the paragraph keeps its text and gets no marker
// where no list can be found.
TEST_F(RTFListsTest, DamagedListIndexesAreClampedOrGiveNoMarker) {
  struct Row {
    const char* Para;
    const wchar_t* Text;
  } const rows[] = {
      {"\\ls1\\ilvl99 x", L"*x"},
      {"\\ls1\\ilvl-1 x", L"*x"},
      {"\\ls7 x", L"x"},   // no such override
      {"\\ls2 x", L"x"},   // the override names an unknown list
      {"\\ls3 x", L"x"},   // a list without levels
  };
  const std::string table =
      "{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
      "\\listid1}{\\list\\listid3}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}"
      "{\\listoverride\\listid99\\ls2}{\\listoverride\\listid3\\ls3}}";
  for (const Row& r : rows) {
    ASSERT_EQ(Load("{\\rtf1" + table + "\\pard" + r.Para + "\\par\\pard after\\par}"), rtf_ec_OK) << r.Para;
    EXPECT_EQ(AllText(), std::wstring(r.Text) + L"|after") << r.Para;
    CheckUsable();
  }
}

TEST_F(RTFListsTest, ManyListsAreMatchedThroughAnIndex) {
  // LECTARA_LONG_SWEEPS asks for the full 100,000.
  const int count = std::getenv("LECTARA_LONG_SWEEPS") ? 100000 : 5000;
  std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\listtable";
  for (int i = 0; i < count; ++i)
    rtf += "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}\\li" + std::to_string(720 + i % 7) +
           "}\\listid" + std::to_string(i + 1) + "}";
  rtf += "}{\\*\\listoverridetable{\\listoverride\\listid" + std::to_string(count) + "\\ls1}}\\pard\\ls1\\li" +
         std::to_string(720 + (count - 1) % 7) + " a\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  EXPECT_EQ(Lists().Count(), count);
  // Reading it again finds every one, none twice.
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  EXPECT_EQ(Lists().Count(), count);
  EXPECT_EQ(Markers().size(), 1u);
}

}  // namespace
}  // namespace lectara::test
