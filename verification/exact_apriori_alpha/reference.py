#!/usr/bin/python3
"""A priori sample sizes of the exact binomial tests and McNemar's test at an
alpha that equals a tail probability of H0 exactly.

A region whose size equals alpha is a region of size at most alpha, so the
A priori answer is the smallest N whose region (by the rule of the test)
has size <= alpha and power >= the target, and Post hoc at that N shows the
same power and size. Every probability here is an exact rational sum of
binomial terms (fractions.Fraction); the regions follow the rules of
../exact_tests/binomial_reference.py (one tail: the smallest upper count
with P0(X >= k) <= alpha, or the largest lower count with P0(X <= s) <=
alpha, an empty region where none fits; two tails by the balancing
method). N is scanned from 1 upward, so the answer owes nothing to a search. The program's search
steps up from the N where the binomial power continued to real N reaches
the target; the designs kept are those where that start (scipy) lies at or
below the smallest N.

The alphas are tails of H0 written out in decimals: P(X >= 6 | 11, 1/2) =
1/2, P(X >= 6 | 7, 1/2) = 1/16, P(X >= 2 | 3, 1/4) = 5/32 and others. In
binary floating point such a tail comes out some ulps off alpha.

McNemar's approximation is the binomial test on d = ceil(N pd) discordant
pairs with p1 = 1/2 and p2 = OR/(OR + 1), a tail empty where no count
fits; its A priori N is the smallest N whose d gives such a region.

Writes cases.tsv beside this script: test id, analysis type, status,
inputs, outputs (key=value pairs), the A priori row of each design followed
by the Post hoc rows at the answer and one N below it (none below N 1).

Writes size_alpha.tsv beside it too: alphas typed as the size of a region to
17 digits, where the size is a conditional p-value of Fisher's test (5/22)
or the sum the growth of balancing 2 compares with alpha (37/128, and a size
0.17 ulp above the double of its 17 digits). The alpha a program reads is
the double nearest the text, which lies some ulps on either side of the
size; a size within 64 ulps of alpha (relative 64 * 2^-52) counts as alpha,
and every comparison here is made in rationals against that level:
size <= double(alpha) * (1 + 64 * 2^-52), for alpha/2 on a side likewise.
Fisher's test, one tail: the group with the smaller proportion is the
reference group; given the margin m, its count x is hypergeometric under H0
and the tables with P(X <= x | m) at most alpha are rejected; the power sums
b(x; n1, p1) b(y; n2, p2) over the rejected tables, the size sums them with
p2 in both groups. Its A priori total is the smallest total (the allocation
ratio 1 splits it into equal groups) whose power reaches the target.
Run: /usr/bin/python3 reference.py
"""

from fractions import Fraction
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "exact_tests"))
import binomial_reference as br  # noqa: E402

LARGEST_N = 400


def smallest_n(power_at, alpha, target):
    """The smallest N whose region fits alpha and reaches the target, and
    the counts, size and power there."""
    for n in range(1, LARGEST_N + 1):
        c1, c2, size, pw = power_at(n)
        if size <= alpha and pw >= target:
            return n, (c1, c2, size, pw)
    raise RuntimeError("no N up to %d" % LARGEST_N)


def starts_below(t, alpha, target, n):
    """Whether the smooth start of the search (the binomial continued to
    real counts and N, scipy) lies at or below n. Where it lies above, the
    search steps up from there and answers a larger N than the smallest:
    such designs are left out here, which asks only how a region of size
    alpha is taken."""
    return br.start_n(t, float(Fraction(alpha)), float(target)) <= n


def pairs(n, pd):
    return math.ceil(n * Fraction(pd))


def mcnemar_p2(odds):
    o = Fraction(odds)
    return o / (o + 1)


