#!/usr/bin/python3
"""Sensitivity of the exact tests where the power does not rise all the
way to the end of the side searched, or where the answer is shown one
digit off: McNemar's exact test (604), Fisher's exact test (606) and the
unconditional tests without (607) and with (608) an H0 offset.

Every power comes from the references beside the other tables, which
enumerate every outcome: verification/exact_edges/mcnemar_sensitivity.py
(the binomial test on K ~ Bin(N, pd) discordant pairs),
verification/fisher/fisher_reference.py (the rejected tables of every
margin; the powers summed here in floats over its regions),
verification/unconditional/uncond_reference.py and offset_reference.py
(every outcome of the two binomial groups; the large-sample power from
their moments).

For each case the largest power on the side is found on a grid of 2000
effects refined by scipy's bounded Brent search. Where it reaches the
target the answer is the root between the null and the effect of that
largest power (scipy's brentq to 1e-15); the script checks that the grid
crosses the target once there, and that the powers half a unit of the
last digit shown below and above the answer bracket the target. Where the
largest misses the target the row reads "none" with that largest power.

Writes exact_peak.tsv beside this script.
Run: /usr/bin/python3 exact_peak_reference.py
"""
import math
import os
import sys

import numpy as np
from scipy import optimize, stats

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "exact_edges"))
sys.path.insert(0, os.path.join(HERE, "..", "fisher"))
sys.path.insert(0, os.path.join(HERE, "..", "unconditional"))
import fisher_reference as fisher  # noqa: E402
import mcnemar_sensitivity as mcnemar  # noqa: E402
import offset_reference as offset  # noqa: E402
import uncond_reference as uncond  # noqa: E402


def shown(x):
    """The value an output row shows: seven decimals from 0.01 to 100,
    else seven significant digits."""
    if 0.01 <= abs(x) < 100:
        return round(x, 7)
    return float(f"{x:.7g}")


def unit(x):
    if 0.01 <= abs(x) < 100:
        return 1e-7
    return 10.0 ** (math.floor(math.log10(abs(x))) - 6)


def largest(power, near, far):
    xs = np.linspace(near, far, 2001)[1:]
    ps = [power(x) for x in xs]
    i = int(np.argmax(ps))
    lo, hi = xs[max(i - 1, 0)], xs[min(i + 1, len(xs) - 1)]
    best = optimize.minimize_scalar(lambda x: -power(x), bounds=(min(lo, hi), max(lo, hi)),
                                    method="bounded", options={"xatol": 1e-13})
    at, p = (best.x, -best.fun) if -best.fun > ps[i] else (xs[i], ps[i])
    # The power beside the null is the limit of the side.
    beside = power(near + (far - near) * 1e-9)
    return (near, beside) if beside > p else (at, p)


def solve(power, target, near, far, measure=lambda x: x):
    """The answer in the measure shown, or ("none", largest)."""
    at, top = largest(power, near, far)
    if top < target:
        return None, top
    xs = np.linspace(near, at, 2001)
    signs = np.sign([power(x) - target for x in xs[1:]])
    assert np.count_nonzero(np.diff(signs)) == 1, "not one crossing"
    root = optimize.brentq(lambda x: power(x) - target, near, at, xtol=1e-15, rtol=1e-15)
    m = measure(root)
    s = shown(m)
    return root, top, m, s


def check_shown(power_of_measure, target, s, toward):
    half = unit(s) / 2
    below, above = power_of_measure(s - half * toward), power_of_measure(s + half * toward)
    assert below <= target <= above, (s, below, above, target)


