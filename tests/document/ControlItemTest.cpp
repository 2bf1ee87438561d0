// The control item: LMF records of the seven standard controls with and without bodies, the
// controls the file or the application may fail to give, widths, visibility, exports, and
// drawing controls into bitmaps.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "CLMDataTestHelpers.h"
#include "common/HostileInput.h"
#include "common/StreamBytes.h"
#include "document/CtrlImg.h"
#include "document/LMFReadSupport.h"
#include "document/LMItem.Control.h"
#include "foundation/LMFMisc.Hex.h"
#include "platform/ExtCtrls.h"
#include "platform/Filer.h"
#include "platform/StdCtrls.h"
#include "platform/Win32.h"

namespace lectara {
namespace {

// A root document whose embedded controls live in a panel inside a window of the test.
class TControlRoot : public TLMRootLMData {
 public:
  // The parent is only borrowed and has to outlive the document.
  explicit TControlRoot(TWinControl* parent) : FParent(parent) {}
  // Controls that a document takes in get this window as their parent, which is why the tests
  // expect the panel from GetParent.
  TWinControl* GetParentControl() override { return FParent; }
  TWinControl* FParent;
};

using testing_bytes::Written;

// Most tests add a control to Doc, take its record as text and read it into Back. Both documents
// use the same style sheet and the same panel, so a control read back lands in the same window as
// the one that was saved.
class ControlItem : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Created without WS_VISIBLE, so nothing appears on the screen, yet it is a real window under
    // which the panel and its children can get handles.
    Host = ::CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 800, 600,
                             nullptr, nullptr, nullptr, nullptr);
  }
  static void TearDownTestSuite() {
    ::DestroyWindow(Host);
    Host = nullptr;
  }
  void SetUp() override {
    // Reading a control from a record starts from a class name, so the classes have to be
    // registered before a test reads one.
    RegisterStandardControlClasses();
    Panel.SetParentWindow(Host);
    Panel.SetBounds(0, 0, 700, 500);
    // The documents keep a plain pointer to the sheet. Sheet is declared before them and is
    // therefore destroyed after them.
    Doc.Settings().Style = &Sheet;
    Back.Settings().Style = &Sheet;
  }
  void TearDown() override {
    // A test's handler fills what the test body held: the items freed below must not call it.
    Doc.Settings().OnControlAction = nullptr;
    // Frees the controls while the panel they sit in still exists.
    Doc.Clear();
    Back.Clear();
  }

  // The record of item ItemNo of Doc.
  std::string Record(int32_t ItemNo = 0) {
    TCustomLMItemInfo* item = Doc.GetItem(ItemNo);
    return Written([&](TStream& s) {
      item->SaveLMF(s, &Doc, ItemNo, item->ParaNo, Doc.GetItemTextR(ItemNo), nullptr, false,
                    nullptr);
    });
  }
  // Items of an earlier read are dropped first, but the settings and the collected warnings of
  // Back stay. A test that reads twice has to reset LMFWarnings itself.
  bool ReadBack(const std::string& record) {
    Back.Clear();
    // Record writes the lines of one item only, so the line that opens the stream is added here.
    return lmftest::ReadInto(Back, lmftest::Bytes("-8 1 3 1\r\n" + record));
  }
  // Gives null when the item is of another kind, so callers test the result before using it.
  TLMControlItemInfo* BackItem(int32_t i = 0) {
    return dynamic_cast<TLMControlItemInfo*>(Back.GetItem(i));
  }

  inline static HWND Host = nullptr;
  TLMStyle Sheet{nullptr};
  TPanel Panel;
  TControlRoot Doc{&Panel};
  TControlRoot Back{&Panel};
};

// Make returns a new control that the document takes over, so the test must not delete it. Check
// looks at the control that was read back, not at this one.
struct TControlCase {
  const char* Name;
  std::function<TControl*()> Make;
  std::function<void(TControl&)> Check;
};

