// What the note tests share: a main document with its own style sheet, notes with text, and
// the LMF bytes of documents.
#pragma once

#include <memory>
#include <string>

#include "document/LMFWriteSupport.h"
#include "printing/LMNote.h"
#include "common/StreamBytes.h"

namespace lectara::notetest {

using lmftest::Bytes;
using lmftest::SaveBytes;
using lmftest::Show;

// A main document (the tree's root) with a style sheet of its own.
struct TMainDoc {
  TMainDoc() { lmftest::SetUnicodeStyles(Sheet, false); }
  TLMStyle Sheet{nullptr};
  lmftest::TTestWriteRoot Doc{&Sheet};
};

// A note of kind T made for Doc, its document holding Text in text style 0; not yet added.
template <class T>
T* NewNote(TCustomLMData& Doc, const std::wstring& Text = L"") {
  auto* note = new T(&Doc);
  if (!Text.empty()) note->GetDocument()->AddNL(Text, 0, 0);
  return note;
}

// Adds a note of kind T with Text to Doc and answers it.
template <class T>
T* AddNote(TCustomLMData& Doc, const std::wstring& Text = L"") {
  T* note = NewNote<T>(Doc, Text);
  Doc.AddItem(L"", note);
  return note;
}

// The bytes of a document's LMF as a nested note document writes it (not as root).
inline std::string BodyBytes(TCustomLMData& Doc) { return SaveBytes(Doc, lmfss_Full, false); }

using testing_bytes::Hex;

// The texts of a document's items, one a line.
inline std::wstring ItemTexts(TCustomLMData& Doc) {
  std::wstring out;
  for (int32_t i = 0; i < Doc.GetItemCount(); ++i) out += Doc.GetItemText(i) + L"\n";
  return out;
}

}  // namespace lectara::notetest
