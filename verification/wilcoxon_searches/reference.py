#!/usr/bin/python3
"""Expected outputs of the Wilcoxon rank tests (205 one sample, 206 two
groups, 207 matched pairs) by Lehmann's normal approximation, for the
searches and edges that the program once got wrong:

- the effect given as p1 with a relative SD other than 1: the shift the
  power takes is delta(p1) / (relative SD), once; a Sensitivity answer p1 is
  the one whose shift gives the power asked for, and the same p1 typed into
  Post hoc, Criterion, Compromise and A priori reads back to that design;
- p1 at either end of its range (1e-6, 0.999999, 0.9999989) by the normal
  parent, where the moments round to 1;
- Sensitivity where the power rises and falls in the shift: the smallest
  shift at the target, or no answer where the largest power misses it.

The moments p1, p2, p3 come from numerical integration of the parent
densities (mpmath.quad), not from their closed forms; the mean and variance
of the rank statistic under H0 and H1 from them; every root by mpmath at 20
digits. Each row: test id, analysis type, status, inputs, outputs as
key=value pairs. Status -1 is an answer; "none" a refusal, whose outputs
name the largest power (key "largest").

    /usr/bin/python3 reference.py > cases.tsv
"""
from mpmath import mp, mpf, sqrt, exp, quad, inf, ncdf, findroot, log, pi, erfinv, nstr

mp.dps = 20

SQ2 = sqrt(2)
LOGIS = sqrt(3) / pi  # the scale of the logistic distribution with SD 1


def laplace(x):
    b = 1 / SQ2
    return (exp(x / b) / 2 if x < 0 else 1 - exp(-x / b) / 2), exp(-abs(x) / b) / (2 * b)


def normal(x):
    return ncdf(x), exp(-x * x / 2) / sqrt(2 * pi)


def logistic(x):
    e = exp(-abs(x) / LOGIS)
    cdf = 1 / (1 + e) if x >= 0 else e / (1 + e)
    return cdf, e / (LOGIS * (1 + e) ** 2)


PARENTS = [normal, laplace, logistic]  # option indices 0, 1, 2


def F(par, x):
    return par(x)[0]


def f(par, x):
    return par(x)[1]


def cuts(*points):
    return [-inf] + sorted(set(points)) + [inf]


def one_moments(s, par):
    """X = s + parent: p1 = P(X > 0), p2 = P(X1 + X2 > 0),
    p3 = P(X1 + X2 > 0, X1 + X3 > 0)."""
    p1 = 1 - F(par, -s)
    c = cuts(-2 * s, -s, 0)
    p2 = quad(lambda x: f(par, x) * (1 - F(par, -x - 2 * s)), c)
    p3 = quad(lambda x: f(par, x) * (1 - F(par, -x - 2 * s)) ** 2, c)
    return p1, p2, p3


def two_moments(s, par):
    """X from the parent, Y = s + parent: p1 = P(X < Y),
    p2 = P(X < Y1, X < Y2), p3 = P(X1 < Y, X2 < Y)."""
    c = cuts(0, s)
    p1 = quad(lambda x: f(par, x) * (1 - F(par, x - s)), c)
    p2 = quad(lambda x: f(par, x) * (1 - F(par, x - s)) ** 2, c)
    p3 = quad(lambda y: f(par, y - s) * F(par, y) ** 2, c)
    return p1, p2, p3


def upper_z(t):
    return SQ2 * erfinv(1 - 2 * t)


MOMENTS = {}


