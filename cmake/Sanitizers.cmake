if(SUITE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # gcc links every program and shared library with the sanitizers' shared run time. clang links
  # its static run time into programs only, which leaves the shared libraries (linked with every
  # symbol resolved, -z defs) without it: give clang's builds the shared run time too, found
  # through the programs' run path, as its folder is not one the loader searches.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so
                    OUTPUT_VARIABLE sanitizer_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${sanitizer_runtime}")
      message(FATAL_ERROR "the compiler's shared sanitizer run time is not installed (libclang-rt-dev)")
    endif()
    get_filename_component(sanitizer_runtime_dir ${sanitizer_runtime} DIRECTORY)
    add_link_options(-shared-libsan LINKER:-rpath,${sanitizer_runtime_dir})
  endif()
  # The sanitizers work well at -O1, and their stack traces need only line tables: -O2 and full
  # debug information took twice the compile time and gave the reports nothing more. The test
  # sources themselves get -O0 (suite_tests): they are compiled once and run little of their own;
  # so do the libraries the tests run little (suite_library_optimisation).
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  endif()
  # Programs of this build are linked at a fixed address. A position-independent test program
  # carries hundreds of thousands of relative relocations (the sanitizers' data for every global and
  # every checked operation), which the loader applied at the start of each of the thousands of test
  # processes ctest runs: a third of a test's start-up. The libraries keep position-independent code,
  # which links into either kind of program.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
# What every test runs with (suite_discover_tests; a test added by hand sets it itself). A program
# and the modules it loads both carry the platform libraries, whose symbols resolve to the
# program's copy: clang's AddressSanitizer then sees each of their globals (vtables, type names,
# class statics) registered twice, at one address and of one size, and by default calls that a
# violation of the one-definition rule. Level 1 of the check reports only a name registered with two
# different sizes, the clash that is a fault (two builds of one library, a class changed in one copy
# only), and lets the same library's twin copies pass. Neither the odr-indicator symbols nor a
# private alias per global help: the module's references still resolve to the program's copy.
# Linking each platform library once (as a shared library) would end the twins, at the cost of
# every test program's start-up and a new layout of the build.
set(SUITE_TEST_ENVIRONMENT "")
# For a test program that unloads a module and loads one again: the run time keeps the
# descriptions of an unloaded module's globals and reads them at the next duplicate registration
# (a crash at any level of the check), so those programs go without it.
set(SUITE_RELOAD_TEST_ENVIRONMENT "")
# The leak checker of clang 16 reads the dynamic thread storage of every thread it stops through
# what it noted of __tls_get_addr; with some layouts of the threads' blocks (a program's threads on
# two cores) it reads a range that is not there and its tracer dies at exit, after every test
# passed. Left unnoted, that storage is not read as roots: nothing of ours lives only there.
if(SUITE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(SUITE_TEST_ENVIRONMENT ASAN_OPTIONS=detect_odr_violation=1:intercept_tls_get_addr=0)
  set(SUITE_RELOAD_TEST_ENVIRONMENT ASAN_OPTIONS=detect_odr_violation=0:intercept_tls_get_addr=0)
endif()
# A program that drew with GL ends the driver's display at exit (platform/gl), and the software
# driver then drops what it had not yet written to its shader cache, an allocation of its own that
# the leak checker reports now and then (a shader first compiled just before the end). The driver's
# allocations are left out of the leak reports, as the display tests leave out those it keeps for
# the life of an X connection.
if(SUITE_SANITIZE)
  set(mesa_leaks LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/platform/win/x11/tests/MesaLeaks.supp)
  list(APPEND SUITE_TEST_ENVIRONMENT ${mesa_leaks})
  list(APPEND SUITE_RELOAD_TEST_ENVIRONMENT ${mesa_leaks})
endif()
# scripts/fuzz runs the fuzzers as the tests run.
set(SUITE_TEST_ENVIRONMENT_USED "${SUITE_TEST_ENVIRONMENT}" CACHE INTERNAL "")
