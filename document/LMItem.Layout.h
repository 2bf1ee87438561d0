// What items know of layout: the draw-item base, word painters as data, and what an item
// asks of the formatted document it lies in. Layout derives its draw items from the base,
// draws the painters and implements the formatted-document interface.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Units.h"
#include "platform/Classes.h"
#include "platform/Forms.h"

namespace lectara {

class TCanvas;
class TCustomLMItemInfo;
class TParaInfo;

// ---- Draw item ----

// One placed piece of an item on a line of a formatted document. Sizes are in the pixels of
// the document's canvas (device pixels when printing).
class TLMDrawLineInfo : public TObject {
 public:
  TLMDrawLineInfo() = default;

  int32_t Width = 0;
  int32_t Height = 0;

  // Pixels kept free at the left before the content. Every draw item of the engine has none
  // and ignores a written value; list markers ask it before measuring.
  virtual int32_t GetSpaceAtLeft() const { return 0; }
  virtual void SetSpaceAtLeft(int32_t /*value*/) {}

  // The width and height the item occupies on its line (pixels).
  virtual int32_t GetObjectWidth() const { return Width; }
  virtual int32_t GetObjectHeight() const { return Height; }

  // Page splitting: an item printed over several pages splits here. The base never splits.
  // Y is in device pixels; sad nullptr means the screen.
  virtual bool InitSplit(const TLMScreenAndDevice* sad, bool IgnorePageBreaks);
  virtual bool CanSplitFirst(int32_t Y, const TLMScreenAndDevice* sad, bool FirstOnPage,
                             bool PageHasFootnotes, bool FootnotesChangeHeight,
                             bool IgnorePageBreaks);
  virtual bool SplitAt(int32_t Y, const TLMScreenAndDevice* sad, bool FirstOnPage,
                       TList*& FootnoteLMDataList, int32_t& MaxHeight, bool FootnotesChangeHeight,
                       bool IgnorePageBreaks);
};

// A class reference of draw items: makes a new, empty draw item of its class.
using TLMDrawLineInfoClass = TLMDrawLineInfo* (*)();

// ---- Word painters ----

// A character range of an item's text with a drawing of its own (layout draws it).
// StartOffs is 1-based, in characters of the item's text.
class TLMWordPainter : public TObject {
 public:
  TLMWordPainter(int32_t AStartOffs, int32_t ALength) : StartOffs(AStartOffs), Length(ALength) {}

  int32_t StartOffs;
  int32_t Length;
};

// The wavy underline of a misspelled word.
class TLMWordMisspellPainter : public TLMWordPainter {
 public:
  using TLMWordPainter::TLMWordPainter;
};

// Word painters of one item, owned: deleting one frees it.
class TLMWordPainterList : public TLMList {
 public:
  TLMWordPainter* GetPainter(int index) const { return static_cast<TLMWordPainter*>(Get(index)); }
};

// ---- Formatted document, as items see it ----

// What an item asks of the formatted document it lies in. Layout's formatted document data
// implements it; an item finds it by casting the document it is handed, so "when the document
// is a formatted document" is that cast succeeding.
class ILMItemFormattedData {
 public:
  // Fires the hyperlink with the global jump number.
  virtual void DoJump(int32_t JumpNo) = 0;
  // The canvas the document is formatted on; DefCanvas when it formats on the screen.
  virtual TCanvas* GetFormatCanvasEx(TCanvas* DefCanvas) = 0;
  // The cursor and the pop-up hint of the control that shows the document.
  virtual void SetCursor(TCursor Cursor) = 0;
  virtual void SetControlHint(const std::wstring& Hint) = 0;
  virtual bool GetForceFieldHighlight() = 0;
  // Whether pictures of this document may animate.
  virtual bool AllowAnimation() = 0;
  // Lets the editor change the text style that an item is given; elsewhere StyleNo stays.
  virtual void DoCurrentTextStyleConversion(int32_t& StyleNo, int32_t ParaNo, int32_t ItemNo,
                                            int32_t UserData, bool AppliedToText) = 0;
  // The class of draw item the document uses for Item in a paragraph of ParaStyle.
  virtual TLMDrawLineInfoClass GetStandardDrawLineInfoClass(TCustomLMItemInfo* Item,
                                                            TParaInfo* ParaStyle) = 0;

 protected:
  ~ILMItemFormattedData() = default;
};

}  // namespace lectara
