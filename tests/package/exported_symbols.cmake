# zantic_check_exported_symbols(<shared library>): fails unless the library
# exports the public interface (zantic::uvo::Robot) and nothing of the
# library's internals: no symbol of zantic::uvo_impl, zantic::middleware2,
# zantic::base, zantic::scheduler, zantic::sim or of the wire messages
# (uvo_msgs, zantic_qel_msgs, std_msgs), nor the implementation class
# nested in any public class. Public classes with their typeinfo and
# vtables, and the standard library's templates, may appear.
cmake_minimum_required(VERSION 3.25)

set(ZANTIC_INTERNAL_SYMBOL_PATTERN
    "(^|[^A-Za-z0-9_:])(zantic::(uvo_impl|middleware2|base|scheduler|sim)|uvo_msgs|zantic_qel_msgs|std_msgs)::|zantic::uvo::[A-Za-z]+::Impl")

function(zantic_check_exported_symbols library)
  execute_process(COMMAND nm -DC --defined-only ${library}
                  RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${library} (${result}):\n${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(internal "")
  foreach(line IN LISTS lines)
    if(line MATCHES "${ZANTIC_INTERNAL_SYMBOL_PATTERN}")
      string(APPEND internal "  ${line}\n")
    endif()
  endforeach()
  if(internal)
    message(FATAL_ERROR "${library} exports internal symbols:\n${internal}")
  endif()
  foreach(expected IN ITEMS "zantic::uvo::Robot::Robot(" "zantic::uvo::Scheduler::Scheduler()"
                            "zantic::uvo::operator<<(std::ostream&, zantic::uvo::RobotInfo const&)")
    string(FIND "${listing}" "${expected}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${library} does not export ${expected}:\n${listing}")
    endif()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  zantic_check_exported_symbols(${LIBRARY})
  message(STATUS "${LIBRARY} exports the public interface and nothing internal")
endif()
