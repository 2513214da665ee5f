# Poisson regression A priori where the large-sample test takes over from
# the enumeration method at its limit of N and the power falls there: the
# answer is the smallest whole N whose own power reaches the target, past
# the fall. The powers of each N from the functions of poisson_reference.R
# (glm on the expected data set below the limit, integrate() for the
# large-sample variances from it on), independent of the program.
#
#   Rscript enumeration_limit_fall.R > enumeration_limit_fall.tsv
#
# The design: one tail, Exp(b1) 1.238, alpha 0.177, target power 0.4393185,
# base rate 1.31, mean exposure 2.03, R2 other X 0, X exponential with
# lambda 2.38; the enumeration (Wald) below N 20, Demidenko's variances
# with the variance correction from N 20 on.

for (e in parse("poisson_reference.R")) {
  if (is.call(e) && identical(e[[1]], as.name("<-"))) eval(e)
}
limit <- 20
target <- 0.4393185
x <- list(kind = "Exponential", a = 2.38)
enumerated <- design("wald", tails = 1, base = 1.31, t = 2.03, x = x)
large <- design("demidenko", tails = 1, base = 1.31, t = 2.03, x = x)
powerAt <- function(n) {
  if (n < limit) enumerate(1.238, 0.177, n, enumerated)$power else zpower(1.238, 0.177, n, large)$power
}
cat("N\tmethod\tpower\treaches\n")
answer <- NA
for (n in 2:25) {
  p <- powerAt(n)
  if (is.na(answer) && p >= target) answer <- n
  cat(n, if (n < limit) "enumeration" else "large sample", sprintf("%.10f", p), p >= target,
      sep = "\t")
  cat("\n")
}
cat("# smallest N reaching", target, ":", answer, "with power", sprintf("%.7f", powerAt(answer)), "\n")
