# shellcheck shell=bash
# shellcheck disable=SC2034  # the variables are for the scripts that source this file
# Where scripts/install puts Мелодроник's files (freedesktop conventions) and how it finds them again.
# Sourced by scripts/install and scripts/uninstall.
prefix=${HOME:?}/.local/share/melodronik
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
config_home=${XDG_CONFIG_HOME:-$HOME/.config}
manifest_name=.installed-files
menu_entry="$data_home/applications/melodronik.desktop"
icon_file="$data_home/icons/hicolor/scalable/apps/melodronik.svg"
autostart_entry="$config_home/autostart/melodronik.desktop"
unit_file="$config_home/systemd/user/melodronik.service"
unit_link="$config_home/systemd/user/graphical-session.target.wants/melodronik.service"

# An autostart entry and a user unit of an earlier installation, wherever its program folder was: a
# second way to start at log-in would start a second copy.
stop_other_start_ways() {
  if [ -e "$unit_file" ] && command -v systemctl > /dev/null; then
    systemctl --user stop melodronik.service 2> /dev/null || true
  fi
  rm -f "$autostart_entry" "$unit_file" "$unit_link"
}
