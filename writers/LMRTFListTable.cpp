// The RTF list table and list-override table: every list style with its nine levels, and
// one override per list plus one per restarting numbered marker.
#include <array>
#include <cstdio>
#include <set>

#include "document/LMFMisc.h"
#include "document/LMMarkerItem.h"
#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMFuncs.Units.h"
#include "platform/SysUtils.Random.h"
#include "writers/LMMarkerFormat.h"
#include "writers/LMRTFWriter.h"

namespace lectara {

namespace {

constexpr const char* CRLF = "\r\n";
// A level text's length is one byte.
constexpr size_t MaxLevelTextChars = 255;

// Gives the \levelnfc value, where 23 means a bullet. Pictures, image lists and types without a
// case of their own also get 23, which SaveRTFListTable97 tests to leave out the start number.
int32_t NumberFormat(TLMListType Type) {
  switch (Type) {
    case lmlstDecimal:
    case lmlstImageListCounter:
      return 0;
    case lmlstUpperRoman:
      return 1;
    case lmlstLowerRoman:
      return 2;
    case lmlstUpperAlpha:
      return 3;
    case lmlstLowerAlpha:
      return 4;
    default:
      return 23;
  }
}

int32_t Justification(TLMMarkerAlignment Alignment) {
  switch (Alignment) {
    case lmmaRight:
      return 2;
    case lmmaCenter:
      return 1;
    default:
      return 0;
  }
}

// One byte as an RTF hex escape: 5 gives \'05 and 255 gives \'ff. The mask keeps the low eight
// bits, so a length of 256 would read as \'00; LevelTexts therefore caps its lengths first.
TLMAnsiString Hex2(size_t n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\'%.2x", static_cast<unsigned>(n & 0xFF));
  return buf;
}

int32_t SaturatedAdd(int32_t a, int32_t b) { return SaturateToInt32(static_cast<int64_t>(a) + b); }

// The level text and level numbers groups' contents of one level.
void LevelTexts(const TLMListLevel& Level, unsigned CodePage, bool Duplicate, TLMAnsiString& Text,
                TLMAnsiString& Numbers) {
  // Bullet and picture levels return without adding level numbers, so nothing the caller passed in
  // may survive.
  Numbers.clear();
  switch (Level.GetListType()) {
    case lmlstBullet:
    case lmlstUnicodeBullet: {
      std::wstring s =
          Level.GetListType() == lmlstBullet ? Level.GetFormatString() : Level.GetFormatStringW();
      if (s.size() > MaxLevelTextChars) s.resize(MaxLevelTextChars);
      Text = Hex2(s.size()) + UnicodeToRTF(s, CodePage, Duplicate, false, false, false);
      return;
    }
    case lmlstPicture:
    case lmlstImageList:
      Text = "\\'00";
      return;
    default:
      break;
  }
  const std::vector<TLMMarkerFormatPart> parts =
      ParseMarkerFormat(Level.GetFormatString(), MaxLevelTextChars);
  TLMAnsiString body;
  // Plain characters gather here and are converted together. The run must be flushed before a
  // placeholder is added and once more after the loop, or characters would change order or be
  // lost.
  std::wstring run;
  auto flush = [&] {
    if (run.empty()) return;
    body += UnicodeToRTF(run, CodePage, Duplicate, false, false, true);
    run.clear();
  };
  // A placeholder is one byte holding the level's index, and Numbers collects the 1-based place of
  // each placeholder. The parts level 0, dot, level 1, dot give the text \'04\'00.\'01. and the
  // numbers \'01\'03. The leading length counts parts, not the bytes they take in RTF.
  for (size_t p = 0; p < parts.size(); ++p) {
    if (parts[p].Level < 0) {
      run += parts[p].Char;
      continue;
    }
    flush();
    body += "\\'0" + IntToStrA(parts[p].Level);
    Numbers += Hex2(p + 1);
  }
  flush();
  Text = Hex2(parts.size()) + body;
}

// Random ids of one save, each different from every id drawn before it.
class TIdDrawer {
 public:
  // A repeated id fails to insert and is drawn again. Template ids and list ids share one drawer,
  // so the two kinds do not collide either.
  int32_t Draw() {
    for (;;) {
      const int32_t id = Random(2147483647);
      if (FDrawn.insert(id).second) return id;
    }
  }

