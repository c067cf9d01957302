#!/usr/bin/env python3
"""Checks how QML documents import the client's modules.

Every client module declares its types at one version, so documents import them without a
version: a versioned "import Korvanta..." line is refused. A component module is imported
unqualified, except the advanced settings module, which is imported as "AdvancedSettings" only;
other client modules may take a qualifier ("import Korvanta.UIKit as UIKit").

Usage: qml_import_lint.py <folder or file>...
Names every refused line as "<file>:<line>: <reason>: <text>" and exits with 1 when there is one,
with 2 when a path does not exist.
"""

import os
import re
import sys

IMPORT = re.compile(
    r"^import\s+(?P<uri>[A-Za-z_]\w*(?:\.[A-Za-z_]\w*)*)"
    r"(?:\s+(?P<version>\d+(?:\.\d+)?))?"
    r"(?:\s+as\s+(?P<qualifier>[A-Za-z_]\w*))?\s*$")

ALLOWED_COMPONENT_QUALIFIERS = {"Korvanta.Components.AdvancedSettings": "AdvancedSettings"}


def is_client_module(uri):
    return uri == "Korvanta" or uri.startswith("Korvanta.")


def is_component_module(uri):
    return uri == "Korvanta.Components" or uri.startswith("Korvanta.Components.")


def statements(text):
    """Yields (line number, statement) for each statement outside comments that begins a line or
    follows a semicolon on it."""
    in_block = False
    for number, line in enumerate(text.splitlines(), start=1):
        code = ""
        rest = line
        while rest:
            if in_block:
                end = rest.find("*/")
                if end < 0:
                    rest = ""
                else:
                    rest = rest[end + 2:]
                    in_block = False
                continue
            start = rest.find("/*")
            comment = rest.find("//")
            if comment >= 0 and (start < 0 or comment < start):
                code += rest[:comment]
                break
            if start < 0:
                code += rest
                break
            code += rest[:start] + " "
            rest = rest[start + 2:]
            in_block = True
        for statement in code.split(";"):
            statement = statement.strip()
            if statement:
                yield number, statement


def check_text(text):
    """Returns (line number, reason, statement) for each refused import of the text."""
    faults = []
    for number, statement in statements(text):
        if not statement.startswith("import"):
            continue
        match = IMPORT.match(statement)
        if not match or not is_client_module(match.group("uri")):
            continue
        uri, version, qualifier = match.group("uri", "version", "qualifier")
        if version:
            faults.append((number, "versioned import of " + uri, statement))
        if qualifier and is_component_module(uri) and ALLOWED_COMPONENT_QUALIFIERS.get(uri) != qualifier:
            allowed = ALLOWED_COMPONENT_QUALIFIERS.get(uri)
            reason = ("%s is imported as %s only" % (uri, allowed) if allowed
                      else "qualified import of the component module " + uri)
            faults.append((number, reason, statement))
    return faults


def documents(paths):
    for path in paths:
        if os.path.isfile(path):
            yield path
            continue
        for folder, subfolders, files in os.walk(path):
            subfolders.sort()
            for name in sorted(files):
                if name.endswith(".qml"):
                    yield os.path.join(folder, name)


def main(argv):
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    missing = [path for path in argv if not os.path.exists(path)]
    if missing:
        for path in missing:
            print("%s: no such file or folder" % path, file=sys.stderr)
        return 2
    checked = 0
    faults = 0
    for path in documents(argv):
        checked += 1
        with open(path, encoding="utf-8") as source:
            text = source.read()
        for number, reason, statement in check_text(text):
            faults += 1
            print("%s:%d: %s: %s" % (path, number, reason, statement))
    print("%d documents checked, %d refused imports" % (checked, faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
