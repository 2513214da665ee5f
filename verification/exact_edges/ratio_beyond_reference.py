#!/usr/bin/python3
"""Compromise where q lies outside every ratio beta/actual alpha a design
shows at an alpha from 1e-99 to 0.9999999: the answer is the nearest step
(the largest ratio, that of the smallest region that rejects anything,
where q lies above them all; the ratio at the largest alpha where q lies
below them all), with the note that q lies outside (status -2). One row
each end for the exact tests of the family, every probability by exact
enumeration:

  601  the binomial test (../exact_tests/binomial_reference.py, fractions):
       counts held within 0..N, so that below some alpha every alpha
       rejects the outermost counts; one tail and two.
  604  McNemar's approximation: the binomial test on ceil(N pd) pairs,
       counts held within them, which rejects the same counts at every
       alpha here.
  606  Fisher's test (../fisher/fisher_reference.py, every table in
       fractions): the smallest region by bisection over alpha on its
       size, the tables rejected growing with alpha.
  607, 608  the unconditional tests (../unconditional, every outcome: the
       alpha at which each enters the region, scipy's binomial masses).

McNemar's exact test has its rows in ../mcnemar_exact/compromise.tsv.
For the binomial tests every step is visited: the regions change only at
alphas of the forms F(l), 2 F(l), S(u), 2 S(u) and F(l) + S(u), and each
such alpha and one just above it are tried.

    /usr/bin/python3 ratio_beyond_reference.py

writes ratio_beyond.tsv beside this script.
"""
from fractions import Fraction
import math
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "exact_tests"))
sys.path.insert(0, os.path.join(HERE, "..", "fisher"))
sys.path.insert(0, os.path.join(HERE, "..", "exact_search_compare"))
sys.path.insert(0, os.path.join(HERE, "..", "unconditional"))
import binomial_reference as br  # noqa: E402
import compromise_nearest as cn  # noqa: E402
import fisher_reference as fr  # noqa: E402
import verify_uncond_compromise as v  # noqa: E402

FLOOR = Fraction(1, 10**99)
LARGEST = Fraction(9999999, 10**7)
HEADER = "# test\ttype\tstatus\tinputs\toutputs"


def binomial_steps(t, n):
    """(lower, upper, actual alpha, power, ratio) of every step."""
    cuts = {FLOOR, LARGEST}
    for k in range(-1, n + 2):
        f, s = br.F(n, t.p1, k), br.S(n, t.p1, k)
        cuts.update((f, 2 * f, s, 2 * s))
        for u in range(k + 1, n + 1):
            cuts.add(f + br.S(n, t.p1, u))
    steps = []
    for c in sorted(cuts):
        for a in (c, c * (1 + Fraction(1, 10**12))):
            if FLOOR <= a <= LARGEST:
                c1, c2, act, pw = br.power(t, a, n)
                if act > 0:
                    steps.append((min(c1, c2), max(c1, c2), act, pw, (1 - pw) / act))
    return steps


def binomial_row(test_id, inputs, t, n, q):
    steps = binomial_steps(t, n)
    ratios = [s[4] for s in steps]
    q = Fraction(q)
    assert q < min(ratios) or q > max(ratios), inputs
    lo, up, act, pw, r = min(steps, key=lambda s: abs(s[4] - q))
    return (f"{test_id}\tcompromise\t-2\t{inputs}\tlower={lo} upper={up} power={float(pw)!r} "
            f"actualratio={float(r)!r}")


def fisher_row(n1, n2, p1, p2, q):
    """q above every ratio: the ratio of the smallest region, which holds
    from the smallest alpha with a positive size up."""
    def size(a):
        return fr.exact(n1, n2, p1, p2, a, False)[1]

    lo, hi = FLOOR, LARGEST
    assert size(lo) == 0 and size(hi) > 0
    while hi - lo > hi / 10**12:
        mid = (lo + hi) / 2
        if size(mid) > 0:
            hi = mid
        else:
            lo = mid
    d = fr.Design(n1, n2, hi, False, Fraction(p1) > Fraction(p2))
    pw = d.sum_over_rejected(Fraction(p1), Fraction(p2))
    act = d.sum_over_rejected(Fraction(p2), Fraction(p2))
    r = (1 - pw) / act
    assert Fraction(q) > r
    return (f"606\tcompromise\t-2\ttails=Two p1={p1} p2={p2} q={q} n1={n1} n2={n2}\t"
            f"actualalpha={float(act)!r} power={float(pw)!r} actualratio={float(r)!r}")


def uncond_row(kind, code, tails, p1, p0, p2, q, n1, n2):
    fields, inputs = cn.design(kind, code, tails, p1, p0, p2, q, n1, n2)
    bounds, upper, power, size, beta = v.steps(kind, code, fields)
    ratio = np.where(size > 0, beta / np.where(size > 0, size, 1), np.inf)
    shown = [j for j in range(len(bounds))
             if np.isfinite(ratio[j]) and v.shown_above(bounds[j]) <= min(upper[j], v.LARGEST)]
    assert q < min(ratio[j] for j in shown) or q > max(ratio[j] for j in shown), inputs
    best = min(shown, key=lambda j: abs(ratio[j] - q))
    test = "607" if kind == "null" else "608"
    return (f"{test}\tcompromise\t-2\t{inputs}\tactualalpha={size[best]!r} "
            f"power={power[best]!r} actualratio={ratio[best]!r}")


def main():
    rows = [HEADER]
    one = br.Test("0.5", "0.6", True, 0)
    two = br.Test("0.5", "0.6", False, 0)
    for q in ("0.01", "100"):
        rows.append(binomial_row(601, f"tails=One p2=0.6 q={q} n=5 p1=0.5", one, 5, q))
    rows.append(binomial_row(601, "tails=Two p2=0.6 q=100 n=5 p1=0.5", two, 5, "100"))
    # McNemar's approximation: OR 2, pd 0.5, N 6 gives 3 discordant pairs,
    # p2 = 2/3; both tails held within 0..3 reject X = 0 and X = 3 at every
    # alpha.
    pairs = br.Test("0.5", str(Fraction(2, 3)), False, 0)
    for q in ("0.01", "100"):
        rows.append(binomial_row(604, f"tails=Two approx=1 or=2 q={q} pd=0.5 n=6", pairs, 3, q))
    rows.append(fisher_row(2, 3, "0.9", "0.2", "100"))
    # Two tails never reject one subject against two at equal outcomes.
    rows.append(uncond_row("null", 0, "Two", 0.6, None, 0.3, 0.01, 1, 2))
    rows.append(uncond_row("null", 0, "Two", 0.6, None, 0.3, 100, 1, 2))
    rows.append(uncond_row("offset", 0, "Two", 0.8, 0.45, 0.4, 0.01, 1, 2))
    for row in rows[1:]:
        print(row, flush=True)
    with open(os.path.join(HERE, "ratio_beyond.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
