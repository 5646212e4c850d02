#!/usr/bin/env bash
# Performance report: the program's start and frame pacing on a quiet and on
# a busy machine, measured from outside and by the engine itself.
#
#   bench/perf_report.sh [--build [NAME=]DIR]... [--load quiet|busy|both] [--rounds N]
#                        [--seconds N] [--worlds "0 1"] [--sizes "0 3"] [--keep DIR]
#                        [--same-session | --session-each] [--keys "o l"]
#
# DIR is a build folder (default $KRETSORA_BUILD_DIR or build/); given more
# than once, the builds run in turn within each round (NAME labels them), so
# that they meet the same load on the machine: a before and after.
#
# Each run starts the program with the tour settings (world 0 detailed or 1
# light, resolution choice 0 = 800x600 or 3 = 1600x1200) on an Xvfb server of
# 1920x1080 of its own, under bench/tools/frame_watch, which reads the screen
# with XGetImage: it sees the main window and the start box come, answers
# the box (the "no 3D hardware" notice) with Return through XTEST once it is
# painted, and reads the number the engine paints into each frame it shows
# (STATE3D_FRAME_MARK), every millisecond. "busy" runs keep all but one of
# the machine's cores busy with spinning processes of this script's own,
# from before the program starts to its end. They run in a session of their
# own, as other work on a desktop does (a build in a terminal); where the
# kernel groups tasks by session (autogroup) the program then gets its fair
# share against them as a whole. --same-session starts them in the
# program's own session instead, where each spinner counts as much as each
# of the program's threads; --session-each starts each in a session of
# its own, as fourteen programs started from fourteen terminals: the
# harshest, each counting as much as the whole program. Rounds interleave the runs, so
# a change in the machine's other work touches every kind alike. --keys
# runs every build twice in each round, as NAME and as NAME+keys, which
# presses those keys (xdotool names, "o l": the orbits and the labels) in
# the program's window as soon as its scene runs, before the pacing is
# measured: the cost of what the keys turn on, against the same build
# without them.
#
# Per run (the pacing over N s, default 20, from 5 s after the first frame):
# - first frame: process start to the first frame on screen, less the time
#   the start box was on screen waiting for its key (from its paint to the key)
# - box wait: that time, reported apart (a person's time, not the program's)
# - mapped: process start to the main window on screen
# - load: the world load call
# - fps: frames that reached the screen per second; gaps: the largest gap
#   between two of them and the number over 50 ms, as the watcher saw them
#   and as the engine logged them; they agree when "lag" (how much later the
#   watcher saw a frame than the engine showed it) stays within a poll or two
# - CPU: cores in use (all threads, the engine's process CPU clock)
# - render / present: wall time per frame drawing it (GUI thread) and showing
#   it (wherever frames are shown), never counting the same time twice
# The tables give the median of the rounds and, in brackets, the range; the
# load average (1 min) at each run's start is given beside them.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=live_run.sh
source "$here/live_run.sh"

builds=()
loads="both" rounds=3 seconds=20 worlds="0 1" sizes="0 3" keep="" session=own keys=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) builds+=("$2"); shift 2 ;;
    --load) loads="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --worlds) worlds="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --same-session) session=same; shift ;;
    --session-each) session=each; shift ;;
    --keys) keys="$2"; shift 2 ;;
    *) sed -n '2,10p' "$0" >&2; exit 2 ;;
  esac
