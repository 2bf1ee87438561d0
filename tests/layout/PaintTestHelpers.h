// A document that records how it is painted: a graphic interface of fixed character widths
// that logs text, fills and shapes, style-sheet events that log the layers they stand for,
// and items that log their own painting. Every entry goes into one log in call order.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DrawItemTestHelpers.h"
#include "styles/RecordingGraphicInterface.h"

namespace lectara::test {

using TPaintLog = std::vector<std::string>;

// Gathers everything a paint run does into one list of short text entries that tests compare as
// strings. TPaintDoc owns that list and gives the same reference to its graphic interface and to
// the items it creates, so entries from different layers keep their relative order. A test fills
// the document, calls Paint and picks entries by their first word with Only. Painting appends and
// does not clear, so a second run adds to the entries of the first.
class TLoggingGraphicInterface : public TRecordingGraphicInterface {
 public:
  explicit TLoggingGraphicInterface(TPaintLog& log) : Log(log) {}
  TPaintLog& Log;

  // Turns character codes into printable text: codes 32 to 126 stand as they are, others become
  // '#' and the decimal code, so a pilcrow logs as "#182". Length counts characters, which are
  // wchar_t when Unicode is set and single bytes otherwise. Bytes are read as unsigned char
  // because a signed char would turn codes above 127 into huge numbers.
  static std::string Text(const void* Str, int Length, bool Unicode) {
    std::string out;
    for (int i = 0; i < Length; ++i) {
      const unsigned ch =
          Unicode ? static_cast<const wchar_t*>(Str)[i] : static_cast<const unsigned char*>(Str)[i];
      if (ch >= 32 && ch < 127)
        out += static_cast<char>(ch);
      else
        out += "#" + std::to_string(ch);
    }
    return out;
  }
  void TextOut(TCanvas& Canvas, int X, int Y, const void* Str, int Length, bool Unicode,
               bool ForMetafile) override {
    TRecordingGraphicInterface::TextOut(Canvas, X, Y, Str, Length, Unicode, ForMetafile);
    std::ostringstream s;
    // The font name is narrowed character by character, which keeps ASCII names such as Arial
    // intact.
    s << "out " << Text(Str, Length, Unicode) << " @" << X << ',' << Y << ' '
      << std::string(Canvas.GetFont().GetName().begin(), Canvas.GetFont().GetName().end());
    Log.push_back(s.str());
  }
  void FillRect(TCanvas& Canvas, const TRect& R) override {
    TRecordingGraphicInterface::FillRect(Canvas, R);
    std::ostringstream s;
    s << "fill " << R.Left << ',' << R.Top << ',' << R.Right << ',' << R.Bottom;
    Log.push_back(s.str());
  }
  // Unlike FillRect this does not call the base class, so the log entry is its whole effect. The
  // entry also begins with "fill", so Only("fill") returns both kinds.
  void FillColorRect(TCanvas&, const TRect& R, TColor Color) override {
    std::ostringstream s;
    s << "fillcolor " << R.Left << ',' << R.Top << ',' << R.Right << ',' << R.Bottom << ' '
      << Color;
    Log.push_back(s.str());
  }
  void PrintBitmap(TCanvas&, const TRect& R, TBitmap&) override {
    std::ostringstream s;
    s << "printbitmap " << R.Left << ',' << R.Top << ',' << R.Right << ',' << R.Bottom;
    Log.push_back(s.str());
  }
  // Only the number of points is kept, so a triangle logs as "polygon 3" wherever it lies.
  void Polygon(TCanvas&, std::span<const TPoint> Points) override {
    Log.push_back("polygon " + std::to_string(Points.size()));
  }
  void Rectangle(TCanvas&, int X1, int Y1, int X2, int Y2) override {
    std::ostringstream s;
    s << "rectangle " << X1 << ',' << Y1 << ',' << X2 << ',' << Y2;
    Log.push_back(s.str());
  }
};

// Logs "item <n> <states>" when painted; answers placeholder or full width when asked to.
class TLoggingItem : public TLMNonTextItemInfo {
 public:
  TLoggingItem(TPersistent* data, TPaintLog& log, int n)
      : TLMNonTextItemInfo(data), Log(log), N(n) {
    StyleNo = -3;
  }
  TPaintLog& Log;
  int N;
  bool Placeholder = false;
  // The field is read at each call, so a test can set Placeholder after the item has been added.
  // Other properties keep the base class's answers.
  bool GetBoolValue(TLMItemBoolProperty prop) const override {
    if (prop == lmbpPlaceholder) return Placeholder;
    return TLMNonTextItemInfo::GetBoolValue(prop);
  }
  // Logs the size of the bitmap it is given and draws nothing into it. Bkgnd is dereferenced at
  // once, so it must not be null.
  bool PrintToBitmap(TBitmap* Bkgnd, bool, TLMScroller*, TLMDrawLineInfo*, int32_t,
                     TLMColorMode) override {
    Log.push_back("tobitmap " + std::to_string(Bkgnd->GetWidth()) + 'x' +
                  std::to_string(Bkgnd->GetHeight()));
    return true;
  }
  int32_t GetImageWidth(TLMStyle*) override { return 8; }
  int32_t GetImageHeight(TLMStyle*) override { return 6; }
  void Paint(int32_t x, int32_t y, TCanvas*, TLMItemDrawStates State, TLMDrawLineInfo*,
             TPersistent*, bool) override {
    std::ostringstream s;
    s << "item " << N << " @" << x << ',' << y;
    // The suffixes have a fixed order: an item both selected and printing ends with " selected
    // printing".
    if (State.Contains(TLMItemDrawState::lmidsSelected)) s << " selected";
    if (State.Contains(TLMItemDrawState::lmidsPrinting)) s << " printing";
    Log.push_back(s.str());
  }
};

class TLoggingWordPainter : public TLMWordPainter {
 public:
  TLoggingWordPainter(TPaintLog& log, int32_t start, int32_t length)
      : TLMWordPainter(start, length), Log(log) {}
  TPaintLog& Log;
  void Draw(TCanvas&, TLMDrawLineInfo*, TPersistent*, const TRect& r, int32_t) override {
    std::ostringstream s;
    s << "word " << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom;
    Log.push_back(s.str());
  }
};

// A 300 x 200 area with scroll offsets, logging through the style sheet's events (which take
// over the drawing) and its graphic interface.
struct TPaintDoc : TTestFormattedData {
  // The interface and the items refer to this member and the handlers capture this, so the
  // document must stay at the address where it was constructed.
  TPaintLog Log;
  // Borrowed pointer: the style sheet owns the interface, and this stays valid only as long as the
  // sheet keeps it.
  TLoggingGraphicInterface* GI;
  int32_t HOffs = 0, VOffs = 0;
  int32_t AreaWidth = 300;
  TCanvas Canvas;

