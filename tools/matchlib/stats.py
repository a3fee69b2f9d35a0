"""Match statistics over game pairs: score, Elo with a 95% error bar, SPRT.

Every opening is played twice with the colours swapped, so the unit of
measure is the pair: its score for engine 1 is 0, 0.5, 1, 1.5 or 2 points,
and `penta` counts the pairs in each of those five bins (the pentanomial
distribution). Pairs cancel most of the opening's bias, so their variance
is the honest one; the statistics below are taken over pairs, with the mean
score per game s = (mean pair score) / 2.

- Elo: 400 * log10(s / (1 - s)) (logistic).
- 95% error bar: s +- 1.96 * sd / sqrt(pairs), with sd the standard deviation
  of the per-game pair score (pair points / 2), mapped through the Elo
  formula; the half width of that interval is printed as "+-".
- Spread over openings: the pairs of one opening are alike (the engines'
  books and searches repeat their lines), so a score can rest on a few
  openings. The error bar that takes the openings as the sample (a
  cluster-robust one: each opening's summed deviation from the mean,
  squared, with the small-sample factor C / (C - 1) for C openings) says
  what another set of openings might give; it is wider than the pair one
  when the score differs from opening to opening.
- SPRT: generalised SPRT over the pentanomial distribution, as fishtest
  computes it: for logistic Elo bounds elo0 < elo1 with expected scores s0,
  s1, LLR = pairs * sum_i f_i * log(p1_i / p0_i), f the observed bin
  frequencies and p0, p1 the most likely distributions with mean score s0
  and s1 (every bin gets a tiny pseudo-count first, so that no bin is
  empty). Accept H1 (engine 1 is stronger by elo1 or more) when
  LLR >= log((1 - beta) / alpha), H0 (stronger by elo0 at most) when
  LLR <= log(beta / (1 - alpha)).
"""
import math

PAIR_POINTS = (0.0, 0.5, 1.0, 1.5, 2.0)
Z95 = 1.959963984540054
PSEUDO_PAIRS = 1e-3


def elo_from_score(score):
    if score <= 0.0:
        return -math.inf
    if score >= 1.0:
        return math.inf
    return -400.0 * math.log10(1.0 / score - 1.0)


def score_from_elo(elo):
    return 1.0 / (1.0 + 10.0 ** (-elo / 400.0))


def pair_moments(penta):
    """(pairs, mean, variance) of the per-game pair score."""
    pairs = sum(penta)
    if pairs == 0:
        return 0, 0.5, 0.0
    mean = sum(n * p / 2 for n, p in zip(penta, PAIR_POINTS)) / pairs
    variance = sum(n * (p / 2 - mean) ** 2 for n, p in zip(penta, PAIR_POINTS)) / pairs
    return pairs, mean, variance


def elo_with_error(penta):
    """(score, elo, error) with error the half width of the 95% interval in
    Elo; error is inf when the interval reaches a 0% or 100% score."""
    pairs, mean, variance = pair_moments(penta)
    if pairs == 0:
        return 0.5, 0.0, math.inf
    if mean in (0.0, 1.0):
        return mean, elo_from_score(mean), math.inf
    margin = Z95 * math.sqrt(variance / pairs)
    low, high = elo_from_score(mean - margin), elo_from_score(mean + margin)
    return mean, elo_from_score(mean) + 0.0, (high - low) / 2


def elo_error_by_opening(groups):
    """(score, elo, error) over game pairs grouped by opening: `groups` holds
    one list of pair points (0 to 2) per opening. The error is the half
    width in Elo of the 95% interval that takes the openings as the sample
    (see above); inf with fewer than two openings or at a 0% or 100% score."""
    groups = [g for g in groups if g]
    scores = [p / 2 for g in groups for p in g]
    if not scores:
        return 0.5, 0.0, math.inf
    n = len(scores)
    mean = sum(scores) / n
    if len(groups) < 2 or mean in (0.0, 1.0):
        return mean, elo_from_score(mean), math.inf
    c = len(groups)
    variance = sum((sum(p / 2 for p in g) - len(g) * mean) ** 2 for g in groups) / n ** 2 * c / (c - 1)
    margin = Z95 * math.sqrt(variance)
    low, high = elo_from_score(mean - margin), elo_from_score(mean + margin)
    return mean, elo_from_score(mean) + 0.0, (high - low) / 2


def sprt_bounds(alpha, beta):
    """(lower, upper) LLR bounds."""
    return math.log(beta / (1 - alpha)), math.log((1 - beta) / alpha)


def _constrained_mle(freqs, values, score):
    """The distribution over `values` nearest to the observed frequencies
    (maximum likelihood) whose mean is `score`: p_i = f_i / (1 + l (v_i - s))
    with l found by bisection. Every f_i must be positive, and
    min(values) < score < max(values)."""
    low = -1.0 / (max(values) - score)
    high = 1.0 / (score - min(values))
    for _ in range(200):
        mid = (low + high) / 2
        g = sum(f * (v - score) / (1 + mid * (v - score)) for f, v in zip(freqs, values))
        if g > 0:
            low = mid
        else:
            high = mid
    lam = (low + high) / 2
    return [f / (1 + lam * (v - score)) for f, v in zip(freqs, values)]


def llr(penta, elo0, elo1):
    """Log-likelihood ratio of H1 (elo1) against H0 (elo0): the pair counts
    (with a pseudo-count of PSEUDO_PAIRS in every bin) under the most likely
    pentanomial distribution of mean score s1, against the one of mean s0."""
    pairs = sum(penta)
    if pairs == 0:
        return 0.0
    counts = [n + PSEUDO_PAIRS for n in penta]
    freqs = [n / sum(counts) for n in counts]
    values = [p / 2 for p in PAIR_POINTS]
    p0 = _constrained_mle(freqs, values, score_from_elo(elo0))
    p1 = _constrained_mle(freqs, values, score_from_elo(elo1))
    return pairs * sum(f * math.log(b / a) for f, a, b in zip(freqs, p0, p1))


def sprt_decision(penta, elo0, elo1, alpha, beta):
    """(llr, decision) with decision "H1", "H0" or None (go on)."""
    value = llr(penta, elo0, elo1)
    lower, upper = sprt_bounds(alpha, beta)
    if value >= upper:
        return value, "H1"
    if value <= lower:
        return value, "H0"
    return value, None
