# One folder is one static library named after its path (platform_win, orbisnap_core),
# with its tests in <folder>/tests built into one executable <name>_tests.

# suite_library(<name> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...] [INCLUDE_ROOT <dir>])
# Public headers live in <folder>/include when the folder has one, else in the folder itself. With
# INCLUDE_ROOT they are included by their path below that directory instead ("core/CtvString.h"
# from orbisnap/), so that an include line names the library it reaches.
function(suite_library name)
  cmake_parse_arguments(ARG "" "INCLUDE_ROOT" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_INCLUDE_ROOT)
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE_ROOT})
  elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  else()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  suite_warnings(${name})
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
