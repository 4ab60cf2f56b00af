// Primitives and global variables of one connected Robot against the
// simulated robot: the request texts it receives and the replies it sends.
#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "message_of.hpp"
#include "sim_robot_suite.hpp"

namespace zantic::uvo {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using test::MessageOf;
using zantic::test::WaitUntil;
using Params = std::map<std::string, ParamValue>;

// Request id, on the second service, that primitive_states uses; PrimitiveStateRequests counts how
// often it reached the simulator.
constexpr std::uint16_t kPrimitiveStates = 2;

class RobotPrimitivesTest : public test::SimRobotSuite {
 protected:
  static std::size_t PrimitiveStateRequests() {
    return sim_->log().CountRequests(sim::Service::kQel, kPrimitiveStates);
  }
};

TEST_F(RobotPrimitivesTest, PrimitiveRequestsListTheParametersInNameOrder) {
  EnterMode(Mode::NRT_PRIMITIVE_EXECUTION);
  // A Coord prints as position, orientation and both frame names. A JPos prints 13 numbers, its
  // seven arm values followed by six zeros here.
  Coord target;
  target.position = {0.5, 0, 0.25};
  target.orientation = {180, 0, 0};
  target.ref_frame = {"WORLD", "WORLD"};
  JPos posture;
  posture.q_m = {10, -20.5, 0.1234567, 0, 0, 0, 0};
  const std::string refused = "[zantic::uvo::Robot::ExecutePrimitive] Failed to deliver the request";
  // The robot refuses what it does not know (MoveL, a parameter speed)
  // once it has received it; what matters here is the text it received.
  const struct {
    std::string name;
    Params params;
    std::string request;
    std::string refusal;
  } cases[] = {
      {"Home", {}, "Home()", ""},
      {"MoveL", {{"b", 1}, {"a", 2.5}}, "MoveL(a = 2.5, b = 1)", "no primitive named MoveL"},
      {"MoveL",
       {{"vel", 0.1234567}, {"target", target}},
       "MoveL(target = 0.5 0 0.25 180 0 0 WORLD WORLD, vel = 0.123457)", "no primitive named MoveL"},
      {"MoveJ", {{"target", posture}}, "MoveJ(target = 10 -20.5 0.123457 0 0 0 0 0 0 0 0 0 0)", ""},
      {"MoveJ", {{"target", posture}, {"speed", 1}}, "MoveJ(speed = 1, target = 10 -20.5 0.123457 0 0 0 0 0 0 0 0 0 0)",
       "MoveJ has no parameter speed"},
      {"caliJointStaticTorqueChannelOffset", {{"waitTime", 5.0}}, "caliJointStaticTorqueChannelOffset(waitTime = 5)",
       ""},
  };
  for (const auto& c : cases) {
    // A case with no refusal must throw nothing, which MessageOf reports as "no exception". A
    // refused case must raise the delivery error.
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { robot_->ExecutePrimitive(c.name, c.params, false); }),
              c.refusal.empty() ? "no exception" : refused)
        << c.request;
    ASSERT_FALSE(Requests(21).empty());
    EXPECT_EQ(Requests(21).back().text, c.request);
    EXPECT_EQ(Requests(21).back().refusal, c.refusal);
  }
}

TEST_F(RobotPrimitivesTest, TenThousandCharactersAreSentAndOneMoreIsRefused) {
  EnterMode(Mode::NRT_PRIMITIVE_EXECUTION);
  // "P(s = " + value + ")" is 7 characters longer than the value. The robot
  // knows no primitive P: it refuses the request it has received.
  const std::string fits(10000 - 7, 'x');
  EXPECT_THROW(robot_->ExecutePrimitive("P", {{"s", fits}}, false), std::runtime_error);
  ASSERT_EQ(Requests(21).size(), 1U);
  EXPECT_EQ(Requests(21)[0].text, "P(s = " + fits + ")");

  const std::uint64_t before = TotalRequests();
  EXPECT_EQ(MessageOf<std::length_error>([&] {
              robot_->ExecutePrimitive("P", {{"s", fits + "x"}}, false);
            }),
            "[zantic::uvo::Robot::ExecutePrimitive] Input map [input_params] is too "
            "long to transmit (requires 10001/10000 bytes of bandwidth)");
  EXPECT_EQ(TotalRequests(), before);
}

