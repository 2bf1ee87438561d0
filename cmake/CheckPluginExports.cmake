# Reads the export and import tables of plug-in DLLs on the build machine and fails unless
# each exports exactly the eleven lister entry points by undecorated name (the W functions,
# their ANSI twins and ListSetDefaultParams) and imports only system DLLs (no run-time DLL of
# the compiler).
#   cmake -DOBJDUMP=<objdump> -DDLLS="<dll>|<dll>" -P CheckPluginExports.cmake
cmake_minimum_required(VERSION 3.20)
set(expected ListCloseWindow ListGetDetectString ListGetDetectStringW ListLoad ListLoadW
    ListPrint ListPrintW ListSearchText ListSearchTextW ListSendCommand ListSetDefaultParams)
set(system_dlls advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msimg32.dll
    msvcrt.dll ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll
    usp10.dll windowscodecs.dll winspool.drv version.dll)
string(REPLACE "|" ";" DLLS "${DLLS}")
foreach(dll IN LISTS DLLS)
  if(NOT EXISTS "${dll}")
    message(FATAL_ERROR "${dll} has not been built")
  endif()
  execute_process(COMMAND ${OBJDUMP} -p "${dll}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot read ${dll}")
  endif()
  # Export names: the lines after "[Ordinal/Name Pointer] Table" up to the first blank line.
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)+" table "${dump}")
  # Square brackets would confuse list handling: drop them, then take "<ordinal> <name>".
  string(REPLACE "[" "" table "${table}")
  string(REPLACE "]" "" table "${table}")
  string(REGEX MATCHALL "\n[ \t]*[0-9]+ [^\n]+" entries "${table}")
  set(names "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\n[ \t]*[0-9]+ " "" name "${entry}")
    list(APPEND names "${name}")
  endforeach()
  list(SORT names)
  if(NOT names STREQUAL expected)
    message(FATAL_ERROR "${dll} exports [${names}], expected [${expected}]")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(import IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: " "" name "${import}")
    string(TOLOWER "${name}" lower)
    if(NOT lower IN_LIST system_dlls AND NOT lower MATCHES "^api-ms-win-")
      message(FATAL_ERROR "${dll} imports ${name}, which is not a system DLL")
    endif()
  endforeach()
  message(STATUS "${dll}: exports [${names}], imports only system DLLs")
endforeach()
