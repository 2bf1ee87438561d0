// Helpers of the live-spelling tests: a spelling event that records the words it is asked, a
// deterministic "dictionary" (a word is wrong when its hash is odd), the marks an item carries,
// and the words of a text split on one thread the way live spelling must split them.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/CLMData.h"
#include "document/LMItem.h"
#include "document/LMItem.Layout.h"
#include "platform/Win32.h"

namespace lectara::test {

// (1-based offset, length) of a word or a mark.
using TSpan = std::pair<int32_t, int32_t>;

inline bool OddHash(const std::wstring& Word) {
  uint32_t h = 2166136261u;
  for (wchar_t c : Word) h = (h ^ static_cast<uint32_t>(c)) * 16777619u;
  return (h & 1u) != 0;
}

// The words live spelling asks about in Text. Delimiters, a tab, "&" and apostrophes separate
// words; inside a word an apostrophe followed by a character that is no delimiter belongs to
// it, also U+2019, which the default delimiters hold.
inline std::vector<std::pair<TSpan, std::wstring>> SplitWords(const std::wstring& Text,
                                                              const std::wstring& Delimiters) {
  const auto delim = [&](wchar_t c) {
    return c == L'\t' || c == L'&' || Delimiters.find(c) != std::wstring::npos;
  };
  const auto apostrophe = [](wchar_t c) { return c == L'\'' || c == L'\x2019'; };
  const auto separates = [&](wchar_t c) { return delim(c) || apostrophe(c); };
  const auto keepsWord = [&](size_t k) {
    return apostrophe(Text[k]) && k + 1 < Text.size() && !delim(Text[k + 1]);
  };
  std::vector<std::pair<TSpan, std::wstring>> words;
  size_t i = 0;
  while (i < Text.size()) {
    if (separates(Text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < Text.size() && (keepsWord(i) || !separates(Text[i]))) ++i;
    words.push_back({{static_cast<int32_t>(start) + 1, static_cast<int32_t>(i - start)},
                     Text.substr(start, i - start)});
  }
  return words;
}

inline std::set<TSpan> MarksOf(const TCustomLMItemInfo& Item) {
  std::set<TSpan> marks;
  if (TLMWordPainterList* list = Item.GetWordPaintList())
    for (int i = 0; i < list->Count(); ++i)
      if (auto* p = dynamic_cast<TLMWordMisspellPainter*>(list->GetPainter(i)))
        marks.insert({p->StartOffs, p->Length});
  return marks;
}

// The marks a check of the whole document on one thread gives: every word with an odd hash.
inline std::set<TSpan> ExpectedMarks(TCustomLMData& Data, int32_t ItemNo) {
  std::set<TSpan> marks;
  if (Data.GetItem(ItemNo)->StyleNo < 0) return marks;
  for (const auto& [span, word] : SplitWords(Data.GetItemTextW(ItemNo), Data.GetDelimiters()))
    if (OddHash(word)) marks.insert(span);
  return marks;
}

// Words asked, from the spelling thread; the misspelled ones are those in Wrong, or with an
// odd hash when OddIsWrong is set.
struct TSpellingRecorder {
  std::mutex Lock;
  std::vector<std::wstring> Asked;
  std::set<std::wstring> Wrong;
  bool OddIsWrong = false;
  std::atomic<int> Calls{0};

  void Ask(const std::wstring& Word, bool& Misspelled) {
    ++Calls;
    const std::lock_guard<std::mutex> guard(Lock);
    Asked.push_back(Word);
    Misspelled = OddIsWrong ? OddHash(Word) : Wrong.count(Word) > 0;
  }
  std::vector<std::wstring> TakeAsked() {
    const std::lock_guard<std::mutex> guard(Lock);
    return std::exchange(Asked, {});
  }
};

}  // namespace lectara::test
