#!/usr/bin/python3
"""Reference rows for designs in which a cell of tiny weight sits beside
heavy ones and the numbers typed (X in decimals, C in whole numbers above
2^53, or a part of C far below its row) decide whether a row of C lies in
what the heavy cells estimate.

Each model file is read twice, in exact arithmetic: as the decimals typed
(Fraction of each text) and as the doubles the program reads (Fraction of
each double). For one response of variance s² the test of C B = 0 has

    lambda = N d' M^-1 d / s²,   d = C B,   M = C (X'WX)^-1 C',

W the weights (of the cells above 0) over their sum; the t test for one row
of C (power two-tailed), the F test for several; power from scipy's
noncentral t and F at alpha 0.05; the a priori N the smallest N >= rank X + 1
whose power reaches 0.8 (the power rises with N; 0: none up to 1e9). Where the two readings give different λ texts
(three decimals), the answer turns on digits below those typed: the program
must show the answer of the decimals or "?" with its note, never another
number. Nothing here calls the program.

Besides the six named model files, random designs: two or three predictors,
heavy cells typed in one decimal (0.9, 1.3, ...) with one of them an exact
multiple of another in decimals (which its double may not be), a light cell
of weight 1e-20 ... 1e-300 that completes the rank, C a whole-number
multiple of a heavy row (in the decimals typed) or not, written as
models/random_*.gmm; and 15 models of a part typed at 1e-31 to 1e-45 of its
row beside cells of weight 1e-60 to 1e-90 (models/tiny_part_*.gmm).

Run: cd verification/explorer_typed_digits && /usr/bin/python3 reference.py > typed_digits.tsv
"""
from fractions import Fraction as Fr
import os
import random
import sys
import warnings

from scipy import stats

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "explorer_weights"))
from random_designs import inverse  # noqa: E402  (exact, by Gauss-Jordan in fractions)

warnings.filterwarnings('ignore', category=RuntimeWarning)
HERE = os.path.dirname(os.path.abspath(__file__))
ALPHA, TARGET = 0.05, 0.8
NAMED = [("decimal-x-whole-c-beside-light-cell", 60),
         ("decimal-x-whole-c-light-1e-20-control", 60),
         ("whole-c-1e50-beside-light-cell", 60),
         ("whole-c-1-2-3-beside-light-cell-control", 60),
         ("typed-part-1e-32-beside-light-cells", 39),
         ("typed-part-3e-37-mean-4e36", 39)]


def read_gmm(path, typed):
    """X, weights, B (one response), the variance and C's used rows."""
    text = open(path, encoding="latin-1").read().replace("\r", "")
    blocks = [b for b in text.split("\n.\n") if b.strip()]
    number = (lambda t: Fr(t.strip())) if typed else (lambda t: Fr(float(t.strip())))

    def rows(block):
        lines = [l for l in block.split("\n") if l.strip()]
        return lines[2], [[c.strip() for c in l.split(",")] for l in lines[3:]]

    _, design = rows(blocks[0])
    x = [[number(c) for c in r[1:-2]] for r in design]
    w = [number(r[-2]) for r in design]
    b = [number(r[1]) for r in rows(blocks[1])[1]]
    header, sig = rows(blocks[2])
    s = number(sig[0][1])
    variance = s * s if header.startswith("SD") else s
    c = [[number(v) for v in r[4:-1]] for r in rows(blocks[3])[1] if r[2] == "1"]
    return x, w, b, variance, c


def lam_per_n(model):
    x, w, b, variance, c = model
    total = sum(w)
    cells = [i for i in range(len(x)) if w[i] > 0]
    q = len(x[0])
    xwx = [[sum(w[i] / total * x[i][j] * x[i][l] for i in cells) for l in range(q)] for j in range(q)]
    inv = inverse(xwx)
    m = [[sum(ci[j] * inv[j][l] * cl[l] for j in range(q) for l in range(q)) for cl in c] for ci in c]
    d = [sum(ci[j] * b[j] for j in range(q)) for ci in c]
    mi = inverse(m)
    return sum(d[i] * mi[i][j] * d[j] for i in range(len(c)) for j in range(len(c))) / variance


def power(k, df2, lam):
    if k == 1:
        crit = stats.t.ppf(1 - ALPHA / 2, df2)
        delta = lam ** 0.5
        return stats.nct.sf(crit, df2, delta) + stats.nct.cdf(-crit, df2, delta)
    crit = stats.f.ppf(1 - ALPHA, k, df2)
    return stats.ncf.sf(crit, k, df2, lam)


def a_priori(k, q, per_n):
    # 0: none up to 1e9 (the program's limit).
    if per_n <= 0 or (per_n * 10 ** 9 < 100 and power(k, 10 ** 9 - q, float(per_n * 10 ** 9)) < TARGET):
        return 0
    lo, hi = q, q + 1
    while power(k, hi - q, float(per_n * hi)) < TARGET:
        lo, hi = hi, hi * 2
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if power(k, mid - q, float(per_n * mid)) >= TARGET:
            hi = mid
        else:
            lo = mid
    return hi


def text3(x):
    return "%.3f" % x


