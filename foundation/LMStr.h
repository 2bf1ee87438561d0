// The engine's messages, its exception class and the clipboard formats it registers.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Format.h"
#include "platform/SysUtils.h"

namespace lectara {

// The engine's own errors carry one of its fixed English messages.
class ELumetraError : public Exception {
 public:
  using Exception::Exception;
};

// The engine's messages, in declaration order. Each is raised with its own exception class
// (see LMMessageClass); placeholders are filled by Format.
enum class TLMMessage : int32_t {
  ParameterNil,                  // "Parameter can't be NIL"
  MustBeFormatted,               // "Lumetra must be formatted for this operation"
  NoMemory,                      // "No memory"
  ItemInfoKind,                  // "Can't get or set this kind of information for this item"
  UnicodeOperation,              // "Can't perform Unicode operation"
  InvalidCheckpointIndex,        // "Invalid checkpoint index - %d"
  InvalidCheckpointData,         // "Invalid checkpoint data"
  ItemIndexOutOfBounds,          // "Item index is out of bounds"
  CheckpointExists,              // "Checkpoint already exists"
  PrintableStyleNotAssigned,     // "Style of printable TLumetra component is not assigned"
  InvalidPrintPage,              // "Invalid page number is specified for printing"
  NotSupportedForFormattedData,  // "This method is not supported for TLMItemFormattedData"
  NotSupportedInEditor,          // "Not supported in editor"
  UndoError,                     // "Undo error" (plain Exception)
  CheckpointError,               // "Checkpoint error"
  ItemTypeRegistered,            // "Can't register Lumetra item type - ..."
  EmptyUndoList,                 // "Can't modify empty undo list"
  IncorrectUndoAdding,           // "Incorrect adding into undo list"
  UndoBufferEmpty,               // "Undo buffer is empty"
  NegativeValue,                 // "Value must not be negative" (plain Exception)
  InvalidLMF,                    // "Invalid LMF format"
  InvalidCaretPosition,          // "Invalid caret position. ..."
  InternalPrintingError,         // "Internal printing error"
  ComparePositions,              // "Error when comparing positions in the document"
  PropertyNotValidHere,          // "This property is not valid here"
  LumetraError,                  // "Lumetra Error"
  CircularStyleTemplates,        // "Circular references in StyleTemplates are not allowed"
  WrongStyleTemplateParent,      // "Wrong kind of StyleTemplate parent"
  SubDocRead,                    // "Error in reading LMF subdocument" (EReadError)
  InvalidPropertyValue,          // "Invalid value of property %s"
  SingleRTFStyleSheet,           // "RTF must have a single style sheet"
  StyleTemplatesMainLMStyle,     // "Cannot assign StyleTemplate property because ..."
  HeaderFooterStyleTemplates,    // "Headers/footers must use StyleTemplates of the main document"
  HeaderFooterMismatch,          // "Headers/footers and main document have mismatched ..."
  DocXImageSave,                 // "Error while saving image to DocX"
};
inline constexpr int LMMessageCount = static_cast<int>(TLMMessage::DocXImageSave) + 1;

// The exception class a message is raised as.
enum class TLMMessageClass : uint8_t { LumetraError, PlainException, ReadError };

std::wstring_view LMMessageText(TLMMessage msg);
TLMMessageClass LMMessageClass(TLMMessage msg);
// The message with its placeholders filled.
std::wstring LMMessage(TLMMessage msg, std::initializer_list<TVarRec> args = {});
// Raises the message as its exception class.
[[noreturn]] void RaiseLMError(TLMMessage msg, std::initializer_list<TVarRec> args = {});

// Texts the engine shows itself (not messages): the placeholders of page fields on screen.
enum class TLMEngineString : uint8_t {
  PageNumberPlaceholder,  // "{p}"
  PageCountPlaceholder,   // "{P}"
};
std::wstring_view LMEngineStringText(TLMEngineString str);

// Display names of collection items (list levels, tab stops), indexed by the enumeration
// value of TLMListType (10 values) and TLMTabAlign (3 values).
extern const std::array<const wchar_t*, 10> LMListTypeNames;
extern const std::array<const wchar_t*, 3> LMTabAlignNames;

// Clipboard format ids as the system answered when the names were registered; 0 when a
// registration failed. Read-only after start-up; never released.
extern uint16_t LMFClipboardFormat;   // "Lumetra Format"
extern uint16_t RTFClipboardFormat;   // "Rich Text Format"
extern uint16_t URLClipboardFormat;   // "UniformResourceLocator"
extern uint16_t HTMLClipboardFormat;  // "HTML Format"

// Start-up step: registers the four names, in the order above.
void RegisterLMClipboardFormats();

}  // namespace lectara
