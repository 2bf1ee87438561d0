// Pictures of items saved beside an export: the file names they get, the format they are
// written in, and the save-image event of the root that may take the work over.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/CLMDataTestHelpers.h"
#include "document/LMGrHandler.h"
#include "platform/Imaging.h"
#include "platform/SysUtils.Paths.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

namespace lectara {
namespace {

// A fresh folder under the temporary folder, removed with what was written into it.
class TTempFolder {
 public:
  // Numbered names are tried until CreateDirectoryW succeeds. It fails for a folder that exists
  // already, so each object gets a new, empty one, and the process id in the name keeps test
  // processes that run side by side apart.
  TTempFolder() {
    wchar_t base[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, base);
    for (int n = 0;; ++n) {
      // The closing backslash belongs to FPath, so a caller appends a bare file name to Path().
      FPath = std::wstring(base) + L"lectara-doc-" + std::to_wstring(::GetCurrentProcessId()) +
              L"-" + std::to_wstring(n) + L"\\";
      if (::CreateDirectoryW(FPath.c_str(), nullptr)) break;
    }
  }
  // RemoveDirectoryW removes an empty folder only, so the files have to go first. Subfolders are
  // not entered: a test that makes one must empty and remove it itself.
  ~TTempFolder() {
    WIN32_FIND_DATAW found;
    HANDLE h = ::FindFirstFileW((FPath + L"*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        // DeleteFileW refuses a read-only file, and Touch can make one, so the attributes are
        // reset first. The search also returns the entries . and .., for which the delete fails
        // and is ignored.
        const std::wstring name = FPath + found.cFileName;
        ::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(name.c_str());
      } while (::FindNextFileW(h, &found));
      ::FindClose(h);
    }
    ::RemoveDirectoryW(FPath.c_str());
  }
  // A copy would delete the folder while the original may still be using it.
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::wstring& Path() const { return FPath; }
  void Touch(const std::wstring& name, bool readOnly = false) const {
    // The stream is a temporary that closes at the end of this statement, so the file is written
    // before its attribute changes.
    std::ofstream(std::filesystem::path(FPath + name)) << "x";
    if (readOnly) ::SetFileAttributesW((FPath + name).c_str(), FILE_ATTRIBUTE_READONLY);
  }

