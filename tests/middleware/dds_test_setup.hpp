#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zantic::middleware2::test {

/// Every test participant binds to loopback only (tests run in a private
/// network namespace as well).
inline const std::vector<std::string> kLoopbackOnly = {"127.0.0.1"};

/// The system's DDS domain; each test process has a namespace of its own.
inline constexpr std::uint32_t kDomain = 10;

}  // namespace zantic::middleware2::test
