# Run by ctest (through the include file that suite_discover_tests writes) when a test program is
# newer than its list of tests: lists the program's test cases and writes one ctest test per test
# suite, which runs every case of the suite in one process. Each test process pays a fixed price
# (the sanitizers' start-up, the program's static initialisation, the leak scan at exit) that was
# most of the cost of the many short cases when each ran alone. A case that SUITE_LONG_TESTS names
# stays a test of its own, with a high COST so that a run on few cores starts it first; so does a
# case that SUITE_SEPARATE_TESTS names, which needs a process of its own.
#
# suite_add_tests(EXECUTABLE <path> WORKING_DIR <dir> OUTPUT <file> TIMEOUT <seconds>
#                 [ENVIRONMENT <name>=<value>...] [LONG <regex>...] [SEPARATE <regex>...])

function(suite_add_tests)
  cmake_parse_arguments(ARG "" "EXECUTABLE;WORKING_DIR;OUTPUT;TIMEOUT" "ENVIRONMENT;LONG;SEPARATE" ${ARGN})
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

  set(script "")
  foreach(suite IN LISTS suites)
    # Disabled cases and suites stay out, as a plain run of the program leaves them out.
    if(suite MATCHES "^DISABLED_")
      continue()
    endif()
    set(cases)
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
        list(APPEND alone "${case}")
      else()
        list(APPEND cases "${case}")
      endif()
    endforeach()
    if(cases)
      # The rest of the suite, without the cases that run on their own.
      set(filter "${suite}.*")
      if(alone)
        list(TRANSFORM alone PREPEND "${suite}.")
        list(JOIN alone ":" excluded)
        string(APPEND filter "-${excluded}")
      endif()
      # The more cases a test holds, the earlier it starts, so the end of a run is not one big suite.
      list(LENGTH cases count)
      _suite_add_test("${suite}.*" "${filter}" ${count})
    endif()
  endforeach()
  file(WRITE "${ARG_OUTPUT}" "${script}")
endfunction()

# Appends to the caller's script one test <name> that runs the cases <filter> names.
macro(_suite_add_test name filter cost)
  string(APPEND script
    "add_test([==[${name}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIR}]==] COST ${cost}"
    " ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])\n")
endmacro()
