#!/bin/sh
# Builds the .deb from a build tree, checks its files and dependencies, unpacks
# it with dpkg -x and runs what it holds: kestrix-cli --version, and the
# desktop launcher on a fresh home directory (it must fill the data directory
# and start kestrix there, which reports its first idle event and closes).
#   package_test.sh BUILD_DIR VERSION RUN_WITH_DISPLAY
set -eu
build=$1
version=$2
run_with_display=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/kestrix_"$version"_*.deb) || fail "no kestrix_${version}_*.deb"

dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/files"
for file in ./usr/bin/kestrix ./usr/bin/kestrix-cli ./usr/bin/kestrix-launcher \
            ./usr/share/applications/kestrix.desktop ./usr/share/icons/hicolor/scalable/apps/kestrix.svg \
            ./usr/share/kestrix/data/sessions.txt ./usr/share/kestrix/data/altwkexcept.txt \
            ./usr/share/kestrix/data/courses_artsci.txt ./usr/share/kestrix/data/courses_artsci_summer.txt \
            ./usr/share/kestrix/data/courses_eng.txt; do
  grep -qx "$file" "$work/files" || fail "$file is not in the package"
done
unexpected=$(grep -v -e '^\./$' -e '^\./usr/$' -e '^\./usr/bin/' -e '^\./usr/share/$' \
  -e '^\./usr/share/applications/' -e '^\./usr/share/icons/' -e '^\./usr/share/kestrix/' "$work/files" || true)
[ -z "$unexpected" ] || fail "unexpected files in the package: $unexpected"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libwxgtk3.2-1 libwxbase3.2-1 libstdc++6 libc6; do
  echo "$depends" | grep -q "$package" || fail "Depends lacks $package: $depends"
done

dpkg -x "$deb" "$work/root"
[ "$("$work/root/usr/bin/kestrix-cli" --version)" = "kestrix-cli $version" ] || fail "kestrix-cli --version"
desktop-file-validate "$work/root/usr/share/applications/kestrix.desktop" || fail "desktop-file-validate"

mkdir "$work/home"
HOME=$work/home XDG_DATA_HOME= KESTRIX_STARTUP_TRACE=1 \
  "$run_with_display" "$work/root/usr/bin/kestrix-launcher" 2>"$work/launch.err" || {
  cat "$work/launch.err"; fail "kestrix-launcher"; }
grep -q "first idle event" "$work/launch.err" || { cat "$work/launch.err"; fail "kestrix did not start"; }
cmp -s "$work/home/.local/share/kestrix/sessions.txt" "$work/root/usr/share/kestrix/data/sessions.txt" ||
  fail "the data directory was not filled from the sample data"
echo "package $(basename "$deb"): files, dependencies, kestrix-cli and the launcher checked"
