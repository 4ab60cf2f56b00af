#include "client/qel_log_event.hpp"

#include <chrono>

#include "base/printable_text.hpp"
#include "client/event_log_entry.hpp"
#include "client/open_channel.hpp"

namespace zantic::uvo_impl {
namespace {

constexpr int kEventLogDepth = 10;

// The console line, "[Event Log] [<id>] " and the description cut with its
// marker, is never cut again by the logger.
static_assert(kMaxEventTextLength + 128 <= base::Logger::kMaxMessageLength);

}  // namespace

QELLogEvent::~QELLogEvent() {
  subscriber_.reset();
  // A handler that was already running when the reader went away finishes first.
  std::lock_guard wait_for_handler(mutex_);
}

RpcResult QELLogEvent::Init(const middleware2::DefaultNode& node, const std::string& topic_suffix) {
  subscriber_ = OpenChannel<Subscriber>(
      kCreatingSubscriberLine, topic_prefix::kRobotLog, topic_suffix, node.participant(),
      [](Subscriber& subscriber) { subscriber.Init(kEventLogDepth); }, kChannelSetUpPause, [this] { OnEventLog(); },
      &buffer_, 1U);
  return Succeeded();
}

void QELLogEvent::OnEventLog() { Receive(buffer_); }

void QELLogEvent::Receive(const zantic_qel_msgs::msg::EventLog& sample) {
  uvo::RobotEvent event =
      ToRobotEvent(sample, std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
  const auto console_level = ConsoleLevelOf(event.level);
  const int id = event.id;
  // Cut from the robot's own text, so that the marker names the size the robot sent.
  const std::string printable_description = base::PrintableExcerpt(sample.description(), kMaxEventTextLength);
  {
    std::lock_guard lock(mutex_);
    if (events_.size() == kEventLogCapacity) {
      events_.pop_front();
    }
    events_.push_back(std::move(event));
  }
  if (console_level) {
    base::Logger::instance().log(*console_level, "[Event Log] [{}] {}", id, printable_description);
  }
}

std::vector<uvo::RobotEvent> QELLogEvent::events() const {
  std::lock_guard lock(mutex_);
  return {events_.begin(), events_.end()};
}

}  // namespace zantic::uvo_impl
