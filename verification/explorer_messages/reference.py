# Reference for glm/explorer_messages_test.cpp: relfreq-empty-cell.gmm's
# contrast "C2" (1 -1 0 normalized by relative frequencies over cells of
# weights 2, 1, 0) is the two-sample t test of cells 1 and 2 (means 0 and
# 0.5, sigma 1) with the total N split 2 : 1 between them.
# Run: /usr/bin/python3 reference.py
from fractions import Fraction as F
from scipy import stats

for n in (24,):
    n1, n2 = F(2, 3) * n, F(1, 3) * n
    lam = F(1, 4) * n1 * n2 / (n1 + n2)  # (0.5 / sigma)^2 / (1/n1 + 1/n2)
    df = n - 2  # two cells with subjects
    crit = stats.t.ppf(0.975, df)
    delta = float(lam) ** 0.5
    two = stats.nct.sf(crit, df, delta) + stats.nct.cdf(-crit, df, delta)
    one = stats.nct.sf(stats.t.ppf(0.95, df), df, delta)
    print(f"N {n}\tlambda {lam} = {float(lam):.6f}\tdf {df}\tone-tailed {one:.6f}\ttwo-tailed {two:.6f}")
