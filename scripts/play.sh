#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game in a window. Without a display it says how
# to run the headless demo instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target letterpath letterpath-grid

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat <<'TEXT'
No display here, so no window. The headless demo opens the first level, traces a word and
takes a screenshot:

  build/letterpath --headless --data-dir /tmp/letterpath-demo --device-language English \
      --script scripts/demo.script

It writes /tmp/letterpath-demo.png; open it with any image viewer.
TEXT
  exit 0
fi
exec build/letterpath "$@"
