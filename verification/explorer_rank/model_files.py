#!/usr/bin/python3
"""Reference rows for the model files in models/, from the model's theory
alone: the files' numbers read as the binary values the
program is given (Fraction of each double), exact arithmetic where the
design is the cell means (X = I), mpmath at 1000 digits for the eigenvalues
and for a rank-deficient X, scipy for the noncentral F. Nothing here calls
the program.

For one observation (W the relative cell frequencies, X'WX its
information) the tests take D = C B A, M = C (X'WX)^- C' (the same for
every generalised inverse where C is estimable), H = D' M^-1 D and the
eigenvalues of (A' Sigma A)^-1 H; a single response contrast a gives the F
test of lambda = N tr(H) / (a' Sigma a) with df a and N - rank X. Which
rows of C and A are contrasts of their own is the program's judgement
(every row here is); the hypothesis does not depend on how they are
written, so each writing of a file has the one reference.

Cases (keys of model_files.tsv, read by glm/explorer_rank_test.cpp):
  writings       tiny-weight-writings.gmm, N 60: the F test of each writing.
  two_rows_<w>   tiny-weight-two-rows.gmm with cell 2 of weight w, N 40;
                 `limit` the contrast mu1 - mu3 that cells 1 and 3 estimate.
  five_cells     weight-1e-10-five-cells.gmm, N 60.
  mixed_contrast mixed-units-contrast.gmm, N 30: Wilks OS, Pillai OS1,
                 Hotelling OS1 (statistic, power; smallest N of power 0.8).
  mixed_full     mixed-units-full-rank.gmm, N 30, the same rows.
  new_units      a-rows-in-new-units.gmm, N 30, the same rows (df1 6).
  digits         digits-lost-overcautious.gmm (contrasts C2 x A3; C2's third
                 row is its first plus four times its second), alpha 0.1,
                 N 25, the same rows.
  pillai_<e>     pillai-beside-1e200.gmm with the huge mean 1e<e>, N 13:
                 Pillai OS1 and MP1 (V, power).

Run: cd verification/explorer_rank && /usr/bin/python3 model_files.py > model_files.tsv
"""
from fractions import Fraction as Fr
import math

import mpmath as mp
import numpy as np
from scipy import stats

# H holds the square of a mean of 1e300 beside ordinary numbers: 1000
# digits keep every digit of the small eigenvalues.
mp.mp.dps = 1000
TARGET = 0.8


def f_power(alpha, df1, df2, lam):
    return stats.ncf.sf(stats.f.isf(alpha, df1, df2), df1, df2, lam)


def solve(m, v):
    """m^-1 v for a square matrix and a vector of Fractions (Gauss)."""
    n = len(m)
    a = [list(row) + [v[i]] for i, row in enumerate(m)]
    for col in range(n):
        piv = next(r for r in range(col, n) if a[r][col] != 0)
        a[col], a[piv] = a[piv], a[col]
        for r in range(n):
            if r != col and a[r][col] != 0:
                f = a[r][col] / a[col][col]
                a[r] = [x - f * y for x, y in zip(a[r], a[col])]
    return [a[i][n] / a[i][i] for i in range(n)]


def cell_means_shift(weights, means, c, sigma):
    """lambda / N of C mu (one response, X = I) exactly: d' M^-1 d / sigma,
    M = C diag(1 / w_rel) C'."""
    w = [Fr(x) for x in weights]
    total = sum(w)
    rel = [x / total for x in w]
    cf = [[Fr(x) for x in row] for row in c]
    d = [sum(row[i] * Fr(means[i]) for i in range(len(means))) for row in cf]
    m = [[sum(r1[i] * r2[i] / rel[i] for i in range(len(rel)) if rel[i] != 0) for r2 in cf]
         for r1 in cf]
    x = solve(m, d)
    return sum(di * xi for di, xi in zip(d, x)) / Fr(sigma)


def f_rows(name, shift, a, r, n, alpha=0.05):
    lam = float(shift * n)
    print(f"{name}\tlambda\t{lam:.12g}")
    print(f"{name}\tpower\t{f_power(alpha, a, n - r, lam):.12g}")
    m = r + 1
    while f_power(alpha, a, m - r, float(shift * m)) < TARGET:
        m += 1
    print(f"{name}\tn\t{m}")


def exact(x):
    f = Fr(x)
    return mp.mpf(f.numerator) / f.denominator


def mpm(rows):
    return mp.matrix([[exact(x) for x in row] for row in rows])


