#!/usr/bin/python3
"""The tetrachoric correlation test where its searches meet the ends of the
ranges its inputs take: N up to 2147483646, alpha up to 0.9999999, the H1
correlation up to where the standard error of r leaves the doubles.

    /usr/bin/python3 ends.py > ends.tsv

The model in mpmath at 60 digits, independent of the program: the
thresholds Phi^-1(1 - p) of the two margins; each cell of the dichotomised
bivariate normal by its own conditional integral
(../tetrachoric/orthants.py), so that a tiny one keeps its digits; the
exact method's standard error of r by the delta method under the
multinomial covariance of the cells (the gradient of r in the cells, from
../tetrachoric/reference.py); the approximation's r* = cos(pi/(1 + w^c))
and its delta-method standard error as Bonett and Price give them; the
power of the z test of (r - rho0)/se0 whose spread under H1 is se1/se0
(one tail: on the side of rho1 - rho0).

Cases (keys as the test reads them):
  apriori_*    approximation, two tails, rho1 0.6851, rho0 0.819, alpha
               0.099, margins 0.0275 / 0.997, power 0.7155269: the power at
               the largest total and the real N that reaches the target.
  side_*       exact, one tail, rho H1 >= rho H0: with rho1 below the
               critical r (beyond 1) the power stays below 1/2 on the whole
               side and nears it where se1 grows without bound; the power at
               the side's last correlation (the program's, typed as it
               shows it). And the approximation's largest power over its
               side by a grid and golden sections, at margins 1e-6 /
               0.999999 and where it rises and falls again within a tenth
               of the side (rho0 0.1042, margins 1.32e-10 / 0.2979, alpha
               0.00907, N 4822).
  criterion_*  exact, one tail, rho0 0.788, margins 0.147 / 0.225, N 55:
               the power at alpha 0.9999999 for rho1 near 1.
               And the power at alpha 1e-7, the smallest alpha an input
               takes, there and at the standard design (two tails, rho0
               -0.1, margins 0.6 / 0.3) with rho1 0.5 and N 1000.
  compromise_* the same design at rho1 0.9997: beta at alpha 0.9999999; and
               beta at alpha 1e-7 at the standard design.
  posthoc_*    exact, rho0 -0.1, N 100, margins 1e-12 / 0.999999999999 (one
               tail, rho1 0.1) and 1e-6 / 0.999999 (two tails, rho1 0.5):
               the standard error of r under H0 and the power.

The inputs are the doubles their texts read as: 1 - 0.999999999999 is
1.0000889e-12 in doubles, and near rho = 1 the side's end moves the power.
The approximation's sides are searched at 30 digits. About 20 minutes.
"""
import os
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tetrachoric"))
from orthants import conditional, exact  # noqa: E402
from reference import delta_gradient, quantile  # noqa: E402

mp.mp.dps = 60


class Model:
    def __init__(self, approx, tails, rho0, px, py):
        self.approx, self.tails = approx, tails
        # The doubles the inputs read as: 1 - 0.999999999999 differs from
        # 1e-12 in the fifth digit.
        self.rho0, self.px, self.py = exact(rho0), exact(px), exact(py)
        self.h, self.k = -quantile(self.px), -quantile(self.py)
        self.tables = {}

    def cells(self, rho):
        # p[0] X = 0, Y = 0; p[1] X = 1, Y = 0; p[2] X = 0, Y = 1;
        # p[3] X = 1, Y = 1, each the integral over its own orthant; kept,
        # since the searches below ask for the same tables again.
        rho = mp.mpf(rho)
        if rho not in self.tables:
            h, k = self.h, self.k
            self.tables[rho] = [conditional(h, k, rho), conditional(-h, k, -rho),
                                conditional(h, -k, -rho), conditional(-h, -k, rho)]
        return self.tables[rho]

    def se(self, rho, n):
        p = self.cells(rho)
        if self.approx:
            a, b, c, d = p
            m = min(a + b, c + d, a + c, b + d)
            cc = (1 - abs((a + b) - (a + c)) / 5 - (mp.mpf(1) / 2 - m) ** 2) / 2
            w = (a * d / (b * c)) ** cc
            se_log = mp.sqrt((1 / a + 1 / b + 1 / c + 1 / d) / n)
            return se_log * cc * mp.pi * w * mp.sin(mp.pi / (1 + w)) / (1 + w) ** 2
        g = delta_gradient(p, rho, h_cells=(0, 2), k_cells=(0, 1))
        var = sum(g[i] * g[j] * ((p[i] if i == j else 0) - p[i] * p[j])
                  for i in range(4) for j in range(4))
        return mp.sqrt(var / n)

    def centre(self, rho):
        if not self.approx:
            return rho
        a, b, c, d = self.cells(rho)
        m = min(a + b, c + d, a + c, b + d)
        cc = (1 - abs((a + b) - (a + c)) / 5 - (mp.mpf(1) / 2 - m) ** 2) / 2
        return mp.cos(mp.pi / (1 + (a * d / (b * c)) ** cc))

    def power(self, rho1, alpha, n, beta=False):
        rho1 = exact(rho1) if isinstance(rho1, str) else rho1
        alpha = exact(alpha)
        se0 = self.se(self.rho0, n)
        m = (self.centre(rho1) - self.centre(self.rho0)) / se0
        s = self.se(rho1, n) / se0
        if self.tails == 1:
            z = quantile(1 - alpha)
            if rho1 >= self.rho0:
                p, q = 1 - mp.ncdf((z - m) / s), mp.ncdf((z - m) / s)
            else:
                p, q = mp.ncdf((-z - m) / s), 1 - mp.ncdf((-z - m) / s)
            return q if beta else p
        z = quantile(1 - alpha / 2)
        p = (1 - mp.ncdf((z - m) / s)) + mp.ncdf((-z - m) / s)
        return 1 - p if beta else p


