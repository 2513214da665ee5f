#!/usr/bin/python3
"""Right values of the fixed rows of issue 134 (shown_roots_rows.h,
IssueRows), each from its own formula in mpmath, none calling the program.

    /usr/bin/python3 issue_134.py > issue_134.txt

- 611 Criterion, two tails, H1 rho^2 0.618, H0 0.076, 7 predictors, N 9,
  power 0.9976: alpha with the power of the two-tailed R^2 test (critical
  values alpha/2 and 1 - alpha/2 of R^2 under H0) at the target, by the
  distribution of R^2 of ../mrc_extreme (negative-binomial mixture of beta
  ratios, here with few terms); the root rounded to the seven decimals the
  row shows, and the power half a unit either side of it.
- 300, one tail, mu 0.4998, SD 2.47: the power at alpha 0.9999999, the
  largest alpha the input takes: 1 - Phi((z_alpha - mu) / SD) with
  z_alpha the lower 1e-7 quantile.
- 301 with the arcsin transform, one tail, p1 0.5, groups 1 / 50, alpha
  0.05: the power at p2 = 0 and p2 = 1, |2 asin sqrt p2 - 2 asin sqrt p1|
  against sqrt(1/N1 + 1/N2).
- 301, two tails, p1 0.9923, alpha 0.00073, groups 24828 / 6: the power at
  p2 0.99230008, next to no difference: the z test of p2 - p1 with the
  pooled standard error under H0 and the unpooled one under H1.
"""
import os
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mrc_extreme"))
import mrc_extreme_reference as ref  # noqa: E402

mp.mp.dps = 40
Phi = mp.ncdf


def lower_quantile(p):
    return -mp.sqrt(2) * mp.erfinv(1 - 2 * mp.mpf(p))


# ---- 611 Criterion
def r2_cdf(x, rho2, k, N):
    rho2 = mp.mpf(rho2)
    if rho2 == 0:
        return mp.betainc(mp.mpf(k - 1) / 2, mp.mpf(N - k) / 2, 0, x, regularized=True)
    return ref.mixture_cdf(x, rho2, k, N)


def r2_quantile(p, rho2, k, N):
    return mp.findroot(lambda x: r2_cdf(x, rho2, k, N) - p, (mp.mpf("1e-30"), 1 - mp.mpf("1e-30")),
                       solver="anderson", tol=mp.mpf("1e-35"))


def mrc_two_tailed_power(alpha, rho1, rho0, predictors, N):
    k = predictors + 1
    lo = r2_quantile(alpha / 2, rho0, k, N)
    hi = r2_quantile(1 - alpha / 2, rho0, k, N)
    return 1 - (r2_cdf(hi, rho1, k, N) - r2_cdf(lo, rho1, k, N))


mp.mp.dps = 30
rho1, rho0, p, N, target = mp.mpf("0.618"), mp.mpf("0.076"), 7, 9, mp.mpf("0.9976")
f = lambda a: mrc_two_tailed_power(a, rho1, rho0, p, N) - target
root = mp.findroot(f, (mp.mpf("0.99"), mp.mpf("0.9999")), solver="anderson", tol=mp.mpf("1e-25"))
shown = mp.nint(root * 10**7) / 10**7
half = mp.mpf("0.5e-7")
print("611 Criterion, two tails: alpha root", mp.nstr(root, 15), "shown", mp.nstr(shown, 8))
print("  power at the shown alpha -+ half a unit:",
      mp.nstr(f(shown - half) + target, 12), mp.nstr(f(shown + half) + target, 12))
mp.mp.dps = 40

# ---- 300 at the largest alpha
mu, sd = mp.mpf("0.4998"), mp.mpf("2.47")
z = lower_quantile(mp.mpf("1e-7"))  # Quantile(1 - alpha) at alpha = 0.9999999
print("300, one tail, power at alpha 0.9999999:", mp.nstr(1 - Phi((z - mu) / sd), 12))


# ---- 301 with the arcsin transform at p2 = 0 and 1
def arcsin_power_one_tail(p1, p2, n1, n2, alpha):
    d = 2 * (mp.asin(mp.sqrt(p2)) - mp.asin(mp.sqrt(p1)))
    se = mp.sqrt(mp.mpf(1) / n1 + mp.mpf(1) / n2)
    return Phi(abs(d) / se + lower_quantile(alpha))


for p2 in ("0", "1"):
    print("301 arcsin, one tail, p1 0.5, groups 1 / 50, alpha 0.05, power at p2 =", p2 + ":",
          mp.nstr(arcsin_power_one_tail(mp.mpf("0.5"), mp.mpf(p2), 1, 50, mp.mpf("0.05")), 12))


# ---- 301 next to no difference
def two_prop_power_two_tails(p1, p2, n1, n2, alpha):
    d = p2 - p1
    pbar = (p1 * n1 + p2 * n2) / (n1 + n2)
    null_se = mp.sqrt(pbar * (1 - pbar) * (mp.mpf(1) / n1 + mp.mpf(1) / n2))
    alt_se = mp.sqrt(p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2)
    c = -lower_quantile(alpha / 2)
    return Phi((-c * null_se - d) / alt_se) + 1 - Phi((c * null_se - d) / alt_se)


print("301, two tails, p1 0.9923, groups 24828 / 6, alpha 0.00073, power at p2 0.99230008:",
      mp.nstr(two_prop_power_two_tails(mp.mpf("0.9923"), mp.mpf("0.99230008"), 24828, 6,
                                       mp.mpf("0.00073")), 12))
