#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "msgs/zantic_qel_msgs/msg/EventLog.hpp"
#include "zantic/sim/activity_log.hpp"
#include "zantic/sim/fault_plan.hpp"
#include "zantic/sim/sim_options.hpp"
#include "zantic/sim/sim_state.hpp"
#include "zantic/sim/topic_names.hpp"

namespace zantic::sim {

/// A simulated robot on DDS: it plays the robot service (uvo) and the data
/// service (qel) of the robot named by the serial number. It publishes its
/// real-time states, its basic and extra stream data and its events (with
/// SimOptions::greet_clients, a greeting once its first client is connected),
/// answers every request of both services, follows motion commands, and
/// records what it receives. Tests steer it through the fault controls below; every member
/// is thread-safe.
class SimulatedRobot {
 public:
  /// Builds the robot of `options` and starts its endpoints and its
  /// publishing thread. Clients find it from now on.
  /// @throws std::invalid_argument for bad options (see CompleteOptions).
  /// @throws std::runtime_error when the arm description cannot be read or a
  ///         DDS entity cannot be created.
  explicit SimulatedRobot(SimOptions options = {});
  /// Stops publishing and deletes every DDS entity.
  ~SimulatedRobot();
  SimulatedRobot(const SimulatedRobot&) = delete;
  SimulatedRobot& operator=(const SimulatedRobot&) = delete;

  /// The options in force, with every limit list filled.
  const SimOptions& options() const { return options_; }
  /// The topic names the robot uses.
  const TopicNames& topics() const { return topics_; }

  /// Faults injected into the replies of one service.
  FaultPlan& faults(Service service) { return service == Service::kUvo ? uvo_faults_ : qel_faults_; }
  /// Writes now every reply of either service that a delay still holds back.
  void ReleaseDelayedReplies();
  /// Writes at once a reply to command `cmd` of `service` that no request
  /// asked for: success flag set, every list empty. A test ends with it a
  /// call that waits for a reply the robot will not send.
  void SendUnaskedReply(Service service, std::uint16_t cmd);
  /// Everything the robot has received.
  ActivityLog& log() { return log_; }
  const ActivityLog& log() const { return log_; }

  /// Stops (true) or resumes (false) the real-time states samples; once it
  /// has returned, no further sample is written until resumed.
  void PauseRealtimeStates(bool paused);
  /// Stops (true) or resumes (false) the basic and extra stream data, with
  /// the same guarantee.
  void PauseStreams(bool paused);
  /// When the last real-time states sample that the writer took was handed
  /// to it (the default time point before the first). Once a pause has
  /// returned it stays put until the samples resume: every sample a client
  /// can still take in was written no later.
  SimState::Clock::time_point last_realtime_states_written() const;
  /// The same for the basic stream data.
  SimState::Clock::time_point last_stream_data_written() const;
  /// Replaces the status words of the stream data.
  void SetStatusWords(const StatusWords& status);
  /// Forces the busy flag (true or false), or lets the tasks decide (empty).
  void SetBusy(std::optional<bool> busy);
  /// Adds `count` to the count of real-time commands that arrived too late.
  void AddTimelinessFailures(std::int64_t count);
  /// Publishes one event on the robot log; false when the write failed.
  bool PublishEvent(const zantic_qel_msgs::msg::EventLog& event);

  /// Runs `action` on the robot's state under its lock, for reads and
  /// changes that have no control of their own. `action` must not call back
  /// into this object.
  void WithState(const std::function<void(SimState&)>& action);
  /// The control mode the robot is in.
  std::int16_t mode() const;
  /// The joint positions the robot reports, in radians.
  std::vector<double> joint_positions() const;
  /// Waits until `condition` holds for the state (checked after each
  /// published sample) or `timeout` has passed; returns whether it holds.
  bool WaitForState(const std::function<bool(const SimState&)>& condition, std::chrono::milliseconds timeout);
  /// Number of real-time states samples written so far.
  std::uint64_t realtime_states_published() const { return realtime_states_published_; }

 private:
  struct Endpoints;

  // Answers one request of a service: logs it, applies the faults set for
  // its command, and lets `answer` carry it out on the state.
  template <class Responder, class Request, class AnswerFunction>
  std::vector<typename Responder::ScheduledReply> Answer(const Request& request, FaultPlan& faults,
                                                         AnswerFunction answer);
  void PublishLoop();
  void PublishOnce(SimState::Clock::time_point now, bool with_streams);
  void GreetFirstClient();

  SimOptions options_;
  TopicNames topics_;
  FaultPlan uvo_faults_;
  FaultPlan qel_faults_;
  ActivityLog log_;

  mutable std::mutex state_mutex_;
  std::condition_variable state_published_;
  SimState state_;

  // Held while a sample is written, so that a pause takes effect at once.
  mutable std::mutex publish_mutex_;
  bool realtime_states_paused_ = false;
  bool streams_paused_ = false;
  SimState::Clock::time_point last_realtime_states_written_{};
  SimState::Clock::time_point last_stream_data_written_{};
  std::atomic<std::uint64_t> realtime_states_published_{0};
  // Whether the greeting has gone out; touched by the publishing thread only.
  bool greeted_ = false;

  std::unique_ptr<Endpoints> endpoints_;
  std::mutex stop_mutex_;
  std::condition_variable stop_requested_;
  bool stopping_ = false;
  std::thread publisher_;
};

}  // namespace zantic::sim
