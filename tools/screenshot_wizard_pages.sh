#!/usr/bin/env bash
# Screenshots of every page of the course selection wizard on the sample data,
# on a display of its own: 1_study_session.png ... 4_generated.png.
#   tools/screenshot_wizard_pages.sh [BUILD_DIR] [OUTPUT_DIR]
# Needs xvfb and imagemagick (import); CI does not run it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(readlink -f "${1:-$root/build/dev}")
output=$(readlink -m "${2:-$root/docs/wizard}")
mkdir -p "$output"
KESTRIX_SCREENSHOT_DIR="$output" xvfb-run -a -s "-screen 0 1600x1200x24" \
  "$build/tests/gui/kestrix_wizard_screenshots"
ls "$output"/*.png
