// Fits the static quiet-move order of movegen/shape_order.h to the moves
// played in games: a softmax over the quiet moves of each position, whose
// log-odds are a weighted sum of the square's shape (the mover's closed-three
// codes, the opponent's three and four codes, the mover's and the opponent's
// classes, the positional value).
//
// Input on standard input, one game a line, as tavlik-tune reads it
// (tools/tune/games.py). A position is a sample when the side to move need
// not defend and the move played is one of its quiet moves (generateQuiets);
// every fifth game is held out. Output: the mean log-likelihood and the share
// of positions whose played move ranks first, before (the positional value
// alone) and after, and the fitted odds as they stand in the header
// (1/1024 log units).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/patterns.h"
#include "board/position.h"
#include "movegen/generators.h"
#include "threats/assess.h"

using namespace tavlik;

namespace {

constexpr int SIZE = 15;
constexpr int HOLD_OUT_EVERY = 5;

// Feature slots: the mover's codes 3 and 4, the opponent's codes 3, 4 and 8
// to 11 (counts over the four directions), the mover's class 2, the
// opponent's classes 2 to 7 (one-hot), the positional value / 1024.
constexpr int OWN_CODES[] = {CODE_CLOSED_THREE, CODE_DOUBLE_CLOSED_THREE};
constexpr int OPPONENT_CODES[] = {CODE_CLOSED_THREE,   CODE_DOUBLE_CLOSED_THREE, CODE_SPLIT_THREE,
                                  CODE_STRAIGHT_THREE, CODE_FOUR,                CODE_FOUR_THREE_LINE};
constexpr int OWN_CLASSES[] = {CLASS_THREE_TWO};
constexpr int OPPONENT_CLASSES[] = {CLASS_THREE_TWO, CLASS_THREE,        CLASS_FOUR,
                                    CLASS_FOUR_PLUS, CLASS_DOUBLE_THREE, CLASS_FOUR_THREE};
constexpr int N_OWN_CODES = 2, N_OPP_CODES = 6, N_OWN_CLASSES = 1, N_OPP_CLASSES = 6;
constexpr int POSITIONAL_SLOT = N_OWN_CODES + N_OPP_CODES + N_OWN_CLASSES + N_OPP_CLASSES;
constexpr int FEATURES = POSITIONAL_SLOT + 1;

struct Candidate {
  float f[FEATURES];
};
struct Sample {
  std::vector<Candidate> moves;
  int played;
};

Candidate featuresOf(const Position& pos, Square s) {
  const Colour us = pos.sideToMove(), them = opponent(us);
  Candidate c{};
  for (int d = 0; d < DIRECTIONS; ++d) {
    const LineEntry e = pos.entry(s, d);
    for (int k = 0; k < N_OWN_CODES; ++k) c.f[k] += codeOf(e, us) == OWN_CODES[k];
    for (int k = 0; k < N_OPP_CODES; ++k) c.f[N_OWN_CODES + k] += codeOf(e, them) == OPPONENT_CODES[k];
  }
  int at = N_OWN_CODES + N_OPP_CODES;
  for (int k = 0; k < N_OWN_CLASSES; ++k) c.f[at + k] = pos.squareClass(s, us) == OWN_CLASSES[k];
  at += N_OWN_CLASSES;
  for (int k = 0; k < N_OPP_CLASSES; ++k) c.f[at + k] = pos.squareClass(s, them) == OPPONENT_CLASSES[k];
  c.f[POSITIONAL_SLOT] = float(pos.positional(s)) / 1024;
  return c;
}

bool readSquare(const std::string& word, Square& square) {
  int x = -1, y = -1;
  char comma = 0;
  std::istringstream in(word);
  if (!(in >> x >> comma >> y) || comma != ',' || x < 0 || y < 0 || x >= SIZE || y >= SIZE) return false;
  square = makeSquare(x, y);
  return true;
}

// The samples of one game line; none when the line is no game.
std::vector<Sample> readGame(const std::string& line) {
  static MoveEntry buffer[MAX_GENERATED_MOVES];
  std::istringstream words(line);
  double blackResult = 0;
  int openingStones = 0;
  std::vector<Square> moves;
  if (!(words >> blackResult >> openingStones)) return {};
  for (std::string word; words >> word;) {
    Square s;
    if (!readSquare(word, s)) return {};
    moves.push_back(s);
  }
  Position pos(SIZE, SIZE);
  pos.reset(Colour::X);
  std::vector<Sample> samples;
  for (size_t i = 0; i < moves.size(); ++i) {
    if (int(i) >= openingStones && !mustDefend(pos)) {
      Sample sample{{}, -1};
      std::vector<Square> seen;
      for (MoveEntry* e = buffer, *end = generateQuiets(pos, buffer); e != end; ++e) {
        const Square s = squareOf(e->move);
        if (std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
        seen.push_back(s);
        if (s == moves[i]) sample.played = int(sample.moves.size());
        sample.moves.push_back(featuresOf(pos, s));
      }
      if (sample.played >= 0 && sample.moves.size() > 1) samples.push_back(std::move(sample));
    }
    if (!pos.isEmpty(moves[i])) return {};
    pos.makeMove(makeMove(moves[i], pos.sideToMove()));
    pos.applyPending();
  }
  return samples;
}

// Mean log-likelihood of the played moves and the share ranked first; the
// gradient of the negative log-likelihood when asked.
double logLikelihood(const std::vector<Sample>& samples, const std::vector<double>& w, double& firstShare,
                     std::vector<double>* gradient = nullptr) {
  double sum = 0;
  int first = 0;
  if (gradient) std::fill(gradient->begin(), gradient->end(), 0.0);
  std::vector<double> odds;
  for (const Sample& s : samples) {
    odds.assign(s.moves.size(), 0);
    for (size_t i = 0; i < s.moves.size(); ++i)
      for (int k = 0; k < FEATURES; ++k) odds[i] += w[k] * s.moves[i].f[k];
    const double top = *std::max_element(odds.begin(), odds.end());
    double z = 0;
    for (double o : odds) z += std::exp(o - top);
    sum += odds[s.played] - top - std::log(z);
    first += std::max_element(odds.begin(), odds.end()) - odds.begin() == s.played;
    if (!gradient) continue;
    for (size_t i = 0; i < s.moves.size(); ++i) {
      const double p = std::exp(odds[i] - top) / z - (int(i) == s.played);
      for (int k = 0; k < FEATURES; ++k) (*gradient)[k] += p * s.moves[i].f[k];
    }
  }
  firstShare = double(first) / double(samples.size());
  return sum / double(samples.size());
}

void printOdds(const char* name, const int* codes, int n, const std::vector<double>& w, int at, int size) {
  std::vector<long> table(size_t(size), 0);
  for (int k = 0; k < n; ++k) table[size_t(codes[k])] = std::lround(w[size_t(at + k)] * 1024);
  std::printf("%s = {", name);
  for (int k = 0; k < size; ++k) std::printf("%s%ld", k ? ", " : "", table[size_t(k)]);
  std::printf("};\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::atoi(argv[1]) : 300;
  const double rate = argc > 2 ? std::atof(argv[2]) : 0.05;
  initPatternTables();
  std::vector<Sample> fit, check;
  int games = 0;
  for (std::string line; std::getline(std::cin, line);) {
    std::vector<Sample> s = readGame(line);
    if (s.empty()) continue;
    std::vector<Sample>& to = games++ % HOLD_OUT_EVERY == HOLD_OUT_EVERY - 1 ? check : fit;
    to.insert(to.end(), std::make_move_iterator(s.begin()), std::make_move_iterator(s.end()));
  }
  if (fit.empty() || check.empty()) {
    std::fprintf(stderr, "too few games (%d)\n", games);
    return 1;
  }
  // Start from the positional value alone (the order without statistics
  // before the shape odds), then Adam on the negative log-likelihood.
  std::vector<double> w(FEATURES, 0.0), m(FEATURES, 0.0), v(FEATURES, 0.0), g(FEATURES);
  w[POSITIONAL_SLOT] = 1;
  double share = 0;
  const double before = logLikelihood(check, w, share);
  std::printf("games %d, positions %zu fitted, %zu held out\n", games, fit.size(), check.size());
  std::printf("held out, positional value alone: log-likelihood %.4f, played move first %.3f\n", before, share);
  for (int t = 1; t <= steps; ++t) {
    logLikelihood(fit, w, share, &g);
    for (int k = 0; k < FEATURES; ++k) {
      const double gk = g[k] / double(fit.size());
      m[k] = 0.9 * m[k] + 0.1 * gk;
      v[k] = 0.999 * v[k] + 0.001 * gk * gk;
      w[k] -= rate * (m[k] / (1 - std::pow(0.9, t))) / (std::sqrt(v[k] / (1 - std::pow(0.999, t))) + 1e-9);
    }
  }
  const double after = logLikelihood(check, w, share);
  std::printf("held out, fitted odds:            log-likelihood %.4f, played move first %.3f\n", after, share);
  printOdds("OWN_CODE_ODDS[16]", OWN_CODES, N_OWN_CODES, w, 0, 16);
  printOdds("OPPONENT_CODE_ODDS[16]", OPPONENT_CODES, N_OPP_CODES, w, N_OWN_CODES, 16);
  printOdds("OWN_CLASS_ODDS[CLASS_COUNT]", OWN_CLASSES, N_OWN_CLASSES, w, N_OWN_CODES + N_OPP_CODES, CLASS_COUNT);
  printOdds("OPPONENT_CLASS_ODDS[CLASS_COUNT]", OPPONENT_CLASSES, N_OPP_CLASSES, w,
            N_OWN_CODES + N_OPP_CODES + N_OWN_CLASSES, CLASS_COUNT);
  std::printf("POSITIONAL_ODDS = %ld;\n", std::lround(w[POSITIONAL_SLOT] * 1024));
}
