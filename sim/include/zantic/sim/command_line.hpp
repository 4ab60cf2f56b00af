#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zantic/sim/sim_options.hpp"

namespace zantic::sim {

/// What the command line of zantic-uvo-sim asks for.
struct CommandLine {
  SimOptions options;
  /// Print the usage text and stop.
  bool help = false;
  /// Stop by itself after this long; run until a signal otherwise.
  std::optional<std::chrono::seconds> run_for;
};

/// Parses the arguments that follow the program name.
/// @throws std::invalid_argument naming the first argument that cannot be used.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

/// The text that --help prints, naming `data_dir` as the folder of the arm
/// description that the simulator uses when no --data-dir is given.
std::string UsageText(const std::filesystem::path& data_dir);

}  // namespace zantic::sim
