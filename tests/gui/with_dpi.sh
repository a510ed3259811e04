#!/bin/sh
# Runs a command while the X server's resources tell Qt (Xft.dpi) that the screen has $1 dots per
# inch, written as xrdb writes it: a tab after the colon.
#   tests/gui/with_dpi.sh 120 density_test
dpi=$1
shift
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi
" || exit 1
"$@"
status=$?
xprop -root -remove RESOURCE_MANAGER
exit $status
