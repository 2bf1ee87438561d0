// Loading and saving through the viewer: the control's colour, background and layout travel
// with the document. None of these operations formats, invalidates or scrolls.
#include "viewer/Lumetra.h"

#include <algorithm>
#include <cstring>

#include "document/CLMData.LayoutInfo.h"
#include "document/LMSavingData.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMUni.h"
#include "platform/Classes.h"
#include "platform/SysUtils.Paths.h"
#include "viewer/LMHFSavingData.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

// Passes loads and saves on to LMData, handing it the control's colour, background and layout and
// taking changes back. LMF loads run through LoadLMFWithLayout, whose scope guard puts the results
// into the control; saves build a fresh layout record with CreateLayoutInfo. RTF saves choose
// between a plain pass and one that brackets the write with storing and restoring style counts.
// LoadFromStream tries the formats in turn and falls back to text. The clamp here bounds each
// layout number read to 0..536870911, so -5 becomes 0 and even four such values added together fit
// in 32 bits.
int32_t TCustomLumetra::ClampLayoutValue(int32_t Value) {
  return std::clamp<int32_t>(Value, 0, INT32_MAX / 4);
}

// Copies the control's present values into a new record that the caller owns. The save methods
// keep it in a local, because LMData is given only the raw pointer and needs it alive until the
// save returns.
std::unique_ptr<TLMLayoutInfo> TCustomLumetra::CreateLayoutInfo() const {
  auto layout = std::make_unique<TLMLayoutInfo>();
  layout->LeftMargin = FLeftMargin;
  layout->RightMargin = FRightMargin;
  layout->TopMargin = FTopMargin;
  layout->BottomMargin = FBottomMargin;
  layout->MinTextWidth = FMinTextWidth;
  layout->MaxTextWidth = FMaxTextWidth;
  layout->BiDiMode = GetBiDiMode();
  return layout;
}

// Layout must not be null. The numbers come from a document, so each passes the clamp before it
// reaches a field.
void TCustomLumetra::ApplyLayoutInfo(TLMLayoutInfo* Layout) {
  FLeftMargin = ClampLayoutValue(Layout->LeftMargin);
  FRightMargin = ClampLayoutValue(Layout->RightMargin);
  FBottomMargin = ClampLayoutValue(Layout->BottomMargin);
  FTopMargin = ClampLayoutValue(Layout->TopMargin);
  FMinTextWidth = ClampLayoutValue(Layout->MinTextWidth);
  FMaxTextWidth = ClampLayoutValue(Layout->MaxTextWidth);
  // A mode beyond lmbdRightToLeft, the last one accepted, is taken as unspecified.
  const TLMBiDiMode mode = Layout->BiDiMode <= lmbdRightToLeft ? Layout->BiDiMode : lmbdUnspecified;
  // The flag must be up before SetBiDiMode runs, as a new mode is not to format the document here.
  // The guard lowers it again even if the call throws.
  LMData->State.Include(lmstSkipFormatting);
  TLMScopeExit restore([&] { LMData->State.Exclude(lmstSkipFormatting); });
  SetBiDiMode(mode);
}

// Load gets both values by reference and fills them in; its result is returned unchanged.
bool TCustomLumetra::LoadLMFWithLayout(const std::function<bool(TColor&, TLMLayoutInfo&)>& Load) {
  // Starts from the present colour, so a load that leaves it alone sets the same one again.
  TColor color = GetColor();
  TLMLayoutInfo layout;
  // A layout that was read and the colour are applied also when the load fails.
  TLMScopeExit finish([&] {
    // Without a layout read from the document, the control keeps its own margins, widths and
    // direction.
    if (layout.Loaded) ApplyLayoutInfo(&layout);
    SetColor(color);
  });
  return Load(color, layout);
}

bool TCustomLumetra::LoadLMF(const std::wstring& FileName) {
  return LoadLMFWithLayout([&](TColor& color, TLMLayoutInfo& layout) {
    return LMData->LoadLMF(FileName, color, Background.get(), &layout);
  });
}

