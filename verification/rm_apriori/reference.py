"""A priori totals of the multivariate and repeated-measures F tests.

    /usr/bin/python3 reference.py > cases.tsv

Tests 111 (repeated measures, between factors), 112 (within factors), 113
(within-between interaction), 114 (MANOVA, global effects) and 115 (MANOVA,
special effects), every criterion 100-107, and in 111-113 both settings of
"Use mean correlation in effect size calculation". For each row the answer
is the smallest admissible total N whose power reaches the target, found by
scanning every total upward from the smallest that could be a design, so
that no assumption on how the power grows with N enters. scipy's central
and noncentral F scan the totals where the denominator df is not small;
every power that decides a row or stands in the table, every power at a
small denominator df (where scipy's noncentral F is not reliable) and any
that scipy cannot give is computed in mpmath from the Poisson mixture of
regularised incomplete beta tails, with the central quantile by a root of
the central tail.

The design the criterion sees is (k, h, q): k groups, h hypothesis df, q
responses or transformed measurements.
  111: h = k - 1, q = 1;  112: h = 1, q = m - 1;  113: h = k - 1, q = m - 1
  114: h = k - 1, q = responses;  115: h = predictors, q = responses
With s = min(h, q) and f2 the criterion's squared effect (f^2 in 111-113):
  df1 = h q for all.
  Wilks U:  g = sqrt((h^2 q^2 - 4)/(h^2 + q^2 - 5)) if h q >= 4 else 1,
            df2 = g (N - (q - h + 1)/2 - k) - (h q - 2)/2, scale c = g.
  Hotelling-Lawley T1: df2 = s (N - k - q - 1) + 2, c = s.
  Hotelling-Lawley T2: n = N - k,
            t = (n^2 - (2q + 3) n + q (q + 3)) / ((h + q + 1) n - (q^2 + 2q + h - 1)),
            df2 = (h q + 2) t + 4, c = kappa = (df2 - 2)/(N - k - q - 1).
  Pillai V: df2 = s (N - k - q + s), c = s.
  Muller-Peterson (even ids): lambda = df2 f2;  O'Brien-Shieh (odd): c f2 N.
With the mean-correlation option (111-113), rho the correlation among the m
measurements and F = m/((m - 1) rho + 1) in 111, m/(1 - rho) in 112 and 113:
  Muller-Peterson: lambda = df2 f^2 F.
  O'Brien-Shieh: the effect is first converted to the criterion's own,
            f'^2 = f^2 F / c, and lambda = c f'^2 N = f^2 F N.

A total is admissible when it lies above k, is a multiple of k where the
test's A priori totals are whole groups (111, 112, 114), has a positive
df2, and, for T2, N >= k + q + 2: below that the T2 factor leaves the branch
on which it grows with N (its pole lies at n = (q^2 + 2q + h - 1)/(h + q + 1),
and kappa's denominator N - k - q - 1 is not positive there).

The smallest total that Post hoc, Sensitivity, Criterion, Compromise and
the X-Y plot take is the first total above k with T2's bound and a
positive df2, on no grid: below it the criterion has no F approximation
(T2's kappa is 0/0 at N = k + q + 1, where df2 = 2). It goes with the
power there into totals.tsv (columns as below up to alpha, then that
total and the power at it), written beside this script.

Rows: test, criterion, option (1 set, 0 clear; 0 in 114 and 115), k, m
(measurements; 0 in 114 and 115), predictors (115 only, else 0), responses
(114 and 115, else 0), rho, effect (f in 111-113, f2 in 114 and 115), alpha,
target power, N, power at N, power at the admissible total just below N
(nan when N is the smallest admissible total).
"""
import math
import os
import random
import sys
import warnings

import mpmath as mp
import numpy as np
from scipy.stats import f as fdist, ncf

# Rao's factor and the noncentral F tail are the MANOVA reference's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..',
                                'manova_apriori'))
from reference import noncentral_f_sf, rao  # noqa: E402

mp.mp.dps = 40

CRITERIA = (100, 101, 102, 103, 104, 105, 106, 107)
# Below this denominator df every power is mpmath's.
SMALL_DF2 = 30.0


def design(test, k, m, predictors, responses):
    """(h, q) of the criterion and the grid of the A priori totals."""
    if test == 111:
        return k - 1, 1, k
    if test == 112:
        return 1, m - 1, k
    if test == 113:
        return k - 1, m - 1, 1
    if test == 114:
        return k - 1, responses, k
    return predictors, responses, 1


