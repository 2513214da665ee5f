#!/usr/bin/python3
"""Sensitivity of the R^2 test in the random regression model (test 611)
where no H1 rho^2 on the side searched gives the power asked for: one and
two tails, H1 rho^2 <= H0 rho^2 = 0.05, alpha 0.05, N 100, 3 predictors. The
power of every H1 rho^2 from 1e-6 (the end of the search, the smallest
H1 rho^2 admitted) up to H0, on a grid, from the distribution of R^2
summed in mpmath (../r2_edges/r2_model.py, at 60 digits; the critical
values from H0 once, each power the two tails
of H1 beyond them): its largest value, which the refusal names, lies far
below 0.95.

Writes r2_peak.tsv beside this script, rows of the reference tables
("none": no answer; the output is the largest power the refusal names).
Run: /usr/bin/python3 r2_peak_reference.py
"""
import os
import sys

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "r2_edges"))
import r2_model as m  # noqa: E402

CASES = [
    # (tails, H0 rho^2, alpha, power asked for, N, predictors)
    ("Two", "0.05", "0.05", "0.95", 100, 3),
    ("One", "0.05", "0.05", "0.95", 100, 3),
]


def main():
    rows = ["# test\ttype\tstatus\tinputs\toutputs", "# written by r2_peak_reference.py"]
    for tails, rho0, alpha, target, n, p in CASES:
        one = tails == "One"
        top = mp.mpf(rho0)
        grid = [mp.mpf("1e-6")] + [top * i / 64 for i in range(1, 64)]
        k, a = p + 1, mp.mpf(alpha)
        if one:
            c = m.lower_quantile(a, top, k, n)
            powers = [(m.lower(c, x, k, n), x) for x in grid]
        else:
            lo = m.lower_quantile(a / 2, top, k, n)
            hi = m.upper_quantile(a / 2, top, k, n)
            powers = [(m.lower(lo, x, k, n) + m.upper(hi, x, k, n), x) for x in grid]
        best, at = max(powers)
        assert best < mp.mpf(target)
        # The largest lies at the end of the search (two tails dip below
        # alpha just under H0, so the power is not monotone there).
        assert at == grid[0]
        print(f"{tails} {rho0} {alpha} {n} {p}: largest power {mp.nstr(best, 12)} at {at}")
        rows.append(f"611\tsensitivity\tnone\ttails={tails} dir=0 rho0sq={rho0} alpha={alpha} "
                    f"power={target} n={n} predictors={p}\tlargest={mp.nstr(best, 15)}")
    with open(os.path.join(HERE, "r2_peak.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
