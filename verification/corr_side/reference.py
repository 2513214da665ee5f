#!/usr/bin/python3
"""Sensitivity of the exact test of one correlation where H0 lies beyond
the largest |rho1| every type takes (0.999999): the side searched holds
only the admitted rho1, from the nearest of them on. One tail, in mpmath at
30 digits with Hotelling's density of r integrated on Fisher's scale
(../exact_corr_tails/corr_tails_reference.py); the program is not called.

The critical value c on Fisher's scale leaves alpha in the tail of H0 on
the side searched; the power of rho1 is the mass of that tail under rho1
and grows as rho1 moves away from H0, so that the side's least power is
that of its near end, -0.999999 above an H0 below it (0.999999 below an
H0 above it). Where it exceeds the target no rho1 answers ("at least",
rounded down to six digits); else the answer is the rho1 of the side whose
power is the target.

    /usr/bin/python3 reference.py

writes cases.tsv beside this script; a refused case is a comment naming
the least power of the side.
"""
import os
import sys

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "exact_corr_tails"))
import corr_tails_reference as ref  # noqa: E402

mp.mp.dps = 30
EDGE = mp.mpf("0.999999")

# (rho0, direction: 1 for r >= rho, 0 for r <= rho, n); alpha 0.05,
# target 0.95, one tail.
CASES = [
    ("0.99999999991", 0, 5),
    ("-0.99999999991", 1, 5),
    ("-0.9999995", 1, 5),
    ("-0.9999995", 1, 100),
    ("0.9999995", 0, 5),
]
ALPHA = mp.mpf("0.05")
TARGET = mp.mpf("0.95")


def critical(rho0, upward, n):
    """c with alpha in the tail of H0 on the side searched."""
    u0 = mp.atanh(rho0)
    if upward:
        return ref.root(lambda c: mp.log(ALPHA) - mp.log(ref.upper_u(c, rho0, n)), u0 - 1, u0 + 3)
    return ref.root(lambda c: mp.log(ref.lower_u(c, rho0, n)) - mp.log(ALPHA), u0 - 3, u0 + 1)


def power(rho1, c, upward, n):
    return ref.upper_u(c, rho1, n) if upward else ref.lower_u(c, rho1, n)


def floor6(x):
    e = mp.floor(mp.log10(x))
    scale = mp.mpf(10) ** (5 - e)
    return mp.floor(x * scale) / scale


def main():
    rows = []
    for rho0_t, direction, n in CASES:
        rho0 = mp.mpf(rho0_t)
        upward = direction == 1
        c = critical(rho0, upward, n)
        near = -EDGE if upward else EDGE
        least = power(near, c, upward, n)
        inputs = (
            f"tails=One rho0={rho0_t} dir={direction} n={n} alpha=0.05 power=0.95"
        )
        if least > TARGET:
            rows.append(f"# refused, {inputs}: the power is at least "
                        f"{mp.nstr(floor6(least), 6)} ({mp.nstr(least, 12)}) at every rho1 "
                        "of the side")
            continue
        # rho1 on Fisher's scale between the near end and H1 far out
        # on Fisher's scale, the power growing with the distance from H0
        s = 1 if upward else -1
        v = ref.root(lambda w: power(mp.tanh(s * w), c, upward, n) - TARGET, s * mp.atanh(near),
                     s * mp.atanh(near) + 3)
        rho1 = mp.tanh(s * v)
        rows.append(f"605\tsensitivity\t-1\t{inputs}\trho1={mp.nstr(rho1, 12)}")
    with open(os.path.join(HERE, "cases.tsv"), "w") as f:
        f.write("# test\ttype\tstatus\tinputs\toutputs\n")
        f.write("# written by reference.py (mpmath, Hotelling's density of r)\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
