# suite_resources(<target> <script.rc> [INCLUDE_DIRS ...]): compiles a resource script with
# suite_rc at build time into the target's resource table. Give it the module's own target (the
# executable or shared library), not a static library: the table registers itself with the module
# it is linked into.
function(suite_resources target script)
  cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS" ${ARGN})
  get_filename_component(input ${script} ABSOLUTE)
  get_filename_component(stem ${script} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_resources.cpp)
  set(includes)
  foreach(folder ${ARG_INCLUDE_DIRS})
    get_filename_component(folder ${folder} ABSOLUTE)
    list(APPEND includes -I ${folder})
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND suite_rc ${input} ${output} ${includes} --depfile ${output}.d
    DEPENDS suite_rc ${input}
    DEPFILE ${output}.d
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  # Each table stands alone: a target may compile several scripts (a library's and its own).
  set_source_files_properties(${output} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
