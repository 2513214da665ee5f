#!/usr/bin/python3
"""Compromise where q lies above or below every ratio beta/actual alpha a
design shows at an alpha the row can show (1e-99 to 0.9999999), over a grid
of small designs (N 5 to 40): the answer is the nearest step, with the note
that q lies outside (status -2); where q lies above them all and a smaller
region that only alphas below 1e-99 build comes nearer, no alpha can be
shown and the calculation fails (status none).

The binomial tests (601, 602, 603): every probability an exact sum of
binomial terms in fractions (../exact_tests/binomial_reference.py, the
regions of each balancing as Post hoc builds them). The regions change only
at alphas of the forms F(l), 2 F(l), S(u), 2 S(u) and F(l) + S(u); every
open interval between two such alphas and every such alpha itself is one
step, and a step counts where it holds a value the alpha row shows. One
tail and two, balancing 0, 1 and 2 of two tails, a tail that no count fits
empty.

The unconditional tests (607, 608), statistics 0-6: every outcome
(../exact_search_compare/verify_uncond_compromise.py: the alpha at which
each outcome enters the region, scipy's binomial masses, beta summed over
the accepted outcomes).

q is drawn beyond the ratios of every step (those no alpha row can show
too), so that the nearest step does not hang on which steps count; it is
typed with four significant digits, as a user types it.

    /usr/bin/python3 compromise_ends_reference.py

writes compromise_ends.tsv beside this script (a few minutes).

The designs are drawn from one seed, so a change of a rule that moves the
steps of one design changes every draw after it. The table holds the
designs drawn while a lower tail of exactly alpha/2 and a growth of
balancing 2 to exactly alpha stayed out; under the rules of
binomial_reference.py now, which take both, each of its binomial rows has
the same answer and no tie:

    /usr/bin/python3 compromise_ends_reference.py --check

recomputes the nearest step of every binomial row of the table and names
those that differ. Since a tail that no count fits is empty (the count at
the end of the range was taken before, a region larger than alpha), the
binomial rows hold the answers of

    /usr/bin/python3 compromise_ends_reference.py --rewrite

which keeps the designs and recomputes each answer: status -1 where q now
lies among the ratios of the steps.
"""
from fractions import Fraction
import math
import os
import random
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "exact_tests"))
sys.path.insert(0, os.path.join(HERE, "..", "exact_search_compare"))
sys.path.insert(0, os.path.join(HERE, "..", "unconditional"))
import binomial_reference as br  # noqa: E402
import compromise_nearest as cn  # noqa: E402
import verify_uncond_compromise as v  # noqa: E402

FLOOR = Fraction(1, 10**99)
LARGEST = Fraction(9999999, 10**7)
HEADER = "# test\ttype\tstatus\tinputs\toutputs"


# ------------------------------------------------------- values shown


def decade(x):
    """e with 10^e <= x < 10^(e+1), for a positive fraction x (one below
    the range of doubles too: the guess then starts at -300)."""
    e = math.floor(math.log10(float(x))) if x > Fraction(1, 10**300) else -300
    while Fraction(10) ** e > x:
        e -= 1
    while Fraction(10) ** (e + 1) <= x:
        e += 1
    return e


def unit(x):
    """One unit of the last digit the alpha row shows at x: the seventh
    decimal above 0.01, else the seventh significant digit."""
    return Fraction(1, 10**7) if x > Fraction(1, 100) else Fraction(10) ** (decade(x) - 6)


