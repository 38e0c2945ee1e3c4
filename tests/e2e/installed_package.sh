#!/usr/bin/env bash
# Builds the Debian package from the build folder, installs it into a scratch root, and plays
# level 1 on the installed game headless, as a player's first start: no --data-dir and no
# --content, so the game must find its content beside itself and keep the progress under
# $XDG_DATA_HOME/letterpath. The installed content must stay as it was.
# Usage: installed_package.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
Build="$(cd "${1:-build}" && pwd)"
Source="${2:-$(cd "$(dirname "$0")/../.." && pwd)}"
Work="$(mktemp -d)"
trap 'rm -rf "$Work"' EXIT

for Tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$Tool" >/dev/null || { echo "installed_package: $Tool missing, skipped"; exit 77; }
done

(cd "$Build" && cpack -G DEB -B "$Work/package" >"$Work/cpack.log" 2>&1) ||
  { cat "$Work/cpack.log"; echo "installed_package: cpack failed" >&2; exit 1; }
Deb="$(ls "$Work"/package/letterpath_*.deb)"
dpkg-deb -x "$Deb" "$Work/root"

export LP_DEB="$Deb" LP_ROOT="$Work/root" LP_WORK="$Work" LP_SOURCE="$Source"
python3 - <<'PY'
import os, stat, subprocess, sys
sys.path.insert(0, os.path.join(os.environ["LP_SOURCE"], "tests", "e2e"))
from levelend_game import Game, ScriptFailed, fail, follow_guide, play_level_words, wait_for_board

Me = "installed_package"
deb, root, work = os.environ["LP_DEB"], os.environ["LP_ROOT"], os.environ["LP_WORK"]
game = os.path.join(root, "usr", "bin", "letterpath")
content = os.path.join(root, "usr", "share", "letterpath", "content")

# The package's control fields: what it needs to run, where it belongs.
fields = subprocess.run(["dpkg-deb", "-f", deb, "Package", "Version", "Section", "Depends"],
                        capture_output=True, text=True, check=True).stdout
for wanted in ("Package: letterpath", "Section: games", "libsdl2-2.0-0", "libsqlite3-0",
               "fonts-noto-core"):
    if wanted not in fields:
        fail(Me, "control fields lack %r:\n%s" % (wanted, fields))

# What a desktop needs: the entry, its icon, the programs; the content read-only.
desktop = os.path.join(root, "usr", "share", "applications", "letterpath.desktop")
entry = dict(line.split("=", 1) for line in open(desktop).read().splitlines() if "=" in line)
if entry.get("Exec") != "letterpath" or entry.get("Icon") != "letterpath" or \
        "Game" not in entry.get("Categories", ""):
    fail(Me, "desktop entry incomplete: %s" % entry)
for icon in ("icons/hicolor/256x256/apps/letterpath.png", "icons/hicolor/scalable/apps/letterpath.svg"):
    if not os.path.isfile(os.path.join(root, "usr", "share", icon)):
        fail(Me, "no icon " + icon)
for program in ("letterpath", "letterpath-grid"):
    if not os.access(os.path.join(root, "usr", "bin", program), os.X_OK):
        fail(Me, program + " is not installed as a program")
writable = [os.path.join(d, f) for d, _, files in os.walk(content) for f in files
            if os.stat(os.path.join(d, f)).st_mode & (stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH)]
if writable or not os.path.isdir(os.path.join(content, "layouts")):
    fail(Me, "content missing or writable: %s" % writable[:3])

def snapshot():
    return sorted((os.path.relpath(os.path.join(d, f), content),
                   os.stat(os.path.join(d, f)).st_mtime_ns)
                  for d, _, files in os.walk(content) for f in files)
before = snapshot()

# A player's environment: only XDG_DATA_HOME and HOME say where progress goes.
home = os.path.join(work, "home")
xdg = os.path.join(work, "xdg")
os.makedirs(home)
env = {"HOME": home, "XDG_DATA_HOME": xdg}
run = lambda *args: subprocess.run([game, *args], capture_output=True, text=True, timeout=60,
                                   env={**os.environ, **env})
version = run("--version")
if version.returncode != 0 or not version.stdout.startswith("letterpath "):
    fail(Me, "--version printed %r (%d)" % (version.stdout, version.returncode))
shown = run("--help")
if shown.returncode != 0 or "--data-dir" not in shown.stdout or \
        "content folder: " + content not in shown.stdout or \
        os.path.join(xdg, "letterpath") not in shown.stdout:
    fail(Me, "--help does not name the installed content and the data folder:\n" + shown.stdout)

try:
    g = Game(game, None, None, env=env)
    g.send("wait 1")
    g.send("press GameButton")
    dump = wait_for_board(g)
    if dump["level"]["LevelId"] != 1 or dump["guide"] != "L1W1":
        fail(Me, "the installed game does not open level 1 with its tutorial: %s %s"
             % (dump["level"]["LevelId"], dump["guide"]))
    dump = play_level_words(g, dump)
    g.send("wait 3")
    dump = g.dump()
    g.finish()
except ScriptFailed as error:
    fail(Me, str(error))
level = dump["prefs"].get("Englishcurrentgamelevelnum")
if not isinstance(level, int) or level < 2:
    fail(Me, "level 1 was not finished on the installed game: %s" % level)
if not os.path.isfile(os.path.join(xdg, "letterpath", "prefs.sqlite3")):
    fail(Me, "the progress is not under $XDG_DATA_HOME/letterpath")
if os.listdir(home):
    fail(Me, "the game wrote into HOME although XDG_DATA_HOME was set: %s" % os.listdir(home))
if snapshot() != before:
    fail(Me, "the game changed its installed content")
print("installed_package: ok (%s; level %d next)" % (os.path.basename(deb), level))
PY
