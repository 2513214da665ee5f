#!/usr/bin/python3
"""Reference rows for the model files in models/: responses whose units lie
far apart (1e50, 1e100 and 1e-100), a subnormal coefficient of a response
contrast, and A'ΣA of condition about 1e14. From the model's theory alone:
the files' numbers are read as the binary values the program is given
(mpmath of each double), the linear algebra in mpmath at 1000 digits, the
noncentral F and t in scipy, and the univariate power, a weighted sum of
chi-squares, by Imhof's (1961) inversion integrated in mpmath. Nothing here
calls the program.

For one observation (W the relative cell frequencies) the tests take
D = C B A, M = C (X'WX)^-1 C', H = D' M^-1 D:
- multivariate: the eigenvalues of (A' Sigma A)^-1 H, with Wilks' U,
  Pillai's V and Hotelling-Lawley's T and their F approximations;
- univariate: U an orthonormal basis of the space A's columns span (QR in
  mpmath), S = U' Sigma U with eigenvalues psi_j and eigenvectors v_j,
  H_U = U' H_full U; eps = (sum psi)^2 / (b sum psi^2), lambda = N b
  tr(H_U) / tr(S); the power of "Unc" (critical value of F(a b, nu b)) and
  "Box" (of F(a, nu)) is P(sum_j psi_j chi2(a, N v_j' H_U v_j / psi_j)
  - c a / nu sum_j psi_j chi2(nu) > 0);
- a response contrast of rank 1: the t test of lambda = N tr(H) / (a' Sigma a).

The statistic of hotelling-condition-1e14.gmm is computed twice: from the
doubles and from the decimal texts as typed; they differ by far more than
1e-6, so the inputs do not fix Wilks' U or Hotelling's T to the shown
digits and the program must say so (its rows show "?" with a note); the
small eigenvalues, and with them Pillai's V, agree to 15 digits.

Output: reference.tsv, lines "case<TAB>key<TAB>value", read by
glm/explorer_units_test.cpp.

Run: cd verification/explorer_units && /usr/bin/python3 reference.py > reference.tsv
"""
import math

import mpmath as mp
from scipy import stats

mp.mp.dps = 1000
ALPHA = 0.05
TARGET = 0.8


def read_gmm(path, exact_doubles=True):
    """The five blocks of a model file: X with weights, B, Sigma, and the
    contrasts of C and A as lists of (name, rows) of used lines."""
    text = open(path, encoding="latin-1").read().replace("\r", "")
    blocks = [b for b in text.split("\n.\n") if b.strip()]

    def number(t):
        t = t.strip()
        if not t:
            return None
        return mp.mpf(float(t)) if exact_doubles else mp.mpf(t)

    def rows(block):
        lines = [l for l in block.split("\n") if l.strip()]
        body = lines[3:]  # name line, size line, header line
        return [[c.strip() for c in l.split(",")] for l in body]

    design = rows(blocks[0])
    x = [[number(c) for c in r[1:-2]] for r in design]
    w = [number(r[-2]) for r in design]
    b = [[number(c) for c in r[1:-1]] for r in rows(blocks[1])]
    sigma = [[number(c) for c in r[1:-1]] for r in rows(blocks[2])]

    def contrasts(block):
        out = []
        for r in rows(block):
            coefficients = [number(c) for c in r[4:-1]]
            if any(c is None for c in coefficients) or r[2] != "1":
                continue
            if r[1] or not out:
                out.append((r[1], []))
            out[-1][1].append(coefficients)
        return out

    return x, w, b, sigma, contrasts(blocks[3]), contrasts(blocks[4])


def matrix(rows):
    return mp.matrix([[mp.mpf(v) for v in r] for r in rows])


def model(path, c_name, a_name, exact_doubles=True):
    x, w, b, sigma, cs, as_ = read_gmm(path, exact_doubles)
    c = matrix(dict(cs)[c_name])
    a = matrix(dict(as_)[a_name]).T  # responses x contrasts
    total = sum(w)
    xm = matrix(x)
    wm = mp.diag([v / total for v in w])
    m = c * mp.inverse(xm.T * wm * xm) * c.T
    d = c * matrix(b) * a
    return {"C": c, "A": a, "Sigma": matrix(sigma), "M": m, "D": d,
            "B": matrix(b), "r": xm.cols}


