# Writes the archive a user installs by opening it in the file manager: both plug-in DLLs,
# pluginst.inf for the file manager's installer and readme.txt, side by side with no folders.
#   cmake -DVERSION=<version> -DDLLS="<dll>|<dll>" -DSOURCE=<source folder> -DOUT=<zip>
#         -P PackPlugin.cmake
cmake_minimum_required(VERSION 3.20)
string(REPLACE "|" ";" DLLS "${DLLS}")
set(names Lectara.wlx Lectara.wlx64 pluginst.inf readme.txt)
set(stage "${OUT}.files")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
foreach(dll IN LISTS DLLS)
  if(NOT EXISTS "${dll}")
    message(FATAL_ERROR "${dll} has not been built")
  endif()
  file(COPY "${dll}" DESTINATION "${stage}")
endforeach()
# The readme's title and its underline of "=", as long as the title.
set(TITLE "Lectara ${VERSION}")
string(LENGTH "${TITLE}" title_length)
string(REPEAT "=" ${title_length} TITLE_RULE)
# The file manager and its users read these on Windows: CR LF line ends.
foreach(text pluginst.inf readme.txt)
  configure_file("${SOURCE}/plugin/package/${text}.in" "${stage}/${text}" @ONLY
                 NEWLINE_STYLE CRLF)
endforeach()
foreach(name IN LISTS names)
  if(NOT EXISTS "${stage}/${name}")
    message(FATAL_ERROR "the archive needs ${name}")
  endif()
endforeach()
file(REMOVE "${OUT}")
# Packed from inside the folder, so the archive holds the bare names.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${OUT}" --format=zip ${names}
                WORKING_DIRECTORY "${stage}" RESULT_VARIABLE rc)
file(REMOVE_RECURSE "${stage}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot write ${OUT}")
endif()
message(STATUS "${OUT}")
