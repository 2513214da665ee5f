#!/usr/bin/python3
"""Reference rows for the edges of the exact tests' searches, one table per
kind of fault:

  sensitivity_null.tsv   McNemar's exact Sensitivity: the odds ratio on the
                         side of the null the test looks at (OR > 1), never
                         the second root beyond OR 1, its root rounded to
                         the digits the output row shows (every
                         balancing, either tail).
  sensitivity_below_null.tsv The same search started below the null: the
                         root below 1, rounded.
  criterion_floor.tsv    Criterion: the smallest alpha whose exact power
                         reaches the target, seven digits even far below
                         1e-16, and "none" ("no alpha >= 1e-99") where the
                         power at alpha 1e-99 already reaches it: McNemar's
                         exact power and approximation, the binomial test,
                         the unconditional test of equality. The alpha is
                         the smallest the output row can show at or above
                         the jump of the power, and the power is the power
                         there (McNemar; Fisher's test where rounding to the
                         digits shown would fall below the jump).
  compromise_near_one.tsv Compromise where the nearest ratio is met only at
                         alpha 1 (or on the last step below it): the power,
                         actual alpha and ratio shown are those of that alpha.

McNemar's exact power is the average over D ~ Bin(N, pd) discordant pairs of
the binomial test on D trials with p1 = 1/2, p2 = OR/(OR + 1); a tail of no
count within 0..D is empty. One tail rejects X >= u, u the smallest count
with P(X >= u) <= alpha. Two tails (alpha/2 on each side) reject X >= u with
P(X >= u) <= alpha/2 and X <= l with P(X <= l) <= alpha/2: a tail equal to
alpha/2 is rejected on either side. Tails under H0 are sums of C(k, j)/2^k,
exact in integers; the tables below decide every tie exactly.

Fisher's row uses fisher_reference.py (exact rational enumeration of every
2x2 table) from verification/fisher.

Sensitivity: the root of the exact power minus the target on one side of
the null, from mcnemar_sensitivity.py (its regions decided in exact
fractions wherever float tails lie within 1e-9 of alpha), rounded to the
digits shown; every root lies clear of a rounding boundary. Criterion: bisection on log alpha (mpmath, 50
digits) to 1e-13 of alpha for the step where the power first reaches the
target. Compromise: where the ratio beta/actual alpha stays above q at every
alpha up to the largest input, 0.9999999, the answer is that alpha.

Run: /usr/bin/python3 exact_edges_reference.py   (writes the three tables
beside this script)
"""

from fractions import Fraction
import math
import os
import sys

import mpmath as mp
from scipy.stats import binom
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "fisher"))
sys.path.insert(0, os.path.join(HERE, "..", "unconditional"))
sys.path.insert(0, os.path.join(HERE, "..", "exact_tests"))
from binomial_reference import shown_at_least  # noqa: E402
import mcnemar_sensitivity as mcs  # noqa: E402
from fisher_reference import exact as fisher_exact  # noqa: E402
import enumeration_reference as uncond  # noqa: E402
from scipy.stats import norm  # noqa: E402

mp.mp.dps = 50
HEADER = "# test\ttype\tstatus\tinputs\toutputs"


def fmt(x):
    return mp.nstr(mp.mpf(x), 15) if isinstance(x, mp.mpf) else repr(float(x))


