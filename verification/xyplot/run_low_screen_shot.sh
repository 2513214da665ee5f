#!/bin/sh
# Takes the pictures of the X-Y plot window of Fisher's exact test
# (Sensitivity at its standard inputs, the plot the window proposes, which
# leaves points out and says so below its axis) with one curve and with
# three, on a virtual 1366x768 screen at display scale 1 and 2 under openbox
# (xvfb and openbox, which scripts/screenshot installs). Each picture is the
# whole screen: once as the window stands after "Draw plot", once scrolled
# to the top of the graph.
# Usage: run_low_screen_shot.sh build/test out-folder
build=${1:-build/test}
out=${2:-.}
for scale in 1 2; do
  for curves in 1 3; do
    ASAN_OPTIONS=detect_leaks=0 QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb \
      xvfb-run -a -s "-screen 0 1366x768x24" sh -c "openbox & sleep 1;
        $build/app/xy_plot_low_screen_shot 606 $curves \
          $out/xy-plot-x$scale-$curves-curves-drawn.png $out/xy-plot-x$scale-$curves-curves-top.png"
  done
done
