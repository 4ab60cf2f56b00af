// WorkCoord against the simulated robot: the request layouts, the checks in
// order and the reply that must hold exactly 7 values.
#include "zantic/uvo/work_coord.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "message_of.hpp"
#include "sim_robot_suite.hpp"

namespace zantic::uvo {
namespace {

using namespace std::string_literals;
using test::MessageOf;
using Commands = std::vector<std::uint16_t>;

// Removes both names that the tests below may add, so that "table" and "conveyor" are the only
// entries the next test sees.
class WorkCoordTest : public test::SimRobotSuite {
 protected:
  void TearDown() override {
    SimRobotSuite::TearDown();
    sim_->WithState([](sim::SimState& state) {
      state.work_coords.Remove("fixture");
      state.work_coords.Remove("Fixture");
    });
  }

  WorkCoord coords_{*robot_};
};

// 0.1 is not a float: the request carries each value rounded to 32 bits.
constexpr std::array<double, 7> kPose{0.1, -0.2, 0.3, 0.5, 0.5, -0.5, 0.5};

// An overload for poses. Each value is narrowed just as the request carries it.
std::vector<float> AsFloats(const std::array<double, 7>& pose) {
  std::vector<float> floats;
  for (const double value : pose) {
    floats.push_back(static_cast<float>(value));
  }
  return floats;
}

// pose() sends a single command 53 with the name as its only string, without checking existence
// first. The reply is compared with widened floats, since 0.6F widened is not the double 0.6.
TEST_F(WorkCoordTest, ListsAndReadsPosesWithOneRequestEach) {
  EXPECT_EQ(coords_.list(), (std::vector<std::string>{"table", "conveyor"}));
  EXPECT_TRUE(coords_.exist("table"));
  EXPECT_FALSE(coords_.exist("Table"));
  sim_->log().Clear();
  const std::array<double, 7> table = coords_.pose("table");
  EXPECT_EQ(ReceivedCommands(), Commands{53});
  EXPECT_EQ(LastRequest(53).strings, std::vector<std::string>{"table"});
  EXPECT_EQ(table, (std::array<double, 7>{0.6F, 0.0F, 0.1F, 1.0F, 0.0F, 0.0F, 0.0F}));
}

TEST_F(WorkCoordTest, CommandsSendTheNameAloneAndAddAndUpdateTheSevenValuesAsFloats) {
  // Add checks existence through the list (54), then sends 50 with the name as a string and the 7
  // pose values as floats, with no ints or text.
  coords_.Add("fixture", kPose);
  EXPECT_EQ(ReceivedCommands(), (Commands{54, 50}));
  const sim::RequestRecord added = LastRequest(50);
  EXPECT_EQ(added.strings, std::vector<std::string>{"fixture"});
  EXPECT_EQ(added.floats, AsFloats(kPose));
  EXPECT_TRUE(added.ints.empty());
  EXPECT_TRUE(added.text.empty());

  std::array<double, 7> moved = kPose;
  moved[0] = 0.7;
  coords_.Update("fixture", moved);
  EXPECT_EQ(LastRequest(51).floats, AsFloats(moved));
  // The pose read back equals 0.7F widened to double, because it was stored as a float.
  EXPECT_EQ(coords_.pose("fixture")[0], static_cast<double>(0.7F));

  // A name differing in case is another work coordinate.
  coords_.Add("Fixture", kPose);
  // Clearing after the second Add leaves only Remove's requests: 54 then 52, carrying the name
  // alone.
  sim_->log().Clear();
  coords_.Remove("fixture");
  EXPECT_EQ(ReceivedCommands(), (Commands{54, 52}));
  const sim::RequestRecord removed = LastRequest(52);
  EXPECT_EQ(removed.strings, std::vector<std::string>{"fixture"});
  EXPECT_TRUE(removed.floats.empty());
  // The list keeps the order of addition, and the case-differing "Fixture" survives the removal of
  // "fixture".
  EXPECT_EQ(coords_.list(), (std::vector<std::string>{"table", "conveyor", "Fixture"}));
}

TEST_F(WorkCoordTest, ChecksComeInTheOrderModeThenExistenceAndSendNothingWhenTheyFail) {
  const struct {
    std::string what;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"Add", [&] { coords_.Add("table", kPose); },
       "[zantic::uvo::WorkCoord::Add] The specified work coordinate [table] already exists"},
      {"Update", [&] { coords_.Update("Table", kPose); },
       "[zantic::uvo::WorkCoord::Update] The specified work coordinate [Table] does not exist"},
      {"Remove", [&] { coords_.Remove("shelf"); },
       "[zantic::uvo::WorkCoord::Remove] The specified work coordinate [shelf] does not exist"},
  };
  // In IDLE, each refusal follows exactly one list request (54).
  for (const auto& c : cases) {
    sim_->log().Clear();
    EXPECT_EQ(MessageOf<std::invalid_argument>(c.call), c.message) << c.what;
    EXPECT_EQ(ReceivedCommands(), Commands{54}) << c.what;
  }

