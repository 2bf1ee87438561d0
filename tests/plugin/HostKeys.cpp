// The lister host's keys: which ones it takes from the viewer, and the commands and searches
// they send to the DLL.
#include "plugin/PluginDocuments.h"
#include "plugin/PluginHost.h"

namespace lectara::test {
namespace {

class HostKeysTest : public PluginHostTest {
 protected:
  void SetUp() override {
    PluginHostTest::SetUp();
    // Each "foo" has its own letter case, so a copied match tells which one was found; the
    // lines after it make the document a few windows long.
    FFile.Write(DocumentBytes([](TCustomLMData& doc) {
      doc.AddNL(L"Foo bar FOO fOo", 0, 0);
      for (int i = 0; i < 200; ++i) doc.AddNL(L"line " + std::to_wstring(i), 0, 0);
    }));
  }
  void TearDown() override {
    Modifiers(false, false);
    PluginHostTest::TearDown();
  }
  // The thread's state of Ctrl and Shift, which the host reads as it takes a key.
  static void Modifiers(bool ctrl, bool shift) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
  }
  // Gives the host a key message as its message loop would, with those modifiers down;
  // answers whether the host took it.
  bool Key(WPARAM key, bool ctrl = false, bool shift = false, UINT message = WM_KEYDOWN) {
    Modifiers(ctrl, shift);
    MSG msg{};
    msg.hwnd = FHost->Viewer();
    msg.message = message;
    msg.wParam = key;
    const bool taken = FHost->HandleKey(msg);
    Modifiers(false, false);
    FHost->Pump();
    return taken;
  }
  // Copies the selection through Ctrl+C and answers what the clipboard then holds.
  std::wstring CopiedByKey() {
    SetClipboardText(L"sentinel");
    EXPECT_TRUE(Key('C', true));
    return ClipboardText();
  }
  int32_t LastPercent() const {
    return FHost->Percents().empty() ? -1000 : FHost->Percents().back().Percent;
  }
  TTempFile FFile{L"lectara-keys.lmf"};
};

TEST_F(HostKeysTest, KeysOutsideTheMapReachTheViewer) {
  const struct {
    const char* Name;
    UINT Message;
    WPARAM Key;
    bool Ctrl, Shift;
  } keys[] = {
      {"C", WM_KEYDOWN, 'C', false, false},
      {"A", WM_KEYDOWN, 'A', false, false},
      {"Ctrl+W", WM_KEYDOWN, 'W', true, false},
      {"Home", WM_KEYDOWN, VK_HOME, false, false},
      {"End", WM_KEYDOWN, VK_END, false, false},
      {"F3 before any search", WM_KEYDOWN, VK_F3, false, false},
      {"F5", WM_KEYDOWN, VK_F5, false, false},
      {"Ctrl+C released", WM_KEYUP, 'C', true, false},
      {"character c", WM_CHAR, 'c', false, false},
  };
  ASSERT_NE(FHost->Open(FFile.Path()), nullptr);
  for (const auto& k : keys) EXPECT_FALSE(Key(k.Key, k.Ctrl, k.Shift, k.Message)) << k.Name;
  FHost->Close();
  EXPECT_FALSE(Key('A', true)) << "no viewer open";
}

TEST_F(HostKeysTest, MappedKeysSendTheirCommandsAndSearches) {
  ASSERT_NE(FHost->Open(FFile.Path()), nullptr);
  FHost->Pump();
  EXPECT_EQ(CopiedByKey(), L"sentinel");  // nothing selected yet

  // F3 repeats the last search forwards, Shift+F3 backwards.
  FHost->SetSearchText(L"foo");
  const struct {
    bool Shift;
    const wchar_t* Found;
  } searches[] = {{false, L"Foo"}, {false, L"FOO"}, {false, L"fOo"}, {true, L"FOO"}};
  for (const auto& s : searches) {
    EXPECT_TRUE(Key(VK_F3, false, s.Shift));
    EXPECT_EQ(CopiedByKey(), s.Found) << (s.Shift ? "Shift+F3" : "F3");
  }

  EXPECT_TRUE(Key('A', true));
  EXPECT_EQ(CopiedByKey().substr(0, 18), L"Foo bar FOO fOo\r\nl");

  EXPECT_TRUE(Key(VK_END, true));
  EXPECT_EQ(LastPercent(), 100);
  EXPECT_TRUE(Key(VK_HOME, true));
  EXPECT_LT(LastPercent(), 50);

  // W toggles word wrap: command 2 with the other wrap bit.
  EXPECT_TRUE(Key('W'));
  EXPECT_EQ(FHost->ShowFlags(), 1);
  EXPECT_TRUE(Key('W', false, true));
  EXPECT_EQ(FHost->ShowFlags(), 0);
}

}  // namespace
}  // namespace lectara::test
