#!/usr/bin/python3
"""Checks that every literal text key the QML documents translate has a finished text in every
catalogue: I18n.dTr(context, key[, disambiguation[, count]]), qsTranslate(context, key[,
disambiguation[, count]]) and qsTr(key[, disambiguation[, count]]) with the document's name as
context. A call that passes a count needs numerus forms, all of them filled in. Calls whose
context or key is no string literal are not checked.

usage: check_translation_keys.py --catalogue <file.ts>... --sources <folder>...
       check_translation_keys.py --self-test
"""

import argparse
import os
import sys
import unittest
import xml.etree.ElementTree as ElementTree

CALLS = (("I18n.dTr", 0), ("qsTranslate", 0), ("qsTr", None))
SUFFIXES = (".qml", ".js", ".mjs")


class Literal:
    def __init__(self, text):
        self.text = text


def skip_string(source, i):
    """Returns (text, index after the closing quote) of the string starting at i."""
    quote = source[i]
    i += 1
    out = []
    while i < len(source):
        c = source[i]
        if c == "\\" and i + 1 < len(source):
            n = source[i + 1]
            escapes = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", "'": "'", '"': '"', "`": "`"}
            if n == "u" and i + 5 < len(source) + 1:
                try:
                    out.append(chr(int(source[i + 2:i + 6], 16)))
                    i += 6
                    continue
                except ValueError:
                    pass
            out.append(escapes.get(n, n))
            i += 2
            continue
        if c == quote:
            return "".join(out), i + 1
        out.append(c)
        i += 1
    return "".join(out), i


def strip_comments(source):
    """The source with comments replaced by spaces (strings kept)."""
    out = []
    i = 0
    while i < len(source):
        c = source[i]
        if c in "\"'`":
            _, end = skip_string(source, i)
            out.append(source[i:end])
            i = end
        elif source.startswith("//", i):
            end = source.find("\n", i)
            end = len(source) if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = len(source) if end < 0 else end + 2
            out.append("".join(ch if ch == "\n" else " " for ch in source[i:end]))
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def arguments(source, i):
    """The arguments of the call whose "(" is at i: each a Literal, or None for any other
    expression; (arguments, index after ")")."""
    depth = 0
    args = []
    current = []
    i += 1
    while i < len(source):
        c = source[i]
        if c in "\"'`":
            text, end = skip_string(source, i)
            current.append(Literal(text) if c != "`" or "${" not in text else source[i:end])
            i = end
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                args.append(current)
                break
            depth -= 1
        elif c == "," and depth == 0:
            args.append(current)
            current = []
            i += 1
            continue
        if not c.isspace():
            current.append(c)
        i += 1
    result = []
    for parts in args:
        if len(parts) == 1 and isinstance(parts[0], Literal):
            result.append(parts[0])
        elif parts:
            result.append(None)
    return result, i + 1


def calls(path, source):
    """(context, key, disambiguation, counted, line) of every literal translation call."""
    source = strip_comments(source)
    name = os.path.splitext(os.path.basename(path))[0]
    found = []
    for call, _ in CALLS:
        start = 0
        while True:
            i = source.find(call, start)
            if i < 0:
                break
            start = i + len(call)
            before = source[i - 1] if i > 0 else " "
            if before.isalnum() or before in "_$" or (before == "." and call != "I18n.dTr"):
                continue
            j = start
            while j < len(source) and source[j].isspace():
                j += 1
            if j >= len(source) or source[j] != "(":
                continue
            args, _ = arguments(source, j)
            line = source.count("\n", 0, i) + 1
            if call == "qsTr":
                context, rest = Literal(name), args
            else:
                if not args:
                    continue
                context, rest = args[0], args[1:]
            if context is None or not rest or rest[0] is None:
                continue
            disambiguation = rest[1] if len(rest) > 1 else Literal("")
            if disambiguation is None:
                disambiguation = Literal("")
            counted = len(rest) > 2
            found.append((context.text, rest[0].text, disambiguation.text, counted, line))
    return found


def load_catalogue(path):
    """{(context, key, comment): (numerus, [texts], finished)} of a .ts file."""
    entries = {}
    root = ElementTree.parse(path).getroot()
    for context in root.iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            key = (name, message.findtext("source", ""), message.findtext("comment", ""))
            translation = message.find("translation")
            numerus = message.get("numerus") == "yes"
            if translation is None:
                entries[key] = (numerus, [], False)
                continue
            kind = translation.get("type", "")
            forms = translation.findall("numerusform")
            texts = [f.text or "" for f in forms] if numerus else [translation.text or ""]
            finished = kind not in ("unfinished", "vanished", "obsolete") and all(t.strip() for t in texts)
            entries[key] = (numerus, texts, finished and bool(texts))
    return entries


