// The size of raw item text counts characters by the item's encoding.
#include <gtest/gtest.h>

#include "RecordingGraphicInterface.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "styles/LMFuncs.GraphicInterface.h"

using namespace lectara;
using namespace lectara::test;

namespace {

TEST(RawTextExtent, CountsCharactersByTheItemsEncoding) {
  TRecordingGraphicInterface gi;
  gi.Widths[L'w'] = 25;
  TBitmap bitmap(4, 4, TPixelFormat::pf32bit);
  TLMItemOptions unicode;
  unicode.Include(TLMItemOption::lmioUnicode);
  const struct {
    TLMRawByteString Text;
    TLMItemOptions Options;
    int Width;
  } cases[] = {
      {TLMRawByteString("abc"), {}, 30},
      {TLMRawByteString("w"), {}, 25},
      {UnicodeStringToRawBytes(L"wa"), unicode, 35},
      {TLMRawByteString(), unicode, 0},
  };
  for (const auto& c : cases) {
    const TSize size = GetRawTextExtent(c.Text, bitmap.GetCanvas(), c.Options, gi, false);
    EXPECT_EQ(size.cx, c.Width) << c.Text.size();
  }
  // UTF-16 text with an odd byte count has no character count: the Unicode error, as from
  // every count of such text.
  const TLMRawByteString odd = UnicodeStringToRawBytes(L"wa") + TLMRawByteString("x");
  EXPECT_THROW(GetRawTextExtent(odd, bitmap.GetCanvas(), unicode, gi, false), ELumetraError);
}

}  // namespace
