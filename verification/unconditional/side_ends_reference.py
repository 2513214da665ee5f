#!/usr/bin/python3
"""Reference values for the ends of the side a Sensitivity of the
unconditional tests searches, and for the large-sample power of the Gart and
Nam statistics next to no difference.

- The largest exact power on a side, over effects a user can type: the
  power at the end of the admitted range (p1 0.999999, an odds ratio of
  1e-6) and next to the H0 value, by enumeration of every outcome
  (uncond_reference.exact, offset_reference.exact).
- The large-sample power of codes 9 and 12: the numerator (the difference,
  or p1 - rho p2), standardised under H1 by its spread, is the image of a
  standard normal under the inverse of the Gart and Nam correction with the
  skewness term of H1; the test rejects where the corrected z of the
  restricted estimates passes the normal critical value. Restricted
  estimates by optimisation (offset_reference.score), normal integrals by
  mpmath at 30 digits. At p1 = p0 the power is alpha exactly; enumeration
  shows the exact power there is the size, not 1, against the former
  formula (numerator / corrected z as the spread), which gives 1.
- Fisher's A priori with the large-sample approximation: the smallest split
  (n1, n2 = round(n1 r)) whose approximate power reaches the target, by
  scanning every n1.

    /usr/bin/python3 side_ends_reference.py

writes side_ends.tsv (answers) and side_ends_peak.tsv (refusals).
"""

import math
import os
import sys

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import offset_reference as off  # noqa: E402
import uncond_reference as null  # noqa: E402

mp.mp.dps = 30


def fmt(x):
    return repr(float(x))


def skewed_root(code, p0, p2, n1, n2, alpha, target, one_tailed, a, b):
    delta = p0 - p2
    f = lambda x: off.skewed_power(code, x, p2, delta, n1, n2, alpha, one_tailed) - target
    return mp.findroot(f, (mp.mpf(a), mp.mpf(b)), solver="anderson", tol=1e-24)


# ------------------------------------------------------------------ Fisher


def fisher_approx(p1, p2, n1, n2, alpha, one_tailed):
    """The continuity-corrected normal approximation of Fisher's test."""
    p1, p2, n1, n2 = mp.mpf(p1), mp.mpf(p2), mp.mpf(n1), mp.mpf(n2)
    small = p1 <= p2
    ps, ns = (p1, n1) if small else (p2, n2)
    pl, nl = (p2, n2) if small else (p1, n1)
    d = pl - ps
    pooled = (nl * pl + ns * ps) / (nl + ns)
    k = 1 / n1 + 1 / n2
    cc = k / 2 if pl > ps else 0
    sd1 = mp.sqrt(ps * (1 - ps) / ns + pl * (1 - pl) / nl)
    sd0 = mp.sqrt(pooled * (1 - pooled) * k)
    q = lambda a: -mp.sqrt(2) * mp.erfinv(2 * mp.mpf(a) - 1)
    if one_tailed:
        return mp.ncdf((d - cc - sd0 * q(alpha)) / sd1)
    z = sd0 * q(mp.mpf(alpha) / 2)
    return mp.ncdf((-z - d - cc) / sd1) + mp.ncdf((d - cc - z) / sd1)


