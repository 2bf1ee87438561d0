// Helpers of the formatting tests: monospace measuring on real GDI canvases, a document that
// can be formatted at a width, and dumps of draw items compared with expected files (the
// environment variable LECTARA_REWRITE_DUMPS=1 rewrites the files for review).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LayoutTestHelpers.h"
#include "document/LMItem.MarkerLayout.h"
#include "document/LMItem.Rect.h"
#include "foundation/LMFuncs.Units.h"
#include "layout/CLMFData.h"
#include "layout/LMFormatState.h"
#include "platform/Graphics.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMWinGrIn.h"

namespace lectara::test {

// Measures every character as wide as the canvas font's pixel height s (unless Widths gives
// tenths of s for it), text s × 1.6 tall with ascent s × 1.2 and descent s × 0.4; the font is
// selected on real canvases as usual. A font of height 0 measures everything 0.
class TMonoGraphicInterface : public TLMWinGraphicInterface {
 public:
  std::map<wchar_t, int> Widths;     // tenths of s; default 10
  std::vector<int> MeasuredLengths;  // the lengths of the texts measured, in order
  int MaxFitCalls = 0;
  bool PreferMaxFitAnswer = false;

  static int PixelSize(TCanvas& Canvas) {
    const int h = Canvas.GetFont().GetHeight();
    return h < 0 ? -h : h;
  }
  int WidthOf(wchar_t ch, int s) const {
    auto it = Widths.find(ch);
    return (it == Widths.end() ? 10 : it->second) * s / 10;
  }
  static wchar_t CharAt(const void* Str, bool Unicode, int i) {
    return Unicode ? static_cast<const wchar_t*>(Str)[i]
                   : static_cast<wchar_t>(static_cast<const unsigned char*>(Str)[i]);
  }
  TSize TextSizeBasic(TCanvas& Canvas, const void* Str, int Length, bool Unicode, bool) override {
    MeasuredLengths.push_back(Length);
    const int s = PixelSize(Canvas);
    int w = 0;
    for (int i = 0; i < Length; ++i) w += WidthOf(CharAt(Str, Unicode, i), s);
    return {w, s * 16 / 10};
  }
  bool GetTextMetrics(TCanvas& Canvas, TEXTMETRICW& TM) override {
    const int s = PixelSize(Canvas);
    TM = TEXTMETRICW{};
    TM.tmAscent = s * 12 / 10;
    TM.tmDescent = s * 16 / 10 - TM.tmAscent;
    TM.tmHeight = s * 16 / 10;
    TM.tmAveCharWidth = s;
    return true;
  }
  uint32_t GetOutlineTextMetrics(TCanvas&, uint32_t, OUTLINETEXTMETRICW*) override { return 0; }
  void GetTextExtentExPoint(TCanvas& Canvas, const void* Str, int Length, int MaxExtent,
                            bool Unicode, bool, int32_t* PCoords, int& Fit, TSize& Size) override {
    ++MaxFitCalls;
    const int s = PixelSize(Canvas);
    int w = 0;
    Fit = Length;
    for (int i = 0; i < Length; ++i) {
      const int next = w + WidthOf(CharAt(Str, Unicode, i), s);
      if (next > MaxExtent) {
        Fit = i;
        break;
      }
      w = next;
      if (PCoords) PCoords[i] = w;
    }
    Size = {w, s * 16 / 10};
  }
  bool PreferMaxFit(TCanvas&, bool, bool, int, int) override { return PreferMaxFitAnswer; }
  int GetExpandableCharCount(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                             bool) override {
    const int s = PixelSize(Canvas);
    int n = 0;
    for (int i = 0; i < Length; ++i) n += WidthOf(CharAt(Str, Unicode, i), s) > 0 ? 1 : 0;
    return n;
  }
  void GetOutermostNonExpandableCharacters(TCanvas&, const void*, int Length, bool, bool, bool Left,
                                           bool Right, int& LeftIndex, int& RightIndex) override {
    if (Right && Length > 0) RightIndex = Length - 1;
    if (Left) LeftIndex = -1;
  }
};

// Layout measures at 96 pixels per inch on every machine while it lives.
class TScreenPpiLock {
 public:
  TScreenPpiLock() : FSaved(PixelsPerInchOverride) { PixelsPerInchOverride = 96; }
  ~TScreenPpiLock() { PixelsPerInchOverride = FSaved; }
  TScreenPpiLock(const TScreenPpiLock&) = delete;
  TScreenPpiLock& operator=(const TScreenPpiLock&) = delete;

 private:
  int32_t FSaved;
};

// A document formatted on a bitmap canvas at a given width, with the mono measuring; text
// style 0 is 10 pixels, style 1 20 pixels, style 2 a 10-pixel hyperlink style, style 3 a
// 10-pixel UTF-16 style, all 8-bit except style 3.
class TFormatData : public TTestFormattedData {
 public:
  explicit TFormatData(int32_t width = 100) : Width(width) {
    auto gi = std::make_unique<TMonoGraphicInterface>();
    Mono = gi.get();
    Style->SetGraphicInterface(std::move(gi));
    TFontInfos& styles = Style->GetTextStyles();
    while (styles.Count() < 4) styles.Add();
    for (int i = 0; i < styles.Count(); ++i) {
      TFontInfo* font = styles.Items(i);
      font->SetUnicode(i == 3);
      font->SetJump(i == 2);
      font->SetFontName(L"Liberation Mono");
      font->SetSizeDouble(i == 1 ? 30 : 15);  // 20 and 10 pixels at 96 pixels per inch
      font->SetBiDiMode(lmbdUnspecified);
    }
    Style->GetParaStyles().Items(0)->SetAlignment(lmaLeft);
  }
  ~TFormatData() override { Clear(); }

