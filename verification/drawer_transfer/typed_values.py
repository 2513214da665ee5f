#!/usr/bin/python3
"""What the main window must hold after "Calculate and transfer" when a user
typed a value into the effect-size drawer, worked in exact decimal
arithmetic (no program code): every proportion 0.01-0.99 typed into the
proportion panels, and values that seven decimals would round away.

A transferred value arrives with at least seven significant digits, so the
main window's number is the exact result rounded to seven significant
digits. The proportion the main window holds as an input ("Constant
proportion", "Proportion p2") arrives as typed.

Writes typed_values.csv:
  test      test id (602 binomial, 606 Fisher, 116 ANCOVA)
  field     the drawer field typed (P1, P2, error variance)
  typed     the text typed
  p1, p2    the panel's two proportions after the calculation (typed or kept)
  effect    the main window's effect size (g, P1, f), 7 significant digits
  input     the main window's proportion input written, or empty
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
    rows.append((606, "P1", text, text, "0.6", seven(Decimal(text)), "0.6"))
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
