// The RTF writer's parts as they call each other: the state of one SaveRTFToStream call
// with its paragraph and text code writers, the style sheet and the list tables.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "document/CLMData.RTFWriter.h"
#include "document/CLMData.h"
#include "document/LMSavingData.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Rtf.h"
#include "writers/LMRTFTables.h"

namespace lectara {

class TLMListLevel;
class TLMRTFTables;

// One call of the writer on one document level: the stream, the shared saving record and
// what was last written, so that codes are repeated only when they change.
class TLMRTFWriterState {
 public:
  TLMRTFWriterState(TCustomLMData& Data, TStream& Stream, TLMRTFSavingData& SavingData,
                    int32_t Level, bool HiddenParent);

  void Write(std::string_view Text);

  // The paragraph codes after "\pard" for paragraph style N (Q: a ready-made style written
  // instead of style N; Marker: the list marker starting the paragraph, or nullptr).
  void WriteParaStyleCodes(int32_t N, bool InStyleSheet, TCustomLMItemInfo* Marker,
                           const TCustomLMParaInfo* Q);
  // The text codes after "\plain " for text style S (F: a ready-made style written instead).
  void WriteTextStyleCodes(int32_t S, bool InStyleSheet, const TCustomLMFontInfo* F,
                           bool InheritedStyle);
  // Whether the item starting a paragraph leaves the current list level.
  bool ListLevelChanged(TCustomLMItemInfo* Item) const;

  TCustomLMData& Data;
  TStream& Stream;
  TLMStyle& Style;
  TLMRTFSavingData& SavingData;
  TCustomLMRTFTables& Tables;
  const int32_t Level;
  const bool HiddenParent;
  const TLMRTFOptions Options;

  int32_t LastParaStyle = -1;
  int32_t LastTextStyle = -1;
  int32_t DirectionPara = -1;  // the paragraph whose direction was last stated for characters
  const TLMListLevel* CurListLevel = nullptr;
  TLMStyleTemplateId ParaTemplateId = -1;
  int32_t ParaTemplateNo = -1;
  TLMStyleTemplateId TextTemplateId = -1;
  int32_t TextTemplateNo = -1;
  int32_t BookmarkCount = 0;

 private:
  // The codes each paragraph style wrote: the save's when its tables are the writer's own,
  // this call's otherwise.
  TLMRTFParaCodes FOwnParaCodes;
  TLMRTFParaCodes& FParaCodes;
  // The table level, the owner's extra code and the closing space of the paragraph codes.
  void WriteParaStyleCodesTail(int32_t N, bool InStyleSheet, const TCustomLMParaInfo* Q);
  // The RTF style number of a template id through the style-sheet map; -1 when none.
  int32_t TemplateStyleNo(TLMStyleTemplateId Id, bool CharStyle);
  // The same through the paragraph or text template cache.
  int32_t CachedTemplateStyleNo(TLMStyleTemplateId Id, bool CharStyle);
};

// The style sheet group from the standard styles.
void WriteRTFStyleSheet(TLMRTFWriterState& W);
// The style sheet group from the style templates; fills the tables' style-sheet map.
void WriteRTFTemplateStyleSheet(TLMRTFWriterState& W, const TLMIntegerList* StyleTemplateToFont);
void FillRTFStyleSheetMap(const TLMStyleTemplateCollection& Templates, TCustomLMRTFTables& Tables);

// The list table and the list-override table: one override per list style and one per marker
// restarting it, wherever the marker lives. On exit Offsets holds the number of each list
// style's first override; Overrides receives the number of every restarting marker's override.
void SaveRTFListTable97(TCustomLMData& Data, TStream& Stream, TCustomLMRTFTables& Tables,
                        TLMIntegerList& Offsets, const TLMRTFHeaderFooters& HeaderFooters,
                        TLMRTFRestartOverrides& Overrides);

// The writer's entry point, installed as the documents' RTF hook.
bool LMWriteRTF(TCustomLMData& Data, TStream& Stream, bool SelectionOnly, int32_t Level,
                TColor Color, TLMBackgroundData* Background, TLMRTFSavingData& SavingData,
                TLMRTFDocType DocType, bool CompleteDocument, bool HiddenParent,
                const TLMRTFHeaderFooters& HeaderFooters);

}  // namespace lectara
