#!/bin/sh
# Runs one journey in a world of its own: a virtual display with a tray host
# (trayer), a private session bus with an unlocked keyring in a throw-away
# home, and the accessibility bus. Usage: journey-env.sh <journey.py>
set -eu
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1-}" != --inside ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$here/../support/with-secret-service.sh" \
    "$here/../app/with-accessibility.sh" \
    "$0" --inside "$@"
fi
shift

trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 32 &
tray=$!
trap 'kill "$tray" 2>/dev/null || true' EXIT

# The system python: pyatspi is a Debian package.
status=0
/usr/bin/python3 "$@" || status=$?
exit "$status"
