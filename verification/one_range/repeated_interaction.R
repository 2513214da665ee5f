# The within-between interaction of repeated measures (2 groups, 4
# measurements, epsilon 1, Cohen's f 50): lambda = f^2 u N epsilon with
# u = m / (1 - rho), numerator df (k-1)(m-1), denominator df (N-k)(m-1).
# At rho 0.99 the smallest total of whole groups above k, N 4, already
# gives power 1; at rho 0.9999989 every total from k + 1 on asks for a
# noncentrality beyond 1e10, the largest the F distribution computes.
lambda <- function(f, rho, m, n, eps = 1) f^2 * m / (1 - rho) * n * eps
k <- 2; m <- 4
for (rho in c(0.99, 0.9999989)) {
  for (n in c(3, 4)) {
    l <- lambda(50, rho, m, n)
    df1 <- (k - 1) * (m - 1); df2 <- (n - k) * (m - 1)
    crit <- qf(0.95, df1, df2)
    p <- if (l <= 1e10) pf(crit, df1, df2, ncp = l, lower.tail = FALSE) else NA
    cat(sprintf("rho %.7f N %d: lambda %.6g, critical F %.7f, power %s\n", rho, n, l, crit,
                format(p, digits = 7)))
  }
}
