#!/usr/bin/python3
"""Random models where A' Sigma A is ill-conditioned (responses in units
1e-8 to 1e8 apart, random integer response contrasts) and one mean carries
a huge effect (1e6 to 1e14 in the first response's units): the eigenvalues
of the hypothesis against A' Sigma A lie far apart, and Pillai's and Wilks'
rows rest on the small ones. For each model, at N 24 and alpha 0.05, the
rows Pillai OS1 (V, lambda, power) and Wilks OS (U, lambda, power) from
eigenvalues computed by mpmath at 60 digits on the exact binary inputs,
the powers by scipy (beyond a noncentrality of 1e9 by the share of
denominators small enough, P(chi2(df2) < (lambda + df1) df2 / (c df1)),
which the numerator's relative spread of 2e-5 leaves exact to the digits
kept). The program must show each row right or say that its digits are
lost; it never calls the program.

Each line: the matrices X, weights, B, Sigma, C (rows: contrasts) and A
(p x b, columns: contrasts), each as "rows cols values...", then
V, lambda, power of Pillai OS1 and U, lambda, power of Wilks OS.

Run: cd verification/explorer_rank && /usr/bin/python3 ill_conditioned.py > ill_conditioned.tsv
"""
import math
import random

import mpmath as mp
import numpy as np
from scipy import stats

mp.mp.dps = 60
N = 24
ALPHA = 0.05
MODELS = 60


def f_power(df1, df2, lam):
    c = stats.f.isf(ALPHA, df1, df2)
    if lam > 1e9:
        return stats.chi2.cdf((lam + df1) * df2 / (c * df1), df2)
    return stats.ncf.sf(c, df1, df2, lam)


def text(rows, cols, values):
    return f"{rows} {cols} " + " ".join(repr(float(v)) for v in values)


def main():
    np.seterr(all="ignore")
    rng = random.Random(20261212)
    print("# X\tweights\tB\tSigma\tC\tA\tPillai OS1: V, lambda, power\tWilks OS: U, lambda, power")
    made = 0
    while made < MODELS:
        g, p = rng.randint(3, 4), rng.randint(2, 4)
        b = p - 1
        units = [10 ** rng.uniform(-8, 8) for _ in range(p)]
        L = [[(rng.uniform(0.5, 2) if i == j else rng.uniform(-1, 1)) if j <= i else 0.0
              for j in range(p)] for i in range(p)]
        sigma = [sum(L[max(i, j)][k] * L[min(i, j)][k] for k in range(p)) *
                 units[max(i, j)] * units[min(i, j)] for i in range(p) for j in range(p)]
        means = [[rng.uniform(-2, 2) * units[j] for j in range(p)] for _ in range(g)]
        means[rng.randrange(g)][rng.randrange(p)] += 10 ** rng.uniform(6, 14) * units[0]
        weights = [float(rng.randint(1, 3)) for _ in range(g)]
        c = [[1.0 if j == i else -1.0 if j == i + 1 else 0.0 for j in range(g)]
             for i in range(g - 1)]
        a = [[float(rng.randint(-2, 2)) for _ in range(b)] for _ in range(p)]
        mpm = lambda rows: mp.matrix([[mp.mpf(x) for x in row] for row in rows])
        C, B, A = mpm(c), mpm(means), mpm(a)
        S = mp.matrix([[mp.mpf(sigma[i * p + j]) for j in range(p)] for i in range(p)])
        total = sum(weights)
        M = C * mp.diag([mp.mpf(total) / w for w in weights]) * C.T
        D = C * B * A
        H = D.T * mp.inverse(M) * D
        St = A.T * S * A
        try:
            Li = mp.inverse(mp.cholesky(St))
        except (ValueError, ZeroDivisionError):
            continue  # A' Sigma A singular: the rows show "?" anyway
        if mp.det(St) == 0:
            continue
        G = Li * H * Li.T
        ev = sorted(mp.eigsy((G + G.T) / 2, eigvals_only=True), reverse=True)
        aa, s = g - 1, min(g - 1, b)
        if s < 2:
            continue
        ev = [max(e, mp.mpf(0)) for e in ev[:s]]
        nu = N - g
        V = sum(e / (1 + e) for e in ev)
        lam_p = N * s * V / sum(1 / (1 + e) for e in ev)
        pillai = (V, lam_p, f_power(aa * b, s * (nu + s - b), float(lam_p)))
        gw = math.sqrt((aa * aa * b * b - 4) / (aa * aa + b * b - 5)) if aa * b >= 4 else 1.0
        U = mp.fprod([1 / (1 + e) for e in ev])
        lam_w = N * gw * (U ** (-1 / mp.mpf(gw)) - 1)
        df2 = gw * (nu - (b - aa + 1) / 2) - (aa * b - 2) / 2
        wilks = (U, lam_w, f_power(aa * b, df2, float(lam_w)))
        identity = [1.0 if i == j else 0.0 for i in range(g) for j in range(g)]
        fields = [text(g, g, identity), text(g, 1, weights),
                  text(g, p, [x for row in means for x in row]), text(p, p, sigma),
                  text(g - 1, g, [x for row in c for x in row]),
                  text(p, b, [x for row in a for x in row])]
        fields += [mp.nstr(x, 17) for x in pillai[:2]] + [repr(float(pillai[2]))]
        fields += [mp.nstr(x, 17) for x in wilks[:2]] + [repr(float(wilks[2]))]
        print("\t".join(fields))
        made += 1


if __name__ == "__main__":
    main()
