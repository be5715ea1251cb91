#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch root, runs the
# installed programs from there, checks the desktop entry, the software centres' data and the
# icons, and has lintian check the package. The build installed under another prefix finds
# its help too. With --install (for a system that is there to be thrown away), the package
# is also installed with apt, tried from /usr and removed again.
#   scripts/package-test.sh [BUILD_DIR] [--install]
set -euo pipefail
install=0
[ "${2:-}" != --install ] || install=1
[ $# -le 1 ] || [ "$install" = 1 ] || { echo "usage: $0 [BUILD_DIR] [--install]" >&2; exit 2; }
build=$(cd "${1:-build}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/olvenar_*.deb)
echo "package: $(basename "$deb")"

root="$scratch/root"

# Opens the settings of the program PROGRAM on a display of its own, presses Alt+S for the
# change-password dialog and F1 in it, and waits for the help window of that dialog's topic.
help_on_display() {
  local program=$1 home="$scratch/home" display="" server pid status=0
  # The change-password button is live only with protection on.
  mkdir -p "$home/config/olvenar"
  printf '[Screen Saver.Olvenar Dad4]\nPWProtected=1\n' >"$home/config/olvenar/control.ini"
  # The server picks a free display and tells it once it takes clients.
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
  server=$!
  for _ in $(seq 300); do display=$(cat "$scratch/display"); [ -n "$display" ] && break; sleep 0.1; done
  [ -n "$display" ] || { echo "FAIL: Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
  display=":$display"
  # What xdotool waits for is bounded: a window that does not come fails the check.
  local xdo=(timeout 30 env DISPLAY="$display" xdotool)
  env DISPLAY="$display" HOME="$home" XDG_CONFIG_HOME="$home/config" "$program" >"$scratch/help.log" 2>&1 &
  pid=$!
  "${xdo[@]}" search --sync --name '^Olvenar: Dad 4$' windowfocus --sync key alt+s >/dev/null &&
    "${xdo[@]}" search --sync --name 'Kennwort[.][.][.]$' windowfocus --sync key F1 >/dev/null &&
    "${xdo[@]}" search --sync --name '^Hilfe - Kennwort' >/dev/null || status=$?
  kill "$pid" "$server" 2>/dev/null || true
  wait "$pid" "$server" 2>/dev/null || true
  [ "$status" -eq 0 ] || { echo "FAIL: F1 in $program's change-password dialog showed no help"; cat "$scratch/help.log"; exit 1; }
}
dpkg -x "$deb" "$root"
# Under /usr, whatever prefix the build was configured with.
metainfo=usr/share/metainfo/invalid.olvenar.olvenar.metainfo.xml
for f in usr/bin/olvenar usr/bin/olvenar-headless usr/libexec/olvenar/olvenar-program usr/libexec/olvenar/olvenar-saver \
         usr/share/man/man1/olvenar.1.gz \
         usr/share/man/man1/olvenar-headless.1.gz usr/share/applications/olvenar.desktop "$metainfo" \
         usr/share/icons/hicolor/scalable/apps/olvenar.svg usr/share/doc/olvenar/copyright \
         usr/share/olvenar/olvenar.hlp usr/share/xscreensaver/config/olvenar.xml; do
  [ -e "$root/$f" ] || { echo "FAIL: the package lacks /$f"; exit 1; }
done

# The desktop entry and the software centres' data are valid; the data names no address.
desktop-file-validate "$root/usr/share/applications/olvenar.desktop" ||
  { echo "FAIL: desktop-file-validate"; exit 1; }
grep -q '^Exec=olvenar /s$' "$root/usr/share/applications/olvenar.desktop" ||
  { echo "FAIL: the desktop entry has no action that starts the saver"; exit 1; }
# The validator of Debian 13 warns that the data names no homepage: the project has no
# address of its own yet, so that warning alone is explained. Any other warning or error fails.
status=0
report=$(appstreamcli validate --no-net "$root/$metainfo" 2>&1) || status=$?
echo "$report"
unexplained=$(grep -E '^[EW]:' <<<"$report" | grep -v ': url-homepage-missing$' || true)
if [ -n "$unexplained" ] || { [ "$status" -ne 0 ] && ! grep -q ': url-homepage-missing$' <<<"$report"; }; then
  echo "FAIL: appstreamcli validate"
  exit 1
fi
! grep -q '://' "$root/$metainfo" || { echo "FAIL: the metainfo names an address"; exit 1; }
grep -q "<release version=\"$version\"" "$root/$metainfo" || { echo "FAIL: the metainfo's release is not $version"; exit 1; }
for page in olvenar olvenar-headless; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | head -1 | grep -q "\"olvenar $version\"" ||
    { echo "FAIL: the manual page $page(1) is not of version $version"; exit 1; }
done

# The icon theme gets the icon at each size, as a picture of that size whose corners are
# transparent (the clock face is round).
for side in 16 22 24 32 48 64 128 256 512; do
  icon="$root/usr/share/icons/hicolor/${side}x${side}/apps/olvenar.png"
  file "$icon" | grep -q "PNG image data, $side x $side, 8-bit/color RGBA" ||
    { echo "FAIL: $(file "$icon")"; exit 1; }
  python3 - "$icon" <<'PY' || { echo "FAIL: $icon has no transparent corner"; exit 1; }
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, width = 8, b"", 0
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width = struct.unpack(">I", body[:4])[0]
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
rows = zlib.decompress(idat)
# The top-left pixel, after the first row's filter byte: stored as it is, whatever the filter.
sys.exit(0 if width and rows[1 + 3] == 0 else 1)
PY
done

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libx11 libfreetype libfontconfig libpng; do
  grep -q "$lib" <<<"$depends" || { echo "FAIL: Depends lacks $lib: $depends"; exit 1; }
done
# The display is plain Xlib: no SDL, and none of the sound libraries that came with it.
for lib in libsdl2 libasound libpulse; do
  grep -q "$lib" <<<"$depends" && { echo "FAIL: Depends has $lib: $depends"; exit 1; }
done

# The installed driver runs a preview into a folder of its own, touching no settings.
profile="$scratch/profile"
mkdir -p "$profile"
status=0
"$root/usr/bin/olvenar-headless" --screen 320x240 --profile-dir "$profile" \
  --shot 3000:"$scratch/preview.png" --stop-after 4000 /s || status=$?
[ "$status" -eq 124 ] || { echo "FAIL: the installed preview ended with $status"; exit 1; }
[ -s "$scratch/preview.png" ] || { echo "FAIL: the installed preview wrote no picture"; exit 1; }
# The installed saver loads and says it needs a display when it has none; it answers
# --version without one.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/olvenar" /s 2>/dev/null || status=$?
[ "$status" -eq 69 ] || { echo "FAIL: the installed saver without a display ended with $status, not 69"; exit 1; }
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/olvenar" --version)" = "olvenar (Olvenar: Dad 4) $version" ] ||
  { echo "FAIL: the installed saver's --version"; exit 1; }

# F1 in the installed program's change-password dialog shows its help: the program in
# libexec/ finds the help file in share/ of the tree it was unpacked into.
help_on_display "$root/usr/bin/olvenar"
# So does an install of the build under a prefix of its own, as under /usr/local.
cmake --install "$build" --prefix "$scratch/local" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }
help_on_display "$scratch/local/bin/olvenar"

if [ "$install" = 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y "$deb" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; echo "FAIL: apt-get install"; exit 1; }
  help_on_display /usr/bin/olvenar
  [ "$(olvenar --version)" = "olvenar (Olvenar: Dad 4) $version" ] || { echo "FAIL: the installed olvenar --version"; exit 1; }
  files=$(dpkg-query -L olvenar | while read -r f; do [ -f "$f" ] && echo "$f"; done)
  apt-get remove -y olvenar >>"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; echo "FAIL: apt-get remove"; exit 1; }
  for f in $files; do [ ! -e "$f" ] || { echo "FAIL: $f is left after apt-get remove"; exit 1; }; done
  # Nothing is left to purge: the package keeps no configuration files.
  dpkg --purge olvenar >>"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; echo "FAIL: dpkg --purge after remove"; exit 1; }
  ! dpkg-query -W olvenar >/dev/null 2>&1 || { echo "FAIL: dpkg still knows the package after its purge"; exit 1; }
fi

# Every tag lintian reports, informational and pedantic ones too, is either fixed or one of
# these, each for the reason given:
explained=(
  # Debian 13's lintian runs appstreamcli, which warns of the missing homepage (see above);
  # every other finding of appstreamcli fails this script already.
  appstream-metadata-validation-failed
  # The saver's German notice that another program holds the keyboard: "Programm" is German.
  "spelling-error-in-binary Programm Program"
)
report=$(lintian -I --pedantic --tag-display-limit 0 "$deb" 2>&1 | grep -v "running with root privileges" || true)
[ -z "$report" ] || echo "$report"
unexplained=$(grep -E '^[EWIPXO]:' <<<"$report" || true)
for tag in "${explained[@]}"; do
  unexplained=$(grep -vw -- "$tag" <<<"$unexplained" || true)
done
if [ -n "$unexplained" ]; then
  echo "FAIL: lintian reports tags that are neither fixed nor explained here:"
  echo "$unexplained"
  exit 1
fi
echo "package: ok"
