#!/usr/bin/env bash
# Takes screenshots of the update dialogs (File > Update of each kind, the
# progress dialog, the two version dialogs) on an Xvfb server of its own, the
# dialogs built over a copy of the sample data, and writes them as PNG files.
#   tools/screenshot_update_dialogs.sh [BUILD_DIR] [OUTPUT_DIR]
# Needs xvfb and imagemagick (import); CI does not run it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(readlink -f "${1:-$root/build/dev}")
output=$(readlink -m "${2:-$root/docs/update_dialogs}")

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cp -r "$root/data/." "$data/"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/gui/update_dialog_screenshots" "$data" "$output"
