find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig)
# cpp-httplib ships no CMake config; its pkg-config file carries the compile definitions too.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
if(COURIER_DESKTOP)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
endif()
if(COURIER_TESTS)
  find_package(GTest REQUIRED)
endif()
if(COURIER_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The web view: litehtml lays out HTML and CSS (its parser is gumbo); duktape runs the scripts the
# app evaluates in a page and the page's own. Debian's duktape library is built without the
# execution-time check, so the engine is compiled here from the source that duktape-dev ships, with
# that check turned on: a script that runs past its budget is stopped instead of freezing the main
# loop.
find_package(litehtml REQUIRED)
# Debian's package gives its headers' folder to the static target only.
get_target_property(LITEHTML_INCLUDES litehtml-static INTERFACE_INCLUDE_DIRECTORIES)
set_target_properties(litehtml PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${LITEHTML_INCLUDES}"
  INTERFACE_COMPILE_DEFINITIONS LITEHTML_UTF8)
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
set(DUKTAPE_SOURCE_DIR /usr/share/duktape)
if(NOT EXISTS ${DUKTAPE_SOURCE_DIR}/duktape.c)
  message(FATAL_ERROR "duktape's source was not found in ${DUKTAPE_SOURCE_DIR}: install duktape-dev (scripts/setup)")
endif()
set(DUKTAPE_TIMED_DIR ${CMAKE_BINARY_DIR}/duktape)
# Each change below is made to text the engine's source is known to hold; a source that no longer
# holds it stops the configure rather than building an engine without the change.
function(duk_patch variable from to)
  string(FIND "${${variable}}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "duktape's source in ${DUKTAPE_SOURCE_DIR} has no '${from}' to change")
  endif()
  string(REPLACE "${from}" "${to}" patched "${${variable}}")
  set(${variable} "${patched}" PARENT_SCOPE)
endfunction()
file(READ ${DUKTAPE_SOURCE_DIR}/duk_config.h DUK_CONFIG)
duk_patch(DUK_CONFIG "#undef DUK_USE_EXEC_TIMEOUT_CHECK"
  "#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) courier_duktape_timed_out(udata)\n#ifdef __cplusplus\nextern \"C\"\n#endif\nint courier_duktape_timed_out(void* udata);")
duk_patch(DUK_CONFIG "#undef DUK_USE_INTERRUPT_COUNTER"
  "#define DUK_USE_INTERRUPT_COUNTER")
# A script stopped at its budget inside one of our native functions leaves it by an error; by
# setjmp/longjmp that would skip the C++ frames' destructors and leave what they build half made.
# Built as C++, the engine throws its errors as C++ exceptions, which unwind those frames.
duk_patch(DUK_CONFIG "#undef DUK_USE_CPP_EXCEPTIONS"
  "#define DUK_USE_CPP_EXCEPTIONS")
# The check runs every 4096 instructions rather than every 262144, so that a loop around a slow
# built-in (a long join) is still stopped close to its budget.
file(READ ${DUKTAPE_SOURCE_DIR}/duktape.c DUK_SOURCE)
duk_patch(DUK_SOURCE "#define DUK_HTHREAD_INTCTR_DEFAULT (256L * 1024L)"
  "#define DUK_HTHREAD_INTCTR_DEFAULT (4L * 1024L)")
# A failed allocation is retried after up to ten collections of the whole heap. Past its budget a
# run is refused every allocation until it ends, so those collections free nothing it may use: they
# only slow the stop, by ten collections at each allocation made on the way out (a recursion that
# catches its stop and recurses again made minutes of them). They are skipped then.
duk_patch(DUK_SOURCE "for (i = 0; i < DUK_HEAP_ALLOC_FAIL_MARKANDSWEEP_LIMIT; i++) {"
  "for (i = 0; i < DUK_HEAP_ALLOC_FAIL_MARKANDSWEEP_LIMIT && !courier_duktape_timed_out(heap->heap_udata); i++) {")
function(write_if_changed path content)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()
write_if_changed(${DUKTAPE_TIMED_DIR}/duk_config.h "${DUK_CONFIG}")
write_if_changed(${DUKTAPE_TIMED_DIR}/duktape.c "${DUK_SOURCE}")
configure_file(${DUKTAPE_SOURCE_DIR}/duktape.h ${DUKTAPE_TIMED_DIR}/duktape.h COPYONLY)
add_library(duktape_timed STATIC ${DUKTAPE_TIMED_DIR}/duktape.c)
# As C++ the engine is also sound under UBSan: for an object without a property table it finds the
# table's parts by adding offsets of zero to a null pointer, which C leaves undefined (clang's
# pointer-overflow check stopped the engine as it made its first heap) and C++ defines.
set_source_files_properties(${DUKTAPE_TIMED_DIR}/duktape.c PROPERTIES LANGUAGE CXX)
target_include_directories(duktape_timed SYSTEM PUBLIC ${DUKTAPE_TIMED_DIR})
target_compile_options(duktape_timed PRIVATE -w -O2 -fexceptions)
set_target_properties(duktape_timed PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(duktape_timed PUBLIC m)
