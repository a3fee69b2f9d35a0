// The tuned numbers of the search, named in one place: pruning margins,
// reduction and extension thresholds, statistics scales and the constants of
// the time manager. The code that uses them reads as formulas over these names.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavlik {

// --- Statistics ------------------------------------------------------------
// Gravity update e += 32 b - e |b| / D: entries drift toward +-32 D.
constexpr int HISTORY_BONUS_SCALE = 32;
constexpr int MAIN_HISTORY_DIVISOR = 324;
constexpr int CONTINUATION_DIVISOR = 936;
constexpr int HISTORY_BONUS_LIMIT = 323;  // larger bonuses leave the entry unchanged

// --- Reductions ------------------------------------------------------------
// Base reduction r(d, m) = k ln d ln m, k = 1 / (BASE - SLOPE * caution factor).
constexpr double REDUCTION_BASE = 3.973333333333333;
constexpr double REDUCTION_SLOPE = 0.8266666666666667;
constexpr int CAUTION_FACTOR_DEFAULT = 2;
constexpr int CAUTION_FACTOR_MAX = 4;
constexpr int PV_REDUCTION_OFFSET = 2;  // PV nodes reduce by r - 2, never below 0

// Move-count pruning limits by [improving][min(depth, 15)].
constexpr int MOVE_COUNT_LIMITS[2][16] = {
    {0, 1, 2, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 15, 16, 18},
    {1, 1, 3, 4, 6, 9, 11, 14, 17, 20, 23, 27, 30, 34, 38, 42},
};

// --- Node entry ------------------------------------------------------------
constexpr int NULL_MOVE_EVAL_SUM = 352;  // eval after a null move = 352 - parent's eval
constexpr int EVAL_TRUST_LIMIT = 10000;  // evaluations beyond this are not used for pruning

// Reverse futility: prune when eval - (220 - 40 improving) depth >= beta.
constexpr int REVERSE_FUTILITY_DEPTH = 6;
constexpr int REVERSE_FUTILITY_MARGIN = 220;
constexpr int REVERSE_FUTILITY_IMPROVING = 40;

// Null move: tried when staticEval >= beta - 33 depth - 55 improving + 299;
// R = (67 depth + 823) / 256 + min((eval - beta) / 188, 3).
constexpr int NULL_MOVE_DEPTH_MARGIN = 33;
constexpr int NULL_MOVE_IMPROVING_MARGIN = 55;
constexpr int NULL_MOVE_OFFSET = 299;
constexpr int NULL_MOVE_R_SLOPE = 67;
constexpr int NULL_MOVE_R_BASE = 823;
constexpr int NULL_MOVE_R_DIVISOR = 256;
constexpr int NULL_MOVE_EVAL_DIVISOR = 188;
constexpr int NULL_MOVE_EVAL_BONUS_MAX = 3;
constexpr int NULL_MOVE_VERIFY_DEPTH = 11;  // deeper nodes verify a null-move cut-off

// Internal iterative deepening: above this depth search depth * 3 / 4 - 2 first.
constexpr int IID_DEPTH = 5;
constexpr int IID_REDUCTION_MISSING = 2;  // no table move, entry missing or shallower
constexpr int IID_REDUCTION_PRESENT = 4;  // no table move, entry deep enough

// --- Per move --------------------------------------------------------------
// Singular extension from depth 8 with a lower-bound entry at most 3 plies
// shallower; the test window sits 2 * depth below the table value.
constexpr int SINGULAR_DEPTH = 7;
constexpr int SINGULAR_ENTRY_DEPTH_SLACK = 3;
constexpr int SINGULAR_MARGIN_PER_DEPTH = 2;

// Late-move pruning by the lmrDepth test: margin 512 per remaining ply.
constexpr int LMR_PRUNE_DEPTH = 6;
constexpr int LMR_PRUNE_MARGIN = 512;
constexpr int LMR_PRUNE_OFFSET = 16;

// Late-move reductions: statScore = histories - 4150; reduction shrinks by
// statScore / 9950 and grows after a parent with more than 17 moves.
constexpr int STAT_SCORE_OFFSET = 4150;
constexpr int STAT_SCORE_DIVISOR = 9950;
constexpr int LMR_PARENT_MOVE_COUNT = 17;

// --- Iterative deepening ---------------------------------------------------
constexpr int ASPIRATION_DEPTH = 5;
constexpr int ASPIRATION_DIVISOR = 128;  // delta = |previous| / 128 + 17
constexpr int ASPIRATION_BASE = 17;
constexpr int ASPIRATION_GROWTH = 6;     // delta += delta / 4 + 6
constexpr double BEST_MOVE_CHANGE_DECAY = 0.505;

// Lazy SMP: helper thread i skips the iteration depths d for which
// ((d + phase) / size) is odd, with the pattern (i - 1) mod 20 below.
constexpr size_t HELPER_SKIP_PATTERNS = 20;
constexpr int HELPER_SKIP_SIZE[HELPER_SKIP_PATTERNS] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int HELPER_SKIP_PHASE[HELPER_SKIP_PATTERNS] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

// --- Time management -------------------------------------------------------
// Move importance (1 + e^((ply - 64.5) / 6.85))^-0.171, never zero.
constexpr double IMPORTANCE_CENTRE = 64.5;
constexpr double IMPORTANCE_INVERSE_SCALE = 0.14598540145985403;  // 1 / 6.85
constexpr double IMPORTANCE_SKEW = 0.171;
constexpr double IMPORTANCE_FLOOR = 2.2250738585072014e-308;
constexpr double MAX_TIME_RATIO = 7.3;
constexpr double STEAL_RATIO = 0.34;
constexpr double OPENING_DIVISOR = 7;
constexpr int DEFAULT_HORIZON = 50;
constexpr int MIN_MOVE_OVERHEAD = 10;
constexpr int MAXIMUM_TIME_MARGIN = 10;  // stop 10 ms before the maximum

// Iteration time test: improvement = 357 + 119 failedLow - 6 (best - previous),
// clamped to [229, 715]; limit = optimum / 608 * (1 + changes) * improvement.
constexpr int IMPROVEMENT_BASE = 357;
constexpr int IMPROVEMENT_FAILED_LOW = 119;
constexpr int IMPROVEMENT_SLOPE = 6;
constexpr int IMPROVEMENT_MIN = 229;
constexpr int IMPROVEMENT_MAX = 715;
constexpr double INSTABILITY_DIVISOR = 608;
constexpr double TIME_REDUCTION_STEP = 1.3;

// Node countdown between clock reads.
constexpr int CHECK_TIME_INTERVAL = 1024;

}  // namespace tavlik
