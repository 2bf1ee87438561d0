/*
 * Turns the benchmark's content into one RTF string, built from front to back. The font and colour
 * tables come first, and the runs refer to both by number, so the order of their entries is fixed
 * by the code that writes the runs. Pictures are converted to hexadecimal bitmap blocks before the
 * paragraphs, which then copy the finished text wherever they show one. Each paragraph states its
 * own format, then its runs in groups of their own, then its picture.
 */
#include "bench/open/BenchRTF.h"

#include <cstdio>

namespace lectara::bench {

namespace {

void AppendHex(std::string& out, const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
    // Breaks the line after 64 bytes, that is 128 digits; RTF readers skip line breaks between
    // them.
    if (i % 64 == 63) out += "\r\n";
  }
}

void AppendLE32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// A device-independent bitmap block as \dibitmap0 wants it: the info header, then the rows
// bottom-up, each padded to four bytes.
std::vector<uint8_t> DibBlock(const BenchPicture& pic) {
  std::vector<uint8_t> v;
  // Rounds a row up to a multiple of four: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives 16, so
  // one zero byte is added.
  const uint32_t stride = (static_cast<uint32_t>(pic.Width) * 3 + 3) & ~3u;
  AppendLE32(v, 40);
  AppendLE32(v, static_cast<uint32_t>(pic.Width));
  AppendLE32(v, static_cast<uint32_t>(pic.Height));
  v.push_back(1), v.push_back(0);   // planes
  v.push_back(24), v.push_back(0);  // bits
  AppendLE32(v, 0);                 // BI_RGB
  AppendLE32(v, stride * static_cast<uint32_t>(pic.Height));
  // The resolution across and down in pixels per metre, then two zero colour counts, as 24-bit
  // pixels have no palette.
  AppendLE32(v, 2835), AppendLE32(v, 2835), AppendLE32(v, 0), AppendLE32(v, 0);
  for (int32_t y = pic.Height - 1; y >= 0; --y) {
    const uint8_t* row = &pic.Bgr[static_cast<size_t>(y) * static_cast<size_t>(pic.Width) * 3];
    v.insert(v.end(), row, row + static_cast<size_t>(pic.Width) * 3);
    for (uint32_t pad = static_cast<uint32_t>(pic.Width) * 3; pad < stride; ++pad) v.push_back(0);
  }
  return v;
}

void AppendText(std::string& out, const std::wstring& text) {
  for (wchar_t ch : text) {
    if (ch == L'\\' || ch == L'{' || ch == L'}') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else {
      out += "\\u" + std::to_string(static_cast<int16_t>(ch)) + "?";
    }
  }
}

}  // namespace

std::string ContentToRTF(const BenchContent& content, bool LinksAsFields) {
  std::string out =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\r\n"
      "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}"
      "{\\f2\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl;";
  for (int s = 0; s < btsCount; ++s) {
    // Red is in the lowest byte: 0x0000FF gives \red255\green0\blue0.
    const uint32_t c = TextStyleInfo(static_cast<BenchTextStyle>(s)).Color;
    out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) +
           "\\blue" + std::to_string((c >> 16) & 0xFF) + ";";
  }
  out += "}\r\n";
  std::vector<std::string> pictures;
  for (const BenchPicture& pic : content.Pictures) {
    // The goal sizes are in twips, 15 to a pixel at 96 dots per inch, so 100 pixels become 1500.
    std::string p = "{\\pict\\dibitmap0\\picw" + std::to_string(pic.Width) + "\\pich" +
                    std::to_string(pic.Height) + "\\picwgoal" + std::to_string(pic.Width * 15) +
                    "\\pichgoal" + std::to_string(pic.Height * 15) + "\r\n";
    const std::vector<uint8_t> dib = DibBlock(pic);
    AppendHex(p, dib.data(), dib.size());
    p += "}";
    pictures.push_back(std::move(p));
  }
  for (const BenchParagraph& para : content.Paragraphs) {
    // Resets the paragraph's format, or the previous one's indents and alignment would carry over.
    out += "\\pard";
    switch (para.Kind) {
      case bpkHeading1: out += "\\sb240\\sa120"; break;
      case bpkHeading2: out += "\\sb120\\sa60"; break;
      case bpkJustified: out += "\\qj"; break;
      case bpkCentred: out += "\\qc"; break;
      case bpkIndented: out += "\\li720\\fi360"; break;
      case bpkBullet:
        out += "{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent360{\\pntxtb\\'b7}}"
               "\\fi-360\\li720";
        break;
      case bpkNumbered:
        out += "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360{\\pntxta.}}\\fi-360\\li720";
        break;
      default: break;
    }
    // Ends the last control word, and readers take it as part of that word, not as text.
    out += ' ';
    for (const BenchRun& run : para.Runs) {
      const BenchTextStyleInfo& s = TextStyleInfo(run.Style);
      // \fs counts half points, so size 10 is \fs20. \cf is one more than the style because entry
      // 0 of the colour table is the empty default.
      std::string fmt = "\\plain\\f" + std::string(s.FontName[0] == L'T' ? "1" : "0") + "\\fs" +
                        std::to_string(s.Size * 2) + "\\cf" + std::to_string(run.Style + 1);
      if (s.Bold) fmt += "\\b";
      if (s.Italic) fmt += "\\i";
      if (s.Underline) fmt += "\\ul";
      if (run.Style == btsLink && LinksAsFields) {
        out += "{\\field{\\*\\fldinst{HYPERLINK \"";
        AppendText(out, run.Url);
        out += "\"}}{\\fldrslt{" + fmt + " ";
        AppendText(out, run.Text);
        out += "}}}";
      } else {
        out += "{" + fmt + " ";
        AppendText(out, run.Text);
        out += "}";
      }
    }
    // A negative index means no picture; any other must be an index into content.Pictures.
    if (para.Picture >= 0) out += pictures[static_cast<size_t>(para.Picture)];
    out += "\\par\r\n";
  }
  out += "}\r\n";
  return out;
}

}  // namespace lectara::bench
