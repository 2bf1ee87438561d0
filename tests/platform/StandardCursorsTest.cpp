// The screen's standard cursor ids answer the system's cursors; the splitters show the size
// cursors of their direction.
#include <gtest/gtest.h>

#include "platform/Forms.h"

namespace lectara {
namespace {

TEST(StandardCursors, NamedIdsAnswerTheSystemCursors) {
  const struct {
    TCursor Id;
    const wchar_t* System;
  } rows[] = {
      {crCross, IDC_CROSS},       {crSizeNESW, IDC_SIZENESW}, {crSizeNS, IDC_SIZENS},
      {crSizeNWSE, IDC_SIZENWSE}, {crSizeWE, IDC_SIZEWE},     {crHSplit, IDC_SIZEWE},
      {crVSplit, IDC_SIZENS},     {crSizeAll, IDC_SIZEALL},
  };
  for (const auto& row : rows) {
    EXPECT_TRUE(Screen.HasCursor(row.Id)) << row.Id;
    EXPECT_EQ(Screen.GetCursors(row.Id), ::LoadCursorW(nullptr, row.System)) << row.Id;
  }
}

}  // namespace
}  // namespace lectara
