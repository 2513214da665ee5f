#!/usr/bin/python3
"""Reference values for the explorer's judgements of rank and scale, from
the model's theory alone: exact arithmetic (fractions) on the binary values
the program is given, mpmath for the eigenvalues, scipy for the noncentral
t and F. Nothing here calls the program.

For one observation (W the relative cell frequencies) the single-contrast
tests have lambda = N (C B a)' (C (X'WX)^-1 C')^-1 (C B a) / (a' Sigma a),
t df = N - rank X; the multivariate rows take the eigenvalues of
(A' Sigma A)^-1 H, H = D' M^-1 D, D = C B A, M = C (X'WX)^-1 C'.

Cases (keys of reference.tsv, read by glm/explorer_rank_test.cpp):
  dependent_c   X = I3, weights 1 1 1, B = (0, 0.5, 1)', Sigma = 1, N 30:
                C = -2 -3 5 / -4 -6 10 states one contrast, that of its first
                row (the t test of -2 -3 5).
  dependent_a   X = I2, B = [[0,0,0],[0.5,0.2,0]], Sigma = I3, C = 1 -1,
                N 40, A = -1 -4 5 / -2 -8 10: the t test of -1 -4 5.
  thirds        four cells, means 0, 0.2, 0.4, 0.3, sigma 1, N 40,
                C = 0.333333 0.333333 0.333333 -1 / 1 1 1 -3: one contrast,
                the first row as typed (lambda 0.0750004, the 0.075 of
                1 1 1 -3 to the digits shown); error df 36.
  units         X = I3, B = [[0,0],[0.5,0.3],[0.2,0.8]], Sigma =
                [[1,0.3],[0.3,1]], C = 1 -1 0 / 0 1 -1, A = I2, N 30: the
                rows Wilks OS, Pillai OS1, Hotelling OS1 (statistic, power,
                and the smallest N of power 0.8).
  weight_<w>    X = I3, weights 1 1 w, B = (0, 0.5, 1)', Sigma = 1,
                C = 1 0 -1, N 24: the power goes to alpha as w goes to 0.
  big_weights   X = I2, weights 9e307 9e307 (relative 1/2 each),
                B = (0.5, 0)', Sigma = 1, C = 1 -1, N 40: the two-sample t
                test of d = 0.5.
  ulps          X = I2, B = (1, 1.0000000000000011)', sigma 1.4e-15 (Sigma
                its square as a double), C = 1 -1, N 40: a difference of
                five units in the last place, exact in C B.
  spread_means  X = I2, B = [[1e150, 1e150], [0, 0.5]], Sigma = I2, C = 1 -1,
                A = 1 -1, N 40: the difference 0.5 of the differences, which
                C B loses beside 1e150 and B A keeps exactly.
  first_n       the first N the degrees of freedom allow (a = b = 2 in a
                3-cell design, one contrast of 2 cells), where a huge effect
                has power 1.

Run: cd verification/explorer_rank && /usr/bin/python3 reference.py > reference.tsv
"""
from fractions import Fraction as Fr
import math

import mpmath as mp
import numpy as np
from scipy import stats

mp.mp.dps = 60
ALPHA = 0.05
TARGET = 0.8


def t_power(lam, nu, one):
    if one:
        return stats.nct.sf(stats.t.isf(ALPHA, nu), nu, math.sqrt(lam))
    c = stats.t.isf(ALPHA / 2, nu)
    d = math.sqrt(lam)
    return stats.nct.sf(c, nu, d) + stats.nct.cdf(-c, nu, d)


def f_power(df1, df2, lam):
    return stats.ncf.sf(stats.f.isf(ALPHA, df1, df2), df1, df2, lam)


