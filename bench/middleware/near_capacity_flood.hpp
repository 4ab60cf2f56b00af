#pragma once

#include <chrono>
#include <string>

namespace zantic::bench {

/// Names of the topics that a near-capacity flood can aim at, one at a time,
/// or "all" for every one at once: "robot-reply", "data-reply", "event",
/// "basic-stream", "extra-stream", "realtime-states".
bool IsNearCapacityTarget(const std::string& target);

/// The flooding peer: writes samples just below the client reader's capacity
/// on the topics of `target`, each topic at its own rate, until its parent
/// stops it or `limit` has passed. Returns the process's exit status.
int RunNearCapacityFlood(const std::string& target, std::chrono::seconds limit);

/// The idle client: opens the client's own channels for the topics of
/// `target`, starts `program` as the flooding peer, samples its resident
/// memory for `duration` and prints what it saw, with the events and log
/// records kept at the end. The client's console lines go to /dev/null, so
/// that they cost what they cost without drowning the report.
int RunNearCapacityClient(const char* program, const std::string& target, std::chrono::seconds duration);

}  // namespace zantic::bench