def eigenvalues(x, weights, means, sigma, c, a):
    """The eigenvalues of (A' Sigma A)^-1 H at 1000 digits, with rank X."""
    X, B, S, C, A = mpm(x), mpm(means), mpm(sigma), mpm(c), mpm(a)
    w = [exact(v) for v in weights]
    total = mp.fsum(w)
    W = mp.diag([v / total for v in w])
    info = X.T * W * X
    # A generalised inverse from the eigenvalues above rounding at 1000
    # digits (the information of cells with weight has rank r).
    vals, vecs = mp.eigsy(info)
    top = max(abs(v) for v in vals)
    keep = [i for i in range(len(vals)) if abs(vals[i]) > top * mp.mpf(10) ** -600]
    ginv = mp.zeros(info.rows, info.cols)
    for i in keep:
        col = vecs[:, i]
        ginv += (col * col.T) / vals[i]
    D = C * B * A
    M = C * ginv * C.T
    H = D.T * mp.inverse(M) * D
    L = mp.inverse(mp.cholesky(A.T * S * A))
    G = L * H * L.T
    ev = sorted(mp.eigsy((G + G.T) / 2, eigvals_only=True), reverse=True)
    s = min(C.rows, A.cols)
    return [max(e, 0) for e in ev[:s]], C.rows, A.cols, len(keep)


def multivariate(name, ev, a, b, r, n, alpha=0.05):
    s = min(a, b)

    def rows(N):
        nu = N - r
        out = {}
        g = math.sqrt((a * a * b * b - 4) / (a * a + b * b - 5)) if a * b >= 4 else 1.0
        U = mp.fprod([1 / (1 + e) for e in ev])
        effect = float(U ** (-1 / mp.mpf(g)) - 1)
        df2 = g * (nu - (b - a + 1) / 2) - (a * b - 2) / 2
        out["Wilks OS"] = (float(U), f_power(alpha, a * b, df2, N * g * effect)
                           if df2 > 0 else None)
        V = mp.fsum(e / (1 + e) for e in ev)
        rest = mp.fsum(1 / (1 + e) for e in ev) + (s - len(ev))
        df2 = s * (nu + s - b)
        out["Pillai OS1"] = (float(V), f_power(alpha, a * b, df2, float(N * s * V / rest))
                             if df2 > 0 else None)
        T = mp.fsum(ev)
        df2 = s * (nu - b - 1) + 2
        out["Hotelling OS1"] = (float(T), f_power(alpha, a * b, df2, float(N * T))
                                if df2 > 0 else None)
        return out

    for key, (stat, power) in rows(n).items():
        print(f"{name}\t{key} statistic\t{stat:.12g}")
        print(f"{name}\t{key} power\t{power:.12g}")
        m = r + 1
        while True:
            p = rows(m)[key][1]
            if p is not None and p >= TARGET:
                break
            m += 1
        print(f"{name}\t{key} n\t{m}")


def pillai(name, ev, a, b, r, n, alpha=0.05):
    s = min(a, b)
    nu = n - r
    df2 = s * (nu + s - b)
    V = mp.fsum(e / (1 + e) for e in ev)
    rest = mp.fsum(1 / (1 + e) for e in ev)
    VN = mp.fsum(e * n / (e * n + nu) for e in ev)
    restN = mp.fsum(nu / (e * n + nu) for e in ev)
    print(f"{name}\tOS1 V\t{float(V):.12g}")
    print(f"{name}\tOS1 power\t{f_power(alpha, a * b, df2, float(n * s * V / rest)):.12g}")
    print(f"{name}\tMP1 V\t{float(VN):.12g}")
    print(f"{name}\tMP1 power\t{f_power(alpha, a * b, df2, float(df2 * VN / restN)):.12g}")


