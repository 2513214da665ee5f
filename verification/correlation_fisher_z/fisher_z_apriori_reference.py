#!/usr/bin/python3
"""Smallest total N of the correlation test (bivariate normal model) with
Fisher's z, A priori, over random designs near the smallest sample sizes.

From N = 4 on, Fisher's z of r is taken as normal with mean
atanh(rho1) - atanh(rho0) and sd 1/sqrt(N - 3) (scipy.stats.norm); the
critical values are the normal quantiles of alpha (one tail, on the side of
rho1) or alpha/2 (two tails). At N = 3, the smallest admissible total, z
has no variance and the test keeps the exact distribution of r, whose
density (mpmath, 40 digits) is
    f(r) = Gamma(2) (1 - rho^2) (1 - r^2)^(-1/2)
           / (sqrt(2 pi) Gamma(5/2) (1 - rho r)^(3/2))
           * 2F1(1/2, 1/2; 5/2; (1 + rho r)/2),
integrated in theta with r = sin(theta), where the integrand is smooth.

The power need not grow from N = 3 to N = 4 or 5, so the answer is found
by checking every whole N from 3 upward: the first whose power reaches
the target. Designs whose power at that N or at any N below it lies
within 1e-7 of the target are left out (the table would then test
rounding, not the search).

Writes fisher_z_apriori.tsv beside this script in the format of the
other reference tables (inputs as the main window takes them, "approx=1"
the Fisher z option). Run: /usr/bin/python3 fisher_z_apriori_reference.py
(some half an hour: the exact tails at N = 3 are integrals in 40 digits).
"""

import math
import os
import random

import mpmath as mp
from scipy import stats

mp.mp.dps = 40


# ------------------------------------------------------- N = 3, exact r

def density_theta(theta, rho):
    """Density of r = sin(theta) at N = 3, times dr/dtheta = cos(theta)."""
    r = mp.sin(theta)
    k = ((1 - rho**2) / (mp.sqrt(2 * mp.pi) * mp.gamma(mp.mpf(5) / 2)
                         * (1 - rho * r) ** (mp.mpf(3) / 2)))
    return k * mp.hyp2f1(0.5, 0.5, 2.5, (1 + rho * r) / 2)


def cdf3(x, rho):
    rho = mp.mpf(rho)
    t = mp.asin(mp.mpf(x))
    return mp.quad(lambda u: density_theta(u, rho), [-mp.pi / 2, t])


def sf3(x, rho):
    rho = mp.mpf(rho)
    t = mp.asin(mp.mpf(x))
    return mp.quad(lambda u: density_theta(u, rho), [t, mp.pi / 2])


def quantile3(p, rho):
    """x with P(r <= x) = p at N = 3, by bisection in theta."""
    lo, hi = -mp.pi / 2, mp.pi / 2
    for _ in range(200):
        mid = (lo + hi) / 2
        if cdf3(mp.sin(mid), rho) < p:
            lo = mid
        else:
            hi = mid
        if hi - lo < mp.mpf(10) ** -22:
            break
    return mp.sin((lo + hi) / 2)


def upper_quantile3(p, rho):
    """x with P(r > x) = p at N = 3."""
    return -quantile3(p, -mp.mpf(rho))


def power3(rho1, rho0, alpha, two):
    if two:
        lo = quantile3(mp.mpf(alpha) / 2, rho0)
        hi = upper_quantile3(mp.mpf(alpha) / 2, rho0)
        return cdf3(lo, rho1) + sf3(hi, rho1)
    if rho1 < rho0:
        return cdf3(quantile3(alpha, rho0), rho1)
    return sf3(upper_quantile3(alpha, rho0), rho1)


# ---------------------------------------------------- N >= 4, Fisher's z

def z_power(rho1, rho0, n, alpha, two):
    shift = (math.atanh(rho1) - math.atanh(rho0)) * math.sqrt(n - 3)
    if two:
        c = stats.norm.isf(alpha / 2)
        return stats.norm.cdf(-c - shift) + stats.norm.sf(c - shift)
    c = stats.norm.isf(alpha)
    if rho1 < rho0:
        return stats.norm.cdf(-c - shift)
    return stats.norm.sf(c - shift)


def smallest_n(rho1, rho0, alpha, power, two, limit=100000):
    """(N, power at N, closest miss below N) checking every N from 3."""
    p = float(power3(rho1, rho0, alpha, two))
    closest = abs(p - power)
    if p >= power:
        return 3, p, closest
    for n in range(4, limit):
        p = z_power(rho1, rho0, n, alpha, two)
        closest = min(closest, abs(p - power))
        if p >= power:
            return n, p, closest
    return None, None, None


def g(x):
    return repr(float(x))


def main():
    rng = random.Random(11605)
    rows = []
    # The two designs of the report first (one tail).
    designs = [(False, -0.46, 0.138, 0.5, 0.809), (False, -0.457, 0.443, 0.2, 0.731)]
    while len(designs) < 300:
        two = rng.random() < 0.5
        rho0 = round(rng.uniform(-0.9, 0.9), 3)
        rho1 = round(rng.uniform(-0.95, 0.95), 3)
        if abs(math.atanh(rho1) - math.atanh(rho0)) < 0.4:
            continue
        alpha = round(10 ** rng.uniform(-3, math.log10(0.6)), 4)
        power = round(rng.uniform(0.2, 0.99), 3)
        if power <= alpha:
            continue
        designs.append((two, rho1, rho0, alpha, power))
    for two, rho1, rho0, alpha, power in designs:
        n, p, closest = smallest_n(rho1, rho0, alpha, power, two)
        if n is None or closest < 1e-7:
            continue
        tails = "Two" if two else "One"
        inputs = (f"tails={tails} approx=1 rho1={rho1} alpha={alpha} power={power} "
                  f"rho0={rho0}")
        rows.append(f"605\tapriori\t-1\t{inputs}\tN={n}.0 actual={g(p)}")
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "fisher_z_apriori.tsv"), "w") as out:
        out.write("# test\ttype\tstatus\tinputs\toutputs\n")
        out.write("# written by fisher_z_apriori_reference.py: the smallest N whose "
                  "power reaches the target, every N from 3 checked\n")
        for r in rows:
            out.write(r + "\n")
    print(len(rows), "rows")


if __name__ == "__main__":
    main()
