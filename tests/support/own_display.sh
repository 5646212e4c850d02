#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280x1024, claimed as
# bench/live_run.sh claims every live run's), for tests that read the screen
# back: on the display the tests share, another test's window may come up
# over theirs at any moment. Sets KRETSORA_OWN_DISPLAY=1 for the command.
# Without Xvfb or a display with OpenGL the command is not run and
# "[  SKIPPED ]" is printed.
#
#   own_display.sh COMMAND [ARGS...]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../bench/live_run.sh
source "$here/../../bench/live_run.sh"

missing=$(live_missing_tools)
[ -z "$missing" ] || { echo "[  SKIPPED ] missing tools: $missing"; exit 0; }
dir="$(mktemp -d)"
trap 'live_stop; rm -rf "$dir"' EXIT
live_start_display 1280x1024 "$dir" || { echo "[  SKIPPED ] no X server with OpenGL"; exit 0; }
DISPLAY="$LIVE_DISPLAY" KRETSORA_OWN_DISPLAY=1 "$@"
