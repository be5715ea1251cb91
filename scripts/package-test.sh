#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch root, runs the
# installed programs from there and has lintian check the package.
#   scripts/package-test.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
[ "$prefix" = /usr ] || { echo "FAIL: $build is built for $prefix; a Debian package wants -DCMAKE_INSTALL_PREFIX=/usr"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/olvenar_*.deb)
echo "package: $(basename "$deb")"

root="$scratch/root"
dpkg -x "$deb" "$root"
for f in usr/bin/olvenar usr/bin/olvenar-headless usr/libexec/olvenar/olvenar-program usr/share/man/man1/olvenar.1.gz \
         usr/share/applications/olvenar.desktop usr/share/icons/hicolor/48x48/apps/olvenar.png \
         usr/share/icons/hicolor/256x256/apps/olvenar.png usr/share/doc/olvenar/copyright \
         usr/share/olvenar/olvenar.hlp usr/share/xscreensaver/config/olvenar.xml; do
  [ -e "$root/$f" ] || { echo "FAIL: the package lacks /$f"; exit 1; }
done

# The icon theme gets the icon at each size, as a picture of that size with transparency.
for side in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${side}x${side}/apps/olvenar.png"
  file "$icon" | grep -q "PNG image data, $side x $side, 8-bit/color RGBA" ||
    { echo "FAIL: $(file "$icon")"; exit 1; }
done

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libx11 libfreetype libfontconfig libpng; do
  grep -q "$lib" <<<"$depends" || { echo "FAIL: Depends lacks $lib: $depends"; exit 1; }
done

# The installed driver runs a preview into a folder of its own, touching no settings.
profile="$scratch/profile"
mkdir -p "$profile"
status=0
"$root/usr/bin/olvenar-headless" --screen 320x240 --profile-dir "$profile" \
  --shot 3000:"$scratch/preview.png" --stop-after 4000 /s || status=$?
[ "$status" -eq 124 ] || { echo "FAIL: the installed preview ended with $status"; exit 1; }
[ -s "$scratch/preview.png" ] || { echo "FAIL: the installed preview wrote no picture"; exit 1; }
# The installed saver loads and says it needs a display when it has none.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/olvenar" /s 2>/dev/null || status=$?
[ "$status" -eq 69 ] || { echo "FAIL: the installed saver without a display ended with $status, not 69"; exit 1; }

report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v "running with root privileges" || true)
[ -z "$report" ] || echo "$report"
if grep -q '^E:' <<<"$report"; then
  echo "FAIL: lintian reports errors"
  exit 1
fi
echo "package: ok"
