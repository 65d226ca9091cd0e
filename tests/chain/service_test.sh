#!/usr/bin/env bash
# Where the user has a systemd manager, scripts/chain leaves Syncthing to a user service: the unit it writes
# passes systemd's own check and, started as systemd would start it, brings the office's instance up, also
# for a folder whose name holds a space, Cyrillic, "%" and "$". systemctl is a stand-in that records what it
# is asked and starts the unit's command line after reading it back the way systemd reads it.
# Usage: service_test.sh SCRIPTS_FOLDER   (skipped without syncthing or systemd-analyze)
set -uo pipefail
command -v syncthing > /dev/null || { echo "syncthing is not installed: skipped"; exit 77; }
command -v systemd-analyze > /dev/null || { echo "systemd-analyze is not installed: skipped"; exit 77; }
chain="$1/chain"
work=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-chain-service-XXXXXX")
port=$((30000 + ($$ % 500) * 4))
fail() { echo "FAIL: $*"; exit 1; }
end() {
    [ -f "$work/service.pid" ] && kill "$(cat "$work/service.pid")" 2> /dev/null
    sleep 1
    rm -rf "$work"
}
trap end EXIT

mkdir -p "$work/bin"
cat > "$work/bin/systemctl" << 'STUB'
#!/usr/bin/env bash
echo "$*" >> "$STUB_LOG"
[ "$1" = --user ] || exit 1
case "$2" in
  show-environment | daemon-reload) exit 0 ;;
  enable)
    [ "$3" = --now ] || exit 1
    unit="$XDG_CONFIG_HOME/systemd/user/$4"
    systemd-analyze verify "$unit" || exit 1
    line=$(sed -n 's/^ExecStart=//p' "$unit")
    line=${line//%%/%}
    line=${line//\$\$/\\\$}
    eval "set -- $line"
    setsid "$@" > /dev/null 2>&1 &
    echo $! > "$STUB_PID"
    ;;
  *) exit 1 ;;
esac
STUB
chmod +x "$work/bin/systemctl"

office="$work/Офис 100% \$HOME"
mkdir -p "$office/Сеть"
export XDG_CONFIG_HOME="$work/config" STUB_LOG="$work/systemctl.log" STUB_PID="$work/service.pid"
PATH="$work/bin:$PATH" timeout 120 "$chain" office "$office" --gui "127.0.0.1:$port" \
    --listen "tcp://127.0.0.1:$((port + 1))" --local > "$work/office.out" 2>&1 || fail "office: $(cat "$work/office.out")"
grep -q '^Syncthing runs as the user service melodronik-chain-' "$work/office.out" || fail "no user service: $(cat "$work/office.out")"
grep -q '^Office device ID: ' "$work/office.out" || fail "no device ID: $(cat "$work/office.out")"
grep -qx -- '--user enable --now melodronik-chain-.*\.service' "$work/systemctl.log" || fail "not enabled: $(cat "$work/systemctl.log")"
# shellcheck disable=SC2009  # the folder name holds "$", which pgrep would read as an anchor
ps -eo args | grep -qF "syncthing serve --home $office/syncthing" || fail "the service's Syncthing does not run"
echo "PASS"
