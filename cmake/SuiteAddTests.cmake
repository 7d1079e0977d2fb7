# Run by ctest (through the include file that suite_discover_tests writes) when a test program is
# newer than its list of tests: lists the program's test cases and writes ctest tests that each run
# several whole test suites, in the program's order, in one process. Each test process pays a fixed
# price (the sanitizers' start-up, the program's static initialisation, the leak scan at exit) of
# about 0.15-0.2 s, which was most of the cost of the many short suites when each ran alone. A test
# takes suites until it holds GROUP cases (a larger suite is a test of its own); it is named after
# the program and its first and last suite, and a failing case is named in its output. A case that
# LONG names stays a test of its own, with a high COST so that a run on few cores starts it first;
# so does a case that SEPARATE names, which needs a process of its own.
#
# A group's cost is its number of cases; a program whose groups are smaller than the suite's usual
# size (USUAL_GROUP), as its cases take longer, counts each of its cases for as many more, so that
# its groups start among the others of the same length.
#
# suite_add_tests(EXECUTABLE <path> WORKING_DIR <dir> OUTPUT <file> TIMEOUT <seconds> GROUP <cases>
#                 [USUAL_GROUP <cases>] [ENVIRONMENT <name>=<value>...] [LONG <regex>...] [SEPARATE <regex>...])

function(suite_add_tests)
  cmake_parse_arguments(ARG "" "EXECUTABLE;WORKING_DIR;OUTPUT;TIMEOUT;GROUP;USUAL_GROUP" "ENVIRONMENT;LONG;SEPARATE"
                        ${ARGN})
  if(NOT ARG_USUAL_GROUP)
    set(ARG_USUAL_GROUP ${ARG_GROUP})
  endif()
  # The listing runs in the tests' own environment (the sanitizers' options are part of it); ctest's
  # own is restored after it.
  set(restore)
  foreach(setting IN LISTS ARG_ENVIRONMENT)
    string(FIND "${setting}" "=" equals)
    string(SUBSTRING "${setting}" 0 ${equals} name)
    math(EXPR equals "${equals} + 1")
    string(SUBSTRING "${setting}" ${equals} -1 value)
    if(DEFINED ENV{${name}})
      list(APPEND restore "${name}=$ENV{${name}}")
    else()
      list(APPEND restore "${name}")
    endif()
    set(ENV{${name}} "${value}")
  endforeach()
  execute_process(COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${ARG_WORKING_DIR}"
                  TIMEOUT ${ARG_TIMEOUT}
                  OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors
                  RESULT_VARIABLE result)
  foreach(setting IN LISTS restore)
    if(setting MATCHES "^([^=]+)=(.*)$")
      set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
    else()
      unset(ENV{${setting}})
    endif()
  endforeach()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${ARG_EXECUTABLE} failed (${result}):\n${output}${errors}")
  endif()

  # The listing: a line "Suite." (with "  # TypeParam = ..." for typed tests) per suite, then a
  # line "  Case" (with "  # GetParam() = ..." for parameterised ones) per case. Parameter texts
  # may hold anything; only the names before them are kept.
  string(REPLACE ";" "," output "${output}")
  string(REPLACE "[" "(" output "${output}")
  string(REPLACE "]" ")" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(suites)
  set(suite)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite})
    elseif(line MATCHES "^  ([^ ]+)$" AND suite)
      list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  get_filename_component(program "${ARG_EXECUTABLE}" NAME)
  set(script "")
  set(group_suites)
  set(group_excluded)
  set(group_cases 0)
  set(group_number 0)
  foreach(suite IN LISTS suites)
    # Disabled cases and suites stay out, as a plain run of the program leaves them out.
    if(suite MATCHES "^DISABLED_")
      continue()
    endif()
    set(count 0)
    set(alone)
    foreach(case IN LISTS cases_${suite})
      if(case MATCHES "^DISABLED_")
        continue()
      endif()
      set(cost 0)
      foreach(pattern IN LISTS ARG_SEPARATE)
        if("${suite}.${case}" MATCHES "${pattern}")
          set(cost 1)
        endif()
      endforeach()
      foreach(pattern IN LISTS ARG_LONG)
        if("${suite}.${case}" MATCHES "${pattern}")
          set(cost 1000)
        endif()
      endforeach()
      if(cost)
        _suite_add_test("${suite}.${case}" "${suite}.${case}" ${cost})
        list(APPEND alone "${suite}.${case}")
      else()
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
    if(count EQUAL 0)
      continue()
    endif()
    math(EXPR total "${group_cases} + ${count}")
    if(group_suites AND total GREATER ARG_GROUP)
      _suite_add_group()
      set(total ${count})
    endif()
    # The rest of the suite, without the cases that run on their own.
    list(APPEND group_suites "${suite}")
    list(APPEND group_excluded ${alone})
    set(group_cases ${total})
  endforeach()
  if(group_suites)
    _suite_add_group()
  endif()
  file(WRITE "${ARG_OUTPUT}" "${script}")
endfunction()

# Appends to the caller's script one test <name> that runs the cases <filter> names.
macro(_suite_add_test name filter cost)
  string(APPEND script
    "add_test([==[${name}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIR}]==] COST ${cost}"
    " ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])\n")
endmacro()

# Appends to the caller's script one test that runs the suites gathered in group_suites (without
# the cases in group_excluded), and starts the next group. The more cases a test holds, the earlier
# it starts, so the end of a run is not one big group. A group of one suite keeps the suite's name.
macro(_suite_add_group)
  list(LENGTH group_suites suite_count)
  list(GET group_suites 0 first)
  if(suite_count EQUAL 1)
    set(name "${first}.*")
  else()
    math(EXPR group_number "${group_number} + 1")
    list(GET group_suites -1 last)
    set(name "${program}/${group_number} ${first}.* .. ${last}.*")
  endif()
  list(TRANSFORM group_suites APPEND ".*")
  list(JOIN group_suites ":" filter)
  if(group_excluded)
    list(JOIN group_excluded ":" excluded)
    string(APPEND filter "-${excluded}")
  endif()
  math(EXPR group_cost "${group_cases} * ${ARG_USUAL_GROUP} / ${ARG_GROUP}")
  _suite_add_test("${name}" "${filter}" ${group_cost})
  set(group_suites)
  set(group_excluded)
  set(group_cases 0)
endmacro()
