/*
 * Turns argument strings into a CommandLine holding SimOptions plus the help flag and run time.
 * Two static tables map each option name to a setter. Flags take no value, while value options
 * consume the next argument and parse it into a SimOptions field through pointer-to-member
 * factories. Any unknown option, missing value or malformed number throws invalid_argument naming
 * the option, and UsageText prints the defaults of a fresh SimOptions.
 */
#include "zantic/sim/command_line.hpp"

#include <charconv>
#include <functional>
#include <map>
#include <stdexcept>

namespace zantic::sim {
namespace {

template <typename Number>
Number ParseNumber(const std::string& option, const std::string& text) {
  Number value{};
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and accepts no leading spaces or '+'; out-of-range input sets
  // error, and stop != end rejects trailing text such as '5ms'.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) {
    throw std::invalid_argument("option " + option + " needs a number, not '" + text + "'");
  }
  return value;
}

// Splits on every comma and parses each field, so an empty list, an empty field as in '1,,2' or a
// trailing comma throws. With '1.5,2' the first field ends at 3; find then gives npos, clamped to
// 5, so '2' is read and start becomes 6, ending the loop.
std::vector<double> ParseList(const std::string& option, const std::string& text) {
  std::vector<double> values;
  std::size_t start = 0;
  // The <= lets the field after the last comma, or a lone field, be parsed.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    values.push_back(ParseNumber<double>(option, text.substr(start, comma - start)));
    start = comma + 1;
  }
  return values;
}

using ValueSetter = std::function<void(CommandLine&, const std::string& option, const std::string& value)>;
using FlagSetter = std::function<void(CommandLine&)>;

// Each factory binds a pointer to member, so one setter shape serves every field of that type.
ValueSetter Text(std::string SimOptions::*field) {
  return [field](CommandLine& c, const std::string&, const std::string& value) { c.options.*field = value; };
}

// Parsing into the field's own type makes a value that does not fit that type throw.
template <typename Number>
ValueSetter Whole(Number SimOptions::*field) {
  return [field](CommandLine& c, const std::string& option, const std::string& value) {
    c.options.*field = ParseNumber<Number>(option, value);
  };
}

ValueSetter List(std::vector<double> SimOptions::*field) {
  return [field](CommandLine& c, const std::string& option, const std::string& value) {
    c.options.*field = ParseList(option, value);
  };
}

ValueSetter Milliseconds(std::chrono::milliseconds SimOptions::*field) {
  return [field](CommandLine& c, const std::string& option, const std::string& value) {
    // The count is read as whole milliseconds, so '1.5' throws.
    c.options.*field = std::chrono::milliseconds(ParseNumber<std::int64_t>(option, value));
  };
}

const std::map<std::string, ValueSetter>& ValueOptions() {
  // Built once on first call; a function-local static is initialized thread-safely.
  static const std::map<std::string, ValueSetter> options{
      {"--serial", Text(&SimOptions::serial_number)},
      {"--dof", Whole(&SimOptions::arm_joints)},
      {"--external-axes", Whole(&SimOptions::external_axes)},
      {"--uvo-version", Text(&SimOptions::uvo_version)},
      {"--qel-version", Text(&SimOptions::qel_version)},
      {"--software-version", Text(&SimOptions::software_version)},
      {"--q-min", List(&SimOptions::q_min)},
      {"--q-max", List(&SimOptions::q_max)},
      {"--dq-max", List(&SimOptions::dq_max)},
      {"--tau-max", List(&SimOptions::tau_max)},
      {"--mode", Whole(&SimOptions::initial_mode)},
      {"--rt-period-ms", Milliseconds(&SimOptions::realtime_states_period)},
      {"--stream-period-ms", Milliseconds(&SimOptions::stream_period)},
      {"--plan-ms", Milliseconds(&SimOptions::plan_duration)},
      {"--primitive-ms", Milliseconds(&SimOptions::primitive_duration)},
      {"--fault-clear-ms", Milliseconds(&SimOptions::fault_clear_delay)},
      {"--domain", Whole(&SimOptions::domain_id)},
      {"--interface",
       [](CommandLine& c, const std::string&, const std::string& value) {
         // Appends, so repeating --interface collects several addresses.
         c.options.interface_whitelist.push_back(value);
       }},
      {"--data-dir", [](CommandLine& c, const std::string&, const std::string& value) { c.options.data_dir = value; }},
      {"--run-for-s",
       [](CommandLine& c, const std::string& option, const std::string& value) {
         // This option sets the CommandLine itself, not SimOptions.
         c.run_for = std::chrono::seconds(ParseNumber<std::int64_t>(option, value));
       }},
  };
  return options;
}

