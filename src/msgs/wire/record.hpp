#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>

#include <fastcdr/Cdr.h>

#include "msgs/wire/codec.hpp"

/// Declaration of a message class from its field list.
///
///     class Time
///     {
///         ZANTIC_WIRE_RECORD(Time,
///             (sec, int32_t),
///             (nanosec, uint32_t))
///     };
///
/// Each entry is (name, wire type): a number or bool, `std::string`, a
/// `eprosima::fastrtps::fixed_string<N>`, a `std::array` of numbers or bools, a
/// `std::vector`, `zantic::msgs::Bounded<std::vector<T>, N>` for a sequence with a bound,
/// or another record. The class gets, in wire order, one private member `m_<name>` per
/// field (zero, false, empty or default-constructed at first) and the public interface
/// that Fast DDS type support and the client use:
/// - per field: a setter (by value for numbers and bools, otherwise a copy setter and a
///   move setter), a constant getter (a value for numbers and bools, otherwise a constant
///   reference) and a mutable getter returning a reference, each named after the field;
/// - `getMaxCdrSerializedSize(current_alignment = 0)`: the largest encoded size from that
///   offset, padding included; texts without a bound count as 255 characters and
///   sequences without a bound as 100 elements;
/// - `getCdrSerializedSize(data, current_alignment = 0)`: the encoded size of `data`;
/// - `serialize(cdr)` and `deserialize(cdr)`: the fields in order; they throw Fast CDR's
///   exceptions when the buffer is too short or a bool byte is neither 0 nor 1, and
///   `deserialize` also when a bounded text or sequence is longer than its bound;
/// - the key functions of a type without a key, and member-wise equality;
/// - `WireVisit(visit)`: calls `visit` with a `zantic::msgs::Field` per field, in order.
///
/// `WireVisit` is defined ahead of the members that reach it through `Codec`: a
/// compiler may instantiate those as it reads their bodies, and a visit whose body it has
/// not read yet would then be undefined in the constant expressions of the type's sizes.
#define ZANTIC_WIRE_RECORD(Record, ...)                                                            \
 public:                                                                                           \
  template <class Visitor>                                                                         \
  static constexpr void WireVisit(Visitor&& visit) {                                               \
    ZANTIC_WIRE_FOR_EACH(ZANTIC_WIRE_VISIT, Record, __VA_ARGS__)                                   \
  }                                                                                                \
  ZANTIC_WIRE_FOR_EACH(ZANTIC_WIRE_ACCESSORS, Record, __VA_ARGS__)                                 \
  static constexpr std::size_t getMaxCdrSerializedSize(std::size_t current_alignment = 0) {        \
    return ::zantic::msgs::Codec<Record>::MaxEnd(current_alignment) - current_alignment;           \
  }                                                                                                \
  static std::size_t getCdrSerializedSize(const Record& data, std::size_t current_alignment = 0) { \
    return ::zantic::msgs::Codec<Record>::End(data, current_alignment) - current_alignment;        \
  }                                                                                                \
  void serialize(::eprosima::fastcdr::Cdr& cdr) const {                                            \
    ::zantic::msgs::Codec<Record>::Write(cdr, *this);                                              \
  }                                                                                                \
  void deserialize(::eprosima::fastcdr::Cdr& cdr) {                                                \
    ::zantic::msgs::Codec<Record>::Read(cdr, *this);                                               \
  }                                                                                                \
  static constexpr std::size_t getKeyMaxCdrSerializedSize(std::size_t current_alignment = 0) {     \
    return current_alignment;                                                                      \
  }                                                                                                \
  static constexpr bool isKeyDefined() { return false; }                                           \
  void serializeKey(::eprosima::fastcdr::Cdr&) const {}                                            \
  bool operator==(const Record&) const = default;                                                  \
                                                                                                   \
 private:                                                                                          \
  ZANTIC_WIRE_FOR_EACH(ZANTIC_WIRE_MEMBER, Record, __VA_ARGS__)

