#!/usr/bin/python3
"""McNemar's exact A priori: the smallest N whose exact power reaches the
target, with alpha/2 on each side of two tails (balancing 0) or one tail on
the side of the odds ratio.

The exact power of N pairs is that of ../exact_edges/mcnemar_sensitivity.py:
the binomial test on k discordant pairs, its regions decided on scipy's
tails and, within 1e-9 of alpha, in exact fractions, averaged over
K ~ Bin(N, pd). Every N from 1 up is tried in turn (no bisection, which
assumes a power rising with N): the first whose power reaches the target
is the answer. A power within 1e-12 of the target is recomputed in mpmath
at 50 digits (../exact_edges/exact_edges_reference.py), where the floats'
rounding could decide it.

    /usr/bin/python3 apriori_reference.py

writes apriori.tsv beside this script: N, the actual power and actual
alpha there, and the power one N below (which misses the target).
"""
import os
import sys

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "exact_edges"))
import mcnemar_sensitivity as M  # noqa: E402
from exact_edges_reference import ExactMcNemar  # noqa: E402

mp.mp.dps = 50

# (tails, odds ratio, pd, alpha, target power). The first is the case
# reported: 365 shown, 364 reaching the target already; the others showed
# 374, 329, 780, 177, 198 and 1136, where a power within 1e-8 of the target
# below it ended the search at the upper end of its bracket.
CASES = [
    ("Two", "2.366", "0.8212", "0.0198", "0.9999994526"),
    ("Two", "3.275", "0.4558", "0.02024", "0.9999995113"),
    ("Two", "3.101", "0.5371", "0.01462", "0.9999979395"),
    ("Two", "2.999", "0.3339", "0.00122", "0.9999998413"),
    ("One", "4.49", "0.5184", "0.09333", "0.9999998923"),
    ("One", "3.185", "0.7787", "0.02892", "0.9999994712"),
    ("One", "1.986", "0.5184", "0.001459", "0.9999998332"),
]


def power(n, tails, odds, pd, alpha):
    """(power, actual alpha) of N pairs in floats."""
    one = tails == "One"
    model = M.McNemar(n, pd, alpha, one, 0, float(odds) >= 1.0)
    return model.power(float(odds)), model.size


def precise_power(n, tails, odds, pd, alpha):
    """(power, actual alpha) of N pairs in mpmath."""
    one = tails == "One"
    # The model takes the side of the odds ratio: below 1 the lower counts.
    model = ExactMcNemar(n, pd, odds if float(odds) >= 1 else mp.mpf(1) / mp.mpf(odds), one)
    return model.power(mp.mpf(alpha))


def reaches(n, tails, odds, pd, alpha, target):
    p, size = power(n, tails, odds, pd, alpha)
    if abs(p - float(target)) < 1e-12:
        pm, sm = precise_power(n, tails, odds, pd, alpha)
        return pm >= mp.mpf(target), float(pm), float(sm)
    return p >= float(target), p, size


def smallest_n(tails, odds, pd, alpha, target):
    below = None
    n = 1
    while True:
        ok, p, size = reaches(n, tails, odds, pd, alpha, target)
        if ok:
            return n, p, size, below
        below = p
        n += 1


def main():
    rows = ["# test\ttype\tstatus\tinputs\toutputs"]
    for tails, odds, pd, alpha, target in CASES:
        n, p, size, below = smallest_n(tails, odds, pd, alpha, target)
        print(f"{tails} {odds} {pd} {alpha} {target}: N {n} power {p!r} actual alpha {size!r}; "
              f"N - 1 gives {below!r}", flush=True)
        rows.append(f"604\tapriori\t-1\ttails={tails} approx=0 or={odds} alpha={alpha} "
                    f"power={target} pd={pd}\tn={n} actual={p!r} actualalpha={size!r}")
    with open(os.path.join(HERE, "apriori.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