def sensitivity_rows():
    """McNemar's exact Sensitivity above the null (the analysis), and below
    it from a start below 1 (the search itself): the odds ratio shown, the
    actual alpha, p12 and p21 at it (mcnemar_sensitivity.py)."""
    rows, below = [], []
    cases = [  # tails, alpha, power, pd, N, balancing
        ("Two", "0.05", 0.8, 0.3, 20000, 0),
        ("Two", "0.05", 0.8, 0.3, 30000, 0),
        ("Two", "0.05", 0.8, 0.3, 100000, 0),
        ("One", "0.136", 0.56, 0.7044, 5443, 0),
        ("One", "0.329747", 0.496045, 0.969298, 238, 0),
        ("Two", "0.05", 0.3, 0.4, 150, 0),
        ("Two", "0.06071", 0.2726, 0.5088, 5163, 0),
        # Few pairs: the power moves in large steps of the regions' counts.
        ("One", "0.05", 0.5, 0.5, 10, 0),
        ("One", "0.2", 0.3, 0.9, 3, 0),
        ("Two", "0.3", 0.6, 0.6, 12, 0),
        ("Two", "0.1", 0.5, 0.25, 30, 0),
        ("One", "0.001408", 0.5283, 0.5764, 23, 0),
        # An odds ratio above 100, shown with seven significant digits.
        ("One", "0.01", 0.93, 0.5, 20, 0),
        # Balancing 1, whose major tail changes sides with the null.
        ("Two", "0.05", 0.8, 0.5, 60, 1),
        ("Two", "0.2", 0.4, 0.7, 15, 1),
        ("One", "0.0004186", 0.5732, 0.1714, 10554, 1),
        # Balancing 2: under p1 = 1/2 the next two counts of the regions,
        # symmetric about k/2, have the same probability at many numbers of
        # pairs, and the upper region takes the tie.
        ("Two", "0.01043", 0.2691, 0.5192, 60, 2),
        ("Two", "0.07444", 0.597, 0.5065, 23, 2),
        ("Two", "0.01863", 0.9879, 0.4634, 116, 2),
    ]
    with_ties = {16, 17, 18}
    mirrored = {0, 3, 7, 12, 13, 14}
    for i, (tails, alpha, target, pd, n, method) in enumerate(cases):
        one = tails == "One"
        inputs = f"tails={tails} approx=0 bal={method} alpha={alpha} power={target} pd={pd} n={n}"
        for above in (True, False) if i in mirrored else (True,):
            # Ties of balancing 2 are decided exactly here, to the upper
            # region; the rows meant to meet them do.
            ties = []
            root, shown, _, size, margin = mcs.sensitivity(n, pd, alpha, target, one, method,
                                                           above, ties=ties)
            assert bool(ties) == (i in with_ties), (inputs, ties)
            assert margin > 1e-10, (inputs, root)
            odds = root
            outputs = (f"or={fmt(float(shown))} actualalpha={fmt(size)} p12={fmt(pd * odds / (odds + 1))} "
                       f"p21={fmt(pd / (odds + 1))}")
            if above:
                rows.append(f"604\tsensitivity\t-1\t{inputs}\t{outputs}")
                continue
            # Two starts below the null: one whose power exceeds the
            # target (the walk goes toward the null), one whose power
            # misses it (away from the null).
            for start in (root / 2, (1 + root) / 2):
                below.append(f"604\tsensitivity\t-1\t{inputs} start={start:.6g}\t{outputs}")
    return rows, below


# ------------------------------------------------------- McNemar, exact tails

class ExactMcNemar:
    """The exact power with H0 tails in integers and H1 tails in mpmath."""

    def __init__(self, n, pd, odds, one):
        self.one = one
        pd = mp.mpf(pd)
        p2 = mp.mpf(odds) / (mp.mpf(odds) + 1)
        self.ks = []
        for k in range(1, n + 1):
            w = mp.binomial(n, k) * pd**k * (1 - pd) ** (n - k)
            if w < mp.mpf("1e-30"):
                continue
            c = [math.comb(k, j) for j in range(k + 1)]
            two = 2**k
            low0 = []  # P(X <= j) * 2^k
            s = 0
            for x in c:
                s += x
                low0.append(s)
            up0 = [two - (low0[j - 1] if j > 0 else 0) for j in range(k + 1)]
            h = [mp.binomial(k, j) * p2**j * (1 - p2) ** (k - j) for j in range(k + 1)]
            low1, s = [], mp.mpf(0)
            for x in h:
                s += x
                low1.append(s)
            up1 = [mp.mpf(0)] * (k + 2)
            s = mp.mpf(0)
            for j in range(k, -1, -1):
                s += h[j]
                up1[j] = s
            self.ks.append((k, w, two, low0, up0, low1, up1))

    def power(self, alpha):
        """(power, size) at alpha, a Fraction or an mpf."""
        pw, al = mp.mpf(0), mp.mpf(0)
        a = alpha if self.one else alpha / 2
        for k, w, two, low0, up0, low1, up1 in self.ks:
            upper = next((j for j in range(k + 1) if up0[j] <= a * two), k + 1)
            lower = -1
            if not self.one:
                lower = max((j for j in range(k + 1) if low0[j] <= a * two), default=-1)
            if lower >= upper:
                reach, size = mp.mpf(1), mp.mpf(1)
            else:
                reach = (up1[upper] if upper <= k else 0) + (low1[lower] if lower >= 0 else 0)
                size = mp.mpf((up0[upper] if upper <= k else 0) + (low0[lower] if lower >= 0 else 0)) / two
            pw += w * reach
            al += w * size
        return pw, al


