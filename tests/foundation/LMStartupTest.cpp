// The start-up sequence: order, reverse finalisation, idempotence, failure, and the
// foundation's own steps as the test executable ran them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/LMStartup.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "foundation/LMXPTheme.h"
#include "platform/Win32.h"

namespace lectara {
namespace {

// Steps that record "+name" when initialised and "-name" when finalised.
TLMStartupSteps RecordingSteps(std::vector<std::string>& log,
                               std::initializer_list<const char*> names) {
  TLMStartupSteps steps;
  for (const char* name : names) {
    std::string n = name;
    // Each action keeps its own copy of the name, since the loop's string is gone by the time it
    // runs. The log is captured by reference and must outlive the steps.
    steps.push_back(
        {n, [&log, n] { log.push_back("+" + n); }, [&log, n] { log.push_back("-" + n); }});
  }
  return steps;
}

TEST(LMStartupTest, InitialisesInOrderAndFinalisesInReverse) {
  std::vector<std::string> log;
  TLMStartupSequence seq;
  TLMStartupSteps steps = RecordingSteps(log, {"a", "b", "c"});
  // The extra step goes in second place and has no finalisation. The log below therefore has "+nd"
  // but no matching entry on the way back.
  steps.insert(steps.begin() + 1, {"no done", [&log] { log.push_back("+nd"); }, nullptr});
  seq.Start(steps);
  EXPECT_TRUE(seq.IsStarted());
  seq.Start(steps);  // a second start does nothing more
  seq.Shutdown();
  seq.Shutdown();  // nor does a second shut-down
  EXPECT_FALSE(seq.IsStarted());
  EXPECT_EQ(log, (std::vector<std::string>{"+a", "+nd", "+b", "+c", "-c", "-b", "-a"}));
  log.clear();
  seq.Start(steps);  // a library loaded again starts again
  EXPECT_EQ(log, (std::vector<std::string>{"+a", "+nd", "+b", "+c"}));
  seq.Shutdown();
}

TEST(LMStartupTest, FailingStepUndoesTheDoneOnesAndAllowsAnotherStart) {
  std::vector<std::string> log;
  TLMStartupSequence seq;
  // The step below captures this flag by reference, so clearing it later lets the same list of
  // steps succeed.
  bool fail = true;
  TLMStartupSteps steps = RecordingSteps(log, {"a", "b"});
  steps.push_back({"fails",
                   [&] {
                     if (fail) throw std::runtime_error("no");
                   },
                   [&] { log.push_back("-fails"); }});
  steps.push_back({"never", [&log] { log.push_back("+never"); }, nullptr});
  EXPECT_THROW(seq.Start(steps), std::runtime_error);
  EXPECT_FALSE(seq.IsStarted());
  // The steps already done are undone in reverse order. The failing step gets no finalisation of
  // its own, so "-fails" is absent, and the step behind it is not reached.
  EXPECT_EQ(log, (std::vector<std::string>{"+a", "+b", "-b", "-a"}));
  fail = false;
  log.clear();
  seq.Start(steps);
  EXPECT_TRUE(seq.IsStarted());
  // The step that failed before now runs but logs nothing when it succeeds, so the next entry is
  // "+never".
  EXPECT_EQ(log, (std::vector<std::string>{"+a", "+b", "+never"}));
  seq.Shutdown();
}

TEST(LMStartupTest, ShutdownGoesOnPastARaisingFinalisation) {
  std::vector<std::string> log;
  TLMStartupSequence seq;
  TLMStartupSteps steps = RecordingSteps(log, {"a", "b"});
  // This replaces the finalisation of "b", which then throws without logging. "-b" is therefore
  // missing below, while "-a" shows that the earlier step was still finalised.
  steps[1].Done = [] { throw std::runtime_error("done fails"); };
  seq.Start(steps);
  EXPECT_NO_THROW(seq.Shutdown());
  EXPECT_EQ(log, (std::vector<std::string>{"+a", "+b", "-a"}));
}

TEST(LMStartupTest, UpperLayersInsertTheirStepsAroundTheFoundations) {
  TLMStartupSteps steps = FoundationStartupSteps();
  // The inserted steps have null actions because this list is only inspected for its order and
  // never started.
  InsertStartupStepsBefore(steps, LMStepClipboardFormats, {{"before formats", nullptr, nullptr}});
  InsertStartupStepsAfter(steps, LMStepClipboardFormats, {{"graphic handler", nullptr, nullptr}});
  InsertStartupStepsBefore(steps, LMStepWindowsVersion, {{"text item class", nullptr, nullptr}});
  InsertStartupStepsAfter(steps, LMStepWindowsVersion, {{"graphic hooks", nullptr, nullptr}});
  // When the named step is not in the list, the new ones go to the end and no error is raised.
  InsertStartupStepsAfter(steps, "absent", {{"uniscribe", nullptr, nullptr}});
  std::vector<std::string> names;
  for (const TLMStartupStep& s : steps) names.push_back(s.Name);
  // The foundation's own three steps keep their relative order; the insertions merely land next to
  // the step they name.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "theme library", "before formats", "clipboard formats", "graphic handler",
                       "text item class", "Windows version flags", "graphic hooks", "uniscribe"}));
}

TEST(LMStartupTest, TestExecutableStartedTheFoundation) {
  // This relies on the test executable having run the start-up before the tests; nothing in this
  // test starts it.
  EXPECT_TRUE(LMIsStarted());
  EXPECT_NE(ThemeLibraryHandle, nullptr);
  OSVERSIONINFOW info{};
  // GetVersionExW needs the structure's size filled in before the call, otherwise it fails.
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(::GetVersionExW(&info));
  // The flags are compared with what the same system reports now, not with fixed values, so the
  // test holds on whatever Windows it runs.
  EXPECT_EQ(WindowsIsNT, info.dwPlatformId == VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(WindowsIsVistaOrLater, info.dwMajorVersion >= 6);
}

TEST(LMStartupTest, ClipboardFormatsAreRegisteredOnceUnderTheirNames) {
  // The table holds pointers to the global ids, so the loop reads them as they are after the
  // second registration, while the array below keeps copies from before it.
  const struct {
    uint16_t* id;
    const wchar_t* name;
  } formats[] = {{&LMFClipboardFormat, L"Lumetra Format"},
                 {&RTFClipboardFormat, L"Rich Text Format"},
                 {&URLClipboardFormat, L"UniformResourceLocator"},
                 {&HTMLClipboardFormat, L"HTML Format"}};
  const uint16_t before[] = {LMFClipboardFormat, RTFClipboardFormat, URLClipboardFormat,
                             HTMLClipboardFormat};
  LMStartup(FoundationStartupSteps());  // already started: changes nothing
  RegisterLMClipboardFormats();         // registering again answers the same ids
  for (size_t i = 0; i < std::size(formats); ++i) {
    EXPECT_EQ(*formats[i].id, before[i]) << i;
    EXPECT_GE(*formats[i].id, 0xC000) << "registered formats live in 0xC000..0xFFFF";
    wchar_t name[64] = {};
    // The call answers the number of characters copied and 0 on failure, so the assertion stops
    // the test before an empty name is compared.
    ASSERT_GT(::GetClipboardFormatNameW(*formats[i].id, name, 64), 0);
    EXPECT_STREQ(name, formats[i].name);
    // Comparing with the earlier entries alone covers each pair once.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(*formats[i].id, *formats[j].id);
  }
}

}  // namespace
}  // namespace lectara
