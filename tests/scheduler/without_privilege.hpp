#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zantic::scheduler::test {

// What a child process reported, or why it could not run the check.
struct ChildOutcome {
  std::optional<std::string> skipped;  // set when privilege could not be dropped
  std::string report;                  // what `check` returned in the child
};

// Runs `check` in a forked child that has dropped every way to real-time
// scheduling and locked memory (rtprio and memlock limits 0, then
// zantic::test::BecomeUnprivileged: "nobody" where the process can become
// it, no capabilities), and returns the text it produced. Call only while the
// process has a single thread.
ChildOutcome RunWithoutPrivilege(const std::function<std::string()>& check);

}  // namespace zantic::scheduler::test
