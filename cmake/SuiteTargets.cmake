# One folder is one static library named after its path (platform_win, orbisnap_core),
# with its tests in <folder>/tests built into one executable <name>_tests.

# suite_library(<name> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...])
# Public headers live in <folder>/include when the folder has one, else in the folder itself.
function(suite_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  else()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  suite_warnings(${name})
endfunction()

# suite_tests(<name> SOURCES ... [DEPENDS ...]): the test executable of library <name>.
function(suite_tests name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name}_tests ${ARG_SOURCES})
  target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_DEPENDS} GTest::gtest GTest::gtest_main Threads::Threads)
  suite_warnings(${name}_tests)
  # Discovery at test time keeps the build from running every test binary. The suite's settings
  # (registry, profile files) go to a folder of the build, never to the user's own.
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SUITE_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};HALVO_CONFIG_DIR=${CMAKE_BINARY_DIR}/test-config")
endfunction()

# suite_benchmark(<name> SOURCES ... DEPENDS ...): a Google Benchmark program in bench/.
function(suite_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
  suite_warnings(${name})
endfunction()

# suite_module(<name> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...]): a shared library of the suite,
# lib<name>.so, which hosts load as "<name>.dll" (win/WinModule.h) or link against. Its own code
# exports only what it marks with default visibility; every symbol is resolved when it is linked.
# The static libraries it takes in (the platform layer) keep their symbols visible, so that in a
# host that carries the layer too the process uses one copy of it, with one state (handles, clocks,
# last error), as every module of a Windows process shares the system's libraries. Headers are
# included by the module's folder name: "HvCommon/HvCommon.h".
function(suite_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  get_filename_component(include_root ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  target_link_options(${name} PRIVATE LINKER:-z,defs)
  suite_warnings(${name})
endfunction()
