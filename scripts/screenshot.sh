#!/usr/bin/env bash
# Builds, starts the program under a private Xvfb with openbox, types 10000 into the limit box,
# clicks the button, waits for the run to end and saves the window, frame included, as
# docs/screenshot.png (or the file given).
#   scripts/screenshot.sh [file]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --under-x ]; then
  scripts/build.sh dev
  exec scripts/with-xvfb.sh "$0" --under-x "${1:-docs/screenshot.png}"
fi
output=$2
mkdir -p "$(dirname "$output")"

build/ui/perfect &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Form1$' | head -1)
frame=$(xwininfo -tree -id "$window" | awk '/Parent window id:/ { print $4 }')

# Where the stored layout puts the limit box, the button and the progress label.
point() { build/tests/support/layout_points "$1"; }
read -r x y width height <<<"$(point label_area)"

xdotool mousemove --window "$window" $(point limit_box) click 1
xdotool type --delay 20 10000
xdotool mousemove --window "$window" $(point button) click 1
xdotool mousemove 0 0 # no hover highlight in the picture

# The run is over when the progress label has stopped changing for a second.
label() { import -window "$window" -crop "${width}x$height+$x+$y" rgb:- | md5sum; }
previous=$(label) still=0
while [ "$still" -lt 10 ]; do
  sleep 0.1
  current=$(label)
  if [ "$current" = "$previous" ]; then still=$((still + 1)); else still=0; fi
  previous=$current
done

import -window "$frame" "$output"
echo "screenshot: $output"
