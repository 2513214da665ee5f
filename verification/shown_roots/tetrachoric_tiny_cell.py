#!/usr/bin/python3
"""The tetrachoric correlation test (exact method) where the cell of both
variables above their thresholds is tiny (1e-14 and below): two tails,
alpha 1.125e-6, N 2, rho0 0.9454, P(X = 1) 0.5813, P(Y = 1) 0.05166, the
side rho H1 <= rho H0.

Towards rho1 = -1 that cell is a difference of terms near 1/2, computed as
such in doubles it keeps no digit; the standard error of r under H1 grows
without bound there, and the power rises from about 0 at rho1 = -0.96 to
about 1 at -0.99. The model as in ../sensitivity_peaks/tetrachoric.py, in
mpmath at 50 digits: each cell from the conditional integral of
../tetrachoric/reference.py, the standard error of r by the delta method,
the power of the two-tailed z test of (r - rho0) / se0 whose spread under
H1 is se1 / se0. Post hoc powers, and the Sensitivity root nearest rho0
(the first point of a grid of 400 from rho0 to -0.999 that reaches the
target, then bisection back to the point before it).

    /usr/bin/python3 tetrachoric_tiny_cell.py > tetrachoric_tiny_cell.tsv
"""
import os
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tetrachoric"))
from reference import conditional  # noqa: E402

mp.mp.dps = 50
RHO0, PX, PY, ALPHA, N = mp.mpf("0.9454"), mp.mpf("0.5813"), mp.mpf("0.05166"), mp.mpf("1.125e-6"), 2
TARGET = mp.mpf("0.9099555")


def quantile(p):
    return mp.sqrt(2) * mp.erfinv(2 * p - 1)


H, K = quantile(1 - PX), quantile(1 - PY)


def density2(h, k, r):
    s2 = 1 - r * r
    return mp.exp(-(h * h - 2 * r * h * k + k * k) / (2 * s2)) / (2 * mp.pi * mp.sqrt(s2))


def cells(rho):
    # p[0] X = 0, Y = 0; p[1] X = 1, Y = 0; p[2] X = 0, Y = 1; p[3] X = 1, Y = 1,
    # each its own integral (the last by reflecting both variables).
    p00 = conditional(H, K, rho)
    p11 = conditional(-H, -K, rho)
    return [p00, (1 - PY) - p00, (1 - PX) - p00, p11]


def gradient(rho, p):
    s = sum(p)
    mh, mk = (p[0] + p[2]) / s, (p[0] + p[1]) / s
    h, k = quantile(mh), quantile(mk)
    c = mp.sqrt(1 - rho * rho)
    dh = mp.npdf(h) * mp.ncdf((k - rho * h) / c)
    dk = mp.npdf(k) * mp.ncdf((h - rho * k) / c)
    g = []
    for i in range(4):
        dmh = ((1 if i in (0, 2) else 0) - mh) / s
        dmk = ((1 if i in (0, 1) else 0) - mk) / s
        dq = ((1 if i == 0 else 0) - p[0] / s) / s
        dG = dh * dmh / mp.npdf(h) + dk * dmk / mp.npdf(k) - dq
        g.append(-dG / density2(h, k, rho))
    return g


def se(rho):
    p = cells(rho)
    g = gradient(rho, p)
    var = sum(g[i] * g[j] * ((p[i] if i == j else 0) - p[i] * p[j])
              for i in range(4) for j in range(4))
    return mp.sqrt(var / N)


SE0 = se(RHO0)


def power(rho1):
    z = quantile(1 - ALPHA / 2)
    m = (rho1 - RHO0) / SE0
    s = se(rho1) / SE0
    return (1 - mp.ncdf((z - m) / s)) + mp.ncdf((-z - m) / s)


if __name__ == "__main__":
    # The cells sum to 1 (a check of the two integrals against each other).
    for rho in (mp.mpf("-0.5"), mp.mpf("-0.97")):
        if abs(sum(cells(rho)) - 1) > mp.mpf(10) ** -30:
            raise SystemExit("cells at %s do not sum to 1" % rho)
    edge = mp.mpf("-0.999")
    grid = [RHO0 + (edge - RHO0) * i / 400 for i in range(1, 401)]
    before = RHO0
    for r in grid:
        if power(r) >= TARGET:
            break
        before = r
    a, b = r, before
    for _ in range(120):
        mid = (a + b) / 2
        if power(mid) >= TARGET:
            a = mid
        else:
            b = mid
    print("key\tvalue")
    print("root\t" + mp.nstr((a + b) / 2, 12))
    for rho in ("-0.97", "-0.975", "-0.9792", "-0.98", "-0.985"):
        print("power(%s)\t" % rho + mp.nstr(power(mp.mpf(rho)), 12))
