#!/usr/bin/python3
"""A priori of the two-proportion z test (301) at the ends of the effect's
range that Post hoc takes: p2 = 0 and an h below 0 (p2 below p1, h
turned into p2 = sin^2(asin sqrt(p1) + h/2)). Equal groups of n: the
smallest n whose power reaches the target, by the z test without options
(d = p2 - p1, standard errors sqrt(pbar (1 - pbar) 2/n) under H0 and
sqrt((p1 q1 + p2 q2)/n) under H1), two tails. mpmath at 30 digits. Prints
one line per case: p1, the effect, alpha, target, n, the power at n and at
n - 1."""
import mpmath as mp

mp.mp.dps = 30


def power(p1, p2, n, alpha):
    p1, p2, n = mp.mpf(p1), mp.mpf(p2), mp.mpf(n)
    z = -mp.sqrt(2) * mp.erfinv(2 * (mp.mpf(alpha) / 2) - 1)  # upper alpha/2 quantile
    d = p2 - p1
    pbar = (p1 + p2) / 2
    s0 = mp.sqrt(pbar * (1 - pbar) * 2 / n)
    s1 = mp.sqrt((p1 * (1 - p1) + p2 * (1 - p2)) / n)
    return mp.ncdf((-z * s0 - d) / s1) + 1 - mp.ncdf((z * s0 - d) / s1)


def smallest(p1, p2, alpha, target):
    target = mp.mpf(target)
    n = 1
    while power(p1, p2, n, alpha) < target:
        n *= 2
    lo, hi = n // 2, n
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if power(p1, p2, mid, alpha) >= target:
            hi = mid
        else:
            lo = mid
    return hi


for p1, effect, alpha, target in [("0.3073", "p2=0", "5.467e-05", "0.9249794"),
                                  ("0.5", "h=-0.6", "0.05", "0.95")]:
    kind, value = effect.split("=")
    p2 = mp.mpf(value) if kind == "p2" else mp.sin(mp.asin(mp.sqrt(mp.mpf(p1))) + mp.mpf(value) / 2) ** 2
    n = smallest(p1, p2, alpha, target)
    print(p1, effect, alpha, target, n, mp.nstr(power(p1, p2, n, alpha), 12),
          mp.nstr(power(p1, p2, n - 1, alpha), 12))