const std::map<std::string, FlagSetter>& FlagOptions() {
  static const std::map<std::string, FlagSetter> options{
      {"--help", [](CommandLine& c) { c.help = true; }},
      {"--ft-sensor", [](CommandLine& c) { c.options.has_ft_sensor = true; }},
      {"--not-enabled", [](CommandLine& c) { c.options.start_enabled = false; }},
      {"--greet-clients", [](CommandLine& c) { c.options.greet_clients = true; }},
      {"--ignore-motion", [](CommandLine& c) { c.options.follow_motion_commands = false; }},
  };
  return options;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine command_line;
  bool interfaces_given = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Flags are looked up first and never consume the following argument.
    if (const auto flag = FlagOptions().find(option); flag != FlagOptions().end()) {
      flag->second(command_line);
      continue;
    }
    const auto setter = ValueOptions().find(option);
    if (setter == ValueOptions().end()) {
      throw std::invalid_argument("unknown option '" + option + "' (see --help)");
    }
    // A value option given last has nothing to read.
    if (i + 1 == arguments.size()) {
      throw std::invalid_argument("option " + option + " needs a value");
    }
    // The first --interface drops whatever whitelist SimOptions starts with, so the given
    // addresses replace the default and later ones add to them; two --interface options leave
    // exactly two entries.
    if (option == "--interface" && !interfaces_given) {
      command_line.options.interface_whitelist.clear();
      interfaces_given = true;
    }
    // ++i consumes the value, so it is not read as an option even when it begins with '--';
    // '--serial --help' sets the serial to '--help'.
    setter->second(command_line, option, arguments[++i]);
  }
  return command_line;
}

std::string UsageText(const std::filesystem::path& data_dir) {
  // Defaults come from a default SimOptions, so the text follows them; the data folder is shown as
  // passed in.
  const SimOptions defaults;
  return "Usage: zantic-uvo-sim [options]\n"
         "A simulated robot: plays the robot service and the data service of one\n"
         "robot arm on DDS until interrupted.\n"
         "\n"
         "  --serial TEXT             serial number, model '-' number (" + defaults.serial_number + ")\n"
         "  --dof N                   joints of the arm itself (" + std::to_string(defaults.arm_joints) + ")\n"
         "  --external-axes N         external axes, listed before the arm's joints (0)\n"
         "  --uvo-version TEXT        robot service version (" + defaults.uvo_version + ")\n"
         "  --qel-version TEXT        data service version (" + defaults.qel_version + ")\n"
         "  --software-version TEXT   software version in the robot information\n"
         "  --ft-sensor               report a force-torque sensor\n"
         "  --q-min LIST, --q-max LIST, --dq-max LIST, --tau-max LIST\n"
         "                            joint limits, one comma-separated value per joint\n"
         "  --not-enabled             start waiting for the enable command\n"
         "  --mode N                  control mode to start in (1, IDLE)\n"
         "  --greet-clients           publish an information event once a client is connected\n"
         "  --ignore-motion           take motion commands but keep still, as a robot that no longer follows\n"
         "  --rt-period-ms N          period of the real-time states (" +
         std::to_string(defaults.realtime_states_period.count()) + ")\n"
         "  --stream-period-ms N      period of the stream data (" + std::to_string(defaults.stream_period.count()) +
         ")\n"
         "  --plan-ms N               how long a plan keeps the robot busy (" +
         std::to_string(defaults.plan_duration.count()) + ")\n"
         "  --primitive-ms N          how long a primitive keeps the robot busy (" +
         std::to_string(defaults.primitive_duration.count()) + ")\n"
         "  --fault-clear-ms N        delay before a cleared fault is gone (" +
         std::to_string(defaults.fault_clear_delay.count()) + ")\n"
         "  --interface ADDR          IPv4 address of an interface to use, repeatable (127.0.0.1)\n"
         "  --domain N                DDS domain (" + std::to_string(defaults.domain_id) + ")\n"
         "  --data-dir PATH           folder of the arm description (" + data_dir.string() + ")\n"
         "  --run-for-s N             stop after N seconds\n"
         "  --help                    print this text\n";
}

}  // namespace zantic::sim
