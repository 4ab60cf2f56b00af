/*
 * Runs a simulated robot over DDS, owning the options, topic names, request log and SimState and
 * starting a publisher thread. Each realtime period the thread steps the state and writes realtime
 * states, writes stream data when the stream period is due, and greets the first client. Reader
 * callbacks handle heartbeats and motion commands; two responders pass RPC requests through
 * Answer, which consults a FaultPlan before the service answers. state_mutex_ guards state_,
 * publish_mutex_ guards pause flags and write times, and stop_mutex_ with stop_requested_ ends the
 * loop.
 */
#include "zantic/sim/simulated_robot.hpp"

#include "msgs/std_msgs/msg/Bool.hpp"
#include "msgs/uvo_msgs/msg/MotionCommands.hpp"
#include "msgs/uvo_msgs/msg/RPCReply.hpp"
#include "msgs/uvo_msgs/msg/RPCRequest.hpp"
#include "msgs/uvo_msgs/msg/RealtimeStates.hpp"
#include "msgs/zantic_qel_msgs/msg/AllBasicStreamData.hpp"
#include "msgs/zantic_qel_msgs/msg/AllExtraStreamData.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCReply.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCRequest.hpp"
#include "zantic/sim/arm_description.hpp"
#include "zantic/sim/data_service.hpp"
#include "zantic/sim/dds_endpoints.hpp"
#include "zantic/sim/motion_following.hpp"
#include "zantic/sim/reply_faults.hpp"
#include "zantic/sim/robot_service.hpp"
#include "zantic/sim/rpc_responder.hpp"
#include "zantic/sim/samples.hpp"

namespace zantic::sim {
namespace {

using Clock = SimState::Clock;
using UvoResponder = RpcResponder<uvo_msgs::msg::RPCRequestPubSubType, uvo_msgs::msg::RPCReplyPubSubType>;
using QelResponder =
    RpcResponder<zantic_qel_msgs::msg::RPCRequestPubSubType, zantic_qel_msgs::msg::RPCReplyPubSubType>;

// Realtime topics go best effort and keep one sample.
constexpr EndpointQos kRealtime{.reliable = false, .depth = 1};
// Reliable with depth 10, used for the heartbeat and the robot log.
constexpr EndpointQos kReliable{.reliable = true, .depth = 10};
// Motion commands come best effort at the client's rate; a deep history lets
// a burst reach the log whole.
constexpr EndpointQos kMotionCommands{.reliable = false, .depth = 100};

// A Uvo record copies every request field and the tool data.
RequestRecord RecordOf(const uvo_msgs::msg::RPCRequest& request, Clock::time_point received) {
  RequestRecord record;
  record.service = Service::kUvo;
  record.cmd_id = request.cmd_id();
  record.text = request.cmd_text().to_string();
  record.ints = request.int_params();
  record.floats = request.float_params();
  record.strings = request.string_params();
  record.bytes = request.byte_data();
  record.tool = ToolOfRecord(request.tool_data());
  record.received = received;
  return record;
}

// A Qel record keeps only the command id and the receive time.
RequestRecord RecordOf(const zantic_qel_msgs::msg::RPCRequest& request, Clock::time_point received) {
  RequestRecord record;
  record.service = Service::kQel;
  record.cmd_id = request.cmd_id();
  record.received = received;
  return record;
}

// A reply of either service to `cmd` with the success flag set and every
// list empty.
template <class Reply>
Reply SuccessWithoutContents(std::uint16_t cmd) {
  // Every field but cmd_id and success is left as default-constructed.
  Reply reply;
  reply.cmd_id(cmd);
  reply.success(true);
  return reply;
}

// A DDS timestamp (wall-clock time since the epoch) as a time point.
std::chrono::system_clock::time_point WallTimeOf(const eprosima::fastrtps::rtps::Time_t& timestamp) {
  // The cast to the system_clock duration truncates if that clock is coarser than nanoseconds.
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(timestamp.to_ns())));
}

}  // namespace

// Members initialize in declaration order, so the participant every writer and reader is built on
// must stay first.
struct SimulatedRobot::Endpoints {
  SimParticipant participant;
  TopicWriter<uvo_msgs::msg::RealtimeStatesPubSubType> realtime_states;
  TopicWriter<zantic_qel_msgs::msg::AllBasicStreamDataPubSubType> basic_stream_data;
  TopicWriter<zantic_qel_msgs::msg::AllExtraStreamDataPubSubType> extra_stream_data;
  TopicWriter<zantic_qel_msgs::msg::EventLogPubSubType> robot_log;
  TopicReader<std_msgs::msg::BoolPubSubType> heartbeat;
  TopicReader<uvo_msgs::msg::MotionCommandsPubSubType> motion_commands;
  UvoResponder uvo;
  QelResponder qel;

