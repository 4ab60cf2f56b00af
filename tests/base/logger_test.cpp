/*
 * Tests Logger, which prints each record as a time stamp, a level tag and the formatted message,
 * colouring the tag with ANSI escapes only when colour is on. Records are also kept in a history
 * of at most kHistoryCapacity entries, whose stored times let the tests rebuild the printed stamp
 * with FormatTimestamp. The tests cover DEBUG being dropped, flushing from WARN up, the optional
 * date, the 4096-byte cut of long messages, whole lines under concurrent writers, and the
 * process-wide instance writing to standard output.
 */
#include "base/logger.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/timestamp.hpp"
#include "repeated_text.hpp"

namespace zantic::base {
namespace {

using test::Repeated;

// The byte that opens each ANSI colour sequence.
constexpr char kEsc = '\x1b';

// Whether `text` has the shape of a time stamp: "[hh:mm:ss.mmm]", or
// "[yyyy-mm-dd hh:mm:ss.mmm]" when `with_date` is set.
bool IsStamp(std::string_view text, bool with_date) {
  // A 'd' in the shape stands for any digit; every other character must match exactly.
  const std::string_view shape = with_date ? "[dddd-dd-dd dd:dd:dd.ddd]" : "[dd:dd:dd.ddd]";
  if (text.size() != shape.size()) {
    return false;
  }
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) {
      return false;
    }
  }
  return true;
}

// The time stamp that the logger printed for its newest record.
std::string LastStamp(const Logger& logger, bool show_date = false) {
  // The stamp is rebuilt from the record's stored time, since the moment of printing is not known
  // in advance.
  return FormatTimestamp(logger.history().back().time, show_date);
}

TEST(LoggerTest, PlainLineHasTagBetweenDoubleSpaces) {
  std::ostringstream out;
  Logger logger(out, false);
  // Arguments of mixed types, int, int64 and string, all go through the same {} placeholders.
  logger.log(LogLevel::INFO, "joint {} at {} of {}", 3, std::int64_t{-42}, std::string("arm"));
  EXPECT_EQ(out.str(), LastStamp(logger) + "  INFO  joint 3 at -42 of arm\n");
}

TEST(LoggerTest, ColouredLineWrapsOnlyTheTag) {
  struct Case {
    LogLevel level;
    std::string coloured_tag;
  };
  const std::vector<Case> cases{
      {LogLevel::INFO, std::string{kEsc} + "[1;30;42m INFO "},
      {LogLevel::WARN, std::string{kEsc} + "[1;30;43m WARN "},
      {LogLevel::ERROR, std::string{kEsc} + "[1;97;41m ERROR "},
      {LogLevel::CRIT, std::string{kEsc} + "[1;97;41m CRIT "},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    Logger logger(out, true);
    logger.log(c.level, "m{}", 1);
    // With colour, the stamp is followed by one space, the colour escape, the tag padded by a
    // space on each side, the reset ESC[0m, a space and the message.
    EXPECT_EQ(out.str(), LastStamp(logger) + " " + c.coloured_tag + kEsc + "[0m m1\n");
  }
}

TEST(LoggerTest, PlainLinesOfEveryLevelCarryNoEscape) {
  std::ostringstream out;
  Logger logger(out, false);
  logger.log(LogLevel::WARN, "w");
  logger.log(LogLevel::ERROR, "e");
  logger.log(LogLevel::CRIT, "c");
  const auto history = logger.history();
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(out.str(), FormatTimestamp(history[0].time, false) + "  WARN  w\n" +
                           FormatTimestamp(history[1].time, false) + "  ERROR  e\n" +
                           FormatTimestamp(history[2].time, false) + "  CRIT  c\n");
}

TEST(LoggerTest, LiteralMessageIsStillFormatted) {
  std::ostringstream out;
  Logger logger(out, false);
  // A message without arguments is still formatted, so {{b}} becomes {b} and the lone {} becomes
  // empty.
  logger.log(LogLevel::INFO, "a {{b}} {}|");
  EXPECT_EQ(logger.history().back().message, "a {b} |");
  EXPECT_EQ(out.str(), LastStamp(logger) + "  INFO  a {b} |\n");
}

