"""How the dictionary build chooses its words: by evidence of everyday use, and without the forms
that only another country or no one writes. Runs without the word-list packages: the build's
choosing functions are fed small fixtures."""

import importlib.util
import sys
import unittest
from pathlib import Path

Script = Path(__file__).resolve().parents[2] / "tools" / "content" / "build-dictionaries.py"
Spec = importlib.util.spec_from_file_location("BuildDictionaries", Script)
Build = importlib.util.module_from_spec(Spec)
Spec.loader.exec_module(Build)


def MakeEntries(forms, bases):
    """`forms` maps each word to its stems; `bases` are the dictionary's base forms."""
    entries = Build.Entries()
    for word, stems in forms.items():
        for stem in stems:
            entries.Add(word, stem, word in bases)
    return entries


class ChooseByUse(unittest.TestCase):
    # A Polish noun whose base form is missing from the running text and the thesaurus, while
    # one of its cases is on the web list; and short words that no source shows in use.
    Forms = {
        "czekolada": {"czekolada"}, "czekoladę": {"czekolada"}, "czekoladą": {"czekolada"},
        "abak": {"abak"}, "abaki": {"abak"}, "abakom": {"abak"}, "kot": {"kot"},
        "kota": {"kot"}, "kotom": {"kot"},
    }
    Bases = {"czekolada", "abak", "kot"}

    def Choose(self, cap, web, counts=None, lastTier=Build.KnownFormTier):
        entries = MakeEntries(self.Forms, self.Bases)
        chosen, _ = Build.Choose(set(self.Forms), entries, counts or {}, web, set(), cap,
                                 longForms=False, lastTier=lastTier)
        return chosen

    def testBaseFormOfAStemInUseOutranksShorterUnusedWords(self):
        chosen = self.Choose(cap=4, web={"czekoladę"}, counts={"kot": 3})
        self.assertEqual(chosen, {"kot", "czekoladę", "czekolada", "kota"})

    def testWordsNoSourceKnowsAreLeftOutEvenUnderTheCap(self):
        chosen = self.Choose(cap=100, web={"czekoladę"}, counts={"kot": 3})
        self.assertFalse(chosen & {"abak", "abaki", "abakom"})
        self.assertIn("czekoladą", chosen)

    def testLastTierKeepsOnlyWhatTheLanguageAsksEvidenceFor(self):
        cases = [
            (Build.WebTier, {"kot", "czekoladę"}),
            (Build.UsedBaseTier, {"kot", "czekoladę", "czekolada"}),
            (Build.UsedFormTier, {"kot", "czekoladę", "czekolada", "kota", "kotom", "czekoladą"}),
        ]
        for lastTier, expected in cases:
            with self.subTest(lastTier=lastTier):
                chosen = self.Choose(cap=100, web={"czekoladę"}, counts={"kot": 3},
                                     lastTier=lastTier)
                self.assertEqual(chosen, expected)

    def testThesaurusAloneRanksBelowUse(self):
        entries = MakeEntries(self.Forms, self.Bases)
        chosen, _ = Build.Choose(set(self.Forms), entries, {}, {"czekoladę"}, {"abak"}, 3,
                                 longForms=False, lastTier=Build.KnownFormTier)
        self.assertEqual(chosen, {"czekoladę", "czekolada", "czekoladą"})

    def testWithoutAnySourceOfUseEverythingStays(self):
        self.assertEqual(self.Choose(cap=100, web=set()), set(self.Forms))


class HomographsLendNoUse(unittest.TestCase):
    def testAVerbSharingANounsFormIsNotInUse(self):
        # "bulles" is the noun's plural and a form of the verb: only the noun is shown in use.
        forms = {"bulle": {"bulle"}, "bulles": {"bulle", "buller"}, "buller": {"buller"},
                 "bulleras": {"buller"}, "parler": {"parler"}, "parlons": {"parler"},
                 "parleras": {"parler"}}
        entries = MakeEntries(forms, {"bulle", "buller", "parler"})
        chosen, _ = Build.Choose(set(forms), entries, {}, {"bulles", "parlons"}, set(), 100,
                                 longForms=False, lastTier=Build.KnownFormTier)
        self.assertEqual(chosen, {"bulles", "bulle", "parlons", "parler", "parleras"})


class FormsOfOtherPlacesAndTimes(unittest.TestCase):
    def Literary(self, folder, word, forms, bases=()):
        entries = MakeEntries(forms, set(bases))
        return Build.IsLiteraryForm(word, folder, entries, set(forms))

    def testTable(self):
        cases = [
            # folder, word, word -> stems, base forms, left out
            ("Spain", "cantás", {"cantás": {"cantar"}, "cantar": {"cantar"}}, (), True),
            ("Spain", "comé", {"comé": {"comer"}}, (), True),
            ("Spain", "dividilo", {"dividilo": {"dividir"}}, (), True),
            ("Spain", "cantas", {"cantas": {"cantar"}}, (), False),
            ("Spain", "viví", {"viví": {"vivir"}}, (), False),
            ("Spain", "bebé", {"bebé": {"bebé", "beber"}}, ("bebé",), False),
            ("Portugal", "dobramo", {"dobramo": {"dobramo"}, "dobramos": {"dobramos"}}, (), True),
            ("Portugal", "apitá", {"apitá": {"apitá"}, "apitar": {"apitar"}}, (), True),
            ("Portugal", "ramo", {"ramo": {"ramo"}, "ramos": {"ramos"}}, ("ramo",), False),
            ("Portugal", "sofá", {"sofá": {"sofá"}}, (), False),
            ("Poland", "wybierajże",
             {"wybierajże": {"wybierać"}, "wybieraj": {"wybierać"}}, (), True),
            ("Poland", "tłoczcież", {"tłoczcież": {"tłoczyć"}, "tłoczcie": {"tłoczyć"}}, (), True),
            ("Poland", "także", {"także": {"także"}, "tak": {"tak"}}, (), False),
            ("French", "menaçâtes", {"menaçâtes": {"menacer"}}, (), True),
            ("French", "mangeasse", {"mangeasse": {"manger"}}, (), True),
            ("French", "menaçait", {"menaçait": {"menacer"}}, (), False),
            ("Russia", "бельёу", {"бельёу": {"бельё"}, "бельё": {"бельё"}}, (), True),
            ("Russia", "белью", {"белью": {"бельё"}, "бельё": {"бельё"}}, (), False),
        ]
        for folder, word, forms, bases, expected in cases:
            with self.subTest(folder=folder, word=word):
                self.assertEqual(self.Literary(folder, word, forms, bases), expected)


if __name__ == "__main__":
    sys.exit(unittest.main())
