# Sensitivity of the regression tests with a covariate (logistic 310,
# Poisson 308) where the side searched ends at the admitted end of the
# effect input (an odds ratio of 100, Pr(Y=1|X=1) of 1e-6 and 0.999999, a
# rate ratio of 1e-6 and 1000): the largest power Post hoc gives on the
# side, which a refusal must name rounded up, or the root below it.
#
# The power functions are those of the independent references beside the
# tests (their definitions only, none of their rows):
#   ../logistic/reference.R          logistic regression: the large-sample
#                                    power (Demidenko's variances by
#                                    integrate()) and the enumeration method
#                                    (glm() on the expected data set)
#   ../poisson/poisson_reference.R   Poisson regression, large sample
# The largest power by a grid of 4000 points on the log odds ratio (log
# rate ratio) from no difference to the admitted end, then optimize()
# around each of the grid's five best local peaks; the root by uniroot.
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
logistic <- definitions(here("../logistic/reference.R"))
# The logistic definitions read these two tables of the script itself.
logistic$probs <- c(1e-10, 1e-6, 0.001, 0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99, 0.999, 1 - 1e-6)
logistic$enum_code <- c(0, 5, 2, 1, 4, 3)
pois <- definitions(here("../poisson/poisson_reference.R"))

# The largest of power(t) for t from `none` (left out) to `end`.
peak <- function(power, none, end) {
  ts <- seq(none, end, length.out = 4001)[-1]
  ps <- sapply(ts, function(t) tryCatch(power(t), error = function(e) NA))
  best <- list(at = NA, power = -Inf)
  local <- which(ps >= c(-Inf, head(ps, -1)) & ps >= c(tail(ps, -1), -Inf))
  local <- head(local[order(-ps[local])], 5)
  for (i in local) {
    lo <- ts[max(1, i - 1)]; hi <- ts[min(length(ts), i + 1)]
    o <- optimize(power, c(min(lo, hi), max(lo, hi)), maximum = TRUE, tol = 1e-12)
    if (o$objective > best$power) best <- list(at = o$maximum, power = o$objective)
    if (ps[i] > best$power) best <- list(at = ts[i], power = ps[i])
  }
  best
}
root <- function(f, lo, hi) uniroot(f, c(lo, hi), tol = 1e-14, maxiter = 10000)$root
row <- function(name, key, value) cat(name, key, sprintf("%.10g", value), sep = "\t")
line <- function(name, key, value) { row(name, key, value); cat("\n") }

cat("case\tkey\tvalue\n")

# 310, enumeration with the likelihood-ratio test, two tails, p2 >= p1,
# Pr(Y=1|X=1) H0 0.459, alpha 1.26e-05, N 18, X normal mu -0.239 sigma 0.614,
# power 0.2: the odds ratio searched up to 100.
s1 <- logistic$setting(x = list(code = 3, a = -0.239, b = 0.614), p0 = 0.459, tails = 2,
                       method = "lr")
pow1 <- function(t) logistic$power_of(s1, plogis(qlogis(0.459) + t), 1.26e-05, 18)$power
p1 <- peak(pow1, 0, log(100))
line("310 enumeration LR", "power(OR=100)", pow1(log(100)))
line("310 enumeration LR", "peak", p1$power)
line("310 enumeration LR", "peakOR", exp(p1$at))
# Beyond the admitted end: the odds ratio the search answered before.
line("310 enumeration LR", "power(OR=336.2988)", pow1(log(336.2988)))

# 310, Demidenko with the variance correction, binomial X pi 0.3834, two
# tails, p2 >= p1, Pr(Y=1|X=1) H0 0.0119, alpha 2.741e-06, N 248, power
# 0.999436513711 (answered 143.9572 before).
s2 <- logistic$setting(x = list(code = 0, a = 0.3834), p0 = 0.0119, tails = 2)
pow2 <- function(t) logistic$power_of(s2, plogis(qlogis(0.0119) + t), 2.741e-06, 248)$power
p2 <- peak(pow2, 0, log(100))
line("310 Demidenko binomial", "peak", p2$power)
line("310 Demidenko binomial", "peakOR", exp(p2$at))

