#!/usr/bin/python3
"""Checks the limit message ("no alpha >= 1e-99") of the binomial tests'
Compromise lines of exact_compare (OUT files, tests binomial, oneprop and
sign, two tails under alpha balancing 1 and 2, N above 60) in mpmath
(tails summed from their far ends, ../exact_edges/compromise_floor_reference.py).

Both rules build, at every alpha, regions that hold those of alpha/2 on
each side at the same alpha, and these grow with alpha: the ratio r0 of
the regions of alpha/2 on each side at 1e-99 bounds every ratio an alpha
the row shows gives. Where r0 lies below q, a region that the rule builds
at some alpha below 1e-99 with its ratio in (r0, 2 q - r0) is nearer to q
than every step shown, and the limit message is right. Such a region is
sought by halving log10(alpha) below the floor; the rules follow
../exact_tests/binomial_reference.py. Strict regions whose counts of
alpha/2 on each side lie at an end of 0..N are not checked.

    verify_balanced_floor.py OUT...

prints the lines it cannot confirm and the counts confirmed, not
confirmed and not checked.
"""
import re
import sys
import os

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "exact_edges"))
import compromise_floor_reference as cf  # noqa: E402
import verify_binomial_floor as v  # noqa: E402

mp.mp.dps = 50
lower, upper = cf.lower, cf.upper


def pmf(n, p, k):
    if k < 0 or k > n: return mp.mpf(0)
    return mp.exp(cf.log_pmf(n, mp.mpf(p), k))


def floor_q(n, p, a):
    """The largest count k with P(X <= k) <= a, 0 where none."""
    k = cf.last_lower(n, p, a)
    return max(k, 0)


def ceil_q(n, p, u_upper):
    """The smallest count k with P(X <= k) >= 1 - a, that is P(X > k) <= a."""
    return max(cf.first_upper(n, p, u_upper) - 1, 0)


def rule(n, p1, a, method, major_upper, strict):
    """(lower, upper) counts of the regions of balancing `method` at a."""
    L = floor_q(n, p1, a / 2)
    U = ceil_q(n, p1, a / 2)
    if method == 1:
        if upper(n, p1, U) > a / 2: U += 1
        if lower(n, p1, L) > a / 2: L -= 1
        aU, aL = upper(n, p1, U), lower(n, p1, L)
        if aL + aU < a:
            order = ("U", "L") if major_upper else ("L", "U")
            for side in order:
                if side == "U" and upper(n, p1, U - 1) + aL <= a:
                    U -= 1; aU = upper(n, p1, U)
                if side == "L" and lower(n, p1, L + 1) + aU <= a:
                    L += 1; aL = lower(n, p1, L)
    else:
        if L <= 0:
            # No lower region of alpha/2: alpha/2 on each side.
            L = cf.last_lower(n, p1, a / 2)
            U = cf.first_upper(n, p1, a / 2)
            if not strict:
                L, U = max(L, 0), min(U, n)
            return L, U
        if upper(n, p1, U) > a / 2: U += 1
        u = U - 1
        dL = floor_q(n, p1, a) - L
        dU = u - ceil_q(n, p1, a)
        aL = lower(n, p1, L); aU = upper(n, p1, u + 1)
        k = 1
        while k <= max(dL, dU):
            mL = pmf(n, p1, L + 1) if k <= dL else mp.mpf(1)
            mU = pmf(n, p1, u) if k <= dU else mp.mpf(1)
            if aL + aU + mL + mU <= a:
                L, aL, u, aU = L + 1, aL + mL, u - 1, aU + mU
            elif aL + aU + min(mL, mU) <= a:
                if mU <= mL: u, aU = u - 1, aU + mU
                else: L, aL = L + 1, aL + mL
            else: break
            k += 1
        U = u + 1
    if not strict:
        L, U = max(L, 0), min(U, n)
    return L, U


def cert(line):
    """True where confirmed, False where not, None where not checked."""
    d = v.design(line)
    p1, p2, n, q = d
    bal = int(re.search(r"bal(\d)", line).group(1)); strict = "strict1" in line
    p1m, p2m = mp.mpf(p1), mp.mpf(p2); qm = mp.mpf(q.numerator) / q.denominator
    (lo0, up0), _ = cf.far_regions(n, p1m, p2m, False)
    if strict and (lo0 <= 0 or up0 >= n): return None
    r0 = cf.ratio_of(n, p1m, p2m, lo0, up0)[2]
    if not r0 < qm: return False
    def ratio_at(t):
        r = rule(n, p1m, mp.mpf(10) ** t, bal, p2m > p1m, strict)
        if r is None: return None
        L, U = r
        if L >= U - 1: return None
        size, beta, rr = cf.ratio_of(n, p1m, p2m, L, U)
        return rr if size > 0 else None
    hi, lo = -99.0, -99.0 - 50
    # Down by doubling decades until the ratio reaches q, then halving.
    rlo = ratio_at(lo)
    while rlo is not None and rlo < qm and lo > -20000:
        hi = lo; lo = lo * 2
        rlo = ratio_at(lo)
    best = None
    for _ in range(40):
        mid = (lo + hi) / 2
        rm = ratio_at(mid)
        if rm is None: return None
        if rm < qm:
            hi = mid
            if rm > r0: best = rm
        else:
            lo = mid
            if rm - qm < qm - r0: return True
        if best is not None: return True
    return best is not None


if __name__ == "__main__":
    ok = bad = skip = 0
    for path in sys.argv[1:]:
        for line in open(path):
            line = line.rstrip("\n")
            if " t4 " not in line or "no alpha" not in line: continue
            if not re.search(r"bal[12]", line) or "Tail(s)=Two" not in line: continue
            kind = line.split()[0]
            if kind not in ("binomial", "oneprop", "sign"): continue
            n = int(re.search(r"Total sample size=(\d+)", line).group(1))
            if n <= 60: continue
            r = cert(line)
            if r is None: skip += 1
            elif r: ok += 1
            else:
                bad += 1
                print("NOT CONFIRMED", line[:300], flush=True)
    print(f"confirmed {ok}, not confirmed {bad}, not checked {skip}")
