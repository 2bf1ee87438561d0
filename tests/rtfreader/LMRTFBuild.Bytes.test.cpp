// What an RTF read builds, pinned as the LMF bytes it saves: a change made for speed must
// leave every fixture's document byte for byte as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Classes.h"
#include "rtfreader/LMRTFProps.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::test {
namespace {

// Runs that join (one style, split by groups and keywords), tabs, Unicode with and without
// fallbacks, 8-bit escapes, a hyperlink, a page field, and hex pictures: one with stray bytes
// and odd digits, one of over 64 KB whose digits cross the input buffer's refills.
std::string MixedRTF() {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset204 Times;}}"
      "{\\colortbl;\\red255\\green0\\blue0;}\n";
  for (int p = 0; p < 40; ++p) {
    rtf += "\\pard\\fi" + std::to_string(p * 10) + " Run " + std::to_string(p) + " {plain} more{\\b bold}\\b0 ";
    rtf += "tab\\tab here\ttoo {\\cf1 red}{\\i italic {\\ul nested}} \\'e9t\\'e9 \\u8364? euro \\uc0\\u937 omega";
    rtf += "{\\f1 \\'c0\\'c1} {\\fs" + std::to_string(20 + p % 5 * 2) + " size}";
    if (p % 7 == 0) rtf += "{\\field{\\*\\fldinst HYPERLINK \"http://a.example/" + std::to_string(p) + "\"}{\\fldrslt link}}";
    if (p % 11 == 0) rtf += "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
    rtf += "\\par\n";
  }
  // A 2 x 2 24-bit device-independent bitmap, its hex digits split by spaces and line breaks,
  // with a stray byte passed over.
  rtf += "{\\pict\\dibitmap0\\picw2\\pich2\\wbmbitspixel24 28000000 02000000 02000000 0100 1800 "
         "00000000\n10000000 00000000 00000000 00000000 00000000\r\n0000ff 00ff00 0000 ff0000 ffffff 0z000}";
  // A bitmap of 160 x 160 pixels: 76,800 bytes of pixels, 153,600 digits.
  rtf += "\\par{\\pict\\dibitmap0\\picw160\\pich160\\wbmbitspixel24 28000000a0000000a000000001001800000000000000000000000000000000000000000000000000\n";
  for (int i = 0; i < 160 * 160; ++i) {
    static const char* const kPixels[] = {"ff0000", "00ff00", "0000ff", "808080"};
    rtf += kPixels[(i / 7 + i / 160) % 4];
    if (i % 40 == 39) rtf += "\n";
  }
  rtf += "}\\par last {\\b line}}";
  return rtf;
}

std::string ReadFixture(const std::string& name) {
  std::ifstream f(std::string(LECTARA_TEST_DATA) + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

uint64_t Fnv1a(const void* data, size_t size) {
  uint64_t h = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
  return h;
}

// The LMF of the document an RTF read builds in a fresh viewer, hashed.
uint64_t LoadedLMFHash(const std::string& rtf, TLMReaderStyleMode mode, bool templates) {
  TViewerFixture f;
  f.V().SetUseStyleTemplates(templates);
  auto& props = static_cast<TLMRTFBuilder&>(f.V().GetRTFReadProperties());
  props.TextStyleMode = props.ParaStyleMode = mode;
  TPointerStream in(rtf.data(), static_cast<int64_t>(rtf.size()));
  f.Data().LoadRTFFromStream(in);
  TMemoryStream lmf;
  EXPECT_TRUE(f.V().SaveLMFToStream(lmf, false));
  return Fnv1a(lmf.Memory(), static_cast<size_t>(lmf.GetSize()));
}

struct TPinned {
  const char* Fixture;  // under data/, or "" for MixedRTF()
  TLMReaderStyleMode Mode;
  bool Templates;
  uint64_t Hash;
};

// Recorded from the reader as it was; a change that means to alter what is loaded updates
// the row and says why.
const TPinned kPinned[] = {
    {"", lmrsUseClosest, false, 0x6baf0ebbad351afaull},
    // Faces this machine lacks (Arial, Times) now take an installed face of their family.
    {"", lmrsAddIfNeeded, true, 0x6b3505581777ceaull},
    {"destinations.rtf", lmrsUseClosest, false, 0xb8f203b451312eeull},
    {"header-footer.rtf", lmrsUseClosest, false, 0x1dfaef6b55a70baeull},
    {"lists.rtf", lmrsAddIfNeeded, false, 0x404251a182f7ff6bull},
    {"picture-bin.rtf", lmrsUseClosest, false, 0xf0ea5366199ac9efull},
    {"picture-hex.rtf", lmrsUseClosest, false, 0x16a7ed2b8d8fa45eull},
    // Its second row starts right of the first row's edge: the empty cell before it now holds
    // the width between the two edges.
    {"table.rtf", lmrsAddIfNeeded, false, 0x4cbeaf092fa4e42dull},
    // Its list paragraphs keep the numbers they show ("\listtext") as text in this mode.
    {"real/formatting.rtf", lmrsUseClosest, false, 0x5a6e5cc3bed0a69eull},
    {"real/formatting.rtf", lmrsAddIfNeeded, true, 0x4fa3e15d280d260ull},
    {"real/lists-table.rtf", lmrsAddIfNeeded, false, 0x9850f10b829670a5ull},
    {"real/plain.rtf", lmrsUseClosest, false, 0x3587d23efb888e49ull},
    // Its Chinese in the East Asian font LibreOffice names, its missing faces replaced; its
    // footnote (the note's mark written before its "\pard") no longer takes the indents and
    // alignment of the quote its reference stands in.
    {"real/styles.rtf", lmrsAddIfNeeded, true, 0x7964414a1624ba45ull},
    {"real/styles.rtf", lmrsUseSpecified, false, 0x4c5e62fbc3931a54ull},
};

TEST(RTFLoadedBytes, EveryFixtureLoadsTheSameDocumentAsBefore) {
  const std::string mixed = MixedRTF();
  for (const TPinned& row : kPinned) {
    const std::string rtf = *row.Fixture ? ReadFixture(row.Fixture) : mixed;
    ASSERT_FALSE(rtf.empty()) << row.Fixture;
    const uint64_t hash = LoadedLMFHash(rtf, row.Mode, row.Templates);
    EXPECT_EQ(hash, row.Hash) << (*row.Fixture ? row.Fixture : "mixed") << " mode " << static_cast<int>(row.Mode)
                              << (row.Templates ? " with templates" : "") << ": 0x" << std::hex << hash;
  }
}

}  // namespace
}  // namespace lectara::test
