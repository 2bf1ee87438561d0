// The RTF reader's input, main loop, control-word lexer and group state machine.
#include "rtfreader/LMRTF.h"

#include <algorithm>
#include <new>

#include "foundation/LMFMisc.Hex.h"
#include "foundation/LMFuncs.Units.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace lectara {

TLMRTFReader::TLMRTFReader(TComponent* AOwner) : TComponent(AOwner) {}

// A destructor that lets an exception out ends the program, so whatever Clear raises is dropped
// here.
TLMRTFReader::~TLMRTFReader() {
  try {
    Clear();
  } catch (...) {
  }
}

void TLMRTFReader::FreePending() {
  FPicture.reset();
  FInvalidFieldPicture.reset();
  FObject.reset();
  FMarker.reset();
}

// Brings the reader back to its starting state, so that one reader can read several inputs.
// Settings and event handlers keep their values, except that a PixelsPerInch of 0 is replaced by
// the screen's.
void TLMRTFReader::Clear() {
  RTFKeywordTable();  // sorts the shared table on first use
  FTmpString.clear();
  FStyleSheet.Clear();
  FFontTable.Clear();
  FColorTable.Clear();
  FListTable.clear();
  FListOverrideTable.clear();
  FListIds.Invalidate();
  FOverrideNumbers.Invalidate();
  FSaveList.clear();
  FSpareStates.clear();
  FRTFState.Reset();
  FText.clear();
  FTextW.clear();
  FSkippedRun.clear();
  FSkippedRunRaised = false;
  FPosition = rtf_ts_NewPara;
  FUseLastChar = false;
  FreePending();
  FCodePage = DefCodePage;
  FSkipNext = 0;
  FcGroup = 0;
  FcbBin = 0;
  FCurrentNestingLevel = 0;
  FImplicitRow = FImplicitRowHasCell = false;
  FNoteOuterNesting = FShapeOuterNesting = 0;
  FNoteOuterImplicitRow = FShapeOuterImplicitRow = false;
  FShapeUsed = false;
  FShapePropName.clear();
  FForceEvenEmptyNewLine = false;
  FSkipDestIfUnk = false;
  if (PixelsPerInch == 0) PixelsPerInch = GetScreenPixelsPerInch();
  FShpPictInserted = false;
  FStyleSheetRead = false;
  FObjectInserted = false;
  FAfterTableRow = false;
}

// ---- Reading ---------------------------------------------------------------------------------

TLMRTFErrorCode TLMRTFReader::ReadFromStream(TStream& AStream) {
  TLMRTFErrorCode result = rtf_ec_Exception;
  try {
    FStream = &AStream;
    // Reading begins where the caller left the stream, not at its start. FStreamSize is an end
    // position on the same scale, so the bytes still to read are FStreamSize - FStreamPos.
    FStreamPos = AStream.GetPosition();
    FStreamSize = AStream.GetSize();
    Clear();
    FInput.assign(InputBufferSize, 0);
    FInputLength = 0;
    FInputIndex = 0;
    FInputEnded = false;
    // Decided once for the whole read: the flag guards the later OnProgress calls here and in
    // GetChar, so a handler is present wherever it is set.
    FCallProgress = FStreamSize > 20480 && OnProgress;
    if (FCallProgress) OnProgress(*this, lmprtfprStarting, 0);
    FProgress = 0;
    FProgressCounter = 500;
    result = ParseRTF();
  } catch (...) {
    result = rtf_ec_Exception;
  }
  FInput.clear();
  FInput.shrink_to_fit();
  FInputLength = FInputIndex = 0;
  FStream = nullptr;
  // The closing report is sent after a failed parse too. It has its own try because it runs
  // outside the one above, and a throwing handler replaces only a result of rtf_ec_OK, so an
  // earlier error code is kept.
  if (FCallProgress) try {
      OnProgress(*this, lmprtfprEnding, 0);
    } catch (...) {
      if (result == rtf_ec_OK) result = rtf_ec_Exception;
    }
  return result;
}