TEST_F(RobotPrimitivesTest, PrimitiveChecksComeBeforeTheRequest) {
  Coord only_ref_q_e;
  // A Coord with only ref_q_e set has no text form; the error names the empty ref_q_m.
  only_ref_q_e.ref_q_e[0] = 1;
  const Params good{{"a", 1}};
  const std::string not_applicable =
      "[zantic::uvo::Robot::ExecutePrimitive] Robot is not in an applicable control mode";
  const std::string not_operational = "[zantic::uvo::Robot::ExecutePrimitive] Robot is not operational: Not enabled";

  const std::string zero_byte_in = "[zantic::uvo::Robot::ExecutePrimitive] Input parameter [";
  const struct {
    const char* what;
    Mode mode;
    bool operational;
    std::string name;
    Params params;
    std::string message;
  } refusals[] = {
      {"wrong mode", Mode::NRT_PLAN_EXECUTION, true, "Home", good, not_applicable},
      {"wrong mode before a zero byte", Mode::NRT_PLAN_EXECUTION, true, "Ho\0me"s, good, not_applicable},
      {"not operational before the mode", Mode::NRT_PLAN_EXECUTION, false, "Home", good, not_operational},
      {"not operational", Mode::NRT_PRIMITIVE_EXECUTION, false, "Home", good, not_operational},
      {"not operational before a zero byte", Mode::NRT_PRIMITIVE_EXECUTION, false, "Ho\0me"s, good, not_operational},
      {"no text form", Mode::NRT_PRIMITIVE_EXECUTION, true, "Home", {{"bad", only_ref_q_e}},
       "[zantic::uvo::Coord] Struct member [ref_q_m] cannot be empty if [ref_q_e] has values"},
      {"zero byte in the name", Mode::NRT_PRIMITIVE_EXECUTION, true, "Home\0"s, good,
       zero_byte_in + "primitive_name] contains a zero byte"},
      {"zero byte in a parameter's name", Mode::NRT_PRIMITIVE_EXECUTION, true, "Home", {{"a\0b"s, 1}},
       zero_byte_in + "input_params] contains a zero byte"},
      {"zero byte in a parameter's text", Mode::NRT_PRIMITIVE_EXECUTION, true, "Home",
       {{"a", std::vector<std::string>{"x", "y\0z"s}}}, zero_byte_in + "input_params] contains a zero byte"},
  };
  for (const auto& r : refusals) {
    EnterMode(r.mode);
    // Default status words make the robot operational again; Disable undoes that for the cases
    // that need it.
    if (r.operational) {
      sim_->SetStatusWords(sim::StatusWords{});
      ASSERT_TRUE(WaitUntil([] { return robot_->operational(); })) << r.what;
    } else {
      Disable();
    }
    try {
      robot_->ExecutePrimitive(r.name, r.params, false);
      ADD_FAILURE() << "accepted: " << r.what;
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), r.message) << r.what;
    }
    // No refusal in the table lets any request through to the robot.
    EXPECT_EQ(TotalRequests(), 0U) << r.what;
  }

  // Once every check passes, a failed request 21 surfaces as the delivery error.
  sim_->SetStatusWords(sim::StatusWords{});
  ASSERT_TRUE(WaitUntil([] { return robot_->operational(); }));
  sim_->faults(sim::Service::kUvo).SetFailure(21, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([&] { robot_->ExecutePrimitive("Home", good, true); }),
            "[zantic::uvo::Robot::ExecutePrimitive] Failed to deliver the request");
}

TEST_F(RobotPrimitivesTest, BlockingReturnsNoEarlierThanTheWaitAfterTheReply) {
  EnterMode(Mode::NRT_PRIMITIVE_EXECUTION);
  constexpr auto kReplyDelay = 200ms;
  // Same timing rule as for plans: at least the 200 ms reply delay plus 300 ms.
  sim_->faults(sim::Service::kUvo).SetDelay(21, kReplyDelay);
  robot_->ExecutePrimitive("Home", {}, true);
  const auto returned = std::chrono::steady_clock::now();
  ASSERT_EQ(Requests(21).size(), 1U);
  EXPECT_GE(returned - Requests(21).back().received, kReplyDelay + 300ms);
}