done
case "$loads" in both) loads="quiet busy" ;; quiet|busy) ;; *) echo "--load: quiet, busy or both" >&2; exit 2 ;; esac
[ ${#builds[@]} -gt 0 ] || builds=("${KRETSORA_BUILD_DIR:-$root/build}")
names=()
declare -A build_dir=()
for b in "${builds[@]}"; do
  if [[ "$b" == *=* ]]; then name="${b%%=*}" dir="${b#*=}"; else name="$(basename "$b")" dir="$b"; fi
  dir="$(cd "$dir" 2>/dev/null && pwd)" || { echo "no build folder $b" >&2; exit 1; }
  [ -z "${build_dir[$name]:-}" ] || { echo "two builds named $name: give them names, --build NAME=DIR" >&2; exit 1; }
  [ -x "$dir/Kretsora/kretsora3d" ] || { echo "no built program in $dir/Kretsora" >&2; exit 1; }
  names+=("$name")
  build_dir[$name]="$dir"
done
declare -A build_keys=()
if [ -n "$keys" ]; then
  both=()
  for name in "${names[@]}"; do
    both+=("$name" "$name+keys")
    build_dir[$name+keys]="${build_dir[$name]}"
    build_keys[$name+keys]="$keys"
  done
  names=("${both[@]}")
fi
# The watcher of the first build that has one watches every build.
watcher=""
for name in "${names[@]}"; do
  [ -x "${build_dir[$name]}/bench/tools/frame_watch" ] && { watcher="${build_dir[$name]}/bench/tools/frame_watch"; break; }
done
missing=$(live_missing_tools)
[ -z "$missing" ] || { echo "missing tools: $missing" >&2; exit 1; }
[ -n "$watcher" ] || { echo "no bench/tools/frame_watch in the build: build with libx11-dev and libxtst-dev" >&2; exit 1; }

work=${keep:-$(mktemp -d "${TMPDIR:-/tmp}/kretsora-perf.XXXXXX")}
mkdir -p "$work"
SPIN_PIDS=() SPIN_GROUP=""
spin_start() {
  local i
  if [ "$session" = own ]; then
    # One session (and process group) for all of them, led by this shell.
    setsid sh -c 'i=0; while [ $i -lt '"$1"' ]; do sh -c "while :; do :; done" & i=$((i + 1)); done; wait' &
    SPIN_GROUP=$!
    return
  fi
  for i in $(seq 1 "$1"); do
    if [ "$session" = each ]; then setsid sh -c 'while :; do :; done' & else sh -c 'while :; do :; done' & fi
    SPIN_PIDS+=($!)
  done
}
spin_stop() {
  if [ -n "$SPIN_GROUP" ]; then
    kill -TERM -- "-$SPIN_GROUP" 2>/dev/null
    wait "$SPIN_GROUP" 2>/dev/null
    SPIN_GROUP=""
  fi
  [ ${#SPIN_PIDS[@]} -gt 0 ] || return 0
  kill "${SPIN_PIDS[@]}" 2>/dev/null
  wait "${SPIN_PIDS[@]}" 2>/dev/null
  SPIN_PIDS=()
}
cleanup() { spin_stop; live_stop; [ -n "$keep" ] || rm -rf "$work"; }
trap cleanup EXIT
trap 'exit 130' INT TERM

name_of() { echo "$([ "$1" = 0 ] && echo detailed || echo light), $([ "$2" = 0 ] && echo 800x600 || echo 1600x1200)"; }

# press_once_started KEYS: the keys into the program's window as soon as its
# scene runs (at most two minutes on).
press_once_started() {
  local until=$((SECONDS + 120)) window key
  while [ "$SECONDS" -lt "$until" ]; do
    window=$(live_windows_named "$LIVE_STARTED_TITLE" | head -1)
    if [ -n "$window" ]; then
      for key in $1; do live_xdo windowfocus --sync "$window" key "$key"; done
      return 0
    fi
    sleep 0.2
  done
}

# run RUNDIR WORLD SIZE LOAD DIR [KEYS]: one watched run of the program in
# RUNDIR; its figures go to DIR/result.txt.
run() {
  local run_dir="$1" world="$2" size="$3" load="$4" dir="$5" keys="${6:-}" la presser=""
  mkdir -p "$dir"
  live_start_display 1920x1080 "$dir" || return 1
  live_workdir "$run_dir" "$dir/run" "$world" "$size" || return 1
  [ "$load" = busy ] && spin_start $(( $(nproc) - 1 ))
  sleep 1  # the spinners (or nothing) settle before the program starts
  la=$(cut -d' ' -f1 /proc/loadavg)
  if [ -n "$keys" ]; then
    press_once_started "$keys" &
    presser=$!
  fi
  (cd "$dir/run" && exec timeout $((seconds + 120)) env -u QT_QPA_PLATFORM -u XAUTHORITY -u WAYLAND_DISPLAY \
    XDG_SESSION_TYPE=x11 DISPLAY="$LIVE_DISPLAY" STATE3D_STATS="$dir/stats.txt" STATE3D_FRAME_LOG="$dir/frames.txt" STATE3D_FRAME_MARK=1 \
    "$watcher" --mark --poll 1 --answer "$LIVE_BOX_TITLE" --seconds $((seconds + 6)) "$dir/watch.txt" -- ./kretsora3d \
    >"$dir/program.log" 2>&1)
  [ -n "$presser" ] && { kill "$presser" 2>/dev/null; wait "$presser" 2>/dev/null; }
  spin_stop
  live_stop
  touch "$dir/frames.txt" "$dir/stats.txt"
  { printf 'load_avg=%s ' "$la"
    awk -v settle=5 -v seconds="$seconds" -f "$here/run_summary.awk" "$dir/watch.txt" "$dir/frames.txt" "$dir/stats.txt"
  } >"$dir/result.txt"
}

echo "Kretsora i 3D on $(nproc) CPUs ($(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)), $(uname -r)"
echo "Xvfb 1920x1080x24, Mesa $(dpkg-query -W -f='${Version}' libgl1-mesa-dri 2>/dev/null), tour at the default settings"
echo "$rounds round(s); pacing over $seconds s from 5 s after the first frame; busy: $(( $(nproc) - 1 )) spinning processes in $(case "$session" in own) echo "one session of their own" ;; each) echo "a session each" ;; *) echo "the program's session" ;; esac) (autogroup $(cat /proc/sys/kernel/sched_autogroup_enabled 2>/dev/null || echo -))"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq 1 "$rounds"); do
  for world in $worlds; do
    for size in $sizes; do
      for load in $loads; do
        for name in "${names[@]}"; do
          run "${build_dir[$name]}/Kretsora" "$world" "$size" "$load" "$work/$name/$load-$world-$size/$r" \
            "${build_keys[$name]:-}" ||
            echo "run $name $load $(name_of "$world" "$size") round $r failed" >&2
        done
      done
    done
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# cell LOAD WORLD SIZE FIELD [DECIMALS]: median (min-max) of a field over
# the rounds of the build $name.
cell() {
  local d=${5:-0}
  cat "$work/$name/$1-$2-$3"/*/result.txt 2>/dev/null | tr ' ' '\n' | sed -n "s/^$4=//p" | grep -v '^-1$' | sort -g |
    awk -v d="${d:-0}" '{ v[NR] = $1 } END {
      if (NR == 0) { printf "–"; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      f = "%." d "f"
      if (NR == 1 || v[1] == v[NR]) printf f, m; else printf f " (" f "–" f ")", m, v[1], v[NR] }'
}

for name in "${names[@]}"; do
[ ${#names[@]} -gt 1 ] && echo && echo "## $name (${build_dir[$name]})"
for load in $loads; do
  echo
  echo "### $load machine"
  echo
  echo "| world, resolution | load avg | first frame (ms) | box wait (ms) | mapped (ms) | load (ms) | fps | largest gap (ms) | gaps > 50 ms | median gap (ms) | engine: largest gap, > 50 ms | lag median / max (ms) | CPU cores | render / present (ms) | dropped |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
  for world in $worlds; do
    for size in $sizes; do
      echo "| $(name_of "$world" "$size") | $(cell "$load" "$world" "$size" load_avg 1) | $(cell "$load" "$world" "$size" first_ms) \
| $(cell "$load" "$world" "$size" box_wait_ms 1) | $(cell "$load" "$world" "$size" mapped_ms) | $(cell "$load" "$world" "$size" load_ms) \
| $(cell "$load" "$world" "$size" fps 1) | $(cell "$load" "$world" "$size" gap_max_ms) | $(cell "$load" "$world" "$size" gaps_over_50) \
| $(cell "$load" "$world" "$size" gap_median_ms 1) | $(cell "$load" "$world" "$size" engine_gap_max_ms), $(cell "$load" "$world" "$size" engine_gaps_over_50) \
| $(cell "$load" "$world" "$size" watch_lag_median_ms 1) / $(cell "$load" "$world" "$size" watch_lag_max_ms 1) \
| $(cell "$load" "$world" "$size" cpu_cores 2) | $(cell "$load" "$world" "$size" render_ms 1) / $(cell "$load" "$world" "$size" present_ms 1) \
| $(cell "$load" "$world" "$size" dropped) |"
    done
  done
done

echo
echo "### Start-up, ms after the process start (the box's wait taken out of what follows it)"
echo
echo "| world, resolution, machine | window mapped | GL context | box painted | load call | world read | shaders | textures on GPU | load returned | drawing code built | first tick | first frame drawn | first frame shown (engine) | on screen (watcher) |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
for world in $worlds; do
  for size in $sizes; do
    for load in $loads; do
      echo "| $(name_of "$world" "$size"), $load | $(cell "$load" "$world" "$size" mapped_ms) | $(cell "$load" "$world" "$size" context_ms) \
| $(cell "$load" "$world" "$size" box_painted_ms) | $(cell "$load" "$world" "$size" load_start_ms) | $(cell "$load" "$world" "$size" parsed_ms) \
| $(cell "$load" "$world" "$size" shaders_ms) | $(cell "$load" "$world" "$size" uploaded_ms) | $(cell "$load" "$world" "$size" load_end_ms) \
| $(cell "$load" "$world" "$size" warmed_ms) | $(cell "$load" "$world" "$size" first_call_ms) | $(cell "$load" "$world" "$size" first_render_ms) | $(cell "$load" "$world" "$size" first_present_ms) \
| $(cell "$load" "$world" "$size" first_ms) |"
    done
  done
done
done
[ -n "$keep" ] && echo && echo "every run's files: $work"
exit 0
