# Use ccache when it is installed; its cache lives in the user's home, so a fresh clone reuses it.
find_program(SUITE_CCACHE ccache)
if(SUITE_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${SUITE_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${SUITE_CCACHE})
endif()
