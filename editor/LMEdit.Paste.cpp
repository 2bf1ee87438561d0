// The editor's cut and paste: which clipboard formats it takes and in what order, and the
// readers of each. Clipboard blocks come from any program: every length in them is checked
// against the block.
#include <algorithm>
#include <cstring>
#include <memory>

#include "document/LMGrHandler.h"
#include "document/LMItem.h"
#include "document/LMRootData.h"
#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "foundation/LMFuncs.Clipboard.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "platform/Classes.h"
#include "platform/Clipbrd.h"
#include "platform/Graphics.h"
#include "platform/StrUtils.h"
#include "platform/SysUtils.Paths.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {

bool OnClipboard(uint32_t Format) { return Clipboard().HasFormat(Format); }

// The clipboard, opened with retries for the time of one read.
class TClipboardReading {
 public:
  TClipboardReading() { OpenClipboardWithRetries(nullptr); }
  ~TClipboardReading() { Clipboard().Close(); }
  TClipboardReading(const TClipboardReading&) = delete;
  TClipboardReading& operator=(const TClipboardReading&) = delete;
};

// The bytes of the clipboard's block in Format (the clipboard open); false when there is none.
bool BlockBytes(uint32_t Format, std::string& Bytes) {
  HANDLE block = Clipboard().GetAsHandle(Format);
  if (!block) return false;
  Bytes = GlobalBlockBytes(block);
  return true;
}

}  // namespace

bool ReadClipboardText(TLMAnsiString& Text, uint32_t Format) {
  if (!OnClipboard(Format)) return false;
  const TClipboardReading reading;
  std::string bytes;
  if (!BlockBytes(Format, bytes)) return false;
  Text = TLMAnsiString(TextOfBlock(bytes));
  return true;
}

bool ReadClipboardUnicodeText(TLMRawByteString& Text) {
  if (!OnClipboard(CF_UNICODETEXT)) return false;
  const TClipboardReading reading;
  std::string bytes;
  if (!BlockBytes(CF_UNICODETEXT, bytes)) return false;
  Text = UnicodeStringToRawBytes(UnicodeTextOfBlock(bytes));
  return true;
}

// ---- What may be pasted ----

bool TCustomLumetraEdit::CanPasteLMF() { return OnClipboard(LMFClipboardFormat); }

bool TCustomLumetraEdit::CanPasteRTF() { return OnClipboard(RTFClipboardFormat); }

bool TCustomLumetraEdit::CanPaste() {
  const TLMDragDropFormats accepted = FAcceptPasteFormats;
  const std::pair<TLMDragDropFormat, uint32_t> order[] = {
      {lmddText, CF_TEXT},           {lmddUnicodeText, CF_UNICODETEXT},
      {lmddBitmap, CF_BITMAP},       {lmddMetafile, CF_METAFILEPICT},
      {lmddFiles, CF_HDROP},         {lmddRTF, RTFClipboardFormat},
      {lmddURL, URLClipboardFormat}, {lmddLMF, LMFClipboardFormat}};
  return std::any_of(std::begin(order), std::end(order), [&](const auto& entry) {
    return accepted.Contains(entry.first) && OnClipboard(entry.second);
  });
}

LRESULT TCustomLumetraEdit::CanPasteFormat(uint32_t Format) {
  if (GetReadOnly()) return 0;
  if (Format == 0) return CanPaste() ? 1 : 0;
  const std::pair<uint32_t, TLMDragDropFormat> standard[] = {
      {CF_TEXT, lmddText},           {CF_BITMAP, lmddBitmap}, {CF_METAFILEPICT, lmddMetafile},
      {CF_UNICODETEXT, lmddUnicodeText}, {CF_HDROP, lmddFiles}};
  for (const auto& [format, flag] : standard)
    if (Format == format) return FAcceptPasteFormats.Contains(flag) && OnClipboard(format) ? 1 : 0;
  if (Format == RTFClipboardFormat)
    return FAcceptPasteFormats.Contains(lmddRTF) && CanPasteRTF() ? 1 : 0;
  if (Format == URLClipboardFormat) return OnClipboard(Format) ? 1 : 0;
  if (Format == LMFClipboardFormat) return CanPasteLMF() ? 1 : 0;
  return 0;
}

