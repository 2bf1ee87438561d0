// The RTF reader's pictures and fields: graphics made from picture data (checked before the
// system converts or plays them), INCLUDEPICTURE, SYMBOL, SEQ, PAGE and DOCPROPERTY Pages,
// and the argument parsing that HYPERLINK shares.
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <limits>

#include "document/LMGrHandler.h"
#include "document/LMPictureCheck.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Paths.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "rtfreader/LMRTF.h"

namespace lectara {

namespace {

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Round(Num / Den) with halves to even, in 64 bits and saturated; Den > 0.
int32_t RoundDiv(int64_t Num, int64_t Den) {
  const long double q = static_cast<long double>(Num) / static_cast<long double>(Den);
  return Saturate(static_cast<int64_t>(std::nearbyint(std::clamp<long double>(q, -9.2e18L, 9.2e18L))));
}

void PutLE16(std::string& s, size_t pos, uint32_t v) {
  s[pos] = static_cast<char>(v & 0xFF);
  s[pos + 1] = static_cast<char>((v >> 8) & 0xFF);
}

bool StartsWithNoCase(std::wstring_view s, std::wstring_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::towupper(s[i]) != std::towupper(prefix[i])) return false;
  return true;
}

}  // namespace

// ---- Field arguments ------------------------------------------------------------------------

std::wstring TLMRTFReader::GetFieldCommandValueEx(const std::wstring& s, int32_t& StartIndex,
                                                  int32_t& Len, bool IgnorePrefixes) {
  StartIndex = 0;
  Len = 0;
  const size_t n = s.size();
  if (n < 2) return {};
  size_t i = 1;  // 0-based; the first character is never an argument's start
  for (;; ++i) {
    if (i >= n) return {};
    if (!IgnorePrefixes && s[i] == L'\\' && i + 1 < n && s[i + 1] != L'\\' && s[i + 1] != L'"')
      return {};
    if (s[i] != L' ' && s[i] != L'\\' && s[i - 1] == L' ') break;
  }
  size_t j = i + 1;
  for (; j < n; ++j) {
    if (s[j] != L' ') continue;
    if (s[i] != L'"') break;
    if (j - 1 > i && s[j - 1] == L'"' && s[j - 2] != L'\\') break;
  }
  std::wstring result = s.substr(i, j - i);
  StartIndex = static_cast<int32_t>(i + 1);
  Len = static_cast<int32_t>(j - i);
  if (result.size() > 1 && result[0] == L'"') result = result.substr(1, result.size() - 2);
  return result;
}

std::wstring TLMRTFReader::GetFieldCommandValue(const std::wstring& s) {
  int32_t start = 0, len = 0;
  return GetFieldCommandValueEx(s, start, len, true);
}

// ---- Pictures -------------------------------------------------------------------------------

std::unique_ptr<TGraphic> TLMRTFReader::CreatePictureGraphic() {
  TLMGraphicHandler* handler = GlobalGraphicHandler;
  if (!handler) return nullptr;
  switch (FPicture->PicType) {
    case rtf_pict_EMF:
    case rtf_pict_WMF:
      return handler->CreateGraphicByType(lmgtMetafile);
    case rtf_pict_PNG:
      return handler->CreateGraphicByType(lmgtPNG);
    case rtf_pict_JPEG:
      return handler->CreateGraphicByType(lmgtJPEG);
    case rtf_pict_DIB:
      WriteBitmapFileHeader();
      return handler->CreateGraphicByType(lmgtBitmap);
    case rtf_pict_DDB:
      return handler->CreateGraphicByType(lmgtBitmap);
    default:
      return nullptr;
  }
}

void TLMRTFReader::WriteBitmapFileHeader() {
  std::string& data = FPicture->FData;
  if (data.size() < 14) data.resize(14, '\0');
  const auto size = static_cast<uint32_t>(std::min<size_t>(data.size(), 0xFFFFFFFFu));
  data[0] = 'B';
  data[1] = 'M';
  for (int k = 0; k < 4; ++k) data[2 + k] = static_cast<char>((size >> (8 * k)) & 0xFF);
  std::fill(data.begin() + 6, data.begin() + 14, '\0');
}

bool TLMRTFReader::HasZeroOwnSize() const {
  // A Windows metafile has no size of its own besides the one the RTF states.
  const TLMRTFPicture& pic = *FPicture;
  return pic.PicType == rtf_pict_WMF && ((pic.PicWGiven && pic.PicW <= 0) || (pic.PicHGiven && pic.PicH <= 0));
}