def main():
    rows = []

    # 604: one tail, alpha 0.03284, N 21, pd 0.1846 (four discordant pairs
    # expected): the approximation finds no odds ratio, the exact power does.
    n, pd, a, target = 21, 0.1846, 0.03284, 0.0769736
    model = mcnemar.McNemar(n, pd, a, True, 0, True)
    p_or = lambda x: model.power(x)
    at, top = largest(p_or, 1.0, 1e6)
    root = optimize.brentq(lambda x: p_or(x) - target, 1.0, at, xtol=1e-13, rtol=1e-15)
    s = shown(root)
    check_shown(p_or, target, s, 1.0)
    print("604", root, s, "largest", top)
    rows.append(f"604\tsensitivity\t-1\ttails=One approx=0 bal=0 alpha={a} power={target} "
                f"n={n} pd={pd}\tor={root!r}")

    # 606, exact, one tail, p1 <= p2: the p1 shown was one unit of its last
    # digit off (0.002104005 where the root rounds to 0.002104004).
    n1, n2, p2, a, target = 163, 21, 0.2353, 0.004491, 0.8618968
    design = fisher.Design(n1, n2, a, True, False, 1, 1)
    reject = np.array([[design.rejects(x1, x2) for x2 in range(n2 + 1)]
                       for x1 in range(n1 + 1)])

    def p_fisher(p1):
        w = np.outer(stats.binom.pmf(np.arange(n1 + 1), n1, p1),
                     stats.binom.pmf(np.arange(n2 + 1), n2, p2))
        return math.fsum(w[reject])

    root = optimize.brentq(lambda x: p_fisher(x) - target, 1e-9, 0.1, xtol=1e-16, rtol=1e-15)
    s = shown(root)
    check_shown(p_fisher, target, s, -1.0)
    print("606", root, s)
    rows.append(f"606\tsensitivity\t-1\ttails=One statistic=1 balancing=1 dir=0 p2={p2} "
                f"alpha={a} power={target} n1={n1} n2={n2}\tp1={root!r}")

    # 606, exact, p1 >= p2 0.99 with 3 + 3: no p1 reaches power 0.99.
    n1, n2, p2, a, target = 3, 3, 0.99, 0.05, 0.99
    small = fisher.Design(n1, n2, a, True, True, 0, 0)
    peak = max(float(small.sum_over_rejected(fisher.frac(x), fisher.frac(p2)))
               for x in np.linspace(p2, 1.0, 201)[1:])
    assert peak < target
    print("606 none", peak)
    rows.append(f"606\tsensitivity\tnone\ttails=One dir=1 p2={p2} alpha={a} power={target} "
                f"n1={n1} n2={n2}\tlargest={peak!r}")

    # 607, large sample (total 141 above the exact limit 20), likelihood
    # ratio, risk ratio, one tail, p1 <= p2: the power is largest inside
    # the side, not at p1 = 1e-6.
    code, n1, n2, p2, a, target = 5, 2, 139, 0.5346, 0.05388, 0.2178423
    p_ls = lambda p1: uncond.large_sample(code, p1, p2, n1, n2, a, True)
    assert p_ls(1e-6) < target
    root, top, rr, s = solve(p_ls, target, p2, 1e-6, lambda p1: p1 / p2)
    check_shown(lambda r: p_ls(r * p2), target, s, -1.0)
    print("607", root, rr, s, "largest", top, "at the end", p_ls(1e-6))
    rows.append(f"607\tsensitivity\t-1\tstat={code} index=2 limit=20 tails=One dir=p1$\\le$p2 "
                f"p2={p2} alpha={a} power={target} n1={n1} n2={n2}\trr={rr!r}")

    # 608, exact, p1 measure, statistic 1, one tail, p1|H1 >= p1|H0 0.2522
    # against p2 0.9167, 25 + 25: the power at p1 = 1 misses the target.
    code, n1, n2, h0, p2, a, target = 1, 25, 25, 0.2522, 0.9167, 0.1354, 0.9109414
    delta = h0 - p2
    p_off = lambda p1: offset.exact(code, p1, p2, delta, n1, n2, a, True)[0]
    print("608 at p1 = 1:", p_off(1.0))
    found = solve(p_off, target, h0, 1.0)
    root, top, m, s = found
    check_shown(p_off, target, s, 1.0)
    print("608", root, s, "largest", top)
    rows.append(f"608\tsensitivity\t-1\tindex=0 stat={code} tails=One dir=p|H1$\\ge$p|H0 "
                f"p1h0={h0} p2={p2} alpha={a} power={target} n1={n1} n2={n2}\tp1h1={root!r}")

    with open(os.path.join(HERE, "exact_peak.tsv"), "w") as out:
        out.write("# test\ttype\tstatus\tinputs\toutputs\n")
        out.write("# written by exact_peak_reference.py\n")
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