def df2_and_scale(crit, N, k, h, q):
    s = min(h, q)
    if crit in (100, 101):
        g = rao(h, q)
        return g * (N - ((q - h + 1) / 2.0 + k)) - (h * q - 2) / 2.0, g
    if crit in (102, 103):
        return s * (N - k - q - 1.0) + 2.0, s
    if crit in (104, 105):
        n = N - k
        t = (n * n - (2 * q + 3) * n + q * (q + 3)) / ((h + q + 1) * n - (q * q + 2 * q + h - 1))
        df2 = (h * q + 2) * t + 4.0
        kappa = (df2 - 2.0) / (N - k - q - 1.0) if N - k - q - 1 > 0 else float("nan")
        return df2, kappa
    return s * (N - k - q + s), s


def correlation_factor(test, m, rho):
    return m / ((m - 1) * rho + 1.0) if test == 111 else m / (1.0 - rho)


class Case:
    def __init__(self, test, crit, option, k, m, predictors, responses, rho, effect, alpha,
                 target):
        self.test, self.crit, self.option = test, crit, option
        self.k, self.m, self.predictors, self.responses = k, m, predictors, responses
        self.rho, self.effect, self.alpha, self.target = rho, effect, alpha, target
        self.h, self.q, self.step = design(test, k, m, predictors, responses)
        # f^2 of the repeated-measures tests, f2 itself in MANOVA.
        self.f2 = effect * effect if test <= 113 else effect

    def df_and_lambda(self, N):
        df2, c = df2_and_scale(self.crit, N, self.k, self.h, self.q)
        os_ = self.crit % 2 == 1
        if self.option:
            F = correlation_factor(self.test, self.m, self.rho)
            lam = self.f2 * F * N if os_ else df2 * self.f2 * F
        else:
            lam = c * self.f2 * N if os_ else df2 * self.f2
        return self.h * self.q, df2, lam

    def admissible(self, N, grid=True):
        k, q = self.k, self.q
        if N <= k or (grid and N % self.step):
            return False
        if self.crit in (104, 105) and N < k + q + 2:
            return False
        return self.df_and_lambda(N)[1] > 0

    def exact_power(self, N):
        df1, df2, lam = self.df_and_lambda(N)
        return float(mp_power(df1, df2, lam, self.alpha))


def mp_power(df1, df2, lam, alpha):
    """The central F quantile at 1 - alpha as the root of the central tail
    (a bracket by doubling, then bisection to far below double precision),
    then the noncentral tail beyond it."""
    a, b = mp.mpf(df1) / 2, mp.mpf(df2) / 2
    tail = lambda c: mp.betainc(b, a, 0, mp.mpf(df2) / (df2 + df1 * c), regularized=True) - alpha
    lo, hi = mp.mpf(1), mp.mpf(1)
    while tail(lo) < 0:
        lo /= 2
    while tail(hi) > 0:
        hi *= 2
    for _ in range(160):
        middle = (lo + hi) / 2
        if tail(middle) > 0:
            lo = middle
        else:
            hi = middle
    c = (lo + hi) / 2
    return noncentral_f_sf(c, df1, df2, lam)


def smallest(case):
    """The first admissible total whose power reaches the target, and the
    power at the admissible total before it (nan when there is none)."""
    N = case.k + 1
    below = float("nan")
    chunk = 512
    while N < 200000:
        totals = [n for n in range(N, N + chunk) if case.admissible(n)]
        N += chunk
        if not totals:
            continue
        dfs = np.array([case.df_and_lambda(n) for n in totals])
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            fast = ncf.sf(fdist.isf(case.alpha, dfs[:, 0], dfs[:, 1]), dfs[:, 0], dfs[:, 1],
                          dfs[:, 2])
        for n, (df1, df2, lam), pw in zip(totals, dfs, fast):
            if df2 < SMALL_DF2 or not math.isfinite(pw) or abs(pw - case.target) < 1e-3:
                pw = case.exact_power(n)
            if pw >= case.target:
                return n, case.exact_power(n), below
            below = pw
    raise RuntimeError("no total")


