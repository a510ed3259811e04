#!/usr/bin/env bash
# Runs a command against a private Xvfb server (96 DPI) with the openbox window manager, or with
# no window manager at all.
#   scripts/with-xvfb.sh ctest --test-dir build
#   scripts/with-xvfb.sh --no-window-manager build/tests/gui/program_test
set -euo pipefail

window_manager=openbox
if [ "${1:-}" = --no-window-manager ]; then
  window_manager=
  shift
fi

workdir=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  local status=$?
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$workdir"
  exit "$status"
}
trap cleanup EXIT

# -displayfd: the server picks a free display number itself and writes it once it is ready, so
# two copies of this script started together never share a server.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$workdir/display" \
  >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$workdir/display" ] && break; sleep 0.05; done
display=$(head -n 1 "$workdir/display" 2>/dev/null || true)
[ -n "$display" ] || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

if [ -n "$window_manager" ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  # openbox names itself (_NET_SUPPORTING_WM_CHECK) before it manages windows; a window mapped in
  # between is never framed. The client list appears once it is ready.
  for _ in $(seq 100); do xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q WINDOW && break; sleep 0.05; done
fi

"$@"