 private:
  std::set<int32_t> FDrawn;
};

}  // namespace

// Works in two passes over the lists: the first writes the levels and keeps each drawn list id,
// the second refers to those ids in the overrides. Without lists it writes a line break and leaves
// Offsets and Overrides as they were.
void SaveRTFListTable97(TCustomLMData& Data, TStream& Stream, TCustomLMRTFTables& Tables,
                        TLMIntegerList& Offsets, const TLMRTFHeaderFooters& HeaderFooters,
                        TLMRTFRestartOverrides& Overrides) {
  TLMStyle& style = *Data.GetLMStyle();
  const TLMListInfos& lists = style.GetListStyles();
  auto write = [&](std::string_view s) { WriteLMFText(Stream, s); };
  if (lists.Count() == 0) {
    write(CRLF);
    return;
  }
  const unsigned codePage = style.GetDefCodePage();
  const bool duplicate = Data.GetRTFOptions().Contains(lmrtfDuplicateUnicode);
  TIdDrawer ids;
  std::vector<int32_t> listIds;
  write("{\\*\\listtable");
  for (int i = 0; i < lists.Count(); ++i) {
    TLMListInfo* list = lists.Items(i);
    const TLMListLevelCollection& levels = list->GetLevels();
    write("{\\list\\listtemplateid" + IntToStrA(ids.Draw()));
    if (levels.Count() == 1) write("\\listsimple1");
    write(Data.GetExtraRTFCode(lm_rtfs_ListStyle, list, i, -1, false));
    write(CRLF);
    // A list is written with one level or with nine. Missing levels repeat the last one: with
    // three levels, indexes 3 to 8 take level 2 again.
    const int levelCount = levels.Count() > 1 ? 9 : levels.Count();
    for (int k = 0; k < levelCount; ++k) {
      const TLMListLevel& level = *levels.Items(std::min(k, levels.Count() - 1));
      const int32_t nfc = NumberFormat(level.GetListType());
      // In RTF the first-line indent counts from the left indent, hence the subtraction: a marker
      // at 24 with a left indent of 48 gives -24 before conversion to twips. The sums run in 64
      // bits and are clamped so that extreme indents do not wrap.
      write(
          "{\\listlevel\\levelnfc" + IntToStrA(nfc) + "\\leveljc" +
          IntToStrA(Justification(level.GetMarkerAlignment())) + "\\li" +
          IntToStrA(style.GetAsTwips(level.GetLeftIndent())) + "\\fi" +
          IntToStrA(style.GetAsTwips(SaturateToInt32(static_cast<int64_t>(level.GetMarkerIndent()) -
                                                     level.GetLeftIndent()))) +
          "\\jclisttab\\tx" +
          IntToStrA(style.GetAsTwips(SaturatedAdd(level.GetFirstIndent(), level.GetLeftIndent()))));
      if (nfc != 23) write("\\levelstartat" + IntToStrA(level.GetStartFrom()));
      if (level.GetOptions().Contains(lmloLegalStyleNumbering)) write("\\levellegal1");
      if (!level.GetOptions().Contains(lmloLevelReset)) write("\\levelnorestart1");
      TLMAnsiString text, numbers;
      LevelTexts(level, codePage, duplicate, text, numbers);
      write("{\\leveltext" + text + ";}{\\levelnumbers" + numbers + ";}");
      if (level.UsesFont()) WriteRTFMarkerFontCodes(Stream, *level.GetFont(), &Tables, style);
      write(Data.GetExtraRTFCode(lm_rtfs_ListStyle, list, i, k, false));
      write("}");
      write(CRLF);
    }
    listIds.push_back(ids.Draw());
    write("\\listid" + IntToStrA(listIds.back()) + "}");
    write(CRLF);
  }
  write("}");
  write(CRLF);
  write("{\\*\\listoverridetable");
  write(CRLF);

  // Every restarting marker the writer meets gets its override, wherever it lives: the
  // markers counted into Offsets include those of cells, notes and text boxes.
  const TLMListInstances instances = CollectListInstances(Data, HeaderFooters);
  for (int i = 0; i < lists.Count(); ++i) {
    const TLMAnsiString listId = IntToStrA(listIds[static_cast<size_t>(i)]);
    int32_t c = instances.First[static_cast<size_t>(i)];
    write("{\\listoverride\\listid" + listId + "\\listoverridecount0\\ls" + IntToStrA(c) + "}");
    write(CRLF);
    // Numbers run on from the list's plain override: with a first number of 4 and two restarts the
    // list takes \ls4, \ls5 and \ls6. A marker on level 2 writes a count of 3, two empty levels,
    // then the level with the new start value.
    for (TLMMarkerItemInfo* marker : instances.Restarts[static_cast<size_t>(i)]) {
      ++c;
      write("{\\listoverride\\listid" + listId + "\\listoverridecount" +
            IntToStrA(SaturatedAdd(marker->Level, 1)));
      // Levels past the ninth do not exist in RTF.
      for (int32_t l = 0; l < std::min<int32_t>(marker->Level, 9); ++l) write("{\\lfolevel}");
      write("{\\lfolevel\\listoverridestartat\\levelstartat" + IntToStrA(marker->StartFrom) +
            "}\\ls" + IntToStrA(c) + "}");
      write(CRLF);
      Overrides[marker] = c;
    }
  }
  write("}");
  write(CRLF);
  // Each list's first override, as numbered above.
  for (int j = 0; j < Offsets.Count() && j < lists.Count(); ++j)
    Offsets.Put(j, instances.First[static_cast<size_t>(j)]);
}

}  // namespace lectara
