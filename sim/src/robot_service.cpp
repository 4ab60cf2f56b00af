/*
 * Answers remote-procedure requests for the simulated robot. A static map links each command id to
 * a Layout and a handler. AnswerRobotService resets the reply and looks up the id. It resolves the
 * Layout against the robot's options to get the expected list counts and whether text is given,
 * compares them with the request, and then checks the tool record and byte payload. Only after
 * that does it run the handler with an Exchange bundling state, request, reply and time. Handlers
 * return an empty string on success or a refusal reason; on refusal the reply is cleared to the id
 * alone with success false.
 */
#include "zantic/sim/robot_service.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "zantic/sim/arm_measures.hpp"
#include "zantic/sim/primitive_catalog.hpp"
#include "zantic/sim/primitive_motion.hpp"

namespace zantic::sim {
namespace {

using Request = uvo_msgs::msg::RPCRequest;
using Reply = uvo_msgs::msg::RPCReply;

// The empty string marks success; every refusal is a non-empty reason.
constexpr const char* kDone = "";

// One request being answered.
struct Exchange {
  // The references live only for one AnswerRobotService call.
  SimState& state;
  const Request& request;
  Reply& reply;
  SimState::Clock::time_point now;

  std::string text() const { return request.cmd_text().to_string(); }
  // front() needs a non-empty list, so only handlers whose layout demands at least one integer
  // call this. The same holds for strings in first_string.
  std::int32_t first_int() const { return request.int_params().front(); }
  const std::string& first_string() const { return request.string_params().front(); }
};

using Handler = std::string (*)(Exchange&);

// What a command's request carries: the count of each list, and whether the
// text argument is given (every other command leaves it empty). With
// `any_equal_counts` the three lists may hold any count, the same for all.
struct Shape {
  std::size_t ints = 0;
  std::size_t floats = 0;
  std::size_t strings = 0;
  bool text = false;
  bool any_equal_counts = false;
};

// A copy of `value` with `change` applied to it. Defined ahead of Layout, so
// that Layout's builders find it defined in constant expressions.
template <typename T, typename Change>
constexpr T Changed(T value, Change change) {
  // The builders use this to return a modified copy while staying usable in constant expressions.
  change(value);
  return value;
}

// A command's layout, where the count of reals may grow with the robot's
// joint count or with its arm's. Built as Layout().Ints(1).Text().
class Layout {
 public:
  // Each builder sets its count rather than adding to it, so calling Ints twice keeps the second
  // count.
  constexpr Layout Ints(std::size_t count) const { return Changed(*this, [&](Layout& l) { l.ints_ = count; }); }
  constexpr Layout Floats(std::size_t count) const { return Changed(*this, [&](Layout& l) { l.floats_ = count; }); }
  constexpr Layout FloatsPerJoint(std::size_t count) const {
    return Changed(*this, [&](Layout& l) { l.floats_per_joint_ = count; });
  }
  constexpr Layout FloatsPerArmJoint(std::size_t count) const {
    return Changed(*this, [&](Layout& l) { l.floats_per_arm_joint_ = count; });
  }
  constexpr Layout Strings(std::size_t count) const { return Changed(*this, [&](Layout& l) { l.strings_ = count; }); }
  constexpr Layout Text() const { return Changed(*this, [](Layout& l) { l.text_ = true; }); }
  constexpr Layout AnyEqualCounts() const { return Changed(*this, [](Layout& l) { l.any_equal_counts_ = true; }); }

  Shape For(const SimOptions& options) const {
    Shape shape;
    shape.ints = ints_;
    // With 7 joints and 7 arm joints, the layout of command 10 (7 reals plus one per joint)
    // expects 7 + 7 = 14 reals.
    shape.floats = floats_ + floats_per_joint_ * static_cast<std::size_t>(options.dof()) +
                   floats_per_arm_joint_ * static_cast<std::size_t>(options.arm_joints);
    shape.strings = strings_;
    shape.text = text_;
    shape.any_equal_counts = any_equal_counts_;
    return shape;
  }

