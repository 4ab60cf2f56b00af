# Builds the test programs of outcomes/ with the project's own test helpers
# and runs each of their tests alone through ctest, then lists the skips with
# tools/list-skipped-tests. A failed suite set-up fails the run, and so does a
# program that fails after its test was skipped; a skip counts as one only by
# its reason-giving GTEST_SKIP. A test of a table is named by its row's name or
# index, the same at every discovery.
#   cmake -D SOURCE_DIR=<project> -D WORK_DIR=<folder> [-D LAUNCHER=<compiler launcher>] -P test_outcomes.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE_DIR WORK_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(status "${status}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
run(${CMAKE_COMMAND} -S "${SOURCE_DIR}/tests/harness/outcomes" -B "${WORK_DIR}" -DCMAKE_BUILD_TYPE=Debug
    "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring the outcome programs failed:\n${output}")
endif()
run(${CMAKE_COMMAND} --build "${WORK_DIR}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the outcome programs failed:\n${output}")
endif()

# test; what ctest says of it; the exit status of the skip list; what the
# skip list says of it ("" when it does not name it).
set(cases
  "FailingSuiteSetUp.NeverRuns|Failed|0|"
  "Outcome.Passes|Passed|0|"
  "Outcome.SkipsWithAReason|Skipped|0|: this machine lacks what the test needs"
  "Outcome.SkipsWithoutAReason|Skipped|1|: no reason given"
  "Outcome.SkipsThenFailsAtExit|Failed|0|"
  "Named/Table.Passes/first|Passed|0|"
  "Named/Table.Passes/second|Passed|0|"
  "Indexed/Table.Passes/0|Passed|0|")
set(failures "")

# The names ctest lists, each discovered anew from the programs.
function(discovered_names result)
  file(GLOB lists "${WORK_DIR}/*_tests.cmake")
  if(lists)
    file(REMOVE ${lists})
  endif()
  run(${CMAKE_CTEST_COMMAND} --test-dir "${WORK_DIR}" -N)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "listing the tests failed:\n${output}")
  endif()
  set(${result} "${output}" PARENT_SCOPE)
endfunction()
discovered_names(first)
discovered_names(second)
if(first MATCHES "GetParam")
  string(APPEND failures "a test's name holds its printed row:\n${first}\n")
endif()
if(NOT first STREQUAL second)
  string(APPEND failures "two discoveries named the tests differently:\n${first}\n${second}\n")
endif()

foreach(program outcomes_test outcomes_dds_test)
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 test)
    list(GET case 1 verdict)
    list(GET case 2 list_status)
    list(LENGTH case fields)
    set(listed "")
    if(fields GREATER 3)
      list(GET case 3 listed)
    endif()
    set(name "${program}.${test}")
    string(REPLACE "." "\\." pattern "^${name}$")
    run(${CMAKE_CTEST_COMMAND} --test-dir "${WORK_DIR}" -R "${pattern}")
    set(ctest_output "${output}")
    if(verdict STREQUAL "Failed")
      set(passes FALSE)
    else()
      set(passes TRUE)
    endif()
    if(NOT ctest_output MATCHES "#[0-9]+: ${name} [.]+[ *]*${verdict} ")
      string(APPEND failures "${name}: ctest did not report it as ${verdict}:\n${ctest_output}\n")
    elseif(passes AND NOT status EQUAL 0 OR NOT passes AND status EQUAL 0)
      string(APPEND failures "${name}: ctest exited with ${status}:\n${ctest_output}\n")
    endif()
    run("${SOURCE_DIR}/tools/list-skipped-tests" "${WORK_DIR}/Testing/Temporary/LastTest.log")
    if(NOT status EQUAL list_status)
      string(APPEND failures "${name}: the skip list exited with ${status}, not ${list_status}:\n${output}\n")
    endif()
    if(listed STREQUAL "" AND output MATCHES "${name}" OR
       NOT listed STREQUAL "" AND NOT output MATCHES "  ${name}${listed}")
      string(APPEND failures "${name}: the skip list says:\n${output}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