std::unique_ptr<TGraphic> TLMRTFReader::MakeEmptyPicture(int32_t WidthTw, int32_t HeightTw) {
  auto mf = std::make_unique<TMetafile>();
  const auto px = [](int32_t tw) { return static_cast<int>(std::clamp<int64_t>(RoundDiv(int64_t{tw} * 96, 1440), 1, 32767)); };
  mf->SetSize(px(WidthTw), px(HeightTw));
  { TMetafileCanvas nothingDrawn(*mf, nullptr); }
  return mf;
}

// Raises EInvalidGraphic (or what the platform's reader raises) for data that does not make
// a picture the system may safely convert or play.
void TLMRTFReader::LoadPictureGraphic(std::unique_ptr<TGraphic>& Graphic) {
  TLMRTFPicture& pic = *FPicture;
  TLMGraphicHandler& handler = *GlobalGraphicHandler;
  if (!pic.FData.empty()) {
    switch (pic.PicType) {
      case rtf_pict_WMF: {
        if (pic.PicW > 0 && pic.PicH > 0) {
          if (pic.FMetafileMapMode == 1) {
            const int64_t ppi = PixelsPerInch > 0 ? PixelsPerInch : 96;
            pic.SuggestedWidthTw = RoundDiv(int64_t{pic.PicW} * 1440, ppi);
            pic.SuggestedHeightTw = RoundDiv(int64_t{pic.PicH} * 1440, ppi);
          } else {
            pic.SuggestedWidthTw = RoundDiv(int64_t{pic.PicW} * 1440, 2540);
            pic.SuggestedHeightTw = RoundDiv(int64_t{pic.PicH} * 1440, 2540);
          }
        }
        // The records go through the same checks as a metafile file's: a placeable header
        // in front makes them one. Its bounds are in twips, within what the header holds.
        const int32_t w = std::clamp(pic.SuggestedWidthTw > 0 ? pic.SuggestedWidthTw : 1440, 1, 32767);
        const int32_t h = std::clamp(pic.SuggestedHeightTw > 0 ? pic.SuggestedHeightTw : 1440, 1, 32767);
        std::string file(22, '\0');
        file[0] = '\xD7';
        file[1] = '\xCD';
        file[2] = '\xC6';
        file[3] = '\x9A';
        PutLE16(file, 10, static_cast<uint32_t>(w));
        PutLE16(file, 12, static_cast<uint32_t>(h));
        PutLE16(file, 14, 1440);
        uint32_t sum = 0;
        for (size_t i = 0; i < 20; i += 2)
          sum ^= static_cast<uint8_t>(file[i]) | (static_cast<uint32_t>(static_cast<uint8_t>(file[i + 1])) << 8);
        PutLE16(file, 20, sum);
        file += pic.FData;
        TPointerStream stream(file.data(), static_cast<int64_t>(file.size()));
        Graphic->LoadFromStream(stream);
        handler.SetMetafileEnhanced(*Graphic, true);
        if (!IsPlayableGraphic(*Graphic)) throw EInvalidGraphic(L"Invalid metafile");
        if (ExtractMetafileBitmaps)
          if (std::unique_ptr<TBitmap> bmp = handler.ExtractBitmapFromMetafile(*Graphic))
            Graphic = std::move(bmp);
        break;
      }
      case rtf_pict_DIB:
        if (pic.FData.size() > 14) {
          TPointerStream stream(pic.FData.data(), static_cast<int64_t>(pic.FData.size()));
          Graphic->LoadFromStream(stream);
        }
        break;
      case rtf_pict_DDB: {
        // A device bitmap's bits are read by the system from the stated geometry: every
        // value is checked against what the data holds first.
        static constexpr int32_t kBits[] = {1, 4, 8, 16, 24, 32};
        const int32_t bpp = pic.FWBMBitsPixel;
        if (pic.FWBMPlanes != 1 || std::find(std::begin(kBits), std::end(kBits), bpp) == std::end(kBits) ||
            pic.PicW <= 0 || pic.PicH <= 0 || !IsConvertibleSize(pic.PicW, pic.PicH))
          throw EInvalidGraphic(L"Invalid bitmap");
        int64_t stride = ((int64_t{pic.PicW} * bpp + 15) / 16) * 2;
        if (pic.FWBMWidthBytes >= stride) stride = pic.FWBMWidthBytes;
        if (static_cast<int64_t>(pic.FData.size()) < stride * pic.PicH)
          throw EInvalidGraphic(L"Invalid bitmap");
        // CreateBitmap reads rows of the minimal word-aligned stride: repack wider rows.
        const int64_t minStride = ((int64_t{pic.PicW} * bpp + 15) / 16) * 2;
        std::string bits;
        const char* src = pic.FData.data();
        if (stride != minStride) {
          bits.resize(static_cast<size_t>(minStride * pic.PicH));
          for (int32_t y = 0; y < pic.PicH; ++y)
            std::copy_n(pic.FData.data() + y * stride, minStride, bits.data() + y * minStride);
          src = bits.data();
        }
        HBITMAP bmp = ::CreateBitmap(pic.PicW, pic.PicH, 1, static_cast<UINT>(bpp), src);
        if (!bmp) throw EInvalidGraphic(L"Invalid bitmap");
        handler.SetBitmapHandle(*Graphic, bmp);
        break;
      }
      default: {
        TPointerStream stream(pic.FData.data(), static_cast<int64_t>(pic.FData.size()));
        Graphic->LoadFromStream(stream);
        if (pic.PicType == rtf_pict_EMF) {
          handler.SetMetafileEnhanced(*Graphic, true);
          if (!IsPlayableGraphic(*Graphic)) throw EInvalidGraphic(L"Invalid metafile");
        }
        break;
      }
    }
  }
  if (pic.PicWGoalTw != 0 && pic.PicHGoalTw != 0) {
    pic.SuggestedWidthTw = pic.PicWGoalTw;
    pic.SuggestedHeightTw = pic.PicHGoalTw;
  }
}