bool TCustomLumetra::LoadLMFFromStream(TStream& Stream) {
  return LoadLMFWithLayout([&](TColor& color, TLMLayoutInfo& layout) {
    return LMData->LoadLMFFromStream(Stream, color, Background.get(), &layout, nullptr, nullptr);
  });
}

bool TCustomLumetra::InsertLMFFromStream(TStream& Stream, int32_t Index) {
  TColor color = GetColor();
  // The colour is set on every way out, a throw included. ApplyLayoutInfo is not called, so an
  // insertion leaves the viewer's margins as they are.
  TLMScopeExit finish([&] { SetColor(color); });
  return LMData->InsertLMFFromStream(Stream, Index, color, Background.get(), nullptr, false,
                                     nullptr, nullptr);
}

bool TCustomLumetra::AppendLMFFromStream(TStream& Stream, int32_t ParaNo) {
  TColor color = GetColor();
  TLMScopeExit finish([&] { SetColor(color); });
  return LMData->AppendLMFFromStream(Stream, ParaNo, color, Background.get());
}

bool TCustomLumetra::SaveLMF(const std::wstring& FileName, bool SelectionOnly) {
  const std::unique_ptr<TLMLayoutInfo> layout = CreateLayoutInfo();
  return LMData->SaveLMF(FileName, SelectionOnly, GetColor(), Background.get(), layout.get(), true);
}

bool TCustomLumetra::SaveLMFToStream(TStream& Stream, bool SelectionOnly) {
  const std::unique_ptr<TLMLayoutInfo> layout = CreateLayoutInfo();
  return LMData->SaveLMFToStream(Stream, SelectionOnly, GetColor(), Background.get(), layout.get(),
                                 true);
}

bool TCustomLumetra::LoadRTF(const std::wstring& FileName) {
  // Called for its effect alone, ahead of the read; the returned value is dropped.
  GetRTFReadProperties();
  // Any code but rtf_ec_OK gives false, even when part of the document was read. LoadFromStream is
  // more lenient about an unmatched brace.
  return LMData->LoadRTF(FileName) == rtf_ec_OK;
}

bool TCustomLumetra::LoadRTFFromStream(TStream& Stream) {
  GetRTFReadProperties();
  return LMData->LoadRTFFromStream(Stream) == rtf_ec_OK;
}

bool TCustomLumetra::UsesHeaderFooterPass(bool SelectionOnly) const {
  // The order matters: FRTFReadProperties is followed only after RTFReaderAssigned has answered
  // true. A selection is saved without headers and footers.
  return FRTFOptions.Contains(lmrtfSaveHeaderFooter) && RTFReaderAssigned() && !SelectionOnly &&
         FRTFReadProperties->HasHeaderOrFooterLMData();
}

