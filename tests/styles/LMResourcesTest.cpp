// The library's own resources: cursors installed by a style sheet, the table cursors, and
// the bitmap drawn in place of an unreadable picture.
#include <gtest/gtest.h>

#include "styles/LMStyle.h"

using namespace lectara;

namespace {

TEST(LibraryResources, CursorsAreFoundInTheLibrarysModule) {
  for (const wchar_t* name : {L"LM_JUMP_CURSOR", L"LM_FLIPARROW_CURSOR", L"LM_LAYINGIBEAM_CURSOR",
                              L"LM_SELECTCOL_CURSOR", L"LM_SELECTROW_CURSOR"})
    EXPECT_NE(LoadLMCursor(name), nullptr) << static_cast<const void*>(name);
  EXPECT_EQ(LoadLMCursor(L"LM_NO_SUCH_CURSOR"), nullptr);
}

TEST(LibraryResources, StyleSheetInstallsItsCursors) {
  Screen.SetCursors(crJump, nullptr);
  Screen.SetCursors(crFlipArrow, nullptr);
  Screen.SetCursors(crLayingIBeam, nullptr);
  EXPECT_FALSE(Screen.HasCursor(crJump));
  const TLMStyle sheet(nullptr);
  // The system hand when there is one, else the library's own.
  HCURSOR hand = ::LoadCursorW(nullptr, IDC_HAND);
  EXPECT_EQ(Screen.GetCursors(crJump), hand ? hand : LoadLMCursor(L"LM_JUMP_CURSOR"));
  EXPECT_EQ(Screen.GetCursors(crFlipArrow), LoadLMCursor(L"LM_FLIPARROW_CURSOR"));
  EXPECT_EQ(Screen.GetCursors(crLayingIBeam), LoadLMCursor(L"LM_LAYINGIBEAM_CURSOR"));
  EXPECT_NE(Screen.GetCursors(crLayingIBeam), nullptr);
  // An id with nothing installed answers the arrow.
  EXPECT_EQ(Screen.GetCursors(999), ::LoadCursorW(nullptr, IDC_ARROW));
}

TEST(LibraryResources, InvalidPictureIsTheBadPictureBitmap) {
  TLMStyle sheet(nullptr);
  TPicture& picture = sheet.GetInvalidPicture();
  ASSERT_NE(dynamic_cast<TBitmap*>(picture.GetGraphic()), nullptr);
  EXPECT_EQ(picture.GetWidth(), 20);
  EXPECT_EQ(picture.GetHeight(), 20);
  // The red cross crosses the middle.
  EXPECT_EQ(ColorToRGB(::GetPixel(picture.GetBitmap().GetCanvas().GetHandle(), 10, 10)), 0x0000E0);
  EXPECT_EQ(&sheet.GetInvalidPicture(), &picture);

  TPicture other;
  other.SetGraphic(std::make_unique<TBitmap>(7, 5, TPixelFormat::pf24bit));
  sheet.SetInvalidPicture(&other);
  EXPECT_EQ(&sheet.GetInvalidPicture(), &picture);  // copied into the existing picture
  EXPECT_EQ(picture.GetWidth(), 7);
  EXPECT_EQ(picture.GetHeight(), 5);

  sheet.SetInvalidPicture(nullptr);
  EXPECT_EQ(sheet.GetInvalidPicture().GetWidth(), 20);
}

}  // namespace
