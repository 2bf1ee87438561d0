// The RTF reader's property objects and tables, the group save and restore of its state,
// and the property switch, seen through the state at a probe keyword.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/rtfreader/RTFTestReader.h"

namespace lectara {
namespace {

using rtftest::Narrow;
using rtftest::TRecordingReader;

// The cast to unsigned makes a colour with its top bit set print as eight digits, as in FF000008.
// Red sits in the low byte, so \red255 alone prints as 000000FF.
std::string Hex(TColor c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(c));
  return buf;
}

// Gives position/alignment for each tab, with an L after a list tab, then the marker tab. A
// paragraph without a tab list yields just the marker part, because a null list is skipped.
std::string Tabs(const TLMRTFParaProperties& p) {
  std::string s;
  if (const TLMRTFTabList* tabs = p.Tabs.Get())
    for (const TLMRTFTab& t : *tabs)
      s += std::to_string(t.PositionTW) + "/" + std::to_string(t.Align) + (t.IsListTab ? "L" : "") + " ";
  return s + "marker " + std::to_string(p.MarkerTabTw);
}

// Everything group-scoped that the tests below change, as one line.
std::string Dump(TLMRTFReader& rd) {
  TLMRTFReaderState& st = rd.RTFState();
  const auto& c = st.CharProps();
  const auto& p = st.ParaProps;
  std::string s = "fs" + std::to_string(c.SizeDouble) + " b" + std::to_string(c.Style.Contains(TFontStyle::fsBold)) +
                  " li" + std::to_string(p.LeftIndentTw) + " tabs " + Tabs(p);
  if (const TLMRTFParaBorder* b = p.Border.Get())
    for (int side = 0; side < 4; ++side)
      if (const TLMRTFBorderSide* bs = b->FindSide(static_cast<TLMRTFSide>(side)))
        s += " side" + std::to_string(side) + ":" + std::to_string(bs->BorderType) + "/" + std::to_string(bs->WidthTw);
  // The lookup may return null, so the row part appears in the line only while the state has a
  // row.
  if (const TLMRTFRowProperties* row = st.FindRowProps()) {
    s += " row heading" + std::to_string(row->Heading) + " cells";
    for (const auto& cell : row->CellProps) s += " " + std::to_string(cell.RightBoundaryTw);
  }
  s += " cols" + std::to_string(st.SectProps.ColumnCount) + " headery" + std::to_string(st.SectProps.HeaderYTw);
  return s;
}

struct TProbeCase {
  const char* snippet;
  std::function<std::string(TLMRTFReader&)> probe;
  std::string expected;
};

// Runs one document through a fresh reader and returns the error name followed by the probe
// results, joined by spaces. Two \probe keywords that yield 255 and 0 give "OK 255 0".
std::string Probe(const std::string& rtf, const std::function<std::string(TLMRTFReader&)>& probe,
                  TLMRTFHighlightConvert hl = rtf_hl_FixedColors) {
  TRecordingReader r;
  r.Reader.ConvertHighlight = hl;
  r.Probe = probe;
  // The highlight mode and the probe must be set before this call, since the probe runs during the
  // read.
  const TLMRTFErrorCode ec = r.Read(rtf);
  std::string probes;
  // Text, bookmark and end entries share the log and are passed over; 6 is the length of "probe:".
  for (const auto& e : r.Log)
    if (e.starts_with("probe:")) probes += (probes.empty() ? "" : " ") + e.substr(6);
  return std::string(rtftest::ErrorName(ec)) + " " + probes;
}

// An automatic entry of the colour table and an index beyond the table, such as \cf7, both read as
// FF000008 here.
const auto kCharColor = [](TLMRTFReader& rd) { return Hex(rd.RTFState().CharProps().Color); };
// With fixed colours \highlight3 gives 00FFFF00 whatever the document's table holds, and it wins
// over \chcbpat whichever of the two comes first.
const auto kBackColor = [](TLMRTFReader& rd) { return Hex(rd.RTFState().CharProps().BackColor); };
// An automatic table entry used as a paragraph or cell background reads as 1FFFFFFF, not as the
// FF000008 that text gets.
const auto kParaColor = [](TLMRTFReader& rd) { return Hex(rd.RTFState().ParaProps.Color); };
const auto kCellColor = [](TLMRTFReader& rd) { return Hex(rd.RTFState().RowProps().LastCell().Color); };
// \lumetracbw and \lumetracbh are multiplied by 15, so 100 gives 1500 and 7 gives 105. The largest
// int stays 2147483647 instead of wrapping round.
const auto kCellWidth = [](TLMRTFReader& rd) { return std::to_string(rd.RTFState().RowProps().LastCell().BestWidth); };
const auto kCellHeight = [](TLMRTFReader& rd) { return std::to_string(rd.RTFState().RowProps().LastCell().BestHeightTw); };
// \trftsWidth2 makes the stored width negative, before or after \trwWidth: 2500 becomes -2500.
// \lumetratbw is stored unscaled, sign included.
const auto kRowWidth = [](TLMRTFReader& rd) { return std::to_string(rd.RTFState().RowProps().BestWidth); };
// An alignment keyword applies to the next tab and is then reset, so \tqr\tx2000\tx4000 gives
// 2000/1 and 4000/0. A tab after \jclisttab ends up as the marker tab and leaves the list: 1440
// replaces the default -1000.
const auto kTabs = [](TLMRTFReader& rd) { return Tabs(rd.RTFState().ParaProps); };
// Sizes are in half points, 24 by default. A parameter too large for an int reads as 0, which is
// why \fs99999999999 gives 0.
const auto kSize = [](TLMRTFReader& rd) { return std::to_string(rd.RTFState().CharProps().SizeDouble); };
const auto kLeft = [](TLMRTFReader& rd) { return std::to_string(rd.RTFState().ParaProps.LeftIndentTw); };
const auto kSkip = [](TLMRTFReader& rd) { return std::to_string(rd.RTFState().CharProps().SkipAnsiCount); };
// The keyword without a parameter gives 0, even after an earlier one set the largest int.
const auto kOutline = [](TLMRTFReader& rd) { return std::to_string(rd.RTFState().ParaProps.OutlineLevel); };
const auto kNesting = [](TLMRTFReader& rd) {
  const auto& p = rd.RTFState().ParaProps;
  // Prints the table flag, the paragraph's level and the reader's current level. \itap is held
  // between 0 and MaxTableNesting; a negative value leaves the flag at 1 with both levels at 0.
  return std::to_string(p.InTable) + "/" + std::to_string(p.NestingLevel) + "/" + std::to_string(rd.CurrentNestingLevel());
};
// The first line type given for a side stays, so \brdrs\brdrdb still reads as type 1. The default
// width of 10 fills in only where no width was given: \brdrw30 before \brdrs keeps 30.
const auto kBorder = [](TLMRTFReader& rd) {
  const TLMRTFParaBorder* b = rd.RTFState().ParaProps.Border.Get();
  const TLMRTFBorderSide* s = b ? b->FindSide(rtf_side_Top) : nullptr;
  return s ? std::to_string(s->BorderType) + "/" + std::to_string(s->WidthTw) : std::string("none");
};
// Each side as type/width/space, left, top, right, bottom; "-" for a side not described.
const auto kSides = [](TLMRTFReader& rd) {
  const TLMRTFParaBorder* b = rd.RTFState().ParaProps.Border.Get();
  std::string out;
  // The order is spelled out because the expected strings depend on it. After \box, a single side
  // can still be changed: \brdrb\brdrw30 turns the bottom from 10 to 30 and leaves the other
  // three.
  for (TLMRTFSide side : {rtf_side_Left, rtf_side_Top, rtf_side_Right, rtf_side_Bottom}) {
    const TLMRTFBorderSide* s = b ? b->FindSide(side) : nullptr;
    out += s ? std::to_string(s->BorderType) + "/" + std::to_string(s->WidthTw) + "/" +
                   std::to_string(s->SpaceTw) + " "
             : "- ";
  }
  return out;
};
const auto kLastColor = [](TLMRTFReader& rd) {
  auto& t = rd.ColorTable();
  // Entry 1 is read only if it exists. Components are clamped to a byte: red 300, green -1 and
  // blue 7 become FF, 00 and 07, printed as 000700FF.
  return std::to_string(t.Count()) + ":" + (t.Count() > 1 ? Hex(t.Get(1)) : "");
};
// Charsets outside the byte range become 1, as 300 and -2 do. With charset 204 the suffix of
// "Arial Cyr" is dropped from the name; with charset 0 it stays.
const auto kCharsets = [](TLMRTFReader& rd) {
  std::string s;
  for (int i = 0; i < rd.FontTable().Count(); ++i)
    s += Narrow(rd.FontTable()[i].Name) + "/" + std::to_string(rd.FontTable()[i].Charset) + " ";
  return s;
};
const auto kLevelSize = [](TLMRTFReader& rd) {
  // Both back() calls need a non-empty container, so the probe must stand inside a \listlevel.
  // Half sizes go to the even neighbour: \fs21 is 10.5 and gives 10, \fs23 is 11.5 and gives 12.
  return std::to_string(rd.ListTable().back()->Levels.back()->FontSize);
};
// Used to show that \b inside a picture group changes neither the state there nor the state after
// it.
const auto kBold = [](TLMRTFReader& rd) {
  return std::to_string(rd.RTFState().CharProps().Style.Contains(TFontStyle::fsBold));
};

// Entry 0 is automatic, entry 1 is red and entry 2 is automatic again.
const std::string kColors = "{\\colortbl;\\red255\\green0\\blue0;;}";

TEST(RTFSwitch, SnippetsToState) {
  // The snippets follow kColors in the same document. Where a snippet brings its own colour table,
  // that table decides: after {\colortbl;;} colour 1 is automatic and no longer red.
  const TProbeCase kCases[] = {
      {"{\\colortbl;;}\\cf1\\probe", kCharColor, "FF000008"},
      {"{\\colortbl;;}\\cbpat1\\probe", kParaColor, "1FFFFFFF"},
      {"{\\colortbl;;}\\clcbpat1\\probe", kCellColor, "1FFFFFFF"},
      {"\\cf7\\probe", kCharColor, "FF000008"},
      {"\\highlight3\\probe", kBackColor, "00FFFF00"},
      {"\\highlight3\\chcbpat1\\probe", kBackColor, "00FFFF00"},
      {"\\chcbpat1\\highlight3\\probe", kBackColor, "00FFFF00"},
      {"\\chcbpat1\\probe", kBackColor, "000000FF"},
      {"\\brdrt\\brdrs\\brdrdb\\probe", kBorder, "1/10"},
      {"\\brdrt\\brdrw30\\brdrs\\probe", kBorder, "1/30"},
      // "\box" describes the four sides at once, as LibreOffice writes boxed paragraphs.
      {"\\box\\brdrhair\\brdrw1\\brsp20\\probe", kSides, "7/1/20 7/1/20 7/1/20 7/1/20 "},
      {"\\box\\brdrs\\brdrb\\brdrw30\\probe", kSides, "1/10/0 1/10/0 1/10/0 1/30/0 "},
      {"\\brdrl\\brdrhair\\probe", kSides, "7/10/0 - - - "},
      {"\\box\\brdrs\\pard\\probe", kSides, "- - - - "},
      {"\\trftsWidth2\\trwWidth2500\\probe", kRowWidth, "-2500"},
      {"\\trwWidth2500\\trftsWidth2\\probe", kRowWidth, "-2500"},
      {"\\uc3\\plain\\probe", kSkip, "3"},
      {"\\uc999\\probe\\uc-4\\probe", kSkip, "255 0"},
      {"{\\fonttbl{\\f0\\fcharset300 A;}{\\f1\\fcharset-2 B;}{\\f2\\fcharset77 C;}}\\probe", kCharsets,
       "A/1 B/1 C/77 "},
      {"{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}{\\f1\\fcharset0 Arial Cyr;}{\\f2\\fcharset238 CE;}}\\probe",
       kCharsets, "Arial/204 Arial Cyr/0 CE/238 "},
      {"{\\*\\listtable{\\list{\\listlevel\\fs21\\probe}{\\listlevel\\fs23\\probe}}}", kLevelSize, "10 12"},
      {"{\\pict\\b\\probe 00}\\probe", kBold, "0 0"},
      {"\\trowd\\lumetracbw100\\probe\\lumetracbh7\\probe", kCellWidth, "1500 1500"},
      {"\\trowd\\lumetracbh7\\probe", kCellHeight, "105"},
      {"\\tqr\\tx2000\\tx4000 x\\par\\probe", kTabs, "2000/1 4000/0 marker -1000"},
      {"\\tx1000\\jclisttab\\tx1440 x\\par\\probe", kTabs, "1000/0 marker 1440"},
      {"\\fs99999999999\\probe\\li-99999999999\\probe", kSize, "0 0"},
      {"\\li-99999999999\\probe", kLeft, "0"},
      {"\\outlinelevel2147483647\\probe\\outlinelevel\\probe", kOutline, "2147483647 0"},
      {"\\trowd\\lumetracbw2147483647\\probe", kCellWidth, "2147483647"},
      {"\\trowd\\lumetracbh2147483647\\probe", kCellHeight, "2147483647"},
      {"\\lumetratbw2147483647\\probe\\lumetratbw-7\\probe", kRowWidth, "2147483647 -7"},
      {"\\intbl\\itap2000000000 x\\probe", kNesting,
       "1/" + std::to_string(TLMRTFReader::MaxTableNesting) + "/" + std::to_string(TLMRTFReader::MaxTableNesting)},
      {"\\intbl\\itap-5 x\\probe", kNesting, "1/0/0"},
      {"\\pnlvl0\\pnlvl12{\\pn\\pnlvl12\\pnlvl0}{\\pnseclvl99\\pnb}\\probe", kSize, "24"},
      {"{\\colortbl;\\red300\\green-1\\blue7;}\\probe", kLastColor, "3:000700FF"},
  };
  // Each case gets its own reader, so no state passes between rows. The "OK " prefix also demands
  // that out-of-range parameters leave the read successful.
  for (const TProbeCase& c : kCases)
    EXPECT_EQ(Probe("{\\rtf1" + kColors + c.snippet + "}", c.probe), "OK " + c.expected) << c.snippet;
}

// The same \highlight1 takes entry 1 of the document's table, red, in one mode and leaves the
// background at 1FFFFFFF in the other.
TEST(RTFSwitch, HighlightByColorTable) {
  EXPECT_EQ(Probe("{\\rtf1" + kColors + "\\highlight1\\probe}", kBackColor, rtf_hl_ColorTable), "OK 000000FF");
  EXPECT_EQ(Probe("{\\rtf1" + kColors + "\\highlight1\\probe}", kBackColor, rtf_hl_Ignore), "OK 1FFFFFFF");
}

// Each semicolon closes an entry, so two semicolons make two entries; nothing is kept for the
// empty stretch between the last one and the brace.
TEST(RTFState, ColorTableDropsItsTrailingAutoEntry) {
  TRecordingReader r;
  ASSERT_EQ(r.Read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}}"), rtf_ec_OK);
  ASSERT_EQ(r.Reader.ColorTable().Count(), 2);
  EXPECT_EQ(Hex(r.Reader.ColorTable().Get(0)), "FF000008");
  EXPECT_EQ(Hex(r.Reader.ColorTable().Get(1)), "000000FF");
}