namespace zantic::msgs {

/// Parameter of a setter and result of a constant getter.
template <class Wire>
using Passed = std::conditional_t<Scalar<Stored<Wire>>, Stored<Wire>, const Stored<Wire>&>;

/// Selects the move setter: an rvalue of the field's own type, for fields that are not
/// numbers or bools.
template <class Value, class Field>
concept MovedIn = std::same_as<Value, Field> && !Scalar<Field>;

}  // namespace zantic::msgs

// Applies macro(context, entry) to every entry (up to 256).
#define ZANTIC_WIRE_FOR_EACH(macro, context, ...) \
  __VA_OPT__(ZANTIC_WIRE_EXPAND(ZANTIC_WIRE_FOR_EACH_STEP(macro, context, __VA_ARGS__)))
#define ZANTIC_WIRE_FOR_EACH_STEP(macro, context, entry, ...) \
  macro(context, entry)                                       \
      __VA_OPT__(ZANTIC_WIRE_FOR_EACH_AGAIN ZANTIC_WIRE_PARENS(macro, context, __VA_ARGS__))
#define ZANTIC_WIRE_FOR_EACH_AGAIN() ZANTIC_WIRE_FOR_EACH_STEP
#define ZANTIC_WIRE_PARENS ()
#define ZANTIC_WIRE_EXPAND(...) \
  ZANTIC_WIRE_EXPAND4(ZANTIC_WIRE_EXPAND4(ZANTIC_WIRE_EXPAND4(ZANTIC_WIRE_EXPAND4(__VA_ARGS__))))
#define ZANTIC_WIRE_EXPAND4(...) \
  ZANTIC_WIRE_EXPAND3(ZANTIC_WIRE_EXPAND3(ZANTIC_WIRE_EXPAND3(ZANTIC_WIRE_EXPAND3(__VA_ARGS__))))
#define ZANTIC_WIRE_EXPAND3(...) \
  ZANTIC_WIRE_EXPAND2(ZANTIC_WIRE_EXPAND2(ZANTIC_WIRE_EXPAND2(ZANTIC_WIRE_EXPAND2(__VA_ARGS__))))
#define ZANTIC_WIRE_EXPAND2(...) __VA_ARGS__

// Calls macro(context, name, wire type) for an entry (name, wire type).
#define ZANTIC_WIRE_ENTRY(macro, context, entry) \
  ZANTIC_WIRE_CALL(macro, context, ZANTIC_WIRE_UNPACK entry)
#define ZANTIC_WIRE_CALL(macro, ...) macro(__VA_ARGS__)
#define ZANTIC_WIRE_UNPACK(...) __VA_ARGS__

#define ZANTIC_WIRE_ACCESSORS(Record, entry) \
  ZANTIC_WIRE_ENTRY(ZANTIC_WIRE_ACCESSORS_OF, Record, entry)
#define ZANTIC_WIRE_ACCESSORS_OF(Record, name, ...)                            \
  void name(::zantic::msgs::Passed<__VA_ARGS__> value) { m_##name = value; }   \
  template <class Value>                                                       \
  requires ::zantic::msgs::MovedIn<Value, ::zantic::msgs::Stored<__VA_ARGS__>> \
  void name(Value&& value) { m_##name = std::move(value); }                    \
  ::zantic::msgs::Passed<__VA_ARGS__> name() const { return m_##name; }        \
  ::zantic::msgs::Stored<__VA_ARGS__>& name() { return m_##name; }

#define ZANTIC_WIRE_VISIT(Record, entry) ZANTIC_WIRE_ENTRY(ZANTIC_WIRE_VISIT_OF, Record, entry)
#define ZANTIC_WIRE_VISIT_OF(Record, name, ...) \
  visit(::zantic::msgs::Field<__VA_ARGS__, &Record::m_##name>{});

#define ZANTIC_WIRE_MEMBER(Record, entry) ZANTIC_WIRE_ENTRY(ZANTIC_WIRE_MEMBER_OF, Record, entry)
#define ZANTIC_WIRE_MEMBER_OF(Record, name, ...) ::zantic::msgs::Stored<__VA_ARGS__> m_##name{};
