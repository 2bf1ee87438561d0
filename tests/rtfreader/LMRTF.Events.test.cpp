// The RTF reader's events: their order, progress, the handlers' exceptions and what the
// reader does without handlers.
#include <gtest/gtest.h>

#include "platform/SysUtils.h"
#include "tests/rtfreader/RTFTestReader.h"

namespace lectara {
namespace {

using rtftest::TRecordingReader;
using rtftest::TTestInput;

// The open fails before parsing starts, so not even the end event is logged, which a successful
// read reports also for a tiny input.
TEST(RTFEvents, MissingFileRaisesNoEvent) {
  TRecordingReader r;
  EXPECT_EQ(r.Reader.ReadFromFile(L"Z:\\no\\such\\folder\\missing.rtf"), rtf_ec_FileOpenError);
  EXPECT_TRUE(r.Log.empty());
}

// Only the result and that something was logged are checked, so the content of the data file is
// not pinned here.
TEST(RTFEvents, ReadsAFile) {
  TRecordingReader r;
  EXPECT_EQ(r.Reader.ReadFromFile(LECTARA_TEST_DATA L"/destinations.rtf"), rtf_ec_OK);
  EXPECT_FALSE(r.Log.empty());
}

// A skipped group of the given size, so that no text event fills the log.
std::string Filler(size_t size) {
  const std::string head = "{\\rtf1{\\*\\x ", tail = "}x}";
  // The result is exactly size bytes long, which the progress limits depend on: head and tail take
  // 15, so size 20480 gets 20465 z's. A size below 15 would wrap the unsigned subtraction. The x
  // after the skipped group is the one text the reader reports.
  return head + std::string(size - head.size() - tail.size(), 'z') + tail;
}

// The sizes sit on both sides of two limits. 20480 bytes raise no progress and one byte more adds
// the S and E pair; 499 * 4096 bytes still raise no R between them, while 500 * 4096 + 100 raise
// one. The x is still pending when the outer group closes, so it is reported after the end event
// but before the closing progress event.
TEST(RTFEvents, Progress) {
  struct TCase {
    size_t size;
    const char* events;
  } const kCases[] = {
      {20480, "end T[x]N"},
      {20481, "prog:S:0 end T[x]N prog:E:0"},
      {499 * 4096, "prog:S:0 end T[x]N prog:E:0"},
      {500 * 4096 + 100, "prog:S:0 prog:R:100 end T[x]N prog:E:0"},
  };
  for (const auto& c : kCases) {
    TRecordingReader r;
    EXPECT_EQ(r.Read(Filler(c.size)), rtf_ec_OK);
    EXPECT_EQ(r.Joined(), c.events) << c.size;
  }
}

TEST(RTFEvents, RaisingTextHandlerAbortsAndProgressStillEnds) {
  TRecordingReader r;
  r.Reader.OnNewText = [](TLMRTFReader&, const TLMAnsiString&, TLMRTFPosition) { throw Exception(L"no"); };
  std::string rtf = Filler(30000);
  // Inserted before the last brace, so that \par reports the pending x while reading is still
  // under way; otherwise the handler would first run after the end event. 30000 bytes are enough
  // to turn progress on.
  rtf.insert(rtf.size() - 1, "\\par more");
  EXPECT_EQ(r.Read(rtf), rtf_ec_Aborted);
  // There is no end event, since the abort comes before it, yet the S is still matched by an E.
  EXPECT_EQ(r.Joined(), "prog:S:0 prog:E:0");
}

// What these handlers throw, be it an Exception, a standard exception or a plain int, must come
// back as an error code and not leave Read. The code differs from the Aborted that a raising text
// handler gives.
TEST(RTFEvents, RaisingUnguardedHandlersGiveException) {
  const std::function<void(TRecordingReader&)> kRaisers[] = {
      [](TRecordingReader& r) { r.Reader.OnTable = [](TLMRTFReader&, TLMRTFTableEventKind, bool&) { throw 1; }; },
      [](TRecordingReader& r) { r.Reader.OnEndParsing = [](TLMRTFReader&) { throw std::bad_alloc(); }; },
      [](TRecordingReader& r) {
        r.Reader.OnTranslateKeyword = [](TLMRTFReader&, const TLMAnsiString&, int32_t, bool, TLMAnsiString&,
                                         bool&) { throw Exception(L"x"); };
      },
      [](TRecordingReader& r) { r.Reader.OnUpdateMarker = [](TLMRTFReader&) { throw Exception(L"x"); }; },
  };
  for (const auto& raise : kRaisers) {
    TRecordingReader r;
    raise(r);
    // One small table is enough to reach each of the four handlers; an input that missed one would
    // return OK and fail here.
    EXPECT_EQ(r.Read("{\\rtf1\\intbl a\\cell\\row}"), rtf_ec_Exception);
  }
}

TEST(RTFEvents, TableEvents) {
  TRecordingReader r;
  EXPECT_EQ(r.Read("{\\rtf1\\intbl a\\cell b\\cell lost\\row\\pard c\\par}"), rtf_ec_OK);
  // Text between the last \cell and \row belongs to no cell and is dropped, so "lost" is missing
  // from the log. The table is closed before c, the first text after it, is reported.
  EXPECT_EQ(r.Joined(), "tbl:start T[a]N tbl:cell T[b]N tbl:cell tbl:row tbl:end T[c]N end");
  EXPECT_EQ(r.Reader.CurrentNestingLevel(), 0);
  TRecordingReader open;
  EXPECT_EQ(open.Read("{\\rtf1\\intbl a\\cell\\row}"), rtf_ec_OK);
  // Nothing follows the row to close the table, so the reader closes it itself, after the end
  // event, and reports that as forced.
  EXPECT_EQ(open.Joined(), "tbl:start T[a]N tbl:cell tbl:row end tbl:forced");
}

TEST(RTFEvents, WithoutHandlersTablesStillNestAndPicturesAreNotRead) {
  TRecordingReader r;
  r.Reader.OnTable = nullptr;
  r.Reader.OnNewPicture = nullptr;
  // The probe runs as soon as its keyword is read, while a is still pending, so probe:2 is logged
  // before T[a]. The 2 comes from \itap2, counted although OnTable is null.
  r.Probe = [](TLMRTFReader& rd) { return std::to_string(rd.CurrentNestingLevel()); };
  EXPECT_EQ(r.Read("{\\rtf1\\intbl\\itap2 a\\probe{\\pict\\pngblip 0102}b}"), rtf_ec_OK);
  EXPECT_EQ(r.Joined(), "probe:2 T[a]N end T[b]C");
}

// The flag has to be set before the run is handed over: \par reports a with 0, and \cell reports b
// with 1 ahead of the cell event itself.
TEST(RTFEvents, EndingCellIsSetWhileTheCellsLastRunIsReported) {
  TRecordingReader r;
  r.Reader.OnNewText = [&](TLMRTFReader& rd, const TLMAnsiString& t, TLMRTFPosition) {
    r.Log.push_back(t + ":" + std::to_string(rd.GetEndingCell()));
  };
  EXPECT_EQ(r.Read("{\\rtf1\\intbl a\\par b\\cell\\row}"), rtf_ec_OK);
  EXPECT_EQ(r.Joined(), "tbl:start a:0 b:1 tbl:cell tbl:row end tbl:forced");
}

TEST(RTFEvents, NotesHeadersAndPageBreaks) {
  TRecordingReader r;
  EXPECT_EQ(r.Read("{\\rtf1{\\header h}{\\header again}a\\chftn{\\footnote\\ftnalt n{\\footnote inner}}b\\page c}"),
            rtf_ec_OK);
  // The second header and the footnote inside the note leave no trace. The note starts before
  // \ftnalt is read, so its endnote event comes after its start. \chftn, the footnote and \page
  // each report the pending text first, which keeps the events in document order.
  EXPECT_EQ(r.Joined(),
            "hf:1:1 T[h]N hf:1:0 T[a]C note:char note:start note:endnote T[n]N note:end "
            "T[b]C page end T[c]C");
}

// One input under different settings and handlers.
TEST(RTFEvents, SettingsAndMissingHandlers) {
  struct TCase {
    const char* name;
    std::function<void(TLMRTFReader&)> setup;
    const char* rtf;
    const char* events;
  } const kCases[] = {
      {"headers and notes without handlers are skipped",
       [](TLMRTFReader& r) {
         r.OnHeaderFooter = nullptr;
         r.OnNote = nullptr;
       },
       "{\\rtf1{\\header h}a{\\footnote n}\\chftn b}", "end T[ab]N"},
      {"no final paragraph break", [](TLMRTFReader&) {}, "{\\rtf1 abc\\par}", "T[abc]N end"},
      {"final paragraph break", [](TLMRTFReader& r) { r.ProcessFinalPar = true; }, "{\\rtf1 abc\\par}",
       "T[abc]N end T[]N"},
      {"tabs as runs of their own", [](TLMRTFReader& r) { r.TabAsSeparateChar = true; }, "{\\rtf1 a\\tab b}",
       "T[a]N T[\\x09]C end T[b]C"},
      {"hidden text shown", [](TLMRTFReader&) {}, "{\\rtf1 a{\\v hidden}b}", "T[a]N T[hidden]C end T[b]C"},
      {"hidden text skipped", [](TLMRTFReader& r) { r.SkipHiddenText = true; }, "{\\rtf1 a{\\v hidden}b}",
       "T[a]N end T[b]C"},
  };
  for (const TCase& c : kCases) {
    TRecordingReader r;
    // Applied after the recorder has set its own handlers, so that a case can remove them.
    c.setup(r.Reader);
    EXPECT_EQ(r.Read(c.rtf), rtf_ec_OK) << c.name;
    // With the header and note handlers gone, nothing splits the text, and a and b arrive as the
    // single run ab. A final \par reports abc before the end event; ProcessFinalPar adds an empty
    // run after it.
    EXPECT_EQ(r.Joined(), c.events) << c.name;
  }
}

TEST(RTFEvents, UnicodeSkipCounts) {
  struct TCase {
    const char* rtf;
    const char* events;
  } const kCases[] = {
      {"{x\\u8364?y}", "T[x]N U[\\u20AC]C end T[y]C"},
      {"{\\uc0\\u8364 y}", "U[\\u20AC]N end T[y]C"},
      {"{\\uc2\\u8364 ab c}", "U[\\u20AC]N end T[ c]C"},
      {"{\\u-3913 }", "end U[\\uF0B7]N"},
      {"{{\\uc2 \\u8364}xx}", "U[\\u20AC]N end T[xx]C"},
  };
  for (const auto& c : kCases) {
    TRecordingReader r;
    r.EnableUnicode();
    EXPECT_EQ(r.Read(c.rtf), rtf_ec_OK) << c.rtf;
    EXPECT_EQ(r.Joined(), c.events) << c.rtf;
  }
}

// Input read outside any group (clipboard data may come so) keeps its last run, Unicode or
// not.
TEST(RTFEvents, TheLastRunOfInputWithoutGroups) {
  struct TCase {
    const char* rtf;
    const char* events;
  } const kCases[] = {
      {"x\\u8364?", "T[x]N U[\\u20AC]C"},
      {"\\u8364?y", "U[\\u20AC]N T[y]C"},
      {"x\\par\\u8364", "T[x]N U[\\u20AC]N"},
  };
  for (const auto& c : kCases) {
    TRecordingReader r;
    r.EnableUnicode();
    EXPECT_EQ(r.Read(c.rtf), rtf_ec_OK) << c.rtf;
    EXPECT_EQ(r.Joined(), c.events) << c.rtf;
  }
}

// The same byte 80 must be mapped by the charset of the font in force: C7 for charset 254 and C4
// for 77. The font change also splits the text into two runs.
TEST(RTFEvents, CharsetMapsOfTheRun) {
  TRecordingReader r;
  EXPECT_EQ(r.Read("{\\rtf1{\\fonttbl{\\f0\\fcharset254 Terminal;}{\\f1\\fcharset77 Mac;}}\\f0\\'80\\f1\\'80}"),
            rtf_ec_OK);
  EXPECT_EQ(r.Joined(), "T[\\xC7]N end T[\\xC4]C");
}

TEST(RTFEvents, ObjectsAreReported) {
  TRecordingReader r;
  EXPECT_EQ(r.Read("{\\rtf1{\\object\\objemb\\objw10{\\*\\objdata 0102 0304}{\\result r}}}"), rtf_ec_OK);
  // Eight hex digits make 4 bytes, the space between them not counted.
  EXPECT_EQ(r.Joined(), "obj:4 T[r]N end");
  TRecordingReader bad;
  // Unlike in picture data, a stray character among the digits of an object is an error.
  EXPECT_EQ(bad.Read("{\\rtf1{\\object{\\*\\objdata 01x2}}}"), rtf_ec_InvalidPicture);
}

// An object stands where it is written: the text before it comes first, also where that text
// is not a group of its own (the rich-edit control writes its runs so). A result is read when
// the handler did not insert the object, in the paragraph the object would have stood in.
TEST(RTFEvents, ObjectsFollowTheTextBeforeThem) {
  const std::string richEdit =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs20 See the sheet {\\object\\objemb{\\*\\objclass Excel.Sheet.8}"
      "\\objw2000\\objh1000{\\*\\objdata\r\n01050000\r\n02000000}{\\result{\\pict\\wmetafile8\\picw2000"
      "\\pich1000 }}} and more\\par\r\n}\r\n";
  struct TCase {
    const char* name;
    std::string rtf;
    // What the handler answers through its inserted argument; true makes the reader skip the
    // \result group.
    bool insert;
    const char* events;
  } const kCases[] = {
      {"rich-edit control, refused", richEdit, false, "T[See the sheet ]N obj:8 pict T[ and more]C end"},
      {"rich-edit control, inserted", richEdit, true, "T[See the sheet ]N obj:8 T[ and more]C end"},
      {"grouped run before it", "{\\rtf1{a}{\\object{\\*\\objdata 01}}b}", false, "T[a]N obj:1 end T[b]C"},
      {"refused at a paragraph's start", "{\\rtf1 a\\par{\\object{\\*\\objdata 01}{\\result r}}}", false,
       "T[a]N obj:1 T[r]N end"},
      {"inserted at a paragraph's start", "{\\rtf1 a\\par{\\object{\\*\\objdata 01}{\\result r}} b}", true,
       "T[a]N obj:1 end T[ b]C"},
  };
  for (const TCase& c : kCases) {
    TRecordingReader r;
    r.Reader.OnNewObject = [&](TLMRTFReader&, TLMRTFObject& o, TLMRTFPosition, bool& inserted) {
      r.Log.push_back("obj:" + std::to_string(o.Data.size()));
      inserted = c.insert;
    };
    EXPECT_EQ(r.Read(c.rtf), rtf_ec_OK) << c.name;
    // At a paragraph's start a refused object leaves the start to its result, r, reported as N; an
    // inserted one takes it, and " b" comes as C.
    EXPECT_EQ(r.Joined(), c.events) << c.name;
  }
}

TEST(RTFEvents, PictureData) {
  // The three bytes after \bin3 are a pair of braces and a backslash; they must be taken raw, or
  // the backslash would swallow the brace that closes the picture.
  struct TCase {
    const char* rtf;
    TLMRTFErrorCode ec;
    bool handler = true;
  } const kCases[] = {
      {"{\\rtf1{\\pict\\pngblip 0102 03\r\n04}x}", rtf_ec_OK},
      {"{\\rtf1{\\pict\\pngblip\\bin3 {}\\}x}", rtf_ec_OK},
      // A stray byte in the data, a run without digits and a picture inside a picture are
      // passed over: the picture is still reported and the read goes on.
      {"{\\rtf1{\\pict\\pngblip 0102 x}}", rtf_ec_OK},
      {"{\\rtf1{\\pict\\pngblip  \\picw1 01}}", rtf_ec_OK},
      {"{\\rtf1{\\pict{\\pict 00}}}", rtf_ec_OK},
      {"{\\rtf1{\\pict\\pngblip 0102 x}}", rtf_ec_OK, false},
      {"{\\rtf1{\\pict\\pngblip 01", rtf_ec_UnmatchedBrace},
  };
  for (const TCase& c : kCases) {
    TRecordingReader r;
    if (!c.handler) r.Reader.OnNewPicture = nullptr;
    EXPECT_EQ(r.Read(c.rtf), c.ec) << c.rtf;
    // Only that the picture was reported is checked, not its data; without the handler or after an
    // error no report is expected.
    if (c.handler && c.ec == rtf_ec_OK) {
      EXPECT_NE(r.Joined().find("pict"), std::string::npos) << c.rtf;
    }
  }
}

}  // namespace
}  // namespace lectara