  // Outside IDLE, the same calls fail on the mode without even the list request, so the mode check
  // precedes the existence check.
  EnterMode(sim::modes::kNrtJointPosition);
  sim_->log().Clear();
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<std::logic_error>(c.call),
              "[zantic::uvo::WorkCoord::" + c.what + "] Robot is not in IDLE mode");
  }
  EXPECT_TRUE(ReceivedCommands().empty());
}

// A name cut at its zero byte on the wire would name another work coordinate.
TEST_F(WorkCoordTest, ANameWithAZeroByteIsRefusedAfterTheModeAndBeforeAnyRequest) {
  // The s suffix keeps the zero byte. Without it the name would end as "table", which exists.
  const std::string name = "table\0fixture"s;
  const struct {
    std::string what;
    std::function<void()> call;
  } cases[] = {
      {"pose", [&] { (void)coords_.pose(name); }},
      {"Add", [&] { coords_.Add(name, kPose); }},
      {"Update", [&] { coords_.Update(name, kPose); }},
      {"Remove", [&] { coords_.Remove(name); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageOf<std::invalid_argument>(c.call),
              "[zantic::uvo::WorkCoord::" + c.what + "] Input parameter [name] contains a zero byte");
  }
  EXPECT_TRUE(ReceivedCommands().empty());
  // Remove reports the mode rather than the zero byte, so the mode check comes first.
  EnterMode(sim::modes::kNrtJointPosition);
  EXPECT_EQ(MessageOf<std::logic_error>([&] { coords_.Remove(name); }),
            "[zantic::uvo::WorkCoord::Remove] Robot is not in IDLE mode");
  EXPECT_TRUE(ReceivedCommands().empty());
}

// 1e39 would reach the robot as an infinite 32-bit real.
TEST_F(WorkCoordTest, APoseThatIsNoFinite32BitRealIsRefusedBeforeAnyRequest) {
  // 1e39 is above the largest float (about 3.4e38), and NaN is never finite. Both are refused
  // before the existence list is requested.
  std::array<double, 7> far = kPose;
  far[0] = 1e39;
  std::array<double, 7> no_orientation = kPose;
  no_orientation[4] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { coords_.Add("far", far); }),
            "[zantic::uvo::WorkCoord::Add] Input parameter [pose] contains value outside the valid range");
  EXPECT_EQ(MessageOf<std::invalid_argument>([&] { coords_.Update("table", no_orientation); }),
            "[zantic::uvo::WorkCoord::Update] Input parameter [pose] contains value outside the valid range");
  EXPECT_TRUE(ReceivedCommands().empty());
}

TEST_F(WorkCoordTest, APoseReplyOfAnotherLengthOrAFailedRequestIsNoReply) {
  auto& faults = sim_->faults(sim::Service::kUvo);
  const std::string no_reply = "[zantic::uvo::WorkCoord::pose] No reply from the robot";
  // A pose reply with 6 or with 8 entries is rejected as no reply at all.
  for (const sim::MalformedReply malformed : {sim::MalformedReply::kMissingLastEntry, sim::MalformedReply::kExtraEntry}) {
    faults.SetMalformed(53, malformed);
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)coords_.pose("table"); }), no_reply);
  }
  faults.SetMalformed(53, sim::MalformedReply::kNone);
  // pose() has no existence check of its own, so an unknown name also surfaces as no reply from
  // command 53.
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)coords_.pose("shelf"); }), no_reply);

  faults.SetFailure(54, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { (void)coords_.list(); }),
            "[zantic::uvo::WorkCoord::list] No reply from the robot");
  // Remove fails under exist's tag because it asks for the list before anything else.
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { coords_.Remove("table"); }),
            "[zantic::uvo::WorkCoord::exist] No reply from the robot");
  faults.SetFailure(54, false);
  // Add passes the existence list and then fails on its own command 50, which is reported as
  // undelivered.
  faults.SetFailure(50, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { coords_.Add("fixture", kPose); }),
            "[zantic::uvo::WorkCoord::Add] Failed to deliver the request");
}

}  // namespace
}  // namespace zantic::uvo
