// The list marker item: its level, number and display text, measuring, drawing, LMF record,
// RTF, HTML and plain text; and the marker list that numbers the markers of a tree.
#include "document/LMMarkerItem.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/CLMData.h"
#include "document/LMFMisc.h"
#include "document/LMGrHandler.h"
#include "document/LMItem.Bullet.h"
#include "document/LMListNumbering.h"
#include "document/LMRTFPicture.h"
#include "document/LMSavingData.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Numbers.h"
#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMFuncs.Symbol.h"
#include "foundation/LMUni.Markup.h"
#include "foundation/LMUni.h"
#include "platform/Format.h"
#include "platform/ImgList.h"
#include "platform/StrUtils.h"
#include "styles/LMGrIn.h"
#include "styles/LMStyle.Output.h"

namespace lectara {

LECTARA_DEFINE_ITEM_CLASS(TLMMarkerItemInfo, TLMSimpleRectItemInfo)

namespace {

// Arguments a numbered level's format string may refer to (%0:s .. %255:s), and the empty
// arguments a bullet's format string is given.
constexpr int32_t NumberedFormatArgCount = 256;
constexpr int32_t BulletFormatArgCount = 20;
// Previous-marker lists searched for parents, so that a damaged chain cannot loop.
constexpr int MaxPrevMarkerLists = 64;

bool IsNumbered(TLMListType t) { return t >= lmlstDecimal && t <= lmlstUpperRoman; }

bool IsLetterOrRoman(TLMListType t) { return t >= lmlstLowerAlpha && t <= lmlstUpperRoman; }

bool IsImageListType(TLMListType t) { return t == lmlstImageList || t == lmlstImageListCounter; }

// The format string with Count arguments, or the format string itself when the formatting
// routine rejects it: one damaged level must not stop renumbering a whole document. Args holds
// the first of them; the rest are empty (a marker fills only its own level and those above:
// making all 256 of a numbered level for each marker of a renumbering cost more than the text).
std::wstring FormatOrAsIs(const std::wstring& format, const std::vector<std::wstring>& args,
                          size_t count) {
  // Level formats are mostly text and strings put in ("%0:s."), which are put together here:
  // a renumbering makes thousands of them. Any other directive goes to the formatting routine.
  std::wstring out;
  size_t next = 0;
  bool plain = true;
  for (size_t i = 0; i < format.size() && plain; ++i) {
    const wchar_t c = format[i];
    if (c != L'%') {
      out += c;
      continue;
    }
    size_t j = i + 1;
    if (j < format.size() && format[j] == L'%') {
      out += c;
      i = j;
      continue;
    }
    size_t index = next;
    if (j < format.size() && format[j] >= L'0' && format[j] <= L'9') {
      index = 0;
      for (; j < format.size() && format[j] >= L'0' && format[j] <= L'9' && index <= count; ++j)
        index = index * 10 + static_cast<size_t>(format[j] - L'0');
      plain = j < format.size() && format[j] == L':';
      ++j;
    }
    plain = plain && j < format.size() && (format[j] | 0x20) == L's' && index < count;
    if (plain) {
      if (index < args.size()) out += args[index];
      next = index + 1;
      i = j;
    }
  }
  if (plain) return out;
  const std::wstring none;
  std::vector<TVarRec> recs;
  recs.reserve(count);
  for (size_t k = 0; k < count; ++k) recs.emplace_back(k < args.size() ? args[k] : none);
  try {
    return Format(format, TVarRecs(recs));
  } catch (const Exception&) {
    return format;
  }
}

// The image of an image-list level a marker shows (its counter for the counter type); -1
// when the level has no such image.
int32_t MarkerImageIndex(const TLMListLevel& level, int32_t counter) {
  const TCustomImageList* images = level.GetImageList();
  if (!images) return -1;
  int64_t index = level.GetImageIndex();
  if (level.GetListType() == lmlstImageListCounter) index += static_cast<int64_t>(counter) - 1;
  return index >= 0 && index < images->GetCount() ? static_cast<int32_t>(index) : -1;
}

TGraphic* LevelGraphic(const TLMListLevel& level) {
  return level.PictureExists() ? level.GetPicture()->GetGraphic() : nullptr;
}

TLMStyleLength ClampedLength(int64_t v) {
  return static_cast<TLMStyleLength>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                         std::numeric_limits<int32_t>::max()));
}

// The space from the marker's position to the text: FirstIndent + LeftIndent - MarkerIndent.
TLMStyleLength MarkerGap(const TLMListLevel& level) {
  return ClampedLength(static_cast<int64_t>(level.GetFirstIndent()) + level.GetLeftIndent() -
                       level.GetMarkerIndent());
}

// Levels that show a picture or an image-list image rather than text.
bool HasPicture(const TLMListLevel& level) {
  return level.GetListType() == lmlstPicture || IsImageListType(level.GetListType());
}

// The size of the level's picture or image-list images (screen pixels); 0 for text levels.
TSize PictureSize(const TLMListLevel& level) {
  if (level.GetListType() == lmlstPicture) {
    const TGraphic* g = LevelGraphic(level);
    return g ? TSize{g->GetWidth(), g->GetHeight()} : TSize{0, 0};
  }
  if (IsImageListType(level.GetListType()) && level.GetImageList())
    return {level.GetImageList()->GetWidth(), level.GetImageList()->GetHeight()};
  return {0, 0};
}

// The level's font on the canvas; with custom resolution, its height in the text styles'
// pixels per inch.
void ApplyMarkerFont(TCanvas& canvas, const TLMListLevel& level, const TLMStyle& style,
                     bool useCustomPPI) {
  const TLMMarkerFont& font = *level.GetFont();
  canvas.GetFont().Assign(font);
  const int32_t ppi = style.GetTextStyles().PixelsPerInch;
  if (useCustomPPI && ppi != 0 && font.GetSize() > 0)
    canvas.GetFont().SetHeight(-::MulDiv(font.GetSize(), ppi, 72));
  TLMGraphicInterface& gi = style.GetGraphicInterface();
  gi.SetTextCharacterExtra(canvas, 0);
  gi.SetTextAlign(canvas, TA_LEFT | TA_TOP);
}

const std::wstring& MarkerText(const TLMMarkerItemInfo& marker, const TLMListLevel& level) {
  return level.GetListType() == lmlstUnicodeBullet ? level.GetFormatStringW()
                                                   : marker.DisplayString;
}

TCustomLMData* Document(TPersistent* LMData) { return dynamic_cast<TCustomLMData*>(LMData); }

}  // namespace

// ---- Construction ----

TLMMarkerItemInfo::TLMMarkerItemInfo(TPersistent* LMData)
    : TLMSimpleRectItemInfo(LMData), FLMData(LMData) {
  SetSameAsPrev(false);
}

TLMMarkerItemInfo::TLMMarkerItemInfo(TPersistent* LMData, int32_t AListNo, int32_t ALevel,
                                     int32_t AStartFrom, bool AReset)
    : TLMMarkerItemInfo(LMData) {
  StyleNo = MarkerStyleNo;
  ListNo = AListNo;
  Level = ALevel;
  StartFrom = AStartFrom;
  Reset = AReset;
}

void TLMMarkerItemInfo::Assign(const TCustomLMItemInfo* Source) {
  if (const auto* src = dynamic_cast<const TLMMarkerItemInfo*>(Source)) {
    ListNo = src->ListNo;
    Level = src->Level;
    StartFrom = src->StartFrom;
    Reset = src->Reset;
    NoHTMLImageSize = src->NoHTMLImageSize;
  }
  TLMSimpleRectItemInfo::Assign(Source);
}

void TLMMarkerItemInfo::Inserting(TPersistent* LMData, TLMRawByteString& Text, bool Safe) {
  if (LMData) FLMData = LMData;
  TLMSimpleRectItemInfo::Inserting(LMData, Text, Safe);
}