# 310, enumeration with the Wald test, log-normal X mu 0.3658 sigma 0.9586,
# two tails, p2 <= p1, Pr(Y=1|X=1) H0 0.9979, alpha 0.09213, N 8, power
# 0.978263249031: two peaks of the power below p0, the nearer the higher.
s3 <- logistic$setting(x = list(code = 2, a = 0.3658, b = 0.9586), p0 = 0.9979, tails = 2,
                       method = "wald")
pow3 <- function(t) logistic$power_of(s3, plogis(qlogis(0.9979) - t), 0.09213, 8)$power
p3 <- peak(pow3, 0, qlogis(0.9979) - qlogis(1e-6))
line("310 enumeration Wald two peaks", "peak", p3$power)
line("310 enumeration Wald two peaks", "peakOR",
     exp(-p3$at))

# 308, Demidenko with the variance correction, one tail, b1 >= 0, base rate
# 2.037, mean exposure 0.3887, R2 other X 0.1854, X uniform on [-1.563,
# 0.1837], alpha 1.096e-06, N 18, power 0.554548543236 (answered a rate
# ratio of 2.465982e+10 before).
d4 <- pois$design("demidenko", tails = 1, base = 2.037, t = 0.3887, r2 = 0.1854,
                     x = list(kind = "Uniform", a = -1.563, b = 0.1837))
pow4 <- function(t) pois$zpower(exp(t), 1.096e-06, 18, d4)$power
p4 <- peak(pow4, 0, log(1000))
line("308 Demidenko uniform", "peak", p4$power)
line("308 Demidenko uniform", "peakRatio", exp(p4$at))
line("308 Demidenko uniform", "power(ratio=2.465982e10)", pow4(log(2.465982e10)))

# A priori of the enumeration method where the smallest totals' data sets
# cannot be fitted (R's glm() fails to converge there as well): the power at
# the total answered and at the one below it.
# 310, likelihood ratio with the variance correction, log-normal X mu 0
# sigma 1.907, one tail, Pr(Y=1|X=1) H0 0.735, odds ratio 3.6054457866985251e-07,
# alpha 0.06652, power 0.2814170 (the enumeration below N 20).
s5 <- logistic$setting(x = list(code = 2, a = 0, b = 1.907), p0 = 0.735, tails = 1,
                       method = "lr")
for (n in 3:4) line("310 A priori enumeration LR", sprintf("power(N=%d)", n),
                    logistic$power_of(s5, logistic$p1_of(s5, 3.6054457866985251e-07), 0.06652,
                                      n)$power)
# 308, likelihood ratio, Poisson X lambda 1.93, two tails, base rate 0.7378,
# mean exposure 0.4023, R2 other X 0.1226, Exp(b1) 1e-6, alpha 0.02056,
# power 0.0998653.
d6 <- pois$design("lr", tails = 2, base = 0.7378, t = 0.4023, r2 = 0.1226,
                     x = list(kind = "Poisson", a = 1.93, b = NA))
for (n in 6:7) line("308 A priori enumeration LR", sprintf("power(N=%d)", n),
                    pois$enumerate(1e-6, 0.02056, n, d6)$power)

# 310, enumeration with the Wald test, log-normal X mu 0 sigma 3.938, two
# tails, p2 <= p1, Pr(Y=1|X=1) H0 0.5813, alpha 0.0102, N 6: the power peaks
# at an odds ratio near 0.8, next to no difference.
s7 <- logistic$setting(x = list(code = 2, a = 0, b = 3.938), p0 = 0.5813, tails = 2,
                       method = "wald")
pow7 <- function(t) logistic$power_of(s7, plogis(qlogis(0.5813) - t), 0.0102, 6)$power
p7 <- peak(pow7, 0, qlogis(0.5813) - qlogis(1e-6))
line("310 enumeration Wald peak next to none", "peak", p7$power)
line("310 enumeration Wald peak next to none", "peakOR", exp(-p7$at))

