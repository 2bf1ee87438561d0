// The viewer data's answers through the application's events: each question answers its
// default without a handler and the handler's answer with one; hyperlink targets, item and
// picture saving and the per-viewer sequence and marker lists.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ViewerTestHelpers.h"
#include "document/LMItem.h"
#include "platform/ImgList.h"
#include "platform/StdCtrls.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// One event of the viewer: how to set it, and how to ask the data the question it answers
// (the answer turned into text, so that rows compare alike).
struct TEventRow {
  // Shown by SCOPED_TRACE when a row fails, since rows share the same two expectations.
  const char* name;
  // Installs the handler on a viewer that has already been asked once, so the row also covers a
  // handler arriving after the first question.
  std::function<void(TLumetra&)> assign;
  // Runs twice on the same data, before and after assign. It must therefore leave nothing behind
  // that would change the second answer.
  std::function<std::string(TLumetraLMData&)> ask;
  std::string withoutHandler;
  std::string withHandler;
};

// Narrows each wide character to one char, which keeps the text intact for ASCII only. Expected
// answers in the table have to stay ASCII.
std::string Text(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// The table is built once and shared. Handlers are stored as functions taking the viewer, because
// each row gets a viewer of its own that does not exist yet when the table is made.
const std::vector<TEventRow>& EventRows() {
  // Made-up addresses that serve as recognisable values. The handlers and questions here only pass
  // and compare them; dereferencing one would crash. Being static, they can be used in the lambdas
  // without a capture.
  static TButton* const someControl = reinterpret_cast<TButton*>(0x10);
  static TCustomImageList* const someImages = reinterpret_cast<TCustomImageList*>(0x20);
  static const std::vector<TEventRow> rows = {
      {"SaveRTFExtra",
       [](TLumetra& v) {
         // The viewer is captured so that the handler can check it is the sender. The numbers 2
         // and 3 and the true flag from the question give 5 and "s", hence "\\rtfx5s".
         v.OnSaveRTFExtra = [&v](TObject* s, TLMRTFSaveArea, TObject*, int32_t i1, int32_t i2,
                                 bool inSheet, TLMAnsiString& code) {
           EXPECT_EQ(s, &v);
           code = "\\rtfx" + std::to_string(i1 + i2) + (inSheet ? "s" : "");
         };
       },
       [](TLumetraLMData& d) { return d.GetExtraRTFCode(TLMRTFSaveArea{}, nullptr, 2, 3, true); },
       "", "\\rtfx5s"},
      {"SaveDocXExtra",
       [](TLumetra& v) {
         v.OnSaveDocXExtra = [](TObject*, TLMDocXSaveArea, TObject*, int32_t i1, int32_t,
                                TLMAnsiString& code) { code = "<w:x" + std::to_string(i1) + "/>"; };
       },
       [](TLumetraLMData& d) { return d.GetExtraDocXCode(TLMDocXSaveArea{}, nullptr, 7, 0); }, "",
       "<w:x7/>"},
      {"SaveHTMLExtra",
       [](TLumetra& v) {
         v.OnSaveHTMLExtra = [](TObject*, TLMHTMLSaveArea area, bool css, std::wstring& code) {
           // Answers "<meta>" only when both the area and the CSS flag arrive as asked; a lost or
           // swapped argument shows up as "?".
           code = area == lm_thms_Head && css ? L"<meta>" : L"?";
         };
       },
       [](TLumetraLMData& d) { return Text(d.GetExtraHTMLCode(lm_thms_Head, true)); }, "",
       "<meta>"},
      {"SaveParaToHTML",
       [](TLumetra& v) {
         v.OnSaveParaToHTML = [](TObject*, TCustomLMData*, int32_t itemNo, bool start, bool,
                                 std::wstring& code) {
           // The question passes start as true and item 4, so the text is "<p4"; an end tag would
           // read "</p4".
           code = (start ? L"<p" : L"</p") + std::to_wstring(itemNo);
         };
       },
       [](TLumetraLMData& d) { return Text(d.GetParaHTMLCode(&d, 4, true, false)); }, "", "<p4"},
      {"SaveComponentToFile",
       [](TLumetra& v) {
         // The handler's out value becomes the answer, and the path is put in front to show that
         // it arrived: "p\\" gives "p\\c.png".
         v.OnSaveComponentToFile = [](TObject*, const std::wstring& path, TComponent*,
                                      TLMSaveFormat, std::wstring& out) { out = path + L"c.png"; };
       },
       [](TLumetraLMData& d) { return Text(d.SaveComponentToFile(L"p\\", nullptr, lmsfHTML)); }, "",
       "p\\c.png"},
      {"SaveItemToFile",
       [](TLumetra& v) {
         v.OnSaveItemToFile = [](TObject*, const std::wstring&, TCustomLMData*, int32_t,
                                 TLMSaveFormat, bool, TLMRawByteString& text, bool& doDefault) {
           text = "own";
           // Clearing doDefault is what turns the answer into true: the handler has dealt with the
           // item, and its text is the result. Setting the text alone would not show that.
           doDefault = false;
         };
       },
       [](TLumetraLMData& d) {
         TLMRawByteString text;
         const bool r = d.SaveItemToFile(L"", &d, 0, lmsfText, false, text);
         return std::string(r ? "T:" : "F:") + std::string(text.begin(), text.end());
       },
       "F:", "T:own"},
      {"SaveItemToFile keeping the default",
       [](TLumetra& v) {
         // Leaves doDefault as it was handed over, so the answer is false, the same as with no
         // handler at all. Having a handler is not enough to replace the default saving.
         v.OnSaveItemToFile = [](TObject*, const std::wstring&, TCustomLMData*, int32_t,
                                 TLMSaveFormat, bool, TLMRawByteString&, bool&) {};
       },
       [](TLumetraLMData& d) {
         TLMRawByteString text;
         return std::string(d.SaveItemToFile(L"", &d, 0, lmsfText, false, text) ? "T" : "F");
       },
       "F", "F"},
      {"HTMLSaveImage",
       [](TLumetra& v) {
         v.OnHTMLSaveImage = [](TObject*, TCustomLMData*, int32_t itemNo, const std::wstring&,
                                TColor, std::wstring& location, bool& doDefault) {
           location = L"img" + std::to_wstring(itemNo);
           doDefault = false;
         };
       },
       [](TLumetraLMData& d) {
         std::wstring location;
         // Starts false so that the "+" expected without a handler proves the call itself asks for
         // the default. With the handler the item number 3 gives "img3" and the flag comes back
         // false, "img3-".
         bool doDefault = false;
         d.HTMLSaveImage(&d, 3, L"", clWhite, location, doDefault);
         return Text(location) + (doDefault ? "+" : "-");
       },
       "+", "img3-"},
      {"LMFPictureNeeded",
       [](TLumetra& v) {
         v.OnLMFPictureNeeded = [](TObject*, const std::wstring& name, TCustomLMItemInfo*, int32_t,
                                   int32_t, std::unique_ptr<TGraphic>& graphic) {
           // Fills the graphic for the one expected name. The size 3 by 2 is read back as "3x2",
           // so the answer is known to be this bitmap and not some other picture.
           if (name == L"pic") graphic = std::make_unique<TBitmap>(3, 2, TPixelFormat::pf24bit);
         };
       },
       [](TLumetraLMData& d) {
         // The picture is owned by the caller and is freed when the lambda returns. Null is a
         // valid answer and is written as "nil".
         std::unique_ptr<TGraphic> g = d.LMFPictureNeeded(L"pic", nullptr, 0, 0, true);
         return g ? std::to_string(g->GetWidth()) + "x" + std::to_string(g->GetHeight())
                  : std::string("nil");
       },
       "nil", "3x2"},
      {"LMFControlNeeded",
       [](TLumetra& v) {
         v.OnLMFControlNeeded = [](TObject*, const std::wstring&, const TLMTag& tag,
                                   TControl*& control) {
           // The control is chosen by the tag, not by the name "Button1", so the row fails if the
           // two arguments change places.
           if (tag == L"btn") control = someControl;
         };
       },
       [](TLumetraLMData& d) {
         return std::string(d.LMFControlNeeded(L"Button1", L"btn") == someControl ? "ctl" : "nil");
       },
       "nil", "ctl"},
      {"LMFImageListNeeded",
       [](TLumetra& v) {
         v.OnLMFImageListNeeded = [](TObject*, const TLMTag& tag, TCustomImageList*& images) {
           if (tag == L"12") images = someImages;
         };
       },
       [](TLumetraLMData& d) {
         return std::string(d.LMFImageListNeeded(L"12") == someImages ? "il" : "nil");
       },
       "nil", "il"},
      {"ControlAction",
       [](TLumetra& v) {
         v.OnControlAction = [](TObject*, TLMControlAction, int32_t itemNo, TControl*& control) {
           if (itemNo == 5) control = someControl;
         };
       },
       [](TLumetraLMData& d) {
         // Starts null because the answer comes back through the reference: with no handler it has
         // to stay null.
         TControl* control = nullptr;
         d.ControlAction2(&d, TLMControlAction{}, 5, control);
         return std::string(control == someControl ? "ctl" : "nil");
       },
       "nil", "ctl"},
      {"SetControlHint", [](TLumetra&) {},
       [](TLumetraLMData& d) {
         // No event is involved here, so assign is empty and both expected answers are equal. The
         // hint goes to the control, and the second call empties it again, leaving nothing after
         // the bar in "tip|".
         d.SetControlHint(L"tip");
         const std::string r = Text(d.Control()->GetHint());
         d.SetControlHint(L"");
         return r + "|" + Text(d.Control()->GetHint());
       },
       "tip|", "tip|"},
  };
  return rows;
}

}  // namespace

