/*
 * Turns raw protocol text into trimmed strings, integers and checked board points, one layer built
 * on the next: parsePoint takes its numbers from parseNumberList, which reads each token with
 * parseLeadingInteger. Bad text shows as an empty optional or a shorter list, and only parsePoint
 * sends an error itself.
 */
#include "protocol/parse.h"

#include <limits>

#include "protocol/engine.h"

namespace tavlik {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\r' || c == '\n'; }

std::string trimBlanks(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

void upperCase(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

std::optional<int64_t> parseLeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (isBlank(text[i]) || text[i] == '\f')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;

  // Accumulate the magnitude, saturating one past the largest positive value
  // so that the most negative value is still exact.
  const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + 1;
  uint64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const unsigned digit = unsigned(text[i] - '0');
    // Testing before multiplying keeps the sum from wrapping. After 922337203685477580, a digit 7
    // gives the exact maximum and 8 gives limit; 9 fails the test and is set to limit, where
    // further digits leave it.
    magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
  }
  if (negative) return magnitude == limit ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
  return magnitude == limit ? std::numeric_limits<int64_t>::max() : int64_t(magnitude);
}

std::vector<int64_t> parseNumberList(std::string_view text, std::string_view separators) {
  std::vector<int64_t> numbers;
  size_t pos = 0;
  while (true) {
    pos = text.find_first_not_of(separators, pos);
    if (pos == std::string_view::npos) break;
    size_t end = text.find_first_of(separators, pos);
    if (end == std::string_view::npos) end = text.size();
    const std::optional<int64_t> value = parseLeadingInteger(text.substr(pos, end - pos));
    // A token of blanks alone also ends the list: "7, ,8" gives {7}.
    if (!value) break;
    numbers.push_back(*value);
    pos = end;
  }
  return numbers;
}

std::optional<Point> parsePoint(Engine& engine, std::string_view text) {
  const std::vector<int64_t> numbers = parseNumberList(text, ",");
  // The bounds are tested on the 64-bit values, before the casts to int, so a huge number cannot
  // wrap onto the board. "7,8,x" passes, as the list ends before the x.
  if (numbers.size() == 2 && numbers[0] >= 0 && numbers[0] < engine.boardWidth && numbers[1] >= 0 &&
      numbers[1] < engine.boardHeight)
    return Point{int(numbers[0]), int(numbers[1])};
  engine.sendText("ERROR bad coordinates");
  return std::nullopt;
}

}  // namespace tavlik
