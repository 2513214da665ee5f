#!/usr/bin/python3
"""Compromise answers of the unconditional tests, by exact enumeration
(../exact_search_compare/verify_uncond_compromise.py: every outcome, the
steps of the power in alpha, scipy's binomial masses): of the steps that
hold a value the alpha row can show, the one whose ratio beta/alpha is
nearest to q, with its actual alpha, power and ratio. Written to
compromise_nearest.tsv; the cases are designs whose answer stood on another
step, or showed an alpha on another step than its outputs.

    /usr/bin/python3 compromise_nearest.py
"""
import math
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "exact_search_compare"))
import verify_uncond_compromise as v  # noqa: E402

# kind, statistic, tails, p1 under H1, p1 under H0 (None: p2), p2, q, n1, n2
CASES = [
    ("offset", 0, "Two", 0.8351, 0.6163, 0.6014, 0.05875, 8, 6),
    ("null", 1, "Two", 0.1015, None, 0.1419, 2.247, 34, 8),
    ("offset", 1, "Two", 0.1472, 0.1141, 0.05959, 2.06, 4, 77),
    ("null", 2, "One", 0.06178, None, 0.1068, 0.05, 17, 3),
    ("offset", 3, "One", 0.4121, 0.3717, 0.2888, 12.52, 23, 5),
    ("null", 4, "Two", 0.005, None, 0.1584, 3.083, 31, 20),
    ("null", 5, "Two", 0.7592, None, 0.8211, 0.2117, 5, 41),
    ("offset", 6, "One", 0.3262, 0.1426, 0.3667, 0.3251, 5, 16),
]


def design(kind, code, tails, p1, p0, p2, q, n1, n2):
    """(the inputs by label, as steps() takes them; the inputs of a row)."""
    fields = {"Tail(s)": tails, "Proportion p2": str(p2), "$\\beta$/$\\alpha$ ratio": str(q),
              "Sample size group 1": str(n1), "Sample size group 2": str(n2)}
    if kind == "null":
        fields["Proportion p1"] = str(p1)
        inputs = f"measure=0 ustat={code} tails={tails} p1={p1} p2={p2} q={q} n1={n1} n2={n2}"
    else:
        fields["Prop. p1|H1"] = str(p1)
        fields["Prop. p1|H0"] = str(p0)
        inputs = (f"ustat={code} tails={tails} p1h1={p1} p1h0={p0} p2={p2} q={q} n1={n1} "
                  f"n2={n2}")
    return fields, inputs


def row(kind, code, tails, p1, p0, p2, q, n1, n2):
    fields, inputs = design(kind, code, tails, p1, p0, p2, q, n1, n2)
    bounds, upper, power, size, beta = v.steps(kind, code, fields)
    ratio = np.where(size > 0, beta / np.where(size > 0, size, 1), np.inf)
    best, bestd = None, math.inf
    for j in range(len(bounds)):
        if np.isfinite(ratio[j]) and v.shown_above(bounds[j]) <= min(upper[j], v.LARGEST):
            if abs(ratio[j] - q) < bestd:
                best, bestd = j, abs(ratio[j] - q)
    test = "607" if kind == "null" else "608"
    return (f"{test}\tcompromise\t-1\t{inputs}\tactualalpha={size[best]!r} "
            f"power={power[best]!r} actualratio={ratio[best]!r}\n")


def main():
    with open(os.path.join(HERE, "compromise_nearest.tsv"), "w") as out:
        out.write("# test\ttype\tstatus\tinputs\toutputs\n")
        out.write("# written by compromise_nearest.py: the step nearest to q among those an\n")
        out.write("# alpha the row can show reaches, by exact enumeration\n")
        for case in CASES:
            out.write(row(*case))


if __name__ == "__main__":
    main()
