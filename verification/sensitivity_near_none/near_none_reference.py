#!/usr/bin/python3
"""Sensitivity next to no difference: a power asked for just above alpha
has its effect next to no difference, below the 1e-6 at which the
searches used to stop. Each row is the effect nearest no difference whose
power reaches the target, or, where every effect of the side (or every one
the inputs admit) passes the target, the least power there. Written from
the tests' documented formulas with mpmath at 50 digits; nothing here calls
the program.

  generic z       H0 N(0, 1), H1 N(mu, sigma); one tail: P(Z > c), two
                  tails: P(|Z| > c), c the upper alpha (alpha/2) quantile.
                  The power grows with mu >= 0 from its value at mu = 0,
                  2 Phi(-c / sigma) (two tails), Phi(-c / sigma) (one).
  two proportions arcsin transform, effect h = 2 asin(sqrt p2) -
                  2 asin(sqrt p1): z = h / sqrt(1/n1 + 1/n2), one tail
                  power 1 - Phi(c - z).
  two correlations q = difference of Fisher z: z = q / sqrt(1/(n1 - 3) +
                  1/(n2 - 3)), one tail power 1 - Phi(c - z).
  logistic        Demidenko's large-sample Wald test without variance
                  correction: logit Pr(Y=1|x) = b0 + b1 x, b0 = logit p0,
                  b1 = logit p1 - logit p0, X ~ Exp(lambda); per subject
                  var1 = I0 / (I0 I2 - I1^2), Ik = E[X^k w(b0 + b1 X)],
                  w = p (1 - p); one tail power 1 - Phi(c - b1 sqrt(N /
                  var1)). Every p1 within 1e-6 of p0 is computed at 1e-6
                  from it, and no type takes one within 1e-10: the least
                  power of the side is the one at p0 + 1e-6, where the
                  power jumps from alpha.
  R^2 random      the exact distribution of R^2 with p predictors and N
                  cases: a negative-binomial mixture of Beta(p/2 + j,
                  (N - p - 1)/2), weights Gamma(m + j)/(Gamma(m) j!)
                  rho^(2j) (1 - rho^2)^m, m = (N - 1)/2. One tail rejects
                  above the upper alpha quantile of Beta(p/2, (N-p-1)/2),
                  two tails outside its alpha/2 quantiles. No type takes an
                  H1 rho^2 below 1e-6: the root below it is out of reach,
                  and the power there, the least of the side, is named.

    /usr/bin/python3 near_none_reference.py > near_none.tsv

also writes r2_least.tsv beside it: the R^2 rows in the form of the exact
tests' reference tables (test, type, status, inputs, outputs).

Columns of near_none.tsv: case, inputs, kind (root: the effect, its 7 significant digits as
an output shows it; least: the smallest power of the side, and as a refusal
names it, rounded down to 6 significant digits), value, shown.
"""
import os

import mpmath as mp

mp.mp.dps = 50
Phi = mp.ncdf


def upper_quantile(a):
    # Phi^{-1}(1 - a), from the lower tail for the digits.
    return -mp.sqrt(2) * mp.erfinv(2 * mp.mpf(a) - 1)


def shown(x):
    return mp.nstr(x, 7, min_fixed=-2, max_fixed=2) if abs(x) < 0.01 else mp.nstr(x, 8)


def least_text(p):
    p = mp.mpf(p)
    e = int(mp.floor(mp.log10(p)))
    scale = mp.mpf(10) ** (5 - e)
    return mp.nstr(mp.floor(p * scale) / scale, 6)


def solve(f, lo, hi):
    # Illinois on a bracket with a sign change, to the working precision.
    return mp.findroot(f, (mp.mpf(lo), mp.mpf(hi)), solver="illinois", tol=mp.mpf(10) ** -45)


rows = []


def row(case, inputs, kind, value, text):
    rows.append((case, inputs, kind, mp.nstr(value, 30), text))


# ------------------------------------------------------------- generic z
def generic_power(mu, sigma, alpha, tails):
    mu, sigma = mp.mpf(mu), mp.mpf(sigma)
    if tails == 1:
        c = upper_quantile(alpha)
        return 1 - Phi((c - mu) / sigma)
    c = upper_quantile(mp.mpf(alpha) / 2)
    return Phi((-c - mu) / sigma) + 1 - Phi((c - mu) / sigma)


for sigma, alpha, tails, target in [
    ("1", "0.05", 1, "0.0500001"),
    ("1", "0.05", 2, "0.0500001"),
]:
    t = mp.mpf(target)
    mu = solve(lambda m: generic_power(m, sigma, alpha, tails) - t, 0, 1)
    row("300", f"sigma={sigma} alpha={alpha} tails={tails} power={target}", "root", mu, shown(mu))

for sigma, alpha, tails in [("3.0223145490365729e+23", "0.05", 2), ("2", "0.05", 1)]:
    s = mp.mpf(sigma)
    # The complement at mu = 0 without cancellation: P(|Z| < c) and P(Z < c).
    if tails == 2:
        c = upper_quantile(mp.mpf(alpha) / 2)
        least = 1 - mp.erf(c / (s * mp.sqrt(2)))
    else:
        c = upper_quantile(alpha)
        least = Phi(-c / s)
    row("300", f"sigma={sigma} alpha={alpha} tails={tails}", "least", least, least_text(least))

