#!/bin/sh
# Measures the interface's start-up, memory and idle CPU against a bare Qt window,
# on a private Xvfb display with a private Secret Service.
#   bench/ui/run.sh <build folder> [--cold | --as-is] [--runs N]
# With --start, measures only the start (map, first frame, memory), about 4 s a run:
#   bench/ui/run.sh <build folder> --start [--idle S] [--cold | --as-is] [--runs N]
# (--idle S: a quiet S seconds before each start, as the full runs have.)
# Each timed start follows an untimed one of the same program, so both programs start
# from cached files; --cold drops the page cache before each start instead (root;
# stripped copies of both programs and libApp), --as-is starts from whatever the
# machine kept.
# With --home, measures the home screen while connected and breathing instead
# (CPU shown and hidden, and what it repaints per frame):
#   bench/ui/run.sh <build folder> --home [--runs N]
set -eu

build=${1:?usage: bench/ui/run.sh <build folder> [--home | --start] [--idle S] [--cold | --as-is] [--runs N]}
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$build" && pwd)

program="$build/host/MorvaVPN"
cold=false
for arg in "$@"; do
    [ "$arg" = "--home" ] && program="$build/bench/ui/home-window"
    [ "$arg" = "--cold" ] && cold=true
done
baseline="$build/bench/ui/bare-window"

for file in "$program" "$baseline" "$build/bench/ui/bench_ui"; do
    [ -x "$file" ] || { echo "run.sh: $file is missing; build $(basename "$program") and bench_ui" >&2; exit 1; }
done

# A cold start reads whatever the disk's read-ahead brings in with the code,
# debug information included: cold starts run stripped copies, as shipped.
if $cold; then
    stripped=$(mktemp -d)
    trap 'rm -rf "$stripped"' EXIT
    strip -o "$stripped/$(basename "$program")" "$program"
    strip -o "$stripped/bare-window" "$baseline"
    strip -o "$stripped/libApp.so.1" "$build/app/libApp.so.1"
    program="$stripped/$(basename "$program")"
    baseline="$stripped/bare-window"
    export LD_LIBRARY_PATH="$stripped${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
fi

# A bench must end: the whole run is bounded even if a wait inside hangs.
timeout 900 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$root/tests/support/with-secret-service.sh" \
    "$build/bench/ui/bench_ui" "$@" "$program" "$baseline"
