#!/usr/bin/python3
"""Reference rows for contrasts C whose coefficients lie far apart within a
row (a coefficient of 1e-9 ... 1e-15 beside ones of order 1) and whose rows
lie in any scale (rows multiplied by subnormal factors), from the model's
theory alone. Every number is read as the binary value the program is
given (Fraction or mpmath of each double). Nothing here calls the program.

One response, cell means (X = I): the F test of C B = 0 (the t test of one
row, whose two-tailed power is the F power) has

    lambda = N d' M^-1 d,   d = C B / sigma,   M = C (X'WX)^-1 C',

W the weights over their sum, in fractions (explorer_weights'
random_designs.py); the power from scipy's noncentral F; the a priori N the
smallest N >= rank X + 2 whose power reaches 0.8 (0 where none up to 1e9
does). Several responses (subnormal-c-rows): the univariate and Wilks rows
of explorer_units' reference.py (mpmath at 1000 digits, Imhof's inversion).

Random models (small_coefficients.tsv, read by
glm/explorer_coefficients_test.cpp), 3 to 5 cells, one or two rows of C of
whole coefficients on heavy cells (weights 1 to 4), one or two light cells
of weight 1e-5 ... 1e-300 that the contrast leaves untouched, and one
coefficient m 10^-e (e 9 ... 15) typed
  heavy  on a heavy cell the row leaves otherwise untouched, whose mean is
         large enough (1e8 ... 1e16) that the coefficient may matter;
  light  on a cell of weight 1e-5 ... 1e-40 that the row leaves otherwise
         untouched, where its variance may outweigh the rest.
Rows whose lambda or power lie within 1e-6 of a tie of their third decimal
are drawn again; an a priori N whose power, or that of N - 1, lies within
1e-7 of the target is written -1 (scipy's noncentral F at error df of
millions is good to about 1e-8, and the power there moves by that much
from one N to the next), and not compared.

Random designs (designs.tsv): X integer of full column rank, two light
cells of weight 1e-5 ... 1e-300, one row of C from the heavy cells' row
space with m 10^-e (e 9 ... 15) of its largest coefficient added to one
coefficient, the typed double; `added` is what that double adds, over the
row's sum of magnitudes (the program takes what lies within some 1e-14 of
it as its own rounding of 0); and 20 such designs whose light cells weigh
1e-5 ... 7e-5, within 2^20 of the others (close_*).

Two rows (two_rows.tsv): rows of C whose difference avoids the lightest
cell and carries a part of 2^-50 off what the heaviest cell estimates, on
a cell of weight 1e-100, and the same rows without it.

Model files (model_files.tsv, "file<TAB>key<TAB>value"): the issue's files
in models/ at their N; the rows of subnormal-c-rows.gmm are those of its
control multiplied by 1e-310, and both files are computed here as typed.

Run: cd verification/explorer_coefficients && /usr/bin/python3 reference.py
(writes two_rows.tsv, model_files.tsv, small_coefficients.tsv and designs.tsv)
"""
from fractions import Fraction as Fr
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'explorer_weights'))
sys.path.insert(0, os.path.join(HERE, '..', 'explorer_units'))

import random_designs as weights  # noqa: E402  (fractions)
import reference as units  # noqa: E402  (mpmath)

N = 40

# scipy's noncentral F aborts at noncentralities of some 1e9 (an integer
# conversion in its series); beyond 1e5, at 1 or 2 numerator and 2 or more
# error df, the power lies closer to 1 than the spacing of doubles (the
# numerator, about 1e5, stays below 19 times the mean of chi2(df2) / df2,
# the critical value at 2 error df, with a probability near e^-2600).
_power = weights.power


def power(df1, df2, lam):
    return 1.0 if lam > 1e5 and df2 >= 2 else _power(df1, df2, lam)


weights.power = power


def lambda_per_n(x, w, c, means, variance):
    return weights.shift(x, w, c, means) / Fr(variance)


def a_priori(df1, r, per_n):
    """The smallest N whose power reaches the target, from the first N with
    an error df (N = r + 1); 0 where none up to 2e9 does."""
    if power(df1, 1, per_n * (r + 1)) >= weights.TARGET:
        return r + 1
    return weights.a_priori(df1, r, per_n)


def near_tie(x):
    return weights.near_tie(x)


