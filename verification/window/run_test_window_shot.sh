#!/bin/sh
# Pictures of the main window on a test and a type of power analysis
# (default the tetrachoric correlation's Sensitivity, 309) on a virtual 1366x768 screen at display scale 1 and 2
# under openbox (xvfb and openbox, which scripts/screenshot installs).
# Usage: run_test_window_shot.sh build/test out-folder [test id] [type or -]
build=${1:-build/test}
out=${2:-.}
id=${3:-309}
type=${4:-Sensitivity}
for scale in 1 2; do
  ASAN_OPTIONS=detect_leaks=0 QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1366x768x24" sh -c "openbox & sleep 1;
      $build/app/test_window_shot $id '$type' $out/main-window-$id-x$scale.png"
done
