#!/usr/bin/python3
"""Reference texts of values within 1e-11 of a tie of their shown digits.

The report rounds a value once, from its own digits: a value within 1e-12
(relative) of a tie of its last shown digit is rounded half up, as an
exact tie is (the computation puts one a rounding above or below it), and
every other value to its nearest. A value 1e-12 to 1e-11 from a tie is
therefore shown as exact arithmetic rounds it, on whichever side of the
tie it lies; rounded first to twelve digits, one just below a tie of its
tenth digit had been met by that tie and shown one too high
(11507460714961.58 as 1.150746072e+13).

The models and their exact values are those of reference.py (fractions,
mpmath for the critical values): the model file
lambda-tenth-digit-near-a-tie.gmm beside this script (post hoc at N 11
and alpha 1e-10), then random models of cell means of each kind (t test,
F test, one row of C against b >= 2 response contrasts) whose means are
scaled so that a value of 1e6 or more (lambda or f2, which scale with the
means' square) lies 2e-12 to 5e-12 of itself below a tie of its tenth
digit, so near it that its twelve-digit rounding is the tie; a model with
a value within 2e-12 of a tie (where the shown digit is the rule's, not
the value's) is drawn again. The values are computed again from the
scaled means as the doubles typed. Every number is taken as the
double the program reads from its text.

Run: cd verification/explorer_large_values && /usr/bin/python3 near_ties.py > near_ties.tsv
"""
from decimal import Decimal, ROUND_HALF_UP, localcontext
from fractions import Fraction as Fr
import os
import random

import reference

HERE = os.path.dirname(os.path.abspath(__file__))


def doubles(model):
    """The model with each number text replaced by the shortest text of
    its double, which Fraction then reads exactly as that double."""
    out = dict(model)
    for key in ("weights", "means", "sigma", "c", "a"):
        out[key] = [exact_text(x) for x in model[key]]
    return out


def exact_text(text):
    value = float(text)
    exact = Fr(value)
    # A decimal that is exactly the double (every double has one).
    with localcontext() as ctx:
        ctx.prec = 1200
        d = Decimal(exact.numerator) / Decimal(exact.denominator)
    assert Fr(d) == exact
    return format(d.normalize(), "f") if value != 0 else "0"


def double_rounding_trap(value):
    """Whether a value of 1e6 or more lies 2e-12 to 1e-11 of itself below a
    tie of its tenth digit, so near that rounding it to twelve digits first
    would carry it onto the tie."""
    d = reference.decimal_of(value)
    with localcontext() as ctx:
        ctx.prec = 80
        if abs(d) < Decimal(10) ** 6:
            return False
        unit = Decimal(10) ** (d.adjusted() - 9)
        frac = (abs(d) / unit) % 1
        if frac >= Decimal("0.5"):
            return False
        distance = (Decimal("0.5") - frac) * unit / abs(d)
        twelve = abs(d).quantize(unit / 100, rounding=ROUND_HALF_UP)
        return (Decimal("2e-12") < distance <= Decimal("1e-11")
                and (twelve / unit) % 1 == Decimal("0.5"))


def named():
    """The model file near a tie: X = I over three cells of weights 1, 2, 1,
    C = (1, -2, 2), A = I over three responses."""
    blocks = []
    rows = None
    for line in open(os.path.join(HERE, "lambda-tenth-digit-near-a-tie.gmm"), encoding="ascii"):
        cells = [c.strip() for c in line.split(",")]
        if len(cells) > 1 and cells[-1] == "":
            cells.pop()
        if cells[0] == ".":
            blocks.append(rows)
            rows = None
        elif rows is None and len(cells) >= 2 and cells[0].isdigit():
            rows = []
        elif rows is not None:
            rows.append(cells[1:])
    design, means, sigma, c_grid, a_grid = [b[1:] for b in blocks]
    q, p = len(design), len(means[0])
    return {"q": q, "p": p, "k": 1, "b": len(a_grid),
            "weights": [r[q] for r in design],
            "means": [x for r in means for x in r], "sigma": [x for r in sigma for x in r],
            "c": c_grid[0][3:], "a": [x for r in a_grid for x in r[3:]],
            "n": 11, "alpha": "1e-10"}


def scaled(model, factor):
    """The model with every mean times `factor` (as the doubles typed):
    each lambda, f2 and Hotelling's T scales by factor^2."""
    out = dict(model)
    out["means"] = [exact_text(repr(float(x) * factor)) for x in model["means"]]
    return out


def placed_below_a_tie(model, rng):
    """The model with its means scaled so that its first value of 1e6 or
    more that scales with their square lands 2e-12 to 5e-12 of itself below
    a tie of its tenth digit, whose leading digit is 1 or 2 (so that its
    twelve-digit rounding is the tie); None where the scaled model has a
    value within 2e-12 of a tie."""
    for row, column, value in reference.rows_of(model):
        if column not in ("λ", "f²") or not value >= 10 ** 6:
            continue
        exponent = Decimal(value.numerator / value.denominator).adjusted()
        unit = Fr(10) ** (exponent - 9)
        tie = (rng.randint(10 ** 9, 29 * 10 ** 8) + Fr(1, 2)) * unit
        target = tie * (1 - Fr(rng.randint(21, 49), 10 ** 13))
        factor = float(target / value) ** 0.5
        out = scaled(model, factor)
        for r, c, v in reference.rows_of(out):
            if (r, c) == (row, column) and double_rounding_trap(v):
                return out
        return None
    return None


def main():
    print("# name\tq\tp\tk\tb\tweights\tmeans\tsigma\tc\ta\tn\talpha\trow|column|text;... "
          "(columns lambda, f2, eta2, val, crit t, crit F)")
    print(reference.line("lambda_tenth_digit_near_a_tie", doubles(named())))
    rng = random.Random(20261213)
    for kind, count in (("t", 6), ("F", 6), ("multi", 12)):
        made = 0
        while made < count:
            model = placed_below_a_tie(doubles(reference.random_model(rng, kind)), rng)
            if model is None:
                continue
            text = reference.line("near_tie_%s_%d" % (kind, made), model)
            if text is not None:
                print(text)
                made += 1


if __name__ == "__main__":
    main()
