#!/usr/bin/python3
"""What the main window must hold after "Calculate and transfer" when a user
typed a value into the effect-size drawer, worked in exact decimal
arithmetic (no program code): every proportion 0.01-0.99 typed into the
proportion panels, and values that seven decimals would round away.

A derived value arrives with at least seven significant digits, so the
main window's number is the exact result rounded to seven significant
digits. A typed value arrives as typed: the proportion the main window holds
as an input ("Constant proportion", "Proportion p2") and Fisher's P1.

Writes typed_values.csv:
  test      test id (602 binomial, 606 Fisher, 116 ANCOVA)
  field     the drawer field typed (P1, P2, error variance)
  typed     the text typed
  p1, p2    the panel's two proportions after the calculation (typed or kept)
  effect    the main window's effect size (g, f: 7 significant digits; a
            typed P1 as typed)
  input     the main window's proportion input written, or empty

and transferred_fields.csv, a value typed into each field a panel transfers
(the proportions, 310's Pr(Y=1|X=1) H0, 306's H0 rho_ab, 602's g typed as a
difference, the SDs and the allocation ratio of 208, 209 and 211, 105's var1
over var0 1), among them values of nine to twelve significant digits:
  test, field, typed
  main      the text the main window shows after the transfer
"""
import csv
from decimal import Decimal, getcontext

getcontext().prec = 60


def seven(x):
    """x rounded to seven significant digits, as a plain decimal string."""
    if x == 0:
        return "0"
    q = Decimal(1).scaleb(x.adjusted() - 6)
    return format(x.quantize(q), "f" if x.adjusted() >= -7 else "e")


rows = []
percents = [Decimal(k) / 100 for k in range(1, 100)]
for p in percents:
    text = format(p, "f")
    # Binomial test (602): g = P2 - P1; P1 goes to "Constant proportion".
    rows.append((602, "P2", text, "0.5", text, seven(p - Decimal("0.5")), "0.5"))
    rows.append((602, "P1", text, text, "0.55", seven(Decimal("0.55") - p), text))
    # Fisher's test (606): the effect size is P1; P2 goes to "Proportion p2".
    rows.append((606, "P1", text, text, "0.6", seven(p), "0.6"))
    rows.append((606, "P2", text, "0.5", text, seven(Decimal("0.5")), text))

# Values that "%.7f" would round away.
for text in ["3e-8", "0.0000123456", "0.012345678"]:
    rows.append((606, "P1", text, text, "0.6", text, "0.6"))
for text in ["0.5000123456", "0.50000003"]:
    rows.append((602, "P2", text, "0.5", text, seven(Decimal(text) - Decimal("0.5")), "0.5"))
# ANCOVA (116) from variances: f = sqrt(effect variance / error variance),
# effect variance 1.
for text in ["1e300", "4e10"]:
    f = (Decimal(1) / Decimal(text)).sqrt()
    rows.append((116, "error variance", text, "", "", seven(f), ""))

with open("typed_values.csv", "w", newline="") as out:
    w = csv.writer(out, lineterminator="\n")
    w.writerow(["test", "field", "typed", "p1", "p2", "effect", "input"])
    w.writerows(rows)
print(len(rows), "rows")


# Every field a panel transfers, typed: the main window's text. A typed
# value arrives as typed: with seven decimals where they hold it exactly,
# else with its own significant digits (seven at least) in "%g" form.
def transferred(text):
    exact = Decimal(text)
    fixed = exact.quantize(Decimal("1e-7"))
    if fixed == exact:
        return format(fixed, "f")
    digits = max(7, len(exact.normalize().as_tuple().digits))
    shown = "%.*g" % (digits, float(text))
    assert Decimal(shown) == exact, (text, shown)
    return shown


def short(text):
    """Whether seven decimals or seven significant digits hold the value."""
    exact = Decimal(text)
    return exact == exact.quantize(Decimal("1e-7")) or len(exact.normalize().as_tuple().digits) <= 7


percents = ["0.%02d" % k for k in range(1, 100)]
small = ["1e-%d" % k for k in range(3, 10)]
# The proportions whose "%.16g" is not what was typed (0.07 would arrive as
# 0.07000000000000001), beside a few ordinary ones.
longhand = [p for p in percents if "%.16g" % float(p) != p.rstrip("0")]
assert longhand == ["0.07", "0.56", "0.69", "0.81", "0.94"], longhand
some = sorted(set(longhand + ["0.01", "0.25", "0.5", "0.99"]), key=Decimal)
# Nine to twelve significant digits, which seven would round away.
long_digits = ["0.987654321", "0.0123456789", "0.123456789012", "0.30000000001", "4.5678901234e-5"]

fields = [
    # test, field of the panel, values typed
    (602, "P1", percents + small + long_digits),
    (606, "P2", percents + small + long_digits),
    (606, "P1", some + small + long_digits),
    (310, "p0", percents + small + long_digits),
    (306, "rab", some + small + long_digits),
    # g typed in the mode "Difference P2 - P1" against P1 0.5.
    (602, "g", ["0.01", "0.07", "0.25", "0.49"] + small + ["3e-8", "1.23456789e-6"]
     + [t for t in long_digits if Decimal(t) < Decimal("0.5")] + ["0.487654321"]),
    (211, "sdx", some + small + ["1.5e-7"] + long_digits),
    (211, "sdy", some + small + ["1.5e-7"] + long_digits),
    (208, "sdx1", some + small + ["1.5e-7"] + long_digits),
    (208, "sdx2", some + small + ["1.5e-7"] + long_digits),
    (208, "ratio", some + small + ["1.5e-7"] + long_digits),
    (209, "sdx", some + small + ["1.5e-7"] + long_digits),
    # The variance tests' ratio var1/var0 with var0 1: the ratio is var1.
    (105, "var1", some + small + long_digits),
]
typed_rows = []
for test, field, values in fields:
    for text in values:
        shown = transferred(text)
        if short(text):
            assert Decimal(shown) == Decimal(text), (text, shown)
        typed_rows.append((test, field, text, shown))

with open("transferred_fields.csv", "w", newline="") as out:
    w = csv.writer(out, lineterminator="\n")
    w.writerow(["test", "field", "typed", "main"])
    w.writerows(typed_rows)
print(len(typed_rows), "transferred field rows")