def smallest_alpha(model, target):
    """The step at which the power first reaches the target, or None when
    alpha 1e-99 already reaches it."""
    lo, hi = mp.log(mp.mpf("1e-99")), mp.mpf(0)
    if model.power(mp.exp(lo))[0] >= target:
        return None
    while hi - lo > mp.mpf("1e-14"):
        mid = (lo + hi) / 2
        if model.power(mp.exp(mid))[0] >= target:
            hi = mid
        else:
            lo = mid
    return mp.exp(hi)


def float_power_at_floor(n, pd, odds, one):
    """Power of McNemar's exact test at alpha 1e-99 for a large N, from
    scipy's log tails (the answer is far from the target either way)."""
    ks = np.arange(1, n + 1)
    w = binom.pmf(ks, n, pd)
    keep = w > 1e-30
    ks, w = ks[keep], w[keep]
    p2 = odds / (odds + 1)
    a = math.log(1e-99 if one else 0.5e-99)
    total = 0.0
    for k, wk in zip(ks, w):
        j = np.arange(k + 1)
        up = binom.logsf(j - 1, k, 0.5)
        ok = np.nonzero(up <= a)[0]
        if len(ok):
            total += wk * binom.sf(ok[0] - 1, k, p2)
        if not one:
            lo = binom.logcdf(j, k, 0.5)
            ok = np.nonzero(lo < a)[0]
            if len(ok):
                total += wk * binom.cdf(ok[-1], k, p2)
    return total


def criterion_rows():
    rows = []
    big = ("Two", 3.434, 0.57, 0.6383, 12810)
    tails, odds, target, pd, n = big
    reach = float_power_at_floor(n, pd, odds, tails == "One")
    assert reach >= target, reach
    rows.append(f"604\tcriterion\tnone\ttails={tails} approx=0 or={odds} power={target} "
                f"pd={pd} n={n}\t")
    # The approximation: the conditional test on ceil(N pd) = 8177 pairs.
    d = math.ceil(n * pd)
    a = math.log(0.5e-99)
    j = np.arange(d + 1)
    u = np.nonzero(binom.logsf(j - 1, d, 0.5) <= a)[0][0]
    reach = binom.sf(u - 1, d, odds / (odds + 1))
    assert reach >= target, reach
    rows.append(f"604\tcriterion\tnone\ttails={tails} approx=1 or={odds} power={target} "
                f"pd={pd} n={n}\t")
    # The binomial test, p1 0.01, p2 0.99, 100 trials: at alpha 1e-99
    # (1e-99/2 on each side, tails in exact fractions) the upper region
    # alone holds power 0.5.
    p1, p2 = Fraction(1, 100), Fraction(99, 100)
    half = Fraction(1, 2 * 10**99)
    tail = lambda p, c: sum(math.comb(100, i) * p**i * (1 - p) ** (100 - i) for i in range(c, 101))
    u = next(c for c in range(101) if tail(p1, c) <= half)
    assert tail(p2, u) >= Fraction(1, 2)
    rows.append("601\tcriterion\tnone\ttails=Two p1=0.01 p2=0.99 power=0.5 n=100\t")
    # The unconditional test of equality (607, z statistic, one tail), 300 +
    # 300, p1 0.95 against 0.05: every outcome (x1, x2) whose statistic has
    # an upper normal tail below 1e-99 is rejected at alpha 1e-99, and those
    # hold more than half the mass under H1 (statistics of
    # ../unconditional/enumeration_reference.py).
    n1 = n2 = 300
    b1, b2 = binom.pmf(np.arange(n1 + 1), n1, 0.95), binom.pmf(np.arange(n2 + 1), n2, 0.05)
    reach = sum(b1[x1] * b2[x2] for x1 in range(n1 + 1) for x2 in range(n2 + 1)
                if b1[x1] * b2[x2] > 1e-30
                and norm.sf(uncond.null_statistic(0, x1, n1, x2, n2, 0)) < 1e-99)
    assert reach >= 0.5, reach
    rows.append("607\tcriterion\tnone\tstat=0 index=0 tails=One p1=0.95 p2=0.05 power=0.5 "
                "n1=300 n2=300\t")
    cases = [  # tails, OR, power, pd, N
        ("Two", 23.4625, 0.712521, 0.790967, 305),
        ("One", 2.85799, 0.139855, 0.910569, 400),
        ("Two", 5.74231, 0.516065, 0.33407, 278),
        ("Two", 40.0, 0.5, 0.9, 200),
    ]
    for tails, odds, target, pd, n in cases:
        model = ExactMcNemar(n, pd, odds, tails == "One")
        a = smallest_alpha(model, mp.mpf(target))
        if a is None:
            rows.append(f"604\tcriterion\tnone\ttails={tails} approx=0 or={odds} power={target} "
                        f"pd={pd} n={n}\t")
            continue
        # The alpha as shown, and the power there.
        shown = shown_at_least(a)
        pw, _ = model.power(mp.mpf(shown.numerator) / shown.denominator)
        assert pw >= target
        rows.append(f"604\tcriterion\t-1\ttails={tails} approx=0 or={odds} power={target} "
                    f"pd={pd} n={n}\talpha={fmt(shown)} actual={fmt(pw)}")
    # Fisher's test where the alpha rounded to the digits shown falls below
    # the jump of the power (5/23 = 0.21739130...): there the power is that
    # of the step below, so the alpha shown is the next value up; where the
    # jump is a value the row shows (a conditional p-value of 1/2 in 2 + 2
    # tables), it is shown itself, since a p-value of alpha is rejected.
    for tails, p1, p2, target, n1, n2, jump in [
        ("One", "0.7263", "0.2593", 0.3091, 2, 2, "0.5"),
        ("One", "0.7787", "0.5697", 0.06724, 2, 21, "0.2173913"),
        ("Two", "0.07942", "0.6114", 0.3138, 2, 45, "0.1415356"),
    ]:
        one = tails == "One"
        below = fisher_exact(n1, n2, p1, p2, str(Fraction(jump) - Fraction(1, 10**12)), one)
        at = fisher_exact(n1, n2, p1, p2, jump, one)
        shown = Fraction(jump) if at[0] >= target else shown_at_least(
            Fraction(jump) + Fraction(1, 10**12))
        pw, size = fisher_exact(n1, n2, p1, p2, str(float(shown)), one)
        assert below[0] < target <= pw
        rows.append(f"606\tcriterion\t-1\ttails={tails} approx=0 p1={p1} p2={p2} power={target} "
                    f"n1={n1} n2={n2}\talpha={fmt(shown)} actualalpha={fmt(size)} actual={fmt(pw)}")
    return rows


