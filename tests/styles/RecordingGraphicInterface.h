// A graphic interface without fonts or devices: fixed character widths, a clip region kept
// as rectangles, and a record of the calls, so the base class's own operations are testable.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "foundation/LMUni.h"
#include "styles/LMGrIn.h"

namespace lectara::test {

// Glyph data that counts its live instances, to see that callers free it.
class TCountedGlyphData : public TCustomLMGlyphDXData {
 public:
  // One counter serves the whole program, and nothing here sets it back to 0. The base destructor
  // is virtual, so an instance freed through a base-class pointer is counted out as well.
  static inline int Live = 0;
  TCountedGlyphData() { ++Live; }
  ~TCountedGlyphData() override { --Live; }
};

// Sets the two Windows-version flags for one scope.
class TWindowsVersionScope {
 public:
  // The old flags are saved before the body overwrites them. The destructor puts them back, also
  // when a test leaves by an exception or an early return, and nested scopes unwind in reverse
  // order.
  TWindowsVersionScope(bool nt, bool vista) : FNT(WindowsIsNT), FVista(WindowsIsVistaOrLater) {
    WindowsIsNT = nt;
    WindowsIsVistaOrLater = vista;
  }
  ~TWindowsVersionScope() {
    WindowsIsNT = FNT;
    WindowsIsVistaOrLater = FVista;
  }

 private:
  bool FNT, FVista;
};

// The fields are public: a test sets widths, coordinates, the transform and failure switches
// first, then reads the records. Nothing clears a record between calls. Alignment, character extra
// and font are kept per canvas, while the pen position, transform, window and clip are single
// values shared by whatever canvases are passed.
class TRecordingGraphicInterface : public TLMGraphicInterface {
 public:
  using TLMGraphicInterface::ApplyCharExtraToDX;
  using TLMGraphicInterface::GetCharExtraWidthDelta;

  // ---- Measuring: every character is DefaultWidth wide unless Widths says otherwise. ----
  std::map<wchar_t, int> Widths;
  int DefaultWidth = 10;
  int Height = 16;
  int BasicCalls = 0;
  // Byte text measured one character at a time is not listed here; it shows up in BasicCalls
  // alone.
  std::wstring SingleCharacterMeasures;  // the characters measured alone, in order

  // Uses find, not the index operator, which would insert a width of 0 for an unlisted character.
  int WidthOf(wchar_t ch) const {
    auto it = Widths.find(ch);
    return it == Widths.end() ? DefaultWidth : it->second;
  }
  // The index counts characters, not bytes. Byte text goes through unsigned char so that 0xA0
  // becomes character 0xA0 and not a sign-extended value; no code page is applied, so its width is
  // looked up under the byte value.
  wchar_t CharAt(const void* Str, bool Unicode, int i) const {
    return Unicode ? static_cast<const wchar_t*>(Str)[i]
                   : static_cast<wchar_t>(static_cast<const unsigned char*>(Str)[i]);
  }

  // The width is a plain sum without kerning, so tests can add it up by hand. Empty text is 0 wide
  // but still Height high.
  TSize TextSizeBasic(TCanvas&, const void* Str, int Length, bool Unicode, bool) override {
    ++BasicCalls;
    if (Length == 1 && Unicode) SingleCharacterMeasures += CharAt(Str, Unicode, 0);
    int w = 0;
    for (int i = 0; i < Length; ++i) w += WidthOf(CharAt(Str, Unicode, i));
    return {w, Height};
  }

  // PCoords receives running right edges for the characters that fit; later entries stay
  // untouched. With widths of 10, three characters and MaxExtent 25, it gets 10 and 20, Fit is 2
  // and Size.cx is 20, the width of the fitted part.
  void GetTextExtentExPoint(TCanvas&, const void* Str, int Length, int MaxExtent, bool Unicode,
                            bool, int32_t* PCoords, int& Fit, TSize& Size) override {
    int w = 0;
    Fit = Length;
    for (int i = 0; i < Length; ++i) {
      int next = w + WidthOf(CharAt(Str, Unicode, i));
      // A character that ends exactly at MaxExtent still fits.
      if (next > MaxExtent) {
        Fit = i;
        break;
      }
      w = next;
      if (PCoords) PCoords[i] = w;
    }
    Size = {w, Height};
  }

