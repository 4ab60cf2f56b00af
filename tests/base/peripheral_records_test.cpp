#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "zantic/uvo/device_params.hpp"
#include "zantic/uvo/ptp_config.hpp"
#include "zantic/uvo/tool_params.hpp"

namespace zantic::uvo {
namespace {

TEST(PeripheralRecordsTest, DefaultsAsTheRobotExpectsThem) {
  const PtpConfig ptp;
  EXPECT_FALSE(ptp.flag_a);
  EXPECT_EQ(ptp.network_port, NetworkPort::PORT_0);
  EXPECT_EQ(ptp.time_zone, "UTC-8");
  EXPECT_TRUE(ptp.flag_b);

  const ToolParams tool;
  EXPECT_EQ(tool.mass, 0.0);
  EXPECT_EQ(tool.center_of_mass, (std::array<double, 3>{}));
  EXPECT_EQ(tool.inertia, (std::array<double, 6>{}));
  EXPECT_EQ(tool.tcp_location, (std::array<double, 7>{}));
}

// The alternative index of a device value is what decides how it is sent and
// read, so a literal must land in the alternative of its own type.
TEST(PeripheralRecordsTest, DeviceValuesKeepTheirAlternative) {
  EXPECT_EQ(DeviceParamValue(true).index(), 0u);
  EXPECT_EQ(DeviceParamValue(1).index(), 1u);
  EXPECT_EQ(DeviceParamValue(1.0).index(), 2u);

  EXPECT_EQ(DeviceParamData(1).index(), 0u);
  EXPECT_EQ(DeviceParamData(1.0).index(), 1u);
  EXPECT_EQ(DeviceParamData(std::string("a")).index(), 2u);
  EXPECT_EQ(DeviceParamData(std::vector<double>{1.0}).index(), 3u);
  EXPECT_EQ(DeviceParamData(std::vector<std::string>{"a"}).index(), 4u);
}

}  // namespace
}  // namespace zantic::uvo
