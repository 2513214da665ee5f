#!/usr/bin/env bash
# Runs window_fit_check on virtual screens of 1280x800, 1366x768 and
# 1920x1080 at display scales 1, 1.25, 1.5 and 2, each under openbox, which
# draws title bars and borders as a user's window manager does (the
# offscreen platform of the tests draws none). Pictures go to
# OUT/<screen>-<scale>/, a summary of the checks to standard output; the
# exit status is 1 when any check failed.
# Needs xvfb, openbox and a build of window_fit_check.
# Usage: check_windows.sh [build folder] [out folder] [screen ...]
set -u
build=${1:-build/release}
out=${2:-/tmp/quorix-window-check}
shift 2 2>/dev/null
screens=("$@")
((${#screens[@]})) || screens=(1280x800 1366x768 1920x1080)
scales=(${QUORIX_SCALES:-1 1.25 1.5 2})
check="$(cd "$build" && pwd)/app/window_fit_check"
[ -x "$check" ] || { echo "no $check: build the target window_fit_check" >&2; exit 2; }
status=0
for screen in "${screens[@]}"; do
  for scale in "${scales[@]}"; do
    dir="$out/$screen-$scale"
    rm -rf "$dir"
    mkdir -p "$dir"
    QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 ${screen}x24" \
      bash -c 'openbox >/dev/null 2>&1 & wm=$!
               sleep 1
               "$0" "$1"; rc=$?
               kill $wm
               exit $rc' "$check" "$dir" >"$dir/checks.txt" 2>"$dir/stderr.txt"
    rc=$?
    faults=$(grep -c '^FAULT' "$dir/checks.txt")
    printf '%-10s scale %-5s %s\n' "$screen" "$scale" \
      "$([ "$rc" -eq 0 ] && echo "all checks passed" || echo "$faults fault(s), exit $rc")"
    grep '^FAULT' "$dir/checks.txt" | sed 's/^/    /'
    [ "$rc" -eq 0 ] || status=1
  done
done
exit $status
