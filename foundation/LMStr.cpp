// The engine's message texts and raisers, display-name tables and clipboard format ids.
#include "foundation/LMStr.h"

#include "platform/Win32.h"

namespace lectara {

namespace {

// Turns a message value into a text and an exception class through one table, and holds the
// display names and clipboard ids the engine shares. RaiseLMError is the full path: LMMessage
// finds the text and fills its placeholders, then LMMessageClass decides what is thrown. Both
// lookups go through Entry, so they read the same row. The clipboard ids are globals that stay 0
// until the start-up step RegisterLMClipboardFormats fills them.
struct TMessageEntry {
  const wchar_t* Text;
  TLMMessageClass Class;
};

constexpr TLMMessageClass kLM = TLMMessageClass::LumetraError;

// Indexed by TLMMessage.
constexpr TMessageEntry kMessages[] = {
    {L"Parameter can't be NIL", kLM},
    {L"Lumetra must be formatted for this operation", kLM},
    {L"No memory", kLM},
    {L"Can't get or set this kind of information for this item", kLM},
    {L"Can't perform Unicode operation", kLM},
    {L"Invalid checkpoint index - %d", kLM},
    {L"Invalid checkpoint data", kLM},
    {L"Item index is out of bounds", kLM},
    {L"Checkpoint already exists", kLM},
    {L"Style of printable TLumetra component is not assigned", kLM},
    {L"Invalid page number is specified for printing", kLM},
    {L"This method is not supported for TLMItemFormattedData", kLM},
    {L"Not supported in editor", kLM},
    {L"Undo error", TLMMessageClass::PlainException},
    {L"Checkpoint error", kLM},
    {L"Can't register Lumetra item type - this StyleNo is already registered", kLM},
    {L"Can't modify empty undo list", kLM},
    {L"Incorrect adding into undo list", kLM},
    {L"Undo buffer is empty", kLM},
    {L"Value must not be negative", TLMMessageClass::PlainException},
    {L"Invalid LMF format", kLM},
    {L"Invalid caret position. Please contact the developer, if you can reproduce this problem",
     kLM},
    {L"Internal printing error", kLM},
    {L"Error when comparing positions in the document", kLM},
    {L"This property is not valid here", kLM},
    {L"Lumetra Error", kLM},
    {L"Circular references in StyleTemplates are not allowed", kLM},
    {L"Wrong kind of StyleTemplate parent", kLM},
    {L"Error in reading LMF subdocument", TLMMessageClass::ReadError},
    {L"Invalid value of property %s", kLM},
    {L"RTF must have a single style sheet", kLM},
    {L"Cannot assign StyleTemplate property because MainLMStyle is assigned", kLM},
    {L"Headers/footers must use StyleTemplates of the main document", kLM},
    {L"Headers/footers and main document have mismatched values of UseStyleTemplates and/or "
     L"StyleTemplateInsertMode",
     kLM},
    {L"Error while saving image to DocX", kLM},
};
// Catches a missing or extra row but not two rows swapped: a new message needs its row at the same
// place as its enumerator. The count relies on DocXImageSave being last, so a message added behind
// it must also change LMMessageCount.
static_assert(std::size(kMessages) == LMMessageCount);

const TMessageEntry& Entry(TLMMessage msg) {
  // A negative value becomes a huge index here, so the single upper-bound test covers both ends:
  // -1 and 35 both answer row 25, "Lumetra Error".
  const auto i = static_cast<size_t>(msg);
  return kMessages[i < std::size(kMessages) ? i : static_cast<size_t>(TLMMessage::LumetraError)];
}

}  // namespace

std::wstring_view LMMessageText(TLMMessage msg) { return Entry(msg).Text; }

TLMMessageClass LMMessageClass(TLMMessage msg) { return Entry(msg).Class; }

std::wstring_view LMEngineStringText(TLMEngineString str) {
  static constexpr std::array<std::wstring_view, 2> texts = {L"{p}", L"{P}"};
  const auto index = static_cast<size_t>(str);
  // A value past the table answers an empty view instead of raising.
  return index < texts.size() ? texts[index] : std::wstring_view();
}

std::wstring LMMessage(TLMMessage msg, std::initializer_list<TVarRec> args) {
  const std::wstring_view text = LMMessageText(msg);
  // Texts without placeholders are taken as they are, so a stray "%" could never raise.
  if (text.find(L'%') == std::wstring_view::npos) return std::wstring(text);
  // InvalidCheckpointIndex with the argument 7 gives "Invalid checkpoint index - 7".
  return Format(text, args);
}

void RaiseLMError(TLMMessage msg, std::initializer_list<TVarRec> args) {
  std::wstring text = LMMessage(msg, args);
  switch (LMMessageClass(msg)) {
    case TLMMessageClass::PlainException:
      throw Exception(std::move(text));
    case TLMMessageClass::ReadError:
      throw EReadError(std::move(text));
    case TLMMessageClass::LumetraError:
      break;
  }
  // Reached for LumetraError and for a class value without a case, so no path returns, as
  // [[noreturn]] demands.
  throw ELumetraError(std::move(text));
}

const std::array<const wchar_t*, 10> LMListTypeNames = {
    L"bullet",   L"pic",      L"image-list",         L"1,2,3",         L"a,b,c", L"A,B,C",
    L"i,ii,iii", L"I,II,III", L"image-list counter", L"unicode bullet"};

const std::array<const wchar_t*, 3> LMTabAlignNames = {L"left", L"right", L"center"};

uint16_t LMFClipboardFormat = 0;
uint16_t RTFClipboardFormat = 0;
uint16_t URLClipboardFormat = 0;
uint16_t HTMLClipboardFormat = 0;

void RegisterLMClipboardFormats() {
  // Ids of registered formats lie in 0xC000 to 0xFFFF, so the cast to 16 bits loses nothing.
  // Registering a name again answers the existing id, so the step can repeat after a shut-down and
  // needs no Done.
  LMFClipboardFormat = static_cast<uint16_t>(::RegisterClipboardFormatW(L"Lumetra Format"));
  RTFClipboardFormat = static_cast<uint16_t>(::RegisterClipboardFormatW(L"Rich Text Format"));
  URLClipboardFormat = static_cast<uint16_t>(::RegisterClipboardFormatW(L"UniformResourceLocator"));
  HTMLClipboardFormat = static_cast<uint16_t>(::RegisterClipboardFormatW(L"HTML Format"));
}

}  // namespace lectara
