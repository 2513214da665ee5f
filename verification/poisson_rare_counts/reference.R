# Poisson regression, enumeration method, where every expected count lies
# below 1e-5 (a base rate near 1e-5 times a short exposure): the count range
# cut at the 0.99999 quantile of the largest rate holds count 0 alone, a
# data set of zeros that no model fits. The program's range then reaches
# count 1: "cut" rows take the counts from the 1e-5 quantile of the
# smallest rate to the 0.99999 quantile of the largest, but at least to 1;
# "whole" rows take every count up to where its probability is gone (0 to
# 20), the data set the cut stands for. Each count has its Poisson
# probability as prior weight; glm() fits the model. The two agree to the
# power's shown digits; where the power is this flat, a root in the effect
# moves with the cut in its fifth digit, and the program's answer is
# judged by the cut rows.
#
# n = round((1 - R2) N) covariate values (two-valued: the first trunc(n pi)
# are 1; normal: Blom's positions); Wald: b1^2 over the slope's variance
# from the information at the fit; likelihood ratio: twice the
# log-likelihood at the true (b0, b1) less that of the intercept-only model
# (log t as offset). Power: the noncentral chi-square tail of df 1 beyond
# the 1 - alpha' quantile, alpha' = 2 alpha with one tail.
#
#   Rscript reference.R > reference.tsv

blom <- function(x, n) {
  if (x$kind == "Binomial") return(as.numeric(seq_len(n) <= trunc(n * x$a)))
  qnorm((seq_len(n) - 0.375) / (n + 0.25), x$a, x$b)
}
power <- function(d, e, alpha, N, cut = TRUE) {
  b0 <- log(d$base); b1 <- log(e)
  n <- round((1 - d$r2) * N)
  a2 <- if (d$tails == 1) 2 * alpha else alpha
  xs <- blom(d$x, n)
  mu <- d$t * exp(b0 + b1 * xs)
  ys <- if (cut) qpois(1e-5, min(mu)):max(1, qpois(0.99999, max(mu))) else 0:20
  x <- rep(xs, each = length(ys)); y <- rep(ys, times = n)
  w <- dpois(y, rep(mu, each = length(ys)))
  ctl <- glm.control(epsilon = 1e-15, maxit = 200)
  if (d$method == "wald") {
    fit <- suppressWarnings(glm(y ~ x, family = poisson, weights = w, control = ctl))
    b <- coef(fit)
    info <- function(b) {
      m <- exp(b[1] + b[2] * x)
      matrix(c(sum(w * m), sum(w * m * x), sum(w * m * x), sum(w * m * x^2)), 2)
    }
    # Newton steps from glm's estimates: the information at the maximum.
    for (k in 1:5) {
      m <- exp(b[1] + b[2] * x)
      b <- b + solve(info(b), c(sum(w * (y - m)), sum(w * x * (y - m))))
    }
    l <- b1^2 / solve(info(b))[2, 2]
  } else {
    ll <- function(m) sum(w * (y * log(m) - m - lgamma(y + 1)))
    fit0 <- suppressWarnings(glm(y ~ 1, family = poisson, weights = w,
                                 offset = rep(log(d$t), length(y)), control = ctl))
    l <- max(0, 2 * (ll(d$t * exp(b0 + b1 * x)) - ll(d$t * exp(rep(coef(fit0)[1], length(y))))))
  }
  crit <- qchisq(a2, 1, lower.tail = FALSE)
  max(a2, pchisq(crit, 1, ncp = l, lower.tail = FALSE))
}

row <- function(name, key, value) cat(name, key, sprintf("%.12g", value), sep = "\t")
line <- function(name, key, value) { row(name, key, value); cat("\n") }
cat("case\tkey\tvalue\n")

# The round trip's design: LR, two tails, binomial X pi 0.955, base rate
# 7.752853e-06, mean exposure 0.5766, N 49, alpha 0.04484. Its largest
# rate crosses 1e-5 at a ratio near 2.237.
lr <- list(method = "lr", tails = 2, base = 7.752853e-06, t = 0.5766, r2 = 0,
           x = list(kind = "Binomial", a = 0.955))
for (e in c(1.5, 2.2, 2.236, 2.237, 10)) {
  line("lr-binomial", paste0("posthoc cut ", e), power(lr, e, 0.04484, 49))
  line("lr-binomial", paste0("posthoc whole ", e), power(lr, e, 0.04484, 49, cut = FALSE))
}
# Sensitivity, b1 >= 0, power 0.0448411: the root nearest no difference.
for (cut in c(TRUE, FALSE)) {
  f <- function(e) power(lr, e, 0.04484, 49, cut) - 0.0448411
  line("lr-binomial", paste("sensitivity", if (cut) "cut" else "whole", 0.0448411),
       uniroot(f, c(1.5, 2.237), tol = 1e-13)$root)
}

# Wald, one tail, normal X mu 0.3 sigma 1.2, base rate 2e-06, exposure 1.5,
# R2 other X 0.2, N 3000, alpha 0.05: every expected count below 1e-5 at
# these ratios.
wald <- list(method = "wald", tails = 1, base = 2e-06, t = 1.5, r2 = 0.2,
             x = list(kind = "Normal", a = 0.3, b = 1.2))
for (e in c(0.9, 1.2)) {
  line("wald-normal", paste0("posthoc cut ", e), power(wald, e, 0.05, 3000))
  line("wald-normal", paste0("posthoc whole ", e), power(wald, e, 0.05, 3000, cut = FALSE))
}
