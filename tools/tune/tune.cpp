// Fits the evaluation weights to the results of played games (logistic
// regression of the result on the evaluation, as Texel tuning does).
//
// Input on standard input, one game a line (tools/tune/games.py writes it from
// the match tool's logs): the result for Black (1, 0.5 or 0), the number of
// opening stones, then the moves "x,y" from Black's first. Every quiet
// position after the opening (the side to move need not defend, and neither
// side has a four-three point or better) becomes a sample: its evaluation terms (EvalTerms) and the game's result for the side
// to move. Every fifth game is held out to check the fit.
//
// Or, one scored position a line (tools/tune/score.cpp writes them): the
// position a search scored, as its sample, with the win odds of that score
// as the target instead of the result. Every fifth position is held out; the
// counts printed as games are then positions. The input is all game lines or
// all scored lines.
//
// The model is the engine's own: value = (mover weights . mover counts -
// waiting weights . waiting counts + forbidden values . forbidden counts) / 8
// + the tempo, with one pair of class weight sets for Black to move and one
// for White, all blended from the early set to the late one by the stones on
// the board (a term's count enters as count (1 - f) for the early weight and
// count f for the late one, f the phase of the blend), win probability
// sigmoid(value / K). K is fitted to the present weights
// first and then held, so that the fitted weights keep the scale the search's
// margins were tuned to. A constant for White to move, which the engine does
// not have, takes up what the colour alone tells of the result (Black wins
// most games from the standard openings), so that the class weights do not
// have to. The accumulator is left out: at the search's root it
// is zero, and within a search it only moves values relative to the root.
//
// Output: the fitted K, the mean squared error of the held-out games before
// and after (after also without the constant, as the engine would use the
// weights), and the fitted weights as they stand in threats/evaluate.h.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/patterns.h"
#include "board/position.h"
#include "threats/assess.h"
#include "threats/evaluate.h"
#include "game_line.h"
#include "samples.h"

using namespace tavlik;

