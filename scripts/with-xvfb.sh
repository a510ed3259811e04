#!/usr/bin/env bash
# Runs a command against a private Xvfb server (96 DPI) with the openbox window manager.
#   scripts/with-xvfb.sh ctest --test-dir build
set -euo pipefail

display=
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "with-xvfb: no free X display number" >&2; exit 1; }

Xvfb ":$display" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null || true
}
trap cleanup EXIT

export DISPLAY=":$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo >/dev/null 2>&1 || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
# openbox names itself (_NET_SUPPORTING_WM_CHECK) before it manages windows; a window mapped in
# between is never framed. The client list appears once it is ready.
for _ in $(seq 100); do xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q WINDOW && break; sleep 0.05; done

"$@"
