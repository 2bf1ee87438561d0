// The DLL's version resource, read back as a file's properties and the host's plug-in list
// read it: the build's version, the product and the DLL's own name.
#include "platform/Win32.h"
// Win32.h first: the version functions need its types.
#include <winver.h>

#include <sstream>

#include "plugin/PluginHost.h"

namespace lectara::test {
namespace {

// The version of CMakeLists.txt's project() as the four numbers of a version resource.
std::vector<uint32_t> BuildVersionNumbers() {
  std::vector<uint32_t> numbers;
  std::istringstream parts(LECTARA_VERSION);
  std::string part;
  while (std::getline(parts, part, '.')) numbers.push_back(std::stoul(part));
  numbers.resize(4, 0);
  return numbers;
}

std::wstring Widened(const char* text) {
  const std::string s(text);
  return std::wstring(s.begin(), s.end());
}

TEST(PluginVersion, TheDLLCarriesTheBuildsVersionAndItsNames) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(PluginDllPath(), &ignored);
  ASSERT_GT(size, 0u) << "the DLL has no version resource";
  std::vector<char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(PluginDllPath(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const std::vector<uint32_t> numbers = {
      HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
      HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
  EXPECT_EQ(numbers, BuildVersionNumbers());
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  auto value = [&](const wchar_t* name) {
    wchar_t* text = nullptr;
    UINT chars = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!::VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &chars) ||
        !text)
      return std::wstring(L"<missing>");
    return std::wstring(text);
  };
  EXPECT_EQ(value(L"FileVersion"), Widened(LECTARA_VERSION));
  EXPECT_EQ(value(L"ProductVersion"), Widened(LECTARA_VERSION));
  EXPECT_EQ(value(L"ProductName"), L"Lectara");
  EXPECT_EQ(value(L"OriginalFilename"), Widened(LECTARA_PLUGIN_DLL_NAME));
  EXPECT_NE(value(L"FileDescription").find(L"Lectara"), std::wstring::npos);
  EXPECT_EQ(value(L"LegalCopyright").rfind(L"Copyright (c) the Lectara developers", 0), 0u)
      << "the copyright line a file's properties show";
}

}  // namespace
}  // namespace lectara::test
