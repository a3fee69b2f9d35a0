// Fits the shape odds of movegen/shape_order.h to the moves played in games:
// for one stage of the move picker (quiet, threat or defence moves), a
// softmax over that stage's moves in every position, whose log-odds are a
// weighted sum of the square's shape (the mover's and the opponent's line
// codes and classes on it, its positional value).
//
//   tavlik-policy quiet|threat|defence [STEPS [RATE]]
//
// Input on standard input, one game a line, as tavlik-tune reads it
// (tools/tune/games.py). A position is a sample when the move played is one
// of the stage's moves there (quiet and threat moves: the side to move need
// not defend; defence moves: it must); every fifth game is held out. Output:
// the mean log-likelihood and the share of positions whose played move ranks
// first, before (the positional value alone) and after, and the fitted odds
// as they stand in the header (1/1024 log units).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "board/patterns.h"
#include "board/position.h"
#include "movegen/generators.h"
#include "threats/assess.h"
#include "game_line.h"

using namespace tavlik;

namespace {

constexpr int HOLD_OUT_EVERY = 5;

// One fitted weight: a class of the mover or the opponent (one-hot), the
// count of its directions whose line code lies in [low, high] for the mover
// or the opponent, or the positional value / 1024.
struct Feature {
  enum Kind { OWN_CLASS, OPPONENT_CLASS, OWN_CODES, OPPONENT_CODES, POSITIONAL } kind;
  int low = 0, high = 0;
};

// What each stage's table was fitted with.
std::vector<Feature> featuresOfStage(const std::string& stage) {
  std::vector<Feature> f;
  const auto classes = [&](Feature::Kind kind, int low, int high) {
    for (int k = low; k <= high; ++k) f.push_back({kind, k, k});
  };
  const auto codes = [&](Feature::Kind kind, std::initializer_list<int> list) {
    for (int c : list) f.push_back({kind, c, c});
  };
  if (stage == "quiet") {
    codes(Feature::OWN_CODES, {CODE_CLOSED_THREE, CODE_DOUBLE_CLOSED_THREE});
    codes(Feature::OPPONENT_CODES, {CODE_CLOSED_THREE, CODE_DOUBLE_CLOSED_THREE, CODE_SPLIT_THREE,
                                    CODE_STRAIGHT_THREE, CODE_FOUR, CODE_FOUR_THREE_LINE});
    classes(Feature::OWN_CLASS, CLASS_THREE_TWO, CLASS_THREE_TWO);
    classes(Feature::OPPONENT_CLASS, CLASS_THREE_TWO, CLASS_FOUR_THREE);
    f.push_back({Feature::POSITIONAL});
  } else if (stage == "threat") {
    classes(Feature::OWN_CLASS, CLASS_THREE, CLASS_FIVE_POINT);
    classes(Feature::OPPONENT_CLASS, CLASS_THREE_TWO, CLASS_FIVE_POINT);
    codes(Feature::OWN_CODES, {CODE_CLOSED_THREE, CODE_SPLIT_THREE, CODE_STRAIGHT_THREE, CODE_FOUR,
                               CODE_FOUR_THREE_LINE});
    f.push_back({Feature::OPPONENT_CODES, CODE_SPLIT_THREE, CODE_FIVE_ON_BOARD});
  } else if (stage == "defence") {
    classes(Feature::OWN_CLASS, CLASS_NONE, CLASS_FIVE_POINT);
    classes(Feature::OPPONENT_CLASS, CLASS_NONE, CLASS_FIVE_POINT);
    for (Feature::Kind kind : {Feature::OWN_CODES, Feature::OPPONENT_CODES})
      codes(kind, {CODE_CLOSED_THREE, CODE_SPLIT_THREE, CODE_STRAIGHT_THREE, CODE_FOUR, CODE_FOUR_THREE_LINE,
                   CODE_OPEN_FOUR});
    f.push_back({Feature::POSITIONAL});
  }
  return f;
}

struct Sample {
  std::vector<std::vector<float>> moves;  // feature values of each candidate
  int played;
};

std::vector<float> valuesOf(const std::vector<Feature>& features, const Position& pos, Square s) {
  const Colour us = pos.sideToMove(), them = opponent(us);
  std::vector<float> v;
  for (const Feature& f : features) {
    float x = 0;
    switch (f.kind) {
      case Feature::OWN_CLASS: x = pos.squareClass(s, us) == f.low; break;
      case Feature::OPPONENT_CLASS: x = pos.squareClass(s, them) == f.low; break;
      case Feature::OWN_CODES:
      case Feature::OPPONENT_CODES:
        for (int d = 0; d < DIRECTIONS; ++d) {
          const int code = codeOf(pos.entry(s, d), f.kind == Feature::OWN_CODES ? us : them);
          x += code >= f.low && code <= f.high;
        }
        break;
      case Feature::POSITIONAL: x = float(pos.positional(s)) / 1024; break;
    }
    v.push_back(x);
  }
  return v;
}

// The samples of one game line; none when the line is no game.
std::vector<Sample> readGame(const std::string& line, const std::string& stage, const std::vector<Feature>& features) {
  static MoveEntry buffer[MAX_GENERATED_MOVES];
  const std::optional<GameLine> parsed = parseGameLine(line);
  if (!parsed) return {};
  const std::vector<Square>& moves = parsed->moves;
  const int openingStones = parsed->openingStones;
  Position pos(GAME_BOARD_SIZE, GAME_BOARD_SIZE);
  pos.reset(Colour::X);
  std::vector<Sample> samples;
  for (size_t i = 0; i < moves.size(); ++i) {
    const bool defend = mustDefend(pos);
    if (int(i) >= openingStones && defend == (stage == "defence")) {
      MoveEntry* end = stage == "quiet"    ? generateQuiets(pos, buffer)
                       : stage == "threat" ? generateThreats(pos, buffer)
                                           : generateDefences(pos, buffer);
      Sample sample{{}, -1};
      std::vector<Square> seen;
      for (MoveEntry* e = buffer; e != end; ++e) {
        const Square s = squareOf(e->move);
        if (std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
        seen.push_back(s);
        if (s == moves[i]) sample.played = int(sample.moves.size());
        sample.moves.push_back(valuesOf(features, pos, s));
      }
      if (sample.played >= 0 && sample.moves.size() > 1) samples.push_back(std::move(sample));
    }
    if (!playStone(pos, moves[i])) return {};
  }
  return samples;
}

// Mean log-likelihood of the played moves and the share ranked first; the
// gradient of the negative log-likelihood when asked.
double logLikelihood(const std::vector<Sample>& samples, const std::vector<double>& w, double& firstShare,
                     std::vector<double>* gradient = nullptr) {
  const size_t n = w.size();
  double sum = 0;
  int first = 0;
  if (gradient) std::fill(gradient->begin(), gradient->end(), 0.0);
  std::vector<double> odds;
  for (const Sample& s : samples) {
    odds.assign(s.moves.size(), 0);
    for (size_t i = 0; i < s.moves.size(); ++i)
      for (size_t k = 0; k < n; ++k) odds[i] += w[k] * s.moves[i][k];
    const double top = *std::max_element(odds.begin(), odds.end());
    double z = 0;
    for (double o : odds) z += std::exp(o - top);
    sum += odds[size_t(s.played)] - top - std::log(z);
    first += std::max_element(odds.begin(), odds.end()) - odds.begin() == s.played;
    if (!gradient) continue;
    for (size_t i = 0; i < s.moves.size(); ++i) {
      const double p = std::exp(odds[i] - top) / z - (int(i) == s.played);
      for (size_t k = 0; k < n; ++k) (*gradient)[k] += p * s.moves[i][k];
    }
  }
  firstShare = double(first) / double(samples.size());
  return sum / double(samples.size());
}

// The fitted weights as the header's ShapeOdds fields.
void printOdds(const std::vector<Feature>& features, const std::vector<double>& w) {
  long ownClass[CLASS_COUNT] = {}, opponentClass[CLASS_COUNT] = {}, ownCode[16] = {}, opponentCode[16] = {};
  long positional = 0;
  for (size_t k = 0; k < features.size(); ++k) {
    const Feature& f = features[k];
    const long odds = std::lround(w[k] * 1024);
    for (int c = f.low; c <= f.high; ++c) {
      if (f.kind == Feature::OWN_CLASS) ownClass[c] = odds;
      if (f.kind == Feature::OPPONENT_CLASS) opponentClass[c] = odds;
      if (f.kind == Feature::OWN_CODES) ownCode[c] = odds;
      if (f.kind == Feature::OPPONENT_CODES) opponentCode[c] = odds;
    }
    if (f.kind == Feature::POSITIONAL) positional = odds;
  }
  const auto row = [](const char* name, const long* v, int count) {
    std::printf("    {");
    for (int k = 0; k < count; ++k) std::printf("%s%ld", k ? ", " : "", v[k]);
    std::printf("},  // %s\n", name);
  };
  std::printf("{\n");
  row("own class", ownClass, CLASS_COUNT);
  row("opponent class", opponentClass, CLASS_COUNT);
  row("own code", ownCode, 16);
  row("opponent code", opponentCode, 16);
  std::printf("    %ld,  // positional\n}\n", positional);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string stage = argc > 1 ? argv[1] : "";
  const std::vector<Feature> features = featuresOfStage(stage);
  if (features.empty()) {
    std::fprintf(stderr, "usage: tavlik-policy quiet|threat|defence [STEPS [RATE]]\n");
    return 2;
  }
  const int steps = argc > 2 ? std::atoi(argv[2]) : 300;
  const double rate = argc > 3 ? std::atof(argv[3]) : 0.05;
  initPatternTables();
  std::vector<Sample> fit, check;
  int games = 0;
  for (std::string line; std::getline(std::cin, line);) {
    std::vector<Sample> s = readGame(line, stage, features);
    if (s.empty()) continue;
    std::vector<Sample>& to = games++ % HOLD_OUT_EVERY == HOLD_OUT_EVERY - 1 ? check : fit;
    to.insert(to.end(), std::make_move_iterator(s.begin()), std::make_move_iterator(s.end()));
  }
  if (fit.empty() || check.empty()) {
    std::fprintf(stderr, "too few games (%d)\n", games);
    return 1;
  }
  // Adam on the negative log-likelihood from zero weights; the positional
  // value alone (none for a stage without a positional weight) is the
  // baseline the fit is reported against.
  const size_t n = features.size();
  std::vector<double> w(n, 0.0), m(n, 0.0), v(n, 0.0), g(n);
  std::vector<double> positionalOnly(n, 0.0);
  for (size_t k = 0; k < n; ++k)
    if (features[k].kind == Feature::POSITIONAL) positionalOnly[k] = 1;
  double share = 0;
  const double before = logLikelihood(check, positionalOnly, share);
  std::printf("%s moves: games %d, positions %zu fitted, %zu held out\n", stage.c_str(), games, fit.size(),
              check.size());
  std::printf("held out, positional value alone: log-likelihood %.4f, played move first %.3f\n", before, share);
  for (int t = 1; t <= steps; ++t) {
    logLikelihood(fit, w, share, &g);
    for (size_t k = 0; k < n; ++k) {
      const double gk = g[k] / double(fit.size());
      m[k] = 0.9 * m[k] + 0.1 * gk;
      v[k] = 0.999 * v[k] + 0.001 * gk * gk;
      w[k] -= rate * (m[k] / (1 - std::pow(0.9, t))) / (std::sqrt(v[k] / (1 - std::pow(0.999, t))) + 1e-9);
    }
  }
  const double after = logLikelihood(check, w, share);
  std::printf("held out, fitted odds:            log-likelihood %.4f, played move first %.3f\n", after, share);
  printOdds(features, w);
}
