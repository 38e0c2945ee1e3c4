#!/usr/bin/env bash
# A headless run that completes the first level, then a fresh run on the same data directory:
# its first dump must show the same level record and the same preferences.
#
# Usage: state_persists.sh BUILD_DIR SOURCE_DIR
# Exit status 77 (skipped) while the program does not yet expose the level in progress.
set -euo pipefail

BuildDir=$1
SourceDir=$2
Game="$BuildDir/letterpath"
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
DataDir="$Work/data"

if [[ ! -x "$Game" ]]; then
    echo "SKIP: $Game is not built" >&2
    exit 77
fi

# Runs the game headless on the shared data directory with the script on standard input and
# keeps the dumps it prints (one JSON object a line) in $Work/$1.json.
run() {
    local name=$1
    "$Game" --headless --data-dir "$DataDir" --content "$SourceDir/content" --seed 7 \
        --build-language English --device-language English --script - >"$Work/$name.json"
}

# Prints the script that traces every word of the level in the dump that are not found yet.
trace_script() {
    python3 - "$1" <<'PY'
import json, re, sys
dump = [json.loads(line) for line in open(sys.argv[1]) if line.strip()][-1]
level = dump["level"]
found = set(level["FinalWords"])
# Every run is a fresh launch on the start screen.
print("wait 2")  # the start screen's entrance animation
print("press GameButton")
count = len(found)
for word in level["WordsInfo"]:
    if word["Word"] in found:
        continue
    print("wait-input 30")
    if level["LevelId"] == 1 and count == 2:
        # The tutorial's closing message on level 1 is on screen until its button is pressed.
        print("press L1W3Button")
        print("wait-input 30")
    print("trace " + " ".join(f'{l["LetterPosX"]},{l["LetterPosY"]}' for l in word["Letters"]))
    print("wait 2")
    count += 1
print("wait 10")
print("dump")
PY
}

printf 'wait 2\ndump\n' | run first
if python3 -c 'import json,sys; d=json.loads(open(sys.argv[1]).read().splitlines()[-1]); sys.exit(0 if d["level"] else 1)' "$Work/first.json"; then
    :
else
    echo "SKIP: the first dump has no level in progress (the game state is not wired in yet)" >&2
    exit 77
fi

# Trace the level's words until it is complete; a restart in between resumes the found words.
for attempt in 1 2 3; do
    trace_script "$Work/$([[ $attempt == 1 ]] && echo first || echo "play$((attempt - 1))").json" | run "play$attempt"
    level=$(python3 -c 'import json,sys; d=json.loads(open(sys.argv[1]).read().splitlines()[-1]); print(d["level"]["LevelId"])' "$Work/play$attempt.json")
    if [[ $level != 1 ]]; then
        break
    fi
done
if [[ $level == 1 ]]; then
    echo "FAIL: the first level was not completed after $attempt runs" >&2
    exit 1
fi

printf 'wait 1\ndump\n' | run again

python3 - "$Work/play$attempt.json" "$Work/again.json" <<'PY'
import json, sys
before = [json.loads(l) for l in open(sys.argv[1]) if l.strip()][-1]
after = [json.loads(l) for l in open(sys.argv[2]) if l.strip()][0]
# Counters that every start moves by design.
started = {"enablenum"}
problems = []
if before["level"] != after["level"]:
    problems.append("the level record differs:\n  before %s\n  after  %s"
                    % (json.dumps(before["level"])[:400], json.dumps(after["level"])[:400]))
for key in sorted(set(before["prefs"]) | set(after["prefs"])):
    if key in started:
        continue
    if before["prefs"].get(key) != after["prefs"].get(key):
        problems.append("preference %s: %r before, %r after"
                        % (key, before["prefs"].get(key), after["prefs"].get(key)))
levelKeys = {k: v for k, v in after["prefs"].items() if k.endswith("currentgamelevelnum")}
if levelKeys != {"Englishcurrentgamelevelnum": 2}:
    problems.append("level number keys: %r" % levelKeys)
if problems:
    print("FAIL:\n" + "\n".join(problems), file=sys.stderr)
    sys.exit(1)
print("state persists: level %d, %d preferences" % (after["level"]["LevelId"], len(after["prefs"])))
PY
