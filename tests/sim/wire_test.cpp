// The simulated robot on the wire, talked to through raw Fast DDS endpoints of
// this test's own on the literal topic names, with the client's QoS choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <fastdds/dds/domain/DomainParticipant.hpp>
#include <fastdds/dds/domain/DomainParticipantFactory.hpp>
#include <fastdds/dds/publisher/DataWriter.hpp>
#include <fastdds/dds/publisher/Publisher.hpp>
#include <fastdds/dds/subscriber/DataReader.hpp>
#include <fastdds/dds/subscriber/DataReaderListener.hpp>
#include <fastdds/dds/subscriber/SampleInfo.hpp>
#include <fastdds/dds/subscriber/Subscriber.hpp>
#include <fastdds/dds/topic/Topic.hpp>
#include <fastdds/rtps/transport/UDPv4TransportDescriptor.h>

#include "msgs/std_msgs/msg/Bool.hpp"
#include "msgs/uvo_msgs/msg/MotionCommands.hpp"
#include "msgs/uvo_msgs/msg/RPCReply.hpp"
#include "msgs/uvo_msgs/msg/RPCRequest.hpp"
#include "msgs/uvo_msgs/msg/RealtimeStates.hpp"
#include "msgs/zantic_qel_msgs/msg/AllBasicStreamData.hpp"
#include "msgs/zantic_qel_msgs/msg/EventLog.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCReply.hpp"
#include "msgs/zantic_qel_msgs/msg/RPCRequest.hpp"
#include "zantic/sim/samples.hpp"
#include "zantic/sim/simulated_robot.hpp"

namespace zantic::sim {
namespace {

using namespace eprosima::fastdds::dds;
using namespace std::chrono_literals;

// The default wait for a sample, and the longest WriteWhenMatched waits for a matching reader.
constexpr auto kWait = 5s;

// Samples of one topic as they arrive, oldest first.
template <class Support>
class Inbox : public DataReaderListener {
 public:
  using Message = typename Support::type;

  // Takes every waiting sample in one call and skips those without valid data; each stored sample
  // wakes waiters in WaitFor.
  void on_data_available(DataReader* reader) override {
    Message sample;
    SampleInfo info;
    while (reader->take_next_sample(&sample, &info) == eprosima::fastrtps::types::ReturnCode_t::RETCODE_OK) {
      if (info.valid_data) {
        const std::lock_guard lock(mutex_);
        samples_.push_back(sample);
        arrived_.notify_all();
      }
    }
  }

  // The first sample at or after `from` that satisfies `wanted`, waiting up to `timeout`.
  std::optional<Message> WaitFor(const std::function<bool(const Message&)>& wanted, std::size_t from = 0,
                                 std::chrono::milliseconds timeout = kWait) {
    // The predicate scans again from `from` on every wake-up, so a caller that passes the size
    // taken before its own write ignores older samples; on timeout the result is empty.
    std::unique_lock lock(mutex_);
    std::optional<Message> found;
    arrived_.wait_for(lock, timeout, [&] {
      for (std::size_t i = from; i < samples_.size(); ++i) {
        if (wanted(samples_[i])) {
          found = samples_[i];
          return true;
        }
      }
      return false;
    });
    return found;
  }

  // Callers record this before writing and pass it as `from` to wait only for newer samples.
  std::size_t size() {
    const std::lock_guard lock(mutex_);
    return samples_.size();
  }

  // Counts over all samples received so far, whatever their position.
  std::size_t Count(const std::function<bool(const Message&)>& wanted) {
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(samples_.begin(), samples_.end(), wanted));
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  // Samples are only ever appended, so an index taken from size() still points at the same sample
  // later.
  std::deque<Message> samples_;
};

// A participant of the test's own with raw writers and readers on it.
class Peer {
 public:
  Peer() {
    DomainParticipantQos qos;
    qos.transport().use_builtin_transports = false;
    auto udp = std::make_shared<eprosima::fastdds::rtps::UDPv4TransportDescriptor>();
    udp->interfaceWhiteList = {"127.0.0.1"};
    qos.transport().user_transports.push_back(udp);
    participant_ = DomainParticipantFactory::get_instance()->create_participant(10, qos);
    publisher_ = participant_->create_publisher(PUBLISHER_QOS_DEFAULT);
    subscriber_ = participant_->create_subscriber(SUBSCRIBER_QOS_DEFAULT);
  }

