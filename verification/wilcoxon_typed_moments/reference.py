#!/usr/bin/python3
"""A priori of the Wilcoxon rank tests (205 one sample, 206 two groups, 207
matched pairs) by Lehmann's normal approximation with the moments p1, p2,
p3 typed by hand, where the power need not grow with the total: it may rise
and fall, or level off below the target.

The power at a design, from the mean and variance of the rank statistic:

- signed rank (205, 207), N observations (pairs):
    mean1 = N(N-1) p2/2 + N p1
    var1  = N(N-1)/2 (3 p2 (1-p2) + 2 (p1-p2)^2) + N(N-1)(N-2)(p3 - p2^2)
            + N p1 (1-p1)
    mean0 = N(N+1)/4, var0 = N(N+1)(2N+1)/24
- rank sum (206), groups n1, n2:
    mean1 = n1 n2 p1
    var1  = n1 n2 (p1(1-p1) + (n2-1)(p2-p1^2) + (n1-1)(p3-p1^2))
    mean0 = n1 n2/2, var0 = n1 n2 (n1+n2+1)/12

z the upper alpha/k point (k = 1 one tail, 2 two tails), g = 1/2 with the
continuity correction, else 0; upper = mean0 + g + z sqrt(var0), lower =
mean0 - g - z sqrt(var0); power = P(T > upper) [+ P(T < lower) with two
tails], T normal with mean1 and var1.

A priori takes every whole total from 3 to 2147483646; two groups split a
total t by the allocation ratio r as n1 = floor(t/(r+1) + 1/2), n2 =
ceil(t - n1), the smaller one plus 1 where r is 1 and they differ, each at
least 1, and take every t from 2 whose split holds at least 3. For each
design: the smallest total whose power reaches the target (two groups as
every two-group A priori answers: the first whole total at the target on
the real split n1 = t/(r+1), rounded up to an even total, then the whole
splits from there up to the first at the target), or else the largest
power over every admitted total (rounded up to six digits by the refusal)
and the total t where it lies.

The search: every total up to 20000 in turn; beyond, a grid even in the
logarithm (ratio 1.001) up to the largest total, every local maximum of the
grid refined over the whole totals between its neighbours (ternary
search), and for two groups every total within a few cycles of the split's
rounding around it. mpmath at 30 digits throughout.

    /usr/bin/python3 reference.py > cases.tsv
"""
import math
import sys

from mpmath import mp, mpf, sqrt, ncdf, erfinv, nstr, inf

mp.dps = 30

LARGEST = 2147483646
WHOLE_UP_TO = 20000
GRID_RATIO = 1.001


def upper_z(t):
    return sqrt(2) * erfinv(1 - 2 * mpf(t))


def split(total, r):
    n1 = math.floor(total / (r + 1.0) + 0.5)
    n2 = math.ceil(total - n1)
    if abs(r - 1.0) < 1e-8 and n1 != n2:
        if n1 <= n2:
            n1 += 1
        else:
            n2 += 1
    return max(n1, 1), max(n2, 1)


