// A font nested in a persistent object streams under "Font." as the platform's fonts do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/StreamBytes.h"
#include "platform/Filer.h"
#include "platform/Graphics.h"

using namespace lectara;
using namespace lectara::testing_bytes;

namespace {

class TFontHolder : public TPersistent {
  LECTARA_CLASS(TFontHolder)
 public:
  TFont Font;
  // The getter is const, but reading the holder writes into the font through this pointer, hence
  // the cast.
  TPersistent* GetFont() const { return const_cast<TFont*>(&Font); }
};

TClass TFontHolder::StaticClass() {
  using C = TFontHolder;
  static const TMetaClass meta =
      TMetaClass::Make<C, TPersistent>("TFontHolder", {TPublished<C>::Object("Font", &C::GetFont)});
  return &meta;
}

// Offsets of each name's short-string form in the bytes (npos when absent).
size_t Find(const std::vector<uint8_t>& bytes, const std::string& name) {
  // The short-string form starts with a length byte, so a name is not found as the mere beginning
  // of a longer one.
  const std::vector<uint8_t> needle = Str(name);
  const auto it = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
  return it == bytes.end() ? std::string::npos : static_cast<size_t>(it - bytes.begin());
}

TEST(GraphicsFontStream, WritesThePlatformsPropertiesInOrder) {
  TFontHolder holder;
  holder.Font.SetName(L"Courier New");
  holder.Font.SetHeight(-13);
  holder.Font.SetStyle(TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline});
  TMemoryStream s;
  WritePersistentToStream(s, holder);
  const std::vector<uint8_t> bytes = Bytes(s);

  size_t last = 0;
  bool first = true;
  for (const char* name :
       {"Font.Charset", "Font.Color", "Font.Height", "Font.Name", "Font.Style"}) {
    const size_t at = Find(bytes, name);
    ASSERT_NE(at, std::string::npos) << name;
    // The first name may stand at any offset, 0 included; each later one must come after the one
    // before it.
    if (!first) {
      EXPECT_GT(at, last) << name;
    }
    first = false;
    last = at;
  }
  // Defaults and the derived size stay out.
  for (const char* name : {"Font.Size", "Font.Pitch", "Font.Orientation", "Font.Quality"})
    EXPECT_EQ(Find(bytes, name), std::string::npos) << name;
  // The charset and the colour are stored as identifiers, not numbers. Both still have their
  // initial values here, yet they are written, unlike the properties checked above.
  EXPECT_NE(Find(bytes, "DEFAULT_CHARSET"), std::string::npos);
  EXPECT_NE(Find(bytes, "clWindowText"), std::string::npos);
}

TEST(GraphicsFontStream, RoundTripsEveryProperty) {
  // Values away from the defaults matter: a default may be left out of the stream, and a fresh
  // font would then show it without anything having been read.
  TFontHolder source;
  source.Font.SetName(L"Courier New");
  source.Font.SetHeight(-21);
  source.Font.SetColor(clRed);
  source.Font.SetCharset(238);
  source.Font.SetStyle(TFontStyles{TFontStyle::fsItalic, TFontStyle::fsStrikeOut});
  source.Font.SetPitch(TFontPitch::fpFixed);
  source.Font.SetOrientation(900);
  source.Font.SetQuality(TFontQuality::fqClearType);
  TMemoryStream s;
  WritePersistentToStream(s, source);
  // The target reads from the stream's current position, which the writing left at the end.
  s.SetPosition(0);

  TFontHolder target;
  ReadPersistentFromStream(s, target);
  // The target font starts fresh, so the values compared below must have come from the stream.
  const TFont& f = target.Font;
  EXPECT_EQ(f.GetName(), L"Courier New");
  EXPECT_EQ(f.GetHeight(), -21);
  EXPECT_EQ(f.GetColor(), clRed);
  EXPECT_EQ(f.GetCharset(), 238);
  EXPECT_EQ(f.GetStyle(), (TFontStyles{TFontStyle::fsItalic, TFontStyle::fsStrikeOut}));
  EXPECT_EQ(f.GetPitch(), TFontPitch::fpFixed);
  EXPECT_EQ(f.GetOrientation(), 900);
  EXPECT_EQ(f.GetQuality(), TFontQuality::fqClearType);
}

TEST(GraphicsFontStream, AssignsThroughThePersistentInterface) {
  TFont a;
  a.SetName(L"Arial");
  a.SetColor(clBlue);
  TFont b;
  // The cast makes the call go through the general TPersistent parameter, where the source's real
  // class is known only at run time. A font is accepted there; the brush below raises
  // EConvertError.
  b.Assign(static_cast<const TPersistent*>(&a));
  EXPECT_EQ(b.GetName(), L"Arial");
  EXPECT_EQ(b.GetColor(), clBlue);
  TBrush brush;
  EXPECT_THROW(b.Assign(static_cast<const TPersistent*>(&brush)), EConvertError);
  EXPECT_EQ(GetClass("TFont"), nullptr);  // only registered classes answer by name
  // The kind belongs to the class itself and is answered without registration or an instance.
  EXPECT_TRUE(TBitmap::StaticClass()->IsKind(TClassKind::ckGraphic));
  EXPECT_FALSE(TFont::StaticClass()->IsKind(TClassKind::ckGraphic));
}

}  // namespace
