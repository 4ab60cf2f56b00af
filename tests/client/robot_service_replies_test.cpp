/*
 * Tests the decoders that turn an RPCReply into client values, with no wire involved. A reply
 * carries integer, float and string lists plus byte data. Each decoder returns an RpcResult of
 * success flag and message, and most tests seed their output beforehand to check that a refused
 * reply writes nothing. The tables name every refusal message and the order in which checks win,
 * for example that robot counts are judged before the float count.
 */
#include "client/robot_service_replies.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/logger.hpp"
#include "client/crc32.hpp"

namespace zantic::uvo_impl {
namespace {

using uvo_msgs::msg::RPCReply;

// This is the message decoders give when a list is shorter than the reply needs.
const std::string kIncomplete(kIncompleteReplyMessage);

// The reply is marked successful, so only the list contents decide the outcome.
RPCReply Reply(std::vector<std::int32_t> ints, std::vector<float> floats, std::vector<std::string> texts) {
  RPCReply reply;
  reply.success(true);
  reply.int_values(std::move(ints));
  reply.float_values(std::move(floats));
  reply.string_values(std::move(texts));
  return reply;
}

// The reply's integer list is signed, so the unsigned CRC travels as int32 and a CRC with its top
// bit set arrives negative.
std::int32_t CrcOf(const std::vector<std::uint8_t>& bytes) { return static_cast<std::int32_t>(Crc32(bytes)); }

TEST(DecodeDownload, ChecksNameAndCrcBeforeHandingOutTheBytes) {
  const std::vector<std::uint8_t> file{'h', 'e', 'l', 'l', 'o'};
  const std::vector<std::uint8_t> high_crc_file{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // This guard keeps the "top bit set" case honest: if these bytes ever gave a positive CRC, that
  // case would test nothing new.
  ASSERT_LT(CrcOf(high_crc_file), 0) << "the table needs a CRC with its top bit set";
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    std::vector<std::int32_t> ints;
    std::vector<std::uint8_t> bytes;
    RpcResult expected;
  };
  const Case cases[] = {
      {"matching file", {"a.txt"}, {CrcOf(file)}, file, {true, ""}},
      {"CRC with top bit set", {"a.txt"}, {CrcOf(high_crc_file)}, high_crc_file, {true, ""}},
      {"empty file", {"a.txt"}, {0}, {}, {true, ""}},
      {"other name, matching CRC", {"b.txt"}, {CrcOf(file)}, file, {false, "Wrong filename is returned"}},
      {"name cut short", {"a.tx"}, {CrcOf(file)}, file, {false, "Wrong filename is returned"}},
      {"name with more after it", {"a.txt\n"}, {CrcOf(file)}, file, {false, "Wrong filename is returned"}},
      {"CRC mismatch", {"a.txt"}, {CrcOf(file) ^ 1}, file, {false, "CRC32 checksum mismatch"}},
      {"empty file, nonzero CRC", {"a.txt"}, {1}, {}, {false, "CRC32 checksum mismatch"}},
      {"no texts", {}, {CrcOf(file)}, file, {false, kIncomplete}},
      {"no integers", {"a.txt"}, {}, file, {false, kIncomplete}},
  };
  for (const auto& c : cases) {
    RPCReply reply = Reply(c.ints, {}, c.texts);
    reply.byte_data(c.bytes);
    // The 42 reveals any write; a refused reply must leave it in place.
    std::vector<std::uint8_t> out{42};
    EXPECT_EQ(DecodeDownload(reply, "a.txt", out), c.expected) << c.name;
    EXPECT_EQ(out, c.expected.first ? c.bytes : std::vector<std::uint8_t>{42}) << c.name;
  }
}

// The values 0.5, 1.5, 2.5 and so on are all different, so the index a value lands at shows which
// block it was read from.
std::vector<float> Limits(std::size_t count) {
  std::vector<float> floats(count);
  for (std::size_t i = 0; i < count; ++i) {
    floats[i] = static_cast<float>(i) + 0.5F;
  }
  return floats;
}

TEST(DecodeRobotInfo, ReadsTheFourLimitBlocksInTheirOrder) {
  uvo::RobotInfo info;
  std::optional<std::string> refused_counts;
  // The integers are DoF_e 1, DoF_m 2, DoF 3 and a force-sensor flag of 1. Four limit blocks of
  // DoF 3 need 12 floats. Only the first text is read, and 3 is the joint-count bound.
  ASSERT_EQ(DecodeRobotInfo(Reply({1, 2, 3, 1}, Limits(12), {"sw 2.0", "ignored"}), 3, info, refused_counts),
            RpcResult(true, ""));
  EXPECT_FALSE(refused_counts);
  EXPECT_EQ(info.software_ver, "sw 2.0");
  EXPECT_EQ(info.DoF_e, 1U);
  EXPECT_EQ(info.DoF_m, 2U);
  EXPECT_EQ(info.DoF, 3U);
  EXPECT_TRUE(info.has_FT_sensor);
  EXPECT_EQ(info.q_max, (std::vector<double>{0.5, 1.5, 2.5}));
  // q_min starts at float index 3, the second block, so it holds 3.5 to 5.5.
  EXPECT_EQ(info.q_min, (std::vector<double>{3.5, 4.5, 5.5}));
  EXPECT_EQ(info.dq_max, (std::vector<double>{6.5, 7.5, 8.5}));
  EXPECT_EQ(info.tau_max, (std::vector<double>{9.5, 10.5, 11.5}));
}

TEST(DecodeRobotInfo, RefusesBadCountsWritingNothing) {
  const std::string float_blocks = "[zantic::uvo::Robot] Concatenated float container has invalid total size";
  const std::string negative = "Negative joint count in the server reply";
  const std::string disagree = "DoF_e + DoF_m != DoF";
  const std::string beyond = "Joint count beyond the supported range";
  const std::string counts = "[zantic::uvo::Robot] Robot degrees of freedom received from server are ";
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::size_t kMaxDof = 15;
  struct Case {
    const char* name;
    std::vector<std::int32_t> ints;
    std::size_t floats;
    std::vector<std::string> texts;
    std::string message;
    std::string refused_counts;  // empty: not a refusal of the counts
  };
  // For counts {0, 7, 7, 0} the reply needs 4 × 7 = 28 floats, so 29 and 27 are refused. A
  // disagreeing sum is reported even when the total is over the bound or the floats are wrong, so
  // the sum is judged before the range and the float count. Three int32 maxima are reported as
  // disagreeing, not as a wrapped sum. {-1, 8, 7} adds up, yet is refused as negative.
  const Case cases[] = {
      {"one float too many", {0, 7, 7, 0}, 29, {"sw"}, float_blocks, ""},
      {"one float too few", {0, 7, 7, 0}, 27, {"sw"}, float_blocks, ""},
      {"counts disagree, floats not looked at", {1, 7, 7, 0}, 3, {"sw"}, disagree,
       counts + "inconsistent: [1] external + [7] arm != [7] in total"},
      {"counts disagree on a total beyond the bound", {1, 7, 20, 0}, 80, {"sw"}, disagree,
       counts + "inconsistent: [1] external + [7] arm != [20] in total"},
      {"counts whose sum overflows 32 bits", {kMax, kMax, kMax, 0}, 0, {"sw"}, disagree,
       counts + "inconsistent: [2147483647] external + [2147483647] arm != [2147483647] in total"},
      {"negative joint count", {0, -1, -1, 0}, 0, {"sw"}, negative,
       counts + "negative: [0] external, [-1] arm, [-1] in total"},
      {"negative axes that wrap to the sum", {-1, 8, 7, 0}, 28, {"sw"}, negative,
       counts + "negative: [-1] external, [8] arm, [7] in total"},
      {"absurd joint count", {0, kMax, kMax, 0}, 8, {"sw"}, beyond,
       counts + "out of range: [2147483647], expecting at most [15]"},
      {"10,000 external axes, floats not looked at", {10000, 7, 10007, 0}, 0, {"sw"}, beyond,
       counts + "out of range: [10007], expecting at most [15]"},
      {"one joint over the bound, with its floats", {1, 15, 16, 0}, 64, {"sw"}, beyond,
       counts + "out of range: [16], expecting at most [15]"},
      {"no text", {0, 7, 7, 0}, 28, {}, kIncomplete, ""},
      {"three integers", {0, 7, 7}, 28, {"sw"}, kIncomplete, ""},
  };
  for (const auto& c : cases) {
    uvo::RobotInfo info;
    // Presetting q_max shows that a refusal neither clears nor resizes an output.
    info.q_max = {9.0};
    std::optional<std::string> refused_counts;
    EXPECT_EQ(DecodeRobotInfo(Reply(c.ints, Limits(c.floats), c.texts), kMaxDof, info, refused_counts),
              RpcResult(false, c.message))
        << c.name;
    // refused_counts holds the longer text only when the counts themselves were refused; float and
    // list refusals leave it empty.
    EXPECT_EQ(refused_counts.value_or(""), c.refused_counts) << c.name;
    EXPECT_EQ(info.q_max, std::vector<double>{9.0}) << c.name;
    EXPECT_TRUE(info.q_min.empty() && info.dq_max.empty() && info.tau_max.empty()) << c.name;
    EXPECT_TRUE(info.software_ver.empty() && info.DoF_e == 0 && info.DoF_m == 0 && info.DoF == 0) << c.name;
  }
}

TEST(DecodeRobotInfo, LogsTheFloatCountMismatchAtError) {
  uvo::RobotInfo info;
  std::optional<std::string> refused_counts;
  // DoF 2 needs 8 floats, so 9 is a float-count refusal, and its message must be the newest log
  // record.
  ASSERT_FALSE(DecodeRobotInfo(Reply({0, 2, 2, 0}, Limits(9), {"sw"}), 7, info, refused_counts).first);
  const auto history = base::Logger::instance().history();
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.back().level, base::LogLevel::ERROR);
  EXPECT_EQ(history.back().message, "[zantic::uvo::Robot] Concatenated float container has invalid total size");
}

TEST(DecodeReachable, ExpectsOneIntegerAndOneFloatPerSeedValue) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> ints;
    std::size_t floats;
    std::size_t seeds;
    RpcResult expected;
  };
  // The single integer is the reachable flag, and the float count must equal the seed length
  // exactly, including 1 float against an empty seed.
  const Case cases[] = {
      {"reachable", {1}, 7, 7, {true, ""}},
      {"empty seed, no floats", {0}, 0, 0, {true, ""}},
      {"no integer", {}, 7, 7, {false, "Size of int container is unexpected"}},
      {"two integers", {1, 1}, 7, 7, {false, "Size of int container is unexpected"}},
      {"float short", {1}, 6, 7, {false, "Size of float container is unexpected"}},
      {"floats for an empty seed", {1}, 1, 0, {false, "Size of float container is unexpected"}},
  };
  for (const auto& c : cases) {
    // The result is only checked on success, since the table does not promise what a refused reply
    // leaves in it.
    std::pair<bool, std::vector<double>> result{false, {}};
    EXPECT_EQ(DecodeReachable(Reply(c.ints, Limits(c.floats), {}), c.seeds, result), c.expected) << c.name;
    if (c.expected.first) {
      EXPECT_EQ(result.first, c.ints.front() != 0) << c.name;
      EXPECT_EQ(result.second.size(), c.seeds) << c.name;
    }
  }
}

