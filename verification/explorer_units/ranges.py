#!/usr/bin/python3
"""Reference rows for the ends of the explorer's ranges: responses whose
units lie 1e100 to 1e300 apart (random models, A typed in whole
coefficients or in the responses' units, and rewritten as A T), and the
model files in models/ that sit at an end of a range (responses 1e300
apart, a mean of 9e199 σ beside ordinary ones, a design of 1e-300 or
1e100, a subnormal variance, a mean difference of 1e-200).

From the model's theory alone, as reference.py: every number is the
binary value the program is given (mpmath of each double), the linear
algebra in mpmath at 1000 digits (the products span 1e-600 to 1e600), the
noncentral F and t in scipy. For one observation, W the relative cell
frequencies, D = C B A, M = C (X'WX)^-1 C', H = D' M^-1 D:
- multivariate rows: the eigenvalues of (A' Sigma A)^-1 H, Wilks' U,
  Pillai's V, Hotelling-Lawley's T and their F approximations;
- univariate: eps and the uncorrected lambda from an orthonormal basis of
  A's span (reference.py's univariate_forms);
- a single contrast (one row of C or one column of A, the other of rank
  1): lambda = N tr(H) / (A' Sigma A).
A priori N: the smallest N from rank X + 2 whose power reaches 0.8.

Random models (`far_*`): 3 cells (X = I, weights 1 to 4), 3 responses,
Sigma = D R D with R a random correlation matrix (condition below 50) and
D the units, one response 10^(e/2) and another 10^(-e/2) (e = 100, 200,
300: units 1e100 to 1e300 apart), B = random means in [-1, 1] times the
units, C = `1 -1 0 / 0 1 -1`, A of 2 or 3 lines: whole coefficients in
-2..2, or coefficients in [-1, 1] divided by the units; `at` the same
lines times a random T (|det T| >= 0.5). The multivariate rows do not
change from A to A T, nor with the units: both are checked against one
row. Rows whose shown digits lie within 1e-6 of a tie are drawn again. A T is
rounded to doubles, so its rows are computed for it too (they agree with
A's to 1e-9).

Output: ranges.tsv, lines "case<TAB>key<TAB>value", read by
glm/explorer_units_test.cpp; a random model's matrices are keys too
(`w i`, `B i j`, `S i j`, `A r j`, `AT r j`, exact as repr of doubles).

Run: cd verification/explorer_units && /usr/bin/python3 ranges.py > ranges.tsv
"""
import math
import random

import mpmath as mp
from scipy import stats

from reference import TARGET, eigenvalues, f_power, matrix, model, multivariate

mp.mp.dps = 1000


def emit(case, key, value):
    if isinstance(value, float) and value == value and not math.isinf(value):
        print(f"{case}\t{key}\t{value!r}")
    else:
        print(f"{case}\t{key}\t{float(value):.12g}")


def eigenvalues_of(c, xwx_inv, b, sigma, a):
    m = c * xwx_inv * c.T
    d = c * b * a
    s = a.T * sigma * a
    h = d.T * mp.inverse(m) * d
    ev = mp.eig(mp.inverse(s) * h, left=False, right=False)
    return sorted((mp.re(e) for e in ev), reverse=True)


def near_tie(x):
    """Within 1e-6 of a tie of the third decimal."""
    scaled = abs(float(x)) * 1000
    return abs(scaled - math.floor(scaled) - 0.5) < 1e-3