# 308, enumeration with the likelihood-ratio test, binomial X pi 0.5715, two
# tails, b1 >= 0, base rate 4.2073786431218545e-06, mean exposure 0.7293,
# alpha 0.0174, N 3367: the expected counts are too small for glm() below a
# rate ratio near 3.2; the roots of the powers 0.0177496 and 0.05 above it.
d8 <- pois$design("lr", tails = 2, base = 4.2073786431218545e-06, t = 0.7293, r2 = 0,
                  x = list(kind = "Binomial", a = 0.5715, b = NA))
pow8 <- function(e) pois$enumerate(e, 0.0174, 3367, d8)$power
line("308 enumeration LR small counts", "power(ratio=3.259)", pow8(3.259))
line("308 enumeration LR small counts", "root(power=0.0177496)",
     root(function(e) pow8(e) - 0.0177496, 3.25, 3.27))
line("308 enumeration LR small counts", "root(power=0.05)",
     root(function(e) pow8(e) - 0.05, 30, 100))

# 310, enumeration with the Wald test, log-normal X mu 0 sigma 2.526, two
# tails, p2 <= p1, Pr(Y=1|X=1) H0 0.999999, alpha 0.0006351, N 28: the power
# rises and falls once a subject across the side, peaks narrower than the
# search's grid; a refusal of the power 0.4540656 names the highest. Not a
# table for the program: its Wald power lies some 2.3e-4 (relative) above
# this one here (0.0105305 against 0.0105280 at p1 0.94), as its fit stops
# 6e-4 short of the data set's own coefficients (the subjects whose
# probability lies below 2e-16 pull it, their working weights raised to the
# fitter's floor). The round trip judges that refusal by Post hoc alone.
s9 <- logistic$setting(x = list(code = 2, a = 0, b = 2.526), p0 = 0.999999, tails = 2,
                       method = "wald")
pow9 <- function(t) logistic$power_of(s9, plogis(qlogis(0.999999) - t), 0.0006351, 28)$power
p9 <- peak(pow9, 0, qlogis(0.999999) - qlogis(1e-6))
line("310 enumeration Wald a peak a subject", "peak", p9$power)
line("310 enumeration Wald a peak a subject", "peakP1", plogis(qlogis(0.999999) - p9$at))

# 310, Demidenko with the variance correction, log-normal X mu 0 sigma
# 0.6787, two tails, p2 <= p1, Pr(Y=1|X=1) H0 0.999999, alpha 5.634e-05,
# N 62: every p1 within 1e-6 of p0 takes the power at p0 - 1e-6, which
# lies above the targets 0.0105462 and 0.3247617; the power falls through
# them between there and p1 0.99999.
s10 <- logistic$setting(x = list(code = 2, a = 0, b = 0.6787), p0 = 0.999999, tails = 2)
pow10 <- function(p) logistic$power_of(s10, p, 5.634e-05, 62)$power
line("310 Demidenko next to none", "power(p1=0.999998)", pow10(0.999998))
for (target in c(0.0105462, 0.3247617))
  line("310 Demidenko next to none", sprintf("root(power=%.7g)", target),
       root(function(p) pow10(p) - target, 0.99999, 0.999998))

# 310, enumeration below N 20 with the likelihood-ratio test, log-normal X
# mu 0 sigma 13.2203848, two tails, Pr(Y=1|X=1) H0 0.6003, H1 0.3471, alpha
# 0.007366, power 0.1938202: from N 20 on the large-sample power stays at
# alpha. The program refuses the even totals, whose data sets its fit does
# not converge on (every covariate value lies far in a tail); glm() ends
# there with warnings, and its likelihood ratio, which needs no fit, misses
# the target at N 6 as well.
s11 <- logistic$setting(x = list(code = 2, a = 0, b = 13.2203848), p0 = 0.6003, tails = 2,
                        method = "lr", or = FALSE)
for (n in 5:7) line("310 A priori enumeration LR wide X", sprintf("power(N=%d)", n),
                           logistic$power_of(s11, 0.3471, 0.007366, n)$power)
