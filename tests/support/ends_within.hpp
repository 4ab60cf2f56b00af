#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <type_traits>
#include <utility>

namespace zantic::test {

/// Waits for `running`, a call under way on a thread of its own, and returns
/// what it returns (or throws what it throws) once it has ended within
/// `limit`. A call still waiting then fails the test at once, and `release`
/// runs to end it (by giving it what it waits for); the result is then that
/// of the released call. A call that even its release does not end within
/// another `limit` ends the program, so that a fault fails its test within
/// seconds instead of hanging until the time-out of the whole test run.
/// `limit` is the upper bound of the wait: several times the call's
/// documented wait, so that a busy machine never reaches it.
template <class Result, class Release>
Result AwaitWithin(std::future<Result> running, std::chrono::milliseconds limit, Release release) {
  if (running.wait_for(limit) != std::future_status::ready) {
    ADD_FAILURE() << "still waiting after " << limit.count() << " ms";
    release();
    if (running.wait_for(limit) != std::future_status::ready) {
      ADD_FAILURE() << "still waiting " << limit.count() << " ms after its release; giving up";
      std::fflush(nullptr);
      std::abort();
    }
  }
  return running.get();
}

/// Makes `call` on a thread of its own and awaits it as AwaitWithin does.
template <class Call, class Release>
std::invoke_result_t<Call&> EndsWithin(std::chrono::milliseconds limit, Call call, Release release) {
  return AwaitWithin(std::async(std::launch::async, std::move(call)), limit, std::move(release));
}

}  // namespace zantic::test