  // ---- Glyph data: advances are the widths; coordinates left to right unless Coords
  // gives them for the first characters (to model reordered text). ----
  std::vector<std::pair<int, int>> Coords;
  struct GlyphCall {
    TCanvas* canvas;
    int spaceCount, extra;
    bool needDX, needCoords;
    int leftNoExp, rightNoExp;
  };
  std::vector<GlyphCall> GlyphCalls;

  // SpaceCount and ExtraSpaceWidth are recorded but do not widen the advances. PDX is filled even
  // when NeedDX is false, whereas PXL and PXR stay empty unless NeedCoords is set.
  std::unique_ptr<TCustomLMGlyphDXData> GetGlyphDX(TCanvas& Canvas, const void* Str, int Length,
                                                   int SpaceCount, int ExtraSpaceWidth,
                                                   bool Unicode, bool, bool NeedDX, bool NeedCoords,
                                                   int LeftNoExpIndex,
                                                   int RightNoExpIndex) override {
    GlyphCalls.push_back({&Canvas, SpaceCount, ExtraSpaceWidth, NeedDX, NeedCoords, LeftNoExpIndex,
                          RightNoExpIndex});
    auto data = std::make_unique<TCountedGlyphData>();
    int x = 0;
    for (int i = 0; i < Length; ++i) {
      int w = WidthOf(CharAt(Str, Unicode, i));
      data->PDX.push_back(w);
      if (NeedCoords) {
        // x advances by the widths even where Coords supplies the position. With Coords holding
        // only (20, 30) and two characters 10 wide, the first lies at 20 to 30 and the second at
        // 10 to 20.
        if (i < static_cast<int>(Coords.size())) {
          data->PXL.push_back(Coords[i].first);
          data->PXR.push_back(Coords[i].second);
        } else {
          data->PXL.push_back(x);
          data->PXR.push_back(x + w);
        }
      }
      x += w;
    }
    return data;
  }

  // Drawn and DrawnOn grow together, so equal indexes describe the same call.
  std::vector<std::string> Drawn;  // "TextOut" / "TextOutWithDX" with the canvas
  std::vector<TCanvas*> DrawnOn;
  bool ThrowOnDraw = false;
  void TextOut(TCanvas& Canvas, int, int, const void*, int, bool, bool) override {
    Drawn.push_back("TextOut");
    DrawnOn.push_back(&Canvas);
  }
  void TextOutWithDX(TCanvas& Canvas, int, int, const void*, int, bool, bool,
                     const TCustomLMGlyphDXData&) override {
    Drawn.push_back("TextOutWithDX");
    DrawnOn.push_back(&Canvas);
    // Thrown after the call is recorded, so a test can see that drawing was reached and then check
    // what the caller released. TextOut ignores the switch.
    if (ThrowOnDraw) throw Exception("draw failed");
  }

  // ---- Lines. ----
  struct Segment {
    TPoint from, to;
    friend bool operator==(const Segment&, const Segment&) = default;
  };
  std::vector<Segment> Segments;
  TPoint Pen;
  void MoveTo(TCanvas&, int X, int Y) override { Pen = {X, Y}; }
  void LineTo(TCanvas&, int X, int Y) override {
    // A segment starts where the pen was left, so successive LineTo calls form a connected line;
    // MoveTo alone records nothing.
    Segments.push_back({Pen, {X, Y}});
    Pen = {X, Y};
  }

  // ---- Fills: each rectangle with the canvas's brush and pen as they were. ----
  struct Fill {
    TRect rect;
    TColor color;
    TBrushStyle brush;
    TPenStyle pen;
  };
  std::vector<Fill> Fills;
  void FillRect(TCanvas& Canvas, const TRect& R) override {
    // Brush and pen values are copied at the time of the call, so a caller that restores them
    // afterwards does not change the record.
    Fills.push_back({R, Canvas.GetBrush().GetColor(), Canvas.GetBrush().GetStyle(),
                     Canvas.GetPen().GetStyle()});
  }
  // Whether a filled rectangle covers the pixel (right and bottom edges excluded).
  bool Filled(int x, int y) const {
    // Only the geometry counts here: neither the brush style nor the current clip is considered.
    for (const Fill& f : Fills)
      if (x >= f.rect.Left && x < f.rect.Right && y >= f.rect.Top && y < f.rect.Bottom) return true;
    return false;
  }