TEST(DecodeDeviceStatus, ReadsEnabledAndConnectedOrRefusesAShortList) {
  std::array<bool, 2> status{false, true};
  // The list {1, 0} reads as enabled then connected, overwriting the {false, true} preset. A
  // one-entry list leaves it alone.
  EXPECT_EQ(DecodeDeviceStatus(Reply({1, 0}, {}, {}), status), RpcResult(true, ""));
  EXPECT_EQ(status, (std::array<bool, 2>{true, false}));
  EXPECT_EQ(DecodeDeviceStatus(Reply({1}, {}, {}), status), RpcResult(false, kIncomplete));
  EXPECT_EQ(status, (std::array<bool, 2>{true, false}));
}

TEST(DecodeWorkCoordPose, NeedsExactlySevenFloats) {
  std::array<double, 7> pose{};
  EXPECT_EQ(DecodeWorkCoordPose(Reply({}, Limits(7), {}), pose), RpcResult(true, ""));
  // Limits(7) puts 6.5 at index 6, so this checks the last pose element.
  EXPECT_EQ(pose[6], 6.5);
  for (const std::size_t count : {0U, 6U, 8U}) {
    EXPECT_EQ(DecodeWorkCoordPose(Reply({}, Limits(count), {}), pose),
              RpcResult(false, "Size mismatch between float_container and pose_output"))
        << count;
  }
}

