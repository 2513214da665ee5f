#!/bin/sh
# Takes the picture of the X-Y plot window's Table tab with a heading of
# three lines on a virtual 1366x768 screen at scale 1, under openbox, so
# that the window carries its frame as a user's would (xvfb and openbox,
# which scripts/screenshot installs).
# Usage: run_heading_shot.sh build/test out.png
build=${1:-build/test}
out=${2:-docs/images/xy-plot-table-heading.png}
xvfb-run -a -s "-screen 0 1366x768x24" sh -c "openbox & sleep 1; ASAN_OPTIONS=detect_leaks=0 QT_SCALE_FACTOR=1 QT_QPA_PLATFORM=xcb $build/app/xy_plot_heading_shot $out"