// ---- Paste ----

void TCustomLumetraEdit::Paste() {
  if (!BeforeChange(false)) return;
  const TLMChangeScope oneNotification(*this);
  try {
    bool doDefault = true;
    // The handler may free the editor: nothing of it is touched then.
    const TMessageScope watch(this);
    if (OnPaste) OnPaste(GetRootEditor(), doDefault);
    if (!doDefault || watch.Freed()) return;
    const TLMDragDropFormats accepted = FAcceptPasteFormats;
    if (accepted.Contains(lmddLMF) && CanPasteLMF()) {
      PasteLMF();
      return;
    }
    // RTF that inserted nothing gives way to the formats after it.
    if (accepted.Contains(lmddRTF) && CanPasteRTF() && PasteRTF()) return;
    if (accepted.Contains(lmddURL) && OnClipboard(URLClipboardFormat)) {
      PasteURL();
      return;
    }
    if (accepted.Contains(lmddUnicodeText) && OnClipboard(CF_UNICODETEXT)) {
      if (!IsCurTextStyleUnicode() && OnClipboard(CF_TEXT))
        PasteTextA();
      else
        PasteTextW();
      return;
    }
    if (accepted.Contains(lmddText) && OnClipboard(CF_TEXT)) {
      PasteTextA();
      return;
    }
    if (accepted.Contains(lmddFiles) && PasteGraphicFiles(false, false)) return;
    if (accepted.Contains(lmddBitmap) && OnClipboard(CF_BITMAP)) {
      PasteBitmap(false);
      return;
    }
    if (accepted.Contains(lmddMetafile) && OnClipboard(CF_METAFILEPICT)) PasteMetafile(false);
  } catch (...) {
    EditData().Beep();
  }
}

void TCustomLumetraEdit::CutDef() {
  if (BeforeChange(false) && CopyDef()) DeleteSelection();
}

bool TCustomLumetraEdit::PasteLMF() {
  if (!OnClipboard(LMFClipboardFormat)) return false;
  TMemoryStream stream;
  {
    const TClipboardReading reading;
    std::string bytes;
    if (!BlockBytes(LMFClipboardFormat, bytes)) return false;
    // A 4-byte length, then that much LMF; the block may be longer, or (damaged) shorter.
    if (bytes.size() < 4) return false;
    const std::string_view lmf = LengthPrefixedBody(bytes);
    stream.WriteBuffer(lmf.data(), static_cast<int64_t>(lmf.size()));
  }
  stream.SetPosition(0);
  return InsertLMFFromStreamEd(stream);
}

bool TCustomLumetraEdit::PasteRTF() {
  if (!OnClipboard(RTFClipboardFormat)) return false;
  TLMRTFReaderProperties& reader = GetRTFReadProperties();
  const TLMScopeExit clear([&reader] { reader.SetBasePath(std::wstring()); });
  TMemoryStream stream;
  {
    const TClipboardReading reading;
    std::string bytes;
    if (!BlockBytes(RTFClipboardFormat, bytes)) return false;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    reader.SetBasePath(GetClipboardHTMLBasePath());
  }
  stream.SetPosition(0);
  // Whether the document took anything: a read that failed midway keeps what it read.
  TLMEditLMData& target = GetTopLevelEditor()->EditData();
  target.FLMFInserted = false;
  InsertRTFFromStreamEd(stream);
  return target.FLMFInserted;
}

