#!/usr/bin/python3
# Run: /usr/bin/python3 verify_ratio_notes.py NEW [NEW ...]
# (outputs of `exact_compare COUNT TEST SEED` for binomial, oneprop, sign,
# mcnemar or fisher.) Each answered Compromise line of a small design is checked by
# exact enumeration in fractions: the note that q lies outside the ratios
# the design shows is there exactly where q lies below every ratio
# beta/actual alpha of the steps an alpha from 1e-99 to 0.9999999 reaches,
# or above every one.
#   binomial tests (../exact_tests/binomial_reference.py), counts held
#     within 0..N (strict0): every step, the regions changing only at
#     alphas F(l), 2 F(l), S(u), 2 S(u) (and F(l) + S(u) under balancing 1
#     and 2), each tried and one just above it; N up to 120, balancing 1
#     and 2 with two tails up to 40. McNemar's approximation is the
#     binomial test on ceil(N pd) pairs with p1 1/2 and p2 OR/(OR + 1),
#     its counts held within them.
#   Fisher's exact test (../fisher/fisher_reference.py, every table), up to
#     30 subjects: the tables rejected only grow with alpha, so the ratio
#     is least at the largest alpha and largest on the smallest region,
#     found by bisection over alpha on its size.
import math
import os
import re
import sys
from fractions import Fraction
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "exact_tests"))
sys.path.insert(0, os.path.join(HERE, "..", "fisher"))
import binomial_reference as br  # noqa: E402
import fisher_reference as fr  # noqa: E402

FLOOR = Fraction(1, 10**99)
LARGEST = Fraction(9999999, 10**7)


def fields(line):
    head = line.split(" | ")[0]
    return dict(re.findall(r" ([^=\[\]]+?)=(\S+)", " " + head.split("] ", 1)[1]))


def binomial_ratios(t, n, cross):
    cuts = {FLOOR, LARGEST}
    for k in range(-1, n + 2):
        f, s = br.F(n, t.p1, k), br.S(n, t.p1, k)
        cuts.update((f, 2 * f, s, 2 * s))
        if cross:
            for u in range(k + 1, n + 1):
                cuts.add(f + br.S(n, t.p1, u))
    ratios = []
    for c in sorted(cuts):
        for a in (c, c * (1 + Fraction(1, 10**12))):
            if FLOOR <= a <= LARGEST:
                _, _, act, pw = br.power(t, a, n)
                if act > 0:
                    ratios.append((1 - pw) / act)
    return ratios


def fisher_extremes(n1, n2, p1, p2):
    def exact(a):
        d = fr.Design(n1, n2, a, False, Fraction(p1) > Fraction(p2))
        return d.sum_over_rejected(Fraction(p1), Fraction(p2)), \
            d.sum_over_rejected(Fraction(p2), Fraction(p2))

    pw, act = exact(LARGEST)
    least = (1 - pw) / act
    lo, hi = FLOOR, LARGEST
    if exact(lo)[1] > 0:
        return least, None
    while hi - lo > hi / 10**12:
        mid = (lo + hi) / 2
        if exact(mid)[1] > 0:
            hi = mid
        else:
            lo = mid
    pw, act = exact(hi)
    return least, (1 - pw) / act


def check(line):
    test = line.split()[0]
    tail = line.split(" | ", 1)[1]
    if not (tail.startswith("status -1") or tail.startswith("status -2")):
        return None
    f = fields(line)
    q = Fraction(f["$\\beta$/$\\alpha$ ratio"])
    one = f["Tail(s)"] == "One"
    if test == "fisher":
        if "approx0" not in line or "cc0" not in line:
            return None
        n1, n2 = int(f["Sample size group 1"]), int(f["Sample size group 2"])
        if n1 + n2 > 30 or one:
            return None
        least, largest = fisher_extremes(n1, n2, f["Proportion p1"], f["Proportion p2"])
        outside = q < least or (largest is not None and q > largest)
    else:
        if "strict0" not in line and "approx1" not in line:
            return None
        n = int(f["Total sample size"])
        bal = int(re.search(r"bal(\d)", line).group(1))
        if test == "mcnemar":
            # ceil(N pd), a product within rounding of a whole number taken
            # as that number.
            x = n * Fraction(f["Prop discordant pairs"])
            n = math.ceil(x)
            odds = Fraction(f["Odds ratio"])
            p1, p2 = "1/2", str(odds / (odds + 1))
        elif test == "binomial":
            p1, p2 = f["Proportion p1"], f["Proportion p2"]
        elif test == "oneprop":
            p1 = f["Constant proportion"]
            p2 = str(Fraction(p1) + Fraction(f["Effect size g"]))
        else:
            p1, p2 = "0.5", str(Fraction("0.5") + Fraction(f["Effect size g"]))
        cross = not one and bal > 0
        if n > (40 if cross else 120):
            return None
        ratios = binomial_ratios(br.Test(p1, p2, one, bal), n, cross)
        outside = q < min(ratios) or q > max(ratios)
    noted = tail.startswith("status -2")
    return ("ok" if noted == outside else "wrong note"), noted, line


def main():
    lines = [l for path in sys.argv[1:] for l in open(path) if " t4 " in l]
    counts = {}
    with Pool(3) as pool:
        for result in pool.imap(check, lines, chunksize=4):
            if result is None:
                continue
            kind, noted, line = result
            key = f"{kind} ({'note' if noted else 'no note'})"
            counts[key] = counts.get(key, 0) + 1
            if kind != "ok":
                print(kind, "|", line.rstrip(), flush=True)
    print(counts)


if __name__ == "__main__":
    main()