TLMRTFErrorCode TLMRTFReader::ReadFromFile(const std::wstring& AFileName) {
  std::unique_ptr<TFileStream> stream;
  try {
    // Other programs may read the file during the import but not write to it. Only a failure to
    // open gives rtf_ec_FileOpenError; a failure while reading is answered by ReadFromStream.
    stream = std::make_unique<TFileStream>(AFileName, fmOpenRead | fmShareDenyWrite);
  } catch (...) {
    return rtf_ec_FileOpenError;
  }
  return ReadFromStream(*stream);
}

// ---- Input -----------------------------------------------------------------------------------

bool TLMRTFReader::IsEOF() {
  // A byte put back by UngetChar still counts as input. False does not promise a byte, since the
  // next refill may deliver nothing, so callers test the result of GetChar as well.
  return !FUseLastChar && FInputIndex >= FInputLength &&
         (FInputEnded || FStreamPos >= FStreamSize);
}

bool TLMRTFReader::GetChar(uint8_t& ch) {
  // There is room for one byte put back. It is served again from FLastChar without moving
  // FInputIndex, so it works even when that byte was the last one in the buffer.
  if (FUseLastChar) {
    FUseLastChar = false;
    ch = FLastChar;
    return true;
  }
  if (FInputIndex >= FInputLength) {
    if (FInputEnded || FStreamPos >= FStreamSize) return false;
    // The counter falls once per refill, not per byte. With full buffers the 500th refill comes
    // after 499 * 4096 = 2043904 bytes; in a stream of 5000000 bytes read from its start that
    // reports 41 percent.
    if (FCallProgress && --FProgressCounter == 0) {
      FProgressCounter = 500;
      // Rounded to the nearest percent, the position taken before the refill.
      const auto percent = static_cast<uint8_t>(std::clamp<int64_t>((FStreamPos * 100 + FStreamSize / 2) / FStreamSize, 0, 100));
      if (percent != FProgress) {
        FProgress = percent;
        OnProgress(*this, lmprtfprRunning, percent);
      }
    }
    // The minimum is taken in 64 bits, so the cast cannot overflow for a huge stream. It is at
    // least 1, because the end was ruled out above.
    const auto want = static_cast<int32_t>(std::min<int64_t>(InputBufferSize, FStreamSize - FStreamPos));
    const int32_t got = FStream->Read(FInput.data(), want);
    if (got <= 0) {
      // A stream that delivers less than its size ends the input here.
      FInputEnded = true;
      FInputLength = FInputIndex = 0;
      return false;
    }
    FInputLength = static_cast<size_t>(std::min(got, want));
    FStreamPos += FInputLength;
    FInputIndex = 0;
  }
  ch = FInput[FInputIndex++];
  FLastChar = ch;
  return true;
}

namespace {
// Control words consist of ASCII letters, so the test is written out and does not depend on the
// locale.
bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
}  // namespace

// ---- Main loop -------------------------------------------------------------------------------

