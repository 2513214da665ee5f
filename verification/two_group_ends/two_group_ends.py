#!/usr/bin/python3
"""References of the two-group exact tests of proportions at the ends of
their ranges, written to two_group_ends.txt.

1. A priori beyond the largest total, 2147483646: the groups the allocation
   ratio makes of the largest total whose groups sum to at most it (the
   total stepped down from 2147483646), and the large-sample power there,
   which misses the target. Fisher's test (above its exact limit the
   continuity-corrected z test of the difference, mpmath at 40 digits) and
   the unconditional tests (their large-sample statistics, from the
   definitions in ../unconditional).
2. The largest power on the side a one-tailed Sensitivity searches, the
   region of that side held fixed (the side above p0 tests its upper tail
   next to p0 as well), by exact enumeration of every outcome (x1, x2)
   over a grid of p1 and a golden-section refinement of its best point.
3. The Sensitivity root nearest p0 of a two-tailed test whose power at p0
   exceeds the target: the first p1 from p0 where the enumerated power
   falls below it, by a scan and Brent's method.
4. The large-sample power of the continuity-corrected statistics at p2
   1e-06 and p1 2e-06 (a ratio of 2), groups 50 / 50, at alpha up to
   0.9999999: a Compromise there has no power to balance.
5. beta at alpha 1e-7 of the two-tailed tests of p1 0.8 against 0.55 under
   H0, p2 0.5, 5,000 + 5,000 (normal limit of the unpooled difference, mpmath):
   beta/alpha lies far below q = 1 at every alpha a user can type, so a
   Compromise there is refused.

    /usr/bin/python3 two_group_ends.py
"""

import math
import os
import sys

import mpmath as mp
import numpy as np
from scipy import optimize

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "unconditional"))
import offset_reference as offset  # noqa: E402
import uncond_reference as null  # noqa: E402

LARGEST = 2147483646


def round_half_up(x):
    return math.floor(x + 0.5)


def largest_split(r, smallest_group=1):
    """The groups of the largest total whose groups sum to at most LARGEST:
    n1 the total over r + 1, n2 n1 r, both rounded half up."""
    k = LARGEST
    while True:
        n1 = max(smallest_group, round_half_up(k / (r + 1)))
        n2 = max(smallest_group, round_half_up(n1 * r))
        if n1 + n2 <= LARGEST:
            return n1, n2
        k -= 1


def fisher_corrected_z(p1, p2, n1, n2, alpha, one_tailed):
    """Power of the continuity-corrected two-proportion z test (pooled
    spread under H0, unpooled under H1)."""
    with mp.workdps(40):
        p1, p2, n1, n2, alpha = map(mp.mpf, (p1, p2, n1, n2, alpha))
        d = abs(p1 - p2)
        k = 1 / n1 + 1 / n2
        pbar = (n1 * p1 + n2 * p2) / (n1 + n2)
        sd0 = mp.sqrt(pbar * (1 - pbar) * k)
        sd1 = mp.sqrt(p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2)
        cc = k / 2

        def upper(a):
            return -mp.sqrt(2) * mp.erfinv(2 * a - 1)
        if one_tailed:
            return float(mp.ncdf((d - cc - sd0 * upper(alpha)) / sd1))
        z = sd0 * upper(alpha / 2)
        return float(mp.ncdf((d - cc - z) / sd1) + mp.ncdf((-z - d - cc) / sd1))


def plain_z(p1, p2, n1, n2, alpha):
    with mp.workdps(40):
        p1, p2, n1, n2, alpha = map(mp.mpf, (p1, p2, n1, n2, alpha))
        d = abs(p1 - p2)
        pbar = (n1 * p1 + n2 * p2) / (n1 + n2)
        sd0 = mp.sqrt(pbar * (1 - pbar) * (1 / n1 + 1 / n2))
        sd1 = mp.sqrt(p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2)
        z = -mp.sqrt(2) * mp.erfinv(2 * alpha - 1)
        return float(mp.ncdf((d - sd0 * z) / sd1))


def odds_to_p1(psi, p2):
    return psi * p2 / (1 - p2 + psi * p2)


def side_largest(code, p0, p2, n1, n2, alpha, up, points=2000):
    """Largest one-tailed power on the side of p0 (up or down), the side's
    own region throughout."""
    delta = p0 - p2
    side = 0 if up else 1
    t = offset.statistic_grid(code, n1, n2, p2, delta, side)
    c = offset.stats.norm.ppf(1 - alpha)
    reject = t > c if up else t < -c
    k1 = np.arange(n1 + 1)
    w2 = offset.stats.binom.pmf(np.arange(n2 + 1), n2, p2)

    def power(q1):
        w = np.outer(offset.stats.binom.pmf(k1, n1, q1), w2)
        return float(math.fsum(w[reject]))
    end = 1 - 1e-6 if up else 1e-6
    xs = np.linspace(p0, end, points)
    ps = [power(x) for x in xs]
    i = int(np.argmax(ps))
    lo, hi = xs[max(i - 1, 0)], xs[min(i + 1, points - 1)]
    r = optimize.minimize_scalar(lambda x: -power(x), bounds=(min(lo, hi), max(lo, hi)),
                                 method="bounded", options={"xatol": 1e-12})
    return max(ps[i], -r.fun), power(p0)