 private:
  std::size_t ints_ = 0;
  std::size_t floats_ = 0;
  std::size_t floats_per_joint_ = 0;
  std::size_t floats_per_arm_joint_ = 0;
  std::size_t strings_ = 0;
  bool text_ = false;
  bool any_equal_counts_ = false;
};

std::string DescribeShape(const Shape& shape) {
  return std::to_string(shape.ints) + " integers, " + std::to_string(shape.floats) + " reals, " +
         std::to_string(shape.strings) + " texts";
}

Shape ShapeOf(const Request& request) {
  Shape shape;
  shape.ints = request.int_params().size();
  shape.floats = request.float_params().size();
  shape.strings = request.string_params().size();
  // Text counts as given only when it is non-empty.
  shape.text = request.cmd_text().size() > 0;
  return shape;
}

std::string CheckShape(const Request& request, const Shape& expected) {
  const Shape actual = ShapeOf(request);
  // With equal counts requested, the expected numbers are ignored and only the three actual
  // lengths are compared.
  const bool counts_match =
      expected.any_equal_counts
          ? actual.ints == actual.floats && actual.floats == actual.strings
          : actual.ints == expected.ints && actual.floats == expected.floats && actual.strings == expected.strings;
  // Text must match both ways: a command without a text argument refuses a request that carries
  // one.
  if (counts_match && actual.text == expected.text) {
    return kDone;
  }
  const std::string counts = expected.any_equal_counts ? "lists of equal length, " : DescribeShape(expected) + ", ";
  return "expected " + counts + (expected.text ? "a" : "no") + " text argument; got " + DescribeShape(actual);
}

std::string RequireMode(const SimState& state, std::int16_t mode) {
  return state.mode() == mode ? kDone : "not in control mode " + std::to_string(mode);
}

std::string Refuse(bool refused, const std::string& reason) { return refused ? reason : kDone; }

uvo_msgs::msg::ToolData ToToolData(const SimTool& tool) {
  uvo_msgs::msg::ToolData data;
  data.name(tool.name);
  data.mass(tool.mass);
  data.center_of_mass(tool.center_of_mass);
  data.inertia(tool.inertia);
  data.tcp_pose(tool.tcp_pose);
  return data;
}

void AppendFloats(std::vector<float>& out, const std::vector<double>& values) {
  for (const double value : values) {
    out.push_back(static_cast<float>(value));
  }
}

// --- robot state and control -------------------------------------------------

std::string Enable(Exchange& x) { return Refuse(!x.state.Enable(), "E-stop engaged"); }

std::string ClearFault(Exchange& x) {
  // Always succeeds, in any mode.
  x.state.ClearFault(x.now);
  return kDone;
}

std::string ServerVersion(Exchange& x) {
  x.reply.string_values() = {x.state.options().uvo_version};
  return kDone;
}

// One joint-limit block of the robot information: the phantom axes' default
// limit first, then the simulated joints' limits.
void AppendLimits(std::vector<float>& out, const SimOptions& options, const std::vector<double>& limits,
                  double phantom_limit) {
  // Each block starts with one default value per phantom axis. With 2 phantom axes and 7 joints,
  // each of the four blocks holds 9 reals.
  out.insert(out.end(), static_cast<std::size_t>(options.phantom_external_axes), static_cast<float>(phantom_limit));
  AppendFloats(out, limits);
}

std::string RobotInfo(Exchange& x) {
  const SimOptions& options = x.state.options();
  const std::int32_t phantom = options.phantom_external_axes;
  x.reply.string_values() = {options.software_version};
  // The joint count adds the phantom axes and miscounted_joints to dof, so it can differ from the
  // number of limit values sent.
  x.reply.int_values() = {options.external_axes + phantom, options.arm_joints,
                          options.dof() + phantom + options.miscounted_joints, options.has_ft_sensor ? 1 : 0};
  std::vector<float>& floats = x.reply.float_values();
  AppendLimits(floats, options, options.q_max, kDefaultJointPositionLimit);
  AppendLimits(floats, options, options.q_min, -kDefaultJointPositionLimit);
  AppendLimits(floats, options, options.dq_max, kDefaultJointVelocityLimit);
  AppendLimits(floats, options, options.tau_max, kDefaultJointTorqueLimit);
  return kDone;
}

std::string SwitchMode(Exchange& x) {
  return Refuse(!x.state.RequestMode(x.first_int(), x.now), "no control mode " + std::to_string(x.first_int()));
}

std::string SetDigitalOutputs(Exchange& x) {
  const auto& values = x.request.int_params();
  // Every value is checked before any port changes, so one bad value leaves all outputs as they
  // were.
  for (const std::int32_t value : values) {
    if (value < -1 || value > 1) {
      return "digital output value " + std::to_string(value) + " is not -1, 0 or 1";
    }
  }
  for (std::size_t port = 0; port < values.size(); ++port) {
    // -1 leaves that port unchanged.
    if (values[port] != -1) {
      x.state.digital_outputs[port] = values[port];
    }
  }
  return kDone;
}

std::string FlagCommand(Exchange& x) {
  // Only validates the flag and changes nothing, so commands 13, 14 and 82 succeed on 0 or 1.
  return Refuse(x.first_int() != 0 && x.first_int() != 1, "flag " + std::to_string(x.first_int()) + " is not 0 or 1");
}

std::string Brake(Exchange& x) {
  if (auto refusal = FlagCommand(x); !refusal.empty()) {
    return refusal;
  }
  x.state.brakes_engaged = x.first_int() == 1;
  return kDone;
}

// The arm's own search for joint positions that reach the pose.
std::string Reachable(Exchange& x) {
  // The layout guarantees at least 7 reals: the first 7 are the pose, and the rest, one per joint,
  // go to ReachPose as given. The integer argument is not read.
  const auto& floats = x.request.float_params();
  std::array<double, 7> pose{};
  std::copy(floats.begin(), floats.begin() + 7, pose.begin());
  const std::optional<Reach> reach = ReachPose(x.state, pose, std::vector<double>(floats.begin() + 7, floats.end()));
  if (!reach) {
    return "the arm description cannot be read";
  }
  x.reply.int_values() = {reach->reachable ? 1 : 0};
  x.reply.float_values().assign(reach->positions.begin(), reach->positions.end());
  return kDone;
}

std::string GlobalVariableList(Exchange& x) {
  x.reply.string_values() = x.state.global_variables.Entries();
  return kDone;
}

std::string SetGlobalVariables(Exchange& x) {
  // Assign applies either every entry or none, so a refusal leaves all global variables unchanged.
  return Refuse(!x.state.global_variables.Assign(x.text()), "malformed or unknown global variables");
}

std::string SetVelocityScale(Exchange& x) {
  // The scale must lie between 0 and 100, both ends included.
  if (x.first_int() < 0 || x.first_int() > 100) {
    return "velocity scale " + std::to_string(x.first_int()) + " outside 0 to 100";
  }
  x.state.velocity_scale = x.first_int();
  return kDone;
}

std::string ExecutePrimitive(Exchange& x) {
  if (auto refusal = RequireMode(x.state, modes::kNrtPrimitiveExecution); !refusal.empty()) {
    return refusal;
  }
  if (auto refusal = CheckPrimitiveCall(x.text()); !refusal.empty()) {
    return refusal;
  }
  // A call that passed CheckPrimitiveCall is known to parse and to name a catalogue entry, so both
  // the parse and the lookup succeed here.
  const KnownPrimitive& primitive = *FindPrimitive(ParsePrimitiveCall(x.text())->name);
  x.state.tasks.StartPrimitive(primitive.name, primitive.moves, x.now);
  // The task starts first. StartPrimitiveMotion then moves joints only for the home primitive and
  // MoveJ, and leaves other primitives without joint motion.
  StartPrimitiveMotion(x.state, x.text(), x.state.options().primitive_duration);
  return kDone;
}

std::string ExecutePlan(Exchange& x) {
  if (auto refusal = RequireMode(x.state, modes::kNrtPlanExecution); !refusal.empty()) {
    return refusal;
  }
  // The integer argument the layout requires is not read.
  return Refuse(!x.state.tasks.StartPlan(x.text(), x.now), "no plan named " + x.text());
}

std::string PlanList(Exchange& x) {
  x.reply.string_values() = TaskRunner::StoredPlans();
  return kDone;
}

std::string PausePlan(Exchange& x, bool pause) {
  if (auto refusal = RequireMode(x.state, modes::kNrtPlanExecution); !refusal.empty()) {
    return refusal;
  }
  return Refuse(!x.state.tasks.Pause(pause, x.now), "no plan running");
}

std::string Pause(Exchange& x) { return PausePlan(x, true); }
std::string Resume(Exchange& x) { return PausePlan(x, false); }

std::string StopPlan(Exchange& x) {
  // Always succeeds, in any control mode.
  x.state.tasks.Stop(x.now);
  return kDone;
}

std::string SetBreakpointMode(Exchange& x) {
  // Any non-zero integer turns breakpoint mode on.
  x.state.tasks.SetBreakpointMode(x.first_int() != 0);
  return kDone;
}

std::string StepBreakpoint(Exchange& x) { return Refuse(!x.state.tasks.StepBreakpoint(), "no breakpoint waiting"); }

// --- tools --------------------------------------------------------------------

std::string AddTool(Exchange& x) {
  // The tool's fields come from the request's tool record, which CheckRecordAndBytes has already
  // required to carry a name.
  return Refuse(!x.state.tools.Add(ToolOfRecord(x.request.tool_data())), "tool exists already");
}

std::string UpdateTool(Exchange& x) {
  return Refuse(!x.state.tools.Update(ToolOfRecord(x.request.tool_data())), "no such tool");
}

std::string RemoveTool(Exchange& x) {
  return Refuse(!x.state.tools.Remove(x.request.tool_data().name()), "tool cannot be removed");
}

std::string SwitchTool(Exchange& x) {
  return Refuse(!x.state.tools.Switch(x.request.tool_data().name()), "no such tool");
}

std::string ActiveTool(Exchange& x) {
  // Command 34 needs no tool record, since it reports the active tool.
  x.reply.tool_data(ToToolData(x.state.tools.active()));
  return kDone;
}

std::string NamedTool(Exchange& x) {
  const SimTool* tool = x.state.tools.Find(x.request.tool_data().name());
  if (tool == nullptr) {
    return "no such tool";
  }
  x.reply.tool_data(ToToolData(*tool));
  return kDone;
}

std::string ToolList(Exchange& x) {
  x.reply.string_values() = x.state.tools.Names();
  return kDone;
}

std::string PayloadCalibration(Exchange& x) {
  // Reports the stored identified payload as a tool record.
  x.reply.tool_data(ToToolData(x.state.tools.identified_payload));
  return kDone;
}

// --- devices ------------------------------------------------------------------

std::string DeviceList(Exchange& x) {
  x.reply.string_values() = x.state.devices.Names();
  return kDone;
}

std::string EnableDevice(Exchange& x) {
  // The device name is in the text, and any non-zero integer enables it.
  return Refuse(!x.state.devices.SetEnabled(x.text(), x.first_int() != 0), "no such device");
}

// Each entry is "<key><type>" with its value in the integer list (bool, int)
// or the real list (double).
std::string CommandDevice(Exchange& x) {
  const auto& keys = x.request.string_params();
  std::vector<DeviceCommandEntry> entries;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The type tag runs from the last '<' to the end: "speed<double>" gives the key "speed" and
    // reads the real at the same index. The equal-counts layout ensures that index exists in every
    // list.
    const std::size_t tag = keys[i].rfind('<');
    if (tag == std::string::npos || keys[i].back() != '>') {
      return "command key " + keys[i] + " has no type";
    }
    const std::string type = keys[i].substr(tag);
    const std::string key = keys[i].substr(0, tag);
    // Bool and int values are sent as doubles, like real values.
    if (type == "<bool>" || type == "<int>") {
      entries.push_back({key, static_cast<double>(x.request.int_params()[i])});
    } else if (type == "<double>") {
      entries.push_back({key, static_cast<double>(x.request.float_params()[i])});
    } else {
      return "command key " + keys[i] + " has an unknown type";
    }
  }
  // Any bad key refuses the whole command before the device sees any entry.
  return Refuse(!x.state.devices.Command(x.text(), entries), "device refused the command");
}

std::string DeviceParamNames(Exchange& x) {
  const auto names = x.state.devices.ParamNames(x.first_string());
  if (!names) {
    return "no such device";
  }
  x.reply.string_values() = *names;
  return kDone;
}

std::string DeviceParam(Exchange& x) {
  // The first string names the device and the second the parameter.
  const auto param = x.state.devices.Param(x.request.string_params()[0], x.request.string_params()[1]);
  if (!param || !param->supported) {
    return "parameter cannot be reported";
  }
  x.reply.int_values() = param->ints;
  x.reply.float_values() = param->floats;
  x.reply.string_values() = param->strings;
  return kDone;
}

std::string DeviceStatus(Exchange& x) {
  const auto status = x.state.devices.Status(x.first_string());
  if (!status) {
    return "no such device";
  }
  // The status pair is sent as two integers, 1 for true and 0 for false.
  x.reply.int_values() = {status->first ? 1 : 0, status->second ? 1 : 0};
  return kDone;
}

// --- work coordinates -----------------------------------------------------------

SimWorkCoord RequestedWorkCoord(const Exchange& x) {
  SimWorkCoord coord;
  coord.name = x.first_string();
  // The name comes from the first string, and the 7 reals fill the pose in order.
  std::copy(x.request.float_params().begin(), x.request.float_params().end(), coord.pose.begin());
  return coord;
}

std::string AddWorkCoord(Exchange& x) {
  return Refuse(!x.state.work_coords.Add(RequestedWorkCoord(x)), "work coordinate exists already");
}

std::string UpdateWorkCoord(Exchange& x) {
  return Refuse(!x.state.work_coords.Update(RequestedWorkCoord(x)), "no such work coordinate");
}

std::string RemoveWorkCoord(Exchange& x) {
  return Refuse(!x.state.work_coords.Remove(x.first_string()), "no such work coordinate");
}

std::string WorkCoordPose(Exchange& x) {
  const SimWorkCoord* coord = x.state.work_coords.Find(x.first_string());
  if (coord == nullptr) {
    return "no such work coordinate";
  }
  x.reply.float_values().assign(coord->pose.begin(), coord->pose.end());
  return kDone;
}

std::string WorkCoordList(Exchange& x) {
  x.reply.string_values() = x.state.work_coords.Names();
  return kDone;
}

// --- files ----------------------------------------------------------------------

// A download reply: the file's name, its CRC-32 as a 32-bit pattern, its bytes.
std::string Download(Exchange& x, const FileStore& store) {
  const std::string name = x.text();
  const std::vector<std::uint8_t>* bytes = store.Find(name);
  if (bytes == nullptr) {
    return "no file named " + name;
  }
  x.reply.string_values() = {name};
  // The CRC's bit pattern is kept in a signed integer, so 0xFFFFFFFF is sent as -1.
  x.reply.int_values() = {static_cast<std::int32_t>(Crc32(*bytes))};
  x.reply.byte_data() = *bytes;
  return kDone;
}

// Commands 5 and 66 both download from the description store.
std::string DownloadDescription(Exchange& x) { return Download(x, x.state.descriptions); }
std::string DownloadTrajectory(Exchange& x) { return Download(x, x.state.trajectories); }
std::string DownloadProjectFile(Exchange& x) { return Download(x, x.state.projects); }

std::string Upload(Exchange& x, FileStore& store) {
  // The signed integer is read back as the unsigned 32-bit CRC that the store checks against the
  // bytes.
  const auto crc = static_cast<std::uint32_t>(x.first_int());
  return Refuse(!store.Upload(x.text(), crc, x.request.byte_data()), "CRC-32 does not match the bytes");
}

std::string UploadTrajectory(Exchange& x) { return Upload(x, x.state.trajectories); }

std::string UploadProjectFile(Exchange& x) {
  const std::string name = x.text();
  // The name is checked before the store sees the upload.
  const bool known_kind = name.ends_with(".proj") || name.ends_with(".plan");
  return known_kind ? Upload(x, x.state.projects) : "project files end in .proj or .plan";
}

std::string TrajectoryList(Exchange& x) {
  x.reply.string_values() = x.state.trajectories.Names();
  return kDone;
}

// A project is listed once both of its files are stored.
std::string ProjectList(Exchange& x) {
  for (const std::string& name : x.state.projects.Names()) {
    if (name.ends_with(".proj")) {
      // 5 is the length of ".proj": "cell.proj" is listed as "cell" only if "cell.plan" is also
      // stored.
      const std::string project = name.substr(0, name.size() - 5);
      if (x.state.projects.Find(project + ".plan") != nullptr) {
        x.reply.string_values().push_back(project);
      }
    }
  }
  return kDone;
}

// --- settings -------------------------------------------------------------------

std::string Accept(Exchange&) { return kDone; }

std::string SetForceControlFrame(Exchange& x) {
  const std::string& frame = x.first_string();
  // Only the frame name is checked, and neither it nor the 7 reals are stored.
  return Refuse(frame != "WORLD" && frame != "TCP", "no reference frame " + frame);
}

std::string PtpConfig(Exchange& x) {
  const PtpSettings& ptp = x.state.ptp;
  // The integers go out as flag_a, network_port, flag_b, matching the order in which SetPtpConfig
  // reads them.
  x.reply.int_values() = {ptp.flag_a, ptp.network_port, ptp.flag_b};
  x.reply.string_values() = {ptp.time_zone};
  return kDone;
}

std::string SetPtpConfig(Exchange& x) {
  const auto& ints = x.request.int_params();
  // The layout guarantees 3 integers. The second must be 0, 1 or 2, and the time zone text must
  // not be empty.
  if (ints[1] < 0 || ints[1] > 2 || x.first_string().empty()) {
    return "invalid PTP configuration";
  }
  x.state.ptp = PtpSettings{ints[0], ints[1], ints[2], x.first_string()};
  return kDone;
}

struct Command {
  Layout layout;
  Handler handler;
};

// The vocabulary of the robot service.
const std::map<std::uint16_t, Command>& Commands() {
  // The shared layouts are built at compile time; the map below is built once, on the first call.
  constexpr Layout none;
  constexpr Layout one_int = none.Ints(1);
  constexpr Layout text = none.Text();
  constexpr Layout one_string = none.Strings(1);
  constexpr Layout text_and_int = text.Ints(1);
  constexpr Layout per_joint = none.FloatsPerJoint(1);
  constexpr Layout per_arm_joint = none.FloatsPerArmJoint(1);
  // Ids are not contiguous, and any id missing here is refused as unknown.
  static const std::map<std::uint16_t, Command> commands{
      {1, {none, Enable}},
      {2, {none, ClearFault}},
      {3, {none, ServerVersion}},
      {5, {text, DownloadDescription}},
      {6, {none, RobotInfo}},
      {7, {one_int, SwitchMode}},
      {8, {none.Ints(18), SetDigitalOutputs}},
      {9, {one_int, Brake}},
      {10, {one_int.Floats(7).FloatsPerJoint(1), Reachable}},
      {11, {none, GlobalVariableList}},
      {12, {text, SetGlobalVariables}},
      {13, {one_int, FlagCommand}},
      {14, {one_int, FlagCommand}},
      {20, {one_int, SetVelocityScale}},
      {21, {text, ExecutePrimitive}},
      {22, {text_and_int, ExecutePlan}},
      {23, {none, PlanList}},
      {24, {none, Pause}},
      {25, {none, Resume}},
      {26, {none, StopPlan}},
      {27, {one_int, SetBreakpointMode}},
      {28, {none, StepBreakpoint}},
      {30, {none, AddTool}},
      {31, {none, UpdateTool}},
      {32, {none, RemoveTool}},
      {33, {none, SwitchTool}},
      {34, {none, ActiveTool}},
      {35, {none, NamedTool}},
      {36, {none, ToolList}},
      {37, {none, PayloadCalibration}},
      {40, {none, DeviceList}},
      {41, {text_and_int, EnableDevice}},
      {42, {text.AnyEqualCounts(), CommandDevice}},
      {43, {one_string, DeviceParamNames}},
      {44, {none.Strings(2), DeviceParam}},
      {45, {one_string, DeviceStatus}},
      {50, {one_string.Floats(7), AddWorkCoord}},
      {51, {one_string.Floats(7), UpdateWorkCoord}},
      {52, {one_string, RemoveWorkCoord}},
      {53, {one_string, WorkCoordPose}},
      {54, {none, WorkCoordList}},
      {60, {none, TrajectoryList}},
      {61, {text_and_int, UploadTrajectory}},
      {62, {text, DownloadTrajectory}},
      {63, {none, ProjectList}},
      {64, {text_and_int, UploadProjectFile}},
      {65, {text, DownloadProjectFile}},
      {66, {text, DownloadDescription}},
      {70, {none.Floats(12), Accept}},
      {71, {none.FloatsPerJoint(2), Accept}},
      {72, {none.Floats(6), Accept}},
      {73, {per_joint, Accept}},
      {74, {none.Floats(3), Accept}},
      {75, {per_joint, Accept}},
      {76, {per_joint, Accept}},
      {80, {none.Ints(6).Floats(3), Accept}},
      {81, {one_string.Floats(7), SetForceControlFrame}},
      {82, {one_int, FlagCommand}},
      {100, {none.FloatsPerArmJoint(2), Accept}},
      {101, {per_arm_joint, Accept}},
      {102, {per_arm_joint, Accept}},
      {103, {one_int.Floats(1), Accept}},
      {110, {none, Accept}},
      {111, {none, PtpConfig}},
      {112, {one_string.Ints(3), SetPtpConfig}},
  };
  return commands;
}

// The tool commands carry their argument in the tool record; every other
// command leaves it empty. Only the uploads carry bytes.
std::string CheckRecordAndBytes(std::uint16_t cmd, const Request& request) {
  // Tool ids 30 to 35 need a named record, except 34, which reads the active tool.
  const bool tool_command = cmd >= 30 && cmd <= 35 && cmd != 34;
  if (tool_command && request.tool_data().name().empty()) {
    return "tool record without a name";
  }
  // Every other command must send a default-constructed record.
  if (!tool_command && request.tool_data() != uvo_msgs::msg::ToolData{}) {
    return "unexpected tool record";
  }
  // Only the uploads 61 and 64 may carry bytes, and an upload may still send none.
  const bool upload = cmd == 61 || cmd == 64;
  return Refuse(!upload && !request.byte_data().empty(), "unexpected bytes");
}

}  // namespace

