// Reading what other programs put on the clipboard: text, file lists and descriptors bounded by
// their blocks, pictures loaded as copies that leave no GDI object behind, and mutants of valid
// blocks through every block reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/GdiObjects.h"
#include "common/HostileInput.h"
#include "platform/Clipbrd.h"
#include "platform/Graphics.h"

namespace lectara {
namespace {

// The bytes are copied as they lie in memory, which on Windows is low byte first: 1 becomes 01 00
// 00 00. The string has a fixed length of 4, so its zero bytes are kept when blocks are joined.
std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

// Two bytes are taken per unit, which holds for the 2-byte wchar_t of Windows. No zero is added: a
// caller that wants a terminated block must put it into w or append it.
std::string Wide(const std::wstring& w) {
  return std::string(reinterpret_cast<const char*>(w.data()), w.size() * 2);
}

// A DROPFILES block: the header with the list's offset and the wide flag, then the list.
std::string DropBlock(const std::string& list, bool wide, uint32_t offset = 20) {
  // Five 4-byte fields make the 20-byte header, so the default offset of 20 points at the first
  // byte behind it. Another offset changes only the field: the list still follows the header
  // directly.
  std::string b = Le32(offset) + Le32(0) + Le32(0) + Le32(0) + Le32(wide ? 1 : 0);
  return b + list;
}

// Every name gets its own zero unit and one more ends the list. One name such as C:\a.png gives 8
// + 1 + 1 = 10 units, or 20 bytes. An empty name would read as the list's end, so callers pass
// none.
std::string WideList(const std::vector<std::wstring>& names) {
  std::string list;
  for (const std::wstring& n : names) list += Wide(n + L'\0');
  return list + Wide(std::wstring(1, L'\0'));
}

// A FILEGROUPDESCRIPTORW block of Count records, the first named Name, cut to Size bytes.
std::string DescriptorBlock(uint32_t Count, const std::wstring& Name, size_t Size = 4 + 592) {
  // Each record is 592 bytes: 72 bytes of other fields and a name of 260 units, or 520 bytes. With
  // the 4-byte count in front, a block of one record is 596 bytes. Count is only written into the
  // front field; one record is built whatever it says.
  std::string b = Le32(Count) + std::string(72, '\0');
  std::wstring name = Name;
  // A short name is padded with zeros up to the field's end. A name of exactly 260 units fills the
  // field and leaves no zero, which one of the cases below needs.
  name.resize(260, L'\0');
  b += Wide(name);
  b.resize(Size, '\0');
  return b;
}

// Blocks with a zero inside are built with an explicit length, because a plain literal would end
// at that zero and the bytes behind it would never reach the reader.
TEST(ClipboardBlocks, TextEndsAtItsZeroOrTheBlocksEnd) {
  struct TCase {
    std::string Block;
    std::string Text;
  } const cases[] = {
      {std::string("abc\0def", 7), "abc"},
      {"no zero byte", "no zero byte"},
      {"", ""},
      {std::string("\0", 1), ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(TextOfBlock(c.Block), c.Text);
}

// The first block has 5 bytes: two whole units and one spare byte that must not become a
// character. The last has a single byte, so there is no whole unit and the text is empty.
TEST(ClipboardBlocks, UnicodeTextKeepsWholeUnitsUpToTheFirstZero) {
  struct TCase {
    std::string Block;
    std::wstring Text;
  } const cases[] = {
      {Wide(L"h\u00e9") + "x", L"h\u00e9"},  // odd size: the last byte is no unit
      {Wide(std::wstring(L"ab\0cd", 5)), L"ab"},
      {Wide(L"no zero"), L"no zero"},
      {"x", L""},
  };
  for (const TCase& c : cases) EXPECT_EQ(UnicodeTextOfBlock(c.Block), c.Text);
}

// The size limit is tested from both sides: 596 bytes hold one record and are taken, 595 are
// refused. The count of 2^31 is chosen for its product: 2^31 times 592 is 0 in 32 bits, so a size
// check done in that width would let it pass.
TEST(ClipboardBlocks, ADescriptorIsTakenOnlyWhenItsRecordsAreInsideTheBlock) {
  struct TCase {
    const char* Name;
    std::string Block;
    bool Taken;
    std::wstring FileName;
  } const cases[] = {
      {"one record", DescriptorBlock(1, L"Example page.url"), true, L"Example page.url"},
      {"count 0", DescriptorBlock(0, L"Example page.url"), false, L""},
      {"count 2^31", DescriptorBlock(0x80000000u, L"Example page.url"), false, L""},
      {"80-byte block", DescriptorBlock(1, L"Example page.url", 80), false, L""},
      {"record cut short", DescriptorBlock(1, L"Example page.url", 4 + 591), false, L""},
      {"name of 260 units, no zero", DescriptorBlock(1, std::wstring(260, L'n')), true,
       std::wstring(260, L'n')},
  };
  for (const TCase& c : cases) {
    std::wstring name;
    // The name is compared only when the descriptor is taken; after a refusal, what the output
    // string holds is left open.
    EXPECT_EQ(FirstDescriptorFileName(c.Block, name), c.Taken) << c.Name;
    if (c.Taken) {
      EXPECT_EQ(name, c.FileName) << c.Name;
    }
  }
}

// A name counts only if its zero lies inside the block, and names complete before the cut are
// kept: of the 13 units of the "unterminated after one" case, the first 9 give C:\a.png and the
// last 4 give nothing. The odd case has 17 bytes, which is 8 units without a zero and one spare
// byte. The narrow list is 19 bytes as written, and its length of 20 also takes in the literal's
// own zero.
TEST(ClipboardBlocks, FileListsAreBoundedByTheBlock) {
  struct TCase {
    const char* Name;
    std::string Block;
    std::vector<std::wstring> Names;
  } const cases[] = {
      {"wide", DropBlock(WideList({L"C:\\a.png", L"C:\\b c.bmp"}), true),
       {L"C:\\a.png", L"C:\\b c.bmp"}},
      {"narrow", DropBlock(std::string("C:\\a.png\0C:\\b.bmp\0\0", 20), false),
       {L"C:\\a.png", L"C:\\b.bmp"}},
      {"offset past the block", DropBlock(WideList({L"C:\\a.png"}), true, 4000), {}},
      {"offset at the block's end", DropBlock("", true, 20), {}},
      {"header cut short", DropBlock("", true).substr(0, 19), {}},
      {"unterminated wide name", DropBlock(Wide(L"C:\\a.png"), true), {}},
      {"unterminated after one", DropBlock(Wide(std::wstring(L"C:\\a.png\0C:\\b", 13)), true),
       {L"C:\\a.png"}},
      {"unterminated narrow name", DropBlock("C:\\a.png", false), {}},
      {"wide flag on an odd size", DropBlock(WideList({L"C:\\a.png"}).substr(0, 17), true), {}},
      {"devices listed too", DropBlock(WideList({L"\\\\.\\PhysicalDrive0", L"C:\\ok.png"}), true),
       {L"\\\\.\\PhysicalDrive0", L"C:\\ok.png"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(DropFileNames(c.Block), c.Names) << c.Name;
}

TEST(ClipboardBlocks, DevicePathsAreToldFromFiles) {
  const std::wstring devices[] = {L"\\\\.\\PhysicalDrive0", L"C:\\x\\CON", L"nul.txt", L"COM1",
                                  L"\\\\?\\GLOBALROOT\\Device\\Null"};
  const std::wstring files[] = {L"C:\\ok.png", L"\\\\?\\C:\\long.png",
                                L"\\\\?\\UNC\\server\\share\\p.png", L"\\\\server\\share\\q.png",
                                L"C:\\console.txt"};
  for (const std::wstring& d : devices) EXPECT_TRUE(IsDevicePath(d)) << d;
  for (const std::wstring& f : files) EXPECT_FALSE(IsDevicePath(f)) << f;
}

// The block comes to about 3 MB. Only the number of names is compared, so the test is about a long
// list being read to its end, not about the text of each name.
TEST(ClipboardBlocks, AHundredThousandNamesAreRead) {
  std::vector<std::wstring> names;
  for (int i = 0; i < 100000; ++i) names.push_back(L"C:\\p\\" + std::to_wstring(i) + L".png");
  EXPECT_EQ(DropFileNames(DropBlock(WideList(names), true)).size(), names.size());
}

TEST(ClipboardBlocks, MutantsOfValidBlocksStayInsideThem) {
  // The variable replaces the default of 300 for a longer sweep. Text that is not a number becomes
  // 0 through atoi.
  const int count = std::getenv("LECTARA_PASTE_SWEEP") ? std::atoi(std::getenv("LECTARA_PASTE_SWEEP")) : 300;
  // There is one valid block for each kind of reader, but every mutant goes through all four
  // readers, so each one also meets blocks laid out for another.
  const std::string valid[] = {
      DropBlock(WideList({L"C:\\a.png", L"D:\\pictures\\b.jpg"}), true),
      DropBlock(std::string("C:\\a.png\0C:\\b.bmp\0\0", 20), false),
      DescriptorBlock(1, L"Lectara home.url"),
      Wide(L"clipboard text\r\nsecond line") + std::string(2, '\0'),
  };
  struct TNothingEscapes {};
  test::THostileReads<TNothingEscapes> reads("clipboard blocks");
  for (const std::string& v : valid) {
    test::ForEachMutant(test::TBytes(v.begin(), v.end()), 77, count,
                        [&](const std::string& how, const test::TBytes& b) {
                          // Each mutant in a block of its own size: a read past it is caught.
                          std::unique_ptr<char[]> exact(new char[b.size() + 1]);
                          // An empty vector may return a null pointer from data(), and memcpy must
                          // not be given one even for a length of 0.
                          if (!b.empty()) std::memcpy(exact.get(), b.data(), b.size());
                          const std::string_view block(exact.get(), b.size());
                          test::RunWithoutLeaks(reads, how, 1u << 26, [&] {
                            (void)DropFileNames(block);
                            // The results are dropped, because a mutant has no expected reading.
                            // What counts is how the calls behave while they run.
                            std::wstring name;
                            (void)FirstDescriptorFileName(block, name);
                            (void)UnicodeTextOfBlock(block);
                            (void)TextOfBlock(block);
                          });
                        });
  }
  // The same object collects over all blocks and mutants, so the verdict comes once, after the
  // whole sweep.
  EXPECT_EQ(reads.Failures(), 0);
}

// The system may round a global block up, so its size can exceed the 3 bytes asked for. That is
// why the test checks for at least 3 and compares only the first 3.
TEST(ClipboardBlocks, GlobalBlockBytesAreTheWholeBlock) {
  HGLOBAL block = NewClipboardBlock("abc", 3);
  ASSERT_NE(block, nullptr);
  const std::string bytes = GlobalBlockBytes(block);
  EXPECT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes.substr(0, 3), "abc");
  ::GlobalFree(block);
  EXPECT_TRUE(GlobalBlockBytes(nullptr).empty());
}

// ---- Pictures ----

TEST(ClipboardPictures, ABitmapLoadsACopyWithItsPaletteAndSavesOneTheReceiverFrees) {
  // The count is taken before anything is made, and the inner braces destroy both bitmaps before
  // it is taken again. Without them the bitmaps' own objects would still be counted at the end.
  const size_t before = test::GdiObjectCount();
  {
    TBitmap source(7, 5, TPixelFormat::pf24bit);
    source.GetCanvas().GetBrush().SetColor(static_cast<TColor>(0x0000FF));
    source.GetCanvas().FillRect(TRect{0, 0, 7, 5});
    // Both are filled in by the save. The palette may stay null, so it is checked before it is
    // freed, while the bitmap handle is required.
    HANDLE data = nullptr;
    HPALETTE palette = nullptr;
    SaveBitmapToClipboardFormat(source, data, palette);
    ASSERT_NE(data, nullptr);
    // A palette of the receiver's, which the copy takes a copy of.
    struct {
      // LOGPALETTE declares a single entry at its end. This struct has the same start with room
      // for two, so it can be passed under that type with a count of 2.
      WORD Version, Count;
      PALETTEENTRY Entries[2];
    } log{0x300, 2, {{0, 0, 255, 0}, {255, 255, 255, 0}}};
    HPALETTE given = ::CreatePalette(reinterpret_cast<LOGPALETTE*>(&log));
    TBitmap loaded;
    LoadBitmapFromClipboardFormat(loaded, data, given);
    // The loaded bitmap is a copy: the given objects are the caller's to free.
    ::DeleteObject(data);
    ::DeleteObject(given);
    if (palette) ::DeleteObject(palette);
    ASSERT_EQ(loaded.GetWidth(), 7);
    ASSERT_EQ(loaded.GetHeight(), 5);
    EXPECT_NE(loaded.GetPalette(), nullptr);
    // The pixels are read after the given handles were deleted, so a bitmap that still leaned on
    // them would fail here. Bytes are in blue, green, red order, so the red fill puts 0xFF at
    // index 2 and 0 at index 0.
    const TBGRAPixels pixels = loaded.ToPixels();
    EXPECT_EQ(pixels.Bits[2], 0xFF);  // red
    EXPECT_EQ(pixels.Bits[0], 0x00);
  }
  EXPECT_EQ(test::GdiObjectCount(), before);
}

TEST(ClipboardPictures, JunkHandlesLoadNothingAndLeaveNoObject) {
  const size_t before = test::GdiObjectCount();
  {
    HPEN pen = ::CreatePen(PS_SOLID, 1, 0);
    HGLOBAL tiny = NewClipboardBlock("xy", 2);
    // The block itself is well formed, but its metafile field holds the pen, so the size and the
    // mapping mode give no reason to refuse it. The next block has the right size too, with a mode
    // of 99 and no metafile.
    METAFILEPICT junk{MM_ANISOTROPIC, 100, 100, reinterpret_cast<HMETAFILE>(pen)};
    HGLOBAL junkPict = NewClipboardBlock(&junk, sizeof(junk));
    METAFILEPICT badMode{99, 100, 100, nullptr};
    HGLOBAL badPict = NewClipboardBlock(&badMode, sizeof(badMode));
    struct TCase {
      const char* Name;
      bool Metafile;
      uint32_t Format;
      HANDLE Data;
    } const cases[] = {
        {"bitmap: a pen", false, CF_BITMAP, pen},
        {"bitmap: no handle", false, CF_BITMAP, nullptr},
        {"bitmap: a memory block", false, CF_BITMAP, tiny},
        {"metafile: a 2-byte block", true, CF_METAFILEPICT, tiny},
        {"metafile: a pen as its metafile", true, CF_METAFILEPICT, junkPict},
        {"metafile: no mapping mode", true, CF_METAFILEPICT, badPict},
        {"metafile: a pen as an enhanced one", true, CF_ENHMETAFILE, pen},
    };
    for (const TCase& c : cases) {
      // New objects for each case mean that the check for emptiness below can't be met or spoiled
      // by an earlier case.
      TBitmap bitmap;
      TMetafile metafile;
      if (c.Metafile)
        EXPECT_THROW(LoadMetafileFromClipboardFormat(metafile, c.Format, c.Data), EInvalidGraphic)
            << c.Name;
      else
        EXPECT_THROW(LoadBitmapFromClipboardFormat(bitmap, c.Data, nullptr), EInvalidGraphic)
            << c.Name;
      EXPECT_TRUE(bitmap.GetEmpty() && metafile.GetEmpty()) << c.Name;
    }
    ::GlobalFree(tiny);
    ::GlobalFree(junkPict);
    ::GlobalFree(badPict);
    ::DeleteObject(pen);
  }
  EXPECT_EQ(test::GdiObjectCount(), before);
}

TEST(ClipboardPictures, AnOversizedBitmapIsRefused) {
  // 20,000 by 20,000 pixels: more than a picture may hold. A monochrome bitmap of that size
  // is 50 MB, which GDI makes.
  HBITMAP huge = ::CreateBitmap(20000, 20000, 1, 1, nullptr);
  // Without the skip a null handle would go to the loader, which raises the same exception for it,
  // and the test would pass without trying the size.
  if (!huge) GTEST_SKIP() << "GDI makes no bitmap of that size here";
  TBitmap loaded;
  EXPECT_THROW(LoadBitmapFromClipboardFormat(loaded, huge, nullptr), EInvalidGraphic);
  EXPECT_TRUE(loaded.GetEmpty());
  ::DeleteObject(huge);
}

TEST(ClipboardPictures, AMetafilePictureLoadsAtItsSuggestedSizeAndSavesAnEnhancedCopy) {
  const size_t before = test::GdiObjectCount();
  {
    // A Windows metafile drawing a rectangle, as a program puts it on the clipboard.
    HDC rec = ::CreateMetaFileW(nullptr);
    ::Rectangle(rec, 0, 0, 100, 50);
    HMETAFILE wmf = ::CloseMetaFile(rec);
    ASSERT_NE(wmf, nullptr);
    // With MM_ANISOTROPIC the suggested size is in hundredths of a millimetre: 2540 by 1270 is
    // 25.4 by 12.7 mm. The checks below allow a difference of 2, or 0.02 mm.
    METAFILEPICT pict{MM_ANISOTROPIC, 2540, 1270, wmf};
    HGLOBAL block = NewClipboardBlock(&pict, sizeof(pict));
    TMetafile loaded;
    LoadMetafileFromClipboardFormat(loaded, CF_METAFILEPICT, block);
    EXPECT_NEAR(loaded.GetMMWidth(), 2540, 2);
    EXPECT_NEAR(loaded.GetMMHeight(), 1270, 2);
    EXPECT_FALSE(loaded.GetEmpty());
    ::GlobalFree(block);
    ::DeleteMetaFile(wmf);

    // The block and the Windows metafile are already freed, so the save has to work from what the
    // loaded picture holds itself.
    HENHMETAFILE data = SaveMetafileToClipboardFormat(loaded);
    ASSERT_NE(data, nullptr);
    // The handle must differ from the picture's own, because the test deletes it as the receiver
    // would while the picture still exists.
    EXPECT_NE(data, loaded.GetHandle());
    TMetafile again;
    LoadMetafileFromClipboardFormat(again, CF_ENHMETAFILE, data);
    EXPECT_FALSE(again.GetEmpty());
    ::DeleteEnhMetaFile(data);
  }
  EXPECT_EQ(test::GdiObjectCount(), before);
}

}  // namespace
}  // namespace lectara
