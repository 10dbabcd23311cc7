# Warnings, sanitizers and the helpers every folder uses to declare its targets.

add_compile_options(-Wall -Wextra)
if(KAZMO_WERROR)
  add_compile_options(-Werror)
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
endif()

# kazmo_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENVIRONMENT VAR=VALUE ...] [NO_MAIN])
# A GoogleTest executable whose cases ctest lists one by one. Each case runs
# with the build tree's tools on hand through KAZMO_TOOLS_DIR. Without
# NO_MAIN it gets the shared test main (Qt offscreen).
function(kazmo_test name)
  cmake_parse_arguments(ARG "NO_MAIN" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(NOT ARG_NO_MAIN)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:kazmo_test_main>)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kazmo_test_support GTest::gtest GTest::gmock)
  # The variables are set by running each case through env(1): CMake's test
  # discovery loses the separators of a list-valued ENVIRONMENT property.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;KAZMO_TOOLS_DIR=${PROJECT_BINARY_DIR}/tools;${ARG_ENVIRONMENT}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 600)
endfunction()

# kazmo_fuzzer(NAME SOURCES a.cpp LIBS lib1): a libFuzzer target, built only
# with KAZMO_FUZZ.
function(kazmo_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KAZMO_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY KAZMO_FUZZERS ${name})
endfunction()
