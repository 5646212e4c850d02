#!/usr/bin/env bash
# Starts the real program on an X display, answers its start-up boxes, and
# checks screenshots against the window's layout: the black panels with
# their light buttons and white text where the design puts them, the help
# and settings toggles, the menu toggle, and "Avsluta" ending the program.
# Then, in a folder without worlds, the load error and the program's end.
#
# Usage: screen_layout_test.sh <run folder> [folder for the screenshots]
# Runs on an X server of its own (bench/live_run.sh) so that tests running
# at the same time can neither cover its windows nor take its clicks;
# without Xvfb it is skipped.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../bench/live_run.sh
source "$here/../../bench/live_run.sh"

run_dir="$(cd "$1" && pwd)"
shots="${2:-$(mktemp -d)}"
mkdir -p "$shots"

skip() { echo "[  SKIPPED ] $*"; exit 0; }
missing=$(live_missing_tools)
[ -z "$missing" ] || skip "missing tools: $missing"
command -v convert >/dev/null || skip "convert is missing"

# The program runs in a folder of its own, without a settings file, so a
# settings file it might write lands there; the worlds and textures are the
# run folder's. Boxes carry the application title with the build's version;
# the window is titled "1" once the scene has started.
work="$(mktemp -d)"
# The program's output is kept beside the screenshots.
keep_logs() {
    cp "$work/run/program.log" "$shots/program.log" 2>/dev/null
    cp "$work/empty/program.log" "$shots/missing-world.log" 2>/dev/null
}
trap 'live_stop; keep_logs; rm -rf "$work"' EXIT
live_start_display 1280x1024 "$work" || skip "no X server with OpenGL"
export DISPLAY="$LIVE_DISPLAY"
live_workdir "$run_dir" "$work/run" 1 0 || { echo "FAIL no program to run"; exit 1; }
[ -x "$LIVE_SNAPSHOT" ] || { echo "FAIL no $LIVE_SNAPSHOT"; exit 1; }
rm -f "$work/run/Kretsi.ini"

failures=0
check() {  # check <description> <awk condition on $1> <value>
    if awk -v v="$3" "BEGIN { exit !($2) }"; then echo "ok   $1 ($3)"
    else echo "FAIL $1 ($3, wanted $2)"; failures=$((failures + 1)); fi
}
# Share of pixels brighter than half grey in the rectangle x y w h of a shot.
bright() { convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 50% -format "%[fx:mean]" info:; }
# Mean grey of the rectangle, 0 black .. 1 white.
grey() { convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -format "%[fx:mean]" info:; }
shot() { sleep 1; live_shot "$shots/$1.png"; echo "$shots/$1.png"; }
click() { live_click "$1" "$2"; }

live_start_program "$work/run"
if ! live_wait_started 90; then
    echo "FAIL the scene did not start"; cat "$work/run/program.log"; exit 1
fi
started="$(live_windows_named "$LIVE_STARTED_TITLE" | head -1)"

screen="$(xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2 }')"
window="$(live_xdo getwindowgeometry "$started" | awk '/Geometry:/ { print $2 }')"
check "window fills the screen $screen" "v == \"$screen\"" "$window"

# Panel1 lies at 0,30 of the screen (menu area 0,24 plus 6), the settings
# panel at 199,30, the help panel at 0,223.
start="$(shot start)"
check "title bar behind its caption is black" "v < 0.3" "$(grey "$start" 100 2 200 21)"
check "title bar caption is white" "v > 0.05" "$(bright "$start" 100 2 200 21)"
check "object choice is black with white items" "v > 0.03 && v < 0.4" "$(bright "$start" 205 40 280 170)"
check "\"Avsluta\" is a light button" "v > 0.8" "$(bright "$start" 27 188 150 14)"
check "menu column has white caption lines" "v > 0.05" "$(bright "$start" 10 38 180 60)"

click 101 173  # Hjälp / Tips / Credits
help="$(shot help)"
check "help panel is dark behind its lines" "v < 0.3" "$(grey "$help" 10 250 500 295)"
check "help panel shows white lines" "v > 0.02 && v < 0.4" "$(bright "$help" 10 250 500 295)"
check "help divider is a grey line" "v > 0.3 && v < 0.7" "$(grey "$help" 526 240 1 300)"

click 101 173  # help off again
click 101 138  # Visa inställningar
prefs="$(shot settings)"
check "\"Stäng\" is shown on the settings panel" "v > 0.7" "$(bright "$prefs" 627 185 53 19)"
check "settings panel is black between its controls" "v < 0.3" "$(grey "$prefs" 210 137 150 6)"
click 653 194  # Stäng

click 46 13  # Visa meny: the menu area goes, the fact strip shows
menuless="$(shot menuless)"
check "menu buttons are gone with the menu" "v < 0.5" "$(bright "$menuless" 27 130 150 14)"
check "fact strip is black behind its text" "v < 0.3" "$(grey "$menuless" 5 30 295 95)"
check "fact strip text is white" "v > 0.05 && v < 0.5" "$(bright "$menuless" 5 30 120 14)"

click 46 13  # the menu comes back
back="$(shot back)"
check "menu buttons are back" "v > 0.8" "$(bright "$back" 27 188 150 14)"

click 101 196  # Avsluta
for _ in $(seq 1 20); do live_alive || break; sleep 0.25; done
if live_alive; then echo "FAIL \"Avsluta\" did not end the program"; failures=$((failures + 1))
else echo "ok   \"Avsluta\" ended the program"; fi

# Without its worlds the program says so in an "Error" box and ends after OK.
empty="$work/empty"
live_workdir "$run_dir" "$empty" 1 0
rm -f "$empty"/*.wld "$empty/Kretsi.ini"
live_start_program "$empty"
error_boxes=0
for _ in $(seq 1 40); do
    live_alive || break
    for box in $(live_windows_named Error); do
        error_boxes=$((error_boxes + 1))
        live_answer "$box" Error
    done
    for box in $(live_windows_named "$LIVE_BOX_TITLE"); do live_answer "$box"; done
    sleep 0.25
done
check "missing world: one \"Error\" box" "v == 1" "$error_boxes"
if live_alive; then echo "FAIL missing world: the program did not end"; failures=$((failures + 1))
else echo "ok   missing world: the program ended"; fi
check "missing world: error.log names the file" "v > 0" "$(grep -c 3DKretsorasmall.wld "$empty/error.log" 2>/dev/null || echo 0)"

echo "screenshots in $shots"
[ "$failures" -eq 0 ]
