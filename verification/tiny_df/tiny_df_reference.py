#!/usr/bin/python3
"""Reference values for the t and chi-square distributions at degrees of
freedom far below 1, where their tails reach beyond 1e100 (t) and below the
smallest double (chi-square), and the powers of the generic t and
chi-square tests there. mpmath at 40 digits, from the definitions:

  central t:      P(T <= -c) = I_x(nu/2, 1/2) / 2, x = nu / (nu + c^2), the
                  quantile solved in ln c;
  noncentral t:   P(T > c) = E[P(chi2_nu < nu (Z + delta)^2 / c^2); Z > -delta]
                  over the normal Z, the chi-square probability by the
                  regularized incomplete gamma function (exact at any c);
  tail ratio:     lim P(T > c; delta) / P(T > c; 0) as c -> infinity
                  = int_0^inf s^nu phi(s - delta) ds / int_0^inf s^nu phi(s) ds;
  chi-square:     P(chi2'_nu(lambda) > c) = sum_j Pois(j; lambda/2) Q_{nu+2j}(c),
                  the central quantile solved in ln c.

Writes tiny_df_reference.csv beside this script, rows
family,function,p0,p1,p2,arg,expected: p0 the noncentrality, p1 the df.
tiny_df_cases.py takes its functions for the tests' calculations."""
import os
import mpmath as mp

mp.mp.dps = 40


def t_lower(c, nu):
    """P(T <= -c), central, c > 0."""
    c, nu = mp.mpf(c), mp.mpf(nu)
    x = nu / (nu + c * c)
    return mp.betainc(nu / 2, mp.mpf(1) / 2, 0, x, regularized=True) / 2


def t_quantile(p, nu):
    """The lower p quantile of the central t, p < 1/2."""
    p, nu = mp.mpf(p), mp.mpf(nu)
    a = nu / 2
    # Start from the far-tail form p = x^a / (2 a B(a, 1/2)), x = nu / c^2.
    lab = mp.log(a) + mp.log(mp.beta(a, mp.mpf(1) / 2))
    lc0 = (mp.log(nu) - (mp.log(2 * p) + lab) / a) / 2
    g = lambda lc: mp.log(t_lower(mp.exp(lc), nu)) - mp.log(p)
    return -mp.exp(mp.findroot(g, lc0))


def grid(start, d):
    """Break points from `start` for an integrand that lives near start
    (d <= 0, falling like e^(d s)) or around start + d (d > 0)."""
    if d > 0:
        pts = [start, start + mp.mpf('1e-6'), start + mp.mpf('1e-3'), start + 1]
        pts += [start + d + k / mp.mpf(2) for k in range(-80, 81)]
    else:
        w = 1 / (1 - d)
        pts = [start, start + w * mp.mpf('1e-6'), start + w * mp.mpf('1e-3')]
        pts += [start + w * k / mp.mpf(4) for k in range(1, 200)]
    return sorted(set(p for p in pts if p >= start)) + [mp.inf]


def t_upper(c, nu, delta):
    """P(T > c) of the noncentral t, c > 0. mp.quad's tolerance is
    absolute: the integrand is scaled to about 1 by the leading factor
    (nu / (2 c^2))^a / Gamma(a + 1) of the chi-square probability and, for
    delta < 0, by the normal density at the start."""
    c, nu, delta = mp.mpf(c), mp.mpf(nu), mp.mpf(delta)
    a = nu / 2
    k = (nu / (2 * c * c)) ** a / mp.gamma(a + 1)
    scale = k * (mp.npdf(delta) if delta < 0 else 1)
    f = lambda z: mp.npdf(z) * mp.gammainc(a, 0, nu * (z + delta) ** 2 / (2 * c * c),
                                           regularized=True) / scale
    return mp.quad(f, grid(-delta, delta)) * scale


def t_cdf(x, nu, delta):
    """P(T <= x) for |x| far out."""
    x = mp.mpf(x)
    if delta == 0:
        tail = t_lower(abs(x), nu)
        return tail if x < 0 else 1 - tail
    if x > 0:
        return 1 - t_upper(x, nu, delta)
    return t_upper(-x, nu, -mp.mpf(delta))