// The first probe still sees no colour, because the mixing waits for \par. Then half red over
// white gives 7F, 7F and FF: 255 * 5000 / 10000 is 127.5, cut to 127.
TEST(RTFState, ShadingMixesWithWhiteAtFinalize) {
  EXPECT_EQ(Probe("{\\rtf1" + kColors + "\\shading5000\\cfpat1\\probe x\\par\\probe}", kParaColor),
            "OK 1FFFFFFF 007F7FFF");
}

TEST(RTFState, HeaderYOutlivesTheGroupColumnsDoNot) {
  TRecordingReader r;
  r.Probe = Dump;
  ASSERT_EQ(r.Read("{\\rtf1{\\headery100\\cols3}\\probe}"), rtf_ec_OK);
  // The column count falls back to 1 at the closing brace while the header distance of 100 stays.
  EXPECT_NE(r.Log[0].find("cols1 headery100"), std::string::npos) << r.Log[0];
}

// A group changes tabs, borders and the row and restores them all on its end, except the
// row's heading flag, which outlives the group.
TEST(RTFState, GroupSaveAndRestoreOfADeepState) {
  TRecordingReader r;
  r.Probe = Dump;
  // The inner group touches the same properties as the outer text, and its \trowd starts a new row
  // definition, so the last probe checks that the old cells 1000 and 2000 come back.
  ASSERT_EQ(r.Read("{\\rtf1\\fs30\\li100\\tx500\\tqc\\tx900\\brdrb\\brdrdb\\trowd\\cellx1000\\cellx2000\\probe"
                   "{\\fs10\\b\\li7\\tx3\\brdrb\\brdrw40\\brdrl\\brdrs\\trowd\\trhdr\\cellx5\\probe}\\probe}"),
            rtf_ec_OK);
  // Three probes and the end entry.
  ASSERT_EQ(r.Log.size(), 4u);
  // Without this check, a group whose keywords had no effect would pass the comparison below.
  EXPECT_NE(r.Log[0], r.Log[1]);
  // The position is found in the full entry, then reduced by 6 because the "probe:" prefix has
  // been cut off; 8 is the length of "heading0".
  EXPECT_EQ(r.Log[2].substr(6), std::string(r.Log[0].substr(6)).replace(r.Log[0].find("heading0") - 6, 8, "heading1"));
}

