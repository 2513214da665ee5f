#!/usr/bin/python3
"""The regression t tests at the ends of their design inputs' ranges, where
the effect all but vanishes against its standard error.

Test 208 (two regressions, difference of slopes) and 209 (difference of
intercepts): delta = Delta sqrt(N2) / S, df = N1 + N2 - 4, with
    slopes      S = sigma sqrt(r / sigma_x1^2 + 1 / sigma_x2^2),
    intercepts  S = sigma sqrt(r (1 + mu_x1^2 / sigma_x1^2) + 1 + mu_x2^2 / sigma_x2^2),
r = N2 / N1. Test 211 (one regression, slope b1 against b0):
delta = sqrt(N) sigma_x (b1 - b0) / sqrt(sigma_y^2 - (b1 sigma_x)^2),
df = N - 2. Rejection above the upper alpha (one tail) or alpha/2 (two
tails) quantile of the central t, and below its negative with two tails.

Each case is the test's standard design with one input at the end of the
range Post hoc takes (alpha 0.05, power 0.95, allocation ratio 1; groups of
50 and N 100 where given).

A priori: the power at the largest total every type takes, 2147483646
(groups of 1073741823), which is the largest over every total since the
power grows with the total; it misses 0.95, so no total reaches the target.
scipy's noncentral t (Boost) beside the normal limit, which agrees to 1e-9
at two billion df.

Sensitivity (groups of 50, df 96): the delta of power 0.95 from an mpmath
integral over the chi-square variable at 30 digits, the critical value from
the regularised incomplete beta function, turned into Delta = delta S /
sqrt(N2); checked by scipy's noncentral t (brentq) at that critical value
(scipy's own central t quantile is off by 2e-11 at df 96).

A priori where a larger difference lets a total reach the target at such
an end (slopes: sigma_x1 at 2.1289799200040754e-108 and Delta 1e107;
intercepts: mu_x1 at 1.5111572745182865e+24 and Delta 4e23): the smallest
total of two equal groups whose power reaches 0.95, scanned over the group
size, the power from scipy's noncentral t at the mpmath critical value
(the mpmath integral where scipy has none).

    /usr/bin/python3 reference.py > reference.tsv
"""

import math
import warnings

import mpmath as mp
from scipy import optimize, stats

warnings.simplefilter("ignore", RuntimeWarning)

mp.mp.dps = 30

ALPHA, TARGET = 0.05, 0.95
LARGEST = 2147483646


def power_nct(delta, df, tails, c=None):
    if c is None:
        c = stats.t.isf(ALPHA / tails, df)
    p = stats.nct.sf(c, df, delta)
    if tails == 2:
        p += stats.nct.cdf(-c, df, delta)
    return p


def power_normal(delta, tails):
    c = stats.norm.isf(ALPHA / tails)
    p = stats.norm.sf(c - delta)
    if tails == 2:
        p += stats.norm.cdf(-c - delta)
    return p


def critical_mp(df, tails):
    """c > 0 with P(T > c) = alpha / tails for the central t."""
    df = mp.mpf(df)
    f = lambda q: mp.betainc(df / 2, mp.mpf(1) / 2, 0, df / (df + q * q), regularized=True) / 2 \
        - mp.mpf(ALPHA) / tails
    return mp.findroot(f, mp.mpf(stats.t.isf(ALPHA / tails, float(df))))


def power_mp(delta, df, tails):
    """T = (Z + delta) / sqrt(V / df), V chi-square with df degrees."""
    c = critical_mp(df, tails)
    df, delta = mp.mpf(df), mp.mpf(delta)
    pdf = lambda v: mp.exp((df / 2 - 1) * mp.log(v) - v / 2 - (df / 2) * mp.log(2)
                           - mp.loggamma(df / 2))
    pts = [0, df / 4, df / 2, df, 2 * df, 4 * df, mp.inf]
    p = mp.quad(lambda v: pdf(v) * mp.ncdf(delta - c * mp.sqrt(v / df)), pts)
    if tails == 2:
        p += mp.quad(lambda v: pdf(v) * mp.ncdf(-delta - c * mp.sqrt(v / df)), pts)
    return p


