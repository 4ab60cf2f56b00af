#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dds_test_setup.hpp"
#include "echo_service.hpp"
#include "ends_within.hpp"
#include "middleware/default_node.hpp"
#include "middleware/fastdds_rpc_client.hpp"
#include "wait_until.hpp"

namespace zantic::middleware2 {
namespace {

using namespace std::chrono_literals;
using test::EchoReply;
using test::EchoRequest;
using test::IsEchoOf;
using test::kDomain;
using test::kLoopbackOnly;
using test::Responder;
using test::RpcReply;
using test::RpcRequest;
using Client = FastDDSRpcClient<uvo_msgs::msg::RPCRequestPubSubType, uvo_msgs::msg::RPCReplyPubSubType>;
using Replies = std::vector<Responder::ScheduledReply>;

constexpr char kChannel[] = "zantic_uvo/RPC/test";
constexpr std::int32_t kOneMegabyte = 1'000'000;

Responder::Handler AnswerAtOnce() {
  return [](const RpcRequest& request) { return Replies{{0ns, EchoReply(request)}}; };
}

Responder::Handler StaySilent() {
  return [](const RpcRequest&) { return Replies{}; };
}

// The reply no echo ever sends, to see that a failed call leaves `rep` alone.
RpcReply Untouched() {
  RpcReply reply;
  reply.cmd_id(-7);
  reply.string_values({"untouched"});
  return reply;
}

::testing::AssertionResult EchoesCommand(const RpcReply& reply, std::uint16_t cmd_id, std::int32_t bytes = 0) {
  std::string why;
  if (IsEchoOf(reply, cmd_id, bytes, why)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << why;
}

class RpcClientTest : public ::testing::Test {
 protected:
  // Calls until the responder answers, which also shows both sides discovered each other.
  void WaitForService() {
    RpcReply reply;
    const bool answered = zantic::test::WaitUntil([&] { return client_->Call(EchoRequest(999), reply, 0.2); }, 20s);
    ASSERT_TRUE(answered) << "the responder never answered";
    // Whatever the warm-up left over must not reach the tests.
    responder_.SetHandler(StaySilent());
    while (client_->Call(EchoRequest(999), reply, 0.2)) {
    }
  }

  void SetUp() override {
    client_ = std::make_unique<Client>(node_.participant(), kChannel);
    WaitForService();
    received_before_ = responder_.requests_received();
  }

  std::uint64_t RequestsSinceSetUp() const { return responder_.requests_received() - received_before_; }

  DefaultNode node_{"rpc_client_node", 0, kDomain, kLoopbackOnly};
  Responder responder_{test::ResponderEndpoints(kChannel), AnswerAtOnce()};
  std::unique_ptr<Client> client_;
  std::uint64_t received_before_ = 0;
};

TEST_F(RpcClientTest, RoundTripCopiesTheWholeReply) {
  responder_.SetHandler(AnswerAtOnce());
  const struct {
    double timeout_sec;
    std::int32_t reply_bytes;
  } cases[] = {
      {2.0, 0},
      {2.0, kOneMegabyte},
      {std::numeric_limits<double>::infinity(), 16},
      // Must not wrap around into a time-out that has already passed.
      {1e300, 16},
  };
  std::uint16_t cmd_id = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeout_sec);
    RpcReply reply = Untouched();
    ASSERT_TRUE(client_->Call(EchoRequest(cmd_id, c.reply_bytes), reply, c.timeout_sec));
    EXPECT_TRUE(EchoesCommand(reply, cmd_id, c.reply_bytes));
    ++cmd_id;
  }
}

TEST_F(RpcClientTest, NoReplyReturnsFalseAfterTheTimeOutAndLeavesTheReplyAlone) {
  RpcReply reply = Untouched();
  const auto start = std::chrono::steady_clock::now();
  // A call still waiting after ten times its time-out fails, and an unasked
  // reply ends it.
  EXPECT_FALSE(zantic::test::EndsWithin(3s, [&] { return client_->Call(EchoRequest(1), reply, 0.3); },
                                        [this] { responder_.WriteUnasked(EchoReply(EchoRequest(1))); }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_EQ(reply, Untouched());
  EXPECT_TRUE(zantic::test::WaitUntil([&] { return RequestsSinceSetUp() == 1; })) << "the request was sent";
}

TEST_F(RpcClientTest, InvalidTimeOutsThrowAndSendNothing) {
  const double invalid[] = {0.0, -1.0, 1e-17, std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::infinity()};
  RpcReply reply = Untouched();
  for (const double timeout_sec : invalid) {
    try {
      client_->Call(EchoRequest(1), reply, timeout_sec);
      ADD_FAILURE() << "accepted " << timeout_sec;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "timeout_sec must be greater than 0");
    }
  }
  // A valid call afterwards is the only request the responder ever sees.
  responder_.SetHandler(AnswerAtOnce());
  ASSERT_TRUE(client_->Call(EchoRequest(2), reply, 5.0));
  EXPECT_TRUE(EchoesCommand(reply, 2));
  EXPECT_EQ(RequestsSinceSetUp(), 1u);
}

// Command 1 is answered late, with a megabyte, once the test releases the
// reply; every other command is answered at once when `answer_others` is set.
constexpr auto kHeldUntilReleased = std::chrono::hours(1);

Responder::Handler LateFirstAnswer(bool answer_others) {
  return [answer_others](const RpcRequest& request) {
    if (request.cmd_id() == 1) {
      return Replies{{kHeldUntilReleased, EchoReply(EchoRequest(1, kOneMegabyte))}};
    }
    return answer_others ? Replies{{0ns, EchoReply(request)}} : Replies{};
  };
}

TEST_F(RpcClientTest, LateReplyArrivingDuringTheNextCallEndsItWhole) {
  responder_.SetHandler(LateFirstAnswer(false));
  RpcReply reply = Untouched();
  ASSERT_FALSE(client_->Call(EchoRequest(1), reply, 0.05));
  // Call 2 gets no answer of its own: the late reply to call 1, released once
  // request 2 has arrived, ends it, complete.
  std::thread release([this] {
    EXPECT_TRUE(zantic::test::WaitUntil([&] { return RequestsSinceSetUp() == 2; }));
    responder_.ReleaseDelayedReplies();
  });
  const bool answered = client_->Call(EchoRequest(2), reply, 10.0);
  release.join();
  ASSERT_TRUE(answered);
  EXPECT_TRUE(EchoesCommand(reply, 1, kOneMegabyte));
}

TEST_F(RpcClientTest, LateReplyArrivingBetweenCallsIsNeverHandedOut) {
  responder_.SetHandler(LateFirstAnswer(true));
  const std::uint64_t written_before = responder_.replies_written();
  RpcReply reply = Untouched();
  ASSERT_FALSE(client_->Call(EchoRequest(1), reply, 0.05));
  ASSERT_TRUE(client_->Call(EchoRequest(2), reply, 10.0));
  EXPECT_TRUE(EchoesCommand(reply, 2));
  // The late reply comes and sits in the client's buffer while no call waits.
  responder_.ReleaseDelayedReplies();
  ASSERT_TRUE(zantic::test::WaitUntil([&] { return responder_.replies_written() == written_before + 2; }));
  ASSERT_TRUE(responder_.WaitForAcknowledgments(10s));
  responder_.SetHandler(StaySilent());
  reply = Untouched();
  EXPECT_FALSE(client_->Call(EchoRequest(3), reply, 0.3));
  EXPECT_EQ(reply, Untouched());
}

TEST_F(RpcClientTest, SecondReplyToTheSameCallIsIgnored) {
  responder_.SetHandler([](const RpcRequest& request) {
    return Replies{{0ns, EchoReply(EchoRequest(request.cmd_id(), kOneMegabyte))},
                   {0ns, EchoReply(EchoRequest(500, kOneMegabyte))}};
  });
  const std::uint64_t written_before = responder_.replies_written();
  RpcReply reply;
  ASSERT_TRUE(client_->Call(EchoRequest(1), reply, 10.0));
  EXPECT_TRUE(EchoesCommand(reply, 1, kOneMegabyte));

  // The second reply arrives while no call waits.
  ASSERT_TRUE(zantic::test::WaitUntil([&] { return responder_.replies_written() == written_before + 2; }));
  ASSERT_TRUE(responder_.WaitForAcknowledgments(10s));
  responder_.SetHandler(StaySilent());
  reply = Untouched();
  EXPECT_FALSE(client_->Call(EchoRequest(2), reply, 0.3));
}

TEST_F(RpcClientTest, ConcurrentCallsAreServedOneAfterTheOther) {
  const std::uint64_t written_before = responder_.replies_written();
  std::mutex seen_mutex;
  std::vector<std::uint64_t> replies_written_when_request_arrived;
  responder_.SetHandler([&](const RpcRequest& request) {
    {
      std::lock_guard lock(seen_mutex);
      replies_written_when_request_arrived.push_back(responder_.replies_written() - written_before);
    }
    return Replies{{100ms, EchoReply(request)}};
  });
  const auto call = [&](std::uint16_t cmd_id) {
    RpcReply reply;
    EXPECT_TRUE(client_->Call(EchoRequest(cmd_id), reply, 10.0));
    EXPECT_TRUE(EchoesCommand(reply, cmd_id));
  };
  std::thread first(call, 1);
  std::thread second(call, 2);
  first.join();
  second.join();
  // The second request was written only after the reply to the first had been.
  std::lock_guard lock(seen_mutex);
  EXPECT_EQ(replies_written_when_request_arrived, (std::vector<std::uint64_t>{0, 1}));
}

TEST_F(RpcClientTest, ThousandBackToBackCallsLoseNoReply) {
  responder_.SetHandler(AnswerAtOnce());
  int lost = 0;
  int wrong = 0;
  for (int i = 0; i < 1000; ++i) {
    const auto cmd_id = static_cast<std::uint16_t>(i);
    RpcReply reply;
    if (!client_->Call(EchoRequest(cmd_id), reply, 2.0)) {
      ++lost;
    } else if (!EchoesCommand(reply, cmd_id)) {
      ++wrong;
    }
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(wrong, 0);
}

TEST_F(RpcClientTest, DestroyingTheClientWhileRepliesArriveIsClean) {
  // Every request draws a stream of replies that outlasts the call.
  responder_.SetHandler([](const RpcRequest& request) {
    Replies replies;
    for (int i = 0; i < 20; ++i) {
      replies.push_back({std::chrono::milliseconds(i * 5), EchoReply(EchoRequest(request.cmd_id(), 64 * 1024))});
    }
    return replies;
  });
  for (int round = 0; round < 3; ++round) {
    RpcReply reply;
    // A new client is answered once the responder has discovered it.
    ASSERT_TRUE(zantic::test::WaitUntil([&] { return client_->Call(EchoRequest(1), reply, 0.5); }, 20s));
    client_.reset();
    client_ = std::make_unique<Client>(node_.participant(), kChannel);
  }
}

// Both endpoints are volatile, so a request written before the service's
// endpoints have matched the client's would be lost: the call holds it back
// until they have, within its own time. Whether the reply comes back is up
// to the service: discovery may match its reply writer with the client's
// reader only after it has answered, so the test looks at the request.
TEST(RpcClientDiscovery, ACallMadeBeforeTheServiceExistsReachesItOnceItAppears) {
  constexpr char kLateChannel[] = "zantic_uvo/RPC/late_service";
  DefaultNode node{"rpc_discovery_node", 0, kDomain, kLoopbackOnly};
  Client client(node.participant(), kLateChannel);
  std::unique_ptr<Responder> responder;
  std::thread appear([&] {
    // The call below has begun long before, as a rule; when it has not, the
    // test only shows less.
    std::this_thread::sleep_for(500ms);
    responder = std::make_unique<Responder>(test::ResponderEndpoints(kLateChannel), AnswerAtOnce());
  });
  RpcReply reply = Untouched();
  const bool answered = client.Call(EchoRequest(7), reply, 10.0);
  appear.join();
  EXPECT_EQ(responder->requests_received(), 1U) << "the request was lost";
  if (answered) {
    EXPECT_TRUE(EchoesCommand(reply, 7));
  }
}

// A service that hears the client but whose replies go elsewhere: the reply
// path never matches, so every call's time runs out in the wait for it, and
// a request written then would wait for no reply while the service carries
// it out. Once a whole service appears on the channel, the next request is
// written; as requests from one writer arrive in order, any earlier one that
// had been written would reach the first service before it.
TEST(RpcClientDiscovery, ACallWhoseTimeRunsOutInTheWaitForTheServiceWritesNothing) {
  constexpr char kHalfChannel[] = "zantic_uvo/RPC/half_service";
  DefaultNode node{"rpc_half_service_node", 0, kDomain, kLoopbackOnly};
  Client client(node.participant(), kHalfChannel);
  std::mutex heard_mutex;
  std::vector<std::uint16_t> heard;
  Responder::Endpoints deaf_endpoints = test::ResponderEndpoints(kHalfChannel);
  deaf_endpoints.reply_topic += "_elsewhere";
  Responder deaf(deaf_endpoints, [&](const RpcRequest& request) {
    std::lock_guard lock(heard_mutex);
    heard.push_back(request.cmd_id());
    return Replies{{0ns, EchoReply(request)}};
  });
  ASSERT_TRUE(zantic::test::WaitUntil([&] { return deaf.matched_requesters() > 0; }, 20s));

  for (std::uint16_t cmd_id = 1; cmd_id <= 3; ++cmd_id) {
    RpcReply reply = Untouched();
    EXPECT_FALSE(client.Call(EchoRequest(cmd_id), reply, 0.3));
    EXPECT_EQ(reply, Untouched());
  }

  const Responder whole(test::ResponderEndpoints(kHalfChannel), AnswerAtOnce());
  RpcReply reply;
  ASSERT_TRUE(zantic::test::WaitUntil([&] { return client.Call(EchoRequest(4), reply, 0.5); }, 20s));
  ASSERT_TRUE(zantic::test::WaitUntil([&] { return deaf.requests_received() > 0; }));
  std::lock_guard lock(heard_mutex);
  EXPECT_EQ(heard.front(), 4) << "a request whose call had failed was written";
}

}  // namespace
}  // namespace zantic::middleware2
