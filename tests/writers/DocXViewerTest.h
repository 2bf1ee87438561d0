// The viewer the DocX writer tests save: a fixed clock (the core properties carry the save
// time) and text styles that hold UTF-16 text, as a DocX export takes them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/SysUtils.DateTime.h"
#include "writers/DocXTestHelpers.h"
#include "writers/LMOOXMLWriter.h"
#include "writers/RTFTestHelpers.h"

namespace lectara::test {

// The package Viewer saves; Result receives the answer (else it must be True).
inline std::string SavedDocX(TLumetra& Viewer, bool SelectionOnly = false, bool* Result = nullptr) {
  TMemoryStream s;
  const bool ok = Viewer.SaveDocXToStream(s, SelectionOnly);
  if (Result)
    *Result = ok;
  else
    EXPECT_TRUE(ok);
  return StreamText(s);
}

// The body as the writer writes it (one document, not a package), its note parts in Saving.
inline std::string DocXBody(TCustomLMData& Data, TLMDocXSavingData& Saving,
                            bool SelectionOnly = false) {
  TMemoryStream s;
  EXPECT_TRUE(Data.SaveOOXMLDocumentToStream(s, L"", SelectionOnly, true, false, false, clNone,
                                             nullptr, &Saving));
  return StreamText(s);
}

class DocXViewerTest : public RTFViewerTest {
 protected:
  DocXViewerTest() {
    SetNowOverride(TDateTime{2026, 12, 12, 12, 0, 0, 0});
    for (int i = 0; i < F.Style->GetTextStyles().Count(); ++i)
      F.Style->GetTextStyles().Items(i)->SetUnicode(true);
  }
  ~DocXViewerTest() override { SetNowOverride(std::nullopt); }
  std::string SaveDocX(bool SelectionOnly = false, bool* Result = nullptr) {
    return SavedDocX(F.V(), SelectionOnly, Result);
  }
  std::string Body(bool SelectionOnly = false) {
    TLMDocXSavingData saving;
    return DocXBody(F.Data(), saving, SelectionOnly);
  }
};

}  // namespace lectara::test