def main():
    peaks, rows = [], []

    # 607, pooled z with continuity correction, one tail, p2 0.3, groups
    # 50 / 2, p1 >= p2: the power rises to the end of the side, p1
    # 0.999999 (0.91 at p1 = 1, which no user types).
    end = null.exact(1, 0.999999, 0.3, 50, 2, 0.05, True)[0]
    grid = max(null.exact(1, 0.3 + i * (0.999999 - 0.3) / 400, 0.3, 50, 2, 0.05, True)[0]
               for i in range(1, 401))
    peaks.append(("607", "index=0 stat=1 tails=One dir=1 p2=0.3 alpha=0.05 power=0.95 n1=50 n2=2",
                  max(end, grid)))

    # 608, odds ratio score (Farrington and Manning), two tails, OR <= OR0:
    # the power is largest next to the H0 value, where the size at p0
    # exceeds alpha (OR 1.22222 gives 0.007695939, 1.222221 0.007695958);
    # the grid over the side down to OR 1e-6 gives at most 0.00763812. The
    # side holds OR0 itself, which a user types too: "at most" names its
    # power.
    p2, or0, n1, n2, a = 0.1572, 1.222222, 14, 32, 0.007096
    to_p1 = lambda x: p2 * x / ((x - 1.0) * p2 + 1.0)
    delta = to_p1(or0) - p2
    power = lambda x: off.exact(13, to_p1(x), p2, delta, n1, n2, a, False)[0]
    grid = max(power(1e-6 + i * (or0 - 1e-6) / 400) for i in range(0, 400))
    peaks.append(("608", f"index=3 stat=13 tails=Two dir=0 orh0={or0} p2={p2} alpha={a} "
                  f"power=0.6874 n1={n1} n2={n2}", max(power(or0), power(1.222221), grid)))

    # 608, Gart and Nam (difference), large sample, two tails: next to no
    # difference the power is alpha (the exact power there is the size,
    # 0.000606 by enumeration; the former formula gave 1).
    p0, p2, n1, n2, a = 0.55, 0.911, 19, 4, 0.002937
    delta = p0 - p2
    design = f"p1h0={p0} p2={p2} alpha={a} n1={n1} n2={n2}"
    for p1 in (0.5500000001, 0.5704539, 0.789937):
        pw = off.skewed_power(9, p1, p2, delta, n1, n2, a, False)
        rows.append(("608", "posthoc", f"index=0 stat=9 large=1 tails=Two p1h1={p1} {design}",
                     f"power={fmt(pw)} actualalpha={a}"))
    # The one root of the side above p0.
    root = skewed_root(9, p0, p2, n1, n2, a, mp.mpf("0.1393568"), False, 0.7, 0.9)
    rows.append(("608", "sensitivity",
                 f"index=0 stat=9 large=1 tails=Two dir=1 power=0.1393568 {design}",
                 f"p1h1={fmt(root)} actual=0.1393568 actualalpha={a}"))
    # The ratio's form, and a larger design where the former formula gave
    # a power above 1 next to no difference.
    for index, code, p1, p0, p2, n1, n2, a, one in [
        (2, 12, 0.6000000001, 0.6, 0.5, 45, 50, 0.05, False),
        (2, 12, 0.75, 0.6, 0.5, 45, 50, 0.05, False),
        (2, 12, 0.2, 0.36, 0.4, 40, 35, 0.05, True),
        (0, 9, 0.550000001, 0.55, 0.5, 150, 150, 0.05, False),
        (0, 9, 0.6, 0.55, 0.5, 150, 150, 0.05, False),
        (0, 9, 0.3, 0.45, 0.4, 40, 35, 0.1, True),
    ]:
        delta = p0 - p2
        k1, k0 = off.KEYS[index]
        pw = off.skewed_power(code, p1, p2, delta, n1, n2, a, one)
        rows.append(("608", "posthoc",
                     f"index={index} stat={code} large=1 tails={'One' if one else 'Two'} "
                     f"{k1}={fmt(off.measure(index, p1, p2))} {k0}={fmt(off.measure(index, p0, p2))} "
                     f"p2={p2} alpha={a} n1={n1} n2={n2}",
                     f"power={fmt(pw)} actualalpha={a}"))

    # 606, A priori with the large-sample approximation: the smallest split
    # (n1, n2 = round(n1 r)) whose approximate power reaches the target; the
    # split of the approximation's total, 1636 / 25, gives 0.5035518.
    p1, p2, a, target, r = 0.8758, 0.6796, 0.009118, mp.mpf("0.5044"), 0.01532
    for m1 in range(2, 100000):
        m2 = max(1, math.floor(m1 * r + 0.5))
        pw = fisher_approx(p1, p2, m1, m2, a, False)
        if pw >= target:
            break
    rows.append(("606", "apriori",
                 f"statistic=2 balancing=1 approx=1 tails=Two p1={p1} p2={p2} alpha={a} "
                 f"power=0.5044 r={r}",
                 f"n1={m1} n2={m2} N={m1 + m2} actual={fmt(pw)} actualalpha={a}"))

    with open(os.path.join(HERE, "side_ends.tsv"), "w") as out:
        out.write("# test\ttype\tstatus\tinputs\toutputs\n")
        out.write("# written by side_ends_reference.py\n")
        for test, type_, inputs, outputs in rows:
            out.write(f"{test}\t{type_}\t-1\t{inputs}\t{outputs}\n")
    with open(os.path.join(HERE, "side_ends_peak.tsv"), "w") as out:
        out.write("# test\ttype\tstatus\tinputs\toutputs\n")
        out.write("# written by side_ends_reference.py: Sensitivity refused, naming the\n")
        out.write("# largest power a user reaches on the side\n")
        for test, inputs, largest in peaks:
            out.write(f"{test}\tsensitivity\tnone\t{inputs}\tlargest={fmt(largest)}\n")


if __name__ == "__main__":
    main()
