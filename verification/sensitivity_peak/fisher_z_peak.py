#!/usr/bin/python3
"""Sensitivity of Fisher's test of two proportions (test 606) under its
large-sample option: the z test of p1 - p2, its spread pooled under H0 and
unpooled under H1, with the continuity correction (1/n1 + 1/n2)/2. With a
group of one to four subjects the power need not be largest at the end of
the side searched (p1 = 0 or 1): the spread under H1 shrinks there while
the correction stays. Each row gives the largest power on the side, from a
grid of 4000 p1 refined by scipy's bounded Brent search, and either the
answer (the p1 nearest p2 whose power is the target, by brentq between p2
and the p1 of the largest power) or, where the largest misses the target,
"none" with that largest power.

Writes fisher_z_peak.tsv beside this script.
Run: /usr/bin/python3 fisher_z_peak.py
"""
import math
import os

from scipy import optimize, stats

HERE = os.path.dirname(os.path.abspath(__file__))


def above(w, s):
    """P(N(w, s) > 0), also for s = 0."""
    if s > 0:
        return stats.norm.cdf(w / s)
    return 1.0 if w > 0 else (0.0 if w < 0 else 0.5)


def power(p1, p2, n1, n2, alpha, one):
    small_first = p1 <= p2
    ps, ns, pl, nl = (p1, n1, p2, n2) if small_first else (p2, n2, p1, n1)
    d = pl - ps
    pooled = (nl * pl + ns * ps) / (nl + ns)
    k = 1 / n1 + 1 / n2
    cc = 0.5 * k if pl > ps else 0.0
    sd1 = math.sqrt(ps * (1 - ps) / ns + pl * (1 - pl) / nl)
    sd0 = math.sqrt(pooled * (1 - pooled) * k)
    if sd1 == 0 and d == 0:
        return alpha
    if one:
        return above((d - cc) - sd0 * stats.norm.isf(alpha), sd1)
    z = sd0 * stats.norm.isf(alpha / 2)
    return above(-z - (d + cc), sd1) + above((d - cc) - z, sd1)


# (tails, direction 0 down / 1 up, p2, n1, n2, alpha, power asked for)
CASES = [
    ("Two", 0, 0.6, 2, 3, 0.05, 0.95),
    ("One", 0, 0.6, 1, 3, 0.05, 0.95),
    ("One", 0, 0.95, 1, 4, 0.2, 0.5),
    ("One", 1, 0.05, 1, 3, 0.2, 0.5),
    # The power at p1 = 0 misses these targets, the largest reaches them.
    ("One", 0, 0.95, 1, 4, 0.2, 0.28),
    ("One", 1, 0.05, 1, 4, 0.2, 0.28),
]


def main():
    rows = ["# test\ttype\tstatus\tinputs\toutputs", "# written by fisher_z_peak.py"]
    for tails, up, p2, n1, n2, a, target in CASES:
        one = tails == "One"
        end = 1.0 if up else 0.0
        f = lambda x: power(x, p2, n1, n2, a, one)
        grid = [p2 + (end - p2) * i / 4000 for i in range(1, 4001)]
        best = max(grid, key=f)
        step = abs(end - p2) / 4000
        lo, hi = max(min(best - step, best + step), min(p2, end)), min(max(best - step, best + step), max(p2, end))
        r = optimize.minimize_scalar(lambda x: -f(x), bounds=(lo, hi), method="bounded",
                                     options={"xatol": 1e-12})
        top, at = (f(r.x), r.x) if f(r.x) > f(best) else (f(best), best)
        inputs = (f"approx=1 tails={tails} dir={up} p2={p2} alpha={a} power={target} "
                  f"n1={n1} n2={n2}")
        if top < target:
            rows.append(f"606\tsensitivity\tnone\t{inputs}\tlargest={top!r}")
            print(f"{inputs}: largest power {top:.10f} at p1 {at:.6f}, end {f(end):.6f}")
            continue
        assert f(end) < target
        p1 = optimize.brentq(lambda x: f(x) - target, p2, at, xtol=1e-15, rtol=1e-15)
        rows.append(f"606\tsensitivity\t-1\t{inputs}\tp1={p1!r}")
        print(f"{inputs}: p1 {p1:.10f}, largest {top:.6f} at {at:.6f}, end {f(end):.6f}")
    with open(os.path.join(HERE, "fisher_z_peak.tsv"), "w") as out:
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
