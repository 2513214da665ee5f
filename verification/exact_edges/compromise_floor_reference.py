#!/usr/bin/python3
"""Compromise of the binomial tests (601, 602, 603, McNemar's test by its
approximation) near the largest ratio beta/actual alpha, the one of the
smallest region, which only alphas near or below the floor of 1e-99 build.

Small designs (N 5 to 60), every probability an exact sum of binomial terms
in fractions (../exact_tests/binomial_reference.py, the regions of each
balancing as Post hoc builds them): every step of the power, each a region
and the alphas that build it (between two cuts of the forms F(l), 2 F(l),
S(u), 2 S(u), F(l) + S(u), or one cut itself). q is drawn just inside the
ratios (between the largest and the next, or the smallest and the next)
and just outside (above the largest, below the smallest), typed with six
significant digits. The answer is the region whose ratio is nearest to q:
status -1 where q lies within the ratios of the steps that hold an alpha
the row shows, -2 (with the note) where it lies beyond them, and "none"
(the limit message) where the nearest region is one that only alphas below
1e-99 build. A design whose nearest region only alphas too narrow to show
build, or where two regions tie, is dropped.

Large designs (N 1,000 to 1,000,000) in mpmath at 50 digits, terms summed
from the far end of each tail (log-space: the tails reach 1e-2000 and
below), one tail and two tails with alpha/2 on each side, where the ratio
never falls as alpha falls: the region at the floor (the outermost counts
whose tails the floor allows) and the next region below it, the first that
a smaller alpha builds. Every ratio an alpha from 1e-99 shows is at most
the floor's; where q lies above it, the nearest step lies below the floor
exactly when the next region's ratio lies nearer to q than the floor's
(the ratios below rise further still). Rows: "none" there, else the
floor's region with the note.

Large designs, two tails under balancing 1 (alpha/2 to each side, then what
they leave to the tails, one count each at most, the major tail first) and
a few under balancing 2 (the counts next to the alpha/2 regions added while
the total fits alpha), in the same arithmetic: a rule may take a
count back as alpha rises, so its steps near the floor are listed between
the alphas where its comparisons turn (F(l), 2 F(l), S(u), 2 S(u),
F(l) + S(u)), up to where the alpha/2 regions, which
every region of the rule holds, bound the ratios below the largest found.
q is drawn above the largest ratio an alpha the row shows gives; the
answer is that step with the note, or "none" where any step below the
floor lies nearer to q (below_nearest: every step below it, listed a
decade at a time between the cuts, down to where the region whose tails
are each within alpha, which holds every region of alpha or less, bounds
their ratios beyond the answer's distance to q; mpmath's tails at any
depth, no floor of doubles). Under balancing 1 the ratios move both ways,
and a step further down than the next may lie nearer.

The same designs with the strict critical region (a count outside 0..N
an empty tail), one tail and two under balancing 0, 1 and 2.

McNemar's exact test at N 5,000 to 7,700 (the design reported, every
balancing and one tail, and drawn ones with a large effect), where q lies
above every ratio an alpha from 1e-99 shows: each number of discordant
pairs k ~ Bin(N, pd) with its own regions, weights within 1e-150 of the
largest summed in mpmath. A bound from above on every ratio shown (each
rule's regions hold those one count inside the alpha/2 regions) and one
alpha below the floor whose ratio lies nearer to q than that bound make
the row "none".

    /usr/bin/python3 compromise_floor_reference.py

writes compromise_floor.tsv beside this script (some ten minutes, three
processes for McNemar's test).

Since a tail that no count fits is empty (the count at the end of the range
was taken before, a region larger than alpha), the small designs' rows hold
the answers of

    /usr/bin/python3 compromise_floor_reference.py --rewrite-small

which keeps the designs and recomputes each answer under that rule.
"""
from fractions import Fraction
import functools
import math
import os
import random
import sys

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "exact_tests"))
import binomial_reference as br  # noqa: E402

# The values the alpha row shows, as the ends' reference reads them.
from compromise_ends_reference import (  # noqa: E402
    FLOOR,
    HEADER,
    LARGEST,
    is_shown,
    shown_above,
    unit,
)


# ------------------------------------------------------- values shown


def six_digits(x):
    return float(f"{float(x):.6g}")


# ------------------------------------------------- small designs, exact


def regions(t, n):
    """{(lower, upper): [actual alpha, power, ratio, shown, below floor]}
    over every step: shown where an alpha the row shows builds the region,
    below where only alphas below 1e-99 do."""
    f = [br.F(n, t.p1, k) for k in range(-1, n + 1)]
    s = [br.S(n, t.p1, k) for k in range(0, n + 2)]
    cuts = {Fraction(0), Fraction(1)}
    for a in f + s:
        cuts.update((a, 2 * a))
    for a in f:
        for b in s:
            cuts.add(a + b)
    cuts = sorted(c for c in cuts if 0 <= c <= 1)
    out = {}

    def note(a, shown, below):
        c1, c2, act, pw = br.power(t, a, n)
        if act == 0:
            return
        key = (min(c1, c2), max(c1, c2))
        r = out.setdefault(key, [act, pw, (1 - pw) / act, False, True])
        r[3] = r[3] or shown
        r[4] = r[4] and below

    for lo, hi in zip(cuts, cuts[1:]):
        note((lo + hi) / 2, shown_above(lo) < hi and shown_above(lo) <= LARGEST, hi <= FLOOR)
    for c in cuts:
        if c > 0:
            note(c, is_shown(c), c < FLOOR)
    return out


def answer(steps, q):
    """(status, region) of the nearest region to q, or None (a tie, or a
    nearest region no alpha shows above the floor)."""
    qf = Fraction(q)
    ranked = sorted(steps.items(), key=lambda kv: abs(kv[1][2] - qf))
    best, second = ranked[0], ranked[1] if len(ranked) > 1 else None
    if second is not None and abs(second[1][2] - qf) == abs(best[1][2] - qf):
        return None
    if not best[1][3]:
        return ("none", best) if best[1][4] else None
    shown = [v[2] for v in steps.values() if v[3]]
    beyond = qf > max(shown) or qf < min(shown)
    return ("-2" if beyond else "-1", best)


