# Shell functions shared by soak.sh and perf_report.sh (sourced, not run):
# the real program on an Xvfb server of its own, with the engine's
# statistics file switched on (STATE3D_STATS), its boxes answered with
# Return as a person would.
#
# After live_start: LIVE_DISPLAY, LIVE_XVFB_PID, LIVE_PID, LIVE_STATS.

LIVE_BOX_TITLE=''                   # the caption of every box of the program (live_workdir sets it)
LIVE_STARTED_TITLE='1'              # the main window's caption once the scene runs

live_log() { printf '%s\n' "$*" >&2; }

# The tools a live run needs; prints what is missing.
live_missing_tools() {
  local t
  for t in Xvfb xdotool xdpyinfo; do
    command -v "$t" >/dev/null 2>&1 || printf '%s ' "$t"
  done
}

# live_start_display WIDTHxHEIGHT DIR: an X server that picks a free display
# number itself, with a black root window (so a window's first paint shows).
# Fails when it cannot start or offers no OpenGL (GLX).
live_start_display() {
  local size="$1" dir="$2" i
  : >"$dir/display"
  Xvfb -displayfd 3 -br -nolisten tcp -screen 0 "${size}x24" 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  LIVE_XVFB_PID=$!
  for i in $(seq 1 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  [ -s "$dir/display" ] || { live_log "Xvfb did not start"; return 1; }
  LIVE_DISPLAY=":$(head -1 "$dir/display")"
  local info
  info=$(DISPLAY="$LIVE_DISPLAY" xdpyinfo 2>/dev/null)
  grep -qx '    GLX' <<<"$info" || { live_log "the X server offers no OpenGL"; return 1; }
}

# live_settings WORLD RESOLUTION: the settings file of the tour (default
# settings), with line 10 the world (0 detailed, 1 light) and line 2 the
# resolution choice (0 = 800x600 ... 3 = 1600x1200), CR LF line ends.
live_settings() {
  local world="$1" resolution="$2"
  local lines=(0 0 "$resolution" 1 1 1 0 1005 75 90 "$world" 20 0)
  printf '%s\r\n' "${lines[@]}"
}

# live_box_title RUNDIR: the program's title, "Kretsora i 3D v" and the
# version the build of RUNDIR wrote into its generated header.
live_box_title() {
  local header="$1/../include/generated/generated/version.h" version
  version=$(sed -n 's/^#define KRETSORA_VERSION "\(.*\)"$/\1/p' "$header" 2>/dev/null)
  [ -n "$version" ] || { live_log "no version in $header: build the program first"; return 1; }
  printf 'Kretsora i 3D v%s\n' "$version"
}

# live_workdir RUNDIR DIR WORLD RESOLUTION: a working directory with the
# program, its engine, the worlds and their maps linked in, and its own
# settings file. Sets LIVE_BOX_TITLE for the program of RUNDIR.
live_workdir() {
  local run="$1" dir="$2" f
  LIVE_BOX_TITLE=$(live_box_title "$run") || return 1
  mkdir -p "$dir"
  for f in kretsora3d libstate3d.so 3DKretsora.wld 3DKretsorasmall.wld Bitmaps; do
    [ -e "$run/$f" ] || { live_log "$run/$f is missing: build the program first"; return 1; }
    ln -sfn "$run/$f" "$dir/$f"
  done
  live_settings "$3" "$4" >"$dir/Kretsi.ini"
}

# live_start_program DIR STATSFILE: starts the program in DIR.
live_start_program() {
  local dir="$1"
  LIVE_STATS="$2"
  : >"$LIVE_STATS"
  (cd "$dir" && exec env -u QT_QPA_PLATFORM -u XAUTHORITY DISPLAY="$LIVE_DISPLAY" STATE3D_STATS="$LIVE_STATS" \
    ./kretsora3d >"$dir/program.log" 2>&1) &
  LIVE_PID=$!
}

live_xdo() { DISPLAY="$LIVE_DISPLAY" timeout 10 xdotool "$@" 2>/dev/null; }

# Visible top-level windows with exactly this caption (the display is the
# program's own; its boxes carry no process id to search by).
live_windows_named() {
  local re
  re="^$(printf '%s' "$1" | sed 's/[].[*^$\\]/\\&/g')\$"
  live_xdo search --maxdepth 1 --onlyvisible --name "$re"
}

live_alive() { kill -0 "$LIVE_PID" 2>/dev/null; }

# live_wait_started SECONDS: answers every box of the start (the "no 3D
# hardware" notice under Xvfb) with Return until the main window shows the
# started caption. Fails on time-out or when the program ends.
live_wait_started() {
  local until=$((SECONDS + $1)) box
  while [ "$SECONDS" -lt "$until" ]; do
    live_alive || { live_log "the program ended during its start"; return 1; }
    box=$(live_windows_named "$LIVE_BOX_TITLE" | head -1)
    if [ -n "$box" ]; then
      live_xdo windowfocus --sync "$box" key --clearmodifiers Return
      sleep 0.5
      continue
    fi
    [ -n "$(live_windows_named "$LIVE_STARTED_TITLE")" ] && return 0
    sleep 0.25
  done
  live_log "the scene did not start in $1 s"
  return 1
}

# live_field NAME [LINE]: a field of a statistics line (default: the last).
live_field() {
  local line="${2:-$(tail -n 1 "$LIVE_STATS" 2>/dev/null)}"
  printf '%s\n' "$line" | tr ' ' '\n' | sed -n "s/^$1=//p"
}

# live_wait_presented COUNT SECONDS: until COUNT frames reached the screen.
live_wait_presented() {
  local until=$((SECONDS + $2)) n
  while [ "$SECONDS" -lt "$until" ]; do
    n=$(live_field presented)
    [ -n "$n" ] && [ "$n" -ge "$1" ] && return 0
    live_alive || return 1
    sleep 0.2
  done
  return 1
}

# Resident memory now and at its peak, in kB, from /proc/PID/status.
live_rss_kb() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$LIVE_PID/status" 2>/dev/null; }
live_peak_rss_kb() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$LIVE_PID/status" 2>/dev/null; }

# CPU seconds (user + system) the program has used, from /proc/PID/stat.
live_cpu_seconds() {
  local stat
  stat=$(cat "/proc/$LIVE_PID/stat" 2>/dev/null) || return 1
  stat="${stat##*) }"
  # shellcheck disable=SC2086
  set -- $stat
  awk -v u="${12}" -v s="${13}" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.3f\n", (u + s) / hz }'
}

live_stop() {
  if [ -n "${LIVE_PID:-}" ] && live_alive; then
    kill "$LIVE_PID" 2>/dev/null
    for _ in $(seq 1 30); do live_alive || break; sleep 0.1; done
    live_alive && kill -9 "$LIVE_PID" 2>/dev/null
  fi
  [ -n "${LIVE_XVFB_PID:-}" ] && kill "$LIVE_XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  LIVE_PID="" LIVE_XVFB_PID=""
}