std::wstring TCustomLumetraEdit::GetClipboardHTMLBasePath() {
  TLMAnsiString html;
  if (!ReadClipboardText(html, HTMLClipboardFormat)) return {};
  static constexpr std::string_view kSource = "SourceURL:";
  const size_t at = html.find(kSource);
  if (at == TLMAnsiString::npos) return {};
  const size_t from = at + kSource.size();
  const size_t end = html.find_first_of(std::string_view("\0\n\r", 3), from);
  std::wstring path = UTF8Decode(std::string_view(html).substr(
      from, end == TLMAnsiString::npos ? TLMAnsiString::npos : end - from));
  const std::wstring lower = AnsiLowerCase(path);
  std::wstring scheme;
  if (lower.starts_with(L"file://")) {
    path.erase(0, 7);
    path.erase(0, path.find_first_not_of(L"\\/"));
  } else {
    // A secure address is kept as one.
    for (const wchar_t* web : {L"http://", L"https://"})
      if (lower.starts_with(web)) scheme = path.substr(0, std::wcslen(web));
    path.erase(0, scheme.size());
  }
  std::replace(path.begin(), path.end(), L'/', L'\\');
  path = ExtractFilePath(path);
  if (!scheme.empty()) {
    std::replace(path.begin(), path.end(), L'\\', L'/');
    path = scheme + path;
  }
  return path;
}

bool TCustomLumetraEdit::PasteURL() {
  if (!OnClipboard(URLClipboardFormat)) return false;
  std::wstring url, title;
  {
    const TClipboardReading reading;
    TLMAnsiString text;
    if (!ReadClipboardText(text, URLClipboardFormat)) return false;
    url = RawBytesToUnicodeString(AnsiToRawUnicode(0, text));
    title = url;
    // An Internet shortcut offered beside the address names the page.
    const uint32_t descriptor = FileGroupDescriptorWFormat();
    std::string bytes;
    std::wstring name;
    if (OnClipboard(descriptor) && BlockBytes(descriptor, bytes) &&
        FirstDescriptorFileName(bytes, name) && name.size() >= 5)
      title = name.substr(0, name.size() - 4);
  }
  InsertHyperlinkFromURL(url, title);
  return true;
}

void TCustomLumetraEdit::InsertHyperlinkFromURL(const std::wstring& URL, const std::wstring& Title) {
  // Whichever window took it, the link is the outermost editor's to make (with the handler it
  // has now, a cell's editor having only a copy of the one it had when the cell opened), and
  // it goes where the caret is, into the innermost editor.
  TCustomLumetraEdit* outermost = GetRootEditor();
  if (!outermost) outermost = this;
  const TLMReadHyperlinkEvent handler = outermost->OnReadHyperlink;
  if (!handler) {
    InsertText(URL, false);
    return;
  }
  int32_t styleNo = GetCurTextStyleNo();
  TLMTag tag;
  TLMRawByteString name = IsUnicodeTextStyle(styleNo) ? UnicodeStringToRawBytes(Title)
                                             : RawUnicodeToAnsi(0, UnicodeStringToRawBytes(Title));
  handler(outermost, URL, std::wstring(), lmlfURL, styleNo, tag, name);
  SetCurTextStyleNo(styleNo);
  if (IsUnicodeTextStyle(styleNo)) {
    // A handler's name of odd length has a last byte that is no character.
    if (name.size() % 2) name.pop_back();
    InsertStringWTag(RawBytesToUnicodeString(name), tag);
  } else {
    InsertStringATag(name, tag);
  }
}

bool TCustomLumetraEdit::IsUnicodeTextStyle(int32_t StyleNo) {
  TLMStyle* style = GetStyle();
  return style && StyleNo >= 0 && StyleNo < style->GetTextStyles().Count() &&
         style->GetTextStyles().Items(StyleNo)->GetUnicode();
}

// A template leaves a style's Unicode flag as it is, so the current style's own flag answers.
// Adapting it here would add the adapted style to the sheet before the command opens its
// group, and the group before (which neither made nor uses it) would take it out on undo.
bool TCustomLumetraEdit::IsCurTextStyleUnicode() {
  const int32_t own = GetTopLevelEditor()->EditData().FCurTextStyleNo;
  return IsUnicodeTextStyle(own == LMDefaultParaTextStyle ? GetCurTextStyleNo() : own);
}

bool TCustomLumetraEdit::PasteTextW() {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->PasteTextW();
  if (!BeforeChange(false)) return false;
  TLMRawByteString text;
  if (!ReadClipboardUnicodeText(text)) return false;
  InsertRawUnicodeText(text);
  return true;
}

