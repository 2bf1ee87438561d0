// What the LMF writer and plain-text tests share: a root document whose save bounds a test
// chooses (as a formatted or printable document answers them), an item kind that saves a
// sub-document block, and helpers that save and show LMF bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/CLMData.h"
#include "document/LMFReadSupport.h"
#include "document/LMItem.h"
#include "platform/Classes.h"
#include "styles/LMStyle.h"

namespace lectara::lmftest {

// The range a formatted or printable document answers for a save.
struct TSaveBounds {
  int32_t First = -1;
  int32_t Last = -1;
  int32_t StartOffs = 0;
  int32_t EndOffs = 0;
};

// A root document with the viewer's root flag whose selection and pages are set by the test;
// for the whole-document scopes it answers as the base class does.
class TTestWriteRoot : public TTestLMFRoot {
 public:
  explicit TTestWriteRoot(TLMStyle* style) : TTestLMFRoot(style) {}
  ~TTestWriteRoot() override { Clear(); }

  void GetSaveBounds(TLMFSaveScope scope, int32_t& StartItemNo, int32_t& EndItemNo,
                     int32_t& StartOffs, int32_t& EndOffs, TLMMultiDrawItemPart*& StartPart,
                     TLMMultiDrawItemPart*& EndPart, TCustomLMItemInfo*& SelectedItem) override;
  TLMFlags GetFlags() override { return TLMFlags{lmflRoot}; }
  bool SupportsPageBreaks() override { return PageBreaks; }
  void DoBeforeSaving() override { ++BeforeSaving; }
  TCustomLMData* GetChosenLMData() override { return Chosen; }

  std::optional<TSaveBounds> Selection;  // nothing selected when empty
  std::optional<TSaveBounds> Page;       // the current page for lmfss_Page and lmfss_FromPage
  bool PageBreaks = true;
  int BeforeSaving = 0;
  TCustomLMData* Chosen = nullptr;  // the sub-document edited in place
};

// Item kind -181: the reader's block item that also saves itself: "-181 2 ParaNo Options 2 0",
// its name, then a binary line holding its sub-document's block.
inline constexpr int32_t SavingBlockItemStyleNo = -181;

class TTestSavingBlockItem : public TTestBlockItem {
  LECTARA_ITEM_CLASS(TTestSavingBlockItem)
 public:
  explicit TTestSavingBlockItem(TPersistent* LMData) : TTestBlockItem(LMData) {}
  void SaveLMF(TStream& Stream, TPersistent* LMData, int32_t ItemNo, int32_t ParaNo,
               const TLMRawByteString& Name, TLMMultiDrawItemPart* Part, bool ForceSameAsPrev,
               const TLMScreenAndDevice* PSaD) override;
};

// Registers the reader's and the writer's test item kinds (once a process).
void RegisterWriteTestItems();

// Writes every text style's Unicode switch.
void SetUnicodeStyles(TLMStyle& style, bool unicode);

// The bytes SaveLMFToStreamEx writes; Ok receives its answer.
std::string SaveBytes(TCustomLMData& doc, TLMFSaveScope scope = lmfss_Full, bool root = true,
                      bool* ok = nullptr, TLMLayoutInfo* layout = nullptr);
// CR LF shown as "⏎" and a new line, other control bytes as <XX>: readable expectations.
std::string Show(const std::string& bytes);
// Hex of the bytes, two upper-case digits a byte, separated by spaces.
std::string SpacedHex(const std::string& bytes);

}  // namespace lectara::lmftest
