// Paste of LMF and RTF into the editor: the joins with the text around and where the caret
// ends, the editor's refusals, damaged and empty input, files, and the save overrides that
// let the writers see an editor's hyperlinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EditScript.h"
#include "PasteFixtures.h"
#include "common/ClipboardPut.h"
#include "document/LMMarkerItem.h"
#include "document/LMRootData.h"
#include "foundation/LMScopeExit.h"
#include "platform/Classes.h"
#include "rtfreader/LMRTFProps.h"

namespace lectara::edittest {
namespace {

std::string Bytes(TMemoryStream& S) {
  return std::string(static_cast<const char*>(S.Memory()), static_cast<size_t>(S.GetSize()));
}

// The document's LMF alone: a paste may add styles to the sheet, which undo leaves.
std::string DocLmf(TEditFixture& F) {
  TMemoryStream s;
  EXPECT_TRUE(F.Editor->SaveLMFToStream(s, false));
  return Bytes(s);
}

std::vector<std::wstring> Texts(TEditFixture& F) {
  std::vector<std::wstring> texts;
  for (int32_t i = 0; i < F.Data().GetItemCount(); ++i) texts.push_back(F.Data().GetItemText(i));
  return texts;
}

// The LMF of the characters From..To (1-based, end excluded) of a one-paragraph document.
test::TBytes LmfFragment(const std::wstring& Text, int32_t From, int32_t To) {
  TEditFixture src;
  src.Data().AddNL(Text, 0, 0);
  src.Format();
  src.Data().SetSelectionBounds(0, From, 0, To);
  TMemoryStream s;
  EXPECT_TRUE(src.Editor->SaveLMFToStream(s, true));
  const std::string b = Bytes(s);
  return test::TBytes(b.begin(), b.end());
}

bool PasteLmf(TEditFixture& F, const test::TBytes& Bytes) {
  TMemoryStream s;
  FillStream(s, Bytes);
  return F.Editor->InsertLMFFromStreamEd(s);
}

bool PasteRtf(TEditFixture& F, const std::string& Rtf) {
  TMemoryStream s;
  FillStream(s, test::TBytes(Rtf.begin(), Rtf.end()));
  return F.Editor->InsertRTFFromStreamEd(s);
}

// The paste made one undo group: undone it gives Start's document back (the styles it added to
// the sheet stay), redone the pasted one.
void ExpectOneGroupOnTheDocument(TEditFixture& F, const std::string& Start, const std::string& Where) {
  ASSERT_EQ(F.Data().UndoList->Count(), 1) << Where;
  const std::string end = DocLmf(F);
  F.Data().Undo();
  EXPECT_EQ(DocLmf(F), Start) << Where;
  F.ExpectPartialEqualsFull("undo of " + Where);
  F.Data().Redo();
  EXPECT_EQ(DocLmf(F), end) << Where;
}

// What was saved reads back into the same bytes.
void ExpectSavesAndLoadsBack(TEditFixture& F, const std::string& Where) {
  const std::string saved = DocLmf(F);
  TMemoryStream s;
  FillStream(s, test::TBytes(saved.begin(), saved.end()));
  ASSERT_TRUE(F.Editor->LoadLMFFromStream(s)) << Where;
  F.Format();
  EXPECT_EQ(DocLmf(F), saved) << Where;
}

struct TMergeCase {
  const char* Name;
  const wchar_t* Source;
  int32_t From, To;  // the copied characters of Source
  int32_t Caret;     // in "hello world"
  std::vector<std::wstring> Items;
  int32_t CaretItem, CaretOffs;
};

TEST(Paste, LmfJoinsTheTextAroundAndLeavesTheCaretAfterThePastedText) {
  const TMergeCase cases[] = {
      {"part of a paragraph into a word", L"xxabcxx", 3, 6, 4, {L"helabclo world"}, 0, 7},
      {"part of a paragraph at the end", L"xxabcxx", 3, 6, 12, {L"hello worldabc"}, 0, 15},
      {"part of a paragraph at the start", L"xxabcxx", 3, 6, 1, {L"abchello world"}, 0, 4},
      // Copied without the break before it, a paragraph's text goes on the caret's line.
      {"a whole paragraph's text into a word", L"abc", 1, 4, 4, {L"helabclo world"}, 0, 7},
  };
  for (const TMergeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const test::TBytes fragment = LmfFragment(c.Source, c.From, c.To);
    TEditFixture f;
    f.Data().AddNL(L"hello world", 0, 0);
    f.Format();
    f.Data().SetCaretToItemPos(0, c.Caret);
    const std::string start = f.Lmf();
    ASSERT_TRUE(PasteLmf(f, fragment));
    EXPECT_EQ(Texts(f), c.Items);
    EXPECT_EQ(f.Data().GetCurItemNo(), c.CaretItem);
    EXPECT_EQ(f.Data().GetOffsetInCurItem(), c.CaretOffs);
    f.ExpectPartialEqualsFull(c.Name);
    f.ExpectOneGroupUndoneAndRedone(start, c.Name);
  }
}

// Text copied from inside a paragraph carries no paragraph of its own: pasted, it continues the
// caret's paragraph in that paragraph's style, whatever style it was copied from.
TEST(Paste, TextFromInsideAParagraphTakesTheStyleOfTheCaretsParagraph) {
  TEditFixture src;
  src.Data().AddNL(L"xxabcxx", 1, 0);
  src.Format();
  src.Data().SetSelectionBounds(0, 3, 0, 6);
  TMemoryStream copied;
  ASSERT_TRUE(src.Editor->SaveLMFToStream(copied, true));
  const std::string fragment = Bytes(copied);
  struct {
    int32_t Caret;
    std::vector<std::wstring> Items;
  } const cases[] = {{4, {L"hel", L"abc", L"lo world"}},
                     {1, {L"abc", L"hello world"}},
                     {12, {L"hello world", L"abc"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Caret);
    TEditFixture f;
    f.Data().AddNL(L"hello world", 0, 1);
    f.Format();
    f.Data().SetCaretToItemPos(0, c.Caret);
    const std::string start = f.Lmf();
    ASSERT_TRUE(PasteLmf(f, test::TBytes(fragment.begin(), fragment.end())));
    EXPECT_EQ(Texts(f), c.Items);
    for (int32_t i = 0; i < f.Data().GetItemCount(); ++i)
      EXPECT_EQ(f.Data().GetItem(i)->ParaNo, 1) << i;
    f.ExpectPartialEqualsFull("pasted");
    f.ExpectOneGroupUndoneAndRedone(start, "pasted");
  }
}

// Two paragraphs pasted into a word: the first goes on the word's line, the rest of the
// word's paragraph joins the second, down to its end past two line breaks, and takes its
// style: those lines are laid out again (paragraph style 1 has spacing after it, the pasted 0
// none).
TEST(Paste, TheRestJoinedToAPastedParagraphIsLaidOutPastLineBreaks) {
  TEditFixture src;
  src.Data().AddNL(L"one", 0, 0);
  src.Data().AddNL(L"two", 0, 0);
  src.Format();
  src.Data().SetSelectionBounds(0, 1, 1, 3);
  TMemoryStream copied;
  ASSERT_TRUE(src.Editor->SaveLMFToStream(copied, true));
  const std::string fragment = Bytes(copied);
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"hello world", 0, 1);
  for (const wchar_t* line : {L"second line", L"third line"}) {
    d.AddNL(line, 0, 1);
    d.GetItem(d.GetItemCount() - 1)->SetBR(true);
  }
  d.AddNL(L"next paragraph", 0, 0);
  f.Format();
  d.SetCaretToItemPos(0, 4);
  const std::string start = f.Lmf();
  ASSERT_TRUE(PasteLmf(f, test::TBytes(fragment.begin(), fragment.end())));
  ASSERT_EQ(ItemsText(d), "helone|twlo world/second line/third line|next paragraph");
  EXPECT_EQ(d.GetItem(3)->ParaNo, 0);
  f.ExpectPartialEqualsFull("pasted");
  f.ExpectOneGroupUndoneAndRedone(start, "pasted");
}

TEST(Paste, AnEmptyRtfStreamIsASuccessThatRecordsNothing) {
  TEditFixture f;
  f.Data().AddNL(L"hello world", 0, 0);
  f.Format();
  f.Data().SetCaretToItemPos(0, 4);
  const std::string start = f.Lmf();
  EXPECT_TRUE(PasteRtf(f, ""));
  EXPECT_EQ(f.Lmf(), start);
  EXPECT_EQ(f.Data().UndoList->Count(), 0);
}

TEST(Paste, AProtectedTargetTakesNothing) {
  // The caret in a read-only paragraph (the editor refuses before reading), and inside text
  // that may not be split (the reader's first item is refused).
  struct TCase {
    const char* Name;
    int32_t StyleNo, ParaNo;
    bool ThroughEditor;
  } cases[] = {{"read-only paragraph", 0, 3, true},
               {"modify-protected text", 4, 0, true},
               {"modify-protected text, the data's paste", 4, 0, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixture f;
    f.ProtectStyles(TLMProtectOptions{});
    f.Data().AddNL(L"protected", c.StyleNo, c.ParaNo);
    f.Format();
    f.Data().SetCaretToItemPos(0, 4);
    f.Data().SetCurParaStyleNo(c.ParaNo);
    const std::string start = f.Lmf();
    const std::string rtf = "{\\rtf1\\ansi one\\par two\\par}";
    if (c.ThroughEditor) {
      EXPECT_FALSE(PasteRtf(f, rtf));
    } else {
      TMemoryStream s;
      FillStream(s, test::TBytes(rtf.begin(), rtf.end()));
      f.Editor->GetRTFReadProperties();
      f.Data().BeginUndoSequence(lmutInsert, true);
      EXPECT_FALSE(f.Data().InsertRTFFromStreamEd_(s));
      EXPECT_TRUE(f.Editor->GetRTFReadProperties().FailedBecauseOfProtect);
      f.Data().EndUndoSequence();
    }
    EXPECT_EQ(f.Lmf(), start);
  }
}

// Damaged input that fails after items were placed: they stay, as a load keeps what it read,
// and one undo takes all of them out.
TEST(Paste, ADamagedPasteKeepsWhatItReadAndUndoRemovesIt) {
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 one\\par two\\par three\\par "
      "{\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a";
  const test::TBytes lmf = [] {
    TEditFixture src;
    for (int i = 0; i < 6; ++i) src.Data().AddNL(L"paragraph " + std::to_wstring(i), i % 2, 0);
    src.Format();
    TMemoryStream s;
    EXPECT_TRUE(src.Editor->SaveLMFToStream(s, false));
    const std::string b = Bytes(s);
    // Cut inside the last paragraph's record.
    return test::TBytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(b.size() * 3 / 4));
  }();
  for (const bool isRtf : {true, false}) {
    SCOPED_TRACE(isRtf ? "RTF" : "LMF");
    TEditFixture f;
    f.Data().AddNL(L"hello world", 0, 0);
    f.Data().AddNL(L"last", 0, 0);
    f.Format();
    f.Data().SetCaretToItemPos(0, 4);
    const std::string start = f.Lmf();
    const int32_t before = f.Data().GetItemCount();
    const bool pasted = isRtf ? PasteRtf(f, rtf) : PasteLmf(f, lmf);
    EXPECT_FALSE(pasted);
    EXPECT_GT(f.Data().GetItemCount(), before + 1);
    f.ExpectPartialEqualsFull("after the damaged paste");
    ExpectSavesAndLoadsBack(f, "damaged paste");
    // Loading dropped the undo lists: paste again for the undo.
    TEditFixture g;
    g.Data().AddNL(L"hello world", 0, 0);
    g.Data().AddNL(L"last", 0, 0);
    g.Format();
    g.Data().SetCaretToItemPos(0, 4);
    EXPECT_FALSE(isRtf ? PasteRtf(g, rtf) : PasteLmf(g, lmf));
    g.ExpectOneGroupUndoneAndRedone(start, "damaged paste");
  }
}

// List paragraphs pasted into a list are numbered once after the read: the numbers are those
// a renumbering of the whole list gives.
TEST(Paste, PastedListParagraphsContinueTheListsNumbers) {
  const auto listDoc = [](TEditFixture& F, int32_t Count, const std::wstring& Word) {
    for (int32_t i = 0; i < Count; ++i) {
      F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), 0, 0, 1, false));
      F.Data().AddNL(Word + std::to_wstring(i), 0, -1);
    }
    F.Format();
  };
  TEditFixture src;
  listDoc(src, 3, L"pasted ");
  src.Data().SetSelectionBounds(0, 0, src.Data().GetItemCount() - 1,
                                src.Data().GetOffsAfterItem(src.Data().GetItemCount() - 1));
  TMemoryStream s;
  ASSERT_TRUE(src.Editor->SaveLMFToStream(s, true));
  const std::string b = Bytes(s);
  TEditFixture f;
  listDoc(f, 5, L"item ");
  f.Data().SetCaretToItemPos(3, f.Data().GetOffsAfterItem(3));
  ASSERT_TRUE(PasteLmf(f, test::TBytes(b.begin(), b.end())));
  const auto numbers = [&] {
    std::vector<std::pair<int32_t, std::wstring>> n;
    for (int32_t i = 0; i < f.Data().GetItemCount(); ++i)
      if (auto* m = dynamic_cast<TLMMarkerItemInfo*>(f.Data().GetItem(i)))
        n.emplace_back(m->Counter, m->DisplayString);
    return n;
  };
  // The first pasted marker met text at the caret and went; its text joined that paragraph.
  const auto pasted = numbers();
  ASSERT_EQ(pasted.size(), 7u);
  for (size_t k = 0; k < pasted.size(); ++k) EXPECT_EQ(pasted[k].first, int32_t(k) + 1);
  f.Data().GetMarkers(false)->RecalcCounters(0, f.Style, true);
  EXPECT_EQ(numbers(), pasted);
  f.ExpectPartialEqualsFull("pasted list");
}

