#!/usr/bin/python3
"""Sensitivity of the two z tests of dependent correlations at the end of
the side it searches: the H1 correlation (rho_ac of the common-index test,
rho_cd of the other) runs from rho_ab to +-0.999999 or, nearer, to where the
correlation matrix stops being positive semi-definite.

    /usr/bin/python3 dep_corr_side_end.py > dep_corr_side_end.tsv

Independent of the program: the end of a valid matrix is the root of its
determinant, which is a quadratic in the one free entry (its three values at
-1/2, 0, 1/2 give the quadratic; mpmath at 40 digits), with the other
principal minors checked positive there; for the common index it is also
rho_ab rho_bc +- sqrt((1 - rho_ab^2)(1 - rho_bc^2)). The power is the normal
model of the two Fisher z values (Steiger's covariance), written anew here;
the largest power on the side is a scan of 4,000 points from next to rho_ab
to the end, refined by golden sections around the best, and the points
10^-4 to 10^-13 of the side from rho_ab. "at most" is that
power rounded up to six significant digits.

Columns: case, test (306 common index, 307 no common index), the inputs,
the end of the side, the power there, the largest power on the side and
where, and the "at most" text.
"""

import mpmath as mp

mp.mp.dps = 40
MARGIN = mp.mpf("0.999999")


def cov_ci(ab, bc, ac):
    s = 1 - ab * ab - ac * ac
    return (bc * s - ab * ac * (s - bc * bc) / 2) / ((1 - ab * ab) * (1 - ac * ac))


def cov_nci(r, cd):
    ab, ac, ad, bc, bd = r["ab"], r["ac"], r["ad"], r["bc"], r["bd"]
    total = ((ac - ab * bc) * (bd - bc * cd) + (ad - ac * cd) * (bc - ab * ac) +
             (ac - ad * cd) * (bd - ab * ad) + (ad - ab * bd) * (bc - bd * cd))
    return total / 2 / ((1 - ab * ab) * (1 - cd * cd))


def power(cov, ab, e, alpha, n, tails):
    c0, c1 = cov(ab), cov(e)
    se0 = mp.sqrt((2 - 2 * c0) / (n - 3))
    se1 = mp.sqrt((2 - 2 * c1) / (n - 3))
    m = (mp.atanh(e) - mp.atanh(ab)) / se0
    s = se1 / se0
    if tails == 1:
        if e > ab:
            return 1 - mp.ncdf((mp.sqrt(2) * mp.erfinv(1 - 2 * alpha) - m) / s)
        return mp.ncdf((-mp.sqrt(2) * mp.erfinv(1 - 2 * alpha) - m) / s)
    z = mp.sqrt(2) * mp.erfinv(1 - alpha)
    return 1 - (mp.ncdf((z - m) / s) - mp.ncdf((-z - m) / s))


def matrix_ci(ab, bc, ac):
    return mp.matrix([[1, ab, ac], [ab, 1, bc], [ac, bc, 1]])


def matrix_nci(r, cd):
    ab, ac, ad, bc, bd = r["ab"], r["ac"], r["ad"], r["bc"], r["bd"]
    return mp.matrix([[1, ab, ac, ad], [ab, 1, bc, bd], [ac, bc, 1, cd], [ad, bd, cd, 1]])


def end_of_side(matrix, ab, up):
    """The determinant's root on the side of rho_ab, or +-0.999999."""
    d = [mp.det(matrix(x)) for x in (mp.mpf(-0.5), mp.mpf(0), mp.mpf(0.5))]
    a = 2 * (d[0] - 2 * d[1] + d[2])  # d(x) = a x^2 + b x + c
    b = d[2] - d[0]
    c = d[1]
    disc = mp.sqrt(b * b - 4 * a * c)
    roots = sorted([(-b - disc) / (2 * a), (-b + disc) / (2 * a)])
    far = MARGIN if up else -MARGIN
    root = roots[1] if up else roots[0]
    assert (root >= ab) if up else (root <= ab)
    end = min(root, far) if up else max(root, far)
    # The other principal minors stay positive: the whole interval is valid.
    m = matrix(end)
    for k in range(1, m.rows):
        assert mp.det(m[0:k, 0:k]) > 0
    return end


