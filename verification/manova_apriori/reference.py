"""A priori totals of the MANOVA tests for every multivariate criterion.

    /usr/bin/python3 reference.py > cases.tsv

For each row the smallest admissible total N whose power reaches the target
is found by scanning every total upward from the smallest that could be a
design. scipy's central and noncentral F scan the totals; every power that
decides a row or stands in the table (and any that scipy cannot give, as at
df2 = 2) is recomputed in mpmath from the Poisson mixture of beta tails.

The criteria, with h the hypothesis df (k - 1 in the global test 114, the
number of predictors in the special test 115), q the responses, s = min(h, q)
and f2 the criterion's squared effect:
  df1 = h q for all.
  Wilks U:  g = sqrt((h^2 q^2 - 4)/(h^2 + q^2 - 5)) if h q >= 4 else 1,
            df2 = g (N - (q - h + 1)/2 - k) - (h q - 2)/2;
            lambda = df2 f2 (Muller-Peterson), g f2 N (O'Brien-Shieh).
  Hotelling-Lawley T1: df2 = s (N - k - q - 1) + 2;
            lambda = df2 f2 (MP), s f2 N (OS).
  Hotelling-Lawley T2: n = N - k,
            c = (n^2 - (2q + 3) n + q (q + 3)) / ((h + q + 1) n - (q^2 + 2q + h - 1)),
            df2 = (h q + 2) c + 4, kappa = (df2 - 2)/(N - k - q - 1);
            lambda = df2 f2 (MP), kappa f2 N (OS).
  Pillai V: df2 = s (N - k - q + s); lambda = df2 f2 (MP), s f2 N (OS).

A total is admissible when it lies above k (a multiple of k in the global
test, whose A priori totals are whole multiples of the groups), its df2 is
positive, and, for T2, N >= k + q + 2: below that the T2 factor c leaves the
branch on which it grows with N (it has a pole at n = (q^2 + 2q + h - 1)/
(h + q + 1) and kappa's denominator N - k - q - 1 is not positive), so the
approximation describes no design there.

Rows: test id, criterion id, k, predictors (0 in 114), responses, f2, alpha,
target power, N, power at N, power at the admissible total just below N
(nan when N is the smallest admissible total).
"""
import math
import random
import warnings

import mpmath as mp
from scipy.stats import f as fdist, ncf

mp.mp.dps = 40

CRITERIA = (100, 101, 102, 103, 104, 105, 106, 107)


def rao(h, q):
    return math.sqrt((h * h * q * q - 4.0) / (h * h + q * q - 5.0)) if h * q >= 4 else 1.0


def df_and_lambda(crit, f2, N, k, h, q):
    s = min(h, q)
    mp = crit % 2 == 0
    if crit in (100, 101):
        g = rao(h, q)
        df2 = g * (N - ((q - h + 1) / 2.0 + k)) - (h * q - 2) / 2.0
        lam = df2 * f2 if mp else g * f2 * N
    elif crit in (102, 103):
        df2 = s * (N - k - q - 1.0) + 2.0
        lam = df2 * f2 if mp else s * f2 * N
    elif crit in (104, 105):
        n = N - k
        c = (n * n - (2 * q + 3) * n + q * (q + 3)) / ((h + q + 1) * n - (q * q + 2 * q + h - 1))
        df2 = (h * q + 2) * c + 4.0
        kappa = (df2 - 2.0) / (N - k - q - 1.0) if N - k - q - 1 > 0 else float("nan")
        lam = df2 * f2 if mp else kappa * f2 * N
    else:
        df2 = s * (N - k - q + s)
        lam = df2 * f2 if mp else s * f2 * N
    return h * q, df2, lam


def admissible(crit, N, k, h, q, step):
    if N <= k or N % step:
        return False
    if crit in (104, 105) and N < k + q + 2:
        return False
    return df_and_lambda(crit, 1.0, N, k, h, q)[1] > 0


def noncentral_f_sf(c, df1, df2, lam):
    """P(F > c) for F(df1, df2, lam): the Poisson mixture of beta tails."""
    a, b = mp.mpf(df2) / 2, mp.mpf(df1) / 2
    y = mp.mpf(df2) / (df2 + df1 * c)
    half = mp.mpf(lam) / 2
    total, j, weight = mp.mpf(0), 0, mp.exp(-half)
    while True:
        term = weight * mp.betainc(a, b + j, 0, y, regularized=True)
        total += term
        if j > half and term < mp.mpf(10) ** -30:
            return total
        j += 1
        weight *= half / j


