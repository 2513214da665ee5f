#!/usr/bin/python3
"""Sensitivity of the unconditional exact test with an offset (test 608)
with the odds ratio as the effect measure, where the answer lies near
p1 = 1: there an odds ratio moves some 5e4 times as far as p1, and a p1
found to 1e-8 showed 219.7347 where 219.7342 is right.

The exact power sums the binomial masses of every outcome the statistic
rejects (offset_reference.py: the restricted estimates by numerical
optimisation, the region fixed by alpha and the groups); the root is
solved in the odds ratio itself by Brent's method to 1e-13 of it, and
the script checks that the powers half a unit of the last digit below
and above the odds ratio shown bracket the target.

    /usr/bin/python3 odds_ratio_sensitivity.py   (writes odds_ratio_sensitivity.tsv)
"""
import os
import sys

from scipy import optimize

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import offset_reference as ref  # noqa: E402


def p1_of(psi, p2):
    return p2 * psi / ((psi - 1.0) * p2 + 1.0)


def shown(x):
    """The value an output row shows: seven significant digits."""
    return float(f"{x:.7g}")


def main():
    rows = []
    # (statistic, odds ratio H0 as typed, p2, n1, n2, alpha, power, tails)
    for code, h0, p2, n1, n2, a, target, tails in [
        (14, "1.824", 0.5252, 15, 35, 0.01357, 0.7323, "One"),
    ]:
        one = tails == "One"
        delta = p1_of(float(h0), p2) - p2

        def power(psi):
            return ref.exact(code, p1_of(psi, p2), p2, delta, n1, n2, a, one)[0]

        top = (1.0 - 1e-7) / 1e-7 / (p2 / (1.0 - p2))
        psi = optimize.brentq(lambda x: power(x) - target, float(h0) * 1.5, top,
                              xtol=1e-12, rtol=1e-14)
        s = shown(psi)
        half = 0.5 * 10.0 ** (len(str(int(s))) - 7)
        assert power(s - half) <= target <= power(s + half), (psi, s)
        size = ref.exact(code, p1_of(psi, p2), p2, delta, n1, n2, a, one)[1]
        print(f"odds ratio {psi!r}, shown {s}, p1 {p1_of(psi, p2)!r}, size {size!r}")
        rows.append(f"608\tsensitivity\t-1\tstat={code} index=3 tails={tails} "
                    f"dir=p|H1$\\ge$p|H0 orh0={h0} p2={p2} alpha={a} power={target} "
                    f"n1={n1} n2={n2}\torh1={psi!r} actualalpha={size!r}")
    with open(os.path.join(HERE, "odds_ratio_sensitivity.tsv"), "w") as out:
        out.write("# test\ttype\tstatus\tinputs\toutputs\n")
        out.write("# written by odds_ratio_sensitivity.py\n")
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
