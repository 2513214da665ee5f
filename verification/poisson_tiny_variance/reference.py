#!/usr/bin/env python3
# Poisson regression, large-sample z test with the covariate's slope
# variances given by hand (X distribution "Manual"): the power when the
# variance under H1 is tiny, computed in mpmath at 60 digits from the model
# alone, independently of the program.
#
#   python3 reference.py > reference.tsv
#
# Demidenko's statistic with the variance correction (a covariate other than
# the log-normal weighs var0 fully): under H1 the z statistic is normal with
# mean m = b1 sqrt(n / var1) and spread s = sqrt(var0 / var1); under H0 it is
# standard normal. n = (1 - R2) N t. One tail (b1 > 0): power = P(Z > c) with
# c the 1 - alpha quantile; two tails: P(Z > c) + P(Z < -c), c the
# 1 - alpha/2 quantile. As var1 falls to 0 both m and s grow without bound;
# their ratio b1 sqrt(n / var0) stays, and the one-tailed power tends to
# Phi(b1 sqrt(n / var0)).
#
# Rows: analysis type, inputs, outputs (key=value). A priori: the smallest
# whole N whose power reaches the target; Compromise: the alpha at which
# beta = q alpha (beta does not depend on alpha once var1 is this small).
from mpmath import mp, mpf, log, sqrt, ncdf, erfinv

mp.dps = 60


def quantile(p):
    return sqrt(2) * erfinv(2 * mpf(p) - 1)


def power(expb1, alpha, n, var0, var1, tails):
    b1 = log(mpf(expb1))
    m = b1 * sqrt(mpf(n) / mpf(var1))
    s = sqrt(mpf(var0) / mpf(var1))
    if tails == 1:
        c = quantile(1 - mpf(alpha))
        return 1 - ncdf((c - m) / s)
    c = quantile(1 - mpf(alpha) / 2)
    return 1 - ncdf((c - m) / s) + ncdf((-c - m) / s)


def smallest_n(expb1, alpha, target, var0, var1, tails):
    n = 1
    while power(expb1, alpha, n, var0, var1, tails) < target:
        n += 1
    return n


print("type\tinputs\toutputs")
for tails in (1, 2):
    for var1 in ("1e-25", "1e-30", "1e-100", "1e-300"):
        inputs = f"tails={tails} expb1=1.3 alpha=0.05 N=100 var0=1 var1={var1}"
        p = power("1.3", "0.05", 100, "1", var1, tails)
        print(f"posthoc\t{inputs}\tpower={mp.nstr(p, 15)}")
    for var1 in ("1e-30", "1e-300"):
        inputs = f"tails={tails} expb1=1.3 alpha=0.05 power=0.95 var0=1 var1={var1}"
        n = smallest_n("1.3", "0.05", mpf("0.95"), "1", var1, tails)
        p = power("1.3", "0.05", n, "1", var1, tails)
        print(f"apriori\t{inputs}\tN={n} actual={mp.nstr(p, 15)}")
    for var1 in ("1e-30", "1e-300") if tails == 1 else ():
        inputs = f"tails={tails} expb1=1.3 q=1 N=100 var0=1 var1={var1}"
        a = mp.findroot(lambda a: (1 - power("1.3", a, 100, "1", var1, tails)) - a, mpf("0.004"))
        print(f"compromise\t{inputs}\talpha={mp.nstr(a, 15)} beta={mp.nstr(a, 15)}")