TEST(DecodePtpConfig, NeedsThreeIntegersAndOneText) {
  uvo::PtpConfig config;
  // The three integers are flag_a, network port and flag_b. Exactly three integers and exactly one
  // text are accepted.
  EXPECT_EQ(DecodePtpConfig(Reply({1, 2, 0}, {}, {"UTC+1"}), config), RpcResult(true, ""));
  EXPECT_TRUE(config.flag_a);
  EXPECT_EQ(config.network_port, uvo::NetworkPort::PORT_2);
  EXPECT_FALSE(config.flag_b);
  EXPECT_EQ(config.time_zone, "UTC+1");
  const RpcResult wrong{false, "Incorrect number of data in the server reply"};
  EXPECT_EQ(DecodePtpConfig(Reply({1, 2}, {}, {"UTC+1"}), config), wrong);
  EXPECT_EQ(DecodePtpConfig(Reply({1, 2, 0, 0}, {}, {"UTC+1"}), config), wrong);
  EXPECT_EQ(DecodePtpConfig(Reply({1, 2, 0}, {}, {}), config), wrong);
  EXPECT_EQ(DecodePtpConfig(Reply({1, 2, 0}, {}, {"a", "b"}), config), wrong);
}

TEST(DecodeDeviceParam, TakesTheKindOfTheFirstNonEmptyList) {
  using Data = uvo::DeviceParamData;
  struct Case {
    const char* name;
    RPCReply reply;
    std::optional<Data> expected;
  };
  // The first non-empty list decides the kind: integers before floats before texts. One value
  // gives a scalar and several give a vector, except that several integers are refused.
  const Case cases[] = {
      {"one integer", Reply({-3}, {}, {}), Data(-3)},
      {"integer wins over floats and texts", Reply({4}, {1.5F}, {"x"}), Data(4)},
      {"one float", Reply({}, {1.5F}, {}), Data(1.5)},
      {"several floats", Reply({}, {1.5F, 2.5F}, {"x"}), Data(std::vector<double>{1.5, 2.5})},
      {"one text", Reply({}, {}, {"open"}), Data(std::string("open"))},
      {"several texts", Reply({}, {}, {"a", "b"}), Data(std::vector<std::string>{"a", "b"})},
      {"nothing", Reply({}, {}, {}), std::nullopt},
  };
  for (const auto& c : cases) {
    // Seeding 99 shows that an all-empty reply resets the value to nullopt instead of leaving it.
    std::optional<Data> value = Data(99);
    EXPECT_EQ(DecodeDeviceParam(c.reply, value), RpcResult(true, "")) << c.name;
    EXPECT_EQ(value, c.expected) << c.name;
  }
  std::optional<Data> value;
  EXPECT_EQ(DecodeDeviceParam(Reply({1, 2}, {}, {}), value), RpcResult(false, "int vector is not a supported variant"));
}