  TScreenPpiLock Ppi;
  TMonoGraphicInterface* Mono = nullptr;
  TBitmap Bitmap{16, 16, TPixelFormat::pf32bit};
  int32_t Width;
  int32_t MinTextWidth = 0, MaxTextWidth = 0;
  int32_t AreaSizeCalls = 0;
  int32_t LastAreaWidth = 0, LastAreaHeight = 0;
  int32_t VOffs = 0;
  bool WordWrapOn = true;
  int32_t MaxLength = 0;

  int32_t GetWidth() const override { return Width; }
  int32_t GetHeight() override { return 400; }
  int32_t GetAreaWidth() override { return Width; }
  int32_t GetAreaHeight() override { return 400; }
  int32_t GetMinTextWidth() override { return MinTextWidth; }
  int32_t GetMaxTextWidth() override { return MaxTextWidth; }
  void SetDocumentAreaSize(int32_t W, int32_t H, bool) override {
    ++AreaSizeCalls;
    LastAreaWidth = W;
    LastAreaHeight = H;
  }
  void AdjustVScrollUnits() override {}
  int32_t GetVOffs() override { return VOffs; }
  void ScrollTo(int32_t Y, bool) override { VOffs = Y; }
  bool GetWordWrap() override { return WordWrapOn; }
  int32_t GetMaxLength() override { return MaxLength; }
  TCanvas* GetCanvas() override { return &Bitmap.GetCanvas(); }

  // Formats the whole document at the area width W.
  void FormatAt(int32_t W) {
    Width = W;
    Format(false, false);
  }
  TParaInfo* Para(int i) {
    TParaInfos& paras = Style->GetParaStyles();
    while (paras.Count() <= i) paras.Add();
    return paras.Items(i);
  }
  // A UTF-16 text item of style 3.
  TCustomLMItemInfo* AddTextW(const std::wstring& text, int32_t paraNo = 0) {
    AddNLR(UnicodeStringToRawBytes(text), 3, paraNo);
    return GetItem(GetItemCount() - 1);
  }
};

// A picture-like object of a fixed size; it may keep with the text before it, float (with
// lmvaLeft or lmvaRight) or stand for a list marker (style -11) with a level.
class TBoxItem : public TLMRectItemInfo, public ILMListMarkerLayout {
 public:
  TBoxItem(TPersistent* data, int32_t w, int32_t h, TLMVAlign valign = lmvaBaseline)
      : TLMRectItemInfo(data), W(w), H(h) {
    StyleNo = -3;
    VAlign = valign;
  }
  int32_t W, H;
  bool KeepWithPrior = false;
  TLMListLevel* Level = nullptr;

  int32_t GetWidth(TLMStyle*) override { return W; }
  int32_t GetHeight(TLMStyle*) override { return H; }
  int32_t GetWidthEx(TLMStyle*, const TLMScreenAndDevice*) override { return W; }
  int32_t GetHeightEx(TLMStyle*, const TLMScreenAndDevice*) override { return H; }
  int32_t GetMinWidth(const TLMScreenAndDevice*, TCanvas*, TPersistent*) override { return W; }
  bool GetBoolValue(TLMItemBoolProperty prop) const override {
    if (prop == lmbpKeepWithPrior) return KeepWithPrior;
    if (prop == lmbpFloating) return VAlign == lmvaLeft || VAlign == lmvaRight;
    return TLMRectItemInfo::GetBoolValue(prop);
  }
  TLMListLevel* GetLevelInfo(const TLMStyle*) const override { return Level; }
};

// Appends a box; NewPara starts a paragraph, else it continues the line.
inline TBoxItem* AddBox(TCustomLMFormattedData& data, int32_t w, int32_t h, bool newPara,
                        TLMVAlign valign = lmvaBaseline) {
  auto item = std::make_unique<TBoxItem>(&data, w, h, valign);
  TBoxItem* raw = item.get();
  item->ParaNo = 0;
  data.AddItemR({}, item.release(), false);
  raw->SetSameAsPrev(!newPara);
  return raw;
}

// "ab", an object of height H with its alignment on the same line, a paragraph "cd"; formatted
// at 200 pixels.
inline TBoxItem* FormatTextObjectText(TFormatData& data, int32_t h, TLMVAlign valign) {
  data.AddText("ab");
  TBoxItem* box = AddBox(data, 10, h, false, valign);
  data.AddText("cd", 0);
  data.FormatAt(200);
  return box;
}

// "kind item offs length left top width height newline newpara" per draw item.
inline std::string DumpFormat(const TLMDrawLines& items) {
  std::ostringstream out;
  for (int i = 0; i < items.Count(); ++i) {
    const TLMDrawLineInfo* d = items.Get(i);
    out << d->GetKindCode() << ' ' << d->ItemNo << ' ' << d->Offs << ' ' << d->Length << ' '
        << d->Left << ' ' << d->Top << ' ' << d->Width << ' ' << d->Height << ' '
        << (d->FromNewLine ? 1 : 0) << ' ' << (d->FromNewPara ? 1 : 0) << '\n';
  }
  return out.str();
}

// Compares a dump with tests/layout/data/<name>; LECTARA_REWRITE_DUMPS=1 writes it instead.
inline void ExpectDump(const std::string& dump, const std::string& name) {
  const std::string path = std::string(LECTARA_TEST_DATA) + "/" + name;
  const char* rewrite = std::getenv("LECTARA_REWRITE_DUMPS");
  if (rewrite && std::string(rewrite) == "1") {
    std::ofstream(path, std::ios::binary) << dump;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "missing expected dump " << path;
  const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(dump, expected) << "dump differs from " << name;
}

}  // namespace lectara::test
