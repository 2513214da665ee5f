#!/usr/bin/python3
"""Reference rows for random models in which one or two cells carry a weight
far below the others' (1e-16 down to the subnormal 5e-324), from the
model's theory alone, in exact arithmetic: every number is read as the
binary value the program is given (Fraction of each double), and for one
response (variance 1) the F test of C B = 0 has

    lambda = N d' M^-1 d,   d = C B,   M = C (X'WX)^-1 C',

W the weights divided by their sum, df1 the rows of C, df2 N - rank X.
The power is scipy's noncentral F (a t test of one row, two-tailed, has
the same power); the a priori N is the smallest N >= rank X + 2 whose power
reaches 0.8 (0 where none up to 1e9 does). Nothing here calls the program.

Two kinds of model:
  cells   X = I (3 to 5 cells), C integer rows of full row rank.
  design  X integer, q 2 to 4 predictors, q + 1 or q + 2 cells, of full
          column rank; the heavy cells alone may lack a direction that a
          light cell adds. C's rows are drawn from the heavy cells' row
          space (integer combinations of their rows) or at random, so that
          some are estimable without the light cells and some are not. Two
          cells are light, so that the heavy ones mostly lack a direction.

Rows whose lambda or power lie within 1e-6 of a tie of their third decimal
are drawn again, so that the shown digits are not a matter of rounding.

Run: cd verification/explorer_weights && /usr/bin/python3 random_designs.py > random_designs.tsv
"""
from fractions import Fraction as Fr
import random
import warnings

from scipy import stats

# scipy's noncentral F warns at 2 and 2 df (the first step of the a priori
# search) although its values there are right (checked against mpmath's
# series of the noncentral beta); the warning says nothing here.
warnings.filterwarnings('ignore', category=RuntimeWarning)

ALPHA, TARGET, N = 0.05, 0.8, 40
TINY = [1e-16, 1e-20, 1e-25, 1e-30, 1e-34, 1e-40, 1e-60, 1e-100, 1e-150, 1e-200,
        3e-250, 1e-300, 1e-305, 1e-310, 4e-320, 5e-324]


def inverse(m):
    n = len(m)
    a = [list(row) + [Fr(int(i == j)) for j in range(n)] for i, row in enumerate(m)]
    for col in range(n):
        piv = next((r for r in range(col, n) if a[r][col] != 0), None)
        if piv is None:
            return None
        a[col], a[piv] = a[piv], a[col]
        p = a[col][col]
        a[col] = [x / p for x in a[col]]
        for r in range(n):
            if r != col and a[r][col] != 0:
                f = a[r][col]
                a[r] = [x - f * y for x, y in zip(a[r], a[col])]
    return [row[n:] for row in a]


def rank(rows):
    m = [list(map(Fr, r)) for r in rows]
    rk, cols = 0, len(m[0]) if m else 0
    for col in range(cols):
        piv = next((r for r in range(rk, len(m)) if m[r][col] != 0), None)
        if piv is None:
            continue
        m[rk], m[piv] = m[piv], m[rk]
        for r in range(len(m)):
            if r != rk and m[r][col] != 0:
                f = m[r][col] / m[rk][col]
                m[r] = [x - f * y for x, y in zip(m[r], m[rk])]
        rk += 1
    return rk


def shift(x, w, c, means):
    """lambda / N exactly."""
    total = sum(Fr(v) for v in w)
    rel = [Fr(v) / total for v in w]
    q = len(x[0])
    xwx = [[sum(rel[i] * x[i][a] * x[i][b] for i in range(len(x))) for b in range(q)]
           for a in range(q)]
    g = inverse(xwx)
    d = [sum(Fr(r[j]) * Fr(means[j]) for j in range(q)) for r in c]
    m = [[sum(Fr(r1[a]) * g[a][b] * Fr(r2[b]) for a in range(q) for b in range(q)) for r2 in c]
         for r1 in c]
    mi = inverse(m)
    return sum(d[i] * mi[i][j] * d[j] for i in range(len(c)) for j in range(len(c)))


def power(df1, df2, lam):
    # scipy's noncentral F fails at some subnormal noncentralities (1e-323
    # gave 0 and -0.95); there the power is alpha to every digit, its slope
    # in lambda being below 1.
    if lam < 1e-200:
        return ALPHA
    return float(stats.ncf.sf(stats.f.isf(ALPHA, df1, df2), df1, df2, lam))


def a_priori(df1, r, per_n):
    if per_n * 1e9 < 1e-3:
        return 0
    lo = r + 2
    if power(df1, lo - r, per_n * lo) >= TARGET:
        return lo
    hi = lo
    while power(df1, hi - r, per_n * hi) < TARGET:
        lo, hi = hi, hi * 2
        if hi > 2e9:
            return 0
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if power(df1, mid - r, per_n * mid) >= TARGET:
            hi = mid
        else:
            lo = mid
    return hi


def near_tie(x):
    frac = (x * 1000) % 1
    return abs(frac - 0.5) < 1e-6


def draw(rng, kind, tiny):
    while True:
        if kind == 'cells':
            g = rng.randint(3, 5)
            q = g
            x = [[int(i == j) for j in range(q)] for i in range(g)]
        else:
            q = rng.randint(2, 4)
            g = q + rng.randint(1, 2)
            x = [[rng.randint(-1, 2) for _ in range(q)] for _ in range(g)]
            if rank(x) < q:
                continue
        w = [float(rng.randint(1, 4)) for _ in range(g)]
        # Two light cells of a design mostly leave the heavy ones short of
        # a direction; in the cell means model one or two.
        lights = 2 if kind == 'design' else rng.randint(1, 2 if g > 3 else 1)
        light = rng.sample(range(g), lights)
        for i in light:
            w[i] = tiny * rng.choice([1, 2, 3, 7])
        heavy = [x[i] for i in range(g) if i not in light]
        # X'WX must be invertible (the light cells may complete the rank).
        k = rng.randint(1, q - 1) if q > 1 else 1
        c = []
        while len(c) < k:
            if kind == 'design' and heavy and rng.random() < 0.6:
                row = [0] * q
                for h in heavy:
                    f = rng.randint(-2, 2)
                    row = [a + f * b for a, b in zip(row, h)]
            else:
                row = [rng.randint(-3, 3) for _ in range(q)]
            if any(row) and rank(c + [row]) == len(c) + 1:
                c.append(row)
        means = [round(rng.uniform(-1, 1), 3) for _ in range(q)]
        per_n = shift(x, w, c, means)
        lam = float(per_n * N)
        p = power(k, N - q, lam)
        if near_tie(lam) or near_tie(p):
            continue
        return g, q, x, w, c, means, float(per_n), lam, p, a_priori(k, q, float(per_n))


def main():
    rng = random.Random(20261212)
    print('# name\tkind\tg\tq\tk\tx\tweights\tmeans\tc\tlambda\tpower\tn')
    for kind in ('cells', 'design'):
        for i in range(80):
            tiny = TINY[i % len(TINY)]
            g, q, x, w, c, means, per_n, lam, p, n = draw(rng, kind, tiny)
            flat = lambda m: ','.join(repr(v) for row in m for v in row)
            print('\t'.join([f'{kind}_{i}', kind, str(g), str(q), str(len(c)), flat(x),
                             ','.join(repr(v) for v in w), ','.join(repr(v) for v in means),
                             flat(c), repr(lam), repr(p), str(n)]))


if __name__ == '__main__':
    main()
