// The caret on damaged documents: mutants of an LMF document (made by the readers' shared
// mutator) are loaded into an editor, laid out, and the caret is put on every line and moved
// by mouse clicks and the navigation keys' operations. Its stops must stay on draw items that
// exist and within their offsets, and its height within the caret's limit; nothing may hang
// or escape.
//
// LECTARA_CARET_MUTANTS=N runs N mutants instead of the few the tests run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EditorTestHelpers.h"
#include "common/HostileInput.h"
#include "document/LMItem.Picture.h"
#include "platform/Classes.h"

namespace lectara::edittest {
namespace {

using test::TBytes;

// Text in three encodings (8-bit, UTF-16 with combining marks and a surrogate pair,
// Shift-JIS), a tab, a picture shown 1500 pixels high, a right-to-left paragraph, a line
// long enough to wrap.
TBytes SourceDocument() {
  TEditorFixture f(200, 150);
  f.Style->GetTextStyles().Add()->SetCharset(SHIFTJIS_CHARSET);  // 3
  f.Style->GetTextStyles().Items(3)->SetUnicode(false);
  f.Style->GetParaStyles().Add()->SetBiDiMode(lmbdRightToLeft);  // 2
  TLMEditLMData& d = f.Data();
  d.AddNL(L"plain text that is long enough to wrap in a narrow window", TEditorFixture::Plain, 0);
  d.AddNL(L"e\u0301a\u0308 \xD83D\xDE00 x", TEditorFixture::Unicode, -1);
  d.AddTab(TEditorFixture::Plain, -1);
  d.AddNLR("\x93\xfa\x96\x7b\x8c\xea", 3, 0);
  auto* bmp = new TBitmap();
  bmp->SetSize(6, 6);
  d.AddPictureExTag("tall", bmp, 0, lmvaBaseline, L"");
  if (auto* pic = dynamic_cast<TLMGraphicItemInfo*>(d.GetItem(d.GetItemCount() - 1))) {
    pic->ImageWidth = 20;
    pic->ImageHeight = 1500;
  }
  d.AddNL(L"\x05E9\x05DC\x05D5\x05DD", TEditorFixture::Unicode, 2);
  d.AddNL(L"", TEditorFixture::Plain, 0);
  TMemoryStream stream;
  EXPECT_TRUE(f.Editor->SaveLMFToStream(stream, false));
  const auto* p = static_cast<const uint8_t*>(stream.Memory());
  return TBytes(p, p + stream.GetSize());
}

// Every stop on a draw item that exists, at an offset the draw item has; the caret on a stop.
void CheckCaret(TLMEditLMData& D, const std::string& Where) {
  const int32_t count = D.DrawItems->Count();
  ASSERT_LE(D.CaretHeight, 1000) << Where;
  ASSERT_GE(D.CaretHeight, 0) << Where;
  if (D.CharEnds.empty()) return;
  ASSERT_GE(D.CaretOffs, 0) << Where;
  ASSERT_LT(D.CaretOffs, static_cast<int32_t>(D.CharEnds.size())) << Where;
  for (const TLMCharPos& s : D.CharEnds) {
    ASSERT_GE(s.DrawItemNo, 0) << Where;
    ASSERT_LT(s.DrawItemNo, count) << Where;
    const TLMDrawLineInfo* di = D.DrawItems->Get(s.DrawItemNo);
    const bool text = D.GetItem(di->ItemNo)->StyleNo >= 0;
    ASSERT_GE(s.Offset, text ? 1 : 0) << Where;
    ASSERT_LE(s.Offset, text ? di->Length + 1 : 1) << Where;
  }
}

// One mutant: loaded, laid out, the caret put at the start of every draw item (as the keys
// and the API put it), then clicks over the window and the navigation moves.
void RunMutant(TEditorFixture& F, const TBytes& Bytes, const std::string& How) {
  F.Editor->Clear();
  TMemoryStream stream;
  if (!Bytes.empty()) stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  stream.SetPosition(0);
  F.Editor->LoadLMFFromStream(stream);
  F.Editor->Format();
  TLMEditLMData& d = F.Data();
  const int32_t count = std::min(d.DrawItems->Count(), 60);
  for (int32_t i = 0; i < count; ++i) {
    d.SetCaretToDrawItemStart(i);
    d.ChangeCaret(false, false, true, false);
    CheckCaret(d, How + " at draw item " + std::to_string(i));
    if (::testing::Test::HasFatalFailure()) return;
  }
  const HWND h = F.Handle();
  for (const POINT p : {POINT{3, 3}, POINT{100, 40}, POINT{190, 140}, POINT{50, 90}}) {
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    CheckCaret(d, How + " after a click");
    if (::testing::Test::HasFatalFailure()) return;
  }
  // Every navigation operation with each state of Shift and Ctrl, from the last click on
  // (called as the key handler calls them; the keys themselves come by the edit scripts).
  // The window is hidden meanwhile (each scroll would paint it again), then shown and
  // focused as before.
  ::ShowWindow(F.Host.Handle(), SW_HIDE);
  using TMove = bool (TLMEditLMData::*)(bool, bool);
  for (const TMove move : {&TLMEditLMData::OnLeftPress, &TLMEditLMData::OnRightPress,
                           &TLMEditLMData::OnUpPress, &TLMEditLMData::OnDownPress,
                           &TLMEditLMData::OnHomePress, &TLMEditLMData::OnEndPress})
    for (int mods = 0; mods < 6 && !::testing::Test::HasFatalFailure(); ++mods) {
      const bool shift = mods % 2 == 1, ctrl = mods >= 2 && mods < 4;
      if (shift) d.StartShiftMoving();
      if (mods < 4)
        (d.*move)(shift, ctrl);
      else if (shift)
        d.OnPgDownPress(true);
      else
        d.OnPgUpPress(false);
      if (shift) d.EndShiftMoving();
      CheckCaret(d, How + " after a move " + std::to_string(mods));
    }
  ::ShowWindow(F.Host.Handle(), SW_SHOW);
  F.Focus();
  if (::testing::Test::HasFatalFailure()) return;
  ::SendMessageW(h, WM_VSCROLL, SB_BOTTOM, 0);
  ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  CheckCaret(d, How + " scrolled to the end");
}

TEST(EditorCaretMutants, StopsStayInRangeAndTheHeightWithinItsLimit) {
  const TBytes valid = SourceDocument();
  ASSERT_FALSE(valid.empty());
  const char* env = std::getenv("LECTARA_CARET_MUTANTS");
  const int count = env && *env ? std::atoi(env) : 60;
  TEditorFixture f(200, 150);
  f.Focus();
  test::TWatchdog watchdog;
  int loaded = 0;
  const auto each = [&](const std::string& how, const TBytes& bytes) {
    if (::testing::Test::HasFatalFailure()) return;
    watchdog.Arm(how);
    try {
      RunMutant(f, bytes, how);
    } catch (const std::exception& e) {
      ADD_FAILURE() << how << ": " << e.what();
    }
    watchdog.Disarm();
    if (f.Data().GetItemCount() > 1) ++loaded;
  };
  // Cut at every 199th byte, then the random mutants.
  for (size_t n = 0; n < valid.size(); n += 199)
    each("truncated to " + std::to_string(n), TBytes(valid.begin(), valid.begin() + n));
  test::TMutator mutator(6101);
  std::string how;
  for (int i = 0; i < count; ++i) {
    const TBytes b = mutator.Mutate(valid, how);
    each("mutant " + std::to_string(i) + ": " + how, b);
  }
  // Enough of them still load for the caret to have lines to stand on.
  EXPECT_GT(loaded, count / 8);
}

}  // namespace
}  // namespace lectara::edittest
