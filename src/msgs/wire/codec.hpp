#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fastcdr/Cdr.h>
#include <fastrtps/utils/fixed_size_string.hpp>

#include "msgs/wire/stream.hpp"

/// CDR sizing, encoding and decoding of every kind of message field, chosen by the
/// field's wire type. A record (a message class declared with ZANTIC_WIRE_RECORD) is
/// encoded as its fields in order.
///
/// Each `Codec<Wire>` offers:
/// - `MaxEnd(offset)`: the end offset of the largest value that starts at `offset`;
/// - `End(value, offset)`: the end offset of `value` written from `offset`;
/// - `Write(cdr, value)` and `Read(cdr, value)`, which throw Fast CDR's exceptions; `Read`
///   also refuses a value beyond the bound of a bounded text or sequence;
/// - `kMinWireSize`: the fewest bytes any value takes on the wire (padding aside), which
///   bounds the element count a payload can hold before a sequence is resized;
/// - `kFixedSize`: whether every value has the same wire size (no texts, no sequences);
/// - `kBounded`: whether `MaxEnd` is a true bound, that is, every text and sequence in the
///   value has a bound.
namespace zantic::msgs {

/// Elements counted for a sequence without a bound in the maximum size.
inline constexpr std::size_t kUnboundedSequenceElements = 100;
/// Characters counted for a text without a bound in the maximum size.
inline constexpr std::size_t kUnboundedTextCharacters = 255;

/// Wire type of a sequence whose maximum size counts `MaxElements` elements; the field
/// itself is the plain `Sequence`.
template <class Sequence, std::size_t MaxElements>
struct Bounded;

/// C++ type of a field of wire type `Wire`.
template <class Wire>
struct StoredOf {
  using type = Wire;
};

template <class Sequence, std::size_t MaxElements>
struct StoredOf<Bounded<Sequence, MaxElements>> {
  using type = Sequence;
};

template <class Wire>
using Stored = typename StoredOf<Wire>::type;

/// Numbers and bools: passed and returned by value.
template <class T>
concept Scalar = std::is_arithmetic_v<T>;

/// A message class: it lists its fields for the codec.
template <class T>
concept WireRecord = requires {
  T::WireVisit([](auto) {});
};

/// Offset of the first byte at or after `offset` that is aligned to `size` (1, 2, 4 or 8).
constexpr std::size_t Aligned(std::size_t offset, std::size_t size) {
  return (offset + size - 1) / size * size;
}

/// End offset of `count` numbers of type T from `offset`; no padding when there are none.
template <Scalar T>
constexpr std::size_t ScalarsEnd(std::size_t offset, std::size_t count) {
  return count == 0 ? offset : Aligned(offset, sizeof(T)) + count * sizeof(T);
}

template <class Wire>
struct Codec;

template <Scalar T>
struct Codec<T> {
  static constexpr std::size_t kMinWireSize = sizeof(T);
  static constexpr bool kFixedSize = true;
  static constexpr bool kBounded = true;

  static constexpr std::size_t MaxEnd(std::size_t offset) { return ScalarsEnd<T>(offset, 1); }
  static constexpr std::size_t End(T, std::size_t offset) { return MaxEnd(offset); }
  static void Write(eprosima::fastcdr::Cdr& cdr, T value) { cdr.serialize(value); }
  static void Read(eprosima::fastcdr::Cdr& cdr, T& value) { cdr.deserialize(value); }
};

/// Fixed arrays of numbers or bools: the elements only. A bool element whose byte is
/// neither 0 nor 1 keeps its earlier value (Fast CDR's reading of bool arrays).
template <Scalar T, std::size_t N>
struct Codec<std::array<T, N>> {
  static constexpr std::size_t kMinWireSize = N * sizeof(T);
  static constexpr bool kFixedSize = true;
  static constexpr bool kBounded = true;

  static constexpr std::size_t MaxEnd(std::size_t offset) { return ScalarsEnd<T>(offset, N); }
  static constexpr std::size_t End(const std::array<T, N>&, std::size_t offset) {
    return MaxEnd(offset);
  }
  static void Write(eprosima::fastcdr::Cdr& cdr, const std::array<T, N>& value) {
    cdr.serializeArray(value.data(), N);
  }
  static void Read(eprosima::fastcdr::Cdr& cdr, std::array<T, N>& value) {
    cdr.deserializeArray(value.data(), N);
  }
};

/// Texts: a 32-bit length counting the NUL, the characters and the NUL.
template <std::size_t MaxCharacters>
struct TextCodec {
  static constexpr std::size_t kMinWireSize = 4;
  static constexpr bool kFixedSize = false;

  static constexpr std::size_t MaxEnd(std::size_t offset) { return TextEnd(offset, MaxCharacters); }
  static constexpr std::size_t TextEnd(std::size_t offset, std::size_t characters) {
    return Aligned(offset, 4) + 4 + characters + 1;
  }
};

template <>
struct Codec<std::string> : TextCodec<kUnboundedTextCharacters> {
  static constexpr bool kBounded = false;

  static std::size_t End(const std::string& value, std::size_t offset) {
    return TextEnd(offset, value.size());
  }
  static void Write(eprosima::fastcdr::Cdr& cdr, const std::string& value) {
    WriteText(cdr, value);
  }
  static void Read(eprosima::fastcdr::Cdr& cdr, std::string& value) { value.assign(ReadText(cdr)); }
};

/// The bounded text: a received text longer than its bound is refused; one within it is
/// assigned as a whole, so that no character of an earlier, longer text stays behind.
template <std::size_t N>
struct Codec<eprosima::fastrtps::fixed_string<N>> : TextCodec<N> {
  using Text = eprosima::fastrtps::fixed_string<N>;

