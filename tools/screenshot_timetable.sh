#!/usr/bin/env bash
# Takes a screenshot of Kestrix's main window showing a drawn timetable of the
# sample data: a course load of five Arts and Science courses is planned with
# kestrix-cli, shown by kestrix_show_timetables (the real main window, as
# after a finished course selection wizard) on its own Xvfb server, and the
# window (found by its title) is written as a PNG.
#   tools/screenshot_timetable.sh [BUILD_DIR] [OUTPUT_PNG] [-- SHOW_OPTIONS...]
# SHOW_OPTIONS go to kestrix_show_timetables (--configuration N,
# --timetable N, --page N, --size WxH, --sort-dialog; --sort-dialog shoots the
# dialog). Without them the window is made tall and wide enough for a whole
# week.
# Needs xvfb, x11-utils (xwininfo) and imagemagick (import); CI does not run it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(readlink -f "${1:-$root/build/release}")
output=$(readlink -f "${2:-$root/docs/timetable.png}")
shift $(( $# < 2 ? $# : 2 ))
[ "${1:-}" = "--" ] && shift
show_options=("$@")
[ ${#show_options[@]} -eq 0 ] && show_options=(--size 880x1000)

if [ -z "${KESTRIX_SCREENSHOT_DISPLAY:-}" ]; then
  # Again on a display of its own.
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env KESTRIX_SCREENSHOT_DISPLAY=1 "$0" "$build" "$output" -- \
    "${show_options[@]}"
fi

data=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$data"' EXIT
cp -r "$root/data/." "$data/"
cd "$data"
"$build/Source/cli/kestrix-cli" plan --courses AFS171H1,AQS181H1,CEL112H1,AQS106Y1,CHX104Y1 \
  --term AFS171H1=F --term AQS181H1=S -o load.cld > /dev/null

title=Kestrix
[ " ${show_options[*]} " = *" --sort-dialog "* ] && title="Sort Timetables"
"$build/tools/screenshot/kestrix_show_timetables" load.cld "${show_options[@]}" > ready.txt &
pid=$!
for _ in $(seq 200); do
  grep -q ready ready.txt 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || { echo "kestrix_show_timetables ended early" >&2; exit 1; }
  sleep 0.1
done
grep -q ready ready.txt || { echo "the timetables were not shown" >&2; exit 1; }
window=$(xwininfo -root -children | awk -v t="\"$title" 'index($0, t) { print $1; exit }')
[ -n "$window" ] || { echo "no window titled $title" >&2; exit 1; }
sleep 0.5
mkdir -p "$(dirname "$output")"
/usr/bin/import -window "$window" "$output"
echo "wrote $output"
