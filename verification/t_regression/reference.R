# Expected inputs and outputs of the t tests of a point-biserial correlation,
# of one coefficient of a multiple regression, of one regression slope and of
# the slopes and intercepts of two regressions, for every analysis type.
# Power comes from R's noncentral t (pt/qt with ncp); every search is solved
# with uniroot at a tolerance far below the seven displayed digits. Where the
# pwr package computes the same quantity (one predictor: pwr.f2.test, whose
# noncentrality f2 (u + v + 1) is f2 N only then) it must agree.
#
#   Rscript reference.R > cases.tsv
#   /usr/bin/python3 crosscheck.py cases.tsv   (a second opinion from SciPy)
#
# Each row: test id, analysis type, expected calculation status (-1: done),
# the inputs and the expected outputs as space-separated key=value pairs with
# the short keys of power/t/t_regression_reference_test.cpp. The direction of
# a slope search is written dir=< or dir=>.
suppressPackageStartupMessages(library(pwr))

fmt <- function(x) if (is.character(x)) x else sprintf("%.15g", x)
kv <- function(l) paste(paste0(names(l), "=", sapply(l, fmt)), collapse = " ")
type_names <- c("apriori", "sensitivity", "posthoc", "criterion", "compromise")
emit <- function(test, type, inputs, outputs) {
  cat(test, type_names[type + 1], -1, kv(inputs), kv(outputs), sep = "\t")
  cat("\n")
}
solve <- function(f, lo, hi) uniroot(f, c(lo, hi), tol = 1e-15, maxiter = 10000)$root
cat("# test\ttype\tstatus\tinputs\toutputs\n")
near <- function(a, b, tol) stopifnot(abs(a - b) <= tol)
tails_text <- function(tails) if (tails == 1) "One" else "Two"
round_n <- function(n) ceiling(floor(n * 1e10 + 0.5) / 1e10)

# Critical value and power of a t test on the side s (+1 upper, -1 lower).
crit_t <- function(df, alpha, tails, s) {
  if (s > 0) qt(alpha / tails, df, lower.tail = FALSE) else qt(alpha / tails, df)
}
power_t <- function(delta, df, alpha, tails, s) {
  upper <- pt(qt(alpha / tails, df, lower.tail = FALSE), df, ncp = delta, lower.tail = FALSE)
  lower <- pt(qt(alpha / tails, df), df, ncp = delta)
  if (tails == 2) return(upper + lower)
  if (s > 0) upper else lower
}

# The smallest whole N >= lo whose power reaches the target, from the
# continuous root as the program finds it (the low end when it already does).
apriori_n <- function(pw, lo, target) {
  f <- function(x) pw(x) - target
  if (f(lo) >= 0) return(lo)
  hi <- 2 * lo
  while (f(hi) < 0) hi <- 2 * hi
  max(round_n(solve(f, lo, hi)), lo)
}

