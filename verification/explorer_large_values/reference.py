#!/usr/bin/python3
"""Reference texts for the explorer's report of huge effects: every shown
digit of λ, f², η², the statistic ("val") and the critical value, from the
model's theory alone, in exact arithmetic where the value is rational.

Models are of cell means (X = I, 2 to 4 cells, whole weights), with means
of up to 1e13 against variances of 1 down to 1e-20, so that λ runs up
to 3e45. Every number is taken as the double the program reads from
its text (Fraction of the double). With W the weights over their sum,
M = C W^-1 C', D = C B A, S = A' Σ A and ν = N - rank X:

  one response contrast (b = 1): e = D' M^-1 D / S, the t test (one row of
      C) or the F test (df1 = rows of C): λ = N e, f² = λ/ν;
  one row of C and b >= 2 contrasts of the responses: s = 1, the single
      eigenvalue of S^-1 H (H = D' M^-1 D) is e = D S^-1 D' / M, and
      Wilks' g is 1: U = 1/(1+e), V = e/(1+e), T = e, their N-scaled forms
      with e N/ν, and each criterion's df2, effect and λ as the program's
      documentation gives them; the univariate rows take
      R = tr(H (A'A)^-1) / tr(S (A'A)^-1) (H and S on an orthonormal basis
      of A's span), λ = N b R ("Unc", "G-G", "H-F", df2 ν b) and N R
      ("Box", df2 ν), f² = λ/df2.

Critical values are mpmath's quantiles of the central t and F at 40
digits, at alpha 0.05 and, for three models of one error df, at 1e-6,
1e-10 and 1e-14. A value is written as the report writes it: three decimals below
1e6, from there ten significant digits, fixed point below 1e10 and
d.ddddddddde+NN above; ties half up. Lines whose value lies within 2e-12
(relative) of a rounding boundary of its shown digits are drawn again.

Run: cd verification/explorer_large_values && /usr/bin/python3 reference.py > large_values.tsv
"""
from decimal import Decimal, ROUND_HALF_UP, localcontext
from fractions import Fraction as Fr
import os
import random
import sys

import mpmath

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "explorer_weights"))
from random_designs import inverse  # noqa: E402  (exact, by Gauss-Jordan in fractions)

mpmath.mp.dps = 40


def mul(a, b):
    return [[sum(x * y for x, y in zip(row, col)) for col in zip(*b)] for row in a]


def tr(a):
    return [list(r) for r in zip(*a)]


def trace(a):
    return sum(a[i][i] for i in range(len(a)))


def decimal_of(x):
    with localcontext() as ctx:
        ctx.prec = 80
        if isinstance(x, Fr):
            return Decimal(x.numerator) / Decimal(x.denominator)
        return Decimal(mpmath.nstr(x, 60, min_fixed=-100, max_fixed=100))


def shown(x):
    """The report's text of a value, and whether it lies near a boundary."""
    d = decimal_of(x)
    with localcontext() as ctx:
        ctx.prec = 80
        if abs(d) < Decimal(10) ** 6:
            q = Decimal("0.001")
            text = str(d.quantize(q, rounding=ROUND_HALF_UP))
            frac = (abs(d) / q) % 1
        else:
            exponent = d.adjusted()
            # A unit that carries its exponent: Decimal(10) ** 1 is 10 with
            # exponent 0, to which quantize would round the units, and the
            # text below would round a second time.
            unit = Decimal(1).scaleb(exponent - 9)
            r = d.quantize(unit, rounding=ROUND_HALF_UP)
            if r.adjusted() != exponent:  # 9.9999999996e9 rounds to 1.000000000e10
                exponent += 1
                unit = Decimal(1).scaleb(exponent - 9)
                r = d.quantize(unit, rounding=ROUND_HALF_UP)
            frac = (abs(d) / unit) % 1
            if exponent < 10:
                text = format(r, "f")
            else:
                digits = format(r.scaleb(-exponent), ".9f")
                text = "%se%+03d" % (digits, exponent)
        step = q if abs(d) < Decimal(10) ** 6 else unit
        near = abs(frac - Decimal("0.5")) < Decimal("2e-12") * max(Decimal(1), abs(d) / step)
    return text, near


def quantile(cdf, p):
    """The x > 0 with cdf(x) = p, by bisection to 40 digits."""
    lo, hi = mpmath.mpf(0), mpmath.mpf(1)
    while cdf(hi) < p:
        hi *= 2
    for _ in range(200):
        mid = (lo + hi) / 2
        if cdf(mid) < p:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def f_quantile(df1, df2, p):
    df1, df2 = mpmath.mpf(df1), mpmath.mpf(df2)
    return quantile(lambda x: mpmath.betainc(df1 / 2, df2 / 2, 0, df1 * x / (df1 * x + df2),
                                             regularized=True), p)