class Design:
    def __init__(self, test, parent, tails, cc, n=None, n1=None, n2=None):
        self.test, self.par, self.tails, self.cc = test, PARENTS[parent], tails, cc
        self.parent = parent
        self.n, self.n1, self.n2 = n, n1, n2

    def moments(self, s):
        # Kept per shift: the searches in alpha reuse one shift's moments.
        key = (s, self.test, self.parent)
        if key not in MOMENTS:
            MOMENTS[key] = (two_moments if self.test == 206 else one_moments)(s, self.par)
        return MOMENTS[key]

    def power(self, s, alpha, n=None):
        p1, p2, p3 = self.moments(s)
        if self.test == 206:
            a, b = self.n1, self.n2
            m0, v0 = a * b / mpf(2), a * b * (a + b + 1) / mpf(12)
            m1 = a * b * p1
            v1 = a * b * (p1 * (1 - p1) + (b - 1) * (p2 - p1 ** 2) + (a - 1) * (p3 - p1 ** 2))
        else:
            n = self.n if n is None else n
            m0, v0 = n * (n + 1) / mpf(4), n * (n + 1) * (2 * n + 1) / mpf(24)
            m1 = n * (n - 1) * p2 / 2 + n * p1
            v1 = (n * (n - 1) / 2 * (3 * p2 * (1 - p2) + 2 * (p1 - p2) ** 2)
                  + n * (n - 1) * (n - 2) * (p3 - p2 ** 2) + n * p1 * (1 - p1))
        z = upper_z(alpha / self.tails)
        g = mpf(1) / 2 if self.cc else 0
        up, lo = m0 + g + z * sqrt(v0), m0 - g - z * sqrt(v0)
        if v1 <= 0:
            p = mpf(1) if m1 > up else mpf(0)
            if self.tails == 2 and m1 < lo:
                p = mpf(1)
            return p
        p = 1 - ncdf((up - m1) / sqrt(v1))
        if self.tails == 2:
            p += ncdf((lo - m1) / sqrt(v1))
        return p

    # p1 of a shift (the first moment) and the shift of a p1, by the parent.
    def p1_of(self, s):
        return self.moments(s)[0]

    def shift_of_p1(self, p1):
        p1 = max(p1, 1 - p1)
        if self.test != 206:
            return -F_inv(self.par, 1 - p1)
        p1_of = lambda s: quad(lambda x: f(self.par, x) * (1 - F(self.par, x - s)), cuts(0, s))
        return root(lambda s: p1_of(s) - p1, 0, 60)


def F_inv(par, u):
    """The parents' quantile functions (SD 1)."""
    if par is normal:
        return -SQ2 * erfinv(1 - 2 * u)
    if par is laplace:
        b = 1 / SQ2
        return b * log(2 * u) if u < 0.5 else -b * log(2 * (1 - u))
    return LOGIS * log(u / (1 - u))


def bisect(g, lo, hi, steps=120):
    glo = g(lo)
    for _ in range(steps):
        mid = (lo + hi) / 2
        gm = g(mid)
        if (gm < 0) == (glo < 0):
            lo, glo = mid, gm
        else:
            hi = mid
    return (lo + hi) / 2


def root(g, lo, hi):
    """The root of g in [lo, hi], where g changes sign: bisection to a
    narrow bracket, then the secant steps of the Anderson-Bjorck method."""
    lo, hi = mpf(lo), mpf(hi)
    glo = g(lo)
    for _ in range(12):
        mid = (lo + hi) / 2
        gm = g(mid)
        if (gm < 0) == (glo < 0):
            lo, glo = mid, gm
        else:
            hi = mid
    return findroot(g, (lo, hi), solver="anderson", tol=mpf(10) ** -36)


def fmt(x):
    if isinstance(x, (str, int)):
        return str(x)
    return nstr(mpf(x), 15, min_fixed=-inf, max_fixed=inf)


def emit(test, type_, status, inputs, outputs):
    kv = lambda d: " ".join(f"{k}={fmt(v)}" for k, v in d.items())
    print(f"{test}\t{type_}\t{status}\t{kv(inputs)}\t{kv(outputs)}")


def tails_text(t):
    return "One" if t == 1 else "Two"


def base(d, method):
    b = {"method": method, "cc": int(d.cc), "tails": tails_text(d.tails), "parent": d.parent}
    return b


def sizes(d):
    return {"n1": d.n1, "n2": d.n2} if d.test == 206 else {"n": d.n}


def crit(d, alpha):
    return upper_z(alpha / d.tails)


def moment_rows(d, s, effect_is_p1):
    p1, p2, p3 = d.moments(s)
    dkey = "dz" if d.test == 207 else "d"
    rows = {dkey: s} if effect_is_p1 else {"mp1": p1}
    rows["mp2"] = p2
    if d.test != 206:
        rows["mp3"] = p3
    return rows


def round7(x):
    return mpf(nstr(mpf(x), 7, min_fixed=-inf, max_fixed=inf)) if abs(x) < 0.01 else \
        mpf(round(float(x) * 1e7)) / mpf(10) ** 7


