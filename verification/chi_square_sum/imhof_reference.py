#!/usr/bin/python3
"""P(sum_j w_j chi2(df_j, nc_j) > 0) at 30 digits, for the sums the
univariate rows of a non-spherical A'SigmaA invert: for each eigenvalue psi_j
a term psi_j chi2(a, nc_j) and a term -c a / nu psi_j chi2(nu).

Two routes, which must agree to 1e-20 before a row is written:
  - Imhof's inversion on the real axis, 1/2 + (1/pi) int_0^inf sin(theta(u)) /
    (u rho(u)) du, integrated with mpmath.quad between the zeros' spacing
    up to where the bound 1/(rho(U) m(U)) of the rest (m the growth of
    log rho in log u) is below 1e-28;
  - the Laplace inversion on the vertical line through s0 < 0 inside the
    strip of the moment generating function K,
    P(Q > 0) = 1 + (1/pi) int_0^inf Re[exp(K(s0 + i t)) / (s0 + i t)] dt,
    a different integrand (no sine of a phase, another path).

Usage: /usr/bin/python3 imhof_reference.py > imhof_reference.tsv
"""
import mpmath as mp

mp.mp.dps = 30

# (a, nu, critical value c, [(psi_j, nc_j)])
CASES = [
    (1, 959, 3.0, [(1.0, 6.0), (0.4, 2.5)]),
    (1, 959, 1.6, [(1.0, 6.0), (0.4, 2.5)]),
    (1, 959, 3.0, [(1.0, 40.0), (0.4, 25.0)]),
    (1, 100000, 3.0, [(2.5, 4.0), (1.0, 1.0)]),
    (2, 30, 2.1, [(1.0, 3.0), (0.5, 0.0), (0.2, 5.0)]),
    (3, 12, 2.9, [(1.0, 0.5), (0.1, 20.0)]),
    (1, 5000000, 3.84, [(1.0, 1.5), (0.3, 0.8)]),
    (4, 200, 1.3, [(1.0, 2.0), (0.7, 1.0), (0.2, 0.0), (0.05, 9.0)]),
]


def terms_of(a, nu, c, eig):
    terms = []
    for psi, nc in eig:
        terms.append((mp.mpf(psi), mp.mpf(a), mp.mpf(nc)))
        terms.append((-mp.mpf(c) * a / nu * mp.mpf(psi), mp.mpf(nu), mp.mpf(0)))
    return terms


def imhof(terms):
    def theta(u):
        return sum(df * mp.atan(w * u) + nc * w * u / (1 + (w * u) ** 2) for w, df, nc in terms) / 2

    def log_rho(u):
        return sum(df / 4 * mp.log1p((w * u) ** 2) + nc / 2 * (w * u) ** 2 / (1 + (w * u) ** 2)
                   for w, df, nc in terms)

    def slope(u):
        return sum(df / 2 * (w * u) ** 2 / (1 + (w * u) ** 2) for w, df, nc in terms)

    def f(u):
        if u == 0:
            return sum(w * (df + nc) for w, df, nc in terms) / 2
        return mp.sin(theta(u)) / u * mp.exp(-log_rho(u))

    upper = mp.mpf(1)
    while not (slope(upper) > 0 and log_rho(upper) + mp.log(slope(upper)) > 28 * mp.log(10)):
        upper *= 2
    # Breakpoints a fraction of the fastest period of the phase.
    rate = max(abs(sum(df * w for w, df, nc in terms)) / 2, mp.mpf(1) / 8)
    step = min(mp.pi / rate / 2, mp.mpf(1))
    n = int(mp.ceil(upper / step))
    points = [upper * k / n for k in range(n + 1)]
    value = mp.quad(f, points)
    return mp.mpf(1) / 2 + value / mp.pi


def laplace(terms):
    # K(s) = sum -df/2 log(1 - 2 w s) + nc w s / (1 - 2 w s), defined where
    # every 1 - 2 w s > 0; s0 halfway to the nearest negative pole.
    poles = [1 / (2 * w) for w, df, nc in terms if w < 0]

    def K(s):
        return sum(-df / 2 * mp.log(1 - 2 * w * s) + nc * w * s / (1 - 2 * w * s)
                   for w, df, nc in terms)

    def K1(s):
        return sum(df * w / (1 - 2 * w * s) + nc * w / (1 - 2 * w * s) ** 2
                   for w, df, nc in terms)

    # Where the mean is positive, the minimum of K on s < 0 keeps
    # exp(K) <= 1 on the line (no cancellation); else a point a fraction of
    # a standard deviation's reciprocal to the left of 0.
    variance = sum(2 * w * w * (df + 2 * nc) for w, df, nc in terms)
    if K1(0) > 0:
        lo, hi = max(poles), mp.mpf(0)
        for _ in range(200):
            mid = (lo + hi) / 2
            if K1(mid) > 0:
                hi = mid
            else:
                lo = mid
        s0 = (lo + hi) / 2
    else:
        s0 = max(-1 / (2 * mp.sqrt(variance)), max(poles) / 2)

    def g(t):
        s = mp.mpc(s0, t)
        return mp.re(mp.exp(K(s)) / s)

    # |exp(K)| falls like prod |1 - 2 w s|^(-df/2): integrate in pieces to
    # where the modulus bound of the rest is negligible.
    def modulus(t):
        s = mp.mpc(s0, t)
        return abs(mp.exp(K(s)) / s)

    upper = mp.mpf(1)
    while modulus(upper) * upper > mp.mpf(10) ** -28:
        upper *= 2
    total_df = sum(df for w, df, nc in terms)
    rate = max(abs(sum(df * w for w, df, nc in terms)) / 2, mp.mpf(1) / 8)
    step = min(mp.pi / rate / 2, mp.mpf(1))
    n = int(mp.ceil(upper / step))
    points = [upper * k / n for k in range(n + 1)]
    return 1 + mp.quad(g, points) / mp.pi


def main():
    print("# a\tnu\tc\tpsi;nc ...\tP(sum > 0)")
    for a, nu, c, eig in CASES:
        terms = terms_of(a, nu, c, eig)
        p1 = imhof(terms)
        p2 = laplace(terms)
        if abs(p1 - p2) > mp.mpf(10) ** -20:
            raise SystemExit("routes disagree: %s %s %s" % (eig, p1, p2))
        print("%d\t%s\t%s\t%s\t%s" % (a, nu, c, " ".join("%s;%s" % e for e in eig),
                                      mp.nstr(p1, 20)))


if __name__ == "__main__":
    main()
