"""Tetrachoric correlations of 2x2 tables of cell probabilities, in mpmath.

    /usr/bin/python3 reference.py > cases.tsv
    /usr/bin/python3 reference.py --near    (the last rows alone)

A table p11, p12 (row 1), p21, p22 (row 2) is the dichotomised standard
bivariate normal (X, Y) with correlation rho: X below h in row 1, Y below k
in column 1, h = Phi^-1(p11 + p12), k = Phi^-1(p11 + p21), and
p11 = P(X <= h, Y <= k; rho). rho is the root of that equation, found by
bisection on the first of two independent integrals of the bivariate normal
and checked with the second:

  Plackett:     P = Phi(h) Phi(k) + int_0^rho phi2(h, k; t) dt
  conditional:  P = int_-inf^h phi(x) Phi((k - rho x)/sqrt(1 - rho^2)) dx

both at 60 digits, so that the cancellation of the first for a tiny p11
costs nothing. The row is written only when the two integrals agree on the
cell p11 at the root to 1e-20 relative.

The cell probabilities are the decimal texts as typed; the tables hold tiny
cells (1e-12 to 1e-3) in each of the four positions beside cells of a
quarter and a half, ordinary tables, and tables with extreme margins (two
small cells in one row or column).

Tables whose off-diagonal cells lie far below the rounding of 1 (1e-30
beside 0.5) are solved for theta = arccos(rho) instead, by the conditional
integral at 50 digits; a symmetric one is checked against its closed form
theta = 2 pi p12. Their cells need not sum to 1: they are divided by their
sum, as the estimator divides counts. Where one discordant cell lies near
1e-8 and the other at 1e-30 or below, the thresholds differ by about 1e-7
and the root is sought at 100 digits.

Rows: p11, p12, p21, p22 (texts), rho (17 digits).
"""
import mpmath as mp

mp.mp.dps = 60


def phi2(h, k, t):
    s2 = 1 - t * t
    return mp.exp(-(h * h - 2 * t * h * k + k * k) / (2 * s2)) / (2 * mp.pi * mp.sqrt(s2))


def quantile(p):
    return mp.sqrt(2) * mp.erfinv(2 * p - 1)


def delta_gradient(p, rho, h_cells=(0, 1), k_cells=(0, 2)):
    """The gradient of r in the four cells p (p[0] the cell below both
    thresholds; h_cells and k_cells the two cells of the margins that fix h
    and k), at r = rho: that of the implicit equation
    Phi2(h(p), k(p); r) - p[0] / s = 0, s the sum of the cells,
    dr/dp_i = -(dG/dp_i) / phi2(h, k; rho)."""
    s = sum(p)
    mh = (p[h_cells[0]] + p[h_cells[1]]) / s
    mk = (p[k_cells[0]] + p[k_cells[1]]) / s
    h, k = quantile(mh), quantile(mk)
    c = mp.sqrt(1 - rho * rho)
    dh = mp.npdf(h) * mp.ncdf((k - rho * h) / c)   # dPhi2/dh
    dk = mp.npdf(k) * mp.ncdf((h - rho * k) / c)   # dPhi2/dk
    g = []
    for i in range(4):
        dmh = ((1 if i in h_cells else 0) - mh) / s
        dmk = ((1 if i in k_cells else 0) - mk) / s
        dq = ((1 if i == 0 else 0) - p[0] / s) / s
        dG = dh * dmh / mp.npdf(h) + dk * dmk / mp.npdf(k) - dq
        g.append(-dG / phi2(h, k, rho))
    return g


def plackett(h, k, rho):
    return mp.ncdf(h) * mp.ncdf(k) + mp.quad(lambda t: phi2(h, k, t), [0, rho])


def conditional(h, k, rho):
    s = mp.sqrt(1 - rho * rho)
    f = lambda x: mp.npdf(x) * mp.ncdf((k - rho * x) / s)
    # Break points where the integrand turns: at h, and where the argument
    # of Phi crosses zero, on the scale s of its steepness.
    points = {h}
    if rho != 0:
        centre = k / rho
        for w in (-30, -10, -3, -1, -0.3, 0, 0.3, 1, 3, 10, 30):
            x = centre + w * s / abs(rho)
            if x < h:
                points.add(x)
    for w in (0.01, 0.1, 0.3, 1, 3, 10):
        points.add(h - w * s)
        points.add(h - w)
    points = sorted(p for p in points if p <= h)
    return mp.quad(f, [-mp.inf] + points)


def tetrachoric(p11, p12, p21, p22):
    h = mp.sqrt(2) * mp.erfinv(2 * (p11 + p12) - 1)
    k = mp.sqrt(2) * mp.erfinv(2 * (p11 + p21) - 1)
    # P(rho) rises with rho: bisect on log P - log p11.
    lo, hi = mp.mpf(-1) + mp.mpf(10) ** -40, mp.mpf(1) - mp.mpf(10) ** -40
    for _ in range(120):
        mid = (lo + hi) / 2
        if plackett(h, k, mid) < p11:
            lo = mid
        else:
            hi = mid
    rho = (lo + hi) / 2
    a, b = plackett(h, k, rho), conditional(h, k, rho)
    agreement = abs(a - b) / p11
    if agreement > mp.mpf(10) ** -20:
        raise RuntimeError("integrals disagree: %s %s %s" % (rho, a, b))
    return rho


