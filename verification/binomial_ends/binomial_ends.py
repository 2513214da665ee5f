#!/usr/bin/python3
"""The binomial tests at the ends of p0, and the bounds their refusals name.

A tail that no count fits within its share of alpha is empty (size 0): a
region of the count at the end of the range would exceed alpha. Every
probability below is an exact sum of binomial terms (fractions.Fraction)
where N is small, and scipy's incomplete beta in doubles where N is near
2^31; the regions follow the rules of ../exact_tests/
binomial_reference.py (alpha/2 on each side, or balancing 2), with "at
most" comparisons. The minimum of the power over alpha under balancing is
taken over every alpha at which a region can change: the tails F(l),
S(u), twice each, and the sums F(l) + S(u), each cut and the middle of
each pair of neighbouring cuts.

Run: /usr/bin/python3 binomial_ends.py > binomial_ends.txt
(also writes binomial_ends.tsv beside it: test id, analysis type, status,
inputs, outputs as key=value pairs; status "none" for a refusal whose
"largest" is the bound it names)
"""
from fractions import Fraction
import math
import os
import sys

import mpmath as mp
from scipy import special

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "exact_tests"))
import binomial_reference as br  # noqa: E402

mp.mp.dps = 40


def half_each_side(n, p1, a):
    """(L, U, size): X <= L or X >= U, each tail within a/2; -1 or n + 1
    where no count fits."""
    a = Fraction(a)
    L = -1
    while L + 1 <= n and br.F(n, p1, L + 1) <= a / 2:
        L += 1
    U = n + 1
    while U - 1 >= 0 and br.S(n, p1, U - 1) <= a / 2:
        U -= 1
    return L, U, br.F(n, p1, L) + br.S(n, p1, U)


def first_n(p1, p2, alpha, target, limit=200):
    """The smallest N whose two-tailed power reaches the target."""
    for n in range(1, limit):
        L, U, size = half_each_side(n, p1, alpha)
        pw = br.F(n, p2, L) + br.S(n, p2, U)
        if pw >= Fraction(target):
            return n, L, U, size, pw
    return None


def show(name, value):
    print(f"{name}: {mp.nstr(mp.mpf(value.numerator) / value.denominator if isinstance(value, Fraction) else value, 12)}")


ROWS = []


def row(test_id, kind, status, inputs, outputs):
    def text(v):
        if isinstance(v, Fraction):
            v = float(v)
        return repr(v) if isinstance(v, float) else str(v)
    ROWS.append(f"{test_id}\t{kind}\t{status}\t{inputs}\t"
                + " ".join(f"{k}={text(v)}" for k, v in outputs))


