#!/usr/bin/python3
"""The tetrachoric correlation test (one tail) where the standard error of r
under H1 grows without bound near rho = +-1 and the power tends to 0.5:
the model of tetrachoric.py (mpmath, 50 digits), its constants replaced.

Sensitivity, rho H1 <= rho H0: the power of rho1 and the root of the power
asked for, by bisection between -0.9 and -0.99.
  a: alpha 1.087e-05, N 65, rho0 -0.01811, margins 0.9037 / 0.9268, 0.4999999
  b: alpha 1.02e-06, N 26, rho0 -0.6626, margins 0.6634 / 0.9573, 0.4999776
Criterion, rho1 0.9856 >= rho0 -0.2937, margins 0.9658 / 0.5228, N 4904,
power 0.5: the power at alpha from 0.9999999 to 1e-99. It stays above 0.5
(by some 3e-9) at every alpha: no alpha gives 0.5, and the refusal is true.

    /usr/bin/python3 tetrachoric_near_half.py > tetrachoric_near_half.tsv
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = open(os.path.join(HERE, "tetrachoric.py")).read()
MODEL = SOURCE[:SOURCE.index("SE0 = se(RHO0)")]
CONSTANTS = ('RHO0, PX, PY, ALPHA, N = mp.mpf("-0.523"), mp.mpf("0.762"), mp.mpf("0.91"), '
             'mp.mpf("2.6e-5"), 43')
assert CONSTANTS in MODEL


def model(rho0, px, py, alpha, n):
    g = {"__file__": os.path.join(HERE, "tetrachoric.py"), "__name__": "model"}
    exec(MODEL.replace(CONSTANTS, 'RHO0, PX, PY, ALPHA, N = mp.mpf("%s"), mp.mpf("%s"), '
                       'mp.mpf("%s"), mp.mpf("%s"), %d' % (rho0, px, py, alpha, n)), g)
    return g


print("key\tvalue")
for name, (rho0, px, py, alpha, n, target) in {
        "a": ("-0.01811", "0.9037", "0.9268", "1.087e-05", 65, "0.4999999"),
        "b": ("-0.6626", "0.6634", "0.9573", "1.02e-06", 26, "0.4999776")}.items():
    g = model(rho0, px, py, alpha, n)
    mp = g["mp"]
    se0 = g["se"](g["RHO0"])
    z = -g["quantile"](g["ALPHA"])

    def power(r1):
        return mp.ncdf((-z - (r1 - g["RHO0"]) / se0) / (g["se"](r1) / se0))

    for r in ("-0.95", "-0.955", "-0.96", "-0.963", "-0.97"):
        print("%s power(%s)\t%s" % (name, r, mp.nstr(power(mp.mpf(r)), 12)))
    lo, hi, t = mp.mpf("-0.9"), mp.mpf("-0.99"), mp.mpf(target)
    for _ in range(60):
        mid = (lo + hi) / 2
        if power(mid) >= t:
            hi = mid
        else:
            lo = mid
    print("%s root\t%s" % (name, mp.nstr(hi, 12)))

g = model("-0.2937", "0.9658", "0.5228", "0.02298", 4904)
mp = g["mp"]
se0, se1 = g["se"](g["RHO0"]), g["se"](mp.mpf("0.9856"))
print("criterion se0\t%s" % mp.nstr(se0, 12))
print("criterion se1\t%s" % mp.nstr(se1, 12))
for alpha in ("0.9999999", "0.5", "0.02298", "1e-6", "1e-20", "1e-99"):
    with mp.workdps(150):  # 1 - 2 alpha keeps its digits down to 1e-99
        z = -g["quantile"](mp.mpf(alpha))
    m, s = (mp.mpf("0.9856") - g["RHO0"]) / se0, se1 / se0
    print("criterion power(alpha %s)\t%s" % (alpha, mp.nstr(1 - mp.ncdf((z - m) / s), 15)))