// RTF as LibreOffice writes it: headings, lists and nested tables pasted inside a word.
TEST(Paste, LibreOfficeListsAndTablesGoIntoAParagraph) {
  TEditFixture f;
  f.Data().AddNL(L"hello world", 0, 0);
  f.Format();
  f.Data().SetCaretToItemPos(0, 4);
  const std::string start = DocLmf(f);
  const std::wstring path =
      L"" LECTARA_TEST_DATA L"/../../rtfreader/data/real/lists-table.rtf";
  // Lists become list markers when the reader may add styles.
  f.Editor->GetRTFReadProperties().SetParaStyleMode(lmrsAddIfNeeded);
  f.Editor->GetRTFReadProperties().SetTextStyleMode(lmrsAddIfNeeded);
  ASSERT_TRUE(f.Editor->InsertRTFFromFileEd(path));
  bool table = false, marker = false;
  for (int32_t i = 0; i < f.Data().GetItemCount(); ++i) {
    table = table || f.Data().GetItem(i)->StyleNo == -60;
    marker = marker || f.Data().GetItem(i)->StyleNo == TLMMarkerItemInfo::MarkerStyleNo;
  }
  EXPECT_TRUE(table);
  EXPECT_TRUE(marker);
  EXPECT_EQ(f.Data().GetItemText(0), L"hel");
  EXPECT_TRUE(f.Data().GetItemText(f.Data().GetItemCount() - 1).ends_with(L"lo world"));
  f.ExpectPartialEqualsFull("lists and tables");
  ExpectOneGroupOnTheDocument(f, start, "lists and tables");
  ExpectSavesAndLoadsBack(f, "lists and tables");
}

