# Large-sample power of the logistic regression test (test 310) at alpha
# above 0.5 with one tail, and Criterion's alpha where the fitting alpha is
# that large or the target is met only at a tiny alpha. The one-tailed test
# rejects when z exceeds the upper alpha quantile z_(1-alpha), which is
# negative for alpha > 0.5: the power keeps rising with alpha.
#
# Formulas, evaluated with mpmath at 40 digits:
#   * standard normal covariate (Hsieh 1998 / Signorini 1991):
#       power = Phi(|beta1| sqrt(N' p0 (1 - p0)) - z_(1-alpha))
#   * 0/1 covariate with Pr(X = 1) = pi (Signorini 1991):
#       power = Phi((|p1 - p0| sqrt((1 - pi) N') - z sqrt(pbar (1 - pbar) / pi))
#                   / sqrt(p1 (1 - p1) (1 - pi) / pi + p0 (1 - p0)))
#   * 0/1 covariate, Demidenko (2007) variances, with the variance
#     correction (k = 0.85):
#       V0 = 1 / ((1 - pi) pi pbar (1 - pbar)),
#       V1 = 1 / ((1 - pi) p0 (1 - p0)) + 1 / (pi p1 (1 - p1)),
#       power = Phi((|beta1| sqrt(N' / V1) - z) / sqrt((0.15 V1 + 0.85 V0) / V1))
# with N' = (1 - R^2) N, p1 from the odds ratio, pbar = (1 - pi) p0 + pi p1.
# Criterion's alpha by findroot on the power in alpha.
#
#   python3 reference.py > reference.tsv
from mpmath import mp, mpf, ncdf, sqrt, log, findroot, erfinv

mp.dps = 40


def zq(p):  # upper p quantile of the standard normal
    return sqrt(2) * erfinv(1 - 2 * mpf(p))


def p1_of(odds, p0):
    return p0 * odds / ((odds - 1) * p0 + 1)


def normal_power(alpha, odds, p0, n, r2=0):
    beta1 = abs(log(odds))
    return ncdf(beta1 * sqrt((1 - r2) * n * p0 * (1 - p0)) - zq(alpha))


def binary_power(alpha, odds, p0, n, pi, r2=0):
    p1 = p1_of(odds, p0)
    nn = (1 - r2) * n
    pbar = (1 - pi) * p0 + pi * p1
    a = abs(p0 - p1) * sqrt((1 - pi) * nn)
    b = sqrt(pbar * (1 - pbar) / pi)
    d = sqrt(p1 * (1 - p1) * (1 - pi) / pi + p0 * (1 - p0))
    return ncdf((a - b * zq(alpha)) / d)


def demidenko_binary_power(alpha, odds, p0, n, pi, r2=0):
    p1 = p1_of(odds, p0)
    nn = (1 - r2) * n
    pbar = (1 - pi) * p0 + pi * p1
    v0 = 1 / ((1 - pi) * pi * pbar * (1 - pbar))
    v1 = 1 / ((1 - pi) * p0 * (1 - p0)) + 1 / (pi * p1 * (1 - p1))
    sd = sqrt((mpf("0.15") * v1 + mpf("0.85") * v0) / v1)
    return ncdf((abs(log(odds)) * sqrt(nn / v1) - zq(alpha)) / sd)


def criterion(power_of, target, guess):
    # in log alpha: the alphas span many decades
    from mpmath import exp
    return exp(findroot(lambda la: power_of(exp(la)) - target, log(guess)))


m = mpf
rows = []
# Standard normal covariate, one tail, OR 1.3, p0 0.2, N 100.
rows.append(("signorini", "normal", "posthoc", "alpha=0.9",
             normal_power(m("0.9"), m("1.3"), m("0.2"), 100)))
rows.append(("signorini", "normal", "posthoc", "alpha=0.5",
             normal_power(m("0.5"), m("1.3"), m("0.2"), 100)))
rows.append(("signorini", "normal", "criterion", "power=0.95",
             criterion(lambda a: normal_power(a, m("1.3"), m("0.2"), 100), m("0.95"), m("0.7"))))
# 0/1 covariate, pi 0.274, R2 0.29, OR 0.7934, p0 0.675, N 6520, one tail.
bin_args = (m("0.7934"), m("0.675"), 6520, m("0.274"), m("0.29"))
rows.append(("signorini", "binary", "criterion", "power=0.1632079",
             criterion(lambda a: binary_power(a, *bin_args), m("0.1632079"), m("1e-5"))))
rows.append(("signorini", "binary", "posthoc", "alpha=0.8",
             binary_power(m("0.8"), *bin_args)))
# The same 0/1 design by Demidenko's variances with the correction.
rows.append(("demidenko", "binary", "posthoc", "alpha=0.8",
             demidenko_binary_power(m("0.8"), *bin_args)))
rows.append(("demidenko", "binary", "criterion", "power=0.999",
             criterion(lambda a: demidenko_binary_power(a, *bin_args), m("0.999"), m("0.7"))))

print("procedure\tcovariate\ttype\tgiven\tvalue")
for r in rows:
    print("\t".join(r[:4]) + "\t" + mp.nstr(r[4], 16))
