# Installs the built library into a fresh prefix, builds the example programs
# on their own against the installed package (find_package(zantic_uvo)) and
# runs one with a malformed serial number: the refusal proves that the
# installed headers, the imported target and the shared library fit together.
# Nothing here creates a DDS participant.
#   cmake -D BUILD_DIR=... -D SOURCE_DIR=... -D WORK_DIR=... [-D CXX_FLAGS=...] -P installed_package_test.cmake

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(consumer ${WORK_DIR}/consumer)
file(REMOVE_RECURSE ${WORK_DIR})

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

run_step("configure against the package" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples -B ${consumer}
         -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
run_step("build against the package" ${CMAKE_COMMAND} --build ${consumer} --target robot_status)

execute_process(COMMAND ${consumer}/robot_status "not a serial number"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
set(expected "[zantic::uvo::Robot] Format of the provided robot serial number [not a serial number] is invalid")
string(FIND "${errors}" "${expected}" found)
if(result EQUAL 0 OR found EQUAL -1)
  message(FATAL_ERROR "unexpected result ${result} of the installed example:\n${output}\n${errors}")
endif()
message(STATUS "the installed package builds and runs the example")
