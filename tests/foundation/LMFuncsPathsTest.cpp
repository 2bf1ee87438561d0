// URL and e-mail recognition, roots and folders, file URLs and relative paths.
#include <gtest/gtest.h>

#include "foundation/LMFuncs.Paths.h"
#include "platform/SysUtils.Paths.h"
#include "platform/SysUtils.h"

namespace lectara {
namespace {

// Checks how text is recognised as a URL or e-mail address and how paths and URLs are split,
// converted and made relative. Each test walks a table of inputs and expected results through one
// function, and a failure prints the input as UTF-8. The splitting tests treat drive paths,
// network shares and URLs alike: a root, then a folder, then a file name. One test also sets the
// global URLDetectionHook, which LooksLikeURL consults, and has to clear it again.
struct TTextCase {
  const wchar_t* Text;
  bool Expected;
};

TEST(LMFuncsPaths, LooksLikeURLByPrefix) {
  static const TTextCase kCases[] = {
      {L"http://example.com", true},    {L"HTTPS://EXAMPLE.COM", true},
      {L"WWW.example.com", true},       {L"www.", false},
      {L"www.x", true},                 {L"ftp.host", true},
      {L"mailto:a@b.c", true},          {L"news:comp.lang", true},
      {L"file://C:/x", true},           {L"gopher://x", true},
      {L"telnet:host", true},           {L"wais:x", true},
      {L"http://", false},              {L"john@example.com", false},
      {L" http://example.com", false},  {L"htp://x", false},
      {L"", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(LooksLikeURL(c.Text), c.Expected) << WideToUtf8(c.Text);
}

TEST(LMFuncsPaths, URLDetectionHookAddsButCannotReject) {
  URLDetectionHook = [](const TLMUnicodeString& text) { return text == L"intranet-page"; };
  EXPECT_TRUE(LooksLikeURL(L"intranet-page"));
  EXPECT_TRUE(LooksLikeURL(L"http://example.com"));
  EXPECT_FALSE(LooksLikeURL(L"plain words"));
  // A hook that answers false must not override the built-in prefixes; its answer can only turn a
  // no into a yes.
  URLDetectionHook = [](const TLMUnicodeString&) { return false; };
  EXPECT_TRUE(LooksLikeURL(L"http://example.com"));
  // The hook is global and outlives this test, so it is cleared to keep later LooksLikeURL calls
  // on the prefixes alone. The checks above are non-fatal, so this line is reached even when one
  // of them fails.
  URLDetectionHook = nullptr;
}

TEST(LMFuncsPaths, LooksLikeEmail) {
  static const TTextCase kCases[] = {
      {L"john@example.com", true}, {L"first.last@host", false}, {L"a@b.c.d", true},
      {L"no-at.example.com", false}, {L"a@b", false}, {L"", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(LooksLikeEmail(c.Text), c.Expected) << WideToUtf8(c.Text);
}

struct TMapCase {
  const wchar_t* Input;
  const wchar_t* Expected;
};

TEST(LMFuncsPaths, Roots) {
  // The root ends at the first slash, backslash or question mark after the scheme's own slashes,
  // and has no trailing separator. Text without a scheme is cut the same way.
  static const TMapCase kURLRoot[] = {
      {L"http://host.com/a/b.htm", L"http://host.com"},
      {L"http://host.com?q=1", L"http://host.com"},
      {L"https://host.com\\a", L"https://host.com"},
      {L"http://host.com", L"http://host.com"},
      {L"host.com/a", L"host.com"},
  };
  for (const auto& c : kURLRoot) EXPECT_EQ(GetURLRoot(c.Input), c.Expected) << WideToUtf8(c.Input);

  static const TMapCase kRoot[] = {
      {L"C:\\x\\a\\f.htm", L"C:"},
      {L"\\\\server\\share\\dir\\f.htm", L"\\\\server\\share"},
      {L"\\\\server\\share", L"\\\\server\\share"},
      {L"http://host.com/a/b.htm", L"http://host.com"},
      {L"dir\\f.htm", L""},
      {L"", L""},
  };
  for (const auto& c : kRoot) EXPECT_EQ(GetURLOrPathRoot(c.Input), c.Expected) << WideToUtf8(c.Input);
}

TEST(LMFuncsPaths, Folders) {
  // The folder is what lies between the root and the file name, with its separators kept at both
  // ends, so root, folder and name join back into the input. "C:f.htm" has no separator after the
  // drive and gives an empty folder.
  static const TMapCase kCases[] = {
      {L"C:\\x\\a\\f.htm", L"\\x\\a\\"},
      {L"http://host.com/a/b/c.htm", L"/a/b/"},
      {L"\\\\server\\share\\dir\\f.htm", L"\\dir\\"},
      {L"f.htm", L""},
      {L"C:f.htm", L""},
  };
  for (const auto& c : kCases) EXPECT_EQ(GetURLOrPathFolder(c.Input), c.Expected) << WideToUtf8(c.Input);
  EXPECT_EQ(BackslashesToSlashes(L"\\x\\a/b\\"), L"/x/a/b/");
}

TEST(LMFuncsPaths, FileURLToPath) {
  // The scheme matches in either case, and slashes turn into backslashes only when it is present:
  // "C:/x" and the http address come back untouched. An empty host or "localhost" is dropped,
  // leaving the drive path.
  static const TMapCase kCases[] = {
      {L"file:///C:/x/y.png", L"C:\\x\\y.png"},
      {L"FILE:///C:/x/y.png", L"C:\\x\\y.png"},
      {L"file://C:/x", L"C:\\x"},
      {L"file:\\\\/C:\\x/y", L"C:\\x\\y"},
      {L"file://localhost/C:/x/y.png", L"C:\\x\\y.png"},
      // A host after exactly two slashes is a network path, not a relative one.
      {L"file://server/share/y.png", L"\\\\server\\share\\y.png"},
      {L"http://host/a/b", L"http://host/a/b"},
      {L"C:/x", L"C:/x"},
      {L"file:", L""},
  };
  for (const auto& c : kCases) EXPECT_EQ(FileURLToPath(c.Input), c.Expected) << WideToUtf8(c.Input);
}

struct TRelativeCase {
  const wchar_t* Base;
  const wchar_t* Target;
  const wchar_t* Expected;
};

TEST(LMFuncsPaths, MakeRelativePathOrURL) {
  static const TRelativeCase kCases[] = {
      {L"C:\\x\\a\\b\\f.htm", L"C:\\x\\a\\c\\g.png", L"../c/g.png"},
      {L"C:\\x\\a\\f.htm", L"C:\\x\\a\\g.png", L"g.png"},
      {L"C:\\x\\f.htm", L"C:\\x\\sub\\deeper\\g.png", L"sub/deeper/g.png"},
      {L"C:\\x\\a\\b\\f.htm", L"C:\\x\\g.png", L"../../g.png"},
      {L"C:\\x\\a\\b\\f.htm", L"C:\\y\\z\\g.png", L"../../../y/z/g.png"},
      {L"C:\\x\\f.htm", L"D:\\x\\g.png", L"D:\\x\\g.png"},
      {L"C:\\x\\f.htm", L"c:\\x\\g.png", L"c:\\x\\g.png"},
      {L"C:\\X\\f.htm", L"C:\\x\\g.png", L"../x/g.png"},
      {L"http://host/a/b/index.htm", L"http://host/a/c/pic.png", L"../c/pic.png"},
      {L"http://host/a/index.htm", L"http://other/a/pic.png", L"http://other/a/pic.png"},
      {L"http://host/a/index.htm", L"http://host/a/pic.png?size=2", L"http://host/a/pic.png?size=2"},
      {L"\\\\srv\\share\\docs\\f.htm", L"\\\\srv\\share\\img\\g.png", L"../img/g.png"},
      {L"f.htm", L"g.png", L"g.png"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(MakeRelativePathOrURL(c.Base, c.Target), c.Expected)
        << WideToUtf8(c.Base) << " -> " << WideToUtf8(c.Target);
}

TEST(LMFuncsPaths, ExtractFileDrive) {
  // For a network path the drive is server plus share, or just the server when no share follows. A
  // single leading backslash names no drive.
  static const TMapCase kCases[] = {
      {L"C:\\x", L"C:"},         {L"c:", L"c:"},
      {L"\\\\a\\b\\c", L"\\\\a\\b"}, {L"\\\\a", L"\\\\a"},
      {L"\\x\\y", L""},          {L"x", L""},
  };
  for (const auto& c : kCases) EXPECT_EQ(ExtractFileDrive(c.Input), c.Expected) << WideToUtf8(c.Input);
}

}  // namespace
}  // namespace lectara