def main():
    print("# 602, two tails, p0 1e-07, N 100, alpha 0.05: the region and the")
    print("# Sensitivity root at power 0.95 (1 - (1 - p2)^100 = 0.95)")
    L, U, size = half_each_side(100, "1e-07", "0.05")
    print(f"lower {L} upper {U}")
    show("actual alpha", size)
    p2 = 1 - mp.mpf("0.05") ** (mp.mpf(1) / 100)
    show("g", p2 - mp.mpf("1e-07"))
    row(602, "sensitivity", -1, "tails=Two p0=1e-07 alpha=0.05 n=100 power=0.95",
        [("lower", L), ("upper", U), ("actualalpha", size), ("g", float(p2 - mp.mpf("1e-07")))])

    print("# A priori, two tails, alpha 0.05, power 0.95: the first N")
    for label, p1, p2 in [("601 p1 0.999999 p2 0.8", "0.999999", "0.8"),
                          ("601 p1 1e-06 p2 0.8", "1e-06", "0.8"),
                          ("602 p0 0 g 0.3", "0", "0.3")]:
        n, L, U, size, pw = first_n(p1, p2, "0.05", "0.95")
        print(f"{label}: N {n} lower {L} upper {U}")
        show("  actual alpha", size)
        show("  power", pw)
        if label.startswith("601"):
            inputs = f"tails=Two p1={p1} p2={p2} alpha=0.05 power=0.95"
        else:
            inputs = f"tails=Two p0={p1} g=0.3 alpha=0.05 power=0.95"
        row(int(label[:3]), "apriori", -1, inputs,
            [("N", n), ("lower", L), ("upper", U), ("actualalpha", size), ("actual", pw)])

    print("# 601 Post hoc, two tails, p1 0.999999, p2 0.8, alpha 0.05, N 14")
    L, U, size = half_each_side(14, "0.999999", "0.05")
    print(f"lower {L} upper {U}")
    show("actual alpha", size)
    row(601, "posthoc", -1, "tails=Two p1=0.999999 p2=0.8 alpha=0.05 n=14",
        [("lower", L), ("upper", U), ("actualalpha", size),
         ("power", br.F(14, "0.8", L) + br.S(14, "0.8", U))])

    print("# 602 two tails, p0 0.9, N 2, alpha 0.05: Sensitivity's side p2 > p0")
    L, U, size = half_each_side(2, "0.9", "0.05")
    print(f"lower {L} upper {U} (the power P(X <= {L}) falls as p2 rises)")
    show("largest power on the side (at p0)", size)
    row(602, "sensitivity", "none", "tails=Two p0=0.9 alpha=0.05 n=2 power=0.95",
        [("largest", size)])

    print("# 601 one tail, p1 0.255, p2 0.137, N 1137: power at alpha 1e-07")
    n = 1137
    s = -1
    while br.F(n, "0.255", s + 1) <= Fraction("1e-07"):
        s += 1
    show("power", br.F(n, "0.137", s))

    print("# 601 two tails, balancing 2, p1 0.2917, p2 0.591397, N 189: the least")
    print("# power over alpha in [1e-07, 0.9999999]")
    n, p1, p2 = 189, "0.2917", "0.591397"
    t = br.Test(p1, p2, False, 2)
    lo, hi = Fraction("1e-07"), Fraction("0.9999999")
    cuts = set()
    for k in range(-1, n + 2):
        for tail in (br.F(n, p1, k), br.S(n, p1, k)):
            cuts.update({tail, 2 * tail})
    lowers = [br.F(n, p1, k) for k in range(-1, n + 1)]
    uppers = [br.S(n, p1, k) for k in range(0, n + 2)]
    for f in lowers:
        if f > hi:
            break
        for s_ in uppers:
            if f + s_ <= hi:
                cuts.add(f + s_)
    cuts = sorted(c for c in cuts if lo <= c <= hi)
    cuts = [lo] + cuts + [hi]
    points = set(cuts)
    for a, b in zip(cuts, cuts[1:]):
        points.add((a + b) / 2)
    least, at = None, None
    for a in sorted(points):
        if not (lo <= a <= hi):
            continue
        L, U, _ = br.two_sided_counts(t, a, n, True)
        pw = br.F(n, p2, L) + br.S(n, p2, U)
        if least is None or pw < least:
            least, at = pw, a
    show("least power", least)
    show("  at alpha", at)
    L, U, _ = br.two_sided_counts(t, Fraction("1e-07"), n, True)
    show("power at 1e-07", br.F(n, p2, L) + br.S(n, p2, U))

    print("# 601 two tails, p1 0.2214, p2 0.22140278167076283, alpha 0.04945:")
    print("# the largest power of the totals near 2147483646 (the teeth are")
    print("# some 1/p1 apart)")
    p1, p2, a = 0.2214, 0.22140278167076283, 0.04945

    # Doubles (scipy's incomplete beta) at N near 2^31: the tails near
    # alpha/2 keep some 14 digits, far more than the six a refusal names.
    def cdf(n, p, k):
        if k < 0:
            return 0.0
        if k >= n:
            return 1.0
        return float(special.bdtr(k, n, float(p)))

    def sf(n, p, k):  # P(X >= k)
        if k <= 0:
            return 1.0
        if k > n:
            return 0.0
        return float(special.bdtrc(k - 1, n, float(p)))

    def two_tailed(n):
        m, sd = n * p1, math.sqrt(n * p1 * (1 - p1))
        L = int(m - 1.96 * sd) - 50
        while cdf(n, p1, L + 1) <= a / 2:
            L += 1
        while cdf(n, p1, L) > a / 2:
            L -= 1
        U = int(m + 1.96 * sd) + 50
        while sf(n, p1, U - 1) <= a / 2:
            U -= 1
        while sf(n, p1, U) > a / 2:
            U += 1
        return cdf(n, p2, L) + sf(n, p2, U)

    top = 2147483646
    at_top = two_tailed(top)
    largest = max(two_tailed(n) for n in range(top - 15, top + 1))
    print(f"power at {top}: {at_top:.10g}; largest over the last 16 N: {largest:.10g}")
    row(601, "apriori", "none",
        "tails=Two p1=0.2214 p2=0.22140278167076283 alpha=0.04945 power=0.968886",
        [("largest", largest)])

    print("# 604 approximation, one tail, OR 1.295, pd 1e-06, alpha 1e-06: the")
    print("# pairs of the largest total and the largest power of the pairs up to it")
    d_top = math.ceil(2147483646 * 1e-6)
    q2 = 1.295 / 2.295
    best = 0.0
    for d in range(1, d_top + 1):
        U = d + 1
        while sf(d, 0.5, U - 1) <= 1e-06:
            U -= 1
        best = max(best, sf(d, q2, U))
        if d == d_top:
            at_d = sf(d, q2, U)
    print(f"pairs {d_top}: power {at_d:.10g}; largest over all: {best:.10g}")
    row(604, "apriori", "none", "tails=One approx=1 or=1.295 pd=1e-06 alpha=1e-06 power=0.947",
        [("largest", best)])
    with open(os.path.join(HERE, "binomial_ends.tsv"), "w") as out:
        out.write("# test\ttype\tstatus\tinputs\toutputs\n")
        out.write("# written by binomial_ends.py\n")
        out.write("\n".join(ROWS) + "\n")


if __name__ == "__main__":
    main()