# ------------------------------------------------------ point biserial (202)
pb <- function(rho, n) list(ncp = sqrt(rho^2 * n / (1 - rho^2)), df = n - 2)
pb_power <- function(rho, n, alpha, tails) {
  m <- pb(rho, n)
  power_t(m$ncp, m$df, alpha, tails, 1)
}
pb_case <- function(type, tails, rho = NA, alpha = NA, power = NA, q = NA, n = NA) {
  tt <- tails_text(tails)
  if (type == 0) {
    n <- apriori_n(function(x) pb_power(rho, x, alpha, tails), 3, power)
    m <- pb(rho, n)
    emit(202, 0, list(tails = tt, absrho = rho, alpha = alpha, power = power),
         list(ncp = m$ncp, crit = crit_t(m$df, alpha, tails, 1), df = m$df, n = n,
              actual = pb_power(rho, n, alpha, tails)))
    return(invisible(n))
  }
  if (type == 1) {
    rho <- solve(function(x) pb_power(x, n, alpha, tails) - power, 0, 1 - 1e-12)
    m <- pb(rho, n)
    emit(202, 1, list(tails = tt, alpha = alpha, power = power, n = n),
         list(ncp = m$ncp, crit = crit_t(m$df, alpha, tails, 1), df = m$df, absrho = rho))
  } else if (type == 2) {
    m <- pb(rho, n)
    emit(202, 2, list(tails = tt, absrho = rho, alpha = alpha, n = n),
         list(ncp = m$ncp, crit = crit_t(m$df, alpha, tails, 1), df = m$df,
              power = pb_power(rho, n, alpha, tails)))
  } else if (type == 3) {
    a <- solve(function(x) pb_power(rho, n, x, tails) - power, 1e-12, 1 - 1e-12)
    m <- pb(rho, n)
    emit(202, 3, list(tails = tt, absrho = rho, power = power, n = n),
         list(ncp = m$ncp, crit = crit_t(m$df, a, tails, 1), df = m$df, alpha = a))
  } else {
    a <- solve(function(x) 1 - (1 - pb_power(rho, n, x, tails)) / (q * x), 1e-12, 1 - 1e-12)
    m <- pb(rho, n)
    p <- pb_power(rho, n, a, tails)
    emit(202, 4, list(tails = tt, absrho = rho, q = q, n = n),
         list(ncp = m$ncp, crit = crit_t(m$df, a, tails, 1), df = m$df, alpha = a,
              beta = 1 - p, power = p))
  }
}

stopifnot(pb_case(0, 2, rho = 0.3, alpha = 0.05, power = 0.95) == 134)
stopifnot(pb_case(0, 1, rho = 0.3, alpha = 0.05, power = 0.95) == 111)
near(pb_power(0.3, 134, 0.05, 2), 0.9509217, 5e-8)
near(pb_power(0.3, 100, 0.05, 1), 0.9303196, 5e-8)
pb_n_15 <- c(pb_case(0, 1, rho = 0.15, alpha = 0.05, power = 0.95),
             pb_case(0, 2, rho = 0.15, alpha = 0.05, power = 0.95))
pb_case(0, 2, rho = 0.5, alpha = 0.01, power = 0.8)
stopifnot(pb_case(0, 1, rho = 0.99, alpha = 0.05, power = 0.8) == 3)  # the smallest N
pb_case(1, 2, alpha = 0.05, power = 0.95, n = 100)
pb_case(1, 1, alpha = 0.01, power = 0.8, n = 30)
pb_case(2, 1, rho = 0.3, alpha = 0.05, n = 100)
pb_case(2, 2, rho = 0.3, alpha = 0.05, n = 100)
pb_case(2, 2, rho = 0, alpha = 0.05, n = 100)
pb_case(2, 2, rho = 0.6, alpha = 0.05, n = 3)
pb_case(3, 2, rho = 0.3, power = 0.8, n = 100)
pb_case(3, 1, rho = 0.2, power = 0.9, n = 150)
pb_case(4, 2, rho = 0.3, q = 1, n = 100)
pb_case(4, 1, rho = 0.25, q = 4, n = 60)

