#include "search/search.h"

#include <algorithm>
#include <cstdlib>

#include "movegen/movepick.h"
#include "search/history.h"
#include "search/node.h"
#include "search/reductions.h"
#include "search/threat_flag.h"
#include "search/thread.h"
#include "search/tt.h"
#include "search/tuning.h"
#include "threats/assess.h"
#include "threats/evaluate.h"

namespace tavlik {

namespace {

enum NodeType { NON_PV, PV };

// The mover's threat class: 7 or more, or a double three while it cannot make
// a four.
bool bigThreat(const Position& pos, Move m) {
  const Colour us = pos.sideToMove();
  const int cls = pos.squareClass(squareOf(m), us);
  return cls >= CLASS_FOUR_THREE || (cls == CLASS_DOUBLE_THREE && !pos.state().canFour[index(us)]);
}

void rewardPrevious(StackEntry* ss, int bonus) {
  const Move previous = (ss - 1)->currentMove;
  if (isRealMove(previous)) updateContinuation(ss - 1, previous, bonus);
}

// Whether the opponent, moving instead of us, would have to defend.
bool opponentMustDefend(Position& pos) {
  pos.setSideToMove(opponent(pos.sideToMove()));
  const bool result = mustDefend(pos);
  pos.setSideToMove(opponent(pos.sideToMove()));
  return result;
}

// `cutNode`: a zero-window node expected to fail high, where late moves are
// reduced further (CUT_NODE_REDUCTION): the reduced search of a late move is
// one, and below a zero-window node the expectation alternates from ply to ply.
template <NodeType NT>
int search(SearchThread& thread, Position& pos, StackEntry* ss, int alpha, int beta, int depth, NullMove nullMove,
           bool cutNode) {
  constexpr bool pvNode = NT == PV;
  const bool rootNode = pvNode && (ss - 1)->ply == 0;
  TranspositionTable& tt = thread.tt;
  const int ply = ss->ply;

  // Step 1. Publish the node count; the main thread reads the clock every so
  // many nodes.
  countNode(thread);

  // Step 2. Selective depth.
  if (thread.selDepth < ply) thread.selDepth = ply;

  // Step 3. Stop, full board, ply limit, mate-distance pruning.
  if (!rootNode) {
    if (ply > MAX_PLY - 1) {
      pos.applyPending();
      return mustDefend(pos) ? VALUE_DRAW : evaluate(pos);
    }
    if (thread.context.threads.stopRequested() || boardFilled(pos)) return VALUE_DRAW;
    alpha = std::max(alpha, lossAt(ply));
    beta = std::min(beta, winAt(ply) - 1);
    if (alpha >= beta) return alpha;
  }

  // Step 4. Fresh entries for this node and the ones below.
  ss->moveCount = 0;
  ss->currentMove = MOVE_NONE;
  ss->continuationHistory = nullptr;
  (ss + 1)->excludedMove = MOVE_NONE;
  (ss + 2)->statScore = 0;
  (ss + 2)->killer = MOVE_NONE;

  // Step 5. Transposition table. A singular-extension search (excluded move)
  // may use only the stored evaluation.
  const uint64_t key = pos.key();
  const Move excluded = ss->excludedMove;
  bool found;
  TTEntry* tte = tt.probe(key, found);
  TTData ttData = tte->load();
  const bool ttHit = found && !excluded;
  int ttValue = ttHit ? ttData.valueAt(ply) : VALUE_NONE;
  Move ttMove = ttHit ? ttData.move : MOVE_NONE;

  // Step 6. The root orders the move of the line being searched first.
  if (rootNode) ttMove = thread.rootMoves[thread.pvIdx].move();

  // Step 7. Table cut-off.
  if (!pvNode && ttHit && ttData.searchDepth() >= depth && withinScale(ttValue) &&
      boundAllows(ttData, ttValue, beta)) {
    if (ttMove) {
      if (ttValue >= beta) updateQuietStats(*thread.stats, ss, ttMove, nullptr, 0, depth * depth);
      if (ttValue < beta || (ss - 1)->moveCount == 1) rewardPrevious(ss, -(depth + 1) * (depth + 1));
    }
    return ttValue;
  }

  // Step 8. Apply the move that led here; positions decided by forcing moves
  // need no search.
  if (rootNode) {
    pos.applyPending();
  } else if (const int proven = provenValue(pos, ss, tte, depth, tt.generation()); proven != VALUE_NONE) {
    return proven;
  }

  // Step 9. Must the side to move answer a threat?
  const bool threatened = mustDefend(pos);

  // Step 10. Static evaluation.
  int eval;
  if (threatened) {
    ss->staticEval = eval = VALUE_NONE;
  } else {
    ss->staticEval = eval = staticEvalOf(pos, ss, found, ttData);
    if (!found)
      tte->saveEval(key, eval, tt.generation());
    else if (ttValue != VALUE_NONE && boundAllows(ttData, ttValue, eval + 1))
      eval = ttValue;
  }
  const bool improving = (ss - 2)->staticEval == VALUE_NONE || ss->staticEval >= (ss - 2)->staticEval;

  // Step 11. Reverse futility pruning. The value returned lies halfway
  // between the evaluation and beta: a static value that far above beta
  // overstates what a search would find.
  const bool nullMoveAllowed = nullMove == NullMove::ALLOWED;
  if (!rootNode && !threatened && (pvNode || nullMoveAllowed) && depth <= REVERSE_FUTILITY_DEPTH &&
      eval - (REVERSE_FUTILITY_MARGIN - REVERSE_FUTILITY_IMPROVING * improving) * depth >= beta &&
      eval < EVAL_TRUST_LIMIT)
    return (eval + beta) / 2;

  // Step 12. Null move with verification.
  if (!pvNode && !threatened && nullMoveAllowed && eval >= beta &&
      ss->staticEval >= beta - NULL_MOVE_DEPTH_MARGIN * depth - NULL_MOVE_IMPROVING_MARGIN * improving +
                            NULL_MOVE_OFFSET &&
      !opponentMustDefend(pos)) {
    ss->currentMove = MOVE_NULL;
    ss->continuationHistory = nullptr;
    pos.makeNullMove();
    const int R = (NULL_MOVE_R_SLOPE * depth + NULL_MOVE_R_BASE) / NULL_MOVE_R_DIVISOR +
                  std::min((eval - beta) / NULL_MOVE_EVAL_DIVISOR, NULL_MOVE_EVAL_BONUS_MAX);
    const int nullDepth = depth - R;
    int nullValue =
        -(nullDepth < 1 ? leafEval(thread, pos, ss + 1, 1 - beta, 0)
                        : search<NON_PV>(thread, pos, ss + 1, -beta, 1 - beta, nullDepth, NullMove::SKIPPED, !cutNode));
    pos.undoMove();

    if (nullValue >= beta) {
      // A pass is no legal move: a win found after one is not proven.
      if (nullValue >= VALUE_PROVEN) nullValue = beta;
      if (depth <= NULL_MOVE_VERIFY_DEPTH && std::abs(beta) < EVAL_TRUST_LIMIT) return nullValue;
      const int verified =
          nullDepth < 1 ? leafEval(thread, pos, ss, beta, 0)
                        : search<NON_PV>(thread, pos, ss, beta - 1, beta, nullDepth, NullMove::SKIPPED, false);
      if (verified >= beta) return nullValue;
    }
  }

  // Step 13. Nodes without a table move. A PV node first searches shallower to
  // find one (internal iterative deepening). An expected cut node was not
  // searched before and is likely unimportant: one ply less, and the next
  // iteration finds its move in the table.
  if (pvNode && !threatened && !ttMove) {
    if (depth > IID_DEPTH) {
      search<PV>(thread, pos, ss, alpha, beta, depth * IID_DEPTH_NUMERATOR / IID_DEPTH_DENOMINATOR - IID_DEPTH_OFFSET,
                 NullMove::ALLOWED, false);
      tte = tt.probe(key, found);
      ttData = tte->load();
      ttMove = found ? ttData.move : MOVE_NONE;
    }
    if (!ttMove) depth -= !found || ttData.searchDepth() < depth ? IID_REDUCTION_MISSING : IID_REDUCTION_PRESENT;
  }
  if (cutNode && !threatened && !ttMove && depth >= IIR_CUT_DEPTH) depth -= 1;

  // Step 14. Out of depth: evaluate the leaf.
  if (!threatened && depth < 1)
    return pvNode ? leafEvalPV(thread, pos, ss, beta, depth) : leafEval(thread, pos, ss, beta, depth);

  // Step 15. The moves.
  const Move previous = (ss - 1)->currentMove;
  const Move counter = isRealMove(previous) ? thread.stats->counterMove(previous) : MOVE_NONE;
  MovePicker picker(pos, *thread.stats, continuationRows(ss), playableTableMove(pos, ttMove),
                    threatened ? MOVE_NONE : ss->killer, threatened ? MOVE_NONE : counter,
                    threatened ? PickMode::DEFENCE : PickMode::NORMAL);

  const int ttDepth = found ? ttData.searchDepth() : -TT_DEPTH_OFFSET;
  const int ttBound = found ? int(ttData.bound) : int(BOUND_NONE);
  Move pv[MAX_PLY + 1];
  Move triedMoves[MAX_PENALISED_MOVES];
  int triedCount = 0;
  int moveCount = 0;
  int bestValue = -VALUE_INFINITE;
  Move bestMove = MOVE_NONE;
  bool skipQuiets = false;
  int value = -VALUE_INFINITE;

  while (Move move = picker.nextMove(skipQuiets)) {
    // 1. Forbidden squares, the excluded move, root moves of other lines.
    if (forbiddenForMover(pos, move) || sameMove(move, excluded)) continue;
    if (rootNode && std::find(thread.rootMoves.begin() + thread.pvIdx, thread.rootMoves.end(), move) ==
                        thread.rootMoves.end())
      continue;

    // 2. Count the move.
    ss->moveCount = ++moveCount;
    if (pvNode) {
      pv[0] = MOVE_NONE;
      (ss + 1)->pv = pv;
    }

    // 3. Does the move make a threat the opponent must answer?
    const bool threatMove = threatMoveFlag(pos, move, threatened);

    // 4. Extensions.
    int newDepth = depth - 1;
    if (isForced(move)) {
      newDepth = depth;
    } else if (bigThreat(pos, move)) {
      if (pvNode || sameMove(move, ttMove)) newDepth = depth;
    } else if (!rootNode && depth > SINGULAR_DEPTH && std::abs(ttValue) <= winAt(1) && sameMove(move, ttMove) &&
               !excluded && (ttBound & BOUND_LOWER) && ttDepth >= depth - SINGULAR_ENTRY_DEPTH_SLACK) {
      const int singularBeta = std::max(ttValue - SINGULAR_MARGIN_PER_DEPTH * depth, -VALUE_WIN);
      ss->excludedMove = move;
      const int singularDepth = (depth + SINGULAR_SEARCH_DEPTH_OFFSET) / SINGULAR_SEARCH_DEPTH_DIVISOR;
      const int v =
          search<NON_PV>(thread, pos, ss, singularBeta - 1, singularBeta, singularDepth, NullMove::SKIPPED, cutNode);
      ss->excludedMove = MOVE_NONE;
      ss->moveCount = moveCount;
      if (v < singularBeta) newDepth = depth;
    }

    // 5. Pruning of late moves while something better than a loss is known.
    if (!rootNode && bestValue > -VALUE_PROVEN && !isForced(move)) {
      if (moveCount >= moveCountLimit(improving, depth)) {
        skipQuiets = true;
        continue;
      }
      const int r = reduction(pvNode, improving, depth, moveCount);
      if (newDepth - r <= LMR_PRUNE_DEPTH) {
        const int margin = LMR_PRUNE_MARGIN * std::max(newDepth - r, 0);
        const ContinuationRow* row = (ss - 1)->continuationHistory;
        if (alpha >= ss->staticEval + margin - LMR_PRUNE_OFFSET || !row || (*row)[move] < 0) continue;
      }
    }

    // 6. Make the move.
    makeSearchMove(pos, ss, thread, move);

    // 7. Zero-window search, reduced for late moves.
    const bool lateMove = moveCount > 1 && depth > LMR_MIN_DEPTH;
    if (!pvNode || moveCount > 1) {
      if (lateMove) {
        const SearchStats& st = *thread.stats;
        ss->statScore = st.mainHistory[moveIndex(move)] - STAT_SCORE_OFFSET;
        for (int back : {1, 2, 4})
          if (const ContinuationRow* row = (ss - back)->continuationHistory) ss->statScore += (*row)[move];
        int d = newDepth - reduction(pvNode, improving, depth, moveCount) - CUT_NODE_REDUCTION * cutNode +
                ((ss - 1)->moveCount > LMR_PARENT_MOVE_COUNT) + ((ss - 1)->statScore < 0) +
                ss->statScore / STAT_SCORE_DIVISOR + threatMove;
        d = std::max(d, 1);
        if (d > newDepth) {
          value = -search<NON_PV>(thread, pos, ss + 1, -(alpha + 1), -alpha, newDepth, NullMove::ALLOWED, !cutNode);
        } else {
          value = -search<NON_PV>(thread, pos, ss + 1, -(alpha + 1), -alpha, d, NullMove::ALLOWED, true);
          if (value > alpha && d < newDepth) {
            value = -search<NON_PV>(thread, pos, ss + 1, -(alpha + 1), -alpha, newDepth, NullMove::ALLOWED, !cutNode);
            int bonus = value > alpha ? newDepth * newDepth : -newDepth * newDepth;
            if (!threatMove) bonus += bonus / LMR_QUIET_BONUS_DIVISOR;
            rewardPrevious(ss, bonus);
          }
        }
      } else if (newDepth >= 1) {
        value = -search<NON_PV>(thread, pos, ss + 1, -(alpha + 1), -alpha, newDepth, NullMove::ALLOWED, !cutNode);
      } else {
        value = threatMove ? -defendSearch(thread, pos, ss + 1, -(alpha + 1), -alpha, 0)
                           : -leafEval(thread, pos, ss + 1, -alpha, 0);
      }
    }

    // 8. Full-window search of the first move and of moves that beat alpha.
    if (pvNode && (moveCount == 1 || (value > alpha && (rootNode || value < beta)))) {
      pv[0] = MOVE_NONE;
      (ss + 1)->pv = pv;
      value = newDepth >= 1 ? -search<PV>(thread, pos, ss + 1, -beta, -alpha, newDepth, NullMove::ALLOWED, false)
              : threatMove  ? -defendSearchPV(thread, pos, ss + 1, -beta, -alpha, 0)
                            : -leafEvalPV(thread, pos, ss + 1, -alpha, 0);
    }

    // 9. Take the move back.
    pos.undoMove();
    if (thread.context.threads.stopRequested()) return VALUE_DRAW;

    // 10. Root bookkeeping.
    if (rootNode) {
      RootMove& rm = *std::find(thread.rootMoves.begin(), thread.rootMoves.end(), move);
      if (moveCount == 1 || value > alpha) {
        rm.score = rm.lastValue = value;
        rm.scoreDepth = thread.rootDepth;
        rm.setPv(move, (ss + 1)->pv);
        if (moveCount > 1 && thread.isMain()) static_cast<MainThread&>(thread).bestMoveChanges += 1;
      } else {
        rm.score = -VALUE_INFINITE;
        rm.lastValue = value;
      }
    }

    // 11. Best move so far.
    if (value > bestValue) {
      bestValue = value;
      if (value > alpha) {
        bestMove = move;
        if (pvNode && !rootNode) copyPv(ss->pv, move, (ss + 1)->pv);
        if (value < beta) {
          alpha = value;
        } else {
          ss->statScore = std::max(ss->statScore, 0);
          break;
        }
      }
    }
    if (move != bestMove && triedCount < MAX_PENALISED_MOVES) triedMoves[triedCount++] = move;
  }

  // Statistics.
  if (!moveCount) {
    if (excluded) return alpha;
    bestValue = threatened ? lossAt(ply) : VALUE_DRAW;
  } else if (bestMove) {
    const int bonus = bestValue > beta ? (depth + 1) * (depth + 1) : depth * depth;
    updateQuietStats(*thread.stats, ss, bestMove, triedMoves, triedCount, bonus);
    // The parent's first move (usually its table move) was refuted: it loses credit.
    if ((ss - 1)->moveCount == 1) rewardPrevious(ss, -(depth + 1) * (depth + 1));
  } else if (depth >= FAIL_LOW_REWARD_DEPTH) {
    rewardPrevious(ss, depth * depth);
  }

  if (excluded) return bestValue;

  const Bound bound = bestValue >= beta              ? BOUND_LOWER
                      : pvNode && bestMove != 0      ? BOUND_EXACT
                                                     : BOUND_UPPER;
  tte->save(key, bestValue, ply, bound, depth, bestMove, ss->staticEval, tt.generation());
  return bestValue;
}

}  // namespace

int searchPV(SearchThread& thread, Position& pos, StackEntry* ss, int alpha, int beta, int depth) {
  return search<PV>(thread, pos, ss, alpha, beta, depth, NullMove::ALLOWED, false);
}

int searchNonPV(SearchThread& thread, Position& pos, StackEntry* ss, int alpha, int beta, int depth, NullMove nullMove) {
  return search<NON_PV>(thread, pos, ss, alpha, beta, depth, nullMove, false);
}

}  // namespace tavlik
