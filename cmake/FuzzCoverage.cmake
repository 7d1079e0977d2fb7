# Coverage-guided fuzzing inside the sanitizer build. The libraries the harnesses link are compiled
# with coverage instrumentation (suite_fuzz_coverage, called by fuzz/CMakeLists.txt once every
# library is known), so that one compile of them serves both the tests and the fuzzers: each harness
# is linked twice, to the replay driver (fuzz_<reader>, which the tests run) and to clang's libFuzzer
# runtime (fuzz_<reader>_engine, which scripts/fuzz runs).
#
# Under clang the libraries get clang's own instrumentation for libFuzzer (inline 8-bit counters,
# a table of the blocks' addresses, comparison hooks) and the engines are linked with
# -fsanitize=fuzzer. Under gcc they get gcc's coverage hooks, which fuzz/CoverageHooks.c folds into
# counters the runtime reads, and the runtime is linked as a library.
#
# SUITE_FUZZERS: AUTO (the default) builds the fuzzers in a sanitizer build when clang's runtime
# is there; ON insists on it; OFF builds the replay drivers only and compiles nothing with hooks.
set(SUITE_FUZZERS AUTO CACHE STRING "Coverage-guided fuzzers beside the replay harnesses: AUTO, ON or OFF")
set_property(CACHE SUITE_FUZZERS PROPERTY STRINGS AUTO ON OFF)

set(SUITE_FUZZ_RUNTIME "")
if(SUITE_FUZZERS STREQUAL "ON" OR (SUITE_FUZZERS STREQUAL "AUTO" AND SUITE_SANITIZE))
  # clang links the runtime of its own version; a gcc build borrows the default clang's.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(runtime_compiler ${CMAKE_CXX_COMPILER})
  else()
    set(runtime_compiler clang)
  endif()
  execute_process(COMMAND ${runtime_compiler} --print-file-name=libclang_rt.fuzzer-x86_64.a
                  OUTPUT_VARIABLE runtime OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(runtime AND EXISTS "${runtime}")
    set(SUITE_FUZZ_RUNTIME ${runtime})
  elseif(SUITE_FUZZERS STREQUAL "ON")
    message(FATAL_ERROR "SUITE_FUZZERS=ON needs clang's fuzzer runtime (Debian: libclang-rt-dev)")
  else()
    message(STATUS "fuzz: no coverage-guided fuzzers, only replays (clang's fuzzer runtime missing)")
  endif()
endif()
# For scripts/test and scripts/fuzz, which read the build's cache: whether it has the fuzzers.
set(SUITE_FUZZ_RUNTIME_USED "${SUITE_FUZZ_RUNTIME}" CACHE INTERNAL "")

# What fuzz/CMakeLists.txt links each fuzz_<reader>_engine with, beside its harness.
set(SUITE_FUZZ_ENGINE_LIBRARIES "")
set(hook_sources "")
set(hook_objects "")
set(engine "$<BOOL:$<TARGET_PROPERTY:SUITE_FUZZ_ENGINE_PROGRAM>>")
if(SUITE_FUZZ_RUNTIME AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(SUITE_FUZZ_FLAGS -fsanitize=fuzzer-no-link
      -fsanitize-coverage-ignorelist=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/CoverageIgnored.txt)
  # The driver puts the C++ library the fuzzer runtime needs ahead of the sanitizers' shared run
  # time, which must come first among a program's libraries: the engines name it themselves, after.
  add_link_options("$<${engine}:-fsanitize=fuzzer>" "$<${engine}:-nostdlib++>")
  set(SUITE_FUZZ_ENGINE_LIBRARIES stdc++)
  # Every other program and shared library needs the hooks the instrumented code calls. The
  # sanitizers' run time defines them all, as hooks that return at once; a build without the
  # sanitizers links the idle hooks of fuzz/CoverageIdleHooks.c instead.
  if(NOT SUITE_SANITIZE)
    set(SUITE_FUZZ_IDLE_HOOKS ${CMAKE_BINARY_DIR}/CoverageIdleHooks.o)
    set(hook_sources CoverageIdleHooks.c)
    set(hook_objects ${SUITE_FUZZ_IDLE_HOOKS})
    add_link_options("$<$<NOT:${engine}>:${SUITE_FUZZ_IDLE_HOOKS}>")
  endif()
elseif(SUITE_FUZZ_RUNTIME)
  set(SUITE_FUZZ_FLAGS -fsanitize-coverage=trace-pc,trace-cmp)
  set(SUITE_FUZZ_ENGINE_LIBRARIES ${SUITE_FUZZ_RUNTIME} ${CMAKE_DL_LIBS} Threads::Threads)
  # The hooks run inside every instrumented block, so they are built once here, without coverage or
  # sanitizers of their own. The fuzzers get the hooks that feed the runtime's counters; every other
  # program and shared library of the build gets hooks that do nothing, which cost the tests least.
  # A shared library's hooks give way to the program's when it is loaded into a fuzzer.
  set(SUITE_FUZZ_HOOKS ${CMAKE_BINARY_DIR}/CoverageHooks.o)
  set(SUITE_FUZZ_IDLE_HOOKS ${CMAKE_BINARY_DIR}/CoverageIdleHooks.o)
  set(hook_sources CoverageHooks.c CoverageIdleHooks.c)
  set(hook_objects ${SUITE_FUZZ_HOOKS} ${SUITE_FUZZ_IDLE_HOOKS})
  # A fuzzer's own hooks come first on its link line; the runtime's definition of the same hook
  # then gives way.
  add_link_options("$<${engine}:${SUITE_FUZZ_HOOKS}>" "$<${engine}:-Wl,--allow-multiple-definition>"
                   "$<$<NOT:${engine}>:${SUITE_FUZZ_IDLE_HOOKS}>")
endif()
foreach(source object IN ZIP_LISTS hook_sources hook_objects)
  execute_process(COMMAND ${CMAKE_C_COMPILER} -O2 -fPIC -c ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${source}
                          -o ${object} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "fuzz/${source} does not compile")
  endif()
endforeach()

# Libraries the harnesses reach that read no outside data: their arithmetic is the stitching tests'
# hot loops, where a hook in every block costs far more than the fuzzers gain from it.
set(SUITE_FUZZ_UNCOVERED orbisnap_numeric orbisnap_pyramid)

# suite_fuzz_coverage(<target>...): compiles the given targets and every library of the build they
# link, directly or not, with the coverage hooks; the libraries outside (the stitching engine, the
# tests' own sources) keep their code free of them.
function(suite_fuzz_coverage)
  if(NOT SUITE_FUZZ_RUNTIME)
    return()
  endif()
  set(pending ${ARGN})
  set(done)
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST done OR NOT TARGET ${target})
      continue()
    endif()
    get_target_property(imported ${target} IMPORTED)
    get_target_property(type ${target} TYPE)
    list(APPEND done ${target})
    if(imported OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    if(NOT target IN_LIST SUITE_FUZZ_UNCOVERED)
      target_compile_options(${target} PRIVATE ${SUITE_FUZZ_FLAGS})
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libraries ${target} ${property})
      if(libraries)
        list(APPEND pending ${libraries})
      endif()
    endforeach()
  endwhile()
endfunction()
