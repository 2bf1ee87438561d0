// What items know of layout: the draw-item base, word painters as data, and what an item
// asks of the formatted document it lies in. Layout derives its draw items from the base,
// draws the painters and implements the formatted-document interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Units.h"
#include "platform/Classes.h"
#include "platform/Forms.h"
#include "platform/Types.h"

namespace lectara {

class TCanvas;
class TPersistent;
class TCustomLMItemInfo;
class TParaInfo;

// ---- Draw item ----

// One placed piece of an item on a line of a formatted document. Sizes are in the pixels of
// the document's canvas (device pixels when printing). Layout derives the other kinds (justified,
// line-height, floating) and owns the lists; the fields keep the order of the stored record.
class TLMDrawLineInfo : public TObject {
 public:
  TLMDrawLineInfo() = default;
  TLMDrawLineInfo(const TLMDrawLineInfo&) = delete;
  TLMDrawLineInfo& operator=(const TLMDrawLineInfo&) = delete;

  // Draw items of this class's size (a formatted document holds about one per item) come from
  // a pool of their own, without the system heap's header on each; other kinds from the heap.
  static void* operator new(size_t Size);
  static void operator delete(void* Block, size_t Size) noexcept;

  // The fragment's rectangle in document coordinates (the place a floating item holds in
  // the text flow).
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t ItemNo = 0;
  // Text items: the first character (1-based) and the number of characters.
  int32_t Offs = 0;
  int32_t Length = 0;
  bool FromNewLine = false;
  bool FromNewPara = false;
  bool FloatingAboveUsed = false;

  // Pixels kept free at the left before the content. Every draw item of the engine has none
  // and ignores a written value; list markers ask it before measuring.
  virtual int32_t GetSpaceAtLeft() const { return 0; }
  virtual void SetSpaceAtLeft(int32_t /*value*/) {}
  // Extra space above and below the line, kept only by the line-height kinds.
  virtual int32_t GetExtraSpaceAbove() const { return 0; }
  virtual void SetExtraSpaceAbove(int32_t /*value*/) {}
  virtual int32_t GetExtraSpaceBelow() const { return 0; }
  virtual void SetExtraSpaceBelow(int32_t /*value*/) {}
  // The box the item is painted in: its own rectangle, or the floating box.
  virtual int32_t GetObjectHeight() const { return Height; }
  virtual int32_t GetObjectLeft() const { return Left; }
  virtual int32_t GetObjectTop() const { return Top; }
  virtual int32_t GetObjectWidth() const { return Width; }
  // Justification: the width before space was added and the spaces that took it.
  virtual int32_t GetTextWidth() const { return Width; }
  virtual int32_t GetSpaceCount() const { return 0; }
  // The code of the kind in the formatting stream (0 for this class).
  virtual int32_t GetKindCode() const { return 0; }
  virtual int32_t GetLeftNoExpandIndex() const { return 0; }
  virtual int32_t GetRightNoExpandIndex() const { return 0; }
  virtual void SetLeftNoExpandIndex(int32_t /*value*/) {}
  virtual void SetRightNoExpandIndex(int32_t /*value*/) {}
  virtual void SetSpaceCount(int32_t /*value*/) {}
  virtual void SetTextWidth(int32_t /*value*/) {}
  virtual void SetData(int32_t ALeft, int32_t ATop, int32_t AItemNo, bool AFromNewLine);
  virtual void SetSize(int32_t AWidth, int32_t AHeight);

  // The kind code as a 4-byte integer, then the record.
  void SaveToStream(TStream& Stream) const;
  // The record of this kind and build, field by field (the kind was read by the list).
  virtual void WriteRecord(TStream& Stream) const;
  virtual void LoadFromStream(TStream& Stream);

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

// Records of the formatting stream are laid out as the build aligns the fields: after each
// class's fields the record is padded to the pointer size.
inline constexpr int32_t LMDrawRecordAlign = static_cast<int32_t>(sizeof(void*));
constexpr int32_t LMDrawRecordAlignUp(int32_t n) {
  return (n + LMDrawRecordAlign - 1) / LMDrawRecordAlign * LMDrawRecordAlign;
}
// Bytes of the base record: seven integers, three one-byte flags, padding.
inline constexpr int32_t LMDrawRecordSize0 = LMDrawRecordAlignUp(7 * 4 + 3);
static_assert(LMDrawRecordSize0 == 32);

// Writes the zero bytes from FromSize up to ToSize.
void WriteDrawRecordPadding(TStream& Stream, int32_t FromSize, int32_t ToSize);
// Skips the padding bytes of a record (they are read, so a short stream fails here).
void ReadDrawRecordPadding(TStream& Stream, int32_t FromSize, int32_t ToSize);

// ---- Word painters ----

// A character range of an item's text with a drawing of its own (layout draws it).
// StartOffs is 1-based, in characters of the item's text.
class TLMWordPainter : public TObject {
 public:
  TLMWordPainter(int32_t AStartOffs, int32_t ALength) : StartOffs(AStartOffs), Length(ALength) {}

  int32_t StartOffs;
  int32_t Length;

  // Draws over the painter's characters, whose box on the canvas is r; ditem is the draw item
  // and Index its number in the document LMData.
  virtual void Draw(TCanvas& Canvas, TLMDrawLineInfo* ditem, TPersistent* LMData, const TRect& r,
                    int32_t Index);
};

// The wavy underline of a misspelled word.
class TLMWordMisspellPainter : public TLMWordPainter {
 public:
  using TLMWordPainter::TLMWordPainter;

  // A zigzag along the bottom of r in the style sheet's live-spelling colour, 1 pixel solid;
  // the pen is restored.
  void Draw(TCanvas& Canvas, TLMDrawLineInfo* ditem, TPersistent* LMData, const TRect& r,
            int32_t Index) override;
};

// The points of the misspelling zigzag: from r.Left every 2 pixels while left of r.Right,
// alternating between r.Bottom - 2 and r.Bottom (at most 1024), the last one moved to r.Right.
// Empty when fewer than 2 points fit.
std::vector<TPoint> MisspellZigzagPoints(const TRect& r);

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
