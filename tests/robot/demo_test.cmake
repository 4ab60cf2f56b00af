# Runs what scripts/demo runs (the example against zantic-uvo-sim, both in a
# private network namespace of examples/run-with-sim) and requires both a clean
# exit and the lines that show the connection, the robot information, the
# status, the simulator's greeting event, the streamed motion with the robot's
# tracking, the stop and the simulator's stop.
#   cmake -D RUN_WITH_SIM=... -D SIM=... -D EXAMPLE=... -P demo_test.cmake
execute_process(COMMAND ${RUN_WITH_SIM} --sim ${SIM} --greet-clients -- ${EXAMPLE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the demo exited with ${result}:\n${output}\n${errors}")
endif()
foreach(expected IN ITEMS
    "[zantic::uvo::Robot] Initialization complete"
    "\"serial_num\": \"Varno4-SIM0001\""
    "Operational status: Ready"
    "First event of the robot's log:"
    "\"description\": \"Remote client connected\""
    "Control mode switched to [RT_JOINT_POSITION]"
    "Sent 2000 joint position commands in"
    "Tracking of the simulated robot: largest error while streaming"
    "Stopped: control mode IDLE"
    "zantic-uvo-sim: stopping after")
  string(FIND "${output}" "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the demo did not print ${expected}:\n${output}\n${errors}")
  endif()
endforeach()
