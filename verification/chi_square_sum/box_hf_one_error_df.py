#!/usr/bin/python3
"""The power of the univariate "Box" and "H-F" rows at one and two error df
and a tiny alpha, with mpmath, for the model files named below (post hoc
at N 4 and N 5; the design has rank 3, so the error df nu is 1 and 2).

Each file has X = I over three cells, one row of C and A = I over three
responses. With w the weights over their sum, m = C W^-1 C', d = C B,
H = d' d / m, and psi_j, v_j the eigenvalues and eigenvectors of Sigma:
tr H^ = sum psi_j chi2(a, N (d v_j)^2 / (m psi_j)) with a = 1, and
tr E^ = sum psi_j chi2(nu). Both rows test F = (tr H^ / a) / (tr E^ / nu)
against the critical value c of F(a, nu) at alpha: "Box" by its
definition, "H-F" because the Huynh-Feldt estimate takes its lower limit
1/b here (at nu = 1 and 2, nu sum psi^2 < (sum psi)^2 for these psi, so
the formula's denominator is negative), which the explorer shows as
E(eps) 0.333. The power is P(tr E^ < nu tr H^ / (c a)).

tr H^ has noncentralities of 1e15 and more: its standard deviation is
below 1e-7 of its mean, and P is taken at its mean y = nu E[tr H^]/(c a);
the second-order term 1/2 G''(y) Var(nu tr H^ / (c a)) is computed and
printed as the bound of that step. G, the distribution function of
tr E^, comes from Ruben's series (1962, Annals of Mathematical Statistics
33, 542-570): with beta = min psi,
  G(y) = sum_k c_k P(chi2(nu b + 2k) < y / beta),
  c_0 = prod (beta/psi_j)^(nu/2), c_k = (1/k) sum_{i<k} g_{k-i} c_i,
  g_k = (nu/2) sum_j (1 - beta/psi_j)^k,
whose coefficients are positive and sum to 1; the sum stops where the
coefficients left hold less than 1e-40. The critical value is the root
of the regularized incomplete beta function at 60 digits.

Run: cd verification/chi_square_sum && /usr/bin/python3 box_hf_one_error_df.py > box_hf_one_error_df.tsv
"""
import os

import mpmath as mp

mp.mp.dps = 60
HERE = os.path.dirname(os.path.abspath(__file__))
FILES = (("box-hf-alpha-1e-14-one-error-df.gmm", "1e-14"),
         ("box-hf-alpha-1e-10-one-error-df.gmm", "1e-10"))


def blocks(path):
    """The five grids of a model file as rows of cell texts, headers dropped."""
    grids, rows = [], None
    for line in open(path, encoding="ascii").read().splitlines():
        cells = [c.strip() for c in line.split(",")]
        if len(cells) > 1 and cells[-1] == "":
            cells.pop()  # every row ends with a comma
        if cells[0] == ".":
            grids.append(rows)
            rows = None
        elif rows is None and len(cells) >= 2 and cells[0].isdigit():
            rows = []  # the counts line; the header row follows
        elif rows is not None:
            rows.append(cells)
    return [[r[1:] for r in g[1:]] for g in grids]


def num(text):
    """The double the program reads from the text, exactly."""
    return mp.mpf(float(text))


def f_upper_quantile(d1, d2, alpha):
    """x with P(F(d1, d2) > x) = alpha, by bisection in log x."""
    d1, d2 = mp.mpf(d1), mp.mpf(d2)
    upper = lambda x: mp.betainc(d2 / 2, d1 / 2, 0, d2 / (d2 + d1 * x), regularized=True)
    lo, hi = mp.mpf(0), mp.mpf(200)
    for _ in range(400):
        mid = (lo + hi) / 2
        if upper(mp.e ** mid) > alpha:
            lo = mid
        else:
            hi = mid
    return mp.e ** ((lo + hi) / 2)


def ruben_cdf(y, psi, nu):
    beta = min(psi)
    m = nu * len(psi)
    half = mp.mpf(nu) / 2
    coefficients = [mp.fprod([(beta / p) ** half for p in psi])]
    total = coefficients[0] * mp.gammainc(mp.mpf(m) / 2, 0, y / beta / 2, regularized=True)
    g = lambda k: half * mp.fsum((1 - beta / p) ** k for p in psi)
    k = 1
    while 1 - mp.fsum(coefficients) > mp.mpf(10) ** -40:
        coefficients.append(mp.fsum(g(k - i) * coefficients[i] for i in range(k)) / k)
        total += coefficients[k] * mp.gammainc(mp.mpf(m) / 2 + k, 0, y / beta / 2,
                                               regularized=True)
        k += 1
    return total


def main():
    print("# file\talpha\tN\trow\tE(eps)\tcrit df1\tcrit df2\tpower\tbound of taking tr H^ at its mean")
    for name, alpha_text in FILES:
        design, means, sigma, c_grid, a_grid = blocks(os.path.join(HERE, name))
        q = len(design)
        assert all(num(design[i][j]) == (1 if i == j else 0) for i in range(q) for j in range(q))
        weights = [num(r[q]) for r in design]
        weights = [x / mp.fsum(weights) for x in weights]
        B = [[num(x) for x in r] for r in means]
        S = mp.matrix([[num(x) for x in r] for r in sigma])
        C = [num(x) for x in c_grid[0][3:]]
        A = [[num(x) for x in r[3:]] for r in a_grid]
        p = len(A)
        assert all(A[i][j] == (1 if i == j else 0) for i in range(p) for j in range(p))
        m = mp.fsum(C[i] ** 2 / weights[i] for i in range(q))
        d = [mp.fsum(C[i] * B[i][j] for i in range(q)) for j in range(p)]
        psi, vectors = mp.eigsy(S)
        psi = [psi[j] for j in range(p)]
        sum1, sum2 = mp.fsum(psi), mp.fsum(x * x for x in psi)
        alpha = mp.mpf(alpha_text)
        a = 1
        for n in (4, 5):
            nu = n - q
            assert nu * sum2 < sum1 ** 2  # H-F at its lower limit 1/b
            shifts = [n * mp.fsum(d[k] * vectors[k, j] for k in range(p)) ** 2 / (m * psi[j])
                      for j in range(p)]
            mean_h = mp.fsum(psi[j] * (a + shifts[j]) for j in range(p))
            var_h = mp.fsum(psi[j] ** 2 * (2 * a + 4 * shifts[j]) for j in range(p))
            c = f_upper_quantile(a, nu, alpha)
            y = nu * mean_h / (c * a)
            power = ruben_cdf(y, psi, nu)
            second = mp.diff(lambda t: ruben_cdf(t, psi, nu), y, 2) * var_h * (nu / (c * a)) ** 2 / 2
            for row in ("Box", "H-F"):
                print("\t".join([name, alpha_text, str(n), row, "0.333", str(a), str(nu),
                                 mp.nstr(power, 15), mp.nstr(abs(second), 3)]))


if __name__ == "__main__":
    main()
