/*
 * Asks the robot for its identified payload with one OperationsRPC request, starting from a
 * value-initialised ToolParams.
 */
#include "peripherals/payload_identification.hpp"

#include <stdexcept>

#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {

uvo::ToolParams RequestIdentifiedPayload(OperationsRPC& rpc) {
  uvo::ToolParams payload{};
  if (!rpc.RequestPayloadCalibration(payload).first) {
    throw std::runtime_error(Tagged("Tool::CalibratePayloadParams", "Failed to get the calibration result"));
  }
  return payload;
}

}  // namespace zantic::uvo_impl
