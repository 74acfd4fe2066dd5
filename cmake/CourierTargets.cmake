# Every target shares one precompiled header per kind: the libraries the one made for
# platform_foundation, the test programs the one made for the core of the test host.
function(courier_precompile target owner header)
  if(NOT COURIER_PCH)
    return()
  endif()
  if(target STREQUAL owner)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/${header})
  else()
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# One library per folder: every .cpp below it, found again whenever a file is added.
# A folder with no sources yet becomes an interface library so that dependents still configure.
function(courier_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;INCLUDES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    courier_precompile(${name} platform_foundation pch.h)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${ARG_INCLUDES})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${ARG_INCLUDES})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The test host (tests/support) in two parts. Its core (processes on a virtual clock, the loopback
# server, the scripted HTTP client) needs no app, so that the platform's and the servers' tests
# build without it (as the thread sanitizer build does); the rest drives the whole app.
set(COURIER_TEST_CORE_SOURCES TestProcess.cpp LoopbackServer.cpp ScriptedHttpClient.cpp RawServer.cpp)
# Test folders that link the core alone.
set(COURIER_CORE_TEST_DIRS platform net sandbox)

function(courier_test_host)
  set(core ${COURIER_TEST_CORE_SOURCES})
  list(TRANSFORM core PREPEND ${CMAKE_SOURCE_DIR}/tests/support/)
  add_library(courier_test_core STATIC ${core})
  courier_precompile(courier_test_core courier_test_core pch_test.h)
  target_include_directories(courier_test_core PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(courier_test_core PUBLIC platform_foundation platform_net platform_services
    PkgConfig::HTTPLIB GTest::gtest GTest::gmock)

  file(GLOB rest CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  list(REMOVE_ITEM rest ${core})
  add_library(courier_test_support STATIC ${rest})
  courier_precompile(courier_test_support courier_test_core pch_test.h)
  target_link_libraries(courier_test_support PUBLIC courier_test_core courier_app platform_render courier_sandbox_lib)
endfunction()

# Test suites whose tests each play a whole program run or a whole tour, seconds apiece: each of
# their tests is a ctest entry of its own, started ahead of the rest, so that ctest runs the long ones
# side by side from the start instead of leaving one to run alone at the end.
set(COURIER_SEPARATE_SUITES HeadlessRun HeadlessHost InServiceTour)
# A program run spends most of its time waiting on its script's wall-clock steps, using about a
# fifth of a core; every other entry keeps a core busy. So each of those counts as this many of
# ctest's processors and a program run as one: scripts/test gives ctest that many per core (and sets
# this), and several program runs then wait side by side where one busy entry would run.
set(COURIER_BUSY_TEST_PROCESSORS 3 CACHE STRING "ctest processors a test that keeps a core busy counts as")

# Each folder under tests/ (but support/) is one test program and one ctest entry (and one per test
# of the suites above); COURIER_TEST_DIRS, when set, names the ones to build. A program that hangs is
# stopped after COURIER_TEST_TIMEOUT seconds; ctest then shows its output up to the test that hung.
function(courier_test_dirs)
  file(GLOB children RELATIVE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/*)
  foreach(child ${children})
    if(child STREQUAL "support" OR NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/${child})
      continue()
    endif()
    if(COURIER_TEST_DIRS AND NOT child IN_LIST COURIER_TEST_DIRS)
      continue()
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${child}/*.cpp)
    if(NOT sources)
      continue()
    endif()
    add_executable(test_${child} ${sources})
    courier_precompile(test_${child} courier_test_core pch_test.h)
    if(child IN_LIST COURIER_CORE_TEST_DIRS)
      target_link_libraries(test_${child} PRIVATE courier_test_core courier_sandbox_lib GTest::gtest_main)
    else()
      target_link_libraries(test_${child} PRIVATE courier_test_support GTest::gtest_main)
    endif()
    set(entries ${child})
    set(rest_filter "")
    foreach(source ${sources})
      file(STRINGS ${source} lines REGEX "^TEST(_F)?\\(")
      foreach(line ${lines})
        if(line MATCHES "^TEST(_F)?\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)\\)" AND CMAKE_MATCH_2 IN_LIST COURIER_SEPARATE_SUITES)
          set(name ${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
          add_test(NAME ${child}.${name} COMMAND test_${child} --gtest_filter=${name})
          set_tests_properties(${child}.${name} PROPERTIES COST 100 PROCESSORS 1)
          list(APPEND entries ${child}.${name})
          string(APPEND rest_filter ":${name}")
          # A test added to the file then gets its entry at the next build.
          set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        endif()
      endforeach()
    endforeach()
    if(rest_filter)
      string(SUBSTRING "${rest_filter}" 1 -1 rest_filter)
      add_test(NAME ${child} COMMAND test_${child} --gtest_filter=-${rest_filter})
    else()
      add_test(NAME ${child} COMMAND test_${child})
    endif()
    set_tests_properties(${child} PROPERTIES PROCESSORS ${COURIER_BUSY_TEST_PROCESSORS})
    set_tests_properties(${entries} PROPERTIES
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1;TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1;COURIER_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      TIMEOUT ${COURIER_TEST_TIMEOUT})
  endforeach()
endfunction()

# Each bench/*.cpp is its own Google Benchmark program, run by hand.
function(courier_benchmarks)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(source ${sources})
    get_filename_component(stem ${source} NAME_WE)
    add_executable(bench_${stem} ${source})
    target_link_libraries(bench_${stem} PRIVATE courier_test_support benchmark::benchmark_main)
  endforeach()
endfunction()