  // Fast DDS refuses to delete a participant that still has entities, so readers, writers and
  // topics go first; the inboxes, which are the readers' listeners, are kept until the members are
  // destroyed.
  ~Peer() {
    participant_->delete_contained_entities();
    DomainParticipantFactory::get_instance()->delete_participant(participant_);
  }

  // Reliability is chosen per writer, matching what the client uses on that topic; history keeps
  // the last 10 samples.
  template <class Support>
  DataWriter* Writer(const std::string& topic, bool reliable) {
    DataWriterQos qos = publisher_->get_default_datawriter_qos();
    qos.reliability().kind = reliable ? RELIABLE_RELIABILITY_QOS : BEST_EFFORT_RELIABILITY_QOS;
    qos.history().depth = 10;
    return publisher_->create_datawriter(Topic<Support>(topic), qos);
  }

  // A reader of `topic` whose samples collect in the returned inbox, which
  // lives as long as the peer (longer than the reader).
  template <class Support>
  Inbox<Support>& Reader(const std::string& topic, bool reliable) {
    // The reader gets a raw pointer to the inbox while inboxes_ holds its ownership, so the
    // listener is not freed while its reader exists.
    DataReaderQos qos = subscriber_->get_default_datareader_qos();
    qos.reliability().kind = reliable ? RELIABLE_RELIABILITY_QOS : BEST_EFFORT_RELIABILITY_QOS;
    qos.history().depth = 10;
    auto inbox = std::make_shared<Inbox<Support>>();
    inboxes_.push_back(inbox);
    subscriber_->create_datareader(Topic<Support>(topic), qos, inbox.get());
    return *inbox;
  }

