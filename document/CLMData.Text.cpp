// Plain text in and out: 8-bit and UTF-16 text split into items at line ends (tabs as tab
// items, form feeds as page breaks where the document takes them), and the document or its
// selection written as text with CR LF line ends, endnotes after a separator line.
#include "document/CLMData.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/CLMData.LMFWriter.h"
#include "document/CLMData.Tree.h"
#include "document/LMItem.Tab.h"
#include "document/LMSaveProgress.h"
#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Symbol.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "platform/Classes.h"
#include "platform/StrUtils.h"
#include "platform/SysUtils.Paths.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"
#include "styles/LMStyle.h"

namespace lectara {

// Text on its way in is scanned once, character by character: an open segment grows until a line
// end, a page break or a tab item closes it, and the flush step adds it as an item with the
// paragraph number then due. The 8-bit and UTF-16 readers follow the same scheme, share the
// line-end pairing and progress helpers, and put the document's add-paragraph mode back when they
// leave. On the way out, a writer object handles one item at a time while the save routine puts
// the line ends between items. Both function pointers here start null and are tested before use;
// without them endnotes are left out and items supply their own text.
TLMEndnoteDocumentsFunc LMEndnoteDocuments = nullptr;
// True means the function has written the item to the stream itself. After false the writer goes
// on to AsText, so a function that declines must not have written anything, or the item would
// appear twice.
TLMSaveItemTextFunc LMSaveItemText = nullptr;

namespace {

constexpr int32_t ListMarkerStyleNo = -11;
constexpr int64_t ProgressTextSize = 1000000;  // bytes above which reading reports progress
constexpr int32_t ProgressUnits = 500;         // code units between two UTF-16 reports

// The percentage of Done in Total, rounded as the platform's MulDiv rounds.
uint8_t Percent(int64_t Done, int64_t Total) {
  return static_cast<uint8_t>(::MulDiv(static_cast<int>(Done), 100, static_cast<int>(Total)));
}

// Reports the percentage when it changed.
class TReadProgress {
 public:
  TReadProgress(TCustomLMData& data, int64_t total)
      : FData(data), FTotal(total), FOn(total > ProgressTextSize && data.IsAssignedOnProgress()) {
    if (FOn) FData.DoProgress(lmloTextRead, lmpstgStarting, 0);
  }
  // Runs during unwinding too, so a read that fails halfway still reports its end.
  ~TReadProgress() {
    if (FOn) FData.DoProgress(lmloTextRead, lmpstgEnding, 0);
  }
  // A copy would send the ending report a second time.
  TReadProgress(const TReadProgress&) = delete;
  TReadProgress& operator=(const TReadProgress&) = delete;

  bool On() const { return FOn; }
  void Run(int64_t done) {
    if (!FOn) return;
    const uint8_t percent = Percent(done, FTotal);
    // FLast starts at 0, so 0 percent is not repeated after the starting report, and the handler
    // is called once per change rather than once per segment.
    if (percent == FLast) return;
    FLast = percent;
    FData.DoProgress(lmloTextRead, lmpstgRunning, percent);
  }

 private:
  TCustomLMData& FData;
  int64_t FTotal;
  bool FOn;
  uint8_t FLast = 0;
};

// CR LF and LF CR are one line end each: the second character of a pair is skipped.
class TLineEndPair {
 public:
  // Whether C at position I completes the line end read just before it.
  bool Completes(uint32_t c, size_t i) {
    // The test for 0 matters at the start of the text: FPartner and FAt are both 0 then, and a
    // null character at position 0 would otherwise pass for the second half of a pair.
    const bool completes = FPartner != 0 && i == FAt && c == FPartner;
    // Cleared whatever the outcome, so a pair never grows to three. CR LF CR LF gives two line
    // ends, and LF LF also gives two because the partner of LF is CR.
    FPartner = 0;
    return completes;
  }
  // A line end CR or LF at position I.
  void LineEnd(uint32_t c, size_t i) {
    FPartner = c == '\n' ? '\r' : '\n';
    FAt = i + 1;
  }