def sensitivity_p1(d, rsd, alpha, power):
    """Sensitivity with p1 as the effect, then the shown p1 typed into the
    other types. The shift s gives the power; the p1 shown is p1(s * rsd)."""
    s = root(lambda x: d.power(x, alpha) - power, 1e-9, 30)
    p1 = d.p1_of(s * rsd)
    b = dict(base(d, 2), rsd=rsd)
    emit(d.test, "sensitivity", -1, dict(b, alpha=alpha, power=power, **sizes(d)),
         dict(crit=crit(d, alpha), mp1=p1, **moment_rows(d, s, True)))
    shown = round7(p1)
    # The shown p1 read back: its shift is delta(p1) / rsd.
    s2 = d.shift_of_p1(shown) / rsd
    pw = d.power(s2, alpha)
    emit(d.test, "posthoc", -1, dict(b, mp1=shown, alpha=alpha, **sizes(d)),
         dict(crit=crit(d, alpha), power=pw, **moment_rows(d, s2, True)))
    a = alpha_root(lambda x: d.power(s2, x) - power)
    emit(d.test, "criterion", -1, dict(b, mp1=shown, power=power, **sizes(d)),
         dict(crit=crit(d, a), alpha=a, **moment_rows(d, s2, True)))
    q = round7((1 - power) / alpha)
    a = alpha_root(lambda x: q * x - (1 - d.power(s2, x)))
    pa = d.power(s2, a)
    emit(d.test, "compromise", -1, dict(b, mp1=shown, q=q, **sizes(d)),
         dict(crit=crit(d, a), alpha=a, beta=1 - pa, power=pa, **moment_rows(d, s2, True)))
    if d.test != 206:
        n = apriori_n(d, s2, alpha, power)
        emit(d.test, "apriori", -1, dict(b, mp1=shown, alpha=alpha, power=power),
             dict(crit=crit(d, alpha), n=n, actual=d.power(s2, alpha, n),
                  **moment_rows(d, s2, True)))
    return shown


def apriori_n(d, s, alpha, power):
    """The smallest whole N >= 3 whose power reaches the target (the power
    grows with N here): doubling, then bisection over the whole numbers."""
    reaches = lambda n: d.power(s, alpha, mpf(n)) >= power
    if reaches(3):
        return 3
    lo, hi = 3, 8
    while not reaches(hi):
        lo, hi = hi, 2 * hi
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if reaches(mid):
            hi = mid
        else:
            lo = mid
    return hi


def alpha_root(g):
    """The alpha in (1e-30, 1 - 1e-12) where g changes sign, searched on the
    logarithm of alpha."""
    lo, hi = log(mpf(10) ** -30), log(1 - mpf(10) ** -12)
    h = lambda u: g(exp(u))
    hlo = h(lo)
    for _ in range(110):
        mid = (lo + hi) / 2
        hm = h(mid)
        if (hm < 0) == (hlo < 0):
            lo, hlo = mid, hm
        else:
            hi = mid
    return exp((lo + hi) / 2)


def posthoc_p1(d, rsd, p1, alpha):
    s = d.shift_of_p1(mpf(p1)) / rsd
    b = dict(base(d, 2), rsd=rsd)
    emit(d.test, "posthoc", -1, dict(b, mp1=p1, alpha=alpha, **sizes(d)),
         dict(crit=crit(d, alpha), power=d.power(s, alpha), **moment_rows(d, s, True)))
    return s


def criterion_p1(d, rsd, p1, power):
    s = d.shift_of_p1(mpf(p1)) / rsd
    a = alpha_root(lambda x: d.power(s, x) - power)
    b = dict(base(d, 2), rsd=rsd)
    emit(d.test, "criterion", -1, dict(b, mp1=p1, power=power, **sizes(d)),
         dict(crit=crit(d, a), alpha=a, **moment_rows(d, s, True)))


def compromise_p1(d, rsd, p1, q):
    s = d.shift_of_p1(mpf(p1)) / rsd
    a = alpha_root(lambda x: q * x - (1 - d.power(s, x)))
    pa = d.power(s, a)
    b = dict(base(d, 2), rsd=rsd)
    out = dict(crit=crit(d, a), alpha=a, beta=1 - pa, power=pa, **moment_rows(d, s, True))
    emit(d.test, "compromise", -1, dict(b, mp1=p1, q=q, **sizes(d)), out)


def apriori_p1(d, rsd, p1, alpha, power):
    s = d.shift_of_p1(mpf(p1)) / rsd
    n = apriori_n(d, s, alpha, power)
    b = dict(base(d, 2), rsd=rsd)
    emit(d.test, "apriori", -1, dict(b, mp1=p1, alpha=alpha, power=power),
         dict(crit=crit(d, alpha), n=n, actual=d.power(s, alpha, n), **moment_rows(d, s, True)))


class TypedMoments(Design):
    """Moments typed by hand: p1, p2, p3 fixed whatever the shift."""

    def __init__(self, test, tails, p1, p2, p3):
        super().__init__(test, 0, tails, False)
        self.typed = (mpf(p1), mpf(p2), mpf(p3))
        self.texts = (p1, p2, p3)

    def moments(self, s):
        return self.typed


