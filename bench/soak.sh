#!/usr/bin/env bash
# Soak: the tour at the default settings for MINUTES (default 30) on an Xvfb
# server of its own. Every 10 s it samples the resident memory and the
# engine's live GL objects and tracks, and checks that the program still
# answers (alive, its window there, frames still reaching the screen).
#
# Limits: after the first minute the resident memory grows by less than
# 5 MB, and the counts of textures, buffers, vertex arrays, frame and render
# buffers, shader programs and tracks stay what they were at minute 1,
# although a track is deleted and created on every pass (the frame queue's
# pool may still make one buffer late, once).
#
#   bench/soak.sh [--run-dir DIR] [--world 0|1] [MINUTES]
#
# DIR is the built program's folder (default: $KRETSORA_BUILD_DIR/Kretsora or
# build/Kretsora). Exit 0: within the limits; 1: a limit broken; 77 (with a
# "[  SKIPPED ]" line): no Xvfb, no OpenGL on it, a tool or the program missing.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=live_run.sh
source "$here/live_run.sh"

run_dir="${KRETSORA_BUILD_DIR:-$root/build}/Kretsora"
world=1
minutes=30
while [ $# -gt 0 ]; do
  case "$1" in
    --run-dir) run_dir="$2"; shift 2 ;;
    --world) world="$2"; shift 2 ;;
    *) minutes="$1"; shift ;;
  esac
done
case "$minutes" in ''|*[!0-9]*) echo "minutes must be a whole number: $minutes" >&2; exit 2 ;; esac
[ "$minutes" -ge 2 ] || { echo "a soak needs at least 2 minutes" >&2; exit 2; }

readonly interval=10 baseline_at=60 rss_limit_kb=5120
readonly counts=(textures buffers vaos framebuffers renderbuffers programs tracks)

skip() { echo "[  SKIPPED ] $*"; exit 77; }
missing=$(live_missing_tools)
[ -z "$missing" ] || skip "missing tools: $missing"
[ -x "$run_dir/kretsora3d" ] || skip "no built program in $run_dir"

work=$(mktemp -d "${TMPDIR:-/tmp}/kretsora-soak.XXXXXX")
trap 'live_stop; rm -rf "$work"' EXIT
live_start_display 1920x1080 "$work" || skip "no X server with OpenGL"
live_workdir "$run_dir" "$work/run" "$world" 0 || exit 1
live_start_program "$work/run" "$work/stats.txt"
live_wait_started 120 || { tail -n 20 "$work/run/program.log" >&2; exit 1; }
live_wait_presented 1 60 || { echo "no frame reached the screen" >&2; exit 1; }

echo "soak: $minutes min of the tour, world $world, display $LIVE_DISPLAY, pid $LIVE_PID"
printf '%6s %9s %9s %9s' "s" "rss_kb" "presented" "made"
printf ' %s' "${counts[@]}"
printf '\n'

failures=()
fail() { failures+=("$*"); echo "LIMIT: $*"; }

start=$SECONDS
base_rss="" base_line="" prev_line="" max_rss=0 last_presented=-1 last_made=-1
declare -A settled=()
while :; do
  elapsed=$((SECONDS - start))
  if ! live_alive; then fail "the program ended after $elapsed s"; break; fi
  [ -n "$(live_windows_named "$LIVE_STARTED_TITLE")" ] || fail "no main window at $elapsed s"
  rss=$(live_rss_kb)
  line=$(tail -n 1 "$work/stats.txt")
  presented=$(live_field presented "$line")
  made=$(live_field tracks_made "$line")
  printf '%6d %9s %9s %9s' "$elapsed" "$rss" "$presented" "$made"
  for c in "${counts[@]}"; do printf ' %s' "$(live_field "$c" "$line")"; done
  printf '\n'

  # Frames reaching the screen mean the GUI thread runs its timer and event
  # loop: the program answers. New tracks mean the passes go on.
  if [ "$elapsed" -gt 0 ]; then
    [ "${presented:-0}" -gt "$last_presented" ] || fail "no frame shown in the last $interval s (at $elapsed s)"
    [ "${made:-0}" -gt "$last_made" ] || fail "no track laid in the last $interval s (at $elapsed s)"
  fi
  last_presented=${presented:-0} last_made=${made:-0}

  if [ -z "$base_rss" ] && [ "$elapsed" -ge "$baseline_at" ]; then
    base_rss=$rss base_line=$line prev_line=$line
  elif [ -n "$base_rss" ]; then
    [ "$rss" -gt "$max_rss" ] && max_rss=$rss
    for c in "${counts[@]}"; do
      was=$(live_field "$c" "$prev_line") now=$(live_field "$c" "$line")
      [ "$now" = "$was" ] && continue
      # The frame queue makes the buffers of its fixed pool as it first
      # needs them: under a moment's load one more may come late, once.
      if [ "$c" = framebuffers ] || [ "$c" = renderbuffers ]; then
        if [ "$now" = $((was + 1)) ] && [ -z "${settled[$c]:-}" ]; then
          settled[$c]=1
          echo "note: $c went from $was to $now at $elapsed s (the frame queue's pool filling)"
          continue
        fi
      fi
      fail "$c went from $was to $now (at $elapsed s)"
    done
    prev_line=$line
  fi
  [ "$elapsed" -ge $((minutes * 60)) ] && break
  sleep $((interval - (SECONDS - start) % interval))
done

if [ -n "$base_rss" ] && [ "$max_rss" -gt 0 ]; then
  growth=$((max_rss - base_rss))
  echo "rss at minute 1: $base_rss kB; highest after: $max_rss kB; growth: $growth kB (limit < $rss_limit_kb kB)"
  [ "$growth" -lt "$rss_limit_kb" ] || fail "resident memory grew by $growth kB after minute 1"
  echo "tracks laid after minute 1: $(( $(live_field tracks_made) - $(live_field tracks_made "$base_line") ))"
fi
echo "peak rss: $(live_peak_rss_kb) kB"

if [ ${#failures[@]} -gt 0 ]; then
  echo "soak FAILED: ${#failures[@]} limit(s) broken"
  exit 1
fi
echo "soak passed: $minutes min within the limits"