def main():
    rows = []

    def add(test_id, kind, inputs, outputs):
        ins = " ".join(f"{k}={v}" for k, v in inputs)
        outs = " ".join(f"{k}={br.fmt(v)}" for k, v in outputs)
        rows.append(f"{test_id}\t{kind}\t-1\t{ins}\t{outs}")

    def counts(c1, c2):
        return [("lower", min(c1, c2)), ("upper", max(c1, c2))]

    # The designs: combinations of the grids below whose answer is a region
    # of size exactly alpha, a few of each test, tails and balancing, each
    # at another alpha, the first found in the order of the grids.
    def tails_of(p1, largest_n):
        """The H0 tails P(X >= k) and P(X <= k) of up to largest_n trials,
        as alphas in (0.005, 0.6)."""
        out = set()
        for n in range(1, largest_n + 1):
            for k in range(n + 1):
                for a in (br.S(n, p1, k), br.F(n, p1, k)):
                    if Fraction(1, 200) < a < Fraction(3, 5):
                        out.add(a)
        return sorted(out, reverse=True)

    def decimal(a):
        """The decimal text of a dyadic rational."""
        text = "%.15f" % float(a)
        assert Fraction(text) == a
        return text.rstrip("0")

    def designs(combos, effects, alphas, targets, per_combo, answer):
        for combo in combos:
            found = 0
            for alpha in alphas:
                if found == per_combo:
                    break
                for effect, target in ((e, t) for e in effects for t in targets):
                    result = answer(combo, effect, decimal(alpha), Fraction(target))
                    if result and result[1][2] == alpha:
                        yield combo, effect, decimal(alpha), target, result
                        found += 1
                        break

    half_tails = tails_of("0.5", 12)[::3]
    quarter_tails = tails_of("0.25", 6)[::3]

    def binomial_answer(combo, effect, alpha, target):
        test_id, one, method, p1 = combo
        # 602 and 603 take g = p2 - p1; a rational's text "a/b" is read
        # exactly as well.
        p2 = Fraction(effect) if test_id == 601 else Fraction(p1) + Fraction(effect)
        t = br.Test(Fraction(p1), p2, one, method)
        try:
            result = smallest_n(lambda n: br.power(t, alpha, n), Fraction(alpha), target)
        except RuntimeError:
            return None
        return result + (t,) if starts_below(t, alpha, target, result[0]) else None

    combos = [(603, True, 0, "0.5"), (603, False, 1, "0.5"), (603, False, 2, "0.5"),
              (601, True, 0, "0.5"), (601, False, 1, "0.5"), (602, True, 0, "0.25")]
    effects_of = {601: ["0.9", "0.75", "0.3", "0.15"], 602: ["0.5", "0.3", "-0.2"],
                  603: ["0.3176", "0.25", "-0.3", "0.4"]}
    for combo in combos:
        test_id, one, method, p1 = combo
        alphas = quarter_tails if p1 == "0.25" else half_tails
        per = 3
        for _, effect, alpha, target, (n, (c1, c2, size, pw), t) in designs(
                [combo], effects_of[test_id], alphas, ["0.99", "0.9", "0.8", "0.6"], per,
                binomial_answer):
            tails = [("tails", "One" if one else "Two"), ("method", str(method))]
            key = "p2" if test_id == 601 else "g"
            null = [("p1", p1)] if test_id == 601 else ([("p0", p1)] if test_id == 602 else [])
            add(test_id, "apriori",
                tails + [(key, effect), ("alpha", alpha), ("power", target)] + null,
                counts(c1, c2) + [("N", n), ("actual", pw), ("actualalpha", size)])
            for m in (n, n - 1) if n > 1 else (n,):
                if m < 1:
                    continue
                c1, c2, size, pw = br.power(t, alpha, m)
                add(test_id, "posthoc", tails + [(key, effect), ("alpha", alpha), ("n", m)] + null,
                    counts(c1, c2) + [("power", pw), ("actualalpha", size)])

    # McNemar's approximation: tails, balancing; the effects are (OR, pd).
    def mcnemar_answer(combo, effect, alpha, target):
        one, method = combo
        odds, pd = effect
        t = br.Test(Fraction(1, 2), mcnemar_p2(odds), one, method)
        try:
            result = smallest_n(lambda n: br.power(t, alpha, pairs(n, pd)), Fraction(alpha),
                                target)
        except RuntimeError:
            return None
        return result + (t,) if starts_below(t, alpha, target, pairs(result[0], pd)) else None

    mcnemar_effects = [("4.481", "0.5975"), ("3", "0.4"), ("0.25", "0.55"), ("6", "0.35")]
    for combo in [(True, 0), (False, 1), (False, 2)]:
        one, method = combo
        for _, (odds, pd), alpha, target, (n, (c1, c2, size, pw), t) in designs(
                [combo], mcnemar_effects, half_tails, ["0.99", "0.9", "0.8", "0.6"], 3,
                mcnemar_answer):
            p21 = Fraction(pd) / (Fraction(odds) + 1)
            shares = [("p12", p21 * Fraction(odds)), ("p21", p21)]
            opts = [("tails", "One" if one else "Two"), ("approx", "1"), ("bal", str(method))]
            add(604, "apriori",
                opts + [("or", odds), ("alpha", alpha), ("power", target), ("pd", pd)],
                [("N", n), ("actual", pw), ("actualalpha", size)] + shares)
            for m in (n, n - 1) if n > 1 else (n,):
                c1, c2, size, pw = br.power(t, alpha, pairs(m, pd))
                add(604, "posthoc",
                    opts + [("or", odds), ("alpha", alpha), ("n", m), ("pd", pd)],
                    counts(c1, c2) + [("power", pw), ("actualalpha", size)] + shares)

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "cases.tsv"), "w") as out:
        out.write("# test\ttype\tstatus\tinputs\toutputs\n")
        out.write("# written by reference.py; alpha is a tail of H0 exactly, in rationals\n")
        for r in rows:
            out.write(r + "\n")


