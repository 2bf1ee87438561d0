// Hostile component streams of the standard controls: whatever a damaged document holds,
// reading ends in the reader's error or in a control whose window can be made, with no
// leak of memory or windows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlTestHost.h"
#include "common/HostileInput.h"
#include "common/StreamBytes.h"
#include "platform/Filer.h"
#include "platform/StdCtrls.h"

namespace lectara::test {
namespace {

using testing_bytes::Bytes;
using testing_bytes::Load;

// One control of each class with the values that make its stream long and varied.
std::vector<std::unique_ptr<TControl>> SampleControls() {
  std::vector<std::unique_ptr<TControl>> list;
  auto button = std::make_unique<TButton>();
  button->SetCaption(L"Press");
  button->GetFont().SetHeight(-20);
  list.push_back(std::move(button));
  auto edit = std::make_unique<TEdit>();
  edit->SetText(L"text");
  edit->SetMaxLength(20);
  edit->SetColor(clYellow);
  list.push_back(std::move(edit));
  auto memo = std::make_unique<TMemo>();
  memo->GetLines().SetText(L"one\ntwo\nthree");
  memo->SetScrollBars(TScrollStyle::ssVertical);
  memo->SetAlignment(TAlignment::taRightJustify);
  list.push_back(std::move(memo));
  auto check = std::make_unique<TCheckBox>();
  check->SetCaption(L"Check");
  check->SetChecked(true);
  list.push_back(std::move(check));
  auto listBox = std::make_unique<TListBox>();
  listBox->GetItems().SetText(L"a\nb\nc");
  listBox->SetItemIndex(1);
  list.push_back(std::move(listBox));
  auto combo = std::make_unique<TComboBox>();
  combo->GetItems().SetText(L"x\ny");
  combo->SetStyle(TComboBoxStyle::csDropDownList);
  combo->SetItemIndex(0);
  list.push_back(std::move(combo));
  auto label = std::make_unique<TLabel>();
  label->SetCaption(L"Label");
  label->SetWordWrap(true);
  list.push_back(std::move(label));
  for (auto& c : list) {
    c->SetName(L"Ctl");
    c->SetBounds(3, 4, 50, 20);
    c->Tag = 77;
  }
  return list;
}

using HostileControlStreamTest = ControlHostTest;

TEST_F(HostileControlStreamTest, DamagedControlStreamsFailCleanlyOrMakeWindows) {
  RegisterStandardControlClasses();
  THostileReads<EReadError> reads("control stream");
  int64_t live[2] = {0, 0};
  for (int64_t& after : live) {
    TAllocationCapScope cap(size_t{64} << 20);
    for (const auto& sample : SampleControls()) {
      TMemoryStream valid;
      WriteComponentToStream(valid, *sample);
      ForEachMutant(Bytes(valid), 20261212, 120, [&](const std::string& how, const TBytes& bytes) {
        TMemoryStream s;
        Load(s, bytes);
        reads.Run(sample->ClassName() + " " + how, [&] {
          std::unique_ptr<TComponent> made(ReadComponentFromStream(s, nullptr));
          auto* win = dynamic_cast<TWinControl*>(made.get());
          if (!win) return;
          // The values read go into a live window inside the host.
          win->SetParentWindow(FHost);
          win->HandleNeeded();
          RECT r{};
          ::GetWindowRect(win->GetHandle(), &r);
          EXPECT_LE(r.right - r.left, 32767) << how;
        });
      });
    }
    after = LiveAllocations;
  }
  EXPECT_EQ(live[1], live[0]) << "allocations leaked";
  EXPECT_EQ(reads.Failures(), 0);
  EXPECT_GT(reads.Successes(), 0);
  EXPECT_LT(reads.Successes(), reads.Reads());
}

}  // namespace
}  // namespace lectara::test