def exact_power(crit, f2, alpha, N, k, h, q):
    """The power in mpmath: the central F quantile at 1 - alpha by Newton
    on the regularised incomplete beta, then the noncentral tail."""
    df1, df2, lam = df_and_lambda(crit, f2, N, k, h, q)
    a, b = mp.mpf(df1) / 2, mp.mpf(df2) / 2
    start = fdist.isf(alpha, df1, df2)
    tail = lambda c: mp.betainc(b, a, 0, mp.mpf(df2) / (df2 + df1 * c), regularized=True) - alpha
    c = mp.findroot(tail, mp.mpf(start) if math.isfinite(start) and start > 0 else mp.mpf(1))
    return float(noncentral_f_sf(c, df1, df2, lam))


def power_at(crit, f2, alpha, N, k, h, q, target=None):
    """scipy's power to scan; mpmath's where scipy fails or lies near the
    target, so that every decision and every tabled value is mpmath's."""
    df1, df2, lam = df_and_lambda(crit, f2, N, k, h, q)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        fast = float(ncf.sf(fdist.isf(alpha, df1, df2), df1, df2, lam))
    if target is None or not math.isfinite(fast) or abs(fast - target) < 1e-3:
        return exact_power(crit, f2, alpha, N, k, h, q)
    return fast


def smallest(crit, f2, alpha, target, k, h, q, step):
    N = k + 1
    below = float("nan")
    while True:
        if admissible(crit, N, k, h, q, step):
            pw = power_at(crit, f2, alpha, N, k, h, q, target)
            if pw >= target:
                return N, exact_power(crit, f2, alpha, N, k, h, q), below
            below = pw
        N += 1
        if N > 100000:
            raise RuntimeError("no total")


def row(test, crit, k, m, q, f2, alpha, target):
    h = k - 1 if test == 114 else m
    step = k if test == 114 else 1
    N, pw, below = smallest(crit, f2, alpha, target, k, h, q, step)
    if math.isfinite(below):
        below = exact_power(crit, f2, alpha, N - step, k, h, q) if admissible(
            crit, N - step, k, h, q, step) else below
    # A target within a hair of the power at N or below would make the row
    # depend on the last digits of either side's noncentral F.
    if abs(pw - target) < 1e-6 or abs(below - target) < 1e-6:
        return None
    return (test, crit, k, m if test == 115 else 0, q, f2, alpha, target, N, pw, below)


def main():
    rows = []
    # The cases of the report: the special test with Wilks U.
    named = [(115, 101, 5, 1, 2, 0.692, 0.183, 0.612), (115, 100, 5, 1, 2, 0.692, 0.183, 0.612),
             (115, 101, 9, 2, 2, 0.328, 0.031, 0.583), (115, 100, 9, 2, 2, 2.332, 0.144, 0.785)]
    for case in named:
        rows.append(row(*case))
    rng = random.Random(20261212)
    # Random designs of every criterion in both tests, and designs drawn so
    # that the answer lies at the lowest totals (large effects, low targets).
    for test in (114, 115):
        for crit in CRITERIA:
            for lowEnd in (False, False, False, True, True, True):
                while True:
                    k = rng.randint(2, 10)
                    m = rng.randint(1, 5)
                    q = rng.randint(1, 6)
                    if lowEnd:
                        f2 = math.exp(rng.uniform(math.log(0.3), math.log(5.0)))
                        alpha = round(rng.uniform(0.01, 0.25), 3)
                        target = round(rng.uniform(alpha + 0.05, 0.8), 3)
                    else:
                        f2 = math.exp(rng.uniform(math.log(0.01), math.log(2.0)))
                        alpha = round(rng.uniform(0.005, 0.2), 3)
                        target = round(rng.uniform(max(alpha + 0.05, 0.5), 0.99), 3)
                    f2 = float("%.4g" % f2)
                    r = row(test, crit, k, m, q, f2, alpha, target)
                    if r is not None:
                        rows.append(r)
                        break
    # Wilks U in the special test with many groups and few predictors and
    # responses: the criterion's closed-form minimum (h + 1)(q + 1) lies at or
    # below the total where df2 turns positive.
    for crit in (100, 101):
        for _ in range(6):
            while True:
                k = rng.randint(4, 10)
                m = rng.randint(1, 2)
                q = rng.randint(1, 3)
                f2 = float("%.4g" % math.exp(rng.uniform(math.log(0.3), math.log(5.0))))
                alpha = round(rng.uniform(0.01, 0.25), 3)
                target = round(rng.uniform(alpha + 0.05, 0.8), 3)
                r = row(115, crit, k, m, q, f2, alpha, target)
                if r is not None:
                    rows.append(r)
                    break
    print("# test\tcriterion\tk\tpredictors\tresponses\tf2\talpha\tpower\tN\tactual\tbelow")
    for r in rows:
        print("\t".join(str(x) if not isinstance(x, float) else "%.15g" % x for x in r))


if __name__ == "__main__":
    main()
