# Use ccache when it is installed; its cache lives in the user's home, so a fresh clone reuses it.
# The test programs include a precompiled header: ccache caches their units only when told to trust
# that header's defines and time macros.
find_program(SUITE_CCACHE ccache)
if(SUITE_CCACHE)
  set(launcher env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${SUITE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
else()
  message(NOTICE "ccache: not found; building without a compiler cache")
endif()
