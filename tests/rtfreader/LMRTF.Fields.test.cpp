// The RTF reader's pictures and fields as its events report them: picture kinds and the sizes
// worked out for them, the alternative of a shape's picture, the field instructions the reader
// acts on, their arguments, and where an included picture is looked for.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Win32.h"
#include "common/StreamBytes.h"
#include "tests/rtfreader/RTFTestReader.h"

namespace lectara {
namespace {

using rtftest::ErrorName;
using rtftest::Narrow;
using rtftest::TRecordingReader;
using testing_bytes::Hex;

// A Windows metafile as a program's drawing calls make it: a rectangle, or nothing but one
// device-independent bitmap of 2 x 2 pixels.
std::string WindowsMetafile(bool bitmapOnly) {
  HDC dc = ::CreateMetaFileW(nullptr);
  if (bitmapOnly) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const uint8_t bits[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    ::StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
  } else {
    ::Rectangle(dc, 0, 0, 100, 50);
  }
  HMETAFILE mf = ::CloseMetaFile(dc);
  const UINT n = ::GetMetaFileBitsEx(mf, 0, nullptr);
  std::string bytes(n, '\0');
  ::GetMetaFileBitsEx(mf, n, bytes.data());
  ::DeleteMetaFile(mf);
  return bytes;
}

// Each picture as "pict:<graphic>:<suggested width>x<height>", the graphic "bitmap",
// "metafile", "other" or "none".
struct TPictureReader : TRecordingReader {
  bool Insert = true;
  std::string FirstData;  // the data of the first picture, as its event saw it
  TPictureReader() {
    Reader.OnNewPicture = [this](TLMRTFReader&, TLMRTFPicture* p, TGraphic* g, TLMRTFPosition,
                                 const std::wstring&, bool& inserted) {
      std::unique_ptr<TGraphic> owned(g);
      std::string kind = !g                              ? "none"
                         : dynamic_cast<TBitmap*>(g)     ? "bitmap"
                         : dynamic_cast<TMetafile*>(g)   ? "metafile"
                                                         : "other";
      Log.push_back("pict:" + kind + ":" + std::to_string(p->SuggestedWidthTw) + "x" +
                    std::to_string(p->SuggestedHeightTw));
      if (FirstData.empty()) FirstData = p->FData;
      inserted = Insert;
    };
  }
};

TEST(RTFPictures, KindsAndSuggestedSizes) {
  const std::string drawing = Hex(WindowsMetafile(false)), bitmap = Hex(WindowsMetafile(true));
  struct TCase {
    const char* name;
    std::string rtf;
    std::function<void(TPictureReader&)> setup;
    const char* events;
  } const kCases[] = {
      {"no data: an empty graphic, the goal size", "{\\rtf1{\\pict\\pngblip\\picwgoal100\\pichgoal50}}", {},
       "pict:other:100x50 end"},
      {"mapping mode 8: hundredths of a millimetre",
       "{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich1270 " + drawing + "}}", {}, "pict:metafile:1440x720 end"},
      {"mapping mode 1: pixels", "{\\rtf1{\\pict\\wmetafile1\\picw96\\pich48 " + drawing + "}}",
       [](TPictureReader& r) { r.Reader.PixelsPerInch = 96; }, "pict:metafile:1440x720 end"},
      {"goal sizes override the metafile's",
       "{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal10\\pichgoal20 " + drawing + "}}", {},
       "pict:metafile:10x20 end"},
      {"one goal alone does not", "{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal10 " + drawing + "}}",
       {}, "pict:metafile:1440x720 end"},
      {"a metafile of one bitmap is the bitmap",
       "{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich1270 " + bitmap + "}}", {}, "pict:bitmap:1440x720 end"},
      {"unless its bitmaps are kept in metafiles",
       "{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich1270 " + bitmap + "}}",
       [](TPictureReader& r) { r.Reader.ExtractMetafileBitmaps = false; }, "pict:metafile:1440x720 end"},
      {"a shape's picture taken: its alternative is skipped",
       "{\\rtf1{\\*\\shppict{\\pict\\wmetafile8\\picw2540\\pich1270 " + drawing + "}}{\\nonshppict alt}x}", {},
       "pict:metafile:1440x720 end T[x]C"},
      {"a shape's picture refused: its alternative is read",
       "{\\rtf1{\\*\\shppict{\\pict\\wmetafile8\\picw2540\\pich1270 " + drawing + "}}{\\nonshppict alt}x}",
       [](TPictureReader& r) { r.Insert = false; }, "pict:metafile:1440x720 T[alt]N end T[x]C"},
  };
  for (const TCase& c : kCases) {
    TPictureReader r;
    if (c.setup) c.setup(r);
    EXPECT_EQ(ErrorName(r.Read(c.rtf)), std::string("OK")) << c.name;
    EXPECT_EQ(r.Joined(), c.events) << c.name;
  }
}

// Hexadecimal picture data as writers split it, and bytes that are not data: a picture kind
// without a graphic class keeps its raw data, so the bytes show as they were read.
TEST(RTFPictures, HexadecimalDataAndWhatEndsIt) {
  std::string big;
  for (int i = 0; i < 70000; ++i) big += "0123456789abcdef"[i % 16];
  struct TCase {
    const char* name;
    std::string rtf;
    const char* error;
    std::string data;  // as hexadecimal digits
  } const kCases[] = {
      {"split by spaces and line breaks", "{\\rtf1{\\pict\\macpict 01 02\r\n0a\nFf}}", "OK", "01020AFF"},
      {"an odd digit at the end is lost", "{\\rtf1{\\pict\\macpict 01020}}", "OK", "0102"},
      {"longer than one block arrives whole", "{\\rtf1{\\pict\\macpict " + big + "}}", "OK", big},
      // Stray bytes are passed over like spaces: one bad picture does not end the read.
      {"text after the data", "{\\rtf1{\\pict\\macpict 0102 xyz}}", "OK", "0102"},
      {"spaces alone", "{\\rtf1{\\pict\\macpict    }}", "OK", ""},
  };
  for (const TCase& c : kCases) {
    TPictureReader r;
    EXPECT_EQ(ErrorName(r.Read(c.rtf)), std::string(c.error)) << c.name;
    if (c.data.empty()) continue;
    std::string upper = c.data;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(Hex(r.FirstData), upper) << c.name;
  }
}

// A device-independent bitmap reaches the platform's reader as a bitmap file: its 14-byte
// file header ("BM", the total size, two zero words, a zero offset) before the data read.
TEST(RTFPictures, ABitmapGetsItsFileHeader) {
  TPictureReader r;
  const std::string dib = "2800000001000000010000000100180000000000040000000000000000000000000000000000000000FF0000";
  ASSERT_EQ(r.Read("{\\rtf1{\\pict\\dibitmap0 " + dib + "}}"), rtf_ec_OK);
  EXPECT_EQ(r.Joined(), "pict:bitmap:0x0 end");
  const std::string& data = r.FirstData;
  ASSERT_EQ(data.size(), 14 + dib.size() / 2);
  EXPECT_EQ(data.substr(0, 2), "BM");
  EXPECT_EQ(Hex(data.substr(2, 12)), "3A000000" "0000" "0000" "00000000");
  EXPECT_EQ(Hex(data.substr(14)), dib);
}

// Field instructions as Word and LibreOffice write them, through the events they raise; a
// field the handler inserted has its result skipped, any other has it read.
TEST(RTFFields, InstructionsTheReaderActsOn) {
  struct TCase {
    const char* instruction;
    const char* events;
  } const kCases[] = {
      {"SEQ Figure \\\\* roman \\\\r 5", "seq:Figure:lower-roman:reset 5"},
      {"SEQ Figure \\\\* ARABIC", "seq:Figure:decimal"},
      {"SEQ Table \\\\*ALPHABETIC", "seq:Table:upper-alpha"},
      {"PAGE \\\\* ArabicDash", "page:decimal-dash"},
      {"PAGE \\\\* Roman", "page:default"},
      {"PAGE \\\\* roman \\\\* MERGEFORMAT", "page:lower-roman"},
      {"DOCPROPERTY Pages", "count"},
      {"DOCPROPERTY \"Pages\" \\\\* MERGEFORMAT", "count"},
      {"DOCPROPERTY pages", "T[result]C"},
      {"SYMBOL 183 \\\\f \"Symbol\" \\\\s 10", "T[\\xB7]C:Symbol:20 T[result]C"},
      {"SYMBOL 183", "T[result]C"},
      // The code is a 16-bit code unit: 65601 is 65 ("A").
      {"SYMBOL 65601 \\\\s 10", "T[A]C T[result]C"},
      {"SYMBOL 8226 \\\\u", "U[\\u2022]C:24 T[result]C"},
      // Field names in any case, as Word takes them; switches keep theirs.
      {"seq Figure \\\\* roman", "seq:Figure:lower-roman"},
      {"page \\\\* ArabicDash", "page:decimal-dash"},
      {"Page", "page:default"},
      {"pageref x", "T[result]C"},
      {"docproperty Pages", "count"},
      {"Symbol 183 \\\\f \"Symbol\" \\\\s 10", "T[\\xB7]C:Symbol:20 T[result]C"},
  };
  static const char* const kSeq[] = {"decimal", "lower-alpha", "upper-alpha", "lower-roman", "upper-roman"};
  static const char* const kPage[] = {"default", "decimal", "decimal-dash", "lower-alpha", "upper-alpha",
                                      "lower-roman", "upper-roman"};
  for (const TCase& c : kCases) {
    TRecordingReader r;
    r.EnableUnicode();
    TLMRTFReader& rd = r.Reader;
    rd.OnNewSeq = [&](TLMRTFReader&, TLMRTFPosition, const std::wstring& name, TLMRTFSeqType type, bool reset,
                      int32_t start) {
      r.Log.push_back("seq:" + Narrow(name) + ":" + kSeq[type] + (reset ? ":reset " + std::to_string(start) : ""));
    };
    rd.OnNewPageNumber = [&](TLMRTFReader&, TLMRTFPosition, TLMRTFPageNumberType type) {
      r.Log.push_back(std::string("page:") + kPage[type]);
    };
    rd.OnNewPageCount = [&](TLMRTFReader&, TLMRTFPosition) { r.Log.push_back("count"); };
    // A run's font and size while it is reported: the symbol's own, then the text's again.
    rd.OnNewText = [&](TLMRTFReader& s, const TLMAnsiString& t, TLMRTFPosition p) {
      const TLMRTFCharProperties& cp = s.RTFState().CharProps();
      r.Log.push_back("T[" + rtftest::Escaped(t) + "]" + rtftest::PosLetter(p) +
                      (cp.FontName.empty() ? "" : ":" + Narrow(cp.FontName) + ":" + std::to_string(cp.SizeDouble)));
    };
    rd.OnNewUnicodeText = [&](TLMRTFReader& s, const TLMUnicodeString& t, TLMRTFPosition p) {
      r.Log.push_back("U[" + Narrow(t) + "]" + rtftest::PosLetter(p) + ":" +
                      std::to_string(s.RTFState().CharProps().SizeDouble));
    };
    const std::string rtf = std::string("{\\rtf1 a{\\field{\\*\\fldinst ") + c.instruction + "}{\\fldrslt result}}}";
    EXPECT_EQ(r.Read(rtf), rtf_ec_OK) << c.instruction;
    EXPECT_EQ(r.Joined(), "T[a]N " + std::string(c.events) + " end") << c.instruction;
  }
}

TEST(RTFFields, TheFirstArgumentOfAnInstruction) {
  struct TCase {
    const wchar_t* instruction;
    bool ignorePrefixes;
    const wchar_t* value;
    int32_t start, length;
  } const kCases[] = {
      {L"HYPERLINK \\l \"anchor\"", false, L"", 0, 0},
      {L"HYPERLINK \\l \"anchor\"", true, L"anchor", 14, 8},
      {L"HYPERLINK \"C:\\\\My docs\\\\a b.doc\" \\o \"tip\"", false, L"C:\\\\My docs\\\\a b.doc", 11, 22},
      {L"HYPERLINK http://a.example/x \\t _blank", false, L"http://a.example/x", 11, 18},
      {L"INCLUDEPICTURE  \"a.png\"", true, L"a.png", 17, 7},
      {L"PAGE", true, L"", 0, 0},
      {L"X", true, L"", 0, 0},
  };
  for (const TCase& c : kCases) {
    int32_t start = -1, length = -1;
    EXPECT_EQ(TLMRTFReader::GetFieldCommandValueEx(c.instruction, start, length, c.ignorePrefixes), c.value)
        << Narrow(c.instruction) << " " << c.ignorePrefixes;
    EXPECT_EQ(start, c.start) << Narrow(c.instruction);
    EXPECT_EQ(length, c.length) << Narrow(c.instruction);
  }
}

// The location an included picture is asked for: relative names below the base folder, with
// doubled backslashes made single, and names with a drive as they are.
TEST(RTFFields, WhereAnIncludedPictureIsLookedFor) {
  struct TCase {
    const char* base;
    const char* instruction;
    const char* location;
  } const kCases[] = {
      {"C:\\docs\\", "INCLUDEPICTURE \"pics\\\\\\\\a.png\"", "C:\\docs\\pics\\a.png"},
      {"C:\\docs\\", "INCLUDEPICTURE \"\\\\\\\\b.png\" \\\\d", "C:\\docs\\b.png"},
      {"C:\\docs\\", "INCLUDEPICTURE \"D:\\\\\\\\c.png\"", "D:\\c.png"},
      {"C:\\docs\\", "\\\\IMPORT d.wmf", "C:\\docs\\d.wmf"},
      {"", "INCLUDEPICTURE e.png", "e.png"},
      {"C:\\docs\\", "includepicture \"f.png\"", "C:\\docs\\f.png"},
      {"C:\\docs\\", "Import g.wmf", "C:\\docs\\g.wmf"},
  };
  for (const TCase& c : kCases) {
    TRecordingReader r;
    r.Reader.BasePath = std::wstring(c.base, c.base + std::strlen(c.base));
    std::string asked;
    r.Reader.OnImportPicture = [&](TLMRTFReader&, const std::wstring& location, TGraphic*&, bool&) {
      asked += Narrow(location) + ";";
    };
    EXPECT_EQ(r.Read(std::string("{\\rtf1 {\\field{\\*\\fldinst ") + c.instruction + "}{\\fldrslt r}}}"), rtf_ec_OK);
    EXPECT_EQ(asked, std::string(c.location) + ";") << c.instruction;
    EXPECT_EQ(r.Joined(), "T[r]N end") << c.instruction;
  }
}

}  // namespace
}  // namespace lectara
