#!/bin/sh
# Renders every screen, and each scripted state of it, in every language and theme:
#   scripts/gallery.sh [output folder]   (default build/gallery)
set -eu
cd "$(dirname "$0")/.."
gallery=build/default/host/morvavpn-gallery
[ -x "$gallery" ] || gallery=build/ci/host/morvavpn-gallery
[ -x "$gallery" ] || { echo "gallery.sh: build first: cmake --preset default && cmake --build --preset default" >&2; exit 1; }
out=${1:-build/gallery}
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
for screen in splash login register home servers account settings; do
  for lang in en ru tr; do
    for theme in dark light; do
      "$gallery" --screen "$screen" --lang "$lang" --theme "$theme" --out "$out/$screen-$lang-$theme.png"
      for state in $("$gallery" --list-states "$screen"); do
        "$gallery" --screen "$screen" --lang "$lang" --theme "$theme" --state "$state" \
          --out "$out/$screen-$state-$lang-$theme.png"
      done
    done
  done
done
echo "gallery.sh: pictures in $out"
