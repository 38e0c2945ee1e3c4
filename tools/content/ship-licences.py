#!/usr/bin/env python3
"""Writes content/licenses/: the credits page and every notice and licence text that the word
lists behind the bonus-word dictionaries ask to ship with them.

    content/licenses/credits.txt           the credits page (the game shows it and prints it
                                            for `letterpath --credits`)
    content/licenses/notices/<package>.txt the copyright notice and licence statement of each
                                            source, as its Debian package gives them
    content/licenses/texts/<Licence>.txt   the full text of every licence the notices name

Run after build-dictionaries.py, with the same packages installed (see its header). The output
is committed.
"""

import re
import subprocess
from pathlib import Path

Root = Path(__file__).resolve().parents[2]
Target = Root / "content" / "licenses"
Doc = Path("/usr/share/doc")
CommonLicences = Path("/usr/share/common-licenses")

# One entry a language: its English name, what the credits page says, the packages whose notices
# ship (a package of the combined hunspell dictionaries names the stanza of its language), and
# the full licence texts shipped for it.
Credits = [
    ("English", "SCOWL word lists (American and British spellings), © Kevin Atkinson and the "
     "contributors its notice names; permissive licence.",
     [("wamerican", None), ("wbritish", None)], []),
    ("French", "Dicollecte's French hunspell dictionary (classical spelling), © Olivier R.; "
     "Mozilla Public License 2.0.",
     [("hunspell-fr-classical", None)], ["MPL-2.0"]),
    ("German", "igerman98 word list and hunspell dictionary, © Björn Jacke; GNU General Public "
     "License 2.",
     [("wngerman", None), ("hunspell-de-de", None)], ["GPL-2"]),
    ("Japanese", "This game uses the EDICT dictionary file. This file is the property of the "
     "Electronic Dictionary Research and Development Group, and is used in conformance with the "
     "Group's licence (Creative Commons Attribution-ShareAlike 3.0). "
     "https://www.edrdg.org/edrdg/licence.html",
     [("edict", None)], []),
    ("Indonesian", "Indonesian hunspell dictionary, © 2017 Ali Ahmadi; GNU Lesser General "
     "Public License 3.",
     [("hunspell-id", "dictionaries/id/id_ID.*")], ["LGPL-3", "GPL-3"]),
    ("Spanish", "Spanish hunspell dictionary (RLA-ES), © Santiago Bosio, used under the Mozilla "
     "Public License 1.1; Spanish word list of Debian's wspanish, public domain.",
     [("hunspell-es", "dictionaries/es/*"), ("wspanish", None)], ["MPL-1.1"]),
    ("Portuguese", "European Portuguese word list and hunspell dictionary (© José João de "
     "Almeida, Rui Vilela, Alberto Simões), Brazilian Portuguese word list and hunspell "
     "dictionary (© Ricardo Ueda Karpischek, Raimundo Santos Moura); GNU General Public "
     "License 2, Mozilla Public License 1.1.",
     [("wportuguese", None), ("wbrazilian", None), ("hunspell-pt-pt", "dictionaries/pt_PT/*"),
      ("hunspell-pt-br", "dictionaries/pt_BR/*")], ["GPL-2", "MPL-1.1"]),
    ("Dutch", "OpenTaal Dutch word list and hunspell dictionary, © OpenTaal; revised BSD "
     "licence.",
     [("wdutch", None)], []),
    ("Polish", "Polish hunspell dictionary of sjp.pl, © Marek Futrega and the sjp.pl "
     "contributors; used under the Apache License 2.0.",
     [("hunspell-pl", "dictionaries/pl_PL/*")], ["Apache-2.0"]),
    ("Swedish", "Swedish word list of Debian's wswedish, © 1998 Skåne/Sjælland Linux User Group; "
     "GNU General Public License 2.",
     [("wswedish", None)], ["GPL-2"]),
    ("Russian", "MODIFIED version of the Russian hunspell dictionary of Alexander I. Lebedev "
     "(© 1997-2008 Alexander I. Lebedev): expanded into word forms, filtered and cut for the "
     "game. BSD-style licence.",
     [("hunspell-ru", "dictionaries/ru_RU/*")], []),
    ("Turkish", "Turkish hunspell dictionary, © Harun Reşit Zafer; Mozilla Public License 2.0.",
     [("hunspell-tr", "dictionaries/tr_TR/*")], ["MPL-2.0"]),
]

Header = ("letterpath: credits\n\n"
          "The bonus words of each language come from the word lists below. The game picks and "
          "filters their words (and, where it says so, expands them into word forms); the lists' "
          "own notices and licences ship in the game's content/licenses folder and follow below "
          "when printed with letterpath --credits.\n\n")


def PackageVersion(package):
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True,
                          capture_output=True, text=True).stdout.strip()


def Stanza(text, files):
    """The paragraph of a machine-readable copyright file for `files`."""
    for paragraph in re.split(r"\n\s*\n", text):
        if paragraph.startswith("Files: " + files):
            return paragraph.strip() + "\n"
    raise SystemExit(f"no paragraph for {files}")


def Main():
    (Target / "notices").mkdir(parents=True, exist_ok=True)
    (Target / "texts").mkdir(parents=True, exist_ok=True)
    page = Header
    licences = set()
    for language, line, packages, texts in Credits:
        names = ", ".join(f"{p} {PackageVersion(p)}" for p, _ in packages)
        files = "Notices: " + ", ".join(f"notices/{p}.txt" for p, _ in packages)
        files += ("." if not texts else
                  "; licence texts: " + ", ".join(f"texts/{t}.txt" for t in texts) + ".")
        page += language + "\n"
        for paragraph in (line, f"Debian packages: {names}.", files):
            # One paragraph a line: the credits panel wraps it to its own width.
            page += "  " + paragraph + "\n"
        page += "\n"
        licences.update(texts)
        for package, files in packages:
            text = (Doc / package / "copyright").read_text(encoding="utf-8")
            if files:
                text = Stanza(text, files)
            (Target / "notices" / f"{package}.txt").write_text(text, encoding="utf-8")
    for licence in sorted(licences):
        (Target / "texts" / f"{licence}.txt").write_text(
            (CommonLicences / licence).read_text(encoding="utf-8"), encoding="utf-8")
    (Target / "credits.txt").write_text(page, encoding="utf-8")
    print(f"wrote {Target.relative_to(Root)}: credits.txt, "
          f"{sum(len(p) for *_, p, _ in Credits)} notices, {len(licences)} licence texts")


if __name__ == "__main__":
    Main()