def main():
    # scipy's noncentral F warns at the smallest df the searches start from.
    np.seterr(all="ignore")
    print("# case\tkey\tvalue (verification/explorer_rank/model_files.py)")
    # Item 1: small weights, and the same hypothesis however C is written.
    writings = {"1": [[1, -1, 0], [0, 1, -1]], "2": [[1, -1, 0], [1, 0, -1]],
                "3": [[1, 0, -1], [0, 1, -1]], "4": [[2, -1, -1], [0, 1, -1]]}
    for key, c in writings.items():
        f_rows(f"writings_{key}", cell_means_shift([3e-16, 1, 1], [0.9, 0.2, 0.5], c, 1), 2, 3, 60)
    for w in (1e-13, 1e-14, 1e-15, 3e-16, 1e-16, 1e-30, 1e-300):
        f_rows(f"two_rows_{w:g}",
               cell_means_shift([1, w, 1], [0, 5, 0.5], [[1, -1, 0], [0, 1, -1]], 1), 2, 3, 40)
    limit = cell_means_shift([1, 1], [0, 0.5], [[1, -1]], 1)
    f_rows("two_rows_limit", limit, 2, 3, 40)
    five = [[[1, -2, -3, -1, 5], [0, -1, 3, 2, -4], [-3, -1, 1, 0, 3], [1, 2, 2, 1, -6]],
            [[1, -1, 0, 0, 0], [1, 0, -1, 0, 0], [1, 0, 0, -1, 0], [1, 0, 0, 0, -1]],
            [[1, -1, 0, 0, 0], [0, 1, -1, 0, 0], [0, 0, 1, -1, 0], [0, 0, 0, 1, -1]]]
    for i, c in enumerate(five):
        f_rows(f"five_cells_{i + 1}",
               cell_means_shift([3, 1, 3, 3, 1e-10], [-0.797, 0.379, -0.493, -0.199, 0.041], c,
                                1), 4, 5, 60)
    # Items 3 and 5: responses in units far apart, A in Sigma's metric.
    eye3 = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
    c2 = [[1, -1, 0], [0, 1, -1]]
    b6 = [[0, 0, 0], [0.5, 300000, 0.20000000000000001], [0.20000000000000001, 800000,
                                                          0.10000000000000001]]
    s6 = [[1, 300000, 0.29999999999999999], [300000, 1000000000000, 300000],
          [0.29999999999999999, 300000, 1]]
    ev, a, b, r = eigenvalues(eye3, [1, 1, 1], b6, s6, c2, [[1, 0], [-1, 1], [0, -1]])
    multivariate("mixed_contrast", ev, a, b, r, 30)
    b3 = [[0, 0, 0], [0.5, 9000, 0.20000000000000001], [0.20000000000000001, 24000,
                                                        0.10000000000000001]]
    s3 = [[1, 9000, 0.29999999999999999], [9000, 900000000, 9000],
          [0.29999999999999999, 9000, 1]]
    ev, a, b, r = eigenvalues(eye3, [1, 1, 1], b3, s3, c2, [[1, 1, 0], [1, -1, 1], [1, 0, -1]])
    multivariate("mixed_full", ev, a, b, r, 30)
    e6 = 9.9999999999999995e-07
    ev, a, b, r = eigenvalues(eye3, [1, 1, 1], b6, s6, c2, [[1, 1, 0], [e6, -e6, e6], [1, 0, -1]])
    multivariate("new_units", ev, a, b, r, 30)
    x = [[0, 0, 0], [1, -0.4, -1], [1, 1, 1]]
    ev, a, b, r = eigenvalues(x, [0.5, 3, 1e-8],
                              [[-0.207, -0.796], [-0.242, -0.611], [-0.592, 0.202]],
                              [[0.821, 0.026], [0.026, 1.190]],
                              [[4, 1.2, 0], [-1, -1, -1]], [[1, 0], [0, 1]])
    multivariate("digits", ev, a, b, r, 25, alpha=0.1)
    # Item 4: Pillai's rows beside a huge mean.
    x5 = [[1 if i == j else 0 for j in range(5)] for i in range(5)]
    sig = [[5.8403357670527587, -0.5421256872781488, -0.092347386012581523],
           [-0.5421256872781488, 1.2558264617385448, -0.064680701289280024],
           [-0.092347386012581523, -0.064680701289280024, 2.9088849184187016]]
    helmert = [[-0.89442719099991586, 0.22360679774997896, 0.22360679774997896,
                0.22360679774997896, 0.22360679774997896],
               [0, -0.86602540378443871, 0.28867513459481292, 0.28867513459481292,
                0.28867513459481292],
               [0, 0, -0.81649658092772615, 0.40824829046386307, 0.40824829046386307],
               [0, 0, 0, -0.70710678118654746, 0.70710678118654746]]
    for huge in ("1e160", "1e200", "1e300"):
        means = [[float(huge), -0.76968542459563938, -0.12444698557078379],
                 [0.19178497040544049, 0.68344548995090271, -0.15216602204119026],
                 [-0.18793759918862546, -0.42155874937580196, 0.0082764477217637782],
                 [-0.61020547418675219, 0.48975187530448544, 0.21958520870498394],
                 [1, 0.40040931506026206, -0.13973087459335931]]
        ev, a, b, r = eigenvalues(x5, [2, 3, 3, 3, 4], means, sig, helmert, eye3)
        pillai(f"pillai_{huge}", ev, a, b, r, 13)


if __name__ == "__main__":
    main()