def apriori_typed(d, alpha, power, scan_to=2000):
    """A priori with moments typed by hand: the smallest whole N >= 3 at the
    target, every N scanned in turn, for the power need not grow with N (a
    p2 below 1/2 takes it to 0)."""
    powers = [(n, d.power(0, alpha, mpf(n))) for n in range(3, scan_to + 1)]
    peak = max(p for _, p in powers)
    b = {"method": 2, "manual": 1, "cc": int(d.cc), "tails": tails_text(d.tails)}
    p1, p2, p3 = d.texts
    inputs = dict(b, mp1=p1, mp2=p2, mp3=p3, alpha=alpha, power=power)
    if peak < power:
        # The power falls towards 0 beyond the scan (p2 below 1/2): no N.
        assert powers[-1][1] < powers[-2][1] < peak
        emit(d.test, "apriori", "none", inputs, {"largest": peak})
        return
    n, actual = next((n, p) for n, p in powers if p >= power)
    emit(d.test, "apriori", -1, inputs, {"crit": crit(d, alpha), "n": n, "actual": actual})
    import sys
    print(f"# {d.test} typed moments: N {n}, power at N 2000 {nstr(powers[-1][1], 6)}, "
          f"peak {nstr(peak, 8)}", file=sys.stderr)


def largest_power(d, alpha):
    """The largest power over the shift and where: a grid, then golden
    section around its best point."""
    grid = [mpf(10) ** (-2 + 3.0 * i / 150) for i in range(151)]
    vals = [d.power(s, alpha) for s in grid]
    i = max(range(len(vals)), key=lambda k: vals[k])
    lo, hi = grid[max(i - 1, 0)], grid[min(i + 1, 150)]
    gr = (sqrt(5) - 1) / 2
    x1, x2 = hi - gr * (hi - lo), lo + gr * (hi - lo)
    f1, f2 = d.power(x1, alpha), d.power(x2, alpha)
    for _ in range(70):
        if f1 < f2:
            lo, x1, f1 = x1, x2, f2
            x2 = lo + gr * (hi - lo)
            f2 = d.power(x2, alpha)
        else:
            hi, x2, f2 = x2, x1, f1
            x1 = hi - gr * (hi - lo)
            f1 = d.power(x1, alpha)
    return (x1 + x2) / 2, max(f1, f2)


def sensitivity_d(d, alpha, power):
    """Sensitivity with d as the effect where the power rises and falls:
    the smallest shift at the target, between the start and the peak."""
    top_at, top = largest_power(d, alpha)
    b = base(d, 3)
    key = "dz" if d.test == 207 else "d"
    if top < power:
        emit(d.test, "sensitivity", "none", dict(b, alpha=alpha, power=power, **sizes(d)),
             {"largest": top})
        return None
    s = root(lambda x: d.power(x, alpha) - power, 1e-9, top_at)
    p1, p2, p3 = d.moments(s)
    out = {"crit": crit(d, alpha), key: s, "mp1": p1, "mp2": p2}
    if d.test != 206:
        out["mp3"] = p3
    emit(d.test, "sensitivity", -1, dict(b, alpha=alpha, power=power, **sizes(d)), out)
    return s, top_at, top


def walk_misses(d, alpha, s_top, top):
    """A target the t tests' walk (0.3, 0.48, ... by 1.6) steps over: half
    way between the largest power at its points and the peak."""
    walk = [mpf("0.3") * mpf("1.6") ** k for k in range(14)]
    best = max(d.power(s, alpha) for s in walk)
    return best, (best + top) / 2


