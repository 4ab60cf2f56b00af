#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/uvo_client.hpp"
#include "ends_within.hpp"
#include "robot_connection.hpp"
#include "zantic/sim/simulated_robot.hpp"

namespace zantic::uvo_impl::test {

/// Serial number of the simulated robot; its several '-' all become '_' in
/// the topic names.
inline const std::string kSerialNumber = "Varno4-SIM-0001";

/// A simulated robot and a connected client of it, on the loopback interface;
/// the client is made again when it did not find the robot in time.
struct SimRig {
  explicit SimRig(bool verbose) : robot(Options()), client(zantic::test::RetryingConnectionFailures([verbose] {
                                    auto client = std::make_shared<UVOClient>(Loopback(), verbose);
                                    client->connect(kSerialNumber, false);
                                    return client;
                                  })) {}

  static sim::SimOptions Options() {
    sim::SimOptions options;
    options.serial_number = kSerialNumber;
    return options;
  }

  static std::vector<std::string> Loopback() { return {"127.0.0.1"}; }

  sim::SimulatedRobot robot;
  std::shared_ptr<UVOClient> client;
};

/// A test suite that shares one rig among its tests; the faults set by a
/// test are cleared after it.
template <bool kVerbose = false>
class SimRigSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rig_ = std::make_unique<SimRig>(kVerbose); }
  static void TearDownTestSuite() { rig_.reset(); }
  void TearDown() override {
    robot().faults(sim::Service::kUvo).Clear();
    robot().faults(sim::Service::kQel).Clear();
  }

  static sim::SimulatedRobot& robot() { return rig_->robot; }
  static UVOClient& client() { return *rig_->client; }
  /// Requests of command `cmd` that the robot received so far.
  static std::size_t Requests(sim::Service service, std::uint16_t cmd) {
    return robot().log().CountRequests(service, cmd);
  }
  /// Makes `call`, a remote call of the client with command `cmd` of
  /// `service`, on a thread of its own and returns its result once it has
  /// ended within `limit`. A call still waiting then fails the test, and an
  /// unasked reply to `cmd` ends it (zantic::test::EndsWithin).
  template <class Call>
  static auto CallWithin(std::chrono::milliseconds limit, sim::Service service, std::uint16_t cmd, Call call) {
    return zantic::test::EndsWithin(limit, std::move(call),
                                    [service, cmd] { robot().SendUnaskedReply(service, cmd); });
  }

 private:
  static inline std::unique_ptr<SimRig> rig_;
};

}  // namespace zantic::uvo_impl::test
