#!/usr/bin/python3
"""Tails of the three-moment F approximation of R^2 where they are tiny,
each summed from its own side in mpmath at 60 digits
(r2_approximation_model.py): upper tails from 1e-18 to 1e-147 under
rho^2 > 0, among them critical values of the Criterion answers in
small_alpha.tsv, and lower tails far below 1e-16.

    /usr/bin/python3 tails_reference.py > tails.csv

Rows: family r2, function cdf (P(R^2 <= arg)) or sf (P(R^2 > arg)), p0
rho^2, p1 variates k, p2 N, arg, expected.
"""
import os
import sys

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import r2_approximation_model as m  # noqa: E402

ROWS = [
    ("sf", "0.029", 3, 215, "0.5291097169684156"),
    ("sf", "0.029", 3, 215, "0.8"),
    ("sf", "0.029", 3, 215, "0.97"),
    ("sf", "0.3", 6, 2000, "0.45"),
    ("sf", "0.02", 4, 500, "0.3"),
    ("sf", "0.1092", 2, 1434, "0.6"),
    ("sf", "0.6", 4, 200, "0.9094924910949688"),
    ("sf", "0.001", 3, 3000, "0.2"),
    ("sf", "0.05", 4, 200, "0.1063313974203231"),
    ("cdf", "0.029", 3, 215, "3.159373546192192e-26"),
    ("cdf", "0.6", 4, 200, "0.06"),
    ("cdf", "0.823", 2, 192, "0.5038648457328274"),
    ("cdf", "0.3", 6, 20000, "0.25"),
    ("cdf", "0.5", 3, 5000, "0.3"),
]

print("family,function,p0,p1,p2,arg,expected")
for fn, rho2, k, N, x in ROWS:
    tail = m.upper if fn == "sf" else m.lower
    v = tail(mp.mpf(x), mp.mpf(rho2), k, N)
    print(f"r2,{fn},{rho2},{k},{N},{x},{mp.nstr(v, 17)}", flush=True)
