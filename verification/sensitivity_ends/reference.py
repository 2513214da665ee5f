"""Sensitivity at the ends of the side it searches: the largest power a user
can reach by typing an effect into Post hoc, where no effect the input takes
reaches the target, and the answers that take the place of refusals.

t tests: the power at the largest effect each effect input takes (d and dz
20, f^2 20, |rho| 0.999999, the slope next to sigma_y/sigma_x, the generic
delta 1e4) from the noncentral t as an integral over the chi-square
variable, the central t quantile from the regularised incomplete beta
function (mpmath, 40 digits). The power of a t test grows with the
noncentrality, so that power is the largest of the side.

Two proportions (z test): the power at p2 = 1 with the arcsin transform,
and next to no difference, where the power tends to alpha; with Fleiss's
continuity correction the uncorrected size each corrected group stands for
is solved from Fleiss's formula itself, the sizes rounded up, the steps of
the sizes located by a scan of p2 and bisection, and the largest power of
the side taken over both sides of every step and the inside of every piece
between steps. The answer to a target that only a step reaches is the first
point from no difference where the power reaches it.

    /usr/bin/python3 reference.py > reference.tsv
"""

import math

import mpmath as mp
from scipy import optimize, stats

mp.mp.dps = 40


def at_most(p):
    """The power rounded up to six significant digits, as a refusal names it."""
    p = mp.mpf(p)
    e = int(mp.floor(mp.log10(p)))
    scale = mp.mpf(10) ** (5 - e)
    return mp.nstr(mp.ceil(p * scale) / scale, 6, strip_zeros=True)


# ------------------------------------------------------------- t tests

def t_upper_quantile(a, df):
    """c > 0 with P(T > c) = a for the central t with df degrees of freedom."""
    df = mp.mpf(df)
    start = mp.mpf(stats.t.isf(float(a), float(df)))
    f = lambda c: mp.betainc(df / 2, mp.mpf(1) / 2, 0, df / (df + c * c), regularized=True) / 2 - a
    return mp.findroot(f, start, tol=mp.mpf(10) ** -35)


def t_power(delta, df, alpha, tails):
    """Power of the t test with noncentrality delta: rejection above c (and
    below -c with two tails), T = (Z + delta) / sqrt(V / df)."""
    df, delta = mp.mpf(df), mp.mpf(delta)
    c = t_upper_quantile(mp.mpf(alpha) / tails, df)
    pdf = lambda v: mp.exp((df / 2 - 1) * mp.log(v) - v / 2 - (df / 2) * mp.log(2) - mp.loggamma(df / 2))
    mid = df * (delta / c) ** 2  # where c sqrt(v/df) = delta
    pts = [0, mid / 4, mid / 2, mid, 2 * mid, 4 * mid, mp.inf]
    up = mp.quad(lambda v: pdf(v) * mp.ncdf(delta - c * mp.sqrt(v / df)), pts)
    if tails == 1:
        return up
    low = mp.quad(lambda v: pdf(v) * mp.ncdf(-c * mp.sqrt(v / df) - delta), pts)
    return up + low


def t_rows():
    are = mp.pi ** 2 / 9  # logistic parent, two samples
    r = mp.mpf("0.999999")
    b = 1 - mp.mpf("1e-6")  # slope bound sigma_y/sigma_x = 1, less 1e-6
    b15 = mp.mpf(2) / 3 - mp.mpf("1e-6")  # sigma_x 1.5: a bound with more digits than shown
    rows = [
        ("201", "one tail, alpha 3.65e-05, groups 2/2, d 20", 20, 2, "3.65e-05", 1),
        ("203", "one tail, alpha 2.07e-05, N 3, d 20", 20 * mp.sqrt(3), 2, "2.07e-05", 1),
        ("210", "two tails, alpha 3.63e-06, N 7, 2 predictors, f2 20", mp.sqrt(20 * 7), 4,
         "3.63e-06", 2),
        ("202", "one tail, alpha 2.07e-05, N 3, rho 0.999999", mp.sqrt(r * r * 3 / (1 - r * r)), 1,
         "2.07e-05", 1),
        ("211", "two tails, alpha 1e-06, N 3, b0 0, sx 1, sy 1, b 0.999999",
         mp.sqrt(3) * b / mp.sqrt(1 - b * b), 1, "1e-06", 2),
        ("211", "two tails, alpha 1e-06, N 3, b0 0, sx 1.5, sy 1, b 2/3 - 1e-6",
         mp.sqrt(3) * mp.mpf("1.5") * b15 / mp.sqrt(1 - (mp.mpf("1.5") * b15) ** 2), 1, "1e-06", 2),
        ("200", "two tails, alpha 1e-07, df 1, delta 1e4", 10 ** 4, 1, "1e-07", 2),
        ("206", "A.R.E., logistic, one tail, alpha 1.18e-06, groups 1/4, d 20",
         20 * mp.sqrt(are * 4 / 5), are * 5 - 2, "1.18e-06", 1),
    ]
    for test, given, delta, df, alpha, tails in rows:
        p = t_power(delta, df, mp.mpf(alpha), tails)
        print(f"{test}\t{given}\tlargest\t{mp.nstr(p, 12)}\t{at_most(p)}")


# ------------------------------------------------------ two proportions