TLMRTFErrorCode TLMRTFReader::ParseRTF() {
  // The two digits after "\'" arrive as separate bytes, so their count and the value so far live
  // outside the loop. For "\'e9" hexByte becomes 14, then 14 * 16 + 9 = 233, and both variables
  // are reset for the next pair.
  int hexDigits = 2;
  uint8_t hexByte = 0;
  uint8_t ch = 0;
  TLMRTFErrorCode ec = rtf_ec_OK;
  while (!IsEOF()) {
    if (!GetChar(ch)) break;
    if (FcGroup < 0) return rtf_ec_StackUnderflow;
    // Binary data is handled before the switch, because a brace, backslash or line end in it is
    // plain data. After "\bin3 " exactly three bytes pass through here, then the state returns to
    // risNorm.
    if (FRTFState.ris == risBin) {
      if ((ec = OutputChar(ch)) != rtf_ec_OK) return ec;
      if (--FcbBin <= 0) FRTFState.ris = risNorm;
      continue;
    }
    switch (ch) {
      case '\\':
        ec = ParseKeyword();
        break;
      // Raw line ends in the file are layout, not text. They are passed over without using up
      // FSkipNext, and also between two hexadecimal digits.
      case 13:
      case 10:
        break;
      case '{':
        // Characters still to be skipped do not carry over a group boundary, in either direction.
        FSkipNext = 0;
        ec = PushState();
        break;
      case '}':
        FSkipNext = 0;
        ec = PopState();
        // The end of the outermost group ends the read, and bytes after it are not looked at.
        if (ec == rtf_ec_OK && FcGroup == 0) goto done;
        break;
      default:
        if (FRTFState.ris == risNorm) {
          if (FSkipNext > 0)
            --FSkipNext;
          else
            ec = OutputChar(ch);
        } else if (FRTFState.ris == risHex) {
          const int v = HexDigitValue(static_cast<wchar_t>(ch));
          if (v < 0) return rtf_ec_InvalidHex;
          hexByte = static_cast<uint8_t>(hexByte * 16 + v);
          if (--hexDigits == 0) {
            if (FSkipNext > 0)
              --FSkipNext;
            else
              ec = OutputHexChar(hexByte);
            hexDigits = 2;
            hexByte = 0;
            FRTFState.ris = risNorm;
          }
        } else {
          return rtf_ec_Assertion;
        }
    }
    if (ec != rtf_ec_OK) return ec;
  }
  // The input ended inside groups: the last run of a cut-off file still reaches the
  // builder, as the closing of the outermost group would have sent it.
  if (FcGroup > 0 && (!FText.empty() || !FTextW.empty()))
    if ((ec = OutputTextChar(0, false, false)) != rtf_ec_OK) return ec;
done:
  // Reached at the end of the outermost group or of the input; errors inside the loop return
  // earlier and skip these steps. The marker is completed before the open tables are ended, one
  // DoTable call for each nesting level.
  UpdateMarker();
  for (int i = FCurrentNestingLevel; i > 0; --i) DoTable(lmf_tbl_TableForcedEnd);
  FCurrentNestingLevel = 0;
  if (FColorTable.Count() > 0) FColorTable.Delete(FColorTable.Count() - 1);
  if (FcGroup < 0) return rtf_ec_StackUnderflow;
  // The text and tables read so far have been passed on by now, so the caller gets a partial
  // result together with this error.
  if (FcGroup > 0) return rtf_ec_UnmatchedBrace;
  // Pending text, Unicode text too, is that of input read outside any group.
  if (!FText.empty() || !FTextW.empty()) return OutputTextChar(0, true, true);
  return rtf_ec_OK;
}

// ---- Control words ----------------------------------------------------------------------------

TLMRTFErrorCode TLMRTFReader::ParseKeyword() {
  uint8_t ch = 0;
  if (IsEOF() || !GetChar(ch)) return rtf_ec_EndOfFile;
  // A control symbol is a single character that is not a letter. It takes no parameter, and a
  // space after it stays in the text.
  if (!IsLetter(ch)) return DispatchKeyword(TLMAnsiString(1, static_cast<char>(ch)), 0, false);

  // Letters beyond the longest keyword cannot make a known one: they are consumed, not kept.
  const size_t kMaxKeptLetters = RTFMaxKeywordLength() + 1;
  TLMAnsiString keyword;
  bool haveNext = true;
  for (;;) {
    // One letter more than the longest keyword is kept, so that an overlong word stays longer than
    // every table entry and cannot turn into a known one by being cut.
    if (keyword.size() < kMaxKeptLetters) keyword += static_cast<char>(ch);
    if (IsEOF() || !GetChar(ch)) {
      haveNext = false;
      break;
    }
    if (!IsLetter(ch)) break;
  }

  bool negative = false, fParam = false;
  int32_t param = 0;
  if (haveNext && ch == '-') {
    negative = true;
    if (IsEOF() || !GetChar(ch)) haveNext = false;
  }
  if (haveNext && IsDigit(ch)) {
    fParam = true;
    // Any number of digits is consumed; a value outside 32 bits counts as 0.
    int64_t value = 0;
    bool fits = true;
    for (;;) {
      if (fits) {
        // Before this step value is at most 2147483647, so the result is at most 21474836479 and
        // fits easily in 64 bits. Once the limit is passed the sum stops growing, while the digits
        // are still consumed.
        value = value * 10 + (ch - '0');
        if (value > INT32_MAX) fits = false;
      }
      if (IsEOF() || !GetChar(ch)) {
        haveNext = false;
        break;
      }
      if (!IsDigit(ch)) break;
    }
    param = fits ? static_cast<int32_t>(negative ? -value : value) : 0;
  }
  // One space ends a control word and belongs to it; any other byte is put back for the main loop.
  // In "\li-720\par" the second backslash is read again and starts the next word.
  if (haveNext && ch != ' ') UngetChar();
  return DispatchKeyword(keyword, param, fParam);
}