def design_text(test_id, one, bal, p1, g_or_p2, q, n):
    tails = "One" if one else "Two"
    if test_id == 601:
        return f"tails={tails} bal={bal} p2={g_or_p2} q={q:g} n={n} p1={p1}"
    if test_id == 602:
        return f"tails={tails} bal={bal} g={g_or_p2} q={q:g} n={n} p0={p1}"
    return f"tails={tails} bal={bal} g={g_or_p2} q={q:g} n={n}"


def row(test_id, status, inputs, region=None):
    if status == "none":
        return f"{test_id}\tcompromise\tnone\t{inputs}\t"
    (lo, up), (act, pw, r, _, _) = region
    return (f"{test_id}\tcompromise\t{status}\t{inputs}\tlower={lo} upper={up} "
            f"power={float(pw)!r} actualratio={float(r)!r}")


def small_row(test_id, one, bal, p1, g_or_p2, q, n, steps=None):
    p2 = str(Fraction(p1) + Fraction(g_or_p2)) if test_id != 601 else g_or_p2
    t = br.Test(p1, p2, one, bal)
    steps = steps or regions(t, n)
    found = answer(steps, q)
    if found is None:
        return None
    status, region = found
    return row(test_id, status, design_text(test_id, one, bal, p1, g_or_p2, q, n), region)


def draw_small(rng, test_id):
    """(p1, g or p2 as typed): half the draws with p1 near an end, where the
    smallest regions keep their ratio far below alpha 1e-10."""
    if test_id == 603:
        return "0.5", f"{rng.choice((-1, 1)) * rng.uniform(0.05, 0.45):.3f}"
    u = rng.random()
    if u < 0.35:
        p1, p2 = rng.uniform(0.02, 0.98), rng.uniform(0.02, 0.98)
    elif u < 0.6:
        # A small effect beside a proportion near an end: the ratios of
        # one tail stay within 0.01 to 100 at both ends.
        p1 = rng.uniform(0.75, 0.97)
        p2 = rng.uniform(p1 + 0.03, 0.997)
        if rng.random() < 0.5:
            p1, p2 = 1 - p1, 1 - p2
    else:
        p1 = rng.uniform(0.003, 0.15)
        p2 = rng.uniform(0.2, 0.95)
        if rng.random() < 0.5:
            p1, p2 = 1 - p1, 1 - p2
    p1 = f"{p1:.3f}"
    if abs(float(p2) - float(p1)) < 0.03:
        return None
    if test_id == 601:
        return p1, f"{p2:.3f}"
    return p1, f"{float(f'{p2:.3f}') - float(p1):.3f}"


def small_rows(rng):
    rows = []
    # Reported: q just below the largest ratio, two tails, balancing 0.
    for test_id, p1, x, n, q in ((601, "0.039", "0.86", 54, 8.56286),
                                 (601, "0.048", "0.466", 21, 2.80946),
                                 (601, "0.125", "0.66", 22, 18.8666),
                                 (602, "0.065", "0.844", 11, 1.351)):
        r = small_row(test_id, False, 0, p1, x, q, n)
        assert r is not None and "\t-1\t" in r, r
        rows.append(r)
    kinds = [(True, 0), (False, 0), (False, 1), (False, 2)]
    for n in (5, 9, 14, 22, 31, 40):
        for one, bal in kinds:
            # q just inside at the top, just outside at the top, just
            # inside at the bottom, just outside at the bottom.
            for where in ("top-in", "top-out", "bottom-in", "bottom-out"):
                for _ in range(40):
                    test_id = rng.choice([601, 602] + ([603] if n <= 22 else []))
                    d = draw_small(rng, test_id)
                    if d is None:
                        continue
                    p1, x = d
                    p2 = x if test_id == 601 else str(Fraction(p1) + Fraction(x))
                    if not (Fraction(1, 1000) <= Fraction(p2) <= Fraction(999, 1000)):
                        continue
                    steps = regions(br.Test(p1, p2, one, bal), n)
                    shown = sorted({v[2] for v in steps.values() if v[3]})
                    if len(shown) < 2:
                        continue
                    if where == "top-in":
                        q = six_digits(shown[-2] + (shown[-1] - shown[-2]) *
                                       Fraction(rng.uniform(0.05, 0.95)))
                    elif where == "top-out":
                        q = six_digits(shown[-1] * Fraction(rng.uniform(1.0005, 1.3)))
                    elif where == "bottom-in":
                        q = six_digits(shown[0] + (shown[1] - shown[0]) *
                                       Fraction(rng.uniform(0.05, 0.95)))
                    else:
                        q = six_digits(shown[0] * Fraction(rng.uniform(0.75, 0.9995)))
                    if not (0.01 <= q <= 100):
                        continue
                    r = small_row(test_id, one, bal, p1, x, q, n, steps)
                    if r is None:
                        continue
                    rows.append(r)
                    break
                else:
                    print("no design", n, one, bal, where, file=sys.stderr)
    # Regions that only alphas below 1e-99 build, in fractions: p1 near 0
    # and a large effect, q above the floor's ratio.
    found = 0
    for _ in range(400):
        test_id = rng.choice((601, 602))
        one, bal = rng.choice(kinds[:2])
        n = rng.randint(30, 60)
        p1 = f"{rng.uniform(0.001, 0.006):.3f}"
        p2 = f"{rng.uniform(0.3, 0.9):.3f}"
        x = p2 if test_id == 601 else f"{float(p2) - float(p1):.3f}"
        p2 = x if test_id == 601 else str(Fraction(p1) + Fraction(x))
        steps = regions(br.Test(p1, p2, one, bal), n)
        shown = [v[2] for v in steps.values() if v[3]]
        q = six_digits(max(shown) * Fraction(rng.uniform(1.5, 30)))
        if not (0.01 <= q <= 100):
            continue
        r = small_row(test_id, one, bal, p1, x, q, n, steps)
        if r is not None and "\tnone\t" in r:
            rows.append(r)
            found += 1
            if found == 6:
                break
    return rows


