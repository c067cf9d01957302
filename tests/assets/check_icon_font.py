#!/usr/bin/python3
"""Checks the built icon font and its Icons table against the glyph list.

    check_icon_font.py GLYPHS_TSV KorvantaIcons.ttf Icons.qml
"""
import logging
import os
import re
import sys
import unittest

from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont

# the packaged fonts' post tables draw a harmless complaint from fontTools
logging.getLogger("fontTools").setLevel(logging.ERROR)

FIRST, LAST = 0xF101, 0xF9E6
NAMES = 2278
GLYPHS = 2179
ALIAS_GROUPS = 80
EMPTY = ".notdef"

# Words of third-party brands and products that no icon or glyph name may hold: as whole
# snake-case parts, and as parts of longer words.
BRAND_PARTS = {"adb", "ios", "mac", "pix", "nest", "windows", "chrome", "drive"}
BRAND_WORDS = ("facebook", "fitbit", "whatsapp", "pokemon", "youtube", "gmail", "chromebook",
               "materialicons", "iphone", "ipad", "android", "airplay", "huawei")
# Names of this kind that are not brands: the vehicle and file drives.
BRAND_EXCEPTIONS = {"ic_drive_eta_24dp", "ic_drive_file_move_24dp", "ic_drive_file_move_rtl_24dp",
                    "ic_drive_file_rename_outline_24dp", "ic_drive_folder_upload_24dp",
                    "ic_bluetooth_drive_24dp", "ic_insert_drive_file_24dp"}

ARGS = {}


