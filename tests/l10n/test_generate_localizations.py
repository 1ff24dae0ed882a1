#!/usr/bin/env python3
"""The table generator: the shipped table passes, faulty rows stop it with the row named.

Usage: test_generate_localizations.py <generate_localizations.py> <texts.tsv>
"""

import pathlib
import subprocess
import sys
import tempfile
import unittest

GENERATOR = pathlib.Path(sys.argv[1])
SHIPPED_TABLE = pathlib.Path(sys.argv[2])
HEADER = "key\ten\tru\ttr\n"


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.root = pathlib.Path(self.folder.name)

    def run_generator(self, table_text, out=True):
        table = self.root / "texts.tsv"
        table.write_text(table_text, encoding="utf-8")
        command = [sys.executable, str(GENERATOR), "--table", str(table)]
        if out:
            command += ["--out", str(self.root / "out")]
        return subprocess.run(command, capture_output=True, text=True, encoding="utf-8")

    def assert_rejected(self, table_text, line, *fragments):
        result = self.run_generator(table_text)
        self.assertNotEqual(result.returncode, 0, "the table was accepted")
        self.assertIn(f"texts.tsv:{line}:", result.stderr)
        for fragment in fragments:
            self.assertIn(fragment, result.stderr)
        self.assertFalse((self.root / "out").exists(), "files were written for a bad table")

    def test_shipped_table_is_accepted(self):
        result = subprocess.run([sys.executable, str(GENERATOR), "--table", str(SHIPPED_TABLE)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_faulty_rows_name_the_row(self):
        cases = {
            "missing Russian cell": (HEADER + "# note\nnav_home\tHome\t\tAna Sayfa\n", 3,
                                     ["'nav_home'", "no Russian text"]),
            "missing last column": (HEADER + "nav_home\tHome\tГлавная\n", 2,
                                    ["'nav_home'", "no Turkish text"]),
            "extra column": (HEADER + "nav_home\tHome\tГлавная\tAna Sayfa\textra\n", 2,
                             ["'nav_home'", "5 columns"]),
            "blank without quotes": (HEADER + "prompt\tNo account? \tНет? \t\"Yok mu? \"\n", 2,
                                     ["English text of row 'prompt'", "double quotes"]),
            "placeholder missing in Turkish": (
                HEADER + "title\tAll ({count})\tВсе ({count})\tTüm\n", 2,
                ["'title'", "Turkish text", "count"]),
            "unclosed brace": (HEADER + "title\tAll ({count)\tВсе\tTüm\n", 2, ["never closed"]),
            "duplicate key": (HEADER + "a_b\tA\tА\tA\na_b\tB\tБ\tB\n", 3, ["line 2"]),
            "same member from two keys": (HEADER + "a_b1\tA\tА\tA\na_b_1\tB\tБ\tB\n", 3,
                                          ["'a_b_1'", "aB1()"]),
            "upper-case key": (HEADER + "navHome\tA\tА\tA\n", 2, ["'navHome'", "lower-case"]),
            "reserved member": (HEADER + "language_code\tA\tА\tA\n", 2, ["languageCode()"]),
            "wrong header": ("key\ten\ttr\tru\nnav_home\tHome\tAna Sayfa\tГлавная\n", 1, ["header"]),
        }
        for name, (table, line, fragments) in cases.items():
            with self.subTest(name):
                self.assert_rejected(table, line, *fragments)

    def test_generated_catalogue_keeps_texts_exactly(self):
        table = (HEADER
                 + "prompt\t\"Don't have an account? \"\t\"Нет аккаунта? \"\t\"Hesabınız yok mu? \"\n"
                 + "section_title\tAll ({count}) {{x}}\tВсе: {count}\t{count} sunucu\n"
                 + "quoted\t\"\"Hi\"\"\tПривет\tMerhaba\n")
        result = self.run_generator(table)
        self.assertEqual(result.returncode, 0, result.stderr)
        header = (self.root / "out" / "app_localizations.h").read_text(encoding="utf-8")
        self.assertIn("virtual QString prompt() const = 0;", header)
        self.assertIn("virtual QString sectionTitle(const QString &count) const = 0;", header)
        english = (self.root / "out" / "app_localizations_en.cpp").read_text(encoding="utf-8")
        self.assertIn('return QStringLiteral("Don\'t have an account? ");', english)
        self.assertIn('return QStringLiteral("All (") + count + QStringLiteral(") {x}");', english)
        self.assertIn('return QStringLiteral("\\"Hi\\"");', english)
        turkish = (self.root / "out" / "app_localizations_tr.cpp").read_text(encoding="utf-8")
        self.assertIn('return count + QStringLiteral(" sunucu");', turkish)
        self.assertIn('QStringLiteral("Hesab\\u0131n\\u0131z yok mu? ")', turkish)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