// Every file insertion of the editor, from a file it cannot read or that holds nothing: False,
// or for RTF `rtf_ec_FileOpenError`, with the document's bytes as they were and no undo group.
// An empty LMF, RTF or text file reads: an empty insertion, True with nothing recorded; an
// empty file is no picture.
TEST(Paste, FilesThatCannotBeReadChangeNothing) {
  std::wstring dir = L"" LECTARA_TEST_DATA L"/../../rtfreader/data/real/";
  std::replace(dir.begin(), dir.end(), L'/', L'\\');
  const std::wstring empty = L"paste-empty-file.png";
  const std::wstring locked = L"paste-locked-file.png";
  {
    TFileStream e(empty, fmCreate);
    TFileStream l(locked, fmCreate);
    l.WriteBuffer("{\\rtf1 locked\\par}", 18);
  }
  HANDLE lock = ::CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  const TLMScopeExit cleanup([&] {
    ::CloseHandle(lock);
    ::DeleteFileW(locked.c_str());
    ::DeleteFileW(empty.c_str());
  });
  struct TCase {
    const char* Name;
    std::wstring Path;
    bool Opens;
  } cases[] = {{"missing", dir + L"no-such-file.png", false},
               {"locked", locked, false},
               {"a folder", dir, false},
               {"empty", empty, true}};
  struct TInsertion {
    const char* Name;
    bool (*Insert)(TEditFixture&, const std::wstring&);
  } insertions[] = {
      {"LMF",
       [](TEditFixture& f, const std::wstring& p) { return f.Editor->InsertLMFFromFileEd(p); }},
      {"RTF",
       [](TEditFixture& f, const std::wstring& p) { return f.Editor->InsertRTFFromFileEd(p); }},
      {"text",
       [](TEditFixture& f, const std::wstring& p) { return f.Editor->InsertTextFromFile(p, 0); }},
      {"OEM text",
       [](TEditFixture& f, const std::wstring& p) { return f.Editor->InsertOEMTextFromFile(p); }},
      {"UTF-16 text",
       [](TEditFixture& f, const std::wstring& p) { return f.Editor->InsertTextFromFileW(p); }},
      {"UTF-8 text",
       [](TEditFixture& f, const std::wstring& p) { return f.Editor->InsertTextFromFileUTF8(p); }},
      {"pictures", [](TEditFixture& f, const std::wstring& p) {
         const std::string names = std::string("\x14\0\0\0", 4) + std::string(12, '\0') +
                                   std::string("\x01\0\0\0", 4) + test::WideClipText(p) +
                                   std::string(2, '\0');
         test::PutOnClipboard(f.Host.Handle(), {{CF_HDROP, names}});
         return f.Editor->PasteGraphicFiles(false, false);
       }}};
  for (const TCase& c : cases)
    for (const TInsertion& in : insertions) {
      SCOPED_TRACE(std::string(c.Name) + ", " + in.Name);
      const bool rtf = std::string(in.Name) == "RTF";
      const bool picture = std::string(in.Name) == "pictures";
      TEditFixture f;
      f.Data().AddNL(L"hello world", 0, 0);
      f.Format();
      f.Data().SetCaretToItemPos(0, 4);
      const std::string start = f.Lmf();
      f.Editor->GetRTFReadProperties().ErrorCode = rtf_ec_OK;
      // A document or text file that opens was read, however little it held.
      EXPECT_EQ(in.Insert(f, c.Path), !picture && c.Opens);
      if (rtf) {
        EXPECT_EQ(f.Editor->GetRTFReadProperties().ErrorCode,
                  c.Opens ? rtf_ec_OK : rtf_ec_FileOpenError);
      }
      EXPECT_EQ(f.Lmf(), start);
      EXPECT_EQ(f.Data().UndoList->Count(), 0);
      EXPECT_TRUE(f.Editor->GetRTFReadProperties().GetBasePath().empty());
    }
  // A file that opens: its folder is the base path while it is read, and only then.
  TLMRTFReaderPropertiesClass saved = LMRTFReaderPropertiesClass;
  LMRTFReaderPropertiesClass = [] { return std::make_unique<TBasePathSeen>(); };
  const TLMScopeExit restore([&] { LMRTFReaderPropertiesClass = saved; });
  TEditFixture f;
  f.Data().AddNL(L"hello world", 0, 0);
  f.Format();
  ASSERT_TRUE(f.Editor->InsertRTFFromFileEd(dir + L"plain.rtf"));
  EXPECT_EQ(TBasePathSeen::Seen, dir);
  EXPECT_TRUE(f.Editor->GetRTFReadProperties().GetBasePath().empty());
}

