#!/usr/bin/python3
"""McNemar's A priori in the exact mode with an exact limit: the smallest
total N whose power, as Post hoc shows it, reaches the target.

Up to the limit the power of N pairs is exact: the conditional binomial
test on k discordant pairs (H0 p = 1/2, H1 p = OR/(OR + 1), one tail on the
side of the odds ratio, the critical count the smallest whose tail under H0
is at most alpha, no count where none is) averaged over K ~ Bin(N, pd).
Beyond the limit it is the conditional test on ceil(N pd) pairs. The
regions are decided in exact fractions (alpha and the H0 tails are
rationals), the powers summed in mpmath at 40 digits. Every N from 1 up is
tried in turn: the power is a saw-tooth in N, so no bisection.

    /usr/bin/python3 reference.py

writes cases.tsv beside this script: the smallest N, its power and actual
alpha; the comment of each row gives the power one N below.
"""
import os
from fractions import Fraction

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))

# (odds ratio, pd, alpha, target power, exact limit); one tail. The first
# is the case reported: N 27 was shown, whose power (the approximation on
# 23 pairs) is 0.01076 below the target, where 22 reaches it.
CASES = [
    ("1.36", "0.8223", "0.003551", "0.0124892", 20),
    ("1.36", "0.8223", "0.003551", "0.0124892", 30),
    ("2.2", "0.3", "0.05", "0.5", 20),
    ("2.2", "0.3", "0.05", "0.5", 80),
    ("0.4", "0.6", "0.01", "0.3", 25),
]


def critical(k, alpha):
    """The smallest count c with P(X >= c | k, 1/2) <= alpha; k + 1 if none."""
    tail = Fraction(0)
    c = k + 1
    for x in range(k, -1, -1):
        t = tail + Fraction(mp.binomial(k, x).__int__(), 2**k)
        if t <= alpha:
            tail, c = t, x
        else:
            break
    return c, tail


_memo = {}


def conditional(k, alpha, q):
    """(power, size) of the test on k pairs; q the H1 probability of the
    side tested."""
    key = (k, alpha, q)
    if key not in _memo:
        c, size = critical(k, alpha)
        power = mp.fsum(mp.binomial(k, x) * q**x * (1 - q) ** (k - x) for x in range(c, k + 1))
        _memo[key] = (power, mp.mpf(size.numerator) / size.denominator)
    return _memo[key]


def power(n, odds, pd, alpha, limit):
    q = odds / (1 + odds)
    if odds < 1:
        q = 1 - q  # the lower tail: the other kind of discordant pair
    pdm = mp.mpf(pd.numerator) / pd.denominator
    if n > limit:
        d = -((-n * pd.numerator) // pd.denominator)  # ceil(N pd), exactly
        return conditional(d, alpha, q)
    pw = mp.mpf(0)
    size = mp.mpf(0)
    for k in range(1, n + 1):
        w = mp.binomial(n, k) * pdm**k * (1 - pdm) ** (n - k)
        p, s = conditional(k, alpha, q)
        pw += w * p
        size += w * s
    return pw, size


def main():
    rows = []
    for odds_t, pd_t, alpha_t, target_t, limit in CASES:
        odds = mp.mpf(odds_t)
        pd, alpha, target = Fraction(pd_t), Fraction(alpha_t), mp.mpf(target_t)
        below = None
        n = 1
        while True:
            p, s = power(n, odds, pd, alpha, limit)
            if p >= target:
                break
            below = p
            n += 1
        inputs = (
            f"tails=One approx=0 limit={limit} or={odds_t} alpha={alpha_t} "
            f"power={target_t} pd={pd_t}"
        )
        outputs = f"n={n} actual={mp.nstr(p, 17)} actualalpha={mp.nstr(s, 17)}"
        rows.append(f"# N {n - 1} gives {mp.nstr(below, 10)}")
        rows.append(f"604\tapriori\t-1\t{inputs}\t{outputs}")
    with open(os.path.join(HERE, "cases.tsv"), "w") as f:
        f.write("# test\ttype\tstatus\tinputs\toutputs\n")
        f.write("# written by reference.py: the smallest N from 1 up, exact fractions\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
