#pragma once

#include <chrono>
#include <thread>

namespace zantic::uvo_impl {

/// How long ExecutePlan and ExecutePrimitive, when asked to block, wait after
/// the robot accepted the request, so that the task has begun.
inline constexpr std::chrono::milliseconds kTaskStartWait{300};

/// Waits kTaskStartWait; a sleep interrupted by a signal resumes for the rest.
inline void WaitForTaskStart() { std::this_thread::sleep_for(kTaskStartWait); }

}  // namespace zantic::uvo_impl
