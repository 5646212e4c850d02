#!/usr/bin/env bash
# Performance report: runs the program with the tour settings in both worlds
# at 800x600 and 1600x1200, each on an Xvfb server of 1920x1080 of its own,
# and prints a table of what it measured on this machine.
#
#   bench/perf_report.sh [--run-dir DIR] [--seconds N]
#
# For each run, from the engine's statistics file (STATE3D_STATS) and /proc:
# - start to first frame: process start to the first frame on screen, less
#   the time the "no 3D hardware" box waited for its Return
# - scene start: the world load call to the first frame on screen (loading
#   the world, starting the scene, the first tick)
# - load: the world load call alone
# - peak RSS: VmHWM at the end of the run
# - frame ms: GUI-thread time per frame (a step of the world and drawing it,
#   plus showing it), over N seconds (default 20) after 5 s of running
# - fps: frames that reached the window per second over the same time
# - CPU/s: CPU seconds (all threads, user + system) per second of running
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=live_run.sh
source "$here/live_run.sh"

run_dir="${KRETSORA_BUILD_DIR:-$root/build}/Kretsora"
seconds=20
while [ $# -gt 0 ]; do
  case "$1" in
    --run-dir) run_dir="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    *) echo "usage: $0 [--run-dir DIR] [--seconds N]" >&2; exit 2 ;;
  esac
done
missing=$(live_missing_tools)
[ -z "$missing" ] || { echo "missing tools: $missing" >&2; exit 1; }
[ -x "$run_dir/kretsora3d" ] || { echo "no built program in $run_dir" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kretsora-perf.XXXXXX")
trap 'live_stop; rm -rf "$work"' EXIT

calc() { awk "BEGIN { printf \"$1\n\", $2 }"; }

# measure WORLD RESOLUTION LABEL: one row of the table.
measure() {
  local world="$1" resolution="$2" label="$3" dir="$work/$1-$2"
  mkdir -p "$dir"
  live_start_display 1920x1080 "$dir" || return 1
  live_workdir "$run_dir" "$dir/run" "$world" "$resolution" || return 1
  live_start_program "$dir/run" "$dir/stats.txt"
  if ! live_wait_started 180 || ! live_wait_presented 1 120; then
    echo "| $label | did not start | | | | | | |"
    live_stop
    return 1
  fi
  sleep 5
  local a b cpu_a cpu_b t_a t_b
  a=$(tail -n 1 "$LIVE_STATS") cpu_a=$(live_cpu_seconds) t_a=$(live_field t "$a")
  sleep "$seconds"
  b=$(tail -n 1 "$LIVE_STATS") cpu_b=$(live_cpu_seconds) t_b=$(live_field t "$b")
  f() { live_field "$1" "$b"; }
  fa() { live_field "$1" "$a"; }
  local start_ms scene_ms load_ms frame_ms fps cpu peak span
  span=$(calc "%.3f" "$t_b - $t_a")
  start_ms=$(calc "%.0f" "(($(f hw_check)) - ($(f start)) + ($(f first_present)) - ($(f load_start))) * 1000")
  scene_ms=$(calc "%.0f" "(($(f first_present)) - ($(f load_start))) * 1000")
  load_ms=$(calc "%.0f" "(($(f load_end)) - ($(f load_start))) * 1000")
  frame_ms=$(calc "%.1f" "(($(f render_s)) - ($(fa render_s))) * 1000 / (($(f rendered)) - ($(fa rendered))) + \
(($(f present_s)) - ($(fa present_s))) * 1000 / (($(f presented)) - ($(fa presented)))")
  fps=$(calc "%.1f" "(($(f presented)) - ($(fa presented))) / $span")
  cpu=$(calc "%.2f" "($cpu_b - $cpu_a) / $span")
  peak=$(calc "%.0f" "$(live_peak_rss_kb) / 1024")
  echo "| $label | $start_ms | $scene_ms | $load_ms | $peak | $frame_ms | $fps | $cpu |"
  live_stop
}

echo "Kretsora i 3D on $(nproc) CPUs ($(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Xvfb 1920x1080x24, Mesa $(dpkg-query -W -f='${Version}' libgl1-mesa-dri 2>/dev/null), tour at the default settings, $seconds s measured per run"
echo
echo "| world, resolution | start to first frame (ms) | scene start (ms) | load (ms) | peak RSS (MB) | frame (ms) | presented fps | CPU s/s |"
echo "|---|---|---|---|---|---|---|---|"
status=0
for world in 0 1; do
  name=$([ "$world" = 0 ] && echo detailed || echo light)
  measure "$world" 0 "$name, 800x600" || status=1
  measure "$world" 3 "$name, 1600x1200" || status=1
done
echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