TLMRTFErrorCode TLMRTFReader::ParseSpecialKeyword(int32_t number, int32_t value) {
  // In a skipped destination "\bin" must still take effect: its bytes have to be counted off, or
  // braces among them would be taken for groups.
  if ((FRTFState.rds == rdsSkip || FRTFState.rds == rdsUpr) && number != 0) return rtf_ec_OK;
  switch (number) {
    case 0:  // "\bin"
      if (value > 0) {
        FRTFState.ris = risBin;
        FcbBin = value;
      }
      return rtf_ec_OK;
    case 1:  // "\'"
      // Nothing is read here. ParseRTF collects the next two digits while this state lasts.
      FRTFState.ris = risHex;
      return rtf_ec_OK;
    case 2:  // "\*"
      FSkipDestIfUnk = true;
      return rtf_ec_OK;
    default:
      return rtf_ec_BadTable;
  }
}

// ---- Groups -----------------------------------------------------------------------------------

TLMRTFErrorCode TLMRTFReader::PushState() {
  if (FcGroup >= MaxGroupDepth) return rtf_ec_StackOverflow;
  try {
    std::unique_ptr<TLMRTFReaderState> saved;
    if (FSpareStates.empty()) {
      saved = std::make_unique<TLMRTFReaderState>();
    } else {
      // Reset first: the fields Assign does not copy must read as in a fresh state.
      saved = std::move(FSpareStates.back());
      FSpareStates.pop_back();
      saved->Reset();
    }
    // FRTFState itself is left as it is, so the new group inherits the properties of the one
    // around it and PopState can give the old ones back.
    saved->Assign(FRTFState);
    FSaveList.push_back(std::move(saved));
  } catch (const std::bad_alloc&) {
    return rtf_ec_StackOverflow;
  }
  FRTFState.ris = risNorm;
  // Raised only after the state was stored, so a failed allocation leaves FcGroup equal to the
  // size of FSaveList.
  ++FcGroup;
  // A group directly inside the style sheet is one style. Groups nested in it find
  // rdsStyleSheetEntry here and so add no further entry. Number and type are starting values, and
  // the buffer is emptied so that the style's name begins clean.
  if (FRTFState.rds == rdsStyleSheet) {
    TLMRTFStyleSheetEntry& entry = FStyleSheet.Add();
    entry.Number = 0;
    entry.StyleType = rtf_sst_Par;
    FRTFState.rds = rdsStyleSheetEntry;
    FTmpString.clear();
  }
  return rtf_ec_OK;
}

