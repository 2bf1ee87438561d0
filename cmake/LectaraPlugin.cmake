# The deliverable lister plug-in DLL, our lister host and the sample document.
#
# The DLL is named Lectara.wlx64 in a 64-bit build and Lectara.wlx in a 32-bit one. It runs
# inside the host, where a trapped signed overflow would end the host, so it is always built
# from libraries compiled without the trap: directly when this build has the trap off, and
# otherwise by a nested build of the same sources with it off (in <build>/deliverable).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(LECTARA_DLL_SUFFIX .wlx64)
  set(LECTARA_DLL_BITS 64)
else()
  set(LECTARA_DLL_SUFFIX .wlx)
  set(LECTARA_DLL_BITS 32)
endif()
set(LECTARA_DLL_NAME Lectara${LECTARA_DLL_SUFFIX})

if(NOT LECTARA_TRAP_SIGNED_OVERFLOW)
  add_library(lectara_dll SHARED ${CMAKE_SOURCE_DIR}/plugin/Lectara.def)
  target_link_libraries(lectara_dll PRIVATE lectara_plugin)
  set_target_properties(lectara_dll PROPERTIES OUTPUT_NAME Lectara PREFIX ""
                        SUFFIX ${LECTARA_DLL_SUFFIX})
  # The version resource carries the project's version as four numbers (missing ones are 0).
  set(numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH}
      ${PROJECT_VERSION_TWEAK} 0 0 0 0)
  list(SUBLIST numbers 0 4 numbers)
  string(REPLACE ";" "," LECTARA_VERSION_NUMBERS "${numbers}")
  configure_file(${CMAKE_SOURCE_DIR}/plugin/package/Lectara.Version.rc.in
                 ${CMAKE_BINARY_DIR}/Lectara.Version.rc @ONLY)
  target_sources(lectara_dll PRIVATE ${CMAKE_BINARY_DIR}/Lectara.Version.rc)
  # __stdcall names stay undecorated on 32-bit: the .def names match the decorated symbols.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(lectara_dll PRIVATE -Wl,--enable-stdcall-fixup -Wl,--kill-at)
  endif()
  # The shipped file carries no debugging symbols.
  target_link_options(lectara_dll PRIVATE -s)
  set(LECTARA_DLL_FILE $<TARGET_FILE:lectara_dll>)
  set(LECTARA_DLL_TARGET lectara_dll)
