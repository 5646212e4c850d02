#!/usr/bin/env bash
# Starts the real program on an X display, answers its start-up boxes, and
# checks screenshots against the window's layout: the black panels with
# their light buttons and white text where the design puts them, the help
# and settings toggles, the menu toggle, and "Avsluta" ending the program.
# Then, in a folder without worlds, the load error and the program's end.
#
# Usage: screen_layout_test.sh <run folder> [folder for the screenshots]
# Starts an X server of its own (Xvfb) so that tests running at the same
# time can neither cover its windows nor take its clicks; without Xvfb it
# is skipped.
set -uo pipefail

run_dir="$(cd "$1" && pwd)"
shots="${2:-$(mktemp -d)}"
mkdir -p "$shots"

skip() { echo "[  SKIPPED ] $*"; exit 0; }
command -v Xvfb >/dev/null || skip "Xvfb is missing"

# A display number of this test's own: claimed with an atomic mkdir, so two
# servers started at the same moment never pick the same number, and taken
# back from a test that died without cleaning up.
xvfb_pid=""
display_lock=""
for n in $(seq 300 399); do
    lock="/tmp/kretsora-display-$n"
    if mkdir "$lock" 2>/dev/null || { owner="$(cat "$lock/pid" 2>/dev/null)"; [ -n "$owner" ] && ! kill -0 "$owner" 2>/dev/null && rm -rf "$lock" && mkdir "$lock" 2>/dev/null; }; then
        [ -e "/tmp/.X$n-lock" ] && { rm -rf "$lock"; continue; }
        echo $$ >"$lock/pid"
        display_lock="$lock"
        Xvfb ":$n" -noreset -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        break
    fi
done
[ -n "$xvfb_pid" ] || skip "no free display number"
stop_display() { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$display_lock"; }
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done
for tool in xdotool import convert; do command -v "$tool" >/dev/null || skip "$tool is missing"; done
xdotool getmouselocation >/dev/null 2>&1 || skip "the display does not answer"

failures=0
check() {  # check <description> <awk condition on $1> <value>
    if awk -v v="$3" "BEGIN { exit !($2) }"; then echo "ok   $1 ($3)"
    else echo "FAIL $1 ($3, wanted $2)"; failures=$((failures + 1)); fi
}
# Share of pixels brighter than half grey in the rectangle x y w h of a shot.
bright() { convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 50% -format "%[fx:mean]" info:; }
# Mean grey of the rectangle, 0 black .. 1 white.
grey() { convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -format "%[fx:mean]" info:; }
shot() { sleep 1; import -window root "$shots/$1.png"; echo "$shots/$1.png"; }
click() { xdotool mousemove "$1" "$2" click 1; }

# The program runs in a folder of its own, so a settings file it might write
# lands there; the worlds and textures are the run folder's.
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"; stop_display' EXIT
for item in "$run_dir"/*.wld "$run_dir"/Bitmaps; do ln -s "$item" "$work/"; done
(cd "$work" && exec "$run_dir/kretsora3d") >"$shots/program.log" 2>&1 &
pid=$!

# Boxes carry the application title, "Kretsora i 3D v" and the version the
# build wrote into its generated header; the window is titled "1" once the
# scene has started. Each box is answered with Return.
version_header="$run_dir/../include/generated/generated/version.h"
version="$(sed -n 's/^#define KRETSORA_VERSION "\(.*\)"$/\1/p' "$version_header" 2>/dev/null)"
[ -n "$version" ] || { echo "FAIL no version in $version_header"; exit 1; }
box_title="Kretsora i 3D v${version//./\\.}"
started=""
for _ in $(seq 1 60); do
    kill -0 "$pid" 2>/dev/null || break
    for box in $(xdotool search --onlyvisible --name "^$box_title\$" 2>/dev/null); do
        echo "answering a start-up box"
        xdotool windowfocus --sync "$box" key Return 2>/dev/null
    done
    started="$(xdotool search --onlyvisible --name '^1$' 2>/dev/null | head -1)"
    [ -n "$started" ] && break
    sleep 0.5
done
[ -n "$started" ] || { echo "FAIL the scene did not start"; cat "$shots/program.log"; exit 1; }

screen="$(xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2 }')"
window="$(xdotool getwindowgeometry "$started" | awk '/Geometry:/ { print $2 }')"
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
for _ in $(seq 1 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
if kill -0 "$pid" 2>/dev/null; then echo "FAIL \"Avsluta\" did not end the program"; failures=$((failures + 1))
else echo "ok   \"Avsluta\" ended the program"; fi

# Without its worlds the program says so in an "Error" box and ends after OK.
empty="$(mktemp -d)"
(cd "$empty" && exec "$run_dir/kretsora3d") >"$shots/missing-world.log" 2>&1 &
pid=$!
error_boxes=0
for _ in $(seq 1 40); do
    kill -0 "$pid" 2>/dev/null || break
    for box in $(xdotool search --onlyvisible --name "^($box_title|Error)\$" 2>/dev/null); do
        [ "$(xdotool getwindowname "$box")" = "Error" ] && error_boxes=$((error_boxes + 1))
        xdotool windowfocus --sync "$box" key Return 2>/dev/null
    done
    sleep 0.25
done
check "missing world: one \"Error\" box" "v == 1" "$error_boxes"
if kill -0 "$pid" 2>/dev/null; then echo "FAIL missing world: the program did not end"; failures=$((failures + 1))
else echo "ok   missing world: the program ended"; fi
check "missing world: error.log names the file" "v > 0" "$(grep -c 3DKretsorasmall.wld "$empty/error.log" 2>/dev/null || echo 0)"
rm -rf "$empty"

echo "screenshots in $shots"
[ "$failures" -eq 0 ]