TEST_F(RobotPrimitivesTest, ARunningPrimitiveReportsItsStates) {
  EnterMode(Mode::NRT_PRIMITIVE_EXECUTION);
  // A default JPos prints as 13 zeros.
  robot_->ExecutePrimitive("MoveJ", {{"target", JPos{}}}, true);
  EXPECT_EQ(Requests(21).back().text, "MoveJ(target = 0 0 0 0 0 0 0 0 0 0 0 0 0)");
  // The running primitive reports two states. timePeriod holds the variant's second alternative,
  // and reachedTarget becomes the int 1 before the robot stops being busy.
  const auto states = robot_->primitive_states();
  ASSERT_EQ(states.size(), 2U);
  EXPECT_EQ(states.at("timePeriod").index(), 1U);
  EXPECT_TRUE(WaitUntil([] { return std::get<int>(robot_->primitive_states().at("reachedTarget")) == 1; }));
  EXPECT_TRUE(WaitUntil([] { return !robot_->busy(); }));
}

TEST_F(RobotPrimitivesTest, CorruptedStatesAreAskedForAgainUpToFiveTimes) {
  EnterMode(Mode::NRT_PRIMITIVE_EXECUTION);
  robot_->ExecutePrimitive("MoveJ", {{"target", JPos{}}}, false);
  auto& faults = sim_->faults(sim::Service::kQel);

  // Four corrupted replies then a good one take five requests.
  faults.SpoilNext(kPrimitiveStates, sim::MalformedReply::kEmptyEntry, 4);
  EXPECT_EQ(robot_->primitive_states().size(), 2U);
  EXPECT_EQ(PrimitiveStateRequests(), 5U);

  // With six spoiled, five more attempts all fail, bringing the count to 10, and the call gives
  // up.
  faults.SpoilNext(kPrimitiveStates, sim::MalformedReply::kEmptyEntry, 6);
  EXPECT_EQ(MessageOf<std::runtime_error>([] { (void)robot_->primitive_states(); }),
            "[zantic::uvo::Robot::primitive_states] Still received corrupted data after several attempts");
  EXPECT_EQ(PrimitiveStateRequests(), 10U);

  // A reply with empty lists is not corrupted; it yields an empty map after one request.
  faults.SpoilNext(kPrimitiveStates, sim::MalformedReply::kEmptyLists, 1);
  EXPECT_TRUE(robot_->primitive_states().empty());
  EXPECT_EQ(PrimitiveStateRequests(), 11U);

  faults.SetFailure(kPrimitiveStates, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([] { (void)robot_->primitive_states(); }),
            "[zantic::uvo::Robot::primitive_states] No reply from the robot");
}

TEST_F(RobotPrimitivesTest, GlobalVariablesAreReadAndSetInAnyMode) {
  // The simulator starts with four variables, one each of int, double, string and int list.
  const auto initial = robot_->global_variables();
  ASSERT_EQ(initial.size(), 4U);
  EXPECT_EQ(std::get<int>(initial.at("cycle_count")), 0);
  EXPECT_EQ(std::get<double>(initial.at("approach_speed")), 0.25);
  EXPECT_EQ(std::get<std::string>(initial.at("station")), "inbound");
  EXPECT_EQ(std::get<std::vector<int>>(initial.at("offsets")), (std::vector<int>{1, 2, 3}));

  robot_->SetGlobalVariables(
      {{"station", std::string("outbound")}, {"offsets", std::vector<double>{0.5, 1}}, {"cycle_count", 4}});
  EXPECT_EQ(Requests(12).back().text, "cycle_count = 4, offsets = 0.5 1, station = outbound");
  const auto changed = robot_->global_variables();
  EXPECT_EQ(std::get<int>(changed.at("cycle_count")), 4);
  EXPECT_EQ(std::get<std::vector<double>>(changed.at("offsets")), (std::vector<double>{0.5, 1}));
  EXPECT_EQ(std::get<std::string>(changed.at("station")), "outbound");
}

