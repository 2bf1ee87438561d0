/*
 * Builds test documents in memory: paragraphs of styled text runs, plus a short list of pictures
 * that paragraphs refer to by index. One builder pairs each listed paragraph kind with each text
 * style, the other mixes kinds at random until there is enough text. Both draw from a single
 * seeded generator handed down by reference, so the order of draws is part of the result: a draw
 * added, dropped or moved changes what follows it for the same seed.
 */
#include "bench/open/BenchContent.h"

#include <array>

namespace lectara::bench {

namespace {

// A fixed generator, so the documents are the same on every compiler and in both builds.
class TBenchRandom {
 public:
  // The + 1 starts seed 0 at state 1. From state 0 the shifts and XORs below would give 0 for
  // ever.
  explicit TBenchRandom(uint32_t seed) : FState(seed * 2654435761u + 1) {}
  uint32_t Next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState;
  }
  // Answers 0 to n - 1; n must be positive, as 0 would divide by zero. The remainder is taken
  // unsigned because Next() can exceed the int32_t range.
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t FState;
};

// The draws index this table, so reordering or resizing it changes the generated text. Entries
// must start with a lower-case ASCII letter for Sentence's capital.
constexpr std::array<const wchar_t*, 48> Words = {
    L"the",       L"document",  L"viewer",   L"shows",      L"text",     L"in",
    L"styles",    L"paragraph", L"line",     L"width",      L"quickly",  L"and",
    L"of",        L"a",         L"file",     L"manager",    L"opens",    L"every",
    L"picture",   L"list",      L"marker",   L"hyperlink",  L"table",    L"format",
    L"layout",    L"engine",    L"measures", L"characters", L"fonts",    L"wraps",
    L"justified", L"centred",   L"indent",   L"heading",    L"to",       L"with",
    L"without",   L"scrolling", L"painting", L"bitmap",     L"memory",   L"is",
    L"small",     L"large",     L"fast",     L"reader",     L"writer",   L"section"};

std::wstring Sentence(TBenchRandom& rnd, int32_t words) {
  std::wstring s;
  for (int32_t i = 0; i < words; ++i) {
    std::wstring w = Words[static_cast<size_t>(rnd.Below(static_cast<int32_t>(Words.size())))];
    if (i == 0) w[0] = static_cast<wchar_t>(w[0] - L'a' + L'A');
    if (i) s += L' ';
    s += w;
  }
  // The trailing space keeps this sentence apart from the run that follows it.
  s += L". ";
  return s;
}

// Rows are packed at three bytes a pixel with no padding, so pixel (x, y) starts at (y * w + x) *
// 3.
BenchPicture MakePicture(int32_t w, int32_t h, int32_t variant) {
  BenchPicture p;
  p.Width = w;
  p.Height = h;
  p.Bgr.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* px = &p.Bgr[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
      px[0] = static_cast<uint8_t>(x * 255 / w);
      px[1] = static_cast<uint8_t>(y * 255 / h);
      // Squares of 8 x 8 pixels alternate by 100, and the mask wraps the sum: variant 2 gives 160
      // and 260, stored as 4.
      px[2] = static_cast<uint8_t>((variant * 80 + ((x / 8 + y / 8) % 2) * 100) & 0xFF);
    }
  return p;
}

}  // namespace

const BenchTextStyleInfo& TextStyleInfo(BenchTextStyle style) {
  // Indexed by the style's value, so the rows must keep the enumeration's order.
  static const BenchTextStyleInfo infos[btsCount] = {
      {L"Arial", 10, false, false, false, 0x000000},
      {L"Arial", 16, true, false, false, 0x000080},
      {L"Arial", 13, true, false, false, 0x404040},
      {L"Arial", 10, true, false, false, 0x000000},
      {L"Times New Roman", 11, false, true, false, 0x000000},
      {L"Arial", 10, false, false, true, 0xFF0000},
  };
  return infos[style];
}

// Paragraphs of 5 and 3 characters, the second with a picture, give 6 + 5 - 1 = 10; no paragraphs
// give 0, not -1.
int64_t BenchContent::CharacterCount() const {
  int64_t n = 0;
  for (const BenchParagraph& p : Paragraphs) {
    for (const BenchRun& r : p.Runs) n += static_cast<int64_t>(r.Text.size());
    if (p.Picture >= 0) ++n;  // an embedded object counts one
    ++n;                      // the paragraph end
  }
  // The last paragraph's end is the control's own final mark, which it does not count.
  return n > 0 ? n - 1 : 0;
}