  // Writes `sample` once the writer has matched a reader of the robot.
  template <class Message>
  static void WriteWhenMatched(DataWriter* writer, const Message& sample) {
    // Polls the match count every 10 ms for at most kWait, then writes whether a match was found
    // or not; the const_cast is there because write takes a non-const pointer.
    PublicationMatchedStatus status;
    for (auto waited = 0ms; waited < kWait; waited += 10ms) {
      writer->get_publication_matched_status(status);
      if (status.current_count > 0) {
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    writer->write(const_cast<Message*>(&sample));
  }

  // Writes `sample` until `inbox` has received something new: discovery
  // completes on each side at its own moment, and a sample written before the
  // far side knows the writer is lost.
  template <class Message, class Support>
  static std::optional<typename Support::type> WriteUntilAnswered(DataWriter* writer, const Message& sample,
                                                                  Inbox<Support>& inbox) {
    // Up to 20 tries of 250 ms each; any sample newer than `before` counts as the answer, and its
    // command is not checked against the request.
    const std::size_t before = inbox.size();
    for (int attempt = 0; attempt < 20; ++attempt) {
      WriteWhenMatched(writer, sample);
      if (auto answer = inbox.WaitFor([](const auto&) { return true; }, before, 250ms)) {
        return answer;
      }
    }
    return std::nullopt;
  }

 private:
  template <class Support>
  eprosima::fastdds::dds::Topic* Topic(const std::string& name) {
    // The type is registered on the participant every time a topic is created.
    TypeSupport type(new Support());
    type.register_type(participant_);
    return participant_->create_topic(name, type.get_type_name(), TOPIC_QOS_DEFAULT);
  }

  std::vector<std::shared_ptr<DataReaderListener>> inboxes_;
  DomainParticipant* participant_;
  Publisher* publisher_;
  Subscriber* subscriber_;
};

// Writes `sample` until the log of `robot` shows `logged`.
template <class Message>
bool WriteUntilLogged(SimulatedRobot& robot, DataWriter* writer, const Message& sample,
                      const std::function<bool(const Activity&)>& logged) {
  // Looks at the robot's own activity log rather than at the wire, and gives up after 20 tries of
  // 250 ms each.
  for (int attempt = 0; attempt < 20; ++attempt) {
    Peer::WriteWhenMatched(writer, sample);
    if (robot.log().WaitFor(logged, 250ms)) {
      return true;
    }
  }
  return false;
}

// Publishes `event` until `inbox` receives its first sample: a write made
// before the robot's writer knows the reader is lost.
std::optional<zantic_qel_msgs::msg::EventLog> PublishUntilReceived(
    SimulatedRobot& robot, const zantic_qel_msgs::msg::EventLog& event,
    Inbox<zantic_qel_msgs::msg::EventLogPubSubType>& inbox) {
  const std::size_t before = inbox.size();
  for (int attempt = 0; attempt < 20; ++attempt) {
    // When the robot refuses to publish, retrying cannot help, so the helper stops at once.
    if (!robot.PublishEvent(event)) {
      return std::nullopt;
    }
    if (auto received = inbox.WaitFor([](const auto&) { return true; }, before, 250ms)) {
      return received;
    }
  }
  return std::nullopt;
}

// Returns once the robot has gone through `count` more publishing cycles.
void WaitForPublishingCycles(SimulatedRobot& robot, int count) {
  // Counts the predicate calls; with count 5 the wait ends on the sixth call.
  int cycles = 0;
  ASSERT_TRUE(robot.WaitForState([&](const SimState&) { return ++cycles > count; }, kWait));
}

// The serial number "Varno4-WIRE-01" gives the topic suffix "Varno4_WIRE_01" used by the fixture
// and the tests.
SimOptions WireOptions() {
  SimOptions options;
  options.serial_number = "Varno4-WIRE-01";
  return options;
}

// Members are built in declaration order: the robot, then the peer, then the reply inbox, whose
// reader exists before the constructor body creates the request writer.
class SimulatedRobotWireTest : public testing::Test {
 protected:
  // A version request (command 3) is repeated until answered, so both sides have discovered each
  // other; the log is then cleared, so each test counts only its own traffic.
  SimulatedRobotWireTest() {
    uvo_requests_ = peer_.Writer<uvo_msgs::msg::RPCRequestPubSubType>("rt/zantic_uvo/RPC/Varno4_WIRE_01_request", true);
    // Once a request has been answered, both sides know each other.
    const bool ready = Peer::WriteUntilAnswered(uvo_requests_, Request(3), uvo_replies_).has_value();
    EXPECT_TRUE(ready) << "the robot service never answered";
    robot_.log().Clear();
  }

  // Sends a robot-service request and returns its reply, if one comes.
  std::optional<uvo_msgs::msg::RPCReply> Call(const uvo_msgs::msg::RPCRequest& request) {
    // Writes once, relying on the fixture's handshake, and returns the first new reply whatever
    // its command.
    const std::size_t before = uvo_replies_.size();
    Peer::WriteWhenMatched(uvo_requests_, request);
    return uvo_replies_.WaitFor([](const auto&) { return true; }, before);
  }

  static uvo_msgs::msg::RPCRequest Request(std::uint16_t cmd, std::vector<std::int32_t> ints = {}) {
    uvo_msgs::msg::RPCRequest request;
    request.cmd_id(cmd);
    request.int_params(std::move(ints));
    return request;
  }

  // Declared first, the robot is destroyed last, after the peer's endpoints.
  SimulatedRobot robot_{WireOptions()};
  Peer peer_;
  Inbox<uvo_msgs::msg::RPCReplyPubSubType>& uvo_replies_ =
      peer_.Reader<uvo_msgs::msg::RPCReplyPubSubType>("rt/zantic_uvo/RPC/Varno4_WIRE_01_reply", true);
  DataWriter* uvo_requests_;
};

// Both readers are best-effort; by default the control mode is 1, the arm streams 7 joint
// positions and primary_status is 12.
TEST_F(SimulatedRobotWireTest, RealtimeStatesAndStreamsAreOnTheLiteralTopics) {
  auto& states = peer_.Reader<uvo_msgs::msg::RealtimeStatesPubSubType>("rt/zantic_uvo/rt_states/Varno4_WIRE_01", false);
  auto& basic =
      peer_.Reader<zantic_qel_msgs::msg::AllBasicStreamDataPubSubType>("rt/zantic_qel/basic_stream_data/Varno4_WIRE_01", false);
  const auto state = states.WaitFor([](const auto&) { return true; });
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->control_states().mode(), 1);
  const auto stream = basic.WaitFor([](const auto&) { return true; });
  ASSERT_TRUE(stream.has_value());
  EXPECT_EQ(stream->joint_states().q().size(), 7U);
  EXPECT_EQ(stream->status().primary_status(), 12);
}

// Version is command 3 and robot information is command 6; the request count for 6 is exactly 1
// because the fixture cleared the log.
TEST_F(SimulatedRobotWireTest, RobotServiceAnswersVersionAndRobotInformation) {
  const auto version = Call(Request(3));
  ASSERT_TRUE(version.has_value());
  EXPECT_TRUE(version->success());
  EXPECT_EQ(version->cmd_id(), 3);
  EXPECT_EQ(version->string_values(), std::vector<std::string>{"v1.9.4"});
  const auto info = Call(Request(6));
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->int_values(), (std::vector<std::int32_t>{0, 7, 7, 0}));
  EXPECT_EQ(info->float_values().size(), 28U);
  EXPECT_EQ(robot_.log().CountRequests(Service::kUvo, 6), 1U);
}

TEST_F(SimulatedRobotWireTest, FaultControlsShapeTheReplies) {
  // Drops the next single request with command 3: the reply that follows belongs to command 6, and
  // only one reply arrives for both writes.
  robot_.faults(Service::kUvo).DropNext(3, 1);
  const std::size_t replies_before = uvo_replies_.size();
  Peer::WriteWhenMatched(uvo_requests_, Request(3));
  const auto next = Call(Request(6));
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->cmd_id(), 6) << "the dropped request got no reply";
  EXPECT_EQ(uvo_replies_.size(), replies_before + 1);
  EXPECT_EQ(robot_.log().CountRequests(Service::kUvo, 3), 1U) << "but it is logged";

