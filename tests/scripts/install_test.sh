#!/usr/bin/env bash
# scripts/install and scripts/uninstall in a temporary HOME, from the build folder under test: the files
# land where the freedesktop conventions put them, desktop-file-validate accepts the entries and
# systemd-analyze the user unit (each skipped with a message where it is not installed), one way to start
# at log-in at a time, the installed program answers, and uninstall leaves the user's lists and settings.
# Usage: install_test.sh SOURCE_FOLDER BUILD_FOLDER
set -uo pipefail
source_folder=$1
build=$2
HOME=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-install-XXXXXX")
export HOME
unset XDG_DATA_HOME XDG_CONFIG_HOME
trap 'rm -rf "$HOME"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}
install_program() { bash "$source_folder/scripts/install" --from "$build" "$@" > "$HOME/install.log" 2>&1 || fail "install $*: $(cat "$HOME/install.log")"; }
everything() { (cd "$HOME" && find . -path ./install.log -prune -o -print | sort); }

prefix="$HOME/.local/share/melodronik"
menu="$HOME/.local/share/applications/melodronik.desktop"
icon="$HOME/.local/share/icons/hicolor/scalable/apps/melodronik.svg"
autostart="$HOME/.config/autostart/melodronik.desktop"
unit="$HOME/.config/systemd/user/melodronik.service"
wants="$HOME/.config/systemd/user/graphical-session.target.wants/melodronik.service"
before=$(everything)

install_program
for file in "$prefix/melodronik" "$prefix/drive_c/WINDOWS/Media/town.mid" "$menu" "$icon" "$autostart"; do
  [ -f "$file" ] || fail "install did not make $file"
done
[ ! -e "$unit" ] || fail "the autostart installation also has the user unit"
"$prefix/melodronik" --version | grep -q "Мелодроник" || fail "the installed program does not answer --version"
grep -qx "Exec=\"$prefix/melodronik\"" "$menu" || fail "the menu entry starts $(grep Exec= "$menu")"
if command -v desktop-file-validate > /dev/null; then
  for entry in "$menu" "$autostart"; do
    said=$(desktop-file-validate "$entry" 2>&1) && [ -z "$said" ] || fail "desktop-file-validate $entry: $said"
  done
else
  echo "SKIP: desktop-file-validate is not installed (package desktop-file-utils)"
fi

install_program --service
[ -f "$unit" ] && [ "$(readlink "$wants")" = ../melodronik.service ] || fail "install --service made no enabled user unit"
[ ! -e "$autostart" ] || fail "install --service left the autostart entry: two copies would start"
grep -qx "RestartSec=20" "$unit" && grep -qx "RestartPreventExitStatus=2" "$unit" || fail "the unit does not restart as it should"
if command -v systemd-analyze > /dev/null; then
  runtime=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-runtime-XXXXXX")
  said=$(XDG_RUNTIME_DIR=$runtime systemd-analyze --user verify "$unit" 2>&1) && [ -z "$said" ] ||
    fail "systemd-analyze verify: $said"
  rm -rf "$runtime"
else
  echo "SKIP: systemd-analyze is not present"
fi

# The program's own files, as a run leaves them; uninstall keeps them and removes all the rest.
printf 'RadioButton=2\r\n' > "$prefix/Программа.ini"
printf '?:\\Music\\a.mp3\r\n' > "$prefix/Список песен.txt"
bash "$source_folder/scripts/uninstall" > /dev/null || fail "uninstall failed"
[ -f "$prefix/Программа.ini" ] && [ -f "$prefix/Список песен.txt" ] || fail "uninstall removed the settings or the list"
rm "$prefix/Программа.ini" "$prefix/Список песен.txt"
rmdir -p "$prefix" 2> /dev/null  # the folders that held them, up to HOME
left=$(diff <(echo "$before") <(everything))
[ -z "$left" ] || fail "uninstall left or removed more than it should: $left"
echo "PASS: install, install --service and uninstall in a temporary HOME"