def t_quantile(df, p):
    # P(T <= x) = 1 - I_{df/(df+x²)}(df/2, 1/2) / 2 for x > 0.
    df = mpmath.mpf(df)
    return quantile(lambda x: 1 - mpmath.betainc(df / 2, mpmath.mpf(1) / 2, 0, df / (df + x * x),
                                                 regularized=True) / 2, p)


def rows_of(model):
    """[(row, column, value)] for the model's tables."""
    q, p, k, b = model["q"], model["p"], model["k"], model["b"]
    w = [Fr(x) for x in model["weights"]]
    total = sum(w)
    w = [x / total for x in w]
    B = [[Fr(model["means"][i * p + j]) for j in range(p)] for i in range(q)]
    S = [[Fr(model["sigma"][i * p + j]) for j in range(p)] for i in range(p)]
    C = [[Fr(model["c"][i * q + j]) for j in range(q)] for i in range(k)]
    A = tr([[Fr(model["a"][i * p + j]) for j in range(p)] for i in range(b)])  # p x b
    N = Fr(model["n"])
    nu = N - q
    M = mul(mul(C, [[(1 / w[i] if i == j else Fr(0)) for j in range(q)] for i in range(q)]), tr(C))
    D = mul(mul(C, B), A)
    SS = mul(mul(tr(A), S), A)
    H = mul(mul(tr(D), inverse(M)), D)
    out = []
    alpha = mpmath.mpf(model.get("alpha", "0.05"))
    if b == 1:
        e = H[0][0] / SS[0][0]
        lam = N * e
        if k == 1:
            for tails, prob in (("one", 1 - alpha), ("two", 1 - alpha / 2)):
                row = "t test " + tails
                out += [(row, "λ", lam), (row, "f²", lam / nu), (row, "η²", lam / (lam + nu)),
                        (row, "crit t", t_quantile(int(nu), prob))]
        else:
            row = "F test"
            out += [(row, "λ", lam), (row, "f²", lam / nu), (row, "η²", lam / (lam + nu)),
                    (row, "crit F", f_quantile(k, int(nu), 1 - alpha))]
        return out
    assert k == 1
    e = mul(mul(D, inverse(SS)), tr(D))[0][0] / M[0][0]
    ata = inverse(mul(tr(A), A))
    R = trace(mul(H, ata)) / trace(mul(SS, ata))
    for row, lam, df2 in (("Unc", N * b * R, nu * b), ("G-G", N * b * R, nu * b),
                          ("H-F", N * b * R, nu * b), ("Box", N * R, nu)):
        out += [(row, "λ", lam), (row, "f²", lam / df2), (row, "η²", lam / (lam + df2))]
    out += [("Unc", "crit F", f_quantile(b, int(nu * b), 1 - alpha)),
            ("Box", "crit F", f_quantile(1, int(nu), 1 - alpha))]
    a, s = 1, 1
    eN = e * N / nu
    wilks_df2 = (nu - Fr(b - a + 1, 2)) - Fr(a * b - 2, 2)
    pillai_df2 = s * (nu + s - b)
    hl1_df2 = s * (nu - b - 1) + 2
    g2 = (nu * nu - (2 * b + 3) * nu + b * (b + 3)) / ((a + b + 1) * nu - (a + 2 * b + b * b - 1))
    hl2_df2 = 4 + (a * b + 2) * g2
    hl2 = lambda t: t / ((hl2_df2 - 2) / (nu - b - 1))
    table = [
        ("Wilks OS", 1 / (1 + e), e, N * e, wilks_df2),
        ("Wilks MP", 1 / (1 + eN), eN, wilks_df2 * eN, wilks_df2),
        ("Pillai OS1", e / (1 + e), e, N * e, pillai_df2),
        ("Pillai MP1", eN / (1 + eN), eN, pillai_df2 * eN, pillai_df2),
        ("Hotelling OS1", e, e, N * e, hl1_df2),
        ("Hotelling MP1", eN, eN, hl1_df2 * eN, hl1_df2),
        ("Hotelling OS2", e, hl2(e), N * e, hl2_df2),
        ("Hotelling MP2", eN, hl2(eN), hl2_df2 * hl2(eN), hl2_df2),
    ]
    for row, val, effect, lam, df2 in table:
        out += [(row, "val", val), (row, "λ", lam), (row, "f²", effect),
                (row, "η²", effect / (effect + 1)),
                (row, "crit F", f_quantile(a * b, mpmath.mpf(df2.numerator) / df2.denominator, 1 - alpha))]
    return out