def single_contrast(cells, weights, means, c, a, sigma):
    """lambda / N of C B a for a one-row C over X = I (cell means), exactly:
    (c mu)^2 / (sum c_i^2 / w_i) / (a' Sigma a), w relative frequencies."""
    total = sum(Fr(w) for w in weights)
    rel = [Fr(w) / total for w in weights]
    effect = sum(Fr(c[i]) * sum(Fr(means[i][j]) * Fr(a[j]) for j in range(len(a)))
                 for i in range(cells))
    m = sum(Fr(c[i]) ** 2 / rel[i] for i in range(cells) if c[i] != 0)
    var = sum(Fr(a[i]) * Fr(sigma[i][j]) * Fr(a[j]) for i in range(len(a)) for j in range(len(a)))
    return effect * effect / m / var


def t_rows(name, shift, r, n):
    lam = float(shift * n)
    nu = n - r
    print(f"{name}\tlambda\t{lam:.12g}")
    print(f"{name}\tdf\t{nu}")
    for one, tails in ((True, "one"), (False, "two")):
        print(f"{name}\tpower {tails}\t{t_power(lam, nu, one):.12g}")
        m = r + 1
        while t_power(float(shift * m), m - r, one) < TARGET:
            m += 1
        print(f"{name}\tn {tails}\t{m}")


def multivariate(means, sigma, c, a_mat, weights, n, r):
    cells = len(means)
    total = sum(weights)
    xwx_inv = mp.diag([mp.mpf(total) / w for w in weights])
    C = mp.matrix([[mp.mpf(x) for x in row] for row in c])
    B = mp.matrix([[mp.mpf(x) for x in row] for row in means])
    A = mp.matrix([[mp.mpf(x) for x in row] for row in a_mat])
    S = mp.matrix([[mp.mpf(x) for x in row] for row in sigma])
    D = C * B * A
    M = C * xwx_inv * C.T
    H = D.T * mp.inverse(M) * D
    St = A.T * S * A
    L = mp.inverse(mp.cholesky(St))
    G = L * H * L.T
    ev = sorted(mp.eigsy((G + G.T) / 2, eigvals_only=True), reverse=True)
    a, b = C.rows, A.cols
    s = min(a, b)
    ev = [max(e, 0) for e in ev[:s]]

    def rows(N):
        nu = N - r
        out = {}
        g = math.sqrt((a * a * b * b - 4) / (a * a + b * b - 5)) if a * b >= 4 else 1.0
        U = mp.fprod([1 / (1 + e) for e in ev])
        effect = float(U ** (-1 / mp.mpf(g)) - 1)
        df2 = g * (nu - (b - a + 1) / 2) - (a * b - 2) / 2
        out["Wilks OS"] = (float(U), f_power(a * b, df2, N * g * effect) if df2 > 0 else None)
        V = sum(e / (1 + e) for e in ev)
        df2 = s * (nu + s - b)
        out["Pillai OS1"] = (float(V), f_power(a * b, df2, float(N * s * V / (s - V)))
                             if df2 > 0 else None)
        T = sum(ev)
        df2 = s * (nu - b - 1) + 2
        out["Hotelling OS1"] = (float(T), f_power(a * b, df2, float(N * T)) if df2 > 0 else None)
        return out

    at = rows(n)
    for name, (stat, power) in at.items():
        print(f"units\t{name} statistic\t{stat:.12g}")
        print(f"units\t{name} power\t{power:.12g}")
        m = r + 1
        while True:
            p = rows(m)[name][1]
            if p is not None and p >= TARGET:
                break
            m += 1
        print(f"units\t{name} n\t{m}")


