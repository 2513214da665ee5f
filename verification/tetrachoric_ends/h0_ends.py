#!/usr/bin/python3
"""The tetrachoric test's exact method at an end of H0: margins 0.6 / 0.3,
N 100, H0 rho -0.99997345 and 0.99978245, where the cell that falls to 0
lies near the smallest doubles and the standard error of r is some 1e145.

    /usr/bin/python3 h0_ends.py > h0_ends.tsv

Independent of the program: the cells by their own conditional integrals
(../tetrachoric/orthants.py, mpmath at 60 digits) and the delta-method
standard error of r written with the distances of its terms from 1
(Phi(-t) for 1 - Phi(t)): near rho = -1 the terms of the variance lie
within 1e-160 of 1, which 60 digits of 1 - Phi(t) do not keep (the form of
ends.py gives 6e236 at -0.99997345 for 7.285e144). The power, one tail,
rho H1 >= rho H0, alpha 0.05, of the z test of (r - rho0)/se0 whose spread
under H1 is se1/se0, at correlations up to the last the model computes
(its smallest cell at least the smallest normal double, 2.2e-308): the
side ends past 0.9997825506, beyond the seven decimals a row shows.

Columns: what, rho, value.
"""
import os
import sys

import mpmath as mp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tetrachoric"))
from orthants import conditional, exact  # noqa: E402
from reference import quantile  # noqa: E402

mp.mp.dps = 60
PX, PY, N = exact("0.6"), exact("0.3"), 100
H, K = -quantile(PX), -quantile(PY)


def cells(rho):
    return [conditional(H, K, rho), conditional(-H, K, -rho), conditional(H, -K, -rho),
            conditional(-H, -K, rho)]


def standard_error(rho):
    a, b, c, d = cells(rho)
    s = mp.sqrt((1 - rho) * (1 + rho))
    xa, ya = (K - rho * H) / s, (H - rho * K) / s
    xc, yc = mp.ncdf(-xa), mp.ncdf(-ya)
    # The terms' distances from 1, and the mean's: va = 1 - xc - yc.
    vac = xc + yc
    mc = a * vac + c * xc + b * yc + d
    q = a * (mc - vac) ** 2 + c * (mc - xc) ** 2 + b * (mc - yc) ** 2 + d * (1 - mc) ** 2
    density = mp.exp(-(ya * ya + K * K) / 2) / (2 * mp.pi * s)
    return mp.sqrt(q / N) / density, min(a, b, c, d)


def power(rho0, rho1, alpha):
    se0, _ = standard_error(rho0)
    se1, _ = standard_error(rho1)
    z = quantile(1 - alpha)
    return 1 - mp.ncdf((z - (rho1 - rho0) / se0) / (se1 / se0))


def main():
    print("what\trho\tvalue")
    for rho in ("-0.99997345", "-0.99995", "0.99978245"):
        se, smallest = standard_error(exact(rho))
        print(f"standard error of r\t{rho}\t{mp.nstr(se, 10)}")
        print(f"smallest cell\t{rho}\t{mp.nstr(smallest, 10)}")
    rho0 = exact("-0.99997345")
    for rho1 in ("0.99978", "0.999782", "0.9997824", "0.99978245", "0.9997825506"):
        print(f"power, H0 -0.99997345\t{rho1}\t{mp.nstr(power(rho0, exact(rho1), exact('0.05')), 10)}")


if __name__ == "__main__":
    main()