TEST(Paste, ARefusingEditorAnswersFalse) {
  const test::TBytes fragment = LmfFragment(L"xxabcxx", 3, 6);
  TEditFixture f;
  f.Data().AddNL(L"hello world", 0, 0);
  f.Format();
  f.Data().SetCaretToItemPos(0, 4);
  const std::string start = f.Lmf();
  f.Editor->SetReadOnly(true);
  EXPECT_FALSE(PasteLmf(f, fragment));
  EXPECT_FALSE(PasteRtf(f, "{\\rtf1 abc}"));
  f.Editor->SetReadOnly(false);
  // A selection that may not be deleted.
  f.ProtectStyles(TLMProtectOptions{lmprDeleteProtect});
  f.Data().AddNL(L" kept", 3, -1);
  f.Format();
  const std::string kept = f.Lmf();
  f.Data().SetSelectionBounds(0, 1, 1, 6);
  ASSERT_FALSE(f.Data().CanDelete());
  EXPECT_FALSE(PasteLmf(f, fragment));
  EXPECT_FALSE(PasteRtf(f, "{\\rtf1 abc}"));
  EXPECT_EQ(f.Lmf(), kept);
  EXPECT_EQ(f.Data().UndoList->Count(), 0);
  (void)start;
}

TEST(Paste, SavedRtfAndHtmlOfAnEditorKeepItsLinks) {
  TEditFixture f;
  TFontInfos& text = f.Style->GetTextStyles();
  while (text.Count() < 4) text.Add();
  text.Items(3)->SetJump(true);
  f.Data().AddNL(L"see ", 0, 0);
  f.Data().AddNLWTag(L"the site", 3, -1, L"https://example.com/page");
  f.Format();
  TMemoryStream rtf, html;
  ASSERT_TRUE(f.Editor->SaveRTFToStream(rtf, false));
  EXPECT_NE(Bytes(rtf).find("HYPERLINK \"https://example.com/page\""), std::string::npos)
      << Bytes(rtf);
  ASSERT_TRUE(f.Editor->SaveHTMLToStream(html, L"", L"links", L"img", TLMSaveOptions{}));
  EXPECT_NE(Bytes(html).find("href=\"https://example.com/page\""), std::string::npos)
      << Bytes(html);
  // The areas were made for the writer only.
  EXPECT_FALSE(f.Data().GetAbsoluteRootData()->GetFlags().Contains(lmflUseJumps));
}

