#!/usr/bin/python3
"""Test 611 (R^2, random model) where a search meets the ends of the
admitted range of H1 rho^2, (1e-06, 0.999999), as a user types them back
into Post hoc, and a Criterion alpha whose last digit a quantile settled
to 1e-8 put one low. mpmath: the exact distribution of R^2 from
../r2_edges/r2_model.py (each tail summed from its own side at 60 digits),
where rho^2 lies near 1 the density integrated by
../mrc_extreme/mrc_extreme_reference.py, the three-moment F approximation
(method=1) from ../r2_approximation/r2_approximation_model.py, and where
N is a million the mixture of beta ratios by mpmath's own betainc.

Rows ("none": no answer):
  sensitivity none   the side's power misses the target at every admitted
                     H1 rho^2: largest= is the largest power on a grid of
                     the side, both its ends among it (it lies at an end:
                     the script asserts so), which the refusal names
                     rounded up;
  sensitivity none   H0 below the admitted range and the power above the
                     target at every admitted H1 rho^2: least= the
                     smallest, named rounded down;
  sensitivity -1     an answer at an end of the range, rho1sq= the root as
                     the row shows it (the power half a unit of the last
                     digit either side of it brackets the target);
  criterion -1       alpha= the root rounded to its digits, the critical
                     values those of the root.

and, for the distribution's own test, tails of the F approximation at
rho^2 from 1e-10 to 1e-6, where its discriminant u_2^2 - u_1 u_3, taken as
a difference of doubles, cancelled to noise (here at 60 digits, of which
it loses some twenty).

Also lower tails of the exact distribution where x lies far below the beta
ratio of the weights' mode, which the series from the mode reached by
walking down to index 0 term by term (some 10^4 near rho^2 1 at N 5).

    /usr/bin/python3 r2_ends_reference.py      (about six minutes)

writes r2_ends.tsv, approximation_small_rho2.csv and tails_below_mode.csv
(rows: family r2, function cdf, P(R^2 <= arg), or sf, P(R^2 > arg), p0
rho^2, p1 variates k, p2 N, arg, expected) beside this script.
"""
import os
import sys

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
for folder in ("r2_edges", "r2_approximation", "mrc_extreme"):
    sys.path.insert(0, os.path.join(HERE, "..", folder))
import r2_model as m  # noqa: E402
import r2_approximation_model as ap  # noqa: E402
import mrc_extreme_reference as spread  # noqa: E402
from r2_edges_reference import criterion, half_unit, shown  # noqa: E402

mp.mp.dps = 60
SMALLEST, LARGEST = mp.mpf("1e-6"), mp.mpf("0.999999")


def num(x):
    return mp.nstr(mp.mpf(x), 16, min_fixed=-5, max_fixed=6)


class Model:
    """The two tails of R^2 under one method: r2_model's or the
    approximation's, or where rho^2 lies near 1 the integrated density."""

    def __init__(self, method):
        self.tails = (m.lower, m.upper) if method == 0 else (ap.lower, ap.upper)
        self.method = method

    def lower(self, x, rho2, k, N):
        if self.method == 0 and (N - 1) / 2 * rho2 / (1 - rho2) > 2000:
            return spread.tails(x, rho2, k, N)[0]
        return self.tails[0](x, rho2, k, N)

    def upper(self, x, rho2, k, N):
        if self.method == 0 and (N - 1) / 2 * rho2 / (1 - rho2) > 2000:
            return spread.tails(x, rho2, k, N)[1]
        return self.tails[1](x, rho2, k, N)


def critical(model, rho0, alpha, k, N, two, below):
    """(lower, upper) critical R^2 under H0: alpha/2 in each tail, or
    alpha in the tail of the side searched."""
    a = mp.mpf(alpha)
    if rho0 == 0 and k == 2 and N == 3:
        # R^2 = r^2 of three pairs: under rho = 0 it is Beta(1/2, 1/2),
        # P(R^2 <= x) = (2/pi) asin(sqrt(x)).
        q = lambda p: mp.sin(mp.pi * p / 2) ** 2
        return (q(a / 2), q(1 - a / 2)) if two else ((q(a),) * 2 if below else (q(1 - a),) * 2)
    if rho0 > mp.mpf("0.9999"):
        # Near 1 the quantiles of the integrated density, on ln(1 - x).
        def quantile(p):
            f = lambda v: model.lower(1 - mp.exp(v), rho0, k, N) - p
            centre = mp.log((1 - rho0) * (N - k) / (N - 1))
            return 1 - mp.exp(mp.findroot(f, (centre - 8, centre + 4), solver="illinois",
                                          tol=mp.mpf("1e-30"), maxsteps=400))
        if two:
            return quantile(a / 2), quantile(1 - a / 2)
        c = quantile(a) if below else quantile(1 - a)
        return c, c
    lo_t, up_t = model.tails
    if two:
        return (m.lower_quantile(a / 2, rho0, k, N, lo_t), m.upper_quantile(a / 2, rho0, k, N, up_t))
    c = m.lower_quantile(a, rho0, k, N, lo_t) if below else m.upper_quantile(a, rho0, k, N, up_t)
    return c, c