TLMRTFErrorCode TLMRTFReader::PopState() {
  if (FSaveList.empty()) return rtf_ec_StackUnderflow;
  // S is the state of the group returned to, L that of the group being closed. Whatever needs the
  // closing group's properties must run before L.Assign(S) below, and whatever must outlive the
  // group is written to S.
  TLMRTFReaderState& S = *FSaveList.back();
  TLMRTFReaderState& L = FRTFState;
  TLMRTFErrorCode ec = rtf_ec_OK;

  const bool outermost = FSaveList.size() == 1;
  if (outermost) {
    UpdateMarker();
    if (OnEndParsing) OnEndParsing(*this);
  }
  // The properties collected in the entry's group become the style's own. They are lost once the
  // outer state is restored.
  if (L.rds == rdsStyleSheetEntry && S.rds == rdsStyleSheet && !FStyleSheet.Empty()) {
    TLMRTFStyleSheetEntry& entry = FStyleSheet[FStyleSheet.Count() - 1];
    entry.ParaProps.Assign(L.ParaProps);
    entry.CharProps->Assign(L.CharProps());
  }
  bool hyperlink = false;
  if (L.rds == rdsFldInst) {
    hyperlink = RTFTrim(L.FieldCode).starts_with(L"HYPERLINK");
    // A hyperlink's instruction is handed to the outer group, so one split over nested groups is
    // still complete there.
    if (hyperlink) S.FieldCode = L.FieldCode;
    S.FFieldInserted = L.FFieldInserted;
  }
  // Inner groups inherit these marks, so a note, shape text or header ends only where the mark
  // differs between the closing group and the one around it.
  const bool endsNote = L.FInNote && !S.FInNote;
  const bool endsShapeText = L.FInShapeText && !S.FInShapeText;
  const bool endsHeaderFooter = L.FHFType != S.FHFType && L.FHFType != rtf_hf_MainText;
  if (L.rds == rdsNorm) {
    if (endsNote) {
      if ((ec = OutputTextChar(13, false, false)) != rtf_ec_OK) return ec;
      FPosition = rtf_ts_ContinuePara;
    } else if (outermost && ProcessFinalPar) {
      if ((ec = OutputTextChar(13, false, false)) != rtf_ec_OK) return ec;
    } else if ((ec = OutputTextChar(0, false, false)) != rtf_ec_OK) {
      return ec;
    }
    // The last paragraph of a note, a header or footer or a text box ends with its group, as a
    // paragraph break ends one: its marker is completed while the paragraph's properties are
    // still those read, not those of the text the group returns to (where the number was lost).
    if (endsNote || endsShapeText || endsHeaderFooter) UpdateMarker();
  }
  // An instruction may stand in a group of its own inside the field instruction, as in "{\fldinst
  // {PAGE}}". Both groups then have the same destination, and the changed FieldCode is what shows
  // that the inner one has something to run.
  if (L.rds != S.rds || (L.rds == rdsFldInst && S.rds == rdsFldInst && !hyperlink &&
                         !L.FieldCode.empty() && L.FieldCode != S.FieldCode))
    if ((ec = EndGroupAction(L.rds, S)) != rtf_ec_OK) return ec;
  if (endsHeaderFooter && OnHeaderFooter) {
    CloseAllTables();
    bool supported = false;
    OnHeaderFooter(*this, L.FHFType, false, supported);
  }
  if (L.rds == rdsFldInst && L.FFieldInserted) S.FFieldInserted = true;
  // Kept for the marker test below, because L.Assign(S) overwrites the destination.
  const TRTFrds closing = L.rds;
  if (endsNote) EndOwnTables(FNoteOuterNesting, FNoteOuterImplicitRow);
  if (endsShapeText) EndOwnTables(FShapeOuterNesting, FShapeOuterImplicitRow);
  // From here FRTFState holds the outer group's properties, which is what the OnNote and
  // OnShapeText handlers find. OnHeaderFooter above still sees those of the closing group.
  L.Assign(S);
  if (endsNote && OnNote) OnNote(*this, rtf_ne_End, FPosition);
  if (endsShapeText) {
    bool supported = true;
    if (OnShapeText) OnShapeText(*this, false, FPosition, supported);
    FPosition = rtf_ts_ContinuePara;
  }
  // The marker belongs to the paragraph around the "\pn" group, so it is stored only after the
  // outer state is back; stored earlier, it would be overwritten.
  if (closing == rdsPN && L.rds != rdsPN && FMarker) {
    L.ParaProps.MarkerProps.Write().Assign(*FMarker, false);
    FMarker.reset();
  }
  FSpareStates.push_back(std::move(FSaveList.back()));
  FSaveList.pop_back();
  --FcGroup;
  return rtf_ec_OK;
}

