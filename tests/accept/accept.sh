#!/bin/bash
# The console as a person uses it: the real quenlo binary in its own X server
# (Xvfb, with openbox for a window frame), real key presses from xdotool, the
# transcript read back through the clipboard, a screenshot left in OUTDIR.
# usage: accept.sh QUENLO_BINARY OUTDIR
set -euo pipefail
APP=$1
OUT=$2
mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT"/*.txt

SCRATCH=$(mktemp -d)
chmod 700 "$SCRATCH"
mkdir -m 700 "$SCRATCH/runtime" "$SCRATCH/config" "$SCRATCH/home"
export XDG_RUNTIME_DIR=$SCRATCH/runtime
export XDG_CONFIG_HOME=$SCRATCH/config   # the program's settings land here, never in ~/.config
unset QT_QPA_PLATFORM

XVFB_PID=
WM_PID=
APP_PID=
cleanup() {
    for pid in $APP_PID $WM_PID $XVFB_PID; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$SCRATCH"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Xvfb picks a free display itself and says which; -noreset keeps it up
# between clients.
exec 3>"$SCRATCH/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$OUT/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$SCRATCH/display" ] && break; sleep 0.1; done
[ -s "$SCRATCH/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$SCRATCH/display")
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

HOME=$SCRATCH/home openbox --sm-disable >"$OUT/wm.log" 2>&1 &
WM_PID=$!
sleep 1

"$APP" >"$OUT/app.out" 2>"$OUT/app.err" &
APP_PID=$!
WID=$(timeout 20 xdotool search --sync --onlyvisible --name 'JDLL Server For j601c' | head -n1)
[ -n "$WID" ] || fail "no window appeared"
[ "$(xdotool getwindowname "$WID")" = "J言語 JDLL Server For j601c" ] || fail "wrong caption"
xdotool windowactivate --sync "$WID"
sleep 0.5

# Reads the transcript: Tab from the Get line to it, select all, copy.
read_transcript() {
    printf '' | xclip -selection clipboard -i
    xdotool key Tab
    sleep 0.2
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    xclip -o -selection clipboard >"$1"
}

# The Do line has the focus at start.
xdotool type --delay 20 'a=. i. 2 3'
xdotool key Return
sleep 0.3
xdotool type --delay 20 'undefinedname'   # replaces the selected line
xdotool key Return
sleep 0.3
xdotool key Tab
xdotool type --delay 20 'a'
xdotool key Return
sleep 0.5
read_transcript "$OUT/transcript.txt"

printf 'Do:a=. i. 2 3\nDo:undefinedname\nValue Error(Code=21)\n\nGet:a\n 0 1 2\n 3 4 5\n\n' >"$SCRATCH/expected"
diff -u "$SCRATCH/expected" "$OUT/transcript.txt" || fail "transcript after Do, Do and Get"

# The screenshot: the window with its frame, cut from the whole screen (a
# generous cut, then the black of the empty screen trimmed away).
xdotool key shift+Tab      # focus back on the Get line, as after a command
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$WID")"
/usr/bin/import -window root "$OUT/screen.png"
/usr/bin/convert "$OUT/screen.png" -crop "$((WIDTH + 120))x$((HEIGHT + 160))+$((X > 60 ? X - 60 : 0))+$((Y > 100 ? Y - 100 : 0))" \
    +repage -bordercolor black -border 1 -trim +repage "$OUT/quenlo.png"

# Wide text: a Get line in Japanese, pasted, reaches the engine as UTF-8 and
# its value shows as the characters.
printf '%s' "7 u: '日本語'" | xclip -selection clipboard -i
xdotool key ctrl+a ctrl+v
xdotool key Return
sleep 0.5
read_transcript "$OUT/wide.txt"
xdotool key shift+Tab
sleep 0.2
printf "Get:7 u: '日本語'\n日本語\n" >"$SCRATCH/expected"
tail -n 2 "$OUT/wide.txt" | diff -u "$SCRATCH/expected" - || fail "transcript after a Get of wide text"

# Clear-J from the keyboard: the menu, its item, then one more Do line.
xdotool key alt
sleep 0.3
xdotool key Return
sleep 0.3
xdotool key c
sleep 0.5
xdotool type --delay 20 'b=. 1'
xdotool key Return
sleep 0.3
xdotool key Tab
read_transcript "$OUT/after-clear.txt"
printf 'Do:b=. 1\n' >"$SCRATCH/expected"
diff -u "$SCRATCH/expected" "$OUT/after-clear.txt" || fail "transcript after Clear-J"

