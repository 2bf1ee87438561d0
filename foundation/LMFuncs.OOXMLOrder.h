// WordprocessingML children in the order the standard's sequences give them, for writers
// whose elements come from several places (the table and cell properties, their borders).
#pragma once

#include <span>
#include <string_view>

#include "foundation/LMTypes.h"

namespace lectara {

// Reorders a run of sibling elements (prefix "w:") by the rank of each name in Order;
// elements it does not name keep their order after the named ones.
TLMAnsiString OrderOOXMLChildrenBy(std::string_view Children,
                                   std::span<const std::string_view> Order);

// The sequences of table properties, cell properties and table or cell borders.
inline constexpr std::string_view OOXMLTablePropertiesOrder[] = {
    "tblStyle", "tblpPr",     "tblOverlap", "bidiVisual", "tblStyleRowBandSize",
    "tblStyleColBandSize",    "tblW",       "jc",         "tblCellSpacing",
    "tblInd",   "tblBorders", "shd",        "tblLayout",  "tblCellMar",
    "tblLook",  "tblCaption", "tblDescription"};
inline constexpr std::string_view OOXMLCellPropertiesOrder[] = {
    "cnfStyle",  "tcW",   "gridSpan", "hMerge",        "vMerge",    "tcBorders", "shd",
    "noWrap",    "tcMar", "textDirection", "tcFitText", "vAlign", "hideMark"};
// The sequence of run properties.
inline constexpr std::string_view OOXMLRunPropertiesOrder[] = {
    "rStyle", "rFonts", "b", "bCs", "i", "iCs", "caps", "smallCaps", "strike", "dstrike",
    "outline", "shadow", "emboss", "imprint", "noProof", "snapToGrid", "vanish", "webHidden",
    "color", "spacing", "w", "kern", "position", "sz", "szCs", "highlight", "u", "effect",
    "bdr", "shd", "fitText", "vertAlign", "rtl", "cs", "em", "lang", "eastAsianLayout",
    "specVanish", "oMath"};
inline constexpr std::string_view OOXMLBordersOrder[] = {
    "top", "left", "start", "bottom", "right", "end", "insideH", "insideV", "tl2br", "tr2bl"};

}  // namespace lectara