const std::vector<TControlCase>& Cases() {
  static const std::vector<TControlCase> cases = {
      {"TButton",
       [] {
         auto* b = new TButton();
         b->SetCaption(L"Press");
         b->SetBounds(0, 0, 75, 25);
         return b;
       },
       [](TControl& c) {
         EXPECT_EQ(static_cast<TButton&>(c).GetCaption(), L"Press");
         EXPECT_EQ(c.GetWidth(), 75);
       }},
      {"TEdit",
       [] {
         auto* e = new TEdit();
         e->SetText(L"typed");
         e->SetReadOnly(true);
         return e;
       },
       [](TControl& c) {
         EXPECT_EQ(c.GetText(), L"typed");
         EXPECT_TRUE(static_cast<TEdit&>(c).GetReadOnly());
       }},
      {"TMemo",
       [] {
         auto* m = new TMemo();
         m->GetLines().Add(L"one");
         m->GetLines().Add(L"two");
         m->SetAlignment(TAlignment::taCenter);
         m->SetWordWrap(false);
         return m;
       },
       [](TControl& c) {
         auto& m = static_cast<TMemo&>(c);
         // A failed ASSERT leaves only this lambda, not the test. It keeps the line access below
         // from running on a short list, and the round trip goes on with the next case.
         ASSERT_EQ(m.GetLines().Count(), 2);
         EXPECT_EQ(m.GetLines().Get(1), L"two");
         EXPECT_EQ(m.GetAlignment(), TAlignment::taCenter);
         EXPECT_FALSE(m.GetWordWrap());
       }},
      {"TCheckBox",
       [] {
         auto* b = new TCheckBox();
         b->SetCaption(L"Check");
         b->SetChecked(true);
         return b;
       },
       [](TControl& c) { EXPECT_TRUE(static_cast<TCheckBox&>(c).GetChecked()); }},
      {"TListBox",
       [] {
         auto* l = new TListBox();
         l->GetItems().Add(L"a");
         l->GetItems().Add(L"b");
         return l;
       },
       [](TControl& c) {
         auto& l = static_cast<TListBox&>(c);
         ASSERT_EQ(l.GetItems().Count(), 2);
         EXPECT_EQ(l.GetItems().Get(0), L"a");
       }},
      {"TComboBox",
       [] {
         auto* b = new TComboBox();
         b->GetItems().Add(L"x");
         b->SetStyle(TComboBoxStyle::csDropDownList);
         return b;
       },
       [](TControl& c) {
         auto& b = static_cast<TComboBox&>(c);
         EXPECT_EQ(b.GetItems().Count(), 1);
         EXPECT_EQ(b.GetStyle(), TComboBoxStyle::csDropDownList);
       }},
      {"TLabel",
       [] {
         auto* l = new TLabel();
         l->SetCaption(L"Label text");
         l->SetAlignment(TAlignment::taRightJustify);
         return l;
       },
       [](TControl& c) {
         EXPECT_EQ(static_cast<TLabel&>(c).GetCaption(), L"Label text");
         EXPECT_EQ(static_cast<TLabel&>(c).GetAlignment(), TAlignment::taRightJustify);
       }},
  };
  return cases;
}

TEST_F(ControlItem, TheSevenRoundTripInHexAndBinary) {
  for (const TControlCase& c : Cases()) {
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (binary ? " binary" : " hex"));
      Doc.Clear();
      Doc.Settings().LMFOptions = binary ? TLMFOptions{lmfoSaveControlsBody, lmfoSaveBinary}
                                         : TLMFOptions{lmfoSaveControlsBody};
      Doc.AddControlExTag("ctl", c.Make(), 0, lmvaAbsMiddle, L"tag");
      const std::string record = Record();
      // The second number counts the lines that follow: name, class and body make 3. The fifth
      // tells how the body is stored, 0 for hex and 2 for binary.
      const std::string head =
          "-5 3 0 0 " + std::string(binary ? "2" : "0") + " \"tag\" 4\r\nctl\r\n" + c.Name + "\r\n";
      // Only the start is compared as text. The body is checked through the control that is built
      // from it.
      ASSERT_EQ(record.substr(0, head.size()), head);
      ASSERT_TRUE(ReadBack(record));
      ASSERT_EQ(Back.GetItemCount(), 1);
      TLMControlItemInfo* item = BackItem();
      ASSERT_TRUE(item && item->Control);
      EXPECT_EQ(item->Control->ClassName(), c.Name);
      EXPECT_EQ(item->VAlign, lmvaAbsMiddle);
      EXPECT_EQ(item->Control->GetParent(), &Panel);
      // A control that was just read stays hidden until AdjustInserted gives it a place. Otherwise
      // it would show up at the position stored in the file.
      EXPECT_FALSE(item->Control->GetVisible());
      c.Check(*item->Control);
    }
  }
}

