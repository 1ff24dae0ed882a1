#!/bin/sh
# Runs a command with the accessibility bus up, inside a private session bus
# (start it under with-secret-service.sh and with-virtual-display.sh). Usage:
#   with-accessibility.sh <command> [arguments...]
set -eu
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
"$@"
