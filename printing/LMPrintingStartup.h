// The printing layer's start-up order: the layout layer's steps with the note item kinds put
// in place.
#pragma once

#include "foundation/LMStartup.h"

namespace lectara {

// Registered right after the page fields: sidenotes and text boxes (-206, -207), then
// footnotes, endnotes and note references (-204, -203, -205).
inline constexpr const char* LMStepSidenoteItemClasses = "sidenote item classes";
inline constexpr const char* LMStepNoteItemClasses = "note item classes";
// Plain text learns to write the endnotes after the text.
inline constexpr const char* LMStepEndnoteText = "endnotes in plain text";
// Then page-number and page-count fields learn to ask the printable copy they print on.
inline constexpr const char* LMStepPrintPageInfo = "printed page numbers";

TLMStartupSteps PrintingStartupSteps();

}  // namespace lectara
