#!/usr/bin/env python3
"""Roots and powers at the ends of the side searched, at 40 digits (mpmath),
for the variance-ratio tests and the single regression coefficient: the
cases whose Sensitivity stopped short of what Post hoc takes.

Variance of one sample (chi-square, df N-1) and ratio of two variances
(F, df N1-1, N2-1): the statistic is r times its central law under H1.
Regression coefficient: noncentral t, df N-p-1, delta = sqrt(f2 N)."""
from mpmath import mp, mpf, findroot, betainc, gammainc, quad, sqrt, inf, exp, log
import mpmath

mp.dps = 40


def chi2_sf(x, k):
    return gammainc(mpf(k) / 2, mpf(x) / 2, inf, regularized=True)


def chi2_cdf(x, k):
    return gammainc(mpf(k) / 2, 0, mpf(x) / 2, regularized=True)


def chi2_isf(p, k):
    return findroot(lambda x: chi2_sf(x, k) - p, mpf(k) + 10, tol=mpf(10) ** -35)


def f_cdf(x, d1, d2):
    x = mpf(x)
    return betainc(mpf(d1) / 2, mpf(d2) / 2, 0, d1 * x / (d1 * x + d2), regularized=True)


def f_sf(x, d1, d2):
    x = mpf(x)
    return betainc(mpf(d1) / 2, mpf(d2) / 2, d1 * x / (d1 * x + d2), 1, regularized=True)


def f_quantile(p, d1, d2, upper):
    # by bisection on the log scale: robust for tiny tails
    lo, hi = mpf(10) ** -300, mpf(10) ** 300
    g = (lambda x: f_sf(x, d1, d2) - p) if upper else (lambda x: p - f_cdf(x, d1, d2))
    for _ in range(3000):
        mid = sqrt(lo * hi)
        if g(mid) > 0:
            lo = mid
        else:
            hi = mid
        if hi / lo - 1 < mpf(10) ** -30:
            break
    return sqrt(lo * hi)


def solve_log(g, lo, hi):
    """root of increasing g between lo and hi (both > 0), bisection on logs"""
    lo, hi = mpf(lo), mpf(hi)
    for _ in range(400):
        mid = sqrt(lo * hi)
        if g(mid) < 0:
            lo = mid
        else:
            hi = mid
        if hi / lo - 1 < mpf(10) ** -12:
            break
    return sqrt(lo * hi)


def var_one_power(r, alpha, n):
    k = n - 1
    c = chi2_isf(alpha, k)
    return chi2_sf(c / r, k)


def var_two_power(r, alpha, n1, n2, two_tails=True):
    d1, d2 = n1 - 1, n2 - 1
    a = alpha / 2 if two_tails else alpha
    up = f_quantile(a, d1, d2, True)
    lo = f_quantile(a, d1, d2, False)
    if two_tails:
        return f_sf(up / r, d1, d2) + f_cdf(lo / r, d1, d2)
    return f_sf(up / r, d1, d2) if r > 1 else f_cdf(lo / r, d1, d2)


def show(name, value):
    print(f"{name}: {mpmath.nstr(value, 12)}")


# 402, one tail, alpha 7.58e-07, N 2, power 0.9960538: the root lies
# beyond the largest ratio every type takes (1e6); the power there.
a, n, p = mpf("7.58e-07"), 2, mpf("0.9960538")
show("402 root", solve_log(lambda r: var_one_power(r, a, n) - p, 1e5, 1e7))
show("402 power at 1e6", var_one_power(mpf(10) ** 6, a, n))

# 105, two tails, alpha 5.87e-07, groups 2 / 19082, power 0.9959074.
a, p = mpf("5.87e-07"), mpf("0.9959074")
show("105 root above 1", solve_log(lambda r: var_two_power(r, a, 2, 19082) - p, 1e5, 1e7))
show("105 power at 1e6", var_two_power(mpf(10) ** 6, a, 2, 19082))
# The same with the groups swapped, var1 <= var0: the root lies just below
# the smallest ratio every type takes (1e-6).
show("105 19082 / 2 root below 1",
     solve_log(lambda r: p - var_two_power(r, a, 19082, 2), mpf(10) ** -8, mpf(10) ** -5))
show("105 19082 / 2 power at 1e-6", var_two_power(mpf(10) ** -6, a, 19082, 2))

# Targets a unit of the seventh digit lower are met inside the range.
p = mpf("0.9960537")
show("402 root at 0.9960537",
     solve_log(lambda r: var_one_power(r, mpf("7.58e-07"), 2) - p, 1e5, 1e7))
p = mpf("0.9959073")
show("105 root at 0.9959073",
     solve_log(lambda r: var_two_power(r, a, 2, 19082) - p, 1e5, 1e7))
show("105 19082 / 2 root at 0.9959073",
     solve_log(lambda r: p - var_two_power(r, a, 19082, 2), mpf(10) ** -8, mpf(10) ** -5))

# 210, two tails, alpha 0.0188, N 4608, 7 predictors: the noncentral t
# power as an integral over the chi-square of its denominator.
def t_two_tail_power(f2, alpha, n, p):
    nu = n - p - 1
    # the central t quantile: P(|T| > c) = alpha
    def central(c):
        return betainc(mpf(nu) / 2, mpf(1) / 2, 0, nu / (nu + c * c), regularized=True)
    crit = findroot(lambda c: central(c) - alpha, mpf("2.35"))
    delta = sqrt(mpf(f2) * n)
    # W = chi2_nu / nu; T = (Z + delta) / sqrt(W)
    def dens(w):
        k = mpf(nu) / 2
        return exp(k * log(k) - mpmath.loggamma(k) + (k - 1) * log(w) - k * w)
    def given(w):
        s = crit * sqrt(w)
        return (1 - mpmath.ncdf(s - delta)) + mpmath.ncdf(-s - delta)
    return quad(lambda w: dens(w) * given(w), [0, 0.9, 1, 1.1, inf])

target = mpf("0.0188411")
mp.dps = 30
show("210 root f2", solve_log(lambda f2: t_two_tail_power(f2, mpf("0.0188"), 4608, 7) - target,
                              mpf("1e-7"), mpf("2e-7")))
