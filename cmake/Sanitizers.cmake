if(SUITE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers work well at -O1, and their stack traces need only line tables: -O2 and full
  # debug information took twice the compile time and gave the reports nothing more. The test
  # sources themselves get -O0 (suite_tests): they are compiled once and run little of their own.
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
