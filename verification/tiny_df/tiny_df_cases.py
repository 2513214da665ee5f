#!/usr/bin/python3
"""Calculations of the generic t (200) and chi-square (400) tests at
degrees of freedom far below 1, as the main window runs them, with their
right values from the definitions in tiny_df_reference.py (mpmath, 40
digits). Where the t test's critical value lies beyond 1e20 the power is
alpha per tail times the tail ratio of tiny_df_reference.py, exact there to
far more than double precision (its departure is about
nu (|delta| + 40)^2 / c^2), so that Criterion, Sensitivity and Compromise
are solved on it; where the chi-square test's critical value lies below
the smallest double the power is 1 - e^(-lambda/2) (1 - alpha). Writes
tiny_df_cases.tsv in the format of the other case tables
(test, type, status, inputs, outputs; status -1 an answer)."""
import os
import mpmath as mp

from tiny_df_reference import (chi_power, chi_upper_quantile, t_power, t_quantile,
                               tail_ratio)

mp.mp.dps = 40


def g(x):
    return mp.nstr(x, 17)


def far_t_power(alpha, nu, delta, tails):
    """The power where the critical value lies beyond 1e20."""
    tail = mp.mpf(alpha) / tails
    assert -t_quantile(tail, nu) > mp.mpf('1e20')
    p = tail * tail_ratio(nu, delta)
    return p + tail * tail_ratio(nu, -delta) if tails == 2 else p


rows = []


def row(test, kind, inputs, outputs):
    rows.append("%d\t%s\t-1\t%s\t%s" % (
        test, kind, " ".join("%s=%s" % kv for kv in inputs),
        " ".join("%s=%s" % (k, g(v)) for k, v in outputs)))


# 200 Post hoc: critical values beyond the driver's 1e100, beyond the
# series' 1.3e154, and beyond the doubles (no "crit" then: it shows inf).
for tails, delta, alpha, nu in [("One", "21.15", "0.05594", "0.01"), ("One", "21.15", "0.01", "0.01"),
                                ("Two", "2.5", "0.000372", "0.0303")]:
    t = 1 if tails == "One" else 2
    crit = -t_quantile(mp.mpf(alpha) / t, mp.mpf(nu))
    p = t_power(mp.mpf(alpha), mp.mpf(nu), mp.mpf(delta), t)
    row(200, "posthoc", [("tails", tails), ("delta", delta), ("alpha", alpha), ("df", nu)],
        [("crit", crit), ("beta", 1 - p), ("power", p)])
p = far_t_power(mp.mpf('0.0001'), mp.mpf('0.01'), mp.mpf('21.15'), 1)
row(200, "posthoc", [("tails", "One"), ("delta", "21.15"), ("alpha", "0.0001"), ("df", "0.01")],
    [("beta", 1 - p), ("power", p)])

# 200 Criterion: the round trip's designs whose alpha the search missed.
for tails, delta, target, nu in [("One", "21.15", "0.1160733", "0.01"),
                                 ("One", "2.937", "0.0212963", "0.016630218299999999"),
                                 ("Two", "55.54", "0.0643190", "0.0120076248")]:
    t = 1 if tails == "One" else 2
    nu_, d = mp.mpf(nu), mp.mpf(delta)
    per = tail_ratio(nu_, d) + (tail_ratio(nu_, -d) if t == 2 else 0)
    alpha = t * mp.mpf(target) / per
    crit = -t_quantile(alpha / t, nu_)
    assert crit > mp.mpf('1e20')
    row(200, "criterion", [("tails", tails), ("delta", delta), ("power", target), ("df", nu)],
        [("crit", crit), ("alpha", alpha)])

# 200 Sensitivity at a critical value of 1.3e112 (its quantile failed).
nu_, tail = mp.mpf('0.0303'), mp.mpf('0.000372') / 2
d = mp.findroot(lambda d: tail * (tail_ratio(nu_, d) + tail_ratio(nu_, -d)) - mp.mpf('0.0004'), 3)
row(200, "sensitivity", [("tails", "Two"), ("alpha", "0.000372"), ("power", "0.0004"), ("df", "0.0303")],
    [("crit", -t_quantile(tail, nu_)), ("delta", d)])

# 200 Compromise with its critical value beyond the series' 1.3e154:
# beta / alpha = q with beta = 1 - alpha R.
r = tail_ratio(mp.mpf('0.01'), mp.mpf('21.15'))
alpha = 1 / (100 + r)
row(200, "compromise", [("tails", "One"), ("delta", "21.15"), ("q", "100"), ("df", "0.01")],
    [("crit", -t_quantile(alpha, mp.mpf('0.01'))), ("alpha", alpha), ("beta", 1 - alpha * r),
     ("power", alpha * r)])

# 400 Post hoc: a critical value below the smallest double (0 in them),
# one at 2.3e-137 that the driver's search missed, and an ordinary one.
lam, nu = mp.mpf('4.208'), mp.mpf('0.001828')
for alpha in ["0.5", "0.25", "1.153e-05"]:
    a = mp.mpf(alpha)
    crit = chi_upper_quantile(a, nu) if alpha != "0.5" else 0
    p = chi_power(a, nu, lam)
    row(400, "posthoc", [("lambda", "4.208"), ("alpha", alpha), ("df", "0.001828")],
        [("crit", crit), ("beta", 1 - p), ("power", p)])
p = chi_power(mp.mpf('0.05'), mp.mpf('1e-6'), lam)
row(400, "posthoc", [("lambda", "4.208"), ("alpha", "0.05"), ("df", "1e-6")],
    [("crit", 0), ("beta", 1 - p), ("power", p)])
# 400 Criterion: the round trip's design.
alpha = mp.findroot(lambda a: chi_power(a, nu, lam) - mp.mpf('0.2611246'), mp.mpf('1.153e-05'))
row(400, "criterion", [("lambda", "4.208"), ("power", "0.2611246"), ("df", "0.001828")],
    [("crit", chi_upper_quantile(alpha, nu)), ("alpha", alpha)])
# 400 Sensitivity and Compromise below the doubles' critical value:
# 1 - e^(-lambda/2) 0.5 = 0.95 at lambda = 2 ln 10; beta = e^(-h) (1 - alpha)
# = q alpha at alpha = e^(-h) / (q + e^(-h)).
row(400, "sensitivity", [("alpha", "0.5"), ("power", "0.95"), ("df", "0.001828")],
    [("crit", 0), ("lambda", 2 * mp.log(10))])
e = mp.exp(-lam / 2)
alpha = e / (mp.mpf('0.1') + e)
row(400, "compromise", [("lambda", "4.208"), ("q", "0.1"), ("df", "0.001828")],
    [("crit", 0), ("alpha", alpha), ("beta", mp.mpf('0.1') * alpha), ("power", 1 - mp.mpf('0.1') * alpha)])

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tiny_df_cases.tsv")
with open(out, "w") as f:
    f.write("# test\ttype\tstatus\tinputs\toutputs\n")
    f.write("\n".join(rows) + "\n")
