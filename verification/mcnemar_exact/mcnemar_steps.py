"""Every step of McNemar's exact power as a function of alpha, one tail or two,
under each balancing rule: the regions of the conditional binomial test on
k discordant pairs (../exact_edges/mcnemar_sensitivity.py, ties decided in
exact fractions), averaged over K ~ Bin(N, pd).

Each rule compares only tails of H0 under p = 1/2, and sums of one lower
and one upper tail, with alpha or alpha/2, so the regions of k pairs stay
the same between two consecutive values of the forms F(l), 2 F(l), S(u),
2 S(u) and F(l) + S(u) (F the lower tail, S the upper one). The regions of
each k are taken at every such value and in the middle of every gap
between two of them; the values where they change, over all k <= N, cut
[1e-99, 0.9999999] into pieces (a cut itself, or an open gap) on which the
regions of every k, and so the power and the actual alpha, stay the same.

The exact power and size of an alpha are sums of fractions: the weights
C(N, k) pd^k (1 - pd)^(N - k) with pd an exact decimal, and the binomial
tails of each k under 1/2 and under p2 = OR/(OR + 1).
"""
from fractions import Fraction
import math
import os
import sys

import numpy as np
from scipy.stats import binom

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "exact_edges"))
import mcnemar_sensitivity as M  # noqa: E402

FLOOR = Fraction(1, 10**99)
LARGEST = Fraction(9999999, 10**7)


def regions_at(k, alpha, method, major_upper, one=False):
    """(l, u) of k pairs at an exact alpha."""
    try:
        return M.regions(M.FloatTails(k), float(alpha), one, method, major_upper)
    except M.Near:
        return M.regions(M.ExactTails(k), alpha, one, method, major_upper)


_changes = {}


def changes(k, method, major_upper, one=False):
    """[(cut, region at the cut, region of the gap above it)], ascending,
    the cuts where the regions of k pairs change, and the region below the
    first."""
    key = (k, method, major_upper, one)
    if key in _changes:
        return _changes[key]
    t = M.ExactTails(k)
    cuts = set()
    for j in range(-1, k + 2):
        f, s = t.lo(j), t.up(j)
        cuts.update((f, 2 * f, s, 2 * s))
    for lo in range(0, k + 1):
        for up in range(lo + 1, k + 1):
            cuts.add(t.lo(lo) + t.up(up))
    cuts = sorted(c for c in cuts if 0 < c < 1)
    below = regions_at(k, cuts[0] / 2, method, major_upper, one)
    out = []
    prev = below
    for i, c in enumerate(cuts):
        at = regions_at(k, c, method, major_upper, one)
        nxt = cuts[i + 1] if i + 1 < len(cuts) else Fraction(1)
        gap = regions_at(k, (c + nxt) / 2, method, major_upper, one)
        if at != prev or gap != prev:
            out.append((c, at, gap))
        prev = gap
    _changes[key] = (below, out)
    return _changes[key]


def unit(x):
    return M.unit(x)


def shown_near(text, value):
    """Whether the text an output row shows is `value` to its digits."""
    x = Fraction(text)
    return abs(x - Fraction(value)) <= unit(abs(x)) * Fraction(51, 100)


def shown_at_least(x):
    return M.shown_at_least(x)


def next_shown(x):
    s = shown_at_least(x)
    return s if s > x else shown_at_least(x + unit(x) / 2)


class Steps:
    """The pieces of [FLOOR, LARGEST] for N pairs, each with the regions of
    every k, and the shown alpha each holds (the smallest), for one rule,
    one major side and one or two tails."""

    def __init__(self, n, method, major_upper, one=False):
        self.n = n
        self.ks = list(range(1, n + 1))
        state = {}
        events = []
        for k in self.ks:
            below, ch = changes(k, method, major_upper, one)
            state[k] = below
            for c, at, gap in ch:
                events.append((c, k, at, gap))
        events.sort(key=lambda e: e[0])
        # pieces: (shown alpha, {k: region}) for each piece holding one;
        # points[i]: whether piece i is a single alpha (a cut whose regions
        # differ from those on both sides of it).
        self.pieces = []
        self.points = []
        current = dict(state)
        lower = Fraction(0)
        i = 0
        while True:
            upper = events[i][0] if i < len(events) else Fraction(1)
            # the gap (lower, upper)
            x = max(FLOOR, next_shown(lower) if lower > 0 else FLOOR)
            if x < upper and x <= LARGEST:
                self.pieces.append((x, dict(current)))
                self.points.append(False)
            if i >= len(events) or upper > LARGEST:
                break
            # the cut `upper` and the gap above it
            j = i
            point = dict(current)
            while j < len(events) and events[j][0] == upper:
                _, k, at, gap = events[j]
                point[k] = at
                current[k] = gap
                j += 1
            if upper >= FLOOR and shown_at_least(upper) == upper:
                self.pieces.append((upper, point))
                self.points.append(True)
            lower = upper
            i = j

    def ratios(self, odds, pd):
        """Float (ratio, size, power) of every piece."""
        if not hasattr(self, "_l"):
            self._l = np.array([[reg[k][0] for k in self.ks] for _, reg in self.pieces])
            self._u = np.array([[reg[k][1] for k in self.ks] for _, reg in self.pieces])
        ks = np.array(self.ks)[None, :]
        l, u = self._l, self._u
        p2 = odds / (odds + 1.0)
        w = binom.pmf(np.array(self.ks), self.n, pd)
        s = np.where(l >= 0, binom.cdf(l, ks, 0.5), 0.0) + np.where(u <= ks, binom.sf(u - 1, ks, 0.5), 0.0)
        b = np.maximum(binom.cdf(u - 1, ks, p2) - np.where(l >= 0, binom.cdf(l, ks, p2), 0.0), 0.0)
        size = s @ w
        beta = b @ w + binom.pmf(0, self.n, pd)
        return [(bt / sz if sz > 0 else math.inf, sz, 1.0 - bt) for sz, bt in zip(size, beta)]


def exact(n, odds, pd, alpha, method, one=False):
    """(power, size, beta) at an exact alpha, in fractions; beta over the
    accepted counts, K = 0 accepting everything."""
    odds, pd, alpha = Fraction(odds), Fraction(pd), Fraction(alpha)
    p2 = odds / (odds + 1)
    power = size = beta = Fraction(0)
    for k in range(0, n + 1):
        w = math.comb(n, k) * pd**k * (1 - pd) ** (n - k)
        if k == 0:
            beta += w
            continue
        l, u = regions_at(k, alpha, method, odds >= 1, one)
        t = M.ExactTails(k)
        size += w * (t.lo(l) + t.up(u))
        reach = Fraction(0)
        for j in range(0, k + 1):
            if j <= l or j >= u:
                reach += math.comb(k, j) * p2**j * (1 - p2) ** (k - j)
        power += w * reach
        beta += w * (1 - reach)
    return power, size, beta
