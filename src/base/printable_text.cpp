#include "base/printable_text.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#include "base/text_cut.hpp"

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

// The character that starts at `position`: a well-formed UTF-8 sequence, or
// else the single byte there.
std::string_view CharacterAt(std::string_view text, std::size_t position) {
  return text.substr(position, std::max<std::size_t>(MultiByteSequenceLength(text, position), 1));
}

bool IsControlCharacter(std::string_view character) {
  const auto first = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) {
    return IsC0OrDelete(first) || IsC1(first);
  }
  // A two-byte sequence led by 0xC2 encodes U+0080 to U+00BF; its C1 part is
  // the one whose second byte is 0x80 to 0x9F.
  return first == 0xC2 && IsC1(static_cast<unsigned char>(character[1]));
}

// Bytes an escape takes per escaped byte: a backslash, an 'x' and two digits.
constexpr std::size_t kEscapedByteLength = 4;

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool IsEscapeAt(std::string_view text, std::size_t position) {
  return position + kEscapedByteLength <= text.size() && text[position] == '\\' && text[position + 1] == 'x' &&
         IsUpperHexDigit(text[position + 2]) && IsUpperHexDigit(text[position + 3]);
}

// `max_bytes`, or the start of the escape that a cut there would split: one
// that starts within the last three bytes before it.
std::size_t EscapeBoundary(std::string_view printable, std::size_t max_bytes) {
  const std::size_t first = max_bytes < kEscapedByteLength ? 0 : max_bytes - (kEscapedByteLength - 1);
  for (std::size_t start = first; start < max_bytes; ++start) {
    if (IsEscapeAt(printable, start)) {
      return start;
    }
  }
  return max_bytes;
}

struct PrintablePrefix {
  std::string printable;
  std::size_t bytes_taken;  // of the text, all of it when nothing was left out
};

// The printable form of the leading characters of `text`, as many whole
// characters as fit into `max_bytes` once escaped.
PrintablePrefix PrintableForm(std::string_view text, std::size_t max_bytes) {
  PrintablePrefix prefix;
  prefix.printable.reserve(std::min(text.size(), max_bytes));
  std::size_t position = 0;
  while (position < text.size()) {
    const std::string_view character = CharacterAt(text, position);
    const bool control = IsControlCharacter(character);
    const std::size_t length = control ? kEscapedByteLength * character.size() : character.size();
    if (length > max_bytes - prefix.printable.size()) {
      break;
    }
    if (control) {
      AppendEscaped(prefix.printable, character);
    } else {
      prefix.printable += character;
    }
    position += character.size();
  }
  prefix.bytes_taken = position;
  return prefix;
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  return PrintableForm(text, std::numeric_limits<std::size_t>::max()).printable;
}

bool ContainsControlCharacters(std::string_view text) {
  // Escaping lengthens every control character and changes nothing else.
  return EscapeControlCharacters(text).size() != text.size();
}

std::string PrintableExcerpt(std::string_view text, std::size_t max_bytes) {
  PrintablePrefix prefix = PrintableForm(text, max_bytes);
  if (prefix.bytes_taken < text.size()) {
    prefix.printable += CutMarker(text.size());
  }
  return std::move(prefix.printable);
}

std::string CutPrintableText(std::string_view printable, std::size_t max_bytes) {
  if (printable.size() <= max_bytes) {
    return std::string(printable);
  }
  // An escape is plain ASCII: its start is a character boundary, where
  // CutText keeps the cut.
  return CutText(printable, EscapeBoundary(printable, max_bytes));
}

std::string Bracketed(std::string_view text, std::size_t max_bytes) {
  std::string bracketed = "[";
  bracketed += PrintableExcerpt(text, max_bytes);
  bracketed += ']';
  return bracketed;
}

}  // namespace zantic::base
