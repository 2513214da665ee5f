#!/usr/bin/python3
"""P(sum_j psi_j chi2(a, nc_j) - c a / nu sum_j psi_j chi2(nu) > 0), the sums
the univariate rows invert, for noncentralities from 1e6 to 1e12, at 30
digits with mpmath.

Two kinds of rows:
  - "bound": the critical value lies far below the mean. Chernoff's bound
    P(Q <= 0) <= min_{s<0} exp(K(s)), K the cumulant generating function,
    is computed at 30 digits and must be below 1e-20; the probability is
    then 1 to double precision and the row says 1.
  - "ncf": one eigenvalue, the noncentral F tail P(F(a, nu, lambda) > c)
    with c a multiple r of the numerator's mean (a + lambda) / a, so that
    the critical value lies near the mean, far above it or far below it.
    Computed by conditioning on the numerator Y ~ chi2(a, lambda):
    P = int f_Y(y) P(chi2(nu) < y nu / (c a)) dy, the density from the
    Bessel function I_{a/2-1}, over +-30 standard deviations of Y; two
    spacings of the quadrature's breakpoints must agree to 1e-20.

Usage: /usr/bin/python3 huge_noncentrality.py > huge_noncentrality.tsv
"""
import multiprocessing

import mpmath as mp

mp.mp.dps = 30

# A few points per decade, and the band 1e8 ... 5e8 that a fixed number of
# quadrature intervals once could not follow.
LAMBDAS = [m * 10.0 ** k for k in range(6, 12) for m in (1, 3)] + [1e12]
NCF_LAMBDAS = LAMBDAS

# (a, nu, c, [(psi_j, share of lambda)]): the effect along every direction,
# and the effect in the direction of least variance only.
BOUND_PATTERNS = [
    (1, 23, 3.2, [(1.0, 0.6), (0.4, 0.4)]),
    (2, 10, 4.1, [(1.0, 0.0), (0.2, 0.0), (0.01, 1.0)]),
]

NCF_A = 3
NCF_NU = [1, 4, 30]
NCF_RATIO = [0.02, 0.5, 1.0, 2.0, 20.0, 1e4]


def cgf(terms):
    def K(s):
        return sum(-df / 2 * mp.log(1 - 2 * w * s) + nc * w * s / (1 - 2 * w * s)
                   for w, df, nc in terms)

    def K1(s):
        return sum(df * w / (1 - 2 * w * s) + nc * w / (1 - 2 * w * s) ** 2
                   for w, df, nc in terms)
    return K, K1


def lower_tail_bound(terms):
    """min over s < 0 of exp(K(s)), for a sum of positive mean."""
    K, K1 = cgf(terms)
    assert K1(0) > 0
    lo = max(1 / (2 * w) for w, df, nc in terms if w < 0)
    hi = mp.mpf(0)
    for _ in range(300):
        mid = (lo + hi) / 2
        if K1(mid) > 0:
            hi = mid
        else:
            lo = mid
    return mp.exp(K(hi))


def ncf_tail(a, nu, lam, c, step):
    a, nu, lam, c = mp.mpf(a), mp.mpf(nu), mp.mpf(lam), mp.mpf(c)
    v = a / 2 - 1

    def density(y):
        return mp.exp(-(y + lam) / 2 + mp.log(y / lam) * v / 2) * mp.besseli(v, mp.sqrt(lam * y)) / 2

    def f(y):
        return density(y) * mp.gammainc(nu / 2, 0, y * nu / (2 * c * a), regularized=True)

    sd = 2 * mp.sqrt(lam + a / 2)
    points = [lam + a + k * sd for k in mp.arange(-30, 30 + step / 2, step)]
    return mp.quad(f, [p for p in points if p > 0])


def main():
    print("# a\tnu\tc\tpsi;nc ...\tP(sum > 0)\thow")
    for a, nu, c, eig in BOUND_PATTERNS:
        for lam in LAMBDAS:
            shifts = [(psi, share * lam) for psi, share in eig]
            terms = []
            for psi, nc in shifts:
                terms.append((mp.mpf(psi), mp.mpf(a), mp.mpf(nc)))
                terms.append((-mp.mpf(c) * a / nu * mp.mpf(psi), mp.mpf(nu), mp.mpf(0)))
            bound = lower_tail_bound(terms)
            if not bound < mp.mpf(10) ** -20:
                raise SystemExit("bound too weak: %s %s" % (eig, lam))
            print("%d\t%d\t%r\t%s\t1\tbound %s" % (a, nu, c, " ".join("%r;%r" % e for e in shifts),
                                                mp.nstr(bound, 3)))
    cases = [(nu, r, lam) for nu in NCF_NU for r in NCF_RATIO for lam in NCF_LAMBDAS]
    with multiprocessing.Pool(3) as pool:
        for line in pool.map(ncf_row, cases):
            print(line)


def ncf_row(case):
    nu, r, lam = case
    mp.mp.dps = 30
    c = r * (NCF_A + lam) / NCF_A
    p1 = ncf_tail(NCF_A, nu, lam, c, 2)
    p2 = ncf_tail(NCF_A, nu, lam, c, 1)
    if abs(p1 - p2) > mp.mpf(10) ** -20:
        raise SystemExit("spacings disagree: %s %s %s %s %s" % (nu, r, lam, p1, p2))
    return "%d\t%d\t%r\t%r;%r\t%s\tncf" % (NCF_A, nu, c, 1.0, lam, mp.nstr(p2, 20))


if __name__ == "__main__":
    main()
