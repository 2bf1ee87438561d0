// Where a floating box (a sidenote's or a text box's) stands: its anchors, how it is placed
// against them and with which offset or alignment; and the numbered integer values both box
// classes share with the item's extra properties and LMF.
#pragma once

#include <cstdint>
#include <span>

#include "document/LMItem.h"
#include "platform/Persistent.h"
#include "viewer/Lumetra.h"

namespace lectara {

class TLMStyle;

enum TLMBoxWidthType : uint8_t {
  lmbwtAbsolute,
  lmbwtRelPage,
  lmbwtRelMainTextArea,
  lmbwtRelLeftMargin,
  lmbwtRelRightMargin,
  lmbwtRelInnerMargin,
  lmbwtRelOuterMargin,
};
enum TLMBoxHeightType : uint8_t {
  lmbhtAbsolute,
  lmbhtRelPage,
  lmbhtRelMainTextArea,
  lmbhtRelTopMargin,
  lmbhtRelBottomMargin,
  lmbhtAuto,
};
enum TLMHorizontalAnchor : uint8_t {
  lmhanCharacter,
  lmhanPage,
  lmhanMainTextArea,
  lmhanLeftMargin,
  lmhanRightMargin,
  lmhanInnerMargin,
  lmhanOuterMargin,
};
enum TLMVerticalAnchor : uint8_t {
  lmvanLine,
  lmvanParagraph,
  lmvanPage,
  lmvanMainTextArea,
  lmvanTopMargin,
  lmvanBottomMargin,
};
enum TLMFloatPositionKind : uint8_t { lmfpkAlignment, lmfpkAbsPosition, lmfpkPercentPosition };
enum TLMFloatHorizontalAlignment : uint8_t { lmfphalLeft, lmfphalCenter, lmfphalRight };
enum TLMFloatVerticalAlignment : uint8_t { lmfpvalTop, lmfpvalCenter, lmfpvalBottom };
enum TLMFloatPositionInText : uint8_t { lmpitAboveText, lmpitBelowText };
// The vertical layout of a box's content is the viewer's TTextLayout.

// A size: a length in the style sheet's units, or a share in thousandths of a percent.
using TLMFloatSize = int32_t;
// An offset: a length in the style sheet's units, or a share in thousandths of a percent.
using TLMFloatPosition = int32_t;

// One numbered value of a box class: its number, its LMF key after "box", its default, what a
// change needs, and for enumerations the number of values (0: any 32-bit value).
struct TLMBoxValueRow {
  int32_t Number;
  const char* Key;
  int32_t Default;
  TLMReformatType Reformat;
  int32_t EnumCount;
};

// What both box classes do with their numbered values; a class gives its rows (in the order
// LMF writes them) and reads and stores each value by number.
class TCustomLMBoxValues : public TPersistent {
  LECTARA_CLASS(TCustomLMBoxValues)
 public:
  // False for a number outside the class's rows (Value untouched).
  bool GetExtraIntPropertyEx(int32_t Number, int32_t& Value) const;
  // False for a number outside the rows and for a value outside its enumeration (the value
  // is kept): placement and the writers index and switch on these.
  bool SetExtraIntPropertyEx(int32_t Number, int32_t Value);
  bool GetExtraIntPropertyReformat(int32_t Number, TLMReformatType& Reformat) const;
  // A key ("box" and the row's key, exactly) with an integer value; the platform's conversion
  // error for a value that is no integer. False when the key is none of the rows'.
  bool SetExtraCustomProperty(const TLMAnsiString& Name, const TLMUnicodeString& Value);
  // The values that differ from their defaults: the lines SaveLMFExtraProperties writes.
  int32_t GetChangedPropertyCount() const;
  void SaveLMFExtraProperties(TStream& Stream) const;

 protected:
  virtual std::span<const TLMBoxValueRow> Rows() const = 0;
  virtual int32_t GetValue(int32_t Number) const = 0;
  // Value is already checked against the row.
  virtual void StoreValue(int32_t Number, int32_t Value) = 0;

 private:
  const TLMBoxValueRow* FindRow(int32_t Number) const;
};

class TLMBoxPosition : public TCustomLMBoxValues {
  LECTARA_CLASS(TLMBoxPosition)
 public:
  TLMHorizontalAnchor HorizontalAnchor = lmhanCharacter;
  TLMVerticalAnchor VerticalAnchor = lmvanLine;
  TLMFloatPositionKind HorizontalPositionKind = lmfpkAbsPosition;
  TLMFloatPositionKind VerticalPositionKind = lmfpkAbsPosition;
  TLMFloatPosition HorizontalOffset = 0;
  TLMFloatPosition VerticalOffset = 0;
  TLMFloatHorizontalAlignment HorizontalAlignment = lmfphalLeft;
  TLMFloatVerticalAlignment VerticalAlignment = lmfpvalTop;
  TLMFloatPositionInText PositionInText = lmpitAboveText;
  bool RelativeToCell = true;

  void Assign(const TPersistent* Source) override;
  // Offsets of the absolute kind become lengths in NewUnits.
  void ConvertToDifferentUnits(TLMStyleUnits NewUnits, const TLMStyle* Style);

 protected:
  std::span<const TLMBoxValueRow> Rows() const override;
  int32_t GetValue(int32_t Number) const override;
  void StoreValue(int32_t Number, int32_t Value) override;
};

}  // namespace lectara
