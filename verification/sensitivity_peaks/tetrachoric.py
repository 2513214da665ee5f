#!/usr/bin/python3
"""Sensitivity of the tetrachoric correlation test (exact method) where the
power rises and falls again towards rho = -1: the largest power of the side
and the root nearest to rho0 below it.

Case: two tails, rho H1 <= rho H0, alpha 2.6e-05, N 43, rho0 -0.523,
P(X = 1) 0.762, P(Y = 1) 0.91, power 0.9969273.

The test as in ../z_correlations/tetrachoric_test_reference.py, in mpmath at
50 digits: the four cells of the dichotomised standard bivariate normal, the
standard error of r by the delta method under the multinomial covariance of
the cells, and the power of the two-tailed z test of (r - rho0) / se0 whose
spread under H1 is se1 / se0.

The gradient of r in the cells is that of the implicit equation
G(p, r) = Phi2(h(p), k(p); r) - p00 / s = 0 (s the sum of the cells, h and k
the normal quantiles of the two margins of the first category), at r = rho:
dr/dp_i = -(dG/dp_i) / phi2(h, k; rho), with dPhi2/dh = phi(h) Phi((k - rho h)
/ sqrt(1 - rho^2)) and likewise for k. Where rho is moderate it is checked
against central differences of r recomputed from perturbed cells by the
conditional integral of ../tetrachoric/reference.py (stop on disagreement).
The largest power by a grid of 200 points and a golden-section search, the
root by bisection between rho0 and it.

    /usr/bin/python3 tetrachoric.py > tetrachoric.tsv
"""
import os
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tetrachoric"))
from reference import conditional, delta_gradient, quantile  # noqa: E402

mp.mp.dps = 50
RHO0, PX, PY, ALPHA, N = mp.mpf("-0.523"), mp.mpf("0.762"), mp.mpf("0.91"), mp.mpf("2.6e-5"), 43
TARGET = mp.mpf("0.9969273")


H, K = quantile(1 - PX), quantile(1 - PY)


def cells(rho):
    # p[0] X = 0, Y = 0; p[1] X = 0, Y = 1; p[2] X = 1, Y = 0; p[3] X = 1, Y = 1
    p = conditional(H, K, rho)
    return [p, (1 - PX) - p, (1 - PY) - p, PX + PY - 1 + p]


def se(rho):
    p = cells(rho)
    g = delta_gradient(p, rho)
    var = sum(g[i] * g[j] * ((p[i] if i == j else 0) - p[i] * p[j])
              for i in range(4) for j in range(4))
    return mp.sqrt(var / N)


def r_of(p):
    s = sum(p)
    h, k = quantile((p[0] + p[1]) / s), quantile((p[0] + p[2]) / s)
    lo, hi = mp.mpf(-1) + mp.mpf(10) ** -30, mp.mpf(1) - mp.mpf(10) ** -30
    for _ in range(110):
        mid = (lo + hi) / 2
        if conditional(h, k, mid) < p[0] / s:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def check_gradient(rho):
    p = cells(rho)
    eps = mp.mpf("1e-15")
    for i, g in enumerate(delta_gradient(p, rho)):
        up, dn = list(p), list(p)
        up[i] += eps
        dn[i] -= eps
        numeric = (r_of(up) - r_of(dn)) / (2 * eps)
        if abs(numeric - g) > mp.mpf("1e-8") * abs(g):
            raise SystemExit("gradient %d at rho %s: %s vs %s" % (i, rho, numeric, g))


SE0 = se(RHO0)


def power(rho1):
    z = quantile(1 - ALPHA / 2)
    m = (rho1 - RHO0) / SE0
    s = se(rho1) / SE0
    return (1 - mp.ncdf((z - m) / s)) + mp.ncdf((-z - m) / s)


def golden_max(f, a, c, steps=120):
    g = (3 - mp.sqrt(5)) / 2
    b = a + g * (c - a)
    fb = f(b)
    for _ in range(steps):
        right = abs(c - b) > abs(b - a)
        x = b + g * (c - b) if right else b - g * (b - a)
        fx = f(x)
        if fx > fb:
            if right:
                a = b
            else:
                c = b
            b, fb = x, fx
        elif right:
            c = x
        else:
            a = x
    return b, fb


if __name__ == "__main__":
    for rho in (mp.mpf("-0.6"), mp.mpf("-0.8")):
        check_gradient(rho)
    edge = mp.mpf("-0.999999")
    grid = [RHO0 + (edge - RHO0) * i / 200 for i in range(1, 201)]
    powers = [power(r) for r in grid]
    i = max(range(len(grid)), key=lambda j: powers[j])
    lo, hi = grid[min(i + 1, len(grid) - 1)], grid[max(i - 1, 0)]
    top, top_power = golden_max(power, lo, hi)
    a, b = top, RHO0
    for _ in range(100):
        mid = (a + b) / 2
        if power(mid) >= TARGET:
            a = mid
        else:
            b = mid
    print("key\tvalue")
    print("peakAt\t" + mp.nstr(top, 12))
    print("peak\t" + mp.nstr(top_power, 12))
    print("root\t" + mp.nstr((a + b) / 2, 12))
    # Post hoc powers where the cell of X = 0, Y = 0 is tiny (5e-10, 7.5e-13).
    for rho in ("-0.9", "-0.93", "-0.95"):
        print("power(%s)\t" % rho + mp.nstr(power(mp.mpf(rho)), 12))
