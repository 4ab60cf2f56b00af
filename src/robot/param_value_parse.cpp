// Reading the value texts of the robot's replies.
#include "robot/param_value_parse.hpp"

#include <algorithm>
#include <array>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/c_locale_real.hpp"

namespace zantic::uvo_impl {
namespace {

// White space as the "C" locale's stream extraction of words sees it.
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// Splits on C-locale white space and returns views into `text`, so `text` must outlive them. An
// empty or all-blank text gives no words. For example, " 1  a\t" gives "1" and "a".
std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = text.find_first_not_of(kWhiteSpace);
  while (start != std::string_view::npos) {
    // For the last word find_first_of returns npos, and min turns that into the text's end.
    const std::size_t end = std::min(text.find_first_of(kWhiteSpace, start), text.size());
    words.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(kWhiteSpace, end);
  }
  return words;
}

// An optional '-' and at least one decimal digit. A lone "-" is a text.
bool IsIntegerWord(std::string_view word) {
  if (word.starts_with('-')) {
    word.remove_prefix(1);
  }
  // "-12" counts as an integer, while "-" and "+3" do not; the real test sees them next.
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a stream's extraction of a double reads the whole word.
class RealWordTest {
 public:
  // The classic locale keeps '.' as the decimal point whatever the global locale is.
  RealWordTest() { stream_.imbue(std::locale::classic()); }

  bool operator()(std::string_view word) {
    // The stream is reused, so the eof and fail flags of the previous word must be cleared. For
    // example, "2.5" passes, while "2.5x" fails because extraction stops before the end.
    stream_.clear();
    stream_.str(std::string(word));
    double value = 0.0;
    stream_ >> value;
    return !stream_.fail() && stream_.eof();
  }

 private:
  std::istringstream stream_;
};

template <typename T>
std::vector<T> InWordOrder(const std::map<std::size_t, T>& words) {
  std::vector<T> values;
  values.reserve(words.size());
  // The map is ordered by position, so the values come out in the order the words appeared.
  for (const auto& [position, value] : words) {
    values.push_back(value);
  }
  return values;
}

// One value, or the list of them when there are none or several.
template <typename T>
uvo::ParamValue OneOrList(const std::map<std::size_t, T>& words) {
  // Exactly one word gives a scalar. Zero words or several give a list, so an empty text gives an
  // empty list of texts.
  if (words.size() == 1) {
    return words.begin()->second;
  }
  return InWordOrder(words);
}

template <std::size_t N>
std::array<double, N> NumbersAt(const NumberWords& numbers, std::size_t first) {
  std::array<double, N> values{};
  for (std::size_t i = 0; i < N; ++i) {
    // at throws std::out_of_range when this position holds a text.
    values[i] = numbers.at(first + i);
  }
  return values;
}

uvo::Coord CoordAt(const NumberWords& numbers, const TextWords& texts, std::size_t first) {
  uvo::Coord coord;
  coord.position = NumbersAt<3>(numbers, first);
  coord.orientation = NumbersAt<3>(numbers, first + 3);
  // Positions 0-2 hold the position, 3-5 the orientation, 6-7 the frame names, 8-14 ref_q_m and
  // 15-20 ref_q_e.
  coord.ref_frame = {texts.at(first + 6), texts.at(first + 7)};
  coord.ref_q_m = NumbersAt<7>(numbers, first + 8);
  coord.ref_q_e = NumbersAt<6>(numbers, first + 15);
  return coord;
}

}  // namespace

uvo::ParamValue ValuesToCoord(const NumberWords& numbers, const TextWords& texts, std::size_t total) {
  // Sizes that sum to `total`, together with each position being in exactly one map, cover every
  // position exactly once. For example, a position present in both maps raises the sum to total +
  // 1.
  bool each_once = numbers.size() + texts.size() == total;
  for (std::size_t position = 0; each_once && position < total; ++position) {
    each_once = numbers.contains(position) != texts.contains(position);
  }
  if (!each_once) {
    throw std::logic_error("[zantic::uvo::Robot::ValuesToCoord] Duplicate index keys exist");
  }
  if (total % kElementsPerCoord != 0) {
    throw std::logic_error(
        "[zantic::uvo::Robot::ValuesToCoord] Number of elements is not a mutiple of kElementsPerCoord");
  }
  std::vector<uvo::Coord> coords;
  // A `total` of 0 passes both checks and yields an empty list of Coord.
  for (std::size_t first = 0; first < total; first += kElementsPerCoord) {
    coords.push_back(CoordAt(numbers, texts, first));
  }
  if (coords.size() == 1) {
    return coords.front();
  }
  return coords;
}

}  // namespace zantic::uvo_impl

namespace zantic::uvo {

ParamValue ParseParamValue(const std::string& text) {
  std::map<std::size_t, int> integers;
  uvo_impl::NumberWords reals;
  uvo_impl::TextWords texts;
  uvo_impl::RealWordTest reads_as_real;
  const std::vector<std::string_view> words = uvo_impl::SplitWords(text);
  for (std::size_t position = 0; position < words.size(); ++position) {
    const std::string word(words[position]);
    // An integer word outside the int range makes std::stoi throw std::out_of_range.
    if (uvo_impl::IsIntegerWord(word)) {
      integers.emplace(position, std::stoi(word));
    } else if (reads_as_real(word)) {
      reals.emplace(position, base::RealInCLocale(word));
    } else {
      texts.emplace(position, word);
    }
  }
  // Merges reals and integers, converting the ints to doubles. Their positions never collide.
  uvo_impl::NumberWords numbers = reals;
  numbers.insert(integers.begin(), integers.end());
  // Any mix of numbers and texts is read as Coord groups. For example, "1 2 a" (three words) fails
  // the multiple-of-21 check.
  if (!numbers.empty() && !texts.empty()) {
    return uvo_impl::ValuesToCoord(numbers, texts, words.size());
  }
  if (numbers.empty()) {
    return uvo_impl::OneOrList(texts);
  }
  // Only integers gives an int or a list of ints.
  if (reals.empty()) {
    return uvo_impl::OneOrList(integers);
  }
  if (integers.empty()) {
    return uvo_impl::OneOrList(reals);
  }
  // Integers and reals mixed always give a list of doubles, since at least two words are present.
  // For example, "1 2.5" gives {1.0, 2.5}.
  return uvo_impl::InWordOrder(numbers);
}

}  // namespace zantic::uvo