# ------------------------------------------ single regression coefficient (210)
mrc <- function(f2, n, p) list(ncp = sqrt(f2 * n), df = n - p - 1)
mrc_power <- function(f2, n, p, alpha, tails) {
  m <- mrc(f2, n, p)
  power_t(m$ncp, m$df, alpha, tails, 1)
}
mrc_case <- function(type, tails, p, f2 = NA, alpha = NA, power = NA, q = NA, n = NA) {
  tt <- tails_text(tails)
  if (type == 0) {
    n <- apriori_n(function(x) mrc_power(f2, x, p, alpha, tails), p + 2, power)
    m <- mrc(f2, n, p)
    emit(210, 0, list(tails = tt, f2 = f2, alpha = alpha, power = power, preds = p),
         list(ncp = m$ncp, crit = crit_t(m$df, alpha, tails, 1), df = m$df, n = n,
              actual = mrc_power(f2, n, p, alpha, tails)))
    return(invisible(n))
  }
  if (type == 1) {
    f2 <- solve(function(x) mrc_power(x, n, p, alpha, tails) - power, 1e-9, 100)
    m <- mrc(f2, n, p)
    emit(210, 1, list(tails = tt, alpha = alpha, power = power, n = n, preds = p),
         list(ncp = m$ncp, crit = crit_t(m$df, alpha, tails, 1), df = m$df, f2 = f2))
  } else if (type == 2) {
    m <- mrc(f2, n, p)
    pw <- mrc_power(f2, n, p, alpha, tails)
    if (p == 1 && tails == 2) {
      near(pwr.f2.test(u = 1, v = n - 2, f2 = f2, sig.level = alpha)$power, pw, 1e-9)
    }
    emit(210, 2, list(tails = tt, f2 = f2, alpha = alpha, n = n, preds = p),
         list(ncp = m$ncp, crit = crit_t(m$df, alpha, tails, 1), df = m$df, power = pw))
  } else if (type == 3) {
    a <- solve(function(x) mrc_power(f2, n, p, x, tails) - power, 1e-12, 1 - 1e-12)
    m <- mrc(f2, n, p)
    emit(210, 3, list(tails = tt, f2 = f2, power = power, n = n, preds = p),
         list(ncp = m$ncp, crit = crit_t(m$df, a, tails, 1), df = m$df, alpha = a))
  } else {
    a <- solve(function(x) 1 - (1 - mrc_power(f2, n, p, x, tails)) / (q * x), 1e-12, 1 - 1e-12)
    m <- mrc(f2, n, p)
    pw <- mrc_power(f2, n, p, a, tails)
    emit(210, 4, list(tails = tt, f2 = f2, q = q, n = n, preds = p),
         list(ncp = m$ncp, crit = crit_t(m$df, a, tails, 1), df = m$df, alpha = a,
              beta = 1 - pw, power = pw))
  }
}

stopifnot(mrc_case(0, 2, 2, f2 = 0.15, alpha = 0.05, power = 0.95) == 89)
near(mrc_power(0.15, 89, 2, 0.05, 2), 0.9508043, 5e-8)
mrc_case(0, 1, 2, f2 = 0.15, alpha = 0.05, power = 0.95)
mrc_case(0, 2, 5, f2 = 0.02, alpha = 0.01, power = 0.8)
stopifnot(mrc_case(0, 1, 3, f2 = 20, alpha = 0.05, power = 0.8) == 5)  # the smallest N, p + 2
mrc_case(1, 2, 2, alpha = 0.05, power = 0.95, n = 100)
mrc_case(1, 1, 4, alpha = 0.01, power = 0.8, n = 40)
mrc_case(2, 2, 2, f2 = 0.15, alpha = 0.05, n = 100)
mrc_case(2, 1, 2, f2 = 0.15, alpha = 0.05, n = 50)
mrc_case(2, 2, 1, f2 = 0.1, alpha = 0.05, n = 60)
mrc_case(2, 2, 2, f2 = 0, alpha = 0.05, n = 100)
mrc_case(2, 2, 2, f2 = 2, alpha = 0.05, n = 4)
mrc_case(3, 2, 2, f2 = 0.15, power = 0.8, n = 60)
mrc_case(4, 2, 3, f2 = 0.15, q = 1, n = 60)
mrc_case(4, 1, 2, f2 = 0.1, q = 2, n = 80)