def tail_ratio(nu, delta):
    nu, delta = mp.mpf(nu), mp.mpf(delta)

    def m(d):
        scale = mp.npdf(d) if d < 0 else 1
        return mp.quad(lambda s: s ** nu * mp.npdf(s - d) / scale, grid(0, d)) * scale

    return m(delta) / m(0)


def chi_upper_central(c, nu):
    return mp.gammainc(mp.mpf(nu) / 2, mp.mpf(c) / 2, mp.inf, regularized=True)


def chi_lower_central(c, nu):
    return mp.gammainc(mp.mpf(nu) / 2, 0, mp.mpf(c) / 2, regularized=True)


def chi_upper_quantile(q, nu):
    """c with P(chi2_nu > c) = q."""
    q, nu = mp.mpf(q), mp.mpf(nu)
    a = nu / 2
    g = lambda lc: mp.log(chi_lower_central(mp.exp(lc), nu)) - mp.log(1 - q)
    lc0 = mp.log((1 - q) * mp.gamma(a + 1)) / a + mp.log(2)
    if q < mp.mpf('0.01'):
        g = lambda lc: mp.log(chi_upper_central(mp.exp(lc), nu)) - mp.log(q)
        lc0 = mp.log(-2 * mp.log(q))
    return mp.exp(mp.findroot(g, lc0))


def chi_power(alpha, nu, lam):
    """P(chi2'_nu(lambda) > c) at the central upper alpha quantile c."""
    alpha, nu, lam = mp.mpf(alpha), mp.mpf(nu), mp.mpf(lam)
    c = chi_upper_quantile(alpha, nu)
    h = lam / 2
    total = 0
    for j in range(0, 400):
        w = mp.exp(-h) * h ** j / mp.factorial(j)
        if j == 0:
            q = alpha
        else:
            q = chi_upper_central(c, nu + 2 * j)
        total += w * q
        if j > 2 * h + 20 and w < mp.mpf('1e-40'):
            break
    return total


def t_power(alpha, nu, delta, tails):
    """The generic t test's power: critical value at alpha (per tail
    alpha / tails), on the side of delta (delta >= 0: upper)."""
    tail = mp.mpf(alpha) / tails
    c = -t_quantile(tail, nu)
    up = t_upper(c, nu, delta)
    if tails == 1:
        return up
    return up + t_upper(c, nu, -mp.mpf(delta))


def main():
    rows = []
    # Central t quantiles beyond 1e100 (and one within reach of the driver).
    for nu, p in [(0.01, 0.05594 / 2), (0.01, 0.05594), (0.0303, 0.000186), (0.01, 0.03125),
                  (0.05, 5e-8), (0.0303, 0.000372), (0.02, 0.001), (0.2, 0.01)]:
        rows.append("t,quantile,0,%r,0,%r,%s" % (nu, p, mp.nstr(t_quantile(p, nu), 20)))
    # Central and noncentral t distribution functions far out.
    for delta, nu, x in [(0, 0.01, -1e160), (0, 0.01, -1e300), (0, 0.0303, 1e200), (0, 0.5, -1e150),
                         (21.15, 0.01, 1e160), (21.15, 0.01, 1e300), (1, 0.01, 1e200),
                         (-21.15, 0.01, -1e160), (-1, 0.0303, -1e250), (21.15, 0.01, -1e300),
                         (10000, 0.02, 1e200), (-10000, 0.02, -1e200), (-3, 0.2, -1e155)]:
        rows.append("t,cdf,%r,%r,0,%r,%s" % (float(delta), nu, x, mp.nstr(t_cdf(x, nu, delta), 20)))
    for nu, delta in [(0.01, 21.15), (0.01, -21.15), (0.02, 10000), (0.0303, -3), (0.01, 0.0)]:
        rows.append("t,ratio,%r,%r,0,0,%s" % (float(delta), nu, mp.nstr(tail_ratio(nu, delta), 20)))
    # Central chi-square upper quantiles at tiny df.
    for nu, q in [(0.001828, 0.25), (0.001828, 0.125), (0.001828, 1.153e-05), (0.01, 0.3),
                  (0.001828, 1e-7)]:
        rows.append("chi,upperquantile,0,%r,0,%r,%s" % (nu, q, mp.nstr(chi_upper_quantile(q, nu), 20)))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tiny_df_reference.csv")
    with open(out, "w") as f:
        f.write("family,function,p0,p1,p2,arg,expected\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