// Saved states share what they did not change: a group save costs the same whatever the
// tabs hold.
TEST(RTFState, GroupSavesShareUnchangedObjects) {
  std::string rtf = "{\\rtf1";
  for (int i = 1; i <= 10000; ++i) rtf += "\\tx" + std::to_string(i);
  // The second probe runs 900 groups deep, with no tab keyword in between.
  rtf += "\\probe" + std::string(900, '{') + "\\probe" + std::string(900, '}') + "}";
  TRecordingReader r;
  r.Reader.OnProgress = nullptr;
  const TLMRTFTabList* outer = nullptr;
  r.Probe = [&](TLMRTFReader& rd) {
    const TLMRTFTabList* tabs = rd.RTFState().ParaProps.Tabs.Get();
    // The first probe records the address of the list. A 1 from the second probe means the very
    // same object, where a copy with equal contents would give 0.
    if (!outer) outer = tabs;
    return std::to_string(tabs == outer) + "/" + std::to_string(tabs->size());
  };
  ASSERT_EQ(r.Read(rtf), rtf_ec_OK);
  // The expected size follows the reader's limit, not the 10000 keywords: the list stops growing
  // one past MaxTabsPerParagraph.
  const std::string tabs = std::to_string(TLMRTFReader::MaxTabsPerParagraph + 1);
  EXPECT_EQ(r.Joined(), "probe:1/" + tabs + " probe:1/" + tabs + " end");
}

