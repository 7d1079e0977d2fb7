# One folder is one static library named after its path (platform_win, orbisnap_core),
# with its tests in <folder>/tests built into one executable <name>_tests.

# Unity builds: with SUITE_UNITY_BATCH above 1 the sources of a library are compiled that many at a
# time, as one unit that includes them, so that the headers they share are read once per batch
# instead of once per file: orbisnap/core in batches of 8 takes 41 instead of 77 processor-seconds.
# A name local to one source (an anonymous namespace's helper, a static function, a file-scope
# constant or type, a macro left defined) then meets its neighbours'; scripts/check-unity, run by
# scripts/test, fails on two such names in one library whichever batches they fall into.
set(SUITE_UNITY_BATCH 8 CACHE STRING "Sources of a library compiled as one unit (0 or 1: none)")
# The libraries edited most, in batches of half that size: an edit to one of their sources
# recompiles 4 sources instead of 8 (orbisnap/core: 4.7 instead of 8.4 processor-seconds), for about
# one more second of a clean build per extra batch.
set(SUITE_UNITY_HALF_BATCH orbisnap_core CACHE INTERNAL "")

# suite_unity_build(<target> [<source>...]): <target> is built in batches; the sources named stay
# out and are compiled alone. A file that clashes with a neighbour in its batch (the same name in
# an anonymous namespace or a static function, a macro or a using-directive that changes the next
# file) is named here, through the NOT_IN_UNITY argument of suite_library and suite_module.
function(suite_unity_build target)
  if(SUITE_UNITY_BATCH GREATER 1)
    set(batch ${SUITE_UNITY_BATCH})
    if(target IN_LIST SUITE_UNITY_HALF_BATCH AND batch GREATER 3)
      math(EXPR batch "${batch} / 2")
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    if(ARGN)
      set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endif()
endfunction()

# The standard headers most sources include, precompiled once per library or module of at least
# SUITE_PCH_MIN_UNITS compile units (suite_standard_headers). They are most of what a unit of the
# platform layer parses: a source of platform/mfc took 1.35 seconds at -O0 alone and 0.55 with them
# precompiled, whose header cost 1.15 seconds once.
set(SUITE_PCH_HEADERS <algorithm> <cmath> <cstdint> <cstring> <functional> <map> <memory> <string>
  <vector> CACHE INTERNAL "")
set(SUITE_PCH_MIN_UNITS 3 CACHE INTERNAL "")