TLMRTFErrorCode TLMRTFReader::EndPicture() {
  TLMRTFErrorCode ec = OutputTextChar(0, false, true);
  if (ec != rtf_ec_OK) return ec;
  struct TCleanup {
    TLMRTFReader& R;
    ~TCleanup() {
      R.FPicture.reset();
      R.FInvalidFieldPicture.reset();
      R.FAfterTableRow = false;
    }
  } cleanup{*this};
  if (FRTFState.FFieldPictureIncluded) return rtf_ec_OK;
  if (!FPicture) return OnNewPicture ? rtf_ec_InvalidPicture : rtf_ec_OK;
  std::unique_ptr<TGraphic> graphic;
  if (HasZeroOwnSize()) {
    // A metafile of no size stands for a picture the writer could not keep: nothing is drawn,
    // and only a goal size, when one is given, stays as empty space.
    if (FPicture->PicWGoalTw <= 0 || FPicture->PicHGoalTw <= 0) {
      if (FPicture->ShpPict) FShpPictInserted = true;  // its alternative is not wanted either
      return rtf_ec_OK;
    }
    graphic = MakeEmptyPicture(FPicture->PicWGoalTw, FPicture->PicHGoalTw);
    FPicture->SuggestedWidthTw = FPicture->PicWGoalTw;
    FPicture->SuggestedHeightTw = FPicture->PicHGoalTw;
    bool inserted = false;
    return DoNewPicture(graphic, inserted);
  }
  try {
    graphic = CreatePictureGraphic();
    if (graphic) LoadPictureGraphic(graphic);
  } catch (...) {
    // Data that does not decode is reported without a graphic: the builder shows the style
    // sheet's invalid picture, and the rest of the document is read.
    graphic.reset();
    FPicture->SuggestedWidthTw = FPicture->SuggestedHeightTw = 0;
    if (FPicture->PicWGoalTw != 0 && FPicture->PicHGoalTw != 0) {
      FPicture->SuggestedWidthTw = FPicture->PicWGoalTw;
      FPicture->SuggestedHeightTw = FPicture->PicHGoalTw;
    }
  }
  if (graphic && GlobalGraphicHandler) GlobalGraphicHandler->AfterImportGraphic(*graphic);
  bool inserted = false;
  if ((ec = DoNewPicture(graphic, inserted)) != rtf_ec_OK) return ec;
  if (!inserted && OnNewPicture && FInvalidFieldPicture) OfferFallbackPicture();
  return rtf_ec_OK;
}

