#!/usr/bin/python3
"""Reference values of the unconditional exact tests (607, 608) for cases
the catalogue round trip met at other seeds: searches that refused where
an answer exists, and refusals that are true. Writes round_trip_cases.tsv
beside this script.

Criterion, true refusals: every outcome (x1, x2) is enumerated, its
statistic computed from its definition (../unconditional: the statistics of
the test of equality and of the test with an offset), the critical value of
alpha = 1e-99 taken from scipy's inverse survival functions (the quantile at
1 - 1e-99 rounds to 1), and the power summed over the rejected outcomes in
exact fractions of the binomial masses. Where it reaches the target, no
alpha from 1e-99 up is the smallest that does: outcomes whose statistic is
+-1e30 (no spread within either group) or lies far beyond every critical
value hold the power there at every alpha.

A priori: the exact power of each total's split (n1 = round(k/(r + 1)),
n2 = round(r n1), both above 1) by the same enumeration in floating point
(math.fsum of scipy's binomial masses), from the smallest total up: the
first total that reaches the target. The large-sample N of these designs
lies hundreds of totals below it.

Sensitivity with the large-sample power of the test with an offset, two
tails: the spread under H0 is not the spread under H1 at p0, so the power
at p0 is not alpha and may start above the target. The root nearest p0:
the side sampled outwards from p0 (distances from 1e-12 of the side, then
20000 even steps), the first sign change of power - target bracketed and
solved by brentq; the measure shown is p1 - p2. Where no p1 of the side
reaches the target (the Gart and Nam power is alpha at p0), the row is a
refusal naming the largest power sampled.

Run: /usr/bin/python3 round_trip_reference.py   (about a minute)
"""

from fractions import Fraction
import math
import os
import sys
import warnings

import numpy as np
from scipy import optimize, stats

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "unconditional"))
import offset_reference as offset  # noqa: E402
import uncond_reference as null  # noqa: E402

warnings.filterwarnings("ignore")
FLOOR = 1e-99
HEADER = "# test\ttype\tstatus\tinputs\toutputs"


def grid_607(code, n1, n2, side):
    x1, x2 = np.meshgrid(np.arange(n1 + 1), np.arange(n2 + 1), indexing="ij")
    if code in (1, 3):
        return null.corrected(code, x1, x2, n1, n2, side)
    return null.statistic(code, x1, x2, n1, n2)


def grid_608_pooled(n1, n2, delta):
    """Code 0 of the test with an offset, vectorised: the difference less
    the offset over the pooled spread, 0 without spread."""
    x1, x2 = np.meshgrid(np.arange(n1 + 1), np.arange(n2 + 1), indexing="ij")
    N = n1 + n2
    d = x1 / n1 - x2 / n2 - delta
    pbar = (x1 + x2) / N
    sd = np.sqrt((1 / n1 + 1 / n2) * pbar * (1 - pbar))
    with np.errstate(divide="ignore", invalid="ignore"):
        v = np.where(sd > 0, d / np.where(sd > 0, sd, 1.0), 0.0)
    return v


def critical(code, alpha, tails, N):
    tail = alpha / tails
    if code == 6:
        return stats.t.isf(tail, N - 2)
    if code == 5:
        return stats.chi2.isf(2 * tail, 1)
    return stats.norm.isf(tail)


def rejected(code, t, c, side, n1, n2):
    if code == 5:
        x1, x2 = np.meshgrid(np.arange(n1 + 1), np.arange(n2 + 1), indexing="ij")
        up = x1 / n1 - x2 / n2
        upper, lower = (t > c) & (up > 0), (t > c) & (up < 0)
    else:
        upper, lower = t > c, t < -c
    # No statistic lies near enough to c for its rounding to matter.
    finite = np.abs(t[np.abs(t) < 1e29])
    assert not np.any(np.abs(finite - c) <= 1e-9 * c), "a statistic at the critical value"
    return {0: upper, 1: lower, 2: upper | lower}[side]


def side_of(one_tailed, p1, p0):
    return (1 if p1 <= p0 else 0) if one_tailed else 2


def fraction_power(reject, p1, p2, n1, n2):
    q1, q2 = Fraction(p1), Fraction(p2)
    m1 = [math.comb(n1, k) * q1**k * (1 - q1)**(n1 - k) for k in range(n1 + 1)]
    m2 = [math.comb(n2, k) * q2**k * (1 - q2)**(n2 - k) for k in range(n2 + 1)]
    return sum(m1[a] * m2[b] for a, b in zip(*np.nonzero(reject)))


def float_power(reject, p1, p2, n1, n2):
    w = np.outer(stats.binom.pmf(np.arange(n1 + 1), n1, p1),
                 stats.binom.pmf(np.arange(n2 + 1), n2, p2))
    return math.fsum(w[reject])


def statistic(test, code, n1, n2, side, delta):
    if test == 607:
        return grid_607(code, n1, n2, side)
    assert code == 0
    return grid_608_pooled(n1, n2, delta)


def power(test, code, p1, p2, delta, n1, n2, alpha, one_tailed, exact=False):
    side = side_of(one_tailed, p1, p2 + delta)
    t = statistic(test, code, n1, n2, side, delta)
    c = critical(code, alpha, 1 if one_tailed else 2, n1 + n2)
    reject = rejected(code, t, c, side, n1, n2)
    return (fraction_power if exact else float_power)(reject, p1, p2, n1, n2)