# ---------------------------------------------------------- one slope (211)
slope <- function(b, b0, sx, sy, n) {
  sigma <- sqrt(sy^2 - (b * sx)^2)
  list(ncp = sqrt(n) * sx * (b - b0) / sigma, df = n - 2, s = if (b - b0 > 0) 1 else -1)
}
slope_power <- function(b, b0, sx, sy, n, alpha, tails) {
  m <- slope(b, b0, sx, sy, n)
  power_t(m$ncp, m$df, alpha, tails, m$s)
}
slope_case <- function(type, tails, b0 = 0, sx = 1, sy = 1, b1 = NA, alpha = NA, power = NA,
                       q = NA, n = NA, dir = NA) {
  tt <- tails_text(tails)
  design <- list(b0 = b0, sx = sx, sy = sy)
  out <- function(b, n, a, rest) {
    m <- slope(b, b0, sx, sy, n)
    c(list(ncp = m$ncp, crit = crit_t(m$df, a, tails, m$s), df = m$df), rest)
  }
  if (type == 0) {
    n <- apriori_n(function(x) slope_power(b1, b0, sx, sy, x, alpha, tails), 3, power)
    emit(211, 0, c(list(tails = tt, b1 = b1, alpha = alpha, power = power), design),
         out(b1, n, alpha, list(n = n, actual = slope_power(b1, b0, sx, sy, n, alpha, tails))))
    return(invisible(n))
  }
  if (type == 1) {
    m <- abs(sy / sx)
    f <- function(x) slope_power(x, b0, sx, sy, n, alpha, tails) - power
    b1 <- if (dir == ">") solve(f, b0, m * (1 - 1e-12)) else solve(f, -m * (1 - 1e-12), b0)
    emit(211, 1, c(list(tails = tt, dir = dir, alpha = alpha, power = power, n = n), design),
         out(b1, n, alpha, list(b1 = b1)))
  } else if (type == 2) {
    emit(211, 2, c(list(tails = tt, b1 = b1, alpha = alpha, n = n), design),
         out(b1, n, alpha, list(power = slope_power(b1, b0, sx, sy, n, alpha, tails))))
  } else if (type == 3) {
    a <- solve(function(x) slope_power(b1, b0, sx, sy, n, x, tails) - power, 1e-12, 1 - 1e-12)
    emit(211, 3, c(list(tails = tt, b1 = b1, power = power, n = n), design),
         out(b1, n, a, list(alpha = a)))
  } else {
    g <- function(x) 1 - (1 - slope_power(b1, b0, sx, sy, n, x, tails)) / (q * x)
    a <- solve(g, 1e-12, 1 - 1e-12)
    pw <- slope_power(b1, b0, sx, sy, n, a, tails)
    emit(211, 4, c(list(tails = tt, b1 = b1, q = q, n = n), design),
         out(b1, n, a, list(alpha = a, beta = 1 - pw, power = pw)))
  }
}

# With b0 = 0 and sx = sy = 1 the slope is the correlation: the same N as the
# point-biserial test at rho = 0.15.
slope_n_15 <- c(slope_case(0, 1, b1 = 0.15, alpha = 0.05, power = 0.95),
                slope_case(0, 2, b1 = 0.15, alpha = 0.05, power = 0.95))
stopifnot(all(slope_n_15 == c(472, 567)), all(slope_n_15 == pb_n_15))
slope_case(0, 2, b0 = 0.1, sx = 2, sy = 3, b1 = -0.2, alpha = 0.05, power = 0.9)
slope_case(0, 1, b0 = 0.5, b1 = 0.3, alpha = 0.01, power = 0.8)
slope_case(1, 1, dir = ">", alpha = 0.05, power = 0.95, n = 100)
slope_case(1, 1, dir = "<", alpha = 0.05, power = 0.95, n = 100)
slope_case(1, 2, dir = ">", b0 = -0.3, sx = 1, sy = 2, alpha = 0.05, power = 0.9, n = 50)
slope_case(1, 2, dir = "<", b0 = -0.3, sx = 1, sy = 2, alpha = 0.05, power = 0.9, n = 50)
slope_case(1, 1, dir = "<", b0 = 0.4, sx = 2, sy = 1.5, alpha = 0.01, power = 0.8, n = 40)
slope_case(2, 1, b1 = 0.15, alpha = 0.05, n = 100)
slope_case(2, 1, b1 = -0.15, alpha = 0.05, n = 100)
slope_case(2, 2, b1 = -0.2, b0 = 0.1, sx = 2, sy = 3, alpha = 0.05, n = 80)
slope_case(2, 2, b1 = 0.25, b0 = 0.25, alpha = 0.05, n = 50)
slope_case(2, 1, b1 = 0.25, b0 = 0.25, alpha = 0.05, n = 50)
slope_case(2, 2, b1 = 0.5, b0 = -0.2, sx = 0.5, sy = 0.4, alpha = 0.05, n = 3)
slope_case(3, 2, b1 = 0.15, power = 0.8, n = 100)
slope_case(3, 1, b1 = -0.2, power = 0.8, n = 100)
slope_case(4, 2, b1 = 0.15, q = 1, n = 100)
slope_case(4, 1, b1 = -0.3, b0 = 0.1, sx = 1.5, sy = 2, q = 3, n = 40)

