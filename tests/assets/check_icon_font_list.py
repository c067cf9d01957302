#!/usr/bin/python3
"""Runs the icon font generator on small glyph lists: good ones give a font and a table,
faulty ones stop it with a message naming the fault and leave no output behind.

    check_icon_font_list.py make_icon_font.py GLYPHS_DIR
"""
import os
import subprocess
import sys
import tempfile
import unittest

from fontTools.ttLib import TTFont

ARGS = {}
HEADER = "name\tglyph\talias\tsource\n"


def rows(*lines):
    return HEADER + "".join("\t".join(l) + "\n" for l in lines)


GOOD = rows(("ZoomIn", "ic_zoom_in_24dp", "-", "iconfont:zoom_in"),
            ("Close", "ic_close_24dp", "Clear", "iconfont:close"),
            ("Clear", "ic_clear_24dp", "Clear", "iconfont:close"),
            ("BellOff", "ic_bell_off_24dp", "-", "webfont:bell-off"),
            ("AddAPhoto", "ic_add_a_photo_24dp", "-", "iconfont:add_a_photo"),
            ("16to9", "ic_16to9_24dp", "-", "own:16to9.svg"))


def run(list_text, svg=None):
    with tempfile.TemporaryDirectory() as tmp:
        tsv = os.path.join(tmp, "glyphs.tsv")
        with open(tsv, "w") as f:
            f.write(list_text)
        glyph_dir = ARGS["glyphs"]
        if svg is not None:
            glyph_dir = os.path.join(tmp, "glyphs")
            os.mkdir(glyph_dir)
            with open(os.path.join(glyph_dir, "x.svg"), "w") as f:
                f.write(svg)
        ttf, qml = os.path.join(tmp, "K.ttf"), os.path.join(tmp, "Icons.qml")
        proc = subprocess.run([sys.executable, ARGS["generator"], tsv, glyph_dir, ttf, qml],
                              capture_output=True, text=True)
        result = dict(code=proc.returncode, err=proc.stderr, outputs=[p for p in (ttf, qml) if os.path.exists(p)])
        if proc.returncode == 0:
            font = TTFont(ttf)
            result["cmap"] = font.getBestCmap()
            result["glyphs"] = font.getGlyphOrder()
            with open(qml) as f:
                result["qml"] = f.read()
        return result


class GeneratorTest(unittest.TestCase):
    def test_good_list(self):
        r = run(GOOD)
        self.assertEqual(r["code"], 0, r["err"])
        self.assertEqual(r["glyphs"], [".notdef", "ic_zoom_in_24dp", "ic_clear_24dp", "ic_bell_off_24dp",
                                       "ic_add_a_photo_24dp", "ic_16to9_24dp"])
        self.assertEqual(r["cmap"], {0xF101: "ic_zoom_in_24dp", 0xF102: "ic_clear_24dp", 0xF103: "ic_clear_24dp",
                                     0xF104: "ic_bell_off_24dp", 0xF105: "ic_add_a_photo_24dp",
                                     0xF106: "ic_16to9_24dp"})
        for line in ('iconZoomIn: "\\uF101"', 'iconClear: "\\uF103"', 'icon16to9: "\\uF106"'):
            with self.subTest(line):
                self.assertIn(line, r["qml"])

    def test_faulty_lists_stop_the_build(self):
        zoom, close, clear = GOOD.splitlines(True)[1:4]
        table = [
            ("no source", rows(("ZoomIn", "ic_zoom_in_24dp", "-", "")), None, "no outline source"),
            ("unknown packaged name", rows(("ZoomIn", "ic_zoom_in_24dp", "-", "iconfont:no_such_icon")), None,
             "has no glyph 'no_such_icon'"),
            ("unknown source kind", rows(("ZoomIn", "ic_zoom_in_24dp", "-", "web:zoom_in")), None, "unknown source"),
            ("missing drawing", rows(("ZoomIn", "ic_zoom_in_24dp", "-", "own:absent.svg")), None, "no drawing"),
            ("drawing outside the folder", rows(("ZoomIn", "ic_zoom_in_24dp", "-", "own:../x.svg")), None,
             "no drawing"),
            ("stroked drawing", rows(("ZoomIn", "ic_zoom_in_24dp", "-", "own:x.svg")),
             '<svg viewBox="0 0 24 24"><path stroke="#000" d="M2 2L20 20"/></svg>', "fill-only"),
            ("empty drawing", rows(("ZoomIn", "ic_zoom_in_24dp", "-", "own:x.svg")),
             '<svg viewBox="0 0 24 24"><path d=""/></svg>', "no path"),
            ("glyph name not from the name", rows(("AddAPhoto", "ic_add_aphoto_24dp", "-", "iconfont:add_a_photo")),
             None, "does not follow"),
            ("rows out of order", HEADER + clear + zoom, None, "descending order"),
            ("name given twice", HEADER + zoom + zoom, None, "given twice"),
            ("alias group without its head", HEADER + close, None, "no head row"),
            ("alias sources differ", HEADER + close + clear.replace("iconfont:close", "iconfont:clear"), None,
             "source differs"),
            ("bad header", "name\tglyph\n", None, "bad header"),
            ("no rows", HEADER, None, "no rows"),
        ]
        for what, text, svg, message in table:
            with self.subTest(what):
                r = run(text, svg)
                self.assertEqual(r["code"], 1, r["err"])
                self.assertIn(message, r["err"])
                self.assertEqual(r["outputs"], [])


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        sys.exit(2)
    ARGS.update(generator=sys.argv[1], glyphs=sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
