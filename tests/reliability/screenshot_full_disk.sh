#!/usr/bin/env bash
# A screenshot onto a full disk: the run reports it (exit 1, the file named) and leaves no
# truncated picture; with room it writes a whole PNG.
# Usage: screenshot_full_disk.sh GAME SHIM CONTENT
set -uo pipefail
Game="$1" Shim="$2" Content="$3"
Work="$(mktemp -d)"
trap 'rm -rf "$Work"' EXIT
run() {
    printf 'wait 0.5\nscreenshot %s\n' "$Work/shot.png" |
        "$Game" --headless --data-dir "$Work/data" --content "$Content" --seed 1 --script - \
            >/dev/null 2>"$Work/err"
}
LD_PRELOAD="$Shim" LP_FAULT_FILE=shot.png LP_FAULT_AT=1 LP_FAULT_MODE=full run
code=$?
if [ "$code" -ne 1 ]; then echo "full disk: exit $code, not 1"; cat "$Work/err"; exit 1; fi
grep -q "shot.png" "$Work/err" || { echo "the message does not name the file"; cat "$Work/err"; exit 1; }
if ls "$Work"/shot.png* >/dev/null 2>&1; then echo "a partial picture was left"; ls -l "$Work"; exit 1; fi
run || { echo "with room: exit $?"; cat "$Work/err"; exit 1; }
head -c 8 "$Work/shot.png" | od -An -tx1 | grep -q "89 50 4e 47" || { echo "not a PNG"; exit 1; }
echo "screenshot_full_disk: ok"
