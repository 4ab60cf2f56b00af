/*
 * Turns each cycle's count of received samples into a connected flag and a transition, by counting
 * the milliseconds since the count last changed.
 */
#include "client/connection_watch.hpp"

namespace zantic::uvo_impl {

ConnectionWatch::Verdict ConnectionWatch::Observe(std::uint64_t received_states_count) {
  if (received_states_count != last_count_) {
    last_count_ = received_states_count;
    ms_unchanged_ = 0;
  } else if (ms_unchanged_ <= kSilenceLimitMs) {
    ms_unchanged_ += static_cast<std::uint32_t>(kCyclePeriod.count());
  }
  // The counter starts at 1000 and the count at 0, so a first call with no samples stays
  // disconnected.
  const bool connected = ms_unchanged_ <= kSilenceLimitMs;

  Transition transition = Transition::kNone;
  if (connected && !was_connected_) {
    transition = Transition::kConnected;
  } else if (!connected && was_connected_) {
    transition = Transition::kDisconnected;
  }
  was_connected_ = connected;
  return {connected, transition};
}

}  // namespace zantic::uvo_impl
