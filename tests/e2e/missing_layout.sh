#!/usr/bin/env bash
# Content with a layout or a template missing stops the start-up with exit 2 naming it, instead
# of failing at the first level end that needs it.
# Usage: missing_layout.sh [BUILD_DIR] [SOURCE_DIR]
set -uo pipefail
Build="${1:-build}"
Source="${2:-$(cd "$(dirname "$0")/../.." && pwd)}"
Work="$(mktemp -d)"
trap 'rm -rf "$Work"' EXIT
# The shipped content by links, with the layouts folder copied so one file can be changed.
mkdir -p "$Work/content"
for entry in "$Source"/content/*; do
    [ "$(basename "$entry")" = layouts ] || ln -s "$entry" "$Work/content/"
done
check() {  # what, expected text
    "$Build/letterpath" --headless --data-dir "$Work/data" --content "$Work/content" --seed 1 \
        --script /dev/null >/dev/null 2>"$Work/err"
    code=$?
    if [ "$code" -ne 2 ] || ! grep -q "$2" "$Work/err"; then
        echo "missing_layout: $1: exit $code"; cat "$Work/err"; exit 1
    fi
}
cp -r "$Source/content/layouts" "$Work/content/layouts"
rm "$Work/content/layouts/LevelFinish.json"
check "the level-end layout" "LevelFinish"
cp -r "$Source/content/layouts/." "$Work/content/layouts/"
python3 - "$Work/content/layouts/Rewards.json" <<'PY'
import json, sys
path = sys.argv[1]
layout = json.load(open(path))
layout["templates"]["CoinFlyThing"] = layout["templates"].pop("CoinFlyObject")
json.dump(layout, open(path, "w"))
PY
check "the coin flight template" "CoinFlyObject"
echo "missing_layout: ok"
