// The RTF import builder's headers and footers, which go into the documents an application
// assigned, and the document settings a load copies into the document parameters.
#include <cmath>

#include "document/LMDocParams.h"
#include "rtfreader/LMRTFProps.h"

namespace lectara {

namespace {

// Twips to millimetres, halves to even; any int32 of twips fits (2^31 tw is about 38 km).
int32_t TwipsToMM(int32_t tw) { return static_cast<int32_t>(std::nearbyint(tw * 127.0 / 7200.0)); }

TLMZoomMode ZoomModeOf(TLMRTFZoomKind k) {
  switch (k) {
    case rtf_zk_FullPage: return lmzmFullPage;
    case rtf_zk_BestFit: return lmzmPageWidth;
    default: return lmzmCustom;
  }
}

}  // namespace

void TLMRTFBuilder::DoHeaderFooter(TLMRTFHeaderFooterType Type, bool Starting, bool& Supported) {
  Supported = false;
  if (Starting) {
    if (TCustomLMData* target = GetHFLMData(Type)) {
      // A second group of one kind replaces the first, as the last one is what a page shows.
      target->Clear();
      CurrentLMData = target;
      HFType = Type;
      Supported = true;
    }
    const TLMRTFSectionProperties& sp = Reader->RTFState().SectProps;
    if (Type == rtf_hf_Header) HeaderYMM = TwipsToMM(sp.HeaderYTw);
    if (Type == rtf_hf_Footer) FooterYMM = TwipsToMM(sp.FooterYTw);
    return;
  }
  if (HFType == rtf_hf_MainText) return;
  CurrentLMData->MassSimpleConcateAll();
  CurrentLMData = LMData;
  HFType = rtf_hf_MainText;
}

void TLMRTFBuilder::DoEndParsing() {
  // Pasting or inserting never changes the settings of the document it goes into.
  if (EditFlag || InsertFlag) return;
  const TLMRTFDocProperties& dp = Reader->DocProps();
  if (ReadDocParameters) {
    if (TLMDocParameters* p = LMData->GetDocParameters(true)) {
      const TLMRTFSectionProperties& sp = Reader->RTFState().SectProps;
      // Damaged files give empty pages or negative margins: those keep the values they had.
      if (dp.PaperWidthTw > 0) p->SetPageWidth(p->FromTwips(dp.PaperWidthTw));
      if (dp.PaperHeightTw > 0) p->SetPageHeight(p->FromTwips(dp.PaperHeightTw));
      if (dp.LeftMarginTw >= 0) p->SetLeftMargin(p->FromTwips(dp.LeftMarginTw));
      if (dp.RightMarginTw >= 0) p->SetRightMargin(p->FromTwips(dp.RightMarginTw));
      if (dp.TopMarginTw >= 0) p->SetTopMargin(p->FromTwips(dp.TopMarginTw));
      if (dp.BottomMarginTw >= 0) p->SetBottomMargin(p->FromTwips(dp.BottomMarginTw));
      if (dp.ViewScale > 0) p->SetZoomPercent(dp.ViewScale);
      p->SetFacingPages(dp.FacingPages);
      p->SetMirrorMargins(dp.MirrorMargins);
      p->SetZoomMode(ZoomModeOf(dp.ZoomKind));
      p->SetAuthor(dp.Author);
      p->SetTitle(dp.Title);
      p->SetComments(dp.Comments);
      p->SetOrientation(dp.Landscape ? poLandscape : poPortrait);
      if (sp.FooterYTw > 0) p->SetFooterY(p->FromTwips(sp.FooterYTw));
      if (sp.HeaderYTw > 0) p->SetHeaderY(p->FromTwips(sp.HeaderYTw));
      p->SetTitlePage(sp.HasTitlePage);
    }
  }
  if (!IgnoreNotes) LMData->GetLMStyle()->SetFootnotePageReset(dp.FootnotePageRestart);
}

}  // namespace lectara
