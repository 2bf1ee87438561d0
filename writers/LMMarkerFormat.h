// A list level's marker format read as literal characters and level placeholders, for every
// writer that turns it into another format's level text. Reading never fails: "%N:s" (N 0
// to 8) and "%s" (the argument after the previous one) are placeholders, "%%" is "%", and any
// other "%" is text, as a format string from a file may hold anything. Also the numbering
// instances a save declares for the lists, shared by the RTF and DocX writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lectara {

class TCustomLMData;
class TLMMarkerItemInfo;
struct TLMRTFHeaderFooters;

// One character of the expanded marker: a placeholder of a level (0-based) or a literal.
struct TLMMarkerFormatPart {
  int32_t Level = -1;  // -1 for a literal character
  wchar_t Char = 0;
};

// At most MaxChars parts (the rest is cut).
std::vector<TLMMarkerFormatPart> ParseMarkerFormat(std::wstring_view Format, size_t MaxChars);

// The numbering instances of one save: each list style's own, then one for each marker that
// restarts a numbered level of it. Instances are numbered from 1 over the lists in order.
struct TLMListInstances {
  // Per list style: the number of its own instance; its restarts follow it one by one.
  std::vector<int32_t> First;
  // Per list style: its restarting markers in the order their instances are numbered.
  std::vector<std::vector<TLMMarkerItemInfo*>> Restarts;
};

// Every restarting marker wherever it lives, so that each one a writer meets has an instance
// declared: the header and footer documents, then Data, each item by item with the documents
// an item holds (cells, notes, text boxes, also nested) where the item stands.
TLMListInstances CollectListInstances(TCustomLMData& Data,
                                      const TLMRTFHeaderFooters& HeaderFooters);

}  // namespace lectara
