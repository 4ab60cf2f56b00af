#include "base/printable_text.hpp"

#include <cstddef>

namespace zantic::base {
namespace {

bool IsC0OrDelete(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool IsC1(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

bool InRange(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

// Length of the well-formed UTF-8 sequence of two to four bytes that starts
// at `position`, or 0 when none starts there (no overlong forms, no
// surrogates, nothing above U+10FFFF).
std::size_t MultiByteSequenceLength(std::string_view text, std::size_t position) {
  const auto at = [&](std::size_t offset) {
    return position + offset < text.size() ? static_cast<unsigned char>(text[position + offset]) : 0;
  };
  const unsigned char lead = at(0);
  const auto continues = [&](std::size_t from, std::size_t count) {
    for (std::size_t offset = from; offset < from + count; ++offset) {
      if (!InRange(at(offset), 0x80, 0xBF)) {
        return false;
      }
    }
    return true;
  };
  // The second byte's range depends on the lead byte; the others are plain
  // continuation bytes.
  struct Form {
    unsigned char lead_low, lead_high, second_low, second_high;
    std::size_t length;
  };
  static constexpr Form kForms[] = {
      {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
      {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
      {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
  };
  for (const Form& form : kForms) {
    if (InRange(lead, form.lead_low, form.lead_high)) {
      return InRange(at(1), form.second_low, form.second_high) && continues(2, form.length - 2) ? form.length : 0;
    }
  }
  return 0;
}

void AppendEscaped(std::string& printable, std::string_view bytes) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    printable += "\\x";
    printable += kHexDigits[byte >> 4];
    printable += kHexDigits[byte & 0x0F];
  }
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const auto byte = static_cast<unsigned char>(text[position]);
    const std::size_t length = MultiByteSequenceLength(text, position);
    if (length > 0) {
      // A two-byte sequence led by 0xC2 encodes U+0080 to U+00BF; its C1 part
      // is the one whose second byte is 0x80 to 0x9F.
      const std::string_view sequence = text.substr(position, length);
      if (byte == 0xC2 && IsC1(static_cast<unsigned char>(sequence[1]))) {
        AppendEscaped(printable, sequence);
      } else {
        printable += sequence;
      }
      position += length;
      continue;
    }
    if (IsC0OrDelete(byte) || IsC1(byte)) {
      AppendEscaped(printable, text.substr(position, 1));
    } else {
      printable += text[position];
    }
    ++position;
  }
  return printable;
}

bool ContainsControlCharacters(std::string_view text) {
  // Escaping lengthens every control character and changes nothing else.
  return EscapeControlCharacters(text).size() != text.size();
}

std::string Bracketed(std::string_view text) {
  std::string bracketed = "[";
  bracketed += EscapeControlCharacters(text);
  bracketed += ']';
  return bracketed;
}

}  // namespace zantic::base
