// Writing a sub-document block of LMF: the one place that frames a document's stream (a whole
// cell, or one printed page of a cell's printable copy) inside its parent's stream.
#pragma once

#include <functional>

namespace lectara {

class TCustomLMData;
class TStream;

// Writes a 4-byte length, then what Save writes while Data's LMF options leave its background
// out (a sub-document has none of its own; the options come back afterwards). A Save that
// fails throws EWriteError rather than leave a block that claims to be whole.
void WriteLMFSubDocBlock(TStream& Stream, TCustomLMData& Data,
                         const std::function<bool(TStream&)>& Save);

}  // namespace lectara
