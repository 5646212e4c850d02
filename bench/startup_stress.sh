#!/usr/bin/env bash
# Start-up stress: starts the real program RUNS times in each of two slowed
# ways and counts how every run ended. A start that is slowed in its system
# calls, or crowded by other work, lets the threads of the start meet in
# orders a quiet machine seldom shows.
#
#   strace  under `strace -f -qq -o /dev/null`, which slows every system call
#           of every thread, as an old or busy computer does
#   spin    beside SPINNERS spinning processes (default 4) in a session of
#           their own, started a second before the first run
#   both    the two at once (not run unless asked for with --modes)
#
# Each run: the light world at 800x600 in a fresh folder, on one Xvfb server
# of the stress's own (bench/live_run.sh). The start box is answered as a
# person answers it, the scene must start within 120 s, then "Avsluta" is
# clicked (again every 5 s while the program runs, at most 60 s) and the
# program must end by itself with exit code 0.
#
#   bench/startup_stress.sh [--run-dir DIR] [--runs N] [--spinners N]
#                           [--modes "strace spin"] [--cpus LIST] [--cores N]
#                           [--keep DIR]
#
# DIR is the built program's folder (default: $KRETSORA_BUILD_DIR/Kretsora or
# build/Kretsora; do not rebuild it while the stress runs); RUNS defaults to
# 200. --cpus runs the program (and strace, and the spinners) on those
# processors only (taskset -c LIST), as on a smaller machine: four spinners
# on two processors crowd the program as a busy machine does. --cores keeps
# the core dumps of the first N runs that ended by a signal. Prints a line
# for every run that did not end well (its output is kept in the work
# folder, which --keep keeps) and a summary per mode. Exit 0: every run ended well; 1: some did
# not; 77: skipped (no Xvfb or OpenGL, a tool or the program missing).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=live_run.sh
source "$here/live_run.sh"

run_dir="${KRETSORA_BUILD_DIR:-$root/build}/Kretsora"
runs=200 spinners=4 modes="strace spin" keep="" cpus="" cores=0
while [ $# -gt 0 ]; do
  case "$1" in
    --run-dir) run_dir="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --spinners) spinners="$2"; shift 2 ;;
    --modes) modes="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done

skip() { echo "[  SKIPPED ] $*"; exit 77; }
missing=$(live_missing_tools)
command -v strace >/dev/null || missing+="strace "
[ -z "$missing" ] || skip "missing tools: $missing"
[ -x "$run_dir/kretsora3d" ] || skip "no built program in $run_dir"

work=${keep:-$(mktemp -d "${TMPDIR:-/tmp}/kretsora-stress.XXXXXX")}
mkdir -p "$work"
SPIN_GROUP=""
spin_start() {
  # One session (and process group) for all of them, led by this shell; on
  # the program's processors when --cpus names them.
  local pin=()
  [ -n "$cpus" ] && pin=(taskset -c "$cpus")
  setsid "${pin[@]}" sh -c 'i=0; while [ $i -lt '"$1"' ]; do sh -c "while :; do :; done" & i=$((i + 1)); done; wait' &
  SPIN_GROUP=$!
}
spin_stop() {
  [ -n "$SPIN_GROUP" ] || return 0
  kill -TERM -- "-$SPIN_GROUP" 2>/dev/null
  wait "$SPIN_GROUP" 2>/dev/null
  SPIN_GROUP=""
}
# The program itself, under its wrapper or not (strace passes a SIGTERM on
# by detaching, and the program would go on).
program_pids() { ps -o pid= --ppid "$LIVE_PID" 2>/dev/null; echo "$LIVE_PID"; }
stop_run() {
  local pid
  for pid in $(program_pids); do kill -KILL "$pid" 2>/dev/null; done
  wait "$LIVE_PID" 2>/dev/null
  LIVE_PID=""
}
cleanup() { spin_stop; [ -n "${LIVE_PID:-}" ] && stop_run; live_stop; [ -n "$keep" ] || rm -rf "$work"; }
trap cleanup EXIT

live_start_display 1920x1080 "$work" || skip "no X server with OpenGL"

# run_once MODE N: one start; prints how it ended: "ok", "signal NAME",
# "exit N", "hung" (no scene in 120 s) or "stayed" (did not end after
# "Avsluta"). The program's output is kept as MODE-N.log unless it was ok.
run_once() {
  local mode="$1" n="$2" dir="$work/run" status outcome
  rm -rf "$dir"
  live_workdir "$run_dir" "$dir" 1 0 || return 1
  LIVE_WRAPPER=()
  [ "$mode" != spin ] && LIVE_WRAPPER=(strace -f -qq -o /dev/null)
  [ -n "$cpus" ] && LIVE_WRAPPER=(taskset -c "$cpus" "${LIVE_WRAPPER[@]}")
  [ "$cores" -gt 0 ] && ulimit -c unlimited
  live_start_program "$dir"
  outcome=""
  if live_wait_started 120 2>/dev/null; then
    local until=$((SECONDS + 60))
    while live_alive && [ "$SECONDS" -lt "$until" ]; do
      live_click 101 196  # "Avsluta"
      for _ in $(seq 1 20); do live_alive || break; sleep 0.25; done
    done
    live_alive && outcome="stayed"
  elif live_alive; then
    outcome="hung"
  fi
  if [ -n "$outcome" ]; then
    stop_run
  else
    wait "$LIVE_PID"
    status=$?
    LIVE_PID=""
    if [ "$status" -eq 0 ]; then outcome="ok"
    elif [ "$status" -gt 128 ]; then outcome="signal $(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))"
    else outcome="exit $status"; fi
  fi
  [ "$outcome" = ok ] || cp "$dir/program.log" "$work/$mode-$n.log" 2>/dev/null
  # A core (the kernel writes "core" in the working folder) of the first
  # few runs that ended by a signal.
  if [ -f "$dir/core" ] && [ "$(ls "$work"/*.core 2>/dev/null | wc -l)" -lt "$cores" ]; then
    mv "$dir/core" "$work/$mode-$n.core"
  fi
  echo "$outcome"
}

failed=0
for mode in $modes; do
  declare -A tally=()
  [ "$mode" != strace ] && { spin_start "$spinners"; sleep 1; }
  started=$SECONDS
  for n in $(seq 1 "$runs"); do
    outcome=$(run_once "$mode" "$n")
    tally[$outcome]=$(( ${tally[$outcome]:-0} + 1 ))
    [ "$outcome" = ok ] || echo "$mode run $n: $outcome (output in $work/$mode-$n.log)"
  done
  spin_stop
  summary=""
  for outcome in "${!tally[@]}"; do summary+=" $outcome=${tally[$outcome]}"; done
  [ "${tally[ok]:-0}" -eq "$runs" ] || failed=1
  case "$mode" in
    strace) how="under strace -f" ;;
    spin) how="beside $spinners spinning processes" ;;
    both) how="under strace -f beside $spinners spinning processes" ;;
    *) how="$mode" ;;
  esac
  echo "$mode: $runs starts $how in $((SECONDS - started)) s:$summary (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  unset tally
done
exit $failed
