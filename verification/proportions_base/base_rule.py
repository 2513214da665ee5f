# The smallest bases the proportions panels' ratio and odds-ratio modes
# derive from, by exact arithmetic (mpmath) against the largest double.
# The ratio of a proportion up to 1 to a base b is at most 1/b; the odds
# ratio of a proportion below 1 at most p(1-b)/((1-p)b) with p the largest
# double below 1. A base whose largest value exceeds the largest double has
# no value the panel can show for every other proportion, and is refused.
# Usage: /usr/bin/python3 base_rule.py > base_rule.txt
import sys

import mpmath

mpmath.mp.prec = 200
largest = mpmath.mpf(2) ** 1024 - mpmath.mpf(2) ** 971
near_one = 1 - mpmath.mpf(2) ** -53

rows = [
    ("ratio", "5.5e-309"),
    ("ratio", "5.6e-309"),
    ("ratio", "1e-310"),
    ("ratio", "4.9e-324"),
    ("odds", "5e-293"),
    ("odds", "5.1e-293"),
    ("odds", "2.2250738585072014e-308"),
    ("odds", "1e-292"),
]
sys.stdout.write("mode base largest_value refused\n")
for mode, text in rows:
    # The double the text reads as, exactly.
    base = mpmath.mpf(float(text))
    if mode == "ratio":
        value = 1 / base
    else:
        value = near_one * (1 - base) / ((1 - near_one) * base)
    sys.stdout.write(
        "%s %s %s %s\n" % (mode, text, mpmath.nstr(value, 6), "yes" if value > largest else "no")
    )