// The first argument is the font number wanted, the second the one to fall back on. Numbers 5 and
// 7 sit at 0 and 1, so a missing 9 with fallback 7 gives 1; if both are missing the result is 0.
TEST(RTFState, FontIndexOfMissingNumbers) {
  TLMRTFFontList fonts;
  for (int n : {5, 7}) fonts.Add(n);
  EXPECT_EQ(fonts.GetFontIndex(7, 5), 1);
  EXPECT_EQ(fonts.GetFontIndex(9, 7), 1);
  EXPECT_EQ(fonts.GetFontIndex(9, 9), 0);
  EXPECT_EQ(fonts.GetFontIndex(9, 8), 0);
}

TEST(RTFState, ListLevelsExtendFromTheLastOne) {
  TLMRTFList97 list;
  // An empty list has no last level to extend from, so even index 0 throws.
  EXPECT_THROW(list.Get(0), EListError);
  auto& first = *list.Levels.emplace_back(std::make_unique<TLMRTFListLevel97>());
  first.LeftIndentTw = 360;
  first.FirstIndentTw = -360;
  first.Start = 4;
  // Asking for a level past the end creates the ones up to it, here 1 to 3.
  list.Get(3);
  ASSERT_EQ(list.Count(), 4);
  for (int k = 1; k <= 3; ++k) {
    // Each new level is indented 720 more than the one before: 1080, 1800 and 2520. The first-line
    // indent and the start value are copied unchanged.
    EXPECT_EQ(list.Levels[k]->LeftIndentTw, 360 + 720 * k);
    EXPECT_EQ(list.Levels[k]->FirstIndentTw, -360);
    EXPECT_EQ(list.Levels[k]->Start, 4);
  }
  // The list has four levels here, yet index 9 throws instead of extending it, as RTF lists have
  // nine levels, 0 to 8.
  EXPECT_THROW(list.Get(9), EListError);
}