def golden_max(f, a, c, steps=80):
    g = (3 - mp.sqrt(5)) / 2
    b = a + g * (c - a)
    fb = f(b)
    for _ in range(steps):
        right = abs(c - b) > abs(b - a)
        x = b + g * (c - b) if right else b - g * (b - a)
        fx = f(x)
        if fx > fb:
            a, c = (b, c) if right else (a, b)
            b, fb = x, fx
        elif right:
            c = x
        else:
            a = x
    return b, fb


def largest(f, lo, hi, points=200):
    xs = [lo + (hi - lo) * i / points for i in range(1, points + 1)]
    ys = [f(x) for x in xs]
    i = max(range(points), key=lambda j: ys[j])
    a = xs[i - 1] if i > 0 else lo
    c = xs[i + 1] if i + 1 < points else hi
    b, fb = golden_max(f, a, c, steps=50)
    return (b, fb) if fb > ys[i] else (xs[i], ys[i])


def main():
    print("key\tvalue")
    # A priori beyond the largest total.
    m = Model(True, 2, "0.819", "0.0275", "0.997")
    largest_n = 2147483646
    print("apriori_power_at_largest_total\t" + mp.nstr(m.power("0.6851", "0.099", largest_n), 12))
    lo, hi = mp.mpf(largest_n), mp.mpf(10) ** 11
    for _ in range(200):
        mid = (lo + hi) / 2
        if m.power("0.6851", "0.099", mid) >= mp.mpf("0.7155269"):
            hi = mid
        else:
            lo = mid
    print("apriori_total_reaching_target\t" + mp.nstr(mp.ceil(hi), 12))
    # Sensitivity sides whose power nears 1/2 where se1 grows without bound.
    for key, px, py, rho0, alpha, n, end in (
            ("side_issue", "0.147", "0.225", "0.788", "0.0119", 55, "0.9999688"),
            ("side_margins_1e-6", "1e-6", "0.999999", "-0.1", "0.05", 100, "0.9676267"),
            ("side_margins_1e-12", "1e-12", "0.999999999999", "-0.1", "0.05", 100, "0.9291421")):
        e = Model(False, 1, rho0, px, py)
        z = quantile(1 - exact(alpha))
        critical = e.rho0 + z * e.se(e.rho0, n)
        print("%s_critical_r\t%s" % (key, mp.nstr(critical, 12)))
        print("%s_power_at_end\t%s" % (key, mp.nstr(e.power(end, alpha, n), 20)))
    # The approximation's side at margins 1e-6 / 0.999999 up to its last
    # correlation with a table of normal doubles (0.9676267).
    with mp.workdps(30):
        a = Model(True, 1, "-0.1", "1e-6", "0.999999")
        at, top = largest(lambda r: a.power(r, "0.05", 100), exact("-0.1"), exact("0.9676267"),
                          points=60)
    print("side_approx_1e-6_largest_power\t" + mp.nstr(top, 12))
    print("side_approx_1e-6_largest_at\t" + mp.nstr(at, 12))
    # A power that rises and falls again within a tenth of the side, far
    # from both its ends (approximation, a margin of 1.32e-10), up to the
    # side's last correlation with a table of normal doubles (0.987889).
    with mp.workdps(30):
        b = Model(True, 1, "0.1042", "1.32e-10", "0.2979")
        at, top = largest(lambda r: b.power(r, "0.00907", 4822), exact("0.1042"),
                          exact("0.987889"), points=60)
    print("side_approx_bump_largest_power\t" + mp.nstr(top, 12))
    print("side_approx_bump_largest_at\t" + mp.nstr(at, 12))
    # Criterion: the power at the largest alpha.
    c = Model(False, 1, "0.788", "0.147", "0.225")
    for rho1 in ("0.999", "0.9995", "0.9997"):
        print("criterion_power_at_top(%s)\t%s" % (rho1, mp.nstr(c.power(rho1, "0.9999999", 55), 15)))
    print("compromise_beta_at_top(0.9997)\t" +
          mp.nstr(c.power("0.9997", "0.9999999", 55, beta=True), 15))
    # Criterion and Compromise at the smallest alpha an input takes.
    print("criterion_power_at_floor(0.9997)\t" + mp.nstr(c.power("0.9997", "1e-7", 55), 15))
    s = Model(False, 2, "-0.1", "0.6", "0.3")
    print("standard_power_at_floor(0.5, N 1000)\t" + mp.nstr(s.power("0.5", "1e-7", 1000), 15))
    print("standard_beta_at_floor(0.5, N 1000)\t" +
          mp.nstr(s.power("0.5", "1e-7", 1000, beta=True), 15))
    # Post hoc at margins near 0 and 1, where a threshold from 1 - p of a
    # margin near 1 (or from a table's cells summed to it) loses digits.
    e = Model(False, 1, "-0.1", "1e-12", "0.999999999999")
    print("posthoc_1e-12_se0\t" + mp.nstr(e.se(e.rho0, 100), 15))
    print("posthoc_1e-12_power(0.1)\t" + mp.nstr(e.power("0.1", "0.05", 100), 15))
    e = Model(False, 2, "-0.1", "1e-6", "0.999999")
    print("posthoc_1e-6_se0\t" + mp.nstr(e.se(e.rho0, 100), 15))
    print("posthoc_1e-6_power(0.5)\t" + mp.nstr(e.power("0.5", "0.05", 100), 15))


if __name__ == "__main__":
    main()
