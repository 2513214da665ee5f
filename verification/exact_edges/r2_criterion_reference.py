#!/usr/bin/python3
"""Criterion of the R^2 test in the random regression model (test 611): the
root of power(alpha) = target rounded to the digits the output row shows
(seven decimals from 0.01 up, else seven significant digits), and the
critical values of the root, in cases where the power at the alpha
shown misses the target (the root lies above it by less than half a unit).

The power comes from the distribution of R^2 summed in mpmath at 60 digits
(../r2_edges/r2_model.py): critical values from the H0 distribution, the
power from the H1 distribution. It rises with alpha, so half a unit below
the alpha shown it misses the target and half a unit above it reaches it;
the script checks both.

Writes r2_criterion.tsv beside this script.
Run: /usr/bin/python3 r2_criterion_reference.py   (about a minute)
"""
import os
import sys

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "r2_edges"))
import r2_model as m  # noqa: E402

HEADER = "# test\ttype\tstatus\tinputs\toutputs"


def unit(x):
    """One unit of the last digit an output row shows at x."""
    if mp.mpf("0.01") < x < 100:
        return mp.mpf("1e-7")
    return mp.mpf(10) ** (mp.floor(mp.log10(x)) - 6)


def num(x):
    return mp.nstr(mp.mpf(x), 16, min_fixed=-5, max_fixed=6)


def row(tails, rho1, rho0, power, n, p, lo, hi):
    one = tails == "One"
    k = p + 1
    target = mp.mpf(power)

    def power_at(a):
        return m.power_and_beta(mp.mpf(rho1), mp.mpf(rho0), k, n, a, one)[0]

    t = m._root(lambda t: power_at(mp.exp(t)) - target, mp.log(mp.mpf(lo)), mp.log(mp.mpf(hi)))
    root = mp.exp(t)
    a = mp.nint(root / unit(root)) * unit(root)
    half = unit(a * (1 - mp.mpf("1e-12"))) / 2
    assert power_at(a - half) <= target <= power_at(a + half), (rho1, a)
    print(f"{tails} {rho1} {rho0} {power} {n} {p}: root {mp.nstr(root, 12)}, shown {num(a)}, "
          f"which gives {mp.nstr(power_at(a), 10)}", flush=True)
    _, _, c_lo, c_hi = m.power_and_beta(mp.mpf(rho1), mp.mpf(rho0), k, n, root, one)
    return (f"611\tcriterion\t-1\ttails={tails} rho1sq={rho1} rho0sq={rho0} power={power} n={n} "
            f"predictors={p}\talpha={num(a)} lowr2={num(min(c_lo, c_hi))} "
            f"upr2={num(max(c_lo, c_hi))}")


# (tails, H1 rho^2, H0 rho^2, power, N, predictors, bracket of alpha). In
# each the root rounded misses the target at the alpha shown, which is
# right: 0.3697635 giving 0.5369999; then 0.06647 (0.8999999569),
# 0.1351129 (0.7299999591) with two tails against rho^2 0.1, and 0.0108775
# (0.6099997534) below rho^2 0.2; and 5.783876e-06 with two tails against
# rho^2 0.363 at N 228, where the alpha 5.783877e-06 was shown.
CASES = [
    ("One", "0.5158", "0", "0.537", 5, 3, "0.2", "0.5"),
    ("One", "0.2", "0", "0.9", 60, 3, "0.01", "0.2"),
    ("Two", "0.35", "0.1", "0.73", 40, 2, "0.01", "0.5"),
    ("One", "0.05", "0.2", "0.61", 120, 4, "0.01", "0.5"),
    ("Two", "0.588", "0.363", "0.551", 228, 5, "1e-6", "1e-5"),
]


def main():
    rows = [HEADER] + [row(*c) for c in CASES]
    with open(os.path.join(HERE, "r2_criterion.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
