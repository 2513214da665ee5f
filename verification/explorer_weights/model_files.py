#!/usr/bin/python3
"""Reference rows for the model files in models/, whose cells carry weights
far apart (down to the subnormal 1e-310), from the model's theory alone, in
exact arithmetic: the files' numbers read as the binary values the program
is given (Fraction of each double). Nothing here calls the program.

For one observation (W the weights over their sum) the tests take
D = C B A, M = C (X'WX)^-1 C' and H = D' M^-1 D. With one response
contrast a: the F test (the t test for one row of C, whose two-tailed power
is the F power) of lambda = N tr(H) / (a' Sigma a), df a and N - rank X.
Where A has full rank p, the univariate rows ("Unc") take
lambda = N b tr(H) / tr(A' Sigma A) on an orthonormal basis of A's
columns, here tr(H0) / tr(Sigma) with H0 = (C B)' M^-1 (C B).
The a priori N is the smallest N whose power reaches 0.8 (0 where none up
to 1e9 does). A file of several writings of one hypothesis has the one
reference for each writing.

Keys of model_files.tsv (read by glm/explorer_weights_test.cpp): the file's
name (with "@" and the weight typed in place of its lightest cell's, down
to the smallest subnormal number 4.9406564584124654e-324), the contrast's
label, then lambda, power and n at the N given.

Run: cd verification/explorer_weights && /usr/bin/python3 model_files.py > model_files.tsv
"""
from fractions import Fraction as Fr
import warnings

from scipy import stats

# scipy's noncentral F warns at the smallest df a search starts from
# although its values there are right.
warnings.filterwarnings('ignore', category=RuntimeWarning)
ALPHA, TARGET = 0.05, 0.8


def blocks(path):
    lines = [l.rstrip('\r\n') for l in open(path, encoding='latin-1')]
    out, i = [], 0
    while i < len(lines):
        if lines[i].startswith(','):
            rows = int(lines[i + 1].split(',')[0])
            # The header line, then rows - 1 lines, each ending in a comma.
            body = [[c.strip() for c in l.split(',')][:-1] for l in lines[i + 3:i + 2 + rows]]
            out.append(body)
            i += 2 + rows
        else:
            i += 1
    return out


def read(path, light=None):
    """The file's matrices; `light` (typed, as 5e-324) in place of the
    weight of its lightest cell."""
    design, means, sigma, cblock, ablock = blocks(path)
    if light is not None:
        lightest = min((r for r in design if float(r[-1]) > 0), key=lambda r: float(r[-1]))
        lightest[-1] = light
    x = [[Fr(float(v)) for v in r[1:-1]] for r in design]
    w = [Fr(float(r[-1])) for r in design]
    b = [[Fr(float(v)) for v in r[1:]] for r in means]
    s = [[Fr(float(v)) for v in r[1:]] for r in sigma]

    def contrasts(rows):
        out, cur = [], None
        for r in rows:
            coef = r[4:]
            if r[1]:
                cur = (r[1], [])
                out.append(cur)
            if any(c != '' for c in coef) and cur is not None:
                cur[1].append([Fr(float(c)) for c in coef])
        return out

    return x, w, b, s, contrasts(cblock), contrasts(ablock)


def inverse(m):
    n = len(m)
    a = [list(row) + [Fr(int(i == j)) for j in range(n)] for i, row in enumerate(m)]
    for col in range(n):
        piv = next(r for r in range(col, n) if a[r][col] != 0)
        a[col], a[piv] = a[piv], a[col]
        p = a[col][col]
        a[col] = [v / p for v in a[col]]
        for r in range(n):
            if r != col and a[r][col] != 0:
                f = a[r][col]
                a[r] = [v - f * y for v, y in zip(a[r], a[col])]
    return [row[n:] for row in a]


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(len(b))) for j in range(len(b[0]))]
            for i in range(len(a))]


def t(a):
    return [list(r) for r in zip(*a)]


def h0(x, w, b, c):
    """(C B)' M^-1 (C B) for the cells with weight (X'WX of full rank)."""
    total = sum(w)
    keep = [i for i in range(len(w)) if w[i] > 0]
    q = len(x[0])
    xwx = [[sum(w[i] / total * x[i][a] * x[i][bb] for i in keep) for bb in range(q)]
           for a in range(q)]
    cb = mul(c, b)
    m = mul(mul(c, inverse(xwx)), t(c))
    return mul(mul(t(cb), inverse(m)), cb)


def power(df1, df2, lam):
    # scipy's noncentral F fails at a subnormal noncentrality (1e-323 gave
    # 0 and -0.95); there the power is alpha to every digit, its slope in
    # lambda being below 1.
    if lam < 1e-200:
        return ALPHA
    return float(stats.ncf.sf(stats.f.isf(ALPHA, df1, df2), df1, df2, lam))


def a_priori(df1, r, per_n):
    if per_n * 1e9 < 1e-3:
        return 0
    n = r + 2
    while power(df1, n - r, per_n * n) < TARGET:
        n += 1
    return n


def f_rows(name, label, per_n, k, r, n):
    lam = float(per_n * n)
    print(f'{name}\t{label}\tlambda\t{lam!r}')
    print(f'{name}\t{label}\tpower\t{power(k, n - r, lam)!r}')
    print(f'{name}\t{label}\tn\t{a_priori(k, r, float(per_n))}')


def main():
    print('# file\tcontrast\tkey\tvalue (verification/explorer_weights/model_files.py)')
    single = [('weights-2e-100-writing-%d' % i, 38) for i in range(5)]
    single += [('weight-2e-200-writing-%d' % i, 73) for i in range(5)]
    single = [(name, n, None) for name, n in single]
    single += [('interior-weight-1e-34-three-writings', 60, None)]
    # The light cell that completes X's rank at 1e-40 and far below, to the
    # smallest subnormal number.
    for light in (None, '1e-300', '4.9406564584124654e-324'):
        single += [('tiny-cell-completes-rank-1e-40', 60, light)]
    for name, n, light in single:
        x, w, b, s, cs, (a,) = read(f'models/{name}.gmm', light)
        if light is not None:
            name += '@' + light
        r = len(x[0])  # every file's weighted cells have full column rank
        av = [row[0] for row in a[1]]
        ab = [[v] for v in av]
        for label, c in cs:
            h = h0(x, w, mul(b, ab), c)
            var = mul(mul(t(ab), s), ab)[0][0]
            f_rows(name, label, h[0][0] / var, len(c), r, n)
    # Univariate rows of the subnormal weight at N 24: A of full rank.
    for light in (None, '4.9406564584124654e-324'):
        x, w, b, s, ((label, c),), _ = read('models/subnormal-weight.gmm', light)
        h = h0(x, w, b, c)
        p = len(s)
        lam = Fr(24) * p * sum(h[i][i] for i in range(p)) / sum(s[i][i] for i in range(p))
        name = 'subnormal-weight' + ('' if light is None else '@' + light)
        print(f'{name}\t{label}\tUnc lambda\t{float(lam)!r}')


main()
