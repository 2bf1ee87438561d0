// HTML saving through the viewer: what each variant hands its writer, the save state it
// leaves for SavePicture, and the picture files SavePicture writes from that state.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "ViewerTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Document data whose HTML writers record their arguments; the CSS writer sets the file
// colour and both advance the picture number, as real writers do.
class TRecordingData : public TLumetraLMData {
 public:
  using TLumetraLMData::TLumetraLMData;
  // Stands in for the writer without style sheets. It writes nothing to the stream and leaves the
  // file colour alone, so a colour found afterwards was set by the viewer.
  bool SaveHTMLToStream(TStream&, const std::wstring& Path, const std::wstring&,
                        const std::wstring& ImagesPrefix, TLMSaveOptions, TColor Color,
                        int32_t& imgSaveNo, int32_t L, int32_t T, int32_t R, int32_t B,
                        TLMBackgroundData*, TLMList*) override {
    Calls.push_back({L"plain", Path, ImagesPrefix, {}, Color, L, T, R, B});
    // Advances by 2 where the other writer advances by 3, so the number left in the viewer also
    // tells which writer ran.
    imgSaveNo += 2;
    return true;
  }
  bool SaveHTMLToStreamEx(TStream&, const std::wstring& Path, const std::wstring&,
                          const std::wstring& ImagesPrefix, const std::wstring& ExtraStyles,
                          const std::wstring&, const std::wstring&, TLMSaveOptions, TColor Color,
                          TColor& CurrentFileColor, int32_t& imgSaveNo, int32_t L, int32_t T,
                          int32_t R, int32_t B, TLMBackgroundData*, TLMList*, TLMHTMLListCSSList*) override {
    Calls.push_back({L"css", Path, ImagesPrefix, ExtraStyles, Color, L, T, R, B});
    // A colour the viewer was not given, so finding it in the viewer afterwards shows that the
    // writer was handed the viewer's own field and not a copy.
    CurrentFileColor = clLime;
    imgSaveNo += 3;
    return true;
  }
  struct TCall {
    std::wstring kind, path, prefix, extra;
    TColor color;
    int32_t left, top, right, bottom;
  };
  // One entry for each save, in order; the test looks at the last one.
  std::vector<TCall> Calls;
};

// Starts from an empty folder even if an earlier run left files in it. The result ends with a
// backslash because callers append file names directly.
std::wstring TempFolder() {
  wchar_t dir[MAX_PATH];
  ::GetTempPathW(MAX_PATH, dir);
  std::wstring folder = std::wstring(dir) + L"lectara_html_save\\";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

TEST(ViewerSaveHTML, EachVariantHandsItsWriterTheViewersStateAndKeepsIt) {
  TViewerFixture f;
  auto* data = new TRecordingData(f.Viewer.get());
  // The viewer takes ownership and destroys its previous data; the raw pointer stays usable for as
  // long as the viewer keeps this object. The margins are set afterwards.
  f.Viewer->LMData.reset(data);
  f.V().SetLeftMargin(1);
  f.V().SetTopMargin(2);
  f.V().SetRightMargin(3);
  f.V().SetBottomMargin(4);
  f.Style->SetColor(clYellow);  // the viewer has no colour of its own
  const std::wstring folder = TempFolder();
  const TLMSaveOptions options{lmsoOverrideImages};

  struct Row {
    const wchar_t* kind;
    std::function<bool()> save;
    std::wstring path;
    TColor fileColor;  // CurrentFileColor afterwards
    int32_t saveNo;
  };
  // The file variants get a full file name and must pass on its folder alone. The stream variants
  // have no file name, so their path argument is passed on as given.
  const Row rows[] = {
      {L"plain", [&] { return f.V().SaveHTML(folder + L"a.htm", L"T", L"img", options); }, folder,
       clYellow, 2},
      {L"css",
       [&] {
         return f.V().SaveHTMLEx(folder + L"b.htm", L"T", L"pic", L"p{}", L"", L"cp", options);
       },
       folder, clLime, 3},
      {L"plain",
       [&] {
         TMemoryStream s;
         return f.V().SaveHTMLToStream(s, L"C:\\out\\", L"T", L"img", {});
       },
       L"C:\\out\\", clYellow, 2},
      {L"css",
       [&] {
         TMemoryStream s;
         return f.V().SaveHTMLToStreamEx(s, L"C:\\out\\", L"T", L"pic", L"p{}", L"", L"", {});
       },
       L"C:\\out\\", clLime, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    f.V().imgSaveNo = 40;  // left from an earlier save: every save starts at 0
    // A value that no row expects, so the colour checked below must have been set during this
    // save.
    f.V().CurrentFileColor = clNone;
    ASSERT_TRUE(r.save());
    const TRecordingData::TCall& c = data->Calls.back();
    EXPECT_EQ(c.kind, r.kind);
    EXPECT_EQ(c.path, r.path);
    EXPECT_EQ(c.color, clYellow);
    // Four different margins in the order left, top, right, bottom, so any two that change places
    // are noticed.
    EXPECT_EQ((std::array{c.left, c.top, c.right, c.bottom}), (std::array{1, 2, 3, 4}));
    EXPECT_EQ(f.V().CurrentFileColor, r.fileColor);
    EXPECT_EQ(f.V().imgSaveNo, r.saveNo);
    // The prefix stays in the viewer after the save has returned, where SavePicture finds it.
    EXPECT_EQ(f.V().imgSavePrefix, c.prefix);
  }
  std::filesystem::remove_all(folder);
}

TEST(ViewerSaveHTML, SavePictureWritesTheNextFileOfTheSaveInProgress) {
  TViewerFixture f;
  const std::wstring folder = TempFolder();
  TMemoryStream s;
  f.V().SaveHTMLToStream(s, folder, L"T", L"shot", {});  // no writer here: only the state
  TBitmap picture(8, 6, TPixelFormat::pf24bit);
  // Returns the file name without the folder: it begins with "shot", and the folder has to be put
  // in front to find the file.
  const std::wstring first = f.V().SavePicture(lmsfRTF, folder, picture);
  const std::wstring second = f.V().SavePicture(lmsfRTF, folder, picture);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(L"shot", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(folder + first));
  EXPECT_TRUE(std::filesystem::exists(folder + second));
  // The count began at 0 and two files were written. It is a lower bound, so numbers may be
  // skipped.
  EXPECT_GE(f.V().imgSaveNo, 2);
  std::filesystem::remove_all(folder);
}