// Each row gets a fresh viewer, so no handler from an earlier row can answer. The question without
// a handler has to come first, because nothing here takes a handler off again.
TEST(ViewerDataEvents, EachQuestionAnswersThroughItsEvent) {
  for (const TEventRow& row : EventRows()) {
    SCOPED_TRACE(row.name);
    TViewerFixture f;
    EXPECT_EQ(row.ask(f.Data()), row.withoutHandler);
    row.assign(f.V());
    EXPECT_EQ(row.ask(f.Data()), row.withHandler);
  }
}

TEST(ViewerDataEvents, ImportPictureReportsTheInvalidFlagOnce) {
  TViewerFixture f;
  bool invalid = true;
  // Without a handler: nothing, and the caller's flag untouched.
  EXPECT_EQ(f.Data().ImportPicture(L"a.png", 0, 0, invalid), nullptr);
  EXPECT_TRUE(invalid);
  f.V().CurPictureInvalid = true;  // left over; the viewer resets it before asking
  f.V().OnImportPicture = [&f](TObject*, const std::wstring& location, int32_t w, int32_t h,
                               std::unique_ptr<TGraphic>& graphic) {
    // The graphic arrives empty, so a handler that does nothing means no picture.
    EXPECT_EQ(graphic, nullptr);
    if (location == L"bad")
      f.V().CurPictureInvalid = true;
    else
      graphic = std::make_unique<TBitmap>(w, h, TPixelFormat::pf24bit);
  };
  struct Row {
    const wchar_t* location;
    bool picture;
    bool invalid;
  };
  for (const Row r : {Row{L"ok.png", true, false}, Row{L"bad", false, true}}) {
    // Starts as the opposite of what is expected, so the check passes only if the call writes the
    // flag. For "ok.png" it goes from true to false, for "bad" from false to true.
    invalid = !r.invalid;
    std::unique_ptr<TGraphic> g = f.Data().ImportPicture(r.location, 4, 5, invalid);
    EXPECT_EQ(g != nullptr, r.picture);
    EXPECT_EQ(invalid, r.invalid);
    // The viewer's own flag is down again after the answer, even for "bad", so one failed import
    // is not reported again by the next.
    EXPECT_FALSE(f.V().CurPictureInvalid);
  }
}

