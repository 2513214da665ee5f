#!/usr/bin/python3
"""Checks the output of condition_sweep (see condition_sweep.cpp): for each
model, Hotelling's T and Wilks' U from the model's doubles in mpmath (80
digits; the eigenvalues of Sigma^-1 H, H = D' M^-1 D, D = C B,
M = C (X'WX)^-1 C' with X = I and the relative weights 2 2 1 1 3 / 9), and
counts the rows whose statistic is off by more than 1e-6 (relative for T,
of the logarithm for U) without a note, and the rows with a note that
would have been right.

Run: /usr/bin/python3 condition_sweep.py sweep.txt
"""
import sys

import mpmath as mp

mp.mp.dps = 80


def check(path):
    counts = dict(models=0, t_wrong_without_note=0, u_wrong_without_note=0,
                  t_noted=0, u_noted=0, t_noted_but_right=0, u_noted_but_right=0,
                  pillai_noted=0)
    w = [mp.mpf(x) / 9 for x in (2, 2, 1, 1, 3)]
    c = mp.matrix([[1, -1, 0, 0, 0], [0, 1, -1, 0, 0], [0, 0, 1, -1, 0], [0, 0, 0, 1, -1]])
    m = c * mp.diag([1 / x for x in w]) * c.T
    for line in open(path):
        if line.startswith("failed"):
            continue
        inputs, outputs = line.split("|")
        values = [mp.mpf(float.fromhex(x)) for x in inputs.split()[1:]]
        sigma = mp.matrix(3, 3)
        for i in range(3):
            for j in range(3):
                sigma[i, j] = values[i * 3 + j]
        means = mp.matrix(5, 3)
        for i in range(5):
            for j in range(3):
                means[i, j] = values[9 + i * 3 + j]
        d = c * means
        h = d.T * mp.inverse(m) * d
        ev = [mp.re(e) for e in mp.eig(mp.inverse(sigma) * h, left=False, right=False)]
        t_exact = mp.fsum(ev)
        u_exact = mp.fprod(1 / (1 + e) for e in ev)
        t, u, t_lost, u_lost, pillai_lost = outputs.split()
        t, u = float(t), float(u)
        t_wrong = abs(t / t_exact - 1) > 1e-6
        u_wrong = not u > 0 or abs(mp.log(u) - mp.log(u_exact)) > 1e-6
        counts["models"] += 1
        for name, lost, wrong in (("t", t_lost, t_wrong), ("u", u_lost, u_wrong)):
            if lost == "1":
                counts[name + "_noted"] += 1
                counts[name + "_noted_but_right"] += not wrong
            elif wrong:
                counts[name + "_wrong_without_note"] += 1
        counts["pillai_noted"] += pillai_lost == "1"
    return counts


if __name__ == "__main__":
    for name, value in check(sys.argv[1]).items():
        print(f"{name}\t{value}")
