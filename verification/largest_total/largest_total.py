#!/usr/bin/python3
"""The power at the largest total sample size the tests take, 2147483646,
where an A priori search would need more: test 211 (one regression slope,
one tail, alpha 0.1361, slope H0 0, H1 0.276, sigma_x 1e-6, sigma_y 0.5944;
delta = sqrt(N) sigma_x (b1 - b0) / sqrt(sigma_y^2 - (b1 sigma_x)^2),
df N - 2), test 201 (two means, two tails, alpha 0.05, d 2e-5, groups of
1073741823; delta = d sqrt(n1 n2 / (n1 + n2)), df N - 2) and test 202
(below). scipy's noncentral t (Boost), with the normal limit beside it: at
2e9 df the two agree to 1e-9. Prints test, power, normal limit."""
import math
from scipy import stats

N = 2147483646
sx, sy, b = 1e-6, 0.5944, 0.276
d = math.sqrt(N) * sx * b / math.sqrt(sy * sy - (b * sx) ** 2)
c = stats.t.isf(0.1361, N - 2)
print("211", repr(stats.nct.sf(c, N - 2, d)), repr(stats.norm.sf(c - d)))

n = N // 2
d = 2e-5 * math.sqrt(n * n / (2 * n))
c = stats.t.isf(0.025, N - 2)
print("201", repr(stats.nct.sf(c, N - 2, d) + stats.nct.cdf(-c, N - 2, d)),
      repr(stats.norm.sf(c - d) + stats.norm.cdf(-c - d)))

# Test 202 (point biserial, two tails, alpha 0.05, |rho| 1e-6, N 2147483646;
# delta = sqrt(N) rho / sqrt(1 - rho^2), df N - 2).
rho = 1e-6
d = math.sqrt(N) * rho / math.sqrt(1 - rho * rho)
c = stats.t.isf(0.025, N - 2)
print("202", repr(stats.nct.sf(c, N - 2, d) + stats.nct.cdf(-c, N - 2, d)),
      repr(stats.norm.sf(c - d) + stats.norm.cdf(-c - d)))