# suite_standard_headers(<target>): <target> includes the precompiled standard headers when it has
# enough compile units (a unity batch is one unit) to pay for building them.
function(suite_standard_headers target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  get_target_property(unity ${target} UNITY_BUILD)
  set(units 0)
  set(batched 0)
  foreach(source ${sources})
    get_source_file_property(alone ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(unity AND NOT alone)
      math(EXPR batched "${batched} + 1")
    else()
      math(EXPR units "${units} + 1")
    endif()
  endforeach()
  if(batched GREATER 0)
    get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
    math(EXPR units "${units} + (${batched} + ${batch} - 1) / ${batch}")
  endif()
  if(units GREATER_EQUAL SUITE_PCH_MIN_UNITS)
    foreach(header ${SUITE_PCH_HEADERS})
      target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
  endif()
endfunction()

# The libraries that hold the stitching tests' hot loops (window correlation, recursive filters,
# corner responses), compiled at -O2 under the sanitizers too. orbisnap_numeric at -O2 costs about
# 12 more processor-seconds to compile and saves about 90 of the 430 that the stitching and kernel
# tests take. orbisnap_stitch and orbisnap_pyramid at -O2 cost 16 more and saved about as much.
# With clang 16, whose -O1 does more, -O2 costs no measurable compile time and saves about 15 of
# 240 processor-seconds of the slowest tests.
set(SUITE_HOT_LIBRARIES orbisnap_numeric CACHE INTERNAL "")
# The libraries whose code the tests run long enough for optimisation to pay, kept at the build's
# -O1 under the sanitizers. Every other library and module is compiled at -O0 there: a unit of the
# platform layer takes half the compile time at -O0 (6.4 against 12.8 seconds for the largest),
# and its tests spend little time in it. The stitching engine's libraries at -O0 made the stitching
# and kernel tests run half as long again, more than their compile saves; the kernel and the mosaic
# above them cost the tests nothing measurable at -O0.
set(SUITE_OPTIMISED_LIBRARIES orbisnap_core orbisnap_image orbisnap_image_test_support
  orbisnap_int_tables orbisnap_kernel_test_support orbisnap_mosaic_test_support orbisnap_pyramid
  orbisnap_rendering_data orbisnap_scene orbisnap_stitch orbisnap_stitch_fakes
  orbisnap_stitch_test_support CACHE INTERNAL "")

# suite_library(<name> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...] [INCLUDE_ROOT <dir>]
#               [NOT_IN_UNITY <source>...] [NO_UNITY])
# Public headers live in <folder>/include when the folder has one, else in the folder itself. With
# INCLUDE_ROOT they are included by their path below that directory instead ("core/CtvString.h"
# from orbisnap/), so that an include line names the library it reaches. NOT_IN_UNITY: the sources
# that cannot join a unity batch (suite_unity_build). NO_UNITY: every source is its own unit, for a
# library that shared modules link piecewise: a module takes in only the objects it calls, and a
# batch would bring in its neighbours' globals as a second copy beside the program's.
function(suite_library name)
  cmake_parse_arguments(ARG "NO_UNITY" "INCLUDE_ROOT" "SOURCES;DEPENDS;PRIVATE_DEPENDS;NOT_IN_UNITY" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(NOT ARG_NO_UNITY)
    suite_unity_build(${name} ${ARG_NOT_IN_UNITY})
  endif()
  suite_standard_headers(${name})
  if(ARG_INCLUDE_ROOT)
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE_ROOT})
  elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  else()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  suite_warnings(${name})
  suite_library_optimisation(${name})
endfunction()

# suite_library_optimisation(<name>): the sanitizer build's optimisation level of a library or
# module: -O2 for the hot ones, the build's -O1 for the optimised ones, -O0 for the rest.
function(suite_library_optimisation name)
  if(NOT (SUITE_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo"))
    return()
  endif()
  if(name IN_LIST SUITE_HOT_LIBRARIES)
    target_compile_options(${name} PRIVATE -O2)
  elseif(NOT name IN_LIST SUITE_OPTIMISED_LIBRARIES)
    target_compile_options(${name} PRIVATE -O0)
  endif()
endfunction()

# suite_hot_sources(<target> <source>...): the sources of a library left at -O0 (above) whose code
# the tests still run long enough for optimisation to pay, compiled alone at the build's -O1 under
# the sanitizers: outside the unity batches and the precompiled header, both made at -O0 for the
# rest of the library. Elsewhere they build as the library's other sources.
function(suite_hot_sources target)
  if(NOT (SUITE_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo"))
    return()
  endif()
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_OPTIONS -O1 SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# suite_tests(<name> SOURCES ... [DEPENDS ...] [LIBRARY <library>]): the test executable of library
# <name>. LIBRARY names the library it links instead, when the folder's tests test one built on it.
function(suite_tests name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LIBRARY" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_LIBRARY)
    set(ARG_LIBRARY ${name})
  endif()
  add_executable(${name}_tests ${ARG_SOURCES})
  # Each library after the ones that need it, so that a link line names no library twice.
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPENDS} ${ARG_LIBRARY} GTest::gtest_main GTest::gtest
                                              Threads::Threads)
  suite_warnings(${name}_tests)
  suite_test_build_settings(${name}_tests)
  # The suite's settings (registry, profile files) go to a folder of the build, never to the user's
  # own.
  suite_discover_tests(${name}_tests
    SUITE_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR} HALVO_CONFIG_DIR=${CMAKE_BINARY_DIR}/test-config)
endfunction()

# suite_test_build_settings(<target>): what makes a test program cheap to build. Its sources are
# compiled in unity batches like a library's. Every unit of it includes the test framework, whose
# header is precompiled once for all test programs (suite_test_pch), as they share its flags. Under
# the sanitizers the test sources are built without optimisation: they are compiled once and run
# little code of their own (the libraries they test, and the test support libraries with the
# heavy helpers, keep the build's level). A test unit took half the processor time at -O0 that it
# took at -Og (23 against 47 seconds for the largest), and the test units were 40% of the build.
function(suite_test_build_settings target)
  suite_unity_build(${target})
  if(NOT TARGET suite_test_pch)
    # The program that holds the shared header: built with the test programs' settings.
    set(source ${CMAKE_BINARY_DIR}/suite_test_pch.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "int main() { return 0; }\n")
    endif()
    add_executable(suite_test_pch ${source})
    target_link_libraries(suite_test_pch PRIVATE GTest::gtest Threads::Threads)
    suite_warnings(suite_test_pch)
    target_precompile_headers(suite_test_pch PRIVATE <gtest/gtest.h>)
    suite_test_optimisation(suite_test_pch)
  endif()
  target_precompile_headers(${target} REUSE_FROM suite_test_pch)
  suite_test_optimisation(${target})
endfunction()

function(suite_test_optimisation target)
  if(SUITE_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# The tests that run longest under the sanitizers (scripts/ci-time lists the slowest), as regular
# expressions on "Suite.Test" names. Each is a ctest test of its own, with a high COST: a run on
# few cores starts them first, so that they do not end up alone at the end of the run. The manual
# stitching road runs on the small scene, a few seconds a case, and stays with its suite.
set(SUITE_LONG_TESTS
  "^AutoStitch(MainRoad|Threads|Cancel|Lens|Trust)[.]"
  "^Calibrat(eDistortion|ionThroughTheLens)[.]"
  "^StitchAll[.]Cancelled"
  "^TextureCodec[.]TruncatedOrAltered"
  "^PublishJob[.]"
  "^KernelSetAutoStitch[.]"
  "^HvDlgRunner"
  "^(ShellServer|DibToBitmap)[.]"
  "^(ObjectReaders|ProjectReaders|FolderReader)[.]CutFiles"
  "^DesktopThumbnailer[.]"
  "^WizardRoad[.]"
  CACHE INTERNAL "")

# The cases that need a process of their own, because they count on its fresh state (the current
# folder, which a file dialog of an earlier case moves into a folder since removed; a library's
# sticky error; the GL driver's dynamic thread storage, which the leak checker's scan at exit
# misreads in a process that ran many threaded cases after it), in the same form. Each runs alone,
# as a test of its own.
set(SUITE_SEPARATE_TESTS
  "^CFileDialog[.]"
  "^FileDialog[.]"
  "^MovieFiles[.]"
  "^TileDefinition[.]"
  "^GLWidgets[.]"
  CACHE INTERNAL "")

# How many cases one ctest test runs, in whole suites, in one process (cmake/SuiteAddTests.cmake).
# A test process costs 0.15-0.2 s before it runs anything; one process per suite spent about 100 of
# 590 test-seconds on that. 40 cases make tests of a few seconds, short enough for a run on many
# cores to share them out. A program whose cases take seconds each sets a smaller number on its
# test target (property SUITE_TEST_GROUP): forty of them made a test of two minutes, which a run on
# two cores waited for at its end.
set(SUITE_TEST_GROUP 40 CACHE INTERNAL "")

# suite_discover_tests(<target> <name>=<value>...): the tests of <target>, found when ctest runs
# (listing them at build time would run every test program in the build), one ctest test per group
# of test suites (cmake/SuiteAddTests.cmake), with the given environment. A failing case is named in
# the test's output. Listing the tests of a sanitized program on a busy machine can take longer than
# a few seconds.
function(suite_discover_tests target)
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  list(APPEND ARGN ${SUITE_TEST_ENVIRONMENT})
  # The tests' settings folder stands for the system's own folder, which is always there: a test
  # that writes a profile file into it must not depend on an earlier test having made it.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-config)
  list(JOIN SUITE_LONG_TESTS "]==] [==[" long)
  list(JOIN SUITE_SEPARATE_TESTS "]==] [==[" separate)
  list(JOIN ARGN "]==] [==[" environment)
  file(GENERATE OUTPUT ${base}_include.cmake CONTENT
"set(executable [==[$<TARGET_FILE:${target}>]==])
set(tests [==[${base}_tests.cmake]==])
if(EXISTS \"\${executable}\")
  if(NOT EXISTS \"\${tests}\" OR NOT \"\${tests}\" IS_NEWER_THAN \"\${executable}\" OR
     NOT \"\${tests}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
     NOT \"\${tests}\" IS_NEWER_THAN [==[${CMAKE_SOURCE_DIR}/cmake/SuiteAddTests.cmake]==])
    include([==[${CMAKE_SOURCE_DIR}/cmake/SuiteAddTests.cmake]==])
    suite_add_tests(EXECUTABLE \"\${executable}\" WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==]
      OUTPUT \"\${tests}\" TIMEOUT 60 GROUP $<IF:$<BOOL:$<TARGET_PROPERTY:${target},SUITE_TEST_GROUP>>,$<TARGET_PROPERTY:${target},SUITE_TEST_GROUP>,${SUITE_TEST_GROUP}> USUAL_GROUP ${SUITE_TEST_GROUP}
      ENVIRONMENT [==[${environment}]==]
      LONG [==[${long}]==]
      SEPARATE [==[${separate}]==])
  endif()
  include(\"\${tests}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# suite_benchmark(<name> SOURCES ... DEPENDS ...): a Google Benchmark program in bench/.
function(suite_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  # A library of the project that this configuration does not build (test support made only with
  # the tests) would surface as a missing -l<name> at link time; say so while configuring.
  foreach(dependency ${ARG_DEPENDS})
    if(dependency MATCHES "^(orbisnap|platform|suite|fliesen|testsupport)" AND NOT TARGET ${dependency})
      message(FATAL_ERROR "benchmark ${name} needs ${dependency}, which this configuration does not build")
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
  suite_warnings(${name})
endfunction()

# suite_module(<name> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...] [NOT_IN_UNITY ...]): a shared library of the suite,
# lib<name>.so, which hosts load as "<name>.dll" (win/WinModule.h) or link against. Its own code
# exports only what it marks with default visibility; every symbol is resolved when it is linked.
# The static libraries it takes in (the platform layer) keep their symbols visible, so that in a
# host that carries the layer too the process uses one copy of it, with one state (handles, clocks,
# last error), as every module of a Windows process shares the system's libraries. Headers are
# included by the module's folder name: "HvCommon/HvCommon.h". NOT_IN_UNITY as for suite_library.
function(suite_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS;NOT_IN_UNITY" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  suite_unity_build(${name} ${ARG_NOT_IN_UNITY})
  suite_standard_headers(${name})
  set_target_properties(${name} PROPERTIES
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  get_filename_component(include_root ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  target_link_options(${name} PRIVATE LINKER:-z,defs)
  suite_warnings(${name})
  suite_library_optimisation(${name})
endfunction()

# suite_carry_platform(<program> <library>...): the program carries the static libraries of the
# platform layer whole and exports them, so that the modules it loads at run time (servers,
# engine modules) use its copy, as every module of a Windows process shares the system's
# libraries: one window system, one registry, one COM run time.
function(suite_carry_platform program)
  foreach(library ${ARGN})
    target_link_options(${program} PRIVATE "SHELL:-Wl,--whole-archive $<TARGET_FILE:${library}> -Wl,--no-whole-archive")
    target_link_libraries(${program} PRIVATE ${library})
  endforeach()
  set_target_properties(${program} PROPERTIES ENABLE_EXPORTS ON)
endfunction()
