#!/usr/bin/python3
"""Checks the binomial tests' Compromise lines of exact_compare (OUT files,
tests binomial, oneprop and sign, and McNemar's test by its
approximation) at the end of
the smallest regions, by ../exact_edges/compromise_floor_reference.py:

- N up to 60: every region in fractions; the line shows the region whose
  ratio is nearest to q among those an alpha the row shows builds, with the
  note exactly where q lies beyond their ratios, or the limit message
  "no alpha >= 1e-99" exactly where the nearest region is one only alphas
  below 1e-99 build;
- larger N, one tail or two with alpha/2 on each side (strict regions
  where no count of the floor's region or the next lies at an end of 0..N,
  so that they are the clamped ones): where the ratio of
  the floor's region (mpmath, tails summed from their far ends) lies below
  q, the line shows the limit message exactly where the next region below
  the floor comes nearer to q, else the floor's region with the note; a
  line with the limit message where the floor's ratio reaches q fails.

Lines of other balancings above N 60 with the floor's ratio below q are
counted as not checked.

    verify_binomial_floor.py OUT...
"""
from fractions import Fraction
import os
import re
import sys

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "exact_edges"))
sys.path.insert(0, os.path.join(HERE, "..", "exact_tests"))
import binomial_reference as br  # noqa: E402
import compromise_floor_reference as cf  # noqa: E402

LIMIT = "no alpha >= 1e-99"


def design(line):
    kind = line.split()[0]
    n = int(re.search(r"Total sample size=(\d+)", line).group(1))
    q = Fraction(re.search(r"ratio=(\S+) Total", line).group(1))
    if kind == "binomial":
        p1 = re.search(r"Proportion p1=(\S+)", line).group(1)
        p2 = re.search(r"Proportion p2=(\S+)", line).group(1)
    elif kind == "oneprop":
        p1 = re.search(r"Constant proportion=(\S+)", line).group(1)
        p2 = str(Fraction(p1) + Fraction(re.search(r"Effect size g=(\S+)", line).group(1)))
    elif kind == "sign":
        p1 = "0.5"
        p2 = str(Fraction(p1) + Fraction(re.search(r"Effect size g=(\S+)", line).group(1)))
    elif kind == "mcnemar" and "approx1" in line:
        # The approximation: ceil(N pd) discordant pairs at 1/2 against
        # OR/(1 + OR).
        odds = Fraction(re.search(r"Odds ratio=(\S+)", line).group(1))
        pd = Fraction(re.search(r"Prop discordant pairs=(\S+)", line).group(1))
        p1, p2 = "0.5", str(odds / (1 + odds))
        n = -(-n * pd.numerator // pd.denominator)
    else:
        return None
    return p1, p2, n, q


def shown(line):
    """(lower, upper, ratio, noted) of an answered line."""
    lo = int(re.search(r"Lower critical N=(\d+)", line).group(1))
    up = int(re.search(r"Upper critical N=(\d+)", line).group(1))
    r = float(re.search(r"Actual \$\\beta\$/\$\\alpha\$ ratio=(\S+)", line).group(1))
    return lo, up, r, "status -2" in line


def close(a, b):
    return abs(float(a) - b) <= 6e-8 + 6e-7 * abs(b)


def check(line):
    """True or False, or None where the line is not checked, with a kind."""
    line = line.replace("~", " ")
    if " t4 " not in line:
        return None
    # McNemar's approximation holds its counts within 0..N.
    strict = "strict1" in line
    d = design(line)
    if d is None:
        return None
    p1, p2, n, q = d
    bal = int(re.search(r"bal(\d)", line).group(1))
    one = "Tail(s)=One" in line
    limit = LIMIT in line
    if not limit and "status -" not in line:
        return None
    if n <= 60:
        if strict:
            return None
        found = cf.answer(cf.regions(br.Test(p1, p2, one, bal), n), q)
        if found is None:
            return None
        status, region = found
        if status == "none":
            return limit, "small, limit"
        if limit:
            return False, "small, limit"
        (rlo, rup), (_, _, r, _, _) = region
        lo, up, ratio, noted = shown(line)
        return ((lo, up) == (rlo, rup) and close(r, ratio) and noted == (status == "-2"),
                "small")
    if not (one or bal == 0):
        return None
    mp_p1, mp_p2 = mp.mpf(p1), mp.mpf(p2)
    region, below = cf.far_regions(n, mp_p1, mp_p2, one)
    # A strict region is the same as a clamped one where neither the floor's
    # counts nor the next region's lie at an end of 0..N.
    if strict and (below is None or min(region[0], below[0]) < 1 and not one or
                   max(region[1], below[1]) > n - 1 and not one or
                   one and not (0 < min(c for c in region + below if 0 <= c <= n) and
                                max(c for c in region + below if 0 <= c <= n) < n)):
        return None
    _, _, r_floor = cf.ratio_of(n, mp_p1, mp_p2, *region)
    qm = mp.mpf(q.numerator) / q.denominator
    if not r_floor < qm:
        return (None if not limit else False), "large"
    nearer = False
    if below is not None:
        _, _, r_next = cf.ratio_of(n, mp_p1, mp_p2, *below)
        nearer = r_next <= qm or r_next - qm < qm - r_floor
    if nearer:
        return limit, "large, limit"
    if limit:
        return False, "large, limit"
    lo, up, ratio, noted = shown(line)
    return close(r_floor, ratio) and noted, "large, floor"


def main():
    counts = {}
    for path in sys.argv[1:]:
        for line in open(path):
            result = check(line.rstrip("\n"))
            if result is None or result[0] is None:
                continue
            ok, kind = result
            key = (path, kind, ok)
            counts[key] = counts.get(key, 0) + 1
            if not ok:
                print("FAIL", path, line.rstrip("\n")[:400])
    for key in sorted(counts):
        print(*key, counts[key])


if __name__ == "__main__":
    main()