class Design:
    def __init__(self, test, tails, cc, alpha, p1, p2, p3, ratio=None):
        self.test, self.tails, self.cc = test, tails, cc
        self.alpha = alpha
        self.texts = (p1, p2, p3)
        self.p = tuple(mpf(x) for x in (p1, p2, p3))
        self.ratio = ratio
        self.z = upper_z(mpf(alpha) / tails)
        self.g = mpf(1) / 2 if cc else mpf(0)

    def groups(self, total):
        return split(total, float(self.ratio)) if self.test == 206 else (total, 0)

    def power_of(self, a, b):
        """The power at n = a (signed rank) or at the groups a, b."""
        p1, p2, p3 = self.p
        if self.test == 206:
            a, b = mpf(a), mpf(b)
            m0, v0 = a * b / 2, a * b * (a + b + 1) / 12
            m1 = a * b * p1
            v1 = a * b * (p1 * (1 - p1) + (b - 1) * (p2 - p1 ** 2) + (a - 1) * (p3 - p1 ** 2))
        else:
            n = mpf(a)
            m0, v0 = n * (n + 1) / 4, n * (n + 1) * (2 * n + 1) / 24
            m1 = n * (n - 1) * p2 / 2 + n * p1
            v1 = (n * (n - 1) / 2 * (3 * p2 * (1 - p2) + 2 * (p1 - p2) ** 2)
                  + n * (n - 1) * (n - 2) * (p3 - p2 ** 2) + n * p1 * (1 - p1))
        up = m0 + self.g + self.z * sqrt(v0)
        lo = m0 - self.g - self.z * sqrt(v0)
        assert v1 > 0, "the cases hold moments whose variance is positive"
        s = sqrt(v1)
        p = ncdf((m1 - up) / s)
        if self.tails == 2:
            p += ncdf((lo - m1) / s)
        return p

    def power(self, total):
        return self.power_of(*self.groups(total))

    def smooth(self, total):
        """Two groups on the real split: where to look beyond the whole
        totals scanned."""
        if self.test != 206:
            return self.power(total)
        n1 = mpf(total) / (mpf(self.ratio) + 1)
        return self.power_of(n1, mpf(total) - n1)

    def largest_total(self):
        t = LARGEST
        while sum(self.groups(t)) > LARGEST:
            t -= 1
        return t

    def window(self):
        if self.test != 206:
            return 0
        r = float(self.ratio)
        return 2 * math.ceil(max(r, 1 / r) + 1) + 2


def ternary_peak(f, lo, hi):
    """The whole total of the largest f between lo and hi, f unimodal."""
    while hi - lo > 3:
        m1, m2 = lo + (hi - lo) // 3, hi - (hi - lo) // 3
        if f(m1) < f(m2):
            lo = m1
        else:
            hi = m2
    return max(range(lo, hi + 1), key=f)


def search(d, target, f=None):
    """(first total at the target or None, largest power, where), of the
    power at every admitted total, or of f (the real split) from 3."""
    power = f or d.power
    least = 2 if d.test == 206 and f is None else 3
    best, best_at = mpf(-1), None
    for t in range(least, WHOLE_UP_TO + 1):
        if f is None and sum(d.groups(t)) < 3:
            continue
        p = power(t)
        if p >= target:
            return t, p, t
        if p > best:
            best, best_at = p, t
    end = d.largest_total()
    grid = [WHOLE_UP_TO]
    while grid[-1] < end:
        grid.append(min(end, max(grid[-1] + 1, int(grid[-1] * GRID_RATIO))))
    vals = [d.smooth(t) for t in grid]
    candidates = []
    for i in range(1, len(grid)):
        right = vals[i + 1] if i + 1 < len(grid) else mpf(-1)
        if vals[i] >= vals[i - 1] and vals[i] >= right:
            candidates.append(ternary_peak(d.smooth, grid[i - 1], grid[min(i + 1, len(grid) - 1)]))
    candidates.append(end)
    w = d.window()
    for c in candidates:
        for t in range(max(c - w, WHOLE_UP_TO), min(c + w, end) + 1):
            p = power(t)
            if p > best:
                best, best_at = p, t
    # The designs of the table reach a target beyond the whole totals only
    # where the power grows there: the first whole total at it by bisection.
    if best >= target:
        lo, hi = WHOLE_UP_TO, best_at
        assert power(lo) < target
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if power(mid) >= target:
                hi = mid
            else:
                lo = mid
        return hi, power(hi), hi
    return None, best, best_at


def two_group_answer(d, target):
    """Two groups answer as every two-group A priori does: the first whole
    total at the target on the real split, rounded up to an even total,
    then the whole splits from there up (at most 1000 more) to the first at
    the target; where the power falls before that, the first whole split
    at the target."""
    t, _, _ = search(d, target, d.smooth)
    if t is not None:
        start = 2 * math.ceil(t / 2)
        for extra in range(1001):
            n1, n2 = d.groups(start + extra)
            if d.power_of(n1, n2) >= target:
                return start + extra
    return search(d, target)[0]


def fmt(x):
    if isinstance(x, (str, int)):
        return str(x)
    return nstr(mpf(x), 15, min_fixed=-inf, max_fixed=inf)


