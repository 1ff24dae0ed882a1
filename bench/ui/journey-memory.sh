#!/bin/sh
# Resident memory of MorvaVPN over the whole demo journey and many sign-in /
# sign-out cycles, driven through the accessibility tree like the journeys.
#   bench/ui/journey-memory.sh <build folder> [cycles]   (default 100 cycles)
# Build MorvaVPN and bare-window first.
set -eu
build=$(cd "${1:?usage: bench/ui/journey-memory.sh <build folder> [cycles]}" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

export MORVAVPN="$build/host/MorvaVPN"
export MORVA_BARE_WINDOW="$build/bench/ui/bare-window"
export MORVA_JOURNEY_OUT="$build/bench/ui/journey-memory"
export MORVA_BENCH_CYCLES="${2:-100}"
export MORVA_DEMO_EMAIL="$(cached MORVA_DEMO_EMAIL)"
export MORVA_DEMO_PASSWORD="$(cached MORVA_DEMO_PASSWORD)"
for file in "$MORVAVPN" "$MORVA_BARE_WINDOW"; do
    [ -x "$file" ] || { echo "journey-memory.sh: $file is missing" >&2; exit 1; }
done
[ -n "$MORVA_DEMO_EMAIL" ] || { echo "journey-memory.sh: this build has no demo account" >&2; exit 1; }

exec timeout 3600 "$root/tests/journeys/journey-env.sh" "$root/bench/ui/journey_memory.py"