TEST_F(ControlItem, WithoutBodyTheApplicationIsAskedByNameAndTag) {
  // Without lmfoSaveControlsBody the record holds neither class nor body, only what the
  // application needs to supply the control again.
  Doc.Settings().LMFOptions = {};
  auto* edit = new TEdit();
  Doc.AddControlExTag("field", edit, 0, lmvaBaseline, L"t");
  static_cast<TLMControlItemInfo*>(Doc.GetItem(0))->FResizable = true;
  const std::string record = Record();
  // Two lines follow, the name and the one extra property, so the count is 2. The fifth number, 1,
  // marks a record without a body.
  EXPECT_EQ(record, "-5 2 0 0 1 \"t\" 0\r\nfield\r\nresizable=1\r\n");
  std::wstring askedName, askedTag;
  Back.Settings().OnLMFControlNeeded = [&](const std::wstring& name, const TLMTag& tag) {
    askedName = name;
    askedTag = tag;
    // The record doesn't say which class was saved, so a button is accepted in place of the edit.
    return new TButton();
  };
  ASSERT_TRUE(ReadBack(record));
  EXPECT_EQ(askedName, L"field");
  EXPECT_EQ(askedTag, L"t");
  ASSERT_TRUE(BackItem() && BackItem()->Control);
  EXPECT_TRUE(BackItem()->FResizable);
  EXPECT_EQ(BackItem()->Control->GetParent(), &Panel);
}

TEST_F(ControlItem, ANilControlFromTheApplicationIsAnUnknownControl) {
  // An empty tag is written as a bare 0, where the record above has "t" in quotes. Back has no
  // OnLMFControlNeeded handler here, so no control is given.
  const std::string record = "-5 1 0 0 1 0 0\r\nname\r\n";
  Back.Settings().LMFOptions = {};
  EXPECT_FALSE(ReadBack(record));
  EXPECT_TRUE(Back.GetLMFWarnings().Contains(lmfwUnknownCtrls));
  Back.Settings().LMFWarnings = {};
  Back.Settings().LMFOptions = {lmfoIgnoreUnknownCtrls};
  EXPECT_TRUE(ReadBack(record));
  EXPECT_EQ(Back.GetItemCount(), 0);  // the item without a control is dropped
  EXPECT_TRUE(Back.GetLMFWarnings().Contains(lmfwUnknownCtrls));
  // An item without a control answers every question without touching one.
  TLMControlItemInfo item(&Back);
  EXPECT_FALSE(item.GetBoolValue(lmbpValid));
  // No control adds nothing, and the spacing of 1 on each side remains.
  EXPECT_EQ(item.GetWidth(&Sheet), 2);
  item.AdjustInserted(1, 2, true, &Back);
  item.Hiding();
  item.Unhiding(&Back);
  TLMDrawLineInfo dli;
  int32_t hs = 0, desc = 0;
  item.PercentWidth = 50;
  item.OnDocWidthChange(600, &dli, false, nullptr, &Back, nullptr, hs, desc, false, false, false);
  EXPECT_FALSE(item.PrintToBitmap(nullptr, false, nullptr, nullptr, -1, lmcmColor));
  EXPECT_EQ(
      Written([&](TStream& s) { item.SaveLMF(s, &Back, 0, 0, "n", nullptr, false, nullptr); }),
      "-5 1 0 0 1 0 0\r\nn\r\n");
}

// Builds the binary form of a component as hex for any class name, not just buttons: the TPF0
// signature, the class, the name B1 and the properties. The two zero bytes at the end close the
// property list and the list of children.
std::string ButtonStreamHex(const std::string& cls, const std::vector<uint8_t>& props) {
  using namespace testing_bytes;
  const std::vector<uint8_t> bytes =
      Cat({{'T', 'P', 'F', '0'}, Str(cls), Str("B1"), props, {0, 0}});
  return BytesToHex(std::string(bytes.begin(), bytes.end()));
}

