# One library per folder: every .cpp below it, found again whenever a file is added.
# A folder with no sources yet becomes an interface library so that dependents still configure.
function(courier_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;INCLUDES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    if(COURIER_PCH)
      target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${ARG_INCLUDES})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${ARG_INCLUDES})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Each folder under tests/ (but support/) is one test program and one ctest entry. A program that
# hangs is stopped after COURIER_TEST_TIMEOUT seconds; ctest then shows its output up to the test
# that hung.
function(courier_test_dirs)
  file(GLOB children RELATIVE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/*)
  foreach(child ${children})
    if(child STREQUAL "support" OR NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/${child})
      continue()
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${child}/*.cpp)
    if(NOT sources)
      continue()
    endif()
    add_executable(test_${child} ${sources})
    if(COURIER_PCH)
      target_precompile_headers(test_${child} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_test.h)
    endif()
    target_link_libraries(test_${child} PRIVATE courier_test_support GTest::gtest_main GTest::gmock)
    add_test(NAME ${child} COMMAND test_${child})
    set_tests_properties(${child} PROPERTIES
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1;COURIER_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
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
