#include <ctime>
#include <iomanip>
#include <locale>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "base/printable_text.hpp"
#include "zantic/uvo/data.hpp"

namespace zantic::uvo {
namespace {

// A text in double quotes, its control characters escaped as in the log
// lines: a robot's text cannot act on the terminal it is printed to.
struct Quoted {
  // A view: the text it names must outlive the Quoted, which here lasts only for the one output
  // expression that creates it.
  std::string_view text;
};

std::ostream& operator<<(std::ostream& out, const Quoted& quoted) {
  // The quotes are added around the escaped text, and EscapeControlCharacters changes only control
  // characters, so a quote inside the text is written as it is.
  return out << '"' << base::EscapeControlCharacters(quoted.text) << '"';
}

// A sequence as "[a, b, c]", each element in the stream's own notation.
template <typename T>
struct Sequence {
  // Accepts any range that a std::span<const T> can view, such as std::vector or std::array; the
  // span only views it, so the range must outlive the Sequence.
  template <typename Range>
  explicit Sequence(const Range& range) : elements(range) {}

  std::span<const T> elements;
};

// Deduces T from the range's value_type, so Sequence(info.q_min) needs no template argument.
template <typename Range>
Sequence(const Range&) -> Sequence<typename Range::value_type>;

template <typename T>
std::ostream& operator<<(std::ostream& out, const Sequence<T>& sequence) {
  out << '[';
  // Starts empty so that the first element has no leading separator: {1, 2} prints "[1, 2]" and an
  // empty range prints "[]".
  std::string_view separator;
  for (const T& element : sequence.elements) {
    out << separator << element;
    separator = ", ";
  }
  return out << ']';
}

// Writes "{", then one "\"name\": value" line per field, then "}".
class RecordWriter {
 public:
  // The opening brace goes out on construction, and a record is complete only after Close.
  explicit RecordWriter(std::ostream& out) : out_(out) { out_ << "{\n"; }

  // Starts the next field; the caller writes its value to the stream returned.
  std::ostream& Field(std::string_view name) {
    // The first field gets the empty separator and later ones get ", \n", so two fields print as
    // {\n"a": 1, \n"b": 2\n}.
    out_ << separator_ << Quoted{name} << ": ";
    separator_ = ", \n";
    return out_;
  }

  // Writes no separator, so the last field has no trailing comma; returning the stream lets each
  // record printer return it as its own result.
  std::ostream& Close() { return out_ << "\n}"; }

 private:
  std::ostream& out_;
  // Empty until the first field is written.
  std::string_view separator_;
};

// Maps the enum's numeric value to a name; anything outside 0 to 4 gives "Unknown", so a level
// value of 7 prints as Unknown instead of reading past the array.
std::string_view EventLevelName(EventLevel level) {
  static constexpr std::array<std::string_view, 5> kNames{"Unknown", "Info", "Warning", "Error",
                                                          "Critical"};
  const auto index = static_cast<std::int32_t>(level);
  return index >= 0 && index < static_cast<std::int32_t>(kNames.size()) ? kNames[index] : kNames[0];
}

// The receive time of an event as local "[YYYY-MM-DD hh:mm:ss]".
std::string LocalDateTime(std::chrono::sys_time<std::chrono::nanoseconds> time) {
  // duration_cast truncates toward zero, so the fraction of a second is dropped.
  const std::time_t seconds =
      std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
  std::tm local{};
  // localtime_r fills `local` from the process's time zone without using the shared buffer of
  // std::localtime.
  localtime_r(&seconds, &local);
  std::ostringstream text;
  text << std::put_time(&local, "[%Y-%m-%d %H:%M:%S]");
  return text.str();
}

// Items each followed by one space in fixed notation with 3 decimals; the
// last space is dropped by `str()`.
class SpacedItems {
 public:
  // The classic locale: a program's decimal-comma locale would otherwise
  // write 1000.5 as "1.000,500".
  SpacedItems() {
    out_.imbue(std::locale::classic());
    // Fixed notation with 3 decimals: 2 prints as "2.000".
    out_ << std::fixed << std::setprecision(3);
  }

  template <typename Range>
  SpacedItems& Add(const Range& items) {
    for (const auto& item : items) {
      // Every item gets a trailing space, the last one included; str() removes that last space.
      out_ << item << ' ';
    }
    return *this;
  }

  std::string str() const {
    // Example: the items 1 and 2.5 give "1.000 2.500 ", which is returned as "1.000 2.500"; no
    // items give an empty string.
    std::string text = out_.str();
    if (!text.empty()) {
      text.pop_back();
    }
    return text;
  }

