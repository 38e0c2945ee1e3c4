#!/usr/bin/env bash
# The service credentials never leave the settings: two runs (credentials from settings.json,
# then from the LETTERPATH_* environment) play through the start, a level word, a rewarded video
# and a level end, and no file in the data folder but the settings (and the files listed in
# AllowedFiles), no dump and no line on standard output or error holds any of them. A third run
# keeps the cloud record on the local database server (named by settings.json, when node is
# installed): its account secret joins the secrets, and only the account's own file holds it.
# Secrets and the files allowed to hold them are listed at the top; other services' secrets
# join these lists.
# Usage: credentials_never_written.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"
export PYTHONPATH="$Source/tools/cloudserver:$PYTHONPATH"

python3 - <<'PY'
import contextlib, json, os
from cloudserver import CloudServer, NodeMissing
from levelend_game import (Game, ScriptFailed, TutorialSeen, fail, play_level_words, seed_prefs,
                           wait_for_board)

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
Name = "credentials_never_written"
# Each credential: its settings.json member, its environment variable and a value of its own.
Credentials = [
    ("AdAppKey", "LETTERPATH_AD_APP_KEY", "adkey-5f1c9a"),
    ("AnalyticsKey", "LETTERPATH_ANALYTICS_KEY", "ankey-77e2d0"),
    ("AttributionAppId", "LETTERPATH_ATTRIBUTION_APP_ID", "afapp-90b4c3"),
    ("AttributionKey", "LETTERPATH_ATTRIBUTION_KEY", "afkey-3a6e18"),
]
# Files of the data folder that may hold a secret (their own store).
AllowedFiles = {"settings.json", "cloud-account.json"}


def play(data, env, finish=("wait 9",)):
    seed_prefs(data, dict(TutorialSeen, **{"Englishcurrentgamelevelnum": 11, "gamecoinnum": 300}))
    game = Game(game_path, data, content, env=env)
    outputs = []
    game.send("wait 1")
    game.send("press GameButton")
    board = wait_for_board(game)
    outputs.append(json.dumps(board))
    # A rewarded video from the free-coin panel, watched to its end.
    game.send("press VideoButton")
    game.send("wait 0.8")
    game.send("press GoldVideoButton")
    game.send("wait 0.2")
    game.send("ad finish")
    game.send("wait 0.3")
    game.send("press ReceiveButton")
    game.send("wait 2")
    end = play_level_words(game, wait_for_board(game))
    for line in finish:
        game.send(line)
    outputs.append(json.dumps(game.dump()))
    outputs.append(game.finish())
    return outputs


def secrets_in(text):
    return [value for _, _, value in Credentials if value in text]


try:
    runs = []
    data = os.path.join(work, "from-settings")
    os.makedirs(data)
    with open(os.path.join(data, "settings.json"), "w") as out:
        json.dump({member: value for member, _, value in Credentials}, out)
    runs.append((data, play(data, {})))
    data = os.path.join(work, "from-environment")
    os.makedirs(data)
    runs.append((data, play(data, {variable: value for _, variable, value in Credentials})))
    try:
        server = CloudServer()
    except NodeMissing:
        server = None
        print("%s: no node; the cloud account's secret is not checked" % Name)
    with server or contextlib.nullcontext():
        if server is not None:
            data = os.path.join(work, "cloud-server")
            os.makedirs(data)
            with open(os.path.join(data, "settings.json"), "w") as out:
                json.dump(dict({m: v for m, _, v in Credentials}, CloudUrl=server.url), out)
            outputs = play(data, {}, ("wait 9", "cloud-wait 15"))
            account = json.load(open(os.path.join(data, "cloud-account.json")))
            Credentials.append(("cloud account", "", account["secret"]))
            outputs.append(server.server_log())
            runs.append((data, outputs))
            status, _ = server.request("GET", "/%s/uc_users" % server.database(account["name"]))
            if status != 200:
                fail(Name, "the settings' CloudUrl did not take the record to the server")

    for data, outputs in runs:
        for text in outputs:
            found = secrets_in(text)
            check_text = "%s: a dump or the error output holds %s" % (os.path.basename(data), found)
            if found:
                fail(Name, check_text)
        for folder, _, files in os.walk(data):
            for name in files:
                path = os.path.join(folder, name)
                if os.path.relpath(path, data) in AllowedFiles:
                    continue
                found = secrets_in(open(path, "rb").read().decode("latin-1"))
                if found:
                    fail(Name, "%s holds %s" % (os.path.relpath(path, work), found))
        # The run did use them: the ad network started, so the key reached it.
        if "init rewarded" not in open(os.path.join(data, "ads.log")).read().splitlines():
            fail(Name, "%s: the ad key did not reach the ad network" % os.path.basename(data))
except ScriptFailed as error:
    fail(Name, str(error))
print("credentials_never_written: ok")
PY
