#!/usr/bin/python3
"""Checks the lines of grid.cpp (the program's McNemar exact Compromise
over grid_cases.txt) against grid_reference.txt:

  refused  the program refused a case (every case has a nearest step);
  values   the power, actual alpha and ratio shown are not those of the
           alpha shown, in exact fractions (mcnemar_steps.exact), to the
           digits shown;
  step     the ratio shown is not that of the nearest step of positive
           width (to 1e-9), nor that of a single alpha nearer still; the
           cases where such a single alpha is nearer and the answer is
           the step are counted apart, not as faults;
  note     the note that q lies outside the ratios is shown where it does
           not, or missing where it does.

    /usr/bin/python3 check_grid.py PROGRAM_LINES [processes]

Prints each line at fault and a count per kind.
"""
import os
import sys
from collections import Counter
from fractions import Fraction
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import mcnemar_steps as S  # noqa: E402


def reference():
    ref = {}
    with open(os.path.join(HERE, "grid_reference.txt")) as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            ref[parts[0]] = dict(p.split("=", 1) for p in parts[1:5])
            ref[parts[0]]["side"] = parts[5]
            ref[parts[0]]["point"] = None
            if len(parts) > 6:
                ref[parts[0]]["point"] = parts[6].split("ratio=")[1]
    return ref


REF = reference()


def check(line):
    parts = line.rstrip("\n").split("\t")
    case, result = parts[0], parts[1]
    ref = REF[case]
    if result.startswith("throw"):
        return ["refused"], line
    out = dict(p.split("=", 1) for p in parts[2:])
    faults = []
    method, n, odds, pd, q = case.split()
    power, size, beta = S.exact(int(n), odds, pd, out["$\\alpha$ err prob"], int(method))
    ratio = beta / size if size > 0 else None
    shows = S.shown_near
    if not (shows(out["Power (1-$\\beta$ err prob)"], power) and shows(out["Actual $\\alpha$"], size)
            and ratio is not None and shows(out["Actual $\\beta$/$\\alpha$ ratio"], ratio)):
        faults.append("values")
    def same(r):
        return ratio is not None and abs(ratio / Fraction(r) - 1) <= Fraction(1, 10**9)

    if not same(ref["ratio"]) and not (ref["point"] and same(ref["point"])):
        faults.append("step")
    if ref["point"] and not same(ref["point"]):
        faults.append("point")
    noted = result.startswith("status -2")
    if noted != (ref["side"] == "outside"):
        faults.append("note")
    return faults, line


def main():
    procs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with open(sys.argv[1]) as f:
        lines = [l for l in f if l.strip()]
    counts = Counter()
    with Pool(procs) as pool:
        points = 0
        for faults, line in pool.imap(check, lines, chunksize=8):
            if "point" in faults:
                faults.remove("point")
                points += 1
            for kind in faults:
                counts[kind] += 1
            if faults:
                print(" ".join(faults), "|", line.rstrip(), flush=True)
    by_rule = Counter(l.split()[0] for l in lines)
    print(f"cases {len(lines)} {dict(sorted(by_rule.items()))}; faults {dict(counts)}; "
          f"a single alpha nearer than every step: {points}")


if __name__ == "__main__":
    main()