def row(test, crit, option, k, m, predictors, responses, rho, effect, alpha, target):
    case = Case(test, crit, option, k, m, predictors, responses, rho, effect, alpha, target)
    N, pw, below = smallest(case)
    if math.isfinite(below):
        below = case.exact_power(N - case.step)
    # A target within a hair of the power at N or below would make the row
    # depend on the last digits of either side's noncentral F.
    if abs(pw - target) < 1e-6 or abs(below - target) < 1e-6:
        return None
    return (test, crit, option, k, m, predictors, responses, rho, effect, alpha, target, N, pw,
            below)


NAMED = [
    # 113, Pillai V (MP), option clear: N 18, not 19.
    (113, 106, 0, 8, 6, 0, 0, 0.0, 0.998, 0.0059, 0.554),
    # 113, Pillai V (OS), option set: N 7, not 12.
    (113, 107, 1, 5, 4, 0, 0, 0.738, 1.33, 0.00741, 0.729),
    # 113, Wilks U (OS), option set: N 11, not 30.
    (113, 101, 1, 6, 5, 0, 0, 0.882, 0.419, 0.175, 0.937),
    # 112, Wilks U (MP), option set: N 16, where the search refused.
    (112, 100, 1, 8, 4, 0, 0, 0.394, 1.21, 0.175, 0.885),
    # 112, Wilks U (OS), option clear: N 10.
    (112, 101, 0, 5, 2, 0, 0, 0.0, 1.05, 0.0759, 0.527),
    # 111, Pillai V (OS), option set: N 4, below Pillai's closed-form
    # minimum k + q + s + 1 = 5.
    (111, 107, 1, 2, 5, 0, 0, -0.16, 0.7361, 0.1851, 0.421),
]


def draw(rng, test, crit, option, low_end):
    k = rng.randint(1 if test == 112 else 2, 8)
    m = rng.randint(2, 7) if test <= 113 else 0
    predictors = rng.randint(1, 5) if test == 115 else 0
    responses = rng.randint(1, 6) if test >= 114 else 0
    rho = 0.0
    if option:
        low = -0.9 / (m - 1) if test == 111 else -0.8
        rho = round(rng.uniform(max(low, -0.8), 0.9), 3)
    if low_end:
        # Large effects and low targets: the answer lies at the lowest totals.
        effect = math.exp(rng.uniform(math.log(0.5), math.log(2.2)))
        alpha = round(rng.uniform(0.005, 0.25), 4)
        target = round(rng.uniform(alpha + 0.05, 0.95), 3)
    else:
        effect = math.exp(rng.uniform(math.log(0.08), math.log(1.0)))
        alpha = round(rng.uniform(0.005, 0.2), 4)
        target = round(rng.uniform(max(alpha + 0.05, 0.5), 0.99), 3)
    if test >= 114:
        effect = effect * effect
    effect = float("%.4g" % effect)
    return (test, crit, option, k, m, predictors, responses, rho, effect, alpha, target)


def lowest_total(r):
    """The smallest total of a row's design that any analysis type may take
    (whole N, off the A priori grid too), and the power there."""
    case = Case(*r[:11])
    N = case.k + 1
    while not case.admissible(N, grid=False):
        N += 1
    return N, case.exact_power(N)


def main():
    rows = [row(*case) for case in NAMED]
    rng = random.Random(20261212116)
    for test in (111, 112, 113, 114, 115):
        for crit in CRITERIA:
            for option in ((0, 1) if test <= 113 else (0,)):
                count = 4 if test <= 113 else 2
                for i in range(count):
                    while True:
                        r = row(*draw(rng, test, crit, option, i % 2 == 1))
                        if r is not None:
                            rows.append(r)
                            break
    print("# test\tcriterion\toption\tk\tm\tpredictors\tresponses\trho\teffect\talpha\tpower"
          "\tN\tactual\tbelow")
    for r in rows:
        print("\t".join(str(x) if not isinstance(x, float) else "%.15g" % x for x in r))
    # totals.tsv: the same designs with the smallest total every analysis
    # type and the X-Y plot admit, and the Post hoc power there.
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "totals.tsv"), "w") as out:
        out.write("# test\tcriterion\toption\tk\tm\tpredictors\tresponses\trho\teffect\talpha"
                  "\tlowest\tpower\n")
        for r in rows:
            lowest, pw = lowest_total(r)
            fields = list(r[:10]) + [lowest, pw]
            out.write("\t".join(str(x) if not isinstance(x, float) else "%.15g" % x
                                for x in fields) + "\n")


if __name__ == "__main__":
    main()
