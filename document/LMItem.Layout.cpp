// The draw-item base: a draw item that never splits across pages.
#include "document/LMItem.Layout.h"

#include <algorithm>

#include "document/CLMData.h"
#include "foundation/LMFixedPool.h"
#include "platform/SysUtils.h"
#include "styles/LMGrIn.h"

namespace lectara {

namespace {

// Keeps, stores and reloads the placed pieces of items on document lines, and draws the wavy line
// under a range of text. A piece is stored as raw 4-byte integers and one-byte flags, then zero
// bytes up to a fixed record size, so loading must read the same fields in the same order. Pieces
// are allocated through the class's own new and delete, which share one pool. The page-splitting
// answers here all refuse, and other kinds of piece override them.
void WriteInt(TStream& Stream, int32_t Value) { Stream.WriteBuffer(&Value, 4); }
void WriteFlag(TStream& Stream, bool Value) {
  const uint8_t b = Value ? 1 : 0;
  Stream.WriteBuffer(&b, 1);
}
int32_t ReadInt(TStream& Stream) {
  int32_t v = 0;
  Stream.ReadBuffer(&v, 4);
  return v;
}
bool ReadFlag(TStream& Stream) {
  uint8_t b = 0;
  Stream.ReadBuffer(&b, 1);
  return b != 0;
}

// constinit sets the pool up at compile time, so it can be used from the constructors of other
// statics, whatever their order.
TLMFixedPool& DrawItemPool() {
  static constinit TLMFixedPool pool(sizeof(TLMDrawLineInfo));
  return pool;
}

}  // namespace

void* TLMDrawLineInfo::operator new(size_t Size) { return DrawItemPool().AllocateObject(Size); }

void TLMDrawLineInfo::operator delete(void* Block, size_t Size) noexcept {
  DrawItemPool().ReleaseObject(Block, Size);
}

// Zeros holds 8 bytes, so the gap between the two sizes may be at most 8. Nothing is written when
// ToSize is not above FromSize.
void WriteDrawRecordPadding(TStream& Stream, int32_t FromSize, int32_t ToSize) {
  static constexpr uint8_t Zeros[8] = {};
  if (ToSize > FromSize) Stream.WriteBuffer(Zeros, ToSize - FromSize);
}

void ReadDrawRecordPadding(TStream& Stream, int32_t FromSize, int32_t ToSize) {
  uint8_t skipped[8];
  if (ToSize > FromSize) Stream.ReadBuffer(skipped, ToSize - FromSize);
}

void TLMDrawLineInfo::SetData(int32_t ALeft, int32_t ATop, int32_t AItemNo, bool AFromNewLine) {
  Left = ALeft;
  Top = ATop;
  ItemNo = AItemNo;
  FromNewLine = AFromNewLine;
}

void TLMDrawLineInfo::SetSize(int32_t AWidth, int32_t AHeight) {
  Width = AWidth;
  Height = AHeight;
}

void TLMDrawLineInfo::SaveToStream(TStream& Stream) const {
  WriteInt(Stream, GetKindCode());
  WriteRecord(Stream);
}

void TLMDrawLineInfo::WriteRecord(TStream& Stream) const {
  // Seven integers take 28 bytes and the three flags 3 more, so one zero byte fills the record
  // from 31 to 32.
  for (int32_t v : {Left, Top, Width, Height, ItemNo, Offs, Length}) WriteInt(Stream, v);
  WriteFlag(Stream, FromNewLine);
  WriteFlag(Stream, FromNewPara);
  WriteFlag(Stream, FloatingAboveUsed);
  WriteDrawRecordPadding(Stream, 7 * 4 + 3, LMDrawRecordSize0);
}

void TLMDrawLineInfo::LoadFromStream(TStream& Stream) {
  for (int32_t* v : {&Left, &Top, &Width, &Height, &ItemNo, &Offs, &Length}) *v = ReadInt(Stream);
  FromNewLine = ReadFlag(Stream);
  FromNewPara = ReadFlag(Stream);
  FloatingAboveUsed = ReadFlag(Stream);
  ReadDrawRecordPadding(Stream, 7 * 4 + 3, LMDrawRecordSize0);
}

void TLMWordPainter::Draw(TCanvas&, TLMDrawLineInfo*, TPersistent*, const TRect&, int32_t) {
  AbstractError();
}

std::vector<TPoint> MisspellZigzagPoints(const TRect& r) {
  constexpr int MaxPoints = 1024;
  std::vector<TPoint> points;
  // For Left 10 and Right 17 the points lie at x 10, 12, 14 and 16, and the last then moves to 17.
  // In a box wider than 2048 pixels the cap ends the zigzag and one long stroke runs on to Right.
  for (int x = r.Left; x < r.Right && static_cast<int>(points.size()) < MaxPoints; x += 2)
    points.push_back(TPoint{x, points.size() % 2 == 0 ? r.Bottom - 2 : r.Bottom});
  if (points.size() < 2) return {};
  points.back().X = r.Right;
  return points;
}

void TLMWordMisspellPainter::Draw(TCanvas& Canvas, TLMDrawLineInfo*, TPersistent* LMData,
                                  const TRect& r, int32_t) {
  const std::vector<TPoint> points = MisspellZigzagPoints(r);
  auto* data = dynamic_cast<TCustomLMData*>(LMData);
  TLMStyle* sheet = data ? data->GetLMStyle() : nullptr;
  // Leaving here, before the keeper exists, means the pen has not been touched.
  if (points.empty() || !sheet) return;
  // The pen comes back as it was, also when drawing fails.
  struct TPenKeeper {
    TPen& Pen;
    TColor Color;
    int Width;
    TPenStyle Style;
    ~TPenKeeper() {
      Pen.SetColor(Color);
      Pen.SetWidth(Width);
      Pen.SetStyle(Style);
    }
  } keeper{Canvas.GetPen(), Canvas.GetPen().GetColor(), Canvas.GetPen().GetWidth(),
           Canvas.GetPen().GetStyle()};
  keeper.Pen.SetColor(sheet->GetLiveSpellingColor());
  keeper.Pen.SetWidth(1);
  keeper.Pen.SetStyle(TPenStyle::psSolid);
  sheet->GetGraphicInterface().Polyline(Canvas, points.data(), static_cast<int>(points.size()));
}

bool TLMDrawLineInfo::InitSplit(const TLMScreenAndDevice*, bool) { return false; }

bool TLMDrawLineInfo::CanSplitFirst(int32_t, const TLMScreenAndDevice*, bool, bool, bool, bool) {
  return false;
}

// The footnote list and MaxHeight keep what the caller put in them.
bool TLMDrawLineInfo::SplitAt(int32_t, const TLMScreenAndDevice*, bool, TList*&, int32_t&, bool,
                              bool) {
  return false;
}

}  // namespace lectara