// A cut message, its marker included, holds 4096 bytes at most, and ends
// before an escape that would not fit whole.
TEST(LoggerTest, MessagesBeyondTheLimitAreCutVisiblyInHistoryAndLine) {
  // The marker " [... cut from 1000000 bytes]" is 29 bytes, leaving 4067 of content. With 8000
  // bytes the marker is 26, leaving 4070: 1017 four-byte "\x1B" texts take 4068, "a" plus them
  // 4069, "ab" plus them exactly 4070, and a 1018th would never fit whole.
  const struct {
    std::string message;
    std::string kept;
  } cases[] = {
      {std::string(4096, 'm'), std::string(4096, 'm')},
      {std::string(1'000'000, 'm'), std::string(4067, 'm') + " [... cut from 1000000 bytes]"},
      {Repeated("\\x1B", 2000), Repeated("\\x1B", 1017) + " [... cut from 8000 bytes]"},
      {std::string("a").append(Repeated("\\x1B", 2000)),
       std::string("a").append(Repeated("\\x1B", 1017)).append(" [... cut from 8001 bytes]")},
      {std::string("ab").append(Repeated("\\x1B", 2000)),
       std::string("ab").append(Repeated("\\x1B", 1017)).append(" [... cut from 8002 bytes]")},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    Logger logger(out, false);
    logger.log(LogLevel::INFO, "{}", c.message);
    EXPECT_EQ(logger.history().back().message, c.kept);
    EXPECT_LE(logger.history().back().message.size(), 4096U);
    EXPECT_EQ(out.str(), LastStamp(logger) + "  INFO  " + c.kept + "\n");
  }
}

TEST(LoggerTest, DebugIsNeitherPrintedNorKept) {
  std::ostringstream out;
  Logger logger(out, false);
  logger.Debug("quiet");
  logger.Debug("quiet {}", "arg");
  logger.log(LogLevel::DEBUG, "quiet {}", 1);
  EXPECT_TRUE(out.str().empty());
  EXPECT_TRUE(logger.history().empty());

  logger.log(LogLevel::INFO, "loud");
  ASSERT_EQ(logger.history().size(), 1u);
  EXPECT_EQ(logger.history().front().level, LogLevel::INFO);
  EXPECT_EQ(logger.history().front().message, "loud");
}

// Counts the flushes that reach the stream buffer.
class CountingBuffer : public std::stringbuf {
 public:
  int syncs = 0;

 protected:
  // Each flush of the ostream reaches sync, so the count equals the flushes the logger asked for.
  int sync() override {
    ++syncs;
    return std::stringbuf::sync();
  }
};

TEST(LoggerTest, FlushesFromWarnUp) {
  const std::vector<std::pair<LogLevel, int>> cases{
      {LogLevel::INFO, 0}, {LogLevel::WARN, 1}, {LogLevel::ERROR, 1}, {LogLevel::CRIT, 1}};
  for (const auto& [level, expected_syncs] : cases) {
    CountingBuffer buffer;
    std::ostream out(&buffer);
    Logger logger(out, false);
    // INFO must cause no sync; WARN and above exactly one per record.
    logger.log(level, "x");
    EXPECT_EQ(buffer.syncs, expected_syncs) << static_cast<int>(level);
  }
}

TEST(LoggerTest, DateShowsOnlyWhileSet) {
  std::ostringstream out;
  Logger logger(out, false);
  // The date shows only on records logged while the setting is on; the next record goes back to
  // the short stamp.
  logger.SetShowDate(true);
  logger.log(LogLevel::INFO, "banner");
  const std::string banner = LastStamp(logger, true) + "  INFO  banner\n";
  logger.SetShowDate(false);
  logger.log(LogLevel::INFO, "next");
  const std::string next = LastStamp(logger) + "  INFO  next\n";
  EXPECT_EQ(out.str(), banner + next);
  EXPECT_TRUE(IsStamp(banner.substr(0, banner.find(']') + 1), true)) << banner;
}

