#!/usr/bin/env bash
# Contact sheets of what the program shows: every body of the detailed world
# after the camera has arrived, and the first start without a settings file.
# Each run is the real program on an Xvfb server of its own (1920x1080), its
# boxes answered with Return as a person would, the screen read with the
# X server's GetImage request (tools/snapshot).
#
#   bench/contact_sheet.sh [--run-dir DIR] [--out DIR] [--name STEM] [--jobs N]
#                          [--world detailed|light] [--resolution 0..5] [--height H] [--wait S]
#                          [--zoom Z] [--atmospheres] [--first-only] [--only "Sun Mars ..."] [--keys "o l"]
#
# Writes STEM-bodies.jpg (the whole screen of each run, small), STEM-closeups.jpg
# (a 480x270 piece of the middle of each at full size) and STEM-first-start.jpg
# into the out folder (default docs/pictures), and keeps the screen grabs in
# a temporary folder it names. The resolution choices are the settings
# panel's: 0 800x600, 1 1024x768, 2 1280x960, 3 1600x1200, 4 1280x768,
# 5 1680x1050. --height is the camera's height above the body (settings
# line 6, -10000..10000; 0 by default), --zoom the zoom (line 9, 2..150,
# 90 by default; smaller frames the body larger); --atmospheres switches the
# atmospheres and cloud layers on (detailed world only). --only shoots just the bodies named
# (and no first start). --keys presses those keys (xdotool names: "o l"
# shows the orbits and the labels) in the program's window once its first
# frame is on the screen, as a person would.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=live_run.sh
source "$here/live_run.sh"

build="${KRETSORA_BUILD_DIR:-$root/build}"
run_dir="$build/Kretsora"
out="$root/docs/pictures"
stem="sheet"
jobs=4
world=0
resolution=0
height=0
zoom=90
atmospheres=1
keys=""
wait_s=25
first_only=0
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --run-dir) run_dir="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --name) stem="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --world) [ "$2" = light ] && world=1; shift 2 ;;
    --resolution) resolution="$2"; shift 2 ;;
    --height) height="$2"; shift 2 ;;
    --zoom) zoom="$2"; shift 2 ;;
    --atmospheres) atmospheres=0; shift ;;
    --keys) keys="$2"; shift 2 ;;
    --wait) wait_s="$2"; shift 2 ;;
    --first-only) first_only=1; shift ;;
    --only) only="$2"; shift 2 ;;
    *) echo "usage: $0 [--run-dir DIR] [--out DIR] [--name STEM] [--jobs N] [--world detailed|light] [--resolution 0..5] [--height H] [--zoom Z] [--wait S] [--atmospheres] [--first-only] [--only NAMES] [--keys KEYS]" >&2; exit 2 ;;
  esac
done
snapshot="$build/bin/snapshot"
missing=$(live_missing_tools)
[ -z "$missing" ] || { echo "missing tools: $missing" >&2; exit 1; }
[ -x "$run_dir/kretsora3d" ] || { echo "no built program in $run_dir" >&2; exit 1; }
[ -x "$snapshot" ] || { echo "no $snapshot: build the project first" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d "${TMPDIR:-/tmp}/kretsora-sheet.XXXXXX")
echo "screen grabs in $work" >&2

# The bodies in the order of the object list, with the list item that
# chooses each one (settings line 0), from the body table.
mapfile -t bodies < <("$snapshot" bodies)
[ ${#bodies[@]} -eq 20 ] || { echo "$snapshot bodies did not list the twenty bodies" >&2; exit 1; }

# shoot_once NAME ITEM SECONDS: one run; ITEM "none" starts without a
# settings file. Fails when the program did not start or is gone before the
# grab (a display another run took at the same moment, say).
shoot_once() {
  local name="$1" item="$2" seconds="$3" dir="$work/$1" ok=1
  rm -rf "$dir"
  mkdir -p "$dir"
  live_start_display 1920x1080 "$dir" || { echo "$name: no display" >&2; return 1; }
  live_workdir "$run_dir" "$dir/run" "$world" "$resolution" || { live_stop; return 1; }
  if [ "$item" = none ]; then
    rm -f "$dir/run/Kretsi.ini"
  else
    local lines=("$item" 0 "$resolution" 1 "$atmospheres" 1 "$height" 1005 75 "$zoom" "$world" 20 0)
    printf '%s\r\n' "${lines[@]}" >"$dir/run/Kretsi.ini"
  fi
  live_start_program "$dir/run" "$dir/stats.txt"
  if live_wait_started 180 && live_wait_presented 1 120; then
    local window key
    window=$(live_windows_named "$LIVE_STARTED_TITLE" | head -1)
    for key in $keys; do live_xdo windowfocus --sync "$window" key "$key"; done
    sleep "$seconds"
    if live_alive; then
      DISPLAY="$LIVE_DISPLAY" QT_QPA_PLATFORM=xcb "$snapshot" grab "$work/$name.png" && ok=0 || echo "$name: no grab" >&2
    else
      echo "$name: the program ended before the grab" >&2
    fi
  else
    echo "$name: the program did not start" >&2
  fi
  live_stop
  return $ok
}

# shoot NAME ITEM SECONDS: up to three tries.
shoot() {
  local try
  for try in 1 2 3; do
    shoot_once "$@" && return 0
    echo "$1: try $try failed" >&2
  done
  return 1
}

running=0
[ "$first_only" = 1 ] && bodies=()
if [ -n "$only" ]; then
  chosen=()
  for entry in "${bodies[@]}"; do
    for name in $only; do [ "${entry%%:*}" = "$name" ] && chosen+=("$entry"); done
  done
  bodies=("${chosen[@]}")
fi
for entry in "${bodies[@]}"; do
  ( shoot "${entry%%:*}" "${entry##*:}" "$wait_s" ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
firsts=(3 10 30)
[ -n "$only" ] && firsts=()
for s in "${firsts[@]}"; do
  ( shoot "first-start-${s}s" none "$s" ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

label="$( [ "$world" = 1 ] && echo light || echo detailed ) world, resolution choice $resolution, camera height $height, zoom $zoom$( [ "$atmospheres" = 0 ] && echo ", atmospheres on")${keys:+, keys $keys}, $(git -C "$root" rev-parse --short HEAD 2>/dev/null)"
cells=()
for entry in "${bodies[@]}"; do cells+=("${entry%%:*}=$work/${entry%%:*}.png"); done
if [ ${#cells[@]} -gt 0 ]; then
  "$snapshot" sheet "$out/$stem-bodies.jpg" "Every body after arrival ($label)" 5 384 "${cells[@]}"
  "$snapshot" sheet "$out/$stem-closeups.jpg" "The middle of each view at full size ($label)" 5 480 crop "${cells[@]}"
fi
[ ${#firsts[@]} -gt 0 ] && "$snapshot" sheet "$out/$stem-first-start.jpg" "First start without Kretsi.ini (the light world the defaults choose), 3, 10 and 30 s after the scene started, $(git -C "$root" rev-parse --short HEAD 2>/dev/null)" 3 640 \
  "3 s=$work/first-start-3s.png" "10 s=$work/first-start-10s.png" "30 s=$work/first-start-30s.png"
ls -l "$out/$stem"-*.jpg
