# Reads the #include lines of every subsystem folder's sources and fails when one names a
# header of a folder later in the layer order: a folder may include only itself and the folders
# below it. Folders outside the order (tests, tools, bench) are not read.
#   cmake -DROOT=<source folder> -DLAYERS="<lowest>|...|<highest>" [-DSTAMP=<file>]
#         -P CheckLayers.cmake
# STAMP is written when every include keeps to the order, so a build step runs again only
# when a source changes.
cmake_minimum_required(VERSION 3.20)
string(REPLACE "|" ";" LAYERS "${LAYERS}")
set(faults "")
set(rank 0)
foreach(layer IN LISTS LAYERS)
  # A folder's own rank and every lower one are allowed; everything after it is not.
  list(SUBLIST LAYERS 0 ${rank} lower)
  math(EXPR rank "${rank} + 1")
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
       "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.hpp" "${ROOT}/${layer}/*.cpp"
       "${ROOT}/${layer}/*.c" "${ROOT}/${layer}/*.rc" "${ROOT}/${layer}/*.inc")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component(dir "${source}" DIRECTORY)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" name
             "${line}")
      # A quoted name is looked up beside the including file first, then from the source
      # folder; either way what counts is the top folder the header lies in.
      set(target "")
      if(line MATCHES "include[ \t]*\"" AND EXISTS "${dir}/${name}")
        get_filename_component(target "${dir}/${name}" ABSOLUTE)
        file(RELATIVE_PATH target "${ROOT}" "${target}")
      else()
        get_filename_component(target "${ROOT}/${name}" ABSOLUTE)
        file(RELATIVE_PATH target "${ROOT}" "${target}")
      endif()
      string(REGEX REPLACE "/.*$" "" top "${target}")
      if(top STREQUAL target OR top STREQUAL ".." OR top STREQUAL layer OR top IN_LIST lower)
        continue()
      endif()
      if(top IN_LIST LAYERS)
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        list(APPEND faults "  ${shown} includes ${name} (${layer}/ is below ${top}/)")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" faults)
  message(FATAL_ERROR "A layer includes a layer above it (order: ${LAYERS}):\n${faults}\n"
                      "Declare the small interface the lower layer needs and let the upper one "
                      "implement it.")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