def emit(d, target):
    n, p, at = search(d, target)
    if d.test == 206 and n is not None:
        n = two_group_answer(d, target)
        p = d.power(n)
    p1, p2, p3 = d.texts
    inputs = {"method": 2, "manual": 1, "cc": int(d.cc),
              "tails": "One" if d.tails == 1 else "Two",
              "mp1": p1, "mp2": p2, "mp3": p3, "alpha": d.alpha, "power": target}
    if d.test == 206:
        inputs["r"] = d.ratio
    kv = lambda m: " ".join(f"{k}={fmt(v)}" for k, v in m.items())
    if n is None:
        outputs = {"largest": p, "at": at}
        status = "none"
    elif d.test == 206:
        n1, n2 = d.groups(n)  # n is the total split
        outputs = {"crit": d.z, "n1": n1, "n2": n2, "n": n1 + n2, "actual": p}
        status = -1
    else:
        outputs = {"crit": d.z, "n": n, "actual": p}
        status = -1
    print(f"{d.test}\tapriori\t{status}\t{kv(inputs)}\t{kv(outputs)}")
    sys.stdout.flush()


CASES = [
    # Targets above the largest power: p2 (signed rank) or p1 (two groups)
    # below 1/2 with one tail, the power falls towards 0 beyond its peak.
    (Design(205, 1, True, "0.05978", "0.5384", "0.4207", "0.3867"), "0.9504734"),
    (Design(205, 1, True, "0.02949", "0.5427", "0.4608", "0.2837"), "0.7786805"),
    (Design(205, 1, False, "0.09612", "0.2459", "0.4211", "0.3309"), "0.5889340"),
    (Design(207, 1, True, "0.1998", "0.2421", "0.3817", "0.2022"), "0.2293374"),
    (Design(207, 1, False, "0.009505", "0.5163", "0.4826", "0.4248"), "0.8654664"),
    (Design(206, 1, False, "0.2266", "0.4577", "0.2474", "0.3731", "35.75"), "0.6837555"),
    (Design(206, 1, True, "0.02659", "0.4093", "0.3733", "0.3361", "1"), "0.6624562"),
    (Design(206, 1, True, "0.1171", "0.4469", "0.3667", "0.3517", "1"), "0.9187173"),
    (Design(206, 1, True, "0.13", "0.2943", "0.1751", "0.275", "1"), "0.7351812"),
    (Design(206, 1, False, "0.1375", "0.3995", "0.1643", "0.3458", "0.031446540880503145"),
     "0.4583364"),
    (Design(206, 1, False, "0.05", "0.000001", "0.65", "0.65", "1"), "0.95"),
    # p2 exactly 1/2 with p1 below it: the power levels off from below and
    # is largest at the largest total.
    (Design(205, 1, False, "0.05", "0.45", "0.5", "0.35"), "0.5"),
    # The same targets a little lower: the power reaches them at its peak.
    (Design(205, 1, True, "0.05978", "0.5384", "0.4207", "0.3867"), "0.08"),
    (Design(207, 1, False, "0.009505", "0.5163", "0.4826", "0.4248"), "0.02"),
    (Design(206, 1, False, "0.1375", "0.3995", "0.1643", "0.3458", "0.031446540880503145"),
     "0.16"),
    (Design(206, 1, True, "0.02659", "0.4093", "0.3733", "0.3361", "1"), "0.03"),
    # Two tails: far beyond the whole totals scanned the power climbs to 1.
    (Design(205, 2, False, "0.05", "0.52", "0.499", "0.3"), "0.9"),
    (Design(206, 2, False, "0.05", "0.4995", "0.3", "0.3", "1"), "0.8"),
    # Unequal groups: the first total on the real split, then whole splits.
    (Design(206, 2, True, "0.1", "0.45", "0.3", "0.25", "3.5"), "0.9"),
    (Design(206, 2, False, "0.05", "0.4995", "0.3", "0.3", "2"), "0.8"),
]

if __name__ == "__main__":
    print("# test\ttype\tstatus\tinputs\toutputs")
    for design, target in CASES:
        emit(design, mpf(target))