TEST(Paste, AStoredLayoutPutsTheCaretAtTheStart) {
  TEditFixture f;
  f.Data().AddNL(L"first", 0, 0);
  f.Data().AddNL(L"second", 0, 0);
  f.Format();
  TMemoryStream s;
  f.Data().SaveFormattingToStream(s);
  f.Data().SetCaretToItemPos(1, 3);
  s.SetPosition(0);
  f.Data().LoadFormattingFromStream(s);
  EXPECT_EQ(f.Data().GetCurItemNo(), 0);
  EXPECT_EQ(f.Data().GetOffsetInCurItem(), 1);
  EXPECT_FALSE(f.Data().State.Contains(lmstEditorUnformatted));
}

// ---- Every fixture, and its damaged forms, pasted at four places ----

struct TNothingEscapes {};

// A document with a word, a picture and a list paragraph; the four places a paste goes.
void BuildTarget(TEditFixture& F) {
  TLMEditLMData& d = F.Data();
  d.AddNL(L"first words", 0, 0);
  d.AddPictureExTag("pic", SmallPicture(16, 12), -1, lmvaBaseline, L"");
  d.AddNL(L"after the picture", 0, -1);
  d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
  d.AddNL(L"listed text", 0, -1);
  d.AddNL(L"the end", 1, 0);
  F.Format();
}

