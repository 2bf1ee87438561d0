// Test helpers for the RTF parser: an input stream that can lie about its size or deliver
// short reads, and a reader whose events are all assigned and recorded as text.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "rtfreader/LMRTF.h"

namespace lectara::rtftest {

// Bytes of a string as a stream. ReportedSize, when not negative, is the size the stream
// claims; MaxRead caps what one Read delivers (0: no cap).
class TTestInput : public TStream {
 public:
  explicit TTestInput(std::string data, int64_t reportedSize = -1, int32_t maxRead = 0)
      : FData(std::move(data)), FReportedSize(reportedSize), FMaxRead(maxRead) {}
  // Delivers the smallest of the requested count, the bytes left and the cap. With 10 bytes,
  // position 8 and a count of 4 it gives 2; with MaxRead 1 it gives 1, and the caller has to ask
  // again.
  int32_t Read(void* buffer, int32_t count) override {
    // Counted before the checks, so calls that deliver nothing count too.
    ++Reads;
    if (count < 0) return 0;
    int64_t n = std::min<int64_t>(count, static_cast<int64_t>(FData.size()) - FPos);
    if (FMaxRead > 0) n = std::min<int64_t>(n, FMaxRead);
    // After a seek past the end the remainder is negative; it must not reach the cast to size_t,
    // which would make it huge.
    if (n <= 0) return 0;
    std::memcpy(buffer, FData.data() + FPos, static_cast<size_t>(n));
    FPos += n;
    MaxPosition = std::max(MaxPosition, FPos);
    return static_cast<int32_t>(n);
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  using TStream::Read;
  using TStream::Write;
  // Works from the true size even when another is claimed, and does not clamp: a position past the
  // end is kept, and Read then returns 0.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    const int64_t size = static_cast<int64_t>(FData.size());
    FPos = origin == TSeekOrigin::soBeginning ? offset
           : origin == TSeekOrigin::soCurrent ? FPos + offset
                                              : size + offset;
    return FPos;
  }
  // A claimed size of 0 counts as a claim; only a negative value falls back to the real length.
  int64_t GetSize() override {
    return FReportedSize >= 0 ? FReportedSize : static_cast<int64_t>(FData.size());
  }
  int64_t Position() const { return FPos; }
  int Reads = 0;
  // The furthest point reached by reading; Seek alone does not move it.
  int64_t MaxPosition = 0;

 private:
  std::string FData;
  int64_t FPos = 0;
  int64_t FReportedSize;
  int32_t FMaxRead;
};

// Keeps printable ASCII and turns other bytes into hex, so "a|b" becomes "a\x7Cb". The loop
// variable is unsigned so that bytes from 128 up print as two digits instead of being
// sign-extended.
inline std::string Escaped(std::string_view s) {
  std::string r;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '|') {
      r += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      r += buf;
    }
  }
  return r;
}

// Works per wchar_t, so where that is 16 bits a surrogate pair gives two escapes. The buffer has
// room for eight hex digits.
inline std::string Narrow(std::wstring_view w) {
  std::string r;
  for (wchar_t c : w) {
    if (c >= 32 && c < 127 && c != L'|') {
      r += static_cast<char>(c);
    } else {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      r += buf;
    }
  }
  return r;
}

inline char PosLetter(TLMRTFPosition p) {
  return p == rtf_ts_NewPara ? 'N' : p == rtf_ts_NewLine ? 'L' : 'C';
}

// A reader with every event recorded, one entry per event, in order:
//   T[bytes]N  U[utf16]N  M (marker update, only with Markers)  tbl:start|end|forced|row|cell
//   end  ss  bm:name  note:char|start|endnote|end  hf:kind:1|0  page  prog:S|R|E:percent
//   obj:bytes  probe:value (OnTranslateKeyword at "\probe", see Probe)
struct TRecordingReader {
  TLMRTFReader Reader;
  std::vector<std::string> Log;
  bool Markers = false;
  bool Unicode = false;  // assign OnNewUnicodeText
  // The answer given to the reader when a header or footer starts.
  bool SupportHeaders = true;
  // Called at "\probe": its text is recorded; the probe word itself does nothing.
  std::function<std::string(TLMRTFReader&)> Probe;

