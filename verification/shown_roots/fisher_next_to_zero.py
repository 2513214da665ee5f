#!/usr/bin/python3
"""Fisher's exact test, Sensitivity with one tail, p1 <= p2, next to p1 = 0:
groups 94 / 94, p2 0.1509, alpha 9.498e-06, target power 0.3418291. The
power is largest at p1 = 0 (0.34182918...) and falls by some 2e-8 over the
first 1e-8 of p1, so the root lies a few 1e-9 from 0, where the row shows
six significant digits.

The rejected tables come from the conditional test's one-tailed rule
decided in rational arithmetic (verification/fisher/fisher_reference.py,
Design); the power is the sum over them of the binomial masses, evaluated
in mpmath at 50 digits, and its root in p1 found by bisection to 1e-30.
Prints the actual alpha, the power at p1 = 0 and the root.
Run: /usr/bin/python3 fisher_next_to_zero.py
"""
import math
import os
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fisher"))
from fisher_reference import Design  # noqa: E402

mp.mp.dps = 50
N1 = N2 = 94
P2 = mp.mpf("0.1509")
TARGET = mp.mpf("0.3418291")

design = Design(N1, N2, "9.498e-06", True, False)
rejected = [(x1, x2) for x1 in range(N1 + 1) for x2 in range(N2 + 1) if design.rejects(x1, x2)]


def masses(n, p):
    return [math.comb(n, k) * p**k * (1 - p) ** (n - k) for k in range(n + 1)]


B2 = masses(N2, P2)


def power(p1):
    b1 = masses(N1, mp.mpf(p1))
    return mp.fsum(b1[x1] * B2[x2] for x1, x2 in rejected)


def main():
    print("actual alpha", mp.nstr(power(P2), 15))
    print("power at p1 = 0", mp.nstr(power(0), 15))
    lo, hi = mp.mpf(0), mp.mpf("1e-8")
    assert power(lo) >= TARGET > power(hi)
    while hi - lo > mp.mpf("1e-30"):
        mid = (lo + hi) / 2
        if power(mid) >= TARGET:
            lo = mid
        else:
            hi = mid
    print("root p1", mp.nstr(lo, 15))


if __name__ == "__main__":
    main()
