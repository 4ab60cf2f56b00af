/*
 * Computes the standard CRC-32 one byte at a time, using a lookup table built at compile time.
 */
#include "client/crc32.hpp"

#include <array>

namespace zantic::uvo_impl {
namespace {

constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320U;

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t index = 0; index < table.size(); ++index) {
    std::uint32_t value = index;
    for (int bit = 0; bit < 8; ++bit) {
      // Each table entry is the register after one byte's 8 bits are shifted through the
      // polynomial.
      value = (value & 1U) != 0 ? (value >> 1) ^ kReflectedPolynomial : value >> 1;
    }
    table[index] = value;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t reg = 0xFFFFFFFFU;
  for (const std::uint8_t byte : bytes) {
    // The low byte of the register, XORed with the input byte, picks the entry; the bytes
    // "123456789" give the check value 0xCBF43926.
    reg = kTable[(reg ^ byte) & 0xFFU] ^ (reg >> 8);
  }
  return reg ^ 0xFFFFFFFFU;
}

}  // namespace zantic::uvo_impl