namespace {
// Cuts a level text or level numbers to the length its first character gives.
template <class S>
void CutToLengthPrefix(S& s) {
  if (s.empty()) return;
  // For a level text of the characters 2, 0, '.', ';' n is 3, and the final ';' is cut off. The
  // unsigned cast keeps a first byte such as 200 from turning negative and then into a huge size.
  const auto n = static_cast<size_t>(static_cast<std::make_unsigned_t<typename S::value_type>>(s[0])) + 1;
  if (s.size() > n)
    s.resize(n);
  else if (s.size() > 1 && s.back() == ';')
    s.pop_back();  // a length beyond the text: the group's terminator is no part of it
}
}  // namespace

TLMRTFErrorCode TLMRTFReader::EndGroupAction(TRTFrds rds, TLMRTFReaderState& saved) {
  // Runs while FRTFState is still that of the closing group; results needed later go into saved or
  // the document tables. Names are appended with +=, so text that arrives in several pieces is
  // joined.
  switch (rds) {
    case rdsFontTable:
      if (!FFontTable.Empty()) FFontTable.Last().Name += TakeTmpString();
      FTmpString.clear();
      FFontTable.StripCharsetSuffixes();
      break;
    case rdsFontAlt:
      if (!FFontTable.Empty()) {
        TLMRTFFont& f = FFontTable.Last();
        f.AltName = RTFTrim(f.AltName + TakeTmpString());
      }
      FTmpString.clear();
      break;
    case rdsStyleSheet:
      FStyleSheet.CalculateLinks();
      FStyleSheetRead = true;
      if (OnStyleSheet) OnStyleSheet(*this);
      break;
    case rdsStyleSheetEntry:
      if (!FStyleSheet.Empty()) FStyleSheet[FStyleSheet.Count() - 1].Name += TakeTmpString();
      FTmpString.clear();
      break;
    case rdsListLevelText:
    case rdsListLevelNumbers:
      if (!FListTable.empty() && !FListTable.back()->Levels.empty()) {
        TLMRTFListLevel97& level = *FListTable.back()->Levels.back();
        if (rds == rdsListLevelText)
          CutToLengthPrefix(level.Text);
        else
          CutToLengthPrefix(level.Numbers);
      }
      break;
    case rdsAuthor:
      FDocProps.Author += TakeTmpString();
      break;
    case rdsTitle:
      FDocProps.Title += TakeTmpString();
      break;
    case rdsDocComm:
      FDocProps.Comments += TakeTmpString();
      break;
    case rdsBmkStart:
      FRTFState.FBmkStartName += TakeTmpString();
      if (OnBookmarkStart) OnBookmarkStart(*this, FRTFState.FBmkStartName);
      FRTFState.FBmkStartName.clear();
      break;
    case rdsPict:
      return EndPicture();
    case rdsFldInst:
      RunFieldHandlers();
      // FRTFState is about to be replaced, so the button's text waits in the outer group's state.
      saved.FMacroText = MacroButtonText(FRTFState.FieldCode);
      break;
    case rdsObjData:
      if (FObject && OnNewObject) {
        // Text before the object (writers that do not group their runs leave it pending)
        // is reported first, so that the object follows it.
        if (const TLMRTFErrorCode ec = OutputTextChar(0, false, true); ec != rtf_ec_OK) return ec;
        FRTFState.ParaProps.Finalize();
        bool inserted = false;
        try {
          OnNewObject(*this, *FObject, FPosition, inserted);
        } catch (...) {
          // An exception from this handler ends the read with rtf_ec_Aborted instead of reaching
          // ReadFromStream, which would answer rtf_ec_Exception.
          return rtf_ec_Aborted;
        }
        FObjectInserted = inserted;
        // Only an inserted object counts as paragraph content. If it was refused, the next text
        // keeps the position it had.
        if (inserted) FPosition = rtf_ts_ContinuePara;
        FAfterTableRow = false;
      }
      break;
    case rdsObject:
      FObject.reset();
      break;
    case rdsField:
      return EndField(saved);
    default:
      break;
  }
  return rtf_ec_OK;
}

}  // namespace lectara
