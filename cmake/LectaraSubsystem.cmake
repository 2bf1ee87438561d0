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

# lectara_tests(<folder>): tests/<folder>/*.cpp become <folder>_tests.exe, run once
# under Wine (the cross-compiling emulator), with fixtures found beside the sources.
function(lectara_tests name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE lectara_${name} lectara_testmain)
  target_compile_definitions(${name}_tests PRIVATE
    LECTARA_TEST_DATA="Z:${CMAKE_SOURCE_DIR}/tests/${name}/data")
  add_test(NAME ${name} COMMAND ${name}_tests --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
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
