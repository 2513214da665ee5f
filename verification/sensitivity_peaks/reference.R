# Sensitivity of the z tests whose power rises and falls again in the
# effect: the largest power on the side searched, and the root nearest to
# H0 between the effect of no difference and that largest power, or, where
# the largest power falls short of the target, that largest power itself.
#
# The power functions are those of the independent references beside the
# tests (their definitions only, none of their rows):
#   ../poisson/poisson_reference.R   Poisson regression (308): Demidenko's
#                                    variances by sums over the covariate
#   ../logistic/enumeration.R        logistic regression (310): glm() on the
#                                    expected data set
#   ../z_tests/reference.R           two proportions (301) with Fleiss's
#                                    continuity correction and the h input
# The largest power by a fine grid (2000 points) and optimize() around its
# best point; the root by uniroot at tolerances far below the shown digits.
#
#   Rscript reference.R > reference.tsv

definitions <- function(file) {
  env <- new.env()
  for (e in parse(file)) {
    if (is.call(e) && identical(e[[1]], as.name("<-")) && is.call(e[[3]]) &&
        identical(e[[3]][[1]], as.name("function"))) {
      eval(e, env)
    }
  }
  env
}
here <- function(f) file.path(dirname(sub("^--file=", "", grep("^--file=", commandArgs(FALSE),
                                                                 value = TRUE))), f)
poisson <- definitions(here("../poisson/poisson_reference.R"))
logistic <- definitions(here("../logistic/enumeration.R"))
props <- definitions(here("../z_tests/reference.R"))

root <- function(f, lo, hi) uniroot(f, c(lo, hi), tol = 1e-14, maxiter = 10000)$root

# The largest power over [a, b] (a the no-effect end) and where it lies.
peak <- function(power, a, b) {
  xs <- seq(a, b, length.out = 2001)[-1]
  ps <- sapply(xs, power)
  i <- which.max(ps)
  lo <- xs[max(1, i - 1)]
  hi <- xs[min(length(xs), i + 1)]
  o <- optimize(power, c(min(lo, hi), max(lo, hi)), maximum = TRUE, tol = 1e-12)
  if (o$objective >= ps[i]) list(at = o$maximum, power = o$objective) else list(at = xs[i], power = ps[i])
}
row <- function(name, given, key, value) cat(name, given, key, sprintf("%.10g", value), sep = "\t")
emit <- function(name, given, power, a, b, target) {
  p <- peak(power, a, b)
  row(name, given, "peak", p$power); cat("\n")
  row(name, given, "peakAt", p$at); cat("\n")
  if (p$power >= target) {
    row(name, given, "root", root(function(x) power(x) - target, a, p$at)); cat("\n")
  }
}

cat("case\tgiven\tkey\tvalue\n")

# 308: Demidenko with the variance correction, two tails, b1 <= 0, exp(b0)
# 1.04, exposure 1.88, R2 0, Poisson covariate lambda 6.46, N 40.
d308 <- poisson$design("demidenko", tails = 2, base = 1.04, t = 1.88, r2 = 0,
                       x = list(kind = "Poisson", a = 6.46, b = NA))
p308 <- function(alpha) function(e) poisson$zpower(e, alpha, 40, d308)$power
emit("308", "alpha=0.00328 power=0.1657917", p308(0.00328), 1 - 1e-9, 1e-6, 0.1657917)
emit("308", "alpha=0.05 power=0.8", p308(0.05), 1 - 1e-9, 1e-6, 0.8)

# 310: enumeration with the likelihood-ratio statistic, two tails, p2 >= p1,
# Pr(Y=1|X=1) H0 0.393, Poisson covariate lambda 7.45, N 87; the effect is
# Pr(Y=1|X=1) H1.
p310 <- function(alpha) function(p1) logistic$enumerate(4, 7.45, NA, 0.393, p1, 87, alpha, FALSE)[3]
emit("310", "alpha=0.263 power=0.3283026", p310(0.263), 0.393 + 1e-9, 0.999, 0.3283026)
emit("310", "alpha=0.05 power=0.5", p310(0.05), 0.393 + 1e-9, 0.999, 0.5)
row("310", "alpha=0.05 pH1=0.5", "power", p310(0.05)(0.5)); cat("\n")

# 301: continuity correction, h input, two tails, p1 0.8049, alpha 0.265,
# groups 1471 / 5.
o301 <- props$opts("cc+h")
p301 <- function(h) props$prop(h, 0.8049, 0.265, 1471, 5, 2, o301)$power
emit("301", "alpha=0.265 power=0.2672534", p301, 1e-9, pi - 2 * asin(sqrt(0.8049)), 0.2672534)

# 301 without options, two tails, p1 0.7, alpha 0.05, groups 20 / 20: the
# power rises all the way to p2 = 1 (h of p2 = 1), where it is the largest.
o301p <- props$opts("")
row("301", "p1=0.7 alpha=0.05 n=20/20", "power(p2=1)",
    props$prop(1, 0.7, 0.05, 20, 20, 2, o301p)$power); cat("\n")
