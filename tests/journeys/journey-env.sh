#!/bin/sh
# Runs one journey in a world of its own: a virtual display with a tray host
# (trayer), a private session bus with an unlocked keyring in a throw-away
# home, and the accessibility bus. Usage: journey-env.sh <journey.py>
set -eu
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1-}" != --inside ]; then
  exec "$here/../support/with-virtual-display.sh" \
    "$here/../support/with-secret-service.sh" \
    "$here/../app/with-accessibility.sh" \
    "$0" --inside "$@"
fi
shift

# The tray host, whose panel the program looks for.
trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 32 &
tray=$!
trap 'kill "$tray" 2>/dev/null || true' EXIT
for _ in $(seq 1 300); do
  xdotool search --onlyvisible --class trayer >/dev/null 2>&1 && break
  kill -0 "$tray" 2>/dev/null || { echo "trayer could not start on $DISPLAY" >&2; exit 1; }
  sleep 0.1
done
xdotool search --onlyvisible --class trayer >/dev/null 2>&1 || { echo "trayer showed no panel" >&2; exit 1; }

# The system python: pyatspi is a Debian package.
status=0
/usr/bin/python3 "$@" || status=$?
exit "$status"
