# The Sensitivity root next to no effect of the single regression
# coefficient's t test (two tails, alpha 0.0188, N 4608, 7 predictors,
# power 0.0188411): f2 with delta = sqrt(f2 N), df = N - p - 1.
power <- function(f2, alpha, n, p) {
  df <- n - p - 1
  crit <- qt(1 - alpha / 2, df)
  delta <- sqrt(f2 * n)
  pt(crit, df, ncp = delta, lower.tail = FALSE) + pt(-crit, df, ncp = delta)
}
root <- uniroot(function(f2) power(f2, 0.0188, 4608, 7) - 0.0188411,
                c(1e-9, 1e-5), tol = 1e-20)$root
cat(sprintf("210 root f2: %.10g\n", root))
cat(sprintf("210 power at 1e-6: %.10g\n", power(1e-6, 0.0188, 4608, 7)))