TEST_F(ControlItem, WrongKindsAndMismatchedBodiesCreateNothing) {
  Back.Settings().LMFOptions = {};
  struct Row {
    const char* what;
    std::string record;
  };
  const std::string button = ButtonStreamHex("TButton", {});
  // In each row something other than the class line and body of one known control arrives: a class
  // that is no control, a body that disagrees with its class line, or a body that is no control
  // under an unknown class.
  for (const Row& r :
       {Row{"a graphic class",
            "-5 3 0 0 0 0 0\r\nn\r\nTBitmap\r\n" + ButtonStreamHex("TBitmap", {}) + "\r\n"},
        Row{"a body of another class", "-5 3 0 0 0 0 0\r\nn\r\nTEdit\r\n" + button + "\r\n"},
        Row{"an unknown class with a non-control body",
            "-5 3 0 0 0 0 0\r\nn\r\nTNone\r\n" + ButtonStreamHex("TLMStyle", {}) + "\r\n"}}) {
    Back.Settings().LMFWarnings = {};
    EXPECT_FALSE(ReadBack(r.record)) << r.what;
    EXPECT_TRUE(Back.GetLMFWarnings().Contains(lmfwUnknownCtrls)) << r.what;
  }
  // An unknown class line with a control body: the body names the control.
  EXPECT_TRUE(ReadBack("-5 3 0 0 0 0 0\r\nn\r\nTNone\r\n" + button + "\r\n"));
  // Differs from the TNone row above only in the body, which now holds a button, so the class line
  // alone doesn't decide.
  ASSERT_TRUE(BackItem() && BackItem()->Control);
  EXPECT_EQ(BackItem()->Control->ClassName(), "TButton");
  // Bad hex fails the line with no warning, whatever the options.
  Back.Settings().LMFWarnings = {};
  Back.Settings().LMFOptions = {lmfoIgnoreUnknownCtrls};
  EXPECT_FALSE(ReadBack("-5 3 0 0 0 0 0\r\nn\r\nTButton\r\n54ZZ\r\n"));
  EXPECT_FALSE(Back.GetLMFWarnings().Contains(lmfwUnknownCtrls));
}

TEST_F(ControlItem, UnknownPropertiesFailUnlessIgnored) {
  // "Bogus" as an 8-bit integer (value type 2).
  const std::string record =
      "-5 3 0 0 0 0 0\r\nn\r\nTButton\r\n" +
      ButtonStreamHex("TButton", testing_bytes::Cat({testing_bytes::Str("Bogus"), {2, 5}})) +
      "\r\n";
  // First without the option, where the unknown property fails the whole read, then with it, where
  // the control is kept. The warning is still recorded then, so the application can tell that
  // something was skipped.
  Back.Settings().LMFOptions = {};
  EXPECT_FALSE(ReadBack(record));
  Back.Settings().LMFWarnings = {};
  Back.Settings().LMFOptions = {lmfoIgnoreUnknownCtrlProperties};
  EXPECT_TRUE(ReadBack(record));
  EXPECT_TRUE(Back.GetLMFWarnings().Contains(lmfwUnknownCtrlProperties));
  ASSERT_TRUE(BackItem() && BackItem()->Control);
}

TEST_F(ControlItem, PositionsFromTheFileStayWithinWindowRange) {
  // "Left" as a 32-bit integer (value type 4) far outside what windows accept.
  std::vector<uint8_t> props = testing_bytes::Cat({testing_bytes::Str("Left"),
                                                   {4, 0xA0, 0x86, 0x01, 0x00},
                                                   testing_bytes::Str("Width"),
                                                   {4, 0xFF, 0xFF, 0xFF, 0x7F}});
  // The bytes are little-endian: A0 86 01 00 is 100000 for Left, and FF FF FF 7F is 2147483647 for
  // Width. Both have to come out no higher than 32767.
  ASSERT_TRUE(
      ReadBack("-5 3 0 0 0 0 0\r\nn\r\nTButton\r\n" + ButtonStreamHex("TButton", props) + "\r\n"));
  ASSERT_TRUE(BackItem() && BackItem()->Control);
  EXPECT_LE(BackItem()->Control->GetLeft(), 32767);
  EXPECT_LE(BackItem()->Control->GetWidth(), 32767);
}

