#!/usr/bin/env bash
# The CPU an idle window costs: the game in a window on a virtual X display (Xvfb, package
# xvfb), the start screen and level 3's screen, each with the default background effect and
# with the effect made invisible, measured as the process's user + system CPU over 20 s after
# it settled.
#   bench/idle_window.sh [BUILD_DIR]       (default: build)
set -euo pipefail

Build=${1:-build}
Source=$(cd "$(dirname "$0")/.." && pwd)
Program=$(cd "$Build" && pwd)/letterpath
Work=$(mktemp -d)
Display=:$((90 + RANDOM % 9))
Xvfb "$Display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
Server=$!
trap 'kill $Server 2>/dev/null; rm -rf "$Work"' EXIT
sleep 1

# The same content with every effect fully transparent: it still runs, and draws nothing.
cp -r "$Source/content" "$Work/content-without-effect"
python3 - "$Work/content-without-effect/themes/effects.json" <<'PY'
import json, sys
path = sys.argv[1]
effects = json.load(open(path))
for effect in effects["Effects"]:
    effect["Color"] = "#FFFFFF00"
json.dump(effects, open(path, "w"), indent=2)
PY

Ticks=$(getconf CLK_TCK)

# measure LABEL start|level CONTENT
measure() {
    local data="$Work/data-$1" script="$Work/$1.script" settle=6
    mkdir -p "$data"
    if [ "$2" = level ]; then
        printf 'quit\n' | "$Program" --headless --data-dir "$data" --content "$3" --script - \
            >/dev/null 2>&1
        sqlite3 "$data/prefs.sqlite3" "insert or replace into prefs values('Englishcurrentgamelevelnum', 3);
            insert or replace into prefs values('level2guideisshow', 1);
            delete from prefs where key = 'Englishgamecurrentlevelworddata';"
        printf 'wait 2\npress GameButton\nwait-input 15\nwait 600\n' > "$script"
        settle=8
    else
        printf 'wait 600\n' > "$script"
    fi
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DISPLAY=$Display \
        "$Program" --data-dir "$data" --content "$3" --seed 1 --script "$script" \
        >"$Work/$1.log" 2>&1 &
    local game=$!
    sleep "$settle"
    local stat before after
    read -r -a stat < "/proc/$game/stat"
    before=$((stat[13] + stat[14]))
    sleep 20
    read -r -a stat < "/proc/$game/stat"
    after=$((stat[13] + stat[14]))
    kill "$game"
    wait "$game" 2>/dev/null || true
    echo "$1: $(echo "scale=1; 100 * ($after - $before) / ($Ticks * 20)" | bc) % of a core" \
         "(load average $(cut -d' ' -f1-3 /proc/loadavg))"
}

measure start-with-effect start "$Source/content"
measure start-without-effect start "$Work/content-without-effect"
measure level-with-effect level "$Source/content"
measure level-without-effect level "$Work/content-without-effect"
