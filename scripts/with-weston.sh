#!/usr/bin/env bash
# Runs a command against a private headless Weston, the Wayland reference compositor, in a runtime
# directory of its own. DISPLAY is unset, so that the command sees only Wayland, unless --keep-x
# comes first (an X server beside the compositor, as XWayland is on a Wayland desktop).
#   scripts/with-weston.sh [--keep-x] command...
set -euo pipefail

keep_x=false
if [ "${1-}" = --keep-x ]; then
  keep_x=true
  shift
fi

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
weston_pid=
cleanup() {
  local status=$?
  [ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$XDG_RUNTIME_DIR"
  exit "$status"
}
trap cleanup EXIT

# --debug opens Weston's debug protocol, through which weston-debug shows its scene graph and
# weston-screenshooter takes a screenshot; --use-pixman gives that something to show (the
# headless back end draws nothing otherwise).
weston --backend=headless-backend.so --socket=wayland-test --no-config --idle-time=0 --debug \
  --use-pixman \
  >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
weston_pid=$!
# The socket is there once Weston listens; clients that connect then are served.
for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/wayland-test" ] && break; sleep 0.05; done
if [ ! -S "$XDG_RUNTIME_DIR/wayland-test" ]; then
  echo "with-weston: Weston did not start:" >&2
  cat "$XDG_RUNTIME_DIR/weston.log" >&2
  exit 1
fi
export WAYLAND_DISPLAY=wayland-test
$keep_x || unset DISPLAY

"$@"
