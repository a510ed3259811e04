#!/usr/bin/env bash
# Where the program's window goes with an X server and a Wayland compositor both there (as with
# XWayland on a Wayland desktop): to X, unless the user chose a platform (QT_QPA_PLATFORM); with
# Wayland alone, to Wayland, named there (app_id) after its desktop entry. Runs under
# with-xvfb.sh and with-weston.sh --keep-x.
#   platform_check.sh PROGRAM DESKTOP-ENTRY-ID
set -euo pipefail
program=$1
app_id=$2

# Whether process $1 has a window captioned Form1 on each side, as the X server and Weston see it.
on_x() { xdotool search --pid "$1" --name '^Form1$' >/dev/null 2>&1; }
# Weston names a window "top-level window 'TITLE' of APP_ID".
on_wayland() { weston-debug scene-graph 2>/dev/null | grep -q "PID $1, .*top-level window 'Form1' of $app_id,"; }

failed=0
# expected side, then how the environment differs from the one given
check() {
  local expected=$1 seen=none pid
  shift
  env "$@" "$program" 2>/dev/null &
  pid=$!
  for _ in $(seq 400); do # the window shows within 20 s, or the case fails
    if on_x "$pid"; then seen=x; break; fi
    if on_wayland "$pid"; then seen=wayland; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ "$seen" != "$expected" ]; then
    echo "FAIL: with ${*:-both displays} the window went to $seen, not $expected" \
      "(on Wayland, the window named after $app_id)" >&2
    failed=1
  fi
}

check x
check x XDG_SESSION_TYPE=wayland
check wayland QT_QPA_PLATFORM=wayland
check x QT_QPA_PLATFORM=xcb
check wayland -u DISPLAY
exit "$failed"