else()
  include(ExternalProject)
  # The nested build's jobs: LECTARA_JOBS from the environment (as the scripts take it), or the
  # cores.
  if(DEFINED ENV{LECTARA_JOBS})
    set(LECTARA_JOBS $ENV{LECTARA_JOBS})
  else()
    cmake_host_system_information(RESULT LECTARA_JOBS QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  ExternalProject_Add(lectara_deliverable
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/deliverable
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DLECTARA_TRAP_SIGNED_OVERFLOW=OFF -DLECTARA_BUILD_TESTS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target lectara_dll -j ${LECTARA_JOBS}
    BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/deliverable/Lectara${LECTARA_DLL_SUFFIX}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
  set(LECTARA_DLL_FILE ${CMAKE_BINARY_DIR}/deliverable/Lectara${LECTARA_DLL_SUFFIX})
  set(LECTARA_DLL_TARGET lectara_deliverable)
endif()

# The lister host: a library the tests share, and the program.
add_library(lectara_listerhost STATIC ${CMAKE_SOURCE_DIR}/tools/ListerHost.cpp
            ${CMAKE_SOURCE_DIR}/tools/ListerHost.h)
target_include_directories(lectara_listerhost PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(lectara_listerhost PUBLIC user32 gdi32 kernel32)
# The print dialog's tests answer the system's dialog with the host's watcher.
if(TARGET platform_tests)
  target_link_libraries(platform_tests PRIVATE lectara_listerhost)
endif()
add_executable(lister-host ${CMAKE_SOURCE_DIR}/tools/lister-host.cpp)
target_link_libraries(lister-host PRIVATE lectara_listerhost)
target_link_options(lister-host PRIVATE -municode)

if(TARGET plugin_tests)
  target_link_libraries(plugin_tests PRIVATE lectara_listerhost psapi version)
  add_dependencies(plugin_tests ${LECTARA_DLL_TARGET})
  target_compile_definitions(plugin_tests PRIVATE LECTARA_PLUGIN_DLL="Z:${LECTARA_DLL_FILE}"
                             LECTARA_PLUGIN_DLL_NAME="${LECTARA_DLL_NAME}"
                             LECTARA_VERSION="${PROJECT_VERSION}")
  # The program the hyperlink tests register as a URL scheme's handler: it logs its runs.
  add_executable(link-handler WIN32 ${CMAKE_SOURCE_DIR}/tests/plugin/programs/LinkHandler.cpp)
  target_include_directories(link-handler PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_options(link-handler PRIVATE -municode)
  add_dependencies(plugin_tests link-handler)
  target_compile_definitions(plugin_tests PRIVATE
                             LECTARA_LINK_HANDLER="Z:$<TARGET_FILE:link-handler>")
  # Fake plug-ins that record how our lister host calls them: ANSI functions only, and W
  # functions without ListLoad.
  foreach(kind Ansi Wide)
    string(TOLOWER ${kind} lower)
    add_library(fake-${lower}-lister SHARED
                ${CMAKE_SOURCE_DIR}/tests/plugin/programs/FakeLister.cpp
                ${CMAKE_SOURCE_DIR}/tests/plugin/programs/FakeLister.${kind}.def)
    target_include_directories(fake-${lower}-lister PRIVATE ${CMAKE_SOURCE_DIR})
    set_target_properties(fake-${lower}-lister PROPERTIES PREFIX "")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      target_link_options(fake-${lower}-lister PRIVATE -Wl,--enable-stdcall-fixup -Wl,--kill-at)
    endif()
    add_dependencies(plugin_tests fake-${lower}-lister)
    string(TOUPPER ${kind} upper)
    target_compile_definitions(plugin_tests PRIVATE
                               LECTARA_FAKE_${upper}_LISTER="Z:$<TARGET_FILE:fake-${lower}-lister>")
  endforeach()
endif()

# The export and import tables of both DLLs, read on the build machine. The other bitness is
# built in the sibling folder (build/win64 and build/win32, as scripts/test.sh makes them: the
# 32-bit one without tests, so its DLL straight in the folder).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(other_dll ${CMAKE_BINARY_DIR}/../win32/Lectara.wlx)
else()
  set(other_dll ${CMAKE_BINARY_DIR}/../win64/deliverable/Lectara.wlx64)
endif()
set(LECTARA_OTHER_DLL_FILE ${other_dll} CACHE FILEPATH "The plug-in DLL of the other bitness")
find_program(LECTARA_OBJDUMP x86_64-w64-mingw32-objdump)
if(LECTARA_BUILD_TESTS AND LECTARA_OBJDUMP)
  add_test(NAME plugin_exports
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${LECTARA_OBJDUMP}
                   "-DDLLS=${LECTARA_DLL_FILE}|${LECTARA_OTHER_DLL_FILE}"
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckPluginExports.cmake)
endif()

if(TARGET plugin_tests)
  target_compile_definitions(plugin_tests PRIVATE
                             LECTARA_SAMPLES="Z:${CMAKE_SOURCE_DIR}/samples")
endif()

# The archive a user installs (scripts/package.sh builds both DLLs and then this target), and
# the test that packs it the same way from the DLLs just built, unpacks and checks it.
set(LECTARA_PACKAGE_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Where lectara_package writes the archive")
set(package_dlls "${LECTARA_DLL_FILE}|${LECTARA_OTHER_DLL_FILE}")
add_custom_target(lectara_package
  COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} "-DDLLS=${package_dlls}"
          -DSOURCE=${CMAKE_SOURCE_DIR} -DOUT=${LECTARA_PACKAGE_DIR}/Lectara-${PROJECT_VERSION}.zip
          -P ${CMAKE_SOURCE_DIR}/cmake/PackPlugin.cmake
  DEPENDS ${LECTARA_DLL_TARGET}
  VERBATIM)
find_program(LECTARA_UNZIP unzip)
if(LECTARA_BUILD_TESTS)
  add_test(NAME plugin_package
           COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} "-DDLLS=${package_dlls}"
                   -DSOURCE=${CMAKE_SOURCE_DIR} -DWORK=${CMAKE_BINARY_DIR}/package-test
                   -DUNZIP=${LECTARA_UNZIP} -P ${CMAKE_SOURCE_DIR}/cmake/CheckPluginPackage.cmake)
endif()

# The editor host: a library the editor's tests share, and the program.
add_library(lectara_editorhost STATIC ${CMAKE_SOURCE_DIR}/tools/EditorHost.cpp
            ${CMAKE_SOURCE_DIR}/tools/EditorHost.h ${CMAKE_SOURCE_DIR}/tools/KeyInput.h)
target_link_libraries(lectara_editorhost PUBLIC lectara_editor lectara_listerhost)
add_executable(editor-host ${CMAKE_SOURCE_DIR}/tools/editor-host.cpp)
target_link_libraries(editor-host PRIVATE lectara_editorhost)
target_link_options(editor-host PRIVATE -municode)
if(TARGET editor_tests)
  target_link_libraries(editor_tests PRIVATE lectara_editorhost)
  target_compile_definitions(editor_tests PRIVATE LECTARA_SAMPLES="Z:${CMAKE_SOURCE_DIR}/samples")
  add_dependencies(editor_tests editor-host)
  target_compile_definitions(editor_tests PRIVATE
                             LECTARA_EDITOR_HOST="Z:$<TARGET_FILE:editor-host>")
endif()

# The sample document, made through the engine's API (tests make it again and compare).
add_library(lectara_sample STATIC ${CMAKE_SOURCE_DIR}/tools/SampleDocument.cpp
            ${CMAKE_SOURCE_DIR}/tools/SampleDocument.h)
target_link_libraries(lectara_sample PUBLIC lectara_tables)
add_executable(make-sample ${CMAKE_SOURCE_DIR}/tools/make-sample.cpp)
target_link_libraries(make-sample PRIVATE lectara_sample lectara_rtfreader)
target_link_options(make-sample PRIVATE -municode)
if(TARGET plugin_tests)
  target_link_libraries(plugin_tests PRIVATE lectara_sample)
endif()

# Printing through a real printer: the DLL in the lister host prints to the CUPS queue
# "LectaraPDF" (scripts/test.sh sets it up), and poppler-utils read back the PDFs.
find_program(LECTARA_WINE wine)
if(LECTARA_BUILD_TESTS AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  find_program(LECTARA_PYTHON3_PRINT python3)
  add_test(NAME plugin_print_pdf
           COMMAND ${LECTARA_PYTHON3_PRINT} ${CMAKE_SOURCE_DIR}/tests/plugin/check_print_pdf.py
                   --wine "${LECTARA_WINE}" --host $<TARGET_FILE:lister-host>
                   --dll ${LECTARA_DLL_FILE} --sample ${CMAKE_SOURCE_DIR}/samples/sample.lmf
                   --work ${CMAKE_BINARY_DIR}/print-pdf
                   --make-sample $<TARGET_FILE:make-sample>)
  # The printing tests take turns at the queue, one after the other: their COST (seconds,
  # mostly the queue's) starts the first of them with the longest test programs.
  set_tests_properties(plugin_print_pdf PROPERTIES TIMEOUT 300 RESOURCE_LOCK pdf-queue COST 24)
  # A document as LibreOffice writes one, converted to LMF and printed: labels on their
  # baselines, a wide table fitted to the page, lost pictures, hairline boxes.
  add_test(NAME plugin_print_faults
           COMMAND ${LECTARA_PYTHON3_PRINT} ${CMAKE_SOURCE_DIR}/tests/plugin/check_print_faults.py
                   --wine "${LECTARA_WINE}" --host $<TARGET_FILE:lister-host>
                   --dll ${LECTARA_DLL_FILE} --make-sample $<TARGET_FILE:make-sample>
                   --fixture ${CMAKE_SOURCE_DIR}/tests/plugin/data/print-faults.rtf
                   --work ${CMAKE_BINARY_DIR}/print-faults)
  set_tests_properties(plugin_print_faults PROPERTIES TIMEOUT 300 RESOURCE_LOCK pdf-queue
                       COST 7)
  # An RTF document with its header and footer, printed by the RTF reader's test program.
  if(TARGET rtfreader_tests)
    add_test(NAME rtfreader_print_pdf
             COMMAND ${LECTARA_PYTHON3_PRINT} ${CMAKE_SOURCE_DIR}/tests/rtfreader/check_print_pdf.py
                     --wine "${LECTARA_WINE}" --tests $<TARGET_FILE:rtfreader_tests>)
    set_tests_properties(rtfreader_print_pdf PROPERTIES TIMEOUT 300 RESOURCE_LOCK pdf-queue
                         COST 5)
  endif()
endif()