def spd(p, rng):
    while True:
        L = [[rng.randint(-2, 2) if j < i else (rng.randint(1, 3) if i == j else 0) for j in range(p)]
             for i in range(p)]
        S = mul(L, tr(L))
        return [S[i][j] for i in range(p) for j in range(p)]


def independent(rows, n):
    m = [list(map(Fr, r)) for r in rows]
    g = mul(m, tr(m))
    return inverse(g) is not None


def random_model(rng, kind):
    q = rng.randint(2, 4)
    p = 1 if kind != "multi" else rng.randint(2, 3)
    k = 1 if kind != "F" else rng.randint(2, q - 1) if q > 2 else None
    if k is None:
        q, k = 3, 2
    b = 1 if kind != "multi" else rng.randint(2, p)
    scale = rng.choice([3, 5, 7, 9, 11, 13])
    sigma_scale = rng.choice([0, 0, 0, -10, -20])
    means = []
    for _ in range(q * p):
        digits = rng.randint(-999, 999)
        means.append("%de%d" % (digits, scale - 3) if digits else "0")
    base = spd(p, rng)
    sigma = [("%de%d" % (v, sigma_scale) if sigma_scale else str(v)) if v else "0" for v in base]
    while True:
        c = [rng.randint(-3, 3) for _ in range(k * q)]
        rows = [c[i * q:(i + 1) * q] for i in range(k)]
        if all(any(r) for r in rows) and independent(rows, q):
            break
    while True:
        a = [rng.randint(-2, 2) for _ in range(b * p)]
        lines = [a[i * p:(i + 1) * p] for i in range(b)]
        if all(any(r) for r in lines) and independent(lines, p):
            break
    return {"q": q, "p": p, "k": k, "b": b,
            "weights": [str(rng.randint(1, 5)) for _ in range(q)],
            "means": means, "sigma": sigma, "c": [str(x) for x in c], "a": [str(x) for x in a],
            "n": rng.randint(q + 6, 60)}


def named():
    """The two-cell models: two cells, C = [1 -1], N 20."""
    two = lambda mean, var: {"q": 2, "p": 1, "k": 1, "b": 1, "weights": ["1", "1"],
                             "means": ["0", mean], "sigma": [var], "c": ["1", "-1"], "a": ["1"],
                             "n": 20}
    named = [("mean_1e7", two("1e7", "1")), ("mean_1e7_variance_1e-20", two("1e7", "1e-20")),
             ("mean_1e4", two("1e4", "1"))]
    # Critical values at a tiny alpha (df 1: tan(pi (1/2 - q))), where 1 - alpha
    # in the doubles has lost the digits of alpha.
    for alpha in ("1e-6", "1e-10", "1e-14"):
        model = two("1e4", "1")
        model.update(n=3, alpha=alpha)
        named.append(("mean_1e4_alpha_" + alpha, model))
    return named


# The columns by names in plain ASCII.
COLUMN_KEYS = {"λ": "lambda", "f²": "f2", "η²": "eta2"}


def line(name, model):
    cells = []
    for row, column, value in rows_of(model):
        text, near = shown(value)
        if near:
            return None
        cells.append("%s|%s|%s" % (row, COLUMN_KEYS.get(column, column), text))
    numbers = lambda xs: ",".join(xs)
    return "\t".join([name, str(model["q"]), str(model["p"]), str(model["k"]), str(model["b"]),
                      numbers(model["weights"]), numbers(model["means"]), numbers(model["sigma"]),
                      numbers(model["c"]), numbers(model["a"]), str(model["n"]),
                      model.get("alpha", "0.05"), ";".join(cells)])


def main():
    print("# name\tq\tp\tk\tb\tweights\tmeans\tsigma\tc\ta\tn\talpha\trow|column|text;... "
          "(columns lambda, f2, eta2, val, crit t, crit F)")
    for name, model in named():
        print(line(name, model))
    rng = random.Random(20261212)
    for kind, count in (("t", 12), ("F", 8), ("multi", 20)):
        made = 0
        while made < count:
            text = line("%s_%d" % (kind, made), random_model(rng, kind))
            if text is not None:
                print(text)
                made += 1


if __name__ == "__main__":
    main()