  Endpoints(SimulatedRobot& robot, const SimOptions& options, const TopicNames& topics)
      : participant("zantic_uvo_sim", options.domain_id, options.interface_whitelist),
        realtime_states(participant, topics.realtime_states, kRealtime),
        basic_stream_data(participant, topics.basic_stream_data, kRealtime),
        extra_stream_data(participant, topics.extra_stream_data, kRealtime),
        robot_log(participant, topics.robot_log, kReliable),
        heartbeat(participant, topics.heartbeat, kReliable,
                  [&robot](const std_msgs::msg::Bool& beat, const eprosima::fastdds::dds::SampleInfo& info) {
                    // Logs the sender's source timestamp, not the receive time, and takes no state
                    // lock since state_ is untouched.
                    robot.log_.AddHeartbeat(WallTimeOf(info.source_timestamp), beat.data());
                  }),
        motion_commands(participant, topics.motion_commands, kMotionCommands,
                        [&robot](const uvo_msgs::msg::MotionCommands& command) {
                          {
                            // The lock covers only following the command; logging runs after it is
                            // released.
                            const std::lock_guard lock(robot.state_mutex_);
                            FollowMotionCommand(robot.state_, command);
                          }
                          robot.log_.AddMotionCommand(command);
                        }),
        uvo({options.domain_id, options.interface_whitelist, topics.uvo_request, topics.uvo_reply},
            [&robot](const uvo_msgs::msg::RPCRequest& request) {
              // Each service has its own fault plan and answer function.
              return robot.Answer<UvoResponder>(request, robot.uvo_faults_, AnswerRobotService);
            }),
        qel({options.domain_id, options.interface_whitelist, topics.qel_request, topics.qel_reply},
            [&robot](const zantic_qel_msgs::msg::RPCRequest& request) {
              return robot.Answer<QelResponder>(request, robot.qel_faults_, AnswerDataService);
            }) {}
};

// A dropped request gets no reply; a failed one gets a reply with only cmd_id set, without calling
// the service or locking state_; otherwise the answer runs under state_mutex_ and returns the
// refusal stored in the record.
template <class Responder, class Request, class AnswerFunction>
std::vector<typename Responder::ScheduledReply> SimulatedRobot::Answer(const Request& request, FaultPlan& faults,
                                                                       AnswerFunction answer) {
  const Clock::time_point now = Clock::now();
  RequestRecord record = RecordOf(request, now);
  const FaultDecision decision = faults.Decide(request.cmd_id());
  std::vector<typename Responder::ScheduledReply> replies;
  if (!decision.drop) {
    typename Responder::ScheduledReply scheduled;
    scheduled.delay = decision.delay;
    if (decision.fail) {
      scheduled.reply.cmd_id(request.cmd_id());
    } else {
      const std::lock_guard lock(state_mutex_);
      record.refusal = answer(state_, request, scheduled.reply, now);
    }
    // Reply faults apply to failed and normal replies alike, and the decision's delay travels with
    // the reply to the responder.
    ApplyReplyFaults(decision, scheduled.reply);
    replies.push_back(std::move(scheduled));
  }
  // Every request is logged, including dropped ones.
  log_.AddRequest(std::move(record));
  return replies;
}

// Options are completed first, so invalid options throw before topics, log, state or any thread
// exist.
SimulatedRobot::SimulatedRobot(SimOptions options)
    : options_(CompleteOptions(std::move(options))),
      topics_(TopicNames::ForSerial(options_.serial_number)),
      log_(options_.log_capacity),
      state_(options_, Clock::now()) {
  // Loaded before the endpoints are built, so no request can reach the store before the
  // description is in it.
  LoadArmDescription(options_.data_dir, options_.serial_number, state_.descriptions);
  DeliverLocalTrafficThroughTransport();
  endpoints_ = std::make_unique<Endpoints>(*this, options_, topics_);
  // Started last because PublishLoop writes through endpoints_.
  publisher_ = std::thread([this] { PublishLoop(); });
}

SimulatedRobot::~SimulatedRobot() {
  {
    // Setting stopping_ under stop_mutex_ keeps the loop's wait from missing the notify.
    const std::lock_guard lock(stop_mutex_);
    stopping_ = true;
  }
  stop_requested_.notify_all();
  // Joined before the endpoints go, since PublishOnce writes through them.
  publisher_.join();
  // Destroys the endpoints, whose callbacks refer to this robot, before the other members are
  // destroyed.
  endpoints_.reset();
}

void SimulatedRobot::PublishLoop() {
  const auto period = options_.realtime_states_period;
  Clock::time_point next = Clock::now();
  Clock::time_point next_stream = next;
  // The loop holds stop_mutex_ except while wait_until releases it.
  std::unique_lock lock(stop_mutex_);
  while (!stopping_) {
    const Clock::time_point now = Clock::now();
    const bool streams_due = now >= next_stream;
    if (streams_due) {
      // Missed periods are not caught up: with a 100 ms stream period, next_stream 1.0 s and a
      // pass at 1.35 s, one sample goes out and the next is due at max(1.1, 1.35) = 1.35 s.
      next_stream = std::max(next_stream + options_.stream_period, now);
    }
    PublishOnce(now, streams_due);
    GreetFirstClient();
    // The same no-catch-up rule paces the loop, which sleeps until `next` unless stopping_ is set.
    next = std::max(next + period, now);
    stop_requested_.wait_until(lock, next, [this] { return stopping_; });
  }
}

