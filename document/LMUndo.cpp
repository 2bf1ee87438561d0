// The base answers of undo records: nothing to undo, no formatting needed.
#include "document/LMUndo.h"

namespace lectara {

void TLMUndoInfo::Undo(TCustomLMData* /*LMData*/) {}
bool TLMUndoInfo::RequiresFormat() { return false; }
bool TLMUndoInfo::RequiresFullReformat1(TCustomLMData* /*LMData*/) { return false; }
bool TLMUndoInfo::RequiresFullReformat2(TCustomLMData* /*LMData*/) { return false; }
bool TLMUndoInfo::RequiresFormattedDocBefore() { return false; }

bool TLMUndoItemNoInfo::RequiresRepagination() { return false; }

}  // namespace lectara