// ---- Levels ----

TLMListLevel* GetListLevelClamped(const TLMStyle* LMStyle, int32_t ListNo, int32_t Level) {
  if (!LMStyle || ListNo < 0 || Level < 0) return nullptr;
  const TLMListInfos& lists = LMStyle->GetListStyles();
  // A list number from a file that was not mapped is no list at all.
  if (ListNo >= lists.Count()) return nullptr;
  const TLMListLevelCollection& levels = lists.Items(ListNo)->GetLevels();
  if (levels.Count() == 0) return nullptr;
  return levels.Items(std::min(Level, levels.Count() - 1));
}

TLMListLevel* TLMMarkerItemInfo::GetLevelInfo(const TLMStyle* LMStyle) const {
  return GetListLevelClamped(LMStyle, ListNo, Level);
}

TLMListLevel* TLMMarkerItemInfo::GetListLevelInfo(const TLMStyle* LMStyle, int32_t n) const {
  return GetListLevelClamped(LMStyle, ListNo, n);
}

int32_t TLMMarkerItemInfo::GetIndexInList(TLMMarkerList* List) {
  return List ? CachedIndexOf(*List, this, FCachedIndexInList) : -1;
}

// ---- Numbers and display text ----

std::wstring MarkerNumberToText(int32_t n, TLMListType ListType) {
  switch (ListType) {
    case lmlstDecimal:
    case lmlstImageListCounter:
      return std::to_wstring(n);
    case lmlstUpperAlpha:
      return IntToLetters(n);
    case lmlstLowerAlpha:
      return AnsiLowerCase(IntToLetters(n));
    case lmlstUpperRoman:
      return IntToRoman(n);
    case lmlstLowerRoman:
      return AnsiLowerCase(IntToRoman(n));
    default:
      return {};
  }
}

namespace {

// Finds the parents of a marker one after the other: Next(x) answers the nearest marker of
// x's list before x with a lower level (or, past the levels a format string can name, one
// further up the same chain), nullptr when there is none.
class TMarkerParentWalk {
 public:
  virtual const TLMMarkerItemInfo* Next(const TLMMarkerItemInfo& x) = 0;

 protected:
  ~TMarkerParentWalk() = default;
};

// Searches List back from Index, then the lists before it, Lists of them already searched.
bool FindParentFrom(TLMMarkerList* List, int32_t Index, const TLMMarkerItemInfo& Marker, int Lists,
                    TLMMarkerList*& ParentList, int32_t& ParentIndex) {
  ParentList = nullptr;
  ParentIndex = -1;
  for (; List && Lists < MaxPrevMarkerLists; ++Lists) {
    for (int32_t i = std::min(Index, static_cast<int32_t>(List->Count())) - 1; i >= 0; --i) {
      const TLMMarkerItemInfo* m = List->Item(i);
      if (m->ListNo == Marker.ListNo && m->Level < Marker.Level) {
        ParentList = List;
        ParentIndex = i;
        return true;
      }
    }
    List = List->PrevMarkerList;
    if (List) Index = List->Count();
  }
  return false;
}

// The parent chain searched back through the lists.
class TSearchingParentWalk final : public TMarkerParentWalk {
 public:
  TSearchingParentWalk(TLMMarkerList* List, int32_t Index, int ListsSearched)
      : FList(List), FIndex(Index), FLists(ListsSearched) {}
  const TLMMarkerItemInfo* Next(const TLMMarkerItemInfo& x) override {
    TLMMarkerList* parentList = nullptr;
    int32_t parentIndex = -1;
    if (!FindParentFrom(FList, FIndex, x, FLists, parentList, parentIndex)) return nullptr;
    FList = parentList;
    FIndex = parentIndex;
    FLists = 0;
    return parentList->Item(parentIndex);
  }

 private:
  TLMMarkerList* FList;
  int32_t FIndex;
  int FLists;
};

// The text of a marker of a numbered level Own: its number and those of its parents (levels
// without a marker between a parent and its child show their start numbers) put into Own's
// format string.
std::wstring NumberedDisplayString(const TLMMarkerItemInfo& marker, const TLMListLevel& own,
                                   const TLMStyle* LMStyle, TMarkerParentWalk& parents) {
  std::vector<std::wstring> args;
  args.reserve(static_cast<size_t>(std::clamp(marker.Level, 0, NumberedFormatArgCount - 1)) + 1);
  const auto put = [&args](int32_t n, std::wstring text) {
    if (n < 0 || n >= NumberedFormatArgCount) return;
    if (static_cast<size_t>(n) >= args.size()) args.resize(static_cast<size_t>(n) + 1);
    args[static_cast<size_t>(n)] = std::move(text);
  };
  const bool legal = own.GetOptions().Contains(lmloLegalStyleNumbering);
  int32_t i = marker.Level;
  const TLMMarkerItemInfo* x = &marker;
  const TLMListLevel* t = &own;
  while (t) {
    TLMListType type = t->GetListType();
    if (i < marker.Level && legal && IsLetterOrRoman(type)) type = lmlstDecimal;
    put(i, MarkerNumberToText(x->Counter, type));
    if (i <= 0) break;
    int32_t j = -1;
    if (const TLMMarkerItemInfo* parent = parents.Next(*x)) {
      x = parent;
      t = x->GetLevelInfo(LMStyle);
      j = x->Level;
    }
    // The levels between the parent and the child show their start numbers; only the levels
    // a format string can name are worth computing (a damaged level number is huge).
    for (int32_t k = std::min(i - 1, NumberedFormatArgCount - 1); k > j && k >= 0; --k) {
      const TLMListLevel* between = marker.GetListLevelInfo(LMStyle, k);
      if (between) put(k, MarkerNumberToText(between->GetStartFrom(), between->GetListType()));
    }
    if (j < 0) break;
    i = j;
  }
  return FormatOrAsIs(own.GetFormatString(), args, NumberedFormatArgCount);
}

// The text of a bullet level: its format string alone, without a number.
std::wstring BulletDisplayString(const TLMListLevel& level) {
  return FormatOrAsIs(level.GetFormatString(), {}, BulletFormatArgCount);
}

std::wstring MarkerDisplayString(const TLMMarkerItemInfo& marker, const TLMStyle* LMStyle,
                                 TMarkerParentWalk& parents) {
  const TLMListLevel* own = marker.GetLevelInfo(LMStyle);
  if (!own) return {};
  if (own->GetListType() == lmlstBullet) return BulletDisplayString(*own);
  if (!IsNumbered(own->GetListType())) return {};
  return NumberedDisplayString(marker, *own, LMStyle, parents);
}

}  // namespace

void TLMMarkerItemInfo::CalcDisplayString(const TLMStyle* LMStyle, TLMMarkerList* List,
                                          int32_t Index) {
  TSearchingParentWalk parents(List, Index, 0);
  DisplayString = MarkerDisplayString(*this, LMStyle, parents);
}

std::wstring SymbolMarkerToText(std::wstring s) {
  for (wchar_t& c : s)
    if ((c >= 0x00A7 && c <= 0x00AA) || c == 0x00B7 || c == 0x00D7 || c == 0x00E0) c = L'*';
  ReplaceAllW(s, L"\u00DB", L"<=>");
  ReplaceAllW(s, L"\u00DC", L"<=");
  ReplaceAllW(s, L"\u00DE", L"=>");
  ReplaceAllW(s, L"\u00AB", L"<->");
  ReplaceAllW(s, L"\u00AC", L"<-");
  ReplaceAllW(s, L"\u00AE", L"->");
  return s;
}

// ---- Measuring ----

