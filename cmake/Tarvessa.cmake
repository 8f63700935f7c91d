# Project-wide compile settings, carried by one INTERFACE target that every
# target links privately.
add_library(tarvessa_settings INTERFACE)
target_compile_features(tarvessa_settings INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(tarvessa_settings INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  $<$<BOOL:${TARVESSA_WERROR}>:-Werror>)
target_compile_definitions(tarvessa_settings INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_KEYWORDS)
option(TARVESSA_WERROR "Treat warnings as errors" OFF)

# Sanitizers for a build folder of its own (./dev test builds the bank and
# simulator tests with "address,undefined" in build-asan); any report stops
# the program. TARVESSA_FUZZ adds libFuzzer's instrumentation (clang only)
# and the fuzz targets of tests/fuzz (./dev fuzz).
set(TARVESSA_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
option(TARVESSA_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(TARVESSA_SANITIZE)
  target_compile_options(tarvessa_settings INTERFACE
    -fsanitize=${TARVESSA_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(tarvessa_settings INTERFACE -fsanitize=${TARVESSA_SANITIZE})
endif()
if(TARVESSA_FUZZ)
  target_compile_options(tarvessa_settings INTERFACE -fsanitize=fuzzer-no-link)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# tarvessa_add_test(NAME name SOURCES a.cpp ... [LIBS lib ...] [LABELS l ...] [GUI])
# Every test runs with a fixed locale and a time-out; GUI tests on Qt's
# offscreen platform. The runner is GoogleTest with a Qt application main.
function(tarvessa_add_test)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE tarvessa_settings testsupport ${T_LIBS}
    GTest::gtest Qt6::Test)
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE testsupport_gui_main)
    list(APPEND T_LABELS gui)
  else()
    target_link_libraries(${T_NAME} PRIVATE testsupport_core_main)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=Asia/Shanghai;TARVESSA_SOURCE_DIR=${PROJECT_SOURCE_DIR};TARVESSA_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
