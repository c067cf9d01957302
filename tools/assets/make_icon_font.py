#!/usr/bin/python3
"""Builds the icon font KorvantaIcons.ttf and the Icons.qml table from glyphs.tsv.

    make_icon_font.py GLYPHS_TSV GLYPHS_DIR OUT_TTF OUT_QML

Every row of the list is one icon name; its code point is U+F101 plus its row index.
The rows of one alias group share one glyph, named after the group's first name.
Outlines come from the packaged iconfont and webfont fonts (found through their
code-point lists) or from the fill-only SVG drawings in GLYPHS_DIR (24-unit grid),
and are scaled to 300 units per em. Any fault in the list stops the build with a
message naming the row.
"""
import logging
import os
import re
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.svgLib.path import parse_path
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_classes

# the packaged fonts' post tables draw a harmless complaint from fontTools
logging.getLogger("fontTools").setLevel(logging.ERROR)

UPEM = 300
FIRST_CODE_POINT = 0xF101
FAMILY = "KorvantaIcons"
EMPTY_GLYPH = ".notdef"
# 2026-01-01 00:00 UTC in seconds since 1904-01-01, the font format's epoch
FIXED_TIMESTAMP = 3850070400

PACKAGES = {
    "iconfont": dict(
        font="/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf",
        codes="/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss",
        yoff=0, package="fonts-material-design-icons-iconfont",
        notice="Glyphs from the Material icons font: Copyright 2014-2020 Material Design Authors, "
               "Apache License 2.0."),
    "webfont": dict(
        font="/usr/share/fonts-materialdesignicons-webfont/fonts/materialdesignicons-webfont.ttf",
        codes="/usr/share/fonts-materialdesignicons-webfont/scss/_variables.scss",
        yoff=-64, package="fonts-materialdesignicons-webfont",
        notice="Glyphs from the Material Design Icons webfont: Copyright (c) 2014 Austin Andrews, "
               "(c) 2014 Google; SIL Open Font License 1.1, icons CC-BY."),
}
GLYPH_NAME = re.compile(r"^ic_[a-z0-9]+(_[a-z0-9]+)*_24dp$")
ICON_NAME = re.compile(r"^[A-Z0-9][A-Za-z0-9]*$")


class ListError(Exception):
    pass


def snake(name):
    """Upper camel case to snake case: a break before a capital that follows a lower-case
    letter or a digit, and before a capital followed by a lower-case letter."""
    out = []
    for i, c in enumerate(name):
        if i and c.isupper() and (name[i - 1].islower() or name[i - 1].isdigit()
                                  or (i + 1 < len(name) and name[i + 1].islower())):
            out.append("_")
        out.append(c)
    return "".join(out).lower()


def read_list(path):
    """The rows of the glyph list as dicts, checked for form, order and agreement."""
    rows = []
    header = None
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t")
            if header is None:
                header = cols
                if header != ["name", "glyph", "alias", "source"]:
                    raise ListError("%s:%d: bad header %r" % (path, lineno, line))
                continue
            if len(cols) != 4:
                raise ListError("%s:%d: %d columns, 4 expected" % (path, lineno, len(cols)))
            name, glyph, alias, source = cols
            where = "%s:%d (%s)" % (path, lineno, name)
            if not ICON_NAME.match(name):
                raise ListError("%s: bad icon name" % where)
            if glyph != "ic_%s_24dp" % snake(name) or not GLYPH_NAME.match(glyph):
                raise ListError("%s: glyph name %r does not follow from the name" % (where, glyph))
            if not source:
                raise ListError("%s: no outline source" % where)
            rows.append(dict(name=name, glyph=glyph, alias=None if alias == "-" else alias,
                             source=source, where=where))
    if not rows:
        raise ListError("%s: no rows" % path)
    seen = {}
    for r in rows:
        if r["name"] in seen or r["glyph"] in seen.values():
            raise ListError("%s: name or glyph name given twice" % r["where"])
        seen[r["name"]] = r["glyph"]
    for a, b in zip(rows, rows[1:]):
        if a["glyph"].encode() <= b["glyph"].encode():
            raise ListError("%s: rows are not in descending order of glyph names" % b["where"])
    by_name = {r["name"]: r for r in rows}
    for r in rows:
        if r["alias"] is None:
            continue
        head = by_name.get(r["alias"])
        if head is None or head["alias"] != r["alias"]:
            raise ListError("%s: alias group %r has no head row" % (r["where"], r["alias"]))
        if head["source"] != r["source"]:
            raise ListError("%s: source differs from its alias group's" % r["where"])
    groups = {}
    for r in rows:
        if r["alias"] is not None:
            groups.setdefault(r["alias"], []).append(r)
    for head, members in groups.items():
        if len(members) < 2:
            raise ListError("%s: alias group %r has one name" % (members[0]["where"], head))
    return rows


