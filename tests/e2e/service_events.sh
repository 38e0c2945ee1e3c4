#!/usr/bin/env bash
# The service object through the runner and the local sinks, headless: "level:word:right" reaches
# the cloud analytics as "level_word_right" and the other three services unchanged; a first run's
# events carry "afid" and no "uid"; Magic bought with coins logs the coin payment, then the
# booster's use with remain 0; a push token is stored at once; the social SDK's overlay stops game
# time while it covers the game.
# Usage: service_events.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"

python3 - <<'PY'
import os
from levelend_game import (Game, ScriptFailed, TutorialSeen, analytics_events, enable_ads, fail,
                           seed_prefs, trace_line, wait_for_board, word_paths)

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
Name = "service_events"
Services = ("social", "analytics", "attribution", "cloud")


def check(ok, what):
    if not ok:
        fail(Name, what)


def named(data, service, name):
    return [e for e in analytics_events(data, service) if e["name"] == name]


try:
    data = os.path.join(work, "data")
    enable_ads(data)
    seed_prefs(data, dict(TutorialSeen, **{"Englishcurrentgamelevelnum": 11, "gamecoinnum": 300,
                                           "gamedaropglassnum": 0}))
    game = Game(game_path, data, content)
    game.send("wait 1")
    game.send("press GameButton")
    board = wait_for_board(game)

    # One level word: the cloud gets underscores, the others the name as it is.
    word, path = word_paths(board["level"])[0]
    game.send(trace_line(path))
    game.send("wait 0.5")
    game.dump()
    for service in Services:
        name = "level_word_right" if service == "cloud" else "level:word:right"
        got = named(data, service, name)
        check(len(got) == 1, "%s: %d %s events" % (service, len(got), name))
        check(str(got[0]["fields"]["levelId"]) == "11", "%s: levelId %s" % (service, got[0]["fields"]))
    check(not named(data, "cloud", "level:word:right"), "the cloud got the name with colons")

    # A first run: every event before the sign-in (its "login" event) has the installation's
    # "afid" and no "uid"; the login and what follows carry the new user id.
    events = analytics_events(data, "analytics")
    afid = open(os.path.join(data, "attribution-id")).read().strip()
    login = next((i for i, e in enumerate(events) if e["name"] == "login"), len(events))
    check(login > 0 and all(e["fields"].get("afid") == afid and "uid" not in e["fields"]
                            for e in events[:login]), "identity fields before sign-in: %s" % events[:2])
    check(all(e["fields"].get("uid") for e in events[login:]), "no uid after the sign-in")

    # Magic with none left: the coins are paid first, then the booster is used with remain 0.
    game.send("wait-input 5")
    game.send("press MagicButton")
    game.send("wait-input 5")
    game.dump()
    names = [e["name"] for e in analytics_events(data)]
    check("asset:cost:2001" in names and names.index("asset:cost:2001") + 1 < len(names) and
          names[names.index("asset:cost:2001") + 1] == "asset:cost:1002",
          "Magic bought with coins logged %s" % names[-4:])
    coin = named(data, "social", "asset:cost:2001")[0]["fields"]
    magic = named(data, "social", "asset:cost:1002")[0]["fields"]
    check(coin["reason"] == "use:prop:Magic" and coin["assetId"] == 2001 and coin["amount"] > 0,
          "the coin payment: %s" % coin)
    check((magic["assetId"], magic["amount"], magic["remain"], magic["reason"]) ==
          (1002, 1, 0, "level:click:stick"), "the Magic use: %s" % magic)

    # A push token is stored at once.
    game.send("push token e2e-token-1")
    game.send("wait 0.1")
    check(game.dump()["prefs"].get("Key_fcm_token") == "e2e-token-1", "the push token was not stored")

    # The overlay stops game time; when it goes, time runs again.
    game.send("overlay hide")
    game.send("wait 0.1")
    hidden = game.dump()["gameTime"]
    game.send("wait 2")
    still = game.dump()["gameTime"]
    game.send("overlay show")
    game.send("wait 1")
    shown = game.dump()["gameTime"]
    game.finish()
    check(still == hidden, "game time ran under the overlay: %s -> %s" % (hidden, still))
    check(shown - still > 0.9, "game time did not run again: %s -> %s" % (still, shown))
except ScriptFailed as error:
    fail(Name, str(error))
print("service_events: ok")
PY
