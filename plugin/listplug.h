// What the host file manager's lister interface fixes: its command, show-flag and search-flag
// values, its results, the high word that marks a percentage report, and the structure of the
// host's default parameters.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

namespace lectara {

// Commands of ListSendCommand.
inline constexpr int32_t lc_copy = 1;
inline constexpr int32_t lc_newparams = 2;
inline constexpr int32_t lc_selectall = 3;
inline constexpr int32_t lc_setpercent = 4;

// Show flags of ListLoadW and of command 2: only word wrap is read.
inline constexpr int32_t lcp_wraptext = 1;

// Search flags of ListSearchTextW; find-first is not used.
inline constexpr int32_t lcs_findfirst = 1;
inline constexpr int32_t lcs_matchcase = 2;
inline constexpr int32_t lcs_wholewords = 4;
inline constexpr int32_t lcs_backwards = 8;

// Results of commands, searches and printing.
inline constexpr int32_t LISTPLUGIN_OK = 0;
inline constexpr int32_t LISTPLUGIN_ERROR = 1;

// High word of the WM_COMMAND wParam that carries a scroll percentage to the host.
inline constexpr uint16_t itm_percent = 0xFFFE;

// What ListSetDefaultParams receives: the size of the structure as the host fills it, the
// host's interface version (low part and high part, so 2.12 is 12 and 2) and its settings
// file, an ANSI name.
struct ListDefaultParamStruct {
  int32_t size;
  uint32_t PluginInterfaceVersionLow;
  uint32_t PluginInterfaceVersionHi;
  char DefaultIniName[MAX_PATH];
};

}  // namespace lectara