  // With wrong echo set, the reply to command 3 carries a different cmd_id.
  robot_.faults(Service::kUvo).SetWrongEcho(3, true);
  const auto echoed = Call(Request(3));
  ASSERT_TRUE(echoed.has_value());
  EXPECT_NE(echoed->cmd_id(), 3);
  robot_.faults(Service::kUvo).Clear();

  // Command 7 is made to fail; the reply reports no success and the mode stays 1.
  robot_.faults(Service::kUvo).SetFailure(7, true);
  const auto refused = Call(Request(7, {5}));
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->success());
  EXPECT_EQ(robot_.mode(), 1) << "a failed request changes nothing";
}

TEST_F(SimulatedRobotWireTest, DelayedReplyArrivesAfterALaterUndelayedOne) {
  // Held back until released, however long the undelayed exchange takes.
  robot_.faults(Service::kUvo).SetDelay(3, std::chrono::hours(1));
  const std::size_t before = uvo_replies_.size();
  Peer::WriteWhenMatched(uvo_requests_, Request(3));
  const auto fast = Call(Request(6));
  ASSERT_TRUE(fast.has_value());
  EXPECT_EQ(fast->cmd_id(), 6) << "the undelayed reply overtakes the delayed one";
  robot_.ReleaseDelayedReplies();
  // Searching from `before` with a cmd_id filter finds the late reply even though the reply to
  // command 6 arrived first.
  const auto late = uvo_replies_.WaitFor([](const auto& reply) { return reply.cmd_id() == 3; }, before);
  ASSERT_TRUE(late.has_value());
  EXPECT_EQ(late->string_values(), std::vector<std::string>{"v1.9.4"});
}