  // The handlers capture this, so the recorder must stay where it was constructed while its reader
  // is in use.
  TRecordingReader() { Assign(); }
  void Assign() {
    TLMRTFReader& r = Reader;
    r.OnNewText = [this](TLMRTFReader&, const TLMAnsiString& t, TLMRTFPosition p) {
      Log.push_back("T[" + Escaped(t) + "]" + PosLetter(p));
    };
    r.OnUpdateMarker = [this](TLMRTFReader&) {
      // Tested at each event, so a test may switch Markers on after construction.
      if (Markers) Log.push_back("M");
    };
    r.OnTable = [this](TLMRTFReader&, TLMRTFTableEventKind k, bool&) {
      // Indexed by the event kind, so the order must follow the values of TLMRTFTableEventKind.
      static const char* kNames[] = {"start", "end", "forced", "row", "cell"};
      Log.push_back(std::string("tbl:") + kNames[k]);
    };
    r.OnEndParsing = [this](TLMRTFReader&) { Log.push_back("end"); };
    r.OnStyleSheet = [this](TLMRTFReader&) { Log.push_back("ss"); };
    r.OnBookmarkStart = [this](TLMRTFReader&, const std::wstring& n) { Log.push_back("bm:" + Narrow(n)); };
    r.OnNote = [this](TLMRTFReader&, TLMRTFNoteEventType w, TLMRTFPosition) {
      static const char* kNames[] = {"char", "start", "endnote", "end"};
      Log.push_back(std::string("note:") + kNames[w]);
    };
    r.OnHeaderFooter = [this](TLMRTFReader&, TLMRTFHeaderFooterType k, bool starting, bool& supported) {
      // Answered only at the start; the event is logged either way, even when headers are refused.
      if (starting) supported = SupportHeaders;
      Log.push_back("hf:" + std::to_string(k) + (starting ? ":1" : ":0"));
    };
    r.OnRequiredPageBreak = [this](TLMRTFReader&) { Log.push_back("page"); };
    r.OnProgress = [this](TLMRTFReader&, TLMRTFProgressStage s, uint8_t pct) {
      // The stage picks its letter by position: 0 gives S, 1 gives R, 2 gives E.
      Log.push_back(std::string("prog:") + "SRE"[s] + ":" + std::to_string(pct));
    };
    r.OnNewObject = [this](TLMRTFReader&, TLMRTFObject& o, TLMRTFPosition, bool&) {
      Log.push_back("obj:" + std::to_string(o.Data.size()));
    };
    r.OnNewPicture = [this](TLMRTFReader&, TLMRTFPicture*, TGraphic* g, TLMRTFPosition, const std::wstring&, bool&) {
      std::unique_ptr<TGraphic> owned(g);  // the handler owns what it is given
      Log.push_back("pict");
    };
    // This handler and the next three are assigned but record nothing, so their events leave no
    // trace in Log.
    r.OnImportPicture = [](TLMRTFReader&, const std::wstring&, TGraphic*&, bool&) {};
    r.OnNewSeq = [](TLMRTFReader&, TLMRTFPosition, const std::wstring&, TLMRTFSeqType, bool, int32_t) {};
    r.OnNewPageNumber = [](TLMRTFReader&, TLMRTFPosition, TLMRTFPageNumberType) {};
    r.OnNewPageCount = [](TLMRTFReader&, TLMRTFPosition) {};
    r.OnTranslateKeyword = [this](TLMRTFReader& rd, const TLMAnsiString& kw, int32_t, bool, TLMAnsiString&,
                                  bool& doDefault) {
      // The keyword arrives without its backslash. Other keywords keep doDefault as it came, and
      // with no Probe set the entry is just "probe:".
      if (kw == "probe") {
        doDefault = false;
        Log.push_back("probe:" + (Probe ? Probe(rd) : std::string()));
      }
    };
  }
  // Kept apart from Assign, so a reader has no Unicode handler unless the test asks for one before
  // reading.
  void EnableUnicode() {
    Unicode = true;
    Reader.OnNewUnicodeText = [this](TLMRTFReader&, const TLMUnicodeString& t, TLMRTFPosition p) {
      Log.push_back("U[" + Narrow(t) + "]" + PosLetter(p));
    };
  }

  // Log is not cleared, so a second read on the same recorder appends to the entries of the first.
  TLMRTFErrorCode Read(const std::string& rtf) {
    TTestInput input(rtf);
    return Reader.ReadFromStream(input);
  }
  // Puts one space between entries: "T[a]N" and "end" give "T[a]N end".
  std::string Joined() const {
    std::string s;
    for (const auto& e : Log) s += (s.empty() ? "" : " ") + e;
    return s;
  }
};

// The names stand in the order of the code values, from 0 for "OK" to 11 for "Aborted"; a code
// beyond the table gives "?" instead of reading past it.
inline const char* ErrorName(TLMRTFErrorCode ec) {
  static const char* kNames[] = {"OK",         "StackUnderflow", "StackOverflow", "UnmatchedBrace",
                                 "InvalidHex", "BadTable",       "Assertion",     "EndOfFile",
                                 "FileOpenError", "Exception",   "InvalidPicture", "Aborted"};
  return ec < std::size(kNames) ? kNames[ec] : "?";
}

}  // namespace lectara::rtftest