bool TCustomLumetraEdit::PasteTextA() {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->PasteTextA();
  if (!BeforeChange(false)) return false;
  TLMAnsiString text;
  if (!ReadClipboardText(text, CF_TEXT)) return false;
  return InsertTextA(text, false);
}

namespace {

// The clipboard's picture in a new graphic of the handler's Type; nullptr when the clipboard
// holds none that reads.
std::unique_ptr<TGraphic> ClipboardGraphic(TLMGraphicType Type) {
  if (!GlobalGraphicHandler) return nullptr;
  std::unique_ptr<TGraphic> graphic = GlobalGraphicHandler->CreateGraphicByType(Type);
  if (!graphic) return nullptr;
  const TClipboardReading reading;
  Clipboard().AssignTo(*graphic);
  return graphic;
}

}  // namespace

bool TCustomLumetraEdit::PasteBitmap(bool TextAsName) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->PasteBitmap(TextAsName);
  if (!BeforeChange(false) || !OnClipboard(CF_BITMAP)) return false;
  std::unique_ptr<TGraphic> graphic = ClipboardGraphic(lmgtBitmap);
  if (!graphic) return false;
  TLMAnsiString name;
  if (TextAsName && !ReadClipboardText(name, CF_TEXT)) name.clear();
  return InsertPicture(name, graphic.release(), FDefaultPictureVAlign);
}

bool TCustomLumetraEdit::PasteMetafile(bool TextAsName) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->PasteMetafile(TextAsName);
  if (!BeforeChange(false) || !OnClipboard(CF_METAFILEPICT)) return false;
  std::unique_ptr<TGraphic> graphic = ClipboardGraphic(lmgtMetafile);
  if (!graphic) return false;
  GlobalGraphicHandler->AfterLoadMetafile(*graphic);
  TLMAnsiString name;
  if (TextAsName && !ReadClipboardText(name, CF_TEXT)) name.clear();
  return InsertPicture(name, graphic.release(), FDefaultPictureVAlign);
}

bool TCustomLumetraEdit::PasteGraphicFiles(bool FileNamesAsNames, bool StoreFileNames) {
  if (TCustomLumetraEdit* inner = ForwardTarget())
    return inner->PasteGraphicFiles(FileNamesAsNames, StoreFileNames);
  if (!BeforeChange(false) || !OnClipboard(CF_HDROP) || !GlobalGraphicHandler) return false;
  std::vector<std::wstring> names;
  {
    const TClipboardReading reading;
    std::string bytes;
    if (!BlockBytes(CF_HDROP, bytes)) return false;
    names = DropFileNames(bytes);
  }
  const TLMChangeScope oneNotification(*this);
  TLMEditLMData& data = EditData();
  BeginUndoGroup(lmutInsert);
  SetUndoGroupMode(true);
  const TLMScopeExit groupOff([this, &data] {
    SetUndoGroupMode(false);
    // Files that are no pictures inserted nothing: no step for Undo.
    data.UndoList->PopIfEmpty();
  });
  bool inserted = false;
  for (const std::wstring& name : names) {
    if (IsDevicePath(name)) continue;  // a device is read, never a file's bytes
    try {
      std::unique_ptr<TGraphic> graphic = GlobalGraphicHandler->LoadFromFile(name);
      if (!graphic) continue;
      const TLMAnsiString itemName =
          FileNamesAsNames ? RawUnicodeToAnsi(0, UnicodeStringToRawBytes(name)) : TLMAnsiString();
      if (!InsertPicture(itemName, graphic.release(), FDefaultPictureVAlign)) continue;
      inserted = true;
      if (StoreFileNames) {
        const int32_t itemNo = data.GetCurItemNo();
        if (itemNo >= 0 && itemNo < data.GetItemCount() && data.GetItem(itemNo)->StyleNo < 0)
          data.Do_ExtraStrProperty(itemNo, lmespImageFileName, name);
      }
    } catch (...) {
      // A file that cannot be read is skipped; the others go on.
    }
  }
  return inserted;
}

}  // namespace lectara