TEST_F(RobotPrimitivesTest, SetGlobalVariablesSendsNothingUnlessEveryNameIsKnownAndItFits) {
  const std::string prefix = "[zantic::uvo::Robot::SetGlobalVariables] ";
  const struct {
    const char* what;
    std::function<std::string()> thrown;
    std::string message;
    std::size_t list_requests;
  } cases[] = {
      {"empty map", [] { return MessageOf<std::length_error>([] { robot_->SetGlobalVariables({}); }); },
       prefix + "Input map [global_vars] is empty", 0},
      {"zero byte in a value",
       [] {
         return MessageOf<std::invalid_argument>([] {
           robot_->SetGlobalVariables({{"cycle_count", 1}, {"station", "in\0bound, cycle_count = 9"s}});
         });
       },
       prefix + "Input parameter [global_vars] contains a zero byte", 0},
      {"zero byte in a name",
       [] {
         return MessageOf<std::invalid_argument>([] { robot_->SetGlobalVariables({{"station\0"s, "x"s}}); });
       },
       prefix + "Input parameter [global_vars] contains a zero byte", 0},
      {"one unknown name",
       [] {
         return MessageOf<std::invalid_argument>([] { robot_->SetGlobalVariables({{"cycle_count", 1}, {"nope", 2}}); });
       },
       prefix + "The specified global variable [nope] does not exist", 1},
      {"too long",
       [] {
         return MessageOf<std::length_error>([] {
           // "station = " is 10 characters, so 9991 characters make 10001.
           robot_->SetGlobalVariables({{"station", std::string(10000 - 10 + 1, 's')}});
         });
       },
       prefix + "Input map [global_vars] is too long to transmit (requires 10001/10000 bytes of bandwidth)", 1},
  };
  for (const auto& c : cases) {
    // The log is cleared per case so the counts below cover only that case.
    sim_->log().Clear();
    EXPECT_EQ(c.thrown(), c.message) << c.what;
    EXPECT_EQ(Requests(11).size(), c.list_requests) << c.what;
    EXPECT_EQ(TotalRequests(), c.list_requests) << c.what;
  }
  // "station = " and 9990 characters are exactly 10000.
  robot_->SetGlobalVariables({{"station", std::string(10000 - 10, 's')}});
  EXPECT_EQ(Requests(12).back().text.size(), 10000U);

  sim_->faults(sim::Service::kUvo).SetFailure(12, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([] {
              robot_->SetGlobalVariables({{"station", std::string("x")}});
            }),
            prefix + "Failed to deliver the request");
  // When the list request fails, the error carries global_variables' name, because
  // SetGlobalVariables reads the list through it.
  sim_->faults(sim::Service::kUvo).SetFailure(11, true);
  EXPECT_EQ(MessageOf<std::runtime_error>([] {
              robot_->SetGlobalVariables({{"station", std::string("x")}});
            }),
            "[zantic::uvo::Robot::global_variables] No reply from the robot");
}

TEST_F(RobotPrimitivesTest, TheRobotsListDecidesWhichNamesExist) {
  const std::vector<std::pair<std::string, std::string>> kNoVariables;
  // With an empty list on the robot, every name is unknown.
  sim_->WithState([&](sim::SimState& state) { state.global_variables = sim::GlobalVariables(kNoVariables); });
  EXPECT_TRUE(robot_->global_variables().empty());
  EXPECT_EQ(MessageOf<std::invalid_argument>([] {
              robot_->SetGlobalVariables({{"cycle_count", 1}});
            }),
            "[zantic::uvo::Robot::SetGlobalVariables] The specified global variable [cycle_count] does not "
            "exist");

  sim_->WithState([](sim::SimState& state) {
    // With a duplicate name, only one speed survives, and it holds the first value, 1, as an int.
    // No set request is ever sent.
    state.global_variables = sim::GlobalVariables({{"speed", "1"}, {"speed", "2.5"}, {"mode", "fast"}});
  });
  const auto variables = robot_->global_variables();
  ASSERT_EQ(variables.size(), 2U);
  EXPECT_EQ(std::get<int>(variables.at("speed")), 1);
  EXPECT_EQ(Requests(12).size(), 0U);
}

