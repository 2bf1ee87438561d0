// The undo records of the editor's elementary operations. Each keeps what its change took
// away and undoes it by calling the opposite operation of the editing document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/LMItem.Rect.h"
#include "layout/LMUndo.h"
#include "viewer/Lumetra.h"

namespace lectara {

class TCustomLMData;
class TCustomLMInfo;
enum class TLMStyleKind : uint8_t;
class TFontInfos;
class TGraphic;
class TLMCPInfo;
class TLMStyleTemplateCollection;
class TParaInfos;
class TLMEditLMData;
class TLMMemoryStream;

// The editing document a record works on: "Undo error" for any other.
TLMEditLMData& EditDataOf(TCustomLMFormattedData* LMData);
// The item's minimal width now; 0 for a number outside the document.
int32_t ItemMinWidthNow(TCustomLMFormattedData* LMData, int32_t ItemNo);
// Layout skipped from outside a pass (a document nobody sees, such as a temporal editor's):
// nothing of it is laid out now, and whoever skips lays it out whole afterwards, so a width
// measured to choose between a partial and a full layout would go unused.
bool LayoutSkipped(const TCustomLMFormattedData& LMData);

// A record of one item under the width rule after its undo: the item's minimal width is
// taken just before the opposite operation (UndoChange) and compared with the width after it.
template <class Base>
class TLMUndoWidthRule : public Base {
 public:
  int32_t OldWidth = 0;
  bool RequiresFullReformat2(TCustomLMFormattedData* LMData) override {
    return WidthChangeRequiresFullReformat(this->ItemNo, OldWidth, LMData);
  }
  void Undo(TCustomLMFormattedData* LMData) final {
    TLMEditLMData& data = EditDataOf(LMData);
    // A document whose layout is skipped asks no width rule.
    if (!LayoutSkipped(*LMData)) OldWidth = ItemMinWidthNow(LMData, this->ItemNo);
    UndoChange(data);
  }

