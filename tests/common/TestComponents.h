// Test fixtures shared by the platform tests: a component with every kind of stream value,
// and a small painted picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Collections.h"
#include "platform/Filer.h"
#include "platform/Graphics.h"
#include "platform/Persistent.h"
#include "platform/Win32.h"

namespace lectara::test {

// Gives streaming code objects to write out and read back. Each class's StaticClass ties property
// names to getters and setters in a table, and a TTestComponent nests a font and a collection of
// TTestItem, so one component covers a contained object, a list and plain values. Extra and Blob
// are in no table and pass through DefineProperties instead. Loaded records how it was called, for
// tests to look at afterwards.
enum class TShade : uint8_t { shLight, shMedium, shDark };
LECTARA_ENUM_NAMES(TShade, "shLight", "shMedium", "shDark")
enum class TMark : uint8_t { mkBold, mkItalic, mkUnder };
LECTARA_ENUM_NAMES(TMark, "mkBold", "mkItalic", "mkUnder")
using TMarks = TSet<TMark>;

class TTestFont : public TPersistent {
  LECTARA_CLASS(TTestFont)
 public:
  std::wstring Name = L"Arial";
  int32_t Size = 10;
  // The literal is above the signed 32-bit maximum, hence the cast; the stored number is negative.
  int32_t Color = static_cast<int32_t>(0xFF000008);
  uint8_t Charset = 1;
  const std::wstring& GetName() const { return Name; }
  void SetName(const std::wstring& v) { Name = v; }
  int32_t GetSize() const { return Size; }
  void SetSize(int32_t v) { Size = v; }
  int32_t GetColor() const { return Color; }
  void SetColor(int32_t v) { Color = v; }
  uint8_t GetCharset() const { return Charset; }
  void SetCharset(uint8_t v) { Charset = v; }
};

inline TClass TTestFont::StaticClass() {
  using C = TTestFont;
  using P = TPublished<C>;
  // The trailing 10, colour and 1 repeat the field initialisers of Size, Color and Charset; change
  // both places together.
  static const TMetaClass meta = TMetaClass::Make<C, TPersistent>(
      "TTestFont",
      {P::Str("Name", &C::GetName, &C::SetName), P::Int("Size", &C::GetSize, &C::SetSize, 10),
       P::Color("Color", &C::GetColor, &C::SetColor, static_cast<int32_t>(0xFF000008)),
       P::Charset("Charset", &C::GetCharset, &C::SetCharset, 1)});
  return &meta;
}

class TTestItem : public TCollectionItem {
  LECTARA_CLASS(TTestItem)
 public:
  using TCollectionItem::TCollectionItem;
  int32_t Number = 0;
  std::wstring Text;
  TShade Shade = TShade::shLight;
  TMarks Marks;
  double Ratio = 0;
  int64_t Big = 0;
  bool Enabled = true;
  int16_t Cursor = 0;
  int32_t GetNumber() const { return Number; }
  void SetNumber(int32_t v) { Number = v; }
  const std::wstring& GetText() const { return Text; }
  void SetText(const std::wstring& v) { Text = v; }
  TShade GetShade() const { return Shade; }
  void SetShade(TShade v) { Shade = v; }
  TMarks GetMarks() const { return Marks; }
  void SetMarks(TMarks v) { Marks = v; }
  double GetRatio() const { return Ratio; }
  void SetRatio(double v) { Ratio = v; }
  int64_t GetBig() const { return Big; }
  void SetBig(int64_t v) { Big = v; }
  bool GetEnabled() const { return Enabled; }
  void SetEnabled(bool v) { Enabled = v; }
  int16_t GetCursor() const { return Cursor; }
  void SetCursor(int16_t v) { Cursor = v; }
};

inline TClass TTestItem::StaticClass() {
  using C = TTestItem;
  using P = TPublished<C>;
  // A function-local static, so the table is built on the first call and each later call returns
  // the same address.
  static const TMetaClass meta = TMetaClass::Make<C, TCollectionItem>(
      "TTestItem",
      {P::Int("Number", &C::GetNumber, &C::SetNumber, 0), P::Str("Text", &C::GetText, &C::SetText),
       P::Enum("Shade", &C::GetShade, &C::SetShade, TShade::shLight),
       P::Set("Marks", &C::GetMarks, &C::SetMarks), P::Float("Ratio", &C::GetRatio, &C::SetRatio),
       P::Int64("Big", &C::GetBig, &C::SetBig),
       P::Bool("Enabled", &C::GetEnabled, &C::SetEnabled, true),
       P::Cursor("Cursor", &C::GetCursor, &C::SetCursor, 0)});
  return &meta;
}

class TTestComponent : public TComponent {
  LECTARA_CLASS(TTestComponent)
 public:
  // Items receives this while the component is still under construction: the base and Font exist
  // by then, but Value, Blob and the fields after them do not.
  explicit TTestComponent(TComponent* owner)
      : TComponent(owner), Items(this, TTestItem::StaticClass()) {}
  TTestFont Font;
  TOwnedCollection Items;
  int32_t Value = 0;
  int32_t Extra = 0;
  std::vector<uint8_t> Blob;
  int LoadedCalls = 0;
  bool StateLoadingInLoaded = false;

