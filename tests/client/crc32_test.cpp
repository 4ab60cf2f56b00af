/*
 * Checks Crc32 against the standard check values of the CRC-32 that zlib computes, then against
 * zlib's own crc32 on all 256 byte values and on random buffers of several lengths, up to one byte
 * past 65536.
 */
#include "client/crc32.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace zantic::uvo_impl {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::uint32_t ZlibCrc32(const std::vector<std::uint8_t>& bytes) {
  // Starting zlib from 0L computes the CRC of these bytes alone, matching a fresh Crc32 call.
  return static_cast<std::uint32_t>(::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(Crc32, KnownValues) {
  struct Case {
    std::string_view text;
    std::uint32_t crc;
  };
  const Case cases[] = {
      {"", 0x00000000U},
      {"123456789", 0xCBF43926U},
      {"a", 0xE8B7BE43U},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339U},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Crc32(Bytes(c.text)), c.crc) << '"' << c.text << '"';
  }
}

TEST(Crc32, AgreesWithZlibOnEveryByteValueAndRandomContents) {
  std::vector<std::uint8_t> every_byte(256);
  for (std::size_t i = 0; i < every_byte.size(); ++i) {
    every_byte[i] = static_cast<std::uint8_t>(i);
  }
  EXPECT_EQ(Crc32(every_byte), ZlibCrc32(every_byte));

  // The fixed seed makes the random contents the same on every run, so a failure can be
  // reproduced.
  std::mt19937 generator(20240502);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const std::size_t length : {1U, 2U, 3U, 7U, 64U, 1000U, 65537U}) {
    std::vector<std::uint8_t> bytes(length);
    for (auto& b : bytes) {
      b = static_cast<std::uint8_t>(byte(generator));
    }
    EXPECT_EQ(Crc32(bytes), ZlibCrc32(bytes)) << "length " << length;
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
