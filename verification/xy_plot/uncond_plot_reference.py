#!/usr/bin/python3
"""Exact power of the unconditional two-proportion tests at the designs the
X-Y plot test pins (uncond_plot_cases.tsv): the effect given as a
difference, converted to p1 = p2 + difference, and the power summed over
every outcome (x1, x2) the pooled z statistic rejects, with binomial masses
in mpmath at 40 digits. The A priori total is the smallest balanced total
(n1 = round(N/2), n2 = N - n1) whose power reaches the target. Also the
power at p1 = the difference itself, which a plot that skips the conversion
draws.

    /usr/bin/python3 uncond_plot_reference.py > uncond_plot_cases.tsv
"""

from mpmath import mp, mpf, binomial, sqrt, erfinv

mp.dps = 40


def normal_quantile(p):
    return sqrt(2) * erfinv(2 * mpf(p) - 1)


def pooled_z(x1, n1, x2, n2, delta, correction, side):
    """Pooled-variance z of p1^ - p2^ - delta; 0 where the pooled spread is 0.
    With the continuity correction h = (1/n1 + 1/n2)/2 the value moves
    towards 0 by h, and a tail tested alone keeps only the move away from
    it (upper tail: -h when p1^ > p2^, else 0)."""
    N = n1 + n2
    if x1 + x2 == 0 or x1 + x2 == N:
        return mpf(0)
    h1, h2 = mpf(x1) / n1, mpf(x2) / n2
    pbar = mpf(x1 + x2) / N
    sd = sqrt((mpf(1) / n1 + mpf(1) / n2) * pbar * (1 - pbar))
    d = h1 - h2 - delta
    if correction:
        h = (mpf(1) / n1 + mpf(1) / n2) / 2
        above = x1 * n2 > x2 * n1
        k = {0: -1 if above else 0, 2: -1 if above else 1}[side]
        d += k * h
    return d / sd


def power(p1, p2, delta, n1, n2, alpha, two_tailed, correction):
    side = 2 if two_tailed else 0  # the designs below test the upper tail
    c = normal_quantile(1 - mpf(alpha) / (2 if two_tailed else 1))
    b1 = [binomial(n1, x) * p1**x * (1 - p1)**(n1 - x) for x in range(n1 + 1)]
    b2 = [binomial(n2, x) * p2**x * (1 - p2)**(n2 - x) for x in range(n2 + 1)]
    total = mpf(0)
    for x1 in range(n1 + 1):
        for x2 in range(n2 + 1):
            z = pooled_z(x1, n1, x2, n2, delta, correction, side)
            if (abs(z) if two_tailed else z) > c:
                total += b1[x1] * b2[x2]
    return total


def smallest_total(p1, p2, alpha, target, two_tailed, correction):
    for N in range(3, 400):
        n1 = int(mp.floor(mpf(N) / 2 + mpf(1) / 2))
        if power(p1, p2, 0, n1, N - n1, alpha, two_tailed, correction) >= target:
            return N
    return None


def main():
    p2 = mpf("0.564")
    diff = mpf("0.322")
    print("case\tvalue")
    # 607, two tails, pooled z, Diff 0.322, p2 0.564, alpha 0.05, 30 / 30.
    print("607_posthoc\t%s" % mp.nstr(power(p2 + diff, p2, 0, 30, 30, "0.05", True, False), 12))
    print("607_posthoc_unconverted\t%s" %
          mp.nstr(power(diff, p2, 0, 30, 30, "0.05", True, False), 12))
    print("607_apriori_N\t%s" % smallest_total(p2 + diff, p2, "0.05", mpf("0.8"), True, False))
    # 608, one tail, pooled z with continuity correction, (p1-p2)|H1 0.15,
    # (p1-p2)|H0 0.05, p2 0.5, alpha 0.05, 100 / 100.
    p2 = mpf("0.5")
    print("608_posthoc\t%s" %
          mp.nstr(power(p2 + mpf("0.15"), p2, mpf("0.05"), 100, 100, "0.05", False, True), 12))


if __name__ == "__main__":
    main()