TEST_F(ControlItem, PercentWidthMinWidthAndVisibility) {
  auto* button = new TButton();
  button->SetBounds(0, 0, 80, 20);
  Doc.AddControlEx("b", button, 0, lmvaBaseline);
  auto* item = static_cast<TLMControlItemInfo*>(Doc.GetItem(0));
  // 80 pixels of button and a spacing of 1 on each side make 82.
  EXPECT_EQ(item->GetWidth(&Sheet), 82);
  EXPECT_EQ(item->GetMinWidth(nullptr, nullptr, &Doc), 82);
  item->PercentWidth = 50;
  TLMDrawLineInfo dli;
  // Starts at 9 so that the 0 expected below proves the call wrote it.
  int32_t hshift = 9, desc = 0;
  item->OnDocWidthChange(600, &dli, false, nullptr, &Doc, nullptr, hshift, desc, false, false,
                         false);
  // 50 percent of 600 is 300 for the item. The button gets 298 of that, and the height is 20 + 2 =
  // 22.
  EXPECT_EQ(dli.Width, 300);
  EXPECT_EQ(button->GetWidth(), 298);
  EXPECT_EQ(dli.Height, 22);
  EXPECT_EQ(desc, 1);
  EXPECT_EQ(hshift, 0);
  // With a percentage set, the minimum no longer follows the button's current width of 298, so the
  // item can shrink with the document.
  EXPECT_EQ(item->GetMinWidth(nullptr, nullptr, &Doc), 22);
  EXPECT_FALSE(item->GetBoolValue(lmbpResizable));
  // Placement: left inside the border, the document-relative top kept in the tag.
  item->AdjustInserted(10, 20000, true, &Doc);
  // 10 + 1 for the spacing. The top works out as 20000 + 1, kept whole in Tag, while the window
  // itself is held at 10000.
  EXPECT_EQ(button->GetLeft(), 11);
  EXPECT_EQ(button->Tag, 20001);
  EXPECT_EQ(button->GetTop(), 10000);
  EXPECT_TRUE(button->GetVisible());
  // Without a parent only the flag changes.
  item->Hiding();
  button->SetVisible(true);
  // The property call succeeds and stores the flag, but the button made visible by hand above
  // stays so, as it has no parent to be hidden in.
  EXPECT_TRUE(item->SetExtraIntProperty(lmepVisible, 0));
  EXPECT_FALSE(item->FVisible);
  EXPECT_TRUE(button->GetVisible());
  EXPECT_FALSE(item->PrintToBitmap(nullptr, false, nullptr, nullptr, -1, lmcmColor));
  button->SetVisible(false);
}

TEST_F(ControlItem, ExportsAskTheApplicationAndHideInRTF) {
  Doc.AddControlEx("b", new TButton(), 0, lmvaBaseline);
  auto* item = static_cast<TLMControlItemInfo*>(Doc.GetItem(0));
  std::vector<TLMSaveFormat> asked;
  Doc.Settings().OnSaveComponentToFile = [&](const std::wstring&, TComponent* c, TLMSaveFormat f,
                                             std::wstring& out) {
    EXPECT_EQ(c, item->Control);
    asked.push_back(f);
    // The application's text goes into the output as it stands, without escaping, so it has to
    // suit the format asked for.
    out = L"[ctl]";
  };
  alignas(std::max_align_t) unsigned char storage[256] = {};
  auto& savingData = *reinterpret_cast<TLMRTFSavingData*>(storage);
  auto rtf = [&](bool hiddenParent) {
    return Written(
        [&](TStream& s) { item->SaveRTF(s, &Doc, 0, 0, savingData, lmrtfdtMain, hiddenParent); });
  };
  EXPECT_EQ(rtf(false), "[ctl]");
  item->Hidden = true;
  // A hidden item wraps the same text in a group with \v, the RTF control word for hidden text.
  EXPECT_EQ(rtf(false), "{\\v[ctl]}");
  EXPECT_EQ(item->AsText(80, &Doc, {}, L"", false, false, 1252), "[ctl]");
  // The flag before the code page asks for UTF-16, so the same text comes back as two bytes per
  // character.
  EXPECT_EQ(item->AsText(80, &Doc, {}, L"", false, true, 1252), test::Raw16(L"[ctl]"));
  EXPECT_EQ(Written([&](TStream& s) { item->SaveOOXML(s, &Doc, 0, nullptr, false); }), "[ctl]");
  // One request for each export above, in call order. The two RTF entries are the visible and the
  // hidden run.
  EXPECT_EQ(asked, (std::vector<TLMSaveFormat>{lmsfRTF, lmsfRTF, lmsfText, lmsfText, lmsfDocX}));
  Doc.Settings().OnSaveComponentToFile = nullptr;
  // The item is still hidden here, but with no text from the application even the empty \v group
  // is left out.
  EXPECT_EQ(rtf(false), "");
}

