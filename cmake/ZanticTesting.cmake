# Test helpers.
include(GoogleTest)
find_package(GTest REQUIRED)

set(ZANTIC_NETNS_RUN ${PROJECT_SOURCE_DIR}/tools/netns-run)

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
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set(properties TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
