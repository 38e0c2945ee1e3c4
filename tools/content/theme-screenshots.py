#!/usr/bin/env python3
"""Screenshots of the themes for docs/screenshots/: every background with the effect of its
group theme on the start screen, one level screen, and the theme panel.

Usage: tools/content/theme-screenshots.py [BUILD_DIR] [OUT_DIR]
Runs the built game headless with a fresh data folder per picture (python3 only)."""
import json, os, sqlite3, subprocess, sys, tempfile

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "docs", "screenshots"))
content = os.path.join(root, "content")
skins = json.load(open(os.path.join(content, "themes", "skins.json")))["SkinInfos"]


def run(prefs, script):
    with tempfile.TemporaryDirectory() as data:
        db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
        db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")
        db.executemany("INSERT INTO prefs VALUES (?, ?)", prefs.items())
        db.commit()
        db.close()
        subprocess.run([os.path.join(build, "letterpath"), "--headless", "--data-dir", data,
                        "--content", content, "--seed", "5", "--build-language", "English",
                        "--device-language", "English", "--script", "-"],
                       input=script, text=True, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


os.makedirs(out, exist_ok=True)
for group in (s for s in skins if s["SkinId"] >= 301):
    bg, effect = group["BgId"], group["EfffectId"]
    shot = os.path.join(out, "theme-%d-%d.png" % (bg, effect))
    # Four seconds in: the entrance has settled and the effect's particles are spread out.
    run({"currentgameskinid": group["SkinId"], "currentgamebgid": bg, "currentgameeffectid": effect},
        "wait 4\nscreenshot %s\n" % shot)
    print(shot)
level = os.path.join(out, "theme-level-screen.png")
run({"currentgameskinid": 304, "currentgamebgid": 104, "currentgameeffectid": 204,
     "Englishcurrentgamelevelnum": 3},
    "wait 1\npress GameButton\nwait-input 15\nwait 2\nscreenshot %s\n" % level)
print(level)
notice = os.path.join(out, "theme-notice.png")
run({"Englishcurrentgamelevelnum": 12},
    "wait 1.5\npress GameButton\nwait 1.2\nscreenshot %s\n" % notice)
print(notice)
panel = os.path.join(out, "theme-panel.png")
run({"Englishcurrentgamelevelnum": 12, "skinid302unlocknum": 1, "skinid303unlocknum": 1},
    "wait 1.5\npress ThemeButton\nwait 1\npress Skin303\nwait 1\nscreenshot %s\n" % panel)
print(panel)