# ---------------------------------------- two slopes (208), two intercepts (209)
# The standard error factor of the difference, from the two group sizes.
two_ncp <- function(test, d, n1, n2, x) {
  v <- if (test == 208) 1 / (n1 * x$sx1^2) + 1 / (n2 * x$sx2^2)
       else (1 + x$mx1^2 / x$sx1^2) / n1 + (1 + x$mx2^2 / x$sx2^2) / n2
  d / (x$sd * sqrt(v))
}
two_power <- function(test, d, n1, n2, x, alpha, tails) {
  power_t(two_ncp(test, d, n1, n2, x), n1 + n2 - 4, alpha, tails, if (d >= 0) 1 else -1)
}
two_case <- function(test, type, tails, x, d = NA, alpha = NA, power = NA, q = NA, n1 = NA,
                     n2 = NA, r = NA) {
  tt <- tails_text(tails)
  key <- if (test == 208) "dslope" else "dint"
  effect <- setNames(list(d), key)
  out <- function(e, n1, n2, a, rest) {
    s <- if (e >= 0) 1 else -1
    c(list(ncp = two_ncp(test, e, n1, n2, x), crit = crit_t(n1 + n2 - 4, a, tails, s),
           df = n1 + n2 - 4), rest)
  }
  if (type == 0) {
    f <- function(t) { g1 <- t / (r + 1); two_power(test, d, g1, t - g1, x, alpha, tails) - power }
    hi <- 10
    while (f(hi) < 0) hi <- 2 * hi
    n <- if (f(5) >= 0) 5 else 2 * round_n(solve(f, 5, hi) / 2)
    repeat {
      g1 <- max(floor(n / (r + 1) + 0.5), 1)
      g2 <- max(ceiling(n - g1), 1)
      if (abs(r - 1) < 1e-8 && abs(g1 - g2) > 1e-8) if (g1 > g2) g2 <- g2 + 1 else g1 <- g1 + 1
      actual <- two_power(test, d, g1, g2, x, alpha, tails)
      if (actual >= power) break
      n <- g1 + g2 + 1
    }
    emit(test, 0, c(list(tails = tt), effect, list(alpha = alpha, power = power, r = r), x),
         out(d, g1, g2, alpha, list(n1 = g1, n2 = g2, n = g1 + g2, actual = actual)))
    return(invisible(c(g1, g2, actual)))
  }
  groups <- list(n1 = n1, n2 = n2)
  if (type == 1) {
    e <- solve(function(t) two_power(test, t, n1, n2, x, alpha, tails) - power, 1e-9, 1e3)
    emit(test, 1, c(list(tails = tt, alpha = alpha, power = power), groups, x),
         out(e, n1, n2, alpha, setNames(list(e), key)))
  } else if (type == 2) {
    emit(test, 2, c(list(tails = tt), effect, list(alpha = alpha), groups, x),
         out(d, n1, n2, alpha, list(power = two_power(test, d, n1, n2, x, alpha, tails))))
  } else if (type == 3) {
    a <- solve(function(t) two_power(test, d, n1, n2, x, t, tails) - power, 1e-12, 1 - 1e-12)
    emit(test, 3, c(list(tails = tt), effect, list(power = power), groups, x),
         out(d, n1, n2, a, list(alpha = a)))
  } else {
    g <- function(t) 1 - (1 - two_power(test, d, n1, n2, x, t, tails)) / (q * t)
    a <- solve(g, 1e-12, 1 - 1e-12)
    pw <- two_power(test, d, n1, n2, x, a, tails)
    emit(test, 4, c(list(tails = tt), effect, list(q = q), groups, x),
         out(d, n1, n2, a, list(alpha = a, beta = 1 - pw, power = pw)))
  }
}

