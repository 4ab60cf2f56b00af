/*
 * Checks Exchange, a retrying request-reply helper, against a scripted FakeRemote. On each attempt
 * Exchange calls the remote with the request, a reply slot and an acceptance test; the remote
 * counts the attempt and fills the reply only from its set attempt on, and only if the test
 * accepts its answer. Each case fixes how many attempts are allowed and expects both the result
 * and the number of attempts used, so a success ends the loop, a failure flag ends it at once with
 * its own message, and a rejected echo counts as silence.
 */
#include "client/rpc_exchange.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace zantic::uvo_impl {
namespace {

// The request's command id is an unsigned 16-bit value, while the reply's echo is a signed 32-bit
// one, so Exchange compares values of two different types.
struct FakeRequest {
  std::uint16_t id;
  std::uint16_t cmd_id() const { return id; }
};

struct FakeReply {
  std::int32_t id = 0;
  bool ok = false;
  std::int32_t cmd_id() const { return id; }
  bool success() const { return ok; }
};

// A remote end that sends `answer` from attempt `answer_on` on (never when it
// is not set), counting the attempts it saw. Like the request-reply client, it
// hands over only an answer that the caller's test accepts; any other leaves
// the attempt to its time-out.
struct FakeRemote {
  std::optional<int> answer_on;
  FakeReply answer;
  int attempts = 0;

  template <typename Accepts>
  bool operator()(const FakeRequest&, FakeReply& reply, const Accepts& accepts) {
    ++attempts;
    // An unset answer_on means silence on every attempt. With answer_on 3 the remote returns false
    // on attempts 1 and 2 and answers on attempt 3, but only if the answer is accepted.
    if (!answer_on || attempts < *answer_on || !accepts(answer)) {
      return false;
    }
    reply = answer;
    return true;
  }
};

TEST(Exchange, RetriesOnlyWhileNoAnswerArrivesAndJudgesTheAnswerByItsFlag) {
  struct Case {
    const char* name;
    std::optional<int> answer_on;
    FakeReply answer;
    int attempts_allowed;
    RpcResult expected;
    int expected_attempts;
  };
  const Case cases[] = {
      {"first reply succeeds", 1, {7, true}, 3, {true, ""}, 1},
      {"third reply succeeds", 3, {7, true}, 3, {true, ""}, 3},
      {"never a reply", std::nullopt, {}, 3, {false, "Failed to send remote call or server reply timeout"}, 3},
      {"failure flag ends at once", 1, {7, false}, 3, {false, "Remote procedure failed"}, 1},
      {"wrong echo is no answer", 1, {8, true}, 3, {false, "Failed to send remote call or server reply timeout"}, 3},
      {"negative echo never matches", 1, {-7, true}, 3, {false, "Failed to send remote call or server reply timeout"}, 3},
      {"wrong echo with failure flag is no answer", 1, {8, false}, 3,
       {false, "Failed to send remote call or server reply timeout"}, 3},
      {"single attempt without reply", std::nullopt, {}, 1, {false, "Failed to send remote call or server reply timeout"}, 1},
      {"single attempt, late reply unseen", 2, {7, true}, 1, {false, "Failed to send remote call or server reply timeout"}, 1},
  };
  for (const auto& c : cases) {
    // Each case builds its own remote, so the attempt count starts at zero.
    FakeRemote remote{c.answer_on, c.answer};
    FakeReply reply;
    // The case with echo 8 and a false flag expects the time-out message, not "Remote procedure
    // failed": the echo is judged before the success flag is.
    EXPECT_EQ(Exchange(remote, FakeRequest{7}, reply, c.attempts_allowed), c.expected) << c.name;
    EXPECT_EQ(remote.attempts, c.expected_attempts) << c.name;
  }
}

TEST(Exchange, ComparesTheEchoAsThirtyTwoBitIntegers) {
  // 65535 fits both a uint16 and an int32, but not an int16, so the echo matches request 65535
  // only if it is compared in a wide enough type.
  FakeRemote remote{1, {65535, true}};
  FakeReply reply;
  EXPECT_TRUE(Exchange(remote, FakeRequest{65535}, reply, 3).first);
}

}  // namespace
}  // namespace zantic::uvo_impl
