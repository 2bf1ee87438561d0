// The print dialog over the system's dialog, answered by the lister host's watcher: the range
// and copies it offers and returns, Cancel, the 16-bit page fields, and the printer applied
// back to the printer object. Needs the spooler's default printer (scripts/test.sh makes one).
#include <gtest/gtest.h>

#include <string>

#include "platform/Dialogs.h"
#include "platform/Printers.h"
#include "tools/ListerHost.h"

namespace lectara {
namespace {

using tools::TPrintDialogAnswer;
using tools::TPrintDialogWatcher;

class PrintDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Printer().GetPrinters().empty())
        << "no printer: the LectaraPDF queue is missing (scripts/test.sh sets it up)";
    Owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(Owner, nullptr);
  }
  void TearDown() override {
    if (Owner) ::DestroyWindow(Owner);
  }
  HWND Owner = nullptr;
};

TEST_F(PrintDialogTest, AnswersComeBackInTheDialogsFields) {
  struct Row {
    const char* name;
    TPrintDialogAnswer answer;
    int32_t maxPage;
    bool confirmed;
    TPrintRange range;
    int32_t from, to, copies;
    const wchar_t* shownTo;
  };
  const Row rows[] = {
      {"all pages", {true, 0, 0, 0}, 5, true, prAllPages, 1, 5, 1, L"5"},
      {"a range with copies", {true, 2, 3, 2}, 5, true, prPageNums, 2, 3, 2, L"5"},
      {"cancel", {false, 0, 0, 0}, 5, false, prAllPages, 1, 5, 1, L"5"},
      // Wine leaves a To field of 65535 empty; the dialog still answers the clamped range.
      {"more pages than 16 bits", {true, 0, 0, 0}, 70000, true, prAllPages, 1, 65535, 1,
       nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TPrintDialog dialog;
    dialog.Options = {poPageNums};
    dialog.MinPage = 1;
    dialog.MaxPage = r.maxPage;
    dialog.FromPage = 1;
    dialog.ToPage = r.maxPage;
    TPrintDialogWatcher watcher(Owner, r.answer);
    EXPECT_EQ(dialog.Execute(Owner), r.confirmed);
    const auto& seen = watcher.Seen();
    ASSERT_TRUE(seen.Shown) << "the dialog is owned by the window given";
    EXPECT_EQ(seen.From, L"1");
    if (r.shownTo) {
      EXPECT_EQ(seen.To, r.shownTo);
    }
    if (!r.confirmed) continue;
    EXPECT_EQ(dialog.PrintRange, r.range);
    EXPECT_EQ(dialog.FromPage, r.from);
    EXPECT_EQ(dialog.ToPage, r.to);
    EXPECT_EQ(dialog.Copies, r.copies);
    EXPECT_EQ(Printer().GetCopies(), 1) << "copies are the caller's to repeat";
  }
}

TEST_F(PrintDialogTest, SelectionIsOfferedOnlyWhenAsked) {
  for (bool offered : {false, true}) {
    TPrintDialog dialog;
    dialog.Options = {poPageNums};
    if (offered) dialog.Options.Include(poSelection);
    dialog.MinPage = 1;
    dialog.MaxPage = 2;
    TPrintDialogWatcher watcher(Owner, {false, 0, 0, 0});
    EXPECT_FALSE(dialog.Execute(Owner));
    ASSERT_TRUE(watcher.Seen().Shown);
    EXPECT_EQ(watcher.Seen().SelectionEnabled, offered);
  }
}

}  // namespace
}  // namespace lectara
