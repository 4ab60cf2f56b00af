/*
 * Runs the request-reply client against the echo peer, started as a separate process on the same
 * channel. The first call is retried until the peer answers, which also waits out discovery
 * between the two processes. A megabyte reply and one more plain call then check that whole
 * replies are copied and that the path stays usable. The peer must stop without trouble once the
 * client side is gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "child_process.hpp"
#include "dds_test_setup.hpp"
#include "echo_service.hpp"
#include "middleware/default_node.hpp"
#include "middleware/fastdds_rpc_client.hpp"
#include "wait_until.hpp"

namespace zantic::middleware2 {
namespace {

using namespace std::chrono_literals;
using test::EchoRequest;
using test::RpcReply;
using Client = FastDDSRpcClient<uvo_msgs::msg::RPCRequestPubSubType, uvo_msgs::msg::RPCReplyPubSubType>;

constexpr char kChannel[] = "zantic_uvo/RPC/two_process";

::testing::AssertionResult EchoesCommand(const RpcReply& reply, std::uint16_t cmd_id, std::int32_t bytes) {
  std::string why;
  if (test::IsEchoOf(reply, cmd_id, bytes, why)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << why;
}

TEST(RpcTwoProcesses, RoundTripAndMegabyteReplyOverLoopbackUdp) {
  // The peer shares this process's private network namespace.
  zantic::test::ChildProcess peer(ZANTIC_RPC_ECHO_PEER, {kChannel});
  {
    // Node and client live in an inner scope, so they are destroyed before the peer is asked to
    // stop.
    DefaultNode node("two_process_client", 0, test::kDomain, test::kLoopbackOnly);
    Client client(node.participant(), kChannel);
    RpcReply reply;
    // Each attempt may time out while the peer's endpoints are still matching, so short 0.5 s
    // calls are repeated for up to 30 s rather than failing on the first.
    ASSERT_TRUE(zantic::test::WaitUntil([&] { return client.Call(EchoRequest(1), reply, 0.5); }, 30s))
        << "the peer never answered";
    EXPECT_TRUE(EchoesCommand(reply, 1, 0));

    constexpr std::int32_t kOneMegabyte = 1'000'000;
    // Ten seconds leaves room for a megabyte reply to cross loopback UDP.
    ASSERT_TRUE(client.Call(EchoRequest(2, kOneMegabyte), reply, 10.0));
    EXPECT_TRUE(EchoesCommand(reply, 2, kOneMegabyte));

    ASSERT_TRUE(client.Call(EchoRequest(3), reply, 2.0));
    EXPECT_TRUE(EchoesCommand(reply, 3, 0));
  }
  EXPECT_TRUE(peer.Stop());
}

}  // namespace
}  // namespace zantic::middleware2
