# Criterion and Compromise of Poisson regression (308, large sample, the
# other procedure with the variance correction, one tail, base rate 0.9246,
# Exp(b1) 0.2908, mean exposure 1.742, R2 other X 0, X log-normal mu 0
# sigma 3.844) where the root lies below alpha 1e-7, the smallest an input
# takes: the power at 1e-7 (N 29, Criterion's target 0.9728178) and beta /
# alpha there (N 400, Compromise's ratio 1).
#
# The power function is the Poisson reference's (its definitions only);
# its integrals over a log-normal covariate this wide are taken on the log
# scale, in pieces, which integrate() over X itself cannot converge on.
#
#   Rscript alpha_floor.R > alpha_floor.tsv

definitions <- function(file) {
  env <- new.env()
  for (e in parse(file)) {
    if (is.call(e) && identical(e[[1]], as.name("<-")) && is.call(e[[3]]) &&
        identical(e[[3]][[1]], as.name("function"))) eval(e, env)
  }
  env
}
here <- function(f) file.path(dirname(sub("^--file=", "", grep("^--file=", commandArgs(FALSE),
                                                                 value = TRUE))), f)
pois <- definitions(here("../poisson/poisson_reference.R"))
base_cov <- pois$covariate
pois$covariate <- function(kind, a = NA, b = NA) {
  cv <- base_cov(kind, a, b)
  if (kind == "Lognormal") { cv$logscale <- c(a, b) }
  cv
}
environment(pois$covariate) <- pois
base_mom <- pois$moments
pois$moments <- function(cv, g) {
  if (is.null(cv$logscale)) return(base_mom(cv, g))
  a <- cv$logscale[1]; b <- cv$logscale[2]
  lo <- log(cv$range[1]); hi <- log(cv$range[2])
  sapply(0:2, function(k) {
    f <- function(u) exp(k * u) * dnorm(u, a, b) * g(exp(u))
    cuts <- seq(lo, hi, length.out = 201)
    sum(sapply(1:200, function(i) integrate(f, cuts[i], cuts[i + 1], rel.tol = 1e-13, abs.tol = 0)$value))
  })
}
environment(pois$moments) <- pois
d <- pois$design("signorini", tails = 1, base = 0.9246, t = 1.742, r2 = 0,
                 x = list(kind = "Lognormal", a = 0, b = 3.844))
cat("case\tkey\tvalue\n")
cat("308 Criterion N 29", "power(alpha=1e-7)",
    sprintf("%.12g", pois$zpower(0.2908, 1e-7, 29, d)$power), sep = "\t")
cat("\n")
r <- pois$zpower(0.2908, 1e-7, 400, d)
cat("308 Compromise N 400", "beta/alpha(alpha=1e-7)", sprintf("%.12g", (1 - r$power) / 1e-7),
    sep = "\t")
cat("\n")
