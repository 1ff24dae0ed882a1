#!/bin/sh
# Runs a program against a private Secret Service: its own session bus and an
# unlocked gnome-keyring in a throw-away home folder, so tests use a real
# keyring without touching the user's.
#   with-secret-service.sh <program> [arguments...]
set -eu

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -m 700 "$scratch/home" "$scratch/data" "$scratch/config" "$scratch/run"

status=0
env HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
    XDG_RUNTIME_DIR="$scratch/run" \
    dbus-run-session -- sh -c '
        printf %s keyring-test-password | gnome-keyring-daemon --unlock --components=secrets >/dev/null
        exec "$@"' sh "$@" || status=$?
exit "$status"
