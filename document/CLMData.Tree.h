// The document tree as its walkers see it: how deep sub-documents may nest, the enumeration
// callbacks, and the page-layout hook that a root may answer.
#pragma once

#include <cstdint>

#include "document/CLMData.h"

namespace lectara {

// The formatting a page-layout component keeps for a note (declared by the notes' layer).
class TLMNoteFormattingData;

// Sub-documents nest at most this deep below a document (a cell of a table in a cell...).
// Readers refuse deeper nesting, and the walks through the tree (enumeration, merging,
// searches) never descend further, so a damaged or hostile tree cannot exhaust the stack.
inline constexpr int32_t LMMaxSubDocNesting = 64;

using TLMEnumItemsProc = TCustomLMData::TLMEnumItemsProc;
using TLMEnumItemsProcW = TCustomLMData::TLMEnumItemsProcW;

// Calls Visit for each sub-document of Item, in order (from the last one backwards when
// Backwards); Visit answers False to stop the walk. Answers False when it was stopped.
bool ForEachSubDocument(TCustomLMItemInfo& Item, bool Backwards,
                        const std::function<bool(TCustomLMData& SubData)>& Visit);

// Calls Visit for every document Item holds: its sub-documents in order, then the document it
// keeps its text in (GetTextDocument); Visit answers False to stop the walk. Answers False when
// it was stopped.
bool ForEachHeldDocument(TCustomLMItemInfo& Item,
                         const std::function<bool(TCustomLMData& Data)>& Visit);

// The paragraph style an item added with ParaNo lands in (as AdjustItemPara places it): -1
// continues the last item's paragraph, unless that item takes the whole width or there is
// none, when paragraph style 0 starts.
int32_t LandingParaNo(TCustomLMData& Data, int32_t ParaNo);

// The style of that number in the style sheet; nullptr without a style sheet or for a number
// outside the collection (numbers read from files are never trusted as indexes).
TFontInfo* TextStyleOrNull(TLMStyle* LMStyle, int32_t StyleNo);
TParaInfo* ParaStyleOrNull(TLMStyle* LMStyle, int32_t ParaNo);

// The hook of a page-layout component that is not part of this system. The root answers it
// through GetMagnaraInterface (nullptr when there is none, as always in the plug-in).
class ILMMagnaraInterface {
 public:
  ILMMagnaraInterface() = default;
  ILMMagnaraInterface(const ILMMagnaraInterface&) = delete;
  ILMMagnaraInterface& operator=(const ILMMagnaraInterface&) = delete;
  virtual ~ILMMagnaraInterface() = default;

  // A whole-document save is starting in the control ParentControl.
  virtual void BeforeSaving(TWinControl* ParentControl) = 0;
  // A note item was just read into LMData at ItemNo.
  virtual void AfterReadNote(TCustomLMData* LMData, int32_t ItemNo) = 0;
  // The scale the component shows the document at (backgrounds make thumbnails for it).
  virtual float GetScaleFactor() { return 1.0f; }
  // A note's formatting object of that kind (never 0), to be read from a formatting stream;
  // nullptr for a kind the component does not know. The caller owns the object.
  virtual TLMNoteFormattingData* CreateNoteFormattingData(int32_t /*Kind*/) { return nullptr; }
  // The note item Note (its text or its mark) changed.
  virtual void NoteChanged(TCustomLMItemInfo* /*Note*/) {}
  // The mouse position in Control's client coordinates as the component shows the document;
  // False leaves the answer to the cursor position.
  virtual bool GetMouseClientCoords(TControl* /*Control*/, int32_t& /*X*/, int32_t& /*Y*/) {
    return false;
  }
  // The component's own window, which places the IME's composition window for the documents
  // it shows (nullptr: the editor places it).
  virtual TWinControl* GetControl() { return nullptr; }
  // A formatting pass (whole or of some paragraphs) of LMData, the root document of a
  // control, is starting.
  virtual void BeforeFormatting(TCustomLMData* /*LMData*/) {}
};

}  // namespace lectara