slopes <- list(sd = 0.5, sx1 = 5, sx2 = 10)
res <- two_case(208, 0, 2, slopes, d = 0.015, alpha = 0.05, power = 0.95, r = 1)
stopifnot(res[1] == 723, res[2] == 723)
near(res[3], 0.9500280, 5e-8)
two_case(208, 0, 1, slopes, d = 0.015, alpha = 0.05, power = 0.95, r = 1)
two_case(208, 0, 2, list(sd = 1, sx1 = 2, sx2 = 3), d = 0.5, alpha = 0.01, power = 0.9, r = 2)
two_case(208, 0, 2, list(sd = 1, sx1 = 2, sx2 = 1), d = 0.4, alpha = 0.05, power = 0.8, r = 0.3)
two_case(208, 1, 2, slopes, alpha = 0.05, power = 0.95, n1 = 100, n2 = 200)
two_case(208, 1, 1, list(sd = 2, sx1 = 1, sx2 = 1), alpha = 0.01, power = 0.8, n1 = 30, n2 = 30)
two_case(208, 2, 2, slopes, d = 0.015, alpha = 0.05, n1 = 500, n2 = 500)
two_case(208, 2, 1, slopes, d = 0.015, alpha = 0.05, n1 = 400, n2 = 300)
two_case(208, 2, 2, slopes, d = 0, alpha = 0.05, n1 = 50, n2 = 50)
two_case(208, 2, 2, list(sd = 0.5, sx1 = 2, sx2 = 2), d = 1, alpha = 0.05, n1 = 2, n2 = 3)
two_case(208, 3, 2, slopes, d = 0.015, power = 0.8, n1 = 500, n2 = 500)
two_case(208, 3, 1, slopes, d = 0.02, power = 0.9, n1 = 300, n2 = 600)
two_case(208, 4, 2, slopes, d = 0.015, q = 1, n1 = 500, n2 = 500)

interc <- list(sd = 2, sx1 = 4, sx2 = 3, mx1 = 5, mx2 = 7)
res <- two_case(209, 0, 2, interc, d = 2, alpha = 0.05, power = 0.95, r = 1)
stopifnot(res[1] == 119, res[2] == 119)
near(res[3], 0.9515341, 5e-8)
two_case(209, 0, 1, interc, d = 2, alpha = 0.05, power = 0.95, r = 1)
two_case(209, 0, 2, list(sd = 3, sx1 = 2, sx2 = 2.5, mx1 = -1, mx2 = 4), d = 1.5, alpha = 0.05,
         power = 0.9, r = 3)
# One pass of the split leaves 91 + 45 below the power asked for; the
# groups grow until they reach it.
res <- two_case(209, 0, 2, interc, d = 3, alpha = 0.05, power = 0.95, r = 0.5)
stopifnot(res[1] + res[2] > 136, res[3] >= 0.95)
two_case(209, 1, 2, interc, alpha = 0.05, power = 0.95, n1 = 60, n2 = 90)
two_case(209, 2, 2, interc, d = 2, alpha = 0.05, n1 = 100, n2 = 100)
two_case(209, 2, 1, list(sd = 1, sx1 = 1, sx2 = 2, mx1 = -3, mx2 = 0), d = 0.8, alpha = 0.05,
         n1 = 20, n2 = 25)
two_case(209, 2, 2, interc, d = 0, alpha = 0.05, n1 = 50, n2 = 50)
two_case(209, 3, 2, interc, d = 2, power = 0.8, n1 = 100, n2 = 100)
two_case(209, 4, 1, interc, d = 1.5, q = 2, n1 = 80, n2 = 40)