namespace {

std::vector<BenchPicture> MakePictures() {
  return {MakePicture(96, 64, 0), MakePicture(160, 40, 1), MakePicture(48, 48, 2)};
}

}  // namespace

BenchContent GenerateSampler(uint32_t Seed) {
  BenchContent c;
  c.Pictures = MakePictures();
  TBenchRandom rnd(Seed);
  const BenchParaKind kinds[] = {bpkHeading1, bpkHeading2, bpkJustified, bpkCentred,
                                 bpkIndented, bpkBullet,   bpkNumbered,  bpkBody};
  for (const BenchParaKind kind : kinds) {
    BenchParagraph p;
    p.Kind = kind;
    for (int32_t style = 0; style < btsCount; ++style) {
      BenchRun run{Sentence(rnd, 3), static_cast<BenchTextStyle>(style), {}};
      if (run.Style == btsLink) run.Url = L"https://example.com/page0";
      p.Runs.push_back(std::move(run));
    }
    c.Paragraphs.push_back(std::move(p));
  }
  // The first paragraphs take one picture each, which needs at least as many kinds as pictures.
  for (int32_t i = 0; i < static_cast<int32_t>(c.Pictures.size()); ++i)
    c.Paragraphs[static_cast<size_t>(i)].Picture = i;
  return c;
}

// The target is checked only between rounds, so the text may run past it by a paragraph or a whole
// list. Link addresses, paragraph ends and pictures do not count; a target of 0 gives pictures but
// no paragraphs.
BenchContent GenerateContent(int64_t TargetTextBytes, uint32_t Seed) {
  BenchContent c;
  c.Pictures = MakePictures();
  TBenchRandom rnd(Seed);
  int64_t bytes = 0;
  int32_t section = 0;
  while (bytes < TargetTextBytes) {
    BenchParagraph p;
    // Out of 100: 3 first headings, 5 second headings, 10 justified, 10 centred, 12 indented, 50
    // body, 5 bulleted and 5 numbered lists.
    const int32_t roll = rnd.Below(100);
    if (roll < 3) {
      p.Kind = bpkHeading1;
      p.Runs.push_back({L"Section " + std::to_wstring(++section) + L": " + Sentence(rnd, 4),
                        btsHeading1, {}});
    } else if (roll < 8) {
      p.Kind = bpkHeading2;
      p.Runs.push_back({Sentence(rnd, 5), btsHeading2, {}});
    } else if (roll < 18 || roll >= 28) {
      // Lists come in runs of a few entries.
      const bool list = roll >= 90;
      // Three to six entries; a plain paragraph makes no draw here.
      const int32_t entries = list ? 3 + rnd.Below(4) : 1;
      const BenchParaKind kind =
          list ? (roll >= 95 ? bpkNumbered : bpkBullet)
               : (roll < 18 ? bpkJustified : (roll < 40 ? bpkIndented : bpkBody));
      for (int32_t e = 0; e < entries; ++e) {
        BenchParagraph q;
        q.Kind = kind;
        const int32_t sentences = list ? 1 : 2 + rnd.Below(6);
        for (int32_t s = 0; s < sentences; ++s) {
          // Three rolls in 20 put a link, bold or italic run before the body sentence, which is
          // added regardless.
          const int32_t r = rnd.Below(20);
          if (r == 0)
            q.Runs.push_back({L"link " + std::to_wstring(rnd.Below(1000)), btsLink,
                              L"https://example.com/page" + std::to_wstring(rnd.Below(100))});
          else if (r == 1)
            q.Runs.push_back({Sentence(rnd, 3), btsBold, {}});
          else if (r == 2)
            q.Runs.push_back({Sentence(rnd, 4), btsItalic, {}});
          q.Runs.push_back({Sentence(rnd, 6 + rnd.Below(12)), btsBody, {}});
        }
        if (!list && rnd.Below(60) == 0) q.Picture = rnd.Below(static_cast<int32_t>(c.Pictures.size()));
        // Counted before the move below empties the runs.
        for (const BenchRun& r : q.Runs) bytes += static_cast<int64_t>(r.Text.size());
        c.Paragraphs.push_back(std::move(q));
      }
      // The entries are already stored; going on would append the unused, empty p.
      continue;
    } else {
      p.Kind = bpkCentred;
      p.Runs.push_back({Sentence(rnd, 8), btsItalic, {}});
    }
    for (const BenchRun& r : p.Runs) bytes += static_cast<int64_t>(r.Text.size());
    c.Paragraphs.push_back(std::move(p));
  }
  return c;
}

}  // namespace lectara::bench