TEST_F(ControlItem, ControlActionsReachTheRootWithTheControl) {
  std::vector<std::pair<TLMControlAction, TControl*>> actions;
  Doc.Settings().OnControlAction = [&](TLMControlAction a, TCustomLMData*, int32_t, TControl*& c) {
    actions.push_back({a, c});
  };
  Doc.Settings().LMFOptions = {lmfoSaveControlsBody};
  auto* button = new TButton();
  Doc.AddControlEx("b", button, 0, lmvaBaseline);
  // The returned text is not needed. The call is made for the two actions it reports, before and
  // after the save.
  Record();
  // Cleared inside the test so that the destroy action arrives while the handler and the vector it
  // fills still exist.
  Doc.Clear();
  ASSERT_GE(actions.size(), 3u);
  EXPECT_EQ(actions[0].first, lmcaBeforeLMFSave);
  EXPECT_EQ(actions[1].first, lmcaAfterLMFSave);
  EXPECT_EQ(actions[2].first, lmcaDestroy);
  EXPECT_EQ(actions[2].second, button);
}

TEST_F(ControlItem, TheLineBeforeABinaryBodySwitchesTheReader) {
  TLMControlItemInfo item(&Back);
  TLMRawByteString name;
  // The state, the name and nameUsed live outside the loop because they carry over from line to
  // line, as in a real read. The mode and the read type are set anew on each pass, so the check
  // sees only what that line changed.
  TLMFReadState state = rstData;
  bool nameUsed = false;
  for (int32_t lineNo : {0, 1, 2}) {
    TLMFReadMode mode = rmText;
    int32_t readType = 2;
    const TLMRawByteString line = lineNo == 0 ? "n" : lineNo == 1 ? "TButton" : "spacing=2";
    EXPECT_TRUE(
        item.ReadLMFLine(line, &Back, readType, lineNo, 4, name, mode, state, true, nameUsed));
    EXPECT_EQ(mode, lineNo == 2 ? rmBeforeBinary : rmText) << lineNo;
  }
  EXPECT_EQ(item.Spacing, 2);
  ASSERT_NE(item.Control, nullptr);
  // The control already exists and has its parent before any of its body has been read.
  EXPECT_EQ(item.Control->GetParent(), &Panel);
}

TEST_F(ControlItem, AControlMadeFromTheFileIsNeverShared) {
  // Four lines follow: name, class, the shared property and the body. The property is accepted,
  // but a control the reader made has no other owner, so the item has to go on owning it.
  ASSERT_TRUE(ReadBack("-5 4 0 0 0 0 0\r\nn\r\nTButton\r\nshared=1\r\n" +
                       ButtonStreamHex("TButton", {}) + "\r\n"));
  ASSERT_TRUE(BackItem());
  EXPECT_FALSE(BackItem()->FShared);
}

TEST_F(ControlItem, UndoMovesHideAndUnparentTheControl) {
  std::vector<TLMControlAction> actions;
  Doc.Settings().OnControlAction = [&](TLMControlAction a, TCustomLMData*, int32_t, TControl*&) {
    actions.push_back(a);
  };
  auto* edit = new TEdit();
  Doc.AddControlEx("e", edit, 0, lmvaBaseline);
  auto* item = static_cast<TLMControlItemInfo*>(Doc.GetItem(0));
  item->AdjustInserted(0, 0, true, &Doc);
  EXPECT_TRUE(edit->GetVisible());
  // The undo list keeps the control alive but out of the window. Otherwise a deleted control would
  // stay visible in the panel.
  item->MovingToUndoList(0, &Doc, nullptr);
  EXPECT_FALSE(edit->GetVisible());
  EXPECT_EQ(edit->GetParent(), nullptr);
  item->MovingFromUndoList(0, &Doc);
  EXPECT_EQ(edit->GetParent(), &Panel);
  // Comparing the whole list also proves that hiding and placing the control report no action of
  // their own.
  EXPECT_EQ(actions, (std::vector<TLMControlAction>{lmcaMoveToUndoList, lmcaMoveFromUndoList}));
  EXPECT_TRUE(item->OwnsControl(edit));
  EXPECT_FALSE(item->OwnsControl(nullptr));
}

// ---- Drawing controls into bitmaps ----

TColor PixelAt(TBitmap& bmp, int x, int y) {
  // A 24-bit row keeps three bytes per pixel in the order blue, green, red, while TColor has red
  // in its lowest byte. Works for pf24bit bitmaps only.
  const auto* row = static_cast<const uint8_t*>(bmp.GetScanLine(y));
  return static_cast<TColor>(row[3 * x + 2] | (row[3 * x + 1] << 8) | (row[3 * x] << 16));
}

