#pragma once

#include <cstdint>

namespace zantic::uvo_impl {

/// The status record of one basic stream sample.
struct StatusWords {
  /// Safety-state code, signed.
  std::int16_t primary = 0;
  /// Operation-state code.
  std::uint16_t secondary = 0;
  /// The eight status flags, flag i in byte i (each byte 0 or 1).
  std::uint64_t flags = 0;
};

}  // namespace zantic::uvo_impl