namespace {

struct TMemoKey {
  const TCanvas* Canvas;
  const TLMListLevel* Level;
  bool CustomPPI;
  std::wstring_view Text;
  bool operator==(const TMemoKey&) const = default;
};

struct TMemoKeyHash {
  size_t operator()(const TMemoKey& k) const {
    size_t h = std::hash<std::wstring_view>()(k.Text);
    h = h * 31 + std::hash<const void*>()(k.Canvas);
    h = h * 31 + std::hash<const void*>()(k.Level);
    return h * 2 + (k.CustomPPI ? 1 : 0);
  }
};

thread_local TLMMarkerMeasureMemo* CurrentMarkerMemo = nullptr;

}  // namespace

struct TLMMarkerMeasureMemo::TImpl {
  // The texts are kept here: a marker's own text changes with its number.
  std::vector<std::unique_ptr<std::wstring>> Texts;
  std::unordered_map<TMemoKey, TTextMeasure, TMemoKeyHash> Measures;
};

TLMMarkerMeasureMemo::TLMMarkerMeasureMemo() {
  if (CurrentMarkerMemo) return;
  FImpl = std::make_unique<TImpl>();
  CurrentMarkerMemo = this;
}

TLMMarkerMeasureMemo::~TLMMarkerMeasureMemo() {
  if (FImpl) CurrentMarkerMemo = nullptr;
}

TLMMarkerMeasureMemo* TLMMarkerMeasureMemo::Current() { return CurrentMarkerMemo; }

const TLMMarkerMeasureMemo::TTextMeasure* TLMMarkerMeasureMemo::Find(const TCanvas* Canvas,
                                                                     const TLMListLevel* Level,
                                                                     bool CustomPPI,
                                                                     const std::wstring& Text) const {
  if (!FImpl) return nullptr;
  const auto found = FImpl->Measures.find(TMemoKey{Canvas, Level, CustomPPI, Text});
  return found == FImpl->Measures.end() ? nullptr : &found->second;
}

void TLMMarkerMeasureMemo::Add(const TCanvas* Canvas, const TLMListLevel* Level, bool CustomPPI,
                               const std::wstring& Text, const TTextMeasure& Measure) {
  if (!FImpl) return;
  FImpl->Texts.push_back(std::make_unique<std::wstring>(Text));
  FImpl->Measures.emplace(TMemoKey{Canvas, Level, CustomPPI, *FImpl->Texts.back()}, Measure);
}

TLMMarkerMeasure TLMMarkerItemInfo::MeasureMarker(TCanvas& Canvas, TPersistent* LMData,
                                                  const TLMScreenAndDevice* sad, bool MinWidthMode,
                                                  int32_t SpaceAtLeft) {
  TLMMarkerMeasure m;
  m.SpaceAtLeft = SpaceAtLeft;
  TCustomLMData* doc = Document(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  const TLMListLevel* level = GetLevelInfo(style);
  if (!level) {
    m.SpaceAtLeft = 0;
    return m;
  }
  int32_t width = 0, height = 0;
  const bool picture = HasPicture(*level);
  if (picture) {
    if (TGraphic* g = level->GetListType() == lmlstPicture ? LevelGraphic(*level) : nullptr)
      if (GlobalGraphicHandler) GlobalGraphicHandler->PrepareGraphic(*g);
    const TSize size = PictureSize(*level);
    width = size.cx;
    height = size.cy;
  } else if (level->UsesFont()) {
    const bool customPPI = doc->GetFlags().Contains(lmflCanUseCustomPPI);
    const std::wstring& text = MarkerText(*this, *level);
    TLMMarkerMeasureMemo* memo = TLMMarkerMeasureMemo::Current();
    if (const TLMMarkerMeasureMemo::TTextMeasure* known =
            memo ? memo->Find(&Canvas, level, customPPI, text) : nullptr) {
      width = known->Width;
      height = known->Height;
      m.Descent = known->Descent;
    } else {
      ApplyMarkerFont(Canvas, *level, *style, customPPI);
      TLMGraphicInterface& gi = style->GetGraphicInterface();
      const TSize size = gi.TextSize(Canvas, text.data(), static_cast<int>(text.size()), true, false);
      width = size.cx;
      height = size.cy;
      TEXTMETRICW tm{};
      if (gi.GetTextMetrics(Canvas, tm)) m.Descent = tm.tmDescent;
      if (memo) memo->Add(&Canvas, level, customPPI, text, {width, height, m.Descent});
    }
  }
  if (picture && sad) {
    width = ScreenToDeviceX(width, *sad);
    height = ScreenToDeviceY(height, *sad);
  }
  m.Height = height;

  int32_t left = 0, right = 0;
  switch (level->GetMarkerAlignment()) {
    case lmmaRight:
      left = width;
      break;
    case lmmaCenter:
      right = width / 2;
      left = width - right;
      break;
    default:
      right = width;
      break;
  }
  const TLMStyleLength gapLength = MarkerGap(*level);
  const int32_t gap =
      sad ? style->GetAsDevicePixelsX(gapLength, sad) : style->GetAsPixels(gapLength);
  if (MinWidthMode) {
    m.Width = std::max(right, gap);
    m.SpaceAtLeft = SpaceAtLeft;
    return m;
  }
  right = std::max(right, gap);
  TLMBiDiMode bidi = lmbdUnspecified;
  if (doc) bidi = doc->GetParaBiDiMode(ParaNo);
  if (bidi == lmbdRightToLeft) {
    m.HShift = left;
    m.SpaceAtLeft = SaturatedAdd(SaturatedAdd(left, right), -static_cast<int64_t>(width));
  } else {
    m.HShift = -left;
    m.SpaceAtLeft = 0;
  }
  m.Width = SaturatedAdd(left, right);
  m.Overhang = m.HShift;
  return m;
}

void TLMMarkerItemInfo::OnDocWidthChange(int32_t, TLMDrawLineInfo* dli, bool Printing,
                                         TCanvas* Canvas, TPersistent* LMData,
                                         const TLMScreenAndDevice* sad, int32_t& HShift,
                                         int32_t& Desc, bool, bool, bool) {
  if (!dli || !Canvas) return;
  const TLMMarkerMeasure m = MeasureMarker(*Canvas, LMData, sad, false, dli->GetSpaceAtLeft());
  dli->Width = m.Width;
  dli->Height = m.Height;
  dli->SetSpaceAtLeft(m.SpaceAtLeft);
  Desc = m.Descent;
  HShift = m.HShift;
  if (!Printing) {
    FWidth = m.Width;
    FHeight = m.Height;
    FDescent = m.Descent;
    FOverhang = m.Overhang;
  }
}

int32_t TLMMarkerItemInfo::GetMinWidth(const TLMScreenAndDevice* sad, TCanvas* Canvas,
                                       TPersistent* LMData) {
  if (!Canvas) return 0;
  return MeasureMarker(*Canvas, LMData, sad, true, 0).Width;
}

int32_t TLMMarkerItemInfo::GetImageWidth(TLMStyle* LMStyle) {
  const TLMListLevel* level = GetLevelInfo(LMStyle);
  return level ? PictureSize(*level).cx : 0;
}

int32_t TLMMarkerItemInfo::GetImageHeight(TLMStyle* LMStyle) {
  const TLMListLevel* level = GetLevelInfo(LMStyle);
  return level ? PictureSize(*level).cy : 0;
}

// ---- Drawing ----

void TLMMarkerItemInfo::DrawMarker(int32_t x, int32_t y, TCanvas& Canvas, TLMItemDrawStates State,
                                   TLMStyle& LMStyle, TLMDrawLineInfo* dli, TLMColorMode ColorMode,
                                   bool UseCustomPPI, bool ForMetafile) {
  const TLMListLevel* level = GetLevelInfo(&LMStyle);
  if (!level) return;
  if (dli) x += dli->GetSpaceAtLeft();
  TLMGraphicInterface& gi = LMStyle.GetGraphicInterface();
  if (level->GetListType() == lmlstPicture) {
    if (TGraphic* g = LevelGraphic(*level)) gi.DrawGraphic(Canvas, x, y, *g);
  } else if (IsImageListType(level->GetListType())) {
    const int32_t index = MarkerImageIndex(*level, Counter);
    if (index >= 0) gi.DrawImageList(Canvas, *level->GetImageList(), index, x, y, clNone);
  } else if (level->UsesFont()) {
    ApplyMarkerFont(Canvas, *level, LMStyle, UseCustomPPI);
    TFont& font = Canvas.GetFont();
    font.SetColor(GetColorForColorMode(font.GetColor(), ColorMode));
    if (State.Contains(TLMItemDrawState::lmidsControlDisabled) &&
        LMStyle.GetDisabledFontColor() != clNone)
      font.SetColor(LMStyle.GetDisabledFontColor());
    Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
    const std::wstring& text = MarkerText(*this, *level);
    gi.TextOut(Canvas, x, y, text.data(), static_cast<int>(text.size()), true, ForMetafile);
  }
}

void TLMMarkerItemInfo::Paint(int32_t x, int32_t y, TCanvas* Canvas, TLMItemDrawStates State,
                              TLMDrawLineInfo* dli, TPersistent* LMData, bool ForMetafile) {
  TLMStyle* style = ItemStyleSheet(LMData);
  if (!Canvas || !style) return;
  DrawMarker(x, y, *Canvas, State, *style, dli, lmcmColor, true, ForMetafile);
}

void TLMMarkerItemInfo::Print(TCanvas* Canvas, int32_t x, int32_t y, int32_t, bool, bool,
                              const TLMScreenAndDevice*, TLMScroller*, TLMDrawLineInfo* dli,
                              int32_t, TLMColorMode ColorMode, TPersistent* LMData, int32_t,
                              bool ForMetafile) {
  TCustomLMData* doc = Document(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  if (!Canvas || !style) return;
  DrawMarker(x, y, *Canvas, {}, *style, dli, ColorMode,
             doc->GetFlags().Contains(lmflCanUseCustomPPI), ForMetafile);
}

bool TLMMarkerItemInfo::PrintToBitmap(TBitmap* Bkgnd, bool, TLMScroller*, TLMDrawLineInfo* dli,
                                      int32_t, TLMColorMode ColorMode) {
  TLMStyle* style = ItemStyleSheet(FLMData);
  if (Bkgnd && style)
    DrawMarker(0, 0, Bkgnd->GetCanvas(), {}, *style, dli, ColorMode, false, false);
  return true;
}

// ---- Properties ----

bool TLMMarkerItemInfo::GetBoolValue(TLMItemBoolProperty Prop) const {
  if (Prop == lmbpDrawingChangesFont || Prop == lmbpCanSaveUnicode) return true;
  return TLMSimpleRectItemInfo::GetBoolValue(Prop);
}

bool TLMMarkerItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  switch (Prop) {
    case lmbpPrintToBMP: {
      const TLMListLevel* level = GetLevelInfo(LMStyle);
      if (!level) return false;
      if (IsImageListType(level->GetListType())) return true;
      if (level->GetListType() == lmlstPicture) {
        TGraphic* g = LevelGraphic(*level);
        return g && !(GlobalGraphicHandler && GlobalGraphicHandler->IsVectorGraphic(*g));
      }
      return false;
    }
    case lmbpActualPrintSize:
      return true;
    default:
      return TLMSimpleRectItemInfo::GetBoolValueEx(Prop, LMStyle);
  }
}

void TLMMarkerItemInfo::MovingToUndoList(int32_t ItemNo, TPersistent* LMData,
                                         TObject* AContainerUndoItem) {
  TLMSimpleRectItemInfo::MovingToUndoList(ItemNo, LMData, AContainerUndoItem);
  if (TCustomLMData* doc = Document(LMData)) doc->DeleteMarkerFromList(this, false);
}

void TLMMarkerItemInfo::MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) {
  TLMSimpleRectItemInfo::MovingFromUndoList(ItemNo, LMData);
  if (TCustomLMData* doc = Document(LMData)) doc->AddMarkerInList(ItemNo);
}

