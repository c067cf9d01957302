"""Runs the import lint on small documents in a temporary folder: the bad lines are named by file
and line, the allowed forms and commented-out lines pass."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else None

VERSIONED = """import QtQuick 2.15
import Korvanta.UIKit
import Korvanta.UIKit 254.0
import Korvanta 254.0
import Korvanta.Views 1 as Views
Item {}
"""

QUALIFIED = """import QtQuick
import Korvanta.Components.Stage as Stage
import Korvanta.Components.AdvancedSettings as Settings
import QtQml; import Korvanta.Components as Components
Item {}
"""

ALLOWED = """// import Korvanta.Util 254.0
/* import Korvanta.Components as C
   import Korvanta.Models 1.0 */
import QtQuick 2.15
import KorvantaTest 1.0
import Korvanta.UIKit as UIKit
import Korvanta.Components
import Korvanta.Components.AdvancedSettings as AdvancedSettings
import Korvanta.Components.Stage // the stage header
Item { property string note: "import Korvanta.Util 254.0" }
"""


def run(*paths):
    return subprocess.run(["/usr/bin/python3", SCRIPT, *paths], capture_output=True, text=True)


class QmlImportLintTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.folder, "Korvanta", "Views"))
        self.files = {}
        for name, text in (("Korvanta/Views/Versioned.qml", VERSIONED),
                           ("Korvanta/Qualified.qml", QUALIFIED),
                           ("Korvanta/Allowed.qml", ALLOWED)):
            path = os.path.join(self.folder, name)
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
            self.files[os.path.basename(name)] = path

    def refused(self, result):
        return sorted(line.split(": ")[0] for line in result.stdout.splitlines() if ".qml:" in line)

    def test_bad_lines_are_named_by_file_and_line(self):
        result = run(self.folder)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        versioned, qualified = self.files["Versioned.qml"], self.files["Qualified.qml"]
        self.assertEqual(self.refused(result), sorted([
            versioned + ":3", versioned + ":4", versioned + ":5",
            qualified + ":2", qualified + ":3", qualified + ":4"]))
        self.assertIn(versioned + ":4: versioned import of Korvanta: import Korvanta 254.0", result.stdout)
        self.assertIn(qualified + ":3: Korvanta.Components.AdvancedSettings is imported as AdvancedSettings only",
                      result.stdout)
        self.assertIn(qualified + ":4: qualified import of the component module Korvanta.Components", result.stdout)
        self.assertIn("3 documents checked, 6 refused imports", result.stdout)

    def test_allowed_forms_pass(self):
        result = run(self.files["Allowed.qml"])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("1 documents checked, 0 refused imports", result.stdout)

    def test_missing_folder_fails(self):
        result = run(os.path.join(self.folder, "absent"))
        self.assertEqual(result.returncode, 2)
        self.assertIn("no such file or folder", result.stderr)


if __name__ == "__main__":
    unittest.main()
