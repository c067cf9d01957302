#!/usr/bin/python3
"""Writes the product's wordmark logo as an SVG of outlines.

    make_logo.py OUTPUT_SVG

The word "korvanta" set in Roboto Bold (fonts-roboto-unhinted), turned into one path through
fontTools' SVG pen, black, centred in a 2040 x 425 picture. The logo needs no font at run time.
"""
import logging
import os
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

FONT = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"
WORD = "korvanta"
WIDTH, HEIGHT = 2040, 425
MARGIN = 0.04  # of the width, on each side
TRACKING = -0.01  # of the em, between letters


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    if not os.path.exists(FONT):
        sys.stderr.write("make_logo: %s is missing: install fonts-roboto-unhinted\n" % FONT)
        return 1
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    font = TTFont(FONT)
    cmap = font.getBestCmap()
    glyph_set = font.getGlyphSet()
    hmtx = font["hmtx"]
    em = font["head"].unitsPerEm
    names = [cmap[ord(c)] for c in WORD]

    # the word's extent in font units: advances along the baseline, ink from the glyph boxes
    glyf = font["glyf"]
    x = 0
    placed = []
    ink_left, ink_right, ink_bottom, ink_top = None, None, None, None
    for name in names:
        glyph = glyf[name]
        if glyph.numberOfContours:
            left, right = x + glyph.xMin, x + glyph.xMax
            ink_left = left if ink_left is None else min(ink_left, left)
            ink_right = right if ink_right is None else max(ink_right, right)
            ink_bottom = glyph.yMin if ink_bottom is None else min(ink_bottom, glyph.yMin)
            ink_top = glyph.yMax if ink_top is None else max(ink_top, glyph.yMax)
        placed.append((name, x))
        x += hmtx[name][0] + TRACKING * em

    ink_width, ink_height = ink_right - ink_left, ink_top - ink_bottom
    scale = min(WIDTH * (1 - 2 * MARGIN) / ink_width, HEIGHT * (1 - 2 * MARGIN) / ink_height)
    offset_x = (WIDTH - ink_width * scale) / 2 - ink_left * scale
    offset_y = (HEIGHT + ink_height * scale) / 2 + ink_bottom * scale

    pen = SVGPathPen(glyph_set, ntos=lambda v: ("%.2f" % v).rstrip("0").rstrip("."))
    for name, advance in placed:
        # font units (y up) to picture units (y down)
        glyph_set[name].draw(TransformPen(pen, (scale, 0, 0, -scale, offset_x + advance * scale, offset_y)))
    svg = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
           '<path fill="#000000" d="%s"/>\n</svg>\n') % (WIDTH, HEIGHT, WIDTH, HEIGHT, pen.getCommands())
    tmp = argv[1] + ".tmp"
    with open(tmp, "w", encoding="utf-8") as out:
        out.write(svg)
    os.replace(tmp, argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
