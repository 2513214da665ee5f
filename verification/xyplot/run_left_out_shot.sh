#!/bin/sh
# Takes the pictures of the X-Y plot window that leaves points without an
# answer out (Fisher's exact test, Sensitivity, the plot proposed; the z
# test of two proportions with curves at power 0.8 and 0.95) and that has
# nothing to draw (Fisher's test at power 0.999999 for totals 10 to 20), and
# a Criterion whose points every alpha down to 1e-07 passes (two means,
# d 2, power 0.5), on
# a virtual 1366x768 screen at scale 1 under openbox (xvfb and openbox,
# which scripts/screenshot installs).
# Usage: run_left_out_shot.sh build/test out-folder
# (docs/images/xy-plot-left-out.png is the second picture.)
build=${1:-build/test}
out=${2:-.}
shot="ASAN_OPTIONS=detect_leaks=0 QT_SCALE_FACTOR=1 QT_QPA_PLATFORM=xcb $build/app/xy_plot_left_out_shot"
xvfb-run -a -s "-screen 0 1366x768x24" sh -c "openbox & sleep 1;
  $shot 606 - - - $out/xy-plot-left-out-one-curve.png;
  $shot 301 0.8 0.15 - $out/xy-plot-left-out.png;
  $shot 606 0.999999 - 20 $out/xy-plot-nothing-to-draw.png;
  $shot 201 0.5 - - $out/xy-plot-criterion-left-out.png Criterion 2"