def power_at(model, rho1, c, k, N, two, below):
    """The power at H1 rho^2 rho1 with critical values c (one tail: on the
    side searched), its tails each from its own side."""
    lo, hi = c
    if two:
        return model.lower(lo, rho1, k, N) + model.upper(hi, rho1, k, N)
    return model.lower(lo, rho1, k, N) if below else model.upper(hi, rho1, k, N)


def side(rho0, below, points):
    """The admitted H1 rho^2 of the side searched, ends first."""
    near = rho0 if below else max(rho0, SMALLEST)
    far = SMALLEST if below else LARGEST
    inner = [near + (far - near) * i / (points + 1) for i in range(1, points + 1)]
    return [near, far] + inner


def describe(method, tails, below, rho0, alpha, target, N, p):
    return (f"method={method} tails={tails} dir={0 if below else 1} rho0sq={rho0} "
            f"alpha={alpha} power={target} n={N} predictors={p}")


# (method, tails, H1 <= H0, H0, alpha, power, N, predictors, inner points)
# The power misses the target at every admitted H1 rho^2; the largest lies
# at the far end. The first five were answered beyond the range (4.435166e-07,
# 0.9999999) or refused naming the power at rho^2 = 0 or ended in an
# internal error (the F approximation below rho^2 of some 1e-8); the last
# was answered 0.9999991.
LARGEST_CASES = [
    (1, "Two", True, "0.006592", "4.86e-05", "0.856", 6034, 4, 3),
    (0, "Two", False, "0", "0.3", "0.999999", 3, 1, 8),
    (0, "One", True, "0.1", "0.05", "0.8", 100, 5, 8),
    (1, "One", True, "0.1", "0.05", "0.8", 100, 5, 8),
    (1, "Two", True, "0.7884", "0.265", "0.8505828", 11, 7, 8),
    (0, "One", False, "0.99999", "0.05", "0.95", 10, 1, 4),
]

# Answers inside the range next to its ends: a root near 1e-6, whose seven
# digits lie far below the search's absolute 1e-10, under both methods, and
# one near 0.999999.
ANSWER_CASES = [
    (0, "One", True, "0.0003", "0.05", "0.9995", 100000, 1),
    (1, "One", True, "0.0003", "0.05", "0.9995", 100000, 1),
    (0, "One", False, "0.99999", "0.05", "0.9", 10, 1),
]


def largest_rows():
    for method, tails, below, rho0, alpha, target, N, p, points in LARGEST_CASES:
        model, k, two = Model(method), p + 1, tails == "Two"
        r0 = mp.mpf(rho0)
        c = critical(model, r0, alpha, k, N, two, below)
        powers = [(power_at(model, x, c, k, N, two, below), x) for x in side(r0, below, points)]
        best, at = max(powers)
        assert at == powers[1][1], (rho0, at)
        assert best < mp.mpf(target)
        print(describe(method, tails, below, rho0, alpha, target, N, p), mp.nstr(best, 12),
              flush=True)
        yield (f"611\tsensitivity\tnone\t{describe(method, tails, below, rho0, alpha, target, N, p)}"
               f"\tlargest={mp.nstr(best, 15)}")


def least_row():
    """One tail above H0 0 with N a million: R^2 is Beta(1/2, (N - 2)/2)
    under H0, and under H1 a Poisson-like mixture of few beta ratios."""
    N, k, alpha, target = 10**6, 2, mp.mpf("0.05"), "0.1"
    a, b, bp = mp.mpf(k - 1) / 2, mp.mpf(N - k) / 2, mp.mpf(N - 1) / 2
    mp.mp.dps = 40
    up0 = lambda x: mp.betainc(a, b, x, 1, regularized=True)
    c = mp.exp(mp.findroot(lambda u: mp.log(up0(mp.exp(u))) - mp.log(alpha),
                           (mp.log(1e-7), mp.log(1e-5)), solver="anderson"))

    def upper(rho2):
        total = mp.mpf(0)
        for i in range(2000):
            w = mp.exp(mp.loggamma(bp + i) - mp.loggamma(bp) - mp.loggamma(i + 1)
                       + i * mp.log(rho2) + bp * mp.log1p(-rho2))
            total += w * mp.betainc(a + i, b, c, 1, regularized=True)
            if i > 20 and w < mp.mpf(10) ** -45:
                return total
        raise RuntimeError("mixture not settled")

    grid = [SMALLEST, mp.mpf("2e-6"), mp.mpf("1e-5"), mp.mpf("1e-4")]
    powers = [upper(x) for x in grid]
    assert powers == sorted(powers) and powers[0] > mp.mpf(target)
    mp.mp.dps = 60
    print("least", mp.nstr(powers[0], 12), flush=True)
    return (f"611\tsensitivity\tnone\t{describe(0, 'One', False, '0', '0.05', target, N, 1)}"
            f"\tleast={mp.nstr(powers[0], 15)}")