def main():
    # scipy's noncentral t warns near a noncentrality of 0, where its value
    # is alpha to every digit printed.
    np.seterr(all="ignore")
    print("# case\tkey\tvalue (verification/explorer_rank/reference.py)")
    sigma1 = [[1.0]]
    # Item 1: dependent rows of C and of A.
    t_rows("dependent_c",
           single_contrast(3, [1, 1, 1], [[0.0], [0.5], [1.0]], [-2, -3, 5], [1.0], sigma1), 3, 30)
    eye3 = [[1.0 if i == j else 0.0 for j in range(3)] for i in range(3)]
    t_rows("dependent_a",
           single_contrast(2, [1, 1], [[0.0, 0.0, 0.0], [0.5, 0.2, 0.0]], [1, -1], [-1, -4, 5],
                           eye3), 2, 40)
    mu4 = [[0.0], [0.2], [0.4], [0.3]]
    thirds = single_contrast(4, [1] * 4, mu4, [0.333333, 0.333333, 0.333333, -1], [1.0], sigma1)
    whole = single_contrast(4, [1] * 4, mu4, [1, 1, 1, -3], [1.0], sigma1)
    print(f"thirds\tlambda of 1 1 1 -3\t{float(whole * 40):.12g}")
    t_rows("thirds", thirds, 4, 40)
    # Item 2: responses in units of their own (k = 1; the program must give
    # the same at every k).
    multivariate([[0, 0], [0.5, 0.3], [0.2, 0.8]], [[1, 0.3], [0.3, 1]],
                 [[1, -1, 0], [0, 1, -1]], [[1, 0], [0, 1]], [1, 1, 1], 30, 3)
    # Item 5: tiny weights, huge weights, a few units in the last place.
    for w in (1e-15, 3e-16, 1e-16, 1e-20, 1e-30, 1e-100):
        shift = single_contrast(3, [1, 1, w], [[0.0], [0.5], [1.0]], [1, 0, -1], [1.0], sigma1)
        lam = float(shift * 24)
        print(f"weight_{w:g}\tlambda\t{lam:.12g}")
        for one, tails in ((True, "one"), (False, "two")):
            print(f"weight_{w:g}\tpower {tails}\t{t_power(lam, 21, one):.12g}")
    shift = single_contrast(2, [9e307, 9e307], [[0.5], [0.0]], [1, -1], [1.0], sigma1)
    lam = float(shift * 40)
    print(f"big_weights\tlambda\t{lam:.12g}")
    for one, tails in ((True, "one"), (False, "two")):
        print(f"big_weights\tpower {tails}\t{t_power(lam, 38, one):.12g}")
    sd = 1.4e-15
    t_rows("ulps",
           single_contrast(2, [1, 1], [[1.0], [1.0000000000000011]], [1, -1], [1.0],
                           [[sd * sd]]), 2, 40)
    eye2 = [[1.0, 0.0], [0.0, 1.0]]
    t_rows("spread_means",
           single_contrast(2, [1, 1], [[1e150, 1e150], [0.0, 0.5]], [1, -1], [1, -1], eye2), 2, 40)
    # The first N each row's degrees of freedom allow, where an effect huge
    # in every direction has power 1: the t test over 2 cells (N > 2); over
    # 3 cells the F test of 2 contrasts (N > 3) and, a = b = 2, s = 2,
    # epsilon 1, nu = N - 3: Unc and Box need nu b >= 1 and nu >= 1, Wilks
    # df2 = g (nu - 1/2) - 1 > 0 with g = 2, Pillai s (nu + s - b) > 0,
    # Hotelling 1 s (nu - b - 1) + 2 > 0, Hotelling 2 nu - b - 1 > 0.
    rules = {"t test": (2, lambda nu: nu >= 1), "F test": (3, lambda nu: nu >= 1),
             "Unc": (3, lambda nu: nu * 2 >= 1 and nu >= 1), "Box": (3, lambda nu: nu >= 1),
             "Wilks OS": (3, lambda nu: 2 * (nu - 0.5) - 1 > 0),
             "Pillai OS1": (3, lambda nu: 2 * nu > 0),
             "Hotelling OS1": (3, lambda nu: 2 * (nu - 3) + 2 > 0),
             "Hotelling OS2": (3, lambda nu: nu - 3 > 0)}
    for name, (rank, rule) in rules.items():
        n = rank + 1
        while not rule(n - rank):
            n += 1
        print(f"first_n\t{name}\t{n}")

if __name__ == "__main__":
    main()
