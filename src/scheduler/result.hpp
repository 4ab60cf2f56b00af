#pragma once

#include <string>
#include <utility>

namespace zantic::scheduler {

// Outcome of an operation of the scheduler's machinery, which reports
// failures instead of throwing.
struct Result {
  bool ok = true;
  std::string message;  // empty when ok, otherwise the full failure text

  static Result Success() { return {}; }
  static Result Failure(std::string message) { return {false, std::move(message)}; }
};

// For constructors, which cannot return a Result: throws std::runtime_error
// with the message of a failed `result`.
void ThrowIfFailed(const Result& result);

}  // namespace zantic::scheduler