# ------------------------------------------------- large designs, mpmath

mp.mp.dps = 50


def log_pmf(n, p, k):
    return (mp.loggamma(n + 1) - mp.loggamma(k + 1) - mp.loggamma(n - k + 1) +
            k * mp.log(p) + (n - k) * mp.log(1 - p))


@functools.lru_cache(maxsize=None)
def lower(n, p, k):
    """P(X <= k), summed down from k where k lies below the mean, else as
    one minus the upper tail above k."""
    if k < 0:
        return mp.mpf(0)
    if k >= n:
        return mp.mpf(1)
    p = mp.mpf(p)
    if k > n * p:
        return 1 - upper(n, p, k + 1)
    term = mp.exp(log_pmf(n, p, k))
    total, j = term, k
    ratio = (1 - p) / p
    while j > 0:
        term *= j / (n - j + 1) * ratio
        total += term
        j -= 1
        if term < total * mp.mpf(10) ** -45:
            break
    return total


@functools.lru_cache(maxsize=None)
def upper(n, p, k):
    """P(X >= k); at p = 1/2 the lower tail of n - k, so that the tails
    of the sign test keep its ties (F(k) + S(u) = S(n - k) + F(n - u))."""
    if k <= 0:
        return mp.mpf(1)
    if k > n:
        return mp.mpf(0)
    p = mp.mpf(p)
    if p == mp.mpf(1) / 2:
        return lower(n, p, n - k)
    if k < n * p:
        return 1 - lower(n, p, k - 1)
    term = mp.exp(log_pmf(n, p, k))
    total, j = term, k
    ratio = p / (1 - p)
    while j < n:
        term *= (n - j) / (j + 1) * ratio
        total += term
        j += 1
        if term < total * mp.mpf(10) ** -45:
            break
    return total


def first_upper(n, p, a):
    """The smallest count k with P(X >= k) <= a (n + 1 where none)."""
    lo, hi = 0, n + 1
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if upper(n, p, mid) <= a:
            hi = mid
        else:
            lo = mid
    return hi if upper(n, p, lo) > a else lo


def last_lower(n, p, a, strict=False):
    """The largest count k with P(X <= k) <= a (< a when strict), -1 where
    none."""
    ok = (lambda v: v < a) if strict else (lambda v: v <= a)
    lo, hi = -1, n
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if ok(lower(n, p, mid)):
            lo = mid
        else:
            hi = mid
    return hi if ok(lower(n, p, hi)) else lo


def ratio_of(n, p1, p2, lo, up):
    """(size, beta, ratio) of the region X <= lo or X >= up."""
    size = (lower(n, p1, lo) if lo >= 0 else 0) + (upper(n, p1, up) if up <= n else 0)
    # beta: the counts strictly between, from the side away from p2's bulk.
    if n * mp.mpf(p2) >= (lo + up) / 2:
        beta = lower(n, p2, up - 1) - (lower(n, p2, lo) if lo >= 0 else 0)
    else:
        beta = upper(n, p2, lo + 1) - (upper(n, p2, up) if up <= n else 0)
    return size, beta, beta / size


def far_regions(n, p1, p2, one):
    """The floor's region and the next one below it (None where the
    floor's is the smallest, counts held within 0..N)."""
    a = mp.mpf(10) ** -99
    if one:
        if p2 >= p1:
            k = min(first_upper(n, p1, a), n)
            return (-1, k), ((-1, k + 1) if k < n else None)
        s = max(last_lower(n, p1, a), 0)
        return (s, n + 1), ((s - 1, n + 1) if s > 0 else None)
    lo = max(last_lower(n, p1, a / 2), 0)
    up = min(first_upper(n, p1, a / 2), n)
    # Below the floor the lower count moves at alpha 2 F(lo), the upper at
    # 2 S(up): the larger of the two comes first.
    drop_lo = 2 * lower(n, p1, lo) if lo > 0 and lower(n, p1, lo) <= a / 2 else mp.mpf(0)
    drop_up = 2 * upper(n, p1, up) if up < n else mp.mpf(0)
    if drop_lo == 0 and drop_up == 0:
        return (lo, up), None
    if drop_lo >= drop_up:
        return (lo, up), (lo - 1, up)
    return (lo, up), (lo, up + 1)


def far_row(test_id, one, p1, p2, q, n, inputs):
    region, below = far_regions(n, mp.mpf(p1), mp.mpf(p2), one)
    size, beta, r_floor = ratio_of(n, p1, p2, *region)
    assert r_floor < q, inputs
    if below is not None:
        _, _, r_next = ratio_of(n, p1, p2, *below)
        assert r_next > r_floor, inputs
        if r_next <= q or r_next - q < q - r_floor:
            return f"{test_id}\tcompromise\tnone\t{inputs}\t", r_floor, r_next
    lo, up = region
    lo, up = (up, up) if one and lo < 0 else ((lo, lo) if one else (lo, up))
    return (f"{test_id}\tcompromise\t-2\t{inputs}\tlower={lo} upper={up} "
            f"actualratio={float(r_floor)!r}"), r_floor, None


