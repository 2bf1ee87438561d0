// The page set-up and summary of a document, and their forms in LMF, RTF and DocX.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/LMFuncs.Units.h"
#include "foundation/LMTypes.h"
#include "platform/Persistent.h"
#include "platform/Printers.h"
#include "styles/LMStyle.h"

namespace lectara {

enum TLMZoomMode : uint8_t { lmzmFullPage, lmzmPageWidth, lmzmCustom };
LECTARA_ENUM_NAMES(TLMZoomMode, "lmzmFullPage", "lmzmPageWidth", "lmzmCustom")

// Lengths are in Units; HeaderY and FooterY are the distances of header and footer from the
// page edge. A length counts as stored (written) when it differs from its default by more than
// 1e-20, whatever the units are.
class TLMDocParameters : public TPersistent {
  LECTARA_CLASS(TLMDocParameters)
 public:
  // The defaults in inches: an A4 page, 1.25-inch side and 1-inch top and bottom margins.
  static constexpr TLMLength DefPageWidth = 8.2677165354;
  static constexpr TLMLength DefPageHeight = 11.692913386;
  static constexpr TLMLength DefLeftRightMargin = 1.25;
  static constexpr TLMLength DefTopBottomMargin = 1.0;
  static constexpr TLMLength DefHeaderFooterY = 0.5;
  static constexpr int32_t DefZoomPercent = 100;

  TLMDocParameters() { Reset(); }
  TLMDocParameters(const TLMDocParameters&) = delete;
  TLMDocParameters& operator=(const TLMDocParameters&) = delete;

  // Every property to its default, Units included.
  void Reset();
  // Portrait, page size and margins to the default physical sizes in the current Units, no
  // mirrored margins, facing pages or title page; zoom, units and summary stay.
  void ResetLayout();
  // The eight lengths re-expressed in AUnits, which become the Units.
  void ConvertToUnits(TLMUnits aUnits);
  // A length in Units to twips (rounded, halves to even) and back.
  int32_t ToTwips(TLMLength value) const;
  TLMLength FromTwips(int32_t value) const;
  // True when no property is stored.
  bool AreAllValuesDefault() const;
  void Assign(const TPersistent* source) override;

  // ---- LMF: lines of the form key=value ----
  int GetLMFLineCount() const;
  void SaveToLMF(TStream& stream) const;
  // One line. A line without "=", with an unknown key, or with an enumeration value outside
  // its type changes nothing. A malformed number raises EConvertError.
  void ReadProperyFromString(std::string_view s, bool utf8);

  // ---- RTF and DocX ----
  // Page, margin, zoom and view words, the info group, and CR LF.
  void SaveToRTF(TStream& stream, bool saveAnsi) const;
  // <w:pgSz/><w:pgMar/> and <w:titlePg/> with a title page.
  void SaveOOXMLSectionProperties(TStream& stream) const;
  // <w:zoom/>, then <w:mirrorMargins/> and <w:evenAndOddHeaders/> where set.
  void SaveOOXMLDocumentSettings(TStream& stream) const;
  bool HasOOXMLCoreProperties() const;
  // dc:creator, dc:title and dc:description of the non-empty summary strings.
  void SaveOOXMLCoreProperties(TStream& stream) const;

  // ---- Properties ----
  TLMLength GetPageWidth() const { return FPageWidth; }
  void SetPageWidth(TLMLength v) { FPageWidth = v; }
  TLMLength GetPageHeight() const { return FPageHeight; }
  void SetPageHeight(TLMLength v) { FPageHeight = v; }
  TLMLength GetLeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(TLMLength v) { FLeftMargin = v; }
  TLMLength GetRightMargin() const { return FRightMargin; }
  void SetRightMargin(TLMLength v) { FRightMargin = v; }
  TLMLength GetTopMargin() const { return FTopMargin; }
  void SetTopMargin(TLMLength v) { FTopMargin = v; }
  TLMLength GetBottomMargin() const { return FBottomMargin; }
  void SetBottomMargin(TLMLength v) { FBottomMargin = v; }
  TLMLength GetHeaderY() const { return FHeaderY; }
  void SetHeaderY(TLMLength v) { FHeaderY = v; }
  TLMLength GetFooterY() const { return FFooterY; }
  void SetFooterY(TLMLength v) { FFooterY = v; }
  TLMUnits GetUnits() const { return FUnits; }
  void SetUnits(TLMUnits v) { FUnits = v; }
  TPrinterOrientation GetOrientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation v) { FOrientation = v; }
  int32_t GetZoomPercent() const { return FZoomPercent; }
  void SetZoomPercent(int32_t v) { FZoomPercent = v; }
  TLMZoomMode GetZoomMode() const { return FZoomMode; }
  void SetZoomMode(TLMZoomMode v) { FZoomMode = v; }
  bool GetMirrorMargins() const { return FMirrorMargins; }
  void SetMirrorMargins(bool v) { FMirrorMargins = v; }
  bool GetFacingPages() const { return FFacingPages; }
  void SetFacingPages(bool v) { FFacingPages = v; }
  bool GetTitlePage() const { return FTitlePage; }
  void SetTitlePage(bool v) { FTitlePage = v; }
  const std::wstring& GetAuthor() const { return FAuthor; }
  void SetAuthor(const std::wstring& v) { FAuthor = v; }
  const std::wstring& GetTitle() const { return FTitle; }
  void SetTitle(const std::wstring& v) { FTitle = v; }
  const std::wstring& GetComments() const { return FComments; }
  void SetComments(const std::wstring& v) { FComments = v; }

  // Stored rules of the lengths.
  bool IsPageWidthStored() const;
  bool IsPageHeightStored() const;
  bool IsLeftMarginStored() const;
  bool IsRightMarginStored() const;
  bool IsTopMarginStored() const;
  bool IsBottomMarginStored() const;
  bool IsHeaderYStored() const;
  bool IsFooterYStored() const;

 private:
  std::vector<TLMAnsiString> LMFLines() const;

  TLMLength FPageWidth = DefPageWidth;
  TLMLength FPageHeight = DefPageHeight;
  TLMLength FLeftMargin = DefLeftRightMargin;
  TLMLength FRightMargin = DefLeftRightMargin;
  TLMLength FTopMargin = DefTopBottomMargin;
  TLMLength FBottomMargin = DefTopBottomMargin;
  TLMLength FHeaderY = DefHeaderFooterY;
  TLMLength FFooterY = DefHeaderFooterY;
  TLMUnits FUnits = TLMUnits::lmuInches;
  TPrinterOrientation FOrientation = poPortrait;
  int32_t FZoomPercent = DefZoomPercent;
  TLMZoomMode FZoomMode = lmzmCustom;
  bool FMirrorMargins = false;
  bool FFacingPages = false;
  bool FTitlePage = false;
  std::wstring FAuthor;
  std::wstring FTitle;
  std::wstring FComments;
};

}  // namespace lectara