namespace {

// One set of weights (EvalWeights): 8 mover and 8 waiting class weights with
// Black to move, the same with White to move, 3 forbidden values. The early
// set, the late set, then the constant for White to move.
constexpr int WHITE_MOVES_AT = 16;
constexpr int FORBIDDEN_AT = 32;
constexpr int SET_WEIGHTS = 35;
constexpr int LATE_AT = SET_WEIGHTS;
constexpr int WHITE_AT = 2 * SET_WEIGHTS;
constexpr int WEIGHTS = WHITE_AT + 1;
constexpr int HOLD_OUT_EVERY = 5;

struct Sample {
  float x[WEIGHTS];  // signed so that value = weights . x / 8
  float result;      // for the side to move
};

struct Samples {
  std::vector<Sample> fit, check;
};

std::vector<double> presentWeights() {
  std::vector<double> w;
  for (const EvalWeights& set : {EARLY_WEIGHTS, LATE_WEIGHTS}) {
    for (int white = 0; white < 2; ++white) {
      for (int v : set.mover[white]) w.push_back(v);
      for (int v : set.waiting[white]) w.push_back(v);
    }
    for (int v : set.forbidden) w.push_back(v);
  }
  w.push_back(0);
  return w;
}

int modelMismatches = 0;  // positions whose evaluate() the model does not give

// One set's terms for the side to move.
int setValue(const EvalTerms& t, const EvalWeights& w, bool whiteToMove) {
  int v = 0;
  for (int k = 0; k < 8; ++k) v += w.mover[whiteToMove][k] * t.mover[k] - w.waiting[whiteToMove][k] * t.waiting[k];
  return v + w.forbidden[0] * t.forbidden[0] + w.forbidden[1] * t.forbidden[1] + w.forbidden[2] * t.forbidden[2];
}

// The engine's own formula over the terms, accumulator included.
int engineValue(const EvalTerms& t, bool whiteToMove) {
  int v = t.score;
  if (t.phase < PHASE_SPAN) v += setValue(t, EARLY_WEIGHTS, whiteToMove) * (PHASE_SPAN - t.phase) / PHASE_SPAN;
  if (t.phase > 0) v += setValue(t, LATE_WEIGHTS, whiteToMove) * t.phase / PHASE_SPAN;
  return 4 * v / 32 + TEMPO;
}

Sample sampleOf(const Position& pos, double blackResult) {
  const EvalTerms t = evaluationTerms(pos);
  const bool white = !pos.blackToMove();
  modelMismatches += engineValue(t, white) != evaluate(pos);
  Sample s{};
  const float late = float(t.phase) / PHASE_SPAN;
  for (const auto& [first, share] : {std::pair{0, 1 - late}, std::pair{LATE_AT, late}}) {
    const int at = first + (white ? WHITE_MOVES_AT : 0);
    for (int k = 0; k < 8; ++k) {
      s.x[at + k] = share * float(t.mover[k]);
      s.x[at + 8 + k] = -share * float(t.waiting[k]);
    }
    for (int k = 0; k < 3; ++k) s.x[first + FORBIDDEN_AT + k] = share * float(t.forbidden[k]);
  }
  s.x[WHITE_AT] = float(white);
  s.result = float(pos.blackToMove() ? blackResult : 1 - blackResult);
  return s;
}

// Plays one game line out; false when the line is no game, which then adds
// no sample.
bool readGame(const std::string& line, std::vector<Sample>& out) {
  const std::optional<GameLine> parsed = parseGameLine(line);
  if (!parsed) return false;
  Position pos(GAME_BOARD_SIZE, GAME_BOARD_SIZE);
  pos.reset(Colour::X);
  std::vector<Sample> game;
  int stones = 0;
  for (Square square : parsed->moves) {
    if (!playStone(pos, square)) return false;
    if (isTuningSample(pos, ++stones, parsed->openingStones))
      game.push_back(sampleOf(pos, parsed->blackResult));
  }
  out.insert(out.end(), game.begin(), game.end());
  return true;
}

double sigmoid(double v) { return 1 / (1 + std::exp(-v)); }

// Search scores are turned into win odds on the scale the present weights fit
// game results with (K of a fit to 36,646 games), and proven results count as
// sure ones.
constexpr double SEARCH_SCORE_SCALE = 1799.1;
constexpr int SEARCH_SCORE_LIMIT = 20000;

// One scored position (tavlik-score) as a sample whose target is its search
// score's win odds; false when the line is no scored position.
bool readScored(const std::string& line, std::vector<Sample>& out) {
  const std::optional<ScoredLine> parsed = parseScoredLine(line);
  if (!parsed) return false;
  Position pos(GAME_BOARD_SIZE, GAME_BOARD_SIZE);
  pos.reset(Colour::X);
  for (Square square : parsed->game.moves)
    if (!playStone(pos, square)) return false;
  Sample sample = sampleOf(pos, parsed->game.blackResult);
  const int score = std::clamp(parsed->score, -SEARCH_SCORE_LIMIT, SEARCH_SCORE_LIMIT);
  sample.result = float(sigmoid(score / SEARCH_SCORE_SCALE));
  out.push_back(sample);
  return true;
}

double valueOf(const Sample& s, const std::vector<double>& w) {
  double v = 0;
  for (int k = 0; k < WEIGHTS; ++k) v += w[k] * s.x[k];
  return v / 8 + TEMPO;
}

double meanSquaredError(const std::vector<Sample>& samples, const std::vector<double>& w, double K) {
  double sum = 0;
  for (const Sample& s : samples) {
    const double d = s.result - sigmoid(valueOf(s, w) / K);
    sum += d * d;
  }
  return samples.empty() ? 0 : sum / double(samples.size());
}

// The scale K that fits the present weights best (golden-section search).
double fitScale(const std::vector<Sample>& samples, const std::vector<double>& w) {
  double lo = 10, hi = 5000;
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 60; ++i) {
    const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    if (meanSquaredError(samples, w, a) < meanSquaredError(samples, w, b))
      hi = b;
    else
      lo = a;
  }
  return (lo + hi) / 2;
}

