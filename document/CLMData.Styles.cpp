// Styles in use: deleting the styles that nothing refers to and renumbering every reference,
// and finding or adding a paragraph style.
#include <algorithm>
#include <vector>

#include "document/CLMData.Tree.h"

namespace lectara {

namespace {

// The link a style follows to the style that comes after it, or nullptr for list styles.
using TNextLink = int32_t (*)(TCustomLMInfo& style);
using TSetNextLink = void (*)(TCustomLMInfo& style, int32_t value);

// Marks every style reachable from a used style (through its base style and, for text and
// paragraph styles, its next style) as used. A link to a style beyond the collection is a
// damaged style sheet: it becomes -1 and is never used as an index.
void CloseOverLinks(TCustomLMInfos& styles, TLMIntegerList& used, TNextLink getNext,
                    TSetNextLink setNext) {
  const int32_t count = std::min<int32_t>(styles.Count(), used.Count());
  std::vector<bool> visited(static_cast<size_t>(count), false);
  std::vector<int32_t> pending;
  // Follows one link of style: a style to visit, or -1 after clearing a broken link.
  auto follow = [&](int32_t link) -> int32_t { return link >= 0 && link < count ? link : -1; };
  for (int32_t first = 0; first < count; ++first) {
    if (used.Get(first) == 0 || visited[static_cast<size_t>(first)]) continue;
    pending.push_back(first);
    while (!pending.empty()) {
      const int32_t n = pending.back();
      pending.pop_back();
      if (visited[static_cast<size_t>(n)]) continue;
      visited[static_cast<size_t>(n)] = true;
      used.Put(n, 1);
      TCustomLMInfo& style = *static_cast<TCustomLMInfo*>(styles.GetItem(n));
      if (const int32_t base = style.GetBaseStyleNo(); base >= 0) {
        if (follow(base) >= 0)
          pending.push_back(base);
        else
          style.SetBaseStyleNo(-1);
      }
      if (!getNext) continue;
      if (const int32_t next = getNext(style); next >= 0) {
        if (follow(next) >= 0)
          pending.push_back(next);
        else
          setNext(style, -1);
      }
    }
  }
}

int32_t TextNext(TCustomLMInfo& style) { return static_cast<TFontInfo&>(style).GetNextStyleNo(); }
void SetTextNext(TCustomLMInfo& style, int32_t value) {
  static_cast<TFontInfo&>(style).SetNextStyleNo(value);
}
int32_t ParaNext(TCustomLMInfo& style) { return static_cast<TParaInfo&>(style).GetNextParaNo(); }
void SetParaNext(TCustomLMInfo& style, int32_t value) {
  static_cast<TParaInfo&>(style).SetNextParaNo(value);
}

}  // namespace

void TCustomLMData::DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles) {
  TLMStyle* style = GetLMStyle();
  if (!style) return;
  TLMDeleteUnusedStylesData data(TextStyles, ParaStyles, ListStyles);
  MarkStylesInUse(&data);
  DeleteMarkedStyles(&data);
  const int32_t defUnicode = style->GetDefUnicodeStyle();
  if (TextStyles && defUnicode >= 0) {
    const TLMIntegerList& used = *data.FUsedTextStyles;
    style->SetDefUnicodeStyle(defUnicode < used.Count() ? defUnicode - used.Get(defUnicode) + 1
                                                        : -1);
  }
}

void TCustomLMData::MarkStylesInUse(TLMDeleteUnusedStylesData* Data) {
  TLMStyle* style = GetLMStyle();
  if (!style || !Data) return;
  Data->Init(*style);
  DoMarkStylesInUse(Data);
  if (Data->FParaStyles)
    CloseOverLinks(style->GetParaStyles(), *Data->FUsedParaStyles, ParaNext, SetParaNext);
  if (Data->FTextStyles) {
    TLMIntegerList& usedText = *Data->FUsedTextStyles;
    const TLMIntegerList& usedPara = *Data->FUsedParaStyles;
    TParaInfos& paraStyles = style->GetParaStyles();
    const int32_t paraCount = std::min<int32_t>(paraStyles.Count(), usedPara.Count());
    for (int32_t i = 0; i < paraCount; ++i) {
      if (usedPara.Get(i) == 0) continue;
      // A default text style beyond the text styles comes from a damaged style sheet: the
      // renumbering turns it into -1.
      const int32_t def = paraStyles.Items(i)->GetDefStyleNo();
      if (def >= 0 && def < usedText.Count()) usedText.Put(def, 1);
    }
    if (const int32_t defUnicode = style->GetDefUnicodeStyle(); defUnicode >= 0) {
      if (defUnicode < usedText.Count())
        usedText.Put(defUnicode, 1);
      else
        style->SetDefUnicodeStyle(-1);
    }
    CloseOverLinks(style->GetTextStyles(), usedText, TextNext, SetTextNext);
  }
  if (Data->FListStyles)
    CloseOverLinks(style->GetListStyles(), *Data->FUsedListStyles, nullptr, nullptr);
}

void TCustomLMData::DoMarkStylesInUse(TLMDeleteUnusedStylesData* Data) {
  for (int32_t i = 0; i < GetItemCount(); ++i) GetItem(i)->MarkStylesInUse(*Data);
}

void TCustomLMData::DoUpdateStyles(TLMDeleteUnusedStylesData* Data) {
  for (int32_t i = 0; i < GetItemCount(); ++i) GetItem(i)->UpdateStyles(*Data);
}

void TCustomLMData::DeleteMarkedStyles(TLMDeleteUnusedStylesData* Data) {
  TLMStyle* style = GetLMStyle();
  if (!style || !Data) return;
  Data->ConvertFlagsToShifts(*style);
  DoUpdateStyles(Data);
  AfterDeleteStyles(Data);
}

int32_t TCustomLMData::GetOrAddParaStyle(const TParaInfo& ParaStyle) {
  TLMStyle* style = GetLMStyle();
  TParaInfos& styles = style->GetParaStyles();
  const int32_t countBefore = styles.Count();
  const int32_t index = style->FindParaStyle(ParaStyle);
  if (index == countBefore) AfterAddStyle(styles.Items(index));
  return index;
}

}  // namespace lectara
