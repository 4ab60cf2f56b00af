# Test helpers.
include(GoogleTest)
find_package(GTest REQUIRED)

get_filename_component(ZANTIC_NETNS_RUN ${CMAKE_CURRENT_LIST_DIR}/../tools/netns-run ABSOLUTE)

# A test program exits with this status when every test it ran was skipped
# (tests/support/run_all_tests.*), and ctest counts a test as skipped by this
# status alone. gtest_discover_tests would also count as skipped every test
# whose output shows "[  SKIPPED ]", whatever its exit status: a suite whose
# SetUpTestSuite throws prints it for each of its tests, and so does a skipped
# test that a sanitizer fails at exit. ZanticDiscoverTests.cmake puts the
# exit status in that pattern's place.
set(ZANTIC_TEST_SKIP_EXIT_CODE 77)
set(ZANTIC_DISCOVER_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZanticDiscoverTests.cmake)
if(NOT DEFINED _GOOGLETEST_DISCOVER_TESTS_SCRIPT)
  message(FATAL_ERROR "This CMake's GoogleTest module does not name its discovery script; "
                      "cmake/ZanticTesting.cmake needs it to list the tests of each program")
endif()

# Adds a test of ctest for each test of the GoogleTest program `target`, named
# "<target>.<suite>.<test>", each running alone in its own process; the list
# is made when ctest runs, by running the program through its
# CROSSCOMPILING_EMULATOR. `PROPERTIES` go to every one of them.
function(zantic_discover_tests target)
  cmake_parse_arguments(D "" "" "PROPERTIES" ${ARGN})
  get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
  if(NOT emulator)
    set(emulator "")
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
    "set(zantic_test_include_file \"\${CMAKE_CURRENT_LIST_FILE}\")
set(zantic_test_target [==[${target}]==])
set(zantic_test_executable [==[$<TARGET_FILE:${target}>]==])
set(zantic_test_executor [==[${emulator}]==])
set(zantic_test_working_dir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(zantic_test_properties [==[${D_PROPERTIES}]==])
set(zantic_test_skip_exit_code ${ZANTIC_TEST_SKIP_EXIT_CODE})
set(zantic_tests_file [==[${base}_tests.cmake]==])
set(zantic_gtest_discovery_script [==[${_GOOGLETEST_DISCOVER_TESTS_SCRIPT}]==])
include([==[${ZANTIC_DISCOVER_TESTS_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# zantic_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [DDS] [TIMEOUT s])
# A DDS test creates participants: it runs in a private network namespace
# (tools/netns-run) and its main refuses to run when any interface but lo is up.
function(zantic_add_test name)
  cmake_parse_arguments(T "DDS" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  zantic_warnings(${name})
  if(T_DDS)
    target_link_libraries(${name} PRIVATE zantic_test_netns_main)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${ZANTIC_NETNS_RUN})
    list(APPEND T_LABELS dds)
  else()
    target_link_libraries(${name} PRIVATE zantic_test_main)
  endif()
  set(properties TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  zantic_discover_tests(${name} PROPERTIES ${properties})
endfunction()
