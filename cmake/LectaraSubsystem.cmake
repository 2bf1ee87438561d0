# One static library per subsystem folder, and one test executable per subsystem.
# Sources are picked up from the folder, so adding a unit needs no build edit.

# lectara_subsystem(<folder> [<lower folders it links>...])
function(lectara_subsystem name)
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.h)
  add_library(lectara_${name} STATIC ${sources})
  target_include_directories(lectara_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  # A static library drops resources (nothing refers to them), so a folder's resource
  # scripts are compiled into each executable or DLL that links the folder.
  file(GLOB resources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.rc)
  if(resources)
    target_sources(lectara_${name} INTERFACE ${resources})
  endif()
  foreach(dep IN LISTS ARGN)
    target_link_libraries(lectara_${name} PUBLIC lectara_${dep})
  endforeach()
endfunction()

# lectara_tests(<folder> [SHARDS <n>] [COST <seconds>]): tests/<folder>/*.cpp become
# <folder>_tests.exe, run under Wine (scripts/wine-run.sh, in a Wine slot of its own when ctest
# allots one), with fixtures found beside the sources. A long program runs as <n> ctest tests
# <folder>-1 .. <folder>-<n>, each a GoogleTest shard, so that ctest spreads it over the cores;
# COST (its seconds on one core) makes ctest start the longest first. The ctest names go to
# LECTARA_TESTS_<folder>.
function(lectara_tests name)
  cmake_parse_arguments(arg "" "SHARDS;COST" "" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE lectara_${name} lectara_testmain)
  target_compile_definitions(${name}_tests PRIVATE
    LECTARA_TEST_DATA="Z:${CMAKE_SOURCE_DIR}/tests/${name}/data")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set_target_properties(${name}_tests PROPERTIES CROSSCOMPILING_EMULATOR
      "${CMAKE_SOURCE_DIR}/scripts/wine-run.sh;${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
  if(NOT arg_SHARDS)
    set(arg_SHARDS 1)
  endif()
  if(NOT arg_COST)
    set(arg_COST 1)
  endif()
  math(EXPR shard_cost "${arg_COST} / ${arg_SHARDS}")
  set(names "")
  if(arg_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name}_tests --gtest_brief=1)
    list(APPEND names ${name})
  else()
    foreach(shard RANGE 1 ${arg_SHARDS})
      math(EXPR index "${shard} - 1")
      add_test(NAME ${name}-${shard} COMMAND ${name}_tests --gtest_brief=1)
      set_tests_properties(${name}-${shard} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND names ${name}-${shard})
    endforeach()
  endif()
  set_tests_properties(${names} PROPERTIES TIMEOUT 900 RESOURCE_GROUPS wine:1 COST ${shard_cost})
  set(LECTARA_TESTS_${name} ${names} PARENT_SCOPE)
endfunction()

# lectara_check_layers(<folders in layer order>...): a build step that fails when a folder's
# source includes a header of a folder above it. It runs again whenever a source changes.
function(lectara_check_layers)
  set(sources "")
  foreach(layer IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${layer}/*.h ${CMAKE_SOURCE_DIR}/${layer}/*.hpp
         ${CMAKE_SOURCE_DIR}/${layer}/*.cpp ${CMAKE_SOURCE_DIR}/${layer}/*.c
         ${CMAKE_SOURCE_DIR}/${layer}/*.rc ${CMAKE_SOURCE_DIR}/${layer}/*.inc)
    list(APPEND sources ${found})
  endforeach()
  list(JOIN ARGN "|" order)
  set(stamp ${CMAKE_BINARY_DIR}/layers-checked.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} "-DLAYERS=${order}" -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that no folder includes a folder above it"
    VERBATIM)
  add_custom_target(lectara_layers ALL DEPENDS ${stamp})
endfunction()
