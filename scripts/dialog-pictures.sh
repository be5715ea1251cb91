#!/usr/bin/env bash
# Makes the pictures of the dialogs (and one of the clock) in docs/pictures/ with the headless driver: the same
# build gives the same pixels. Usage: scripts/dialog-pictures.sh [path/to/olvenar-headless]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/olvenar-headless}
out=docs/pictures
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Protection on, the password "geheim", the clock without an intro.
printf '[Screen Saver.Olvenar]\nintroType=-3\n[Screen Saver.Olvenar Dad4]\nPWProtected=1\n[ScreenSaver]\nPassword=C..Olb\n' \
  >"$work/control.ini"

# name, script[, screen, command line]: each picture is taken at 3000 ms, after its script.
# With DPI set, at that logical resolution (OLVENAR_DPI).
shoot() {
  printf '%b' "$2" >"$work/events"
  OLVENAR_DPI=${DPI-} "$bin" --screen "${3:-400x240}" --start 2024-05-01T09:41:00 --profile-dir "$work" \
    --events "$work/events" --shot "3000:$out/$1.png" --stop-after 3100 -- ${4-/s} >/dev/null 2>&1 || [ $? -eq 124 ]
}

# The same at 192 dpi, on a screen twice as wide and high: name-192dpi.png.
shoot192() {
  local screen=${3:-400x240}
  DPI=192 shoot "$1-192dpi" "$2" "$((${screen%x*} * 2))x$((${screen#*x} * 2))" "${4-/s}"
}

# The edit has the focus and shows what is typed as stars; OK is the default button.
shoot password-dialog '1000 key Space\n1500 type geheim\n'
shoot192 password-dialog '1000 key Space\n1500 type geheim\n'
# Tab: OK has the focus, with the dotted rectangle, and keeps the heavy frame.
shoot password-dialog-ok-focused '1000 key Space\n1500 type abc\n2000 key Tab\n'
# Tab, Tab: the focus and the heavy frame move to "Abbruch"; OK is a plain button.
shoot password-dialog-cancel-focused '1000 key Space\n2000 key Tab\n2100 key Tab\n'
# The system menu, its Close entry greyed (it cannot be chosen).
shoot password-dialog-system-menu '1000 key Space\n2000 key Alt+Space\n'
# A wrong password: the wrong-password box over the dialog.
shoot wrong-password '1000 key Space\n1500 type falsch\n2000 key Enter\n'
shoot192 wrong-password '1000 key Space\n1500 type falsch\n2000 key Enter\n'

# The settings (configure mode: no command line), with protection on.
shoot settings '' 360x240 ''
shoot settings-info '1000 key Alt+I\n' 480x380 ''
shoot settings-font '1000 key Alt+F\n' 520x340 ''
shoot192 settings '' 360x240 ''
shoot192 settings-info '1000 key Alt+I\n' 480x380 ''
shoot192 settings-font '1000 key Alt+F\n' 520x340 ''
# The change-password dialog: a password is stored, so the old one comes first.
shoot change-password '1000 key Alt+S\n' 360x240 ''
shoot192 change-password '1000 key Alt+S\n' 360x240 ''
# New and repeat differ: box 1004 over the dialog.
mismatch='1000 key Alt+S\n1200 type geheim\n1400 key Tab\n1500 type gehein\n1600 key Tab\n1700 type geheim\n2000 key Enter\n'
shoot change-password-mismatch "$mismatch" 440x260 ''
shoot192 change-password-mismatch "$mismatch" 440x260 ''
# F1: the help window beside it.
shoot help-window '1000 key Alt+S\n2000 key F1\n' 640x400 ''
shoot192 help-window '1000 key Alt+S\n2000 key F1\n' 640x400 ''
# No password stored: first-password mode, the old field greyed, Cancel the default button.
printf '[Screen Saver.Olvenar]\nintroType=-3\n[Screen Saver.Olvenar Dad4]\nPWProtected=1\n' >"$work/control.ini"
shoot change-password-first '1000 key Alt+S\n' 360x240 ''
# A disabled button: the configure dialog's "Setze Kennwort..." while protection is off.
printf '[Screen Saver.Olvenar Dad4]\nPWProtected=0\n' >"$work/control.ini"
"$bin" --screen 400x300 --profile-dir "$work" --shot "500:$out/configure-dialog.png" --stop-after 600 /c \
  >/dev/null 2>&1 || [ $? -eq 124 ]
# The saver itself, for the README: black at once, then two seconds of the clock in a bold face.
printf '[Screen Saver.Olvenar]\nintroType=-2\n[Screen Saver.Olvenar Dad4]\nFontHeight=-40\nFontWeight=700\nFontFaceName=Arial\n' \
  >"$work/control.ini"
"$bin" --screen 480x270 --start 2027-01-04T09:41:00 --profile-dir "$work" --shot "2000:$out/clock.png" --stop-after 2100 /s \
  >/dev/null 2>&1 || [ $? -eq 124 ]
echo "pictures in $out"
