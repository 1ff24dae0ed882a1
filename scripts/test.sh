#!/bin/sh
# Builds with warnings as errors and runs every test (two jobs at a time).
set -eu
cd "$(dirname "$0")/.."
cmake --preset ci
cmake --build --preset ci
ctest --preset ci -j2 --output-on-failure
