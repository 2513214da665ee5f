#!/usr/bin/python3
"""Compromise of the exact test of two proportions (606, conditional on the
margin) at the far end: q above every ratio beta/actual alpha that an alpha
from 1e-99 up gives, where large effects at large groups put beta far below
the size even at the floor of 1e-99.

    /usr/bin/python3 fisher_far_reference.py > fisher_far.tsv

The rules of the conditional test are those of ../fisher/fisher_reference.py
(one tail: the small counts of the group with the smaller proportion; two
tails: the acceptance interval of group 2 grown from the mean by the more
probable neighbour until it holds 1 - alpha, then under the symmetrical
balancing widened by the counts no more extreme than its other end, by
Fisher's statistic, the likelihood ratio or Pearson's). Every margin m is
decided in integers: the hypergeometric terms C(na, x) C(nb, m - x) against
alpha C(N, m), so the comparisons with alpha = 1e-99 and below are exact
(Fisher's statistic compares the same integers; the other two statistics
are compared in mpmath at 60 digits, ties within 1e-40).

The regions grow with alpha in every margin, so the size rises and beta
falls, and the floor's region has the largest ratio an alpha the row shows
gives. Below the floor the regions shrink at the alphas where a margin's
rejected mass (one tail), or the mass outside its grown interval (two
tails), equals alpha: the next region below the floor is that of an alpha
just below the largest such mass. Its ratio exceeds the floor's (it rejects
less: a smaller size and a larger beta), also where 60 digits do not show
the difference, the step of a margin of next to no weight. Where q
lies above the floor's ratio, the nearest step lies below the floor exactly
when that next region's ratio lies nearer to q than the floor's (those
further down rise further still): the row is then "none" (no alpha from
1e-99 up), else the floor's region with the note (status -2).

Size and beta in mpmath at 60 digits: the size sums b(m; N, p2) times each
margin's rejected share, beta the H1 mass of the accepted tables, b(x1; n1,
p1) b(x2; n2, p2) of every accepted table, never 1 - power. Designs whose
floor ratio is not below q are not written.
"""
import math
import sys

import mpmath as mp
from fractions import Fraction

mp.mp.dps = 60
TIE = mp.mpf("1e-40")
FLOOR = Fraction(1, 10**99)


class Design:
    def __init__(self, n1, n2, p1, p2, one, kind, balancing):
        self.n1, self.n2 = n1, n2
        self.p1, self.p2 = mp.mpf(p1), mp.mpf(p2)
        self.one, self.kind, self.balancing = one, kind, balancing
        # The reference group: one tail the one of the smaller proportion,
        # two tails group 2.
        self.ref_first = one and not Fraction(p1) > Fraction(p2)
        self.na, self.nb = (n1, n2) if self.ref_first else (n2, n1)
        self.A = [math.comb(self.na, x) for x in range(self.na + 1)]
        self.B = [math.comb(self.nb, y) for y in range(self.nb + 1)]
        self.N = n1 + n2

    def terms(self, m):
        lo, hi = max(0, m - self.nb), min(m, self.na)
        return lo, [self.A[x] * self.B[m - x] for x in range(lo, hi + 1)]

    # ---- one tail: counts x < k rejected (fisher_reference.one_sided_k)
    def one_sided(self, m, alpha):
        first, c = self.terms(m)
        total = math.comb(self.N, m)
        at = lambda x: c[x - first] if 0 <= x - first < len(c) else 0
        num, den = alpha.numerator, alpha.denominator
        mean = Fraction(m * self.na, self.N)
        mode = math.floor(mean + Fraction(1, 2))
        s_up = sum(at(x) for x in range(max(mode, first), first + len(c)))
        limit = min(m, self.na)
        # s_up > (1 - alpha) total
        if s_up * den > (den - num) * total:
            # target = s_up - (1 - alpha) total, in units of 1/den
            target = s_up * den - (den - num) * total
            k, s = mode, at(mode)
            while k < limit and s * den < target:
                k += 1
                s += at(k)
        else:
            target = (total - s_up) * den - num * total
            k = mode - 1
            s = at(k)
            while k > 0 and s * den < target:
                k -= 1
                s += at(k)
            k = max(k, 0)
        rejected = sum(at(x) for x in range(first, k))
        return ("below", k), rejected, rejected

    # ---- two tails: accepted interval [lo, hi] of group 2
    def statistic(self, x, m):
        na, nb, n = self.na, self.nb, self.N
        if self.kind == 1:
            if m == 0 or m == n:
                return mp.mpf(0)
            cells = [(x, na, m), (na - x, na, n - m), (m - x, nb, m), (nb - m + x, nb, n - m)]
            g = mp.mpf(0)
            for o, row, col in cells:
                if o > 0:
                    g += o * mp.log(mp.mpf(o) * n / (row * col))
            return 2 * g
        cells = [(x, na, m), (na - x, na, n - m), (m - x, nb, m), (nb - m + x, nb, n - m)]
        chi = mp.mpf(0)
        for o, row, col in cells:
            e = mp.mpf(row * col) / n
            if e > 0:
                chi += (o - e) ** 2 / e
        return chi

    def two_sided(self, m, alpha):
        first, c = self.terms(m)
        total = math.comb(self.N, m)
        num, den = alpha.numerator, alpha.denominator
        limit = min(m, self.na)
        at = lambda x: c[x - first] if 0 <= x - first < len(c) else 0
        mean = Fraction(m * self.na, self.N)
        lo, hi = math.floor(mean), math.ceil(mean)
        if lo == hi:
            hi += 1
        pu, pl = at(hi), at(lo)
        # A point reaches 1 - alpha: p den >= (den - num) total.
        reach = lambda p: p * den >= (den - num) * total
        if pu >= pl and reach(pu):
            lo = hi
        elif pu < pl and reach(pl):
            hi = lo
        else:
            s = pl + pu
            while not reach(s):
                below = at(lo - 1) if lo > 0 else None
                above = at(hi + 1) if hi < limit else None
                if below is None and above is None:
                    break
                if below is not None and (above is None or below >= above):
                    lo -= 1
                    s += below
                else:
                    hi += 1
                    s += above
        outside = total - sum(at(x) for x in range(max(lo, first), min(hi, limit) + 1))
        xmin = first
        if self.balancing == 0 and lo < hi:
            if self.kind == 0:
                # -log h: the larger statistic is the smaller term; exact.
                tlo, thi = -at(lo), -at(hi)
                tie = 0
            else:
                tlo, thi = self.statistic(lo, m), self.statistic(hi, m)
                tie = TIE
            t = (lambda x: -at(x)) if self.kind == 0 else (lambda x: self.statistic(x, m))
            top = max(tlo, thi)
            if thi > tlo + tie:
                while lo > xmin:
                    v = t(lo - 1)
                    if v > top + tie:
                        break
                    lo -= 1
                    if abs(v - top) <= tie:
                        break
            elif tlo > thi + tie:
                while hi < limit:
                    v = t(hi + 1)
                    if v > top + tie:
                        break
                    hi += 1
                    if abs(v - top) <= tie:
                        break
        rejected = total - sum(at(x) for x in range(max(lo, first), min(hi, limit) + 1))
        return ("outside", (lo, hi)), rejected, outside

    def regions(self, alpha):
        """Per margin: (rule, rejected integer mass, cut) with cut the mass
        whose equality with alpha moves the region."""
        out = []
        for m in range(self.N + 1):
            out.append(self.one_sided(m, alpha) if self.one else self.two_sided(m, alpha))
        return out

    def accepted(self, rule, x):
        kind, b = rule
        if kind == "below":
            return x >= b
        return b[0] <= x <= b[1]

    def rates(self, regions):
        """(size, beta) of the regions, in mpmath."""
        N = self.N
        size = mp.mpf(0)
        logp2, logq2 = mp.log(self.p2), mp.log(1 - self.p2)
        for m, (_, rejected, _) in enumerate(regions):
            if rejected:
                w = mp.exp(mp.log(math.comb(N, m)) + m * logp2 + (N - m) * logq2)
                size += w * mp.mpf(rejected) / math.comb(N, m)
        # beta: the accepted tables under H1, group a of the reference.
        pa, pb = (self.p1, self.p2) if self.ref_first else (self.p2, self.p1)
        # b(x; na, pa) b(m - x; nb, pb) = K_m C(na, x) C(nb, m - x) theta^x.
        theta = pa * (1 - pb) / ((1 - pa) * pb)
        base = self.na * mp.log(1 - pa)
        beta = []
        for m, (rule, _, _) in enumerate(regions):
            first, c = self.terms(m)
            k = mp.exp(base + m * mp.log(pb) + (self.nb - m) * mp.log(1 - pb))
            t = k * theta ** first
            part = []
            for i, ci in enumerate(c):
                if self.accepted(rule, first + i):
                    part.append(t * ci)
                t *= theta
            beta.append(mp.fsum(part))
        return size, mp.fsum(beta)