# CPU time (clock ticks) the program has used so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
# Ticks used over the next second: about 100 while a sentence runs, 0 idle.
cpu_over_a_second() {
    local before
    before=$(cpu_ticks)
    sleep 1
    echo $(($(cpu_ticks) - before))
}
# Pixels darker than mid-grey in the window.
dark_pixels() {
    /usr/bin/import -window "$WID" "$1"
    /usr/bin/convert "$1" -colorspace Gray -threshold 50% -format '%[fx:round(w*h*(1-mean))]' info:
}

# Every glyph drawn whole: J's negative sign, the underscore, sits lowest in
# its line. Ten underscores in the Do line and in the transcript against ten
# spaces: the difference is the underscores' own pixels.
xdotool key shift+Tab shift+Tab    # from the transcript back to the Do line
sleep 0.2
xdotool key ctrl+a
xdotool type --delay 20 'NB.           '
xdotool key Return End
sleep 0.5
SPACES=$(dark_pixels "$OUT/spaces.png")
xdotool key ctrl+a
xdotool type --delay 20 'NB. __________'
xdotool key Return End
sleep 0.5
UNDERSCORES=$(dark_pixels "$OUT/underscores.png")
# Each underscore is a line of about 5 pixels; two places hold ten each.
[ $((UNDERSCORES - SPACES)) -ge 80 ] || fail "underscores not drawn whole: $SPACES dark pixels with spaces, $UNDERSCORES with underscores"

# A runaway loop: the window stays alive, Esc stops the loop within a
# second, the CPU goes idle and the session goes on.
xdotool key ctrl+a
xdotool type --delay 20 'n=. 7'
xdotool key Return
sleep 0.3
xdotool type --delay 20 '{{ while. 1 do. end. }} 0'
xdotool key Return
sleep 1
# (The machine may be shared: the loop gets a share of a core, idle gets none.)
RUNNING=$(( $(cpu_over_a_second) + $(cpu_over_a_second) ))
[ "$RUNNING" -ge 10 ] || fail "the loop does not seem to run: $RUNNING ticks in two seconds"
# The window repaints while the loop runs: what is typed into the Get line shows.
xdotool key Tab
/usr/bin/import -window "$WID" "$OUT/running-before.png"
xdotool type --delay 20 'n'
sleep 0.5
/usr/bin/import -window "$WID" "$OUT/running-after.png"
CHANGED=$(/usr/bin/compare -metric AE "$OUT/running-before.png" "$OUT/running-after.png" null: 2>&1 || true)
[ "${CHANGED%% *}" -gt 0 ] 2>/dev/null || fail "the window did not repaint during the run ($CHANGED)"
xdotool key Escape
sleep 1
IDLE=$(cpu_over_a_second)
[ "$IDLE" -le 3 ] || fail "still busy a second after Esc: $IDLE ticks in the next second"
# The entry's closing steps put the focus back on the Do line.
xdotool key Tab Return   # the Get line: n
sleep 0.5
read_transcript "$OUT/after-stop.txt"
printf 'Do:b=. 1\nDo:NB.           \nDo:NB. __________\nDo:n=. 7\nDo:{{ while. 1 do. end. }} 0\nMiscellaneous Error(Code=1)\n\nGet:n\n7\n' >"$SCRATCH/expected"
diff -u "$SCRATCH/expected" "$OUT/after-stop.txt" || fail "transcript after the loop was stopped"

# Closing during a run stops the command, stores the geometry (the window
# made larger first) and ends the program within a few seconds.
xdotool key shift+Tab
sleep 0.2
xdotool key ctrl+a
xdotool type --delay 20 '{{ while. 1 do. end. }} 0'
xdotool key Return
sleep 0.5
xdotool windowsize --sync "$WID" 700 400
sleep 0.5
xdotool key alt+F4
for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end on close during a run"
wait "$APP_PID" || fail "the program exited with status $?"
APP_PID=
SETTINGS=$XDG_CONFIG_HOME/Quenlo/Quenlo.conf
[ -f "$SETTINGS" ] || fail "no settings stored"
cp "$SETTINGS" "$OUT/Quenlo.conf"
# 700 x 400 inside openbox's frame (1 + 1 wide, 20 + 5 high), 15 twips a pixel.
grep -qx 'MainWidth=10530' "$SETTINGS" || fail "stored width: $(cat "$SETTINGS")"
grep -qx 'MainHeight=6375' "$SETTINGS" || fail "stored height: $(cat "$SETTINGS")"
grep -q '^MainLeft=' "$SETTINGS" && grep -q '^MainTop=' "$SETTINGS" || fail "left or top not stored"

echo "acceptance: passed; screenshot in $OUT/quenlo.png"
