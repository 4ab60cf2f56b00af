#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "base/logger.hpp"

namespace zantic::uvo_impl::test {

/// Number of kept log records whose message is exactly `text`.
inline std::size_t CountLogLines(const std::string& text) {
  const auto history = base::Logger::instance().history();
  return static_cast<std::size_t>(
      std::count_if(history.begin(), history.end(), [&](const auto& record) { return record.message == text; }));
}

}  // namespace zantic::uvo_impl::test
