#include "base/text_cut.hpp"

namespace zantic::base {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A UTF-8 sequence has at most three continuation bytes.
constexpr std::size_t kMaxContinuationBytes = 3;

}  // namespace

std::string CutText(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) {
    return std::string(text);
  }
  std::size_t kept = max_bytes;
  for (std::size_t step = 0; step < kMaxContinuationBytes && kept > 0 && IsContinuationByte(text[kept]); ++step) {
    --kept;
  }
  std::string cut(text.substr(0, kept));
  cut += " [... cut from ";
  cut += std::to_string(text.size());
  cut += " bytes]";
  return cut;
}

}  // namespace zantic::base