def largest(f, none, end):
    n = 4000
    xs = [none + (end - none) * mp.mpf(i) / n for i in range(1, n + 1)]
    ps = [f(x) for x in xs]
    i = max(range(n), key=lambda k: ps[k])
    lo = xs[i - 1] if i > 0 else none + (end - none) * mp.mpf("1e-9")
    hi = xs[i + 1] if i + 1 < n else end
    best, at = ps[i], xs[i]
    g = (3 - mp.sqrt(5)) / 2
    a, b = lo, hi
    for _ in range(200):
        x1, x2 = a + g * (b - a), b - g * (b - a)
        if f(x1) > f(x2):
            b = x2
        else:
            a = x1
    # Next to rho_ab, closer than any grid's step: where the power falls
    # away from no difference, its largest value lies there.
    near = [none + (end - none) * mp.mpf(10) ** -k for k in range(4, 14)]
    for x in [a, b, end] + near:
        p = f(x)
        if p > best:
            best, at = p, x
    return best, at


def at_most(p):
    e = int(mp.floor(mp.log10(p)))
    scale = mp.mpf(10) ** (5 - e)
    return mp.nstr(mp.ceil(p * scale) / scale, 6, strip_zeros=True)


CASES = [
    # name, test, correlations, side up?, alpha, N, tails
    ("ci two tails down ab 0.9 bc 0.9 N 10", 306,
     {"ab": "0.9", "bc": "0.9"}, False, "0.05", 10, 2),
    ("ci one tail down ab -0.0505 bc 0.7416 N 6", 306,
     {"ab": "-0.0505", "bc": "0.7416"}, False, "0.01086", 6, 1),
    ("nci one tail up ab -0.006029 ac 0.59 ad -0.6642 bc 0.3293 bd 0.1982 N 51", 307,
     {"ab": "-0.006029", "ac": "0.59", "ad": "-0.6642", "bc": "0.3293", "bd": "0.1982"},
     True, "0.04301", 51, 1),
    # The power falls away from rho_ab (the H1 standard error below the H0
    # one): its largest value is alpha, next to no difference.
    ("nci two tails up ab -0.05813 ac 0.1331 ad -0.8441 bc 0.2238 bd 0.485 N 5", 307,
     {"ab": "-0.05813", "ac": "0.1331", "ad": "-0.8441", "bc": "0.2238", "bd": "0.485"},
     True, "0.0122", 5, 2),
]


def main():
    print("case\ttest\tinputs\tend\tpower at end\tlargest\tat\tat most")
    for name, test, given, up, alpha, n, tails in CASES:
        r = {k: mp.mpf(v) for k, v in given.items()}
        ab = r["ab"]
        if test == 306:
            matrix = lambda x: matrix_ci(ab, r["bc"], x)
            cov = lambda x: cov_ci(ab, r["bc"], x)
            closed = ab * r["bc"] + (1 if up else -1) * mp.sqrt((1 - ab ** 2) * (1 - r["bc"] ** 2))
        else:
            matrix = lambda x: matrix_nci(r, x)
            cov = lambda x: cov_nci(r, x)
            closed = None
        end = end_of_side(matrix, ab, up)
        if closed is not None:
            assert abs(closed - end) < mp.mpf("1e-30") or abs(end) == MARGIN
        f = lambda x: power(cov, ab, x, mp.mpf(alpha), n, tails)
        best, at = largest(f, ab, end)
        inputs = " ".join(f"{k}={v}" for k, v in given.items())
        inputs += f" alpha={alpha} N={n} tails={tails} {'up' if up else 'down'}"
        print(f"{name}\t{test}\t{inputs}\t{mp.nstr(end, 17)}\t{mp.nstr(f(end), 17)}\t"
              f"{mp.nstr(best, 17)}\t{mp.nstr(at, 17)}\t{at_most(best)}")


if __name__ == "__main__":
    main()