def read_list(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for line in lines:
        if line.startswith("#") or not line.strip():
            continue
        cols = line.rstrip("\n").split("\t")
        if cols[0] == "name":
            continue
        rows.append(dict(name=cols[0], glyph=cols[1], alias=None if cols[2] == "-" else cols[2]))
    return rows


def name_of(font, name_id):
    rec = font["name"].getName(name_id, 3, 1, 0x409)
    return rec.toUnicode() if rec else None


def names_a_brand(glyph):
    if glyph in BRAND_EXCEPTIONS:
        return False
    parts = glyph[3:-5].split("_")
    return any(p in BRAND_PARTS for p in parts) or any(w in glyph for w in BRAND_WORDS)


class IconFontTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rows = read_list(ARGS["list"])
        cls.font = TTFont(ARGS["font"])
        with open(ARGS["qml"], encoding="utf-8") as f:
            cls.qml = f.read()
        cls.cmaps = {t.format: t for t in cls.font["cmap"].tables if t.platformID == 3}

    def test_metadata(self):
        f = self.font
        for what, got, want in [
            ("family", name_of(f, 1), "KorvantaIcons"),
            ("style", name_of(f, 2), "Regular"),
            ("full name", name_of(f, 4), "KorvantaIcons"),
            ("version", name_of(f, 5), "Version 1.0"),
            ("units per em", f["head"].unitsPerEm, 300),
            ("glyph count", len(f.getGlyphOrder()), GLYPHS),
            ("maxp glyph count", f["maxp"].numGlyphs, GLYPHS),
            ("name count of the list", len(self.rows), NAMES),
        ]:
            with self.subTest(what):
                self.assertEqual(got, want)
        with self.subTest("licence"):
            self.assertIn("SIL Open Font License, Version 1.1", name_of(f, 13))
        for notice in ("Material Design Authors", "Apache License 2.0", "Austin Andrews", "CC-BY"):
            with self.subTest("notice", notice=notice):
                self.assertIn(notice, name_of(f, 0))

    def test_both_cmaps_cover_exactly_the_range(self):
        want = set(range(FIRST, LAST + 1))
        for fmt in (4, 12):
            with self.subTest(format=fmt):
                self.assertIn(fmt, self.cmaps)
                self.assertEqual(set(self.cmaps[fmt].cmap), want)
        self.assertEqual(self.cmaps[4].cmap, self.cmaps[12].cmap)

    def test_glyph_names(self):
        pattern = re.compile(r"^ic_[a-z0-9]+(_[a-z0-9]+)*_24dp$")
        bad = [g for g in self.font.getGlyphOrder() if g != EMPTY and not pattern.match(g)]
        self.assertEqual(bad, [])
        self.assertEqual(self.font.getGlyphOrder()[0], EMPTY)

    def test_alias_groups_share_one_glyph_and_nothing_else_does(self):
        cmap = self.cmaps[12].cmap
        by_glyph = {}
        for n, row in enumerate(self.rows):
            by_glyph.setdefault(cmap[FIRST + n], []).append(row)
        groups = {}
        for row in self.rows:
            if row["alias"]:
                groups.setdefault(row["alias"], set()).add(row["name"])
        shared = {frozenset(r["name"] for r in rows) for rows in by_glyph.values() if len(rows) > 1}
        self.assertEqual(shared, {frozenset(g) for g in groups.values()})
        self.assertEqual(len(groups), ALIAS_GROUPS)
        self.assertEqual(sum(len(g) - 1 for g in groups.values()), NAMES + 1 - GLYPHS)
        for head, members in [("Clear", {"Clear", "Close"}),
                              ("ThumbUp", {"ThumbUp", "ThumbUpAlt", "ThumbUpOffAlt"}),
                              ("NoiseSuppression", {"NoiseSuppression", "NoiseSupression"}),
                              ("Battery20", {"Battery20", "Battery30", "Battery50", "Battery60", "Battery80",
                                             "Battery90"})]:
            with self.subTest(head):
                self.assertEqual(groups.get(head), members)

    def test_empty_glyph_is_empty_and_unmapped(self):
        glyf = self.font["glyf"]
        self.assertEqual(glyf[EMPTY].numberOfContours, 0)
        for fmt, table in self.cmaps.items():
            with self.subTest(format=fmt):
                self.assertNotIn(EMPTY, table.cmap.values())

    def test_every_other_glyph_has_ink(self):
        # Rendered, as the application draws them: some outlines hold contours of both
        # directions, so their signed area says nothing about their ink.
        font = ImageFont.truetype(ARGS["font"], 48)
        first_code_point = {}
        for cp, glyph in sorted(self.cmaps[12].cmap.items()):
            first_code_point.setdefault(glyph, cp)
        inkless = []
        for glyph in self.font.getGlyphOrder():
            if glyph == EMPTY:
                continue
            cp = first_code_point.get(glyph)
            image = Image.new("L", (64, 64), 0)
            if cp is not None:
                ImageDraw.Draw(image).text((8, 8), chr(cp), font=font, fill=255)
            if cp is None or sum(1 for v in image.getdata() if v > 127) < 10:
                inkless.append(glyph)
        self.assertEqual(inkless, [])

    def test_icons_table_agrees_with_the_cmap(self):
        props = re.findall(r'readonly property string (icon\w+): "\\u([0-9A-F]{4})"', self.qml)
        self.assertEqual(len(props), NAMES)
        cmap = self.cmaps[12].cmap
        heads = {r["name"]: r["glyph"] for r in self.rows}
        mismatches = []
        for n, ((prop, hexcp), row) in enumerate(zip(props, self.rows)):
            cp = int(hexcp, 16)
            want_glyph = heads[row["alias"]] if row["alias"] else row["glyph"]
            if prop != "icon" + row["name"] or cp != FIRST + n or cmap.get(cp) != want_glyph:
                mismatches.append((n, prop, hex(cp), cmap.get(cp), want_glyph))
        self.assertEqual(mismatches, [])
        for prop, hexcp in [("iconZoomOutMap", "F101"), ("icon10k", "F9E6")]:
            with self.subTest(prop):
                self.assertIn('property string %s: "\\u%s"' % (prop, hexcp), self.qml)

    def test_every_name_round_trips_through_its_platform_id(self):
        # the id the platform sends is the glyph name without "_24dp"; the client turns it back
        # into the property name part by part, first character upper-cased
        def property_of(icon_id):
            rest = icon_id[3:] if icon_id.startswith("ic_") else icon_id
            return "icon" + "".join(p[:1].upper() + p[1:] for p in rest.split("_"))
        bad = [(r["glyph"], r["name"]) for r in self.rows
               if property_of(r["glyph"][:-len("_24dp")]) != "icon" + r["name"]]
        self.assertEqual(bad, [])
        for icon_id, prop in [("ic_add_a_photo", "iconAddAPhoto"), ("ic_3d_rotation", "icon3dRotation"),
                              ("ic_battery0_bar", "iconBattery0Bar"), ("close", "iconClose")]:
            with self.subTest(icon_id):
                self.assertEqual(property_of(icon_id), prop)
                self.assertIn("property string %s:" % prop, self.qml)

    def test_no_name_names_a_brand(self):
        self.assertTrue(names_a_brand("ic_phone_android_24dp"))
        self.assertTrue(names_a_brand("ic_laptop_mac_24dp"))
        self.assertFalse(names_a_brand("ic_macro_off_24dp"))
        names = [r["glyph"] for r in self.rows] + self.font.getGlyphOrder()
        self.assertEqual(sorted({g for g in names if g != EMPTY and names_a_brand(g)}), [])


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__)
        sys.exit(2)
    ARGS.update(list=sys.argv[1], font=sys.argv[2], qml=sys.argv[3])
    unittest.main(argv=sys.argv[:1], verbosity=2)
