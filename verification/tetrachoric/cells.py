"""The discordant cell P(X <= h, Y > k) of the standard bivariate normal with
correlation r, for h <= k, in mpmath, from a quarter down to 1e-141.

    /usr/bin/python3 cells.py > cells.tsv

The cell is the integral over y > k of phi(y) Phi((h - r y)/sqrt(1 - r^2)),
with break points on the scale of the integrand's steepness;
it is checked against P(X <= h) - P(X <= h, Y <= k) from Plackett's
integral in r (the cancellation costs nothing: both are computed with 50
digits more than the cell has leading zeros), and a row is written only when the two
agree to 1e-25 relative.

h, k and r are taken as the doubles that their texts read as, the arguments
the program sees: near r = 1 the cell moves with 1 - r, which the double
nearest to 0.999999 holds only to 1e-10.

Rows: h, k, r, cell (17 digits).
"""
import mpmath as mp


def conditional(h, k, r):
    s = mp.sqrt(1 - r * r)
    f = lambda y: mp.npdf(y) * mp.ncdf((h - r * y) / s)
    points = {k}
    for w in (0.001, 0.01, 0.03, 0.1, 0.3, 1, 3, 10):
        points.add(k + w * s * s)
        points.add(k + w * s)
        points.add(k + w)
    if r > 0 and h / r > k:
        for w in (-3, -1, -0.3, 0, 0.3, 1, 3):
            y = h / r + w * s / r
            if y > k:
                points.add(y)
    # Beyond k + 40 the integrand is below phi(k + 40), negligible beside
    # any cell that a double holds.
    return mp.quad(f, sorted(p for p in points if p < k + 40) + [k + 40], maxdegree=12)


def plackett(h, k, r):
    lower = mp.ncdf(h) * mp.ncdf(k) + mp.quad(
        lambda t: mp.exp(-(h * h - 2 * t * h * k + k * k) / (2 * (1 - t * t)))
        / (2 * mp.pi * mp.sqrt(1 - t * t)),
        [0] + sorted(r - w * (1 - r) for w in (300, 100, 30, 10, 3, 1, 0.3, 0.1) if r - w * (1 - r) > 0)
        + [r])
    return mp.ncdf(h) - lower


def main():
    print("# h\tk\tr\tcell")
    rows = [("0", "0.6744897501960817", r) for r in
            ("0", "0.5", "0.9", "0.95", "0.99", "0.9926624071289300", "0.995", "0.999")]
    rows += [("-1.5", "2", r) for r in ("0.3", "0.9", "0.99")]
    rows += [("1.2", "1.2", r) for r in ("0.9", "0.999", "0.999999")]
    rows += [("-2", "-1.9", r) for r in ("0.99", "0.9999")]
    rows += [("0.5", "3", "0.98"), ("-3", "-0.5", "0.995")]
    # Thresholds 7e-8 apart (margins 0.07 and 0.07000001): the integrand
    # climbs from 0 to its level within 1e-7 of the lower end of its range.
    rows += [("-1.4757910281791706", "-1.4757909537012175", r)
             for r in ("0.75", "0.99999999", "0.9999999999999999")]
    for texts in rows:
        h, k, r = (mp.mpf(float(t)) for t in texts)
        # A first look at the size of the cell, then both integrals with 50
        # digits more than it has leading zeros.
        mp.mp.dps = 30
        size = conditional(h, k, r)
        mp.mp.dps = 50 + int(-mp.log10(size))
        a = conditional(h, k, r)
        b = plackett(h, k, r)
        mp.mp.dps = 50
        if abs(a - b) > mp.mpf(10) ** -25 * a:
            raise RuntimeError("integrals disagree at %s: %s %s" % (texts, a, b))
        print("\t".join(texts) + "\t" + mp.nstr(a, 17))


if __name__ == "__main__":
    main()