# ------------------------------------------------------------- Criterion

CRITERIA = [
    # test, code, tails, p1, p1 under H0, p2, n1, n2, target
    (607, 6, 1, "0.2258", None, "0.9499", 8, 4, "0.1050840"),
    (607, 6, 1, "0.3081", None, "0.9787", 12, 3, "0.0112841"),
    (607, 3, 2, "0.511", None, "0.9902", 4, 4, "0.0549701"),
    (608, 0, 2, "0.008338", "0.977", "0.0159", 103, 311, "0.9971115"),
]


def criterion_rows():
    rows = []
    for test, code, tails, p1, h0, p2, n1, n2, target in CRITERIA:
        delta = float(h0) - float(p2) if h0 else 0.0
        pw = power(test, code, float(p1), float(p2), delta, n1, n2, FLOOR, tails == 1, True)
        print(f"{test} code {code} {n1}/{n2}: power at 1e-99 {float(pw)!r}, target {target}")
        assert pw >= Fraction(target)
        inputs = f"code={code};tails={tails};p1={p1};p1h0={h0};p2={p2};n1={n1};n2={n2};" \
                 f"power={target}"
        rows.append(f"{test}\t3\tnone\t{inputs}\tpower_at_1e-99={float(pw)!r}")
    return rows


# -------------------------------------------------------------- A priori

APRIORIS = [
    # test, code, tails, p1, p1 under H0, p2, alpha, target, allocation
    (607, 5, 1, None, None, "0.6866", "4.522e-05", "0.0871029", 6 / 395, "13.85"),
    (607, 2, 1, "0.04767", None, "0.02027", "0.01192", "0.0327884", 328 / 70, None),
    (608, 0, 2, "0.008338", "0.977", "0.0159", "0.2", "0.9971115", 311 / 103, None),
]


def split(k, r):
    n1 = math.floor(k / (r + 1) + 0.5)
    return n1, math.floor(n1 * r + 0.5)


def apriori_rows():
    rows = []
    for test, code, tails, p1, h0, p2, alpha, target, r, odds in APRIORIS:
        q2 = float(p2)
        q1 = float(p1) if p1 else q2 * float(odds) / ((float(odds) - 1) * q2 + 1)
        delta = float(h0) - q2 if h0 else 0.0
        seen = set()
        for k in range(3, 100000):
            n1, n2 = split(k, r)
            if n1 <= 1 or n2 <= 1 or (n1, n2) in seen:
                continue
            seen.add((n1, n2))
            pw = power(test, code, q1, q2, delta, n1, n2, float(alpha), tails == 1)
            if pw >= float(target):
                break
        print(f"{test} code {code} A priori: N {n1 + n2} ({n1}/{n2}), power {pw!r}")
        inputs = f"code={code};tails={tails};p1={q1!r};p1h0={h0};p2={p2};alpha={alpha};" \
                 f"power={target};r={r!r}"
        rows.append(f"{test}\t0\tdone\t{inputs}\tn1={n1};n2={n2};total={n1 + n2};power={pw!r}")
    return rows


# ----------------------------------------------------------- Sensitivity

SENSITIVITIES = [
    # code, difference under H0, p2, n1, n2, alpha, target, upward
    (9, "0.3921", "0.3214", 12, 21, "3.208e-06", "0.7821899", False),
    (1, "0.4846", "0.4763", 33, 5, "0.01996", "0.0272971", False),
    (0, "0.5449", "0.003443", 3, 42, "4.545e-06", "0.0496920", True),
]


def sensitivity_rows():
    rows = []
    for code, h0, p2, n1, n2, alpha, target, upward in SENSITIVITIES:
        q2 = float(p2)
        delta = float(h0)
        p0 = q2 + delta
        # The ends of the side a user can type.
        extreme = 0.999999 if upward else 1e-6

        def f(x):
            return offset.large_sample(code, x, q2, delta, n1, n2, float(alpha), False) - \
                float(target)

        xs = [p0 + (extreme - p0) * 10.0**-k for k in range(12, 0, -1)]
        xs += list(p0 + (extreme - p0) * np.arange(1, 20001) / 20000)
        vs = [f(x) for x in xs]
        inputs = f"code={code};tails=2;diffh0={h0};p2={p2};n1={n1};n2={n2};alpha={alpha};" \
                 f"power={target};upward={int(upward)}"
        i = next((i for i in range(1, len(xs)) if (vs[i] >= 0) != (vs[i - 1] >= 0)), None)
        if i is None:
            # No p1 of the side reaches the target: refused, naming the
            # largest power (the Gart and Nam power is alpha at p0).
            largest = max(vs) + float(target)
            print(f"608 code {code} Sensitivity: refused, largest power {largest!r}")
            rows.append(f"608\t1\tnone\t{inputs}\tlargest={largest!r}")
            continue
        root = optimize.brentq(f, xs[i - 1], xs[i], xtol=1e-15, rtol=1e-15)
        print(f"608 code {code} Sensitivity: p1 {root!r}, p1 - p2 {root - q2!r}, "
              f"power at p0+ {f(xs[0]) + float(target)!r}")
        rows.append(f"608\t1\tdone\t{inputs}\tp1={root!r};diffh1={root - q2!r}")
    return rows


def main():
    rows = [HEADER] + criterion_rows() + apriori_rows() + sensitivity_rows()
    with open(os.path.join(HERE, "round_trip_cases.tsv"), "w") as out:
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