TEST(ViewerDataEvents, SaveImageNamesTheItemOnTheStyleSheetWhileItRuns) {
  TViewerFixture f;
  // Passed by reference and kept across the calls: the first handled call raises it to 1 and the
  // second to 2, which is the value that makes the handler throw.
  int32_t saveNo = 0;
  std::wstring location;
  bool doDefault = false;
  f.Data().SaveImage2(&f.Data(), 2, nullptr, lmsfHTML, L"", L"img", saveNo, location, doDefault);
  EXPECT_TRUE(doDefault);
  f.V().OnSaveImage2 = [&f](TObject*, TGraphic*, TLMSaveFormat, const std::wstring&,
                            const std::wstring& prefix, int32_t& no, std::wstring& loc,
                            bool& dflt) {
    // The style sheet names the data and the item only for the duration of the event, which is how
    // a handler that is not given the item can find it.
    EXPECT_EQ(f.Style->LMData, &f.Data());
    EXPECT_EQ(f.Style->ItemNo, 2);
    loc = prefix + std::to_wstring(++no);
    dflt = false;
    if (no == 2) throw std::runtime_error("handler failed");
  };
  f.Data().SaveImage2(&f.Data(), 2, nullptr, lmsfHTML, L"", L"img", saveNo, location, doDefault);
  EXPECT_EQ(location, L"img1");
  EXPECT_FALSE(doDefault);
  // A handler that raises still leaves the style sheet naming no item.
  EXPECT_THROW(f.Data().SaveImage2(&f.Data(), 2, nullptr, lmsfHTML, L"", L"img", saveNo, location,
                                   doDefault),
               std::runtime_error);
  // Checked after the exception, the harder way out: if the reset were skipped when a handler
  // throws, the style sheet would go on pointing at this data.
  EXPECT_EQ(f.Style->LMData, nullptr);
  EXPECT_EQ(f.Style->ItemNo, -1);
}

