// Paste from the system clipboard (Wine's real one): the formats in their order of preference,
// what may be pasted, the base path of pasted RTF, refusals, round trips through our own copy
// and the rich-edit control's, and damaged blocks from other programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BlockSweep.h"
#include "EditScript.h"
#include "PasteFixtures.h"
#include "common/ClipboardPut.h"
#include "common/GdiObjects.h"
#include "common/HostileInput.h"
#include "common/RichEditReadBack.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "platform/Clipbrd.h"
#include "rtfreader/LMRTFProps.h"

namespace lectara::edittest {
namespace {

using test::TClipBlock;

// Builds a one-paragraph document and returns the LMF bytes of its selection, which is why
// SelectAll comes before the save. The check is EXPECT and not ASSERT because a fatal check cannot
// be used in a function that returns a value.
std::string LmfOf(const std::wstring& Text) {
  TEditFixture src;
  src.Data().AddNL(Text, 0, 0);
  src.Format();
  src.Editor->SelectAll();
  TMemoryStream s;
  EXPECT_TRUE(src.Editor->SaveLMFToStream(s, true));
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

// Built on the first call and kept for the whole run, so the editor it needs is not created during
// static initialisation and the returned reference stays valid.
const std::string& LmfBlock() {
  static const std::string block = test::LmfClipBlock(LmfOf(L"from LMF"));
  return block;
}

TClipBlock Lmf() { return {LMFClipboardFormat, LmfBlock()}; }
TClipBlock Rtf(const std::string& R = "{\\rtf1\\ansi from RTF}") {
  return {RTFClipboardFormat, R};
}
// CF_TEXT data ends at a zero byte, which is added here. Tests that need a zero inside the text,
// or none at the end, build their block themselves.
TClipBlock Text(const std::string& T = "from text") { return {CF_TEXT, T + '\0'}; }
TClipBlock WideText(const std::wstring& T = L"from wide text") {
  return {CF_UNICODETEXT, test::WideClipText(T)};
}
TClipBlock Url(const std::string& U = "http://example.com/page") {
  return {URLClipboardFormat, U + '\0'};
}
// The Internet shortcut a browser offers beside a dragged address.
TClipBlock Shortcut(const std::wstring& Name) {
  // A FILEGROUPDESCRIPTORW with one entry: a 4-byte count, then a FILEDESCRIPTORW of 592 bytes.
  // The bytes not set below stay zero.
  std::string b(4 + 592, '\0');
  b[0] = 1;
  // The name field holds 260 characters, so at most 259 are written and the last one stays as the
  // terminating zero.
  for (size_t i = 0; i < Name.size() && i < 259; ++i) {
    // The name starts 72 bytes into the descriptor, so at 4 + 72 = 76 in the block. Each character
    // takes two bytes, low byte first: character 1 goes to 78 and 79.
    b[76 + 2 * i] = static_cast<char>(Name[i] & 0xFF);
    b[77 + 2 * i] = static_cast<char>(Name[i] >> 8);
  }
  return {FileGroupDescriptorWFormat(), b};
}

// In the result "|" parts paragraphs, "/" parts the items of one paragraph, and an item that is
// not text shows its style number, as "<-3>" for a picture.
std::string DocText(TEditFixture& F) { return ItemsText(F.Data()); }

// An empty editor with the caret in its one paragraph; CurStyle the current text style.
struct TPasteEditor : TEditFixture {
  // The current style matters for plain text: with style 0 Paste takes the 8-bit block, with style
  // 2 the UTF-16 one.
  explicit TPasteEditor(int32_t CurStyle = 0) {
    Data().AddNL(L"", 0, 0);
    Format();
    Data().SetCaretToItemPos(0, 0);
    Editor->SetCurTextStyleNo(CurStyle);
  }
  void Put(const std::vector<TClipBlock>& Blocks) { test::PutOnClipboard(Host.Handle(), Blocks); }
};

TEST(ClipboardPaste, TheFirstAcceptedFormatIsPasted) {
  const TLMDragDropFormats defaults = LMDefaultDragDropFormats;
  // URLs are not in the default set, as the row with a URL alone shows, so the hyperlink rows have
  // to add them.
  TLMDragDropFormats withUrl = defaults;
  withUrl.Include(lmddURL);
  TLMDragDropFormats noText = defaults;
  noText.Exclude(lmddText);
  struct TCase {
    const char* Name;
    // Several rows list the less preferred format first, so a paste that followed the clipboard's
    // own order would fail: text, RTF and LMF together must still give "from LMF".
    std::vector<TClipBlock> Blocks;
    TLMDragDropFormats Accepted;
    int32_t CurStyle;  // 0: 8-bit text, 2: UTF-16
    bool HyperlinkEvent;
    std::string Expected;  // the document's text afterwards
  } const cases[] = {
      {"LMF before RTF and text", {Text(), Rtf(), Lmf()}, defaults, 0, false, "from LMF"},
      {"RTF before text", {Text(), Rtf()}, defaults, 0, false, "from RTF"},
      {"RTF that inserts nothing gives way to text",
       {Text(), Rtf("}{\\rtf1 unbalanced}")},
       defaults,
       0,
       false,
       "from text"},
      {"an empty RTF block gives way to text", {Text(), Rtf("")}, defaults, 0, false, "from text"},
      {"a URL alone is not accepted by default", {Url()}, defaults, 0, false, ""},
      {"a URL as its text", {Url()}, withUrl, 0, false, "http://example.com/page"},
      {"a URL through the hyperlink event", {Url()}, withUrl, 0, true,
       "link http://example.com/page: http://example.com/page"},
      {"a URL with its shortcut's title",
       {Url(), Shortcut(L"Example page.url")},
       withUrl,
       0,
       true,
       "link http://example.com/page: Example page"},
      {"a shortcut name too short for a title",
       {Url(), Shortcut(L".url")},
       withUrl,
       0,
       true,
       "link http://example.com/page: http://example.com/page"},
      {"8-bit text for an 8-bit style", {Text("ansi"), WideText(L"wide")}, defaults, 0, false,
       "ansi"},
      {"8-bit text even when 8-bit text is not accepted",
       {Text("ansi"), WideText(L"wide")},
       noText,
       0,
       false,
       "ansi"},
      {"UTF-16 text for a Unicode style", {Text("ansi"), WideText(L"wide")}, defaults, 2, false,
       "wide"},
      {"UTF-16 text cut at its first zero",
       {WideText(std::wstring(L"cut\0here", 8))},
       defaults,
       2,
       false,
       "cut"},
      {"8-bit text cut at its first zero", {{CF_TEXT, std::string("cut\0here", 8)}}, defaults, 0,
       false, "cut"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new editor for each row, so that the expected text is the whole document and nothing of an
    // earlier paste is in it.
    TPasteEditor f(c.CurStyle);
    f.Editor->SetAcceptPasteFormats(c.Accepted);
    // The handler gets the text about to be inserted in Name and may change it. With the shortcut
    // "Example page.url" Name comes in as "Example page"; with ".url" nothing is left of the
    // title, and the address itself comes in.
    if (c.HyperlinkEvent)
      f.Editor->OnReadHyperlink = [](TObject*, const std::wstring& Target, const std::wstring&,
                                     TLMLoadFormat Format, int32_t& StyleNo, TLMTag& Tag,
                                     TLMRawByteString& Name) {
        EXPECT_EQ(Format, lmlfURL);
        EXPECT_EQ(StyleNo, 0);
        StyleNo = 1;
        Tag = Target;
        // The target is narrowed character by character, which is enough here because the test
        // address is plain ASCII.
        Name = "link " + std::string(Target.begin(), Target.end()) + ": " + Name;
      };
    f.Put(c.Blocks);
    f.Editor->Paste();
    EXPECT_EQ(DocText(f), c.Expected);
    if (c.HyperlinkEvent) {
      // What the handler set must reach both places: its style becomes the current one, and its
      // tag is on item 0, the link that took the place of the empty paragraph's item.
      EXPECT_EQ(f.Editor->GetCurTextStyleNo(), 1);
      EXPECT_EQ(f.Data().GetItem(0)->GetTag(), L"http://example.com/page");
    }
  }
}

TEST(ClipboardPaste, CanPasteAndEmCanPasteAnswerByAcceptedFormats) {
  TLMDragDropFormats textOnly;
  textOnly.Include(lmddText);
  const TLMDragDropFormats defaults = LMDefaultDragDropFormats;
  // A DROPFILES block: the 20-byte header begins with the offset of the names, 0x14, and its other
  // 16 bytes are zero, which among other things says that the names are 8-bit. The list is closed
  // by a second zero.
  const std::string files = std::string("\x14\0\0\0", 4) + std::string(16, '\0') +
                            std::string("C:\\a.png\0\0", 10);
  struct TCase {
    const char* Name;
    std::vector<TClipBlock> Blocks;
    TLMDragDropFormats Accepted;
    bool CanPaste;
  } const cases[] = {
      {"files, accepted", {{CF_HDROP, files}}, defaults, true},
      {"files, only text accepted", {{CF_HDROP, files}}, textOnly, false},
      {"a URL, not accepted", {Url()}, defaults, false},
      {"LMF", {Lmf()}, defaults, true},
      {"LMF, only text accepted", {Lmf()}, textOnly, false},
      {"nothing", {}, defaults, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPasteEditor f;
    f.Editor->SetAcceptPasteFormats(c.Accepted);
    f.Put(c.Blocks);
    EXPECT_EQ(f.Editor->CanPaste(), c.CanPaste);
    // With a format of 0 the message asks about the clipboard as a whole, so it must agree with
    // CanPaste in each row.
    EXPECT_EQ(::SendMessageW(f.Editor->GetHandle(), LMEmCanPaste, 0, 0), c.CanPaste ? 1 : 0);
  }

  // EM_CANPASTE for one format: LMF and URLs whatever is accepted.
  struct TFormatCase {
    const char* Name;
    uint32_t Format;
    TLMDragDropFormats Accepted;
    bool ReadOnly;
    LRESULT Answer;
  } const formats[] = {
      {"LMF, not accepted", LMFClipboardFormat, textOnly, false, 1},
      {"URL, not accepted", URLClipboardFormat, defaults, false, 1},
      {"RTF, accepted", RTFClipboardFormat, defaults, false, 1},
      {"RTF, not accepted", RTFClipboardFormat, textOnly, false, 0},
      {"files, accepted", CF_HDROP, defaults, false, 1},
      {"files, not accepted", CF_HDROP, textOnly, false, 0},
      {"a bitmap, not there", CF_BITMAP, defaults, false, 0},
      {"another format", CF_DIF, defaults, false, 0},
      {"LMF, read-only", LMFClipboardFormat, defaults, true, 0},
      {"any, read-only", 0, defaults, true, 0},
  };
  TPasteEditor f;
  // One clipboard serves all the rows below; only the accepted formats and the read-only state
  // change. It holds no bitmap, which the row "a bitmap, not there" needs.
  f.Put({Lmf(), Rtf(), Url(), {CF_HDROP, files}});
  for (const TFormatCase& c : formats) {
    SCOPED_TRACE(c.Name);
    f.Editor->SetAcceptPasteFormats(c.Accepted);
    // Set in each row, also when false, so that no row takes over the state of the one before.
    f.Editor->SetFReadOnly(c.ReadOnly);
    EXPECT_EQ(::SendMessageW(f.Editor->GetHandle(), LMEmCanPaste, c.Format, 0), c.Answer);
  }
}

TEST(ClipboardPaste, PastedRtfReadsWithTheFolderOfItsPage) {
  // The factory for RTF reading properties is global. It is replaced by one whose objects record
  // the base path they see, and the scope guard puts the old one back even when a check ends the
  // test early, so later tests read RTF as usual.
  const TLMRTFReaderPropertiesClass saved = LMRTFReaderPropertiesClass;
  LMRTFReaderPropertiesClass = [] { return std::make_unique<TBasePathSeen>(); };
  const TLMScopeExit restore([&] { LMRTFReaderPropertiesClass = saved; });
  const std::string head = "Version:0.9\r\nStartHTML:0000000105\r\n";
  struct TCase {
    const char* Name;
    std::string Html;  // "" for no "HTML Format" block
    std::wstring Path;
  } const cases[] = {
      {"a local file", head + "SourceURL:file:///C:/docs/page.html\r\n<html>", L"C:\\docs\\"},
      {"a local file, UTF-8", head + "SourceURL:file:///C:/d\xC3\xA9j\xC3\xA0/p.html\r\n",
       L"C:\\d\u00e9j\u00e0\\"},
      {"http", head + "SourceURL:http://host/a/b.html\r\n", L"http://host/a/"},
      {"https", head + "SourceURL:https://host/a/b/c.html\n", L"https://host/a/b/"},
      {"no source", head + "<html>", L""},
      {"no HTML", "", L""},
      {"at the block's end", head + "SourceURL:http://host/x/y.htm", L"http://host/x/"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPasteEditor f;
    std::vector<TClipBlock> blocks{Rtf()};
    if (!c.Html.empty()) blocks.push_back({HTMLClipboardFormat, c.Html});
    f.Put(blocks);
    // Seen is static and outlives the row. With this mark in it, the rows that expect an empty
    // path cannot pass on a leftover value or on RTF that was not read at all.
    TBasePathSeen::Seen = L"(not read)";
    EXPECT_EQ(f.Editor->GetClipboardHTMLBasePath(), c.Path);
    EXPECT_TRUE(f.Editor->PasteRTF());
    EXPECT_EQ(TBasePathSeen::Seen, c.Path);
    // The path belongs to this one paste. If it stayed in the properties, RTF read later would
    // look for its pictures in the folder of an unrelated page.
    EXPECT_TRUE(f.Editor->GetRTFReadProperties().GetBasePath().empty());
    EXPECT_EQ(DocText(f), "from RTF");
  }
}

TEST(ClipboardPaste, ARefusingEditorAsksOnceAndChangesNothing) {
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only" : "refused by OnChanging");
    TPasteEditor f;
    int asked = 0;
    // Installed in both runs, so a count of 0 in the read-only one means that the editor really
    // did not ask.
    f.Editor->OnChanging = [&](TObject*, bool& CanEdit) {
      ++asked;
      CanEdit = false;
    };
    f.Editor->SetFReadOnly(readOnly);
    f.Put({Text()});
    // Taken just before the message, so the comparison covers the paste alone. SendMessage returns
    // only after the message is handled, and the checks can follow at once.
    const std::string start = f.Lmf();
    ::SendMessageW(f.Editor->GetHandle(), WM_PASTE, 0, 0);
    // Read-only refuses before asking the application; OnChanging refuses once.
    EXPECT_EQ(asked, readOnly ? 0 : 1);
    EXPECT_EQ(f.Lmf(), start);
    EXPECT_EQ(f.Data().UndoList->Count(), 0);
  }
}

TEST(ClipboardPaste, OnPasteMayTakeThePasteOver) {
  TPasteEditor f;
  TObject* sender = nullptr;
  // DoDefault set to false ends the paste before anything is inserted: no text, no change
  // notification and no undo step.
  f.Editor->OnPaste = [&](TObject* Sender, bool& DoDefault) {
    sender = Sender;
    DoDefault = false;
  };
  int changes = 0;
  f.Editor->OnChange = [&](TObject*) { ++changes; };
  f.Put({Text()});
  f.Editor->Paste();
  EXPECT_EQ(sender, f.Editor.get());
  EXPECT_EQ(DocText(f), "");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(f.Data().UndoList->Count(), 0);
  // With the default: one change notification for the paste.
  f.Editor->OnPaste = nullptr;
  // The clipboard still holds the same text, because a paste does not empty it; the only
  // difference from the first call is the missing handler.
  f.Editor->Paste();
  EXPECT_EQ(DocText(f), "from text");
  EXPECT_EQ(changes, 1);
}

TEST(ClipboardPaste, CutCopiesAndDeletesAsOneUndoStep) {
  TEditFixture f;
  f.Data().AddNL(L"keep cut keep", 0, 0);
  f.Format();
  // Offsets 6 to 10 cover "cut " with its trailing space, so one space is left between the two
  // words and the second editor gets the other.
  f.Data().SetSelectionBounds(0, 6, 0, 10);
  ::SendMessageW(f.Editor->GetHandle(), WM_CUT, 0, 0);
  EXPECT_EQ(DocText(f), "keep keep");
  EXPECT_EQ(f.Data().UndoList->Count(), 1);
  TPasteEditor g;
  g.Editor->Paste();
  EXPECT_EQ(DocText(g), "cut ");
}

// ---- Round trips ----

TEST(ClipboardPaste, OurCopyPastesIntoASecondEditorAsTheSameLmf) {
  TEditFixture a;
  a.BuildMixed();
  a.Format();
  // From the second paragraph's start to the picture's paragraph's end.
  TLMEditLMData& d = a.Data();
  int32_t from = -1, to = -1;
  // The range goes from the first item with that text to the last picture: from is set once only,
  // while to is overwritten by each later match. An item that is not found leaves -1, which the
  // two checks below catch.
  for (int32_t i = 0; i < d.GetItemCount(); ++i) {
    if (from < 0 && d.GetItemTextR(i) == "Plain words run on ") from = i;
    if (d.GetItem(i)->StyleNo == -3) to = i;
  }
  ASSERT_GE(from, 0);
  ASSERT_GT(to, from);
  d.SetSelectionBounds(from, d.GetOffsBeforeItem(from), to, d.GetOffsAfterItem(to));
  TMemoryStream expected;
  // Saved from the same selection that is then copied, so it is exactly what the second editor
  // should hold.
  ASSERT_TRUE(a.Editor->SaveLMFToStream(expected, true));
  ASSERT_TRUE(a.Editor->CopyDef());

  TPasteEditor b;
  b.Editor->Paste();
  // The save writes the selection, so everything in the second editor is selected first. Its own
  // empty paragraph must not survive the paste, or the bytes would differ.
  b.Editor->SelectAll();
  TMemoryStream pasted;
  ASSERT_TRUE(b.Editor->SaveLMFToStream(pasted, true));
  EXPECT_EQ(std::string(static_cast<const char*>(pasted.Memory()), static_cast<size_t>(pasted.GetSize())),
            std::string(static_cast<const char*>(expected.Memory()),
                        static_cast<size_t>(expected.GetSize())));
}

// A selection from just after a picture that ends its paragraph to inside the next one holds
// that paragraph's break and the next paragraph's start: pasted anywhere, the break comes
// with it (it was written as an item of the picture's own style number, a horizontal line).
TEST(ClipboardPaste, ASelectionFromAfterAPictureEndingItsParagraphKeepsItsBreak) {
  struct TCase {
    // Where the copy is pasted: the item, and whether at its end or its start. In the last row the
    // copied break leaves an empty paragraph in front, and "next" runs on into "first ", which
    // gives "|nextfirst ".
    int32_t Item;
    bool AtEnd;
    const char* Expected;
  } const cases[] = {
      {3, true, "first /<-3>|next text|last|next"},
      {2, true, "first /<-3>|next text|next|last"},
      {0, false, "|nextfirst /<-3>|next text|last"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    TEditFixture a;
    TLMEditLMData& d = a.Data();
    d.AddNL(L"first ", 0, 0);
    d.AddPictureEx("pic", SmallPicture(5, 3), -1, lmvaBaseline);
    d.AddNL(L"next text", 0, 0);
    d.AddNL(L"last", 0, 0);
    a.Format();
    // Item 1 is the picture and item 2 "next text". From after the picture to offset 5 the
    // selection holds the paragraph break and the four letters of "next".
    d.SetSelectionBounds(1, d.GetOffsAfterItem(1), 2, 5);
    ASSERT_TRUE(a.Editor->CopyDef());
    d.Deselect(nullptr, false);
    d.SetCaretToItemPos(c.Item, c.AtEnd ? d.GetOffsAfterItem(c.Item) : d.GetOffsBeforeItem(c.Item));
    a.Editor->Paste();
    EXPECT_EQ(DocText(a), c.Expected);
    TPasteEditor b;
    b.Editor->Paste();
    // In an empty editor the break shows as an empty first paragraph; without it the result would
    // be just "next".
    EXPECT_EQ(DocText(b), "|next");
  }
}

TEST(ClipboardPaste, TheRichEditControlsCopyPastesAsItsText) {
  const wchar_t* cls = test::RichEditClass();
  if (!cls) GTEST_SKIP() << "no rich-edit control";
  TPasteEditor f;
  HWND rich = ::CreateWindowExW(0, cls, L"", WS_CHILD | ES_MULTILINE, 0, 0, 300, 100,
                                f.Host.Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(rich, nullptr);
  // Declared after the fixture, so it runs first at the end of the test, while the parent window
  // still exists.
  const TLMScopeExit destroy([&] { ::DestroyWindow(rich); });
  ::SendMessageW(rich, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Copied in rich edit"));
  ::SendMessageW(rich, EM_SETSEL, 0, -1);
  // The control copies only once the clipboard is free.
  ASSERT_TRUE(test::OpenClipboardPatiently(f.Host.Handle()));
  ::CloseClipboard();
  ::SendMessageW(rich, WM_COPY, 0, 0);
  // Which of the two formats the control offers is left open; either one is enough for Paste to
  // get the text.
  ASSERT_TRUE(f.Editor->CanPasteRTF() || Clipboard().HasFormat(CF_UNICODETEXT));
  f.Editor->Paste();
  const std::string text = DocText(f);
  // The text is searched for rather than compared, since the control's copy may bring more than
  // the bare words, such as a paragraph of its own.
  EXPECT_NE(text.find("Copied in rich edit"), std::string::npos) << text;
}

// ---- Damaged blocks from other programs ----

TEST(ClipboardPaste, DamagedLmfLengthsPasteWhatTheBlockHolds) {
  const std::string lmf = LmfOf(L"whole text");
  // An LMF block is a 4-byte length followed by the data. This puts any length in front of the
  // same valid data, so each row differs only in what the block says about itself.
  const auto withLength = [&](uint32_t L) {
    std::string b(4, '\0');
    std::memcpy(b.data(), &L, 4);
    return b + lmf;
  };
  struct TCase {
    const char* Name;
    // A length beyond the block is cut to what the block holds, and data beyond the length is
    // ignored; both give "whole text". A length of 0, or a block too short for the length field,
    // pastes nothing.
    std::string Block;
    std::string Expected;
  } const cases[] = {
      {"length 0", withLength(0), ""},
      {"length 2^31", withLength(0x80000000u), "whole text"},
      {"length 0xFFFFFFFF", withLength(0xFFFFFFFFu), "whole text"},
      {"a 3-byte block", std::string("\x10\0\0", 3), ""},
      {"longer block than its length", withLength(static_cast<uint32_t>(lmf.size())) + "trailing junk",
       "whole text"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPasteEditor f;
    const std::string start = f.Lmf();
    f.Put({{LMFClipboardFormat, c.Block}});
    // The cap is 2^26 bytes, 64 MiB, and starts after the clipboard is filled. A buffer sized from
    // the length field, 2 GiB for 2^31, would be refused and show up in the check below the paste.
    test::TAllocationCapScope cap(size_t{1} << 26);
    f.Editor->Paste();
    EXPECT_EQ(test::LargestRefusedAllocation.load(), 0u);
    EXPECT_EQ(DocText(f), c.Expected);
    while (f.Data().UndoList->Count() > 0) f.Data().Undo();
    // The rows that paste nothing may leave no step to undo, so the loop runs until the list is
    // empty instead of a fixed number of times.
    EXPECT_EQ(f.Lmf(), start);
  }
}

TEST(ClipboardPaste, FilesThatDoNotReadPasteNothingAndTheNextFormatGoesOn) {
  // The same 20-byte header as a DROPFILES block with 8-bit names, but with 1 in its last field,
  // which says that the names are UTF-16. The two zero bytes at the end close the list.
  const std::string missing = std::string("\x14\0\0\0", 4) + std::string(12, '\0') +
                              std::string("\x01\0\0\0", 4) +
                              test::WideClipText(L"C:\\no\\such\\picture.png") + std::string(2, '\0');
  TPasteEditor f;
  f.Editor->SetAcceptPasteFormats(TLMDragDropFormats::FromBits(1u << lmddFiles | 1u << lmddText));
  f.Put({{CF_HDROP, missing}, Text("after the files")});
  // The direct call shows that the files were tried and gave nothing. The clipboard is unchanged
  // by that, so Paste below meets the same files first and then goes on to the text.
  EXPECT_FALSE(f.Editor->PasteGraphicFiles(false, false));
  f.Editor->Paste();
  EXPECT_EQ(DocText(f), "after the files");
}

TEST(ClipboardPaste, ABitmapAndAMetafilePasteAsPicturesAndARefusedOneIsFreed) {
  {
    TPasteEditor f;
    const auto putBitmap = [&] {
      HDC screen = ::GetDC(nullptr);
      HBITMAP bmp = ::CreateCompatibleBitmap(screen, 12, 9);
      ::ReleaseDC(nullptr, screen);
      // A bitmap travels as a handle and not as bytes, so the data string stays empty.
      f.Put({{CF_BITMAP, "", bmp}});
    };
    putBitmap();
    EXPECT_TRUE(f.Editor->PasteBitmap(false));
    HDC rec = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ::Rectangle(rec, 0, 0, 40, 20);
    HENHMETAFILE emf = ::CloseEnhMetaFile(rec);
    // The metafile is put there by hand. EmptyClipboard makes the host window the owner, and
    // SetClipboardData then gives the handle to the system, so the test must not delete it.
    ASSERT_TRUE(test::OpenClipboardPatiently(f.Host.Handle()));
    ::EmptyClipboard();
    ::SetClipboardData(CF_ENHMETAFILE, emf);
    ::CloseClipboard();
    // The system offers the enhanced metafile as a METAFILEPICT too.
    ASSERT_TRUE(Clipboard().HasFormat(CF_METAFILEPICT));
    EXPECT_TRUE(f.Editor->PasteMetafile(false));
    // Both pictures stand in one paragraph, and the empty text item the editor began with is gone.
    EXPECT_EQ(DocText(f), "<-3>/<-3>");
    // A read-only paragraph refuses the picture: nothing changes and it is freed.
    TLMParaOptions ro = f.Style->GetParaStyles().Items(0)->GetOptions();
    ro.Include(lmpaoReadOnly);
    // The only paragraph uses paragraph style 0, so making that style read-only protects the place
    // where the caret is.
    f.Style->GetParaStyles().Items(0)->SetOptions(ro);
    putBitmap();
    const std::string before = f.Lmf();
    const int32_t groups = f.Data().UndoList->Count();
    // Counted after the new bitmap is on the clipboard, so the two counts enclose only the refused
    // paste. A picture made for it and not freed would raise the second one.
    const size_t held = test::GdiObjectCount();
    EXPECT_FALSE(f.Editor->PasteBitmap(false));
    EXPECT_EQ(f.Lmf(), before);
    EXPECT_EQ(f.Data().UndoList->Count(), groups);
    EXPECT_EQ(test::GdiObjectCount(), held);
    test::EmptyTheClipboard(f.Host.Handle());
  }
}

// A sample of mutants of each format's valid block through the real clipboard into Paste:
// nothing escapes or leaks, and undo gives the start's document back. "HTML Format" is read
// beside pasted RTF, for the folder its pictures are found in.
TEST(ClipboardPaste, MutantBlocksThroughTheClipboard) {
  const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 a {\\b bold} word\\par}";
  struct TFormat {
    const char* Name;
    uint32_t Format;
    std::string Valid;
    // Blocks put on the clipboard unchanged with each mutant. Only "HTML Format" needs one: it is
    // read for the base path while RTF is pasted, so without RTF its bytes would not be looked at.
    std::vector<TClipBlock> Beside;
  } const formats[] = {
      {"LMF", LMFClipboardFormat, test::LmfClipBlock(LmfOf(L"mutated words")), {}},
      {"RTF", RTFClipboardFormat, rtf, {}},
      {"text", CF_UNICODETEXT, test::WideClipText(L"some text\r\nsecond line"), {}},
      {"HTML Format", HTMLClipboardFormat,
       "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000140\r\n"
       "SourceURL:https://host/a/b.html\r\n<html><b>x</b></html>",
       {Rtf(rtf)}},
  };
  // One editor serves all formats and mutants, so each mutant depends on the undo after the one
  // before having brought the document back.
  TPasteEditor f;
  f.Data().AddNL(L"the document", 0, 0);
  f.Format();
  for (const TFormat& fmt : formats) {
    // Wine's clipboard may render one object of its own for the display at any time.
    SweepBlocks(f, std::string("pasting ") + fmt.Name, fmt.Valid, 0xC11B + fmt.Format,
                PasteSweepCount(),
                [&](const std::string& bytes) {
                  // A copy for each mutant, because the damaged block is added to the list and
                  // must not pile up in the table's own.
                  std::vector<TClipBlock> blocks = fmt.Beside;
                  blocks.push_back({fmt.Format, bytes});
                  f.Put(blocks);
                  // Set again for each mutant, since the last paste and its undo may have moved
                  // the caret. Offset 4 is right after "the", so the paste lands inside a text
                  // item and has to split it.
                  f.Data().SetCaretToItemPos(0, 4);
                  f.Editor->Paste();
                },
                1);
  }
}

}  // namespace
}  // namespace lectara::edittest
