# The ANOVA of main effects and interactions (102) and the ANCOVA (116) at a
# numerator df of 1e12 with N 100 (denominator df 95, and 94 with one
# covariate): the power Sensitivity asks for (0.95 at alpha 0.05) needs a
# noncentrality beyond 1e10, the largest the F distribution computes, and
# an f far beyond 50, the largest the input takes: the refusal names the
# power at f = 50 (lambda = f^2 N = 250000). The power at lambda 1e10 is
# kept beside it. With u = 1e12 the numerator's
# chi-square over its df is 1 + lambda/u to within 1.4e-6 (its sd is
# sqrt(2 (u + 2 lambda)) / u), so
#   P(F > c) = P(chi2_v / v < (1 + lambda/u) / c),  c = v / qchisq(0.05, v)
# (c being the 0.95 quantile of F(u, v) in the same limit), which R gives
# to its digits:
#
#   Rscript noncentrality_limit.R
limit <- function(v, lambda = 1e10, u = 1e12) pchisq((1 + lambda / u) * qchisq(0.05, v), v)
cat(sprintf("102 power at lambda 1e10: %.10g\n", limit(95)))  # 0.05685766346
cat(sprintf("116 power at lambda 1e10: %.10g\n", limit(94)))  # 0.05681623868
cat(sprintf("102 power at f 50: %.10g\n", limit(95, 2500 * 100)))  # 0.05000016336
cat(sprintf("116 power at f 50: %.10g\n", limit(94, 2500 * 100)))  # 0.05000016242
# The generic F test (100) takes lambda up to 1e10 itself: with numerator
# df 1e15 and denominator df 20 the power there is the largest a
# Sensitivity can answer with (alpha 0.05).
cat(sprintf("100 power at lambda 1e10, u 1e15: %.10g\n", limit(20, 1e10, 1e15)))  # 0.05000268129
