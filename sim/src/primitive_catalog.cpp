/*
 * Parses primitive call texts of the form Name(param=value, ...) into a name and a map of
 * parameters. It reads space-separated numbers, holds the fixed catalogue of known primitives with
 * the kind of each parameter, and checks a call against that catalogue. CheckPrimitiveCall ties
 * these together and returns an empty string for an acceptable call, or otherwise the first reason
 * it finds.
 */
#include "zantic/sim/primitive_catalog.hpp"

#include <algorithm>
#include <locale>
#include <sstream>

namespace zantic::sim {
namespace {

constexpr std::size_t kJointPositionValues = 13;

// Only spaces are trimmed; tabs and other whitespace stay.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    return "";
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool HasKind(const std::string& value, ParamKind kind) {
  const auto numbers = NumbersOf(value);
  // A number parameter needs exactly one numeric word, and a joint position needs exactly 13. An
  // empty value has zero numbers and fails both.
  const std::size_t count = kind == ParamKind::kNumber ? 1 : kJointPositionValues;
  return numbers && numbers->size() == count;
}

const char* KindName(ParamKind kind) { return kind == ParamKind::kNumber ? "one number" : "13 numbers"; }

}  // namespace

std::optional<PrimitiveCall> ParsePrimitiveCall(const std::string& text) {
  const std::size_t open = text.find('(');
  // The text needs a non-empty name before the first '(' and must end with ')'. An empty text
  // stops at the npos test before back() is reached.
  if (open == 0 || open == std::string::npos || text.back() != ')') {
    return std::nullopt;
  }
  PrimitiveCall call{text.substr(0, open), {}};
  // The list is everything between the first '(' and the final ')'; the name itself is not
  // trimmed.
  const std::string list = text.substr(open + 1, text.size() - open - 2);
  if (Trimmed(list).empty()) {
    return call;
  }
  std::istringstream entries(list);
  for (std::string entry; std::getline(entries, entry, ',');) {
    const std::size_t equals = entry.find('=');
    const std::string name = Trimmed(entry.substr(0, equals));
    // Each entry needs an '=' and a non-empty name. A repeated name fails because emplace does not
    // overwrite, while an empty value is allowed here.
    if (equals == std::string::npos || name.empty() ||
        !call.params.emplace(name, Trimmed(entry.substr(equals + 1))).second) {
      return std::nullopt;
    }
  }
  return call;
}

std::optional<std::vector<double>> NumbersOf(const std::string& value) {
  std::istringstream words(value);
  std::vector<double> numbers;
  for (std::string word; words >> word;) {
    std::istringstream number(word);
    number.imbue(std::locale::classic());
    double read = 0.0;
    // The classic locale keeps the decimal point a '.' whatever the global locale is. The whole
    // word must parse, so "1.5x" rejects the value, while an empty value yields an empty list
    // rather than nullopt.
    if (!(number >> read) || number.peek() != std::char_traits<char>::eof()) {
      return std::nullopt;
    }
    numbers.push_back(read);
  }
  return numbers;
}

const std::vector<KnownPrimitive>& KnownPrimitives() {
  // The catalogue is built once, on first use. The last field is the moves flag that
  // ExecutePrimitive passes on when it starts a task.
  static const std::vector<KnownPrimitive> primitives{
      {"MoveJ", {{"target", ParamKind::kJointPosition}}, true},
      {kHomePrimitive, {}, true},
      {"caliJointStaticTorqueChannelOffset", {{"waitTime", ParamKind::kNumber}}, false},
  };
  return primitives;
}

const KnownPrimitive* FindPrimitive(const std::string& name) {
  const auto& primitives = KnownPrimitives();
  const auto found = std::find_if(primitives.begin(), primitives.end(),
                                  [&](const KnownPrimitive& primitive) { return primitive.name == name; });
  // The pointer refers into the static catalogue and stays valid for the rest of the program.
  return found == primitives.end() ? nullptr : &*found;
}

// Checks run in a fixed order: parse, name, then each given parameter's name and kind, then each
// declared parameter's presence. For example "MoveJ()" passes the first three checks and fails
// with "MoveJ needs its parameter target".
std::string CheckPrimitiveCall(const std::string& text) {
  const std::optional<PrimitiveCall> call = ParsePrimitiveCall(text);
  if (!call) {
    return "malformed primitive call";
  }
  const KnownPrimitive* primitive = FindPrimitive(call->name);
  if (primitive == nullptr) {
    return "no primitive named " + call->name;
  }
  for (const auto& [name, value] : call->params) {
    const auto known = std::ranges::find(primitive->params, name, &PrimitiveParam::name);
    if (known == primitive->params.end()) {
      return call->name + " has no parameter " + name;
    }
    if (!HasKind(value, known->kind)) {
      return call->name + " parameter " + name + " takes " + KindName(known->kind);
    }
  }
  for (const PrimitiveParam& param : primitive->params) {
    if (call->params.count(param.name) == 0) {
      return call->name + " needs its parameter " + param.name;
    }
  }
  return "";
}

}  // namespace zantic::sim
