#!/usr/bin/python3
"""The grid of McNemar's exact Compromise cases, two tails: for each
balancing rule 0, 1 and 2, 480 cases with N from 8 to 100, the odds ratio
log-uniform in [0.2, 5], the proportion of discordant pairs uniform in
[0.05, 0.95] and q log-uniform in [0.01, 100], as typed (four digits).
Seeded.

    /usr/bin/python3 make_cases.py > grid_cases.txt
"""
import math
import random

rng = random.Random(102)
print("# balancing N odds-ratio pd q")
for method in (0, 1, 2):
    for _ in range(480):
        n = rng.randint(8, 100)
        odds = math.exp(rng.uniform(math.log(0.2), math.log(5)))
        pd = rng.uniform(0.05, 0.95)
        q = math.exp(rng.uniform(math.log(0.01), math.log(100)))
        print(f"{method} {n} {odds:.4g} {pd:.4g} {q:.4g}")
