#!/usr/bin/python3
"""The tetrachoric r of a table of counts and its asymptotic standard error,
in mpmath at 50 digits, for tables with r near -1, near +1 and ordinary.

    /usr/bin/python3 standard_errors.py > standard_errors.tsv

A table a, b (row 1), c, d (row 2) of counts, N = a + b + c + d, cell
proportions p = counts / N. r is the root of P(X <= h, Y <= k; r) = p_a with
h = Phi^-1(p_a + p_b), k = Phi^-1(p_a + p_c), the bivariate normal cell by
the conditional integral of reference.py; bisection, then Newton's steps
with the derivative phi2(h, k; r) until they fall below 1e-45.

The standard error is the delta method under the multinomial covariance of
one observation, var r = g' (diag p - p p') g / N, in two independent ways
that must agree to 1e-15 relative (the script stops otherwise):
- the analytic gradient of the implicit equation G(p, r) = Phi2(h(p), k(p);
  r) - p_a / s = 0 (s the sum of the cells): dr/dp_i = -(dG/dp_i) /
  phi2(h, k; r), with dPhi2/dh = phi(h) Phi((k - r h) / sqrt(1 - r^2)) and
  likewise for k;
- central differences of r recomputed (Newton's steps from the root of the
  table) from cells perturbed by 1e-18 of the smallest cell.
At 50 digits the quadratic form keeps its digits even where the variance
falls to the size of the smallest cell (near r = -1 or +1 with cells of
half a count beside millions).

Rows: a, b, c, d (texts), r, se (17 digits).
"""
import mpmath as mp

from reference import conditional, delta_gradient, phi2, quantile

mp.mp.dps = 50


def r_of(p, start=None):
    s = sum(p)
    h, k, t = quantile((p[0] + p[1]) / s), quantile((p[0] + p[2]) / s), p[0] / s
    if start is None:
        lo, hi = mp.mpf(-1) + mp.mpf(10) ** -30, mp.mpf(1) - mp.mpf(10) ** -30
        for _ in range(60):
            mid = (lo + hi) / 2
            if conditional(h, k, mid) < t:
                lo = mid
            else:
                hi = mid
        r = (lo + hi) / 2
    else:
        r = start
    for _ in range(20):
        step = (conditional(h, k, r) - t) / phi2(h, k, r)
        r -= step
        if abs(step) < mp.mpf(10) ** -45:
            return r
    raise SystemExit("no convergence at %s" % p)


def analytic_gradient(p, r):
    return delta_gradient(p, r)


def numeric_gradient(p, r):
    eps = min(p) * mp.mpf(10) ** -18
    g = []
    for i in range(4):
        up, dn = list(p), list(p)
        up[i] += eps
        dn[i] -= eps
        g.append((r_of(up, r) - r_of(dn, r)) / (2 * eps))
    return g


def standard_error(p, g, n):
    var = sum(g[i] * g[j] * ((p[i] if i == j else 0) - p[i] * p[j])
              for i in range(4) for j in range(4))
    return mp.sqrt(var / n)


TABLES = [
    # r near -1: half a count on the concordant diagonal beside thousands
    # to millions (1 - |r| from 5e-4 down to 1e-11).
    ("0.5", "2000000", "300000", "1.5"),
    ("2", "40000", "90000", "0.5"),
    ("1", "20000", "3000", "4"),
    ("0.5", "1000", "50", "3"),
    ("0.5", "300", "300", "0.5"),
    # r near +1: the same tables with their columns swapped or transposed.
    ("2000000", "0.5", "1.5", "300000"),
    ("2000000", "1.5", "0.5", "300000"),
    ("40000", "0.5", "2", "90000"),
    ("20000", "1", "4", "3000"),
    ("1000", "0.5", "3", "50"),
    ("300", "0.5", "0.5", "300"),
    # Ordinary tables.
    ("40", "10", "20", "30"),
    ("12", "3", "30", "55"),
    ("10", "40", "30", "20"),
    ("70", "2", "3", "25"),
]


if __name__ == "__main__":
    print("# a\tb\tc\td\tr\tse")
    for row in TABLES:
        counts = [mp.mpf(x) for x in row]
        n = sum(counts)
        p = [x / n for x in counts]
        r = r_of(p)
        se = standard_error(p, analytic_gradient(p, r), n)
        check = standard_error(p, numeric_gradient(p, r), n)
        if abs(check / se - 1) > mp.mpf(10) ** -15:
            raise SystemExit("gradients disagree at %s: %s vs %s" % (row, se, check))
        print("\t".join(row) + "\t" + mp.nstr(r, 17) + "\t" + mp.nstr(se, 17), flush=True)