def shown_above(x):
    """The smallest value the alpha row shows above x, not below 1e-99."""
    if x < FLOOR:
        return FLOOR
    u = unit(x)
    return (x // u + 1) * u


def is_shown(x):
    return FLOOR <= x <= LARGEST and (x / unit(x)).denominator == 1


def four_digits(x):
    return float(f"{x:.4g}")


# -------------------------------------------------- binomial tests


def binomial_steps(t, n):
    """Every step that holds an alpha the row shows: (lower, upper, actual
    alpha, power, ratio). The regions between two neighbouring cuts are
    those at their midpoint."""
    f = [br.F(n, t.p1, k) for k in range(-1, n + 1)]
    s = [br.S(n, t.p1, k) for k in range(0, n + 2)]
    cuts = {Fraction(0), Fraction(1)}
    for a in f + s:
        cuts.update((a, 2 * a))
    for a in f:
        for b in s:
            cuts.add(a + b)
    cuts = sorted(c for c in cuts if 0 <= c <= 1)
    steps, every = [], []

    def region(a):
        c1, c2, act, pw = br.power(t, a, n)
        if act > 0:
            return (min(c1, c2), max(c1, c2), act, pw, (1 - pw) / act)
        return None

    for lo, hi in zip(cuts, cuts[1:]):
        r = region((lo + hi) / 2)
        if r is None:
            continue
        every.append(r)
        if shown_above(lo) < hi and shown_above(lo) <= LARGEST:
            steps.append(r)
    for c in cuts:
        if c > 0:
            r = region(c)
            if r is not None:
                every.append(r)
                if is_shown(c):
                    steps.append(r)
    return steps, every


def draw_design(rng, test_id):
    """(p1, g) as typed, three decimals: half the draws near an end, where
    the smallest regions keep a size that q up to 100 can lie above and
    the largest a beta that q down to 0.01 can lie below."""
    if test_id == 603:
        return "0.5", f"{rng.choice((-1, 1)) * rng.uniform(0.05, 0.45):.3f}"
    if rng.random() < 0.5:
        p1 = rng.uniform(0.02, 0.98)
        g = rng.uniform(-0.45, 0.45)
    else:
        p1 = rng.uniform(0.01, 0.3)
        g = rng.choice((-1, 1)) * rng.uniform(0.02, 0.25)
        if rng.random() < 0.5:
            p1, g = 1 - p1, -g
    return f"{p1:.3f}", f"{g:.3f}"


def binomial_row(rng, test_id, one, balancing, n, above):
    """A design of test_id with q beyond its ratios, or None."""
    p1, g = draw_design(rng, test_id)
    p2f = Fraction(p1) + Fraction(g)
    if not (Fraction(1, 100) <= p2f <= Fraction(99, 100)) or abs(Fraction(g)) < Fraction(1, 50):
        return None
    p2 = str(p2f)
    t = br.Test(p1, p2, one, balancing)

    # The smallest region (that of the floor: every region holds it) has
    # the largest ratio, and the ratio at the largest alpha bounds the
    # smallest from above: a design that leaves q no room is dropped before
    # its steps are enumerated.
    def end_ratio(a):
        _, _, act, pw = br.power(t, a, n)
        return (1 - pw) / act if act > 0 else None

    if above:
        top = end_ratio(FLOOR)
        if top is None or top * Fraction(6, 5) > 100:
            return None
    else:
        r = end_ratio(LARGEST)
        if r is None or r < Fraction(12, 1000):
            return None
    steps, every = binomial_steps(t, n)
    ratios = [r[4] for r in every]
    top, bottom = max(ratios), min(ratios)
    if above:
        q = four_digits(float(top) * rng.uniform(1.2, 4.0))
        if not (Fraction(q) > top and q <= 100):
            return None
    else:
        q = four_digits(float(bottom) / rng.uniform(1.2, 4.0))
        if not (Fraction(q) < bottom and q >= 0.01):
            return None
    qf = Fraction(q)
    best = min(steps, key=lambda r: abs(r[4] - qf))
    # A tie of two regions would leave the answer to the search.
    if any(r[:2] != best[:2] and abs(r[4] - qf) == abs(best[4] - qf) for r in steps):
        return None
    tails = "One" if one else "Two"
    if test_id == 601:
        inputs = f"tails={tails} bal={balancing} p2={p2f_text(p2)} q={q:g} n={n} p1={p1}"
    elif test_id == 602:
        inputs = f"tails={tails} bal={balancing} g={g} q={q:g} n={n} p0={p1}"
    else:
        inputs = f"tails={tails} bal={balancing} g={g} q={q:g} n={n}"
    lo, up, act, pw, r = best
    return (f"{test_id}\tcompromise\t-2\t{inputs}\tlower={lo} upper={up} "
            f"power={float(pw)!r} actualratio={float(r)!r}")


def p2f_text(p2):
    return f"{float(Fraction(p2)):.3f}".rstrip("0").rstrip(".")


def binomial_rows(rng):
    rows = []
    # Reported designs (two tails, balancing 0): the search stopped at
    # an alpha near 1e-10 instead of the region X = 0 or X = N.
    for test_id, one, bal, n, inputs, p1, p2, q in (
            (601, False, 0, 27, "tails=Two bal=0 p2=0.548 q=36.7 n=27 p1=0.944", "0.944",
             "0.548", 36.7),
            (602, False, 0, 22, "tails=Two bal=0 g=0.38 q=38.8 n=22 p0=0.057", "0.057",
             str(Fraction("0.057") + Fraction("0.38")), 38.8),
            (601, False, 0, 12, "tails=Two bal=0 p2=0.285 q=3.12 n=12 p1=0.076", "0.076",
             "0.285", 3.12),
            (602, False, 0, 12, "tails=Two bal=0 g=0.213 q=5.72 n=12 p0=0.065", "0.065",
             str(Fraction("0.065") + Fraction("0.213")), 5.72)):
        steps, every = binomial_steps(br.Test(p1, p2, one, bal), n)
        assert Fraction(q) > max(r[4] for r in every), inputs
        lo, up, act, pw, r = min(steps, key=lambda s: abs(s[4] - Fraction(q)))
        rows.append(f"{test_id}\tcompromise\t-2\t{inputs}\tlower={lo} upper={up} "
                    f"power={float(pw)!r} "
                    f"actualratio={float(r)!r}")
    # One tail and the three balancings of two, q above and below.
    kinds = [(True, 0), (False, 0), (False, 1), (False, 2)]
    for n in (5, 8, 12, 17, 23, 30, 40):
        for one, bal in kinds:
            for above in (True, False):
                ids = [601, 602] + ([603] if n <= 12 else [])
                for _ in range(200):
                    row = binomial_row(rng, rng.choice(ids), one, bal, n, above)
                    if row is not None:
                        rows.append(row)
                        break
                else:
                    print("no design", n, one, bal, above, file=sys.stderr)
    return rows


# --------------------------------------------- unconditional tests


def shown_steps(bounds, upper):
    """Indices of the steps that hold an alpha the row shows."""
    out = []
    for j in range(len(bounds)):
        first = max(v.shown_above(max(bounds[j], 1e-300)), 1e-99)
        if first <= min(upper[j], v.LARGEST):
            out.append(j)
    return out


def uncond_row(kind, code, tails, p1, p0, p2, q, n1, n2, measure=None):
    """The row of one design, or None where q does not lie beyond every
    ratio or the answer would hang on a tie."""
    fields, inputs = cn.design(kind, code, tails, p1, p0, p2, q, n1, n2)
    if measure is not None:
        # A design in differences: the measure as typed.
        fields, inputs = measure
    bounds, upper, power, size, beta = v.steps(kind, code, fields)
    ratio = np.where(size > 0, beta / np.where(size > 0, size, 1), np.inf)
    # Steps of alphas below 1 (an outcome whose statistic is 0 enters the
    # region of two tails at alpha 1 itself).
    finite = [j for j in range(len(bounds)) if np.isfinite(ratio[j]) and bounds[j] < 1.0]
    if not finite:
        return None
    shown = [j for j in shown_steps(bounds, upper) if np.isfinite(ratio[j])]
    if not shown:
        return None
    # Beyond every step, shown or not, by a margin far above rounding.
    top = max(ratio[j] for j in finite)
    bottom = min(ratio[j] for j in finite)
    if not (q > top * (1 + 1e-9) or q < bottom * (1 - 1e-9)):
        return None
    test = "607" if kind == "null" else "608"
    # The nearest of all steps; where it lies below 1e-99, no alpha shown.
    nearest = min(finite, key=lambda j: abs(ratio[j] - q))
    best = min(shown, key=lambda j: abs(ratio[j] - q))
    if abs(ratio[nearest] - q) < abs(ratio[best] - q) * (1 - 1e-9):
        # A step too narrow for any alpha shown, above the floor, would
        # leave the answer to the search.
        if not upper[nearest] < 1e-99:
            return None
        return f"{test}\tcompromise\tnone\t{inputs}\t"
    ties = [j for j in shown if abs(abs(ratio[j] - q) - abs(ratio[best] - q)) <=
            1e-9 * abs(ratio[best] - q) and abs(size[j] - size[best]) > 1e-12 * size[best]]
    if ties:
        return None
    return (f"{test}\tcompromise\t-2\t{inputs}\tactualalpha={size[best]!r} "
            f"power={power[best]!r} actualratio={ratio[best]!r}")


def reported_rows():
    rows = []
    # 608, one tail, t statistic, in differences: (p1-p2)|H1 -0.068,
    # (p1-p2)|H0 0.068, p2 0.882, groups 9 and 4, q 11.8.
    fields = {"Tail(s)": "One", "Proportion p2": "0.882", "$\\beta$/$\\alpha$ ratio": "11.8",
              "Sample size group 1": "9", "Sample size group 2": "4",
              "(p1-p2)|H1": "-0.068", "(p1-p2)|H0": "0.068"}
    inputs = ("measure=1 ustat=6 tails=One diffh1=-0.068 diffh0=0.068 p2=0.882 q=11.8 n1=9 "
              "n2=4")
    rows.append(uncond_row("offset", 6, "One", None, None, 0.882, 11.8, 9, 4,
                           measure=(fields, inputs)))
    # 608, one tail, t statistic: p1|H1 0.886, p1|H0 0.95, p2 0.807, groups
    # 8 and 4, q 13.7.
    rows.append(uncond_row("offset", 6, "One", 0.886, 0.95, 0.807, 13.7, 8, 4))
    assert all(rows), rows
    return rows


def uncond_rows(rng):
    rows = []
    for kind in ("null", "offset"):
        codes = (0, 1, 2, 3, 4, 5, 6) if kind == "null" else (0, 1, 2, 3, 6)
        for code in codes:
            for tails in ("One", "Two"):
                for above in (True, False):
                    # A small total and a larger one.
                    for low, high in ((5, 12), (13, 40)):
                        row = uncond_design(rng, kind, code, tails, above, low, high)
                        if row is not None:
                            rows.append(row)
                        else:
                            print("no design", kind, code, tails, above, low, file=sys.stderr)
    # Designs whose smallest regions only alphas below 1e-99 build: large
    # statistics of the unpooled variance and the t statistic.
    found = 0
    for _ in range(4000):
        kind = rng.choice(("null", "offset"))
        code = rng.choice((2, 3, 6))
        tails = rng.choice(("One", "Two"))
        row = uncond_design(rng, kind, code, tails, True, 13, 40, limit=True)
        if row is not None:
            rows.append(row)
            found += 1
            if found == 4:
                break
    return rows


def uncond_design(rng, kind, code, tails, above, low, high, limit=False):
    """A row of a random design with q beyond its ratios, or None; with
    `limit`, only a row whose nearest step lies below 1e-99."""
    for _ in range(1 if limit else 150):
        total = rng.randint(low, high)
        n1 = rng.randint(2, total - 2)
        n2 = total - n1
        p2 = round(rng.uniform(0.05, 0.95), 3)
        p1 = round(rng.uniform(0.02, 0.98), 3)
        p0 = round(rng.uniform(0.02, 0.98), 3) if kind == "offset" else None
        if abs(p1 - (p0 if p0 is not None else p2)) < 0.02:
            continue
        fields, _ = cn.design(kind, code, tails, p1, p0, p2, 1.0, n1, n2)
        bounds, upper, power, size, beta = v.steps(kind, code, fields)
        ratio = np.where(size > 0, beta / np.where(size > 0, size, 1), np.inf)
        finite = ratio[np.isfinite(ratio) & (bounds < 1.0)]
        if len(finite) == 0:
            continue
        if above:
            q = four_digits(finite.max() * rng.uniform(1.2, 4.0))
            if q > 100:
                continue
        else:
            q = four_digits(finite.min() / rng.uniform(1.2, 4.0))
            if q < 0.01:
                continue
        row = uncond_row(kind, code, tails, p1, p0, p2, q, n1, n2)
        if row is not None and (not limit or "\tnone\t" in row):
            return row
    return None


def main():
    rng = random.Random(108)
    rows = [HEADER]
    rows += binomial_rows(rng)
    rows += reported_rows()
    rows += uncond_rows(rng)
    for row in rows[1:]:
        print(row, flush=True)
    with open(os.path.join(HERE, "compromise_ends.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


def check():
    """The binomial rows of the table, recomputed under the current rules."""
    differ = 0
    with open(os.path.join(HERE, "compromise_ends.tsv")) as f:
        for line in f:
            if line.startswith("#"):
                continue
            test_id, _, status, inputs, outputs = line.rstrip("\n").split("\t")
            if test_id not in ("601", "602", "603") or status != "-2":
                continue
            d = dict(kv.split("=") for kv in inputs.split())
            p1 = {"601": d.get("p1"), "602": d.get("p0"), "603": "1/2"}[test_id]
            p2 = d["p2"] if test_id == "601" else str(Fraction(p1) + Fraction(d["g"]))
            t = br.Test(p1, p2, d["tails"] == "One", int(d["bal"]))
            steps, _ = binomial_steps(t, int(d["n"]))
            q = Fraction(d["q"])
            best = min(steps, key=lambda r: abs(r[4] - q))
            tie = any(r[:2] != best[:2] and abs(r[4] - q) == abs(best[4] - q) for r in steps)
            o = dict(kv.split("=") for kv in outputs.split())
            if tie or (int(o["lower"]), int(o["upper"])) != best[:2] or \
                    float(o["power"]) != float(best[3]):
                differ += 1
                print("differs:", line.strip())
    print(differ, "rows differ")


def rewrite():
    """The binomial rows of the table, their answers recomputed under the
    current rules, the designs kept: the nearest step, status -2 where q
    lies beyond the ratios of every step an alpha the row shows builds, -1
    where it lies among them;
    a row whose nearest step ties with another is dropped."""
    out = []
    with open(os.path.join(HERE, "compromise_ends.tsv")) as f:
        for line in f:
            line = line.rstrip("\n")
            fields = line.split("\t")
            if line.startswith("#") or fields[0] not in ("601", "602", "603") or \
                    fields[2] != "-2":
                out.append(line)
                continue
            test_id, kind, _, inputs, _ = fields
            d = dict(kv.split("=") for kv in inputs.split())
            p1 = {"601": d.get("p1"), "602": d.get("p0"), "603": "1/2"}[test_id]
            p2 = d["p2"] if test_id == "601" else str(Fraction(p1) + Fraction(d["g"]))
            t = br.Test(p1, p2, d["tails"] == "One", int(d["bal"]))
            steps, _ = binomial_steps(t, int(d["n"]))
            q = Fraction(d["q"])
            best = min(steps, key=lambda r: abs(r[4] - q))
            if any(r[:2] != best[:2] and abs(r[4] - q) == abs(best[4] - q) for r in steps):
                print("dropped (tie):", line)
                continue
            ratios = [r[4] for r in steps]
            status = "-2" if q > max(ratios) or q < min(ratios) else "-1"
            lo, up, act, pw, r = best
            out.append(f"{test_id}\t{kind}\t{status}\t{inputs}\tlower={lo} upper={up} "
                       f"power={float(pw)!r} actualratio={float(r)!r}")
    with open(os.path.join(HERE, "compromise_ends.tsv"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        check()
    elif sys.argv[1:] == ["--rewrite"]:
        rewrite()
    else:
        main()
