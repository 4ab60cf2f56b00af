#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

#include "base/format_message.hpp"

namespace zantic::base {

// Severity of a log line; lines below INFO are never printed.
enum class LogLevel : std::int32_t { DEBUG = 0, INFO = 1, WARN = 2, ERROR = 3, CRIT = 4 };

// One accepted message.
struct LogRecord {
  std::int64_t time;  // nanoseconds since the Unix epoch, system clock
  LogLevel level;
  std::string message;
};

// A value that may stand for a "{}" of a log format: a text or an integer.
template <typename T>
concept LogArgument =
    std::convertible_to<const T&, std::string_view> ||
    (std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>);

// The process-wide console logger. Each accepted message is time-stamped,
// kept in a bounded history and written as one line to standard output,
// with a coloured level tag when standard output is a terminal. A message
// longer than kMaxMessageLength bytes is cut visibly to that length, its cut
// marker included (see CutPrintableText), so that the history holds at most about
// 10000 times 4 KiB and no line is longer than its time stamp and tag plus
// 4 KiB. Callers escape the texts they did not write themselves
// (EscapeControlCharacters); the cut splits none of those escapes.
class Logger {
 public:
  // Records kept in the history; the oldest goes first.
  static constexpr std::size_t kHistoryCapacity = 10000;
  // Bytes of a formatted message that are kept and printed: 4 KiB, far more
  // than any message of the library's own; the end of a longer one gives way
  // to " [... cut from <size> bytes]" with the size of the whole message.
  static constexpr std::size_t kMaxMessageLength = 4096;
  // Lowest level that is kept and printed.
  static constexpr LogLevel kThreshold = LogLevel::INFO;
  // Lowest level whose line is flushed at once.
  static constexpr LogLevel kFlushLevel = LogLevel::WARN;

  // The one logger of the process, writing to std::cout, coloured when
  // standard output is a terminal at the time of the first call.
  static Logger& instance();

  // A logger writing to `out`, coloured when `colour` is set.
  Logger(std::ostream& out, bool colour);
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // Logs `format` with each "{}" replaced by the next argument (see
  // FormatMessage), cut to kMaxMessageLength bytes. Messages below the
  // threshold are neither formatted nor kept.
  template <LogArgument... Args>
  void log(LogLevel level, std::string_view format, const Args&... args) {
    if (level < kThreshold) {
      return;
    }
    const std::array<std::string, sizeof...(Args)> texts{ToText(args)...};
    Accept(level, FormatMessage(format, texts));
  }

  // Logs at DEBUG, which is below the threshold: the arguments are not
  // even formatted.
  template <LogArgument... Args>
  void Debug(std::string_view format, const Args&... args) {
    log(LogLevel::DEBUG, format, args...);
  }

  // Shows the date in the time stamps of the lines printed while set.
  void SetShowDate(bool show_date);

  // A copy of the kept records, oldest first.
  std::deque<LogRecord> history() const;

 private:
  template <typename T>
  static std::string ToText(const T& value) {
    if constexpr (std::convertible_to<const T&, std::string_view>) {
      return std::string(std::string_view(value));
    } else {
      return std::to_string(value);
    }
  }

  // Files an accepted message in the history and prints it; the two mutexes
  // are taken one after the other, never together.
  void Accept(LogLevel level, std::string&& message);
  void print(const LogRecord& record, bool show_date);

  std::ostream& out_;
  const bool colour_;
  mutable std::mutex config_mutex_;  // guards show_date_ and history_
  std::mutex print_mutex_;           // serialises the lines on out_
  bool show_date_ = false;
  std::deque<LogRecord> history_;
};

}  // namespace zantic::base
