#!/bin/bash
# quenlo started with no display it can open: a plain message on stderr and
# exit status 1 (not the toolkit's abort), both with DISPLAY unset and with
# a DISPLAY that names no server.
# usage: no_display.sh QUENLO_BINARY
set -uo pipefail
APP=$1
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
mkdir -m 700 "$SCRATCH/runtime"
for display in "" ":97"; do
    if [ -z "$display" ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$SCRATCH/runtime" \
            XDG_CONFIG_HOME="$SCRATCH/config" "$APP" 2>"$SCRATCH/err"
    else
        env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" XDG_RUNTIME_DIR="$SCRATCH/runtime" \
            XDG_CONFIG_HOME="$SCRATCH/config" "$APP" 2>"$SCRATCH/err"
    fi
    status=$?
    [ "$status" -eq 1 ] || { echo "FAIL: DISPLAY='$display': exit status $status"; cat "$SCRATCH/err"; exit 1; }
    grep -q 'no display could be opened' "$SCRATCH/err" || { echo "FAIL: DISPLAY='$display': said"; cat "$SCRATCH/err"; exit 1; }
    grep -qi 'reinstall' "$SCRATCH/err" && { echo "FAIL: DISPLAY='$display': the toolkit's advice is shown"; exit 1; }
    [ -e "$SCRATCH/config/Quenlo/Quenlo.conf" ] && { echo "FAIL: settings written"; exit 1; }
done
echo "no display: passed"
