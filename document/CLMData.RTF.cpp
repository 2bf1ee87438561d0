// The document's side of RTF writing: the entry point the writers' layer installs, the file
// variant, and the collection of the font, colour and list-override tables from the style
// sheet and the items.
#include "document/CLMData.RTFWriter.h"
#include "document/LMSavingData.h"
#include "foundation/LMFuncs.Rtf.h"
#include "platform/Classes.h"
#include "platform/SysUtils.Paths.h"
#include "styles/LMStyle.Templates.h"

namespace lectara {

// Connects the document to the RTF writer and collects the tables that writing needs. SaveRTF
// opens a file and calls SaveRTFToStream, which forwards everything through this pointer and
// returns false while it is unset. MakeFontTable and MakeRTFTables clear their tables and rebuild
// them from the style sheet, and FillRTFTables then lets non-text items add their own entries.
// Because the first two clear and the last only adds, FillRTFTables has to come after them.
TLMSaveRTFToStreamFunc LMSaveRTFToStream = nullptr;

bool TCustomLMData::SaveRTFToStream(TStream& Stream, bool SelectionOnly, int32_t Level,
                                    TColor Color, TLMBackgroundData* Background,
                                    TLMRTFSavingData& SavingData, TLMRTFDocType DocType,
                                    bool CompleteDocument, bool HiddenParent, TCustomLMData* Header,
                                    TCustomLMData* Footer, TCustomLMData* FirstPageHeader,
                                    TCustomLMData* FirstPageFooter, TCustomLMData* EvenPagesHeader,
                                    TCustomLMData* EvenPagesFooter) {
  if (!LMSaveRTFToStream) return false;
  // The order must match the Docs array of TLMRTFHeaderFooters, since the writer can tell the six
  // documents apart only by position.
  const TLMRTFHeaderFooters hf{
      {Header, Footer, FirstPageHeader, FirstPageFooter, EvenPagesHeader, EvenPagesFooter}};
  return LMSaveRTFToStream(*this, Stream, SelectionOnly, Level, Color, Background, SavingData,
                           DocType, CompleteDocument, HiddenParent, hf);
}

bool TCustomLMData::SaveRTF(const std::wstring& FileName, bool SelectionOnly, TColor Color,
                            TLMBackgroundData* Background) {
  // Any exception, including a failure to create the file, is turned into a false result, so
  // callers see no difference between that and a writer that is not installed.
  try {
    TFileStream file(FileName, fmCreate);
    TLMRTFSavingData saving{};
    saving.Path = ExtractFilePath(FileName);
    return SaveRTFToStream(file, SelectionOnly, 0, Color, Background, saving, lmrtfdtMain, true,
                           false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  } catch (...) {
    return false;
  }
}

void TCustomLMData::MakeFontTable(TCustomLMRTFTables* RTFTables, TLMIntegerList* StyleToFont,
                                  std::unique_ptr<TLMIntegerList>& StyleTemplateToFont) {
  // Reset before any early return, so the caller never keeps a map from an earlier call. A null
  // map afterwards means that no templates were collected.
  StyleTemplateToFont.reset();
  if (!RTFTables) return;
  TLMStyle* style = GetLMStyle();
  RTFTables->ClearFonts();
  if (StyleToFont) StyleToFont->Clear();
  if (!style) return;
  TFontInfos& textStyles = style->GetTextStyles();
  for (int i = 0; i < textStyles.Count(); ++i) {
    const int32_t index = RTFTables->AddFontFromStyle(*textStyles.Items(i));
    // One entry is added per text style, in order, so the position is the style number. If the
    // styles get fonts 0, 1 and 0, the list is 0, 1, 0 and entry 2 gives the font of style 2.
    if (StyleToFont) StyleToFont->Add(index);
  }
  if (UseStyleTemplates()) {
    StyleTemplateToFont = std::make_unique<TLMIntegerList>();
    const TLMStyleTemplateCollection& templates = style->GetStyleTemplates();
    for (int i = 0; i < templates.Count(); ++i) {
      const TLMStyleTemplate* t = templates.Items(i);
      // A paragraph-capable template without a parent has nothing to inherit a font from, so
      // AddFontFromStyleEx is told that it is a root. Text templates are excluded even when they
      // have no parent.
      const bool root = t->GetParentId() <= 0 && t->GetKind() != lmstkText;
      StyleTemplateToFont->Add(
          RTFTables->AddFontFromStyleEx(*t->GetTextStyle(), t->ValidTextProperties, root));
    }
  }
  const TLMListInfos& lists = style->GetListStyles();
  for (int i = 0; i < lists.Count(); ++i) {
    const TLMListLevelCollection& levels = lists.Items(i)->GetLevels();
    // List level fonts go into the table without being recorded in either map.
    for (int k = 0; k < levels.Count(); ++k)
      if (levels.Items(k)->UsesFont()) RTFTables->AddFont(*levels.Items(k)->GetFont());
  }
}

void TCustomLMData::MakeRTFTables(TCustomLMRTFTables* RTFTables,
                                  TLMIntegerList* ListOverrideCountList, bool AddDefColors) {
  if (ListOverrideCountList) ListOverrideCountList->Clear();
  TLMStyle* style = GetLMStyle();
  if (RTFTables) {
    RTFTables->ClearColors();
    // Added right after clearing, so the default text colour comes ahead of every colour from the
    // styles.
    if (AddDefColors) RTFTables->AddColor(clWindowText);
  }
  if (!style) return;
  // A null set of valid properties means that all six colours count, as for a complete text style.
  // A template passes its own set, so colours it does not define stay out of the table.
  auto addTextColors = [&](const TCustomLMFontInfo& f, const TLMFontInfoProperties* valid) {
    auto add = [&](TLMFontInfoProperty p, TColor c) {
      if (!valid || valid->Contains(p)) RTFTables->AddColor(c);
    };
    add(lmfiColor, f.GetColor());
    add(lmfiBackColor, f.GetBackColor());
    add(lmfiHoverColor, f.GetHoverColor());
    add(lmfiHoverBackColor, f.GetHoverBackColor());
    add(lmfiUnderlineColor, f.GetUnderlineColor());
    add(lmfiHoverUnderlineColor, f.GetHoverUnderlineColor());
  };
  if (RTFTables) {
    TFontInfos& textStyles = style->GetTextStyles();
    for (int i = 0; i < textStyles.Count(); ++i) addTextColors(*textStyles.Items(i), nullptr);
    TParaInfos& paraStyles = style->GetParaStyles();
    for (int i = 0; i < paraStyles.Count(); ++i) {
      const TParaInfo* p = paraStyles.Items(i);
      // The border colour matters only when a border is drawn, while the background colour is
      // passed on in every case.
      if (p->GetBorder().GetStyle() != lmbNone) RTFTables->AddColor(p->GetBorder().GetColor());
      RTFTables->AddColor(p->GetBackground().GetColor());
    }
    if (UseStyleTemplates()) {
      const TLMStyleTemplateCollection& templates = style->GetStyleTemplates();
      for (int i = 0; i < templates.Count(); ++i) {
        const TLMStyleTemplate* t = templates.Items(i);
        addTextColors(*t->GetTextStyle(), &t->ValidTextProperties);
        if (t->ValidParaProperties.Contains(lmpiBorder_Color))
          RTFTables->AddColor(t->GetParaStyle()->GetBorder().GetColor());
        if (t->ValidParaProperties.Contains(lmpiBackground_Color))
          RTFTables->AddColor(t->GetParaStyle()->GetBackground().GetColor());
      }
    }
  }
  const TLMListInfos& lists = style->GetListStyles();
  for (int i = 0; i < lists.Count(); ++i) {
    // Each list style starts with one override, so three list styles give 1, 1, 1. Items may
    // change these counts later through FillRTFTables.
    if (ListOverrideCountList) ListOverrideCountList->Add(1);
    // The counts can be wanted without the tables, so the loop goes on to the next list instead of
    // ending.
    if (!RTFTables) continue;
    const TLMListLevelCollection& levels = lists.Items(i)->GetLevels();
    for (int k = 0; k < levels.Count(); ++k)
      if (levels.Items(k)->UsesFont()) RTFTables->AddColor(levels.Items(k)->GetFont()->GetColor());
  }
}

void TCustomLMData::FillRTFTables(TCustomLMRTFTables* RTFTables,
                                  TLMIntegerList* ListOverrideCountList) {
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    TCustomLMItemInfo* item = GetItem(i);
    // Text items need no visit, as their styles are already covered by the style sheet's tables.
    // Others, with a negative style number, may hold fonts, colours or lists of their own.
    if (item->StyleNo < 0) item->FillRTFTables(RTFTables, ListOverrideCountList, this);
  }
}

bool TCustomLMData::CanSaveStyleToRTF(int32_t StyleNo) {
  TLMStyle* style = GetLMStyle();
  if (!style) return true;
  TLMTextOptions options = style->GetTextStyles().Items(StyleNo)->GetOptions();
  // Hidden and RTF code are the two options that do not prevent saving. A style with both passes,
  // but one with any further option is refused.
  options.Exclude(lmteoHidden);
  if (options.Empty()) return true;
  options.Exclude(lmteoRTFCode);
  return options.Empty();
}

}  // namespace lectara
