// The request-reply client with an acceptance test from its caller: replies
// that the test rejects (answers to other calls, late answers to earlier ones)
// are ignored, and the call waits on for the rest of its time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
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
using namespace test;
using Replies = std::vector<Responder::ScheduledReply>;
using UvoRpcClient = FastDDSRpcClient<uvo_msgs::msg::RPCRequestPubSubType, uvo_msgs::msg::RPCReplyPubSubType>;

constexpr char kChannel[] = "zantic_uvo/RPC/acceptance";
constexpr std::uint16_t kWarmUpCommand = 999;

// The echo of `request` with its command number replaced by `cmd_id`.
RpcReply EchoWithCommand(const RpcRequest& request, std::int32_t cmd_id) {
  RpcReply reply = EchoReply(request);
  reply.cmd_id(cmd_id);
  return reply;
}

// Accepts the replies that echo `cmd_id`.
struct EchoTest {
  std::int32_t cmd_id;
  bool operator()(const RpcReply& reply) const { return reply.cmd_id() == cmd_id; }
};

class RpcReplyAcceptance : public ::testing::Test {
 protected:
  void SetUp() override {
    client_ = std::make_unique<UvoRpcClient>(node_.participant(), kChannel);
    RpcReply reply;
    ASSERT_TRUE(zantic::test::WaitUntil(
        [&] { return client_->Call(EchoRequest(kWarmUpCommand), reply, 0.2); }, 20s))
        << "the responder never answered";
    // Stray replies to the warm-up echo its command, which no test calls.
  }

  // Calls command `cmd_id` with the echo test, returning whether it was answered.
  bool CallWithEchoTest(std::uint16_t cmd_id, RpcReply& reply, double timeout_sec) {
    return client_->Call(EchoRequest(cmd_id), reply, timeout_sec, EchoTest{cmd_id});
  }

  DefaultNode node_{"rpc_acceptance_node", 0, kDomain, kLoopbackOnly};
  Responder responder_{ResponderEndpoints(kChannel), [](const RpcRequest& request) {
                         return Replies{{0ns, EchoReply(request)}};
                       }};
  std::unique_ptr<UvoRpcClient> client_;
};

TEST_F(RpcReplyAcceptance, ARejectedReplyLeavesTheCallWaitingForItsOwn) {
  responder_.SetHandler([](const RpcRequest& request) {
    return Replies{{0ns, EchoWithCommand(request, request.cmd_id() + 1000)},
                   {300ms, EchoReply(request)}};
  });
  RpcReply reply;
  ASSERT_TRUE(CallWithEchoTest(5, reply, 10.0));
  std::string why;
  EXPECT_TRUE(IsEchoOf(reply, 5, 0, why)) << why;
}

TEST_F(RpcReplyAcceptance, OnlyRejectedRepliesEndTheCallWithItsTimeOutAndLeaveTheReplyAlone) {
  responder_.SetHandler([](const RpcRequest& request) {
    return Replies{{0ns, EchoWithCommand(request, 6)}, {100ms, EchoWithCommand(request, -1)}};
  });
  RpcReply reply;
  reply.string_values({"untouched"});
  const RpcReply before = reply;
  const auto start = std::chrono::steady_clock::now();
  // A call still waiting after ten times its time-out fails, and an unasked
  // reply that it accepts ends it.
  EXPECT_FALSE(zantic::test::EndsWithin(5s, [&] { return CallWithEchoTest(5, reply, 0.5); },
                                        [this] { responder_.WriteUnasked(EchoReply(EchoRequest(5))); }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms);
  EXPECT_EQ(reply, before);
}

TEST_F(RpcReplyAcceptance, ALateReplyToAnEarlierCallDoesNotEndTheNextOne) {
  // The reply to call 1 is held until request 2 arrives; the answer to 2 is
  // due a millisecond after it, so that the responder writes the late reply
  // first, while call 2 waits.
  responder_.SetHandler([this](const RpcRequest& request) {
    if (request.cmd_id() == 1) {
      return Replies{{1h, EchoReply(request)}};
    }
    responder_.ReleaseDelayedReplies();
    return Replies{{1ms, EchoReply(request)}};
  });
  RpcReply reply;
  ASSERT_FALSE(CallWithEchoTest(1, reply, 0.05));
  ASSERT_TRUE(CallWithEchoTest(2, reply, 10.0));
  std::string why;
  EXPECT_TRUE(IsEchoOf(reply, 2, 0, why)) << why;
}

TEST_F(RpcReplyAcceptance, WithoutATestTheFirstReplyEndsTheCall) {
  responder_.SetHandler([](const RpcRequest& request) {
    return Replies{{0ns, EchoWithCommand(request, 77)}, {200ms, EchoReply(request)}};
  });
  RpcReply reply;
  ASSERT_TRUE(client_->Call(EchoRequest(5), reply, 10.0));
  EXPECT_EQ(reply.cmd_id(), 77);
}

}  // namespace
}  // namespace zantic::middleware2