TEST(ViewerDataEvents, LinksReadFromOtherFormatsBecomeLinkableItems) {
  struct Row {
    int32_t styleNo, expectedStyleNo;
  };
  // Two style numbers are exchanged for others, -6 for -4 and -3 for -10, while 0, -4 and -5 come
  // back unchanged. The exchange happens with and without a handler.
  const Row rows[] = {{-6, -4}, {-3, -10}, {0, 0}, {-4, -4}, {-5, -5}};
  for (const bool handler : {false, true}) {
    TViewerFixture f;
    if (handler)
      f.V().OnReadHyperlink = [](TObject*, const std::wstring& target, const std::wstring&,
                                 TLMLoadFormat, int32_t&, TLMTag& tag,
                                 TLMRawByteString&) { tag = L"#" + target; };
    for (const Row& r : rows) {
      // A copy, because ReadHyperlink changes the number in place. The tag is new for each row
      // too, so a target from the previous row cannot pass for this one.
      int32_t styleNo = r.styleNo;
      TLMTag tag;
      TLMRawByteString name;
      f.Data().ReadHyperlink(L"http://x", L"", lmlfRTF, styleNo, tag, name);
      EXPECT_EQ(styleNo, r.expectedStyleNo);
      // Without a handler the target itself becomes the tag; with one, the handler's tag is what
      // remains.
      EXPECT_EQ(tag, handler ? TLMTag(L"#http://x") : TLMTag(L"http://x"));
    }
  }
}

// The sources have an order: the write event wins over the URL event, and the item's own tag is
// the fallback when neither is set.
TEST(ViewerDataEvents, WrittenLinkTargetsComeFromTheEventTheURLOrTheTag) {
  enum class Source { None, URL, Event };
  struct Row {
    Source source;
    const wchar_t* target;
  };
  const Row rows[] = {
      {Source::None, L"tag.htm"}, {Source::URL, L"url7"}, {Source::Event, L"event7"}};
  for (const Row& r : rows) {
    TViewerFixture f;
    f.Data().AddNLTag(L"link", 0, 0, L"tag.htm");
    f.Data().SetItemExtraStrProperty(0, lmespHint, L"a hint");
    // Set for the Event row as well as the URL row. That row would give "url7" if the write event
    // did not have the last word.
    if (r.source != Source::None)
      f.V().OnURLNeeded = [](TObject*, int32_t id, std::wstring& url) {
        url = L"url" + std::to_wstring(id);
      };
    if (r.source == Source::Event)
      f.V().OnWriteHyperlink = [](TObject*, int32_t id, TCustomLMData*, int32_t, TLMSaveFormat,
                                  std::wstring& target, std::wstring& extras) {
        // The hint is already in the extras when the handler runs, so a handler can add to them or
        // replace them.
        EXPECT_NE(extras.find(L"a hint"), std::wstring::npos);
        target = L"event" + std::to_wstring(id);
      };
    // Both strings start with old text; the target has to be replaced completely, including in the
    // row without handlers.
    std::wstring target = L"stale", extras = L"stale";
    f.Data().WriteHyperlink(7, &f.Data(), 0, lmsfHTML, target, extras);
    EXPECT_EQ(target, r.target);
    EXPECT_NE(extras.find(L"a hint"), std::wstring::npos);
  }
}

TEST(ViewerDataEvents, TheViewerDataKeepsItsOwnSequenceAndMarkerLists) {
  TViewerFixture f;
  TLumetraLMData& d = f.Data();
  EXPECT_EQ(d.GetSeqList(false), nullptr);
  EXPECT_EQ(d.GetMarkers(false), nullptr);
  // Passing true creates the list on first use; passing false only looks and may answer null.
  // Later calls return the same object.
  TLMSeqList* seq = d.GetSeqList(true);
  TLMMarkerList* markers = d.GetMarkers(true);
  ASSERT_NE(seq, nullptr);
  ASSERT_NE(markers, nullptr);
  EXPECT_EQ(d.GetSeqList(false), seq);
  EXPECT_EQ(d.GetMarkers(true), markers);
  // The data owns both lists, so seq and markers dangle from here on and must not be used again.
  d.DestroySeqList();
  d.DestroyMarkers();
  EXPECT_EQ(d.GetSeqList(false), nullptr);
  EXPECT_EQ(d.GetMarkers(false), nullptr);
}

TEST(ViewerDataEvents, HyperlinkDrawingHookGetsACopyOfTheRectangle) {
  TViewerFixture f;
  // These starting values differ from the expected ones, so a hook that is not called fails the
  // checks below.
  TRect seen{};
  int32_t seenItem = -1;
  // This hook sits on the data, not on the viewer. The rectangle passed below is a temporary that
  // ends with the call, so it is copied into seen and not kept by reference.
  f.Data().FOnDrawHyperlink = [&](TCustomLMData* data, int32_t itemNo, const TRect& r) {
    EXPECT_EQ(data, &f.Data());
    seen = r;
    seenItem = itemNo;
  };
  f.Data().DoDrawHyperlink(&f.Data(), 3, TRect{1, 2, 30, 40});
  EXPECT_EQ(seen, (TRect{1, 2, 30, 40}));
  EXPECT_EQ(seenItem, 3);
}