def main():
    out = []
    w = out.append
    w("# written by two_group_ends.py")
    w("# 1. A priori: test, design, largest groups, power there, target")
    r = 2.600816
    n1, n2 = largest_split(r)
    p1, p2 = 0.28871912853371112, 0.2887
    w(f"606 code 1 balancing 1 one tail p1 {p1!r} p2 {p2} alpha 0.02164 r {r}: "
      f"groups {n1} / {n2} total {n1 + n2} power "
      f"{fisher_corrected_z(p1, p2, n1, n2, 0.02164, True)!r} "
      f"(uncorrected {plain_z(p1, p2, n1, n2, 0.02164)!r}) target 0.974127")
    r = 0.5365804
    n1, n2 = largest_split(r)
    p1, p2 = 0.89600270454128317, 0.896
    w(f"607 code 4 one tail p1 {p1!r} p2 {p2} alpha 0.0121 r {r}: groups {n1} / {n2} "
      f"total {n1 + n2} power {null.large_sample(4, p1, p2, n1, n2, 0.0121, True)!r} "
      f"target 0.987826")
    r = 0.5126959
    n1, n2 = largest_split(r)
    p1, p0, p2 = 0.55004640539078997, 0.55, 0.3337
    for tails in ("One", "Two"):
        pw = offset.large_sample(0, p1, p2, p0 - p2, n1, n2, 0.06861, tails == "One")
        w(f"608 code 0 {tails} p1|H1 {p1!r} p1|H0 {p0} p2 {p2} alpha 0.06861 r {r}: "
          f"groups {n1} / {n2} total {n1 + n2} power {pw!r} target 0.959291")
    r = 0.01
    n1, n2 = largest_split(r)
    p2 = 0.999999
    q1, q0 = odds_to_p1(1.857143, p2), odds_to_p1(1.222222, p2)
    pw = offset.large_sample(13, q1, p2, q0 - p2, n1, n2, 0.05, True)
    w(f"608 odds ratio code 13 one tail OR|H1 1.857143 OR|H0 1.222222 p2 {p2} alpha 0.05 "
      f"r {r}: groups {n1} / {n2} total {n1 + n2} power {pw!r}")

    w("# 2. The largest one-tailed power on the side above p0 (code 0), and the")
    w("#    power at p0 of the region below it")
    for p0, p2, n1, n2, alpha in [(0.76, 0.813, 5, 98, 0.0065), (0.55, 0.5, 1, 50, 0.05)]:
        top, _ = side_largest(0, p0, p2, n1, n2, alpha, True)
        below = offset.exact(0, p0, p2, p0 - p2, n1, n2, alpha, True)[0]
        w(f"608 code 0 one tail up p1|H0 {p0} p2 {p2} groups {n1} / {n2} alpha {alpha}: "
          f"largest {top!r}; at p0 with the region below {below!r}")
    for p2, n1, n2, alpha in [(0.813, 5, 98, 0.0065)]:
        # The test of equality alike: p0 = p2.
        top, _ = side_largest(0, p2, p2, n1, n2, alpha, True)
        below = offset.exact(0, p2, p2, 0.0, n1, n2, alpha, True)[0]
        w(f"607 code 0 one tail up p2 {p2} groups {n1} / {n2} alpha {alpha}: "
          f"largest {top!r}; at p0 with the region below {below!r}")

    w("# 3. Two tails, code 2: the first p1 above p0 whose power falls below the target")
    p0, p2, n1, n2, alpha, target = 0.55, 0.8142, 26, 6, 0.003038, 0.00937084
    f = lambda x: offset.exact(2, x, p2, p0 - p2, n1, n2, alpha, False)[0] - target
    xs = np.linspace(p0, 1 - 1e-6, 2001)
    prev = xs[0]
    assert f(prev) > 0
    for x in xs[1:]:
        if f(x) < 0:
            root = optimize.brentq(f, prev, x, xtol=1e-14)
            break
        prev = x
    w(f"608 code 2 two tails p1|H0 {p0} p2 {p2} groups {n1} / {n2} alpha {alpha} "
      f"power {target}: power at p0 {f(p0) + target!r}, root {root!r}")

    w("# 4. Large sample, corrected statistics, p2 1e-06, p1 2e-06, 50 / 50: power at alpha")
    for code in (1, 3):
        for a in (0.05, 0.5, 0.9999999):
            for tails in ("One", "Two"):
                pw = null.large_sample(code, 2e-6, 1e-6, 50, 50, a, tails == "One")
                w(f"607 code {code} {tails} alpha {a}: power {pw!r}")
    w("# 5. beta at alpha 1e-7, p1 0.8 against 0.55, p2 0.5, 5,000 + 5,000, two tails")
    with mp.workdps(40):
        n = mp.mpf(5000)
        d = mp.mpf("0.8") - mp.mpf("0.55")
        sd1 = mp.sqrt(mp.mpf("0.8") * mp.mpf("0.2") / n + mp.mpf("0.25") / n)
        sd0 = mp.sqrt(mp.mpf("0.55") * mp.mpf("0.45") / n + mp.mpf("0.25") / n)
        z = -mp.sqrt(2) * mp.erfinv(2 * mp.mpf("5e-8") - 1)
        beta = mp.ncdf((z * sd0 - d) / sd1) - mp.ncdf((-z * sd0 - d) / sd1)
    w(f"beta {mp.nstr(beta, 6)}; beta/alpha {mp.nstr(beta / mp.mpf('1e-7'), 6)}")
    with open(os.path.join(HERE, "two_group_ends.txt"), "w") as f_out:
        f_out.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
