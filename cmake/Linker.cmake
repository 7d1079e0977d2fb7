# Link with mold, else lld, when the compiler can use one: each test program links the libraries
# below it, and the default linker takes several times as long for them.
include(CheckLinkerFlag)
set(SUITE_LINKER "" CACHE STRING "The linker to use (mold, lld, bfd); empty: mold, else lld, else the default")
set(suite_linker_choices ${SUITE_LINKER})
if(NOT suite_linker_choices)
  set(suite_linker_choices mold lld)
endif()
set(suite_linker "")
set(suite_linker_missing "")
foreach(linker ${suite_linker_choices})
  # Checked at every configure: a linker removed since the last one must not fail the build.
  unset(SUITE_LINKER_${linker}_WORKS CACHE)
  check_linker_flag(CXX -fuse-ld=${linker} SUITE_LINKER_${linker}_WORKS)
  if(SUITE_LINKER_${linker}_WORKS)
    set(suite_linker ${linker})
    break()
  endif()
  list(APPEND suite_linker_missing ${linker})
endforeach()
if(suite_linker)
  add_link_options(-fuse-ld=${suite_linker})
  # One thread per link: ninja already runs as many links side by side as there are cores, and a
  # sanitized program's link spends most of its time merging the debug strings, which the threads
  # share badly. mold on one thread took 30% less processor time for the same program (1.7 against
  # 2.4 s) and no longer on two busy cores; an incremental rebuild relinks dozens of programs.
  if(suite_linker STREQUAL "mold" OR suite_linker STREQUAL "lld")
    add_link_options(LINKER:--threads=1)
  endif()
endif()
if(suite_linker_missing)
  list(JOIN suite_linker_missing " or " missing)
  if(suite_linker)
    message(NOTICE "linker: ${missing} not usable here; linking with ${suite_linker}")
  else()
    message(NOTICE "linker: ${missing} not usable here; linking with the compiler's default linker")
  endif()
endif()

# Release objects keep each function and datum in a section of its own, so that a program linked
# by suite_lean_program leaves out what its code cannot reach.
add_compile_options($<$<CONFIG:Release>:-ffunction-sections> $<$<CONFIG:Release>:-fdata-sections>)
unset(SUITE_LINKER_lld_GC_WORKS CACHE)
check_linker_flag(CXX "-fuse-ld=lld;LINKER:--gc-sections;LINKER:--as-needed" SUITE_LINKER_lld_GC_WORKS)

# suite_lean_program(<target>): a Release program that starts without the shared libraries only
# unreached code of its static libraries calls (the kernels' libraries hold the scene's drawing and
# the project reader beside what a command-line tool runs; at start-up the dynamic loader maps and
# relocates every library a program names, 67 of them for the stitcher). lld drops the sections
# nothing live refers to and names only the libraries the rest still calls; mold decides a library
# is needed per object file, which keeps them all. Other builds link the program as any other.
function(suite_lean_program target)
  if(SUITE_LINKER_lld_GC_WORKS)
    target_link_options(${target} PRIVATE $<$<CONFIG:Release>:-fuse-ld=lld>
      $<$<CONFIG:Release>:LINKER:--gc-sections> $<$<CONFIG:Release>:LINKER:--as-needed>)
  endif()
endfunction()
