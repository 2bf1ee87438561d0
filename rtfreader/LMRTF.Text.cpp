// The RTF reader's output: characters by destination, runs of document text, table nesting,
// notes, headers and footers, and code-page conversions.
#include "rtfreader/LMRTF.h"

#include <array>

#include "foundation/LMFMisc.Hex.h"
#include "foundation/LMUni.h"
#include "platform/Win32.h"

namespace lectara {

namespace {
// PC 437 and Mac Roman bytes 0x80..0xFF as Windows-1252 bytes.
constexpr uint8_t kOemToAnsi[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x3F, 0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0x3F, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0x3F, 0x3F, 0x3F, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B,
    0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0x2B,
    0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0xDF, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0xB1, 0x3F, 0x3F, 0x3F, 0x3F, 0xF7, 0x3F, 0xB0, 0xB7, 0xB7, 0x3F, 0x6E, 0xB2, 0x3F, 0xA0};
// Both tables are indexed by the byte minus 0x80, so each needs exactly 128 entries; 0x3F, the
// question mark, fills the places without a counterpart.
constexpr uint8_t kMacToAnsi[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x3F, 0xC6, 0xD8,
    0x3F, 0xB1, 0x3F, 0x3F, 0xA5, 0xB5, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xAA, 0xBA, 0x3F, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0x3F, 0x83, 0x3F, 0x3F, 0xAB, 0xBB, 0x85, 0xA0, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0x96, 0x97, 0x93, 0x94, 0x91, 0x92, 0xF7, 0x3F, 0xFF, 0x9F, 0x2F, 0x80, 0x8B, 0x9B, 0x3F, 0x3F,
    0x87, 0xB7, 0x82, 0x84, 0x89, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0x3F, 0xD2, 0xDA, 0xDB, 0xD9, 0x49, 0x88, 0x98, 0xAF, 0x3F, 0xB7, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F};

// Changes the text in place, one byte for one byte, so the length stays the same. A second pass
// over the same text would map the mapped bytes again.
void MapHighBytes(TLMAnsiString& text, const uint8_t (&map)[128]) {
  for (char& c : text) {
    // Plain char may be signed, so without the cast a byte such as 0x85 could compare as negative
    // and miss the test below. As unsigned it takes entry 5.
    const auto b = static_cast<uint8_t>(c);
    if (b >= 0x80) c = static_cast<char>(map[b - 0x80]);
  }
}
}  // namespace

// ---- Code pages ---------------------------------------------------------------------------

uint32_t TLMRTFReader::GetCurrentCodePage() const {
  // The index comes from the document and may name no entry of the font table, or be negative; the
  // default code page then serves.
  const int i = FRTFState.CharProps().FontIndex;
  if (i < 0 || i >= FFontTable.Count()) return DefCodePage;
  return CharsetToCodePage(FFontTable[i].Charset);
}

// Tries the given code page, then the system's ANSI page, and at last gives one question mark per
// byte, so non-empty input yields a non-empty result. OutputTextChar relies on this when it takes
// back() of the result.
TLMUnicodeString TLMRTFReader::AnsiToUnicode(const TLMAnsiString& s, uint32_t CodePage) const {
  if (s.empty()) return {};
  // The Windows call takes its length as an int, so a huge string is answered without calling it.
  if (s.size() > static_cast<size_t>(INT32_MAX / 2)) return TLMUnicodeString(s.size(), L'?');
  const int n = static_cast<int>(s.size());
  for (uint32_t cp : {CodePage, static_cast<uint32_t>(CP_ACP)}) {
    // With a null buffer the call returns the length needed. It returns 0 when it fails, for
    // instance for a page that is not installed, and the loop then goes on to CP_ACP.
    const int len = ::MultiByteToWideChar(cp, MB_PRECOMPOSED | MB_USEGLYPHCHARS, s.data(), n, nullptr, 0);
    if (len > 0) {
      TLMUnicodeString w(static_cast<size_t>(len), L'\0');
      ::MultiByteToWideChar(cp, MB_PRECOMPOSED | MB_USEGLYPHCHARS, s.data(), n, w.data(), len);
      return w;
    }
    // When the caller's page is CP_ACP itself, a second try would be the same call again.
    if (cp == CP_ACP) break;
  }
  return TLMUnicodeString(s.size(), L'?');
}

// The reverse of AnsiToUnicode with the same fallbacks, but it starts from FCodePage, not from the
// current font's page. The size limit is lower here because one character can become several
// bytes.
TLMAnsiString TLMRTFReader::UnicodeToAnsi(const TLMUnicodeString& s) const {
  if (s.empty()) return {};
  if (s.size() > static_cast<size_t>(INT32_MAX / 4)) return TLMAnsiString(s.size(), '?');
  const int n = static_cast<int>(s.size());
  constexpr DWORD kFlags = 0x270;  // composite check, default char, sep chars, discard NS
  for (uint32_t cp : {FCodePage, static_cast<uint32_t>(CP_ACP)}) {
    const int len = ::WideCharToMultiByte(cp, kFlags, s.data(), n, nullptr, 0, "?", nullptr);
    if (len > 0) {
      TLMAnsiString a(static_cast<size_t>(len), '\0');
      ::WideCharToMultiByte(cp, kFlags, s.data(), n, a.data(), len, "?", nullptr);
      return a;
    }
    if (cp == CP_ACP) break;
  }
  return TLMAnsiString(s.size(), '?');
}

// The collected bytes are converted as one string, so a character made of several bytes is decoded
// whole. The font current at this moment decides the code page, so call it before that font
// changes.
TLMUnicodeString TLMRTFReader::TakeTmpString() {
  TLMUnicodeString w = AnsiToUnicode(FTmpString, GetCurrentCodePage());
  FTmpString.clear();
  return w;
}

// Bytes collected earlier must go in before the new character, or the order turns round: "Ar" in
// FTmpString followed by a Unicode character gives "Ar" and then that character.
void TLMRTFReader::AppendTmpStringTo(std::wstring& target, wchar_t ch) {
  target += TakeTmpString();
  target += ch;
}

// ---- Characters by destination --------------------------------------------------------------

TLMRTFErrorCode TLMRTFReader::OutputHexChar(uint8_t ch) {
  if ((ch != 10 && ch != 13) || FRTFState.rds != rdsNorm) return OutputChar(ch);
  // As text, not as the paragraph or line end that these bytes stand for inside the reader
  // (writers, ours too, escape control characters of the text so).
  UpdateTableNesting(true);
  if (SkipHiddenText && FRTFState.CharProps().Hidden) {
    SkipHiddenChar(static_cast<wchar_t>(ch));
    return rtf_ec_OK;
  }
  // Visible text ends the run of hidden characters being remembered.
  FSkippedRun.clear();
  // FText and FTextW hold one run between them, so a pending Unicode run goes out before a byte is
  // added to FText.
  if (!FTextW.empty()) OutputTextChar(0, false, false);
  FText += static_cast<char>(ch);
  return rtf_ec_OK;
}

// Routes a byte by the current destination. In document text 10 stands for a paragraph end and 13
// for a line end; destinations without a case drop the byte.
TLMRTFErrorCode TLMRTFReader::OutputChar(uint8_t ch) {
  TLMRTFErrorCode ec = rtf_ec_OK;
  switch (FRTFState.rds) {
    case rdsNorm:
      // The marker handler is called on both sides of the break, so it sees the state before the
      // finished paragraph is flushed and again after it.
      if ((ch == 10 || ch == 13) && OnUpdateMarker) {
        UpdateMarker();
        ec = OutputTextChar(ch, true, true);
        UpdateMarker();
      } else {
        ec = OutputTextChar(ch, true, true);
      }
      // Comes after the output, because it may end the table and the paragraph's text has to be
      // delivered first.
      if (ch == 10 && ec == rtf_ec_OK) EndImplicitRowWithoutCell();
      return ec;
    case rdsFontTable:
    case rdsFontAlt:
      // Names are kept as raw bytes until TakeTmpString converts them. The closing semicolon is
      // dropped, as are bytes that come before any font entry exists.
      if (ch != ';' && !FFontTable.Empty()) FTmpString += static_cast<char>(ch);
      break;
    case rdsStyleSheetEntry:
      if (ch != ';') FTmpString += static_cast<char>(ch);
      break;
    case rdsColorTable:
      // Other characters between the colour keywords mean nothing here; the semicolon alone ends
      // an entry and adds the next one.
      if (ch == ';') FColorTable.Add();
      break;
    case rdsPict:
      if (FPicture) {
        // Binary data arrives byte by byte as it stands, while the first byte of hexadecimal data
        // hands the rest of the stretch to ReadHexPicture.
        if (FRTFState.ris == risBin) {
          FPicture->FData += static_cast<char>(ch);
        } else {
          return ReadHexPicture(ch);
        }
      }
      break;
    case rdsObjData:
      if (FObject) {
        if (FRTFState.ris == risBin)
          FObject->Data += static_cast<char>(ch);
        else
          return AddObjectHexDigit(ch);
      }
      break;
    case rdsBmkStart:
    case rdsAuthor:
    case rdsTitle:
    case rdsDocComm:
      FTmpString += static_cast<char>(ch);
      break;
    case rdsShpPropName:
      // Names are short ASCII words; a longer one is no name this reader acts on.
      if (FShapePropName.size() < 32) FShapePropName += static_cast<wchar_t>(ch);
      break;
    case rdsFldInst:
      // The limit keeps a damaged or endless field from growing without bound; what exceeds it is
      // dropped without an error.
      if (FRTFState.FieldCode.size() < MaxFieldCodeLength)
        FRTFState.FieldCode += AnsiToUnicode(TLMAnsiString(1, static_cast<char>(ch)), GetCurrentCodePage());
      break;
    case rdsPNTextAfter:
    case rdsPNTextBefore:
      if (FMarker) {
        TLMAnsiString& text = FRTFState.rds == rdsPNTextAfter ? FMarker->TextAfter : FMarker->TextBefore;
        if (text.size() < MaxMarkerTextLength) text += static_cast<char>(ch);
      }
      break;
    case rdsListName:
      if (!FListTable.empty()) FListTable.back()->Name += static_cast<char>(ch);
      break;
    case rdsListLevelText:
      if (!FListTable.empty() && !FListTable.back()->Levels.empty())
        FListTable.back()->Levels.back()->Text +=
            AnsiToUnicode(TLMAnsiString(1, static_cast<char>(ch)), GetCurrentCodePage());
      break;
    case rdsListLevelNumbers:
      if (!FListTable.empty() && !FListTable.back()->Levels.empty())
        FListTable.back()->Levels.back()->Numbers += static_cast<char>(ch);
      break;
    default:
      break;
  }
  return ec;
}

// Joins two digits into a byte over two calls, with the half-built byte in FPicHexVal. Digits 4
// and 15 give 0x40 first and then 0x4F, which is appended. The value must be 0 to 15, and
// FPicHexStrt must be true before the first digit.
void TLMRTFReader::AddHexDigit(int value, std::string& data) {
  if (FPicHexStrt) {
    FPicHexVal = static_cast<uint8_t>(value << 4);
    FPicHexStrt = false;
  } else {
    data += static_cast<char>(FPicHexVal | value);
    FPicHexStrt = true;
  }
}

namespace {
// HexDigitValue of every byte.
const std::array<int8_t, 256>& HexValues() {
  // Built once, on first use. Bytes that are no hexadecimal digit hold a negative value, which the
  // decoding loop tests for.
  static const std::array<int8_t, 256> table = [] {
    std::array<int8_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = static_cast<int8_t>(HexDigitValue(static_cast<wchar_t>(b)));
    return t;
  }();
  return table;
}
}  // namespace

// Hexadecimal picture data is read straight from the input, from the byte the main loop met
// to the first backslash or brace, which the main loop reads again. The bytes in the input
// buffer are decoded in place into the picture's data; only a refill goes through GetChar.
TLMRTFErrorCode TLMRTFReader::ReadHexPicture(uint8_t ch) {
  const std::array<int8_t, 256>& hex = HexValues();
  std::string& data = FPicture->FData;
  bool high = true;  // the next digit is a byte's first
  uint8_t value = 0;
  for (;;) {
    // ch: a byte taken through GetChar; then the rest of the buffer, byte by byte.
    size_t i = FInputIndex;
    // When a byte has been pushed back, it comes before the buffer's bytes, so n equals i and this
    // pass handles ch alone; GetChar delivers the pushed-back byte next.
    const size_t n = FUseLastChar ? i : FInputLength;
    size_t out = data.size();
    // Room for the worst case, since d is written without further checks. With 5 bytes in the
    // buffer, ch and a half byte from the last pass there are at most 7 digits, so 3 whole bytes,
    // and 5 / 2 + 1 is 3.
    data.resize(out + (n - i) / 2 + 1);
    char* d = data.data();
    bool stop = false;
    for (uint8_t b = ch;; b = FInput[i++]) {
      const int8_t v = hex[b];
      if (v >= 0) {
        // For "4F" the first digit leaves 0x40 in value and the second writes 0x4F. Both high and
        // value outlive the pass, so a pair may be split by a refill of the buffer.
        if (high)
          value = static_cast<uint8_t>(v << 4);
        else
          d[out++] = static_cast<char>(value | v);
        high = !high;
      } else if (b == '\\' || b == '{' || b == '}') {
        stop = true;
        // UngetChar below gives this byte back, so FLastChar must hold the delimiter although it
        // may have come straight from the buffer.
        FLastChar = b;
        break;
      }
      // Any other byte is passed over like a space: one stray byte must not end the read.
      if (i >= n) {
        FLastChar = b;
        break;
      }
    }
    // Cuts off the unused room. A single digit left over at the end adds no byte.
    data.resize(out);
    // The position must be stored before GetChar or UngetChar runs, or bytes already decoded would
    // be read again.
    FInputIndex = i;
    FPicHexVal = value;
    FPicHexStrt = high;
    if (stop) break;
    // Input that ends inside the picture is no error here; the bytes decoded so far are kept.
    if (IsEOF() || !GetChar(ch)) return rtf_ec_OK;
  }
  UngetChar();
  return rtf_ec_OK;
}

// Stricter than the picture reader: spaces and tabs are passed over, but any other byte that is no
// digit stops with an error.
TLMRTFErrorCode TLMRTFReader::AddObjectHexDigit(uint8_t ch) {
  if (ch == ' ' || ch == 9) return rtf_ec_OK;
  const int v = HexDigitValue(static_cast<wchar_t>(ch));
  if (v < 0) return rtf_ec_InvalidPicture;
  AddHexDigit(v, FObject->Data);
  return rtf_ec_OK;
}

// ---- Runs of document text ----------------------------------------------------------------------

TLMRTFErrorCode TLMRTFReader::OutputTextChar(uint8_t ch, bool CloseTables, bool CheckNesting) {
  // The nesting is settled before ch is handled, so a table start is reported before the character
  // joins a run. A ch of 0 adds nothing and just flushes; the inner flushes pass false twice, as
  // the nesting has been dealt with by then.
  if (CheckNesting) UpdateTableNesting(CloseTables);
  if (SkipHiddenText && FRTFState.CharProps().Hidden) {
    // A hidden paragraph or line end breaks the remembered run and leaves FPosition alone, so
    // skipped text starts no new paragraph in the output.
    if (ch == 10 || ch == 13)
      SkipHiddenChar(0);
    else if (ch != 0)
      SkipHiddenChar(
          ch < 0x80 ? static_cast<wchar_t>(ch)
                    : AnsiToUnicode(TLMAnsiString(1, static_cast<char>(ch)), GetCurrentCodePage())
                          .back());
    return rtf_ec_OK;
  }
  if (ch != 0) FSkippedRun.clear();
  // Flushing before and after makes the tab a run of its own: "a", tab, "b" reach the handler as
  // three runs.
  if (TabAsSeparateChar && ch == 9) {
    TLMRTFErrorCode ec = OutputTextChar(0, false, false);
    if (ec != rtf_ec_OK) return ec;
    FText += '\t';
    return OutputTextChar(0, false, false);
  }
  if (ch == 0 || ch == 10 || ch == 13) {
    // The position describes how the next run begins. For "One", paragraph end, "Two", the end
    // delivers "One" with the older position and stores rtf_ts_NewPara, which then goes out with
    // "Two".
    TLMRTFPosition pos = ch == 10 ? rtf_ts_NewPara : ch == 13 ? rtf_ts_NewLine : rtf_ts_ContinuePara;
    TLMRTFErrorCode ec = FlushText(pos);
    if (ec != rtf_ec_OK) return ec;
    // The stored value is pos as FlushText left it, which can be an earlier break that has not
    // been reported yet.
    FPosition = pos;
    return rtf_ec_OK;
  }
  if (!FTextW.empty()) OutputTextChar(0, false, false);
  FText += static_cast<char>(ch);
  return rtf_ec_OK;
}

TLMRTFErrorCode TLMRTFReader::FlushText(TLMRTFPosition& pos) {
  // The 0 adds no character; in document text the call settles the table nesting before the
  // Unicode run is delivered.
  if (!FTextW.empty()) OutputUnicodeChar(0);
  return DoNewText(FPosition, pos);
}

// P is how the pending run begins and pos how the one after it will begin. The buffers are emptied
// even when a handler throws, and the exception becomes rtf_ec_Aborted.
TLMRTFErrorCode TLMRTFReader::DoNewText(TLMRTFPosition P, TLMRTFPosition& pos) {
  // An empty run that continues a paragraph is dropped. If a break is pending and the new position
  // merely continues, the break is handed back through pos, so a format change right after a
  // paragraph end doesn't lose it. Two breaks in a row fall through and report an empty paragraph.
  if (!FForceEvenEmptyNewLine && FText.empty() && FTextW.empty()) {
    if (P == rtf_ts_ContinuePara) return rtf_ec_OK;
    if (pos == rtf_ts_ContinuePara) {
      pos = P;
      return rtf_ec_OK;
    }
  }
  FRTFState.ParaProps.Finalize();
  TLMRTFErrorCode ec = rtf_ec_OK;
  try {
    // A Unicode run goes to its own handler; byte runs and empty paragraphs go to OnNewText.
    if (OnNewUnicodeText && !FTextW.empty()) {
      OnNewUnicodeText(*this, FTextW, P);
    } else if (OnNewText) {
      const int fi = FRTFState.CharProps().FontIndex;
      if (fi >= 0 && fi < FFontTable.Count()) {
        // Bytes of fonts with these two charsets are brought to Windows-1252 before the handler
        // sees them; other charsets are passed on unchanged.
        if (FFontTable[fi].Charset == 254) MapHighBytes(FText, kOemToAnsi);
        else if (FFontTable[fi].Charset == 77) MapHighBytes(FText, kMacToAnsi);
      }
      if (!FText.empty() || P != rtf_ts_ContinuePara) OnNewText(*this, FText, P);
    }
  } catch (...) {
    ec = rtf_ec_Aborted;
  }
  FText.clear();
  FTextW.clear();
  FAfterTableRow = false;
  return ec;
}

// ---- Unicode characters and hidden text -----------------------------------------------------------

void TLMRTFReader::SkipHiddenChar(wchar_t Ch) {
  // Raised text is remembered apart from text on the baseline, so a change between them starts the
  // run afresh. A Ch of 0 just clears it.
  const TLMRTFCharProperties& cp = FRTFState.CharProps();
  const bool raised = cp.SScriptType == rtf_ss_Superscript || cp.VShiftPt > 0;
  if (Ch == 0 || raised != FSkippedRunRaised) FSkippedRun.clear();
  FSkippedRunRaised = raised;
  // Only the end of a long run can be a mark.
  if (FSkippedRun.size() >= 64) FSkippedRun.erase(0, 32);
  if (Ch != 0) FSkippedRun += Ch;
}

// The Unicode counterpart of OutputChar. For the names it first moves the bytes waiting in
// FTmpString, so mixed byte and Unicode input keeps its order.
TLMRTFErrorCode TLMRTFReader::OutputUnicodeChar(wchar_t ch) {
  TLMRTFReaderState& st = FRTFState;
  switch (st.rds) {
    case rdsNorm:
      UpdateTableNesting(true);
      if (SkipHiddenText && st.CharProps().Hidden) {
        if (ch != 0) SkipHiddenChar(ch);
        break;
      }
      // Without this handler document text takes no Unicode characters; DoUnicodeKeyword then
      // leaves the byte substitutes to be read instead.
      if (!OnNewUnicodeText) break;
      // A tab is a run of its own however it was written: inside a Unicode run it would
      // stay a character, which a sheet of tab items shows as nothing.
      if (ch == 9 && TabAsSeparateChar) {
        OutputTextChar(9, false, false);
        break;
      }
      // The byte run goes out first, for the same reason as in OutputTextChar: one buffer in use
      // at a time keeps the order.
      if (!FText.empty()) OutputTextChar(0, false, false);
      if (ch != 0) {
        FTextW += ch;
        FSkippedRun.clear();
      }
      break;
    case rdsFontTable:
      if (ch != L';' && !FFontTable.Empty()) AppendTmpStringTo(FFontTable.Last().Name, ch);
      break;
    case rdsFontAlt:
      if (ch != L';' && !FFontTable.Empty()) AppendTmpStringTo(FFontTable.Last().AltName, ch);
      break;
    case rdsStyleSheetEntry:
      if (!FStyleSheet.Empty()) AppendTmpStringTo(FStyleSheet[FStyleSheet.Count() - 1].Name, ch);
      break;
    case rdsBmkStart:
      AppendTmpStringTo(st.FBmkStartName, ch);
      break;
    case rdsAuthor:
      AppendTmpStringTo(FDocProps.Author, ch);
      break;
    case rdsTitle:
      AppendTmpStringTo(FDocProps.Title, ch);
      break;
    case rdsDocComm:
      AppendTmpStringTo(FDocProps.Comments, ch);
      break;
    case rdsFldInst:
      if (st.FieldCode.size() < MaxFieldCodeLength) st.FieldCode += ch;
      break;
    case rdsListLevelText:
      if (!FListTable.empty() && !FListTable.back()->Levels.empty())
        FListTable.back()->Levels.back()->Text += ch;
      break;
    default:
      break;
  }
  return rtf_ec_OK;
}

TLMRTFErrorCode TLMRTFReader::DoUnicodeKeyword(int32_t Value) {
  // RTF writes the number as signed 16 bits, so codes above 0x7FFF come as negatives: -4064
  // becomes 0xF020.
  const auto ch = static_cast<wchar_t>(static_cast<uint32_t>(Value) & 0xFFFF);
  // How many substitute characters follow the keyword for readers without Unicode; they are
  // skipped when the character itself is used.
  const int32_t skip = FRTFState.CharProps().SkipAnsiCount;
  switch (FRTFState.rds) {
    case rdsNorm:
      if (OnNewUnicodeText) {
        FSkipNext = skip;
        return OutputUnicodeChar(ch);
      }
      // FSkipNext stays as it is, so the substitutes are read as ordinary text.
      return rtf_ec_OK;
    case rdsFontTable:
    case rdsFontAlt:
    case rdsStyleSheetEntry:
    case rdsBmkStart:
    case rdsAuthor:
    case rdsTitle:
    case rdsDocComm:
    case rdsFldInst:
    case rdsListLevelText:
      FSkipNext = skip;
      return OutputUnicodeChar(ch);
    case rdsPNTextAfter:
    case rdsPNTextBefore:
      // Symbol fonts place their glyphs at 0xF000 to 0xF0FF. The low byte is the font's own code,
      // so 0xF0B7 is stored as 0xB7 without a code-page conversion, which has no such character to
      // offer.
      if (FMarker && FMarker->FontIndex >= 0 && FMarker->FontIndex < FFontTable.Count() &&
          _wcsicmp(FFontTable[FMarker->FontIndex].Name.c_str(), L"Symbol") == 0 &&
          (ch & 0xFF00) == 0xF000) {
        FSkipNext = skip;
        return OutputChar(static_cast<uint8_t>(ch & 0xFF));
      }
      [[fallthrough]];
    default:
      // These destinations hold bytes, so the character is converted. With a skip count of 0
      // nothing is written.
      if (skip >= 1) {
        FSkipNext = skip;
        for (char c : UnicodeToAnsi(TLMUnicodeString(1, ch))) {
          TLMRTFErrorCode ec = OutputChar(static_cast<uint8_t>(c));
          if (ec != rtf_ec_OK) return ec;
        }
      }
      return rtf_ec_OK;
  }
}

// A run has one hidden state, so the pending text is flushed before the state changes. Style sheet
// entries just take the flag, as they hold no document text.
void TLMRTFReader::DoHiddenText(int32_t Value) {
  TLMRTFCharProperties& c = FRTFState.CharProps();
  const bool hidden = Value != 0;
  if (c.Hidden != hidden && FRTFState.rds != rdsStyleSheetEntry) {
    // True when hiding begins, so that a paragraph break still pending is reported even without
    // text.
    FForceEvenEmptyNewLine = !c.Hidden;
    // With nothing pending the flag is set before the flush, so under SkipHiddenText
    // OutputTextChar returns early and reports no empty run. Pending text must still go out as
    // visible, hence the test.
    if (hidden && FText.empty() && FTextW.empty()) c.Hidden = true;
    // Right after a table or row end the flush is left out, as it could report an empty paragraph
    // there.
    if (!FAfterTableRow) OutputTextChar(0, false, false);
    FForceEvenEmptyNewLine = false;
  }
  c.Hidden = hidden;
}

// ---- Tables ------------------------------------------------------------------------------------------

int TLMRTFReader::ParagraphTableLevel(bool Content) const {
  // A paragraph marked as in a table has its own level. Otherwise an implicit row counts as level
  // 1, but just when the caller asks for content; a plain flush sees 0.
  const TLMRTFParaProperties& p = FRTFState.ParaProps;
  return p.InTable ? p.NestingLevel : FImplicitRow && Content ? 1 : 0;
}

// Acts on a paragraph end outside any marked table, in the group where the implicit row was begun,
// when no cell has ended in that row. Such a row has proved to be ordinary text.
void TLMRTFReader::EndImplicitRowWithoutCell() {
  if (!FImplicitRow || FImplicitRowHasCell || FRTFState.ParaProps.InTable ||
      FcGroup != FImplicitRowGroup)
    return;
  FImplicitRow = false;
  // The rows finished before make the table; the paragraph read since follows it.
  if (FCurrentNestingLevel == 1) {
    DoTable(lmf_tbl_TableForcedEnd);
    FCurrentNestingLevel = 0;
  }
}

// Sends one start or end event for each level between the current and the wanted one: from 0 to 2
// the handler gets two starts. Without CloseTables levels can open but not close.
void TLMRTFReader::UpdateTableNesting(bool CloseTables) {
  const TLMRTFParaProperties& p = FRTFState.ParaProps;
  const int target = ParagraphTableLevel(CloseTables);
  int level = FCurrentNestingLevel;
  while (level < target) {
    DoTable(lmf_tbl_TableStart);
    ++level;
  }
  if (!p.NoTableEv && CloseTables && target < FCurrentNestingLevel) {
    do {
      // The handler may refuse the end by clearing processed; the table then stays open and counts
      // in the level.
      if (!DoTable(lmf_tbl_TableEnd)) break;
      --level;
    } while (level > target);
  }
  // Written after the events, so during them FCurrentNestingLevel still has the old value.
  FCurrentNestingLevel = level;
}

// Returns true when no handler is set, so the loops that close tables run to their end.
bool TLMRTFReader::DoTable(TLMRTFTableEventKind kind) {
  bool processed = true;
  UpdateMarker();
  if (OnTable) OnTable(*this, kind, processed);
  // Starts and cell ends clear the flag, and so does delivered text in DoNewText.
  FAfterTableRow = kind == lmf_tbl_TableEnd || kind == lmf_tbl_TableForcedEnd || kind == lmf_tbl_RowEnd;
  return processed;
}

// The level is 0 afterwards even when the handler refuses an end.
void TLMRTFReader::CloseAllTables() {
  for (int i = FCurrentNestingLevel; i > 0; --i)
    if (!DoTable(lmf_tbl_TableEnd)) break;
  FCurrentNestingLevel = 0;
}

// Ends the open tables and then takes over the paragraph's level directly, without start events.
void TLMRTFReader::CloseTablesToParagraphLevel() {
  for (int i = FCurrentNestingLevel; i > 0; --i)
    if (!DoTable(lmf_tbl_TableEnd)) break;
  FCurrentNestingLevel = ParagraphTableLevel(true);
}

// The counterpart of StartOwnText: it ends the tables opened inside the note and puts the outer
// text's level and implicit row back. Forced ends ignore the handler's answer.
void TLMRTFReader::EndOwnTables(int& OuterNesting, bool& OuterImplicitRow) {
  // A table of the note cannot wait for a row end that would come from outside the note.
  for (int i = FCurrentNestingLevel; i > 0; --i) DoTable(lmf_tbl_TableForcedEnd);
  FCurrentNestingLevel = OuterNesting;
  FImplicitRow = OuterImplicitRow;
  OuterNesting = 0;
  OuterImplicitRow = false;
}

TLMRTFErrorCode TLMRTFReader::DoRowEnd() {
  // The cells must be final before any table event, since handlers can read the row's properties.
  FRTFState.RowProps().FinalizeCells();
  UpdateTableNesting(true);
  // A nested row's end leaves the row of the outer table open.
  if (FCurrentNestingLevel <= 1) FImplicitRow = FImplicitRowHasCell = false;
  // Outside any table (damaged or cut RTF) a row end ends nothing and loses no text.
  if (FCurrentNestingLevel == 0) return rtf_ec_OK;
  // Text since the last cell end belongs to no cell and is dropped before the row end is reported.
  FText.clear();
  FTextW.clear();
  DoTable(lmf_tbl_RowEnd);
  return rtf_ec_OK;
}

TLMRTFErrorCode TLMRTFReader::DoCellEnd() {
  UpdateTableNesting(true);
  // Tells EndImplicitRowWithoutCell that this row is real, so a later paragraph end doesn't
  // dissolve it.
  if (FImplicitRow && FCurrentNestingLevel == 1) FImplicitRowHasCell = true;
  // Set just while the cell's last text is delivered, so handlers can tell it from an ordinary
  // line end; an exception must clear it too.
  FEndingCell = true;
  TLMRTFErrorCode ec;
  try {
    // The cell's text goes out before the cell end event. A 13 also reports a cell whose paragraph
    // is empty, as a pending break followed by another is not dropped.
    ec = OutputTextChar(13, true, true);
  } catch (...) {
    FEndingCell = false;
    throw;
  }
  FEndingCell = false;
  // Replaces the line position left by the 13, so the next cell begins with a paragraph.
  FPosition = rtf_ts_NewPara;
  DoTable(lmf_tbl_CellEnd);
  return ec;
}

// ---- Notes, headers and footers, page breaks, markers ------------------------------------------------

TLMRTFErrorCode TLMRTFReader::DoNoteStart() {
  TLMRTFReaderState& st = FRTFState;
  // A note inside a note, or in a header or footer, is skipped whole. This also means that one
  // saved pair of outer values is enough.
  if (!OnNote || st.FInNote || st.FHFType != rtf_hf_MainText) {
    st.rds = rdsSkip;
    return rtf_ec_OK;
  }
  // The note's mark is text of the paragraph: a paragraph out of the tables before it ends
  // them, as its text would.
  TLMRTFErrorCode ec = OutputTextChar(0, true, true);
  if (ec != rtf_ec_OK) return ec;
  // Gets the position the reference stands at, which is still a new paragraph when no text came
  // before it.
  OnNote(*this, rtf_ne_Start, FPosition);
  FPosition = rtf_ts_NewPara;
  st.rds = rdsNorm;
  st.FInNote = true;
  ++st.FStoryDepth;
  // The note's text is a story of its own, not a part of the paragraph (a list item, say) its
  // reference stands in: writers put the note's own mark before the "\pard" that says so, and
  // the paragraph the mark begins takes its properties when the mark is read.
  st.ParaProps.Reset();
  StartOwnText(FNoteOuterNesting, FNoteOuterImplicitRow);
  return rtf_ec_OK;
}

// Gives the note an empty table state of its own. The outer level must be saved before it is
// zeroed, and the caller keeps it for EndOwnTables.
void TLMRTFReader::StartOwnText(int& OuterNesting, bool& OuterImplicitRow) {
  TLMRTFReaderState& st = FRTFState;
  st.FieldCode.clear();
  st.ParaProps.InTable = false;
  st.ParaProps.NestingLevel = 0;
  OuterNesting = FCurrentNestingLevel;
  OuterImplicitRow = FImplicitRow;
  FCurrentNestingLevel = 0;
  FImplicitRow = false;
}

TLMRTFErrorCode TLMRTFReader::DoHeaderFooter(TLMRTFHeaderFooterType kind) {
  // Kinds count from 1. A kind of 0 wraps round to the largest size_t, which the range test below
  // rejects.
  const size_t slot = static_cast<size_t>(kind) - 1;
  TLMRTFReaderState& st = FRTFState;
  if (slot >= FHFRead.size() || FHFRead[slot]) {
    st.rds = rdsSkip;
    return rtf_ec_OK;
  }
  st.FHFType = kind;
  // Marked as read even if the handler declines, so a second one of the same kind is skipped in
  // either case.
  FHFRead[slot] = true;
  bool supported = false;
  if (OnHeaderFooter) OnHeaderFooter(*this, kind, true, supported);
  if (!supported) st.rds = rdsSkip;
  return rtf_ec_OK;
}

TLMRTFErrorCode TLMRTFReader::DoPageBreak() {
  if (!OnRequiredPageBreak) return rtf_ec_OK;
  // The text before the break has to reach its handler first. A failed flush leaves the break
  // unreported.
  TLMRTFErrorCode ec = OutputTextChar(0, true, true);
  if (ec == rtf_ec_OK) OnRequiredPageBreak(*this);
  return ec;
}

void TLMRTFReader::UpdateMarker() {
  if (!OnUpdateMarker) return;
  TLMRTFParaProperties& p = FRTFState.ParaProps;
  // The marker takes the current character properties before the handler is called, so the handler
  // sees them up to date.
  if (p.HasMarker()) p.MarkerProps.Write().UpdateFrom(FRTFState.CharProps());
  OnUpdateMarker(*this);
}

}  // namespace lectara
