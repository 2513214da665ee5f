#!/usr/bin/python3
"""A priori of the unconditional exact test with an offset where no total
up to the largest every type takes reaches the target: the refusal names
the largest power over every total, split as A priori splits it (equal
groups here), as Post hoc shows it: the exact power of each total up to
the exact limit (a saw-tooth over N), and the large-sample power beyond
it, which moves one way with N, at the two ends of its range. Where some
total reaches the target, the smallest such total is the answer.

The statistics, their exact power (every outcome enumerated, scipy's
binomial masses) and the large-sample powers are those of
../unconditional/offset_reference.py (restricted estimates by numerical
optimisation); the program is not called.

Effect next to no difference, one tail, alpha 0.05, p2 0.5: p1|H1
0.5500001 against p1|H0 0.55 (code 0, the z test with pooled spread),
and (p1-p2)|H1 0.0500001 against (p1-p2)|H0 0.05 (code 7, the score
statistic). With the exact limit at 60 every exact total is enumerated.
With the limit at 10000 the exact totals up to 400 (code 0) and 120
(code 7) are enumerated (n1 up to 200 and 60), not all 10000: their
largest power lies at the smallest total, 4, where the one rejected
outcome (2, 0) has mass 0.55^2 0.5^2, and beyond n1 = 100 the powers stay
near alpha (the comment of the row prints their largest).

    /usr/bin/python3 reference.py

writes cases.tsv beside this script.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "unconditional"))
import offset_reference as ref  # noqa: E402
import uncond_reference as null  # noqa: E402

P2 = 0.5
ALPHA = 0.05
LARGEST = 2147483646
# (effect index, code, H1 value, H0 value, exact limit, target, n1 scanned)
CASES = [
    (0, 0, "0.5500001", "0.55", 60, "0.95", 30),
    (1, 7, "0.0500001", "0.05", 60, "0.95", 30),
    (0, 0, "0.5500001", "0.55", 10000, "0.95", 200),
    (1, 7, "0.0500001", "0.05", 10000, "0.95", 60),
    (0, 0, "0.5500001", "0.55", 60, "0.07", 30),
]

# The test of equal proportions (607), statistic 4, the case of
# ../../power/exact/two_group_ends_test.cpp: p1 0.89600270454128317, p2
# 0.896, alpha 0.0121, one tail, allocation ratio 0.5365804, target
# 0.987826. The refusal named the large-sample power at the largest
# total, 0.0197850; totals up to 400 enumerated (the limit is 10000).
NULL_CASE = ("0.89600270454128317", "0.896", 0.0121, 0.5365804, 400)
KEYS = {0: ("p1h1", "p1h0"), 1: ("diffh1", "diffh0")}


def main():
    rows = []
    for index, code, h1, h0, limit, target, scanned in CASES:
        p1 = float(h1) if index == 0 else P2 + float(h1)
        delta = (float(h0) - P2) if index == 0 else float(h0)
        best, best_at, answer = -1.0, None, None
        above_100 = 0.0
        for n1 in range(2, min(limit // 2, scanned) + 1):
            power, _ = ref.exact(code, p1, P2, delta, n1, n1, ALPHA, True)
            if power >= float(target):
                answer = (n1, power)
                break
            if n1 > 100:
                above_100 = max(above_100, power)
            if power > best:
                best, best_at = power, n1
        k1, k0 = KEYS[index]
        inputs = (f"tails=One index={index} stat={code} large=0 limit={limit} {k1}={h1} "
                  f"{k0}={h0} p2=0.5 alpha=0.05 power={target}")
        if answer:
            rows.append(f"608\tapriori\t-1\t{inputs}\tn1={answer[0]} n2={answer[0]} "
                        f"actual={answer[1]!r}")
            continue
        first = limit // 2 + 1  # the first equal groups past the limit
        ends = [ref.large_sample(code, p1, P2, delta, first, first, ALPHA, True),
                ref.large_sample(code, p1, P2, delta, LARGEST // 2, LARGEST // 2, ALPHA, True)]
        largest = max([best] + ends)
        rows.append(f"# exact: largest {best!r} at n1 = {best_at} (n1 up to "
                    f"{min(limit // 2, scanned)}; above 100 at most {above_100!r}); "
                    f"large-sample ends {ends[0]!r}, {ends[1]!r}")
        rows.append(f"# refused, {inputs}: the power is at most {largest!r}")
    p1_t, p2_t, alpha, r, totals = NULL_CASE
    p1, p2 = float(p1_t), float(p2_t)
    best, best_at, seen = -1.0, None, set()
    for k in range(4, totals + 1):
        n1, n2 = null.split(k, r)
        if n1 < 2 or n2 < 2 or (n1, n2) in seen:
            continue
        seen.add((n1, n2))
        power, _ = null.exact(4, p1, p2, n1, n2, alpha, True)
        if power > best:
            best, best_at = power, (n1, n2)
    top = LARGEST
    while sum(null.split(top, r)) > LARGEST:
        top -= 1
    at_largest = null.large_sample(4, p1, p2, *null.split(top, r), alpha, True)
    rows.append(f"# 607, statistic 4, p1 {p1_t}, p2 {p2_t}, alpha {alpha}, ratio {r}: exact "
                f"largest {best!r} at groups {best_at} (totals up to {totals}); "
                f"large-sample at the largest total {at_largest!r}")
    with open(os.path.join(HERE, "cases.tsv"), "w") as f:
        f.write("# test\ttype\tstatus\tinputs\toutputs\n")
        f.write("# written by reference.py; a refusal is a comment naming the largest power\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