TEST(RTFState, StyleSheetLinksAndLookups) {
  TRecordingReader r;
  r.Reader.OnStyleSheet = [&](TLMRTFReader&) { r.Log.push_back("ss"); };
  r.Probe = [](TLMRTFReader& rd) {
    return std::to_string(rd.RTFState().ParaProps.StyleSheetIndex) + "/" +
           std::to_string(rd.RTFState().CharProps().StyleSheetIndex);
  };
  ASSERT_EQ(r.Read("{\\rtf1{\\stylesheet{ Normal;}{\\s2\\sbasedon0\\snext2\\b heading 1 ;}{\\*\\cs3\\additive Emph;}}"
                   "\\s2\\cs3\\probe\\s9\\cs1\\probe}"),
            rtf_ec_OK);
  // The handler runs once the table is read, before the body. The probes give positions in the
  // table, not the numbers in the keywords: \s2 is at 1 and \cs3 at 2. Numbers with no matching
  // style, \s9 and \cs1, give -1.
  EXPECT_EQ(r.Joined(), "ss probe:1/2 probe:-1/-1 end");
  TLMRTFStyleSheet& ss = r.Reader.StyleSheet();
  ASSERT_EQ(ss.Count(), 3);
  EXPECT_EQ(ss[1].Name, L"heading 1");
  // The links are also turned from style numbers into positions. Number 0 belongs to Normal, which
  // has no \s keyword, and \snext2 points the style at itself.
  EXPECT_EQ(ss[1].BasedOnIndex, 0);
  EXPECT_EQ(ss[1].NextIndex, 1);
  EXPECT_TRUE(ss[1].CharProps->Style.Contains(TFontStyle::fsBold));
  EXPECT_EQ(ss[2].StyleType, rtf_sst_Char);
  EXPECT_TRUE(ss[2].Additive);
}