def draw_design(rng, close=False):
    """X integer of full column rank (q 2 to 4, q + 1 or q + 2 cells), two
    light cells, one row of C from the heavy cells' row space (whole
    multiples of their rows) with m 10^-e added to one coefficient."""
    while True:
        q = rng.randint(2, 4)
        g = q + rng.randint(1, 2)
        x = [[rng.randint(-1, 2) for _ in range(q)] for _ in range(g)]
        if weights.rank(x) < q:
            continue
        w = [float(rng.randint(1, 4)) for _ in range(g)]
        light = rng.sample(range(g), 2)
        for i in light:
            w[i] = 10.0 ** -rng.randint(5, 5 if close else 300) * rng.choice([1, 2, 3, 7])
        heavy = [x[i] for i in range(g) if i not in light]
        row = [0] * q
        for h in heavy:
            f = rng.randint(-2, 2)
            row = [a + f * b for a, b in zip(row, h)]
        if not any(row):
            continue
        e = rng.randint(9, 15)
        j = rng.randrange(q)
        row = [float(v) for v in row]
        typed = row[j] + rng.choice([-1, 1]) * round(rng.uniform(1, 9.9), 1) * 10.0 ** -e * \
            max(abs(v) for v in row)
        # What the typed double adds to the row of the heavy cells' span,
        # over the row's sum of magnitudes.
        added = abs(Fr(typed) - Fr(row[j])) / sum(abs(Fr(v)) for v in row)
        row[j] = typed
        c = [row]
        means = [round(rng.uniform(-1, 1), 3) for _ in range(q)]
        per_n = lambda_per_n(x, w, c, means, 1.0)
        lam = float(per_n * N)
        p = weights.power(1, N - q, lam)
        if lam > 1e5 or near_tie(lam) or near_tie(p):
            continue
        return g, q, x, w, means, c, lam, p, float(added)


def design_table(path):
    rng = random.Random(2026121217)
    with open(path, 'w') as out:
        out.write('# name\tg\tq\tx\tweights\tmeans\tc\tadded\tlambda\tpower\n')
        for i in range(60):
            g, q, x, w, means, c, lam, p, added = draw_design(rng)
            flat = lambda m: ','.join(repr(float(v)) for row in m for v in row)
            out.write('\t'.join([f'design_{i}', str(g), str(q), flat(x),
                                  ','.join(repr(v) for v in w),
                                  ','.join(repr(v) for v in means), flat(c), repr(added),
                                  repr(lam), repr(p)]) + '\n')
        # Weights within 2^20 of each other (light cells of 1e-5 ... 7e-5
        # beside 1 ... 4): no coefficient is cut, whatever its size.
        for i in range(20):
            g, q, x, w, means, c, lam, p, added = draw_design(rng, close=True)
            flat = lambda m: ','.join(repr(float(v)) for row in m for v in row)
            out.write('\t'.join([f'close_{i}', str(g), str(q), flat(x),
                                  ','.join(repr(v) for v in w),
                                  ','.join(repr(v) for v in means), flat(c), repr(added),
                                  repr(lam), repr(p)]) + '\n')


def draw(rng, kind):
    while True:
        g = rng.randint(3, 5)
        x = [[int(i == j) for j in range(g)] for i in range(g)]
        w = [float(rng.randint(1, 4)) for _ in range(g)]
        cells = list(range(g))
        rng.shuffle(cells)
        # The cell of the small coefficient, the untouched light cells, and
        # the heavy cells the rows are written on (two at least).
        small = cells[0]
        lights = cells[1:1 + rng.randint(1, 2 if g > 3 else 1)]
        heavy = [i for i in cells[1:] if i not in lights]
        if len(heavy) < 2:
            continue
        for i in lights:
            w[i] = 10.0 ** -rng.randint(5, 300) * rng.choice([1, 2, 3, 7])
        means = [round(rng.uniform(-1, 1), 3) for _ in range(g)]
        e = rng.randint(9, 15)
        coefficient = round(rng.uniform(1, 9.9), 1) * 10.0 ** -e
        if kind == 'light':
            w[small] = 10.0 ** -rng.randint(5, 40) * rng.choice([1, 3])
        else:
            means[small] = rng.choice([-1, 1]) * round(rng.uniform(1, 9.9), 2) * \
                10.0 ** (e + rng.randint(-2, 1))
        k = rng.randint(1, min(2, len(heavy) - 1))
        c = []
        while len(c) < k:
            row = [0] * g
            for i in heavy:
                row[i] = rng.randint(-3, 3)
            if any(row) and weights.rank(c + [row]) == len(c) + 1:
                c.append(row)
        c[0][small] = coefficient * rng.choice([-1, 1])
        variance = rng.choice([1.0, 0.5, 2.25])
        per_n = lambda_per_n(x, w, c, means, variance)
        lam = float(per_n * N)
        p = weights.power(k, N - g, lam)
        # lambda shown to three decimals: below 1e5 its doubles fix them.
        if lam > 1e5 or near_tie(lam) or near_tie(p):
            continue
        n = a_priori(k, g, float(per_n))
        # Where the power's step from N - 1 to N lies within scipy's own
        # error at such error df (some 1e-8 at 1e7 and more), the smallest N
        # is not settled here: -1, not compared.
        if n > 0 and min(abs(power(k, n - g, float(per_n * n)) - weights.TARGET),
                         abs(power(k, n - 1 - g, float(per_n * (n - 1))) - weights.TARGET)) < 1e-7:
            n = -1
        return g, k, x, w, means, c, variance, lam, p, n