TLMRTFErrorCode TLMRTFReader::DoNewPicture(std::unique_ptr<TGraphic>& Graphic, bool& Inserted) {
  Inserted = false;
  if (!OnNewPicture) return rtf_ec_OK;
  FRTFState.ParaProps.Finalize();
  UpdateTableNesting(true);
  try {
    // The handler owns the graphic from here on, inserted or not.
    OnNewPicture(*this, FPicture.get(), Graphic.release(), FPosition, std::wstring(), Inserted);
  } catch (...) {
    FAfterTableRow = false;
    return rtf_ec_Aborted;
  }
  if (FPicture->ShpPict) FShpPictInserted = Inserted;
  if (Inserted && FRTFState.FInShape) FShapeUsed = true;
  if (Inserted) FPosition = rtf_ts_ContinuePara;
  FAfterTableRow = false;
  return rtf_ec_OK;
}

void TLMRTFReader::OfferFallbackPicture() {
  FRTFState.ParaProps.Finalize();
  if (GlobalGraphicHandler) GlobalGraphicHandler->AfterImportGraphic(*FInvalidFieldPicture);
  UpdateTableNesting(true);
  bool inserted = false;
  // The handler owns it from here on, inserted or not, as every picture it is given: one that
  // skips it (hidden text) or hands it to the application frees or keeps it, and the reader
  // freeing it too would free it twice.
  OnNewPicture(*this, nullptr, FInvalidFieldPicture.release(), FPosition, std::wstring(), inserted);
  if (inserted) FPosition = rtf_ts_ContinuePara;
}

// ---- Fields ---------------------------------------------------------------------------------

// Field names are matched whatever their case ("page" is a PAGE field, as in Word); switches
// and arguments keep theirs.
void TLMRTFReader::RunFieldHandlers() {
  InsertIncludedPicture();
  InsertSymbolField();
  InsertSeqField();
  InsertPageField();
  InsertPageCountField();
}

bool TLMRTFReader::IsOpenableLocation(const std::wstring& Name) {
  // Only files on a drive (relative names have the base path in front by now): a network
  // name would make the host contact any server with the user's credentials, a device name
  // can block, and a relative name without base path would depend on the current folder.
  return Name.size() >= 3 && std::iswalpha(Name[0]) && Name[1] == L':' &&
         (Name[2] == L'\\' || Name[2] == L'/');
}

void TLMRTFReader::InsertIncludedPicture() {
  if (!OnNewPicture) return;
  FAfterTableRow = false;
  std::wstring s = RTFTrim(FRTFState.FieldCode);
  if (!s.empty() && s[0] == L'\\') s.erase(0, 1);
  if (!StartsWithNoCase(s, L"INCLUDEPICTURE") && !StartsWithNoCase(s, L"IMPORT")) return;
  std::wstring name = GetFieldCommandValue(s);
  if (name.empty()) return;
  for (size_t p = name.find(L"\\\\"); p != std::wstring::npos; p = name.find(L"\\\\", p + 1))
    name.erase(p, 1);
  const std::wstring& base = BasePath;
  if (!base.empty() && (base.back() == L'\\' || base.back() == L'/') &&
      (name[0] == L'\\' || name[0] == L'/'))
    name.erase(0, 1);
  if (name.find(L':') == std::wstring::npos) name = base + name;
  if (StartsWithNoCase(name, L"file:")) name = FileURLToPath(name);
  try {
    bool invalid = false;
    std::unique_ptr<TGraphic> graphic = LoadIncludedPicture(name, invalid);
    if (!graphic || invalid) {
      const std::wstring decoded = DecodeURL(name, false);
      if (decoded != name) {
        bool invalid2 = false;
        if (std::unique_ptr<TGraphic> g2 = LoadIncludedPicture(decoded, invalid2)) {
          graphic = std::move(g2);
          invalid = invalid2;
          name = decoded;
        }
      }
    }
    if (!graphic) return;
    if (invalid) {
      FInvalidFieldPicture = std::move(graphic);
      return;
    }
    UpdateTableNesting(true);
    FRTFState.ParaProps.Finalize();
    if (GlobalGraphicHandler) GlobalGraphicHandler->AfterImportGraphic(*graphic);
    const std::wstring own = FRTFState.FieldCode;
    if (FSaveList.size() >= 2) FRTFState.FieldCode = FSaveList[FSaveList.size() - 2]->FieldCode;
    bool inserted = false;
    try {
      OnNewPicture(*this, nullptr, graphic.release(), FPosition, name, inserted);
    } catch (...) {
      FRTFState.FieldCode = own;
      throw;
    }
    FRTFState.FieldCode = own;
    FPosition = rtf_ts_ContinuePara;
    FRTFState.FFieldPictureIncluded = true;
  } catch (...) {
    // A picture that cannot be loaded or inserted leaves the field's result to be read.
  }
}

