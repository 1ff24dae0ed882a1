#!/bin/sh
# Runs a command on a virtual X display of its own (Xvfb, 1280x1024, 24 bits).
# The server picks a free display number itself and reports it on a pipe
# (-displayfd), so runs started side by side never compete for a number, and
# the display is ready when the command starts. Only clients holding this
# run's cookie may connect. The server is ended when the command ends, also
# when it fails or the run is interrupted.
#   with-virtual-display.sh <command> [arguments...]
set -eu

scratch=$(mktemp -d)
server=
lock=
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  [ -z "$lock" ] || rm -f "$lock"
  rm -rf "$scratch"
}
trap stop_server EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 141' PIPE

# The server reads every cookie in the file whatever display it is filed
# under; clients look it up under the number the server picks.
export XAUTHORITY="$scratch/Xauthority"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$XAUTHORITY"
xauth -q add :0 . "$cookie"

mkfifo "$scratch/display"
# -noreset: a server that resets whenever its last client leaves refuses the
# clients that connect meanwhile, and tests start clients one after another.
Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -noreset -screen 0 1280x1024x24 \
  3>"$scratch/display" >"$scratch/server.log" 2>&1 &
server=$!
number=
read -r number <"$scratch/display" || true
case "$number" in
  '' | *[!0-9]*)
    echo "with-virtual-display.sh: Xvfb did not start:" >&2
    cat "$scratch/server.log" >&2
    exit 1
    ;;
esac
xauth -q add ":$number" . "$cookie"
export DISPLAY=":$number"
# A server started with -displayfd leaves no lock file; one in its name keeps
# programs that look for a free display by lock files (xvfb-run -a) off it.
take_lock() {
  (set -C && printf '%10d\n' "$server" >"/tmp/.X$number-lock") 2>/dev/null && lock="/tmp/.X$number-lock"
}
if ! take_lock; then
  # Our server holds the display's socket, so a lock naming no live process was
  # left by a server that died without cleaning up.
  holder=$( { tr -d ' ' <"/tmp/.X$number-lock"; } 2>/dev/null || true)
  case "$holder" in
    '' | *[!0-9]*) stale=yes ;;
    *) if kill -0 "$holder" 2>/dev/null; then stale=no; else stale=yes; fi ;;
  esac
  if [ "$stale" = yes ]; then
    rm -f "/tmp/.X$number-lock"
    take_lock || true
  fi
fi

status=0
"$@" || status=$?
exit "$status"
