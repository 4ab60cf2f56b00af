#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "base/logger.hpp"

namespace zantic::uvo_impl::test {

/// Number of kept log records whose message is exactly `text`.
inline std::size_t CountLogLines(const std::string& text) {
  const auto history = base::Logger::instance().history();
  return static_cast<std::size_t>(
      std::count_if(history.begin(), history.end(), [&](const auto& record) { return record.message == text; }));
}

/// The log records of one exact text that arrive from its construction on.
/// The log history is shared by the whole process, so a test that may run
/// after others, or again, counts the change rather than the total.
class NewLogLines {
 public:
  explicit NewLogLines(std::string text) : text_(std::move(text)), before_(CountLogLines(text_)) {}

  /// Number of records of the text logged since construction.
  std::size_t count() const { return CountLogLines(text_) - before_; }

 private:
  std::string text_;
  std::size_t before_;
};

}  // namespace zantic::uvo_impl::test