void TLMMarkerItemInfo::MarkStylesInUse(TLMDeleteUnusedStylesData& Data) {
  TLMSimpleRectItemInfo::MarkStylesInUse(Data);
  TLMIntegerList* used = Data.FUsedListStyles.get();
  if (used && ListNo >= 0 && ListNo < used->Count()) used->Put(ListNo, 1);
}

void TLMMarkerItemInfo::UpdateStyles(TLMDeleteUnusedStylesData& Data) {
  TLMSimpleRectItemInfo::UpdateStyles(Data);
  const TLMIntegerList* shifts = Data.FUsedListStyles.get();
  if (shifts && ListNo >= 0 && ListNo < shifts->Count()) ListNo = ListNo + 1 - shifts->Get(ListNo);
}

bool TLMMarkerItemInfo::SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value) {
  if (Prop != lmepNoHTMLImageSize) return TLMSimpleRectItemInfo::SetExtraIntProperty(Prop, Value);
  NoHTMLImageSize = Value != 0;
  return true;
}

bool TLMMarkerItemInfo::GetExtraIntProperty(TLMExtraItemProperty Prop, int32_t& Value) {
  if (Prop != lmepNoHTMLImageSize) return TLMSimpleRectItemInfo::GetExtraIntProperty(Prop, Value);
  Value = NoHTMLImageSize ? 1 : 0;
  return true;
}

// ---- LMF ----

TLMRawByteString TLMMarkerItemInfo::SaveLMFHeaderTail(TPersistent* LMData) {
  TCustomLMData* doc = Document(LMData);
  const bool useNames = doc && doc->GetLMFOptions().Contains(lmfoUseStyleNames);
  return ListStyleToLMFField(doc ? doc->GetLMStyle() : nullptr, useNames, ListNo) + " " +
         IntToStrA(Level) + " " + IntToStrA(StartFrom) + " " + (Reset ? "1" : "0");
}

bool TLMMarkerItemInfo::ReadLMFHeaderTail(const char*& P, TPersistent* LMData, bool UTF8Strings,
                                          bool& AssStyleNameUsed) {
  TLMStyle* style = ItemStyleSheet(LMData);
  std::string_view rest(P, std::strlen(P));
  const size_t before = rest.size();
  int32_t list = 0, level = 0, start = 0, reset = 0;
  bool ok;
  if (style) {
    ok = ReadLMFListStyleNo(*style, rest, list, UTF8Strings, AssStyleNameUsed);
  } else {
    AssStyleNameUsed = false;
    ok = ReadLMFInteger(rest, list);
  }
  ok = ok && ReadLMFInteger(rest, level) && ReadLMFInteger(rest, start) &&
       ReadLMFInteger(rest, reset);
  P += before - rest.size();
  if (!ok) return false;
  ListNo = list;
  Level = level;
  StartFrom = start;
  Reset = reset != 0;
  return true;
}

int32_t TLMMarkerItemInfo::GetLMFExtraPropertyCount() {
  return TLMSimpleRectItemInfo::GetLMFExtraPropertyCount() + (NoHTMLImageSize ? 1 : 0);
}

void TLMMarkerItemInfo::SaveLMFExtraProperties(TStream& Stream) {
  TLMSimpleRectItemInfo::SaveLMFExtraProperties(Stream);
  if (NoHTMLImageSize) WriteExtraIntProperty(Stream, lmepNoHTMLImageSize, 1);
}

