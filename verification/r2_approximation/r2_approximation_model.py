"""The three-moment noncentral F approximation of the distribution of the
sample R^2 (Lee 1971), in mpmath at high precision, for the reference tables
beside this file. With k variates (p = k - 1 predictors), N observations and
population rho^2 > 0:

    phi = rho^2 / (1 - rho^2),  gamma^2 = 1 + phi,  m = k - 1,  nu2 = N - k,
    u_j = (N - 1) (gamma^(2j) - 1) + m,                  j = 1, 2, 3,
    g = (u_2 - sqrt(u_2^2 - u_1 u_3)) / u_1,
    nu1 = (u_2 - 2 phi gamma sqrt((N - 1) nu2)) / g^2,
    lambda = phi gamma sqrt((N - 1) nu2) / g^2,

and R^2 / (1 - R^2) * nu2 / (nu1 g) is taken as noncentral F with nu1 and
nu2 df and noncentrality lambda; under rho^2 = 0 R^2 is exactly
Beta(m/2, nu2/2). So P(R^2 <= x) = sum_i Pois(i; lambda/2) I_y(nu1/2 + i,
nu2/2) with y = x / (x + g (1 - x)), and each tail is summed here from its
own side with positive terms only: the lower tail with the I_y, the upper
tail with the complements I_(1-y)(nu2/2, nu1/2 + i). Quantiles, power and
beta are those of ../r2_edges/r2_model.py with these tails.
"""
import os
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "r2_edges"))
import r2_model  # noqa: E402

mp.mp.dps = 60


def parameters(rho2, k, N):
    """(nu1, nu2, lambda, g) of the approximation, or None under rho^2 = 0."""
    rho2 = mp.mpf(rho2)
    if rho2 == 0:
        return None
    m, nu2 = mp.mpf(k - 1), mp.mpf(N - k)
    phi = rho2 / (1 - rho2)
    g2 = 1 + phi
    u = [None] + [(N - 1) * (g2 ** j - 1) + m for j in (1, 2, 3)]
    g = (u[2] - mp.sqrt(u[2] ** 2 - u[1] * u[3])) / u[1]
    s = mp.sqrt(g2) * mp.sqrt((N - 1) * nu2)
    nu1 = (u[2] - 2 * phi * s) / g ** 2
    lam = phi * s / g ** 2
    return nu1, nu2, lam, g


def _mixture(a, b, y, lam, upper):
    """sum_i Pois(i; lam/2) T_i, T_i = I_y(a + i, b) or its complement,
    over i from 0 to far beyond the Poisson bulk, every term positive: the
    complements recurred upward from i = 0 by
    1 - I_y(c + 1, b) = 1 - I_y(c, b) + E(c), the ratios downward from the
    top by I_y(c, b) = I_y(c + 1, b) + E(c), E(c) = y^c (1-y)^b / (c B(c, b))."""
    a, b, y = mp.mpf(a), mp.mpf(b), mp.mpf(y)
    h = mp.mpf(lam) / 2
    top = int(h + 60 * mp.sqrt(h) + 300)
    logw = lambda i: -h + i * mp.log(h) - mp.loggamma(i + 1)
    logE = lambda c: c * mp.log(y) + b * mp.log1p(-y) - mp.log(c) - mp.log(mp.beta(c, b))
    total = mp.mpf(0)
    if upper:
        t = r2_model.betainc(b, a, 1 - y)
        e = mp.exp(logE(a))
        w = mp.exp(-h)
        for i in range(top + 1):
            total += w * t
            c = a + i
            t += e
            e *= y * (c + b) / (c + 1)
            w *= h / (i + 1)
        return total
    t = r2_model.betainc(a + top, b, y)
    w = mp.exp(logw(top))
    e = mp.exp(logE(a + top - 1)) if top > 0 else None
    for i in range(top, -1, -1):
        total += w * t
        if i == 0:
            break
        c = a + i - 1
        t += e
        e *= c / ((c - 1 + b) * y)
        w *= i / h
    return total


def _y(x, g):
    x = mp.mpf(x)
    return x / (x + g * (1 - x))


def _tail(x, rho2, k, N, upper):
    """P(R^2 > x) (upper) or P(R^2 <= x) under the approximation."""
    x = mp.mpf(x)
    if x <= 0 or x >= 1:
        return mp.mpf(1 if (x <= 0) == upper else 0)
    par = parameters(rho2, k, N)
    if par is None:
        a, b = mp.mpf(k - 1) / 2, mp.mpf(N - k) / 2
        return r2_model.betainc(b, a, 1 - x) if upper else r2_model.betainc(a, b, x)
    nu1, nu2, lam, g = par
    return _mixture(nu1 / 2, nu2 / 2, _y(x, g), lam, upper)


def lower(x, rho2, k, N):
    """P(R^2 <= x) under the approximation."""
    return _tail(x, rho2, k, N, False)


def upper(x, rho2, k, N):
    """P(R^2 > x) under the approximation."""
    return _tail(x, rho2, k, N, True)


def power_and_beta(rho1, rho0, k, N, alpha, one_tail):
    """As r2_model.power_and_beta, with the approximation's tails."""
    return r2_model.power_and_beta(mp.mpf(rho1), mp.mpf(rho0), k, N, alpha, one_tail, lower,
                                   upper)