TEST_F(SimulatedRobotWireTest, PausedRealtimeStatesStopUntilResumed) {
  auto& states = peer_.Reader<uvo_msgs::msg::RealtimeStatesPubSubType>("rt/zantic_uvo/rt_states/Varno4_WIRE_01", false);
  ASSERT_TRUE(states.WaitFor([](const auto&) { return true; }).has_value());
  // While paused, the publish counter stays still across five cycles; after resuming, a sample
  // newer than `received` must come.
  robot_.PauseRealtimeStates(true);
  const std::uint64_t published = robot_.realtime_states_published();
  WaitForPublishingCycles(robot_, 5);
  EXPECT_EQ(robot_.realtime_states_published(), published);
  const std::size_t received = states.size();
  robot_.PauseRealtimeStates(false);
  EXPECT_TRUE(states.WaitFor([](const auto&) { return true; }, received).has_value());
}

// These data-service endpoints are new and were not covered by the fixture's handshake, so the
// request is repeated until a reply arrives.
TEST_F(SimulatedRobotWireTest, DataServiceAnswersItsVersion) {
  auto& replies =
      peer_.Reader<zantic_qel_msgs::msg::RPCReplyPubSubType>("rt/zantic_qel/non_stream_rpc/Varno4_WIRE_01_reply", true);
  DataWriter* requests =
      peer_.Writer<zantic_qel_msgs::msg::RPCRequestPubSubType>("rt/zantic_qel/non_stream_rpc/Varno4_WIRE_01_request", true);
  zantic_qel_msgs::msg::RPCRequest request;
  request.cmd_id(1);
  const auto reply = Peer::WriteUntilAnswered(requests, request, replies);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->cmd_id(), 1);
  EXPECT_EQ(reply->string_values(), std::vector<std::string>{"zantic_qel:v1.4"});
}

TEST_F(SimulatedRobotWireTest, HeartbeatsAndMotionCommandsAreLoggedAndFollowed) {
  DataWriter* heartbeat = peer_.Writer<std_msgs::msg::BoolPubSubType>("rt/zantic_uvo/heartbeat/Varno4_WIRE_01", true);
  std_msgs::msg::Bool beat;
  beat.data(true);
  EXPECT_TRUE(
      WriteUntilLogged(robot_, heartbeat, beat, [](const Activity& a) { return a.heartbeats_with_flag_set > 0; }));

  // Command 7 with 5 comes first, and the motion command below then uses mode 5.
  ASSERT_TRUE(Call(Request(7, {5})).has_value());
  uvo_msgs::msg::MotionCommands command;
  command.cmd_count(1);
  command.mode(5);
  auto& joint = command.joint_cmd();
  // All six joint lists are sized to the seven joints before positions are set to 0.25.
  for (auto* list : {&joint.torques(), &joint.positions(), &joint.velocities(), &joint.accelerations(),
                     &joint.max_vel(), &joint.max_acc()}) {
    list->assign(7, 0.0F);
  }
  joint.positions().assign(7, 0.25F);
  DataWriter* motion =
      peer_.Writer<uvo_msgs::msg::MotionCommandsPubSubType>("rt/zantic_uvo/motion_commands/Varno4_WIRE_01", false);
  ASSERT_TRUE(WriteUntilLogged(robot_, motion, command, [](const Activity& a) { return a.total_motion_commands > 0; }));
  // The logged command equals the one written, field by field.
  EXPECT_EQ(robot_.log().motion_commands().front(), command);

  auto& basic =
      peer_.Reader<zantic_qel_msgs::msg::AllBasicStreamDataPubSubType>("rt/zantic_qel/basic_stream_data/Varno4_WIRE_01", false);
  // 0.25 is exact in float, so the equality can hold once the robot follows the command.
  EXPECT_TRUE(basic.WaitFor([](const auto& sample) { return sample.joint_states().q().at(0) == 0.25F; }))
      << "the streamed joint positions follow the command";
}

TEST_F(SimulatedRobotWireTest, EventsReachAReliableReader) {
  // The log topic is read reliably, and the received event must equal the one sent in level, id
  // and description.
  auto& events = peer_.Reader<zantic_qel_msgs::msg::EventLogPubSubType>("rt/zantic_qel/robot_log/Varno4_WIRE_01", true);
  zantic_qel_msgs::msg::EventLog event;
  event.level(2);
  event.id(1234);
  event.description("joint 3 warm");
  const auto received = PublishUntilReceived(robot_, event, events);
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(*received, event);
}