std::unique_ptr<TGraphic> TLMRTFReader::LoadIncludedPicture(const std::wstring& Name, bool& Invalid) {
  Invalid = false;
  TGraphic* graphic = nullptr;
  if (OnImportPicture) OnImportPicture(*this, Name, graphic, Invalid);
  std::unique_ptr<TGraphic> result(graphic);
  if (!result && GlobalGraphicHandler && IsOpenableLocation(Name)) {
    try {
      result = GlobalGraphicHandler->LoadFromFile(Name);
    } catch (...) {
      result.reset();
    }
  }
  return result;
}

void TLMRTFReader::InsertSymbolField() {
  const std::wstring s = RTFTrim(FRTFState.FieldCode);
  if (!StartsWithNoCase(s, L"SYMBOL")) return;
  const std::wstring rest = s.size() > 7 ? RTFTrim(s.substr(7)) : std::wstring();
  const size_t space = rest.find(L' ');
  if (space == std::wstring::npos) return;
  // A code or size that is no number makes the field ignored; its result is read.
  int32_t code = 0;
  if (!TryStrToInt(rest.substr(0, space), code)) return;
  TLMRTFCharProperties& cp = FRTFState.CharProps();
  const std::wstring oldFont = cp.FontName;
  const int32_t oldSize = cp.SizeDouble;
  std::wstring fontName = oldFont;
  const size_t f = s.find(L"\\f");
  if (f != std::wstring::npos) {
    const std::wstring t = f + 3 <= s.size() ? s.substr(f + 3) : std::wstring();
    if (t.empty() || t[0] != L'"') return;
    const size_t close = t.find(L'"', 1);
    if (close == std::wstring::npos) return;
    fontName = t.substr(1, close - 1);
  }
  const bool unicode = s.find(L"\\u") != std::wstring::npos;
  int32_t size = oldSize;
  const size_t sz = s.find(L"\\s");
  if (sz != std::wstring::npos) {
    std::wstring t = sz + 3 <= s.size() ? s.substr(sz + 3) : std::wstring();
    const size_t sp = t.find(L' ');
    if (sp != std::wstring::npos) t.resize(sp);
    wchar_t* end = nullptr;
    const double points = t.empty() ? 0 : std::wcstod(t.c_str(), &end);
    if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(points)) return;
    // Sizes beyond any font's are clamped before they are doubled.
    size = static_cast<int32_t>(std::nearbyint(std::clamp(points, 0.5, 1638.0) * 2));
  }
  cp.FontName = fontName;
  cp.SizeDouble = size;
  const auto unit = static_cast<wchar_t>(static_cast<uint16_t>(code));
  if (unicode) {
    const TRTFrds own = FRTFState.rds;
    for (auto it = FSaveList.rbegin(); it != FSaveList.rend(); ++it)
      if ((*it)->rds != rdsField && (*it)->rds != rdsFldInst) {
        FRTFState.rds = (*it)->rds;
        break;
      }
    OutputUnicodeChar(unit);
    OutputTextChar(0, false, false);
    FRTFState.rds = own;
  } else if (unit < 256) {
    OutputTextChar(static_cast<uint8_t>(unit), false, false);
    OutputTextChar(0, false, false);
  }
  cp.SizeDouble = oldSize;
  cp.FontName = oldFont;
}

// A field the handler inserted has its result skipped; an exception of the handler leaves
// the result to be read.
void TLMRTFReader::ReportField(const std::function<void()>& Event) {
  FRTFState.ParaProps.Finalize();
  try {
    Event();
  } catch (...) {
    FAfterTableRow = false;
    return;
  }
  FPosition = rtf_ts_ContinuePara;
  FRTFState.FFieldInserted = true;
  FAfterTableRow = false;
}