 private:
  uint32_t FPartner = 0;
  size_t FAt = 0;
};

// The rest of the stream as bytes.
TLMRawByteString ReadRest(TStream& Stream) {
  const int64_t size = Stream.GetSize() - Stream.GetPosition();
  TLMRawByteString s;
  // Also covers a position at or beyond the end, where the difference is zero or negative and must
  // not reach resize.
  if (size <= 0) return s;
  s.resize(static_cast<size_t>(size));
  Stream.ReadBuffer(s.data(), size);
  return s;
}

void WriteBytes(TStream& Stream, const TLMRawByteString& s) {
  if (!s.empty()) Stream.WriteBuffer(s.data(), static_cast<int64_t>(s.size()));
}

void WriteLineEnd(TStream& Stream, bool Unicode) {
  // The explicit length 4 is needed: without it the string would end at the first zero byte and
  // hold only the CR.
  WriteBytes(Stream, Unicode ? TLMRawByteString("\r\0\n\0", 4) : TLMRawByteString("\r\n"));
}

enum class TSymbolFont : uint8_t { None, Symbol, Wingdings };

TSymbolFont SymbolFontOf(TLMStyle* Style, int32_t StyleNo) {
  if (!Style || StyleNo < 0) return TSymbolFont::None;
  const std::wstring& name = Style->GetTextStyles().Items(StyleNo)->GetFontName();
  if (SameText(name, L"Symbol")) return TSymbolFont::Symbol;
  if (SameText(name, L"Wingdings")) return TSymbolFont::Wingdings;
  return TSymbolFont::None;
}

}  // namespace

// ---- Reading ----

void TCustomLMData::ReplaceNullChars(TLMRawByteString& s) {
  // Each null is replaced in place, so the length stays the same. This suits 8-bit text only: in
  // UTF-16 the high byte of every Latin letter is zero and would be overwritten.
  for (char& c : s)
    if (c == '\0') c = '?';
}

bool TCustomLMData::LoadText(const std::wstring& FileName, int32_t StyleNo, int32_t ParaNo,
                             bool AsSingleParagraph, TLMCodePage CodePage) {
  try {
    // Opening is inside the try block, so a file that cannot be opened gives false here, unlike in
    // LoadTextW.
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    return LoadTextFromStream(file, StyleNo, ParaNo, AsSingleParagraph, CodePage);
  } catch (...) {
    return false;
  }
}

bool TCustomLMData::LoadTextFromStream(TStream& Stream, int32_t StyleNo, int32_t ParaNo,
                                       bool AsSingleParagraph, TLMCodePage CodePage) {
  TLMRawByteString s;
  try {
    s = ReadRest(Stream);
  } catch (...) {
    return false;
  }
  // Nothing left to read counts as success and adds no item, not even an empty paragraph.
  if (s.empty()) return true;
  ReplaceNullChars(s);
  return AddTextNLEx(s, StyleNo, ParaNo, ParaNo, AsSingleParagraph, true, CodePage, TLMTag());
}

bool TCustomLMData::LoadTextW(const std::wstring& FileName, int32_t StyleNo, int32_t ParaNo,
                              bool DefAsSingleParagraph) {
  // A file that cannot be opened is the caller's to hear of: the open error is not caught here.
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  return LoadTextFromStreamW(file, StyleNo, ParaNo, DefAsSingleParagraph);
}

bool TCustomLMData::LoadTextFromStreamW(TStream& Stream, int32_t StyleNo, int32_t ParaNo,
                                        bool DefAsSingleParagraph) {
  try {
    // An odd number of bytes cannot be UTF-16. The error raised here is caught below and becomes
    // false before anything is added to the document.
    if ((Stream.GetSize() - Stream.GetPosition()) % 2 != 0)
      RaiseLMError(TLMMessage::UnicodeOperation);
    AddTextNLWRaw(ReadRest(Stream), StyleNo, ParaNo, ParaNo, DefAsSingleParagraph);
    return true;
  } catch (...) {
    return false;
  }
}

void TCustomLMData::AddTextNLW(const TLMUnicodeString& s, int32_t StyleNo, int32_t FirstParaNo,
                               int32_t OtherParaNo, bool DefAsSingleParagraph) {
  AddTextNLWRaw(UnicodeStringToRawBytes(s), StyleNo, FirstParaNo, OtherParaNo,
                DefAsSingleParagraph);
}

void TCustomLMData::AddTextNL(const std::wstring& s, int32_t StyleNo, int32_t FirstParaNo,
                              int32_t OtherParaNo) {
  AddTextNLW(s, StyleNo, FirstParaNo, OtherParaNo, false);
}

// Splits UTF-16 bytes into items. FirstParaNo applies up to the first break and OtherParaNo after
// it; a negative FirstParaNo makes the first segment continue the current paragraph. CR and LF
// follow DefAsSingleParagraph, while U+2028 and U+2029 state outright whether a new line or a new
// paragraph begins. Errors pass to the caller, and items added before one stay in the document.
void TCustomLMData::AddTextNLWRaw(const TLMRawByteString& s, int32_t StyleNo, int32_t FirstParaNo,
                                  int32_t OtherParaNo, bool DefAsSingleParagraph) {
  const int32_t count = RawUnicodeCharCount(s);
  const bool oldMode = FAllowNewPara;
  // Every kind of line end except the form feed changes the mode during the scan, so the caller's
  // setting is restored on each way out, exceptions included.
  TLMScopeExit restoreMode([&] { SetAddParagraphMode(oldMode); });
  const auto total = static_cast<int64_t>(s.size());
  TReadProgress progress(*this, total);

  // The bytes are copied into real wide characters, two bytes each on Windows, so that the scan
  // can index them.
  std::vector<wchar_t> units(static_cast<size_t>(count) + 1, L'\0');
  if (count > 0) std::memcpy(units.data(), s.data(), s.size());
  wchar_t* p = units.data();
  SkipUTF16ByteOrderMark(p, count);
  // Segments are measured from here, so a skipped byte order mark does not end up in the first
  // item.
  const auto start = static_cast<int32_t>(p - units.data());
  if (start >= count) {
    if (FirstParaNo != -1) AddNLR(s, StyleNo, FirstParaNo);
    return;
  }

  int32_t paraNo = FirstParaNo;
  bool startPara = FirstParaNo >= 0;
  bool pageBreak = false;
  const bool pageBreaks = SupportsPageBreaks();
  const bool keepTabs = KeepsTabs();
  // A tab becomes an item of its own only if both conditions hold; otherwise it stays in the
  // segment as an ordinary character.
  const bool tabItems = keepTabs && TabItemsExist();
  int32_t segStart = start;
  TLineEndPair pair;

  // UTF-16 text in the encoding of the style it lands in (for adding without tab replacement).
  auto InItemEncoding = [&](const TLMRawByteString& seg, int32_t itemPara) {
    const int32_t actual = GetActualStyleEx(StyleNo < 0 ? LMDefaultParaTextStyle : StyleNo,
                                            LandingParaNo(*this, itemPara));
    return IsUnicodeTextStyle(actual) ? seg : RawUnicodeToAnsi(GetStyleCodePage(actual), seg);
  };
  // Adds the units from segStart up to end as one item. An empty segment is added only when it has
  // to start a paragraph and force is set, which is how blank lines survive.
  auto flush = [&](int32_t end, bool force) {
    if (end == segStart && !(startPara && force)) return;
    TLMRawByteString seg(reinterpret_cast<const char*>(units.data() + segStart),
                         static_cast<size_t>(end - segStart) * 2);
    const int32_t itemPara = startPara || pageBreak ? paraNo : -1;
    if (keepTabs)
      AddRawTextItem(InItemEncoding(seg, itemPara), StyleNo, itemPara, TLMTag());
    else
      AddNLWTagRaw(seg, StyleNo, itemPara, TLMTag());
    startPara = false;
    if (pageBreak) {
      // The flag belongs to the item just added, so this must come after the add, while that item
      // is still the last one.
      SetPageBreaksBeforeItems(GetItemCount() - 1, true);
      pageBreak = false;
    }
  };

  for (int32_t i = start; i < count; ++i) {
    // The total is in bytes and i counts code units, hence the factor 2.
    if (progress.On() && (i - start) % ProgressUnits == 0) progress.Run(int64_t(i) * 2);
    const wchar_t c = units[i];
    if (pair.Completes(c, static_cast<size_t>(i))) {
      // Moves the segment start past the second half of the pair, so that half neither opens a
      // line nor shows up in the text.
      segStart = i + 1;
      continue;
    }
    if (c == L'\t' && tabItems) {
      // Not forced: at the start of a line no empty text item is put before the tab, and the tab
      // itself takes the paragraph number and any pending page break.
      flush(i, false);
      AddTextTabItem(StyleNo, startPara || pageBreak ? paraNo : -1, pageBreak);
      SetAddParagraphMode(!DefAsSingleParagraph);
      startPara = pageBreak = false;
      segStart = i + 1;
      continue;
    }
    switch (c) {
      case L'\n':
      case L'\r':
        flush(i, true);
        SetAddParagraphMode(!DefAsSingleParagraph);
        pair.LineEnd(c, static_cast<size_t>(i));
        break;
      case L'\v':
      case 0x2028:  // line separator: a new line inside the paragraph
        flush(i, true);
        SetAddParagraphMode(false);
        break;
      case 0x2029:  // paragraph separator
        flush(i, true);
        SetAddParagraphMode(true);
        break;
      case L'\f':
        // The flush must come before the flag is set, or the break would land on the text in front
        // of the form feed. Where page breaks are not supported, the form feed still ends the
        // line.
        flush(i, true);
        if (pageBreaks) pageBreak = true;
        break;
      default:
        // Ordinary characters skip the lines below the switch, which open the next line and are
        // meant for line ends only.
        continue;
    }
    paraNo = OtherParaNo;
    startPara = true;
    segStart = i + 1;
  }
  // Forced, so text that ends in a line end leaves an empty last line: "a" followed by LF gives an
  // item "a" and an empty one.
  flush(count, true);
}

// The 8-bit counterpart of AddTextNLWRaw, working on bytes. Only CR, LF, form feed and, where tab
// items are in use, tabs split the text; a vertical tab stays in it. Ansi tells whether the bytes
// are 8-bit text or already in the item's raw form. Any exception becomes false, and items added
// before it remain.
bool TCustomLMData::AddTextNLEx(const TLMRawByteString& s, int32_t StyleNo, int32_t FirstParaNo,
                                int32_t OtherParaNo, bool AsSingleParagraph, bool Ansi,
                                TLMCodePage CodePage, const TLMTag& Tag) {
  const bool oldMode = FAllowNewPara;
  // Declared outside the try block, so the mode is restored after a caught exception as well.
  TLMScopeExit restoreMode([&] { SetAddParagraphMode(oldMode); });
  try {
    TReadProgress progress(*this, static_cast<int64_t>(s.size()));
    const bool pageBreaks = SupportsPageBreaks();
    TLMStyle* style = GetLMStyle();
    const bool keepTabs = KeepsTabs();
    const bool tabItems = keepTabs && TabItemsExist();
    // The default-style value is left out because the style it stands for depends on the
    // paragraph; flush resolves that for each segment.
    const bool unicodeStyle =
        style && StyleNo >= 0 && StyleNo != LMDefaultParaTextStyle && IsUnicodeTextStyle(StyleNo);
    int32_t paraNo = FirstParaNo;
    bool startPara = FirstParaNo >= 0;
    bool pageBreak = false;
    size_t segStart = 0;
    TLineEndPair pair;

    auto flush = [&](size_t end) {
      // There is no force parameter here: an empty segment is added whenever a paragraph is due to
      // start.
      if (end == segStart && !startPara) return;
      const TLMRawByteString seg = s.substr(segStart, end - segStart);
      const int32_t itemPara = startPara || pageBreak ? paraNo : -1;
      // Bytes in a code page the caller names are read in it, also when the paragraph's
      // default style they take is a Unicode one: its own code page would garble them.
      const bool fromCodePage =
          Ansi && CodePage != 0 &&
          (unicodeStyle ||
           (style && (StyleNo < 0 || StyleNo == LMDefaultParaTextStyle) &&
            IsUnicodeTextStyle(GetActualStyleEx(LMDefaultParaTextStyle,
                                                LandingParaNo(*this, itemPara)))));
      if (fromCodePage) {
        const TLMRawByteString raw = AnsiToRawUnicode(CodePage, seg);
        if (keepTabs)
          AddRawTextItem(raw, StyleNo, itemPara, Tag);
        else
          AddNLRTag(raw, StyleNo, itemPara, Tag);
      } else if (Ansi) {
        if (keepTabs)
          AddAnsiTextItem(seg, StyleNo, itemPara, Tag);
        else
          AddNLATag(seg, StyleNo, itemPara, Tag);
      } else if (keepTabs) {
        AddRawTextItem(seg, StyleNo, itemPara, Tag);
      } else {
        AddNLRTag(seg, StyleNo, itemPara, Tag);
      }
      startPara = false;
      if (pageBreak) {
        SetPageBreaksBeforeItems(GetItemCount() - 1, true);
        pageBreak = false;
      }
      // One paragraph: every further line is a line break inside it.
      if (AsSingleParagraph) SetAddParagraphMode(false);
      // Progress moves once per added segment here, so a long text without line ends reports only
      // when its single segment is in.
      progress.Run(static_cast<int64_t>(end));
    };

    for (size_t i = 0; i < s.size(); ++i) {
      const auto c = static_cast<uint8_t>(s[i]);
      // Traced for "a", CR, LF, "b": the CR at 1 flushes "a" and expects LF at 2; the LF moves
      // segStart to 3, and the last flush adds "b" without a blank line between.
      if (pair.Completes(c, i)) {
        segStart = i + 1;
        continue;
      }
      if (c == '\t' && tabItems) {
        flush(i);
        AddTextTabItem(StyleNo, startPara || pageBreak ? paraNo : -1, pageBreak);
        startPara = pageBreak = false;
        segStart = i + 1;
        continue;
      }
      if (c != '\n' && c != '\r' && c != '\f') continue;
      flush(i);
      if (c == '\f') {
        // A form feed does not arm the pairing. In "A", form feed, LF, "B", the LF is a line end
        // of its own, so an empty line carrying the page break comes between A and B.
        if (pageBreaks) pageBreak = true;
      } else {
        pair.LineEnd(c, i);
      }
      startPara = true;
      paraNo = OtherParaNo;
      segStart = i + 1;
    }
    flush(s.size());
    return true;
  } catch (...) {
    return false;
  }
}

void TCustomLMData::AddTextTabItem(int32_t StyleNo, int32_t ParaNo, bool PageBreak) {
  std::unique_ptr<TCustomLMItemInfo> tab = CreateItemByStyleNo(TLMTabItemInfo::TabStyleNo, this);
  // The tab has a style number of its own, so the surrounding text style is kept as its associated
  // one; a negative number falls back to the paragraph's default.
  tab->SetAssociatedTextStyleNo(StyleNo < 0 ? LMDefaultParaTextStyle : StyleNo);
  tab->ParaNo = ParaNo;
  AddOwnedItem(TLMRawByteString(), std::move(tab), true);
  if (PageBreak) SetPageBreaksBeforeItems(GetItemCount() - 1, true);
}

void TCustomLMData::AddTextNLR(const TLMRawByteString& s, int32_t StyleNo, int32_t FirstParaNo,
                               int32_t OtherParaNo, const TLMTag& Tag) {
  AddTextNLEx(s, StyleNo, FirstParaNo, OtherParaNo, false, false, 0, Tag);
}

void TCustomLMData::AddTextNLA(const TLMAnsiString& s, int32_t StyleNo, int32_t FirstParaNo,
                               int32_t OtherParaNo, const TLMTag& Tag) {
  AddTextNLEx(s, StyleNo, FirstParaNo, OtherParaNo, false, true, 0, Tag);
}

void TCustomLMData::AddTextBlockNLA(const TLMAnsiString& s, int32_t StyleNo, int32_t ParaNo,
                                    const TLMTag& Tag) {
  // The first line starts a paragraph if ParaNo is not negative; flush then turns the paragraph
  // mode off, so the later lines are line breaks inside it.
  AddTextNLEx(s, StyleNo, ParaNo, ParaNo, true, true, 0, Tag);
}

// ---- Writing ----

namespace {

// One run of the text writer over one document.
class TTextWriter {
 public:
  TTextWriter(TCustomLMData& data, TStream& stream, const std::wstring& path, int32_t lineWidth,
              bool textOnly, bool unicode, TLMCodePage codePage)
      : Data(data),
        Stream(stream),
        Path(path),
        LineWidth(lineWidth),
        TextOnly(textOnly),
        Unicode(unicode),
        CodePage(codePage),
        Style(data.GetLMStyle()) {}

