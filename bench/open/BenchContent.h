// The content of the benchmark's documents, generated once from a seed and then written two
// ways (our LMF through the engine, and plain RTF for the rich-edit control), so that both
// sides lay out the same text, styles, links, pictures and lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lectara::bench {

// Text styles, by their number in the document's style sheet.
enum BenchTextStyle : int32_t {
  btsBody,      // Arial 10
  btsHeading1,  // Arial 16 bold
  btsHeading2,  // Arial 13 bold
  btsBold,      // Arial 10 bold
  btsItalic,    // Times New Roman 11 italic
  btsLink,      // Arial 10 blue underlined hyperlink
  btsCount
};

// Paragraph kinds; each has its paragraph style of the same number.
enum BenchParaKind : int32_t {
  bpkBody,
  bpkHeading1,
  bpkHeading2,
  bpkJustified,
  bpkCentred,
  bpkIndented,
  bpkBullet,    // body style with a bullet list marker
  bpkNumbered,  // body style with a numbered list marker
};
inline constexpr int32_t BenchParaStyleCount = 6;  // bullets and numbers use bpkBody's

struct BenchRun {
  std::wstring Text;
  BenchTextStyle Style = btsBody;
  std::wstring Url;  // for btsLink
};

struct BenchParagraph {
  BenchParaKind Kind = bpkBody;
  std::vector<BenchRun> Runs;
  int32_t Picture = -1;  // index into the pictures, shown after the runs
};

// A picture made in code: a 24-bit top-down pixel block.
struct BenchPicture {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Bgr;  // Width * Height * 3, rows top to bottom
};

struct BenchContent {
  std::vector<BenchParagraph> Paragraphs;
  std::vector<BenchPicture> Pictures;
  // Characters of text, as a rich-edit control counts them (a paragraph end is one).
  int64_t CharacterCount() const;
};

struct BenchTextStyleInfo {
  const wchar_t* FontName;
  int32_t Size;
  bool Bold, Italic, Underline;
  uint32_t Color;  // 0x00BBGGRR
};
const BenchTextStyleInfo& TextStyleInfo(BenchTextStyle style);

// About TargetTextBytes characters of text (the LMF file comes out close to that size),
// always the same for the same seed; a larger target continues the same sequence.
BenchContent GenerateContent(int64_t TargetTextBytes, uint32_t Seed);
// A small document with every paragraph kind, text style and picture of the large ones.
BenchContent GenerateSampler(uint32_t Seed);

}  // namespace lectara::bench