void TLMRTFReader::InsertSeqField() {
  std::wstring s = RTFTrim(FRTFState.FieldCode);
  if (!StartsWithNoCase(s, L"SEQ")) return;
  int32_t start = 0, len = 0;
  const std::wstring name = GetFieldCommandValueEx(s, start, len, true);
  if (len > 0) s.erase(static_cast<size_t>(start - 1), static_cast<size_t>(len));
  s.erase(0, 3);
  static constexpr const wchar_t* kTypes[] = {L"alphabetic", L"ALPHABETIC", L"roman", L"ROMAN"};
  TLMRTFSeqType type = rtf_seqDecimal;
  bool found = false;
  for (const wchar_t* prefix : {L"\\* ", L"\\*"}) {
    for (int k = 0; k < 4 && !found; ++k)
      if (s.find(std::wstring(prefix) + kTypes[k]) != std::wstring::npos) {
        type = static_cast<TLMRTFSeqType>(k + 1);
        found = true;
      }
    if (found) break;
  }
  bool reset = false;
  int32_t startFrom = 0;
  const size_t r = s.find(L"\\r ");
  if (r != std::wstring::npos) {
    size_t k = r + 3;
    std::wstring digits;
    while (k < s.size() && s[k] >= L'0' && s[k] <= L'9' && digits.size() < 9) digits += s[k++];
    if (!digits.empty()) {
      startFrom = StrToInt(digits);
      reset = true;
    }
  }
  if (OnNewSeq) ReportField([&] { OnNewSeq(*this, FPosition, name, type, reset, startFrom); });
}

void TLMRTFReader::InsertPageField() {
  std::wstring s = RTFTrim(FRTFState.FieldCode);
  // "PAGEREF" and other names that begin the same are other fields.
  if (!StartsWithNoCase(s, L"PAGE") || (s.size() > 4 && s[4] != L' ' && s[4] != L'\\')) return;
  s.erase(0, 4);
  static constexpr const wchar_t* kTypes[] = {L"Arabic", L"ArabicDash", L"alphabetic",
                                              L"ALPHABETIC", L"roman", L"ROMAN"};
  TLMRTFPageNumberType type = rtf_pntDefault;
  bool found = false;
  for (const wchar_t* prefix : {L"\\* ", L"\\*"}) {
    for (int k = 5; k >= 0 && !found; --k)
      if (s.find(std::wstring(prefix) + kTypes[k]) != std::wstring::npos) {
        type = static_cast<TLMRTFPageNumberType>(k + 1);
        found = true;
      }
    if (found) break;
  }
  if (OnNewPageNumber) ReportField([&] { OnNewPageNumber(*this, FPosition, type); });
}

void TLMRTFReader::InsertPageCountField() {
  const std::wstring s = RTFTrim(FRTFState.FieldCode);
  if (!StartsWithNoCase(s, L"DOCPROPERTY")) return;
  int32_t start = 0, len = 0;
  if (GetFieldCommandValueEx(s, start, len, true) != L"Pages") return;
  if (OnNewPageCount) ReportField([&] { OnNewPageCount(*this, FPosition); });
}

std::wstring TLMRTFReader::MacroButtonText(const std::wstring& Instruction) {
  const std::wstring s = RTFTrim(Instruction);
  static constexpr std::wstring_view kName = L"MACROBUTTON";
  if (s.size() <= kName.size() || !StartsWithNoCase(s, kName) || s[kName.size()] != L' ') return {};
  // The macro's name, then the text the field shows.
  size_t i = s.find_first_not_of(L' ', kName.size());
  i = s.find(L' ', i);
  return i == std::wstring::npos ? std::wstring() : RTFTrim(s.substr(i));
}

void TLMRTFReader::OutputMacroText(const std::wstring& Text, TRTFrds Destination) {
  if (Destination != rdsNorm) return;
  const TRTFrds own = FRTFState.rds;
  FRTFState.rds = rdsNorm;
  if (OnNewUnicodeText) {
    for (wchar_t ch : Text) OutputUnicodeChar(ch);
  } else {
    for (char ch : UnicodeToAnsi(Text)) OutputTextChar(static_cast<uint8_t>(ch), true, true);
  }
  OutputTextChar(0, false, false);
  FRTFState.rds = own;
}

TLMRTFErrorCode TLMRTFReader::EndField(TLMRTFReaderState& saved) {
  // A placeholder without a result shows what its instruction says.
  if (!FRTFState.FMacroText.empty()) OutputMacroText(FRTFState.FMacroText, saved.rds);
  FRTFState.FMacroText.clear();
  if (OnNewPicture && FInvalidFieldPicture) {
    const std::wstring own = FRTFState.FieldCode;
    FRTFState.FieldCode = saved.FieldCode;
    OfferFallbackPicture();
    FRTFState.FieldCode = own;
  }
  FRTFState.FieldCode.clear();
  FRTFState.FFieldPictureIncluded = false;
  FInvalidFieldPicture.reset();
  FAfterTableRow = false;
  return rtf_ec_OK;
}

}  // namespace lectara
