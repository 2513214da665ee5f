# Criterion's refusal of the z tests where the power at the largest alpha an
# input takes (0.9999999) misses the target: the power there, which the
# refusal names rounded up to six digits. mpmath at 40 digits.
#
#   * 300, the generic z test, one tail: H0 N(0, 1), H1 N(mu, sigma);
#     power = Phi((mu - z) / sigma), z the upper alpha point of N(0, 1).
#   * 310, the logistic regression with Signorini's (1991) formula for a
#     0/1 covariate with Pr(X = 1) = pi, two tails:
#       power = Phi((|p1 - p0| sqrt((1 - pi) N') - z sqrt(pbar (1 - pbar) / pi))
#                   / sqrt(p1 (1 - p1) (1 - pi) / pi + p0 (1 - p0)))
#     with z the upper alpha/2 point, N' = (1 - R^2) N, p1 from the odds
#     ratio and pbar = (1 - pi) p0 + pi p1 (as ../logistic_alpha/reference.py).
#
# And the largest power of a Sensitivity side that ends at the admitted
# odds ratio's lower end, shown: 310 with Signorini's formula for a
# standard normal covariate, power = Phi(|beta1| sqrt(N' p0 (1 - p0)) - z),
# two tails, p0 0.3, R^2 0.9, N 2, alpha 1e-7: the odds ratio of Pr(Y=1|X=1)
# 1e-6 is 2.33333566...e-06, and the smallest odds ratio the output row
# can show whose p1 is not below 1e-6 is 2.333336e-06.
#
#   python3 closed_forms.py > closed_forms.tsv
from mpmath import mp, mpf, ncdf, sqrt, erfinv, ceil, floor, log10

mp.dps = 40
top = mpf("0.9999999")


def zq(p):  # upper p point of N(0, 1)
    return sqrt(2) * erfinv(1 - 2 * mpf(p))


def at_most(p):  # six significant digits rounded up
    scale = mpf(10) ** (5 - floor(log10(p)))
    return ceil(p * scale) / scale


def generic(mu, sigma, alpha):
    return ncdf((mpf(mu) - zq(alpha)) / mpf(sigma))


def signorini_binary_two_tails(alpha, odds, p0, n, pi, r2):
    odds, p0, pi, r2 = mpf(odds), mpf(p0), mpf(pi), mpf(r2)
    p1 = p0 * odds / ((odds - 1) * p0 + 1)
    nn = (1 - r2) * n
    pbar = (1 - pi) * p0 + pi * p1
    a = abs(p0 - p1) * sqrt((1 - pi) * nn)
    b = sqrt(pbar * (1 - pbar) / pi)
    d = sqrt(p1 * (1 - p1) * (1 - pi) / pi + p0 * (1 - p0))
    return ncdf((a - b * zq(alpha / 2)) / d)


def signorini_normal_two_tails(alpha, odds, p0, n, r2):
    from mpmath import log
    odds, p0, r2 = mpf(odds), mpf(p0), mpf(r2)
    return ncdf(abs(log(odds)) * sqrt((1 - r2) * n * p0 * (1 - p0)) - zq(mpf(alpha) / 2))


p0 = mpf("0.3")
end = (mpf("1e-6") / (1 - mpf("1e-6"))) / (p0 / (1 - p0))
shown_end = mpf("2.333336e-06")
assert shown_end >= end and shown_end - mpf("1e-12") < end
rows = [
    ("300 one tail mu 0.4998 sigma 2.47", generic("0.4998", "2.47", top)),
    ("310 Signorini binary two tails OR 1.021",
     signorini_binary_two_tails(top, "1.021", "0.481", 154, "0.737", "0.4")),
    ("310 Signorini normal two tails p0 0.3 R2 0.9 N 2 alpha 1e-7, OR 2.333336e-06",
     signorini_normal_two_tails("1e-7", shown_end, p0, 2, "0.9")),
]
print("case\tpower\tat most")
for name, p in rows:
    print(f"{name}\t{mp.nstr(p, 15)}\t{mp.nstr(at_most(p), 6)}")
