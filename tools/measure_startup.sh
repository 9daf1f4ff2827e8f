#!/usr/bin/env bash
# Measures how long kestrix takes from process start to its first idle event
# (the main window on screen, the main loop running) on the sample data, on an
# Xvfb server of its own. Beside it, as a reference measured in the same run,
# the time kestrix-cli takes to load the same data and list the study
# sessions. Prints the median of RUNS runs (default 9) of each.
#   tools/measure_startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(readlink -f "${1:-$root/build/release}")
runs=${2:-9}

if [ -z "${KESTRIX_MEASURE_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" env KESTRIX_MEASURE_DISPLAY=1 "$0" "$build" "$runs"
fi

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cp -r "$root/data/." "$data/"
cd "$data"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

idle=()
cli=()
for _ in $(seq "$runs"); do
  # The trace makes kestrix report its first idle event and close itself.
  line=$(KESTRIX_STARTUP_TRACE=1 "$build/Source/ui/kestrix" 2>&1 >/dev/null | grep 'first idle event')
  idle+=("$(echo "$line" | awk '{ print $5 }')")
  start=$(date +%s%N)
  "$build/Source/cli/kestrix-cli" sessions >/dev/null
  cli+=("$(( ($(date +%s%N) - start) / 1000000 ))")
done
echo "kestrix, process start to first idle event: $(printf '%s\n' "${idle[@]}" | median) ms (median of $runs)"
echo "reference, kestrix-cli sessions on the same data: $(printf '%s\n' "${cli[@]}" | median) ms (median of $runs)"