def tables():
    half, quarter = mp.mpf("0.5"), mp.mpf("0.25")
    for e in ("1e-12", "1e-10", "1e-9", "5e-9", "1e-8", "1e-7", "1e-6", "1e-5", "1e-4", "1e-3"):
        t = mp.mpf(e)
        rest = mp.nstr(half - t, 15, strip_zeros=True)
        yield (e, rest, "0.25", "0.25")
        yield (rest, e, "0.25", "0.25")
        yield ("0.25", "0.25", e, rest)
        yield ("0.25", "0.25", rest, e)
    for row in (("0.3", "0.2", "0.1", "0.4"), ("0.05", "0.15", "0.2", "0.6"),
                ("0.6", "0.05", "0.05", "0.3"), ("0.1", "0.3", "0.4", "0.2"),
                ("0.45", "0.05", "0.02", "0.48"), ("0.01", "0.09", "0.3", "0.6"),
                ("0.2", "0.3", "0.3", "0.2"), ("0.26", "0.24", "0.24", "0.26")):
        yield row
    # Extreme margins: two small cells in one row or column.
    for row in (("1e-8", "0.07", "5e-9", "0.929999985"), ("8e-7", "1e-5", "0.87", "0.1299892"),
                ("0.9", "1e-10", "0.0999999989", "1e-9"), ("1e-3", "0.17", "3e-5", "0.82897"),
                ("3e-7", "6e-7", "0.95", "0.0499991"), ("0.8799989", "0.12", "1e-6", "1e-7")):
        yield row


def discordant(h, k, theta):
    """P(X <= h, Y > k) at rho = cos(theta), by the conditional integral with
    s = sin(theta) taken from theta itself (1 - rho^2 would cancel)."""
    rho, s = mp.cos(theta), mp.sin(theta)
    f = lambda x: mp.npdf(x) * mp.ncdf((rho * x - k) / s)
    centre = k / rho
    points = sorted({p for p in [centre + w * s for w in (-40, -10, -3, -1, 0, 1, 3, 10)]
                     + [h - w * s for w in (0.1, 1, 10)] if p < h})
    return mp.quad(f, [-mp.inf] + points + [h])


def near_perfect(p11, p12, p21, p22):
    """A table whose off-diagonal cells lie far below the rounding of 1: rho
    = cos(theta), theta found by bisection on its logarithm, the cell p12 by
    the conditional integral (rho itself would round to 1 at any ordinary
    precision). A negative association is the column-swapped table negated."""
    if p11 * p22 < p12 * p21:
        return -near_perfect(p12, p11, p22, p21)
    if p12 > p21:
        # The transposed table has the same rho; its p12 is the cell that
        # vanishes as rho goes to 1 (the other tends to the margins'
        # difference).
        return near_perfect(p11, p21, p12, p22)
    total = p11 + p12 + p21 + p22
    p11, p12, p21, p22 = p11 / total, p12 / total, p21 / total, p22 / total
    h = mp.sqrt(2) * mp.erfinv(2 * (p11 + p12) - 1)
    k = mp.sqrt(2) * mp.erfinv(2 * (p11 + p21) - 1)
    lo, hi = mp.log(mp.mpf(10) ** -80), mp.log(mp.mpf(1))
    for _ in range(90):
        mid = (lo + hi) / 2
        if discordant(h, k, mp.exp(mid)) < p12:
            lo = mid
        else:
            hi = mid
    theta = mp.exp((lo + hi) / 2)
    if abs(discordant(h, k, theta) / p12 - 1) > mp.mpf(10) ** -18:
        raise RuntimeError("no root: %s" % theta)
    if p11 == p22 and p12 == p21:
        # Both thresholds at 0: theta = 2 pi p12 in closed form.
        assert abs(theta / (2 * mp.pi * p12) - 1) < mp.mpf(10) ** -18
    return mp.cos(theta)


def near_perfect_tables():
    yield ("0.5", "1e-30", "1e-30", "0.5")
    yield ("0.5", "1e-20", "1e-20", "0.5")
    yield ("1e-30", "0.5", "0.5", "1e-30")
    yield ("0.5", "1e-30", "2e-30", "0.5")
    yield ("0.3", "1e-25", "1e-25", "0.7")


def asymmetric_near_perfect_tables():
    """One discordant cell near 1e-8, the other 1e-30 or less: the margins
    differ by the larger, and rho lies within 1e-16 of 1."""
    yield ("0.07", "1e-8", "1e-30", "0.92999999")
    yield ("0.07", "1e-30", "1e-8", "0.92999999")
    yield ("1e-8", "0.07", "0.92999999", "1e-30")
    yield ("0.92999999", "1e-30", "1e-8", "0.07")
    yield ("0.5", "1e-8", "1e-60", "0.49999999")
    yield ("0.9", "3e-9", "1e-40", "0.099999997")
    yield ("0.3", "1e-7", "1e-100", "0.6999999")
    yield ("0.2", "5e-9", "1e-35", "0.799999995")
    yield ("0.5", "2e-8", "1e-300", "0.49999998")


def main(near_only=False):
    """All rows; only the near-perfect ones (to be appended) with --near."""
    if near_only:
        return print_near_perfect()
    print("# p11\tp12\tp21\tp22\trho")
    for row in tables():
        p = [mp.mpf(x) for x in row]
        assert abs(sum(p) - 1) < mp.mpf(10) ** -40, row
        rho = tetrachoric(*p)
        print("\t".join(row) + "\t" + mp.nstr(rho, 17))
    print_near_perfect()


def print_near_perfect():
    mp.mp.dps = 50
    for row in near_perfect_tables():
        rho = near_perfect(*[mp.mpf(x) for x in row])
        print("\t".join(row) + "\t" + mp.nstr(rho, 17))
    # Thresholds 1e-8 apart, checked on a cell of 1e-30 and below: 100
    # digits.
    mp.mp.dps = 100
    for row in asymmetric_near_perfect_tables():
        rho = near_perfect(*[mp.mpf(x) for x in row])
        print("\t".join(row) + "\t" + mp.nstr(rho, 17), flush=True)


if __name__ == "__main__":
    import sys
    main("--near" in sys.argv[1:])
