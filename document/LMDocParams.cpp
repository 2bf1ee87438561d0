// Document parameters: defaults, units, and their LMF lines, RTF words and DocX fragments.
#include "document/LMDocParams.h"

#include <array>
#include <cmath>

#include "document/LMFMisc.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMUni.h"
#include "platform/Format.h"
#include "platform/SysUtils.h"

namespace lectara {

namespace {

// The keys of the LMF lines; entry 0 stands for an unknown key.
enum TLMDocParamKey : int {
  // The values index DocParamKeys, so a new key goes at the same place in both lists.
  dpkUnknown,
  dpkUnits,
  dpkOrientation,
  dpkZoomPercent,
  dpkZoomMode,
  dpkPageWidth,
  dpkPageHeight,
  dpkLeftMargin,
  dpkRightMargin,
  dpkTopMargin,
  dpkBottomMargin,
  dpkHeaderY,
  dpkFooterY,
  dpkMirrorMargins,
  dpkFacingPages,
  dpkTitlePage,
  dpkAuthor,
  dpkTitle,
  dpkComments,
};
// Entry order must match TLMDocParamKey: dpkPageWidth is 5, and entry 5 is "PageWidth". The names
// are part of the file format, so renaming one makes older files lose that parameter on reading.
constexpr std::array<std::string_view, 19> DocParamKeys = {
    "",           "Units",         "Orientation", "ZoomPercent", "ZoomMode",     "PageWidth",
    "PageHeight", "LeftMargin",    "RightMargin", "TopMargin",   "BottomMargin", "HeaderY",
    "FooterY",    "MirrorMargins", "FacingPages", "TitlePage",   "Author",       "Title",
    "Comments"};

// Exact comparison: case and spaces count, so "units" is unknown. The search starts at 1 because
// entry 0 is not a real key.
TLMDocParamKey KeyFromName(std::string_view name) {
  for (size_t i = 1; i < DocParamKeys.size(); ++i)
    if (DocParamKeys[i] == name) return static_cast<TLMDocParamKey>(i);
  return dpkUnknown;
}

// The tolerance is so small that for ordinary lengths this amounts to "not equal". The comparison
// is between plain numbers; the unit plays no part.
bool IsStoredLength(TLMLength value, TLMLength def) { return std::fabs(value - def) > 1e-20; }

// A number in general format with "." as the decimal separator, whatever the platform's is.
TLMAnsiString LMFNumber(double value) {
  // FloatToStr follows the platform's separator, so 8.5 may arrive as "8,5" and leaves as "8.5".
  // Replacing one occurrence is enough, as general format has no thousands separators.
  std::wstring text = FloatToStr(value);
  if (FormatSettings.DecimalSeparator != L'.') {
    const size_t at = text.find(FormatSettings.DecimalSeparator);
    if (at != std::wstring::npos) text[at] = L'.';
  }
  return WideToUtf8(text);  // digits, signs, "E" and "." only
}

// The reverse: the first "." becomes the platform's separator before the conversion.
double LMFNumberToFloat(std::string_view value) {
  std::wstring text = Utf8ToWide(value);
  if (FormatSettings.DecimalSeparator != L'.') {
    const size_t at = text.find(L'.');
    if (at != std::wstring::npos) text[at] = FormatSettings.DecimalSeparator;
  }
  return StrToFloat(text);
}

// Makes "Units=1" without a line end. The value goes in as it is, so text has to pass through
// UnicodeToLMFString first.
TLMAnsiString Line(TLMDocParamKey key, std::string_view value) {
  TLMAnsiString line(DocParamKeys[key]);
  line += '=';
  line += value;
  return line;
}

// The leading space lets calls be chained straight after an element name or another attribute.
TLMAnsiString Attr(std::string_view name, int32_t value) {
  return " " + TLMAnsiString(name) + "=\"" + IntToStrA(value) + "\"";
}

// Text of the RTF info group: Unicode RTF, wrapped with its ANSI form when not plain ASCII.
TLMAnsiString RTFInfoText(const std::wstring& text, bool saveAnsi) {
  const TLMAnsiString unicode = UnicodeToRTF(text, 0, saveAnsi, false, false, false);
  bool ascii = true;
  for (const wchar_t c : text)
    if (c > 127) ascii = false;
  if (ascii) return unicode;
  const TLMAnsiString ansi = RawUnicodeToAnsi(0, UnicodeStringToRawBytes(text));
  return "{\\upr{" + MakeRTFStrA(ansi, false, false, false, false) + "}{\\*\\ud " + unicode + "}}";
}

// CR, LF, and LF CR become CR LF.
std::wstring CRLFLineBreaks(std::wstring_view s) {
  std::wstring out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const wchar_t c = s[i];
    if (c == L'\r' || c == L'\n') {
      out += L"\r\n";
      // The second character of a mixed pair is swallowed, so CR LF or LF CR gives one break,
      // while CR CR gives two.
      const wchar_t pair = c == L'\r' ? L'\n' : L'\r';
      if (i + 1 < s.size() && s[i + 1] == pair) ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// The escaped-character convention of string values in DocX: a literal "_x" is kept from
// reading as an escape by escaping its "_" ("_x005f_"); then each line break becomes the
// escape "_x000d_". In this order the line-break escapes are not escaped again.
std::wstring OOXMLEscapedCharacters(std::wstring_view s) {
  std::wstring escaped;
  for (size_t i = 0; i < s.size(); ++i) {
    escaped += s[i];
    // "a_xb" becomes "a_x005f_xb": the "_" is already copied, the rest of the escape follows it,
    // and the "x" is copied on the next pass.
    if (s[i] == L'_' && i + 1 < s.size() && s[i + 1] == L'x') escaped += L"x005f_";
  }
  const std::wstring crlf = CRLFLineBreaks(escaped);
  std::wstring out;
  for (size_t i = 0; i < crlf.size(); ++i) {
    // After CRLFLineBreaks each break is a CR LF pair. Both characters are replaced by the one
    // escape, so the LF has to be skipped.
    if (crlf[i] == L'\r' && i + 1 < crlf.size() && crlf[i + 1] == L'\n') {
      out += L"_x000d_";
      ++i;
    } else {
      out += crlf[i];
    }
  }
  return out;
}

// Only the text is escaped; the name goes into both tags unchanged and must be a valid element
// name.
void WriteElement(TStream& stream, std::string_view name, const std::wstring& text) {
  WriteLMFText(stream, "<" + TLMAnsiString(name) + ">" + MakeOOXMLStr(text) + "</" +
                           TLMAnsiString(name) + ">");
}

}  // namespace

TClass TLMDocParameters::StaticClass() {
  using C = TLMDocParameters;
  using P = TPublished<C>;
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid. The defaults listed here need to agree with what Reset sets, or a value left out as
  // default would come back different. The lengths also have a StoredBy test, the same one that
  // LMFLines uses.
  static const TMetaClass meta = TMetaClass::Make<C, TPersistent>(
      "TLMDocParameters",
      {P::Float("PageWidth", &C::GetPageWidth, &C::SetPageWidth, DefPageWidth)
           .StoredBy(&C::IsPageWidthStored),
       P::Float("PageHeight", &C::GetPageHeight, &C::SetPageHeight, DefPageHeight)
           .StoredBy(&C::IsPageHeightStored),
       P::Float("LeftMargin", &C::GetLeftMargin, &C::SetLeftMargin, DefLeftRightMargin)
           .StoredBy(&C::IsLeftMarginStored),
       P::Float("RightMargin", &C::GetRightMargin, &C::SetRightMargin, DefLeftRightMargin)
           .StoredBy(&C::IsRightMarginStored),
       P::Float("TopMargin", &C::GetTopMargin, &C::SetTopMargin, DefTopBottomMargin)
           .StoredBy(&C::IsTopMarginStored),
       P::Float("BottomMargin", &C::GetBottomMargin, &C::SetBottomMargin, DefTopBottomMargin)
           .StoredBy(&C::IsBottomMarginStored),
       P::Float("HeaderY", &C::GetHeaderY, &C::SetHeaderY, DefHeaderFooterY)
           .StoredBy(&C::IsHeaderYStored),
       P::Float("FooterY", &C::GetFooterY, &C::SetFooterY, DefHeaderFooterY)
           .StoredBy(&C::IsFooterYStored),
       P::Enum("Units", &C::GetUnits, &C::SetUnits, TLMUnits::lmuInches),
       P::Enum("Orientation", &C::GetOrientation, &C::SetOrientation, poPortrait),
       P::Int("ZoomPercent", &C::GetZoomPercent, &C::SetZoomPercent, DefZoomPercent),
       P::Enum("ZoomMode", &C::GetZoomMode, &C::SetZoomMode, lmzmCustom),
       P::Bool("MirrorMargins", &C::GetMirrorMargins, &C::SetMirrorMargins, false),
       P::Bool("FacingPages", &C::GetFacingPages, &C::SetFacingPages, false),
       P::Bool("TitlePage", &C::GetTitlePage, &C::SetTitlePage, false),
       P::Str("Author", &C::GetAuthor, &C::SetAuthor), P::Str("Title", &C::GetTitle, &C::SetTitle),
       P::Str("Comments", &C::GetComments, &C::SetComments)});
  return &meta;
}

// This and the seven tests below compare with the default's number in inches, whatever FUnits is.
// After ResetLayout in a unit where UnitsPerInch is not 1, the scaled defaults therefore count as
// stored and are written out, which matches a reader that takes lengths as plain numbers.
bool TLMDocParameters::IsPageWidthStored() const {
  return IsStoredLength(FPageWidth, DefPageWidth);
}
bool TLMDocParameters::IsPageHeightStored() const {
  return IsStoredLength(FPageHeight, DefPageHeight);
}
bool TLMDocParameters::IsLeftMarginStored() const {
  return IsStoredLength(FLeftMargin, DefLeftRightMargin);
}
bool TLMDocParameters::IsRightMarginStored() const {
  return IsStoredLength(FRightMargin, DefLeftRightMargin);
}
bool TLMDocParameters::IsTopMarginStored() const {
  return IsStoredLength(FTopMargin, DefTopBottomMargin);
}
bool TLMDocParameters::IsBottomMarginStored() const {
  return IsStoredLength(FBottomMargin, DefTopBottomMargin);
}
bool TLMDocParameters::IsHeaderYStored() const {
  return IsStoredLength(FHeaderY, DefHeaderFooterY);
}
bool TLMDocParameters::IsFooterYStored() const {
  return IsStoredLength(FFooterY, DefHeaderFooterY);
}

void TLMDocParameters::Reset() {
  // Must come before ResetLayout, which scales the default lengths by the current unit.
  FUnits = TLMUnits::lmuInches;
  ResetLayout();
  FZoomPercent = DefZoomPercent;
  FZoomMode = lmzmCustom;
  FAuthor.clear();
  FTitle.clear();
  FComments.clear();
}

void TLMDocParameters::ResetLayout() {
  // The Def constants are in inches. If UnitsPerInch gives 25.4, a default of 1 is set as 25.4.
  // The unit itself, the zoom and the info texts stay as they are.
  const double k = UnitsPerInch(FUnits);
  FOrientation = poPortrait;
  FPageWidth = DefPageWidth * k;
  FPageHeight = DefPageHeight * k;
  FLeftMargin = FRightMargin = DefLeftRightMargin * k;
  FTopMargin = FBottomMargin = DefTopBottomMargin * k;
  FHeaderY = FFooterY = DefHeaderFooterY * k;
  FMirrorMargins = FFacingPages = FTitlePage = false;
}

void TLMDocParameters::ConvertToUnits(TLMUnits aUnits) {
  if (aUnits == FUnits) return;
  // All eight lengths share one unit, so a new length field has to join this list. FUnits changes
  // only after the loop, because every conversion needs the old unit as its source.
  for (TLMLength* v : {&FPageWidth, &FPageHeight, &FLeftMargin, &FRightMargin, &FTopMargin,
                       &FBottomMargin, &FHeaderY, &FFooterY})
    *v = ConvertLength(*v, FUnits, aUnits);
  FUnits = aUnits;
}

int32_t TLMDocParameters::ToTwips(TLMLength value) const { return LengthToTwips(value, FUnits); }

TLMLength TLMDocParameters::FromTwips(int32_t value) const { return TwipsToLength(value, FUnits); }

// Default means that LMFLines has nothing to write, so a new field counts here only once it has a
// line there.
bool TLMDocParameters::AreAllValuesDefault() const { return LMFLines().empty(); }

void TLMDocParameters::Assign(const TPersistent* source) {
  const auto* s = dynamic_cast<const TLMDocParameters*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  // Lengths are copied together with their unit, so no conversion is needed. The copy is field by
  // field: a new field must be added here or Assign will silently leave it behind. Any other
  // source, null included, goes to the base class above.
  FPageWidth = s->FPageWidth;
  FPageHeight = s->FPageHeight;
  FLeftMargin = s->FLeftMargin;
  FRightMargin = s->FRightMargin;
  FTopMargin = s->FTopMargin;
  FBottomMargin = s->FBottomMargin;
  FHeaderY = s->FHeaderY;
  FFooterY = s->FFooterY;
  FUnits = s->FUnits;
  FOrientation = s->FOrientation;
  FZoomPercent = s->FZoomPercent;
  FZoomMode = s->FZoomMode;
  FMirrorMargins = s->FMirrorMargins;
  FFacingPages = s->FFacingPages;
  FTitlePage = s->FTitlePage;
  FAuthor = s->FAuthor;
  FTitle = s->FTitle;
  FComments = s->FComments;
}

// ---- LMF ----

std::vector<TLMAnsiString> TLMDocParameters::LMFLines() const {
  std::vector<TLMAnsiString> lines;
  // Only values that differ from the defaults get a line, so reading gives back the saved state
  // only if the object starts from its defaults. Enumerations are written as numbers, which ties
  // the order of their enumerators to the file format.
  if (FUnits != TLMUnits::lmuInches) lines.push_back(Line(dpkUnits, IntToStrA(int32_t(FUnits))));
  if (FOrientation != poPortrait) lines.push_back(Line(dpkOrientation, IntToStrA(FOrientation)));
  // The order of this table is the order of the lines in the file. Lengths are written in the
  // current unit, not converted to inches.
  const struct {
    TLMDocParamKey Key;
    TLMLength Value;
    bool Stored;
  } lengths[] = {
      {dpkPageHeight, FPageHeight, IsPageHeightStored()},
      {dpkPageWidth, FPageWidth, IsPageWidthStored()},
      {dpkLeftMargin, FLeftMargin, IsLeftMarginStored()},
      {dpkRightMargin, FRightMargin, IsRightMarginStored()},
      {dpkTopMargin, FTopMargin, IsTopMarginStored()},
      {dpkBottomMargin, FBottomMargin, IsBottomMarginStored()},
      {dpkHeaderY, FHeaderY, IsHeaderYStored()},
      {dpkFooterY, FFooterY, IsFooterYStored()},
  };
  for (const auto& l : lengths)
    if (l.Stored) lines.push_back(Line(l.Key, LMFNumber(l.Value)));
  // One zoom line: a zoom mode other than custom sizes the page itself, the percent counts only
  // in custom mode.
  if (FZoomMode != lmzmCustom)
    lines.push_back(Line(dpkZoomMode, IntToStrA(FZoomMode)));
  else if (FZoomPercent != DefZoomPercent)
    lines.push_back(Line(dpkZoomPercent, IntToStrA(FZoomPercent)));
  if (FMirrorMargins) lines.push_back(Line(dpkMirrorMargins, "1"));
  if (FFacingPages) lines.push_back(Line(dpkFacingPages, "1"));
  if (FTitlePage) lines.push_back(Line(dpkTitlePage, "1"));
  if (!FAuthor.empty()) lines.push_back(Line(dpkAuthor, UnicodeToLMFString(FAuthor)));
  if (!FTitle.empty()) lines.push_back(Line(dpkTitle, UnicodeToLMFString(FTitle)));
  if (!FComments.empty()) lines.push_back(Line(dpkComments, UnicodeToLMFString(FComments)));
  return lines;
}

// Built from the same list that SaveToLMF writes, so the count and the lines written agree. Each
// call builds the whole list again.
int TLMDocParameters::GetLMFLineCount() const { return static_cast<int>(LMFLines().size()); }

void TLMDocParameters::SaveToLMF(TStream& stream) const {
  for (const TLMAnsiString& line : LMFLines()) WriteLMFLine(stream, line);
}

void TLMDocParameters::ReadProperyFromString(std::string_view s, bool utf8) {
  // Split at the first "=", so a value may hold more of them: "Title=a=b" sets the title to "a=b".
  // A line without "=" is ignored.
  const size_t eq = s.find('=');
  if (eq == std::string_view::npos) return;
  const TLMDocParamKey key = KeyFromName(s.substr(0, eq));
  const std::string_view value = s.substr(eq + 1);
  // An enumeration value outside its type is ignored as an unknown key is.
  const auto ordinal = [&](int count, auto apply) {
    // The count passed in is the number of enumerators: with 6, the values 0 to 5 are applied and
    // 6 or -1 leaves the field unchanged. Adding an enumerator means raising its count below.
    const int32_t v = StrToIntA(value);
    if (v >= 0 && v < count) apply(v);
  };
  switch (key) {
    case dpkUnknown:
      break;
    case dpkUnits:
      // Sets the unit without converting lengths, unlike ConvertToUnits. The lengths in the file
      // are already in this unit, so the Units line may come before or after them.
      ordinal(6, [&](int32_t v) { FUnits = static_cast<TLMUnits>(v); });
      break;
    case dpkOrientation:
      ordinal(2, [&](int32_t v) { FOrientation = static_cast<TPrinterOrientation>(v); });
      break;
    case dpkZoomPercent:
      FZoomPercent = StrToIntA(value);
      break;
    case dpkZoomMode:
      ordinal(3, [&](int32_t v) { FZoomMode = static_cast<TLMZoomMode>(v); });
      break;
    case dpkPageWidth:
      // Taken as it stands, in the unit of the file.
      FPageWidth = LMFNumberToFloat(value);
      break;
    case dpkPageHeight:
      FPageHeight = LMFNumberToFloat(value);
      break;
    case dpkLeftMargin:
      FLeftMargin = LMFNumberToFloat(value);
      break;
    case dpkRightMargin:
      FRightMargin = LMFNumberToFloat(value);
      break;
    case dpkTopMargin:
      FTopMargin = LMFNumberToFloat(value);
      break;
    case dpkBottomMargin:
      FBottomMargin = LMFNumberToFloat(value);
      break;
    case dpkHeaderY:
      FHeaderY = LMFNumberToFloat(value);
      break;
    case dpkFooterY:
      FFooterY = LMFNumberToFloat(value);
      break;
    case dpkMirrorMargins:
      // Anything but exactly "0" switches the flag on, even an empty value. The writer itself only
      // produces "1".
      FMirrorMargins = value != "0";
      break;
    case dpkFacingPages:
      FFacingPages = value != "0";
      break;
    case dpkTitlePage:
      FTitlePage = value != "0";
      break;
    case dpkAuthor:
      FAuthor = LMFStringToUnicode(value, utf8);
      break;
    case dpkTitle:
      FTitle = LMFStringToUnicode(value, utf8);
      break;
    case dpkComments:
      FComments = LMFStringToUnicode(value, utf8);
      break;
  }
}

// ---- RTF ----

void TLMDocParameters::SaveToRTF(TStream& stream, bool saveAnsi) const {
  TLMAnsiString rtf;
  if (FOrientation == poLandscape) rtf += "\\landscape";
  // Appends a control word and its value in twips, 1440 to the inch: a width of 8.5 inches gives
  // "\paperw12240". No delimiter is needed, as the next backslash or brace ends the number.
  const auto word = [&](const char* name, TLMLength value) {
    rtf += name;
    rtf += IntToStrA(ToTwips(value));
  };
  word("\\paperw", FPageWidth);
  word("\\paperh", FPageHeight);
  word("\\margl", FLeftMargin);
  word("\\margr", FRightMargin);
  word("\\margt", FTopMargin);
  word("\\margb", FBottomMargin);
  // The page size and margins are always written, but these two only when they differ from the
  // default number.
  if (IsHeaderYStored()) word("\\headery", FHeaderY);
  if (IsFooterYStored()) word("\\footery", FFooterY);
  // The scale is written only in custom mode; in the other two the page or its width decides the
  // zoom, the same rule LMFLines follows.
  switch (FZoomMode) {
    case lmzmFullPage:
      rtf += "\\viewzk1";
      break;
    case lmzmPageWidth:
      rtf += "\\viewzk2";
      break;
    case lmzmCustom:
      rtf += "\\viewscale" + IntToStrA(FZoomPercent) + "\\viewzk0";
      break;
  }
  if (FFacingPages) rtf += "\\facingp";
  if (FTitlePage) rtf += "\\titlepg";
  if (FMirrorMargins) rtf += "\\margmirror";
  // The info group appears only if it will have content. Each text that is not empty gets its own
  // group inside, whose opening brace is in the table below and whose closing brace is added in
  // the loop.
  if (!FAuthor.empty() || !FTitle.empty() || !FComments.empty()) {
    rtf += "{\\info";
    const std::pair<const char*, const std::wstring*> info[] = {
        {"{\\author ", &FAuthor}, {"{\\title ", &FTitle}, {"{\\doccomm ", &FComments}};
    for (const auto& [group, text] : info)
      if (!text->empty()) rtf += group + RTFInfoText(*text, saveAnsi) + "}";
    rtf += "}";
  }
  WriteLMFLine(stream, rtf);
}

// ---- DocX ----

void TLMDocParameters::SaveOOXMLSectionProperties(TStream& stream) const {
  // Writes only the children of the section properties; the caller supplies the enclosing element.
  // The schema fixes their order: size, margins, then title page. Width and height go out as
  // stored, and landscape only adds the attribute without swapping them.
  TLMAnsiString x =
      "<w:pgSz" + Attr("w:w", ToTwips(FPageWidth)) + Attr("w:h", ToTwips(FPageHeight));
  if (FOrientation == poLandscape) x += " w:orient=\"landscape\"";
  x += "/><w:pgMar" + Attr("w:top", ToTwips(FTopMargin)) + Attr("w:right", ToTwips(FRightMargin)) +
       Attr("w:bottom", ToTwips(FBottomMargin)) + Attr("w:left", ToTwips(FLeftMargin)) +
       Attr("w:header", ToTwips(FHeaderY)) + Attr("w:footer", ToTwips(FFooterY)) +
       " w:gutter=\"0\"/>";
  if (FTitlePage) x += "<w:titlePg/>";
  WriteLMFText(stream, x);
}

void TLMDocParameters::SaveOOXMLDocumentSettings(TStream& stream) const {
  // The schema fixes the order here too: zoom, mirrored margins, then even and odd headers. The
  // percent is written in every zoom mode, while custom mode has no w:val.
  TLMAnsiString x = "<w:zoom";
  if (FZoomMode == lmzmFullPage) x += " w:val=\"fullPage\"";
  if (FZoomMode == lmzmPageWidth) x += " w:val=\"bestFit\"";
  x += Attr("w:percent", FZoomPercent) + "/>";
  if (FMirrorMargins) x += "<w:mirrorMargins/>";
  if (FFacingPages) x += "<w:evenAndOddHeaders/>";
  WriteLMFText(stream, x);
}

bool TLMDocParameters::HasOOXMLCoreProperties() const {
  // The same three tests as in SaveOOXMLCoreProperties, so false means that method would write
  // nothing. A new text property belongs in both.
  return !FAuthor.empty() || !FTitle.empty() || !FComments.empty();
}

void TLMDocParameters::SaveOOXMLCoreProperties(TStream& stream) const {
  if (!FAuthor.empty()) WriteElement(stream, "dc:creator", FAuthor);
  if (!FTitle.empty()) WriteElement(stream, "dc:title", FTitle);
  // Only the comments have their line breaks turned into escapes. That happens before WriteElement
  // escapes the markup characters.
  if (!FComments.empty()) WriteElement(stream, "dc:description", OOXMLEscapedCharacters(FComments));
}

}  // namespace lectara
