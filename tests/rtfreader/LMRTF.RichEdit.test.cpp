// RTF that no one here wrote: the system's rich-edit control is filled with formatted text
// at test time and its RTF output read back by the parser.
#include <gtest/gtest.h>

#include <map>

#include "platform/Win32.h"
#include <richedit.h>

#include "document/LMMarkerItem.h"
#include "rtfreader/LMRTFProps.h"
#include "styles/LMStyle.ListStyles.h"
#include "tests/rtfreader/RTFTestReader.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara {
namespace {

using rtftest::TTestInput;

// A hidden rich-edit window of the newest class the system has.
class TRichEdit {
 public:
  // The window class is registered by the library that holds it, so the library must be loaded
  // before the window is created. The newer one is tried first. If neither loads, FWnd stays null
  // and the tests skip themselves.
  TRichEdit() {
    const wchar_t* cls = nullptr;
    if (::LoadLibraryW(L"msftedit.dll")) cls = L"RICHEDIT50W";
    else if (::LoadLibraryW(L"riched20.dll")) cls = L"RichEdit20W";
    if (cls)
      FWnd = ::CreateWindowExW(0, cls, L"", WS_POPUP | ES_MULTILINE, 0, 0, 400, 300, nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
  }
  ~TRichEdit() {
    if (FWnd) ::DestroyWindow(FWnd);
  }
  // The destructor destroys the window, so a copy would destroy the same one a second time.
  TRichEdit(const TRichEdit&) = delete;
  TRichEdit& operator=(const TRichEdit&) = delete;
  explicit operator bool() const { return FWnd != nullptr; }

  // Appends text and gives it the character and paragraph formats.
  void Add(const std::wstring& text, const CHARFORMAT2W& cf, const PARAFORMAT2& pf) {
    // The length before the insertion is both the place to insert at and, later, the start of the
    // range to format.
    const LONG start = Length();
    CHARRANGE end{start, start};
    ::SendMessageW(FWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    // ST_SELECTION replaces just the selection, which is empty and at the end here, so the text is
    // appended. Code page 1200 is UTF-16, matching the wide string.
    SETTEXTEX st{ST_SELECTION, 1200};
    ::SendMessageW(FWnd, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&st), reinterpret_cast<LPARAM>(text.c_str()));
    // Covers exactly the new text. The paragraph format still applies to whole paragraphs, so
    // pieces added to one paragraph should all pass the same one; otherwise the last wins.
    CHARRANGE range{start, Length()};
    ::SendMessageW(FWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    ::SendMessageW(FWnd, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    ::SendMessageW(FWnd, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  }
  std::string StreamOutRTF() {
    std::string out;
    EDITSTREAM es{};
    // The cookie is the address of the local string. That holds because SendMessage returns only
    // after the control has made its last call to Collect.
    es.dwCookie = reinterpret_cast<DWORD_PTR>(&out);
    es.pfnCallback = &Collect;
    ::SendMessageW(FWnd, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&es));
    return out;
  }

 private:
  static DWORD CALLBACK Collect(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* written) {
    // May be called several times for one document, so it appends. Reporting all cb bytes as
    // written and returning 0 tells the control to go on.
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buf), static_cast<size_t>(cb));
    *written = cb;
    return 0;
  }
  LONG Length() {
    // Counts characters, not bytes, and a paragraph end as one, so the result can serve as a
    // selection position.
    GETTEXTLENGTHEX gl{GTL_NUMCHARS | GTL_PRECISE, 1200};
    return static_cast<LONG>(::SendMessageW(FWnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gl), 0));
  }
  HWND FWnd = nullptr;
};

CHARFORMAT2W Chars(const wchar_t* face, int halfPoints, COLORREF color, DWORD effects) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  // The mask names what the control takes from the structure. With the three effect bits in it,
  // effects = 0 turns bold, italic and underline off instead of letting the new text keep those of
  // its neighbor.
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator for a
  // longer name.
  wcsncpy(cf.szFaceName, face, LF_FACESIZE - 1);
  // A half-point is 10 twips: 20 becomes 200 twips, which is 10 pt.
  cf.yHeight = halfPoints * 10;  // twips
  cf.crTextColor = color;
  cf.dwEffects = effects;
  return cf;
}

PARAFORMAT2 Para(WORD alignment, LONG leftTw, WORD numbering = 0, int tabTw = 0) {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  // Numbering and tabs are in the mask even when they are 0, so a plain paragraph after a bulleted
  // one loses the bullet and any tab stops.
  pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_NUMBERING | PFM_TABSTOPS;
  pf.wAlignment = alignment;
  pf.dxStartIndent = leftTw;
  pf.wNumbering = numbering;
  pf.cTabCount = tabTw ? 1 : 0;
  pf.rgxTabs[0] = tabTw;
  return pf;
}

// One recorded run: its text (bytes converted, or UTF-16) and what the reader said of it.
struct TRun {
  std::wstring text;
  bool bold, italic, underline;
  TColor color;
  int size;
  std::wstring font;
  TLMRTFAlignment alignment;
  // Indents in twips, the first line's relative to the left one.
  int left, first;
};

