// The tuned numbers of the search, named in one place: pruning margins,
// reduction and extension thresholds, statistics scales, table replacement
// and the constants of the time manager. The code that uses them reads as
// formulas over these names; the comments here give the formulas, not the
// values. The ones written TAVLIK_TUNABLE_INT can be set at start-up in a
// tuning build (search/tunable.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/tunable.h"

namespace tavlik {

// --- Statistics ------------------------------------------------------------
// Gravity update e += HISTORY_BONUS_SCALE b - e |b| / D, with D the table's
// divisor: entries drift toward +-HISTORY_BONUS_SCALE D.
constexpr int HISTORY_BONUS_SCALE = 32;
constexpr int MAIN_HISTORY_DIVISOR = 324;
constexpr int CONTINUATION_DIVISOR = 936;
constexpr int HISTORY_BONUS_LIMIT = 323;  // larger bonuses leave the entry unchanged
// The continuation row furthest back (6 plies) gets bonus / this.
constexpr int FAR_CONTINUATION_DIVISOR = 2;
// Moves tried before the best move that a cut-off penalises. Move-count
// pruning ends almost every node long before this many moves, so the cap
// costs nothing in practice and keeps the list a fixed array on the stack.
constexpr int MAX_PENALISED_MOVES = 64;
// A node that failed low at this depth or deeper rewards the move before it.
constexpr int FAIL_LOW_REWARD_DEPTH = 4;

// --- Reductions ------------------------------------------------------------
// Base reduction r(d, m) = k ln d ln m, k = 1 / (REDUCTION_BASE -
// REDUCTION_SLOPE * caution factor).
constexpr double REDUCTION_BASE = 3.973333333333333;
constexpr double REDUCTION_SLOPE = 0.8266666666666667;
constexpr int CAUTION_FACTOR_DEFAULT = 2;
constexpr int CAUTION_FACTOR_MAX = 4;
constexpr int PV_REDUCTION_OFFSET = 2;  // PV nodes reduce by r - offset, never below 0

// Move-count pruning limits by [improving][min(depth, MOVE_COUNT_DEPTHS - 1)].
constexpr int MOVE_COUNT_DEPTHS = 16;
constexpr int MOVE_COUNT_LIMITS[2][MOVE_COUNT_DEPTHS] = {
    {0, 1, 2, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 15, 16, 18},
    {1, 1, 3, 4, 6, 9, 11, 14, 17, 20, 23, 27, 30, 34, 38, 42},
};

// --- Node entry ------------------------------------------------------------
TAVLIK_TUNABLE_INT(NULL_MOVE_EVAL_SUM, 352);  // eval after a null move = this + 2 TEMPO - parent's eval
constexpr int EVAL_TRUST_LIMIT = 10000;  // evaluations beyond this are not used for pruning

// Reverse futility, up to REVERSE_FUTILITY_DEPTH: prune when
// eval - (REVERSE_FUTILITY_MARGIN - REVERSE_FUTILITY_IMPROVING * improving) depth >= beta.
constexpr int REVERSE_FUTILITY_DEPTH = 6;
TAVLIK_TUNABLE_INT(REVERSE_FUTILITY_MARGIN, 220);
TAVLIK_TUNABLE_INT(REVERSE_FUTILITY_IMPROVING, 40);

// Null move: tried when staticEval >= beta - DEPTH_MARGIN depth
// - IMPROVING_MARGIN improving + OFFSET; reduction
// R = (R_SLOPE depth + R_BASE) / R_DIVISOR + min((eval - beta) / EVAL_DIVISOR, EVAL_BONUS_MAX).
TAVLIK_TUNABLE_INT(NULL_MOVE_DEPTH_MARGIN, 33);
TAVLIK_TUNABLE_INT(NULL_MOVE_IMPROVING_MARGIN, 55);
TAVLIK_TUNABLE_INT(NULL_MOVE_OFFSET, 299);
TAVLIK_TUNABLE_INT(NULL_MOVE_R_SLOPE, 67);
TAVLIK_TUNABLE_INT(NULL_MOVE_R_BASE, 823);
constexpr int NULL_MOVE_R_DIVISOR = 256;
TAVLIK_TUNABLE_INT(NULL_MOVE_EVAL_DIVISOR, 188);
constexpr int NULL_MOVE_EVAL_BONUS_MAX = 3;
constexpr int NULL_MOVE_VERIFY_DEPTH = 11;  // deeper nodes verify a null-move cut-off

// Internal iterative deepening: above IID_DEPTH, a PV node without a table
// move first searches depth * IID_DEPTH_NUMERATOR / IID_DEPTH_DENOMINATOR
// - IID_DEPTH_OFFSET; still without one it is searched shallower.
constexpr int IID_DEPTH = 5;
constexpr int IID_DEPTH_NUMERATOR = 3;
constexpr int IID_DEPTH_DENOMINATOR = 4;
constexpr int IID_DEPTH_OFFSET = 2;
constexpr int IID_REDUCTION_MISSING = 2;  // no table move, entry missing or shallower
constexpr int IID_REDUCTION_PRESENT = 4;  // no table move, entry deep enough
// An expected cut node without a table move from this depth up is searched
// one ply shallower.
constexpr int IIR_CUT_DEPTH = 6;

// --- Per move --------------------------------------------------------------
// Singular extension above SINGULAR_DEPTH, with a lower-bound entry at most
// SINGULAR_ENTRY_DEPTH_SLACK plies shallower; the test window sits
// SINGULAR_MARGIN_PER_DEPTH * depth below the table value, searched to
// (depth + SINGULAR_SEARCH_DEPTH_OFFSET) / SINGULAR_SEARCH_DEPTH_DIVISOR.
constexpr int SINGULAR_DEPTH = 7;
constexpr int SINGULAR_ENTRY_DEPTH_SLACK = 3;
TAVLIK_TUNABLE_INT(SINGULAR_MARGIN_PER_DEPTH, 5);
constexpr int SINGULAR_SEARCH_DEPTH_OFFSET = 2;
constexpr int SINGULAR_SEARCH_DEPTH_DIVISOR = 2;

// Late-move pruning by the lmrDepth test, up to LMR_PRUNE_DEPTH: prune when
// alpha >= staticEval + LMR_PRUNE_MARGIN * lmrDepth - LMR_PRUNE_OFFSET.
constexpr int LMR_PRUNE_DEPTH = 6;
TAVLIK_TUNABLE_INT(LMR_PRUNE_MARGIN, 512);
TAVLIK_TUNABLE_INT(LMR_PRUNE_OFFSET, 16);

// Late-move reductions above LMR_MIN_DEPTH: statScore = histories -
// STAT_SCORE_OFFSET; the reduction shrinks by statScore / STAT_SCORE_DIVISOR
// and grows after a parent with more than LMR_PARENT_MOVE_COUNT moves. A
// reduced move that beats alpha at full depth rewards the move before it,
// a move without a threat by a further bonus / LMR_QUIET_BONUS_DIVISOR.
constexpr int LMR_MIN_DEPTH = 2;
TAVLIK_TUNABLE_INT(STAT_SCORE_OFFSET, 4150);
TAVLIK_TUNABLE_INT(STAT_SCORE_DIVISOR, 9950);
TAVLIK_TUNABLE_INT(LMR_PARENT_MOVE_COUNT, 17);
constexpr int LMR_QUIET_BONUS_DIVISOR = 4;
// Further reduction of late moves at an expected cut node.
constexpr int CUT_NODE_REDUCTION = 2;

// --- Transposition table ---------------------------------------------------
// A new result replaces the same position's entry when it is less than
// TT_REPLACE_DEPTH_MARGIN plies shallower (or exact).
constexpr int TT_REPLACE_DEPTH_MARGIN = 4;
// A static result (an evaluation, a leaf's bound) leaves the same position's
// entry alone from this depth byte up.
constexpr int TT_STATIC_KEEP_DEPTH = 4;
// A defence search's result leaves the same position's entry alone when that
// is more than this many plies deeper.
constexpr int DEFENCE_KEEP_PLIES = 3;

// --- Iterative deepening ---------------------------------------------------
// Aspiration windows from ASPIRATION_DEPTH: delta = |previous| /
// ASPIRATION_DIVISOR + ASPIRATION_BASE; after a fail, delta += delta /
// ASPIRATION_GROWTH_DIVISOR + ASPIRATION_GROWTH.
constexpr int ASPIRATION_DEPTH = 5;
constexpr int ASPIRATION_DIVISOR = 128;
TAVLIK_TUNABLE_INT(ASPIRATION_BASE, 60);
constexpr int ASPIRATION_GROWTH_DIVISOR = 4;
constexpr int ASPIRATION_GROWTH = 6;
constexpr double BEST_MOVE_CHANGE_DECAY = 0.505;
// A proven score stops the search once the depth passes the selective depth
// by more than this.
constexpr int PROVEN_STOP_MARGIN = 2;
// Share of the optimum time a timed search spends on the only root move.
constexpr double ONLY_MOVE_TIME_SHARE = 0.125;

// Lazy SMP: helper thread i skips the iteration depths d for which
// ((d + phase) / size) is odd, with the pattern (i - 1) mod HELPER_SKIP_PATTERNS.
constexpr size_t HELPER_SKIP_PATTERNS = 20;
constexpr int HELPER_SKIP_SIZE[HELPER_SKIP_PATTERNS] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int HELPER_SKIP_PHASE[HELPER_SKIP_PATTERNS] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

// --- Time management -------------------------------------------------------
// Move importance (1 + e^((ply - IMPORTANCE_CENTRE) * IMPORTANCE_INVERSE_SCALE))
// ^ -IMPORTANCE_SKEW, plus IMPORTANCE_FLOOR so that it is never zero.
constexpr double IMPORTANCE_CENTRE = 64.5;
constexpr double IMPORTANCE_INVERSE_SCALE = 0.14598540145985403;  // 1 / the curve's width in plies
constexpr double IMPORTANCE_SKEW = 0.171;
constexpr double IMPORTANCE_FLOOR = 2.2250738585072014e-308;
constexpr double MAX_TIME_RATIO = 7.3;
constexpr double STEAL_RATIO = 0.34;
// The first OPENING_PLIES plies after the opening get
// 1 + (plies left) / OPENING_DIVISOR times their share.
constexpr int OPENING_PLIES = 4;
constexpr double OPENING_DIVISOR = 7;
constexpr int DEFAULT_HORIZON = 50;
constexpr int MIN_MOVE_OVERHEAD = 10;
// A timed search stops max(MAXIMUM_TIME_MARGIN, maximum / MAXIMUM_TIME_MARGIN_DIVISOR)
// milliseconds before its maximum: on a loaded machine unwinding the search
// and sending the reply take longer, the more so in long turns.
constexpr int MAXIMUM_TIME_MARGIN = 10;
constexpr int MAXIMUM_TIME_MARGIN_DIVISOR = 40;

// Iteration time test: improvement = IMPROVEMENT_BASE + IMPROVEMENT_FAILED_LOW
// failedLow - IMPROVEMENT_SLOPE (best - previous), clamped to [IMPROVEMENT_MIN,
// IMPROVEMENT_MAX]; limit = optimum / INSTABILITY_DIVISOR * (1 + changes)
// * improvement * sqrt(previous reduction) / reduction, where the reduction
// is TIME_REDUCTION_STEP to the power of how many TIME_REDUCTION_FACTORS f
// have completed depth > f * depth of the last best-move change.
constexpr int IMPROVEMENT_BASE = 357;
constexpr int IMPROVEMENT_FAILED_LOW = 119;
constexpr int IMPROVEMENT_SLOPE = 6;
constexpr int IMPROVEMENT_MIN = 229;
constexpr int IMPROVEMENT_MAX = 715;
constexpr double INSTABILITY_DIVISOR = 608;
constexpr double TIME_REDUCTION_STEP = 1.3;
constexpr int TIME_REDUCTION_FACTORS[3] = {3, 4, 5};

// --- Wins by continuous fours at the root ----------------------------------
// Fours tried by the search for the mover's own win before the root search,
// and by the search for the opponent's win after each root move (a root move
// that allows one is dropped like a proven loss).
// Both stop once they have taken ROOT_VCF_TIME_SHARE of the move's planned
// time.
constexpr int ROOT_VCF_BUDGET = 10000;
constexpr int ROOT_REPLY_VCF_BUDGET = 100;
constexpr double ROOT_VCF_TIME_SHARE = 0.1;

// Node countdown between clock reads. Kept short: in threat-heavy stretches a
// node can cost twenty times the usual, and a clock read is cheap next to
// even a hundred nodes.
constexpr int CHECK_TIME_INTERVAL = 128;
// A node budget is checked every 1/NODE_BUDGET_STEPS of it, and at least
// every CHECK_TIME_INTERVAL nodes.
constexpr uint64_t NODE_BUDGET_STEPS = 1024;

}  // namespace tavlik
