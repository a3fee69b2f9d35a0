// The small text parsers every command handler shares: blank trimming,
// upper-casing, decimal integers, comma-separated number lists and board
// points. They accept any bytes (NULs, non-ASCII) and never throw on bad text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlik {

class Engine;

// A board point as the protocol writes it, "x,y".
struct Point {
  int x;
  int y;
};

// The blanks trimmed from protocol text: space, tab, vertical tab, carriage
// return and line feed (form feed is not one).
bool isBlank(char c);

// `text` without its leading and trailing blanks.
std::string trimBlanks(std::string_view text);

// Upper-cases the ASCII letters in place; every other byte is left alone.
void upperCase(std::string& text);

// Reads a base-10 signed integer at the start of `text`: leading white space
// (space, \t, \n, \v, \f, \r) is skipped, then an optional sign and the digits
// that follow; whatever comes after them is ignored. A value beyond the 64-bit
// range gives the nearest limit. Nothing when no digit follows.
std::optional<int64_t> parseLeadingInteger(std::string_view text);

// Cuts `text` into tokens at any character of `separators` (runs of
// separators make no empty tokens) and reads each token with
// parseLeadingInteger. The first token without digits ends the list.
//   "7,8" -> {7, 8}   " 7 , 8 " -> {7, 8}   "7,abc,9" -> {7}   "12x,3" -> {12, 3}
std::vector<int64_t> parseNumberList(std::string_view text, std::string_view separators = ",");

// "x,y" with exactly two numbers inside the engine's board (0 <= x < width,
// 0 <= y < height). Otherwise sends "ERROR bad coordinates" and gives nothing.
std::optional<Point> parsePoint(Engine& engine, std::string_view text);

}  // namespace tavlik
