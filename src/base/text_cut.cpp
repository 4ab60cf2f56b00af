#include "base/text_cut.hpp"

namespace zantic::base {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A UTF-8 sequence has at most three continuation bytes.
constexpr std::size_t kMaxContinuationBytes = 3;

}  // namespace

std::string CutMarker(std::size_t total_bytes) { return " [... cut from " + std::to_string(total_bytes) + " bytes]"; }

std::string CutText(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) {
    return std::string(text);
  }
  std::size_t kept = max_bytes;
  for (std::size_t step = 0; step < kMaxContinuationBytes && kept > 0 && IsContinuationByte(text[kept]); ++step) {
    --kept;
  }
  const std::string marker = CutMarker(text.size());
  // Reserved at its size: a kept text takes no more memory than its bytes.
  std::string cut;
  cut.reserve(kept + marker.size());
  cut.append(text.substr(0, kept)).append(marker);
  return cut;
}

}  // namespace zantic::base
