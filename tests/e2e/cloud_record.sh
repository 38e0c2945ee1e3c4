#!/usr/bin/env bash
# The player's cloud record on a local database server (pouchdb-server on loopback, a free
# port): the first and second start, a stored push token, a level finished while the server is
# stopped, a second installation refused, and the account's secret in no other file or output.
# Skips (77) only when node is not installed.
# Usage: cloud_record.sh [BUILD_DIR] [SOURCE_DIR]
set -euo pipefail
source "$(dirname "$0")/runner_env.bash" "$@"
export PYTHONPATH="$Source/tools/cloudserver:$PYTHONPATH"

python3 - <<'PY'
import glob, json, os, stat, sys
from cloudserver import CloudServer, NodeMissing
from levelend_game import Game, ScriptFailed, fail, play_level_words, seed_prefs, wait_for_board

game_path, work, content = os.environ["LP_GAME"], os.environ["LP_WORK"], os.environ["LP_CONTENT"]
Name = "cloud_record"
outputs = []  # every line the game wrote to stdout or stderr


def run(server, data, lines=(), play=False):
    """One start of the game on the server: the script lines, then level 1 played through, or a
    wait until the cloud has nothing left to do."""
    game = Game(game_path, data, content, extra_args=("--cloud", server.url))
    for line in lines:
        game.send(line)
    if play:
        game.send("wait 1")
        game.send("press GameButton")
        play_level_words(game, wait_for_board(game))
        game.send("wait 3")
    else:
        game.send("cloud-wait 15")
    dump = game.dump()
    outputs.append(json.dumps(dump))
    outputs.append(game.finish())
    return dump


def failed(message):
    """Fails the check, showing what the game last wrote to standard error (the cloud's lines)."""
    print("the last run's output:\n" + (outputs[-1][-4000:] if outputs else ""), file=sys.stderr)
    fail(Name, message)


def record(server, uid, doc):
    """A document of the user's database as the admin reads it, without the server's members."""
    status, body = server.request("GET", "/%s/%s" % (server.database(uid), doc))
    return {k: v for k, v in body.items() if not k.startswith("_")} if status == 200 else None


def waiting(data):
    """The writes still queued in the data folder."""
    path = os.path.join(data, "cloud-queue.jsonl")
    return open(path).read() if os.path.exists(path) else ""


def logins(server, uid):
    return record(server, uid, "uc_logins") or {}


try:
    server = CloudServer()
except NodeMissing:
    print("%s: skipped: node is not installed" % Name)
    sys.exit(77)

with server:
    a = os.path.join(work, "a")
    # First start: the record, with regTime equal to lastLoginTime, and one login record.
    dump = run(server, a)
    uid = dump["prefs"].get("Key_fbauth_id")
    if not uid or waiting(a):
        failed("first start: no user id (%s), or writes left: %r" % (uid, waiting(a)))
    user = record(server, uid, "uc_users")
    if user is None or user["regTime"] != user["lastLoginTime"] or user["token"] != "":
        failed("first start: record %s" % user)
    if list(user)[:9] != ["regTime", "lastLoginTime", "token", "afid", "coin1001", "prop2001",
                          "prop2002", "prop2003", "prop2004"]:
        failed("first start: record fields out of order: %s" % list(user))
    first = logins(server, uid)
    if len(first) != 1 or list(first.values())[0]["uid"] != uid:
        failed("first start: login records %s" % first)
    events = [json.loads(l) for f in glob.glob(os.path.join(a, "analytics", "*.jsonl"))
              for l in open(f)]
    if not any(e["name"] == "login" and e["fields"].get("uid") == uid for e in events):
        failed("first start: no login event with the user id")

    # Second start, a day later: lastLoginTime moves, regTime stays, a second login record. The
    # first run's virtual clock may have run a few seconds ahead of the real one, hence the slack.
    run(server, a, ["days 1"])
    second = record(server, uid, "uc_users")
    if second["regTime"] != user["regTime"] or second["lastLoginTime"] - user["regTime"] < 86400 - 60:
        failed("second start: record %s after %s" % (second, user))
    keys = sorted(logins(server, uid))
    if len(keys) != 2 or keys[0] not in first:
        failed("second start: login records %s" % keys)

    # A known player whose record has no token, on a device with a stored token: it is added.
    seed_prefs(a, {"Key_fcm_token": "push-token-e2e"})
    run(server, a)
    if record(server, uid, "uc_users").get("token") != "push-token-e2e":
        failed("stored token not added: %s" % record(server, uid, "uc_users"))

    # Level 1 finished while the server is stopped: the writes wait in the data folder, survive
    # the end of the run, and reach the record when the server is back; nothing lost or doubled.
    server.pause()
    try:
        played = run(server, a, play=True)
        queued = open(os.path.join(a, "cloud-queue.jsonl")).read()
    finally:
        server.resume()
    level_key = "Englishcurrentgamelevelnum"
    if played["prefs"].get(level_key) != 2 or level_key not in queued:
        failed("offline level: level %s, queue %r" % (played["prefs"].get(level_key), queued))
    dump = run(server, a)
    user = record(server, uid, "uc_users")
    mirrored = {k: v for k, v in user.items() if k in played["prefs"]}
    expected = {k: played["prefs"][k] for k in mirrored}
    if user.get(level_key) != 2 or mirrored != expected or waiting(a):
        failed("after the server came back: record %s, prefs %s" % (user, expected))
    if len(logins(server, uid)) != 4:  # the stopped run could not read the record: no login
        failed("login records after the offline run: %d" % len(logins(server, uid)))

    # A second installation is refused: it can neither write nor read the first one's record.
    b = os.path.join(work, "b")
    other = run(server, b)["prefs"]["Key_fbauth_id"]
    account = json.load(open(os.path.join(b, "cloud-account.json")))
    if account["name"] != other or record(server, other, "uc_users") is None:
        failed("second installation not signed up")
    theirs = "/%s/uc_users" % server.database(uid)
    current = record(server, uid, "uc_users")
    as_b = dict(user=account["name"], password=account["secret"])
    revision = server.request("GET", theirs)[1]["_rev"]
    write = server.request("PUT", theirs, dict(current, coin1001=999, _rev=revision), **as_b)
    read = server.request("GET", theirs, **as_b)
    design = server.request("PUT", "/%s/_design/open" % server.database(other),
                            {"validate_doc_update": "function(){}"}, **as_b)
    if write[0] not in (401, 403) or read[0] not in (401, 403) or design[0] not in (401, 403):
        failed("second installation not refused: write %s, read %s, design %s"
             % (write[0], read[0], design[0]))
    if record(server, uid, "uc_users").get("coin1001") != 0:
        failed("the first record was changed by the second installation")

    # The secrets are only in their own files, which only the owner reads.
    for data in (a, b):
        account_file = os.path.join(data, "cloud-account.json")
        secret = json.load(open(account_file))["secret"]
        if stat.S_IMODE(os.stat(account_file).st_mode) != 0o600:
            failed("%s is not mode 0600" % account_file)
        for path in glob.glob(os.path.join(work, "**"), recursive=True):
            if os.path.isfile(path) and path != account_file:
                if secret.encode() in open(path, "rb").read():
                    failed("the cloud secret is in %s" % path)
        if any(secret in text for text in outputs):
            failed("the cloud secret is in the game's output")
        if secret in server.server_log():
            failed("the cloud secret is in the server's log")
print("%s: ok" % Name)
PY
