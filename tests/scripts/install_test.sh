#!/usr/bin/env bash
# scripts/install and scripts/uninstall in a temporary HOME, from the build folder under test: the files
# land where the freedesktop conventions put them, desktop-file-validate accepts the entries and
# systemd-analyze the user unit (each skipped with a message where it is not installed), one way to start
# at log-in at a time, the installed program answers, uninstall leaves the user's lists and settings, and
# --from carries another program folder's lists, settings and schedule over without losing a file.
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
install_program() { bash "$source_folder/scripts/install" --build "$build" "$@" > "$HOME/install.log" 2>&1 || fail "install $*: $(cat "$HOME/install.log")"; }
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

# Carrying over: the other folder's lists, settings and schedule come in; what the program folder held
# with another content moves into a dated folder; files that are no list stay where they are.
other=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-other-XXXXXX")
printf 'RadioButton=1\r\n' > "$other/Программа.ini"
printf '?:\\Music\\b.mp3\r\n' > "$other/Список песен.txt"
printf '?:\\Music\\c.mp3\r\n' > "$other/Новые 2026.12.16 10.00.00.txt"
printf '1=09:00-21:00\r\n' > "$other/График работы.txt"
printf 'x\r\n' > "$other/Ошибки программы.txt"
printf '?:\\Music\\a.mp3\r\n' > "$other/Список песен, ожидающих к воспроизведению.txt"
install_program --from "$other"
for name in "Программа.ini" "Список песен.txt" "Новые 2026.12.16 10.00.00.txt" "График работы.txt" \
            "Список песен, ожидающих к воспроизведению.txt"; do
  cmp -s "$other/$name" "$prefix/$name" || fail "install --from did not carry over $name"
done
[ ! -e "$prefix/Ошибки программы.txt" ] || fail "install --from carried over the error log"
kept=("$prefix"/До\ переноса\ */)
[ "$(cat "${kept[0]}Программа.ini")" = "$(printf 'RadioButton=2\r\n')" ] &&
  [ "$(cat "${kept[0]}Список песен.txt")" = "$(printf '?:\\Music\\a.mp3\r\n')" ] ||
  fail "install --from did not keep the program folder's own settings and list"
bash "$source_folder/scripts/uninstall" > /dev/null || fail "uninstall after install --from failed"
rm -rf "$other" "${kept[0]}" "$prefix"/*.txt
rm "$prefix/Программа.ini"
rmdir -p "$prefix" 2> /dev/null  # the folders that held them, up to HOME
left=$(diff <(echo "$before") <(everything))
[ -z "$left" ] || fail "uninstall left or removed more than it should: $left"
echo "PASS: install, install --service and uninstall in a temporary HOME"