  // ---- Device state: mapping, transforms, alignment, character extra, fonts. ----
  bool Advanced = false;
  // The identity transform: scale 1 on both axes, no shear and no offset.
  XFORM World{1, 0, 0, 1, 0, 0};
  std::vector<XFORM> Modified;
  TPoint WindowOrg;
  TSize WindowExt{1, 1};
  std::vector<std::string> DeviceCalls;
  int TransformQueries = 0;  // GetWorldTransform calls
  // Reading a canvas not seen before creates its entry, with 0 for alignment and extra and a null
  // font.
  std::map<TCanvas*, uint32_t> Align;
  std::map<TCanvas*, int> CharExtra;
  std::map<TCanvas*, HFONT> Selected;

  bool IsAdvancedGraphicsMode(TCanvas&) override { return Advanced; }
  bool GetWorldTransform(TCanvas&, XFORM& XForm) override {
    ++TransformQueries;
    XForm = World;
    return true;
  }
  bool SetWorldTransform(TCanvas&, const XFORM& XForm) override {
    World = XForm;
    DeviceCalls.push_back("SetWorldTransform");
    return true;
  }
  bool ModifyWorldTransform(TCanvas&, const XFORM& XForm) override {
    // Only recorded. World is not multiplied, so GetWorldTransform still returns the earlier
    // matrix, and DeviceCalls gets no entry.
    Modified.push_back(XForm);
    return true;
  }
  void GetWindowOrgEx(TCanvas&, TPoint& Point) override { Point = WindowOrg; }
  void GetWindowExtEx(TCanvas&, TSize& Size) override { Size = WindowExt; }
  void SetWindowOrgEx(TCanvas&, int X, int Y, TPoint*) override {
    WindowOrg = {X, Y};
    DeviceCalls.push_back("SetWindowOrgEx");
  }
  void SetWindowExtEx(TCanvas&, int X, int Y, TSize*) override {
    WindowExt = {X, Y};
    DeviceCalls.push_back("SetWindowExtEx");
  }
  uint32_t GetTextAlign(TCanvas& Canvas) override { return Align[&Canvas]; }
  void SetTextAlign(TCanvas& Canvas, uint32_t Flags) override { Align[&Canvas] = Flags; }
  int GetTextCharacterExtra(TCanvas& Canvas) override { return CharExtra[&Canvas]; }
  void SetTextCharacterExtra(TCanvas& Canvas, int Extra) override { CharExtra[&Canvas] = Extra; }
  HFONT SetFontHandle(TCanvas& Canvas, HFONT FontHandle) override {
    // The previous handle is returned so that the caller can select it again; it is null at the
    // first selection on a canvas.
    HFONT previous = Selected[&Canvas];
    Selected[&Canvas] = FontHandle;
    return previous;
  }

  // ---- Clipping: the clip region is a union of rectangles (none = no clipping); saved
  // regions are numbered handles whose creation and release are counted. ----
  struct Clip {
    // False means that everything is painted. True with no rectangles is the opposite: everything
    // is clipped away.
    bool valid = false;
    std::vector<TRect> rects;
  };
  Clip Current;
  // Entries are never erased, so a handle keeps its number for the life of the object. Numbering
  // from 1 keeps a real handle distinct from null.
  std::vector<Clip> Regions;  // by handle number - 1
  std::vector<bool> Freed;
  int DoubleFrees = 0;
  std::vector<std::string> ClipCalls;
  // The count starts at 0, so -1 matches no call.
  int ThrowOnUnionCall = -1;  // 0-based index of the UnionClipRgn call that raises
  int UnionCalls = 0;