# ------------------------------------------------------- two proportions
n1 = n2 = mp.mpf(5000)
se = mp.sqrt(1 / n1 + 1 / n2)
for alpha, target in [("0.05", "0.0500010"), ("0.05", "0.0500001")]:
    h = se * (upper_quantile(alpha) - upper_quantile(target))
    row("301", f"arcsin h p1=0.5 n1=5000 n2=5000 tails=1 alpha={alpha} power={target}", "root", h,
        shown(h))

# ------------------------------------------------------ two correlations
se = mp.sqrt(1 / (n1 - 3) + 1 / (n2 - 3))
for alpha, target in [("0.05", "0.0500030"), ("0.05", "0.0500001")]:
    q = se * (upper_quantile(alpha) - upper_quantile(target))
    row("302", f"n1=5000 n2=5000 tails=1 alpha={alpha} power={target}", "root", q, shown(q))


# ------------------------------------------------------------- logistic
def logistic_power(p0, p1, lam, n, alpha):
    p0, p1, lam = mp.mpf(p0), mp.mpf(p1), mp.mpf(lam)
    b0 = mp.log(p0 / (1 - p0))
    b1 = mp.log(p1 / (1 - p1)) - b0

    def w(x):
        p = 1 / (1 + mp.exp(-(b0 + b1 * x)))
        return p * (1 - p)

    m = 1 / lam  # moments about the mean: the determinant is the same

    def moment(k):
        return mp.quad(lambda x: (x - m) ** k * lam * mp.exp(-lam * x) * w(x), [0, 1, 5, 20, 60, mp.inf])

    i0, i1, i2 = moment(0), moment(1), moment(2)
    var1 = i0 / (i0 * i2 - i1 ** 2)
    return 1 - Phi(upper_quantile(alpha) - b1 * mp.sqrt(mp.mpf(n) / var1))


p0 = mp.mpf("0.2")
least = logistic_power(p0, p0 + mp.mpf("1e-6"), 1, 10000, "0.05")
row("310", "Demidenko no correction X=Exp(1) N=10000 p0=0.2 tails=1 alpha=0.05 (p1 within 1e-6 of p0)",
    "least", least, least_text(least))
# The power grows on from there: a few points further out.
for d in ("1e-5", "1e-3", "0.1"):
    p = logistic_power(p0, p0 + mp.mpf(d), 1, 10000, "0.05")
    assert p > least
    row("310", f"same, p1=p0+{d}", "power", p, mp.nstr(p, 10))


# ------------------------------------------------------------ R^2 random
def r2_power(rho2, n, k, alpha, tails):
    a, b, m = mp.mpf(k) / 2, mp.mpf(n - k - 1) / 2, mp.mpf(n - 1) / 2
    rho2 = mp.mpf(rho2)

    def quantile_upper(pr):
        return solve(lambda x: mp.betainc(a, b, x, 1, regularized=True) - pr, "1e-6", "0.9")

    def quantile_lower(pr):
        return solve(lambda x: mp.betainc(a, b, 0, x, regularized=True) - pr, "1e-9", "0.5")

    if tails == 1:
        hi, lo = quantile_upper(mp.mpf(alpha)), None
    else:
        hi, lo = quantile_upper(mp.mpf(alpha) / 2), quantile_lower(mp.mpf(alpha) / 2)
    total = 0
    for j in range(200):
        wj = mp.exp(mp.loggamma(m + j) - mp.loggamma(m) - mp.loggamma(j + 1)) * rho2 ** j * (1 - rho2) ** m
        t = mp.betainc(a + j, b, hi, 1, regularized=True)
        if lo is not None:
            t += mp.betainc(a + j, b, 0, lo, regularized=True)
        total += wj * t
        if j > 5 and wj < mp.mpf(10) ** -45:
            break
    return total


r2_rows = []
for tails, target in [(1, "0.0500055"), (2, "0.0500021")]:
    least = r2_power("1e-6", 100, 3, "0.05", tails)
    r2_rows.append(f"611\tsensitivity\tnone\tmethod=0 tails={'One' if tails == 1 else 'Two'} dir=1 "
                   f"rho0sq=0 alpha=0.05 power={target} n=100 predictors=3\tleast={mp.nstr(least, 17)}")
    # The side's power grows from the admitted end: a few points further.
    for r in ("2e-6", "1e-5", "1e-3"):
        assert r2_power(r, 100, 3, "0.05", tails) > least
    row("611", f"H0=0 predictors=3 N=100 tails={tails} alpha=0.05 (H1 rho^2 1e-6)", "least", least,
        least_text(least))
    t = mp.mpf(target)
    root = solve(lambda r: r2_power(r, 100, 3, "0.05", tails) - t, "1e-9", "1e-6")
    row("611", f"same, power={target}: the root below the admitted 1e-6", "root", root, shown(root))

print("# case\tinputs\tkind\tvalue\tshown")
print("# written by near_none_reference.py")
for r in rows:
    print("\t".join(r))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "r2_least.tsv"), "w") as out:
    out.write("# test\ttype\tstatus\tinputs\toutputs\n# written by near_none_reference.py\n")
    for r in r2_rows:
        out.write(r + "\n")
