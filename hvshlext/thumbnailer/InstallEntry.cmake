# Run by `cmake --install`: writes the thumbnailer entry for the installed program and brings the
# MIME database of the prefix up to date. HVSHLEXT_ENTRY_TEMPLATE names the entry's template.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(program "${CMAKE_INSTALL_PREFIX}/lib/hvshlext/hvshlext-thumbnailer")
file(READ "${HVSHLEXT_ENTRY_TEMPLATE}" entry)
# In Exec a path with characters the line reserves goes in double quotes, with " ` $ \ escaped.
set(argument "${program}")
string(REPLACE "%" "%%" argument "${argument}")
if(program MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" argument "${argument}")
  set(argument "\"${argument}\"")
endif()
# Values of a desktop entry write a backslash doubled.
string(REPLACE "\\" "\\\\" argument "${argument}")
string(REPLACE "\\" "\\\\" tryExec "${program}")
string(REPLACE "@TRY_EXEC@" "${tryExec}" entry "${entry}")
string(REPLACE "@EXEC@" "${argument}" entry "${entry}")
message(STATUS "Installing: ${root}/share/thumbnailers/hvshlext.thumbnailer")
file(WRITE "${root}/share/thumbnailers/hvshlext.thumbnailer" "${entry}")
execute_process(COMMAND update-mime-database "${root}/share/mime" RESULT_VARIABLE updated)
if(NOT updated EQUAL 0)
  message(WARNING "update-mime-database ${root}/share/mime failed (${updated}): file managers will not know the types")
endif()
# A user who installed the thumbnailer for themselves before keeps an entry that may point at a
# program sandboxed thumbnail services cannot start, and the failures they recorded meanwhile.
message(STATUS "Each user who installed the thumbnailer for themselves before: run ${program} --install "
               "once, which points their entry at this program and forgets the failures thumbnail services "
               "recorded for the suite's files")
