#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "dds_test_setup.hpp"
#include "echo_service.hpp"
#include "middleware/default_node.hpp"
#include "middleware/fastdds_rpc_client.hpp"
#include "wait_until.hpp"

extern char** environ;

namespace zantic::middleware2 {
namespace {

using namespace std::chrono_literals;
using test::EchoRequest;
using test::RpcReply;
using Client = FastDDSRpcClient<uvo_msgs::msg::RPCRequestPubSubType, uvo_msgs::msg::RPCReplyPubSubType>;

constexpr char kChannel[] = "zantic_uvo/RPC/two_process";

/// The echo peer as a child process; it shares this process's network namespace.
class EchoPeer {
 public:
  EchoPeer() {
    std::string program = ZANTIC_RPC_ECHO_PEER;
    std::string channel = kChannel;
    char* argv[] = {program.data(), channel.data(), nullptr};
    spawned_ = posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) == 0;
  }

  /// Stops the peer and returns whether it ended cleanly.
  bool Stop() {
    if (!spawned_) {
      return false;
    }
    spawned_ = false;
    kill(pid_, SIGTERM);
    int status = 0;
    return waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  ~EchoPeer() { Stop(); }

  bool spawned() const { return spawned_; }

 private:
  pid_t pid_ = -1;
  bool spawned_ = false;
};

::testing::AssertionResult EchoesCommand(const RpcReply& reply, std::uint16_t cmd_id, std::int32_t bytes) {
  std::string why;
  if (test::IsEchoOf(reply, cmd_id, bytes, why)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << why;
}

TEST(RpcTwoProcesses, RoundTripAndMegabyteReplyOverLoopbackUdp) {
  EchoPeer peer;
  ASSERT_TRUE(peer.spawned());
  {
    DefaultNode node("two_process_client", 0, test::kDomain, test::kLoopbackOnly);
    Client client(node.participant(), kChannel);
    RpcReply reply;
    ASSERT_TRUE(zantic::test::WaitUntil([&] { return client.Call(EchoRequest(1), reply, 0.5); }, 30s))
        << "the peer never answered";
    EXPECT_TRUE(EchoesCommand(reply, 1, 0));

    constexpr std::int32_t kOneMegabyte = 1'000'000;
    ASSERT_TRUE(client.Call(EchoRequest(2, kOneMegabyte), reply, 10.0));
    EXPECT_TRUE(EchoesCommand(reply, 2, kOneMegabyte));

    ASSERT_TRUE(client.Call(EchoRequest(3), reply, 2.0));
    EXPECT_TRUE(EchoesCommand(reply, 3, 0));
  }
  EXPECT_TRUE(peer.Stop());
}

}  // namespace
}  // namespace zantic::middleware2
