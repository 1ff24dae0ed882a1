#!/bin/sh
# Measures the interface's start-up, memory and idle CPU against a bare Qt window,
# on a private Xvfb display with a private Secret Service.
#   bench/ui/run.sh <build folder> [--cold | --as-is] [--runs N]
# With --start, measures only the start (map, first frame, memory), about 4 s a run:
#   bench/ui/run.sh <build folder> --start [--idle S] [--cold | --as-is] [--runs N]
# (--idle S: a quiet S seconds before each start, as the full runs have.)
# Each timed start follows an untimed one of the same program, so both programs start
# from cached files; --cold drops the page cache before each start instead (root),
# --as-is starts from whatever the machine kept.
# With --home, measures the home screen while connected and breathing instead
# (CPU shown and hidden, and what it repaints per frame):
#   bench/ui/run.sh <build folder> --home [--runs N]
set -eu

build=${1:?usage: bench/ui/run.sh <build folder> [--home | --start] [--idle S] [--cold | --as-is] [--runs N]}
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$build" && pwd)

program="$build/host/MorvaVPN"
for arg in "$@"; do
    [ "$arg" = "--home" ] && program="$build/bench/ui/home-window"
done

for file in "$program" "$build/bench/ui/bare-window" "$build/bench/ui/bench_ui"; do
    [ -x "$file" ] || { echo "run.sh: $file is missing; build $(basename "$program") and bench_ui" >&2; exit 1; }
done

# A bench must end: the whole run is bounded even if a wait inside hangs.
exec timeout 900 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$root/tests/support/with-secret-service.sh" \
    "$build/bench/ui/bench_ui" "$@" "$program" "$build/bench/ui/bare-window"
