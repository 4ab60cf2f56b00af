#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "client/rpc_result.hpp"
#include "zantic/sim/simulated_robot.hpp"

namespace zantic::uvo_impl::test {

/// A call whose reply a fault of the robot spoils, and what it must end with.
struct FaultedCall {
  const char* what;
  /// The command the call sends, and the one the fault is set for.
  std::uint16_t cmd;
  /// The fault: its failure flag, wrong echo and malformation are set for
  /// `cmd` (a drop or a delay is not a spoiled reply).
  sim::FaultDecision fault;
  /// Makes the call; it may also check what the call left in its outputs.
  std::function<RpcResult()> call;
  RpcResult expected;
};

/// Runs each call of `calls` with only its own fault set on `robot`'s
/// `service`: it must end with its expected result after exactly one request.
inline void ExpectEachEndsAfterOneRequest(sim::SimulatedRobot& robot, sim::Service service,
                                          const std::vector<FaultedCall>& calls) {
  sim::FaultPlan& faults = robot.faults(service);
  for (const FaultedCall& faulted : calls) {
    SCOPED_TRACE(faulted.what);
    faults.Clear();
    faults.SetFailure(faulted.cmd, faulted.fault.fail);
    faults.SetWrongEcho(faulted.cmd, faulted.fault.wrong_echo);
    faults.SetMalformed(faulted.cmd, faulted.fault.malformed);
    const std::size_t before = robot.log().CountRequests(service, faulted.cmd);
    EXPECT_EQ(faulted.call(), faulted.expected);
    EXPECT_EQ(robot.log().CountRequests(service, faulted.cmd), before + 1);
  }
  faults.Clear();
}

}  // namespace zantic::uvo_impl::test
