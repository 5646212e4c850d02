#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280x1024), for tests that
# read the screen back: on the display the tests share, another test's
# window may come up over theirs at any moment. Sets KRETSORA_OWN_DISPLAY=1
# for the command. Without Xvfb or a free display number the command is not
# run and "[  SKIPPED ]" is printed.
#
#   own_display.sh COMMAND [ARGS...]
set -uo pipefail
command -v Xvfb >/dev/null || { echo "[  SKIPPED ] Xvfb is missing"; exit 0; }

# A display number claimed with an atomic mkdir, so two servers started at
# once never pick the same one; a claim whose owner died is taken back.
server="" claim=""
for n in $(seq 400 499); do
  lock="/tmp/kretsora-display-$n"
  if mkdir "$lock" 2>/dev/null || { owner="$(cat "$lock/pid" 2>/dev/null)"; [ -n "$owner" ] && ! kill -0 "$owner" 2>/dev/null && rm -rf "$lock" && mkdir "$lock" 2>/dev/null; }; then
    [ -e "/tmp/.X$n-lock" ] && { rm -rf "$lock"; continue; }
    echo $$ >"$lock/pid"
    claim="$lock"
    Xvfb ":$n" -noreset -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
    server=$!
    export DISPLAY=":$n"
    break
  fi
done
[ -n "$server" ] || { echo "[  SKIPPED ] no free display number"; exit 0; }
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$claim"' EXIT
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
KRETSORA_OWN_DISPLAY=1 "$@"
