// Linear character positions: a document read as one flat string of UTF-16 characters,
// through every sub-document in document order, as edit-control messages address it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/CLMData.h"

namespace lectara {

// The characters a line break counts (1: CR; otherwise CR LF in extracted text).
extern int32_t LinearLineBreakLength;
// What a non-text item other than a tab reads as.
extern wchar_t LinearNonTextChar;

// The sub-documents of an item in order (lmdFirst, then lmdNext); empty for most items.
std::vector<TCustomLMData*> ItemSubDocuments(TCustomLMItemInfo* Item);

// An item counted from outside: the line break before it when it starts a line, then its
// text, its sub-documents with one line break after them, or one character.
int32_t LinearItemLength(TCustomLMData* LMData, int32_t ItemNo);
int32_t LinearDocumentLength(TCustomLMData* LMData);

// Linear counts characters from the start of Walked (its first line break included) to the
// item position (Target, ItemNo, Offs); False, with Walked's length, when Target is not there.
bool PositionToLinear(TCustomLMData* Walked, TCustomLMData* Target, int32_t ItemNo, int32_t Offs,
                      int32_t& Linear);
// The item position Linear characters into Walked (its first line break not counted);
// Linear is consumed as the walk goes. False when the document is shorter.
bool LinearToPosition(TCustomLMData* Walked, int32_t& Linear, TCustomLMData*& LMData,
                      int32_t& ItemNo, int32_t& Offs);
// The text of RangeLength characters from RangeStart of the root document (RangeLength < 1:
// to the end; 0: nothing).
std::wstring GetLinearTextRange(TCustomLMData* Root, int32_t RangeStart, int32_t RangeLength);

class TCustomLMFormattedData;

// The selection of the innermost chosen document as a linear range (a backward selection
// gives a negative length); 0 and 0 without one.
void GetLinearSelection(TCustomLMFormattedData* Root, int32_t& SelStart, int32_t& SelLength);
// Selects the linear range when both ends fall into one document; nothing otherwise.
void SetLinearSelection(TCustomLMFormattedData* Root, int32_t SelStart, int32_t SelLength);

// An item's offsets in its own units (bytes of its code page for 8-bit text) from a count of
// UTF-16 characters, and back. Counts are clamped to the item's text.
int32_t LinearToItemOffset(TCustomLMData* LMData, int32_t ItemNo, int32_t Count);
int32_t ItemOffsetToLinear(TCustomLMData* LMData, int32_t ItemNo, int32_t Count);

}  // namespace lectara