// Writes to Stream when it is given, otherwise to a file created under FileName. A throw while
// preparing or writing becomes a false result, so the style counts are still restored.
bool TCustomLumetra::SaveRTFWithHeaderFooter(TStream* Stream, const std::wstring& FileName) {
  LMData->DoBeforeSaving();
  TLMHFSavingData saving;
  TLMStyle* style = FStyle;
  // Taken before any sub-document is processed, so that the restore at the end returns to this
  // state.
  if (style) saving.StoreStylesCount(style);
  bool result = false;
  try {
    // Items adapted to their paragraphs' templates while they are written name styles that
    // the restore below frees; they get their own numbers back then.
    saving.RememberItemStyles(LMData.get());
    for (TCustomLMData* doc : FRTFReadProperties->HeaderFooterLMData) saving.RememberItemStyles(doc);
    for (int32_t slot = 0; slot < TLMHFSavingData::SlotCount; ++slot)
      saving.ProcessLMData(slot, FRTFReadProperties->HeaderFooterLMData[static_cast<size_t>(slot)],
                           this);
    TLMRTFSavingData savingData{};
    // Owned inside the try block, so the file is closed before the styles are restored.
    std::unique_ptr<TFileStream> file;
    if (!Stream) {
      file = std::make_unique<TFileStream>(FileName, fmCreate);
      Stream = file.get();
      savingData.Path = ExtractFilePath(FileName);
    }
    // The slots are passed on as six separate arguments, so a change of SlotCount needs the call
    // below changed too.
    TCustomLMData* d[TLMHFSavingData::SlotCount] = {};
    for (int32_t slot = 0; slot < TLMHFSavingData::SlotCount; ++slot)
      saving.GetLMDataByIndex(slot, d[slot]);
    result = LMData->SaveRTFToStream(*Stream, false, 0, GetColor(), Background.get(), savingData,
                                     lmrtfdtMain, true, false, d[0], d[1], d[2], d[3], d[4], d[5]);
  } catch (...) {
    result = false;
  }
  // Stands after the catch so that it runs for success and failure alike.
  if (style) saving.RestoreStylesCount(style);
  return result;
}

bool TCustomLumetra::SaveRTFToStream(TStream& Stream, bool SelectionOnly) {
  if (UsesHeaderFooterPass(SelectionOnly)) return SaveRTFWithHeaderFooter(&Stream, {});
  // Path stays empty, there being no file name to take a folder from. A throw from this plain
  // write reaches the caller, whereas SaveRTF turns it into false.
  TLMRTFSavingData savingData{};
  return LMData->SaveRTFToStream(Stream, SelectionOnly, 0, GetColor(), Background.get(), savingData,
                                 lmrtfdtMain, true, false, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr);
}