TEST(DecodeFirstText, RefusesAnEmptyList) {
  std::string text = "before";
  EXPECT_EQ(DecodeFirstText({}, text), RpcResult(false, kIncomplete));
  EXPECT_EQ(text, "before");
  // Only the first text is taken when there are several.
  EXPECT_EQ(DecodeFirstText({"v1.9.4", "other"}, text), RpcResult(true, ""));
  EXPECT_EQ(text, "v1.9.4");
}

TEST(ToolData, WidensEveryParameterBack) {
  uvo_msgs::msg::ToolData tool;
  tool.name("gripper");
  tool.mass(1.25F);
  tool.center_of_mass({0.5F, -0.25F, 2.0F});
  tool.inertia({1, 2, 3, 4, 5, 6});
  tool.tcp_pose({0.1F, 0.2F, 0.3F, 1, 0, 0, 0});

  uvo::ToolParams payload;
  payload.tcp_location = {9, 9, 9, 9, 9, 9, 9};
  // ReadPayload copies mass, centre of mass and inertia only, so the preset 9s in tcp_location
  // survive.
  ReadPayload(tool, payload);
  EXPECT_EQ(payload.mass, 1.25);
  EXPECT_EQ(payload.center_of_mass, (std::array<double, 3>{0.5, -0.25, 2.0}));
  EXPECT_EQ(payload.inertia, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(payload.tcp_location[0], 9.0) << "the payload leaves the TCP location alone";

  uvo::ToolParams read;
  ReadToolParams(tool, read);
  // The expected value is the float 0.3F widened, because the double 0.3 differs from it.
  EXPECT_EQ(read.tcp_location[2], static_cast<double>(0.3F));
  EXPECT_EQ(read.tcp_location[3], 1.0);
}

}  // namespace
}  // namespace zantic::uvo_impl