def far_rows(rng):
    rows = []
    # Reported: (test, tails, p1, p2 as typed or g, constant, N, q).
    reported = [
        (601, True, "0.286", "0.7", None, 14060, 9.68),
        (603, True, "0.5", "-0.41", None, 8250, 18.5),
        (603, False, "0.5", "-0.41", None, 8250, 18.5),
        (602, True, "0.35", "-0.309", None, 3436, 8.57),
        (602, False, "0.35", "-0.309", None, 3436, 8.57),
        (601, True, "0.772", "0.4", None, 4734, 0.0162),
        (601, False, "0.772", "0.4", None, 4734, 0.0162),
        (601, True, "0.5", "0.5652174", None, 500000, 1.0),
        (603, True, "0.5", "0.0652174", None, 500000, 1.0),
        # X = 0 holds nearly all of the size at every alpha below 1e-23:
        # the regions below the floor's differ only in the upper count.
        (601, False, "0.02495", "0.6545", None, 2096, 1.199),
    ]
    for test_id, one, p1, x, _, n, q in reported:
        p2 = x if test_id == 601 else str(Fraction(p1) + Fraction(x))
        inputs = design_text(test_id, one, 0, p1, x, q, n)
        r, rf, rn = far_row(test_id, one, mp.mpf(p1), mp.mpf(p2), q, n, inputs)
        print(f"# {inputs}: floor ratio {mp.nstr(rf, 6)}, next "
              f"{mp.nstr(rn, 6) if rn is not None else '-'}", file=sys.stderr)
        rows.append(r)
    # McNemar's test by its approximation: N pairs, pd of them discordant,
    # the binomial test of ceil(N pd) pairs at 1/2 against OR/(1 + OR).
    for one, orr, pd, n, q in ((True, "1.3", "0.5", 1000000, 1.0),
                               (False, "1.3", "0.5", 1000000, 1.0),
                               (True, "0.4", "0.3", 200000, 3.5)):
        pairs = math.ceil(n * Fraction(pd))
        p2 = Fraction(orr) / (1 + Fraction(orr))
        tails = "One" if one else "Two"
        inputs = f"approx=1 tails={tails} bal=0 or={orr} q={q:g} n={n} pd={pd}"
        r, rf, rn = far_row(604, one, mp.mpf("0.5"), mp.mpf(p2.numerator) / p2.denominator,
                            q, pairs, inputs)
        rows.append(r)
    # Random large designs: one tail and two, 601 and 602.
    count = 0
    for _ in range(200):
        test_id = rng.choice((601, 602))
        one = rng.random() < 0.5
        n = int(rng.choice((1, 10, 100, 1000)) * rng.uniform(1000, 9000)) // 10 * 10 + 7
        n = max(n, 1000)
        p1 = rng.uniform(0.05, 0.95)
        g = rng.choice((-1, 1)) * rng.uniform(0.02, 0.5)
        if not 0.01 < p1 + g < 0.99:
            continue
        p1 = f"{p1:.3f}"
        x = f"{float(p1) + g:.3f}" if test_id == 601 else f"{g:.3f}"
        p2 = x if test_id == 601 else str(Fraction(p1) + Fraction(x))
        q = float(f"{rng.uniform(0.01, 100):.3g}")
        if n > 200000 and count % 2:
            continue
        inputs = design_text(test_id, one, 0, p1, x, q, n)
        region, _ = far_regions(n, mp.mpf(p1), mp.mpf(p2), one)
        if ratio_of(n, p1, p2, *region)[2] >= q / 1000:
            continue
        r, rf, rn = far_row(test_id, one, mp.mpf(p1), mp.mpf(p2), q, n, inputs)
        rows.append(r)
        count += 1
        if count == 12:
            break
    return rows



# ------------------------------- large designs, two tails under balancing 1, 2


def rest_to_major(n, p1, major_upper, a, strict=False):
    """The counts (lower, upper) of the region X <= lower or X >= upper that
    balancing 1 builds at alpha a: alpha/2 on each side, then what these
    leave unused to the tails, one count each at most, the major tail
    first; the counts held within 0..N (strict: a count outside 0..N is an
    empty tail)."""
    half = a / 2
    up = first_upper(n, p1, half)
    lo = last_lower(n, p1, half)
    a_up = upper(n, p1, up) if up <= n else mp.mpf(0)
    a_lo = lower(n, p1, lo) if lo >= 0 else mp.mpf(0)
    if a_lo + a_up < a:
        def widen_upper():
            nonlocal up, a_up
            if upper(n, p1, up - 1) + a_lo <= a:
                up -= 1
                a_up = upper(n, p1, up)

        def widen_lower():
            nonlocal lo, a_lo
            if lower(n, p1, lo + 1) + a_up <= a:
                lo += 1
                a_lo = lower(n, p1, lo)

        for widen in ((widen_upper, widen_lower) if major_upper else
                      (widen_lower, widen_upper)):
            widen()
    if strict:
        return lo, up
    return max(lo, 0), min(up, n)


def increase_to_minimum(n, p1, major_upper, a, strict=False):
    """The counts (lower, upper) balancing 2 builds at alpha a: from the
    alpha/2 regions, the count next to each region added, both at once
    while the total fits alpha, else the one of smaller mass (a tie,
    and under p 1/2 two counts symmetric about N/2, to the upper region),
    each region at most as far as its own tail alone stays within alpha.
    Without a lower alpha/2 region, the alpha/2 counts."""
    half = a / 2
    lo = last_lower(n, p1, half)
    if lo <= 0:
        return half_each_side(n, p1, a, strict)
    u = first_upper(n, p1, half) - 1
    lower_room = max(last_lower(n, p1, a), 0) - lo
    upper_room = u - (first_upper(n, p1, a) - 1)
    a_lo, a_up = lower(n, p1, lo), upper(n, p1, u + 1)
    k = 1
    while k <= max(lower_room, upper_room):
        m_lo = mp.exp(log_pmf(n, p1, lo + 1)) if k <= lower_room else mp.mpf(1)
        m_up = mp.exp(log_pmf(n, p1, u)) if k <= upper_room else mp.mpf(1)
        used = a_lo + a_up
        if used + m_lo + m_up <= a:
            lo, a_lo, u, a_up = lo + 1, a_lo + m_lo, u - 1, a_up + m_up
        elif used + min(m_lo, m_up) <= a:
            tie = (k <= lower_room and k <= upper_room and p1 == mp.mpf(1) / 2 and
                   lo + 1 + u == n)
            if tie or m_up <= m_lo:
                u, a_up = u - 1, a_up + m_up
            else:
                lo, a_lo = lo + 1, a_lo + m_lo
        else:
            break
        k += 1
    if strict:
        return lo, u + 1
    return max(lo, 0), min(u + 1, n)


