# SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings, sanitizers and the helpers every folder uses to declare its targets.

add_compile_options(-Wall -Wextra)
if(KAZMO_WERROR)
  add_compile_options(-Werror)
endif()

# A tree built only to run the tests in (scripts/build with KAZMO_LEAN_BUILD,
# as CI does) leaves out what only a person at a debugger needs, which is
# most of what the compiler and the linker write. The defaults are the
# shipped build's.
#   KAZMO_DEBUG_INFO=lines   line tables in place of full debug information:
#                            every stack a sanitizer, valgrind or gdb prints
#                            still names its functions, files and lines
#   KAZMO_LINKER=lld         the linker -fuse-ld names (lld, gold, mold)
#   KAZMO_TEST_CODE_OPTIONS  compiler options of the code in tests/ and
#                            bench/ alone (-O1), after the build type's; the
#                            program's own code keeps the build type's, and
#                            so do the fuzz harnesses
set(KAZMO_DEBUG_INFO full CACHE STRING "Debug information: full, or lines (line tables only)")
set_property(CACHE KAZMO_DEBUG_INFO PROPERTY STRINGS full lines)
set(KAZMO_LINKER "" CACHE STRING "The linker to link with (-fuse-ld), empty for the compiler's own")
set(KAZMO_TEST_CODE_OPTIONS "" CACHE STRING "Compiler options of the tests' and benchmarks' code")
if(KAZMO_DEBUG_INFO STREQUAL "lines")
  # -g1 is gcc's level of line tables and clang's -gline-tables-only.
  foreach(config DEBUG RELWITHDEBINFO)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_${config}
           "${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
elseif(NOT KAZMO_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "KAZMO_DEBUG_INFO is full or lines, not '${KAZMO_DEBUG_INFO}'")
endif()
if(KAZMO_LINKER)
  add_link_options(-fuse-ld=${KAZMO_LINKER})
endif()

if(KAZMO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KAZMO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KAZMO_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # A sanitizer tree that builds the fuzz targets beside its tests optimises
  # a little, as the sanitizers advise: the fuzzers' runs and the tests go
  # faster, every check stays.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-O1)
  endif()
endif()

# GoogleTest and GoogleMock, which every test file takes, precompiled once
# in a tree (kazmo_test_pch) and used by every test executable.
set(KAZMO_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h>)
function(kazmo_use_test_pch name)
  if(NOT TARGET kazmo_test_pch)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/kazmo_test_pch.cpp
         CONTENT "// The precompiled headers of the tests.\n")
    add_library(kazmo_test_pch OBJECT ${PROJECT_BINARY_DIR}/kazmo_test_pch.cpp)
    # Qt's code-generation flags (-fPIC), which every test executable takes
    # with Qt, must be the header's too.
    target_link_libraries(kazmo_test_pch PRIVATE GTest::gtest GTest::gmock Qt6::Core)
    target_precompile_headers(kazmo_test_pch PRIVATE ${KAZMO_TEST_PCH_HEADERS})
  endif()
  target_precompile_headers(${name} REUSE_FROM kazmo_test_pch)
  target_link_libraries(${name} PRIVATE Qt6::Core)
endfunction()

# kazmo_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENVIRONMENT VAR=VALUE ...]
#            [RESOURCE_LOCK NAME] [NO_MAIN])
# A GoogleTest executable whose cases ctest lists one by one. Each case runs
# with the build tree's tools on hand through KAZMO_TOOLS_DIR. Without
# NO_MAIN it gets the shared test main (Qt offscreen). Cases of suites that
# share a RESOURCE_LOCK (a folder outside the scratch folders) never run at
# the same time.
function(kazmo_test name)
  cmake_parse_arguments(ARG "NO_MAIN" "RESOURCE_LOCK" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  kazmo_use_test_pch(${name})
  if(NOT ARG_NO_MAIN)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:kazmo_test_main>)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kazmo_test_support GTest::gtest GTest::gmock)
  # The variables are set by running each case through env(1): CMake's test
  # discovery loses the separators of a list-valued ENVIRONMENT property.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;KAZMO_TOOLS_DIR=${PROJECT_BINARY_DIR}/tools;${ARG_ENVIRONMENT}")
  set(properties TIMEOUT 600)
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES ${properties})
endfunction()

# kazmo_screen_test(NAME SOURCES a.cpp ... LIBS lib1 ... [ENVIRONMENT VAR=VALUE ...])
# A GoogleTest executable on a real X server: run_under_xvfb starts a
# virtual one of its own for it, and it runs as one ctest test, alone (real
# keys, clicks and focus are the whole server's). Its main is the screen
# tests' own (tests/support/screen_test_main.cpp); it runs in this folder of
# the build tree, where it keeps its screenshots. Skipped (77) only without
# Xvfb. Its waits are for what they need; the time bound is a fail-safe.
function(kazmo_screen_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:kazmo_screen_test_main>)
  kazmo_use_test_pch(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kazmo_screen_test_support GTest::gtest)
  add_test(NAME ${name}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/win/qt/run_under_xvfb $<TARGET_FILE:${name}>
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES
    RUN_SERIAL TRUE
    SKIP_RETURN_CODE 77
    TIMEOUT 1200
    LABELS screen)
  if(ARG_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()

# kazmo_fuzzer(NAME SOURCES a.cpp LIBS lib1): a libFuzzer target, built only
# with KAZMO_FUZZ, its seeds in tests/fuzz/corpus/NAME/. The target
# kazmo_fuzzers builds them all.
function(kazmo_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KAZMO_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # A harness is compiled as the program is, whatever the options of the
  # tests' code beside it: its coverage and speed are the fuzzer's.
  get_target_property(options ${name} COMPILE_OPTIONS)
  if(options AND KAZMO_TEST_CODE_OPTIONS)
    list(REMOVE_ITEM options ${KAZMO_TEST_CODE_OPTIONS})
    set_target_properties(${name} PROPERTIES COMPILE_OPTIONS "${options}")
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  # All fuzzers land in one folder, where scripts/test finds them.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzzers)
  set_property(GLOBAL APPEND PROPERTY KAZMO_FUZZERS ${name})
endfunction()