struct TPlace {
  const char* Name;
  int32_t ItemNo, Offs;
};
const TPlace Places[] = {{"at the start", 0, 1},
                         {"inside a word", 0, 4},
                         {"after a picture", 1, 1},
                         {"inside a list paragraph", 4, 3}};

// The paste answers; the document lays out as a full format does, saves to bytes that load
// back the same, and undo gives the start's bytes.
void PasteAndCheck(const test::TBytes& Bytes, bool Rtf, const TPlace& Place,
                   const std::string& Where) {
  TEditFixture f;
  BuildTarget(f);
  f.Data().SetCaretToItemPos(Place.ItemNo, Place.Offs);
  const std::string start = DocLmf(f);
  const auto paste = [&] {
    TMemoryStream s;
    FillStream(s, Bytes);
    if (Rtf)
      f.Editor->InsertRTFFromStreamEd(s);
    else
      f.Editor->InsertLMFFromStreamEd(s);
  };
  paste();
  f.ExpectPartialEqualsFull(Where);
  const std::string pasted = DocLmf(f);
  while (f.Data().UndoList->Count() > 0) f.Data().Undo();
  EXPECT_EQ(DocLmf(f), start) << Where;
  ExpectSavesAndLoadsBack(f, Where + ", undone");
  // The undo took out the styles the paste added: pasted again, they are there for the
  // pasted bytes to read.
  f.Data().SetCaretToItemPos(Place.ItemNo, Place.Offs);
  paste();
  EXPECT_EQ(DocLmf(f), pasted) << Where << ", pasted again";
  TMemoryStream back;
  FillStream(back, test::TBytes(pasted.begin(), pasted.end()));
  ASSERT_TRUE(f.Editor->LoadLMFFromStream(back)) << Where;
  f.Format();
  EXPECT_EQ(DocLmf(f), pasted) << Where;
}