// With no handler the table's contents are not kept, so \s1 finds no style and gives -1.
TEST(RTFState, WithoutStyleSheetHandlerTheStyleSheetStaysEmpty) {
  TRecordingReader r;
  r.Reader.OnStyleSheet = nullptr;
  r.Probe = [](TLMRTFReader& rd) { return std::to_string(rd.RTFState().ParaProps.StyleSheetIndex); };
  ASSERT_EQ(r.Read("{\\rtf1{\\stylesheet{\\s1 A;}}\\s1\\probe}"), rtf_ec_OK);
  EXPECT_EQ(r.Joined(), "probe:-1 end");
  EXPECT_EQ(r.Reader.StyleSheet().Count(), 0);
}

TEST(RTFState, ListAndOverrideTables) {
  TRecordingReader r;
  r.Probe = [](TLMRTFReader& rd) {
    return std::to_string(rd.RTFState().ParaProps.ListOverrideIndex) + "/" +
           std::to_string(rd.RTFState().ParaProps.ListLevel);
  };
  ASSERT_EQ(r.Read("{\\rtf1{\\*\\listtable{\\list\\listid77{\\listlevel\\levelnfc23\\leveljc1\\levelstartat3"
                   "{\\leveltext\\'02\\'00.xyz;}{\\levelnumbers\\'01zz;}\\li720}{\\listname Bullets;}}}"
                   "{\\*\\listoverridetable{\\listoverride\\listid77\\listoverridecount1\\ls5"
                   "{\\lfolevel\\listoverridestartat\\levelstartat9}}}\\ls5\\ilvl2\\probe\\ls6\\probe}"),
            rtf_ec_OK);
  // \ls5 is resolved to position 0 in the override table and the unknown \ls6 to -1; the level set
  // by \ilvl2 survives the second \ls.
  EXPECT_EQ(r.Joined(), "probe:0/2 probe:-1/2 end");
  ASSERT_EQ(r.Reader.ListTable().size(), 1u);
  const TLMRTFList97& list = *r.Reader.ListTable()[0];
  EXPECT_EQ(list.Id, 77);
  // The semicolon stays part of a list's name, unlike in style names.
  EXPECT_EQ(list.Name, "Bullets;");
  ASSERT_EQ(list.Count(), 1);
  const TLMRTFListLevel97& level = *list.Levels[0];
  EXPECT_EQ(level.ListType, rtf_pn_Bullet);
  EXPECT_EQ(level.Alignment, rtf_al_Center);
  // The override's \levelstartat9 goes to the override's own level and leaves the list's start at
  // 3.
  EXPECT_EQ(level.Start, 3);
  EXPECT_EQ(level.LeftIndentTw, 720);
  // The leading byte is a length: 2 keeps two characters after it and drops xyz. The explicit
  // count of 3 is needed because the text contains a null, which would otherwise end the literal.
  EXPECT_EQ(level.Text, std::wstring(L"\x02\x00.", 3));
  EXPECT_EQ(level.Numbers, "\x01z");
  const TLMRTFListOverride97& lo = *r.Reader.ListOverrideTable()[0];
  EXPECT_EQ(lo.ListIndex, 0);
  EXPECT_EQ(lo.OverrideCount, 1);
  ASSERT_EQ(lo.Levels.size(), 1u);
  EXPECT_TRUE(lo.Levels[0].UseStart);
  EXPECT_EQ(lo.Levels[0].Start, 9);
}

