#!/usr/bin/env bash
# Builds the Debian package from a build folder (cpack -G DEB), unpacks it into a throwaway root
# (dpkg -x: nothing is installed on the machine) and checks it: its files as a desktop needs them
# (desktop_files.cmake), its dependencies, and the unpacked program, started on the X server in
# DISPLAY until its window shows, with the class its desktop entry expects, then closed.
#   package_check.sh BUILD_DIR APP_ID ICON_SIZES(comma-separated)
set -euo pipefail
build=$1 app_id=$2 sizes=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pid=
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  fail "cpack -G DEB"
}
package=$(ls "$work"/out/*.deb)
dpkg -x "$package" "$work/root"

printf 'cmake_minimum_required(VERSION 3.25)\ninclude(%s/desktop_files.cmake)\ncheck_desktop_files(%s %s %s)\n' \
  "$here" "$work/root/usr" "$app_id" "$sizes" >"$work/check.cmake"
cmake -P "$work/check.cmake"

# The documents a distribution asks for: the licence, machine-readable, the same as the project's
# and the metainfo's; the changelog, compressed, naming this version.
doc=$work/root/usr/share/doc/perfect
[ "$(head -n 1 "$doc/copyright")" = 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] ||
  fail "copyright is not machine-readable"
license=$(sed -n 's/^License: //p' "$doc/copyright" | sort -u)
metainfo_license=$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' \
  "$work/root/usr/share/metainfo/$app_id.metainfo.xml")
[ "$license" = MIT ] && [ "$metainfo_license" = MIT ] ||
  fail "licences: copyright '$license', metainfo '$metainfo_license'"
# The licence's text, unfolded from the copyright file's last paragraph, is LICENSE's from its
# grant on.
awk '/^License: MIT$/ { text = ""; next } { text = text $0 "\n" } END { printf "%s", text }' \
  "$doc/copyright" | sed 's/^ //; s/^\.$//' >"$work/license"
sed -n '/^Permission/,$p' "$here/../../LICENSE" | diff -u - "$work/license" >&2 ||
  fail "the copyright file's licence text differs from LICENSE"
version=$(gzip -dc "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version) ||
  fail "changelog.gz does not parse"
[ "$version" = "$(dpkg-deb -f "$package" Version)" ] || fail "changelog names version $version"

# Computed from the libraries the program links: Qt's widgets among them.
depends=$(dpkg-deb -f "$package" Depends)
grep -Eq '(^|, )libqt6widgets6( |,|$)' <<<"$depends" || fail "Depends lacks libqt6widgets6: $depends"
# The program uses public Qt only, so the package installs beside any Qt 6 of the same ABI, not
# only the release it was built with.
if grep -q 'qt6-base-abi' <<<"$depends"; then fail "Depends ties the package to one Qt release: $depends"; fi
for field in Maintainer Section Description; do
  [ -n "$(dpkg-deb -f "$package" "$field")" ] || fail "no $field"
done

# The unpacked program shows its window; the class X11 desktops match it by is the entry's.
"$work/root/usr/bin/perfect" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Form1$' | head -n 1) ||
  fail "the unpacked program showed no window"
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
expected=$(sed -n 's/^StartupWMClass=//p' "$work/root/usr/share/applications/$app_id.desktop")
[ "$class" = "$expected" ] || fail "WM_CLASS class '$class', StartupWMClass '$expected'"
wmctrl -i -c "$window"
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || fail "the program ended with status $status after closing"
echo "package_check: $(basename "$package") passed"