RULES = {1: rest_to_major, 2: increase_to_minimum}


def rule_of(bal, one):
    """The counts at alpha of one tail, or of two under balancing `bal`:
    f(n, p1, major_upper, a, strict)."""
    if one:
        return one_tail
    if bal == 0:
        return lambda n, p1, major_upper, a, strict=False: half_each_side(n, p1, a, strict)
    return RULES[bal]


def half_each_side(n, p1, a, strict=False):
    """The counts of alpha/2 on each side (balancing 0) at alpha a."""
    if strict:
        return last_lower(n, p1, a / 2), first_upper(n, p1, a / 2)
    return (max(last_lower(n, p1, a / 2), 0),
            min(first_upper(n, p1, a / 2), n))


def one_tail(n, p1, major_upper, a, strict=False):
    """The count of one tail at alpha a, on the side of p2: (-1, k) for the
    region X >= k, (s, n + 1) for X <= s."""
    if major_upper:
        k = first_upper(n, p1, a)
        return -1, (k if strict else min(k, n))
    s = last_lower(n, p1, a)
    return (s if strict else max(s, 0)), n + 1


def rule_steps(n, p1, p2, bal=1, strict=False, one=False):
    """(floor step, steps the row shows above the floor, next step below).

    Balancing 1 and 2 compare tails F(l) = P(X <= l), S(u) = P(X >= u) and
    sums F(l) + S(u) with alpha or alpha/2, so their regions stay the same
    between two alphas of the forms F(l), 2 F(l), S(u), 2 S(u), F(l) + S(u)
    (balancing 2 sums the masses of the counts it adds to tails of the same
    form): every step lies
    between two neighbouring ones, and the region at their geometric
    midpoint is its region. The counts within a few of the floor's hold
    every such alpha near the floor; every region at an alpha above the
    window holds the alpha/2 region of that alpha, whose ratio bounds
    theirs, and the window reaches the alpha where that bound falls below
    the largest ratio found. A step is one the row shows where a value of
    the alpha row lies inside it. Each step: (alpha, counts, size, ratio)."""
    floor = mp.mpf(10) ** -99
    major_upper = p2 > p1
    rule = rule_of(bal, one)
    f_lo, f_up = rule(n, p1, major_upper, floor, strict)

    def step(a):
        lo, up = rule(n, p1, major_upper, a, strict)
        size, _, r = ratio_of(n, p1, p2, lo, up)
        return (a, (lo, up), size, r)

    at_floor = step(floor)
    w = 8
    while True:
        lows = [k for k in range(f_lo - w, f_lo + w + 1) if 0 <= k < n]
        ups = [k for k in range(f_up - w, f_up + w + 1) if 0 < k <= n]
        fl = [lower(n, p1, k) for k in lows]
        su = [upper(n, p1, k) for k in ups]
        top = min(fl[-1], su[0])
        cuts = set(2 * x for x in fl + su) | set(fl + su)
        cuts.update(x + y for x in fl for y in su)
        cuts = sorted(c for c in cuts if mp.mpf(10) ** -300 < c <= top)
        edges = [floor] + [c for c in cuts if c > floor]
        above = [at_floor]
        for a, b in zip(edges, edges[1:]):
            fa, fb = Fraction(mp.nstr(a, 45)), Fraction(mp.nstr(b, 45))
            if shown_above(fa) < fb:
                above.append(step(mp.sqrt(a * b)))
        largest = max(r for _, _, _, r in above)
        # The window holds every step whose ratio may exceed the largest
        # found: above it the alpha/2 regions' ratio bounds them.
        bound = ratio_of(n, p1, p2, *half_each_side(n, p1, edges[-1], strict))[2]
        if bound < largest:
            break
        assert w < 512, (n, p1, p2)
        w *= 2
    below = None
    under = [c for c in cuts if c < floor][::-1]
    for a, b in zip([floor] + under, under):
        s = step(mp.sqrt(a * b))
        if s[1] != at_floor[1]:
            below = s
            break
    return at_floor, above, below


def nearer(r, best, q):
    """Whether ratio r lies nearer to q than `best` (a tie is not): on one
    side of q the ratios themselves compared, across q their distances."""
    if r <= q and best <= q:
        return r > best
    if r >= q and best >= q:
        return r < best
    return abs(r - q) < abs(best - q)