ULPS = Fraction(64, 2**52)


def level(alpha_text):
    """The level a size is compared with: the double read from the text,
    widened by 64 ulps."""
    return Fraction(float(alpha_text)) * (1 + ULPS)


def binom_pmf(n, p, k):
    return math.comb(n, k) * p**k * (1 - p) ** (n - k)


def fisher_one_tail(p1, p2, n1, n2, alpha_text):
    """(power, size) of Fisher's one-tailed test in rationals."""
    p1, p2 = Fraction(p1), Fraction(p2)
    # The reference group a has the smaller proportion.
    (na, pa), (nb, pb) = ((n1, p1), (n2, p2)) if p1 <= p2 else ((n2, p2), (n1, p1))
    bar = level(alpha_text)
    power = size = Fraction(0)
    for m in range(na + nb + 1):
        first, last = max(0, m - nb), min(m, na)
        whole = math.comb(na + nb, m)
        tail = Fraction(0)
        for x in range(first, last + 1):
            tail += Fraction(math.comb(na, x) * math.comb(nb, m - x), whole)
            if tail > bar:
                break
            power += binom_pmf(na, pa, x) * binom_pmf(nb, pb, m - x)
            size += binom_pmf(na, p2, x) * binom_pmf(nb, p2, m - x)
    return power, size


def size_alpha_rows():
    rows = []

    def add(test_id, kind, inputs, outputs):
        ins = " ".join(f"{k}={v}" for k, v in inputs)
        outs = " ".join(f"{k}={br.fmt(v)}" for k, v in outputs)
        rows.append(f"{test_id}\t{kind}\t-1\t{ins}\t{outs}")

    # Fisher, one tail: the table with 0 of 6 successes against 2 of 6 has
    # the conditional p-value 15/66 = 5/22.
    alpha = "0.22727272727272727"
    design = [("tails", "One"), ("stat", "2"), ("fbal", "0"), ("p1", "0.061"), ("p2", "0.63")]
    pw, size = fisher_one_tail("0.061", "0.63", 6, 6, alpha)
    add(606, "posthoc", design + [("alpha", alpha), ("n1", 6), ("n2", 6)],
        [("power", pw), ("actualalpha", size)])
    target = "0.814872"
    for k in range(1, 40):
        pw, size = fisher_one_tail("0.061", "0.63", k, k, alpha)
        if pw >= Fraction(target):
            add(606, "apriori", design + [("alpha", alpha), ("power", target), ("r", "1")],
                [("n1", k), ("n2", k), ("N", 2 * k), ("actual", pw), ("actualalpha", size)])
            break

    # McNemar's approximation, two tails, balancing 2: 7 discordant pairs;
    # X <= 1 or X >= 5 holds 8/128 + 29/128 = 37/128.
    alpha = "0.2890625"
    t = br.Test(Fraction(1, 2), mcnemar_p2("2.856"), False, 2)
    c1, c2, size, pw = br.power(t, level(alpha), pairs(20, "0.335"))
    assert size == Fraction(37, 128)
    add(604, "posthoc",
        [("tails", "Two"), ("approx", "1"), ("bal", "2"), ("or", "2.856"), ("alpha", alpha),
         ("n", 20), ("pd", "0.335")],
        counts(c1, c2) + [("power", pw), ("actualalpha", size)])

    # The generic binomial test, two tails, balancing 2: at N 15 the regions
    # X <= 3 or X >= 11 hold a size 0.17 ulp above the double of alpha's
    # text. The search starts at N 14 (scipy), below the answer.
    alpha, target = "0.068948708248450066", "0.766965"
    t = br.Test(Fraction("0.482"), Fraction("0.806"), False, 2)
    n, (c1, c2, size, pw) = smallest_n(lambda n: br.power(t, level(alpha), n), level(alpha),
                                       Fraction(target))
    assert size > Fraction(float(alpha)) and starts_below(t, alpha, target, n)
    design = [("tails", "Two"), ("bal", "2"), ("p1", "0.482"), ("p2", "0.806")]
    add(601, "apriori", design + [("alpha", alpha), ("power", target)],
        counts(c1, c2) + [("N", n), ("actual", pw), ("actualalpha", size)])
    add(601, "posthoc", design + [("alpha", alpha), ("n", n)],
        counts(c1, c2) + [("power", pw), ("actualalpha", size)])

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "size_alpha.tsv"), "w") as out:
        out.write("# test\ttype\tstatus\tinputs\toutputs\n")
        out.write("# written by reference.py; alpha typed as the size of a region, in rationals\n")
        for r in rows:
            out.write(r + "\n")


def counts(c1, c2):
    return [("lower", min(c1, c2)), ("upper", max(c1, c2))]


if __name__ == "__main__":
    main()
    size_alpha_rows()