 private:
  std::wstring FPath;
};

// A file shorter than count gives fewer bytes and a missing one gives none, because the vector is
// cut to gcount. A comparison with a signature then fails instead of seeing the zeros the buffer
// started with.
std::vector<uint8_t> FileStart(const std::wstring& fileName, size_t count) {
  std::ifstream in(std::filesystem::path(fileName), std::ios::binary);
  std::vector<uint8_t> bytes(count);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

std::unique_ptr<TBitmap> RedBitmap() {
  auto bitmap = std::make_unique<TBitmap>(4, 3, TPixelFormat::pf24bit);
  // Windows colours hold red in the lowest byte, so 0x0000FF is red.
  bitmap->GetCanvas().GetBrush().SetColor(0x0000FF);
  bitmap->GetCanvas().FillRect(Rect(0, 0, 4, 3));
  return bitmap;
}

// The counter goes in and comes out: the search begins at the number after it and leaves there the
// number that was taken. From 0, an empty folder gives img1 and 1; once img1.jpg exists, the same
// call gives img2 and 2.
TEST(CLMDataPicturesTest, NextFileNameCountsPastExistingAndReadOnlyFiles) {
  TTempFolder folder;
  TCustomLMData data;
  int32_t counter = 0;
  EXPECT_EQ(data.GetNextFileName(L"img", folder.Path(), L".jpg", counter, false),
            folder.Path() + L"img1.jpg");
  EXPECT_EQ(counter, 1);

  folder.Touch(L"img1.jpg");
  counter = 0;
  EXPECT_EQ(data.GetNextFileName(L"img", folder.Path(), L".jpg", counter, false),
            folder.Path() + L"img2.jpg");
  EXPECT_EQ(counter, 2);

  // Overriding takes an existing file, but never a read-only one.
  counter = 0;
  EXPECT_EQ(data.GetNextFileName(L"img", folder.Path(), L".jpg", counter, true),
            folder.Path() + L"img1.jpg");
  folder.Touch(L"img2.jpg", true);
  // Starting from 1, the first candidate is img2.jpg. It is read-only, so it is passed over
  // although overriding is on, and img3.jpg is the answer.
  counter = 1;
  EXPECT_EQ(data.GetNextFileName(L"img", folder.Path(), L".jpg", counter, true),
            folder.Path() + L"img3.jpg");

  // A prefix with a drive colon is a path of its own.
  counter = 0;
  // The folder argument has no part in this result: the prefix brings its own drive and folder,
  // and only the number and extension are added.
  EXPECT_EQ(data.GetNextFileName(folder.Path() + L"pic", L"c:\\unused\\", L".png", counter, false),
            folder.Path() + L"pic1.png");
}

// The three saves share one counter, so the numbers run on across folders and extensions:
// img1.png, img2.jpg, img3.bmp. The same PNG stays a PNG for HTML but turns into a bitmap for RTF.
TEST(CLMDataPicturesTest, HTMLKeepsPicturesItShowsAndConvertsTheRestToJpeg) {
  TTempFolder folder;
  TCustomLMData data;
  auto png = std::make_unique<TPngImage>();
  png->Assign(RedBitmap().get());
  auto bitmap = RedBitmap();
  const std::wstring images = folder.Path() + L"images";
  ASSERT_TRUE(::CreateDirectoryW(images.c_str(), nullptr));

  int32_t counter = 0;
  const std::wstring pngAt =
      data.SavePicture(lmsfHTML, L"images\\img", folder.Path(), counter, false, clNone, *png);
  // The location comes back relative to the export folder and keeps the subfolder given in the
  // prefix.
  EXPECT_EQ(pngAt, L"images\\img1.png");
  const std::wstring jpgAt =
      data.SavePicture(lmsfHTML, L"img", folder.Path(), counter, false, clNone, *bitmap);
  EXPECT_EQ(jpgAt, L"img2.jpg");
  const std::wstring rtfAt =
      data.SavePicture(lmsfRTF, L"img", folder.Path(), counter, false, clNone, *png);
  EXPECT_EQ(rtfAt, L"img3.bmp");

  // The first bytes show which format was really written, whatever the extension says. The file
  // and its subfolder are then removed by hand, since the destructor of TTempFolder deletes files
  // only.
  EXPECT_EQ(FileStart(images + L"\\img1.png", 4), std::vector<uint8_t>({0x89, 'P', 'N', 'G'}));
  ::DeleteFileW((images + L"\\img1.png").c_str());
  ::RemoveDirectoryW(images.c_str());
  EXPECT_EQ(FileStart(folder.Path() + L"img2.jpg", 2), std::vector<uint8_t>({0xFF, 0xD8}));
  EXPECT_EQ(FileStart(folder.Path() + L"img3.bmp", 2), std::vector<uint8_t>({'B', 'M'}));
}

TEST(CLMDataPicturesTest, WithoutAJpegClassHTMLGetsABitmapNamedAsOne) {
  TTempFolder folder;
  TLMGraphicHandler noJpeg;
  noJpeg.RegisterJpegGraphic(nullptr);
  // The pointer is global while noJpeg lives in this test, so the old value must be put back
  // before the test ends, or later code would reach a destroyed handler.
  TLMGraphicHandler* saved = GlobalGraphicHandler;
  GlobalGraphicHandler = &noJpeg;
  TCustomLMData data;
  auto bitmap = RedBitmap();
  int32_t counter = 0;
  std::wstring at;
  try {
    at = data.SavePicture(lmsfHTML, L"img", folder.Path(), counter, false, clNone, *bitmap);
  } catch (...) {
    // An exception must not skip the restoring; it is then thrown on so that the test still fails.
    GlobalGraphicHandler = saved;
    throw;
  }
  GlobalGraphicHandler = saved;
  // The extension follows the format that was written, so the fallback to a bitmap shows in the
  // name as well as in the content.
  EXPECT_EQ(at, L"img1.bmp");
  EXPECT_EQ(FileStart(folder.Path() + L"img1.bmp", 2), std::vector<uint8_t>({'B', 'M'}));
}

TEST(CLMDataPicturesTest, TheRootsSaveImageEventMayTakeOverOrLetTheDefaultRun) {
  TTempFolder folder;
  TLMRootLMData root;
  auto bitmap = RedBitmap();
  int calls = 0;
  // DoDefault arrives as true. A handler that clears it supplies the result through Location and
  // no file is written; one that leaves it alone gets the ordinary save.
  root.Settings().OnSaveImage2 = [&](TCustomLMData*, int32_t ItemNo, TGraphic* Graphic,
                                     TLMSaveFormat, const std::wstring&, const std::wstring&,
                                     int32_t&, std::wstring& Location, bool& DoDefault) {
    ++calls;
    EXPECT_TRUE(DoDefault);
    EXPECT_EQ(ItemNo, 7);
    EXPECT_EQ(Graphic, bitmap.get());
    // Only the first call takes over, so the two equal DoSavePicture calls below cover both
    // outcomes.
    if (calls == 1) {
      Location = L"http://example/pic.png";
      DoDefault = false;
    }
  };
  int32_t counter = 0;
  EXPECT_EQ(root.DoSavePicture(lmsfHTML, &root, 7, L"img", folder.Path(), counter, false, clNone,
                               *bitmap),
            L"http://example/pic.png");
  // A save that was taken over uses up no number, which is why the next one is still img1.
  EXPECT_EQ(counter, 0);
  EXPECT_FALSE(FileExists(folder.Path() + L"img1.jpg"));
  EXPECT_EQ(root.DoSavePicture(lmsfHTML, &root, 7, L"img", folder.Path(), counter, false, clNone,
                               *bitmap),
            L"img1.jpg");
  EXPECT_TRUE(FileExists(folder.Path() + L"img1.jpg"));

  // A bare document is its own root: its default always runs.
  TCustomLMData bare;
  // The counter stands at 1 after the save above, so this is img2. For lmsfDocX the bitmap stays a
  // bitmap, while HTML turned it into a JPEG.
  EXPECT_EQ(bare.DoSavePicture(lmsfDocX, &bare, 0, L"img", folder.Path(), counter, false, clNone,
                               *bitmap),
            L"img2.bmp");
}

// Both functions cut after the last backslash or drive colon, and that character stays with the
// path. So c:b.txt splits into c: and b.txt, and a name ending in a backslash has an empty file
// name.
TEST(CLMDataPicturesTest, PathPartsAndFileAttributes) {
  EXPECT_EQ(ExtractFilePath(L"c:\\a\\b.txt"), L"c:\\a\\");
  EXPECT_EQ(ExtractFilePath(L"b.txt"), L"");
  EXPECT_EQ(ExtractFilePath(L"c:b.txt"), L"c:");
  EXPECT_EQ(ExtractFileName(L"c:\\a\\b.txt"), L"b.txt");
  EXPECT_EQ(ExtractFileName(L"c:b.txt"), L"b.txt");
  EXPECT_EQ(ExtractFileName(L"dir\\"), L"");
  TTempFolder folder;
  EXPECT_FALSE(FileExists(folder.Path()));  // a folder is no file
  EXPECT_FALSE(FileExists(folder.Path() + L"none"));
  folder.Touch(L"plain");
  folder.Touch(L"locked", true);
  EXPECT_TRUE(FileExists(folder.Path() + L"plain"));
  EXPECT_FALSE(FileIsReadOnly(folder.Path() + L"plain"));
  EXPECT_TRUE(FileIsReadOnly(folder.Path() + L"locked"));
  // A missing file is reported as not read-only, without an error.
  EXPECT_FALSE(FileIsReadOnly(folder.Path() + L"none"));
}

}  // namespace
}  // namespace lectara
