#pragma once

#include <cstdint>
#include <span>

namespace zantic::uvo_impl {

/// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, initial register
/// 0xFFFFFFFF, final complement) over `bytes` in order; no bytes give 0.
/// File transfers carry it so that both ends can check the contents.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace zantic::uvo_impl
