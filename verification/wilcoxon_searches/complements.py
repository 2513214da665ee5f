#!/usr/bin/python3
"""The complements of the Lehmann moments at shifts where p1, p2, p3 near 1
(wilcoxon_moments' WilcoxMomentComplementsOfShift), each integrated
directly over the parent density at 30 digits, with no difference of
numbers near 1:

- signed rank, X = s + parent: q1 = P(X < 0), q2 = P(X1 + X2 < 0),
  r = P(X1 + X2 < 0, X1 + X3 < 0);
- two groups, X from the parent, Y = s + parent: q1 = P(X > Y),
  r = P(X > Y1, X > Y2), q2 = 1 - p2 = 2 q1 - r.

Each row: samples, parent code (2 Laplace, 3 normal, 4 logistic), shift,
q1, q2, r.

    /usr/bin/python3 complements.py > complements.tsv
"""
from mpmath import mp, mpf, quad, nstr, inf
from reference import laplace, normal, logistic, F, f, cuts

mp.dps = 30

for code, par in [(2, laplace), (3, normal), (4, logistic)]:
    for s in [mpf(3), mpf(6)]:
        c = cuts(-2 * s, -s, 0)
        q1 = F(par, -s)
        q2 = quad(lambda x: f(par, x) * F(par, -x - 2 * s), c)
        r = quad(lambda x: f(par, x) * F(par, -x - 2 * s) ** 2, c)
        print("\t".join([str(1), str(code), nstr(s, 3)] + [nstr(v, 17) for v in (q1, q2, r)]))
        c = cuts(0, s)
        q1 = quad(lambda x: f(par, x) * F(par, x - s), c)
        r = quad(lambda x: f(par, x) * F(par, x - s) ** 2, c)
        print("\t".join([str(2), str(code), nstr(s, 3)] +
                        [nstr(v, 17) for v in (q1, 2 * q1 - r, r)]))