// The greeting goes out once a heartbeat has arrived and a reader of the log
// is matched, whichever comes last, and only once; without the option never.
// Events of the log arrive in the order they were written, so a marker event
// published by the test and received shows that every earlier event has been
// received as well.
TEST(SimulatedRobotGreetingTest, GreetsOnceAfterAHeartbeatAndAMatchedReader) {
  // The first two cases greet, one opening the log reader before the first heartbeat and one after
  // it; the third has greeting turned off.
  const struct {
    const char* name;
    bool greet_clients;
    bool reader_before_heartbeat;
  } cases[] = {
      {"reader first", true, true},
      {"heartbeat first", true, false},
      {"greeting off", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimOptions options;
    options.serial_number = "Varno4-GREET-01";
    options.greet_clients = c.greet_clients;
    SimulatedRobot robot(options);
    Peer peer;
    Inbox<zantic_qel_msgs::msg::EventLogPubSubType>* events = nullptr;
    // Each marker gets the next id from 9001 upward, so every marker is a distinct event.
    std::uint32_t next_marker = 9000;
    // Publishes a marker and waits for it; false when it never arrives.
    const auto all_received = [&](bool retry) {
      zantic_qel_msgs::msg::EventLog marker;
      marker.id(++next_marker);
      marker.description("marker");
      if (retry) {
        return PublishUntilReceived(robot, marker, *events).has_value();
      }
      const std::size_t before = events->size();
      return robot.PublishEvent(marker) &&
             events->WaitFor([&](const auto& event) { return event.id() == marker.id(); }, before).has_value();
    };
    // The first received marker shows the reader is matched before any greeting is counted.
    const auto open_log = [&] {
      events = &peer.Reader<zantic_qel_msgs::msg::EventLogPubSubType>("rt/zantic_qel/robot_log/Varno4_GREET_01", true);
      return all_received(true);
    };
    const auto greetings = [&] {
      // Counts events equal to the greeting in every field.
      return events->Count([](const auto& event) { return event == ComposeGreetingEvent(); });
    };

    if (c.reader_before_heartbeat) {
      ASSERT_TRUE(open_log());
      // Five cycles with a reader but no heartbeat must produce no greeting.
      WaitForPublishingCycles(robot, 5);
      ASSERT_TRUE(all_received(false));
      EXPECT_EQ(greetings(), 0U) << "no greeting before a heartbeat";
    }
    DataWriter* heartbeat = peer.Writer<std_msgs::msg::BoolPubSubType>("rt/zantic_uvo/heartbeat/Varno4_GREET_01", true);
    // A default Bool is used, so only total_heartbeats is expected to rise.
    ASSERT_TRUE(WriteUntilLogged(robot, heartbeat, std_msgs::msg::Bool(),
                                 [](const Activity& a) { return a.total_heartbeats > 0; }));
    if (!c.reader_before_heartbeat) {
      // The heartbeat is already logged when the reader is opened, so the reader's match is the
      // last condition met.
      WaitForPublishingCycles(robot, 5);
      ASSERT_TRUE(open_log());
    }
    if (c.greet_clients) {
      const auto greeting =
          events->WaitFor([](const auto& event) { return event.id() == kGreetingEventId; });
      ASSERT_TRUE(greeting.has_value());
      EXPECT_EQ(greeting->level(), 1);
      EXPECT_EQ(greeting->description(), "Remote client connected");
    }
    // A second heartbeat must not bring a second greeting; after five more cycles and a marker,
    // the count must be exactly 1, or 0 with greeting turned off.
    const std::uint64_t beats = robot.log().heartbeat_count();
    ASSERT_TRUE(WriteUntilLogged(robot, heartbeat, std_msgs::msg::Bool(),
                                 [beats](const Activity& a) { return a.total_heartbeats > beats; }));
    WaitForPublishingCycles(robot, 5);
    ASSERT_TRUE(all_received(false));
    EXPECT_EQ(greetings(), c.greet_clients ? 1U : 0U);
  }
}

}  // namespace
}  // namespace zantic::sim
