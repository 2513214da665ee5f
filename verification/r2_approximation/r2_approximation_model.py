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
tail with the complements I_(1-y)(nu2/2, nu1/2 + i). Quantiles are roots of
a tail on the scale of log x (lower) or log(1 - x) (upper), so that a
quantile of 1e-30 or one within 1e-30 of 1 keeps its digits.
"""
import mpmath as mp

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


def _betainc(a, b, y):
    """The regularized I_y(a, b) by its series from the side where the terms
    fall from the start, else as 1 minus the other side."""
    a, b, y = mp.mpf(a), mp.mpf(b), mp.mpf(y)
    if y <= 0:
        return mp.mpf(0)
    if y >= 1:
        return mp.mpf(1)
    if y > (a + 1) / (a + b + 2):
        return 1 - _betainc(b, a, 1 - y)
    lead = mp.exp(a * mp.log(y) + b * mp.log1p(-y) - mp.log(a) - mp.log(mp.beta(a, b)))
    term, total, n = mp.mpf(1), mp.mpf(1), 0
    while term > total * mp.mpf(10) ** (-mp.mp.dps - 5):
        term *= (a + b + n) * y / (a + 1 + n)
        total += term
        n += 1
    return lead * total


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
        t = _betainc(b, a, 1 - y)
        e = mp.exp(logE(a))
        w = mp.exp(-h)
        for i in range(top + 1):
            total += w * t
            c = a + i
            t += e
            e *= y * (c + b) / (c + 1)
            w *= h / (i + 1)
        return total
    t = _betainc(a + top, b, y)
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


def lower(x, rho2, k, N):
    """P(R^2 <= x) under the approximation."""
    x = mp.mpf(x)
    if x <= 0:
        return mp.mpf(0)
    if x >= 1:
        return mp.mpf(1)
    par = parameters(rho2, k, N)
    if par is None:
        return _betainc(mp.mpf(k - 1) / 2, mp.mpf(N - k) / 2, x)
    nu1, nu2, lam, g = par
    return _mixture(nu1 / 2, nu2 / 2, _y(x, g), lam, False)


def upper(x, rho2, k, N):
    """P(R^2 > x) under the approximation."""
    x = mp.mpf(x)
    if x <= 0:
        return mp.mpf(1)
    if x >= 1:
        return mp.mpf(0)
    par = parameters(rho2, k, N)
    if par is None:
        return _betainc(mp.mpf(N - k) / 2, mp.mpf(k - 1) / 2, 1 - x)
    nu1, nu2, lam, g = par
    return _mixture(nu1 / 2, nu2 / 2, _y(x, g), lam, True)


def root(f, lo, hi):
    """The root of a rising f between lo (f < 0) and hi (f > 0): the
    Illinois variant of the false position, with a halving every third
    step, to 1e-30 of the width or of f."""
    flo, fhi = f(lo), f(hi)
    assert flo < 0 < fhi, (lo, flo, hi, fhi)
    side = 0
    for step in range(400):
        x = (lo + hi) / 2 if step % 3 == 2 else lo - flo * (hi - lo) / (fhi - flo)
        fx = f(x)
        if abs(fx) < mp.mpf(10) ** -30 or abs(hi - lo) < mp.mpf(10) ** -30 * (1 + abs(x)):
            return x
        if fx < 0:
            lo, flo = x, fx
            if side == -1:
                fhi /= 2
            side = -1
        else:
            hi, fhi = x, fx
            if side == 1:
                flo /= 2
            side = 1
    raise ValueError("no convergence")


def lower_quantile(p, rho2, k, N):
    """The x with P(R^2 <= x) = p, on the scale of log x."""
    p = mp.mpf(p)
    f = lambda u: mp.log(lower(mp.exp(u), rho2, k, N)) - mp.log(p)
    lo, hi = mp.mpf(-1), mp.mpf(-1)
    while f(lo) > 0:
        hi = lo
        lo *= 2
    while f(hi) < 0:
        hi /= 2
    return mp.exp(root(f, lo, hi))


def upper_quantile(q, rho2, k, N):
    """The x with P(R^2 > x) = q, on the scale of log(1 - x)."""
    q = mp.mpf(q)
    f = lambda v: mp.log(upper(-mp.expm1(v), rho2, k, N)) - mp.log(q)
    lo, hi = mp.mpf(-1), mp.mpf(-1)
    while f(lo) > 0:
        hi = lo
        lo *= 2
    while f(hi) < 0:
        hi /= 2
    return -mp.expm1(root(f, lo, hi))


def power_and_beta(rho1, rho0, k, N, alpha, one_tail):
    """Power and beta at alpha: one tail on the side of rho1, two tails with
    alpha/2 on each side; beta summed over the acceptance region from the
    side away from the bulk of H1. Returns (power, beta, lower critical,
    upper critical)."""
    alpha = mp.mpf(alpha)
    rho1, rho0 = mp.mpf(rho1), mp.mpf(rho0)
    if one_tail:
        if rho1 >= rho0:
            c = upper_quantile(alpha, rho0, k, N)
            beta = lower(c, rho1, k, N)
        else:
            c = lower_quantile(alpha, rho0, k, N)
            beta = upper(c, rho1, k, N)
        return 1 - beta, beta, c, c
    lo = lower_quantile(alpha / 2, rho0, k, N)
    hi = upper_quantile(alpha / 2, rho0, k, N)
    if rho1 >= rho0:
        beta = lower(hi, rho1, k, N) - lower(lo, rho1, k, N)
    else:
        beta = upper(lo, rho1, k, N) - upper(hi, rho1, k, N)
    return 1 - beta, beta, lo, hi