def answer_rows():
    for method, tails, below, rho0, alpha, target, N, p in ANSWER_CASES:
        model, k, two = Model(method), p + 1, tails == "Two"
        r0 = mp.mpf(rho0)
        c = critical(model, r0, alpha, k, N, two, below)
        power = lambda x: power_at(model, x, c, k, N, two, below)
        t = mp.mpf(target)
        if below:
            # The power falls as rho1 rises towards H0: solved on ln rho1.
            f = lambda u: t - power(mp.exp(u))
            root = mp.exp(m._root(f, mp.log(SMALLEST), mp.log(r0 / 2)))
        else:
            # It rises towards 1: solved on ln(1 - rho1).
            f = lambda v: t - power(1 - mp.exp(v))
            root = 1 - mp.exp(m._root(f, mp.log(1 - LARGEST), mp.log(1 - r0)))
        s, h = shown(root), half_unit(root)
        lo_p, hi_p = power(s - h), power(s + h)
        assert min(lo_p, hi_p) <= t <= max(lo_p, hi_p), (root, s)
        print(describe(method, tails, below, rho0, alpha, target, N, p), mp.nstr(root, 12),
              flush=True)
        yield (f"611\tsensitivity\t-1\t{describe(method, tails, below, rho0, alpha, target, N, p)}"
               f"\trho1sq={num(s)} lowr2={num(c[0])} upr2={num(c[1])}")


def criterion_row():
    """Two tails, rho^2 0.618 against 0.076, N 9, 7 predictors, power
    0.9976: the root 0.99776435 and a bit, which rounds up."""
    row = criterion("0.618", "0.076", 7, 9, "0.9976", False, "0.99", "0.9999")
    print("criterion", row["alpha"], flush=True)
    return ("611\tcriterion\t-1\ttails=Two rho1sq=0.618 rho0sq=0.076 power=0.9976 n=9 "
            "predictors=7\t" + " ".join(f"{k}={num(v)}" for k, v in row.items()))


# (rho^2, k, N, x): the designs of the refusals above at their critical
# values and near the bulk.
APPROXIMATION_TAILS = [
    (rho2, k, N, x)
    for rho2 in ("1e-10", "1e-8", "1e-6")
    for k, N, x in ((6, 100, "0.0199"), (6, 100, "0.06"), (8, 11, "0.4"), (8, 11, "0.85"),
                    (5, 6034, "0.0011"))
]


def approximation_rows():
    yield "family,function,p0,p1,p2,arg,expected"
    for rho2, k, N, x in APPROXIMATION_TAILS:
        for name, tail in (("cdf", ap.lower), ("sf", ap.upper)):
            yield f"r2,{name},{rho2},{k},{N},{x},{mp.nstr(tail(x, rho2, k, N), 17)}"


# (rho^2, k, N, x): x far below the beta ratio of the weights' mode, and
# moderate tails beside (the first two the powers of a Sensitivity search
# near rho^2 1 at N 5).
BELOW_MODE_TAILS = [
    ("0.9998", 4, 5, "0.05"),
    ("0.999", 4, 5, "0.9"),
    ("0.999", 2, 5, "0.99"),
    ("0.99", 3, 10, "0.1"),
    ("0.5", 6, 1000, "0.3"),
]


def below_mode_rows():
    yield "family,function,p0,p1,p2,arg,expected"
    for rho2, k, N, x in BELOW_MODE_TAILS:
        yield f"r2,cdf,{rho2},{k},{N},{x},{mp.nstr(m.lower(x, rho2, k, N), 17)}"


def main():
    with open(os.path.join(HERE, "approximation_small_rho2.csv"), "w") as f:
        f.write("\n".join(approximation_rows()) + "\n")
    with open(os.path.join(HERE, "tails_below_mode.csv"), "w") as f:
        f.write("\n".join(below_mode_rows()) + "\n")
    rows = ["# test\ttype\tstatus\tinputs\toutputs", "# written by r2_ends_reference.py"]
    rows += list(largest_rows())
    rows.append(least_row())
    rows += list(answer_rows())
    rows.append(criterion_row())
    with open(os.path.join(HERE, "r2_ends.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