def far_end(n1, n2, p1, p2, q, one, kind, balancing):
    d = Design(n1, n2, p1, p2, one, kind, balancing)
    floor = d.regions(FLOOR)
    size_f, beta_f = d.rates(floor)
    if not size_f > 0:
        return None
    r_f = beta_f / size_f
    q = mp.mpf(q)
    if not r_f < q:
        return None
    # The next region below the floor: just below the largest cut.
    cut = max(Fraction(k, math.comb(d.N, m)) for m, (_, _, k) in enumerate(floor) if k > 0)
    below = d.regions(cut * (1 - Fraction(1, 10**30)))
    size_n, beta_n = d.rates(below)
    r_n = beta_n / size_n if size_n > 0 else mp.inf
    nearer = size_n > 0 and r_n >= r_f and (r_n <= q or r_n - q < q - r_f)
    return dict(size=size_f, beta=beta_f, ratio=r_f, next_ratio=r_n, none=nearer)


def fmt(x):
    return mp.nstr(x, 15)


def main():
    print("# test\ttype\tstatus\tinputs\toutputs")
    designs = [
        # The design of the fault: one tail, then two tails under every
        # statistic and balancing.
        (900, 900, "0.013", "0.815", "50"),
        # p1 above p2, unequal groups: the reference group of one tail is
        # group 2.
        (920, 880, "0.987", "0.185", "20"),
    ]
    for n1, n2, p1, p2, q in designs:
        options = [(True, 0, 0)] + [(False, k, b) for k in (0, 1, 2) for b in (0, 1)]
        for one, kind, balancing in options:
            r = far_end(n1, n2, p1, p2, q, one, kind, balancing)
            if r is None:
                print(f"# skipped {n1} {n2} {p1} {p2} {q} {one} {kind} {balancing}",
                      file=sys.stderr)
                continue
            inputs = (f"tails={'One' if one else 'Two'}"
                      + ("" if one else f" statistic={kind} balancing={balancing}")
                      + f" p1={p1} p2={p2} q={q} n1={n1} n2={n2}")
            print(f"# floor ratio {fmt(r['ratio'])}, next {fmt(r['next_ratio'])}",
                  file=sys.stderr)
            if r["none"]:
                print(f"606\tcompromise\tnone\t{inputs}\t")
            else:
                print(f"606\tcompromise\t-2\t{inputs}\tactualalpha={fmt(r['size'])} "
                      f"beta={fmt(r['beta'])} actualratio={fmt(r['ratio'])}")


if __name__ == "__main__":
    main()
