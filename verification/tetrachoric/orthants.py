#!/usr/bin/python3
"""The lower orthant P(X <= h, Y <= k) of the standard bivariate normal with
correlation rho, in mpmath, where it is tiny: thresholds of margins from
1e-15 to 1/2 on either side, correlations from -0.999999 to 0.999999.

    /usr/bin/python3 orthants.py > orthants.tsv

Two independent integrals, both at 60 digits:

  conditional:  int_-inf^h phi(x) Phi((k - rho x)/sqrt(1 - rho^2)) dx
  Plackett:     Phi(h) Phi(k) + int_0^rho phi2(h, k; t) dt

the second from rho = -1 where rho < 0 (P(-k <= X <= h) there), each with
break points geometric towards the points where its integrand gathers; a
row is written only when the two agree to 1e-17 relative (both carry 60
digits, far more than the orthant has leading zeros), and only where the
orthant is one the doubles hold (above 1e-300).

h, k and rho are the doubles their texts read as (the arguments the
program sees): near rho = +-1 the orthant moves with 1 - |rho|, which the
double nearest to 0.999999 holds only to 1e-10.

Rows: h, k, rho, orthant (17 digits).
"""
import mpmath as mp

mp.mp.dps = 60


def exact(text):
    """The double a text reads as, exactly."""
    return mp.mpf(float(text))


def conditional(h, k, rho):
    s = mp.sqrt((1 - rho) * (1 + rho))
    f = lambda x: mp.npdf(x) * mp.ncdf((k - rho * x) / s)
    # The mass gathers below h, within a distance that shrinks with s and
    # with the argument of Phi: break points geometric in the distance to h
    # from 1e-9 to 16, and around the point where that argument crosses 0.
    points = {h - mp.mpf(10) ** (e / mp.mpf(8)) for e in range(-72, 10)}
    if rho != 0:
        centre = k / rho
        for w in (-40, -10, -3, -1, -0.3, 0, 0.3, 1, 3, 10, 40):
            points.add(centre + w * s / abs(rho))
    points = sorted(p for p in points if p < h)
    return mp.quad(f, [-mp.inf] + points + [h], maxdegree=10)


def phi2(h, k, t):
    s2 = (1 - t) * (1 + t)
    if s2 <= 0:
        return mp.mpf(0)  # the density's limit at t = -1 or 1 off the diagonal
    return mp.exp(-(h * h - 2 * t * h * k + k * k) / (2 * s2)) / (2 * mp.pi * mp.sqrt(s2))


def plackett(h, k, rho):
    def breaks(a, b):
        # Geometric towards both ends: the density of t crowds at the end
        # of a range near +-1, or at rho where its exponent is largest.
        gap = b - a
        pts = set()
        for e in range(1, 97):
            step = gap * mp.mpf(10) ** (-e / mp.mpf(8))
            pts.add(a + step)
            pts.add(b - step)
        return [a] + sorted(p for p in pts if a < p < b) + [b]
    if rho >= 0:
        return mp.ncdf(h) * mp.ncdf(k) + mp.quad(lambda t: phi2(h, k, t), breaks(mp.mpf(0), rho),
                                                 maxdegree=10)
    overlap = max(mp.mpf(0), mp.ncdf(h) - mp.ncdf(-k))
    return overlap + mp.quad(lambda t: phi2(h, k, t), breaks(mp.mpf(-1), rho), maxdegree=10)


def threshold(p):
    """Phi^-1(1 - p) to 17 digits, from the smaller side."""
    p = mp.mpf(p)
    return -mp.sqrt(2) * mp.erfinv(2 * p - 1)


def rows():
    margins = ("1e-15", "1e-12", "1e-6", "0.0275", "0.147", "0.225", "0.5")
    thresholds = sorted({mp.nstr(threshold(m), 17) for m in margins}
                        | {mp.nstr(-threshold(m), 17) for m in margins})
    rhos = ("-0.999999", "-0.9999", "-0.99", "-0.7", "-0.2", "0.3", "0.8", "0.999", "0.999999")
    picks = [(thresholds[i], thresholds[j]) for i in range(len(thresholds))
             for j in range(i, len(thresholds)) if (i * 7 + j * 3) % 4 == 0]
    for h, k in picks:
        for r in rhos:
            yield h, k, r


def main():
    print("# h\tk\trho\torthant")
    for h, k, r in rows():
        a = conditional(exact(h), exact(k), exact(r))
        if a < mp.mpf(10) ** -300:
            continue  # below what the doubles hold
        b = plackett(exact(h), exact(k), exact(r))
        if abs(a - b) > mp.mpf(10) ** -17 * abs(a):
            raise SystemExit("disagree %s %s %s: %s %s" % (h, k, r, mp.nstr(a, 25), mp.nstr(b, 25)))
        print("%s\t%s\t%s\t%s" % (h, k, r, mp.nstr(a, 17)), flush=True)


if __name__ == "__main__":
    main()
