/*
 * Tests the text helpers from the simplest up: trimming and upper-casing bytes, reading one
 * number, reading a list of numbers, and turning a list into a point on an engine's board. The
 * number readers report bad text through an empty optional or a shorter list, while parsePoint
 * also prints an error line.
 */
#include "protocol/parse.h"

#include <gtest/gtest.h>

#include <limits>

#include "protocol/capture.h"
#include "protocol/engine.h"
#include "support/search_environment.h"

namespace tavlik {
namespace {

using namespace std::string_literals;

// Trimming stops at the first byte outside the set, so the space behind a leading NUL stays.
TEST(TrimBlanks, StripsTheBlankSetOnly) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {" \t\v\r\n ABOUT \r\n", "ABOUT"},
      {"START 15\r", "START 15"},
      {"\fEND\f", "\fEND\f"},  // form feed is not a blank
      {"A  B", "A  B"},
      {"\0 A\0"s, "\0 A\0"s},  // NUL bytes are kept
  };
  for (const auto& c : cases) EXPECT_EQ(trimBlanks(c.in), c.out) << "input: \"" << c.in << "\"";
}

// The z behind the NUL must change too, so the length of the string counts, not a terminator.
TEST(UpperCase, ChangesAsciiLettersOnly) {
  std::string text = "turn 7,8 \xc3\xa9\xff\0z"s;
  upperCase(text);
  EXPECT_EQ(text, "TURN 7,8 \xc3\xa9\xff\0Z"s);
}

// Numbers out of range become MAX or MIN, so a caller cannot tell 9223372036854775808 from MAX
// itself. Text without digits gives nullopt, where strtoll would return 0. Form feed is skipped
// here, though trimBlanks keeps it.
TEST(ParseLeadingInteger, ReadsLikeStrtoll) {
  constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
  constexpr int64_t MIN = std::numeric_limits<int64_t>::min();
  const struct {
    std::string in;
    std::optional<int64_t> out;
  } cases[] = {
      {"42", 42},
      {"  -17xyz", -17},
      {"+5", 5},
      {"\f\v\t 3", 3},
      {"007", 7},
      {"9223372036854775807", MAX},
      {"9223372036854775808", MAX},
      {"99999999999999999999999", MAX},
      {"-9223372036854775808", MIN},
      {"-9223372036854775809", MIN},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+ 5", std::nullopt},
      {"x5", std::nullopt},
      {"\0" "5"s, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseLeadingInteger(c.in), c.out) << "input: \"" << c.in << "\"";
}

// Whatever follows the digits of a token is ignored, so "15 20" gives only 15 when the comma is
// the sole separator. Empty tokens are skipped, but a token without a number ends the list: in
// "7,abc,9" the 9 is never read.
TEST(ParseNumberList, TokensEndAtTheFirstWithoutDigits) {
  const struct {
    std::string text, separators;
    std::vector<int64_t> numbers;
  } cases[] = {
      {"7,8", ",", {7, 8}},
      {" 7 , 8 ", ",", {7, 8}},
      {"7,abc,9", ",", {7}},
      {"12x,3", ",", {12, 3}},
      {"", ",", {}},
      {",,,", ",", {}},
      {",,1,,2,", ",", {1, 2}},
      {"7,7,7", ",", {7, 7, 7}},
      {"-1,3", ",", {-1, 3}},
      {"15 20", ",", {15}},
      {"15 20", " ,", {15, 20}},
      {" 15 , 20 ", " ,", {15, 20}},
      {"1,\0" "2"s, ",", {1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseNumberList(c.text, c.separators), c.numbers) << "text: \"" << c.text << "\"";
}

TEST(ParsePoint, AcceptsTwoNumbersInsideTheBoardOnly) {
  test::WorkDirectory dir;
  Engine engine(test::testSearch(), "", -1);
  // Unequal sides reveal swapped limits: 14,9 is on the board and 0,10 is not. 4294967303 is 2^32
  // + 7 and would pass as 7 if cut to 32 bits.
  engine.boardWidth = 15;
  engine.boardHeight = 10;
  const struct {
    const char* text;
    bool accepted;
    int x, y;
  } cases[] = {
      {"7,8", true, 7, 8},       {"0,0", true, 0, 0},      {" 14 , 9 ", true, 14, 9},
      {"15,0", false, 0, 0},     {"0,10", false, 0, 0},    {"-1,3", false, 0, 0},
      {"7,7,7", false, 0, 0},    {"7", false, 0, 0},       {"", false, 0, 0},
      {"a,b", false, 0, 0},      {"7,b", false, 0, 0},     {"4294967303,1", false, 0, 0},
  };
  for (const auto& c : cases) {
    std::optional<Point> point;
    const std::vector<std::string> replies = test::captureOutput([&] { point = parsePoint(engine, c.text); });
    SCOPED_TRACE(c.text);
    if (c.accepted) {
      // Stops here if there is no point, since the lines below read through the optional.
      ASSERT_TRUE(point.has_value());
      EXPECT_EQ(point->x, c.x);
      EXPECT_EQ(point->y, c.y);
      EXPECT_TRUE(replies.empty());
    } else {
      EXPECT_FALSE(point.has_value());
      EXPECT_EQ(replies, std::vector<std::string>{"ERROR bad coordinates"});
    }
  }
}

}  // namespace
}  // namespace tavlik
