# Included by ctest for each test program (zantic_discover_tests in
# ZanticTesting.cmake sets the zantic_test_* variables first): lists the
# program's tests with CMake's own GoogleTest discovery whenever the program or
# its settings are newer than the list, and adds them. The discovery gives each
# test the skip pattern "[  SKIPPED ]"; it is replaced here by the skip exit
# status, so that a test counts as skipped only by that status and fails
# whenever its program fails, whatever the program printed. (The status goes
# in that place, ahead of the given properties, because a list of several
# labels among them reaches ctest flattened into further words.) A test of a
# table is named by its row's name, or its index, never by the printed row:
# GoogleTest prints a row it cannot format as its raw bytes, pointers
# included, so that the name would change at every discovery.
if(NOT EXISTS "${zantic_test_executable}")
  add_test(${zantic_test_target}_NOT_BUILT ${zantic_test_target}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS "${zantic_tests_file}" OR
   NOT "${zantic_tests_file}" IS_NEWER_THAN "${zantic_test_executable}" OR
   NOT "${zantic_tests_file}" IS_NEWER_THAN "${zantic_test_include_file}" OR
   NOT "${zantic_tests_file}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  include("${zantic_gtest_discovery_script}")
  gtest_discover_tests_impl(
    TEST_EXECUTABLE "${zantic_test_executable}"
    TEST_EXECUTOR ${zantic_test_executor}
    TEST_WORKING_DIR "${zantic_test_working_dir}"
    TEST_PROPERTIES ${zantic_test_properties}
    TEST_PREFIX "${zantic_test_target}."
    NO_PRETTY_VALUES TRUE
    TEST_LIST ${zantic_test_target}_TESTS
    CTEST_FILE "${zantic_tests_file}"
    TEST_DISCOVERY_TIMEOUT 60)
  file(READ "${zantic_tests_file}" zantic_tests)
  string(REPLACE " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]" " SKIP_RETURN_CODE ${zantic_test_skip_exit_code}"
                 zantic_tests "${zantic_tests}")
  if(zantic_tests MATCHES "SKIP_REGULAR_EXPRESSION" OR
     zantic_tests MATCHES "add_test" AND NOT zantic_tests MATCHES " SKIP_RETURN_CODE ")
    file(REMOVE "${zantic_tests_file}")
    message(FATAL_ERROR "The GoogleTest discovery of this CMake gives the tests of ${zantic_test_target} a skip "
                        "pattern that cmake/ZanticDiscoverTests.cmake does not know; a failed test could pass as "
                        "skipped")
  endif()
  file(WRITE "${zantic_tests_file}" "${zantic_tests}")
endif()
include("${zantic_tests_file}")