void TLMMarkerItemInfo::SaveLMF(TStream& Stream, TPersistent* LMData, int32_t, int32_t ParaNo,
                                const TLMRawByteString&, TLMMultiDrawItemPart*, bool,
                                const TLMScreenAndDevice*) {
  // A marker always starts its paragraph and writes no name line.
  WriteNonTextLMFHeader(Stream, *this, LMData, GetLMFExtraPropertyCount(), ParaNo, false, 0);
  SaveLMFExtraProperties(Stream);
}

// ---- Plain text ----

TLMRawByteString TLMMarkerItemInfo::AsText(int32_t, TPersistent* LMData, const TLMRawByteString&,
                                           const TLMUnicodeString&, bool, bool Unicode,
                                           TLMCodePage CodePage) {
  const TLMListLevel* level = GetLevelInfo(ItemStyleSheet(LMData));
  if (!level) return {};
  if (HasPicture(*level)) return Unicode ? AnsiToRawUnicode(0, "* ") : TLMRawByteString("* ");
  if (!level->UsesFont()) return {};
  std::wstring text;
  if (level->GetListType() == lmlstUnicodeBullet)
    text = level->GetFormatStringW();
  else if (SameText(level->GetFont()->GetName(), L"Symbol"))
    text = SymbolMarkerToText(DisplayString);
  else
    text = DisplayString;
  text += L' ';
  const TLMRawByteString raw = UnicodeStringToRawBytes(text);
  if (Unicode) return raw;
  const TLMAnsiString ansi = RawUnicodeToAnsi(CodePage, raw);
  if (ansi.find('?') == TLMAnsiString::npos) return ansi;
  // A character the code page lacks shows as a star rather than a question mark. Which
  // character each "?" stands for is found by converting character by character (a pair of
  // surrogates together), as a character may take one byte, two or none.
  TLMAnsiString pieces, starred;
  for (size_t i = 0; i < text.size();) {
    const size_t n =
        IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
    TLMAnsiString one = RawUnicodeToAnsi(CodePage, UnicodeStringToRawBytes(text.substr(i, n)));
    pieces += one;
    if (text[i] != L'?' && !one.empty() && one.find_first_not_of('?') == TLMAnsiString::npos)
      one.assign(one.size(), '*');
    starred += one;
    i += n;
  }
  // A code page whose bytes depend on what came before: the whole conversion stands.
  return pieces == ansi ? starred : ansi;
}

// ---- RTF ----

void WriteRTFMarkerFontCodes(TStream& Stream, const TLMMarkerFont& Font,
                             TCustomLMRTFTables* RTFTables, const TLMStyle& LMStyle) {
  TLMAnsiString rtf;
  if (RTFTables) {
    const int32_t index = RTFTables->GetFontIndex(Font);
    if (index >= 0) rtf += "\\f" + IntToStrA(index);
  }
  const TFontStyles style = Font.GetStyle();
  if (style.Contains(TFontStyle::fsBold)) rtf += "\\b";
  if (style.Contains(TFontStyle::fsItalic)) rtf += "\\i";
  if (style.Contains(TFontStyle::fsUnderline)) rtf += "\\ul";
  if (style.Contains(TFontStyle::fsStrikeOut)) rtf += "\\strike";
  rtf += "\\fs" + IntToStrA(Font.GetSize() * 2);
  const TFontCharset charset = Font.GetCharset();
  TFontInfos& textStyles = LMStyle.GetTextStyles();
  if (charset != 1 && (textStyles.Count() == 0 || textStyles.Items(0)->GetCharset() != charset)) {
    const uint16_t language = CharsetToLanguage(charset);
    if (language != 0) rtf += "\\lang" + IntToStrA(language);
  }
  if (Font.GetColor() != clWindowText && RTFTables)
    rtf += RTFColorCode("\\cf", *RTFTables, Font.GetColor());
  WriteLMFText(Stream, rtf);
}