TEST(RTFRealInput, RichEditOutputReadsBack) {
  TRichEdit edit;
  if (!edit) GTEST_SKIP() << "no rich-edit control on this system";
  const PARAFORMAT2 plain = Para(PFA_LEFT, 0);
  // The first four pieces form one paragraph, as only the fourth ends in \r. They share the
  // paragraph format and differ in font, size, color and effects.
  edit.Add(L"Plain text ", Chars(L"Arial", 20, RGB(0, 0, 0), 0), plain);
  edit.Add(L"Bold", Chars(L"Arial", 20, RGB(0, 0, 0), CFE_BOLD), plain);
  edit.Add(L" Red italic", Chars(L"Times New Roman", 28, RGB(255, 0, 0), CFE_ITALIC), plain);
  edit.Add(L" under\r", Chars(L"Courier New", 24, RGB(0, 0, 255), CFE_UNDERLINE), plain);
  edit.Add(L"Centered \x0391\x03BB\x03C6\x03B1 \x0416\x0443\x043A \x4E2D\x6587\r", Chars(L"Arial", 24, RGB(0, 128, 0), 0),
           Para(PFA_CENTER, 720, 0, 2880));
  edit.Add(L"Symbol abc\r", Chars(L"Symbol", 24, RGB(0, 0, 0), 0), Para(PFA_RIGHT, 1440));
  edit.Add(L"Bullet\r", Chars(L"Arial", 24, RGB(0, 0, 0), 0), Para(PFA_LEFT, 360, PFN_BULLET));
  const std::string rtf = edit.StreamOutRTF();
  // Stops here if the control wrote no RTF; the message shows the first 40 bytes of what came
  // instead.
  ASSERT_TRUE(rtf.starts_with("{\\rtf1")) << rtf.substr(0, 40);

  TLMRTFReader reader;
  std::vector<TRun> runs;
  // Has to run inside the handlers below, because it reads the reader's current properties and not
  // those of the text.
  auto record = [&](const std::wstring& text) {
    TLMRTFReaderState& st = reader.RTFState();
    const auto& c = st.CharProps();
    const int fi = c.FontIndex;
    runs.push_back({text, c.Style.Contains(TFontStyle::fsBold), c.Style.Contains(TFontStyle::fsItalic),
                    c.Style.Contains(TFontStyle::fsUnderline), c.Color, c.SizeDouble,
                    fi >= 0 && fi < reader.FontTable().Count() ? reader.FontTable()[fi].Name : L"",
                    st.ParaProps.Alignment, st.ParaProps.LeftIndentTw, st.ParaProps.FirstIndentTw});
  };
  reader.OnNewText = [&](TLMRTFReader& rd, const TLMAnsiString& t, TLMRTFPosition) {
    record(rd.AnsiToUnicode(t, rd.GetCurrentCodePage()));
  };
  reader.OnNewUnicodeText = [&](TLMRTFReader&, const TLMUnicodeString& t, TLMRTFPosition) { record(t); };
  TTestInput input(rtf);
  ASSERT_EQ(reader.ReadFromStream(input), rtf_ec_OK) << rtf;

  std::map<std::wstring, int> fonts;
  for (int i = 0; i < reader.FontTable().Count(); ++i) fonts[reader.FontTable()[i].Name] = i;
  for (const wchar_t* face : {L"Arial", L"Times New Roman", L"Courier New", L"Symbol"})
    EXPECT_TRUE(fonts.count(face)) << rtftest::Narrow(face) << " missing from the font table\n" << rtf;

  std::vector<TColor> colors;
  for (int i = 0; i < reader.ColorTable().Count(); ++i) colors.push_back(reader.ColorTable().Get(i));
  // RGB(255, 0, 0) is 0x0000FF, RGB(0, 0, 255) is 0xFF0000 and RGB(0, 128, 0) is 0x008000. Their
  // places in the table are left open, since the producer chooses them.
  for (TColor c : {0x0000FF, 0xFF0000, 0x008000})
    EXPECT_NE(std::find(colors.begin(), colors.end(), c), colors.end()) << std::hex << c << "\n" << rtf;

  // Joined by what the producer gave each piece.
  auto find = [&](const std::wstring& piece) -> const TRun* {
    for (const TRun& r : runs)
      if (r.text.find(piece) != std::wstring::npos) return &r;
    return nullptr;
  };
  const TRun* bold = find(L"Bold");
  ASSERT_NE(bold, nullptr) << rtf;
  EXPECT_TRUE(bold->bold);
  // Chars turned 20 into 200 twips for the control, and it comes back as 20 half-points.
  EXPECT_EQ(bold->size, 20);
  EXPECT_EQ(bold->font, L"Arial");
  const TRun* red = find(L"Red italic");
  ASSERT_NE(red, nullptr);
  EXPECT_TRUE(red->italic);
  EXPECT_FALSE(red->bold);
  EXPECT_EQ(red->color, 0x0000FF);
  EXPECT_EQ(red->size, 28);
  EXPECT_EQ(red->font, L"Times New Roman");
  const TRun* under = find(L"under");
  ASSERT_NE(under, nullptr);
  EXPECT_TRUE(under->underline);
  EXPECT_EQ(under->font, L"Courier New");
  std::wstring all;
  for (const TRun& r : runs) all += r.text;
  // Wine's control writes letters that its code page maps to look-alikes (phi, alpha) as
  // those bytes, so only the letters it writes as "\u" are compared.
  for (const wchar_t* text : {L"\x0391\x03BB", L"\x0416\x0443\x043A", L"\x4E2D\x6587"})
    EXPECT_NE(all.find(text), std::wstring::npos) << rtftest::Narrow(text) << "\n" << rtf;
  const TRun* centered = find(L"Centered");
  ASSERT_NE(centered, nullptr);
  EXPECT_EQ(centered->alignment, rtf_al_Center);
  // Where the first line starts: some controls write the start indent as a first-line one.
  EXPECT_EQ(centered->left + centered->first, 720);
  // Also shows that text in the Symbol font keeps its letters instead of being mapped to other
  // characters.
  const TRun* symbol = find(L"abc");
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->font, L"Symbol");
  EXPECT_EQ(symbol->alignment, rtf_al_Right);
}

