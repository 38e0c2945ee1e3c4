"""A player for the reliability runs: it plays on from whatever the game shows (the start screen,
the tutorial's steps, a daily reward or a rating prompt in the way, a level end) and remembers
what it saw saved. Shared by the fault, kill and soak runs."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import levelend_game  # noqa: E402

has_node = levelend_game.has_node


def level_number(dump, language="English"):
    return dump["prefs"].get(language + "currentgamelevelnum", 1)


class Player:
    """Plays through one run of the game (a levelend_game.Game); `on_dump` sees every dump."""

    def __init__(self, game, on_dump=None, language="English"):
        self.game = game
        self.on_dump = on_dump
        self.language = language
        self.found = {}  # level id -> words seen recorded in the level in progress
        self.level = None  # the last level number seen
        self.tips = []
        self.left = set()  # level numbers whose level-end view was left by a press

    def look(self):
        dump = self.game.dump()
        self.level = level_number(dump, self.language)
        record = dump["level"]
        if record:
            self.found.setdefault(record["LevelId"], set()).update(record["FinalWords"])
        if dump.get("tip"):
            self.tips.append(dump["tip"])
        if self.on_dump:
            self.on_dump(dump)
        return dump

    def step(self, dump, target):
        """One move from what `dump` shows; True when level `target` is open with board input on
        and nothing found yet."""
        send = self.game.send
        if dump["scene"] == "LoadScene":
            if has_node(dump, "GameButton"):
                send("wait 1")
                send("press GameButton")
            send("wait 1")
            return False
        record = dump["level"]
        way_out = None
        if has_node(dump, "GiftView/VideoPart/NoVideoText"):
            way_out = ("wait 2.5", "press GiftView/VideoPart/NoVideoText")
        elif has_node(dump, "FinishView/NextButton"):
            way_out = ("wait 1", "press FinishView/NextButton")
        if way_out and self.level not in self.left:
            self.left.add(self.level)
            for line in way_out:
                send(line)
            send("wait 1.5")
            return False
        if has_node(dump, "LoginPanel/PanelImage/BackImage/PanelPrt/ChoosePart"):
            # The daily reward in the way: closed without a pick.
            send("wait 0.7")
            send("press LoginPanel/PanelImage/BackImage/PanelPrt/CloseButton")
            return False
        if has_node(dump, "RatePanel/BackImage"):
            send("wait 0.7")
            send("press RateCloseButton")
            return False
        guide = dump.get("guide")
        if dump["board"] and dump["isCanLink"] and guide in levelend_game.GuideButtons:
            # A tutorial step that ends by its button (or the booster it shows).
            send("press " + levelend_game.GuideButtons[guide])
            if guide == "Extra":
                send("wait 1")
                send("press ExtraCloseButton")
            send("wait 0.5")
            return False
        if dump["board"] and dump["isCanLink"] and record:
            if record["LevelId"] == target and not record["FinalWords"]:
                return True
            left = [w for w in record["WordsInfo"] if w["Word"] not in record["FinalWords"]]
            if dump["isGuide"]:
                # While a tutorial step is on only its highlighted cells can be traced.
                cells = levelend_game.highlighted(dump)
                left = [w for w in left if cells and cells == {
                    (l["LetterPosX"], l["LetterPosY"]) for l in w["Letters"]}]
            if left:
                cells = " ".join("%d,%d" % (l["LetterPosX"], l["LetterPosY"])
                                 for l in left[0]["Letters"])
                send("trace " + cells)
                send("wait 0.3")
                return False
        send("wait 0.5")
        return False

    def play_to(self, target, max_steps=600):
        """Until level `target` is open with board input on; returns its dump."""
        for _ in range(max_steps):
            dump = self.look()
            if self.step(dump, target):
                return dump
        raise RuntimeError("the player did not reach level %d" % target)
