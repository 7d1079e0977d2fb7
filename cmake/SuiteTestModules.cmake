# suite_test_module(<name> TESTS <library> SOURCES ... [USES <libraries>] [RESOURCES <script.rc>])
# A shared library that the tests of <library> load at run time as "<name>.dll" (lib<name>.so,
# built beside the test program <library>_tests, where the module loader looks first), such as an
# in-process COM server or a control.
#
# Like a Windows module that imports from the system's libraries, the module takes the code of the
# platform libraries it USES from the test program, which carries them whole and exports them: one
# window system, one registry, one COM run time in the process, and nothing of them in the module
# that would outlive its unloading. Its own code is built without unique symbols, which would make
# the dynamic loader keep it loaded for good, so that FreeLibrary really unloads it (gcc makes them
# for the static data of inline functions and templates; clang never does).
function(suite_test_module name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TESTS;RESOURCES" "SOURCES;USES" ${ARGN})
  set(program ${ARG_TESTS}_tests)
  add_library(${name} MODULE ${ARG_SOURCES})
  suite_warnings(${name})
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  foreach(library ${ARG_USES})
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  suite_carry_platform(${program} ${ARG_USES})
  if(ARG_RESOURCES)
    suite_resources(${name} ${ARG_RESOURCES})
  endif()
  add_dependencies(${program} ${name})
endfunction()