  TPaintDoc() {
    auto gi = std::make_unique<TLoggingGraphicInterface>(Log);
    // The raw pointer is taken before the move, because gi is null afterwards.
    GI = gi.get();
    Style->SetGraphicInterface(std::move(gi));
    Style->OnDrawStyleText = [this](TLMStyle*, const TLMRawByteString& s, TCanvas&, int StyleNo,
                                    int, int Left, int Top, int, int, int, int,
                                    TLMTextDrawStates State, bool, bool, bool, TLMColorMode,
                                    TLMBiDiMode, TCanvas*, int, int, bool& DoDefault) {
      std::ostringstream o;
      o << "text " << s << " s" << StyleNo << " @" << Left << ',' << Top;
      if (State.Contains(lmtsSelected)) o << " selected";
      // With a valid clip recorded, each of its rectangles adds its horizontal extent, so one from
      // 5 to 25 appends " clip 5..25". Tops and bottoms are left out.
      if (GI->Current.valid)
        for (const TRect& r : GI->Current.rects) o << " clip " << r.Left << ".." << r.Right;
      Log.push_back(o.str());
      DoDefault = false;
    };
    Style->OnDrawPageBreak = [this](TLMStyle*, TCanvas&, int Y, int, TLMPageBreakType Type,
                                    TControl*, bool& DoDefault) {
      // Any type other than a soft break is logged as "break".
      Log.push_back((Type == lmpbSoftPageBreak ? "soft " : "break ") + std::to_string(Y));
      DoDefault = false;
    };
    Style->OnDrawCheckpoint = [this](TLMStyle*, TCanvas&, int X, int Y, int ItemNo, int, bool,
                                     TControl*, bool& DoDefault) {
      Log.push_back("checkpoint " + std::to_string(ItemNo) + " @" + std::to_string(X) + ',' +
                    std::to_string(Y));
      DoDefault = false;
    };
  }

  // Paragraph backgrounds are logged (and no longer filled); with a handler every paragraph
  // gets one.
  void LogParagraphs() {
    Style->OnDrawParaBack = [this](TLMStyle*, TCanvas&, int ParaNo, const TRect& R,
                                   bool& DoDefault) {
      std::ostringstream o;
      o << "para " << ParaNo << ' ' << R.Left << ',' << R.Top << ',' << R.Right << ',' << R.Bottom;
      Log.push_back(o.str());
      DoDefault = false;
    };
  }

  // The view's geometry comes from plain fields read at each call, so a test can scroll or resize
  // by assigning to them before Paint.
  int32_t GetHOffs() override { return HOffs; }
  int32_t GetVOffs() override { return VOffs; }
  int32_t GetHeight() override { return 200; }
  int32_t GetAreaWidth() override { return AreaWidth; }
  int32_t GetAreaHeight() override { return 200; }
  int32_t GetMaxTextWidth() override { return MaxTextWidth; }
  int32_t MaxTextWidth = 0;
  // Records which draw items were painted: First and Last arrive as the range that painting hands
  // over.
  void DrawResizer(TCanvas&, int32_t, int32_t, int32_t First, int32_t Last, bool, bool,
                   bool) override {
    Log.push_back("resizer " + std::to_string(First) + ".." + std::to_string(Last));
  }

  TLoggingItem* AddLoggingItem(int n, bool newPara) {
    // The document takes the item over, and the caller gets a borrowed pointer for changing it
    // later.
    auto item = std::make_unique<TLoggingItem>(this, Log, n);
    return static_cast<TLoggingItem*>(AddOwned(std::move(item), newPara));
  }
  // Paints with the screen's arguments (the whole range, word painters on).
  void Paint(TRect clip = {}) {
    // The last draw item is computed at the call, so draw items must be added before painting;
    // with none the range ends at -1.
    PaintTo(Canvas, clip, false, false, false, false, true, 0, 0, 0, DrawItems->Count() - 1,
            nullptr, nullptr, false);
  }
  // The entries that start with Prefix.
  TPaintLog Only(const std::string& prefix) const {
    // rfind with start 0 can match only at the beginning of an entry, so a prefix found further
    // inside does not count. The order of the log is kept.
    TPaintLog out;
    for (const std::string& e : Log)
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
};

}  // namespace lectara::test