 private:
  std::ostringstream out_;
};

}  // namespace

// The precision is switched on `out` between fields: the gains print with one decimal, the joint
// limits with three and the torque limits with one.
std::ostream& operator<<(std::ostream& out, const RobotInfo& info) {
  RecordWriter record(out);
  record.Field("serial_num") << Quoted{info.serial_num};
  record.Field("software_ver") << Quoted{info.software_ver};
  record.Field("model_name") << Quoted{info.model_name};
  record.Field("DoF_e") << info.DoF_e;
  record.Field("DoF_m") << info.DoF_m;
  record.Field("DoF") << info.DoF;
  out << std::fixed << std::setprecision(1);
  record.Field("K_x_nom") << Sequence(info.K_x_nom);
  record.Field("K_q_nom") << Sequence(info.K_q_nom);
  out << std::setprecision(3);
  record.Field("q_min") << Sequence(info.q_min);
  record.Field("q_max") << Sequence(info.q_max);
  record.Field("dq_max") << Sequence(info.dq_max);
  out << std::setprecision(1);
  record.Field("tau_max") << Sequence(info.tau_max);
  // A bool prints as 1 or 0 unless the caller's stream has boolalpha set.
  record.Field("has_FT_sensor") << info.has_FT_sensor;
  return record.Close();
}

// Every field of the states is an array, and each prints with three decimals.
std::ostream& operator<<(std::ostream& out, const RobotStates& states) {
  out << std::fixed << std::setprecision(3);
  RecordWriter record(out);
  record.Field("timestamp") << Sequence(states.timestamp);
  record.Field("q") << Sequence(states.q);
  record.Field("theta") << Sequence(states.theta);
  record.Field("dq") << Sequence(states.dq);
  record.Field("dtheta") << Sequence(states.dtheta);
  record.Field("tau") << Sequence(states.tau);
  record.Field("tau_dot") << Sequence(states.tau_dot);
  record.Field("tau_ext") << Sequence(states.tau_ext);
  record.Field("tau_interact") << Sequence(states.tau_interact);
  record.Field("temperature") << Sequence(states.temperature);
  record.Field("tcp_pose") << Sequence(states.tcp_pose);
  record.Field("tcp_velocity") << Sequence(states.tcp_velocity);
  record.Field("flange_pose") << Sequence(states.flange_pose);
  record.Field("ft_sensor_raw") << Sequence(states.ft_sensor_raw);
  record.Field("ext_wrench_in_tcp") << Sequence(states.ext_wrench_in_tcp);
  record.Field("ext_wrench_in_world") << Sequence(states.ext_wrench_in_world);
  record.Field("ext_wrench_in_tcp_raw") << Sequence(states.ext_wrench_in_tcp_raw);
  record.Field("ext_wrench_in_world_raw") << Sequence(states.ext_wrench_in_world_raw);
  return record.Close();
}

std::ostream& operator<<(std::ostream& out, const RobotActions& actions) {
  out << std::fixed << std::setprecision(3);
  RecordWriter record(out);
  record.Field("q_d") << Sequence(actions.q_d);
  record.Field("dq_d") << Sequence(actions.dq_d);
  record.Field("tau_d") << Sequence(actions.tau_d);
  record.Field("tcp_pose_d") << Sequence(actions.tcp_pose_d);
  record.Field("tcp_vel_d") << Sequence(actions.tcp_vel_d);
  record.Field("ext_wrench_d") << Sequence(actions.ext_wrench_d);
  return record.Close();
}

// The six names are quoted and escaped; velocity_scale prints in whatever notation the caller's
// stream already has, since this printer sets none.
std::ostream& operator<<(std::ostream& out, const PlanInfo& plan_info) {
  RecordWriter record(out);
  record.Field("pt_name") << Quoted{plan_info.pt_name};
  record.Field("node_name") << Quoted{plan_info.node_name};
  record.Field("node_path") << Quoted{plan_info.node_path};
  record.Field("node_path_time_period") << Quoted{plan_info.node_path_time_period};
  record.Field("node_path_number") << Quoted{plan_info.node_path_number};
  record.Field("assigned_plan_name") << Quoted{plan_info.assigned_plan_name};
  record.Field("velocity_scale") << plan_info.velocity_scale;
  record.Field("waiting_for_step") << plan_info.waiting_for_step;
  return record.Close();
}

std::ostream& operator<<(std::ostream& out, const RobotEvent& event) {
  RecordWriter record(out);
  // The time prints unquoted as "[YYYY-MM-DD hh:mm:ss]" in local time, and the level prints by
  // name rather than by number.
  record.Field("timestamp") << LocalDateTime(event.timestamp);
  record.Field("level") << EventLevelName(event.level);
  record.Field("id") << event.id;
  record.Field("description") << Quoted{event.description};
  record.Field("consequences") << Quoted{event.consequences};
  record.Field("probable_causes") << Quoted{event.probable_causes};
  record.Field("recommended_actions") << Quoted{event.recommended_actions};
  return record.Close();
}

std::ostream& operator<<(std::ostream& out, const GripperStates& gripper_states) {
  out << std::fixed << std::setprecision(3);
  RecordWriter record(out);
  record.Field("width") << gripper_states.width;
  record.Field("force") << gripper_states.force;
  // Prints as 1 or 0 unless the stream has boolalpha set.
  record.Field("is_moving") << gripper_states.is_moving;
  return record.Close();
}

// q_m comes first, then q_e, all on one line joined by single spaces.
std::string JPos::str() const { return SpacedItems().Add(q_m).Add(q_e).str(); }

// The position, orientation and reference frame come first, then the reference joint positions,
// all on one space-separated line.
std::string Coord::str() const {
  return SpacedItems()
      .Add(position)
      .Add(orientation)
      .Add(ref_frame)
      .Add(ref_q_m)
      .Add(ref_q_e)
      .str();
}

}  // namespace zantic::uvo
