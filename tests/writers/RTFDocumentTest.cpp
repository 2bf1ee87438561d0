// The RTF document writer: prologue, paragraphs and runs, selections, checkpoints, links,
// empty documents and failing streams.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/FailingStream.h"
#include "document/CLMData.RTFWriter.h"
#include "document/LMMarkerItem.h"
#include "platform/SysUtils.Paths.h"
#include "printing/LMNote.h"
#include "tables/LMTable.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class RTFDocument : public RTFViewerTest {};

TEST_F(RTFDocument, WholeDocumentHasPrologueParagraphCodesAndEndsWithParagraph) {
  F.Data().AddNL(L"Hello", 0, 0);
  F.Data().AddNL(L"World", 0, 0);
  const std::string rtf = Save(false);
  EXPECT_EQ(rtf.rfind("{\\rtf1\\fbidis\\ansi\\ansicpg", 0), 0u) << rtf;
  // The system code page stands for the style sheet's 0; no charset, no language.
  EXPECT_NE(
      rtf.find("\\ansicpg" + std::to_string(::GetACP()) + "\\uc1\\deff0\\deflang0\\deflangfe0"),
      std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil Arial;}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\colortbl;"), std::string::npos);
  // No list styles: a bare line end where the list tables would be.
  EXPECT_NE(rtf.find("}\r\n\r\n"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\pard"), std::string::npos);
  EXPECT_NE(rtf.find("\\itap0 "), std::string::npos);
  EXPECT_NE(rtf.find("Hello"), std::string::npos);
  EXPECT_NE(rtf.find("\\par World"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.substr(rtf.size() - 5), "\\par}");
  EXPECT_TRUE(BracesBalance(rtf));
  // One "\pard" only: the second paragraph has the same style.
  EXPECT_EQ(Occurrences(rtf, "\\pard"), 1u);
}

TEST_F(RTFDocument, EmptyDocumentWholeSaveWritesAValidGroupAndSelectionWritesNothing) {
  const std::string whole = Save(false);
  EXPECT_EQ(whole.rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(whole.back(), '}');
  EXPECT_TRUE(BracesBalance(whole));
  EXPECT_EQ(Save(true), "");
  // The file variant leaves a readable file rather than an empty one.
  const std::wstring path = FreshTempFolder(L"lectara-rtf-empty") + L"empty.rtf";
  ASSERT_TRUE(F.Data().SaveRTF(path, false, clWindow, nullptr));
  TFileStream file(path, fmOpenRead);
  EXPECT_GT(file.GetSize(), 10);
}

TEST_F(RTFDocument, NoSelectionWritesNothing) {
  F.Data().AddNL(L"Hello", 0, 0);
  LayOutByHand(F.Data());
  F.Data().SetSelectionBounds(0, 3, 0, 3);
  EXPECT_EQ(Save(true), "");
}

// Cells chosen across a table (no cell being edited) are no range of items: the copy's RTF is
// empty, and the save still succeeds.
TEST_F(RTFDocument, CellsSelectedAcrossATableWriteNothing) {
  F.Data().AddNL(L"before", 0, 0);
  auto* table = new TLMTableItemInfo(2, 2, &F.Data());
  F.Data().AddItem(L"", table);
  F.Data().AddNL(L"after", 0, 0);
  LayOutByHand(F.Data());
  table->Select(0, 0, 1, 1);
  bool ok = false;
  EXPECT_EQ(Save(true, &ok), "");
  EXPECT_TRUE(ok);
  EXPECT_NE(Save(false).find("\\cell"), std::string::npos);
}

TEST_F(RTFDocument, SelectionInsideAnItemWritesItsPartWithoutFinalParagraph) {
  F.Data().AddNL(L"Hello", 0, 0);
  F.Data().AddNL(L"World", 0, 0);
  const std::string rtf = SaveSelection(0, 2, 0, 5);
  EXPECT_NE(rtf.find("ell"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("Hello"), std::string::npos);
  EXPECT_EQ(rtf.find("World"), std::string::npos);
  EXPECT_EQ(rtf.substr(rtf.size() - 5), " ell}") << rtf;
}

TEST_F(RTFDocument, SelectionEndingAtTheStartOfAParagraphEndsThePreviousOne) {
  F.Data().AddNL(L"Hello", 0, 0);
  F.Data().AddNL(L"World", 0, 0);
  const std::string rtf = SaveSelection(0, 1, 1, 1);
  EXPECT_NE(rtf.find("Hello\\par}"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("World"), std::string::npos);
}

TEST_F(RTFDocument, SelectionToTheDocumentEndWritesTheFinalParagraph) {
  F.Data().AddNL(L"Hello", 0, 0);
  const std::string rtf = SaveSelection(0, 1, 0, 6);
  EXPECT_EQ(rtf.substr(rtf.size() - 10), "Hello\\par}") << rtf;
}

// A selection that starts after an item that is not text leaves it out; one that ends before
// such an item leaves it out and ends the paragraph before it; one that ends after it keeps it.
TEST_F(RTFDocument, SelectionBoundsAtItemsThatAreNotText) {
  // Items: "Hello" 0, a break 1, "World" 2.
  F.Data().AddNL(L"Hello", 0, 0);
  F.Data().AddBreak();
  F.Data().AddNL(L"World", 0, 0);
  struct Case {
    const char* Name;
    int32_t StartItem, StartOffs, EndItem, EndOffs;
    std::vector<std::string> InOrder, Never;
  };
  const Case cases[] = {
      {"ends before the break", 0, 1, 1, 0, {"Hello\\par}"}, {"\\brdrb", "World"}},
      {"starts after the break", 1, 1, 2, 6, {"\\pard", "World\\par}"}, {"\\brdrb", "Hello"}},
      {"ends after the break", 0, 4, 1, 1, {"lo", "\\brdrb"}, {"World", "Hel"}},
  };
  for (const Case& c : cases) {
    const std::string rtf = SaveSelection(c.StartItem, c.StartOffs, c.EndItem, c.EndOffs);
    ExpectInOrderAndNever(rtf, c.InOrder, c.Never, c.Name);
    EXPECT_TRUE(BracesBalance(rtf)) << c.Name;
  }
}

TEST_F(RTFDocument, TextStyleCodesAndFontsFollowTheStyles) {
  TFontInfos& styles = F.Style->GetTextStyles();
  TFontInfo* bold = styles.Add();
  bold->SetUnicode(false);
  bold->SetStyle(TFontStyles{TFontStyle::fsBold});
  bold->SetFontName(L"ARIAL");  // same face as style 0, other letter case: one font entry
  TFontInfo* greek = styles.Add();
  greek->SetUnicode(false);
  greek->SetCharset(161);  // the same face in another charset: its own entry
  greek->SetColor(clRed);
  F.Data().AddNL(L"plain ", 0, 0);
  F.Data().AddNL(L"bold", bold->GetIndex(), -1);
  F.Data().AddNL(L"red", greek->GetIndex(), -1);
  const std::string rtf = Save(false);
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil\\fcharset161 Arial;}}"),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("\\red255\\green0\\blue0;"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\plain \\f0\\b"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\plain \\f1"), std::string::npos) << rtf;
}

// Runs state their paragraph's direction when their style has none of its own: with their
// codes, and again in a later paragraph of the same style when the direction changes; items
// that are not text leave a right-to-left paragraph's direction for their own time.
TEST_F(RTFDocument, RunsStateTheDirectionOfTheirParagraph) {
  TParaInfos& paras = F.Style->GetParaStyles();
  TParaInfo* ltr = paras.Add();
  ltr->SetBiDiMode(lmbdLeftToRight);
  TParaInfo* ltr2 = paras.Add();
  ltr2->SetBiDiMode(lmbdLeftToRight);
  ltr2->SetAlignment(lmaCenter);
  TParaInfo* rtl = paras.Add();
  rtl->SetBiDiMode(lmbdRightToLeft);
  const int32_t U = 0, L = ltr->GetIndex(), L2 = ltr2->GetIndex(), R = rtl->GetIndex();
  struct Case {
    const char* Name;
    std::vector<int32_t> Paras;  // one text paragraph each; -1: a break in the paragraph before
    std::vector<std::string> InOrder, Never;
  };
  const Case cases[] = {
      {"right to left", {R}, {"\\fs20 \\rtlch p0"}, {"\\ltrch"}},
      {"left to right", {L}, {"\\fs20 \\ltrch p0"}, {"\\rtlch"}},
      {"no direction", {U, U}, {"\\fs20 p0", " p1"}, {"\\ltrch", "\\rtlch"}},
      {"then the other", {R, L}, {"\\rtlch p0", "\\itap0 \\ltrch p1"}, {}},
      {"then none", {R, U}, {"\\rtlch p0", "\\itap0 \\ltrch p1"}, {}},
      {"none then one", {U, R}, {"\\fs20 p0", "\\itap0 \\rtlch p1"}, {"\\ltrch"}},
      {"the same twice", {L, L2}, {"\\ltrch p0", "\\itap0 p1"}, {"\\rtlch"}},
      {"a break in it", {R, -1}, {"\\rtlch p0", "\\ltrpar", "\\rtlpar"}, {}},
  };
  for (const Case& c : cases) {
    F.Data().Clear();
    int n = 0;
    for (const int32_t para : c.Paras) {
      if (para < 0) {
        F.Data().AddBreak();
        F.Data().GetItem(F.Data().GetItemCount() - 1)->ParaNo = c.Paras.front();
      } else {
        F.Data().AddNL(L"p" + std::to_wstring(n++), 0, para);
      }
    }
    const std::string rtf = Save(false);
    ExpectInOrderAndNever(rtf.substr(rtf.find("\r\n\r\n")), c.InOrder, c.Never, c.Name);
  }
}

// The prologue's parts in their order: the header with the fallback count, the document's
// direction, the note separators, the tables, the six header and footer groups and the owner's
// code for the whole document.
TEST_F(RTFDocument, ThePrologueInItsOrder) {
  struct Case {
    const char* Name;
    TLMBiDiMode Direction;
    bool Duplicate, Footnote, Endnote, Headers;
    std::vector<std::string> InOrder, Never;
  };
  const Case cases[] = {
      {"plain", lmbdUnspecified, true, false, false, false,
       {"\\uc1\\deff0", "{\\fonttbl", "{\\colortbl;", "{\\*\\lectaradoc}\r\n\r\n\\pard"},
       {"\\ltrdoc", "\\rtldoc", "\\fet2", "{\\header"}},
      {"right to left, no fallback", lmbdRightToLeft, false, false, false, false,
       {"\\uc0\\deff0", "\\deflangfe0\\rtldoc{\\fonttbl"}, {"\\ltrdoc"}},
      {"left to right", lmbdLeftToRight, true, false, false, false,
       {"\\deflangfe0\\ltrdoc{\\fonttbl"}, {"\\rtldoc"}},
      {"a footnote", lmbdUnspecified, true, true, false, false,
       {"\\fet2{\\*\\ftnsep\\pard\\plain\\chftnsep }{\\*\\ftnsepc\\pard\\plain\\chftnsepc}"
        "{\\fonttbl"},
       {"aftnsep"}},
      {"both notes", lmbdUnspecified, true, true, true, false,
       {"\\fet2{\\*\\aftnsep\\pard\\plain\\chftnsep }{\\*\\aftnsepc\\pard\\plain\\chftnsepc}"
        "\\fet2{\\*\\ftnsep"},
       {}},
      {"headers and footers", lmbdUnspecified, true, false, false, true,
       {"{\\colortbl;", "{\\header ", "h0\\par}", "{\\footer ", "h1\\par}", "{\\headerf ",
        "h2\\par}", "{\\footerf ", "h3\\par}", "{\\headerl ", "h4\\par}", "{\\footerl ",
        "h5\\par}{\\*\\lectaradoc}\r\n", "body"},
       {}},
  };
  F.V().OnSaveRTFExtra = [](TObject*, TLMRTFSaveArea Area, TObject*, int32_t, int32_t, bool,
                            TLMAnsiString& Code) {
    if (Area == lm_rtfs_Doc) Code = "{\\*\\lectaradoc}";
  };
  for (const Case& c : cases) {
    F.Data().Clear();
    F.V().SetBiDiMode(c.Direction);
    SetRTFOption(lmrtfDuplicateUnicode, c.Duplicate);
    F.Data().AddNL(L"body", 0, 0);
    if (c.Footnote) {
      auto* note = new TLMFootnoteItemInfo(&F.Data());
      note->GetDocument()->AddNL(L"foot", 0, 0);
      F.Data().AddItem(L"", note);
    }
    if (c.Endnote) {
      auto* note = new TLMEndnoteItemInfo(&F.Data());
      note->GetDocument()->AddNL(L"end", 0, 0);
      F.Data().AddItem(L"", note);
    }
    std::vector<std::unique_ptr<TLumetra>> headers;
    TCustomLMData* docs[6] = {};
    if (c.Headers)
      for (int d = 0; d < 6; ++d) {
        headers.push_back(std::make_unique<TLumetra>(nullptr));
        headers.back()->SetStyle(F.Style);
        headers.back()->LMData->AddNL(L"h" + std::to_wstring(d), 0, 0);
        docs[d] = headers.back()->LMData.get();
      }
    TMemoryStream s;
    TLMRTFSavingData saving{};
    ASSERT_TRUE(F.Data().SaveRTFToStream(s, false, 0, clWindow, nullptr, saving, lmrtfdtMain, true,
                                         false, docs[0], docs[1], docs[2], docs[3], docs[4],
                                         docs[5]))
        << c.Name;
    const std::string rtf = StreamText(s);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\fbidis\\ansi\\ansicpg", 0), 0u) << c.Name;
    ExpectInOrderAndNever(rtf, c.InOrder, c.Never, c.Name);
    EXPECT_TRUE(BracesBalance(rtf)) << c.Name;
  }
  F.V().OnSaveRTFExtra = nullptr;
}

TEST_F(RTFDocument, CyrillicStyleZeroGivesRussianDefaultLanguage) {
  F.Style->GetTextStyles().Items(0)->SetCharset(204);
  F.Data().AddNL(L"text", 0, 0);
  EXPECT_NE(Save(false).find("\\deflang1049\\deflangfe1049"), std::string::npos);
}

TEST_F(RTFDocument, DocumentParametersOptionWithoutParametersWritesA4) {
  AddRTFOption(lmrtfSaveDocParameters);
  F.Data().AddNL(L"text", 0, 0);
  EXPECT_NE(Save(false).find("\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440"
                             "\\margb1440\r\n"),
            std::string::npos);
}

TEST_F(RTFDocument, CheckpointsBecomeBookmarksWithMappedNames) {
  F.Data().AddNamedCheckpointExTag(L"my anchor", false, {});
  F.Data().AddNL(L"one", 0, 0);
  F.Data().AddNamedCheckpointExTag(L"two", false, {});
  F.Data().AddNL(L"two", 0, 0);
  F.Data().AddNamedCheckpointExTag(L"", false, {});  // the end checkpoint, unnamed
  const std::string rtf = Save(false);
  EXPECT_NE(rtf.find("{\\*\\bkmkstart my_anchor}{\\*\\bkmkend my_anchor}"), std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{\\*\\bkmkstart LumetraCheckpoint2}{\\*\\bkmkend LumetraCheckpoint2}"),
            std::string::npos)
      << rtf;
}

TEST_F(RTFDocument, UnicodeTextGoesOutAsUnsignedCodeUnitsWithFallback) {
  F.Style->GetTextStyles().Items(0)->SetUnicode(true);
  F.Data().AddNL(std::wstring(L"\u00e9\u4e2d\uac00") + L"\U0001F600", 0, 0);
  const std::string rtf = Save(false);
  EXPECT_NE(rtf.find("\\u233 \\'e9"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\u20013 ?"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\u44032 ?"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\u55357 ?\\u56832 ?"), std::string::npos) << rtf;
}

TEST_F(RTFDocument, HyperlinkArguments) {
  struct Case {
    std::wstring Target, Extras;
    bool PercentEncoded;
    std::string Expected;  // the field instruction's argument; empty: no field
  };
  const Case cases[] = {
      {L"https://example.com/a b", L"", false, "\"https://example.com/a%20b\""},
      {L"https://example.com/a b", L"", true, "\"https://example.com/a b\""},
      {L"#my anchor", L"", false, "\\\\l \"my_anchor\""},
      // Only an anchor of this document names one of its bookmarks, which are written mapped;
      // another document's anchor is its own.
      {L"doc.rtf#my anchor", L"", false, "\"doc.rtf\" \\\\l \"my%20anchor\""},
      {L"doc.rtf#my anchor", L"", true, "\"doc.rtf\" \\\\l \"my anchor\""},
      {L"https://example.com/page#sec-1", L"", false,
       "\"https://example.com/page\" \\\\l \"sec-1\""},
      {L"https://example.com", L"\\o \"tip\"", false, "\"https://example.com\" \\\\o \"tip\""},
      {L"", L"\\o \"tip\"", false, ""},
  };
  TFontInfo* link = F.Style->GetTextStyles().Add();
  link->SetUnicode(false);
  link->SetJump(true);
  for (const Case& c : cases) {
    F.Data().Clear();
    F.Data().AddNL(L"link", link->GetIndex(), 0);
    F.V().OnWriteHyperlink = [&](TObject*, int32_t, TCustomLMData*, int32_t, TLMSaveFormat,
                                 std::wstring& Target, std::wstring& Extras) {
      Target = c.Target;
      Extras = c.Extras;
    };
    TLMOptions options = F.V().GetOptions();
    if (c.PercentEncoded)
      options.Include(lmoPercentEncodedURL);
    else
      options.Exclude(lmoPercentEncodedURL);
    F.V().SetOptions(options);
    const std::string rtf = Save(false);
    if (c.Expected.empty()) {
      EXPECT_EQ(rtf.find("HYPERLINK"), std::string::npos) << rtf;
    } else {
      EXPECT_NE(rtf.find("{\\field{\\*\\fldinst HYPERLINK " + c.Expected + "}{\\fldrslt "),
                std::string::npos)
          << rtf;
      EXPECT_NE(rtf.find("link}}"), std::string::npos) << rtf;
    }
    EXPECT_TRUE(BracesBalance(rtf));
  }
}

TEST_F(RTFDocument, FailingStreamAnswersFalseAndReleasesTheTables) {
  for (int i = 0; i < 20; ++i) F.Data().AddNL(L"some text of a paragraph", 0, 0);
  TMemoryStream whole;
  ASSERT_TRUE(F.V().SaveRTFToStream(whole, false));
  for (int64_t limit : {int64_t{0}, int64_t{10}, whole.GetSize() / 2, whole.GetSize() - 1}) {
    TFailingWriteStream s(limit);
    TLMRTFSavingData saving{};
    EXPECT_FALSE(F.Data().SaveRTFToStream(s, false, 0, clWindow, nullptr, saving, lmrtfdtMain, true,
                                          false, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr))
        << limit;
    EXPECT_EQ(saving.RTFTables, nullptr);
    EXPECT_EQ(saving.StyleToFont, nullptr);
    EXPECT_EQ(saving.ListOverrideOffsetsList1, nullptr);
    EXPECT_EQ(saving.ListOverrideOffsetsList2, nullptr);
  }
}

TEST_F(RTFDocument, StyleSheetFromStandardStylesWithoutAnyIsAnEmptyGroup) {
  AddRTFOption(lmrtfSaveStyleSheet);
  TFontInfos& text = F.Style->GetTextStyles();
  for (int i = 0; i < text.Count(); ++i) text.Items(i)->SetStandard(false);
  TParaInfos& para = F.Style->GetParaStyles();
  for (int i = 0; i < para.Count(); ++i) para.Items(i)->SetStandard(false);
  F.Data().AddNL(L"text", 0, 0);
  const std::string rtf = Save(false);
  EXPECT_NE(rtf.find("{\\stylesheet}"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\cs"), std::string::npos) << rtf;
}

TEST_F(RTFDocument, StyleSheetFromStandardStylesNumbersCharacterStylesAfterParagraphStyles) {
  AddRTFOption(lmrtfSaveStyleSheet);
  F.Data().AddNL(L"text", 0, 0);
  const int paraCount = F.Style->GetParaStyles().Count();
  const std::string rtf = Save(false);
  EXPECT_NE(rtf.find("{\\stylesheet{\\s0"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\*\\cs" + std::to_string(paraCount) + "\\f0"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\pard\\s0"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\plain \\cs" + std::to_string(paraCount) + "\\f0"), std::string::npos)
      << rtf;
}

TEST_F(RTFDocument, ParagraphStyleBeyondTheSheetIsWrittenAsStyleZero) {
  AddRTFOption(lmrtfSaveStyleSheet);
  F.Data().AddNL(L"text", 0, 0);
  F.Data().GetItem(0)->ParaNo = 1000;
  const std::string rtf = Save(false);
  EXPECT_NE(rtf.find("\\pard\\s0"), std::string::npos) << rtf;
  EXPECT_TRUE(BracesBalance(rtf));
}

// A broken style number (a damaged file) is written in the sheet's fallback style, the one the
// screen shows it in, and is remembered as it is: a second run of the same number restates
// nothing, and the next run of style 0 restates its own codes.
TEST_F(RTFDocument, StyleNumbersBeyondTheSheetAreWrittenInTheFallbackStyles) {
  TFontInfos& text = F.Style->GetTextStyles();
  // A style that looks like the fallback (white on red), so that its colours are in the table.
  TFontInfo* marked = text.Add();
  marked->Assign(text.Items(0));
  marked->SetBackColor(0x0000FF);
  marked->SetColor(0xFFFFFF);
  text.SetInvalidItem(marked);
  F.Data().AddNL(L"marked", marked->GetIndex(), 0);
  F.Data().AddNL(L"one", 0, -1);
  F.Data().AddNL(L"two", 1000, -1);
  F.Data().AddNL(L"three", 1000, -1);
  F.Data().AddNL(L"four", 0, -1);
  F.Data().AddNL(L"framed", 0, 0);
  F.Data().GetItem(5)->ParaNo = 1000;
  const std::string rtf = Save(false);
  auto codesBefore = [&](const std::string& Word) {
    const size_t at = rtf.find(Word);
    const size_t plain = rtf.rfind("\\plain ", at);
    return at == std::string::npos || plain == std::string::npos ? std::string()
                                                                  : rtf.substr(plain, at - plain);
  };
  EXPECT_NE(codesBefore("marked").find("\\chcbpat"), std::string::npos) << rtf;
  EXPECT_EQ(codesBefore("two"), codesBefore("marked")) << rtf;
  EXPECT_EQ(Occurrences(Between(rtf, "two", "three"), "\\plain"), 0u) << rtf;
  EXPECT_EQ(codesBefore("four"), codesBefore("one")) << rtf;
  // The paragraph's own codes are the fallback's (a red frame), numbered as style 0.
  const std::string framed = Between(rtf, "\\par \\pard", "framed");
  EXPECT_NE(framed.find("\\brdr"), std::string::npos) << rtf;
  EXPECT_EQ(Between(rtf, "\\pard", "marked").find("\\brdr"), std::string::npos) << rtf;
  EXPECT_TRUE(BracesBalance(rtf));
}

// Stands in for a table: a full-width item of the table's style number that writes a mark.
class TTableStandIn : public TCustomLMItemInfo {
 public:
  explicit TTableStandIn(TPersistent* LMData) : TCustomLMItemInfo(LMData) { StyleNo = -60; }
  bool GetBoolValue(TLMItemBoolProperty Prop) const override {
    return Prop == lmbpFullWidth || TCustomLMItemInfo::GetBoolValue(Prop);
  }
  void SaveRTF(TStream& Stream, TPersistent*, int32_t, int32_t, TLMRTFSavingData&, TLMRTFDocType,
               bool) override {
    Stream.WriteBuffer("[table]", 7);
  }
};

// What opens each paragraph or line: a line break item "\line ", a paragraph "\par " with a
// page break after it, and after a list paragraph "\plain", so that the marker's character
// formatting does not run on.
TEST_F(RTFDocument, WhatOpensAParagraphOrALine) {
  TLMListLevel* level = F.Style->GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFormatString(L"%0:s.");
  struct Case {
    const char* Name;
    std::function<void()> Build;
    std::vector<std::string> InOrder, Never;
  };
  const Case cases[] = {
      {"a line break",
       [&] {
         F.Data().AddNL(L"a", 0, 0);
         F.Data().AddNL(L"b", 0, 0);
         F.Data().GetItem(1)->SetBR(true);
       },
       {"a\r\n\\line b\\par}"}, {"\\par b"}},
      {"a page break",
       [&] {
         F.Data().AddNL(L"a", 0, 0);
         F.Data().AddNL(L"b", 0, 0);
         F.Data().SetPageBreaksBeforeItems(1, true);
       },
       {"a\r\n\\par \\page b"}, {}},
      {"after a list paragraph",
       [&] {
         F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), 0, 0, 1, false));
         F.Data().AddNL(L"a", 0, -1);
         F.Data().AddNL(L"b", 0, 0);
       },
       {"\\tab}", "a\r\n\\par \\plain\\pard", "\\plain \\f0\\fs20 b"}, {}},
      {"after a plain paragraph",
       [&] {
         F.Data().AddNL(L"a", 0, 0);
         F.Data().AddNL(L"b", 0, 0);
       },
       {"a\r\n\\par b"}, {"\\par \\plain", "\\line", "\\page"}},
  };
  for (const Case& c : cases) {
    F.Data().Clear();
    c.Build();
    ExpectInOrderAndNever(Save(false), c.InOrder, c.Never, c.Name);
  }
}

TEST_F(RTFDocument, TwoTablesWithAPageBreakBetweenThemGetAnEmptyParagraph) {
  F.Data().AddItem(L"", new TTableStandIn(&F.Data()));
  F.Data().AddItem(L"", new TTableStandIn(&F.Data()));
  F.Data().SetPageBreaksBeforeItems(1, true);
  const std::string rtf = Save(false);
  EXPECT_NE(rtf.find("[table]\r\n\\page \\par \\par "), std::string::npos) << rtf;
  EXPECT_EQ(Occurrences(rtf, "[table]"), 2u);
}

TEST_F(RTFDocument, TheCopyCommandPutsRichTextOnTheClipboard) {
  F.Data().AddNL(L"Hello world", 0, 0);
  LayOutByHand(F.Data());
  F.Data().SetSelectionBounds(0, 1, 0, 6);
  ASSERT_TRUE(F.V().GetOptions().Contains(lmoAutoCopyRTF));
  ASSERT_TRUE(F.V().CopyDef());
  const std::vector<uint8_t> block = ReadBack(RTFClipboardFormat);
  const std::string rtf(block.begin(), block.end());
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(rtf.find("Hello"), std::string::npos);
  EXPECT_EQ(rtf.find("world"), std::string::npos);
}

// A header on a sheet of its own is written through a copy on the main sheet; its hyperlink
// gets the target from the handler of the viewer that shows the header, as its own save would.
TEST_F(RTFDocument, AHeaderCopiedToTheMainSheetAsksItsViewersHandlers) {
  AddRTFOption(lmrtfSaveHeaderFooter);
  TLMStyle headerStyle{nullptr};
  TLumetra header(nullptr);
  header.SetStyle(&headerStyle);
  header.SetParentWindow(F.Host.Handle());
  // The copy takes the header's styles along to the main sheet.
  TLMFOptions lmf = header.GetLMFOptions();
  lmf.Include(lmfoSaveTextStyles);
  lmf.Include(lmfoSaveParaStyles);
  header.SetLMFOptions(lmf);
  TFontInfo* link = headerStyle.GetTextStyles().Add();
  link->SetJump(true);
  link->SetColor(clFuchsia);
  header.LMData->AddNLTag(L"site", headerStyle.GetTextStyles().Count() - 1, 0, L"tag-target");
  header.OnWriteHyperlink = [](TObject*, int32_t, TCustomLMData*, int32_t, TLMSaveFormat,
                               std::wstring& Target, std::wstring&) {
    Target = L"http://handler.example/";
  };
  F.Data().AddNL(L"Body", 0, 0);
  F.V().GetRTFReadProperties().HeaderFooterLMData[0] = header.LMData.get();
  const std::string rtf = Save(false);
  F.V().GetRTFReadProperties().HeaderFooterLMData = {};
  EXPECT_NE(rtf.find("{\\header "), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("handler.example"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("tag-target"), std::string::npos) << rtf;
}

}  // namespace