def check(catalogues, folders):
    problems = []
    loaded = {path: load_catalogue(path) for path in catalogues}
    count = 0
    for folder in folders:
        for base, dirs, files in os.walk(folder):
            dirs.sort()
            for file in sorted(files):
                if not file.endswith(SUFFIXES):
                    continue
                path = os.path.join(base, file)
                with open(path, encoding="utf-8") as handle:
                    source = handle.read()
                for context, key, disambiguation, counted, line in calls(path, source):
                    count += 1
                    where = "%s:%d: (%s, %s)" % (path, line, context, key)
                    for catalogue, entries in loaded.items():
                        entry = entries.get((context, key, disambiguation))
                        label = os.path.basename(catalogue)
                        if entry is None:
                            problems.append("%s is missing in %s" % (where, label))
                        elif not entry[2]:
                            problems.append("%s has no finished text in %s" % (where, label))
                        elif counted and not entry[0]:
                            problems.append("%s is passed a count but has no numerus forms in %s" % (where, label))
    return problems, count


class SelfTest(unittest.TestCase):
    def test_calls(self):
        rows = [
            ('I18n.dTr("control", "tr_close")', [("control", "tr_close", "", False)]),
            ("I18n.dTr('control', 'tr_x', '', count)", [("control", "tr_x", "", True)]),
            ('qsTranslate("app", "tr_a") + qsTr("Hello")', [("app", "tr_a", "", False), ("Doc", "Hello", "", False)]),
            ('qsTr("a, (b)", "menu", n)', [("Doc", "a, (b)", "menu", True)]),
            ('I18n.dTr(ctx, "tr_y")', []),
            ('I18n.dTr("c", key)', []),
            ('// I18n.dTr("c", "commented")\n/* qsTr("also") */', []),
            ('foo.qsTr("member")', []),
            ('myqsTr("other")', []),
            ('I18n.dTr("c", "tr_z", undefined, items.length)', [("c", "tr_z", "", True)]),
            ('qsTranslate("c", "say \\"hi\\"")', [("c", 'say "hi"', "", False)]),
        ]
        for source, expected in rows:
            with self.subTest(source=source):
                got = [c[:4] for c in calls("/x/Doc.qml", source)]
                self.assertEqual(sorted(got), sorted(expected))

    def test_catalogue(self):
        import tempfile
        text = """<?xml version="1.0" encoding="utf-8"?><TS version="2.1"><context><name>c</name>
<message><source>done</source><translation>Done</translation></message>
<message><source>open</source><translation type="unfinished">Open</translation></message>
<message><source>empty</source><translation></translation></message>
<message numerus="yes"><source>%n items</source><translation><numerusform>%n item</numerusform><numerusform>%n items</numerusform></translation></message>
<message numerus="yes"><source>%n half</source><translation><numerusform>%n one</numerusform><numerusform></numerusform></translation></message>
</context></TS>"""
        with tempfile.TemporaryDirectory() as folder:
            catalogue = os.path.join(folder, "x.ts")
            with open(catalogue, "w", encoding="utf-8") as handle:
                handle.write(text)
            os.mkdir(os.path.join(folder, "qml"))
            with open(os.path.join(folder, "qml", "Doc.qml"), "w", encoding="utf-8") as handle:
                handle.write('Item { property string a: I18n.dTr("c", "done") + I18n.dTr("c", "open")'
                             ' + I18n.dTr("c", "empty") + I18n.dTr("c", "missing")'
                             ' + I18n.dTr("c", "%n items", "", 2) + I18n.dTr("c", "done", "", 2)'
                             ' + I18n.dTr("c", "%n half", "", 2) }')
            problems, count = check([catalogue], [os.path.join(folder, "qml")])
        self.assertEqual(count, 7)
        joined = "\n".join(problems)
        self.assertEqual(len(problems), 5, joined)
        for key, fault in (("open", "no finished text"), ("empty", "no finished text"), ("missing", "missing"),
                           ("done", "no numerus forms"), ("%n half", "no finished text")):
            self.assertIn("(c, %s) " % key, joined)
            self.assertIn(fault, joined)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--catalogue", action="append", default=[])
    parser.add_argument("--sources", action="append", default=[])
    parser.add_argument("--self-test", action="store_true")
    options = parser.parse_args(argv)
    if options.self_test:
        result = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=2).result
        return 0 if result.wasSuccessful() else 1
    if not options.catalogue or not options.sources:
        parser.error("give at least one --catalogue and one --sources folder")
    for folder in options.sources:
        if not os.path.isdir(folder):
            sys.stderr.write("no such folder: %s\n" % folder)
            return 2
    problems, count = check(options.catalogue, options.sources)
    for problem in problems:
        print(problem)
    print("%d literal translation calls checked, %d problems" % (count, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
