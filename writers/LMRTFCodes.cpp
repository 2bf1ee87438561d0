// The paragraph and text codes of the RTF writer: what each style writes for itself, with
// the style-sheet reference, font number, list indents, table level, inherited hidden state
// and the owner's extra code around it.
#include "document/LMFMisc.h"
#include "document/LMMarkerItem.h"
#include "foundation/LMFuncs.Units.h"
#include "platform/Classes.h"
#include "styles/LMStyle.Templates.h"
#include "writers/LMRTFWriter.h"

namespace lectara {

namespace {

// Lengths from damaged files may sit at the 32-bit ends.
int32_t SaturatedAdd(int32_t a, int32_t b) { return SaturateToInt32(static_cast<int64_t>(a) + b); }
int32_t SaturatedSub(int32_t a, int32_t b) { return SaturateToInt32(static_cast<int64_t>(a) - b); }

}  // namespace

TLMRTFWriterState::TLMRTFWriterState(TCustomLMData& AData, TStream& AStream,
                                     TLMRTFSavingData& ASavingData, int32_t ALevel,
                                     bool AHiddenParent)
    : Data(AData),
      Stream(AStream),
      Style(*AData.GetLMStyle()),
      SavingData(ASavingData),
      Tables(*ASavingData.RTFTables),
      Level(ALevel),
      HiddenParent(AHiddenParent),
      Options(AData.GetRTFOptions()),
      FParaCodes(dynamic_cast<TLMRTFTables*>(&Tables)
                     ? static_cast<TLMRTFTables&>(Tables).ParaCodes()
                     : FOwnParaCodes) {}

void TLMRTFWriterState::Write(std::string_view Text) { WriteLMFText(Stream, Text); }

int32_t TLMRTFWriterState::TemplateStyleNo(TLMStyleTemplateId Id, bool CharStyle) {
  if (Id <= 0) return -1;
  const int index = Style.GetStyleTemplates().FindById(Id);
  // -1 in the map stands for "Default Paragraph Font": an unknown template must not find it.
  if (index < 0) return -1;
  return Tables.GetStyleSheetIndex(index, CharStyle);
}

int32_t TLMRTFWriterState::CachedTemplateStyleNo(TLMStyleTemplateId Id, bool CharStyle) {
  // Consecutive runs and paragraphs mostly share their template: look it up once.
  TLMStyleTemplateId& cachedId = CharStyle ? TextTemplateId : ParaTemplateId;
  int32_t& cachedNo = CharStyle ? TextTemplateNo : ParaTemplateNo;
  if (Id != cachedId) {
    cachedId = Id;
    cachedNo = TemplateStyleNo(Id, CharStyle);
  }
  return cachedNo;
}

void TLMRTFWriterState::WriteParaStyleCodes(int32_t N, bool InStyleSheet, TCustomLMItemInfo* Marker,
                                            const TCustomLMParaInfo* Q) {
  TParaInfos& paraStyles = Style.GetParaStyles();
  // A number beyond the sheet (a damaged file) is written in the fallback style the screen
  // shows it in, numbered as style 0.
  if (!Q) Q = paraStyles.Items(N);
  if (N >= paraStyles.Count()) N = 0;
  if (!InStyleSheet) {
    if (Data.UseStyleTemplates()) {
      const int32_t no = CachedTemplateStyleNo(Q->GetStyleTemplateId(), false);
      if (no >= 0) Write("\\s" + IntToStrA(no));
    } else if (Options.Contains(lmrtfSaveStyleSheet) && Q->GetStandard()) {
      Write("\\s" + IntToStrA(N));
    }
    LastParaStyle = N;
  }
  CurListLevel = nullptr;
  if (auto* marker = dynamic_cast<TLMMarkerItemInfo*>(Marker))
    CurListLevel = marker->GetLevelInfo(&Style);
  // A style's codes are the same every time within one save (the tables are complete before
  // the body), and making them converts every length to twips: make them once.
  const bool cacheable = !InStyleSheet && Q == paraStyles.Items(N);
  const TLMRTFParaCodes::key_type key{&Style, N, CurListLevel};
  if (cacheable) {
    if (const auto found = FParaCodes.find(key); found != FParaCodes.end()) {
      Write(found->second);
      WriteParaStyleCodesTail(N, InStyleSheet, Q);
      return;
    }
  }
  TLMAnsiString listIndents;
  TLMStyleLength minTabPos = 0;
  if (const TLMListLevel* level = CurListLevel) {
    listIndents =
        "\\li" + IntToStrA(Style.GetAsTwips(level->GetLeftIndent())) + "\\fi" +
        IntToStrA(
            Style.GetAsTwips(SaturatedSub(level->GetMarkerIndent(), level->GetLeftIndent()))) +
        "\\jclisttab\\tx" +
        IntToStrA(Style.GetAsTwips(SaturatedAdd(level->GetFirstIndent(), level->GetLeftIndent())));
    minTabPos = SaturatedAdd(level->GetFirstIndent(), level->GetLeftIndent());
  }
  if (cacheable) {
    TMemoryStream codes;
    Q->SaveRTFToStream(codes, Tables, minTabPos, listIndents, Style);
    const std::string& made =
        FParaCodes
            .emplace(key, std::string(static_cast<const char*>(codes.Memory()),
                                      static_cast<size_t>(codes.GetSize())))
            .first->second;
    Write(made);
  } else {
    Q->SaveRTFToStream(Stream, Tables, minTabPos, listIndents, Style);
  }
  WriteParaStyleCodesTail(N, InStyleSheet, Q);
}

void TLMRTFWriterState::WriteParaStyleCodesTail(int32_t N, bool InStyleSheet,
                                                const TCustomLMParaInfo* Q) {
  if (!InStyleSheet) Write(Level == 1 ? TLMAnsiString("\\intbl") : "\\itap" + IntToStrA(Level));
  if (N >= 0)
    Write(Data.GetExtraRTFCode(lm_rtfs_ParaStyle, const_cast<TCustomLMParaInfo*>(Q), N, -1,
                               InStyleSheet));
  Write(" ");
}

void TLMRTFWriterState::WriteTextStyleCodes(int32_t S, bool InStyleSheet,
                                            const TCustomLMFontInfo* F, bool InheritedStyle) {
  TFontInfos& textStyles = Style.GetTextStyles();
  // A number beyond the sheet (a damaged file) is written in the fallback style the screen
  // shows it in, and remembered as it is, so that its next run restates nothing.
  if (!F) F = textStyles.Items(S);
  if (!InStyleSheet) {
    if (Data.UseStyleTemplates()) {
      const int32_t no = CachedTemplateStyleNo(F->GetStyleTemplateId(), true);
      if (no >= 0) Write("\\cs" + IntToStrA(no));
    } else if (Options.Contains(lmrtfSaveStyleSheet) && F->GetStandard()) {
      Write("\\cs" + IntToStrA(SaturatedAdd(S, Style.GetParaStyles().Count())));
    }
    LastTextStyle = S;
  }
  if (S >= textStyles.Count()) S = 0;
  if (S >= 0) {
    // A style added while saving (template adaptation) may be past the font list: its own
    // font's entry then, or the first font.
    int32_t font = -1;
    if (SavingData.StyleToFont && S < SavingData.StyleToFont->Count())
      font = SavingData.StyleToFont->Get(S);
    else
      font = Tables.GetFontStyleIndex(*F);
    Write("\\f" + IntToStrA(font < 0 ? 0 : font));
  }
  F->SaveRTFToStream(Stream, Tables, Style, InheritedStyle);
  // Style -1 (a template's text in the style sheet) answers the sheet's fallback style.
  TFontInfo* own = textStyles.Items(S);
  if (HiddenParent && !own->GetOptions().Contains(lmteoHidden)) Write("\\v ");
  Write(Data.GetExtraRTFCode(lm_rtfs_TextStyle, own, S, -1, InStyleSheet));
  Write(" ");
}

bool TLMRTFWriterState::ListLevelChanged(TCustomLMItemInfo* Item) const {
  if (auto* marker = dynamic_cast<TLMMarkerItemInfo*>(Item))
    return marker->GetLevelInfo(&Style) != CurListLevel;
  return CurListLevel != nullptr;
}

}  // namespace lectara