// Adam on the mean squared error, all samples each step.
std::vector<double> fitWeights(const std::vector<Sample>& samples, std::vector<double> w, double K, int steps,
                               double rate, bool fitColourConstant) {
  std::vector<double> m(WEIGHTS, 0), v(WEIGHTS, 0), grad(WEIGHTS);
  const double b1 = 0.9, b2 = 0.999;
  for (int t = 1; t <= steps; ++t) {
    std::fill(grad.begin(), grad.end(), 0.0);
    for (const Sample& s : samples) {
      const double p = sigmoid(valueOf(s, w) / K);
      const double g = 2 * (p - s.result) * p * (1 - p) / (8 * K);
      for (int k = 0; k < WEIGHTS; ++k) grad[k] += g * s.x[k];
    }
    for (int k = 0; k < WEIGHTS; ++k) {
      if (k == WHITE_AT && !fitColourConstant) continue;
      const double gk = grad[k] / double(samples.size());
      m[k] = b1 * m[k] + (1 - b1) * gk;
      v[k] = b2 * v[k] + (1 - b2) * gk * gk;
      const double mh = m[k] / (1 - std::pow(b1, t)), vh = v[k] / (1 - std::pow(b2, t));
      w[k] -= rate * mh / (std::sqrt(vh) + 1e-12);
    }
  }
  return w;
}

void printList(const std::vector<double>& w, int first, int count) {
  std::printf("{");
  for (int k = 0; k < count; ++k) std::printf("%s%ld", k ? ", " : "", std::lround(w[first + k]));
  std::printf("}");
}

// One set as it stands in threats/evaluate.h.
void printSet(const char* name, const std::vector<double>& w, int first) {
  std::printf("constexpr EvalWeights %s = {\n    {", name);
  printList(w, first, 8);
  std::printf(", ");
  printList(w, first + WHITE_MOVES_AT, 8);
  std::printf("},\n    {");
  printList(w, first + 8, 8);
  std::printf(", ");
  printList(w, first + WHITE_MOVES_AT + 8, 8);
  std::printf("},\n    ");
  printList(w, first + FORBIDDEN_AT, 3);
  std::printf("};\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::atoi(argv[1]) : 2000;
  const double rate = argc > 2 ? std::atof(argv[2]) : 2.0;
  initPatternTables();
  Samples samples;
  std::string line;
  int games = 0;
  std::optional<bool> scored;  // the input's kind, from its first line
  while (std::getline(std::cin, line)) {
    const bool isScored = line.rfind("search ", 0) == 0;
    if (!scored) scored = isScored;
    if (isScored != *scored) {
      std::fprintf(stderr, "game lines and scored lines cannot be mixed\n");
      return 1;
    }
    std::vector<Sample>& to = games % HOLD_OUT_EVERY == HOLD_OUT_EVERY - 1 ? samples.check : samples.fit;
    if (isScored ? readScored(line, to) : readGame(line, to)) ++games;
  }
  if (samples.fit.empty() || samples.check.empty()) {
    std::fprintf(stderr, "too few games (%d)\n", games);
    return 1;
  }
  if (modelMismatches) {
    std::fprintf(stderr, "the model misses evaluate() in %d positions\n", modelMismatches);
    return 1;
  }
  const std::vector<double> present = presentWeights();
  const double K = *scored ? SEARCH_SCORE_SCALE : fitScale(samples.fit, present);
  std::printf("games %d, positions %zu fitted, %zu held out; K %.1f\n", games, samples.fit.size(),
              samples.check.size(), K);
  std::printf("held-out error, present weights: %.6f (fitted games %.6f)\n",
              meanSquaredError(samples.check, present, K), meanSquaredError(samples.fit, present, K));
  // Search scores carry no colour bias for a constant to take up: the
  // weights are fitted as the engine uses them.
  const std::vector<double> fitted = fitWeights(samples.fit, present, K, steps, rate, !*scored);
  std::printf("held-out error, fitted weights:  %.6f (fitted games %.6f)\n",
              meanSquaredError(samples.check, fitted, K), meanSquaredError(samples.fit, fitted, K));
  // The engine has no colour constant; this is the error of what it would use.
  std::vector<double> engineFitted = fitted;
  engineFitted[WHITE_AT] = 0;
  std::printf("held-out error, fitted weights without the White-to-move constant: %.6f\n",
              meanSquaredError(samples.check, engineFitted, K));
  printSet("EARLY_WEIGHTS", fitted, 0);
  printSet("LATE_WEIGHTS", fitted, LATE_AT);
  std::printf("White to move (not in the engine): %ld\n", std::lround(fitted[WHITE_AT]));
}
