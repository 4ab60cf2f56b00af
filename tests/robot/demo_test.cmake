# Runs what scripts/demo runs (the example against zantic-uvo-sim, both in a
# private network namespace of examples/run-with-sim) and requires both a clean
# exit and the lines that show the connection, the robot information, the
# status, the simulator's greeting event, the streamed motion with the robot's
# tracking, the stop and the simulator's stop. Then runs it against a
# simulator that ignores motion commands and requires a failure status.
#   cmake -D RUN_WITH_SIM=... -D SIM=... -D EXAMPLE=... -P demo_test.cmake
function(require_lines what output errors)
  foreach(expected IN LISTS ARGN)
    string(FIND "${output}" "${expected}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${what} did not print ${expected}:\n${output}\n${errors}")
    endif()
  endforeach()
endfunction()

execute_process(COMMAND ${RUN_WITH_SIM} --sim ${SIM} --greet-clients -- ${EXAMPLE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the demo exited with ${result}:\n${output}\n${errors}")
endif()
require_lines("the demo" "${output}" "${errors}"
    "[zantic::uvo::Robot] Initialization complete"
    "\"serial_num\": \"Varno4-SIM0001\""
    "Operational status: Ready"
    "First event of the robot's log:"
    "\"description\": \"Remote client connected\""
    "Control mode switched to [RT_JOINT_POSITION]"
    "Sent 2000 joint position commands in"
    "Tracking of the simulated robot: largest error while streaming"
    "The robot followed"
    "Stopped: control mode IDLE"
    "zantic-uvo-sim: stopping after")

execute_process(COMMAND ${RUN_WITH_SIM} --sim ${SIM} --ignore-motion -- ${EXAMPLE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(result EQUAL 0)
  message(FATAL_ERROR "the demo succeeded against a robot that ignored its commands:\n${output}\n${errors}")
endif()
require_lines("the demo against a robot that kept still" "${output}" "${errors}"
    "The robot did not follow"
    "Stopped: control mode IDLE")
