# Two means (d 2, groups 50 / 50, two tails): the power at alpha 1e-7, the
# least any admitted alpha gives (noncentral t, df 98, delta 10).
crit <- qt(1 - 0.5e-7, 98)
p <- pt(crit, 98, ncp = 10, lower.tail = FALSE) + pt(-crit, 98, ncp = 10)
cat(sprintf("201 power at alpha 1e-7: %.10g\n", p))