void TLMMarkerItemInfo::SaveRTF(TStream& Stream, TPersistent* LMData, int32_t, int32_t,
                                TLMRTFSavingData& SavingData, TLMRTFDocType, bool) {
  TCustomLMData* doc = Document(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  const TLMListLevel* level = GetLevelInfo(style);
  if (!level) return;
  switch (level->GetListType()) {
    case lmlstPicture:
      if (TGraphic* g = LevelGraphic(*level))
        WriteRTFPicture(Stream, style, g, 0, 0, doc->GetRTFOptions(), nullptr);
      return;
    case lmlstImageList:
    case lmlstImageListCounter: {
      const int32_t index = MarkerImageIndex(*level, Counter);
      if (index >= 0)
        SaveImageListImageToRTF(Stream, level->GetImageList(), index, doc->GetRTFOptions());
      return;
    }
    default:
      break;
  }
  TLMIntegerList* offsets1 = SavingData.ListOverrideOffsetsList1;
  TLMIntegerList* offsets2 = SavingData.ListOverrideOffsetsList2;
  const bool overrides = offsets1 && offsets2;
  // The paragraph's codes are already written: a "\pard" in the marker's group would reset
  // them for a reader that takes the marker's text as the paragraph's own and lets paragraph
  // codes outlive a group (the rich-edit control: centred, indented items came out flush left).
  WriteLMFText(Stream, overrides ? "{\\listtext\\plain" : "{\\plain");
  WriteRTFMarkerFontCodes(Stream, *level->GetFont(), SavingData.RTFTables, *style);
  WriteLMFText(Stream, " ");
  WriteLMFText(Stream, UnicodeToRTF(MarkerText(*this, *level), style->GetDefCodePage(),
                                    doc->GetRTFOptions().Contains(lmrtfDuplicateUnicode), false,
                                    false, false));
  WriteLMFText(Stream, "\\tab}");
  if (!overrides || ListNo < 0) return;
  int32_t number = 0;
  if (Reset && level->HasNumbering()) {
    if (ListNo < offsets1->Count()) {
      number = SaturatedIncrement(offsets1->Get(ListNo));
      offsets1->Put(ListNo, number);
    }
    if (SavingData.RestartOverrides) {
      const auto found = SavingData.RestartOverrides->find(this);
      if (found != SavingData.RestartOverrides->end()) number = found->second;
    }
  } else if (ListNo < offsets2->Count()) {
    number = offsets2->Get(ListNo);
  }
  WriteLMFText(Stream, "\\ls" + IntToStrA(number) + "\\ilvl" + IntToStrA(Level) + " ");
}

bool TLMMarkerItemInfo::RestartsNumbering(const TLMStyle* LMStyle) const {
  if (!Reset || ListNo < 0 || Level < 0) return false;
  const TLMListLevel* level = GetLevelInfo(LMStyle);
  return level && level->HasNumbering() && level->GetListType() != lmlstImageListCounter;
}

void TLMMarkerItemInfo::FillRTFTables(TCustomLMRTFTables*, TLMIntegerList* ListOverrideCountList,
                                      TPersistent* LMData) {
  if (!ListOverrideCountList || !RestartsNumbering(ItemStyleSheet(LMData))) return;
  if (ListNo < ListOverrideCountList->Count())
    ListOverrideCountList->Put(ListNo, SaturatedIncrement(ListOverrideCountList->Get(ListNo)));
}

// ---- HTML ----

void TLMMarkerItemInfo::HTMLOpenOrCloseTags(TStream& Stream, int32_t OldLevelNo, int32_t NewLevelNo,
                                            const TLMStyle& LMStyle, TLMSaveOptions SaveOptions,
                                            bool UseCSS, const TLMHTMLListCSSList* ListBullets) {
  // Only levels a list style can have are opened or closed.
  constexpr int32_t maxLevel = 255;
  for (int32_t i = std::min(OldLevelNo, maxLevel); i > NewLevelNo && i >= 0; --i)
    if (const TLMListLevel* level = GetListLevelInfo(&LMStyle, i))
      level->HTMLCloseTag(Stream, UseCSS);
  for (int32_t i = std::max(OldLevelNo + 1, 0); i <= std::min(NewLevelNo, maxLevel); ++i)
    if (const TLMListLevel* level = GetListLevelInfo(&LMStyle, i))
      level->HTMLOpenTag(Stream, UseCSS, LMStyle, SaveOptions, ListBullets);
  if (OldLevelNo != NewLevelNo) WriteLMFText(Stream, LMFCRLF);
}

void TLMMarkerItemInfo::SaveHTMLSpecial(TStream& Stream, TLMMarkerItemInfo* Prev,
                                        const TLMStyle& LMStyle, bool UseCSS,
                                        TLMSaveOptions SaveOptions,
                                        const TLMHTMLListCSSList* ListBullets) {
  if (Prev && Prev->ListNo == ListNo) {
    Prev->HTMLOpenOrCloseTags(Stream, Prev->Level, Level, LMStyle, SaveOptions, UseCSS,
                              ListBullets);
    return;
  }
  if (Prev)
    Prev->HTMLOpenOrCloseTags(Stream, Prev->Level, -1, LMStyle, SaveOptions, UseCSS, ListBullets);
  HTMLOpenOrCloseTags(Stream, -1, Level, LMStyle, SaveOptions, UseCSS, ListBullets);
}

namespace {

// Where a picture level's image goes in HTML: the document's handler first; with the default
// action the bullets' image saver (one file for each image and back colour of the export),
// which saves only an image the list has (index -1: none).
std::wstring MarkerImageLocation(const TLMListLevel& level, int32_t index, TCustomLMData* doc,
                                 int32_t ItemNo, const std::wstring& Path,
                                 const std::wstring& ImgSavePrefix, int32_t& ImgSaveNo,
                                 TColor Color, TLMSaveOptions SaveOptions, TLMList* Bullets) {
  std::wstring location;
  bool doDefault = true;
  doc->HTMLSaveImage(doc, ItemNo, Path, Color, location, doDefault);
  const bool isPicture = level.GetListType() == lmlstPicture;
  if (doDefault && (isPicture || index >= 0))
    GetHTMLBulletImageLocation(isPicture ? nullptr : level.GetImageList(), isPicture ? -1 : index,
                               isPicture ? LevelGraphic(level) : nullptr, location, doc, ItemNo,
                               Path, ImgSavePrefix, ImgSaveNo, Color, SaveOptions, Bullets);
  return location;
}

}  // namespace

std::wstring TLMMarkerItemInfo::GetLICSS(TPersistent* LMData, int32_t ItemNo,
                                         const TLMUnicodeString& Path,
                                         const TLMUnicodeString& ImgSavePrefix, int32_t& ImgSaveNo,
                                         TColor CurrentFileColor, TLMSaveOptions SaveOptions,
                                         TLMList* Bullets) {
  TCustomLMData* doc = Document(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  const TLMListLevel* level = GetLevelInfo(style);
  std::wstring css;
  if (!level) return css;
  auto cssSize = [&](int64_t v) {
    const TLMAnsiString size = style->GetCSSSize(ClampedLength(v));
    return std::wstring(size.begin(), size.end());
  };
  if (HasPicture(*level)) {
    const std::wstring location =
        MarkerImageLocation(*level, MarkerImageIndex(*level, Counter), doc, ItemNo, Path,
                            ImgSavePrefix, ImgSaveNo, CurrentFileColor, SaveOptions, Bullets);
    if (!location.empty())
      AppendWithSeparatorW(css, L"list-style-image: url('" + location + L"')", L"; ");
  }
  TParaInfos& paras = style->GetParaStyles();
  const TParaInfo* para = ParaNo >= 0 && ParaNo < paras.Count() ? paras.Items(ParaNo) : nullptr;
  if (para && para->GetLeftIndent() != 0)
    AppendWithSeparatorW(css, L"margin-left: " + cssSize(0), L"; ");
  const int64_t indent =
      level->GetMarkerIndent() >= level->GetLeftIndent()
          ? static_cast<int64_t>(level->GetMarkerIndent()) - level->GetLeftIndent()
          : level->GetFirstIndent();
  if (!para || indent != para->GetFirstIndent())
    AppendWithSeparatorW(css, L"text-indent: " + cssSize(indent), L"; ");
  if (doc->IsHiddenItem(ItemNo)) AppendWithSeparatorW(css, L"display : none", L"; ");
  return css;
}

void TLMMarkerItemInfo::SaveToHTML(TStream& Stream, TPersistent* LMData, int32_t ItemNo,
                                   const TLMRawByteString&, const TLMUnicodeString& Path,
                                   const TLMUnicodeString& ImgSavePrefix, int32_t& ImgSaveNo,
                                   TColor CurrentFileColor, TLMSaveOptions SaveOptions, bool UseCSS,
                                   TLMList* Bullets, TLMHTMLListCSSList* ListBullets) {
  if (!SaveOptions.Contains(lmsoMarkersAsText)) return;
  TCustomLMData* doc = Document(LMData);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  const TLMListLevel* level = GetLevelInfo(style);
  if (!level) return;
  const bool hidden = UseCSS && doc->IsHiddenItem(ItemNo);
  const TLMListType type = level->GetListType();

  if (HasPicture(*level)) {
    const bool isPicture = type == lmlstPicture;
    TGraphic* g = isPicture ? LevelGraphic(*level) : nullptr;
    const int32_t index = isPicture ? -1 : MarkerImageIndex(*level, Counter);
    // An image-list image that does not exist is saved nowhere: it has a tag only where the
    // document's handler gives it a location.
    const std::wstring location =
        MarkerImageLocation(*level, index, doc, ItemNo, Path, ImgSavePrefix, ImgSaveNo,
                            CurrentFileColor, SaveOptions, Bullets);
    TLMSaveOptions options = SaveOptions;
    const TSize size = PictureSize(*level);
    // A size there is no picture or image list for is not written.
    if (isPicture ? !g : !level->GetImageList()) options.Exclude(lmsoImageSizes);
    bool span = false;
    TLMAnsiString styleText;
    if (isPicture) {
      if (hidden) styleText = " style = \"display : none;\"";
    } else {
      const TLMAnsiString hide = hidden ? " display : none;" : "";
      if (UseCSS && level->GetMarkerIndent() >= level->GetLeftIndent()) {
        WriteLMFText(Stream, "<span style=\"width : " + style->GetCSSSize(MarkerGap(*level)) + ";" +
                                 hide + "\">");
        span = true;
      }
      if (!hide.empty()) styleText = " style=\"" + hide + "\"";
    }
    if (!location.empty())
      WriteLMFText(Stream,
                   "<img" + GetHTMLImageBorderAndSize(options, size.cx, size.cy, NoHTMLImageSize) +
                       "src=\"" + UnicodeToSaveString(location, SaveOptions, style) + "\"" +
                       styleText + GetXHTMLEmptyTagEnd(SaveOptions) + ">\r\n");
    if (span) WriteLMFText(Stream, "</span>");
    return;
  }
  if (!level->UsesFont()) return;

  const TLMMarkerFont& font = *level->GetFont();
  const bool symbol = type != lmlstUnicodeBullet && SameText(font.GetName(), L"Symbol");
  const bool wingdings = type != lmlstUnicodeBullet && SameText(font.GetName(), L"Wingdings");
  TFont baseFont;
  if (style->GetTextStyles().Count() > 0) style->GetTextStyles().Items(0)->AssignTo(baseFont);
  const TLMHTMLFont markerFont = HTMLFontOf(font);
  if (!UseCSS) {
    WriteLMFText(Stream,
                 UnicodeToSaveStringCP(
                     GetHTMLOpenTagsForFont(markerFont, HTMLFontOf(baseFont), true, SaveOptions),
                     SaveOptions, 0));
  } else {
    TLMAnsiString css = FontToCSS(markerFont, true, SaveOptions.Contains(lmsoUTF8));
    const TLMStyleLength indent = MarkerGap(*level);
    if (indent > 0)
      AppendWithSpaceA(css, "display: inline-block; text-indent: " + style->GetCSSSize(0) +
                                "; min-width: " + style->GetCSSSize(indent) + ";");
    const int found = ListBullets ? ListBullets->Find(css) : -1;
    if (found < 0) {
      if (hidden) {
        const size_t at = css.find("display: inline-block; ");
        if (at != TLMAnsiString::npos) css.erase(at, 23);
        css += "display: none;";
      }
      WriteLMFText(Stream, "<span style=\"" + css + "\">");
    } else {
      WriteLMFText(Stream,
                   "<span class=" + QuoteHTMLValueA("bullet" + IntToStrA(found), SaveOptions) +
                       (hidden ? " style=\"display: none;\"" : "") + ">");
    }
  }
  if (type == lmlstUnicodeBullet) {
    WriteLMFText(Stream, RawUnicodeToHTML(UnicodeStringToRawBytes(level->GetFormatStringW()), false,
                                          doc->NextItemFromSpace(ItemNo)));
  } else if (wingdings) {
    WriteLMFText(Stream,
                 WingdingsUnicodeToHTML(DisplayString, SaveOptions.Contains(lmsoUTF8), true));
  } else if (symbol) {
    WriteLMFText(Stream, SymbolUnicodeToHTML(DisplayString, SaveOptions.Contains(lmsoUTF8), true));
  } else {
    // The text of a format string is text: its markup characters must not make tags.
    WriteLMFText(Stream, UnicodeToSaveStringCP(MakeHTMLTextW(DisplayString), SaveOptions,
                                               CharsetToCodePage(font.GetCharset())));
  }
  if (!UseCSS)
    WriteLMFText(Stream, GetHTMLCloseTagsForFont(markerFont, HTMLFontOf(baseFont), true) + "\r\n");
  else
    WriteLMFText(Stream, "</span>");
}

// ---- The marker list ----

namespace {

struct TOpenMarker {
  int32_t Level;
  const TLMMarkerItemInfo* Marker;
};

// What the markers of one list number counted so far leave for the next one.
struct TMarkerListCounts {
  // The counter of the last marker of each level.
  std::unordered_map<int32_t, int32_t> LastCounter;
  // The open parents: the markers no later marker has closed (by a level as low or lower),
  // levels rising from the front; the last one is the most recent marker.
  std::vector<TOpenMarker> Open;
  // The deepest level counted; below every level while there is none.
  int64_t MaxLevel = std::numeric_limits<int64_t>::min();
};

// The counts of all lists, as the markers come in list order.
class TMarkerCounts {
 public:
  using TEntry = TLMMarkerItemInfo;
  struct TUndo {
    int32_t ListNo;
    int32_t Level;
    bool HadCounter;
    int32_t OldCounter;
    int64_t OldMaxLevel;
    size_t ClosedFrom;  // where the markers this one closed start in FClosed
  };

  TUndo Push(const TLMMarkerItemInfo& m) {
    TMarkerListCounts& list = FLists[m.ListNo];
    TUndo undo{m.ListNo, m.Level, false, 0, list.MaxLevel, FClosed.size()};
    while (!list.Open.empty() && list.Open.back().Level >= m.Level) {
      FClosed.push_back(list.Open.back());
      list.Open.pop_back();
    }
    list.Open.push_back({m.Level, &m});
    auto [counter, added] = list.LastCounter.try_emplace(m.Level, m.Counter);
    if (!added) {
      undo.HadCounter = true;
      undo.OldCounter = counter->second;
      counter->second = m.Counter;
    }
    list.MaxLevel = std::max<int64_t>(list.MaxLevel, m.Level);
    return undo;
  }

  void Undo(const TUndo& undo) {
    TMarkerListCounts& list = FLists[undo.ListNo];
    list.Open.pop_back();
    while (FClosed.size() > undo.ClosedFrom) {
      list.Open.push_back(FClosed.back());
      FClosed.pop_back();
    }
    if (undo.HadCounter)
      list.LastCounter[undo.Level] = undo.OldCounter;
    else
      list.LastCounter.erase(undo.Level);
    list.MaxLevel = undo.OldMaxLevel;
  }

  // The counter of m after the markers counted so far, as walking back from m finds it: one
  // more than the last marker of its level; without lmloLevelReset a marker of a lower level
  // between them does not matter, with it such a marker restarts the count. With no earlier
  // marker of its level, its level's start, or one more when a deeper marker came before
  // (that one hangs under an implied first marker of this level).
  int32_t CounterOf(const TLMMarkerItemInfo& m, const TLMListLevel& level) const {
    const int32_t start = level.GetStartFrom();
    const TMarkerListCounts* list = Find(m.ListNo);
    if (!list) return start;
    bool sameLevelLast = true;
    if (level.GetOptions().Contains(lmloLevelReset)) {
      // The most recent marker at m's level or lower is the last open one of those.
      auto higher = std::upper_bound(list->Open.begin(), list->Open.end(), m.Level,
                                     [](int32_t l, const TOpenMarker& o) { return l < o.Level; });
      if (higher != list->Open.begin()) {
        if (std::prev(higher)->Level < m.Level) return start;
      } else {
        sameLevelLast = false;
      }
    }
    if (sameLevelLast) {
      const auto counter = list->LastCounter.find(m.Level);
      if (counter != list->LastCounter.end()) return SaturatedIncrement(counter->second);
    }
    return list->MaxLevel > m.Level ? SaturatedIncrement(start) : start;
  }

  const std::vector<TOpenMarker>* OpenOf(int32_t ListNo) const {
    const TMarkerListCounts* list = Find(ListNo);
    return list ? &list->Open : nullptr;
  }

 private:
  const TMarkerListCounts* Find(int32_t ListNo) const {
    const auto list = FLists.find(ListNo);
    return list == FLists.end() ? nullptr : &list->second;
  }

  std::unordered_map<int32_t, TMarkerListCounts> FLists;
  std::vector<TOpenMarker> FClosed;
};

// The parent chain read from the open parents of the counts, then searched on in the lists
// before this one. A marker's parent is the last open one of a lower level, its parent the
// open one before that, and so on; open markers of levels a format string cannot name are
// passed over (they add nothing to the text), so the walk costs at most one step per level
// that can be named.
class TOpenParentWalk final : public TMarkerParentWalk {
 public:
  TOpenParentWalk(const std::vector<TOpenMarker>* Open, TLMMarkerList* List)
      : FOpen(Open),
        FBefore(List->PrevMarkerList, List->PrevMarkerList ? List->PrevMarkerList->Count() : 0, 1) {
  }

  const TLMMarkerItemInfo* Next(const TLMMarkerItemInfo& x) override {
    if (FOpen) {
      const int32_t below = std::min(x.Level, NumberedFormatArgCount);
      auto above = std::lower_bound(FOpen->begin(), FOpen->end(), below,
                                    [](const TOpenMarker& o, int32_t l) { return o.Level < l; });
      if (above != FOpen->begin()) return std::prev(above)->Marker;
      // The first open marker ends this list's chain; the search goes on before this list.
      if (!FOpen->empty() && FOpen->front().Level < x.Level) return FOpen->front().Marker;
      FOpen = nullptr;
    }
    return FBefore.Next(x);
  }

 private:
  const std::vector<TOpenMarker>* FOpen;
  TSearchingParentWalk FBefore;
};

}  // namespace

class TLMMarkerNumberingLog : public TLMNumberingLog<TMarkerCounts> {};

TLMMarkerList::TLMMarkerList() = default;
TLMMarkerList::~TLMMarkerList() = default;

TLMMarkerNumberingLog& TLMMarkerList::Numbering() {
  if (!FNumbering) FNumbering = std::make_unique<TLMMarkerNumberingLog>();
  return *FNumbering;
}

void TLMMarkerList::Clear() {
  TList::Clear();
  if (FNumbering) FNumbering->Clear();
}

int32_t TLMMarkerList::InsertAfter(TLMMarkerItemInfo* InsertMe, TLMMarkerItemInfo* AfterMe) {
  int32_t index = 0;
  if (AfterMe) index = AfterMe->GetIndexInList(this) + 1;
  Insert(index, InsertMe);
  InsertMe->FCachedIndexInList = index;
  Numbering().Changed(index);
  return index;
}

void TLMMarkerList::DeleteEntry(int32_t Index) {
  Delete(Index);
  Numbering().Changed(Index);
}

bool TLMMarkerList::FindParentMarker(int32_t Index, TLMMarkerItemInfo* Marker,
                                     TLMMarkerList*& ParentList, int32_t& ParentIndex) {
  ParentList = nullptr;
  ParentIndex = -1;
  if (!Marker) {
    if (Index < 0 || Index >= Count()) return false;
    Marker = Item(Index);
  }
  return FindParentFrom(this, Index, *Marker, 0, ParentList, ParentIndex);
}

namespace {

// The display strings of one pass over a marker list: a bullet shows its level's text whatever
// its place, so that text is made once per level (most markers of a document are bullets).
class TPassDisplayStrings {
 public:
  explicit TPassDisplayStrings(const TLMStyle* LMStyle) : FStyle(LMStyle) {}
  void Set(TLMMarkerItemInfo& m, TMarkerParentWalk& parents) {
    const TLMListLevel* own = m.GetLevelInfo(FStyle);
    if (!own || own->GetListType() != lmlstBullet) {
      m.DisplayString = MarkerDisplayString(m, FStyle, parents);
      return;
    }
    auto known = std::find_if(FBullets.begin(), FBullets.end(),
                              [own](const auto& b) { return b.first == own; });
    if (known == FBullets.end())
      known = FBullets.insert(FBullets.end(), {own, BulletDisplayString(*own)});
    if (m.DisplayString != known->second) m.DisplayString = known->second;
  }

 private:
  const TLMStyle* FStyle;
  std::vector<std::pair<const TLMListLevel*, std::wstring>> FBullets;
};

}  // namespace

template <class TRenumbers>
void TLMMarkerList::Renumber(int32_t Index, const TLMStyle* LMStyle, TRenumbers Renumbers) {
  TLMMarkerNumberingLog& numbering = Numbering();
  const TMarkerCounts& counts = numbering.Before(*this, Index);
  TPassDisplayStrings texts(LMStyle);
  for (int32_t i = Index; i < Count(); ++i) {
    TLMMarkerItemInfo* m = Item(i);
    if (Renumbers(m->ListNo)) {
      const TLMListLevel* level = m->Reset ? nullptr : m->GetLevelInfo(LMStyle);
      m->Counter = m->Reset ? m->StartFrom : level ? counts.CounterOf(*m, *level) : 0;
      TOpenParentWalk parents(counts.OpenOf(m->ListNo), this);
      texts.Set(*m, parents);
    }
    numbering.Push(m);
  }
}

void TLMMarkerList::RecalcCounters(int32_t Index, const TLMStyle* LMStyle, bool ForAllLists) {
  if (Index < 0 || Index >= Count()) return;
  const int32_t current = Item(Index)->ListNo;
  if (current < 0) return;
  Renumber(Index, LMStyle,
           [ForAllLists, current](int32_t ListNo) { return ForAllLists || ListNo == current; });
}

void TLMMarkerList::RecalcCounters(int32_t Index, const TLMStyle* LMStyle,
                                   const std::vector<int32_t>& Lists) {
  if (Index < 0 || Index >= Count() || Lists.empty()) return;
  Renumber(Index, LMStyle, [&Lists](int32_t ListNo) {
    return std::find(Lists.begin(), Lists.end(), ListNo) != Lists.end();
  });
}

void TLMMarkerList::RecalcDisplayStrings(const TLMStyle* LMStyle) {
  TLMMarkerNumberingLog& numbering = Numbering();
  const TMarkerCounts& counts = numbering.Before(*this, 0);
  TPassDisplayStrings texts(LMStyle);
  for (int32_t i = 0; i < Count(); ++i) {
    TLMMarkerItemInfo* m = Item(i);
    TOpenParentWalk parents(counts.OpenOf(m->ListNo), this);
    texts.Set(*m, parents);
    numbering.Push(m);
  }
}

namespace {

void PutInt(std::string& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((u >> shift) & 0xFF);
}

int32_t TakeInt(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

int32_t ReadInt(TStream& stream) {
  uint8_t bytes[4];
  stream.ReadBuffer(bytes, 4);
  return TakeInt(bytes);
}

[[noreturn]] void ShortMarkerList() { throw EReadError("Stream read error"); }

}  // namespace

void TLMMarkerList::SaveToStream(TStream& Stream, int32_t Count, bool IncludeSize) {
  Count = std::clamp(Count, 0, static_cast<int32_t>(this->Count()));
  std::string out;
  if (IncludeSize) PutInt(out, Count * RecordSize + 8);
  PutInt(out, 0);
  PutInt(out, Count);
  for (int32_t i = 0; i < Count; ++i) {
    const TLMMarkerItemInfo* m = Item(i);
    PutInt(out, m->ListNo);
    PutInt(out, m->Level);
    out += static_cast<char>(m->Reset ? 1 : 0);
    PutInt(out, m->StartFrom);
    PutInt(out, m->Counter);
  }
  Stream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

void TLMMarkerList::SaveTextToStream(TStream& Stream, int32_t Count) {
  TLMMemoryStream memory;
  SaveToStream(memory, Count, false);
  WriteLMFLine(Stream, MemoryStreamToHex(memory));
}

void TLMMarkerList::LoadFromStream(TStream& Stream, TPersistent* LMData, bool IncludeSize) {
  Clear();
  if (IncludeSize) ReadInt(Stream);
  ReadInt(Stream);
  const int32_t count = ReadInt(Stream);
  if (count < 0) ShortMarkerList();
  // The count comes from the file: room is made only for the records that are there. A record
  // the stream lacks raises the read error, the markers read before it staying in the list.
  const int64_t left = std::max<int64_t>(Stream.GetSize() - Stream.GetPosition(), 0);
  SetCapacity(static_cast<int32_t>(std::min<int64_t>(count, left / RecordSize)));
  for (int32_t i = 0; i < count; ++i) {
    uint8_t record[RecordSize];
    Stream.ReadBuffer(record, RecordSize);
    auto marker = std::make_unique<TLMMarkerItemInfo>(LMData, TakeInt(record), TakeInt(record + 4),
                                                      TakeInt(record + 9), record[8] != 0);
    marker->Counter = TakeInt(record + 13);
    Add(marker.get());
    marker.release();
  }
}

void TLMMarkerList::LoadBinary(std::string_view s, TPersistent* LMData) {
  TPointerStream memory(s.data(), static_cast<int64_t>(s.size()));
  LoadFromStream(memory, LMData, false);
}

void TLMMarkerList::LoadText(std::string_view s, TPersistent* LMData) {
  TLMMemoryStream memory;
  if (!HexToMemoryStream(s, memory)) ShortMarkerList();
  LoadFromStream(memory, LMData, false);
}

void TLMMarkerList::FreeMarkers() {
  for (int32_t i = 0; i < Count(); ++i) delete Item(i);
  Clear();
}

}  // namespace lectara
