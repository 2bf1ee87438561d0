// The RTF parser's input, lexer and groups: input bytes against the events they raise.
#include <gtest/gtest.h>

#include "tests/rtfreader/RTFTestReader.h"

namespace lectara {
namespace {

using rtftest::ErrorName;
using rtftest::TRecordingReader;
using rtftest::TTestInput;

// One row: the input bytes, the error code the read must return and the joined event log. M events
// are listed only in rows that set markers, so the other rows can leave them out.
struct TCase {
  const char* name;
  std::string rtf;
  TLMRTFErrorCode ec;
  std::string events;
  bool markers = false;
};

// A run is reported when something ends it. In "{a\par b}" the break releases a, but b comes after
// "end", because the closing outer brace raises that first. The letter behind a run tells how it
// starts: N for a new paragraph, L after \line. With rtf_ec_UnmatchedBrace the pending text is
// still reported, without "end"; rtf_ec_InvalidHex and rtf_ec_EndOfFile drop it.
const TCase kCases[] = {
    {"empty stream", "", rtf_ec_OK, "M", true},
    {"bytes after the outer group are not read", "{\\rtf1 a}xyz}", rtf_ec_OK, "end T[a]N"},
    {"outer group closing raises marker, end, run", "{\\rtf1 a}", rtf_ec_OK, "M end T[a]N M", true},
    {"input ending in a group keeps its last run", "{\\rtf1 a\\par abc", rtf_ec_UnmatchedBrace, "T[a]N T[abc]N"},
    {"closing brace first", "}", rtf_ec_StackUnderflow, ""},
    {"text before the first group", "ab{\\rtf1 c}", rtf_ec_OK, "end T[abc]N"},
    {"CR and LF produce nothing, also inside a hex escape", "{a\r\nb\\'e\r\n9}", rtf_ec_OK, "end T[ab\\xE9]N"},
    {"hex escape", "{\\'e9}", rtf_ec_OK, "end T[\\xE9]N"},
    {"hex escape with a bad digit", "{x\\'4g}", rtf_ec_InvalidHex, ""},
    {"binary data is not syntax", "{\\bin3 {}\\x}", rtf_ec_OK, "end T[{}\\x]N"},
    {"bin0 reads no data byte", "{\\bin0 x}", rtf_ec_OK, "end T[x]N"},
    {"space after a control word is dropped", "{\\b0 x}", rtf_ec_OK, "end T[x]N"},
    {"byte after a control word is read again", "{\\b0x}", rtf_ec_OK, "end T[x]N"},
    {"minus without digits", "{\\fs30\\fs-x\\probe}", rtf_ec_OK, "probe:24 end T[x]N"},
    {"too many digits give 0", "{\\fs99999999999 \\probe}", rtf_ec_OK, "probe:0 end"},
    {"most negative fitting value", "{\\fs-2147483647 \\probe}", rtf_ec_OK, "probe:-2147483647 end"},
    {"wrong case is unknown", "{\\PAR x}", rtf_ec_OK, "end T[x]N"},
    {"paragraph break", "{a\\par b}", rtf_ec_OK, "T[a]N end T[b]N"},
    {"line break", "{a\\line b}", rtf_ec_OK, "T[a]N end T[b]L"},
    {"two breaks give an empty paragraph", "{a\\par\\par b}", rtf_ec_OK, "T[a]N T[]N end T[b]N"},
    {"backslash at the end", "{a\\", rtf_ec_EndOfFile, ""},
    {"minus at the end", "{a\\b-", rtf_ec_UnmatchedBrace, "T[a]N"},
    {"half a hex escape at the end", "{a\\'4", rtf_ec_UnmatchedBrace, "T[a]N"},
    {"control symbols", "{\\{\\}\\\\\\~}", rtf_ec_OK, "end T[{}\\\\xA0]N"},
    {"unknown destination is skipped", "{a{\\*\\unknownword text}b}", rtf_ec_OK, "end T[ab]N"},
    {"known keyword after star is read", "{{\\*\\fonttbl{\\f0 Arial;}}x}", rtf_ec_OK, "end T[x]N"},
    {"destination inside a skipped group stays skipped", "{{\\*\\skipme{\\pict 0102}}x}", rtf_ec_OK, "end T[x]N"},
};

std::string RunCase(const TCase& c, TRecordingReader& r) {
  r.Markers = c.markers;
  // Shows the size at the moment \probe is read, so it must be set before Read. In
  // "{\fs30\fs-x\probe}" it gives 24, not 30: a minus without digits counts as no number, and \fs
  // then falls back to 24.
  r.Probe = [](TLMRTFReader& rd) { return std::to_string(rd.RTFState().CharProps().SizeDouble); };
  const TLMRTFErrorCode ec = r.Read(c.rtf);
  return std::string(ErrorName(ec)) + " | " + r.Joined();
}

TEST(RTFInput, BytesToEvents) {
  for (const TCase& c : kCases) {
    TRecordingReader r;
    EXPECT_EQ(RunCase(c, r), std::string(ErrorName(c.ec)) + " | " + c.events) << c.name;
  }
}

// A token placed so that the 4096-byte refill falls at each of its bytes: the events are
// the same as when it lies inside one buffer.
TEST(RTFInput, TokensStraddlingTheRefill) {
  struct TToken {
    const char* token;
    const char* events;
  };
  const TToken kTokens[] = {
      {"a\\par x", "T[a]N end T[x]N"},
      {"\\'e9", "end T[\\xE9]N"},
      {"\\bin3 {}\\", "end T[{}\\]N"},
      {"\\b0x", "end T[x]N"},
      {"\\fs-x\\probe ", "probe:24 end T[x]N"},
  };
  for (const TToken& t : kTokens) {
    const std::string token = t.token;
    // With before = 0 the token starts at the first byte of the new buffer; with token.size() + 1
    // the token and the last brace just fill the old one. The values between cut the token after
    // each of its bytes.
    for (size_t before = 0; before <= token.size() + 1; ++before) {
      // "{{\*\x " + padding + "}" ends exactly `before` bytes ahead of the refill.
      const std::string head = "{{\\*\\x ";
      // The 1 is the brace that closes the padding group. With before = 0 the padding is 4096 - 0
      // - 7 - 1 = 4088 bytes.
      const size_t pad = TLMRTFReader::InputBufferSize - before - head.size() - 1;
      const std::string rtf = head + std::string(pad, 'z') + "}" + token + "}";
      TRecordingReader r;
      r.Probe = [](TLMRTFReader& rd) { return std::to_string(rd.RTFState().CharProps().SizeDouble); };
      EXPECT_EQ(ErrorName(r.Read(rtf)), std::string("OK")) << token << " at " << before;
      EXPECT_EQ(r.Joined(), t.events) << token << " at " << before;
    }
  }
}

TEST(RTFInput, StreamDeliveringLessThanItsSizeEndsTheInput) {
  for (const char* rtf : {"{a}", "{abc"}) {
    for (int32_t maxRead : {0, 1, 3}) {
      // The stream claims 5000 bytes more than it holds, so the reader can learn the real end only
      // from what the reads deliver.
      TTestInput input(rtf, static_cast<int64_t>(std::strlen(rtf)) + 5000, maxRead);
      TRecordingReader r;
      const TLMRTFErrorCode ec = r.Reader.ReadFromStream(input);
      // Index 2 is the closing brace in "{a}" but b in "{abc", so only the first input is a
      // complete group.
      EXPECT_EQ(ec, rtf[2] == '}' ? rtf_ec_OK : rtf_ec_UnmatchedBrace) << rtf << " " << maxRead;
      EXPECT_LE(input.MaxPosition, static_cast<int64_t>(std::strlen(rtf)));
    }
  }
}

TEST(RTFInput, ShortReadsGiveTheSameEvents) {
  std::string rtf = "{\\rtf1 ";
  // Each round adds 23 bytes, which makes about 6900 in all, more than one 4096-byte buffer holds.
  for (int i = 0; i < 300; ++i) rtf += "word\\'e9 {\\b bold}\\par ";
  rtf += "}";
  TRecordingReader whole;
  ASSERT_EQ(whole.Read(rtf), rtf_ec_OK);
  TTestInput input(rtf, -1, 7);
  TRecordingReader pieces;
  ASSERT_EQ(pieces.Reader.ReadFromStream(input), rtf_ec_OK);
  EXPECT_EQ(pieces.Log, whole.Log);
}

TEST(RTFInput, ReadsFromTheStreamPosition) {
  TTestInput input("garbage}{a}");
  // Skips the 8 bytes of "garbage}". A reader that went back to the start would meet that brace
  // with no group open.
  input.SetPosition(8);
  TRecordingReader r;
  EXPECT_EQ(r.Reader.ReadFromStream(input), rtf_ec_OK);
  EXPECT_EQ(r.Joined(), "end T[a]N");
}

}  // namespace
}  // namespace lectara
