#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <fastdds/dds/domain/DomainParticipant.hpp>

#include "base/logger.hpp"
#include "client/topic_names.hpp"

namespace zantic::uvo_impl {

/// Pause after setting up a publisher or subscriber, so that discovery can
/// begin before the channel is used.
inline constexpr std::chrono::milliseconds kChannelSetUpPause{100};

inline constexpr std::string_view kCreatingPublisherLine = "[zantic::uvo::Robot] Creating publisher on topic: {}";
inline constexpr std::string_view kCreatingSubscriberLine = "[zantic::uvo::Robot] Creating subscriber on topic: {}";
inline constexpr std::string_view kCreatingRpcClientLine = "[zantic::uvo::Robot] Creating RPC client on topic: {}";

/// The set-up every component follows for one of its channels: names it
/// `prefix` + `topic_suffix`, logs `creating_line` at DEBUG with that name,
/// constructs a `Channel` on `participant` with the name and `args`, runs
/// `set_up` on it, pauses `pause` and returns it. The middleware's
/// exceptions pass through.
template <typename Channel, typename SetUp, typename... Args>
std::shared_ptr<Channel> OpenChannel(std::string_view creating_line, std::string_view prefix,
                                     const std::string& topic_suffix,
                                     eprosima::fastdds::dds::DomainParticipant* participant, SetUp&& set_up,
                                     std::chrono::milliseconds pause, Args&&... args) {
  const std::string name = ChannelName(prefix, topic_suffix);
  base::Logger::instance().Debug(creating_line, name);
  auto channel = std::make_shared<Channel>(participant, name, std::forward<Args>(args)...);
  set_up(*channel);
  std::this_thread::sleep_for(pause);
  return channel;
}

/// OpenChannel for a request-reply client: logs kCreatingRpcClientLine, has
/// nothing to set up and does not pause, as a call waits for its reply anyway.
template <typename Client>
std::shared_ptr<Client> OpenRpcClient(std::string_view prefix, const std::string& topic_suffix,
                                      eprosima::fastdds::dds::DomainParticipant* participant) {
  return OpenChannel<Client>(
      kCreatingRpcClientLine, prefix, topic_suffix, participant, [](Client&) {}, std::chrono::milliseconds(0));
}

}  // namespace zantic::uvo_impl