def eigenvalues(mod):
    s = mod["A"].T * mod["Sigma"] * mod["A"]
    h = mod["D"].T * mp.inverse(mod["M"]) * mod["D"]
    ev = mp.eig(mp.inverse(s) * h, left=False, right=False)
    return sorted((mp.re(e) for e in ev), reverse=True)


def f_power(df1, df2, lam, alpha=ALPHA):
    """Not a number where df2 is not positive; 1 beyond a noncentrality of
    1e10 (with these df, below 1 by less than any double there)."""
    if not df2 > 0:
        return math.nan
    if lam > 1e10:
        return 1.0
    return stats.ncf.sf(stats.f.isf(alpha, df1, df2), df1, df2, lam)


def multivariate(ev, a, b, n, r, alpha=ALPHA):
    """Wilks OS, Pillai OS1, Hotelling OS1: statistic and power at n."""
    s = min(a, b)
    nu = n - r
    ev = [ev[i] for i in range(s)]
    u = mp.fprod(1 / (1 + e) for e in ev)
    v = mp.fsum(e / (1 + e) for e in ev)
    t = mp.fsum(ev)
    g = 1.0 if a * b < 4 else math.sqrt((a * a * b * b - 4) / (a * a + b * b - 5))
    wilks_effect = float(u ** (-1 / mp.mpf(g)) - 1)
    wilks_df2 = g * (nu - (b - a + 1) / 2) - (a * b - 2) / 2
    out = {
        "Wilks OS": (u, f_power(a * b, wilks_df2, n * g * wilks_effect, alpha)),
        "Pillai OS1": (v, f_power(a * b, s * (nu + s - b), float(n * s * v / (s - v)), alpha)),
        "Hotelling OS1": (t, f_power(a * b, s * (nu - b - 1) + 2, float(n * t), alpha)),
    }
    return out


def imhof(terms):
    """P(sum w chi2(df, nc) > 0) by Imhof's inversion, weights relative to
    the largest; those below 1e-60 of it add nothing at these digits."""
    largest = max(abs(t[0]) for t in terms)
    terms = [(t[0] / largest, t[1], t[2]) for t in terms if abs(t[0]) > 1e-60 * largest]
    with mp.workdps(40):
        def theta(u):
            return mp.fsum(df * mp.atan(wt * u) + nc * wt * u / (1 + (wt * u) ** 2)
                           for wt, df, nc in terms) / 2

        def rho(u):
            return mp.fprod((1 + (wt * u) ** 2) ** (df / mp.mpf(4)) *
                            mp.exp(nc * (wt * u) ** 2 / (2 * (1 + (wt * u) ** 2)))
                            for wt, df, nc in terms)

        integral = mp.quad(lambda u: mp.sin(theta(u)) / (u * rho(u)),
                           [0, 0.5, 2, 8, 32, 128, mp.inf])
        return float(mp.mpf(0.5) + integral / mp.pi)


def univariate_forms(mod):
    """psi_j, the shifts v_j' H_U v_j / psi_j and eps on an orthonormal
    basis of A's span."""
    a = mod["A"]
    q, _ = mp.qr(a, mode="skinny")
    s = q.T * mod["Sigma"] * q
    h_full = mod["B"].T * mod["C"].T * mp.inverse(mod["M"]) * mod["C"] * mod["B"]
    hu = q.T * h_full * q
    psi, vectors = mp.eigsy(s)
    bdim = a.cols
    shifts = []
    for j in range(bdim):
        v = vectors[:, j]
        shifts.append((v.T * hu * v)[0] / psi[j])
    tr_s = mp.fsum(psi)
    tr_h = mp.fsum(hu[i, i] for i in range(bdim))
    eps = tr_s ** 2 / (bdim * mp.fsum(p ** 2 for p in psi))
    return [psi[j] for j in range(bdim)], shifts, eps, tr_h / tr_s