bool TCustomLumetra::SaveRTF(const std::wstring& FileName, bool SelectionOnly) {
  if (UsesHeaderFooterPass(SelectionOnly)) return SaveRTFWithHeaderFooter(nullptr, FileName);
  try {
    TFileStream stream(FileName, fmCreate);
    TLMRTFSavingData savingData{};
    savingData.Path = ExtractFilePath(FileName);
    return LMData->SaveRTFToStream(stream, SelectionOnly, 0, GetColor(), Background.get(),
                                   savingData, lmrtfdtMain, true, false, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
  } catch (...) {
    return false;
  }
}

bool TCustomLumetra::LoadText(const std::wstring& FileName, int32_t StyleNo, int32_t ParaNo,
                              bool AsSingleParagraph, TLMCodePage CodePage) {
  return LMData->LoadText(FileName, StyleNo, ParaNo, AsSingleParagraph, CodePage);
}

bool TCustomLumetra::LoadTextFromStream(TStream& Stream, int32_t StyleNo, int32_t ParaNo,
                                        bool AsSingleParagraph, TLMCodePage CodePage) {
  return LMData->LoadTextFromStream(Stream, StyleNo, ParaNo, AsSingleParagraph, CodePage);
}

bool TCustomLumetra::LoadTextW(const std::wstring& FileName, int32_t StyleNo, int32_t ParaNo,
                               bool DefAsSingleParagraph) {
  return LMData->LoadTextW(FileName, StyleNo, ParaNo, DefAsSingleParagraph);
}

bool TCustomLumetra::LoadTextFromStreamW(TStream& Stream, int32_t StyleNo, int32_t ParaNo,
                                         bool DefAsSingleParagraph) {
  return LMData->LoadTextFromStreamW(Stream, StyleNo, ParaNo, DefAsSingleParagraph);
}

bool TCustomLumetra::SaveText(const std::wstring& FileName, int32_t LineWidth,
                              TLMCodePage CodePage) {
  return LMData->SaveText(FileName, LineWidth, false, CodePage);
}

bool TCustomLumetra::SaveTextW(const std::wstring& FileName, int32_t LineWidth) {
  // Shares SaveText with the narrow version; the flag selects wide output and the code page is
  // passed as 0.
  return LMData->SaveText(FileName, LineWidth, true, 0);
}

namespace {

// With a selection, the innermost chosen sub-document holds it.
TCustomLMData* SelectionHolder(TCustomLMData* data, bool SelectionOnly) {
  if (!SelectionOnly) return data;
  // Follows the chain down to its end: if the document has chosen A and A has chosen B, B is
  // returned. With nothing chosen, it is the document itself.
  for (TCustomLMData* chosen = data->GetChosenLMData(); chosen; chosen = chosen->GetChosenLMData())
    data = chosen;
  return data;
}

}  // namespace

bool TCustomLumetra::SaveTextToStream(const std::wstring& Path, TStream& Stream, int32_t LineWidth,
                                      bool SelectionOnly, bool TextOnly, TLMCodePage CodePage) {
  return SelectionHolder(LMData.get(), SelectionOnly)
      ->SaveTextToStream(Path, Stream, LineWidth, SelectionOnly, TextOnly, false, false, CodePage,
                         true);
}

bool TCustomLumetra::SaveTextToStreamW(const std::wstring& Path, TStream& Stream, int32_t LineWidth,
                                       bool SelectionOnly, bool TextOnly) {
  return SelectionHolder(LMData.get(), SelectionOnly)
      ->SaveTextToStream(Path, Stream, LineWidth, SelectionOnly, TextOnly, true, false, 0, true);
}

// Reads from the stream's present position, not from its beginning. RTF is recognised by its first
// bytes; anything else is tried as LMF, and whatever fails is loaded as text.
bool TCustomLumetra::LoadFromStream(TStream& Stream, TLMYesNoAuto IsTextUnicode) {
  Clear();
  const int64_t start = Stream.GetPosition();
  bool result = false;
  bool isRTF = false;
  // At least six bytes must remain: a stream holding just the five-byte signature is not taken for
  // RTF.
  if (Stream.GetSize() - start > 5) {
    char head[5] = {};
    isRTF = Stream.Read(head, 5) == 5 && std::memcmp(head, "{\\rtf", 5) == 0;
    // The probe moved the position, and each reader has to start at the first byte.
    Stream.SetPosition(start);
  }
  if (!isRTF) result = LoadLMFFromStream(Stream);
  if (!result) {
    Stream.SetPosition(start);
    // Drops whatever the failed LMF attempt left behind.
    Clear();
    if (isRTF) {
      GetRTFReadProperties();
      const TLMRTFErrorCode code = LMData->LoadRTFFromStream(Stream);
      // A file cut off inside its groups keeps what was read rather than showing markup.
      result = code == rtf_ec_OK || (code == rtf_ec_UnmatchedBrace && LMData->GetItemCount() > 0);
    }
  }
  if (result) return true;
  Clear();
  Stream.SetPosition(start);
  // A position past the end counts as nothing left to read.
  const int64_t size = std::max<int64_t>(Stream.GetSize() - start, 0);
  TLMRawByteString bytes(static_cast<size_t>(size), '\0');
  if (size > 0) Stream.ReadBuffer(bytes.data(), static_cast<int32_t>(size));
  // Content made up of zero bytes alone is loaded as empty text.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; })) bytes.clear();
  bool asUnicode = IsTextUnicode == lmynaYes;
  // The bytes are examined only for lmynaAuto, and only an answer of 1 means Unicode; lmynaYes and
  // lmynaNo-like settings are taken as given.
  if (IsTextUnicode == lmynaAuto) asUnicode = TestRawStringEncoding(bytes) == 1;
  if (asUnicode)
    LMData->AddTextNLWRaw(bytes, 0, 0, 0, false);
  else
    LMData->AddTextNLA(TLMAnsiString(bytes), 0, 0, 0, TLMTag());
  // The text fallback counts as success even for an empty stream, so false is never returned.
  return true;
}

}  // namespace lectara