TEST_F(ControlItem, BitmapsHaveTheControlsSizeAndOptionalBackground) {
  TButton button;
  button.SetBounds(0, 0, 40, 20);
  std::unique_ptr<TBitmap> plain = CreateControlBitmap(button, clNone);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->GetWidth(), 40);
  EXPECT_EQ(plain->GetHeight(), 20);
  TBitmap fresh(40, 20, TPixelFormat::pf24bit);
  // Pixel 5,5 lies well inside the button and still equals an untouched bitmap, so the function
  // only makes and sizes the bitmap, and drawing is a separate step.
  EXPECT_EQ(PixelAt(*plain, 5, 5), PixelAt(fresh, 5, 5));
  std::unique_ptr<TBitmap> red = CreateControlBitmap(button, 0x0000FF);
  EXPECT_EQ(PixelAt(*red, 39, 19), 0x0000FF);
}

TEST_F(ControlItem, AnEditWithoutBorderIsFilledAndShrunkByOne) {
  TBitmap bmp(30, 20, TPixelFormat::pf24bit);
  TRect r{0, 0, 30, 20};
  DrawEditFrame(bmp.GetCanvas(), r, 0x00FF00, true, false);
  EXPECT_EQ(r.Left, 1);
  EXPECT_EQ(r.Top, 1);
  // Right and bottom are exclusive, so the shrunk area ends at 29 and 19, and pixel 29,19 checked
  // below belongs to the filled edge.
  EXPECT_EQ(r.Right, 29);
  EXPECT_EQ(r.Bottom, 19);
  EXPECT_EQ(PixelAt(bmp, 0, 0), 0x00FF00);
  EXPECT_EQ(PixelAt(bmp, 29, 19), 0x00FF00);
  TRect framed{0, 0, 30, 20};
  DrawEditFrame(bmp.GetCanvas(), framed, 0x00FF00, false, true);
  EXPECT_EQ(framed.Left, 2);
  TRect sunken{0, 0, 30, 20};
  DrawEditFrame(bmp.GetCanvas(), sunken, 0x00FF00, true, true);
  // The two flags add up: the first alone takes 1 off each side, the second alone 2, and both
  // together 3. Each call gets a rectangle of its own because the function changes it.
  EXPECT_EQ(sunken.Left, 3);
}

TEST_F(ControlItem, APanelShowsItsButtonsOwnFrame) {
  TPanel panel;
  panel.SetParentWindow(Host);
  panel.SetBounds(0, 0, 100, 60);
  auto* button = new TButton(&panel);
  button->SetParent(&panel);
  button->SetBounds(20, 10, 50, 30);
  std::unique_ptr<TBitmap> all = DrawControlToBitmap(panel, clNone);
  ASSERT_TRUE(all);
  TBitmap alone(100, 60, TPixelFormat::pf24bit);
  // Draws the same button at the same offset for comparison. It covers x from 20 to 69 and y from
  // 10 to 39, so 69,39 is its last pixel and 68,38 lies one further in.
  DrawButtonControl(*button, alone.GetCanvas(), 20, 10);
  // The button's frame corners, as the button drawer makes them, over the panel.
  for (auto [x, y] : {std::pair{20, 10}, std::pair{69, 39}, std::pair{68, 38}})
    EXPECT_EQ(PixelAt(*all, x, y), PixelAt(alone, x, y)) << x << "," << y;
  EXPECT_TRUE(button->HandleAllocated());
}

TEST_F(ControlItem, ANeverShownControlGetsHandlesBeforePainting) {
  TListBox list;
  list.SetParent(&Panel);
  list.SetBounds(0, 0, 60, 40);
  // Setting a parent and bounds doesn't create the window yet. DrawControl has to do that itself,
  // as the check after it shows.
  EXPECT_FALSE(list.HandleAllocated());
  TBitmap bmp(60, 40, TPixelFormat::pf24bit);
  DrawControl(list, bmp.GetCanvas(), 0, 0);
  EXPECT_TRUE(list.HandleAllocated());
  // The list lives on the stack while the panel lives on, so it is taken out of the panel before
  // it is destroyed.
  list.SetParent(nullptr);
}

