// The colour of a stone, the one way the engine names a side.
//
// X is always the engine's own colour and O the opponent's; which of them is
// Black is recorded in the Position (Position::black). The side to move, the
// owner of a threat list or a class count, and the colour parameter of the
// generator and assessment templates are all a Colour.
//
// Per-colour data are arrays of two indexed by index(c), X first. A Move word
// and a board cell carry a colour as colour bits (bitsOf: COLOUR_X, COLOUR_O,
// the colour field of move.h); the line windows as cell codes (CELL_X,
// CELL_O). The protocol's and the file formats' own numbers for the sides are
// converted where they are read and written.
#pragma once

#include <cstdint>

namespace tavlik {

enum class Colour : uint8_t { X = 0, O = 1 };

// Both colours, X first: `for (Colour c : COLOURS)`.
constexpr Colour COLOURS[2] = {Colour::X, Colour::O};

constexpr Colour opponent(Colour c) { return Colour(uint8_t(c) ^ 1); }
// Slot of a colour in a per-colour array: 0 for X, 1 for O.
constexpr int index(Colour c) { return int(c); }
constexpr char colourChar(Colour c) { return c == Colour::X ? 'X' : 'O'; }

// Colour bits: how a Move word (bits 10-11) and a board cell hold a colour,
// and a block.
constexpr uint32_t COLOUR_X = 0x400;
constexpr uint32_t COLOUR_O = 0x800;
constexpr uint32_t COLOUR_BLOCK = 0xC00;
constexpr uint32_t COLOUR_MASK = 0xC00;

constexpr uint32_t bitsOf(Colour c) { return COLOUR_X << index(c); }
// The colour whose bits are `bits`, which must be COLOUR_X or COLOUR_O.
constexpr Colour colourOfBits(uint32_t bits) { return bits == COLOUR_X ? Colour::X : Colour::O; }
// The other colour's bits, for COLOUR_X or COLOUR_O.
constexpr uint32_t opposite(uint32_t colourBits) { return colourBits ^ COLOUR_MASK; }

}  // namespace tavlik