  static constexpr bool kBounded = true;

  static std::size_t End(const Text& value, std::size_t offset) {
    return TextCodec<N>::TextEnd(offset, value.size());
  }
  static void Write(eprosima::fastcdr::Cdr& cdr, const Text& value) {
    WriteText(cdr, {value.c_str(), value.size()});
  }
  static void Read(eprosima::fastcdr::Cdr& cdr, Text& value) {
    const std::string_view characters = ReadText(cdr);
    RequireWithinBound(characters.size(), N);
    Text received;
    received.assign(characters.data(), characters.size());
    value = received;
  }
};

/// Element count of a sequence without a bound: any count the payload can hold.
inline constexpr std::size_t kNoBound = std::numeric_limits<std::size_t>::max();

/// Sequences: a 32-bit element count, then the elements. The count is checked against
/// the bound (`Bound` elements, kNoBound for none) and then against the bytes left,
/// before the container grows. The maximum size counts `MaxElements` elements.
template <class T, std::size_t MaxElements, std::size_t Bound>
struct SequenceCodec {
  using Sequence = std::vector<T>;
  using Element = Codec<T>;

  static constexpr std::size_t kMinWireSize = 4;
  static constexpr bool kFixedSize = false;
  static constexpr bool kBounded = Bound != kNoBound && Element::kBounded;

  static constexpr std::size_t MaxEnd(std::size_t offset) {
    std::size_t end = Aligned(offset, 4) + 4;
    if constexpr (Scalar<T>) {
      return ScalarsEnd<T>(end, MaxElements);
    } else {
      for (std::size_t i = 0; i < MaxElements; ++i) {
        end = Element::MaxEnd(end);
      }
      return end;
    }
  }

  static constexpr std::size_t End(const Sequence& value, std::size_t offset) {
    std::size_t end = Aligned(offset, 4) + 4;
    if constexpr (Scalar<T>) {
      return ScalarsEnd<T>(end, value.size());
    } else {
      for (const T& element : value) {
        end = Element::End(element, end);
      }
      return end;
    }
  }

  static void Write(eprosima::fastcdr::Cdr& cdr, const Sequence& value) {
    cdr.serialize(static_cast<uint32_t>(value.size()));
    if constexpr (Scalar<T>) {
      if (!value.empty()) {
        cdr.serializeArray(value.data(), value.size());
      }
    } else {
      for (const T& element : value) {
        Element::Write(cdr, element);
      }
    }
  }

  static void Read(eprosima::fastcdr::Cdr& cdr, Sequence& value) {
    uint32_t count = 0;
    cdr.deserialize(count);
    RequireWithinBound(count, Bound);
    RequireRemaining(cdr, count * Element::kMinWireSize);
    value.resize(count);
    if constexpr (Scalar<T>) {
      if (count != 0) {
        cdr.deserializeArray(value.data(), count);
      }
    } else {
      for (T& element : value) {
        Element::Read(cdr, element);
      }
    }
  }
};

template <class T>
struct Codec<std::vector<T>> : SequenceCodec<T, kUnboundedSequenceElements, kNoBound> {
  static_assert(!std::is_same_v<T, bool>, "std::vector<bool> has no contiguous storage to encode");
};

/// A bounded sequence: a received count above the bound is refused.
template <class T, std::size_t MaxElements>
struct Codec<Bounded<std::vector<T>, MaxElements>> : SequenceCodec<T, MaxElements, MaxElements> {};

/// One field of a record: its wire type and the member that holds it.
template <class Wire, auto Member>
struct Field {
  using Codec = msgs::Codec<Wire>;

  template <class R>
  static constexpr auto& Of(R& record) {
    return record.*Member;
  }
};

/// Records: their fields in order, with no padding of their own.
template <WireRecord R>
struct Codec<R> {
  static constexpr std::size_t kMinWireSize = [] {
    std::size_t size = 0;
    R::WireVisit([&](auto field) { size += decltype(field)::Codec::kMinWireSize; });
    return size;
  }();

  static constexpr bool kFixedSize = [] {
    bool fixed = true;
    R::WireVisit([&](auto field) { fixed = fixed && decltype(field)::Codec::kFixedSize; });
    return fixed;
  }();

  static constexpr bool kBounded = [] {
    bool bounded = true;
    R::WireVisit([&](auto field) { bounded = bounded && decltype(field)::Codec::kBounded; });
    return bounded;
  }();

  static constexpr std::size_t MaxEnd(std::size_t offset) {
    R::WireVisit([&](auto field) { offset = decltype(field)::Codec::MaxEnd(offset); });
    return offset;
  }

  static constexpr std::size_t End(const R& value, std::size_t offset) {
    R::WireVisit(
        [&](auto field) { offset = decltype(field)::Codec::End(field.Of(value), offset); });
    return offset;
  }

  static void Write(eprosima::fastcdr::Cdr& cdr, const R& value) {
    R::WireVisit([&](auto field) { decltype(field)::Codec::Write(cdr, field.Of(value)); });
  }

  static void Read(eprosima::fastcdr::Cdr& cdr, R& value) {
    R::WireVisit([&](auto field) { decltype(field)::Codec::Read(cdr, field.Of(value)); });
  }
};

}  // namespace zantic::msgs