def univariate(mod, n, a, box):
    psi, shifts, eps, ratio = univariate_forms(mod)
    b = len(psi)
    nu = n - mod["r"]
    df1, df2 = (a, nu) if box else (a * b, nu * b)
    c = stats.f.isf(ALPHA, df1, df2)
    terms = []
    for p, sh in zip(psi, shifts):
        terms.append((p, a, n * sh))
        terms.append((-c * a / nu * p, nu, 0))
    lam = n * ratio if box else n * b * ratio
    return float(eps), float(lam), imhof(terms)


def first_n(power_at, start):
    n = start
    while not power_at(n) >= TARGET:
        n += 1
    return n


def emit(case, key, value):
    print(f"{case}\t{key}\t{float(value):.12g}")


def main():
    print("# case\tkey\tvalue (verification/explorer_units/reference.py)")
    for case, file, a_name in [("written", "a-written-in-units-1e50-apart", "A1"),
                               ("integer", "integer-a-units-1e50-apart", "A1"),
                               ("sd100_A1", "responses-sd-1e100-and-1e-100", "A1"),
                               ("sd100_A3", "responses-sd-1e100-and-1e-100", "A3"),
                               ("subnormal", "subnormal-a-coefficient", "Contrast 1")]:
        c_name = "Contrast 1" if case == "subnormal" else "C1"
        mod = model(f"models/{file}.gmm", c_name, a_name)
        a, b, r, n = mod["C"].rows, mod["A"].cols, mod["r"], 30
        eps, lam, unc = univariate(mod, n, a, False)
        _, box_lam, box = univariate(mod, n, a, True)
        emit(case, "eps", eps)
        emit(case, "Unc lambda", lam)
        emit(case, "Unc power", unc)
        emit(case, "Box lambda", box_lam)
        emit(case, "Box power", box)
        ev = eigenvalues(mod)
        for row, (stat, power) in multivariate(ev, a, b, n, r).items():
            emit(case, row + " statistic", stat)
            emit(case, row + " power", power)
        if case in ("written", "integer"):
            emit(case, "Unc n", first_n(lambda k: univariate(mod, k, a, False)[2], r + 2))
            emit(case, "Wilks OS n",
                 first_n(lambda k: multivariate(ev, a, b, k, r)["Wilks OS"][1], r + 2))

    # A response contrast of rank 1, 1e-100 and 1e100 on responses of
    # standard deviations 1e100 and 1e-100: the t test.
    mod = model("models/responses-sd-1e100-and-1e-100.gmm", "C1", "A2")
    h = mod["D"].T * mp.inverse(mod["M"]) * mod["D"]
    lam = 30 * h[0, 0] / (mod["A"].T * mod["Sigma"] * mod["A"])[0, 0]
    nu = 30 - mod["r"]
    emit("sd100_A2", "t lambda", lam)
    crit = stats.t.isf(ALPHA / 2, nu)
    delta = math.sqrt(float(lam))
    emit("sd100_A2", "t two-tailed power",
         stats.nct.sf(crit, nu, delta) + stats.nct.cdf(-crit, nu, delta))
    emit("sd100_A2", "t one-tailed power", stats.nct.sf(stats.t.isf(ALPHA, nu), nu, delta))

    # A'ΣA of condition about 1e14, N 52: from the doubles and from the
    # decimal texts.
    path = "models/hotelling-condition-1e14.gmm"
    doubles = model(path, "C1", "A1")
    typed = model(path, "C1", "A1", exact_doubles=False)
    ev = eigenvalues(doubles)
    ev_typed = eigenvalues(typed)
    a, b, r = doubles["C"].rows, doubles["A"].cols, doubles["r"]
    rows = multivariate(ev, a, b, 52, r)
    rows_typed = multivariate(ev_typed, a, b, 52, r)
    for row in ("Wilks OS", "Pillai OS1", "Hotelling OS1"):
        emit("condition", row + " statistic", rows[row][0])
        emit("condition", row + " power", rows[row][1])
        emit("condition", row + " fixed to", abs(rows_typed[row][0] / rows[row][0] - 1))
    emit("condition", "Wilks OS log fixed to",
         abs(mp.log(rows_typed["Wilks OS"][0]) - mp.log(rows["Wilks OS"][0])))


if __name__ == "__main__":
    main()
