// Symbol and Wingdings font text to Unicode and HTML.
#include "foundation/LMFuncs.Symbol.h"

#include <iterator>
#include <string_view>

#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMUni.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

namespace lectara {

namespace {

// The Symbol character of each byte from 32 to 255; 0: none.
constexpr uint16_t kSymbolToUnicode[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220D,
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,  // 32-47
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 48-63
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,  // 64-79
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,  // 80-95
    0xF8E5, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03D5, 0x03B3,
    0x03B7, 0x03B9, 0x03C6, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,  // 96-111
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0000,  // 112-127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 128-143
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 144-159
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,  // 160-175
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,  // 176-191
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,  // 192-207
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,  // 208-223
    0x22C4, 0x3008, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,  // 224-239
    0x0000, 0x3009, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0x0000,  // 240-255
};

// The HTML of each Symbol byte from 32 to 254: longer entries are entity names (or "#N"
// numeric references) written as "&entry;", one-character entries the character itself.
constexpr const char* kSymbolToHTML[223] = {
    " ",       "!",      "forall",   "#",      "exist",  "%",       "&",      "?",
    "(",       ")",      "*",        "+",      ",",      "-",       ".",      "/",  // 32-47
    "0",       "1",      "2",        "3",      "4",      "5",       "6",      "7",
    "8",       "9",      ":",        ";",      "<",      "=",       ">",      "?",  // 48-63
    "cong",    "Alpha",  "Beta",     "Chi",    "Delta",  "Epsilon", "Phi",    "Gamma",
    "Eta",     "Iota",   "thetasym", "Kappa",  "Lambda", "Mu",      "Nu",     "Omicron",  // 64-79
    "Pi",      "Theta",  "Rho",      "Sigma",  "Tau",    "Upsilon", "sigmaf", "Omega",
    "Xi",      "Psi",    "Zeta",     "[",      "there4", "]",       "perp",   "_",  // 80-95
    "-",       "alpha",  "beta",     "chi",    "delta",  "epsilon", "#981",   "gamma",
    "eta",     "iota",   "phi",      "kappa",  "lambda", "mu",      "nu",     "omicron",  // 96-111
    "pi",      "theta",  "rho",      "sigma",  "tau",    "upsilon", "#982",   "omega",
    "xi",      "psi",    "zeta",     "{",      "|",      "}",       "~",      "",  // 112-127
    "",        "",       "",         "",       "",       "",        "",       "",
    "",        "",       "",         "",       "",       "",        "",       "",  // 128-143
    "",        "",       "",         "",       "",       "",        "",       "",
    "",        "",       "",         "",       "",       "",        "",       "",  // 144-159
    "euro",    "upsih",  "prime",    "le",     "frasl",  "infin",   "fnof",   "clubs",
    "diams",   "hearts", "spades",   "harr",   "larr",   "uarr",    "rarr",   "darr",  // 160-175
    "deg",     "plusmn", "Prime",    "ge",     "times",  "prop",    "part",   "#9679",
    "divide",  "ne",     "equiv",    "asymp",  "hellip", "|",       "-",      "crarr",  // 176-191
    "alefsym", "image",  "real",     "weierp", "otimes", "oplus",   "empty",  "cap",
    "cup",     "sup",    "supe",     "nsub",   "sub",    "sube",    "isin",   "notin",  // 192-207
    "ang",     "nabla",  "reg",      "copy",   "trade",  "prod",    "radic",  "sdot",
    "not",     "and",    "or",       "hArr",   "lArr",   "uArr",    "rArr",   "dArr",  // 208-223
    "loz",     "lang",   "reg",      "copy",   "trade",  "sum",     "#9115",  "#9116",
    "#9117",   "#9121",  "#9122",    "#9123",  "#9127",  "#9128",   "#9129",  "#9130",  // 224-239
    "",        "rang",   "int",      "#8992",  "#9134",  "#8993",   "#9118",  "#9119",
    "#9120",   "#9124",  "#9125",    "#9126",  "#9131",  "#9132",   "#9133",  // 240-254
};

// The character of each Wingdings code from 0 to 255.
constexpr uint16_t kWingdingsToUnicode[256] = {
    0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022,
    0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022,  // 0-15
    0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022,
    0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022,  // 16-31
    0x0020, 0x270F, 0x2702, 0x2701, 0x2022, 0x2022, 0x2022, 0x2022,
    0x260E, 0x2706, 0x2709, 0x2709, 0x2022, 0x2022, 0x2022, 0x2022,  // 32-47
    0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x231B, 0x2328,
    0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2707, 0x270D,  // 48-63
    0x270D, 0x270C, 0x2022, 0x2022, 0x2022, 0x261C, 0x261E, 0x261D,
    0x261F, 0x270B, 0x263A, 0x263A, 0x2639, 0x2022, 0x2620, 0x2690,  // 64-79
    0x2690, 0x2708, 0x263C, 0x2022, 0x2744, 0x271E, 0x271E, 0x271E,
    0x2720, 0x2721, 0x262A, 0x262F, 0x0950, 0x2638, 0x2648, 0x2649,  // 80-95
    0x264A, 0x264B, 0x264C, 0x264D, 0x264E, 0x264F, 0x2650, 0x2651,
    0x2652, 0x2653, 0x0026, 0x0026, 0x25CF, 0x274D, 0x25A0, 0x25A1,  // 96-111
    0x25A1, 0x2751, 0x2752, 0x2B27, 0x29EB, 0x25C6, 0x2756, 0x2B25,
    0x2327, 0x2353, 0x2318, 0x2740, 0x273F, 0x275D, 0x275E, 0x25AF,  // 112-127
    0x24EA, 0x2460, 0x2461, 0x2462, 0x2463, 0x2464, 0x2465, 0x2466,
    0x2467, 0x2468, 0x2469, 0x24FF, 0x2777, 0x2778, 0x2779, 0x277A,  // 128-143
    0x277B, 0x277C, 0x277D, 0x277E, 0x277F, 0x2780, 0x2022, 0x2022,
    0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x00B7, 0x2022,  // 144-159
    0x25AA, 0x25CB, 0x2B55, 0x2B55, 0x25C9, 0x25CE, 0x2B55, 0x25A0,
    0x25FB, 0x2726, 0x2726, 0x2605, 0x2736, 0x2734, 0x2739, 0x2735,  // 160-175
    0x2316, 0x2316, 0x27E1, 0x2311, 0x003F, 0x272A, 0x2730, 0x25CE,
    0x25CE, 0x25CE, 0x25CE, 0x25CE, 0x25CE, 0x25CE, 0x25CE, 0x25CE,  // 176-191
    0x25CE, 0x25CE, 0x25CE, 0x21D9, 0x21D8, 0x21D6, 0x21D7, 0x21D6,
    0x21D7, 0x21D9, 0x21D8, 0x2022, 0x2022, 0x2022, 0x2022, 0x2022,  // 192-207
    0x2022, 0x2022, 0x2022, 0x2022, 0x2022, 0x232B, 0x2326, 0x21D0,
    0x27A2, 0x21D1, 0x21D3, 0x21D0, 0x27B2, 0x21D1, 0x21D3, 0x2190,  // 208-223
    0x2192, 0x2191, 0x2193, 0x2196, 0x2197, 0x2199, 0x2198, 0x2190,
    0x2794, 0x2191, 0x2193, 0x2196, 0x2197, 0x2199, 0x2198, 0x21E6,  // 224-239
    0x21E8, 0x21E7, 0x21E9, 0x2B04, 0x21F3, 0x2B00, 0x2B01, 0x2B03,
    0x2B02, 0x25AD, 0x25AB, 0x2717, 0x2713, 0x2612, 0x2611, 0x2022,  // 240-255
};

// The AsUTF8 branches use this to hand MakeHTMLTextA 8-bit text: UTF-8 leaves the ASCII markup
// characters as single bytes, so they can still be found and escaped there.
TLMAnsiString Utf8OfRaw(const TLMRawByteString& raw) {
  return WideToUtf8(RawBytesToUnicodeString(raw));
}

// Serves the branch of SymbolAnsiToHTML that writes entities itself; the UTF-8 branches pass the
// flag on to MakeHTMLTextA instead. Only the very last character is looked at, and empty text
// stays empty.
TLMAnsiString FinalSpaceAsNbsp(TLMAnsiString html, bool lastSpaceAsNbsp) {
  if (lastSpaceAsNbsp && !html.empty() && html.back() == ' ') {
    html.pop_back();
    html += "&nbsp;";
  }
  return html;
}

}  // namespace

// Name comes without "&" and ";" and is compared with case, as "prime" (U+2032) and "Prime"
// (U+2033) are different characters. The answer is -1 for a name found in neither table.
int32_t HTMLEntityCodePoint(std::string_view Name) {
  // These names are missing from kSymbolToHTML, which holds "&", "<" and ">" as the characters
  // themselves.
  static const struct {
    const char* name;
    int32_t code;
  } kOwn[] = {{"amp", 38}, {"lt", 60}, {"gt", 62}, {"quot", 34}, {"apos", 39}, {"nbsp", 160}};
  for (const auto& e : kOwn)
    if (Name == e.name) return e.code;
  // One-character entries of the table are literal characters and "#N" entries are numeric
  // references, so neither may match as a name. The length test also stops an empty Name, which
  // would otherwise equal the "" entry of a byte without a character and return 0.
  if (Name.size() < 2 || Name[0] == '#') return -1;
  // The two tables are read with one index and must stay aligned: "alpha" is entry 65 (byte 97) in
  // both and gives 0x03B1. Names that occur twice, such as "reg", have the same code at both
  // places, so stopping at the first is enough.
  for (size_t i = 0; i < std::size(kSymbolToHTML); ++i)
    if (kSymbolToHTML[i] == Name) return kSymbolToUnicode[i];
  return -1;
}

// Byte 97 reads entry 65 and becomes U+03B1. Control bytes and bytes whose entry is 0 are dropped,
// so the result can hold fewer characters than Text and positions in the two need not agree.
TLMRawByteString SymbolAnsiToRawUnicode(const TLMAnsiString& Text) {
  TLMUnicodeString out;
  for (char ch : Text) {
    // Where char is signed, a byte above 127 would be negative without this cast and fail the
    // range test below.
    const uint8_t b = static_cast<uint8_t>(ch);
    if (b >= 32 && b <= 254 && kSymbolToUnicode[b - 32] != 0)
      out.push_back(static_cast<wchar_t>(kSymbolToUnicode[b - 32]));
  }
  return UnicodeStringToRawBytes(out);
}

// Brings both forms of symbol text to font bytes. Code units U+F000 to U+F0FF, where Windows
// places the characters of symbol fonts, give their low byte; units below them are converted with
// the system code page; units above U+F0FF are left out.
TLMAnsiString SymbolRawUnicodeToAnsi(const TLMRawByteString& RawText) {
  const TLMUnicodeString text = RawBytesToUnicodeString(RawText);
  const std::wstring_view view(text);
  TLMAnsiString out;
  size_t runStart = 0;  // start of the pending run of ordinary code units
  // The loop runs one step past the end so that the last run is converted too; the size tests
  // inside keep that step from reading view[i]. With "A", U+F061, "B" the run "A" is converted at
  // i = 1, byte 0x61 is added, and "B" is converted at i = 3.
  for (size_t i = 0; i <= view.size(); ++i) {
    if (i < view.size() && view[i] < 0xF000) continue;
    // Ordinary units are converted as a whole run, which keeps the two halves of a surrogate pair
    // in one call.
    out += RawUnicodeToAnsi(LMSystemAnsiCodePage,
                            UnicodeStringToRawBytes(view.substr(runStart, i - runStart)));
    if (i < view.size() && view[i] <= 0xF0FF) out.push_back(static_cast<char>(view[i] & 0xFF));
    // When the last unit is itself a symbol code, runStart equals the size; substr accepts that
    // position and gives an empty run.
    runStart = i + 1;
  }
  return out;
}

// The detour through bytes makes "a" and U+F061 equal: both become byte 0x61 and then U+03B1.
TLMRawByteString SymbolRawUnicodeToRawUnicode(const TLMRawByteString& RawText) {
  return SymbolAnsiToRawUnicode(SymbolRawUnicodeToAnsi(RawText));
}

// Code is wider than a byte, so larger values may be passed; they give the bullet U+2022, as many
// codes within the table do.
wchar_t WingdingsCharToUnicode(uint32_t Code) {
  return static_cast<wchar_t>(Code <= 255 ? kWingdingsToUnicode[Code] : 0x2022);
}

TLMRawByteString WingdingsAnsiToRawUnicode(const TLMAnsiString& Text) {
  TLMUnicodeString out;
  // The table has no empty entries, so each byte gives exactly one character, unlike the Symbol
  // conversion, which drops some.
  for (char ch : Text) out.push_back(WingdingsCharToUnicode(static_cast<uint8_t>(ch)));
  return UnicodeStringToRawBytes(out);
}

TLMRawByteString WingdingsRawUnicodeToRawUnicode(const TLMRawByteString& RawText) {
  return WingdingsAnsiToRawUnicode(SymbolRawUnicodeToAnsi(RawText));
}

// With AsUTF8 the text becomes Unicode first and is then escaped as ordinary text. Otherwise each
// byte is looked up in kSymbolToHTML and the result is ASCII, whatever the charset of the page: "a
// " with LastSpaceAsNbsp gives "&alpha;&nbsp;".
TLMAnsiString SymbolAnsiToHTML(const TLMAnsiString& Text, bool AsUTF8, bool LastSpaceAsNbsp) {
  if (AsUTF8) return MakeHTMLTextA(Utf8OfRaw(SymbolAnsiToRawUnicode(Text)), false, LastSpaceAsNbsp);
  TLMAnsiString out;
  for (char ch : Text) {
    const uint8_t b = static_cast<uint8_t>(ch);
    // This test must stay ahead of the lookup, since b - 32 is an index into a table that ends at
    // byte 254.
    if (b < 32 || b > 254) continue;
    const std::string_view entry = kSymbolToHTML[b - 32];
    // The length of the entry decides its meaning: two or more characters are a reference, so byte
    // 0xB7 with "#9679" gives "&#9679;"; one character is literal text; an empty entry writes
    // nothing.
    if (entry.size() > 1) {
      out += "&";
      out += entry;
      out += ";";
    } else if (entry.size() == 1) {
      // The markup characters themselves would break the document.
      const TLMAnsiString entity = CharToHTMLEntity(static_cast<wchar_t>(entry[0]));
      // CharToHTMLEntity answers an empty string for characters that need no escaping, and these
      // are written as they stand.
      out += entity.empty() ? TLMAnsiString(entry) : entity;
    }
  }
  return FinalSpaceAsNbsp(out, LastSpaceAsNbsp);
}

TLMAnsiString WingdingsAnsiToHTML(const TLMAnsiString& Text, bool AsUTF8, bool LastSpaceAsNbsp) {
  if (AsUTF8)
    return MakeHTMLTextA(Utf8OfRaw(WingdingsAnsiToRawUnicode(Text)), false, LastSpaceAsNbsp);
  // Numeric references for every character make escaping needless, as even "&" comes out as
  // "&#38;". Byte 0xFC maps to U+2713 and gives "&#10003;".
  TLMAnsiString out;
  for (char ch : Text)
    out += "&#" + IntToStrA(WingdingsCharToUnicode(static_cast<uint8_t>(ch))) + ";";
  return out;
}

// Both branches go through SymbolRawUnicodeToAnsi, the first by way of
// SymbolRawUnicodeToRawUnicode, so ordinary letters and U+F0xx codes come out alike in either
// encoding.
TLMAnsiString SymbolRawUnicodeToHTML(const TLMRawByteString& RawText, bool AsUTF8,
                                     bool LastSpaceAsNbsp) {
  if (AsUTF8)
    return MakeHTMLTextA(Utf8OfRaw(SymbolRawUnicodeToRawUnicode(RawText)), false, LastSpaceAsNbsp);
  return SymbolAnsiToHTML(SymbolRawUnicodeToAnsi(RawText), false, LastSpaceAsNbsp);
}

// Reduces the text to font bytes as the Symbol version does, but reads them with the Wingdings
// table.
TLMAnsiString WingdingsRawUnicodeToHTML(const TLMRawByteString& RawText, bool AsUTF8,
                                        bool LastSpaceAsNbsp) {
  if (AsUTF8)
    return MakeHTMLTextA(Utf8OfRaw(WingdingsRawUnicodeToRawUnicode(RawText)), false,
                         LastSpaceAsNbsp);
  return WingdingsAnsiToHTML(SymbolRawUnicodeToAnsi(RawText), false, LastSpaceAsNbsp);
}

// The wide string is turned into raw bytes only to share the path of raw item text, so both kinds
// of input give the same HTML.
TLMAnsiString SymbolUnicodeToHTML(const TLMUnicodeString& Text, bool AsUTF8, bool LastSpaceAsNbsp) {
  return SymbolRawUnicodeToHTML(UnicodeStringToRawBytes(Text), AsUTF8, LastSpaceAsNbsp);
}

// As with Symbol, a change to the raw version applies to wide strings too.
TLMAnsiString WingdingsUnicodeToHTML(const TLMUnicodeString& Text, bool AsUTF8,
                                     bool LastSpaceAsNbsp) {
  return WingdingsRawUnicodeToHTML(UnicodeStringToRawBytes(Text), AsUTF8, LastSpaceAsNbsp);
}

}  // namespace lectara
