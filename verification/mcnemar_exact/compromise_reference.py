#!/usr/bin/python3
"""Reference rows for McNemar's exact Compromise with two tails, from every
step of the power over alpha (grid_reference.py, mcnemar_steps.py): the
step nearest to q and its power, actual alpha and ratio in exact
fractions, status -2 (done with a note) where q lies outside every ratio
the steps show.

The cases: the one reported (balancing 1, OR 0.7184, pd 0.208, N 10, q
4.26, refused with "no solution" where the step from alpha 0.453125 to 0.5
gives ratio 4.3353336); four more of grid_cases.txt that were refused under
balancing 1 and 2; q below every ratio under both rules; q above every
ratio of three pairs.

    /usr/bin/python3 compromise_reference.py

writes compromise.tsv beside this script.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import grid_reference as g  # noqa: E402

CASES = [
    "1 10 0.7184 0.208 4.26",
    "1 9 2.322 0.2072 3.288",
    "1 10 2.278 0.1247 11.2",
    "2 13 2.144 0.2337 26.43",
    "2 8 4.862 0.6813 29.82",
    "1 9 2.488 0.5978 0.04332",
    "2 8 1.724 0.2357 1.607",
    "1 3 1.5 0.5 100",
]


def main():
    rows = ["# test\ttype\tstatus\tinputs\toutputs"]
    for case in CASES:
        parts = g.answer(case).split("\t")
        out = dict(p.split("=", 1) for p in parts[1:5])
        status = -2 if parts[5] == "outside" else -1
        bal, n, odds, pd, q = case.split()
        print(case, parts[1:], flush=True)
        rows.append(f"604\tcompromise\t{status}\ttails=Two approx=0 bal={bal} or={odds} q={q} "
                    f"pd={pd} n={n}\tactualalpha={out['actualalpha']} power={out['power']} "
                    f"actualratio={out['ratio']}")
    with open(os.path.join(HERE, "compromise.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