uint32_t EnvNumber(const char* Name, uint32_t Default) {
  const char* v = std::getenv(Name);
  return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : Default;
}

// LECTARA_PASTE_SWEEP=1 pastes every fixture at every place; without it each fixture goes to
// one of the places in turn.
TEST(PasteHostile, TheFixturesPasteAtEveryPlace) {
  test::THostileReads<TNothingEscapes> reads("pasting the fixtures");
  const auto& inputs = PasteInputs();
  ASSERT_GT(inputs.size(), 30u);
  const bool sweep = EnvNumber("LECTARA_PASTE_SWEEP", 0) != 0;
  for (size_t i = 0; i < inputs.size(); ++i)
    for (size_t p = 0; p < 4; ++p) {
      if (!sweep && p != i % 4) continue;
      const TPasteInput& in = inputs[i];
      const std::string name = in.Name + " " + Places[p].Name;
      test::RunWithoutLeaks(reads, name, 64u << 20,
                            [&] { PasteAndCheck(in.Bytes, in.Rtf, Places[p], name); });
    }
  EXPECT_EQ(reads.Failures(), 0);
}

// LECTARA_PASTE_MUTANTS=N pastes N mutants of every fixture at every place (seed
// LECTARA_PASTE_MUTANTS_SEED); without it a sample of them runs.
TEST(PasteHostile, DamagedFixturesPasteAtEveryPlace) {
  test::THostileReads<TNothingEscapes> reads("pasting damaged fixtures");
  const auto& inputs = PasteInputs();
  const uint32_t perInput = EnvNumber("LECTARA_PASTE_MUTANTS", 0);
  test::TMutator pick(EnvNumber("LECTARA_PASTE_MUTANTS_SEED", 6901));
  const uint32_t total = perInput ? perInput * static_cast<uint32_t>(inputs.size() * 4) : 24;
  for (uint32_t k = 0; k < total && !HasFailure(); ++k) {
    const size_t i = perInput ? k / (perInput * 4) % inputs.size() : pick.Below(inputs.size());
    const TPlace& place = Places[perInput ? k % 4 : pick.Below(4)];
    const TPasteInput& in = inputs[i];
    test::TMutator mutator(pick.Next());
    std::string how;
    const test::TBytes bytes = mutator.Mutate(in.Bytes, how);
    const std::string name = in.Name + " " + place.Name + ": " + how;
    test::RunWithoutLeaks(reads, name, 64u << 20,
                          [&] { PasteAndCheck(bytes, in.Rtf, place, name); });
  }
  EXPECT_EQ(reads.Failures(), 0);
}

}  // namespace
}  // namespace lectara::edittest
