#!/bin/sh
# Starts the real MorvaVPN program on a virtual display and checks that its one
# window appears with the fixed size. Usage: window_smoke.sh <MorvaVPN>
set -eu
program=$1
scratch=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT

HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch QT_QPA_PLATFORM=xcb "$program" &
pid=$!

for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name '^MorvaVPN$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "MorvaVPN ended before showing its window" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no MorvaVPN window appeared" >&2; exit 1; }

geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "460x860" ] || { echo "window is $geometry, expected 460x860" >&2; exit 1; }
echo "MorvaVPN window $window is $geometry"