SimTool ToolOfRecord(const uvo_msgs::msg::ToolData& record) {
  return SimTool{record.name(), record.mass(), record.center_of_mass(), record.inertia(), record.tcp_pose()};
}

std::string AnswerRobotService(SimState& state, const Request& request, Reply& reply,
                               SimState::Clock::time_point now) {
  const auto& commands = Commands();
  // Resetting first keeps values from an earlier use of the reply out of this answer.
  reply = Reply{};
  reply.cmd_id(request.cmd_id());
  const auto found = commands.find(request.cmd_id());
  std::string refusal;
  if (found == commands.end()) {
    refusal = "unknown command " + std::to_string(request.cmd_id());
  } else if (refusal = CheckShape(request, found->second.layout.For(state.options())); refusal.empty()) {
    refusal = CheckRecordAndBytes(request.cmd_id(), request);
  }
  if (refusal.empty()) {
    // An empty refusal here implies the id was found, so found is valid.
    Exchange exchange{state, request, reply, now};
    refusal = found->second.handler(exchange);
  }
  if (!refusal.empty()) {
    // A refusing handler may have filled part of the reply, so it is cleared again, keeping only
    // the id.
    reply = Reply{};
    reply.cmd_id(request.cmd_id());
  }
  reply.success(refusal.empty());
  // Returns the refusal reason, which is empty when the command succeeded.
  return refusal;
}

}  // namespace zantic::sim
