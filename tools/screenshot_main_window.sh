#!/usr/bin/env bash
# Takes a screenshot of Kestrix's main window: the program runs on a copy of
# the sample data on its own Xvfb server, and the window (found by its title)
# is written as a PNG.
#   tools/screenshot_main_window.sh [KESTRIX_PROGRAM] [OUTPUT_PNG]
# Needs xvfb, x11-utils (xwininfo) and imagemagick (import); CI does not run it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=$(readlink -f "${1:-$root/build/release/Source/ui/kestrix}")
output=$(readlink -f "${2:-$root/docs/main_window.png}")

if [ -z "${KESTRIX_SCREENSHOT_DISPLAY:-}" ]; then
  # Again on a display of its own.
  exec xvfb-run -a -s "-screen 0 1280x800x24" env KESTRIX_SCREENSHOT_DISPLAY=1 "$0" "$program" "$output"
fi

data=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
cp -r "$root/data/." "$data/"
cd "$data"
# The copy is recorded as updated today ("update.dat": a C struct tm of nine
# little-endian 32-bit fields), so that the start-up data check has nothing to
# ask and the window is shown as a user sees it once the data is current.
python3 - <<'PY'
import datetime, struct
d = datetime.date.today()
with open("update.dat", "wb") as f:
    f.write(struct.pack("<9i", 0, 0, 0, d.day, d.month - 1, d.year - 1900, d.isoweekday() % 7,
                        d.timetuple().tm_yday - 1, -1))
PY
"$program" &
pid=$!

window=
for _ in $(seq 100); do
  window=$(xwininfo -root -children | awk '/"Kestrix"/ { print $1; exit }')
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window titled Kestrix appeared" >&2; exit 1; }
sleep 1   # the first idle event enables the menus
mkdir -p "$(dirname "$output")"
/usr/bin/import -window "$window" "$output"
echo "wrote $output"
