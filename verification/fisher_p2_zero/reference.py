#!/usr/bin/python3
"""Fisher's exact test with p2 at 0 or 1, by enumerating every table.

Under H0 both groups have p2: at 0 (or 1) every subject of both groups has
the same outcome, the one table there has a one-sided p-value of 1, and
the size of the test is 0 at every alpha. Post hoc, which takes such a p2,
shows that size. Sensitivity is given alpha and searches p1 on the side
its direction names: with p2 = 0 and the direction p1 <= p2 (p2 = 1 and
p1 >= p2) there is no p1 to search, which is the reason to refuse, not
the size. The power of p1 against p2 = 0 sums the binomial masses of the
tables (x1, x2) whose one-sided p-value (scipy.stats.fisher_exact, greater
for p1 above p2) is at most alpha; p2 = 1 mirrors it.

    /usr/bin/python3 reference.py

writes cases.tsv beside this script.
"""
import os
from fractions import Fraction

from scipy.stats import binom, fisher_exact

HERE = os.path.dirname(os.path.abspath(__file__))

# (p1, p2, n1, n2); one tail, alpha 0.05.
CASES = [("0.5", "0", 5, 5), ("0.3", "0", 8, 12), ("0.5", "1", 5, 5)]
ALPHA = 0.05


def rejects(x1, n1, x2, n2, upper):
    table = [[x1, n1 - x1], [x2, n2 - x2]]
    return fisher_exact(table, alternative="greater" if upper else "less")[1] <= ALPHA


def power_and_size(p1, p2, n1, n2):
    upper = p1 > p2
    power = size = 0.0
    for x1 in range(n1 + 1):
        for x2 in range(n2 + 1):
            if rejects(x1, n1, x2, n2, upper):
                power += binom.pmf(x1, n1, p1) * binom.pmf(x2, n2, p2)
                size += binom.pmf(x1, n1, p2) * binom.pmf(x2, n2, p2)
    return power, size


def main():
    rows = []
    for p1_t, p2_t, n1, n2 in CASES:
        power, size = power_and_size(float(Fraction(p1_t)), float(Fraction(p2_t)), n1, n2)
        inputs = f"tails=One p1={p1_t} p2={p2_t} n1={n1} n2={n2} alpha=0.05"
        rows.append(f"606\tposthoc\t-1\t{inputs}\tpower={power!r} actualalpha={size!r}")
    with open(os.path.join(HERE, "cases.tsv"), "w") as f:
        f.write("# test\ttype\tstatus\tinputs\toutputs\n")
        f.write("# written by reference.py: every table enumerated, scipy's Fisher test\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
