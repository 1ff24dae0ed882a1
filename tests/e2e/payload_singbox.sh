#!/bin/sh
# The helper payload of the build carries the pinned sing-box release with its tags.
# Usage: payload_singbox.sh <payload folder> <scripts/singbox-version>
set -eu
. "$2"
version=$("$1/sing-box" version)
echo "$version"
echo "$version" | head -n 1 | grep -qx "sing-box version ${SINGBOX_VERSION#v}" || {
  echo "the payload's sing-box is not $SINGBOX_VERSION" >&2; exit 1; }
tags=$(echo "$version" | sed -n 's/^Tags: //p')
for tag in $(echo "$SINGBOX_TAGS" | tr ',' ' '); do
  case ",$tags," in *",$tag,"*) ;; *) echo "the payload's sing-box lacks the tag $tag" >&2; exit 1 ;; esac
done
