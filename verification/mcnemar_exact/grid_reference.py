#!/usr/bin/python3
"""The answer McNemar's exact Compromise should give for each case of
grid_cases.txt, from every step of the power over alpha
(mcnemar_steps.py): of the steps that hold an alpha the output row can
show (1e-99 to 0.9999999, seven decimals from 0.01 up, else seven
significant digits), the one whose ratio beta/actual alpha is nearest to q,
the first from below on a tie, among the steps that hold an interval of
alpha; and whether q lies outside every ratio the steps show (below the
least or above the largest finite one). A step may also be a single alpha:
where a tail of some number of pairs is exactly alpha/2 (or alpha), the
regions at that alpha differ from those on either side (0.5078125 = 65/128
with 26 pairs). Where such a point comes nearer to q, the line ends with
"point" and its alpha and ratio; the searches of the program look for
steps of positive width and pass such points by.

The steps are ranked on float sums; the step chosen, and its neighbours in
rank where their distance from q lies within 1e-9 of its own, are then
evaluated exactly in fractions at their shown alpha.

    /usr/bin/python3 grid_reference.py [processes] > grid_reference.txt

One line per case: the case, then alpha (the smallest shown alpha of the
step), power, actual alpha and ratio to 17 digits, "outside" or "inside",
and the nearer point where there is one. About half an hour on three processes.
"""
import os
import sys
from fractions import Fraction
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import mcnemar_steps as S  # noqa: E402

_steps = {}


def steps(n, method, upper):
    key = (n, method, upper)
    if key not in _steps:
        _steps[key] = S.Steps(n, method, upper)
    return _steps[key]


def nearest(n, odds, pd, q, method, st, rs, allowed, one=False):
    """The exact (alpha, power, size, ratio) of the piece nearest to q among
    those `allowed`, the first from below on a tie."""
    qf = float(q)
    ranked = sorted((abs(r - qf), i) for i, (r, size, _) in enumerate(rs)
                    if size > 0 and allowed(i))
    best_d = ranked[0][0]
    near = [i for d, i in ranked if d <= best_d * (1 + 1e-9) + 1e-300]
    qx = Fraction(q)
    best = None
    for i in sorted(near):
        x = st.pieces[i][0]
        power, size, beta = S.exact(n, odds, pd, x, method, one)
        r = beta / size
        if best is None or abs(r - qx) < abs(best[3] - qx):
            best = (x, power, size, r)
    return best


def answer(line):
    method, n, odds, pd, q = line.split()
    method, n = int(method), int(n)
    st = steps(n, method, float(odds) >= 1.0)
    rs = st.ratios(float(odds), float(pd))
    finite = [r for r, size, _ in rs if size > 0]
    outside = float(q) < min(finite) or float(q) > max(finite)
    x, power, size, r = nearest(n, odds, pd, q, method, st, rs, lambda i: not st.points[i])
    row = (f"{line}\talpha={float(x)!r}\tpower={float(power)!r}\tactualalpha={float(size)!r}"
           f"\tratio={float(r)!r}\t{'outside' if outside else 'inside'}")
    xp, _, _, rp = nearest(n, odds, pd, q, method, st, rs, lambda i: True)
    if abs(rp - Fraction(q)) < abs(r - Fraction(q)):
        row += f"\tpoint alpha={float(xp)!r} ratio={float(rp)!r}"
    return row


def main():
    procs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    with open(os.path.join(HERE, "grid_cases.txt")) as f:
        cases = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    # Cases of one N and rule together, so that each process builds the
    # steps of few designs.
    cases.sort(key=lambda c: (int(c.split()[1]), c.split()[0]))
    with Pool(procs) as pool:
        for row in pool.imap(answer, cases, chunksize=8):
            print(row, flush=True)


if __name__ == "__main__":
    main()
