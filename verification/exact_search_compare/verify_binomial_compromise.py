#!/usr/bin/python3
"""Checks the binomial tests' Compromise lines of exact_compare (OUT files,
tests binomial and oneprop, counts held within 0..N) by the exact steps of
../exact_edges/compromise_ends_reference.py (every region in fractions):
the counts, power and ratio shown are those of the step whose ratio is
nearest to q among the steps an alpha the row shows reaches, and the note
is there exactly where q lies beyond every ratio of those steps.

    verify_binomial_compromise.py OUT...
"""
from fractions import Fraction
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "exact_edges"))
sys.path.insert(0, os.path.join(HERE, "..", "exact_tests"))
import binomial_reference as br  # noqa: E402
import compromise_ends_reference as ce  # noqa: E402


def check(line):
    line = line.replace("~", " ")
    kind = line.split()[0]
    if " t4 " not in line or "strict0" not in line or "status -" not in line:
        return None
    bal = int(re.search(r"bal(\d)", line).group(1))
    two = "Tail(s)=Two" in line
    n = int(re.search(r"Total sample size=(\d+)", line).group(1))
    if n > 60:
        return None
    q = Fraction(re.search(r"ratio=(\S+) Total", line).group(1))
    if kind == "binomial":
        p1 = re.search(r"Proportion p1=(\S+)", line).group(1)
        p2 = re.search(r"Proportion p2=(\S+)", line).group(1)
    elif kind == "oneprop":
        p1 = re.search(r"Constant proportion=(\S+)", line).group(1)
        p2 = str(Fraction(p1) + Fraction(re.search(r"Effect size g=(\S+)", line).group(1)))
    else:
        return None
    steps, _ = ce.binomial_steps(br.Test(p1, p2, not two, bal), n)
    best = min(steps, key=lambda s: abs(s[4] - q))
    lo = int(re.search(r"Lower critical N=(\d+)", line).group(1))
    up = int(re.search(r"Upper critical N=(\d+)", line).group(1))
    pw = float(re.search(r"Power \(1-\$\\beta\$ err prob\)=(\S+)", line).group(1))
    r = float(re.search(r"Actual \$\\beta\$/\$\\alpha\$ ratio=(\S+)", line).group(1))
    nearest = ((lo, up) == best[:2] and abs(float(best[3]) - pw) <= 6e-8 + 6e-7 * pw and
               abs(float(best[4]) - r) <= 6e-8 + 6e-7 * r)
    beyond = q > max(s[4] for s in steps) or q < min(s[4] for s in steps)
    return nearest, beyond == ("status -2" in line)


def main():
    counts = {}
    for path in sys.argv[1:]:
        for line in open(path):
            result = check(line.rstrip("\n"))
            if result is None:
                continue
            key = ("nearest" if result[0] else "NOT nearest") + ", " + (
                "noted as it lies" if result[1] else "NOT noted as it lies")
            counts[key] = counts.get(key, 0) + 1
            if not all(result):
                print("FAIL", key, line.strip()[:300])
    print(counts)


if __name__ == "__main__":
    main()