# ------------------------------------------------------------- Compromise

def compromise_rows():
    rows = []
    # McNemar's row (two tails, OR 0.5512, q 0.171, N 16, pd 0.2719) held
    # alpha 1, which no user can type back; its ratio is not monotone in
    # alpha (at alpha 0.805 it lies below that at 0.9999999), so the row
    # awaits a search over every step of that power.
    # Fisher, two tails, p1 0.3976, p2 0.319, q 0.227, 20 + 27: from alpha
    # 0.8 up to 1 the tables rejected are the same; their ratio is the
    # smallest there is (the rejected tables only grow with alpha) and
    # still above q: q lies outside every ratio, which a note says (-2).
    p_hi, a_hi = fisher_exact(20, 27, "0.3976", "0.319", "0.9999999", False)
    p_lo, a_lo = fisher_exact(20, 27, "0.3976", "0.319", "0.8", False)
    assert p_hi == p_lo and a_hi == a_lo and (1 - p_hi) / a_hi > 0.227
    rows.append(f"606\tcompromise\t-2\ttails=Two approx=0 p1=0.3976 p2=0.319 q=0.227 n1=20 n2=27\t"
                f"actualalpha={fmt(a_hi)} power={fmt(p_hi)} actualratio={fmt((1 - p_hi) / a_hi)}")
    return rows


def write(name, rows):
    with open(os.path.join(HERE, name), "w") as out:
        out.write(HEADER + "\n")
        for row in rows:
            out.write(row + "\n")


if __name__ == "__main__":
    above, below = sensitivity_rows()
    write("sensitivity_null.tsv", above)
    write("sensitivity_below_null.tsv", below)
    write("criterion_floor.tsv", criterion_rows())
    write("compromise_near_one.tsv", compromise_rows())
