/*
 * Keeps per-command reply faults under one mutex, so other threads can change them while replies
 * are built. Setters change persistent reply settings or one-shot counters. Decide consumes at
 * most one counter per call, taking drops before spoils, and silent mode drops every reply. Clear
 * removes all of it.
 */
#include "zantic/sim/fault_plan.hpp"

namespace zantic::sim {

void FaultPlan::DropNext(std::uint16_t cmd, int count) {
  const std::lock_guard lock(mutex_);
  // Drops add up, so asking for 2 and then 3 drops the next 5 replies.
  faults_[cmd].drops_left += count;
}

void FaultPlan::SetSilent(bool silent) {
  const std::lock_guard lock(mutex_);
  silent_ = silent;
}

void FaultPlan::SetFailure(std::uint16_t cmd, bool fail) {
  const std::lock_guard lock(mutex_);
  faults_[cmd].reply.fail = fail;
}

void FaultPlan::SetWrongEcho(std::uint16_t cmd, bool wrong) {
  const std::lock_guard lock(mutex_);
  faults_[cmd].reply.wrong_echo = wrong;
}

void FaultPlan::SetDelay(std::uint16_t cmd, std::chrono::milliseconds delay) {
  const std::lock_guard lock(mutex_);
  faults_[cmd].reply.delay = delay;
}

void FaultPlan::SetMalformed(std::uint16_t cmd, MalformedReply malformed) {
  const std::lock_guard lock(mutex_);
  faults_[cmd].reply.malformed = malformed;
}

void FaultPlan::SpoilNext(std::uint16_t cmd, MalformedReply malformed, int count) {
  const std::lock_guard lock(mutex_);
  // Unlike drops, a new spoil request replaces the pending count and kind.
  faults_[cmd].spoils_left = count;
  faults_[cmd].next_spoil = malformed;
}

void FaultPlan::Clear() {
  const std::lock_guard lock(mutex_);
  silent_ = false;
  faults_.clear();
}

FaultDecision FaultPlan::Decide(std::uint16_t cmd) {
  const std::lock_guard lock(mutex_);
  FaultDecision decision;
  if (const auto found = faults_.find(cmd); found != faults_.end()) {
    decision = found->second.reply;
    if (found->second.drops_left > 0) {
      --found->second.drops_left;
      decision.drop = true;
    } else if (found->second.spoils_left > 0) {
      --found->second.spoils_left;
      // A spoil overrides the persistent malformed setting for this one reply only.
      decision.malformed = found->second.next_spoil;
    }
  }
  decision.drop = decision.drop || silent_;
  return decision;
}

}  // namespace zantic::sim