def rows_for(name, n):
    path = os.path.join(HERE, "models", name + ".gmm")
    typed, read = read_gmm(path, True), read_gmm(path, False)
    k, q = len(typed[4]), len(typed[0][0])
    lt, lr = lam_per_n(typed) * n, lam_per_n(read) * n
    pt = power(k, n - q, float(lt))
    differs = text3(float(lt)) != text3(float(lr))
    return "\t".join([name, str(n), "t" if k == 1 else "F", repr(float(lt)), repr(pt),
                      str(a_priori(k, q, lam_per_n(typed))), repr(float(lr)), "1" if differs else "0"])


def write_gmm(path, x, w, b, c):
    q = len(x[0])
    out = [", ", "%d, %d, " % (len(x) + 1, q + 2),
           "cell\\pred,\t" + "".join("pred %d,\t" % (j + 1) for j in range(q)) + "ssize weight,\t"]
    for i, row in enumerate(x):
        out.append("cell %d,\t" % (i + 1) + "".join(v + ",\t" for v in row) + w[i] + ",\t")
    out += [".", "", ", ", "%d, 2, " % (q + 1), "pred\\var,\tY 1,\t"]
    out += ["pred %d,\t%s,\t" % (j + 1, b[j]) for j in range(q)]
    out += [".", "", ", ", "2, 2, ", "SD and corr,\tY 1,\t", "Y 1,\t1,\t", ".", "", ", ",
            "2, %d, " % (q + 4),
            "line,\tlabel,\tuse,\tnormalize,\t" + "".join("pred %d,\t" % (j + 1) for j in range(q)),
            "1,\tC1,\t1,\t0,\t" + "".join(v + ",\t" for v in c) + "", ".", "", ", ", "2, 5, ",
            "line,\tlabel,\tuse,\tnormalize,\tvar 1,\t", "1,\tA1,\t1,\t0,\t1,\t", ".", ""]
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(out) + "\r\n")


def random_model(rng, index):
    q = rng.choice([2, 3])
    tenths = lambda: rng.choice([v for v in range(-29, 30) if v % 10 != 0])
    heavy = []
    while len(heavy) < q - 1:
        row = [Fr(tenths(), 10) for _ in range(q)]
        heavy.append(row)
    factor = rng.choice([2, 3, 4, 5, 7])
    base = rng.randrange(q - 1)
    heavy.append([factor * v for v in heavy[base]])
    # The light cell: a unit row, which the heavy rows (rank q - 1) lack.
    one = rng.randrange(q)
    light = [Fr(int(j == one)) for j in range(q)]
    cells = heavy + [light]
    if inverse([[sum(r[j] * r[l] for r in cells) for l in range(q)] for j in range(q)]) is None:
        return None
    weights = [str(rng.randint(1, 4)) for _ in heavy] + [rng.choice(["1e-20", "1e-50", "1e-100", "1e-200", "1e-300"])]
    fmt = lambda v: ("%d" % v) if v.denominator == 1 else str(float(v))
    x = [[fmt(v) for v in r] for r in cells]
    b = ["%.1f" % (rng.randint(-9, 9) / 10) for _ in range(q)]
    kind = rng.random()
    if kind < 0.75:
        # A whole-number multiple of a heavy row, as typed in decimals.
        row, times = heavy[rng.randrange(len(heavy))], 10 * rng.choice([1, 2, 3])
        c = [times * v for v in row]
    elif kind < 0.85:
        c = [Fr(rng.randint(-5, 5)) for _ in range(q)]
    else:
        first, second = heavy[0], heavy[-1]
        c = [10 * (u + v) for u, v in zip(first, second)]
    if all(v == 0 for v in c):
        return None
    name = "random_%d" % index
    write_gmm(os.path.join(HERE, "models", name + ".gmm"), x, weights, b, [fmt(v) for v in c])
    return name


def tiny_part_model(rng, index):
    """The model of a part typed at 1e-32 of its row with that part drawn
    from 1e-31 to 1e-45 and the two light cells' weights from 1e-60 to
    1e-90: a typed part counts however small."""
    base = open(os.path.join(HERE, "models", "typed-part-1e-32-beside-light-cells.gmm"),
                encoding="latin-1").read()
    part = "%.16e" % (rng.uniform(1, 9) * 10 ** -rng.randint(31, 45))
    w = 10 ** -rng.randint(60, 90)
    text = (base.replace("1.0356522663979456e-32", part)
            .replace("1.247543938054839e-66", "%.16e" % (1.25 * w))
            .replace("2.4950878761096779e-66", "%.16e" % (2.5 * w)))
    name = "tiny_part_%d" % index
    with open(os.path.join(HERE, "models", name + ".gmm"), "w", newline="", encoding="latin-1") as f:
        f.write(text)
    return name


def main():
    print("# model\tN\ttest\tlambda (decimals)\tpower (decimals, two tails)\ta priori N (decimals)"
          "\tlambda (doubles)\tdiffers at three decimals")
    for name, n in NAMED:
        print(rows_for(name, n))
    rng = random.Random(20261212)
    made = 0
    while made < 40:
        name = random_model(rng, made)
        if name is not None:
            print(rows_for(name, 60))
            made += 1
    for index in range(15):
        print(rows_for(tiny_part_model(rng, index), 39))


if __name__ == "__main__":
    main()