def below_nearest(n, p1, p2, bal, q, best, one=False, strict=False):
    """The step nearest to q among those only alphas below 1e-99 build,
    where it lies nearer to q than `best` (the ratio of the nearest step
    the row shows): (alpha, counts, ratio), else None.

    Every step of every alpha below the floor, down to where no region
    changes any more (below the smallest tail of a count, min(P(X = 0),
    P(X = N)) under H0) or to where no step can come nearer: a region the
    rule builds at alpha x or below has two tails of at most x each, so it
    lies inside the region whose tails are each the largest within x,
    whose ratio bounds from below the ratio of every step at or below x.
    The steps are listed a decade of alpha at a time between the cuts
    F(l), 2 F(l), S(u), 2 S(u) and F(l) + S(u) of the counts whose tails
    reach into the decade (a count either side of them); each step is
    tried at every cut and between every two. No floor of doubles: the
    tails are mpmath's, at any depth."""
    rule = rule_of(bal, one)
    major_upper = p2 > p1
    far_above = q + (q - best) if best <= q else best

    def bound(x):
        lo = last_lower(n, p1, x)
        up = first_upper(n, p1, x)
        if one:
            lo, up = (-1, up) if major_upper else (lo, n + 1)
        if not strict:
            lo, up = (lo if lo < 0 and one else max(lo, 0),
                      up if up > n and one else min(up, n))
        size, beta, _ = ratio_of_safe(n, p1, p2, lo, up)
        return beta / size if size > 0 else mp.inf

    smallest = min(lower(n, p1, 0), upper(n, p1, n))
    found = None
    hi = mp.mpf(10) ** -99
    while True:
        lo_a = max(hi / 10, smallest / 2)
        ls = range(max(last_lower(n, p1, lo_a / 4) - 2, 0),
                   min(last_lower(n, p1, hi) + 3, n + 1))
        us = range(max(first_upper(n, p1, hi) - 2, 0),
                   min(first_upper(n, p1, lo_a / 4) + 3, n + 1))
        fl = [lower(n, p1, k) for k in ls]
        su = [upper(n, p1, k) for k in us]
        cuts = set(fl + su) | set(2 * v for v in fl + su)
        if not one:
            cuts.update(a + b for a in fl for b in su)
        cuts = sorted(c for c in cuts if lo_a < c < hi)
        points = [hi] + cuts[::-1] + [lo_a]
        tries = []
        for a, b in zip(points, points[1:]):
            tries.append(mp.sqrt(a * b))
            if b > lo_a:
                tries.append(b)
        for a in tries:
            lo, up = rule(n, p1, major_upper, a, strict)
            size, beta, _ = ratio_of_safe(n, p1, p2, lo, up)
            if size == 0:
                continue
            r = beta / size
            if nearer(r, best, q) and (found is None or nearer(r, found[2], q)):
                found = (a, (lo, up), r)
        if lo_a <= smallest / 2 or bound(lo_a) >= far_above:
            return found
        hi = lo_a


def ratio_of_safe(n, p1, p2, lo, up):
    """ratio_of, with an empty region of size 0 and no ratio."""
    size = (lower(n, p1, lo) if lo >= 0 else 0) + (upper(n, p1, up) if up <= n else 0)
    if size == 0:
        return mp.mpf(0), mp.mpf(1), None
    return ratio_of(n, p1, p2, lo, up)


def monotone_steps(n, p1, p2, bal, strict, one):
    """rule_steps for one tail, or two under balancing 0, whose regions only
    grow with alpha: the floor's step is the largest ratio the row shows,
    and the next step below is the region just under the largest cut
    (F(l), 2 F(l), S(u), 2 S(u) of the floor's counts) below the floor."""
    floor = mp.mpf(10) ** -99
    rule = rule_of(bal, one)
    major_upper = p2 > p1

    def step(a):
        lo, up = rule(n, p1, major_upper, a, strict)
        size, _, r = ratio_of_safe(n, p1, p2, lo, up)
        return (a, (lo, up), size, r)

    at_floor = step(floor)
    lo, up = at_floor[1]
    tails = ([lower(n, p1, lo)] if 0 <= lo < n else []) + ([upper(n, p1, up)] if 0 < up <= n else [])
    cuts = [c for t in tails for c in (t, 2 * t) if c < floor]
    below = step(max(cuts) * (1 - mp.mpf(10) ** -30)) if cuts else None
    if below is not None and below[2] == 0:
        below = None
    return at_floor, [at_floor], below


def rule_far_row(test_id, p1, x, q, n, steps=None, bal=1, strict=False, one=False):
    """The row of a design whose q lies above every ratio the row shows:
    the nearest step of all, the one of the largest ratio the row shows
    (the first from below on a tie), with the note, or "none" where a step
    that only alphas below the floor build lies nearer to q
    (below_nearest: every step below the floor, not the next one alone).
    None where q does not lie above them all."""
    p2 = x if test_id == 601 else str(Fraction(p1) + Fraction(x))
    mp1, mp2 = mp.mpf(p1), mp.mpf(Fraction(p2).numerator) / Fraction(p2).denominator
    at_floor, above, below = steps or rule_steps(n, mp1, mp2, bal, strict, one)
    best = max(above, key=lambda s: s[3])
    if not q > best[3]:
        return None
    tails = "One" if one else "Two"
    extra = " strict=1" if strict else ""
    if test_id == 601:
        inputs = f"tails={tails} bal={bal}{extra} p2={x} q={q!r} n={n} p1={p1}"
    elif test_id == 602:
        inputs = f"tails={tails} bal={bal}{extra} g={x} q={q!r} n={n} p0={p1}"
    else:
        inputs = f"tails={tails} bal={bal}{extra} g={x} q={q!r} n={n}"
    near = below_nearest(n, mp1, mp2, bal, mp.mpf(q), best[3], one, strict)
    if near is not None:
        print(f"# {inputs}: nearer below the floor at alpha {mp.nstr(near[0], 5)}, "
              f"{near[1]}, ratio {mp.nstr(near[2], 10)}", file=sys.stderr)
        return f"{test_id}\tcompromise\tnone\t{inputs}\t"
    lo, up = best[1]
    if one:
        lo, up = (up, up) if lo < 0 else (lo, lo)
    return (f"{test_id}\tcompromise\t-2\t{inputs}\tlower={lo} upper={up} "
            f"actualratio={float(best[3])!r}")


def draw_far_design(rng, bal, one=False, strict=False):
    """A design of 601-603 at N 1,000 to 1,000,000 whose floor's ratio
    lies within the range of q: the test, N, p1 and a side drawn, the
    effect found by halving (the floor's ratio falls as p2 moves away from
    p1). (test, n, p1, effect as typed, p1 and p2 in mpmath), or None."""
    test_id = rng.choice((601, 602, 603))
    n = int(10 ** rng.uniform(3, 6))
    p1 = "0.5" if test_id == 603 else f"{rng.uniform(0.1, 0.9):.3f}"
    side = rng.choice((-1, 1))
    target = 10 ** rng.uniform(math.log10(0.02), math.log10(30))
    mp1 = mp.mpf(p1)
    region = rule_of(bal, one)(n, mp1, side > 0, mp.mpf(10) ** -99, strict)

    def floor_ratio(p2):
        return ratio_of(n, mp1, p2, *region)[2]

    near, far = mp1, (mp.mpf("0.999") if side > 0 else mp.mpf("0.001"))
    if floor_ratio(far) > target:
        return None
    for _ in range(36):
        mid = (near + far) / 2
        if floor_ratio(mid) > target:
            near = mid
        else:
            far = mid
    p2 = mp.nstr(far, 12, strip_zeros=False)
    x = p2 if test_id == 601 else f"{float(Fraction(p2) - Fraction(p1)):.12f}"
    p2f = x if test_id == 601 else str(Fraction(p1) + Fraction(x))
    if not Fraction(1, 1000) <= Fraction(p2f) <= Fraction(999, 1000):
        return None
    return test_id, n, p1, x, mp1, mp.mpf(Fraction(p2f).numerator) / Fraction(p2f).denominator


