#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>

namespace zantic::sim {

/// Ways to spoil an otherwise correct reply (success flag and echo kept), so
/// that a client's checks of the reply contents can be exercised.
enum class MalformedReply {
  kNone,
  /// Every list of the reply emptied.
  kEmptyLists,
  /// The last entry of every non-empty list removed.
  kMissingLastEntry,
  /// One more entry appended to every non-empty list.
  kExtraEntry,
  /// The first text changed (a file download then names another file).
  kWrongFirstText,
  /// The first integer changed (a file download then carries a wrong CRC-32).
  kWrongFirstInteger,
  /// An empty text appended to the texts (a corrupted list of entries).
  kEmptyEntry,
};

/// What to do with one request.
struct FaultDecision {
  /// Send no reply at all.
  bool drop = false;
  /// Reply with the success flag cleared.
  bool fail = false;
  /// Echo a command number other than the request's.
  bool wrong_echo = false;
  /// Wait this long before replying.
  std::chrono::milliseconds delay{0};
  MalformedReply malformed = MalformedReply::kNone;
};

/// The faults a test has set for one service, per command number.
/// Thread-safe: tests set faults while the service decides on requests.
class FaultPlan {
 public:
  /// Drops the next `count` requests of `cmd` (added to any left over).
  void DropNext(std::uint16_t cmd, int count);
  /// Drops every request while `silent` is set, whatever its command.
  void SetSilent(bool silent);
  /// Replies to `cmd` with the success flag cleared while `fail` is set.
  void SetFailure(std::uint16_t cmd, bool fail);
  /// Echoes a wrong command number for `cmd` while `wrong` is set.
  void SetWrongEcho(std::uint16_t cmd, bool wrong);
  /// Delays the replies to `cmd` (zero for none).
  void SetDelay(std::uint16_t cmd, std::chrono::milliseconds delay);
  /// Spoils the replies to `cmd` (kNone to stop).
  void SetMalformed(std::uint16_t cmd, MalformedReply malformed);
  /// Spoils the next `count` replies to `cmd` as `malformed`, then answers
  /// as SetMalformed says again (replaces any count left over).
  void SpoilNext(std::uint16_t cmd, MalformedReply malformed, int count);
  /// Removes every fault.
  void Clear();
  /// The decision for one request of `cmd`; consumes one pending drop, or
  /// else one pending spoil.
  FaultDecision Decide(std::uint16_t cmd);

 private:
  struct CommandFaults {
    int drops_left = 0;
    int spoils_left = 0;
    MalformedReply next_spoil = MalformedReply::kNone;
    FaultDecision reply;
  };

  mutable std::mutex mutex_;
  bool silent_ = false;
  std::map<std::uint16_t, CommandFaults> faults_;
};

}  // namespace zantic::sim
