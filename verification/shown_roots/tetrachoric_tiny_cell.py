#!/usr/bin/python3
"""The tetrachoric correlation test (exact method) where a cell other than
the first is tiny (1e-14 and below), the side rho H1 <= rho H0, N 2:

  two tails, alpha 1.125e-6, rho0 0.9454, P(X = 1) 0.5813, P(Y = 1) 0.05166,
  power 0.9099555 for Sensitivity;
  one tail, alpha 0.002845, rho0 0.6359, P(X = 1) 0.1187, P(Y = 1) 0.05403,
  power 0.4994533 for Sensitivity.

Towards rho1 = -1 the cell of both variables above their thresholds is a
difference of terms near 1/2, computed as such in doubles it keeps no digit;
the standard error of r under H1 grows without bound there. In the first
case the power rises from about 0 at rho1 = -0.96 to about 1 at -0.99; in
the second it creeps up towards 1/2.

The model as in ../sensitivity_peaks/tetrachoric.py, in mpmath at 50
digits: each cell from the conditional integral of
../tetrachoric/reference.py, the standard error of r by the delta method,
the power of the z test of (r - rho0) / se0 (one tail: the lower one) whose
spread under H1 is se1 / se0. Post hoc powers, and the Sensitivity root
nearest rho0 (the first point of a grid of 400 from rho0 to -0.999 that
reaches the target, then bisection back to the point before it).

    /usr/bin/python3 tetrachoric_tiny_cell.py > tetrachoric_tiny_cell.tsv
"""

import os
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tetrachoric"))
from reference import conditional, delta_gradient, quantile  # noqa: E402

mp.mp.dps = 50


class Case:
    def __init__(self, tails, alpha, rho0, px, py, target, n=2):
        self.tails, self.alpha, self.n = tails, mp.mpf(alpha), n
        self.rho0, self.px, self.py = mp.mpf(rho0), mp.mpf(px), mp.mpf(py)
        self.target = mp.mpf(target)
        self.h, self.k = quantile(1 - self.px), quantile(1 - self.py)
        self.se0 = self.se(self.rho0)

    def cells(self, rho):
        # p[0] X = 0, Y = 0; p[1] X = 1, Y = 0; p[2] X = 0, Y = 1;
        # p[3] X = 1, Y = 1, each its own integral (the last by reflecting
        # both variables).
        p00 = conditional(self.h, self.k, rho)
        p11 = conditional(-self.h, -self.k, rho)
        return [p00, (1 - self.py) - p00, (1 - self.px) - p00, p11]

    def gradient(self, rho, p):
        return delta_gradient(p, rho, h_cells=(0, 2), k_cells=(0, 1))

    def se(self, rho):
        p = self.cells(rho)
        g = self.gradient(rho, p)
        var = sum(g[i] * g[j] * ((p[i] if i == j else 0) - p[i] * p[j])
                  for i in range(4) for j in range(4))
        return mp.sqrt(var / self.n)

    def power(self, rho1):
        m = (rho1 - self.rho0) / self.se0
        s = self.se(rho1) / self.se0
        if self.tails == 1:
            return mp.ncdf((-quantile(1 - self.alpha) - m) / s)
        z = quantile(1 - self.alpha / 2)
        return (1 - mp.ncdf((z - m) / s)) + mp.ncdf((-z - m) / s)

    def root(self, points=400):
        edge = mp.mpf("-0.999")
        before = self.rho0
        for i in range(1, points + 1):
            r = self.rho0 + (edge - self.rho0) * i / points
            if self.power(r) >= self.target:
                break
            before = r
        a, b = r, before
        for _ in range(120):
            mid = (a + b) / 2
            if self.power(mid) >= self.target:
                a = mid
            else:
                b = mid
        return (a + b) / 2


if __name__ == "__main__":
    cases = [
        ("two", Case(2, "1.125e-6", "0.9454", "0.5813", "0.05166", "0.9099555"),
         ("-0.97", "-0.975", "-0.9792", "-0.98", "-0.985")),
        ("one", Case(1, "0.002845", "0.6359", "0.1187", "0.05403", "0.4994533"),
         ("-0.89", "-0.9013", "-0.91", "-0.95")),
    ]
    print("case\tkey\tvalue")
    for name, case, rhos in cases:
        # The cells sum to 1 (a check of the two integrals against each other).
        for rho in (mp.mpf("-0.5"), mp.mpf("-0.97")):
            if abs(sum(case.cells(rho)) - 1) > mp.mpf(10) ** -30:
                raise SystemExit("cells at %s do not sum to 1" % rho)
        print("%s\troot\t%s" % (name, mp.nstr(case.root(), 12)))
        for rho in rhos:
            print("%s\tpower(%s)\t%s" % (name, rho, mp.nstr(case.power(mp.mpf(rho)), 12)))
