#pragma once

#include <string>
#include <variant>
#include <vector>

#include "zantic/uvo/data.hpp"
#include "zantic/uvo/export.hpp"

namespace zantic::uvo {

/// A value of a primitive's input parameter, of a primitive's state or of a
/// global variable. The order of the alternatives is fixed: 0 int, 1 double,
/// 2 text, 3 JPos, 4 Coord, 5 to 9 lists of int, double, text, JPos and Coord.
///
/// Values travel to and from the robot as text, so a value may come back as
/// another alternative than it was sent: 2.0 is sent as "2" and reads back as
/// the int 2; a JPos is sent as 13 numbers and reads back as a list. Some
/// values do not read back at all (see ParseParamValue).
using ParamValue = std::variant<int, double, std::string, JPos, Coord, std::vector<int>, std::vector<double>,
                                std::vector<std::string>, std::vector<JPos>, std::vector<Coord>>;

/// The text form of `value` in a request to the robot. Numbers are written
/// as printf's %g writes them (6 significant digits: 0.1234567 as 0.123457,
/// 1000000.0 as 1e+06, 2.0 as 2); texts unchanged, without quotes; lists of
/// numbers or texts separated by one space; lists of JPos or Coord separated
/// by " : ". An empty list gives the empty text.
/// @throws std::invalid_argument  A Coord (alone or in a list) has reference
///         external-axis positions but no reference arm-joint positions (see
///         CoordToString).
[[nodiscard]] ZANTIC_UVO_API std::string ParamToString(const ParamValue& value);

/// The text form of a joint position: the 7 values of `q_m`, then the 6 of
/// `q_e`, in the number format of ParamToString, separated by single spaces.
[[nodiscard]] ZANTIC_UVO_API std::string JPosToString(const JPos& jpos);

/// The text form of a Cartesian coordinate: `position`, `orientation` and the
/// two `ref_frame` names (8 items); then `ref_q_m` when any of its values is
/// nonzero (15 items); then `ref_q_e` as well when any of its values is
/// nonzero (21 items). Items are separated by single spaces; numbers are in
/// the number format of ParamToString.
/// @throws std::invalid_argument  `ref_q_e` has a nonzero value while every
///         value of `ref_q_m` is zero.
[[nodiscard]] ZANTIC_UVO_API std::string CoordToString(const Coord& coord);

/// Reads a value text of the robot's replies. The text is cut into words at
/// white space; a word of an optional '-' and decimal digits is an int, a
/// word that reads whole as a double is a double, any other word (a lone "-"
/// among them) a text.
/// Then: one int, double or text gives that alternative; several ints give
/// a list of int, several doubles or a mix of ints and doubles a list of
/// double, several texts (or none at all) a list of texts; numbers mixed
/// with texts give a Coord per group of 21 words (3 + 3 numbers, 2 texts,
/// 7 + 6 numbers): one group a Coord, several a list of Coord.
///
/// Values that ParamToString writes but that do not read back, raising one of
/// the errors below:
/// - a Coord without all of its reference joints (its 8- or 15-word form;
///   only the 21-word form reads back), and a Coord whose frame names are
///   empty, hold white space or read as numbers;
/// - a list of Coord, and a list of two or more JPos: the " : " separators
///   count as words;
/// - a text or list of texts that mixes words that read as numbers with
///   other words ("station 2"), and a list of doubles or a Coord holding an
///   infinity or a NaN (written "inf", "nan": texts);
/// - a subnormal double (magnitude below about 2.2e-308, such as 1e-310).
/// @throws std::out_of_range  An int word outside the int32 range ("stoi"),
///         a double word out of the range of normal doubles ("stod"), or a
///         word of the wrong kind within a Coord group ("map::at").
/// @throws std::logic_error  Numbers mixed with texts whose count is not a
///         multiple of 21.
[[nodiscard]] ZANTIC_UVO_API ParamValue ParseParamValue(const std::string& text);

}  // namespace zantic::uvo