def random_table(path):
    rng = random.Random(20261212117)
    with open(path, 'w') as out:
        out.write('# name\tkind\tg\tk\tweights\tmeans\tc\tvariance\tlambda\tpower\tn\n')
        for kind in ('heavy', 'light'):
            for i in range(60):
                g, k, x, w, means, c, variance, lam, p, n = draw(rng, kind)
                flat = ','.join(repr(float(v)) for row in c for v in row)
                out.write('\t'.join([f'{kind}_{i}', kind, str(g), str(k),
                                     ','.join(repr(v) for v in w),
                                     ','.join(repr(v) for v in means), flat, repr(variance),
                                     repr(lam), repr(p), str(n)]) + '\n')


def univariate_file(name, n):
    """lambda, power and the a priori N of the file's one contrast pair
    (one response, one row of C)."""
    x, w, b, sigma, cs, _ = units.read_gmm(os.path.join(HERE, 'models', name + '.gmm'))
    exact = lambda v: Fr(float(v))
    xf = [[exact(v) for v in r] for r in x]
    c = [[exact(v) for v in r] for r in cs[0][1]]
    per_n = weights.shift(xf, [exact(v) for v in w], c, [exact(r[0]) for r in b]) / \
        exact(sigma[0][0])
    r = len(xf[0])
    return {'lambda': float(per_n * n), 'power': weights.power(len(c), n - r, float(per_n * n)),
            'n': a_priori(len(c), r, float(per_n))}


def multivariate_file(name, n):
    mod = units.model(os.path.join(HERE, 'models', name + '.gmm'), 'C1', 'A1')
    a, b, r = mod['C'].rows, mod['A'].cols, mod['r']
    _, lam, unc = units.univariate(mod, n, a, False)
    ev = units.eigenvalues(mod)
    wilks = units.multivariate(ev, a, b, n, r)['Wilks OS']
    return {'Unc lambda': lam, 'Unc power': unc, 'Wilks OS statistic': float(wilks[0]),
            'Wilks OS power': wilks[1],
            'Unc n': units.first_n(lambda k: units.univariate(mod, k, a, False)[2], r + 2),
            'Wilks OS n': units.first_n(
                lambda k: units.multivariate(ev, a, b, k, r)['Wilks OS'][1], r + 2)}


def files_table(path):
    with open(path, 'w') as out:
        out.write('# file\tkey\tvalue (verification/explorer_coefficients/reference.py)\n')
        for name, n in [('small-coefficient-on-a-heavy-cell-beside-a-light-cell', 75),
                        ('small-coefficient-on-a-heavy-cell-control', 75),
                        ('small-coefficient-1e-13-heavy-cell', 73),
                        ('small-coefficient-on-the-light-cell', 73)]:
            for key, value in univariate_file(name, n).items():
                out.write(f'{name}\t{key}\t{value!r}\n')
        for name in ('subnormal-c-rows', 'subnormal-c-rows-control'):
            for key, value in multivariate_file(name, 32).items():
                out.write(f'{name}\t{key}\t{float(value)!r}\n')


def two_rows_table(path):
    """Two rows of C on X = [1 1 0; 0 1 1; 1 0 1], cells of weights 1,
    1e-100 and 1e-200 (the rows of X: h, m, l): r1 = h + l and
    r2 = 2 h + l + e m. Both weigh the light cell; their difference
    h + e m avoids it and has the part e m off what the heaviest cell
    estimates, e = 2^-50 (some 1e-16 of the row, within the rounding of the
    design's coordinates), or none (e = 0)."""
    x = [[1, 1, 0], [0, 1, 1], [1, 0, 1]]
    w = [1.0, 1e-100, 1e-200]
    means = [0.5, -0.3, 0.2]
    with open(path, 'w') as out:
        out.write('# name\tweights\tc\tlambda\tpower (N 40, one response of variance 1)\n')
        for name, e in (('part', 2.0 ** -50), ('none', 0.0)):
            c = [[2.0, 1.0, 1.0], [3.0, 2.0 + e, 1.0 + e]]
            lam = float(lambda_per_n(x, w, c, means, 1.0) * N)
            out.write('\t'.join([name, ','.join(repr(v) for v in w),
                                  ','.join(repr(v) for r in c for v in r), repr(lam),
                                  repr(power(2, N - 3, lam))]) + '\n')


if __name__ == '__main__':
    two_rows_table(os.path.join(HERE, 'two_rows.tsv'))
    files_table(os.path.join(HERE, 'model_files.tsv'))
    random_table(os.path.join(HERE, 'small_coefficients.tsv'))
    design_table(os.path.join(HERE, 'designs.tsv'))