def rule_far_rows(rng, bal=1, designs=32):
    rows = []
    # Reported (q above every ratio; the floor's step the nearest, but at
    # N 15247, where the step at alpha 8.56e-100, X <= 8641 or X >= 11134,
    # ratio 0.0434783, lies nearer than the floor's, 0.0371545).
    reported = [
        (601, "0.65", "0.944429753038", 2777, 0.04948530679, "-2"),
        (603, "0.5", "0.132045122211", 25053, 1.090445805, "-2"),
        (602, "0.5", "-0.166836346672", 15488, 0.2126033084, "-2"),
        (601, "0.65", "0.801822851257", 15247, 0.04949008727, "none"),
    ]
    for test_id, p1, x, n, q, status in reported if bal == 1 else []:
        r = rule_far_row(test_id, p1, x, q, n)
        assert r is not None and f"\t{status}\t" in r, r
        print("#", r, file=sys.stderr)
        rows.append(r)
    # Random designs: N from 1,000 to 1,000,000, the effect chosen so that
    # the floor's ratio lies within the range of q, q drawn above the
    # largest ratio the row shows, up to beyond the next step's.
    count = 0
    while count < designs:
        drawn = draw_far_design(rng, bal)
        if drawn is None:
            continue
        test_id, n, p1, x, mp1, mp2 = drawn
        steps = rule_steps(n, mp1, mp2, bal)
        best = max(s[3] for s in steps[1])
        below = steps[2]
        if below is None or not (0.01 < best and below[3] < 100):
            continue
        u = rng.uniform(0.03, 0.8)
        q = float(mp.nstr(best + u * (below[3] - best), 10))
        if not 0.01 <= q <= 100:
            continue
        r = rule_far_row(test_id, p1, x, q, n, steps, bal)
        if r is None:
            continue
        print("#", r, file=sys.stderr)
        rows.append(r)
        count += 1
    return rows


# ------------------------------------------- McNemar's exact test, far end


def mcnemar_exact(n, pd, p2, a, region):
    """(size, beta) of McNemar's exact test at alpha a: the conditional
    binomial test at 1/2 on each number of discordant pairs k ~ Bin(N, pd),
    its region X <= lower or X >= upper = region(k, a) (a count outside
    0..k an empty tail), size and beta averaged with the weights of k.
    Every k whose weight lies within 1e-150 of the largest is summed; the
    rest hold less than 1e-140 of the weight, far below both sums at the
    alphas and ratios met here."""
    half = mp.mpf(1) / 2
    pd = mp.mpf(pd)

    def log_w(k):
        return (mp.loggamma(n + 1) - mp.loggamma(k + 1) - mp.loggamma(n - k + 1) +
                k * mp.log(pd) + (n - k) * mp.log(1 - pd))

    mode = int(mp.floor((n + 1) * pd))
    top = log_w(mode)
    cut = top - 150 * mp.log(10)
    k_lo = mode
    while k_lo > 0 and log_w(k_lo - 1) > cut:
        k_lo -= 1
    k_hi = mode
    while k_hi < n and log_w(k_hi + 1) > cut:
        k_hi += 1
    size = beta = mp.mpf(0)
    for k in range(k_lo, k_hi + 1):
        w = mp.exp(log_w(k))
        if k == 0:
            beta += w
            continue
        lo, up = region(k, a)
        lo = min(lo, k)
        s_k = (lower(k, half, lo) if lo >= 0 else 0) + (upper(k, half, up) if up <= k else 0)
        # Accepted: lo < X < up, under p2.
        if up - 1 <= lo:
            b_k = mp.mpf(0)
        elif k * p2 >= (lo + up) / 2:
            b_k = lower(k, p2, up - 1) - (lower(k, p2, lo) if lo >= 0 else 0)
        else:
            b_k = upper(k, p2, lo + 1) - (upper(k, p2, up) if up <= k else 0)
        size += w * s_k
        beta += w * b_k
    return size, beta


def mcnemar_far_row(bal, one, odds, pd, n, q):
    """The row of McNemar's exact test whose q lies above every ratio an
    alpha from 1e-99 shows, where a step only smaller alphas build comes
    nearer: "none". Every region the rule builds at alpha >= 1e-99 holds,
    for each k, the region one count inside those of alpha/2 on each side
    at 1e-99 (one tail, or alpha/2 on each side: the floor's region
    itself), so the ratio of those bounds every ratio shown from above.
    A step below the floor whose ratio lies above that bound and nearer to
    q than it is nearer than every step shown: alphas a decade apart below
    the floor are tried for one. None where q does not lie above the bound
    or no such step was found."""
    half = mp.mpf(1) / 2
    f2 = Fraction(odds) / (1 + Fraction(odds))
    p2 = mp.mpf(f2.numerator) / f2.denominator
    major_upper = p2 > half
    rule = rule_of(bal, one)
    floor = mp.mpf(10) ** -99

    def inside(k, a):
        if one or bal == 0:
            return rule(k, half, major_upper, a, True)
        return (last_lower(k, half, a / 2) - 1, first_upper(k, half, a / 2) + 1)

    size, beta = mcnemar_exact(n, pd, p2, floor, inside)
    shown = beta / size
    q = mp.mpf(q)
    if not q > shown:
        return None
    for depth in (1, 3, 0.1, 10, 30, 100):
        a = floor * mp.mpf(10) ** -depth
        size, beta = mcnemar_exact(n, pd, p2, a, lambda k, x: rule(k, half, major_upper, x, True))
        if size > 0 and nearer(beta / size, shown, q):
            tails = "One" if one else "Two"
            inputs = f"tails={tails} approx=0 bal={bal} or={odds} q={mp.nstr(q, 6)} n={n} pd={pd}"
            print(f"# {inputs}: shown ratios at most {mp.nstr(shown, 6)}; alpha "
                  f"{mp.nstr(a, 5)} ratio {mp.nstr(beta / size, 8)}", file=sys.stderr, flush=True)
            return f"604\tcompromise\tnone\t{inputs}\t"
    return None