// The control's own bullets and numbering, in the form it writes them, read into a viewer
// that adds paragraph styles: each numbered paragraph gets a marker showing its number.
TEST(RTFRealInput, RichEditBulletsAndNumbersBecomeMarkers) {
  TRichEdit edit;
  if (!edit) GTEST_SKIP() << "no rich-edit control on this system";
  const CHARFORMAT2W chars = Chars(L"Arial", 20, RGB(0, 0, 0), 0);
  edit.Add(L"Dot one\r", chars, Para(PFA_LEFT, 360, PFN_BULLET));
  edit.Add(L"Dot two\r", chars, Para(PFA_LEFT, 360, PFN_BULLET));
  edit.Add(L"Plain\r", chars, Para(PFA_LEFT, 0));
  edit.Add(L"Number one\r", chars, Para(PFA_LEFT, 360, PFN_ARABIC));
  edit.Add(L"Number two\r", chars, Para(PFA_LEFT, 360, PFN_ARABIC));
  const std::string rtf = edit.StreamOutRTF();

  test::TViewerFixture f;
  auto& props = static_cast<TLMRTFBuilder&>(f.V().GetRTFReadProperties());
  // Must be set before loading, as the read follows these modes.
  props.TextStyleMode = props.ParaStyleMode = lmrsAddIfNeeded;
  TPointerStream in(rtf.data(), static_cast<int64_t>(rtf.size()));
  ASSERT_EQ(f.Data().LoadRTFFromStream(in), rtf_ec_OK) << rtf;
  f.V().Format();
  std::map<std::wstring, std::wstring> shown;  // paragraph text -> marker: "*" for a bullet
  // A marker is followed by the item with its paragraph's text, so the loop stops one short of the
  // end to keep i + 1 valid.
  for (int i = 0; i + 1 < f.Data().GetItemCount(); ++i)
    if (auto* m = dynamic_cast<TLMMarkerItemInfo*>(f.Data().GetItem(i))) {
      const TLMListLevel* level = m->GetLevelInfo(f.Style);
      ASSERT_NE(level, nullptr) << rtf;
      // Both bullet kinds are shown as "*", so the result does not depend on which character the
      // control chose.
      const bool bullet = level->GetListType() == lmlstBullet || level->GetListType() == lmlstUnicodeBullet;
      shown[f.Data().GetItemTextW(i + 1)] = bullet ? L"*" : m->DisplayString;
    }
  // A paragraph without a marker yields an empty string from the map, which fails the comparison.
  // For "Plain" count is used, because there the absence itself is checked.
  EXPECT_EQ(shown[L"Dot one"], L"*") << rtf;
  EXPECT_EQ(shown[L"Dot two"], L"*") << rtf;
  EXPECT_EQ(shown.count(L"Plain"), 0u) << rtf;
  // The number the control wrote for each paragraph ("\\pntext ... \\tab"): ours shows the same.
  auto written = [&](const std::string& para) {
    const size_t at = rtf.find(para);
    // Searches backwards from the paragraph's text for the nearest number group. In "{\pntext\f0
    // 1.\tab}Number one" the part between the first space and \tab is "1.".
    const size_t open = rtf.rfind("{\\pntext", at);
    // The "?" makes the comparison fail visibly when the paragraph or its number group is not in
    // the output.
    if (at == std::string::npos || open == std::string::npos) return std::wstring(L"?");
    const size_t from = rtf.find(' ', open) + 1, to = rtf.find("\\tab", from);
    return std::wstring(rtf.begin() + static_cast<ptrdiff_t>(from), rtf.begin() + static_cast<ptrdiff_t>(to));
  };
  EXPECT_EQ(shown[L"Number one"], written("Number one")) << rtf;
  EXPECT_EQ(shown[L"Number two"], written("Number two")) << rtf;
  // Guards against a numbering that shows the same text for both paragraphs.
  EXPECT_NE(shown[L"Number one"], shown[L"Number two"]);
}

}  // namespace
}  // namespace lectara
