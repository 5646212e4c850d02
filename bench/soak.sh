#!/usr/bin/env bash
# Soak: the tour at the default settings for MINUTES (default 30) on an Xvfb
# server of its own. Every 10 s it samples the engine's live GL objects and
# tracks and its memory, and checks that the program still answers (alive,
# its window there, frames still reaching the screen).
#
# Limits: the counts of textures, buffers, vertex arrays, frame and render
# buffers, shader programs and tracks stay what they were at minute 1,
# although a track is deleted and created on every pass; and the memory
# grows by less than 5 MB from the 20 s after minute 1 to the last 20 s.
# The frame queue's pool of frame buffers, and the frames it reads back,
# grow as frames first outrun the renderer, which is a matter of timing:
# they are counted apart (frame_pool, frame_kb on the engine's statistics
# line), and only the pool's bound is checked. The memory is the resident
# memory beside the frame queue's, at its lowest in each stretch (the
# engine writes a line a second), so that a moment's burst of work is not
# taken for growth while a leak, which raises the lowest too, is.
#
#   bench/soak.sh [--run-dir DIR] [--world 0|1] [--keep DIR] [MINUTES]
#
# DIR is the built program's folder (default: $KRETSORA_BUILD_DIR/Kretsora or
# build/Kretsora); --keep copies the statistics lines and the program's
# output into a folder. Exit 0: within the limits; 1: a limit broken; 77
# (with a "[  SKIPPED ]" line): no Xvfb, no OpenGL on it, a tool or the
# program missing.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=live_run.sh
source "$here/live_run.sh"

run_dir="${KRETSORA_BUILD_DIR:-$root/build}/Kretsora"
world=1
minutes=30
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --run-dir) run_dir="$2"; shift 2 ;;
    --world) world="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) minutes="$1"; shift ;;
  esac
done
case "$minutes" in ''|*[!0-9]*) echo "minutes must be a whole number: $minutes" >&2; exit 2 ;; esac
[ "$minutes" -ge 2 ] || { echo "a soak needs at least 2 minutes" >&2; exit 2; }

readonly interval=10 baseline_at=60 stretch=20 rss_limit_kb=5120 pool_size=4
# Counted as they are; the frame and render buffers beside the pool's.
readonly counts=(textures buffers vaos programs tracks)
readonly beside_pool=(framebuffers renderbuffers)

skip() { echo "[  SKIPPED ] $*"; exit 77; }
missing=$(live_missing_tools)
[ -z "$missing" ] || skip "missing tools: $missing"
[ -x "$run_dir/kretsora3d" ] || skip "no built program in $run_dir"

work=$(mktemp -d "${TMPDIR:-/tmp}/kretsora-soak.XXXXXX")
keep_files() { [ -z "$keep" ] || { mkdir -p "$keep" && cp "$work/stats.txt" "$work/run/program.log" "$keep/"; }; }
trap 'live_stop; keep_files; rm -rf "$work"' EXIT
live_start_display 1920x1080 "$work" || skip "no X server with OpenGL"
live_workdir "$run_dir" "$work/run" "$world" 0 || exit 1
live_start_program "$work/run" "$work/stats.txt"
live_wait_started 120 || { tail -n 20 "$work/run/program.log" >&2; exit 1; }
live_wait_presented 1 60 || { echo "no frame reached the screen" >&2; exit 1; }

# count NAME LINE: a count as checked, the pool's buffers taken out of the
# frame and render buffers.
count() {
  local n
  n=$(live_field "$1" "$2")
  case " ${beside_pool[*]} " in *" $1 "*) n=$((n - $(live_field frame_pool "$2"))) ;; esac
  printf '%s\n' "$n"
}

# lowest_beside_frames FROM TO: the lowest resident memory beside the frame
# queue's (rss_kb - frame_kb) on the statistics lines FROM+1..TO.
lowest_beside_frames() {
  sed -n "$(($1 + 1)),$2p" "$work/stats.txt" | awk '
    { r = f = ""
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^rss_kb=/) r = substr($i, 8)
        if ($i ~ /^frame_kb=/) f = substr($i, 10)
      }
      if (r != "" && f != "" && (low == "" || r - f < low)) low = r - f }
    END { print low }'
}

