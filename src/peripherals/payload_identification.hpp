#pragma once

#include "client/operations_rpc.hpp"
#include "zantic/uvo/tool_params.hpp"

namespace zantic::uvo_impl {

// The payload that the robot identified with its last calibration plan
// (command 37): mass, centre of mass and inertia, with an all-zero TCP
// location whatever the robot's record holds.
// Throws std::runtime_error "[zantic::uvo::Tool::CalibratePayloadParams]
// Failed to get the calibration result" when the request fails.
uvo::ToolParams RequestIdentifiedPayload(OperationsRPC& rpc);

}  // namespace zantic::uvo_impl