void SimulatedRobot::PublishOnce(Clock::time_point now, bool with_streams) {
  uvo_msgs::msg::RealtimeStates states;
  zantic_qel_msgs::msg::AllBasicStreamData basic;
  zantic_qel_msgs::msg::AllExtraStreamData extra;
  {
    const std::lock_guard lock(state_mutex_);
    state_.Step(now);
    states = ComposeRealtimeStates(state_, now);
    if (with_streams) {
      // The stream stamp is system_clock wall time, while stepping uses Clock.
      basic = ComposeBasicStreamData(state_, std::chrono::system_clock::now());
      extra = ComposeExtraStreamData(state_);
    }
  }
  // Wakes WaitForState callers after each step.
  state_published_.notify_all();
  const std::lock_guard lock(publish_mutex_);
  if (!realtime_states_paused_) {
    // The write time is taken before Write but recorded, and the count raised, only if Write
    // succeeds.
    const Clock::time_point handed_over = Clock::now();
    if (endpoints_->realtime_states.Write(states)) {
      ++realtime_states_published_;
      last_realtime_states_written_ = handed_over;
    }
  }
  if (with_streams && !streams_paused_) {
    const Clock::time_point handed_over = Clock::now();
    if (endpoints_->basic_stream_data.Write(basic)) {
      last_stream_data_written_ = handed_over;
    }
    // The result of the extra stream write is not checked, and no time is recorded for it.
    endpoints_->extra_stream_data.Write(extra);
  }
}

// The greeting waits for a heartbeat (a client is there) and for a matched
// reader of the robot log: the log is volatile, so an event written before the
// client's reader is known would never reach it.
void SimulatedRobot::GreetFirstClient() {
  if (!options_.greet_clients || greeted_ || log_.heartbeat_count() == 0 ||
      endpoints_->robot_log.matched_readers() == 0) {
    return;
  }
  // greeted_ becomes true only when the write succeeds, so a failed greeting is retried next
  // period.
  greeted_ = PublishEvent(ComposeGreetingEvent());
}

void SimulatedRobot::PauseRealtimeStates(bool paused) {
  const std::lock_guard lock(publish_mutex_);
  realtime_states_paused_ = paused;
}

void SimulatedRobot::PauseStreams(bool paused) {
  const std::lock_guard lock(publish_mutex_);
  streams_paused_ = paused;
}

Clock::time_point SimulatedRobot::last_realtime_states_written() const {
  const std::lock_guard lock(publish_mutex_);
  return last_realtime_states_written_;
}

Clock::time_point SimulatedRobot::last_stream_data_written() const {
  const std::lock_guard lock(publish_mutex_);
  return last_stream_data_written_;
}

void SimulatedRobot::SetStatusWords(const StatusWords& status) {
  const std::lock_guard lock(state_mutex_);
  state_.status = status;
}

void SimulatedRobot::SetBusy(std::optional<bool> busy) {
  const std::lock_guard lock(state_mutex_);
  state_.busy_override = busy;
}

void SimulatedRobot::ReleaseDelayedReplies() {
  // Releases held replies of both services.
  endpoints_->uvo.ReleaseDelayedReplies();
  endpoints_->qel.ReleaseDelayedReplies();
}

void SimulatedRobot::SendUnaskedReply(Service service, std::uint16_t cmd) {
  if (service == Service::kUvo) {
    endpoints_->uvo.WriteUnasked(SuccessWithoutContents<UvoResponder::Reply>(cmd));
  } else {
    endpoints_->qel.WriteUnasked(SuccessWithoutContents<QelResponder::Reply>(cmd));
  }
}

void SimulatedRobot::AddTimelinessFailures(std::int64_t count) {
  const std::lock_guard lock(state_mutex_);
  state_.timeliness_failures += count;
}

bool SimulatedRobot::PublishEvent(const zantic_qel_msgs::msg::EventLog& event) {
  return endpoints_->robot_log.Write(event);
}

void SimulatedRobot::WithState(const std::function<void(SimState&)>& action) {
  const std::lock_guard lock(state_mutex_);
  // The action runs with state_mutex_ held.
  action(state_);
}

std::int16_t SimulatedRobot::mode() const {
  const std::lock_guard lock(state_mutex_);
  return state_.mode();
}

std::vector<double> SimulatedRobot::joint_positions() const {
  const std::lock_guard lock(state_mutex_);
  return state_.joints.positions();
}

bool SimulatedRobot::WaitForState(const std::function<bool(const SimState&)>& condition,
                                  std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_mutex_);
  // Waits with state_mutex_ released, checking the condition first and after each publish; returns
  // false if it still fails at the timeout.
  return state_published_.wait_for(lock, timeout, [&] { return condition(state_); });
}

}  // namespace zantic::sim