def z_power(p1, p2, e1, e2, alpha, tails, arcsin):
    """The z test of p1 = p2 at group sizes e1, e2, on the side p2 > p1."""
    p1, p2, e1, e2 = (mp.mpf(x) for x in (p1, p2, e1, e2))
    if arcsin:
        d = 2 * (mp.asin(mp.sqrt(p2)) - mp.asin(mp.sqrt(p1)))
        s0 = s1 = mp.sqrt(1 / e1 + 1 / e2)
    else:
        d = p2 - p1
        pbar = (p1 * e1 + p2 * e2) / (e1 + e2)
        s0 = mp.sqrt(pbar * (1 - pbar) * (1 / e1 + 1 / e2))
        s1 = mp.sqrt(p1 * (1 - p1) / e1 + p2 * (1 - p2) / e2)
    z = -mp.sqrt(2) * mp.erfinv(2 * mp.mpf(alpha) / tails - 1)  # upper alpha/tails point
    c = z * s0
    power = mp.ncdf((d - c) / s1)
    if tails == 2:
        power += mp.ncdf((-c - d) / s1)
    return power


def fleiss_uncorrected(n1, n2, p1, p2):
    """The uncorrected size n of group 1 whose Fleiss-corrected size is n1:
    (n/4)(1 + sqrt(1 + 2(r + 1)/(n r |D|)))^2 = n1, solved numerically; 1
    where no n > 1 gives n1 (the correction takes up the difference)."""
    r, dd = n2 / n1, abs(p1 - p2)
    corrected = lambda n: n / 4 * (1 + math.sqrt(1 + 2 * (r + 1) / (n * r * dd))) ** 2 - n1
    if dd == 0 or corrected(1.0) >= 0:
        return 1.0
    return optimize.brentq(corrected, 1.0, n1, xtol=1e-13, rtol=1e-15)


def sizes(n1, n2, p1, p2):
    x = fleiss_uncorrected(n1, n2, p1, p2)
    return (math.ceil(x), math.ceil(n2 / n1 * x))


def corrected_side(p1, n1, n2, alpha, tails, target, scan=200000):
    """The pieces of fixed corrected sizes over p2 in (p1, 1], found by a scan
    and bisection: their largest power, and the first point from no
    difference whose power reaches `target` (None where none does)."""
    grid = [p1 + (1 - p1) * (i + 1) / scan for i in range(scan)]
    pieces = []  # (start, end, sizes)
    start, current = p1, sizes(n1, n2, p1, grid[0])
    for a, b in zip(grid, grid[1:]):
        s = sizes(n1, n2, p1, b)
        if s == current:
            continue
        lo, hi = a, b
        while hi - lo > 1e-15 * hi:
            mid = (lo + hi) / 2
            if sizes(n1, n2, p1, mid) == current:
                lo = mid
            else:
                hi = mid
        pieces.append((start, hi, current))
        start, current = hi, sizes(n1, n2, p1, hi)
    pieces.append((start, 1.0, current))
    largest, answer = mp.mpf(alpha), None
    for lo, hi, (e1, e2) in pieces:
        f = lambda p2: z_power(p1, p2, e1, e2, alpha, tails, False)
        inside = optimize.minimize_scalar(lambda p2: -float(f(p2)), bounds=(lo, hi),
                                          method="bounded", options={"xatol": 1e-14})
        best = max(f(lo), f(hi), f(inside.x))
        largest = max(largest, best)
        if answer is None and best >= target:
            if f(lo) >= target:
                answer = lo
            else:
                top = max((lo, hi, inside.x), key=lambda p2: f(p2))
                answer = optimize.brentq(lambda p2: float(f(p2) - target), lo, top, xtol=1e-15)
    return largest, answer


def z_rows():
    # Next to no difference: two tails, p1 0.9923, alpha 0.00073, 24828 / 6.
    for p2 in ("0.99230008", "0.9923000001", "0.992300000001"):
        p = z_power("0.9923", p2, 24828, 6, "0.00073", 2, False)
        print(f"301\ttwo tails, p1 0.9923, alpha 0.00073, groups 24828/6, p2 {p2}\tpower\t"
              f"{mp.nstr(p, 12)}\t")
    print(f"301\ttwo tails, p1 0.9923, alpha 0.00073, groups 24828/6\tlargest\t0.00073\t"
          f"{at_most(mp.mpf('0.00073'))}")
    # The arcsin transform at p2 = 1: one tail, p1 0.5, alpha 0.05, 1 / 50.
    for p2 in ("1", "0.9999999999"):
        p = z_power("0.5", p2, 1, 50, "0.05", 1, True)
        print(f"301\tarcsin, one tail, p1 0.5, alpha 0.05, groups 1/50, p2 {p2}\tpower\t"
              f"{mp.nstr(p, 12)}\t{at_most(p) if p2 == '1' else ''}")
    # The continuity correction.
    cases = [
        ("two tails, p1 0.9662, alpha 0.00046, groups 65/62", 0.9662, 65, 62, 0.00046, 2,
         ("0.119171", "0.0029")),
        ("one tail, p1 0.137, alpha 2.23e-05, groups 84/2", 0.137, 84, 2, 2.23e-05, 1,
         ("0.6526575", "0.02018")),
    ]
    for given, p1, n1, n2, alpha, tails, targets in cases:
        for target in targets:
            largest, answer = corrected_side(p1, n1, n2, alpha, tails, mp.mpf(target))
            key = "answer" if answer is not None else "largest"
            value = f"{answer:.12g}" if answer is not None else mp.nstr(largest, 12)
            print(f"301\tcontinuity correction, {given}, power {target}\t{key}\t{value}\t"
                  f"{at_most(largest) if answer is None else ''}")


print("test\tgiven\tkey\tvalue\tat most")
t_rows()
z_rows()