class Outlines:
    """Draws a source's outline into a pen, in the new font's units."""

    def __init__(self, glyph_dir):
        self.glyph_dir = glyph_dir
        self.fonts = {}

    def _package(self, kind):
        if kind not in self.fonts:
            p = PACKAGES[kind]
            for f in (p["font"], p["codes"]):
                if not os.path.exists(f):
                    raise ListError("%s is missing: install %s" % (f, p["package"]))
            font = TTFont(p["font"])
            codes = {m.group(1): int(m.group(2), 16) for m in
                     re.finditer(r'"([^"]+)":\s*([0-9a-fA-F]+)', open(p["codes"]).read())}
            self.fonts[kind] = (font.getGlyphSet(), font.getBestCmap(), codes,
                                font["head"].unitsPerEm, p["yoff"])
        return self.fonts[kind]

    def draw(self, source, pen, where):
        kind, _, ref = source.partition(":")
        if kind in PACKAGES:
            glyphs, cmap, codes, upem, yoff = self._package(kind)
            cp = codes.get(ref)
            if cp is None or cp not in cmap:
                raise ListError("%s: %s has no glyph %r" % (where, PACKAGES[kind]["package"], ref))
            s = UPEM / upem
            glyphs[cmap[cp]].draw(TransformPen(pen, (s, 0, 0, s, 0, -yoff * s)))
        elif kind == "own":
            path = os.path.join(self.glyph_dir, ref)
            if os.path.basename(ref) != ref or not os.path.isfile(path):
                raise ListError("%s: no drawing %s" % (where, path))
            text = open(path, encoding="utf-8").read()
            if 'viewBox="0 0 24 24"' not in text or re.search(r"\b(stroke|transform)\b", text):
                raise ListError("%s: %s is not a fill-only drawing on the 24-unit grid" % (where, ref))
            paths = re.findall(r'<path[^>]*\sd="([^"]+)"', text)
            if not paths:
                raise ListError("%s: %s has no path" % (where, ref))
            s = UPEM / 24
            tpen = TransformPen(Cu2QuPen(pen, 0.5, reverse_direction=False), (s, 0, 0, -s, 0, UPEM))
            for d in paths:
                parse_path(d, tpen)
        else:
            raise ListError("%s: unknown source %r" % (where, source))


def build_glyph(outlines, source, where):
    pen = TTGlyphPen(None)
    outlines.draw(source, pen, where)
    glyph = pen.glyph()
    glyph.coordinates.toInt()
    if glyph.numberOfContours == 0:
        raise ListError("%s: the outline of %s is empty" % (where, source))
    return glyph


def notice_text():
    return " ".join(p["notice"] for p in PACKAGES.values()) + \
        " Own drawings: Copyright the Korvanta authors."


def build_font(rows, glyph_dir, out_ttf):
    outlines = Outlines(glyph_dir)
    order = [EMPTY_GLYPH]
    glyphs = {EMPTY_GLYPH: TTGlyphPen(None).glyph()}
    cmap = {}
    group_glyph = {}
    for n, r in enumerate(rows):
        key = r["alias"] or r["name"]
        if key not in group_glyph:
            head = r if r["alias"] is None else next(x for x in rows if x["name"] == r["alias"])
            group_glyph[key] = head["glyph"]
            glyphs[head["glyph"]] = build_glyph(outlines, r["source"], r["where"])
            order.append(head["glyph"])
        cmap[FIRST_CODE_POINT + n] = group_glyph[key]

    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({})
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    metrics = {}
    for g in order:
        glyf[g].recalcBounds(glyf)
        metrics[g] = (UPEM, getattr(glyf[g], "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=UPEM, descent=0)
    notice = notice_text()
    fb.setupNameTable({
        "copyright": notice,
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": FAMILY + "-Regular-1.0",
        "fullName": FAMILY,
        "version": "Version 1.0",
        "psName": FAMILY,
        "licenseDescription": "This Font Software is licensed under the SIL Open Font License, "
                              "Version 1.1. " + notice,
        "licenseInfoURL": "https://openfontlicense.org",
    })
    fb.setupOS2(sTypoAscender=UPEM, sTypoDescender=0, sTypoLineGap=0, usWinAscent=UPEM,
                usWinDescent=0, usWeightClass=400, achVendID="KRVT",
                usFirstCharIndex=min(cmap), usLastCharIndex=max(cmap))
    fb.setupPost(keepGlyphNames=True)
    fb.setupMaxp()
    head = fb.font["head"]
    head.fontRevision = 1.0
    # a fixed date, so that the same list always gives the same file
    head.created = head.modified = FIXED_TIMESTAMP
    fb.font.recalcTimestamp = False

    table = newTable("cmap")
    table.tableVersion = 0
    table.tables = []
    for fmt, pid, eid in ((4, 0, 3), (4, 3, 1), (12, 3, 10)):
        sub = cmap_classes[fmt](fmt)
        sub.platformID, sub.platEncID, sub.language = pid, eid, 0
        if fmt == 12:
            sub.reserved, sub.length, sub.nGroups = 0, 0, 0
        sub.cmap = dict(cmap)
        table.tables.append(sub)
    fb.font["cmap"] = table
    fb.save(out_ttf)
    return cmap


def qml_escape(cp):
    return "\\u%04X" % cp


def write_qml(rows, out_qml):
    lines = ["// generated by tools/assets/make_icon_font.py from glyphs.tsv, do not edit",
             "pragma Singleton",
             "import QtQml",
             "",
             "QtObject {"]
    for n, r in enumerate(rows):
        lines.append('    readonly property string icon%s: "%s"' % (r["name"], qml_escape(FIRST_CODE_POINT + n)))
    lines.append("}")
    tmp = out_qml + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, out_qml)


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    tsv, glyph_dir, out_ttf, out_qml = argv[1:]
    try:
        rows = read_list(tsv)
        build_font(rows, glyph_dir, out_ttf)
        write_qml(rows, out_qml)
    except ListError as e:
        sys.stderr.write("make_icon_font: %s\n" % e)
        for f in (out_ttf, out_qml):
            if os.path.exists(f):
                os.remove(f)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
