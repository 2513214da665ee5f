# Checks the logistic rows of effect_sizes.csv against R's plogis/qlogis
# (p1 = plogis(qlogis(p0) + log OR), OR = exp(qlogis(p1) - qlogis(p0))) and
# the normal signed-rank rows against pnorm.
t <- read.csv("effect_sizes.csv")
texts <- read.csv("effect_sizes.csv", colClasses = "character")
rel <- function(a, b) max(abs(a - b) / pmax(abs(b), 1e-300))
# The logit of a proportion typed as a decimal: its complement from the
# decimal digits (1 - 0.9999999999 is 1e-10), which 1 - p of the double
# would give only to seven digits.
complement <- function(text) {
  x <- as.numeric(text)
  places <- ifelse(grepl("^0\\.[0-9]+$", text), nchar(sub("^0\\.", "", text)), 0)
  ifelse(places > 0 & places <= 15, (10^places - round(x * 10^places)) / 10^places, 1 - x)
}
logit <- function(text) log(as.numeric(text)) - log(complement(text))
o <- t$kind == "odds_ratio"
p <- t$kind == "p1_from_odds"
s <- t[t$kind == "signed_rank_p1" & t$a == 0, ]
errs <- c(rel(exp(logit(texts$a[o]) - logit(texts$b[o])), t$expected[o]),
          rel(plogis(logit(texts$b[p]) + log(t$a[p])), t$expected[p]),
          rel(pnorm(abs(s$b)), s$expected))
cat("largest relative differences:", errs, "\n")
stopifnot(all(errs < 1e-9))
