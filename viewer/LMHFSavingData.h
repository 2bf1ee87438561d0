// Header and footer documents prepared for writing with the main document: a document on
// another style sheet is copied into a hidden viewer on the main style sheet, and the style
// sheet gets back its style counts afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/CLMData.h"

namespace lectara {

class TCustomLumetra;
class TLMStyle;

// Slots: 0 header, 1 footer, 2 first-page header, 3 first-page footer, 4 even-pages header,
// 5 even-pages footer. Any other index answers False and changes nothing.
class TLMHFSavingData {
 public:
  static constexpr int32_t SlotCount = 6;
  TLMHFSavingData() = default;
  TLMHFSavingData(const TLMHFSavingData&) = delete;
  TLMHFSavingData& operator=(const TLMHFSavingData&) = delete;
  ~TLMHFSavingData();

  bool SetLMDataByIndex(int32_t LMDataIndex, TCustomLMData* LMData);
  bool GetLMDataByIndex(int32_t LMDataIndex, TCustomLMData*& lmd) const;
  // Takes over lm (a temporary viewer).
  bool SetLMByIndex(int32_t LMDataIndex, TCustomLumetra* lm);
  bool GetLMByIndex(int32_t LMDataIndex, TCustomLumetra*& lm) const;
  void StoreStylesCount(TLMStyle* LMStyle);
  // Frees the text, paragraph and list styles added since StoreStylesCount. An item
  // remembered by RememberItemStyles that now names a freed text style gets back the number
  // it had then.
  void RestoreStylesCount(TLMStyle* LMStyle);
  // Remembers the text style of every item of Doc and of the documents its items hold (for a
  // non-text item its associated one). Writing a document adapts its items to their
  // paragraphs' templates, which may add the very styles the restore frees; without this the
  // document would be left naming styles that no longer exist.
  void RememberItemStyles(TCustomLMData* Doc);
  // Raises when lmd cannot be written with lmMain's style templates.
  static void CheckStyleTemplates(TCustomLMData* lmd, TCustomLumetra* lmMain);
  void ProcessLMData(int32_t LMDataIndex, TCustomLMData* lmd, TCustomLumetra* lmMain);
  // The LMF copy of lmd that a temporary viewer reads: the whole document with its styles
  // and its style templates, also where lmd's sheet takes them from a main sheet.
  static void SaveHFCopy(TCustomLMData& lmd, TStream& Stream);

  int32_t TextStylesCount = 0, ParaStylesCount = 0, ListStylesCount = 0;

 private:
  static bool ValidIndex(int32_t i) { return i >= 0 && i < SlotCount; }
  // A hidden viewer on lmMain's style sheet holding a copy of lmd; nullptr when lmd is
  // nullptr or already on that style sheet.
  static std::unique_ptr<TCustomLumetra> CreateHFTemporaryViewer(TCustomLMData* lmd,
                                                                 TCustomLumetra* lmMain);
  std::array<std::unique_ptr<TCustomLumetra>, SlotCount> FViewers;
  std::array<TCustomLMData*, SlotCount> FData{};
  std::vector<std::pair<TCustomLMItemInfo*, int32_t>> FItemStyles;
};

}  // namespace lectara