echo "soak: $minutes min of the tour, world $world, display $LIVE_DISPLAY, pid $LIVE_PID"
printf '%6s %9s %9s %9s %9s' "s" "rss_kb" "frame_kb" "presented" "made"
printf ' %s' "${counts[@]}" "${beside_pool[@]/%/_beside_pool}" frame_pool
printf '\n'

failures=()
fail() { failures+=("$*"); echo "LIMIT: $*"; }

start=$SECONDS
base_line="" prev_line="" last_presented=-1 last_made=-1 lines_read=0
lows=()  # after minute 1: each sample's lowest memory beside the frames since the one before
while :; do
  elapsed=$((SECONDS - start))
  if ! live_alive; then fail "the program ended after $elapsed s"; break; fi
  [ -n "$(live_windows_named "$LIVE_STARTED_TITLE")" ] || fail "no main window at $elapsed s"
  lines=$(wc -l <"$work/stats.txt")  # whole lines only
  line=$(sed -n "${lines}p" "$work/stats.txt")
  presented=$(live_field presented "$line")
  made=$(live_field tracks_made "$line")
  printf '%6d %9s %9s %9s %9s' "$elapsed" "$(live_field rss_kb "$line")" "$(live_field frame_kb "$line")" \
    "$presented" "$made"
  for c in "${counts[@]}" "${beside_pool[@]}"; do printf ' %s' "$(count "$c" "$line")"; done
  printf ' %s\n' "$(live_field frame_pool "$line")"

  # Frames reaching the screen mean the GUI thread runs its timer and event
  # loop: the program answers. New tracks mean the passes go on.
  if [ "$elapsed" -gt 0 ]; then
    [ "${presented:-0}" -gt "$last_presented" ] || fail "no frame shown in the last $interval s (at $elapsed s)"
    [ "${made:-0}" -gt "$last_made" ] || fail "no track laid in the last $interval s (at $elapsed s)"
  fi
  last_presented=${presented:-0} last_made=${made:-0}
  [ "$(live_field frame_pool "$line")" -le "$pool_size" ] || fail "the frame pool grew past its $pool_size buffers"

  if [ -z "$base_line" ] && [ "$elapsed" -ge "$baseline_at" ]; then
    base_line=$line prev_line=$line
  elif [ -n "$base_line" ]; then
    lows+=("$(lowest_beside_frames "$lines_read" "$lines")")
    for c in "${counts[@]}" "${beside_pool[@]}"; do
      was=$(count "$c" "$prev_line") now=$(count "$c" "$line")
      [ "$now" = "$was" ] || fail "$c went from $was to $now (at $elapsed s)"
    done
    prev_line=$line
  fi
  lines_read=$lines
  [ "$elapsed" -ge $((minutes * 60)) ] && break
  sleep $((interval - (SECONDS - start) % interval))
done

# The lowest of the first and of the last stretch after minute 1.
per_stretch=$((stretch / interval))
if [ "${#lows[@]}" -ge $((2 * per_stretch)) ]; then
  first=$(printf '%s\n' "${lows[@]:0:per_stretch}" | sort -n | head -1)
  last=$(printf '%s\n' "${lows[@]: -per_stretch}" | sort -n | head -1)
  growth=$((last - first))
  echo "memory beside the frame queue's, at its lowest: $first kB in the $stretch s after minute 1," \
    "$last kB in the last $stretch s; growth: $growth kB (limit < $rss_limit_kb kB)"
  [ "$growth" -lt "$rss_limit_kb" ] || fail "memory grew by $growth kB after minute 1"
  echo "frame queue: $(live_field frame_pool "$base_line") buffers, $(live_field frame_kb "$base_line") kB" \
    "at minute 1; $(live_field frame_pool) buffers, $(live_field frame_kb) kB at the end"
  echo "tracks laid after minute 1: $(( $(live_field tracks_made) - $(live_field tracks_made "$base_line") ))"
fi
echo "peak rss: $(live_peak_rss_kb) kB"

if [ ${#failures[@]} -gt 0 ]; then
  echo "soak FAILED: ${#failures[@]} limit(s) broken"
  exit 1
fi
echo "soak passed: $minutes min within the limits"
