/*
 * Turns a failed Result into a std::runtime_error carrying its message.
 */
#include "scheduler/result.hpp"

#include <stdexcept>

namespace zantic::scheduler {

void ThrowIfFailed(const Result& result) {
  if (!result.ok) {
    throw std::runtime_error(result.message);
  }
}

}  // namespace zantic::scheduler
