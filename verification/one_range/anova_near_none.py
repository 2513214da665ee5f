#!/usr/bin/env python3
"""One-way ANOVA, 2 groups, N 2,000,000, alpha 0.05: the effect f whose
power is 0.0500001, below 1e-6 (lambda = f^2 N, df 1 and N - 2), at 30
digits (mpmath): the noncentral F tail as its Poisson mixture of central
ones. R's pf with ncp loses these digits next to no effect."""
from mpmath import mp, mpf, betainc, findroot, exp, factorial, sqrt, nstr

mp.dps = 30
N, k = 2000000, 2
d1, d2 = k - 1, N - k


def sf_central(x, a, b):
    return betainc(mpf(a) / 2, mpf(b) / 2, a * x / (a * x + b), 1, regularized=True)


c = findroot(lambda x: sf_central(x, d1, d2) - mpf("0.05"), 3)


def power(f):
    lam = mpf(f) ** 2 * N
    return sum(exp(-lam / 2) * (lam / 2) ** j / factorial(j) * sf_central(c * d1 / (d1 + 2 * j), d1 + 2 * j, d2)
               for j in range(40))


lo, hi = mpf("1e-9"), mpf("1e-5")
for _ in range(200):
    mid = sqrt(lo * hi)
    if power(mid) < mpf("0.0500001"):
        lo = mid
    else:
        hi = mid
print("101 root f:", nstr(mid, 12))
