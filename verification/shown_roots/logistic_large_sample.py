# The logistic regression's large-sample power (Hsieh's procedure; for a
# standard normal covariate the formula of Hsieh, for a binary one that of
# Signorini), with the signed normal quantile, at 40 digits.
import mpmath as mp

mp.mp.dps = 40
Phi = mp.ncdf


def z_upper(a):
    # The upper quantile: Phi(z) = 1 - a.
    return mp.sqrt(2) * mp.erfinv(1 - 2 * mp.mpf(a))


def normal_power(a, odds_ratio, p0, n):
    return Phi(mp.log(odds_ratio) * mp.sqrt(n * p0 * (1 - p0)) - z_upper(a))


def binary_power(a, odds_ratio, p0, pi, n):
    o1 = odds_ratio * p0 / (1 - p0)
    p1 = o1 / (1 + o1)
    pbar = (1 - pi) * p0 + pi * p1
    A = abs(p0 - p1) * mp.sqrt((1 - pi) * n)
    B = mp.sqrt(pbar * (1 - pbar) / pi)
    D = mp.sqrt(p1 * (1 - p1) * (1 - pi) / pi + p0 * (1 - p0))
    return Phi((A - B * z_upper(a)) / D)


args = (mp.mpf("1.3"), mp.mpf("0.2"), 100)
print("normal X, Post hoc at alpha 0.9:", mp.nstr(normal_power(mp.mpf("0.9"), *args), 10))
print("normal X, Criterion at power 0.95:",
      mp.nstr(mp.findroot(lambda a: normal_power(a, *args) - mp.mpf("0.95"), (0.5, 0.9), solver="anderson"), 10))
bargs = (mp.mpf("0.7934"), mp.mpf("0.675"), mp.mpf("0.274"), 6520 * (1 - mp.mpf("0.29")))
print("binary X, Criterion at power 0.1632079:",
      mp.nstr(mp.findroot(lambda a: binary_power(a, *bargs) - mp.mpf("0.1632079"), (mp.mpf("1e-7"), mp.mpf("1e-4")), solver="anderson"), 10))
