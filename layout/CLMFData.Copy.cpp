// The formatted document's selection on the clipboard: LMF, 8-bit and UTF-16 text, the
// selected picture and RTF; and the selection queries that decide what is copied.
#include "layout/CLMFData.h"

#include <climits>
#include <cstring>
#include <functional>

#include "document/LMSavingData.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Clipboard.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "layout/LMBack.h"
#include "platform/Clipbrd.h"
#include "platform/Controls.h"

namespace lectara {

namespace {

// The chosen sub-document that answers for this one, or nullptr.
TCustomLMFormattedData* ChosenFormatted(TCustomLMFormattedData& Data) {
  TCustomLMData* chosen = Data.GetChosenLMData();
  // A document may name itself as the chosen one; answering nullptr then keeps the callers, which
  // forward to the result, from calling themselves endlessly.
  if (!chosen || chosen == &Data) return nullptr;
  return dynamic_cast<TCustomLMFormattedData*>(chosen);
}

// The window of the control that shows the absolute root document; what is put on the
// clipboard belongs to it (with no owner, emptying leaves the clipboard ownerless and
// Windows refuses the data).
HWND ClipboardOwner(TCustomLMFormattedData& Data) {
  TCustomLMData* root = Data.GetAbsoluteRootData();
  TWinControl* control = (root ? root : &Data)->GetParentControl();
  // When the root has no parent control, this document's own control is tried. Its handle is taken
  // only if the window already exists; otherwise the owner is nullptr.
  if (!control) control = Data.GetParentControl();
  return control && control->HandleAllocated() ? control->GetHandle() : nullptr;
}

// The clipboard, open from construction to destruction.
class TOpenClipboard {
 public:
  // The destructor closes the clipboard on every way out of the scope, also when PutBlock raises
  // halfway through a copy.
  explicit TOpenClipboard(HWND owner) { OpenClipboardWithRetries(owner); }
  ~TOpenClipboard() { Clipboard().Close(); }
  TOpenClipboard(const TOpenClipboard&) = delete;
  TOpenClipboard& operator=(const TOpenClipboard&) = delete;
};

// Copies the bytes into a new global block and hands that to the clipboard, which must be open.
// The caller's buffer can go afterwards. A failed allocation raises an error instead of answering
// false, so it ends the whole copy and not just one format.
void PutBlock(uint32_t Format, const void* Bytes, size_t Size) {
  HGLOBAL block = NewClipboardBlock(Bytes, Size);
  if (!block) RaiseLMError(TLMMessage::NoMemory);
  Clipboard().SetAsHandle(Format, block);
}

}  // namespace

// ---- Selection queries ----

bool TCustomLMFormattedData::SelectionExists(bool AllowReset, bool UsePartialSelected) {
  if (TCustomLMFormattedData* chosen = ChosenFormatted(*this))
    return chosen->SelectionExists(AllowReset, UsePartialSelected);
  // While a selection is still being made it may be empty for a moment, so it is reported as empty
  // but not reset.
  if (State.Contains(lmstMakingSelection)) AllowReset = false;
  // An item that is selected only in part counts as a selection whatever the document's own bounds
  // say.
  if (UsePartialSelected && Interaction().FPartialSelectedItem &&
      Interaction().FPartialSelectedItem->PartiallySelected())
    return true;
  int32_t StartNo = -1, EndNo = -1, StartOffs = 0, EndOffs = 0;
  GetSelBounds(StartNo, EndNo, StartOffs, EndOffs, true);
  if (StartNo != -1 && EndNo >= 0 && EndNo < DrawItems->Count() && StartNo < DrawItems->Count()) {
    // Two pairs of bounds are empty: the same place twice, and the end of one draw item with the
    // start of the next on the same line. For example, from the end of draw item 4 to the start of
    // 5 nothing is selected, unless 5 begins a new line: then the break between them counts.
    const bool empty =
        (StartNo == EndNo && StartOffs == EndOffs) ||
        (EndNo == StartNo + 1 && StartOffs >= GetOffsAfterDrawItem(StartNo) &&
         EndOffs <= GetOffsBeforeDrawItem(EndNo) && !DrawItems->Get(EndNo)->FromNewLine);
    if (empty) {
      if (AllowReset) Deselect(Interaction().FPartialSelectedItem, true);
      return false;
    }
  }
  return StartNo != -1 && EndNo != -1;
}

// Finds the one item that the selection covers exactly, and the document that holds it, which may
// be a chosen sub-document. On failure LMData is nullptr and ItemNo is -1.
bool TCustomLMFormattedData::GetSingleSelectedItem(TCustomLMFormattedData*& LMData,
                                                   int32_t& ItemNo) {
  if (TCustomLMFormattedData* chosen = ChosenFormatted(*this))
    return chosen->GetSingleSelectedItem(LMData, ItemNo);
  LMData = nullptr;
  ItemNo = -1;
  int32_t S = -1, E = -1, SO = 0, EO = 0;
  StoreSelBounds(S, E, SO, EO, true);
  if (S < 0 || E < S || E >= GetItemCount()) return false;
  int32_t found = -1;
  if (E == S) {
    // Within one item the selection must reach from offset 0 or less to 1 or more: bounds 7,0 to
    // 7,1 give item 7.
    if (SO <= 0 && EO >= 1) found = S;
  } else if (E == S + 1) {
    // Of two neighbours one must be covered whole and the other only touched at its near edge. If
    // both are covered, neither branch matches and no single item is found.
    if (SO > GetOffsBeforeItem(S) && SO >= GetOffsAfterItem(S) && EO >= GetOffsAfterItem(E))
      found = S + 1;
    else if (SO <= GetOffsBeforeItem(S) && EO < GetOffsAfterItem(E) && EO <= GetOffsBeforeItem(E))
      found = S;
  } else if (E == S + 2) {
    // Both outer items are only touched at their inner edges, so the middle one is the answer: S =
    // 3 and E = 5 give item 4.
    if (SO >= GetOffsAfterItem(S) && EO <= GetOffsBeforeItem(E)) found = S + 1;
  }
  if (found < 0) return false;
  LMData = this;
  ItemNo = found;
  return true;
}

TGraphic* TCustomLMFormattedData::GetSelectedImage() {
  TCustomLMFormattedData* data = nullptr;
  int32_t itemNo = -1;
  if (!GetSingleSelectedItem(data, itemNo)) return nullptr;
  // The item number counts within data, which need not be this document, so the item is looked up
  // there.
  return data->GetItem(itemNo)->AsImage();
}

// Returns the bytes without a terminating zero, unlike WriteText, which adds one for the
// clipboard. The result is empty both without a selection and when saving fails.
TLMRawByteString TCustomLMFormattedData::GetSelTextR(bool Unicode) {
  if (TCustomLMFormattedData* chosen = ChosenFormatted(*this)) return chosen->GetSelTextR(Unicode);
  if (!SelectionExists(false, true)) return {};
  TLMMemoryStream stream;
  if (!SaveTextToStream(std::wstring(), stream, 80, true, true, Unicode, false, 0, true)) return {};
  const auto* bytes = static_cast<const char*>(stream.Memory());
  return TLMRawByteString(bytes, bytes + stream.GetSize());
}

void TCustomLMFormattedData::GetSaveBounds(TLMFSaveScope scope, int32_t& StartItemNo,
                                           int32_t& EndItemNo, int32_t& StartOffs, int32_t& EndOffs,
                                           TLMMultiDrawItemPart*& StartPart,
                                           TLMMultiDrawItemPart*& EndPart,
                                           TCustomLMItemInfo*& SelectedItem) {
  // Only the selection depends on the layout and interaction state kept here; the other scopes are
  // answered by the base class.
  if (scope != lmfss_Selection) {
    TCustomLMData::GetSaveBounds(scope, StartItemNo, EndItemNo, StartOffs, EndOffs, StartPart,
                                 EndPart, SelectedItem);
    return;
  }
  StartPart = nullptr;
  EndPart = nullptr;
  SelectedItem = Interaction().FPartialSelectedItem;
  StoreSelBounds(StartItemNo, EndItemNo, StartOffs, EndOffs, true);
}

void TCustomLMFormattedData::DoCopy() {
  if (TCustomLMFormattedData* root = GetFormattedOtherRoot()) root->DoCopy();
}

bool TCustomLMFormattedData::IsAssignedCopy() {
  TCustomLMFormattedData* root = GetFormattedOtherRoot();
  return root && root->IsAssignedCopy();
}

// ---- Writers: each answers whether a block went onto the open clipboard ----

namespace {

bool WriteLMF(TCustomLMFormattedData& Data, TColor Color, TLMBackground* Background) {
  TLMMemoryStream stream;
  const uint32_t zero = 0;
  // Four bytes are held free at the front for the length, which is known only after saving.
  stream.WriteBuffer(&zero, 4);
  if (!Data.SaveLMFToStream(stream, true, Color, Background, nullptr, true)) return false;
  const int64_t size = stream.GetSize();
  if (size - 4 > INT32_MAX) return false;
  const auto n = static_cast<uint32_t>(size - 4);
  // The length leaves out its own four bytes and is stored lowest byte first: 1000 bytes of LMF
  // give E8 03 00 00 and a block of 1004 bytes.
  const uint8_t length[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                             static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
  std::memcpy(stream.Memory(), length, 4);
  PutBlock(LMFClipboardFormat, stream.Memory(), static_cast<size_t>(size));
  return true;
}

bool WriteText(TCustomLMFormattedData& Data, bool Unicode) {
  if (!Data.SelectionExists(false, true)) return false;
  TLMMemoryStream stream;
  if (!Data.SaveTextToStream(std::wstring(), stream, 80, true, true, Unicode, false, 0, true))
    return false;
  TLMRawByteString text(static_cast<const char*>(stream.Memory()),
                        static_cast<size_t>(stream.GetSize()));
  // Clipboard text ends with a zero character, two bytes wide in UTF-16: "ab" takes 4 bytes there
  // and becomes a block of 6.
  text.append(Unicode ? 2 : 1, '\0');
  PutBlock(Unicode ? CF_UNICODETEXT : CF_TEXT, text.data(), text.size());
  return true;
}

bool WriteImage(TCustomLMFormattedData& Data) {
  TGraphic* G = Data.GetSelectedImage();
  if (!G) return false;
  try {
    Clipboard().Assign(G);
    return true;
  } catch (...) {
    // A picture the clipboard refuses is skipped; the other formats still go.
    return false;
  }
}

bool WriteRTF(TCustomLMFormattedData& Data, TColor Color, TLMBackground* Background) {
  TLMMemoryStream stream;
  TLMRTFSavingData saving{};
  if (!Data.SaveRTFToStream(stream, true, 0, Color, Background, saving, lmrtfdtMain, true, false,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
    return false;
  if (stream.GetSize() == 0) return false;
  PutBlock(RTFClipboardFormat, stream.Memory(), static_cast<size_t>(stream.GetSize()));
  return true;
}

}  // namespace

// ---- Copy operations ----

bool TCustomLMFormattedData::CopyDef(TColor Color, TLMBackground* Background) {
  // Copies the formats that the options ask for. False means that no format was asked for or none
  // was written; a chosen sub-document answers in place of this one, without Color and Background.
  if (TCustomLMFormattedData* chosen = ChosenFormatted(*this))
    return chosen->CopyDef(clNone, nullptr);
  TGraphic* Img = GetSelectedImage();
  const TLMOptions options = GetOptions();
  // With a single picture selected the text options do not count, as no text would be written for
  // it.
  const bool anything =
      (!Img && options.Contains(lmoAutoCopyText)) || options.Contains(lmoAutoCopyLMF) ||
      (!Img && options.Contains(lmoAutoCopyUnicodeText)) || options.Contains(lmoAutoCopyRTF) ||
      options.Contains(lmoAutoCopyImage) || IsAssignedCopy();
  if (!anything) return false;
  // An empty selection is reset and answers true, with the clipboard left as it was.
  if (!SelectionExists(true, true)) return true;
  TOpenClipboard open(ClipboardOwner(*this));
  // Emptied once, before the first writer: each format is then added beside the others, and a
  // later clearing would drop them.
  Clipboard().Clear();
  bool written = false;
  if (IsAssignedCopy()) {
    DoCopy();
    // DoCopy reports nothing back, so an assigned handler is taken to have written something.
    written = true;
  }
  if (options.Contains(lmoAutoCopyLMF)) written |= WriteLMF(*this, Color, Background);
  if (!Img) {
    // On Windows NT the system itself converts UTF-16 clipboard text to 8-bit for programs that
    // ask for it, so one block is enough when both are wanted.
    if (options.Contains(lmoAutoCopyText) &&
        !(WindowsIsNT && options.Contains(lmoAutoCopyUnicodeText)))
      written |= WriteText(*this, false);
    if (options.Contains(lmoAutoCopyUnicodeText)) written |= WriteText(*this, true);
  } else if (options.Contains(lmoAutoCopyImage)) {
    written |= WriteImage(*this);
  }
  if (options.Contains(lmoAutoCopyRTF)) written |= WriteRTF(*this, Color, Background);
  // A selection that reached the clipboard in no format (a picture alone asked for, text
  // selected) answers False: a cut deletes only what was copied.
  return written;
}

// Writes every format regardless of the options and ignores the writers' answers; one that has
// nothing to give, such as WriteImage without a single selected picture, just adds no block.
void TCustomLMFormattedData::Copy(TColor Color, TLMBackground* Background) {
  if (TCustomLMFormattedData* chosen = ChosenFormatted(*this)) {
    chosen->Copy(clNone, nullptr);
    return;
  }
  if (!SelectionExists(true, true)) return;
  TOpenClipboard open(ClipboardOwner(*this));
  Clipboard().Clear();
  DoCopy();
  WriteLMF(*this, Color, Background);
  WriteText(*this, false);
  WriteImage(*this);
  WriteText(*this, true);
  WriteRTF(*this, Color, Background);
}

namespace {

// One format: hands on to the chosen sub-document, then writes with the clipboard open.
void CopyOne(TCustomLMFormattedData& Data, TCustomLMFormattedData* Chosen,
             const std::function<void(TCustomLMFormattedData&)>& Write) {
  TCustomLMFormattedData& target = Chosen ? *Chosen : Data;
  // Tested before opening, so that without a selection the previous clipboard contents survive.
  if (!target.SelectionExists(true, true)) return;
  TOpenClipboard open(ClipboardOwner(target));
  Clipboard().Clear();
  Write(target);
}

}  // namespace

void TCustomLMFormattedData::CopyLMF(TColor Color, TLMBackground* Background) {
  TCustomLMFormattedData* chosen = ChosenFormatted(*this);
  // CopyOne runs the lambda before it returns, so capturing the local variables by reference is
  // sound here.
  CopyOne(*this, chosen, [&](TCustomLMFormattedData& d) {
    chosen ? WriteLMF(d, clNone, nullptr) : WriteLMF(d, Color, Background);
  });
}

void TCustomLMFormattedData::CopyRTF(TColor Color, TLMBackground* Background) {
  TCustomLMFormattedData* chosen = ChosenFormatted(*this);
  CopyOne(*this, chosen, [&](TCustomLMFormattedData& d) {
    chosen ? WriteRTF(d, clNone, nullptr) : WriteRTF(d, Color, Background);
  });
}

void TCustomLMFormattedData::CopyTextA() {
  CopyOne(*this, ChosenFormatted(*this), [](TCustomLMFormattedData& d) { WriteText(d, false); });
}

void TCustomLMFormattedData::CopyTextW() {
  CopyOne(*this, ChosenFormatted(*this), [](TCustomLMFormattedData& d) { WriteText(d, true); });
}

// Without a single selected picture WriteImage adds nothing, and the clipboard stays empty after
// the clearing in CopyOne.
void TCustomLMFormattedData::CopyImage() {
  CopyOne(*this, ChosenFormatted(*this), [](TCustomLMFormattedData& d) { WriteImage(d); });
}

}  // namespace lectara
