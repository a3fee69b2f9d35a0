// Boards shared by the threat, generator and threat-flag tests, drawn as text
// (support/board_fixture.h: one line per y, one character per x). Each
// comment says which colour the board is meant to be read with as Black.
#pragma once

namespace tavlik::test {

// Black X. White's four on column 4 has its only five-point (4, 5), where
// Black would make an overline.
inline constexpr const char* FORBIDDEN_FIVE_POINT = R"(
       . . . . X . . . . . .
       . . . . O . . . . . .
       . . . . O . . . . . .
       . . . . O . . . . . .
       . . . . O . . . . . .
       . X X X . X X . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)";

// Black X. (4, 5) is Black's overline point; White makes a four on column 4
// with (4, 1) or (4, 5), and Black cannot block on (4, 5).
inline constexpr const char* WHITE_FOUR_THROUGH_FORBIDDEN = R"(
       . . . . X . . . . . .
       . . . . . . . . . . .
       . . . . O . . . . . .
       . . . . O . . . . . .
       . . . . O . . . . . .
       . X X X . X X . . . .
       . . . . X . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . O .
       . . . . . . . . . . .)";

// The same overline point, with only a closed three of White's through it.
inline constexpr const char* WHITE_THREE_THROUGH_FORBIDDEN = R"(
       . . . . X . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . O . . . . . .
       . . . . O . . . . . .
       . X X X . X X . . . .
       . . . . X . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . O .
       . . . . . . . . . O .
       . . . . . . . . . . .)";

// Black O. X's four-three on (5, 5): a four on row 5, an open three on
// column 5; O cannot make a four.
inline constexpr const char* FOUR_THREE = R"(
       . . . . . . . . . . .
       . . . . . . . . . O .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . O X X X . . . . . .
       . . . . . X . . . . .
       . . . . . X . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)";

// Black O. X's four-threes on (5, 5) and (5, 4) can be answered by a four of
// O's on their blocking points, (6, 5) and (6, 4); the third, on (6, 5),
// cannot. Played out without regard to the answers, they would win.
inline constexpr const char* FOUR_THREE_ANSWERED = R"(
       . . . . . . . . . . .
       . . . . . . . . . O .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . X X X O
       . O X X X . . . . . .
       . . . . . X O . . . .
       . . . . . X O . . . .
       . . . . . . O . . . .
       . . . . . . X . . . .
       . . . . . . . . . . .)";

// Black O. X's double three on (6, 5), and O cannot make a four.
inline constexpr const char* DOUBLE_THREE = R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . X X . . . . .
       . . . . . . X . . . .
       . . . . . . X . . . .
       . . . . . . . . . . .
       . O . . . . . . . O .
       . . . . . . . . . . .)";

// Black X. X's open three on row 3 against O's four on row 7 (five-point
// (7, 7)).
inline constexpr const char* OPEN_THREE_AGAINST_FOUR = R"(
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . X X X . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . X O O O O . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .
       . . . . . . . . . . .)";

}  // namespace tavlik::test
