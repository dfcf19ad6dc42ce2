#!/usr/bin/env python3
"""The link checker on small document trees: what it must pass and what it
must report."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_links  # noqa: E402

TARGET = """# Доза и вес

## Start-up

## Tests

## Tests

## `make bench`, and *what* was dropped

<a id="kept-anchor"></a>

```sh
# a comment in code, not a heading
```
"""

# Each case: the text of docs/a.md, and the part of the one problem
# expected (None: no problem). docs/target.md holds TARGET; src/code.cpp
# and the folder src/ exist.
CASES = [
    ("[ok](target.md)", None),
    ("[ok](../src/code.cpp)", None),
    ("[ok](../src/)", None),
    ("[ok](/src/code.cpp)", None),
    ("[ok](target.md#start-up)", None),
    ("[Cyrillic](target.md#доза-и-вес)", None),
    ("[Cyrillic, escaped](target.md#%D0%B4%D0%BE%D0%B7%D0%B0-%D0%B8-%D0%B2%D0%B5%D1%81)", None),
    ("[second of two](target.md#tests-1)", None),
    ("[code and emphasis](target.md#make-bench-and-what-was-dropped)", None),
    ("[html anchor](target.md#kept-anchor)", None),
    ("[this file](#a-heading)\n\n## A heading", None),
    ("[line of code](../src/code.cpp#L10-L12)", None),
    ('[title](target.md "The target")', None),
    ("[angle](<target.md>)", None),
    ("![picture](../src/code.cpp)", None),
    ("[ref]: target.md#tests", None),
    ("[web](https://example.org/a/b?c=d#e)", None),
    ("<https://example.org/>", None),
    ("Served on http://127.0.0.1:8000/.", None),
    ("[mail](mailto:someone@example.org)", None),
    ("`[in code](missing.md)`", None),
    ("```\n[in a fence](missing.md)\n```", None),
    ("[missing](missing.md)", "does not exist"),
    ("[missing folder](../nowhere/)", "does not exist"),
    ("[out](../../outside.md)", "out of the repository"),
    ("[no heading](target.md#nowhere)", "no heading for"),
    ("[third of two](target.md#tests-2)", "no heading for"),
    ("[code comment is no heading](target.md#a-comment-in-code-not-a-heading)", "no heading for"),
    ("[case matters](target.md#Start-up)", "no heading for"),
    ("[this file](#nowhere)", "no heading for"),
    ("[ref]: missing.md", "does not exist"),
    ("![picture](missing.png)", "does not exist"),
    ("[anchor in code](../src/code.cpp#main)", "not Markdown"),
    ("[anchor in folder](../src/#x)", "anchor in a folder"),
    ("[no host](https:///path)", "names no host"),
    ("[bad host](https://exa_mple.org/)", "malformed host"),
    ("[bad port](http://example.org:99999/)", "bad port"),
    ("<https://example.org/a b>", None),  # not an autolink, so not a link
    ("[spaced](<https://example.org/a b>)", "white space"),
    ("[local file](file:///etc/passwd)", "scheme 'file'"),
    ("[empty]()", "is empty"),
    ("[mail](mailto:nobody)", "no address"),
]


class CheckLinks(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.directory.name, "repo")
        os.makedirs(os.path.join(self.root, "docs"))
        os.makedirs(os.path.join(self.root, "src"))
        self.write("docs/target.md", TARGET)
        self.write("src/code.cpp", "int main() {}\n")
        self.write("README.md", "# Readme\n\n[docs](docs/target.md#tests)\n")

    def tearDown(self):
        self.directory.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.root, name), "w", encoding="utf-8") as file:
            file.write(text)

    def test_each_case(self):
        for text, expected in CASES:
            with self.subTest(text=text):
                self.write("docs/a.md", text + "\n")
                problems = check_links.check(self.root, [os.path.join(self.root, "docs", "a.md")])
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(expected, problems[0])

    def test_problem_names_file_and_line(self):
        self.write("docs/a.md", "# A\n\ntext\n`code` and [missing](gone.md)\n")
        problems = check_links.check(self.root, [os.path.join(self.root, "docs", "a.md")])
        self.assertEqual(problems, ["docs/a.md:4: gone.md: leads to docs/gone.md, which does not exist"])

    def test_code_span_over_a_line_end_is_no_link(self):
        self.write("docs/a.md", "a `span [not](gone.md)\nstill code` [real](gone.md)\n")
        problems = check_links.check(self.root, [os.path.join(self.root, "docs", "a.md")])
        self.assertEqual(len(problems), 1, problems)
        self.assertTrue(problems[0].startswith("docs/a.md:2: gone.md"), problems)

    def test_command_checks_readme_and_every_document(self):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_links.py")
        run = lambda: subprocess.run([sys.executable, script, self.root], capture_output=True, text=True)
        self.write("docs/a.md", "[ok](../README.md#readme)\n")
        passed = run()
        self.assertEqual(passed.returncode, 0, passed.stdout)
        self.assertIn("3 documents, 2 links, 0 broken", passed.stdout)
        self.write("docs/b.md", "[broken](target.md#gone)\n")
        failed = run()
        self.assertEqual(failed.returncode, 1, failed.stdout)
        self.assertIn("docs/b.md:1: target.md#gone", failed.stdout)


if __name__ == "__main__":
    unittest.main()