TEST_F(ControlItem, PrintingAnEditDrawsItCentredOnTheBackground) {
  auto* edit = new TEdit();
  edit->SetBounds(0, 0, 40, 20);
  Doc.AddControlEx("e", edit, 0, lmvaBaseline);
  auto* item = static_cast<TLMControlItemInfo*>(Doc.GetItem(0));
  item->BackgroundColor = 0x0000FF;
  TBitmap bkgnd(10, 10, TPixelFormat::pf24bit);
  EXPECT_TRUE(item->PrintToBitmap(&bkgnd, false, nullptr, nullptr, -1, lmcmColor));
  // The bitmap came in as 10 by 10 and leaves with the size of the edit, without the item's
  // spacing.
  EXPECT_EQ(bkgnd.GetWidth(), 40);
  EXPECT_EQ(bkgnd.GetHeight(), 20);
}

// ---- Hostile records ----

struct TNothingEscapes {};

TEST_F(ControlItem, MutatedControlRecords) {
  Doc.Settings().LMFOptions = {lmfoSaveControlsBody};
  auto* memo = new TMemo();
  memo->GetLines().Add(L"line");
  Doc.AddControlEx("m", memo, 0, lmvaBaseline);
  Doc.Settings().LMFOptions = {lmfoSaveControlsBody, lmfoSaveBinary};
  auto* list = new TListBox();
  list->GetItems().Add(L"x");
  // Paragraph number -1 puts the list on the line of the memo. The two items then give one record
  // with a hex body and one with a binary body.
  Doc.AddControlEx("l", list, -1, lmvaBaseline);
  Doc.Settings().LMFOptions = {lmfoSaveControlsBody};
  std::string hexRecord = Record(0);
  // A "shared" line before the body: a read cut after it must still free the control.
  ASSERT_EQ(hexRecord.substr(0, 5), "-5 3 ");
  hexRecord = "-5 4 " + hexRecord.substr(5);
  // "TMemo" and its line end are 7 characters, replaced by themselves plus the new property line.
  // The count at the start was raised from 3 to 4 for it.
  hexRecord.replace(hexRecord.find("TMemo\r\n"), 7, "TMemo\r\nshared=1\r\n");
  Doc.Settings().LMFOptions = {lmfoSaveControlsBody, lmfoSaveBinary};
  const std::string binRecord = Record(1);
  for (const std::string& record : {hexRecord, binRecord}) {
    test::THostileReads<TNothingEscapes> reads("control records");
    // A record without a body follows, so the reader also has to find its way back to text lines
    // after the hex or binary body.
    const lmftest::TBytes valid =
        lmftest::Bytes("-8 1 3 1\r\n" + record + "-5 1 0 0 1 0 0\r\nq\r\n");
    auto readOnce = [&](const lmftest::TBytes& b) {
      // Each read gets a document of its own, so a broken record can't affect the next one. The
      // ignore options let a read go on past unknown controls and properties and so reach more of
      // the record.
      TControlRoot doc(&Panel);
      doc.Settings().Style = &Sheet;
      doc.Settings().LMFOptions = {lmfoIgnoreUnknownCtrls, lmfoIgnoreUnknownCtrlProperties};
      lmftest::ReadInto(doc, b);
      doc.Clear();
    };
    // First-use allocations of the libraries and of the harness happen here.
    reads.Run("the valid file", [&] { readOnce(valid); });
    reads.Run("an empty file", [&] { readOnce({}); });
    // Text records of every text style: their code pages are met once, here.
    std::string styles = "-8 1 3 1\r\n";
    for (int i = 0; i < Sheet.GetTextStyles().Count(); ++i)
      styles += std::to_string(i) + " 1 0 0 0 0\r\nx\r\n";
    reads.Run("text of every style", [&] { readOnce(lmftest::Bytes(styles)); });
    test::ForEachMutant(
        valid, 3144, 300,
        [&](const std::string& how, const lmftest::TBytes& b) {
          // Taken before the read and compared after it, so a control, item or string left over
          // from a broken record shows up as a difference. The cap of 1048576 bytes applies to the
          // inner block only.
          const int64_t live = test::LiveAllocations;
          {
            test::TAllocationCapScope cap(size_t{1} << 20);
            reads.Run(how, [&] { readOnce(b); });
          }
          EXPECT_EQ(test::LiveAllocations - live, 0) << how;
        },
        0);
    EXPECT_EQ(reads.Failures(), 0);
  }
}

}  // namespace
}  // namespace lectara
