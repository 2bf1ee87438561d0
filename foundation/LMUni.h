// Unicode and code-page text: raw item text, conversions, and the Windows version flags.
#pragma once

namespace lectara {

// Read once at start-up; text display, measuring and formatting depend on them.
extern bool WindowsIsNT;
extern bool WindowsIsVistaOrLater;

}  // namespace lectara
