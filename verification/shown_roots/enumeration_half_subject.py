#!/usr/bin/python3
"""The subjects of the regressions' expected data set, N (1 - R^2) rounded
half up (floor(x + 0.5)), the product in double precision as the program
computes it: at R^2 0.781 the product at N 500 is 109.49999999999999, not
109.5, and rounds to 109. So 501 is the smallest N whose data set holds 110
subjects, and 496 the smallest with 109.

A priori of the logistic regression (enumeration, Wald, log-normal X, one
tail, alpha 7.989e-05, Pr(Y=1|X=1) 0.6085 under H0 and 0.4712 under H1,
R^2 0.781) at a target power between the powers of 109 and 110 subjects
(the target 0.0982495 of the drawn design at N 503, 110 subjects) answers
the smallest N with 110 subjects.

    /usr/bin/python3 enumeration_half_subject.py > enumeration_half_subject.tsv
"""
import math

R2 = 0.781  # a Python float is an IEEE double, as the program's


def subjects(n):
    return math.floor((1.0 - R2) * n + 0.5)


if __name__ == "__main__":
    print("N\tN(1-R^2)\tsubjects")
    for n in range(494, 503):
        print("%d\t%.17g\t%d" % (n, (1.0 - R2) * n, subjects(n)))
    print("smallest N with 110 subjects\t%d" % min(n for n in range(1, 1000) if subjects(n) >= 110))