TEST_F(RobotPrimitivesTest, ManyLongVariablesAreReadWhole) {
  // 150 values of 300 characters, about 45000 characters in all, must all come back whole.
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 150; ++i) {
    many.emplace_back("text_" + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26)));
  }
  sim_->WithState([&](sim::SimState& state) { state.global_variables = sim::GlobalVariables(many); });
  const auto variables = robot_->global_variables();
  ASSERT_EQ(variables.size(), many.size());
  for (const auto& [name, value] : many) {
    EXPECT_EQ(std::get<std::string>(variables.at(name)), value) << name;
  }
}

// Values the library writes but cannot read back: a Coord without all of
// its reference joints, a list of Coord, a subnormal number.
TEST_F(RobotPrimitivesTest, AStoredValueThatDoesNotReadBackLocksNoVariableOut) {
  Coord framed;
  framed.position = {0.5, 0, 0.25};
  framed.orientation = {180, 0, 0};
  framed.ref_frame = {"WORLD", "WORLD"};
  sim_->WithState([](sim::SimState& state) {
    state.global_variables = sim::GlobalVariables({{"station", "inbound"}, {"stored", "0"}});
  });
  const struct {
    const char* what;
    ParamValue stored;
    std::string request;
  } cases[] = {
      {"list of Coord", std::vector<Coord>{framed, framed},
       "stored = 0.5 0 0.25 180 0 0 WORLD WORLD : 0.5 0 0.25 180 0 0 WORLD WORLD"},
      {"subnormal", 1e-310, "stored = 1e-310"},
  };
  // Each value is written in its text form (Coord lists joined by " : ", the subnormal as 1e-310),
  // after which global_variables throws. Setting another variable must still go through unrefused.
  for (const auto& c : cases) {
    robot_->SetGlobalVariables({{"stored", c.stored}});
    EXPECT_EQ(Requests(12).back().text, c.request) << c.what;
    EXPECT_ANY_THROW((void)robot_->global_variables()) << c.what;
    robot_->SetGlobalVariables({{"station", std::string("outbound")}});
    EXPECT_EQ(Requests(12).back().text, "station = outbound") << c.what;
    EXPECT_EQ(Requests(12).back().refusal, "") << c.what;
  }
  // Each case makes three calls, each fetching the list once: six in total.
  EXPECT_EQ(Requests(11).size(), 6U) << "one list request per call";
}

// The robot answers a Coord with all 21 words, whatever form set it.
TEST_F(RobotPrimitivesTest, ACoordSetWithoutReferenceJointsReadsBackWithThemZero) {
  sim_->WithState([](sim::SimState& state) { 
    state.global_variables = sim::GlobalVariables({{"pose", "0"}, {"station", "inbound"}});
  });
  Coord short_form;
  short_form.position = {0.5, 0, 0.25};
  short_form.orientation = {180, 0, -90};
  short_form.ref_frame = {"WORLD", "WORK"};
  Coord with_arm_joints = short_form;
  with_arm_joints.ref_q_m = {1, 2, 3, 4, 5, 6, 7};
  // Both forms must read back as a Coord, variant index 4, equal to what was set field by field.
  for (const Coord& coord : {short_form, with_arm_joints}) {
    robot_->SetGlobalVariables({{"pose", coord}});
    const auto read = robot_->global_variables();
    ASSERT_EQ(read.at("pose").index(), 4U) << Requests(12).back().text;
    const Coord& back = std::get<Coord>(read.at("pose"));
    EXPECT_EQ(back.position, coord.position);
    EXPECT_EQ(back.orientation, coord.orientation);
    EXPECT_EQ(back.ref_frame, coord.ref_frame);
    EXPECT_EQ(back.ref_q_m, coord.ref_q_m);
    EXPECT_EQ(back.ref_q_e, coord.ref_q_e);
  }
}

}  // namespace
}  // namespace zantic::uvo
