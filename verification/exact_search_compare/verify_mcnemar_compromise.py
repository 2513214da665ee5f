#!/usr/bin/python3
# Run: /usr/bin/python3 verify_mcnemar_compromise.py OLD NEW
# (outputs of `exact_compare COUNT mcnemar SEED` before and after a change.)
# Each Compromise line of McNemar's exact power that differs is checked by
# exact enumeration (../mcnemar_exact/mcnemar_steps.py: the regions of every
# number of pairs decided in exact fractions where floats come near a tie):
#   values: the power, actual alpha and ratio shown are those at the alpha
#           shown (the ratio beta/actual alpha, beta summed over the
#           accepted counts);
#   step:   up to N 100, the step is the one nearest to q of those of
#           positive width (or a single alpha nearer still), and a note is
#           shown exactly where q lies outside every ratio of the steps.
# A line that was refused and now answers is counted apart.
import os
import re
import sys
from multiprocessing import Pool

import numpy as np
from scipy.stats import binom

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "mcnemar_exact"))
import mcnemar_steps as S  # noqa: E402
import grid_reference as G  # noqa: E402

INPUTS = (r'(Tail\(s\)|Odds ratio|\$\\beta\$/\$\\alpha\$ ratio|Total sample size|'
          r'Prop discordant pairs)=(\S+)')
OUTPUTS = (r'(Power \(1-\$\\beta\$ err prob\)|Actual \$\\alpha\$|\$\\alpha\$ err prob|'
           r'Actual \$\\beta\$/\$\\alpha\$ ratio)=(\S+)')
STEPS_UP_TO = 100


def at_alpha(n, odds, pd, alpha, method, one):
    """(power, size, beta) in floats, beta over the accepted counts."""
    model = S.M.McNemar(n, pd, alpha, one, method, float(odds) >= 1.0)
    p2 = float(odds) / (float(odds) + 1.0)
    ks, low, up = model.ks, model.low, model.up
    acc = binom.cdf(up - 1, ks, p2) - np.where(low >= 0, binom.cdf(low, ks, p2), 0.0)
    # Where H1 lies above the region's middle, from the upper side.
    upper_side = binom.sf(low, ks, p2) - np.where(up <= ks, binom.sf(up - 1, ks, p2), 0.0)
    acc = np.where(ks * p2 >= 0.5 * (low + up), acc, upper_side)
    beta = float(np.sum(model.w * np.maximum(acc, 0.0))) + binom.pmf(0, n, float(pd))
    return model.power(float(odds)), model.size, beta


def check(pair):
    old, new = pair
    method = int(re.search(r'bal(\d)', new).group(1))
    ins = dict(re.findall(INPUTS, new.split('|')[0]))
    tail = new.split('|', 1)[1]
    if 'throw' in tail:
        return ['refused'], new
    out = dict(re.findall(OUTPUTS, tail))
    n, odds, pd, q = (int(ins['Total sample size']), ins['Odds ratio'],
                      ins['Prop discordant pairs'], ins['$\\beta$/$\\alpha$ ratio'])
    one = ins['Tail(s)'] == 'One'
    faults = ['was refused'] if 'throw' in old.split('|', 1)[1] else []
    power, size, beta = at_alpha(n, odds, pd, out['$\\alpha$ err prob'], method, one)
    shows = S.shown_near
    if not (shows(out['Power (1-$\\beta$ err prob)'], power) and shows(out['Actual $\\alpha$'], size)
            and size > 0 and shows(out['Actual $\\beta$/$\\alpha$ ratio'], beta / size)):
        faults.append('values')
    if n <= STEPS_UP_TO:
        st = S.Steps(n, method, float(odds) >= 1.0, one)
        rs = st.ratios(float(odds), float(pd))
        finite = [r for r, s, _ in rs if s > 0]
        outside = float(q) < min(finite) or float(q) > max(finite)
        _, _, _, r = G.nearest(n, odds, pd, q, method, st, rs,
                              lambda i: not st.points[i], one)
        _, _, _, rp = G.nearest(n, odds, pd, q, method, st, rs, lambda i: True, one)
        shown = beta / size
        if not (abs(shown / float(r) - 1) < 1e-9 or abs(shown / float(rp) - 1) < 1e-9):
            faults.append('step')
        if ('status -2' in tail) != outside:
            faults.append('note')
    return faults, new


def main():
    old = [l for l in open(sys.argv[1]) if ' t4 ' in l and 'approx0' in l]
    new = [l for l in open(sys.argv[2]) if ' t4 ' in l and 'approx0' in l]
    pairs = [(a, b) for a, b in zip(old, new) if a != b]
    counts = {}
    with Pool(3) as pool:
        for faults, line in pool.imap(check, pairs, chunksize=4):
            for f in faults or ['ok']:
                counts[f] = counts.get(f, 0) + 1
            if [f for f in faults if f != 'was refused']:
                print(' '.join(faults), '|', line.rstrip(), flush=True)
    print(f'{len(pairs)} lines differ: {counts}')


if __name__ == '__main__':
    main()
