#!/usr/bin/python3
"""Reference rows for the Criterion and Compromise of the R^2 test in the
random regression model (test 611) under its option "3-Moment
F-Approximation", at alpha far below 1e-16 against rho^2 > 0 under H0,
where the tails of the approximating noncentral F must be summed where
they are tiny. The tails come from r2_approximation_model.py beside this
file (mpmath at 60 digits, each tail summed from its own side).

Criterion: the root of power(alpha) = target on log alpha, shown as the
smallest alpha the row shows whose power reaches the target. Compromise:
the root of beta(alpha) = q alpha on log alpha, beta summed over the
acceptance region, rounded to the digits shown. The outputs beside alpha
are those of the alpha shown: the critical values, and in Compromise beta
and the power.

    /usr/bin/python3 r2_approximation_reference.py

writes small_alpha.tsv beside this script (about a minute). Rows as in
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
from r2_edges_reference import num, shown, shown_at_least  # noqa: E402

mp.mp.dps = 60


def root_log_alpha(f, lo, hi):
    return mp.exp(m.root(f, mp.log(mp.mpf(lo)), mp.log(mp.mpf(hi))))


def criterion(rho1, rho0, p, n, power, one, lo, hi):
    k = p + 1
    f = lambda t: m.power_and_beta(rho1, rho0, k, n, mp.exp(t), one)[0] - mp.mpf(power)
    # The power rises with alpha: the first shown value at or above the root.
    a = shown_at_least(root_log_alpha(f, lo, hi))
    assert f(mp.log(a)) >= 0
    unit = mp.mpf(10) ** (mp.floor(mp.log10(a)) - 6)
    assert f(mp.log(a - unit)) < 0
    _, _, c_lo, c_hi = m.power_and_beta(rho1, rho0, k, n, a, one)
    return {"alpha": a, "lowr2": min(c_lo, c_hi), "upr2": max(c_lo, c_hi)}


def compromise(rho1, rho0, p, n, q, one, lo, hi):
    k = p + 1
    f = lambda t: mp.log(mp.mpf(q)) + t - mp.log(m.power_and_beta(rho1, rho0, k, n, mp.exp(t), one)[1])
    a = shown(root_log_alpha(f, lo, hi))
    pw, beta, c_lo, c_hi = m.power_and_beta(rho1, rho0, k, n, a, one)
    return {"alpha": a, "beta": beta, "power": pw, "lowr2": min(c_lo, c_hi),
            "upr2": max(c_lo, c_hi)}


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


def main():
    rows = ["# test\ttype\tstatus\tinputs\toutputs"]
    for kind, tails, rho1, rho0, given, n, p, lo, hi in CASES:
        one = tails == "One"
        if kind == "criterion":
            row = criterion(rho1, rho0, p, n, given, one, lo, hi)
            given_text = f"power={given}"
        else:
            row = compromise(rho1, rho0, p, n, given, one, lo, hi)
            given_text = f"q={given}"
        line = (f"611\t{kind}\t-1\tmethod=1 tails={tails} rho1sq={rho1} rho0sq={rho0} "
                f"{given_text} n={n} predictors={p}\t"
                + " ".join(f"{k}={num(v)}" for k, v in row.items()))
        print(line, flush=True)
        rows.append(line)
    with open(os.path.join(HERE, "small_alpha.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
