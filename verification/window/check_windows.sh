#!/usr/bin/env bash
# Runs window_fit_check on virtual screens of 1280x800, 1366x768 and
# 1920x1080 at display scales 1, 1.25, 1.5 and 2, each under openbox, which
# draws title bars and borders as a user's window manager does (the
# offscreen platform of the tests draws none). Every setting is run in
# QUORIX_STARTS fresh starts of the program (default 5), each on a new X
# server with a new window manager: where a window lands can differ from
# one start to the next. Pictures go to OUT/<screen>-<scale>/start-<n>/, a
# summary of the checks to standard output; the exit status is 1 when any
# check failed in any start.
# Every start opens every drawer, the X-Y plot window and the calculator;
# start n opens the drawers first, from the n-th test of the Tests menu on,
# so that each drawer is in turn the first window a new user opens. The
# sizes they opened at must be the same in every start of a setting.
# QUORIX_FILE_DIALOGS=1 opens and checks only the file dialogs (every one
# the program has), and counts those that lay whole on the screen.
# Needs xvfb, openbox, x11-utils (xwininfo, xprop), xdotool and a build of
# window_fit_check.
# Usage: check_windows.sh [build folder] [out folder] [screen ...]
#   QUORIX_SCALES="1 1.5" QUORIX_STARTS=5 check_windows.sh build/release
set -u
build=${1:-build/release}
out=${2:-/tmp/quorix-window-check}
shift 2 2>/dev/null
screens=("$@")
((${#screens[@]})) || screens=(1280x800 1366x768 1920x1080)
scales=(${QUORIX_SCALES:-1 1.25 1.5 2})
starts=${QUORIX_STARTS:-5}
check="$(cd "$build" && pwd)/app/window_fit_check"
only=""
[ "${QUORIX_FILE_DIALOGS:-0}" = 1 ] && only=--file-dialogs
[ -x "$check" ] || { echo "no $check: build the target window_fit_check" >&2; exit 2; }
status=0
for screen in "${screens[@]}"; do
  for scale in "${scales[@]}"; do
    passed=0
    dialogs_opened=0
    dialogs_whole=0
    faults_seen=()
    for ((n = 1; n <= starts; n++)); do
      dir="$out/$screen-$scale/start-$n"
      rm -rf "$dir"
      mkdir -p "$dir"
      first=""
      [ -z "$only" ] && first=$((n - 1))
      QUORIX_FIRST_DRAWER=$first QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 ${screen}x24" \
        bash -c 'openbox >/dev/null 2>&1 & wm=$!
                 sleep 1
                 "$0" "$1" $2; rc=$?
                 kill $wm
                 exit $rc' "$check" "$dir" "$only" >"$dir/checks.txt" 2>"$dir/stderr.txt"
      rc=$?
      counts=$(sed -n 's/.*file dialogs: \([0-9]*\) of \([0-9]*\) whole.*/\1 \2/p' "$dir/checks.txt")
      if [ -n "$counts" ]; then
        dialogs_whole=$((dialogs_whole + ${counts% *}))
        dialogs_opened=$((dialogs_opened + ${counts#* }))
      fi
      if [ "$rc" -eq 0 ]; then
        passed=$((passed + 1))
      else
        status=1
        faults_seen+=("start $n: $(grep -c '^FAULT' "$dir/checks.txt") fault(s), exit $rc")
        while IFS= read -r line; do faults_seen+=("  $line"); done < <(grep '^FAULT' "$dir/checks.txt")
      fi
    done
    # One size a window, whatever the start.
    sizes=$(cat "$out/$screen-$scale"/start-*/checks.txt 2>/dev/null |
            sed -n 's/^      \(.*\): \([0-9]*x[0-9]*\)$/\1\t\2/p' | sort -u |
            awk -F'\t' '{n[$1]++; s[$1] = s[$1] " " $2} END {for (w in n) if (n[w] > 1) print w ":" s[w]}')
    if [ -n "$sizes" ]; then
      status=1
      while IFS= read -r line; do faults_seen+=("FAULT sizes differ between starts: $line"); done <<<"$sizes"
    fi
    printf '%-10s scale %-5s %d of %d starts passed every check\n' "$screen" "$scale" \
      "$passed" "$starts"
    echo "    file dialogs whole on the screen: $dialogs_whole of $dialogs_opened"
    for line in "${faults_seen[@]+"${faults_seen[@]}"}"; do echo "    $line"; done
  done
done
exit $status