def _mcnemar_case(args):
    return mcnemar_far_row(*args)


def mcnemar_far_rows(rng):
    """The reported design under every balancing and one tail, and six
    drawn ones (N 3,000 to 6,000 with half of the pairs or more
    discordant, a large effect, q above every ratio shown), those kept
    where a step below the floor is found nearer. Three processes at once:
    one power at N 7,695 takes minutes."""
    from multiprocessing import Pool

    cases = [(bal, one, "0.21", "0.521", 7695, 0.662)
             for bal, one in ((1, False), (0, False), (2, False), (0, True))]
    for _ in range(6):
        bal, one = rng.choice(((0, True), (0, False), (1, False), (2, False)))
        n = int(10 ** rng.uniform(3.5, 3.8))
        pd = f"{rng.uniform(0.5, 0.85):.3f}"
        odds = f"{10 ** (rng.choice((-1, 1)) * rng.uniform(0.5, 1)):.3g}"
        q = float(f"{10 ** rng.uniform(-1, 1.5):.3g}")
        cases.append((bal, one, odds, pd, n, q))
    with Pool(3) as pool:
        found = pool.map(_mcnemar_case, cases)
    assert all(r is not None for r in found[:4]), found[:4]
    return [r for r in found if r is not None]


def strict_far_rows(rng, designs=16):
    """Designs of 601-603 with the strict critical region (a count outside
    0..N an empty tail, as McNemar's test takes it), N 1,000 to 1,000,000,
    one tail and two under balancing 0, 1 and 2 in turn: q above every
    ratio the row shows, half the rows between the largest and the next
    step below the floor, half further above."""
    rows = []
    # Reported: balancing 2 showed the floor's step, ratio 1.844821e-32,
    # where steps below the floor lie nearer to q.
    r = rule_far_row(601, "0.35", "0.272049", 0.221, 72777, bal=2, strict=True)
    assert r is not None and "\tnone\t" in r, r
    rows.append(r)
    kinds = [(0, True), (0, False), (1, False), (2, False)]
    count = 0
    while count < designs:
        bal, one = kinds[count % len(kinds)]
        drawn = draw_far_design(rng, bal, one, True)
        if drawn is None:
            continue
        test_id, n, p1, x, mp1, mp2 = drawn
        if one or bal == 0:
            steps = monotone_steps(n, mp1, mp2, bal, True, one)
        else:
            steps = rule_steps(n, mp1, mp2, bal, True, one)
        best = max(s[3] for s in steps[1])
        below = steps[2]
        if below is None or not (0.01 < best and below[3] < 100):
            continue
        if (count // len(kinds)) % 2:
            q = float(mp.nstr(best + rng.uniform(0.03, 0.8) * (below[3] - best), 10))
        else:
            q = float(mp.nstr(best * 10 ** rng.uniform(0.02, 1), 10))
        if not 0.01 <= q <= 100:
            continue
        r = rule_far_row(test_id, p1, x, q, n, steps, bal, True, one)
        if r is None:
            continue
        print("#", r, file=sys.stderr)
        rows.append(r)
        count += 1
    return rows


def main():
    rng = random.Random(112)
    rows = [HEADER]
    rows += small_rows(rng)
    rows += far_rows(rng)
    rows += rule_far_rows(random.Random(116))
    rows += rule_far_rows(random.Random(1162), bal=2, designs=12)
    rows += strict_far_rows(random.Random(121))
    rows += mcnemar_far_rows(random.Random(1211))
    for r in rows[1:]:
        print(r, flush=True)
    with open(os.path.join(HERE, "compromise_floor.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


def rewrite_small():
    """The small designs of the table (601-603, N up to 60), their answers
    recomputed in fractions under the current rules of
    binomial_reference.py, the designs kept; a design whose answer is now a
    tie or a region no alpha shows above the floor and none below is
    dropped. The large designs stand: their counts stay inside 0..N, so
    their answers are those of the new rule."""
    out = []
    with open(os.path.join(HERE, "compromise_floor.tsv")) as f:
        for line in f:
            line = line.rstrip("\n")
            fields = line.split("\t")
            if line.startswith("#") or fields[0] not in ("601", "602", "603"):
                out.append(line)
                continue
            d = dict(kv.split("=") for kv in fields[3].split())
            n = int(d["n"])
            if n > 60:
                out.append(line)
                continue
            test_id = int(fields[0])
            p1 = {601: d.get("p1"), 602: d.get("p0"), 603: "0.5"}[test_id]
            x = d["p2"] if test_id == 601 else d["g"]
            r = small_row(test_id, d["tails"] == "One", int(d["bal"]), p1, x, float(d["q"]), n)
            if r is None:
                print("dropped:", line)
                continue
            # The inputs as they were typed.
            r_fields = r.split("\t")
            r_fields[3] = fields[3]
            out.append("\t".join(r_fields))
    with open(os.path.join(HERE, "compromise_floor.tsv"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    if sys.argv[1:] == ["--rewrite-small"]:
        rewrite_small()
    else:
        main()