def random_models():
    rng = random.Random(20261212)
    made = 0
    for e in (100, 200, 300):
        for k in range(20):
            while True:
                units = [1.0, 10.0 ** (e // 2), 10.0 ** (-(e // 2))]
                rng.shuffle(units)
                w = [float(rng.randint(1, 4)) for _ in range(3)]
                # R = L L' normalised, of condition below 50.
                while True:
                    l = [[rng.uniform(-1, 1) if j <= i else 0.0 for j in range(3)]
                         for i in range(3)]
                    for i in range(3):
                        l[i][i] = abs(l[i][i]) + 0.3
                    rr = matrix(l) * matrix(l).T
                    dd = [mp.sqrt(rr[i, i]) for i in range(3)]
                    r = [[float(rr[i, j] / (dd[i] * dd[j])) for j in range(3)] for i in range(3)]
                    evr = mp.eigsy(matrix(r))[0]
                    if max(evr) / min(evr) < 50:
                        break
                sigma = [[r[i][j] * units[i] * units[j] for j in range(3)] for i in range(3)]
                means = [[rng.uniform(-1, 1) * units[j] for j in range(3)] for _ in range(3)]
                m = rng.choice((2, 3))
                in_units = k % 2 == 1
                while True:
                    coef = [[rng.uniform(-1, 1) if in_units else float(rng.randint(-2, 2))
                             for _ in range(3)] for _ in range(m)]
                    cm = matrix(coef)
                    if mp.svd_r(cm, compute_uv=False)[m - 1] > 0.3:
                        break
                a = [[coef[i][j] / units[j] if in_units else coef[i][j] for j in range(3)]
                     for i in range(m)]
                while True:
                    t = [[rng.uniform(-2, 2) for _ in range(m)] for _ in range(m)]
                    if abs(mp.det(matrix(t))) >= 0.5:
                        break
                at = [[sum(t[kk][i] * a[kk][j] for kk in range(m)) for j in range(3)]
                      for i in range(m)]
                total = mp.fsum(mp.mpf(x) for x in w)
                xwx_inv = mp.diag([total / mp.mpf(x) for x in w])
                c = matrix([[1, -1, 0], [0, 1, -1]])
                n = 30
                ev = eigenvalues_of(c, xwx_inv, matrix(means), matrix(sigma), matrix(a).T)
                ev_t = eigenvalues_of(c, xwx_inv, matrix(means), matrix(sigma), matrix(at).T)
                rows = multivariate(ev, 2, m, n, 3, 0.05)
                rows_t = multivariate(ev_t, 2, m, n, 3, 0.05)
                shown = [x for row in rows.values() for x in row]
                if any(near_tie(x) for x in shown):
                    continue
                # A and A T (rounded to doubles) are one hypothesis to
                # rounding: their rows agree far below the shown digits.
                for row in rows:
                    assert abs(rows[row][0] - rows_t[row][0]) < 1e-9 * abs(rows[row][0])
                    assert abs(rows[row][1] - rows_t[row][1]) < 1e-9
                break
            name = f"far_{made}"
            made += 1
            emit(name, "apart", 10.0 ** e)
            emit(name, "m", m)
            for i in range(3):
                emit(name, f"w {i}", w[i])
                for j in range(3):
                    emit(name, f"B {i} {j}", means[i][j])
                    emit(name, f"S {i} {j}", sigma[i][j])
            for i in range(m):
                for j in range(3):
                    emit(name, f"A {i} {j}", a[i][j])
                    emit(name, f"AT {i} {j}", at[i][j])
            for row, (stat, power) in rows.items():
                emit(name, row + " statistic", float(stat))
                emit(name, row + " power", float(power))
            for row, (stat, power) in rows_t.items():
                emit(name, "AT " + row + " statistic", float(stat))
                emit(name, "AT " + row + " power", float(power))


def f_test(mod, n, alpha=0.05):
    """The F test of a C of several rows against one response contrast."""
    h = mod["D"].T * mp.inverse(mod["M"]) * mod["D"]
    s = mod["A"].T * mod["Sigma"] * mod["A"]
    lam = n * h[0, 0] / s[0, 0]
    df1, df2 = mod["C"].rows, n - mod["r"]
    return lam, f_power(df1, df2, float(lam), alpha)


def t_test(mod, n, alpha=0.05, two_tailed=True):
    h = mod["D"].T * mp.inverse(mod["M"]) * mod["D"]
    s = mod["A"].T * mod["Sigma"] * mod["A"]
    lam = n * h[0, 0] / s[0, 0]
    nu = n - mod["r"]
    delta = math.sqrt(float(lam))
    if two_tailed:
        crit = stats.t.isf(alpha / 2, nu)
        power = stats.nct.sf(crit, nu, delta) + stats.nct.cdf(-crit, nu, delta)
    else:
        power = stats.nct.sf(stats.t.isf(alpha, nu), nu, delta)
    return lam, power


def first_n(power_at, start, last=10 ** 9):
    """The smallest n >= start with power_at(n) >= TARGET, by doubling and
    halving (the power grows with n); 0 where none up to last does."""
    if power_at(start) >= TARGET:
        return start
    below, step = start, 1
    n = start + 1
    while not power_at(n) >= TARGET:
        below = n
        if n > last:
            return 0
        n += step
        step *= 2
    while n - below > 1:
        mid = (n + below) // 2
        if power_at(mid) >= TARGET:
            n = mid
        else:
            below = mid
    return n


def model_files():
    # Responses 1e300 apart, A = D^-1 (the hypothesis of A = I), N 56.
    mod = model("models/a-written-in-units-1e300-apart.gmm", "C1", "A1")
    rows = multivariate(eigenvalues(mod), mod["C"].rows, mod["A"].cols, 56, mod["r"], 0.05)
    for row, (stat, power) in rows.items():
        emit("units1e300", row + " statistic", float(stat))
        emit("units1e300", row + " power", float(power))

    # Whole coefficients over responses 1e50 apart, N 57, alpha 0.01.
    mod = model("models/whole-number-a-units-1e50-apart.gmm", "C1", "A1")
    rows = multivariate(eigenvalues(mod), mod["C"].rows, mod["A"].cols, 57, mod["r"], 0.01)
    for row, (stat, power) in rows.items():
        emit("whole1e50", row + " statistic", float(stat))
        emit("whole1e50", row + " power", float(power))

    # One mean of 9e199 sigma, N 75: V = 1 + the second root's share.
    mod = model("models/pillai-beside-one-mean-1e200.gmm", "C1", "A1")
    ev = eigenvalues(mod)
    rows = multivariate(ev, mod["C"].rows, mod["A"].cols, 75, mod["r"], 0.05)
    emit("pillai1e200", "second root", float(ev[1]))
    emit("pillai1e200", "Pillai OS1 statistic", float(rows["Pillai OS1"][0]))
    emit("pillai1e200", "Pillai OS1 power", float(rows["Pillai OS1"][1]))

    # X = 1e-300 I, weights 2, 1, 1e-20, B scaled back, N 60: C1 and C2 (t)
    # and the omnibus C3 (F of two rows).
    path = "models/design-scaled-1e-300-light-cell.gmm"
    for name in ("C1", "C2", "C3"):
        mod = model(path, name, "A1")
        lam, power = t_test(mod, 60) if mod["C"].rows == 1 else f_test(mod, 60)
        emit("design1e-300", name + " lambda", float(lam))
        emit("design1e-300", name + " power", float(power))

    # A subnormal variance, N 60.
    mod = model("models/sigma-variance-1e-310.gmm", "C1", "A1")
    lam, power = t_test(mod, 60)
    emit("variance1e-310", "lambda", float(lam))
    emit("variance1e-310", "power", float(power))

    # X = 1e100 I, C of 2e-300, two responses, N 50 and a priori.
    mod = model("models/design-1e100-contrast-1e-300-two-responses.gmm", "C1", "A1")
    lam, power = f_test(mod, 50)
    emit("design1e100", "lambda", float(lam))
    emit("design1e100", "power", float(power))
    emit("design1e100", "n", first_n(lambda k: f_test(mod, k)[1], mod["r"] + 1))

    # A mean difference of 1e-200 against sigma 1: an effect, too small for
    # any N up to 1e9 (lambda at 1e9 is below 1e-380).
    mod = model("models/mean-difference-1e-200.gmm", "C1", "A1")
    emit("difference1e-200", "log10 lambda per subject", float(mp.log10(t_test(mod, 1)[0])))


def main():
    print("# case\tkey\tvalue (verification/explorer_units/ranges.py)")
    model_files()
    random_models()


if __name__ == "__main__":
    main()
