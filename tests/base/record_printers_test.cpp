/*
 * Pins the exact text that operator<< writes for the robot records and that JPos::str and
 * Coord::str return. A record prints as braces around quoted field names, one per line, joined by
 * ", \n". Vector fields print "[]" when empty, while fixed arrays always print their zeros.
 * Doubles are fixed with three decimals, except that the RobotInfo printer uses one decimal for
 * stiffness and torque and the PlanInfo printer uses whatever notation the stream holds. Printers
 * leave their notation on the stream, and robot-supplied strings go through the control-character
 * escaping.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <ios>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "comma_locale.hpp"
#include "zantic/uvo/data.hpp"

namespace zantic::uvo {
namespace {

// Six- and seven-element fixed arrays print their zeros even in a default record, so these strings
// stand for any untouched pose, velocity or wrench.
const std::string kZeros6 = "[0.000, 0.000, 0.000, 0.000, 0.000, 0.000]";
const std::string kZeros7 = "[0.000, 0.000, 0.000, 0.000, 0.000, 0.000, 0.000]";

// Each call writes to a fresh stream, so every check starts from default formatting and is not
// affected by an earlier printer's flags.
template <typename Record>
std::string Print(const Record& record) {
  std::ostringstream out;
  out << record;
  return out.str();
}

// The timestamp prints as two integers, seconds and nanoseconds, while every joint vector is empty
// in a default record.
TEST(RecordPrintersTest, DefaultRobotStates) {
  EXPECT_EQ(Print(RobotStates{}),
            "{\n"
            "\"timestamp\": [0, 0], \n"
            "\"q\": [], \n"
            "\"theta\": [], \n"
            "\"dq\": [], \n"
            "\"dtheta\": [], \n"
            "\"tau\": [], \n"
            "\"tau_dot\": [], \n"
            "\"tau_ext\": [], \n"
            "\"tau_interact\": [], \n"
            "\"temperature\": [], \n"
            "\"tcp_pose\": " + kZeros7 + ", \n"
            "\"tcp_velocity\": " + kZeros6 + ", \n"
            "\"flange_pose\": " + kZeros7 + ", \n"
            "\"ft_sensor_raw\": " + kZeros6 + ", \n"
            "\"ext_wrench_in_tcp\": " + kZeros6 + ", \n"
            "\"ext_wrench_in_world\": " + kZeros6 + ", \n"
            "\"ext_wrench_in_tcp_raw\": " + kZeros6 + ", \n"
            "\"ext_wrench_in_world_raw\": " + kZeros6 + "\n"
            "}");
}

// Rounding to three fixed decimals: -1.23456 becomes -1.235, -0.0004 keeps its sign as -0.000, and
// 1e3 prints as 1000.000 with no exponent.
TEST(RecordPrintersTest, FilledRobotStates) {
  RobotStates states;
  states.timestamp = {1714658587, 999000000};
  states.q = {0.1, -1.23456};
  states.theta = {2};
  states.dq = {-0.0004};
  states.tau_ext = {1e3, 2.5};
  states.tcp_pose = {0.1, 0.2, 0.3, 1, 0, 0, 0};
  states.tcp_velocity = {0.01, 0, 0, 0, 0, 0.02};
  states.flange_pose = {0.1, 0.2, 0.2, 0, 1, 0, 0};
  states.ft_sensor_raw = {-1, 0, 0, 0, 0, 0};
  states.ext_wrench_in_tcp = {0, 2, 0, 0, 0, 0};
  states.ext_wrench_in_world = {0, 0, 3, 0, 0, 0};
  states.ext_wrench_in_tcp_raw = {0, 0, 0, 4, 0, 0};
  states.ext_wrench_in_world_raw = {1, 2, 3, 4, 5, -6};
  EXPECT_EQ(Print(states),
            "{\n"
            "\"timestamp\": [1714658587, 999000000], \n"
            "\"q\": [0.100, -1.235], \n"
            "\"theta\": [2.000], \n"
            "\"dq\": [-0.000], \n"
            "\"dtheta\": [], \n"
            "\"tau\": [], \n"
            "\"tau_dot\": [], \n"
            "\"tau_ext\": [1000.000, 2.500], \n"
            "\"tau_interact\": [], \n"
            "\"temperature\": [], \n"
            "\"tcp_pose\": [0.100, 0.200, 0.300, 1.000, 0.000, 0.000, 0.000], \n"
            "\"tcp_velocity\": [0.010, 0.000, 0.000, 0.000, 0.000, 0.020], \n"
            "\"flange_pose\": [0.100, 0.200, 0.200, 0.000, 1.000, 0.000, 0.000], \n"
            "\"ft_sensor_raw\": [-1.000, 0.000, 0.000, 0.000, 0.000, 0.000], \n"
            "\"ext_wrench_in_tcp\": [0.000, 2.000, 0.000, 0.000, 0.000, 0.000], \n"
            "\"ext_wrench_in_world\": [0.000, 0.000, 3.000, 0.000, 0.000, 0.000], \n"
            "\"ext_wrench_in_tcp_raw\": [0.000, 0.000, 0.000, 4.000, 0.000, 0.000], \n"
            "\"ext_wrench_in_world_raw\": [1.000, 2.000, 3.000, 4.000, 5.000, -6.000]\n"
            "}");
}

// The values are set so that DoF equals DoF_m plus DoF_e (2 + 1). One stiffness is infinite, to
// show how the printer writes it.
RobotInfo RobotWithExternalAxis() {
  RobotInfo info;
  info.serial_num = "Varno4s-123";
  info.software_ver = "v1.9.4 build";
  info.model_name = "Varno4s";
  info.DoF_e = 1;
  info.DoF_m = 2;
  info.DoF = 3;
  info.K_x_nom = {3000, 3000, 3000, 300, 300, 300};
  info.K_q_nom = {std::numeric_limits<double>::infinity(), 3000, 800.5};
  info.q_min = {-2.7926, -2.2689, -0.5};
  info.q_max = {2.7926, 2.2689, 0.5};
  info.dq_max = {2.1751, 2.618, 1};
  info.tau_max = {123.46, 64, 20.06};
  info.has_FT_sensor = true;
  return info;
}

// Stiffness and torque limits print with one decimal (123.46 becomes 123.5, 20.06 becomes 20.1),
// joint limits with three (-2.7926 becomes -2.793), infinity as inf, and the bool as 1.
TEST(RecordPrintersTest, RobotInfoWithExternalAxis) {
  EXPECT_EQ(Print(RobotWithExternalAxis()),
            "{\n"
            "\"serial_num\": \"Varno4s-123\", \n"
            "\"software_ver\": \"v1.9.4 build\", \n"
            "\"model_name\": \"Varno4s\", \n"
            "\"DoF_e\": 1, \n"
            "\"DoF_m\": 2, \n"
            "\"DoF\": 3, \n"
            "\"K_x_nom\": [3000.0, 3000.0, 3000.0, 300.0, 300.0, 300.0], \n"
            "\"K_q_nom\": [inf, 3000.0, 800.5], \n"
            "\"q_min\": [-2.793, -2.269, -0.500], \n"
            "\"q_max\": [2.793, 2.269, 0.500], \n"
            "\"dq_max\": [2.175, 2.618, 1.000], \n"
            "\"tau_max\": [123.5, 64.0, 20.1], \n"
            "\"has_FT_sensor\": 1\n"
            "}");
}

// K_x_nom is a fixed array of six and prints zeros, while the other limits are vectors and print
// empty.
TEST(RecordPrintersTest, DefaultRobotInfo) {
  EXPECT_EQ(Print(RobotInfo{}),
            "{\n"
            "\"serial_num\": \"\", \n"
            "\"software_ver\": \"\", \n"
            "\"model_name\": \"\", \n"
            "\"DoF_e\": 0, \n"
            "\"DoF_m\": 0, \n"
            "\"DoF\": 0, \n"
            "\"K_x_nom\": [0.0, 0.0, 0.0, 0.0, 0.0, 0.0], \n"
            "\"K_q_nom\": [], \n"
            "\"q_min\": [], \n"
            "\"q_max\": [], \n"
            "\"dq_max\": [], \n"
            "\"tau_max\": [], \n"
            "\"has_FT_sensor\": 0\n"
            "}");
}

// Only three fields are set. The unset vector dq_d prints "[]", and the unset arrays print their
// zeros.
TEST(RecordPrintersTest, RobotActions) {
  RobotActions actions;
  actions.q_d = {0.1, 0.2};
  actions.tau_d = {1.23456};
  actions.tcp_vel_d = {0, 0, 0.5, 0, 0, 0};
  EXPECT_EQ(Print(actions),
            "{\n"
            "\"q_d\": [0.100, 0.200], \n"
            "\"dq_d\": [], \n"
            "\"tau_d\": [1.235], \n"
            "\"tcp_pose_d\": " + kZeros7 + ", \n"
            "\"tcp_vel_d\": [0.000, 0.000, 0.500, 0.000, 0.000, 0.000], \n"
            "\"ext_wrench_d\": " + kZeros6 + "\n"
            "}");
}

// Width 0.0426 rounds to 0.043. The bool prints as 1 on a stream without boolalpha.
TEST(RecordPrintersTest, GripperStates) {
  const GripperStates gripper{0.0426, 20, true};
  EXPECT_EQ(Print(gripper),
            "{\n"
            "\"width\": 0.043, \n"
            "\"force\": 20.000, \n"
            "\"is_moving\": 1\n"
            "}");

  // The gripper printer honours a boolalpha flag already set on the stream and writes true instead
  // of 1.
  std::ostringstream words;
  words << std::boolalpha << gripper;
  EXPECT_EQ(words.str(), "{\n\"width\": 0.043, \n\"force\": 20.000, \n\"is_moving\": true\n}");
}

// The text fields hold a quote and a line feed to show the escaping rules. The velocity scale is a
// parameter so later tests can see which notation it is written in.
PlanInfo SomePlan(double velocity_scale) {
  return PlanInfo{"MoveL", "node \"7\"", "root/a\nroot/b", "0.5", "3", "Pick", velocity_scale, true};
}

// Quotes inside a value are written unchanged, but the line feed becomes \x0A. The velocity scale
// uses the stream's default six significant digits, so 12.3456789 prints as 12.3457.
TEST(RecordPrintersTest, PlanInfoWritesQuotesUnchangedAndEscapesLineFeeds) {
  EXPECT_EQ(Print(SomePlan(12.3456789)),
            "{\n"
            "\"pt_name\": \"MoveL\", \n"
            "\"node_name\": \"node \"7\"\", \n"
            "\"node_path\": \"root/a\\x0Aroot/b\", \n"
            "\"node_path_time_period\": \"0.5\", \n"
            "\"node_path_number\": \"3\", \n"
            "\"assigned_plan_name\": \"Pick\", \n"
            "\"velocity_scale\": 12.3457, \n"
            "\"waiting_for_step\": 1\n"
            "}");
}

// Printers leave the stream in the notation they set; the plan printer sets
// none and writes its velocity scale in whatever notation it finds.
TEST(RecordPrintersTest, NotationCarriesOverToLaterOutput) {
  // Each case names the printer run first, how to run it, and how 57.26341 is then expected to
  // print.
  struct Case {
    std::string earlier;
    std::function<void(std::ostream&)> print_earlier;
    std::string velocity_scale;
  };
  const std::vector<Case> cases{
      {"nothing", [](std::ostream&) {}, "57.2634"},
      {"RobotInfo", [](std::ostream& out) { out << RobotWithExternalAxis(); }, "57.3"},
      {"RobotStates", [](std::ostream& out) { out << RobotStates{}; }, "57.263"},
      {"RobotActions", [](std::ostream& out) { out << RobotActions{}; }, "57.263"},
      {"GripperStates", [](std::ostream& out) { out << GripperStates{}; }, "57.263"},
      {"RobotEvent", [](std::ostream& out) { out << RobotEvent{}; }, "57.2634"},
  };
  // The earlier record is printed and its text is discarded with str(""), which keeps the stream's
  // format flags. The plan printed next therefore shows the notation the earlier printer left
  // behind: one decimal after RobotInfo, three after the state, action and gripper printers, and
  // the default after RobotEvent.
  for (const Case& c : cases) {
    std::ostringstream out;
    c.print_earlier(out);
    out.str("");
    out << SomePlan(57.26341);
    EXPECT_NE(out.str().find("\"velocity_scale\": " + c.velocity_scale + ", \n"), std::string::npos)
        << "after " << c.earlier << ":\n"
        << out.str();
  }

  // The one-decimal fixed notation left by RobotInfo also applies to plain doubles, so 2.25 prints
  // as 2.2, while the integer 7 is unaffected.
  std::ostringstream after_info;
  after_info << RobotInfo{} << ' ' << 2.25 << ' ' << 7;
  EXPECT_TRUE(after_info.str().ends_with("} 2.2 7"));
}

// Sets the process time zone to UTC and applies it before each test, so the printed dates below
// match the UTC time of the timestamps on any host.
class EventPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

// The 999,999,999 nanoseconds are dropped rather than rounded up, so the time prints as 14:03:07.
// The level prints as an unquoted name, and the id keeps its sign.
TEST_F(EventPrinterTest, FilledEvent) {
  RobotEvent event;
  event.level = EventLevel::WARNING;
  event.id = -42;
  event.description = "Joint \"3\" hot\nnow";
  event.consequences = "Stop";
  event.probable_causes = "";
  event.recommended_actions = "Wait";
  event.timestamp = std::chrono::sys_time<std::chrono::nanoseconds>(
      std::chrono::seconds(1714658587) + std::chrono::nanoseconds(999'999'999));
  EXPECT_EQ(Print(event),
            "{\n"
            "\"timestamp\": [2024-05-02 14:03:07], \n"
            "\"level\": Warning, \n"
            "\"id\": -42, \n"
            "\"description\": \"Joint \"3\" hot\\x0Anow\", \n"
            "\"consequences\": \"Stop\", \n"
            "\"probable_causes\": \"\", \n"
            "\"recommended_actions\": \"Wait\"\n"
            "}");
}

// Only levels 1 to 4 have names; 0, 5, -1 and 65535 all print Unknown. A default event's timestamp
// is the epoch.
TEST_F(EventPrinterTest, LevelNamesWithUnknownOutsideTheTable) {
  const std::vector<std::pair<int, std::string>> cases{
      {0, "Unknown"}, {1, "Info"},    {2, "Warning"}, {3, "Error"},
      {4, "Critical"}, {5, "Unknown"}, {-1, "Unknown"}, {65535, "Unknown"},
  };
  for (const auto& [level, name] : cases) {
    RobotEvent event;
    event.level = static_cast<EventLevel>(level);
    EXPECT_EQ(Print(event),
              "{\n\"timestamp\": [1970-01-01 00:00:00], \n\"level\": " + name +
                  ", \n\"id\": 0, \n\"description\": \"\", \n\"consequences\": \"\", \n"
                  "\"probable_causes\": \"\", \n\"recommended_actions\": \"\"\n}")
        << level;
  }
}

// The printed text of a default record whose `field` holds `text`.
template <typename Record>
std::function<std::string()> PrintWith(std::string Record::*field, const std::string& text) {
  // The lambda holds the member pointer and a copy of the text, so it can run after the vector of
  // cases is built.
  return [field, text] {
    Record record;
    record.*field = text;
    return Print(record);
  };
}

// Every text of the robot that a printer writes reaches the terminal with its
// control characters escaped.
TEST(RecordPrintersTest, RobotTextsAreEscapedInEveryPrinter) {
  // The raw text holds both an ESC-led sequence and the two-byte UTF-8 C1 sequence introducer,
  // which must each become escapes.
  const std::string raw = "a\x1b[2J\xc2\x9b" "2Jb";
  const std::string printed = "\"a\\x1B[2J\\xC2\\x9B2Jb\"";
  const std::vector<std::pair<std::string, std::function<std::string()>>> cases{
      {"serial_num", PrintWith(&RobotInfo::serial_num, raw)},
      {"software_ver", PrintWith(&RobotInfo::software_ver, raw)},
      {"model_name", PrintWith(&RobotInfo::model_name, raw)},
      {"pt_name", PrintWith(&PlanInfo::pt_name, raw)},
      {"node_name", PrintWith(&PlanInfo::node_name, raw)},
      {"node_path", PrintWith(&PlanInfo::node_path, raw)},
      {"node_path_time_period", PrintWith(&PlanInfo::node_path_time_period, raw)},
      {"node_path_number", PrintWith(&PlanInfo::node_path_number, raw)},
      {"assigned_plan_name", PrintWith(&PlanInfo::assigned_plan_name, raw)},
      {"description", PrintWith(&RobotEvent::description, raw)},
      {"consequences", PrintWith(&RobotEvent::consequences, raw)},
      {"probable_causes", PrintWith(&RobotEvent::probable_causes, raw)},
      {"recommended_actions", PrintWith(&RobotEvent::recommended_actions, raw)},
  };
  // Besides finding the escaped value under its field name, each case checks that no raw ESC or C2
  // 9B pair survives anywhere in the output.
  for (const auto& [field, print] : cases) {
    const std::string text = print();
    EXPECT_NE(text.find("\"" + field + "\": " + printed), std::string::npos) << field << ":\n" << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << field;
    EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos) << field;
  }
}

// JPos prints 13 numbers, seven joint values and then six external ones, separated by spaces, with
// three decimals, so 70.0006 becomes 70.001.
TEST(PositionTextTest, JPos) {
  EXPECT_EQ(JPos{}.str(),
            "0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000");
  const JPos jpos{{10, -20.5, 30.0004, 40, 50, 60, 70.0006}, {1, 2, 3, 4, 5, -6}};
  EXPECT_EQ(jpos.str(),
            "10.000 -20.500 30.000 40.000 50.000 60.000 70.001 1.000 2.000 3.000 4.000 5.000 -6.000");
}

// After position and orientation come the two reference frame words and then 13 reference joint
// values, which print as zeros until ref_q_m and ref_q_e are set.
TEST(PositionTextTest, CoordWritesEveryReferenceValue) {
  Coord coord;
  coord.position = {0.1, 0.2, 0.3};
  coord.orientation = {0, 0, 90};
  coord.ref_frame = {"WORLD", "WORLD ORIGIN"};
  EXPECT_EQ(coord.str(),
            "0.100 0.200 0.300 0.000 0.000 90.000 WORLD WORLD ORIGIN "
            "0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000");

  coord.ref_q_m = {1, 2, 3, 4, 5, 6, 7};
  coord.ref_q_e = {8, 9, 10, 11, 12, 13};
  EXPECT_EQ(coord.str(),
            "0.100 0.200 0.300 0.000 0.000 90.000 WORLD WORLD ORIGIN "
            "1.000 2.000 3.000 4.000 5.000 6.000 7.000 8.000 9.000 10.000 11.000 12.000 13.000");
}

// A program that set a decimal-comma locale still gets the positions with a
// decimal point and without thousands separators.
TEST(PositionTextTest, NumbersAreWrittenInTheCLocaleWhateverTheGlobalLocale) {
  // 1000.5 and 1234.5 are large enough that a locale with grouping would insert a separator, and
  // the comma locale would replace the decimal point.
  const zantic::test::CommaDecimalLocales locales;
  const JPos jpos{{1000.5, -20.5, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, -6}};
  EXPECT_EQ(jpos.str(), "1000.500 -20.500 3.000 4.000 5.000 6.000 7.000 1.000 2.000 3.000 4.000 5.000 -6.000");
  Coord coord;
  coord.position = {0.1, 1234.5, 0.3};
  coord.ref_frame = {"WORLD", "WORLD ORIGIN"};
  EXPECT_EQ(coord.str(),
            "0.100 1234.500 0.300 0.000 0.000 0.000 WORLD WORLD ORIGIN "
            "0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000");
}

}  // namespace
}  // namespace zantic::uvo
