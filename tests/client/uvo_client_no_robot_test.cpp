/*
 * Checks a full connect when no robot answers on loopback. It throws a runtime_error that quotes
 * the serial number and lists what to check, takes between 2 and 8 seconds, and leaves connected
 * false. Only a verbose client writes the search line and the exit line, and neither mode ever
 * writes the connected or disconnected line.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "client/uvo_client.hpp"
#include "log_lines.hpp"
#include "robot_connection.hpp"

namespace zantic::uvo_impl {
namespace {

using test::NewLogLines;

// What the failure to connect says after the serial number.
constexpr char kWhatToCheck[] =
    "]. Please check that: a) Remote mode (Ethernet) is enabled on the target robot; b) Ethernet connection with the "
    "target robot is established; c) The specified serial number of the target robot is correct; d) No firewall is "
    "active or this UVO program is whitelisted; e) UVO version is compatible with the target robot's software version";

TEST(UVOClientWithoutRobot, ConnectFailsQuotingTheSerialNumberAndOnlyAVerboseClientReportsTheSearchAndItsExit) {
  const struct {
    bool verbose;
    const char* serial_number;
  } cases[] = {{false, "Varno4-0000-77"}, {true, "Varno4-0000-78"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verbose ? "verbose" : "not verbose");
    const NewLogLines searching(std::string("[zantic::uvo::Robot] Searching for [") + c.serial_number + "] ...");
    const NewLogLines exited(">>>>> Zantic UVO exited <<<<<");
    const NewLogLines connected("[zantic::uvo::Robot] Connected to the robot");
    const NewLogLines disconnected("[zantic::uvo::Robot] Disconnected from the robot, waiting for reconnection ...");
    {
      UVOClient client({"127.0.0.1"}, c.verbose);
      const auto start = std::chrono::steady_clock::now();
      try {
        client.connect(c.serial_number, false);
        ADD_FAILURE() << "connect succeeded without a robot";
      } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(),
                  "[zantic::uvo::Robot] Failed to connect to [" + std::string(c.serial_number) + kWhatToCheck);
        // The error must count as a connection failure, or the fixtures that retry on such
        // failures would not build a new client.
        EXPECT_TRUE(zantic::test::IsConnectionFailure(error)) << "the tests' fixtures would not construct again";
      }
      // Ten checks 200 ms apart: at least 2 s, and far less than the 8 s
      // that would mean a search several times too patient.
      const auto waited = std::chrono::steady_clock::now() - start;
      EXPECT_GE(waited, std::chrono::seconds(2)) << "ten checks 200 ms apart";
      EXPECT_LT(waited, std::chrono::seconds(8)) << "ten checks 200 ms apart";
      EXPECT_FALSE(client.connected.load());
      // The search line is checked while the client still exists.
      EXPECT_EQ(searching.count(), c.verbose ? 1U : 0U);
    }
    // The exit line is checked only after the client has gone out of scope.
    EXPECT_EQ(exited.count(), c.verbose ? 1U : 0U);
    EXPECT_EQ(connected.count(), 0U);
    EXPECT_EQ(disconnected.count(), 0U);
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