def slopes_se(sigma, sx1, sx2, r):
    return sigma * math.sqrt(r / sx1 ** 2 + 1 / sx2 ** 2)


def intercepts_se(sigma, sx1, sx2, mx1, mx2, r):
    return sigma * math.sqrt(r * (1 + (mx1 / sx1) ** 2) + 1 + (mx2 / sx2) ** 2)


def two_group_cases():
    slopes = dict(sigma=0.5, sx1=5.0, sx2=10.0)
    intercepts = dict(sigma=2.0, sx1=4.0, sx2=3.0, mx1=5.0, mx2=7.0)
    yield 208, "sx1", 2.1289799200040754e-108, 0.015, lambda v, r: slopes_se(
        **{**slopes, "sx1": v}, r=r)
    yield 208, "sx2", 4.2579598400081507e-108, 0.015, lambda v, r: slopes_se(
        **{**slopes, "sx2": v}, r=r)
    yield 208, "sigma", 1.5111572745182865e+23, 0.015, lambda v, r: slopes_se(
        **{**slopes, "sigma": v}, r=r)
    for v in (-1.5111572745182865e+24, 1.5111572745182865e+24):
        yield 209, "mx1", v, 2.0, lambda v, r: intercepts_se(**{**intercepts, "mx1": v}, r=r)
    for v in (-2.1156201843256011e+24, 2.1156201843256011e+24):
        yield 209, "mx2", v, 2.0, lambda v, r: intercepts_se(**{**intercepts, "mx2": v}, r=r)


def slope_delta(n, sx, sy, b1, b0=0.0):
    return math.sqrt(n) * sx * (b1 - b0) / math.sqrt(sy * sy - (b1 * sx) ** 2)


# type: bound, the power at the largest total (result) and its normal limit
# (check); sensitivity, Delta (result) and scipy's (check); total, the
# smallest total (result) and its power (check). effect: the difference
# (or slope b1) the A priori rows take; the standard one but in `total`.
print("test\tinput\tvalue\teffect\ttails\ttype\tresult\tcheck")
for test, name, value, effect, se in two_group_cases():
    n1 = n2 = LARGEST // 2
    delta = effect * math.sqrt(n2) / se(value, 1.0)
    for tails in (1, 2):
        print(f"{test}\t{name}\t{value!r}\t{effect!r}\t{tails}\tbound\t{power_nct(delta, n1 + n2 - 4, tails)!r}"
              f"\t{power_normal(delta, tails)!r}")
    for tails in (1, 2):
        df = 96
        c = float(critical_mp(df, tails))
        check = optimize.brentq(lambda d: power_nct(d, df, tails, c) - TARGET, 0.1, 10.0,
                                xtol=1e-14, rtol=1e-15)
        found = mp.findroot(lambda d: power_mp(d, df, tails) - TARGET, mp.mpf(check))
        scale = se(value, 1.0) / math.sqrt(50)
        print(f"{test}\t{name}\t{value!r}\t-\t{tails}\tsensitivity\t{float(found) * scale!r}"
              f"\t{check * scale!r}")

for test, name, value, effect, se in two_group_cases():
    reach = {(208, "sx1"): 1e107, (209, "mx1"): 4e23}.get((test, name))
    if reach is None or value < 0:
        continue
    for tails in (1, 2):
        n = 3
        while True:
            delta = reach * math.sqrt(n) / se(value, 1.0)
            p = power_nct(delta, 2 * n - 4, tails, float(critical_mp(2 * n - 4, tails)))
            if math.isnan(p):  # Boost's noncentral t at 2 df
                p = float(power_mp(delta, 2 * n - 4, tails))
            if p >= TARGET:
                break
            n += 1
        print(f"{test}\t{name}\t{value!r}\t{reach!r}\t{tails}\ttotal\t{2 * n}\t{p!r}")

for name, sx, sy in (("sx", 1e-12, 1.0), ("sy", 1.0, 3.0223145490365729e+23)):
    delta = slope_delta(LARGEST, sx, sy, 0.15)
    value = sx if name == "sx" else sy
    for tails in (1, 2):
        print(f"211\t{name}\t{value!r}\t0.15\t{tails}\tbound\t{power_nct(delta, LARGEST - 2, tails)!r}"
              f"\t{power_normal(delta, tails)!r}")