  // The text of item ItemNo from StartOffs to EndOffs, in the output's encoding.
  void WriteItem(int32_t ItemNo, int32_t StartOffs, int32_t EndOffs);

 private:
  TCustomLMData& Data;
  TStream& Stream;
  // Held by reference, so the caller's string must outlive the writer.
  const std::wstring& Path;
  int32_t LineWidth;
  bool TextOnly;
  bool Unicode;
  TLMCodePage CodePage;
  TLMStyle* Style;
};

// Text items go through encoding conversion and other items are asked for their text. EndOffs is
// exclusive. Nothing is written between items here; line ends are left to SaveTextToStream.
void TTextWriter::WriteItem(int32_t ItemNo, int32_t StartOffs, int32_t EndOffs) {
  TCustomLMItemInfo& item = *Data.GetItem(ItemNo);
  TLMRawByteString text;
  if (item.StyleNo >= 0) {
    // The style the text is drawn in: text kept in its paragraph's default style is in that.
    const int32_t styleNo = Data.GetActualStyle(&item);
    if (TextOnly && Style &&
        Style->GetTextStyles().Items(styleNo)->GetOptions().Contains(lmteoHidden))
      return;
    // What this call supplies is written with no further conversion, so it has to be in the
    // output's encoding already.
    if (Data.SaveItemToFile(Path, &Data, ItemNo, lmsfText, Unicode, text)) {
      WriteBytes(Stream, text);
      return;
    }
    const bool itemUnicode = item.ItemOptions.Contains(TLMItemOption::lmioUnicode);
    if (itemUnicode) RawUnicodeCharCount(item.ItemText);  // damaged text raises
    text = RawTextCopy(item.ItemText, StartOffs, EndOffs - StartOffs, item.ItemOptions);
    // Symbol and Wingdings codes stand for pictures, not letters, so UTF-16 output maps them
    // through tables of their own even when the item is already UTF-16. An 8-bit item going to
    // 8-bit output matches no branch below and keeps its bytes; CodePage is not applied to it.
    const TSymbolFont font = SymbolFontOf(Style, styleNo);
    if (itemUnicode && !Unicode) {
      text = RawUnicodeToAnsi(CodePage, text);
    } else if (!itemUnicode && Unicode) {
      if (font == TSymbolFont::Symbol)
        text = SymbolAnsiToRawUnicode(text);
      else if (font == TSymbolFont::Wingdings)
        text = WingdingsAnsiToRawUnicode(text);
      else
        text = AnsiToRawUnicode(Data.GetStyleCodePage(styleNo), text);
    } else if (itemUnicode && Unicode) {
      if (font == TSymbolFont::Symbol)
        text = SymbolRawUnicodeToRawUnicode(text);
      else if (font == TSymbolFont::Wingdings)
        text = WingdingsRawUnicodeToRawUnicode(text);
    }
    WriteBytes(Stream, text);
    return;
  }
  if (TextOnly && (Data.IsHiddenItem(ItemNo) || !item.GetBoolValue(lmbpAlwaysInText))) return;
  if (StartOffs >= EndOffs) return;  // the selected part of the item is empty
  if (Data.SaveItemToFile(Path, &Data, ItemNo, lmsfText, Unicode, text)) {
    WriteBytes(Stream, text);
    return;
  }
  const bool canUnicode = item.GetBoolValue(lmbpCanSaveUnicode);
  // LMSaveItemText writes straight to the stream, leaving nothing to convert afterwards. It is
  // therefore passed over when UTF-16 is wanted and the item can only give 8-bit text; that text
  // comes from AsText and is converted below.
  if ((!Unicode || canUnicode) && LMSaveItemText &&
      LMSaveItemText(item, Stream, LineWidth, Path, TextOnly, Unicode, CodePage))
    return;
  text =
      item.AsText(LineWidth, &Data, item.ItemText, Path, TextOnly, Unicode && canUnicode, CodePage);
  if (Unicode && !canUnicode) text = AnsiToRawUnicode(Data.GetDefaultCodePage(), text);
  WriteBytes(Stream, text);
}

}  // namespace

bool TCustomLMData::SaveText(const std::wstring& FileName, int32_t LineWidth, bool Unicode,
                             TLMCodePage CodePage) {
  try {
    TFileStream file(FileName, fmCreate);
    // Unicode is passed twice: a UTF-16 file also gets the byte order mark.
    return SaveTextToStream(ExtractFilePath(FileName), file, LineWidth, false, false, Unicode,
                            Unicode, CodePage, true);
  } catch (...) {
    return false;
  }
}

// Writes the whole document or its selection. Root is true for the outermost call and false for
// the endnote documents saved from within it, which keeps them from starting the progress again.
// An empty range is a success that writes nothing, not even the byte order mark.
bool TCustomLMData::SaveTextToStream(const std::wstring& Path, TStream& Stream, int32_t LineWidth,
                                     bool SelectionOnly, bool TextOnly, bool Unicode,
                                     bool UnicodeWriteSignature, TLMCodePage CodePage, bool Root) {
  TLMSaveProgress progress;
  try {
    // Resolved once at the top, so the items and the endnote documents all use the same code page.
    if (CodePage == 0) CodePage = GetDefaultCodePage();
    if (!SelectionOnly) DoBeforeSaving();
    int32_t first, last, startOffs, endOffs;
    TLMMultiDrawItemPart *startPart, *endPart;
    TCustomLMItemInfo* selected;
    GetSaveBounds(GetLMFSaveScope(SelectionOnly), first, last, startOffs, endOffs, startPart,
                  endPart, selected);
    // The item writes its own selection, and nothing else of this document goes out.
    if (selected) {
      selected->SaveTextSelection(Stream, this, LineWidth, Path, TextOnly, Unicode, CodePage);
      return true;
    }
    if (first < 0 || last < first) return true;
    if (Root) progress.Start(*this, last - first + 1, lmloTextWrite);
    if (Unicode && UnicodeWriteSignature) WriteBytes(Stream, TLMRawByteString("\xFF\xFE", 2));
    TTextWriter writer(*this, Stream, Path, LineWidth, TextOnly, Unicode, CodePage);
    if (SelectionOnly) {
      // A selection inside a list line starts with the line's marker.
      int32_t lineStart = first;
      while (lineStart > 0 && !IsFromNewLine(lineStart)) --lineStart;
      // Suppose the marker is item 4 and the selection starts in item 6 of the same line: the walk
      // stops at 4, the marker is written whole, and item 5 is left out. The first comparison
      // keeps a marker that is itself the first selected item from being written twice.
      if (lineStart < first && GetItem(lineStart)->StyleNo == ListMarkerStyleNo)
        writer.WriteItem(lineStart, GetOffsBeforeItem(lineStart), GetOffsAfterItem(lineStart));
    }
    // The first item stands outside the loop because no line end goes before it, and it alone uses
    // startOffs.
    writer.WriteItem(first, startOffs, first == last ? endOffs : GetOffsAfterItem(first));
    for (int32_t i = first + 1; i <= last; ++i) {
      progress.Step(i - first);
      // Tested before the line end is written, so a hidden paragraph leaves no blank line behind.
      if (TextOnly && IsHiddenItem(i)) continue;
      // A page break is a line end like any other: plain text has no form feeds.
      if (!GetItem(i)->GetSameAsPrev()) WriteLineEnd(Stream, Unicode);
      writer.WriteItem(i, GetOffsBeforeItem(i), i == last ? endOffs : GetOffsAfterItem(i));
    }
    if (!SelectionOnly && !TextOnly && GetFlags().Contains(lmflRoot) && LMEndnoteDocuments) {
      std::vector<TCustomLMData*> notes;
      LMEndnoteDocuments(*this, notes);
      if (!notes.empty()) {
        WriteLineEnd(Stream, Unicode);
        // Below 3 the division would give no dashes and leave a blank line; a width of 80 gives
        // 26.
        if (LineWidth > 2) {
          const TLMAnsiString line(static_cast<size_t>(LineWidth / 3), '-');
          WriteBytes(Stream, Unicode ? AnsiToRawUnicode(GetDefaultCodePage(), line) : line);
          WriteLineEnd(Stream, Unicode);
        }
        for (size_t n = 0; n < notes.size(); ++n) {
          if (n > 0) WriteLineEnd(Stream, Unicode);
          // Line width 0 keeps a note from drawing a separator of its own, and the signature is
          // off because a byte order mark belongs only at the start of the stream. One note that
          // fails makes the whole save return false.
          if (!notes[n]->SaveTextToStream(Path, Stream, 0, false, TextOnly, Unicode, false,
                                          CodePage, false))
            return false;
        }
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace lectara
