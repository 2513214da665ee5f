# Reference values for the effect-size drawer's changes of mode and the
# bound of a correlation among repeated measures, by the textbook formulas.
# Run: Rscript verification/drawer_modes/reference.R > verification/drawer_modes/reference.txt
out <- function(name, value) cat(sprintf("%-58s %.10g\n", name, value))

# Fixed-effects ANOVA, special effect: variances 2 (effect) over 1 (error).
eta2 <- 2 / (2 + 1)
out("anova special: partial eta^2 from variances 2, 1", eta2)
out("anova special: f = sqrt(eta2 / (1 - eta2))", sqrt(eta2 / (1 - eta2)))
# The eta^2 text a change to "Direct" writes: the fewest digits from seven
# on whose f shows as sqrt(2) does to seven decimals.
for (d in 7:9) {
  e <- as.numeric(sprintf("%.*g", d, eta2))
  out(sprintf("  eta2 written with %d digits, f from it", d), sqrt(e / (1 - e)))
}

# One regression coefficient: residual variance 3, explained 1.
r2 <- 1 / (1 + 3)
out("regression coefficient: partial R^2", r2)
out("regression coefficient: f^2 = R2 / (1 - R2)", r2 / (1 - r2))
# The main window's A priori: t test of one coefficient, one tail,
# alpha 0.05, power 0.95, 2 predictors: df = N - 3, delta = sqrt(f2 N).
f2 <- 1 / 3
power <- function(n) {
  df <- n - 3
  1 - pt(qt(0.95, df), df, ncp = sqrt(f2 * n))
}
n <- 4
while (power(n) < 0.95) n <- n + 1
out("regression coefficient: A priori total sample size", n)
out("  power at that N", power(n))
out("  power at N - 1", power(n - 1))

# One slope: residual SD 0.6, rho 0.5, SD of x 1.
sdy <- 0.6 / sqrt(1 - 0.5^2)
out("one slope: SD of y", sdy)
out("one slope: slope = rho SD(y) / SD(x)", 0.5 * sdy / 1)

# Two slopes: SD x 5, SD y 1, rho 0.5: the slope of group 1.
out("two slopes: slope 1 = 1 * 0.5 / 5", 1 * 0.5 / 5)
out("two slopes: rho from slope 6 = 5 * 6 / 1", 5 * 6 / 1)

# The correlation among m measurements: the variance of their mean,
# (1 + (m - 1) rho) / m, is positive only above -1/(m - 1).
for (m in c(3, 4)) out(sprintf("correlation bound at m = %d", m), -1 / (m - 1))
