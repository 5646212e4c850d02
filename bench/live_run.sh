# The real program on an Xvfb server of its own, for every script that runs
# it (sourced, not run): tests/app/screen_layout_test.sh,
# tests/support/own_display.sh, bench/soak.sh, bench/perf_report.sh and
# bench/contact_sheet.sh. The C++ tests have the same in
# tests/support/live_program.*, with the same way of claiming a display.
# Boxes are answered as a person answers them (the box focused, then Return
# through XTEST); the screen is read with the X server's GetImage request
# (tools/snapshot), which never grabs the server, so a busy one cannot hang.
#
# After live_start_display: LIVE_DISPLAY, LIVE_XVFB_PID; after live_workdir:
# LIVE_BOX_TITLE, LIVE_SNAPSHOT; after live_start_program: LIVE_PID, LIVE_STATS.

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

# live_start_display WIDTHxHEIGHT DIR: an X server on a display number of its
# own, guarded by the server's own lock file /tmp/.XN-lock. A server that
# picks its number itself (-displayfd) can remove the socket of another
# starting at the same moment. Numbers from 200 on stay clear of xvfb-run's
# (99 on); a number that is taken makes the server end at once, and the next
# is tried. The root window is black (a window's first paint stands out);
# -noreset keeps the server from resetting when its last client leaves,
# which would refuse a program connecting just then. Its log goes to
# DIR/xvfb.log. Fails when no server starts or it offers no OpenGL (GLX).
live_start_display() {
  local size="$1" dir="$2" n first=$((200 + BASHPID % 400))
  for ((n = first; n < first + 200; n++)); do
    Xvfb ":$n" -br -noreset -nolisten tcp -screen 0 "${size}x24" >"$dir/xvfb.log" 2>&1 &
    LIVE_XVFB_PID=$!
    if live_display_ready "$n"; then
      LIVE_DISPLAY=":$n"
      grep -qx '    GLX' <<<"$(DISPLAY="$LIVE_DISPLAY" xdpyinfo 2>/dev/null)" && return 0
      live_log "the X server offers no OpenGL"
      return 1
    fi
    kill "$LIVE_XVFB_PID" 2>/dev/null
    wait "$LIVE_XVFB_PID" 2>/dev/null
  done
  LIVE_XVFB_PID=""
  live_log "no X server could start"
  return 1
}

# live_display_ready N: until display N's lock names the server just started
# and the display answers (at most 30 s); fails at once when it has ended.
live_display_ready() {
  local i
  for i in $(seq 1 300); do
    kill -0 "$LIVE_XVFB_PID" 2>/dev/null || return 1
    [ "$(cat "/tmp/.X$1-lock" 2>/dev/null | tr -d ' \n')" = "$LIVE_XVFB_PID" ] &&
      DISPLAY=":$1" xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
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
# settings file. Sets LIVE_BOX_TITLE and LIVE_SNAPSHOT (the screen reader of
# the same build) for the program of RUNDIR.
live_workdir() {
  local run dir="$2" f
  run="$(cd "$1" 2>/dev/null && pwd)" || { live_log "no run folder $1"; return 1; }  # the links hold from anywhere
  LIVE_BOX_TITLE=$(live_box_title "$run") || return 1
  LIVE_SNAPSHOT="$run/../bin/snapshot"
  mkdir -p "$dir"
  for f in kretsora3d libstate3d.so 3DKretsora.wld 3DKretsorasmall.wld Bitmaps; do
    [ -e "$run/$f" ] || { live_log "$run/$f is missing: build the program first"; return 1; }
    ln -sfn "$run/$f" "$dir/$f"
  done
  live_settings "$3" "$4" >"$dir/Kretsi.ini"
}

# live_start_program DIR [STATSFILE]: starts the program in DIR, its output
# in DIR/program.log; with STATSFILE, the engine writes its statistics there.
# The words of the array LIVE_WRAPPER, when set, come before the program
# (strace -f ...); LIVE_PID is then the wrapper's, which must end as the
# program does.
LIVE_WRAPPER=()
live_start_program() {
  local dir="$1" stats=()
  LIVE_STATS="${2:-}"
  if [ -n "$LIVE_STATS" ]; then
    : >"$LIVE_STATS"
    stats=(STATE3D_STATS="$LIVE_STATS")
  fi
  (cd "$dir" && exec env -u QT_QPA_PLATFORM -u XAUTHORITY -u WAYLAND_DISPLAY XDG_SESSION_TYPE=x11 \
    DISPLAY="$LIVE_DISPLAY" "${stats[@]}" \
    "${LIVE_WRAPPER[@]}" ./kretsora3d >"$dir/program.log" 2>&1) &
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

# live_answer BOX [CAPTION]: answers the box with Return, its default button,
# as a person would: the box focused, then the key through XTEST (a key sent
# to a window with --window can stay held in the server). Waits (at most
# 15 s) until that very box, of CAPTION (default: the program's title), has
# closed, so that the next box is not taken for it.
live_answer() {
  local box="$1" caption="${2:-$LIVE_BOX_TITLE}" i
  live_xdo windowfocus --sync "$box" key --clearmodifiers Return
  for i in $(seq 1 60); do
    live_windows_named "$caption" | grep -qx "$box" || return 0
    sleep 0.25
  done
  return 1
}

# live_wait_started SECONDS: answers every box of the start (the "no 3D
# hardware" notice under Xvfb) until the main window shows the started
# caption. Fails on time-out or when the program ends.
live_wait_started() {
  local until=$((SECONDS + $1)) box
  while [ "$SECONDS" -lt "$until" ]; do
    live_alive || { live_log "the program ended during its start"; return 1; }
    box=$(live_windows_named "$LIVE_BOX_TITLE" | head -1)
    if [ -n "$box" ]; then
      live_answer "$box"
      continue
    fi
    [ -n "$(live_windows_named "$LIVE_STARTED_TITLE")" ] && return 0
    sleep 0.25
  done
  live_log "the scene did not start in $1 s"
  return 1
}

# live_click X Y: a click of the left button there. The server takes one
# client's requests in order, so the click comes after the move; the
# xdotool of Debian 12 waits for ever on "mousemove --sync" to the place
# where the pointer already is.
live_click() { live_xdo mousemove "$1" "$2" click 1; }

# live_shot FILE: the whole screen as a PNG, read with GetImage.
live_shot() {
  [ -x "${LIVE_SNAPSHOT:-}" ] || { live_log "no snapshot tool ${LIVE_SNAPSHOT:-}: build the project first"; return 1; }
  DISPLAY="$LIVE_DISPLAY" QT_QPA_PLATFORM=xcb timeout 30 "$LIVE_SNAPSHOT" grab "$1" 2>/dev/null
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

# live_stop: ends the program and the X server started here (and waits for
# just those: a script's other children are its own business).
live_stop() {
  if [ -n "${LIVE_PID:-}" ] && live_alive; then
    kill "$LIVE_PID" 2>/dev/null
    for _ in $(seq 1 30); do live_alive || break; sleep 0.1; done
    live_alive && kill -9 "$LIVE_PID" 2>/dev/null
  fi
  [ -n "${LIVE_XVFB_PID:-}" ] && kill "$LIVE_XVFB_PID" 2>/dev/null
  local pid
  for pid in ${LIVE_PID:-} ${LIVE_XVFB_PID:-}; do wait "$pid" 2>/dev/null; done
  LIVE_PID="" LIVE_XVFB_PID=""
}