  // Rectangles that do not meet give an inverted result, such as Left 20 and Right 10 for 0 to 10
  // and 20 to 30, so the caller has to test for emptiness.
  static TRect Intersect(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
  }
  // Intersecting every pair gives the intersection of the two unions. Overlapping inputs may yield
  // overlapping results, which does not matter to Paints.
  static std::vector<TRect> Intersect(const std::vector<TRect>& a, const std::vector<TRect>& b) {
    std::vector<TRect> out;
    for (const TRect& x : a)
      for (const TRect& y : b)
        if (TRect r = Intersect(x, y); !r.IsEmpty()) out.push_back(r);
    return out;
  }
  // A null or unknown handle raises out_of_range from at().
  Clip& Region(HRGN Rgn) { return Regions.at(reinterpret_cast<uintptr_t>(Rgn) - 1); }
  int LiveRegions() const {
    return static_cast<int>(std::count(Freed.begin(), Freed.end(), false));
  }
  // Whether the point is painted under the current clip.
  bool Paints(int x, int y) const {
    if (!Current.valid) return true;
    for (const TRect& r : Current.rects)
      if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
    return false;
  }

  void IntersectClipRect(TCanvas&, int X1, int Y1, int X2, int Y2) override {
    ClipCalls.push_back("IntersectClipRect " + std::to_string(X1) + "," + std::to_string(Y1) + "," +
                        std::to_string(X2) + "," + std::to_string(Y2));
    TRect r{X1, Y1, X2, Y2};
    Current.rects = Current.valid ? Intersect(Current.rects, {r}) : std::vector<TRect>{r};
    Current.valid = true;
  }
  void GetClipRgn(TCanvas&, HRGN& Rgn, bool& RgnValid) override {
    ClipCalls.push_back("GetClipRgn");
    // Stores a copy, so later clipping does not alter the saved region. A handle is created even
    // when there is no clipping, and it counts as live until it is freed.
    Regions.push_back(Current);
    Freed.push_back(false);
    Rgn = reinterpret_cast<HRGN>(static_cast<uintptr_t>(Regions.size()));
    RgnValid = Current.valid;
  }
  void RemoveClipRgn(TCanvas& Canvas, HRGN& Rgn, bool& RgnValid) override {
    // Saving goes through GetClipRgn, so ClipCalls shows both names, in that order.
    GetClipRgn(Canvas, Rgn, RgnValid);
    ClipCalls.push_back("RemoveClipRgn");
    Current = {};
  }
  void UnionClipRgn(TCanvas&, HRGN Rgn, bool RgnValid) override {
    ClipCalls.push_back("UnionClipRgn");
    // The call is logged and counted before it fails, so a later union call has a different index
    // and succeeds.
    if (UnionCalls++ == ThrowOnUnionCall) throw Exception("union failed");
    if (!RgnValid || !Current.valid) return;
    for (const TRect& r : Region(Rgn).rects) Current.rects.push_back(r);
  }
  void IntersectClipRgn(TCanvas&, HRGN Rgn, bool RgnValid) override {
    ClipCalls.push_back("IntersectClipRgn");
    if (!RgnValid) {
      Current = {};
      return;
    }
    // Without a current clip the region is taken over whole. The handle is not released here; it
    // remains the caller's to free.
    Current.rects = Current.valid ? Intersect(Current.rects, Region(Rgn).rects) : Region(Rgn).rects;
    Current.valid = true;
  }
  void RestoreClipRgn(TCanvas&, HRGN Rgn, bool RgnValid) override {
    ClipCalls.push_back("RestoreClipRgn");
    Current = RgnValid ? Region(Rgn) : Clip{};
    // Restoring consumes the handle: freeing it again afterwards is counted in DoubleFrees. The
    // log shows RestoreClipRgn followed by FreeClipRgn.
    FreeClipRgn(Rgn, RgnValid);
  }
  void FreeClipRgn(HRGN Rgn, bool) override {
    ClipCalls.push_back("FreeClipRgn");
    size_t i = reinterpret_cast<uintptr_t>(Rgn) - 1;
    // A second release is counted, not thrown, so the code under test runs to its end and the test
    // can check the count.
    if (Freed.at(i)) ++DoubleFrees;
    Freed[i] = true;
  }
};

}  // namespace lectara::test
