# The installed package as a user meets it. Installs the built project into a
# fresh prefix and checks, in this order:
# - only the public headers are installed, and the installed library exports
#   nothing internal;
# - README.md asks find_package for the package's own version;
# - a project that sets no C++ standard (consumer/) builds against the CMake
#   package, and the same program builds with pkg-config alone;
# - the example programs build on their own against the package, and one
#   refuses a malformed serial number through the installed library;
# - when the simulator is installed, the installed runner starts it (with the
#   simulator options given to it) and the consumer program, which constructs
#   a Robot and connects; then again with the control loop example, which
#   streams its motion, reports how the robot followed and stops the robot;
#   and once more against a simulator that ignores motion commands, where the
#   example must end with a failure status. Only these steps create DDS
#   participants, inside the runner's private network namespace.
#   cmake -D BUILD_DIR=... -D SOURCE_DIR=... -D WORK_DIR=... -D VERSION=... [-D CXX_FLAGS=...]
#         -P installed_package_test.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/exported_symbols.cmake)

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
endfunction()

function(require_text what text expected)
  string(FIND "${text}" "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${what} lacks \"${expected}\":\n${text}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(consumer ${WORK_DIR}/consumer)
set(examples ${WORK_DIR}/examples)
file(REMOVE_RECURSE ${WORK_DIR})
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")

run_step("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
if(NOT EXISTS ${prefix}/include/zantic/uvo/robot.hpp)
  message(FATAL_ERROR "the public headers were not installed")
endif()
file(GLOB_RECURSE installed_headers RELATIVE ${prefix}/include ${prefix}/include/*)
foreach(header IN LISTS installed_headers)
  if(NOT header MATCHES "^zantic/uvo/[^/]+\\.hpp$")
    message(FATAL_ERROR "a header other than the public ones was installed: ${header}")
  endif()
endforeach()
file(GLOB libraries ${prefix}/lib*/libzantic_uvo.so ${prefix}/lib*/*/libzantic_uvo.so)
if(NOT libraries)
  message(FATAL_ERROR "the shared library was not installed")
endif()
list(GET libraries 0 library)
get_filename_component(libdir ${library} DIRECTORY)
zantic_check_exported_symbols(${library})

file(READ ${SOURCE_DIR}/README.md readme)
require_text("README.md" "${readme}" "find_package(zantic_uvo ${VERSION} REQUIRED)")

run_step("configure the consumer against the package" ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/consumer
         -B ${consumer} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANTIC_UVO_VERSION=${VERSION}
         "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
run_step("build the consumer against the package" ${CMAKE_COMMAND} --build ${consumer})
execute_process(COMMAND ${consumer}/consumer RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the consumer failed (${result}):\n${output}")
endif()
require_text("the consumer's version" "${output}" "zantic::uvo ${VERSION} (${VERSION})")

set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
function(pkg_config output)
  execute_process(COMMAND pkg-config ${ARGN} zantic_uvo RESULT_VARIABLE result OUTPUT_VARIABLE text
                  ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "pkg-config ${ARGN} failed (${result}):\n${errors}")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()
pkg_config(pkg_config_version --modversion)
if(NOT pkg_config_version STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config gives the version ${pkg_config_version}, not ${VERSION}")
endif()
pkg_config(pkg_config_flags --cflags --libs)
separate_arguments(pkg_config_flags UNIX_COMMAND "${pkg_config_flags}")
run_step("build the consumer with pkg-config" c++ -std=c++20 ${cxx_flags} -I${consumer}
         ${CMAKE_CURRENT_LIST_DIR}/consumer/main.cpp ${pkg_config_flags} -Wl,-rpath,${libdir}
         -o ${WORK_DIR}/consumer-pkg-config)
execute_process(COMMAND ${WORK_DIR}/consumer-pkg-config RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the consumer built with pkg-config failed (${result}):\n${output}")
endif()

run_step("configure the examples against the package" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples -B ${examples}
         -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
run_step("build the examples against the package" ${CMAKE_COMMAND} --build ${examples}
         --target robot_status joint_position_loop)
execute_process(COMMAND ${examples}/robot_status "not a serial number"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
set(expected "[zantic::uvo::Robot] Format of the provided robot serial number [not a serial number] is invalid")
string(FIND "${errors}" "${expected}" found)
if(result EQUAL 0 OR found EQUAL -1)
  message(FATAL_ERROR "unexpected result ${result} of the installed example:\n${output}\n${errors}")
endif()

if(EXISTS ${prefix}/bin/zantic-uvo-sim)
  if(NOT EXISTS ${prefix}/share/zantic_uvo/descriptions/generic_arm7/generic_arm7.urdf)
    message(FATAL_ERROR "the simulator's arm description was not installed")
  endif()
  execute_process(COMMAND ${prefix}/bin/zantic-uvo-run-with-sim --serial Varno10-PKG0042 -- ${consumer}/consumer
                          Varno10-PKG0042
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the consumer did not connect to the installed simulator (${result}):\n${output}\n${errors}")
  endif()
  require_text("the run against the installed simulator" "${output}"
               "zantic-uvo-sim: robot Varno10-PKG0042 ready on rt/zantic_uvo/rt_states/Varno10_PKG0042")
  require_text("the run against the installed simulator" "${output}" "Connected to Varno10-PKG0042, a Varno10 with 7 joints")
  require_text("the run against the installed simulator" "${output}" "zantic-uvo-sim: stopping after")

  execute_process(COMMAND ${prefix}/bin/zantic-uvo-run-with-sim -- ${examples}/joint_position_loop
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the control loop example failed against the installed simulator (${result}):\n"
                        "${output}\n${errors}")
  endif()
  require_text("the control loop example" "${output}" "Sent 2000 joint position commands at 1 kHz.")
  require_text("the control loop example" "${output}" "Tracking: 5 ms after each set-point the joints were within")
  require_text("the control loop example" "${output}" "The robot followed")
  require_text("the control loop example" "${output}" "Stopped: control mode IDLE")

  execute_process(COMMAND ${prefix}/bin/zantic-uvo-run-with-sim --ignore-motion -- ${examples}/joint_position_loop
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(result EQUAL 0)
    message(FATAL_ERROR "the control loop example succeeded against a robot that ignored its commands:\n"
                        "${output}\n${errors}")
  endif()
  require_text("the control loop example against a robot that kept still" "${output}" "The robot did not follow")
  require_text("the control loop example against a robot that kept still" "${output}" "Stopped: control mode IDLE")
  message(STATUS "the installed package builds, runs and meets the installed simulator")
else()
  message(STATUS "the installed package builds and runs (no simulator installed)")
endif()
