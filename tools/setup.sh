#!/usr/bin/env bash
# Installs whatever Debian packages are missing, builds Kestrix, and then
#   tools/setup.sh run    starts the window program kestrix on a writable copy of
#                         the sample data in data/ when there is a display; without
#                         one it says so and runs kestrix-cli there instead: the
#                         study sessions, a plan saved to a course load file, and
#                         that file generated again, sorted, with its first
#                         timetable shown
#   tools/setup.sh test   runs every test: a normal build (the window tests under
#                         Xvfb when there is no display, and the .deb built and
#                         unpacked), then the core tests again under AddressSanitizer
#                         + UndefinedBehaviorSanitizer, then the threaded tests (label
#                         tsan) under ThreadSanitizer; both sanitizer builds leave the
#                         window program out (-DKESTRIX_BUILD_GUI=OFF), which also
#                         shows that the rest builds without wxWidgets
#   tools/setup.sh build  only installs and builds (build/release)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-}
case "$mode" in
  run|test|build) ;;
  *) echo "usage: tools/setup.sh run|test|build" >&2; exit 2 ;;
esac

build_packages=(g++ cmake ninja-build ccache libboost-dev python3 libwxgtk3.2-dev)
# Xvfb and X11 for the window tests; dpkg-dev (dpkg-shlibdeps), file and
# desktop-file-utils for the package test; strace for the tests that inject
# errors and kills into the system calls that replace files.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libx11-dev
               dpkg-dev file desktop-file-utils strace)

install_missing() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$root/$dir"
}

case "$mode" in
  build|run)
    install_missing "${build_packages[@]}"
    configure_and_build build/release -DCMAKE_BUILD_TYPE=Release \
      -DKESTRIX_BUILD_TESTS=OFF -DKESTRIX_BUILD_BENCHMARKS=OFF
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    configure_and_build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIX_WERROR=ON
    ctest --test-dir "$root/build/test" --output-on-failure -j "$(nproc)"
    configure_and_build build/asan -DCMAKE_BUILD_TYPE=Debug -DKESTRIX_SANITIZE=ON \
      -DKESTRIX_WERROR=ON -DKESTRIX_BUILD_BENCHMARKS=OFF -DKESTRIX_BUILD_GUI=OFF
    ctest --test-dir "$root/build/asan" --output-on-failure -j "$(nproc)" -L core
    # Only the executable holding the threaded tests is built here.
    cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRIX_TSAN=ON \
      -DKESTRIX_WERROR=ON -DKESTRIX_BUILD_BENCHMARKS=OFF -DKESTRIX_BUILD_GUI=OFF >/dev/null
    cmake --build "$root/build/tsan" --target kestrix_tsan_tests
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
      ctest --test-dir "$root/build/tsan" --output-on-failure -L tsan
    ;;
esac

if [ "$mode" = run ]; then
  # The program writes into its data directory: work on a copy.
  data=$root/build/sample-data
  rm -rf "$data"
  mkdir -p "$data"
  [ -d "$root/data" ] && cp -r "$root/data/." "$data/"
  cd "$data"
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Starting Kestrix in $data"
    exec "$root/build/release/Source/ui/kestrix"
  fi
  echo "No display (DISPLAY is not set): running the command-line kestrix-cli on the same data instead."
  cli=$root/build/release/Source/cli/kestrix-cli
  show_and_run() {
    local line='$ kestrix-cli' word
    for word in "$@"; do
      case "$word" in
        *' '*) line+=" \"$word\"" ;;
        *) line+=" $word" ;;
      esac
    done
    echo "$line"
    "$cli" "$@"
    echo
  }
  show_and_run --version
  show_and_run sessions
  # Three first-year courses of the default study session; MTH112H1 is
  # offered in both terms, so the plan has two configurations.
  show_and_run plan --courses MTH112H1,PHX180H1,CEL116H1 -o sample.cld
  show_and_run generate sample.cld --sort "More days off,Less morning classes" --show 1
fi
