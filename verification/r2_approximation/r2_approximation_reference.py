#!/usr/bin/python3
"""Reference rows for the Criterion and Compromise of the R^2 test in the
random regression model (test 611) under its option "3-Moment
F-Approximation", at alpha far below 1e-16 against rho^2 > 0 under H0,
where the tails of the approximating noncentral F must be summed where
they are tiny. The tails come from r2_approximation_model.py beside this
file (mpmath at 60 digits, each tail summed from its own side).

Criterion: the root of power(alpha) = target on log alpha, rounded to the
digits shown (the power half a unit below and above the alpha shown
brackets the target). Compromise:
the root of beta(alpha) = q alpha on log alpha, beta summed over the
acceptance region, rounded to the digits shown. The outputs beside alpha
are those of the alpha shown: the critical values, and in Compromise beta
and the power.

    /usr/bin/python3 r2_approximation_reference.py

writes small_alpha.tsv and tails.csv (rows: family r2, function cdf,
P(R^2 <= arg), or sf, P(R^2 > arg), p0 rho^2, p1 variates k, p2 N, arg,
expected) beside this script (about a minute). Rows as in
../r2_edges: test, type, status, the inputs typed (method=1 is the option),
the outputs expected.
"""
import os
import sys

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "r2_edges"))
import r2_approximation_model as m  # noqa: E402
from r2_edges_reference import compromise, criterion, num  # noqa: E402

mp.mp.dps = 60


# (type, tails, H1 rho^2, H0 rho^2, power or q, N, predictors, bracket of
# alpha). The first four are the cases reported: the approximation showed
# alpha 1.110224e-16 (the first and third), "Underflow" (the second) and
# 5.551116e-17 (the fourth). Then H1 below H0, where beta is an upper tail
# under H1, and Compromises whose beta is a tail below 1e-16.
CASES = [
    ("criterion", "Two", "0.584", "0.029", "0.9", 215, 2, "1e-27", "1e-22"),
    ("criterion", "Two", "0.584", "0.029", "0.422", 215, 2, "1e-33", "1e-29"),
    ("criterion", "Two", "0.584", "0.029", "0.999", 215, 2, "1e-20", "1e-16"),
    ("criterion", "One", "0.777", "0.032", "0.627", 89, 2, "1e-25", "1e-21"),
    ("criterion", "One", "0.05", "0.6", "0.9", 200, 3, "1e-25", "1e-21"),
    ("criterion", "Two", "0.05", "0.6", "0.5", 200, 3, "1e-30", "1e-26"),
    ("compromise", "One", "0.823", "0.053", "6.07", 192, 1, "1e-20", "1e-16"),
    ("compromise", "Two", "0.823", "0.053", "6.07", 192, 1, "1e-20", "1e-16"),
    ("compromise", "Two", "0.02", "0.5", "3", 300, 4, "1e-12", "1e-8"),
    ("compromise", "One", "0.05", "0.6", "0.5", 200, 3, "1e-10", "1e-6"),
]


# Tails where they are tiny, for the distribution's own test: upper tails
# from 1e-18 to 1e-147 under rho^2 > 0, among them critical values of the
# answers above, and lower tails far below 1e-16.
TAILS = [
    ("sf", "0.029", 3, 215, "0.5291097169684156"),
    ("sf", "0.029", 3, 215, "0.8"),
    ("sf", "0.029", 3, 215, "0.97"),
    ("sf", "0.3", 6, 2000, "0.45"),
    ("sf", "0.02", 4, 500, "0.3"),
    ("sf", "0.1092", 2, 1434, "0.6"),
    ("sf", "0.6", 4, 200, "0.9094924910949688"),
    ("sf", "0.001", 3, 3000, "0.2"),
    ("sf", "0.05", 4, 200, "0.1063313974203231"),
    ("cdf", "0.029", 3, 215, "3.159373546192192e-26"),
    ("cdf", "0.6", 4, 200, "0.06"),
    ("cdf", "0.823", 2, 192, "0.5038648457328274"),
    ("cdf", "0.3", 6, 20000, "0.25"),
    ("cdf", "0.5", 3, 5000, "0.3"),
]


def main():
    rows = ["# test\ttype\tstatus\tinputs\toutputs"]
    for kind, tails, rho1, rho0, given, n, p, lo, hi in CASES:
        one = tails == "One"
        solve = criterion if kind == "criterion" else compromise
        row = solve(rho1, rho0, p, n, given, one, lo, hi, (m.lower, m.upper))
        given_text = f"power={given}" if kind == "criterion" else f"q={given}"
        line = (f"611\t{kind}\t-1\tmethod=1 tails={tails} rho1sq={rho1} rho0sq={rho0} "
                f"{given_text} n={n} predictors={p}\t"
                + " ".join(f"{k}={num(v)}" for k, v in row.items()))
        print(line, flush=True)
        rows.append(line)
    with open(os.path.join(HERE, "small_alpha.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")
    with open(os.path.join(HERE, "tails.csv"), "w") as f:
        f.write("family,function,p0,p1,p2,arg,expected\n")
        for fn, rho2, k, N, x in TAILS:
            tail = m.upper if fn == "sf" else m.lower
            f.write(f"r2,{fn},{rho2},{k},{N},{x},{mp.nstr(tail(x, rho2, k, N), 17)}\n")


if __name__ == "__main__":
    main()
