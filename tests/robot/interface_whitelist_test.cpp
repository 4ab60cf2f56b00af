// The warning about network interface whitelist entries that the DDS
// transport cannot use: which entries it names, its one line, and that a
// Robot gives it at construction and still connects through the usable ones.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "robot/interface_whitelist.hpp"
#include "zantic/sim/simulated_robot.hpp"
#include "zantic/uvo/robot.hpp"

namespace zantic::uvo_impl {
namespace {

// Checks which network interface whitelist entries count as IPv4 addresses and the single warning
// line built from all the others. It also checks that a Robot prints that warning once when it is
// constructed and still reaches the simulated robot. IsIpv4Address decides each entry, and
// WhitelistWarning gathers the refused entries in their order. The Robot test captures stdout
// around the construction to find the warning line.
struct EntryCase {
  std::string entry;
  bool ipv4;
};

TEST(InterfaceWhitelist, TakesOnlyDottedDecimalIpv4Addresses) {
  // Only dotted decimal is accepted, so each of these is refused: the short form 127.1, a
  // surrounding space, a prefix length, a part with a leading zero, a part above 255 and a NUL
  // inside the string.
  const EntryCase cases[] = {
      {"127.0.0.1", true},        {"192.168.2.100", true},    {"0.0.0.0", true},
      {"255.255.255.255", true},  {"lo", false},              {"eth0", false},
      {"", false},                {"localhost", false},       {"::1", false},
      {"256.0.0.1", false},       {"127.1", false},           {"127.0.0.1 ", false},
      {" 127.0.0.1", false},      {"127.0.0.1/8", false},     {"127.0.0.01", false},
      {std::string("127.0.0.1\0x", 11), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsIpv4Address(c.entry), c.ipv4) << '"' << c.entry << '"';
  }
}

TEST(InterfaceWhitelist, WarningNamesEveryUnusableEntryInOrderOnOneLine) {
  // No warning is built when nothing is refused, and an empty list counts as nothing refused.
  EXPECT_EQ(WhitelistWarning({}), std::nullopt);
  EXPECT_EQ(WhitelistWarning({"127.0.0.1", "192.168.2.100"}), std::nullopt);
  EXPECT_EQ(WhitelistWarning({"eth0", "127.0.0.1", "lo", ""}),
            "[zantic::uvo::Robot] Network interface whitelist entries are not IPv4 addresses and will be ignored: "
            "[eth0], [lo], []");
  // Braces in an entry appear literally in the warning.
  EXPECT_EQ(WhitelistWarning({"{}"}),
            "[zantic::uvo::Robot] Network interface whitelist entries are not IPv4 addresses and will be ignored: "
            "[{}]");
}

TEST(InterfaceWhitelist, RobotWarnsAtConstructionAndConnectsThroughTheAddress) {
  sim::SimulatedRobot sim;
  testing::internal::CaptureStdout();
  {
    const uvo::Robot robot(sim.options().serial_number, {"lo", "127.0.0.1", "{}"}, false);
    EXPECT_EQ(robot.info().serial_num, sim.options().serial_number);
  }
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::string warning =
      " WARN  [zantic::uvo::Robot] Network interface whitelist entries are not IPv4 addresses and will be ignored: "
      "[lo], [{}]\n";
  ASSERT_NE(printed.find(warning), std::string::npos) << printed;
  // The first and last match fall at the same place only when the warning was printed exactly
  // once.
  EXPECT_EQ(printed.find(warning), printed.rfind(warning)) << "warned more than once:\n" << printed;
}

}  // namespace
}  // namespace zantic::uvo_impl