 protected:
  virtual void UndoChange(TLMEditLMData& Data) = 0;
};

class TLMUndoChangeSubDoc : public TLMUndoInfo {
 public:
  TLMUndoChangeSubDoc();
  ~TLMUndoChangeSubDoc() override;
  TCustomLMData* SubDoc = nullptr;
  std::unique_ptr<TLMMemoryStream> Stream;
  bool RequiresFormat() override { return false; }
  bool RequiresRepagination(TCustomLMFormattedData*) override { return true; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoReformateRange : public TLMUndoItemNoInfo {
 public:
  bool SuperReformat = false;
  bool RequiresSuperFormat() override { return SuperReformat; }
  // The range names the paragraphs that took new numbers after an edit.
  bool OnlyRenumbered() override { return !SuperReformat; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoChangeVAlignInfo : public TLMUndoItemNoInfo {
 public:
  TLMVAlign VAlign = lmvaBaseline;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoRawStringInfo : public TLMUndoItemNoInfo {
 public:
  TLMRawByteString s;
};

class TLMUndoChangeTextInfo : public TLMUndoWidthRule<TLMUndoRawStringInfo> {
 protected:
  void UndoChange(TLMEditLMData& Data) override;
};

class TLMUndoSubStringInfo : public TLMUndoRawStringInfo {
 public:
  int32_t Index = 0;
};

// Records that own an item out of the document.
class TLMUndoItemInfo : public TLMUndoRawStringInfo {
 public:
  ~TLMUndoItemInfo() override;
  TCustomLMItemInfo* Item = nullptr;
};

class TLMUndoReplaceItemInfo : public TLMUndoItemInfo {
 public:
  bool RequiresFormat() override { return false; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoDeleteItemInfo : public TLMUndoItemInfo {
 public:
  bool FR = false;
  int32_t ItemsAdded() override { return 1; }
  bool RequiresFullReformat2(TCustomLMFormattedData* LMData) override;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoModifyItemInfo : public TLMUndoItemInfo {
 public:
  bool RequiresFullReformat1(TCustomLMFormattedData* LMData) override;
  void Undo(TCustomLMFormattedData* LMData) override;
};

// Records that own items out of the document, in the list's order.
class TLMUndoItemListInfo : public TLMUndoInfo {
 public:
  TLMUndoItemListInfo();
  ~TLMUndoItemListInfo() override;
  std::unique_ptr<TLMItemList> List;
};

// A run of text items that join its first one: First, and the Count items after it.
struct TLMJoinRun {
  int32_t First = 0;
  int32_t Count = 0;
};

// Runs of items joined into their first items in one change (Runs numbered with them
// joined); List holds the items that went, in order. Undo splits them off again.
class TLMUndoJoinedItemsInfo : public TLMUndoItemListInfo {
 public:
  std::vector<TLMJoinRun> Runs;
  // The widest minimal width of the joined items' paragraphs when the command that joined
  // them measured it (-1: measured at the undo).
  int32_t Width = -1;
  bool FR = false;
  int32_t ItemsAdded() override;
  bool SetItemsRange(int32_t& StartItem, int32_t& EndItem, TCustomLMFormattedData* LMData) override;
  // Joined items as wide as the document may have set its width: splitting them may narrow it.
  bool RequiresFullReformat1(TCustomLMFormattedData* LMData) override;
  bool RequiresFullReformat2(TCustomLMFormattedData*) override { return FR; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

// Runs of items split off their first items (Runs numbered with them apart): undo joins them.
class TLMUndoSplitItemsInfo : public TLMUndoInfo {
 public:
  std::vector<TLMJoinRun> Runs;
  int32_t Width = -1;  // as the joined record's, handed over
  int32_t ItemsAdded() override;
  bool SetItemsRange(int32_t& StartItem, int32_t& EndItem, TCustomLMFormattedData* LMData) override;
  bool RequiresFullReformat2(TCustomLMFormattedData* LMData) override;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoItemRangeInfo : public TLMUndoItemListInfo {
 public:
  int32_t StartItemNo = 0;
  int32_t LastAffectedItemNo = -1;
  bool SetItemsRange(int32_t& StartItem, int32_t& EndItem, TCustomLMFormattedData* LMData) override;
};

class TLMUndoDeleteItemsInfo : public TLMUndoItemRangeInfo {
 public:
  int32_t EndItemNo = 0;
  bool FR = false;
  int32_t ItemsAdded() override;
  bool RequiresFullReformat2(TCustomLMFormattedData* LMData) override;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoListInfo : public TLMUndoInfo {
 public:
  TLMIntegerList List;
};

class TLMUndoParaListInfo : public TLMUndoListInfo {
 public:
  bool FR = false;
  int32_t StartItemNo = 0;
  bool RequiresFullReformat2(TCustomLMFormattedData*) override { return FR; }
  bool SetItemsRange(int32_t& StartItem, int32_t& EndItem, TCustomLMFormattedData* LMData) override;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoStyleNoInfo : public TLMUndoWidthRule<TLMUndoItemNoInfo> {
 public:
  int32_t WasStyleNo = 0;
  // The text's own encoding before (-1: not known). A damaged document's text may be in
  // another encoding than its style's, which the new style's encoding cannot tell back.
  int8_t WasUnicode = -1;

 protected:
  void UndoChange(TLMEditLMData& Data) override;
};

// The style numbers of many text items, none changing between 8-bit and UTF-16 text, as one
// record: (item, old style). The width rule takes the range's minimal widths before and after
// from the command that measured them (-1: not known, a full reformat is asked); the record
// of the undo gets them the other way round.
class TLMUndoStyleNosInfo : public TLMUndoInfo {
 public:
  TLMUndoStyleNosInfo() { Action = lmuStyleNo; }
  std::vector<std::pair<int32_t, int32_t>> Styles;
  int32_t WidthNow = -1, WidthWas = -1;
  bool SetItemsRange(int32_t& StartItem, int32_t& EndItem, TCustomLMFormattedData* LMData) override;
  bool RequiresFullReformat2(TCustomLMFormattedData* LMData) override;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoAssociatedTextStyleNoInfo : public TLMUndoStyleNoInfo {
 protected:
  void UndoChange(TLMEditLMData& Data) override;
};

class TLMUndoNewLineInfo : public TLMUndoItemNoInfo {
 public:
  bool FR = false, WasSameAsPrev = false;
  int32_t WasParaNo = 0;
  bool RequiresFullReformat2(TCustomLMFormattedData*) override { return FR; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoBRInfo : public TLMUndoItemNoInfo {
 public:
  bool WasBR = false;
  // Whether the line break set or taken off (by the undo, once undone) may have changed the
  // document's width.
  bool FR = false;
  bool RequiresFullReformat2(TCustomLMFormattedData*) override { return FR; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoPageBreakInfo : public TLMUndoItemNoInfo {
 public:
  bool WasPageBreak = false;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoClearTextFlowInfo : public TLMUndoItemNoInfo {
 public:
  bool WasClearLeft = false, WasClearRight = false;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoExtraIntProperty : public TLMUndoWidthRule<TLMUndoItemNoInfo> {
 public:
  int32_t OldValue = 0, Prop = 0;

 protected:
  void UndoChange(TLMEditLMData& Data) override;
};

class TLMUndoExtraStrProperty : public TLMUndoItemNoInfo {
 public:
  std::wstring OldValue;
  int32_t Prop = 0;
  bool RequiresFormat() override { return false; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoDeleteSubstringInfo : public TLMUndoWidthRule<TLMUndoSubStringInfo> {
 protected:
  void UndoChange(TLMEditLMData& Data) override;
};

class TLMUndoInsertSubstringInfo : public TLMUndoWidthRule<TLMUndoItemNoInfo> {
 public:
  int32_t Index = 0, Length = 0;

 protected:
  void UndoChange(TLMEditLMData& Data) override;
};

class TLMUndoInsertItemsInfo : public TLMUndoItemNoInfo {
 public:
  bool FR = false;
  int32_t Count = 0;
  int32_t ItemsAdded() override { return -Count; }
  bool RequiresFullReformat1(TCustomLMFormattedData* LMData) override;
  bool RequiresFullReformat2(TCustomLMFormattedData*) override { return FR; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

// One inserted item: its own width question and its own deletion. Insertions recorded right
// after it in its group among or just after its items join it (Join), as typing joins a typing
// record: undone together they leave as one range, the item list moving once, not once for
// each item.
class TLMUndoInsertItemInfo : public TLMUndoInsertItemsInfo {
 public:
  TLMUndoInsertItemInfo() { Count = 1; }
  // One more item went in at At (ItemNo..ItemNo + Count), its paragraph's lines reaching
  // LastAffected (-1: its own).
  void Join(int32_t At, int32_t LastAffected);
  bool RequiresFullReformat1(TCustomLMFormattedData* LMData) override;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoTagInfo : public TLMUndoItemNoInfo {
 public:
  TLMTag WasTag;
  bool RequiresFormat() override { return false; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoAddCPInfo : public TLMUndoItemNoInfo {
 public:
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoDeleteCPInfo : public TLMUndoItemNoInfo {
 public:
  ~TLMUndoDeleteCPInfo() override;
  TLMCPInfo* Checkpoint = nullptr;  // owned
  void Undo(TCustomLMFormattedData* LMData) override;
};

// The editor's own properties: margins and the like reformat the whole document (they name
// no items), colours nothing.
class TLMUndoEditorIntProp : public TLMUndoInfo {
 public:
  TLMIntProperty Prop = lmipLeftMargin;
  int32_t OldValue = 0;
  bool RequiresFormat() override;
  // A margin or a text width moves or rewraps every line, before the undo as after it.
  bool RequiresFullReformat1(TCustomLMFormattedData*) override { return RequiresFormat(); }
  bool RequiresFullReformat2(TCustomLMFormattedData*) override { return RequiresFormat(); }
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoEditorStrProp : public TLMUndoInfo {
 public:
  TLMStrProperty Prop = lmspDPTitle;
  std::wstring OldValue;
  bool RequiresFormat() override { return false; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoEditorFloatProp : public TLMUndoInfo {
 public:
  TLMFloatProperty Prop = lmfpDPLeftMargin;
  double OldValue = 0;
  bool RequiresFormat() override { return false; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

// A control item's size.
class TLMUndoResizeInfo : public TLMUndoWidthRule<TLMUndoItemNoInfo> {
 public:
  int32_t Width = 0, Height = 0;

 protected:
  void UndoChange(TLMEditLMData& Data) override;
};

class TLMUndoBackgroundImage : public TLMUndoInfo {
 public:
  TLMUndoBackgroundImage();
  ~TLMUndoBackgroundImage() override;
  std::unique_ptr<TGraphic> OldGraphic;
  bool RequiresFormat() override { return false; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoStyleTemplate : public TLMUndoInfo {
 public:
  TLMUndoStyleTemplate();
  ~TLMUndoStyleTemplate() override;
  std::unique_ptr<TLMStyleTemplateCollection> OldStyleTemplates;
  // Text in a paragraph of another template is laid out in a style adapted to the templates
  // of the moment: every line is measured again.
  bool ChangesStyles() override { return true; }
  bool RequiresFullReformat2(TCustomLMFormattedData*) override { return true; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

// The text and paragraph styles of a document's style sheet as they were.
class TLMUndoTextParaStyles : public TLMUndoInfo {
 public:
  TLMUndoTextParaStyles();
  ~TLMUndoTextParaStyles() override;
  TCustomLMData* SubDoc = nullptr;
  std::unique_ptr<TFontInfos> OldTextStyles;
  std::unique_ptr<TParaInfos> OldParaStyles;
  // The style sheet's default Unicode text style, a number into OldTextStyles.
  int32_t OldDefUnicodeStyle = -1;
  bool RequiresFullReformat2(TCustomLMFormattedData* LMData) override;
  bool RequiresRepagination(TCustomLMFormattedData* LMData) override;
  bool ChangesStyles() override { return true; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

// A style the style sheet gained while the group was recorded (text adapted to its
// paragraph's template, a template command, a paste): its undo takes it out of the sheet
// again, and the opposite record keeps it (Style) to put it back.
class TLMUndoAddedStyle : public TLMUndoInfo {
 public:
  TLMUndoAddedStyle();
  ~TLMUndoAddedStyle() override;
  TLMStyleKind Kind{};
  int32_t Index = -1;  // its number, the last of its collection
  std::unique_ptr<TCustomLMInfo> Style;  // the style taken out, while it is out
  bool RequiresFormat() override { return false; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

// The style numbers every item of SubDoc had before a whole-document style change, in the
// order the change walked them; the undo gives them back in that order.
class TLMUndoChangeAllInfos : public TLMUndoInfo {
 public:
  TCustomLMData* SubDoc = nullptr;
  TLMIntegerList Indices;
  bool ChangesStyles() override { return true; }
  bool RequiresFullReformat2(TCustomLMFormattedData*) override { return true; }
};

class TLMUndoChangeAllParasInfo : public TLMUndoChangeAllInfos {
 public:
  // The items' text styles when the paragraphs changed, in the order ChangeTextStyles walks
  // them: text of a cell, adapted to its paragraph's new template by the layout without a
  // record, takes its own back with the paragraphs (adapting it back need not find it).
  TLMIntegerList TextStyles;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoChangeAllTextStyleInfo : public TLMUndoChangeAllInfos {
 public:
  void Undo(TCustomLMFormattedData* LMData) override;
};

}  // namespace lectara
