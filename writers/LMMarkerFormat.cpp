// A list level's marker format read as literal characters and level placeholders.
#include "writers/LMMarkerFormat.h"

#include "document/CLMData.RTFWriter.h"
#include "document/CLMData.Tree.h"
#include "document/LMMarkerItem.h"
#include "foundation/LMFuncs.Units.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {

// Depth is the nesting level of Doc, 0 for a header, a footer or the main document. At
// LMMaxSubDocNesting a document's own items are still examined, but what they hold is not entered.
// A marker is added before the documents its item holds, which fixes the numbering order.
void CollectRestarts(TCustomLMData& Doc, const TLMStyle& Style, TLMListInstances& Into,
                     int32_t Depth) {
  for (int32_t i = 0; i < Doc.GetItemCount(); ++i) {
    TCustomLMItemInfo* item = Doc.GetItem(i);
    // A negative ListNo becomes a huge size_t in the cast, so the one comparison rejects it along
    // with numbers past the last list.
    if (auto* marker = dynamic_cast<TLMMarkerItemInfo*>(item);
        marker && marker->RestartsNumbering(&Style) &&
        static_cast<size_t>(marker->ListNo) < Into.Restarts.size())
      Into.Restarts[static_cast<size_t>(marker->ListNo)].push_back(marker);
    if (Depth >= LMMaxSubDocNesting) continue;
    // An edited cell's items are in its editor's document.
    ForEachHeldDocument(*item, [&](TCustomLMData& Sub) {
      if (TCustomLMData* held = Sub.GetLMData()) CollectRestarts(*held, Style, Into, Depth + 1);
      return true;
    });
  }
}

}  // namespace

TLMListInstances CollectListInstances(TCustomLMData& Data,
                                      const TLMRTFHeaderFooters& HeaderFooters) {
  TLMListInstances instances;
  const TLMStyle* style = Data.GetLMStyle();
  if (!style) return instances;
  const auto lists = static_cast<size_t>(style->GetListStyles().Count());
  instances.Restarts.resize(lists);
  for (TCustomLMData* doc : HeaderFooters.Docs)
    if (doc) CollectRestarts(*doc, *style, instances, 0);
  CollectRestarts(Data, *style, instances, 0);
  int32_t next = 1;
  // Each list takes one number for itself and one per restart. With two restarts in list 0 and
  // none in list 1, First is 1 and 4, and the restarts of list 0 are 2 and 3.
  for (const auto& restarts : instances.Restarts) {
    instances.First.push_back(next);
    next = SaturateToInt32(int64_t{next} + 1 + static_cast<int64_t>(restarts.size()));
  }
  return instances;
}

std::vector<TLMMarkerFormatPart> ParseMarkerFormat(std::wstring_view Format, size_t MaxChars) {
  std::vector<TLMMarkerFormatPart> parts;
  int32_t nextArg = 0;
  size_t i = 0;
  while (i < Format.size() && parts.size() < MaxChars) {
    const wchar_t c = Format[i];
    if (c == L'%' && i + 1 < Format.size()) {
      const wchar_t d = Format[i + 1];
      if (d == L'%') {
        parts.push_back({-1, L'%'});
        i += 2;
        continue;
      }
      // Once "%8:s" has been read nextArg is 9, so a following "%s" is kept as two literal
      // characters.
      if (d == L's' && nextArg <= 8) {
        parts.push_back({nextArg++, 0});
        i += 2;
        continue;
      }
      // "%2:s%s" gives levels 2 and 3, because an explicit level also moves the running argument.
      if (d >= L'0' && d <= L'8' && i + 3 < Format.size() && Format[i + 2] == L':' &&
          Format[i + 3] == L's') {
        const int32_t level = d - L'0';
        parts.push_back({level, 0});
        nextArg = level + 1;
        i += 4;
        continue;
      }
    }
    parts.push_back({-1, c});
    ++i;
  }
  return parts;
}

}  // namespace lectara