TEST(RTFState, InfoBookmarkAndMarker) {
  TRecordingReader r;
  r.Probe = [](TLMRTFReader& rd) {
    const TLMRTFMarkerProperties* m = rd.RTFState().ParaProps.MarkerProps.Get();
    return m ? std::to_string(m->Level) + "/" + std::to_string(m->ListType) + "/" + m->TextAfter + "/" +
                   std::to_string(m->FontSize)
             : std::string("none");
  };
  ASSERT_EQ(r.Read("{\\rtf1{\\info{\\title T\\'e9}{\\author Me}{\\doccomm c}}a{\\*\\bkmkstart mark}b"
                   "{\\*\\pn\\pnlvl3\\pnucrm\\pnfs21{\\pntxta )}}\\probe}"),
            rtf_ec_OK);
  // Text is held back until something forces it out. The bookmark does so for a, but the probe
  // does not, so b is logged after the end entry. The marker set inside the \pn group is still
  // there after that group closes.
  EXPECT_EQ(r.Joined(), "T[a]N bm:mark probe:3/5/)/10 end T[b]C");
  EXPECT_EQ(r.Reader.DocProps().Author, L"Me");
  EXPECT_EQ(r.Reader.DocProps().Comments, L"c");
  // The escape \'e9 becomes one character, which makes the title two long.
  EXPECT_EQ(r.Reader.DocProps().Title.size(), 2u);
}

TEST(RTFState, MixColors) {
  // The third argument is the second colour's share in ten-thousandths; 0 and 10000 return the
  // first and the second colour exactly.
  EXPECT_EQ(MixColors(0xFFFFFF, 0x0000FF, 5000), 0x7F7FFF);
  EXPECT_EQ(MixColors(0x102030, 0x000000, 0), 0x102030);
  EXPECT_EQ(MixColors(0x102030, 0x405060, 10000), 0x405060);
}

}  // namespace
}  // namespace lectara

namespace lectara {
namespace {

TEST(RTFState, MarkersTakeOnlyWhatIsNotFixed) {
  TLMRTFMarkerProperties def;
  def.Color = 0x123456;
  def.FontIndex = 2;
  def.FontSize = 9;
  def.FontStyle = TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline};
  def.Level = 5;
  def.TextAfter = ")";
  // The marks are set on the source of the assignment, not on the target.
  def.FFixedProperties.Include(TLMRTFMarkerProp::rtfmp_Color).Include(TLMRTFMarkerProp::rtfmp_Bold);
  TLMRTFMarkerProperties m;
  m.Color = 0x111111;
  m.Level = 3;
  // With true, properties marked fixed in the source are held back, here the colour and bold. The
  // level also stays at 3, although it is not marked; unmarked font settings and the text after
  // are taken.
  m.Assign(def, true);
  EXPECT_EQ(m.Color, 0x111111);
  EXPECT_EQ(m.FontIndex, 2);
  EXPECT_EQ(m.FontSize, 9);
  EXPECT_FALSE(m.FontStyle.Contains(TFontStyle::fsBold));
  EXPECT_TRUE(m.FontStyle.Contains(TFontStyle::fsUnderline));
  EXPECT_EQ(m.Level, 3);
  EXPECT_EQ(m.TextAfter, ")");
  // With false the marks hold nothing back, so the colour and the level now come across too.
  m.Assign(def, false);
  EXPECT_EQ(m.Color, 0x123456);
  EXPECT_EQ(m.Level, 5);

  TLMRTFCharProperties chars;
  chars.Style = TFontStyles{TFontStyle::fsItalic};
  chars.SizeDouble = 31;
  chars.Color = 0x00FF00;
  m.UpdateFrom(chars);
  EXPECT_EQ(m.Color, 0x123456);  // fixed
  // 31 half points give 15 because the half is cut off here, not rounded to even as for list
  // levels.
  EXPECT_EQ(m.FontSize, 15);
  EXPECT_TRUE(m.FontStyle.Contains(TFontStyle::fsItalic));
  EXPECT_TRUE(m.FontStyle.Contains(TFontStyle::fsUnderline));  // the text's underline is not taken
}

}  // namespace
}  // namespace lectara
