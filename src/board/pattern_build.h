// Generating the line tables and update-mask tables from the line-pattern
// rules (pattern_rules.h).
//
// A colour's line code, word and stone score at a window depend only on its
// view of the 11 cells (its stone / empty / blocked) and on whether it is
// Black, so there are only 3^11 = 177,147 views per role. The builder
// evaluates the rules once per view and role, works out per view which cells
// a change of the centre can affect, and then fills the 4,194,304 entries of
// each set by turning every window into its two views: X's and O's. The set
// for Black = O is the same fill with the roles swapped, which makes it the
// colour exchange of the set for Black = X.
#pragma once

#include <cstdint>

#include "board/patterns.h"

namespace tavlik {

// Where one set goes: WINDOW_COUNT line entries and WINDOW_COUNT masks.
struct PatternSetBuffers {
  LineEntry* line;
  uint16_t* updateMask;
};

// Fill both sets. Takes a few tens of milliseconds; allocates only its own
// temporary view tables.
void buildPatternSets(PatternSetBuffers blackIsX, PatternSetBuffers blackIsO);

}  // namespace tavlik
