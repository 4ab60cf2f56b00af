#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "client/uvo_client.hpp"
#include "log_lines.hpp"

namespace zantic::uvo_impl {
namespace {

using test::CountLogLines;

TEST(UVOClientWithoutRobot, ConnectFailsQuotingTheSerialNumberAndStaysSilentWhenNotVerbose) {
  const std::size_t searching_before = CountLogLines("[zantic::uvo::Robot] Searching for [Varno4-0000-77] ...");
  const std::size_t exited_before = CountLogLines(">>>>> Zantic UVO exited <<<<<");
  {
    UVOClient client({"127.0.0.1"}, false);
    try {
      client.connect("Varno4-0000-77", false);
      FAIL() << "connect succeeded without a robot";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()),
                "[zantic::uvo::Robot] Failed to connect to [Varno4-0000-77]. Please check that: a) Remote mode "
                "(Ethernet) is enabled on the target robot; b) Ethernet connection with the target robot is "
                "established; c) The specified serial number of the target robot is correct; d) No firewall is "
                "active or this UVO program is whitelisted; e) UVO version is compatible with the target robot's "
                "software version");
    }
    EXPECT_FALSE(client.connected.load());
  }
  EXPECT_EQ(CountLogLines("[zantic::uvo::Robot] Searching for [Varno4-0000-77] ..."), searching_before);
  EXPECT_EQ(CountLogLines(">>>>> Zantic UVO exited <<<<<"), exited_before);
  EXPECT_EQ(CountLogLines("[zantic::uvo::Robot] Connected to the robot"), 0U);
}

TEST(UVOClientWithoutRobot, AVerboseClientReportsTheSearchAndItsExitButNoConnection) {
  const std::size_t exited_before = CountLogLines(">>>>> Zantic UVO exited <<<<<");
  {
    UVOClient client({"127.0.0.1"}, true);
    EXPECT_THROW(client.connect("Varno4-0000-78", false), std::runtime_error);
    EXPECT_EQ(CountLogLines("[zantic::uvo::Robot] Searching for [Varno4-0000-78] ..."), 1U);
  }
  EXPECT_EQ(CountLogLines(">>>>> Zantic UVO exited <<<<<"), exited_before + 1);
  EXPECT_EQ(CountLogLines("[zantic::uvo::Robot] Connected to the robot"), 0U);
  EXPECT_EQ(CountLogLines("[zantic::uvo::Robot] Disconnected from the robot, waiting for reconnection ..."), 0U);
}

}  // namespace
}  // namespace zantic::uvo_impl
