#!/bin/sh
# Starts the MorvaVPN build in build/default. Without a display it starts a
# virtual one (Xvfb) and says so; the window then lives there.
set -eu
cd "$(dirname "$0")/.."
program=build/default/host/MorvaVPN
[ -x "$program" ] || { echo "run.sh: $program is not built; run: cmake --preset default && cmake --build --preset default" >&2; exit 1; }

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi
echo "run.sh: no display found; starting MorvaVPN on a virtual X display (Xvfb)." >&2
echo "run.sh: watch it with a VNC viewer or take screenshots with: xwd -root -display \$DISPLAY" >&2
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
