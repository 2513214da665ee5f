#!/bin/sh
# Pictures of the one-proportion panel refusing a base of 0 in the odds-ratio
# mode (base_refused_shot) on a virtual 1366x768 screen at display scale 1
# and 2 under openbox (xvfb and openbox, which scripts/screenshot installs).
# Usage: run_base_refused_shot.sh build/test out-folder [ratio]
build=${1:-build/test}
out=${2:-.}
mode=${3:-odds}
for scale in 1 2; do
  ASAN_OPTIONS=detect_leaks=0 QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1366x768x24" sh -c "openbox & sleep 1;
      $build/app/base_refused_shot $out/base-refused-$mode-x$scale.png $mode"
done