  // Points into the component itself, so the caller must not delete it or keep it beyond the
  // component's life. The cast lets a const getter hand out an object that can be changed.
  TPersistent* GetFont() const { return const_cast<TTestFont*>(&Font); }
  TPersistent* GetItems() const { return const_cast<TOwnedCollection*>(&Items); }
  int32_t GetValue() const { return Value; }
  void SetValue(int32_t v) {
    // Gives tests a setter that fails: 666 throws before the assignment, so Value keeps its former
    // number.
    if (v == 666) throw EConvertError("bad value");
    Value = v;
  }
  // Only -1 counts as not stored; the initial 0 does count.
  bool IsValueStored() const { return Value != -1; }

  void DefineProperties(TFiler& filer) override {
    filer.DefineProperty(
        "Extra", [this](TReader& r) { Extra = r.ReadInteger(); },
        [this](TWriter& w) { w.WriteInteger(Extra); }, Extra != 0);
    filer.DefineBinaryProperty(
        "Blob",
        [this](TStream& s) {
          // The blob carries no length of its own: a stream of 3 bytes gives a Blob of 3, and an
          // empty one clears it without a read.
          Blob.resize(static_cast<size_t>(s.GetSize()));
          if (!Blob.empty()) s.ReadBuffer(Blob.data(), static_cast<int64_t>(Blob.size()));
        },
        [this](TStream& s) { s.WriteBuffer(Blob.data(), static_cast<int64_t>(Blob.size())); },
        !Blob.empty());
  }
  void GetChildren(const TGetChildProc& proc, TComponent* root) override {
    // Children are reported only when this component is itself the root; for another root, nothing
    // is.
    if (root != this) return;
    for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
  }
  void Loaded() override {
    // Sampled before the base call, which may change the state.
    StateLoadingInLoaded = ComponentState().Contains(TComponentStateFlag::csLoading);
    TComponent::Loaded();
    ++LoadedCalls;
  }
};

inline TClass TTestComponent::StaticClass() {
  using C = TTestComponent;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TComponent>(
      "TTestComponent", {P::Object("Font", &C::GetFont), P::Object("Items", &C::GetItems),
                         P::Int("Value", &C::GetValue, &C::SetValue).StoredBy(&C::IsValueStored)});
  return &meta;
}

// A 6x4 picture: left half red, right half blue, the top-left pixel green.
inline void Paint(TBitmap& bmp) {
  TCanvas& c = bmp.GetCanvas();
  c.GetBrush().SetColor(clRed);
  // The right and bottom edges are exclusive: this covers columns 0 to 2, the blue one 3 to 5.
  // Both fills must precede the green pixel, or the red would cover it.
  c.FillRect(Rect(0, 0, 3, 4));
  c.GetBrush().SetColor(clBlue);
  c.FillRect(Rect(3, 0, 6, 4));
  ::SetPixel(c.GetHandle(), 0, 0, RGB(0, 255, 0));
}

}  // namespace lectara::test
