/*
 * Formats, time-stamps, keeps and prints log messages. Accept builds a record, then files it in
 * the bounded history under one mutex and prints it under another. print writes one whole line per
 * record and flushes from WARN upward.
 */
#include "base/logger.hpp"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <utility>

#include "base/printable_text.hpp"
#include "base/text_cut.hpp"
#include "base/timestamp.hpp"

namespace zantic::base {
namespace {

struct LevelStyle {
  std::string_view tag;
  std::string_view colour;
};

// Indexed by the LogLevel value, so the order must stay DEBUG, INFO, WARN, ERROR, CRIT.
constexpr std::array<LevelStyle, 5> kLevelStyles{{
    {" DEBUG ", "\x1b[1;30;46m"},
    {" INFO ", "\x1b[1;30;42m"},
    {" WARN ", "\x1b[1;30;43m"},
    {" ERROR ", "\x1b[1;97;41m"},
    {" CRIT ", "\x1b[1;97;41m"},
}};

constexpr std::string_view kColourReset = "\x1b[0m";

std::int64_t NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// `message` when it fits into kMaxMessageLength bytes; otherwise cut so that
// it fits there with its cut marker.
std::string WithinMessageLength(std::string&& message) {
  // Moved through unchanged when it fits; otherwise the cut length leaves room for the cut marker,
  // so text and marker together stay within kMaxMessageLength.
  if (message.size() <= Logger::kMaxMessageLength) {
    return std::move(message);
  }
  return CutPrintableText(message, Logger::kMaxMessageLength - CutMarker(message.size()).size());
}

}  // namespace

Logger& Logger::instance() {
  // Built once, with isatty checked only on the first call.
  static Logger logger(std::cout, isatty(STDOUT_FILENO) == 1);
  return logger;
}

Logger::Logger(std::ostream& out, bool colour) : out_(out), colour_(colour) {}

void Logger::SetShowDate(bool show_date) {
  const std::lock_guard lock(config_mutex_);
  show_date_ = show_date;
}

std::deque<LogRecord> Logger::history() const {
  const std::lock_guard lock(config_mutex_);
  return history_;
}

void Logger::Accept(LogLevel level, std::string&& message) {
  // Formatting and cutting happen before any lock is taken, so the mutexes are held only briefly.
  const LogRecord record{NowNanoseconds(), level, WithinMessageLength(std::move(message))};
  bool show_date = false;
  {
    const std::lock_guard lock(config_mutex_);
    history_.push_back(record);
    // Drops the oldest records until at most kHistoryCapacity remain.
    while (history_.size() > kHistoryCapacity) {
      history_.pop_front();
    }
    // Copied under the lock so that print reads a consistent value without holding config_mutex_.
    show_date = show_date_;
  }
  // Taken after config_mutex_ is released, never together with it, so lines from different threads
  // do not interleave.
  const std::lock_guard lock(print_mutex_);
  print(record, show_date);
}

void Logger::print(const LogRecord& record, bool show_date) {
  const LevelStyle& style = kLevelStyles[static_cast<std::size_t>(record.level)];
  std::string line = FormatTimestamp(record.time, show_date);
  line += ' ';
  if (colour_) {
    line += style.colour;
    line += style.tag;
    line += kColourReset;
  } else {
    line += style.tag;
  }
  line += ' ';
  line += record.message;
  line += '\n';
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  // WARN and higher are flushed at once, so they appear even if the process stops soon after.
  if (record.level >= kFlushLevel) {
    out_.flush();
  }
}

}  // namespace zantic::base