TEST(LoggerTest, HistoryKeepsTheNewestTenThousand) {
  std::ostringstream out;
  Logger logger(out, false);
  // Filling exactly to capacity keeps the first record; one more evicts it, so the history then
  // runs from "1" to "10000".
  for (std::size_t i = 0; i < Logger::kHistoryCapacity; ++i) {
    logger.log(LogLevel::INFO, "{}", i);
  }
  EXPECT_EQ(logger.history().size(), Logger::kHistoryCapacity);
  EXPECT_EQ(logger.history().front().message, "0");

  logger.log(LogLevel::INFO, "{}", Logger::kHistoryCapacity);
  const auto history = logger.history();
  ASSERT_EQ(history.size(), Logger::kHistoryCapacity);
  EXPECT_EQ(history.front().message, "1");
  EXPECT_EQ(history.back().message, "10000");
}

TEST(LoggerTest, ConcurrentLinesStayWhole) {
  constexpr int kThreads = 8;
  constexpr int kLinesPerThread = 400;
  std::ostringstream out;
  Logger logger(out, true);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Threads also toggle the date mid-run, so the check below accepts either stamp shape on any
    // line.
    threads.emplace_back([&logger, t] {
      for (int n = 0; n < kLinesPerThread; ++n) {
        logger.log(n % 2 == 0 ? LogLevel::INFO : LogLevel::WARN, "thread {} line {}", t, n);
        if (n % 50 == 0) {
          logger.SetShowDate(n % 100 == 0);
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }

  const std::string info = std::string{kEsc} + "[1;30;42m INFO " + kEsc + "[0m ";
  const std::string warn = std::string{kEsc} + "[1;30;43m WARN " + kEsc + "[0m ";
  std::set<std::string> seen;
  std::istringstream lines(out.str());
  std::string line;
  while (std::getline(lines, line)) {
    // Each line is split after the stamp's closing bracket and one space; the rest must start with
    // a whole coloured INFO or WARN tag.
    const std::size_t stamp_end = line.find("] ") + 1;
    const std::string_view stamp = std::string_view(line).substr(0, stamp_end);
    ASSERT_TRUE(IsStamp(stamp, false) || IsStamp(stamp, true)) << line;
    std::string rest = line.substr(stamp_end + 1);
    const std::string& tag = rest.starts_with(info) ? info : warn;
    ASSERT_TRUE(rest.starts_with(tag)) << line;
    // A torn or repeated message would fail this insert or the per-thread counts below.
    EXPECT_TRUE(seen.insert(rest.substr(tag.size())).second) << line;
  }
  for (int t = 0; t < kThreads; ++t) {
    for (int n = 0; n < kLinesPerThread; ++n) {
      EXPECT_EQ(seen.count("thread " + std::to_string(t) + " line " + std::to_string(n)), 1u);
    }
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLinesPerThread));
  // 8 × 400 = 3200 records stay under the 10000 capacity, so every one is kept.
  EXPECT_EQ(logger.history().size(), static_cast<std::size_t>(kThreads * kLinesPerThread));
}

TEST(LoggerTest, ProcessLoggerWritesPlainLinesWhenStdoutIsNoTerminal) {
  // The process logger's plain form is only checkable when standard output is no terminal.
  if (isatty(STDOUT_FILENO) == 1) {
    GTEST_SKIP() << "standard output is a terminal";
  }
  std::ostringstream captured;
  // std::cout's buffer is swapped for the capture and restored right after the call, so later
  // output goes to the real stream again.
  std::streambuf* const original = std::cout.rdbuf(captured.rdbuf());
  Logger& logger = Logger::instance();
  logger.log(LogLevel::WARN, "to {}", "stdout");
  std::cout.rdbuf(original);
  EXPECT_EQ(&logger, &Logger::instance());
  EXPECT_EQ(captured.str(), LastStamp(logger) + "  WARN  to stdout\n");
}

}  // namespace
}  // namespace zantic::base
