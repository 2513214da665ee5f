#!/usr/bin/python3
"""The univariate rows' power on univariate-lambda-band-a-priori.gmm at
alpha 1e-8, at the N on either side of the a priori answer, with mpmath.

The model (cells of weights 3 : 4, X = I, C = (1, 1)/sqrt 2, A = I):
H = d' d / m with d = C B and m = C (X'WX)^-1 C', Sigma* = Sigma with
eigenvalues psi_j and eigenvectors v_j, shifts (d v_j)^2 / (m psi_j). The
power at N is P(Y - c a/nu Z > 0) with Y = sum psi_j chi2(a, N shift_j),
Z = sum psi_j chi2(nu), a = 1, nu = N - 2, c the critical value of the row
(F(1, nu) for "Box", F(2, 2 nu) for "Unc") at 1 - alpha.

Y has noncentralities near 1e8: its standard deviation is 2e-4 of its mean
or less, so P is computed at Y's mean, P(Z < nu Y / (c a)), with the
distribution function of Z by one quadrature over its first term. Moving Y
by 40 of its standard deviations moves P by less than 0.02 here, far less
than the distance of every value below from the target 0.8.

Usage: /usr/bin/python3 tiny_alpha_a_priori.py
"""
import mpmath as mp

mp.mp.dps = 30

B = [[mp.mpf('0.37932083375936448'), mp.mpf('0.36357332743821297')],
     [mp.mpf('-0.37795344975292244'), mp.mpf('-0.35691722889989935')]]
SIGMA = mp.matrix([[mp.mpf('4.4220700899524936e-13'), mp.mpf('2.6924778798587171e-14')],
                   [mp.mpf('2.6924778798587171e-14'), mp.mpf('2.6974260414115883e-13')]])
WEIGHTS = [mp.mpf(3) / 7, mp.mpf(4) / 7]
C = [mp.mpf('0.70710678118654757'), mp.mpf('0.70710678118654757')]
ALPHA = mp.mpf('1e-8')


def f_quantile(d1, d2, upper):
    """x with P(F(d1, d2) > x) = upper."""
    b = mp.findroot(lambda t: mp.betainc(d2 / 2, d1 / 2, 0, t, regularized=True) - upper,
                    (mp.mpf(10) ** -40, mp.mpf('0.5')), solver='anderson')
    return d2 / d1 * (1 - b) / b


def z_cdf(psi, nu, z):
    """P(psi_1 chi2(nu) + psi_2 chi2(nu) < z)."""
    def cdf(x):
        return mp.gammainc(nu / 2, 0, x / 2, regularized=True) if x > 0 else mp.mpf(0)

    def density(x):
        return x ** (nu / 2 - 1) * mp.exp(-x / 2) / (2 ** (nu / 2) * mp.gamma(nu / 2))

    top = z / psi[0]
    return mp.quad(lambda x: density(x) * cdf((z - psi[0] * x) / psi[1]),
                   [0, top / 1000, top / 10, top])


def main():
    d = [sum(C[i] * B[i][j] for i in range(2)) for j in range(2)]
    m = sum(C[i] ** 2 / WEIGHTS[i] for i in range(2))
    psi, vectors = mp.eigsy(SIGMA)
    psi = [psi[0], psi[1]]
    shifts = [sum(d[k] * vectors[k, j] for k in range(2)) ** 2 / (m * psi[j]) for j in range(2)]
    a = 1
    for row, first, df_crit in (("Unc", 3, lambda nu: (2, 2 * nu)), ("Box", 4, lambda nu: (1, nu))):
        for n in (first, first + 1):
            nu = n - 2
            c = f_quantile(mp.mpf(df_crit(nu)[0]), mp.mpf(df_crit(nu)[1]), ALPHA)
            y = sum(psi[j] * (a + n * shifts[j]) for j in range(2))
            spread = 2 * mp.sqrt(sum(psi[j] ** 2 * (a + 2 * n * shifts[j]) for j in range(2)))
            p = z_cdf(psi, nu, nu * y / (c * a))
            low = z_cdf(psi, nu, nu * (y - 40 * spread) / (c * a))
            high = z_cdf(psi, nu, nu * (y + 40 * spread) / (c * a))
            print("%s N %d: critical %s, power %s (%s ... %s at Y -+ 40 sd)" % (
                row, n, mp.nstr(c, 8), mp.nstr(p, 6), mp.nstr(low, 6), mp.nstr(high, 6)))


if __name__ == "__main__":
    main()