if __name__ == "__main__":
    print("# test\ttype\tstatus\tinputs\toutputs")
    print("# p1 with a relative SD other than 1: Sensitivity, and its p1 read back")
    sensitivity_p1(Design(205, 1, 1, True, n=50), mpf("0.523"), mpf("0.208"), mpf("0.6418612"))
    sensitivity_p1(Design(205, 0, 2, False, n=30), mpf("1.6"), mpf("0.05"), mpf("0.8"))
    sensitivity_p1(Design(207, 2, 2, True, n=40), mpf("0.8"), mpf("0.01"), mpf("0.9"))
    sensitivity_p1(Design(206, 0, 2, False, n1=30, n2=45), mpf("1.7"), mpf("0.05"), mpf("0.8"))
    sensitivity_p1(Design(206, 1, 1, True, n1=20, n2=25), mpf("0.6"), mpf("0.05"), mpf("0.7"))
    sensitivity_p1(Design(206, 2, 2, False, n1=12, n2=18), mpf("2.5"), mpf("0.1"), mpf("0.6"))
    print("# p1 at the ends of its range by the normal parent")
    posthoc_p1(Design(205, 0, 1, False, n=28), mpf("0.567"), "1e-06", mpf("0.05"))
    posthoc_p1(Design(205, 0, 1, False, n=28), mpf("0.567"), "2e-06", mpf("0.05"))
    # A relative SD below 1 takes the shift beyond 8 standard deviations,
    # where p1, p2 and p3 round to 1 in double precision. Compromise's answer
    # sits where the critical value meets the mean under H1, the largest rank
    # sum less about N (1 - p1), on a spread of about sqrt(N (1 - p1)), 1e-8
    # here: there beta = q alpha. Its moments are taken at 50 digits, which
    # carry 1 - p1 and 1 - p2. beta turns on the critical value to a part in
    # 1e15 there: recomputed from it in double precision it keeps about 3e-7
    # of itself, short of the seven digits shown, while q alpha keeps them.
    for p1 in ["1e-06", "0.999999", "0.9999989"]:
        for rsd in [1, mpf("0.567")]:
            for test in (205, 207):
                dd = Design(test, 0, 2, False, n=10)
                posthoc_p1(dd, rsd, p1, mpf("0.05"))
                criterion_p1(dd, rsd, p1, mpf("0.95"))
                with mp.workdps(20 if rsd == 1 else 50):
                    compromise_p1(dd, rsd, p1, mpf(1))
                apriori_p1(dd, rsd, p1, mpf("0.05"), mpf("0.95"))
            dd = Design(206, 0, 2, False, n1=5, n2=6)
            posthoc_p1(dd, rsd, p1, mpf("0.05"))
            criterion_p1(dd, rsd, p1, mpf("0.95"))
            with mp.workdps(20 if rsd == 1 else 50):
                compromise_p1(dd, rsd, p1, mpf(1))
    # A ratio other than 1 there: beta = 4 alpha.
    with mp.workdps(50):
        compromise_p1(Design(205, 0, 2, False, n=10), mpf("0.567"), "0.999999", mpf(4))
        compromise_p1(Design(206, 0, 2, False, n1=5, n2=6), mpf("0.567"), "0.999999", mpf(4))
    print("# Sensitivity where the power rises and falls in the shift")
    sensitivity_d(Design(205, 2, 2, True, n=16), mpf("0.000272"), mpf("0.0866810"))
    for test, design, alpha in [(207, Design(207, 1, 2, True, n=16), mpf("0.000272")),
                                (205, Design(205, 0, 1, True, n=12), mpf("0.0003")),
                                (206, Design(206, 2, 2, True, n1=5, n2=6), mpf("0.004"))]:
        s_top, top = largest_power(design, alpha)
        best, target = walk_misses(design, alpha, s_top, top)
        import sys
        print(f"# {test}: walk's best {nstr(best, 10)}, peak {nstr(top, 10)} at {nstr(s_top, 8)}",
              file=sys.stderr)
        sensitivity_d(design, alpha, mpf(nstr(target, 7)))
        sensitivity_d(design, alpha, mpf(nstr(top + mpf("0.001"), 7)))
    sensitivity_d(Design(205, 2, 2, True, n=16), mpf("0.000272"), mpf("0.2"))
    print("# A priori with moments typed by hand, p2 below 1/2: the power rises and falls in N")
    apriori_typed(TypedMoments(207, 1, "0.6341", "0.4058", "0.4051"), mpf("0.02805"),
                  mpf("0.0633167"))
    apriori_typed(TypedMoments(205, 1, "0.6104", "0.4761", "0.4034"), mpf("0.001078"),
                  mpf("0.0110431"))
    apriori_typed(TypedMoments(207, 1, "0.3962", "0.4419", "0.4032"), mpf("0.0056"),
                  mpf("0.0194517"))
    # Just below and just above the largest power, 0.01108442 at N 24.
    for target in ["0.011084", "0.011085"]:
        apriori_typed(TypedMoments(205, 1, "0.6104", "0.4761", "0.4034"), mpf("0.001078"),
                      mpf(target))
    # Three observations: the largest rank sum, 6, lies below the critical
    # value of alpha 1e-7, and the power stays a sliver at every shift.
    sensitivity_d(Design(205, 0, 2, False, n=3), mpf("1e-7"), mpf("0.9999999"))
