#!/usr/bin/python3
"""Writes the emoji images of the reactions from the packaged colour emoji font.

    make_emoji.py OUTPUT_DIR

Each image is the largest colour bitmap (CBDT) of its code point, padded to a square on
a transparent ground and scaled to the image's size, as an RGBA PNG.
"""
import io
import logging
import os
import sys

from fontTools.ttLib import TTFont
from PIL import Image

FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"

# file name, code point, size in pixels
IMAGES = [
    ("raised_hand.png", 0x270B, 144),
    ("confetti.png", 0x1F389, 96),
    ("love.png", 0x2764, 96),
    ("joy.png", 0x1F602, 96),
    ("trophy.png", 0x1F3C6, 96),
    ("graduation.png", 0x1F393, 96),
    ("astonished.png", 0x1F632, 96),
    ("like.png", 0x1F44D, 96),
    ("applause.png", 0x1F44F, 96),
]


def bitmap(font, glyph_name):
    """The PNG bytes of the glyph's bitmap in the largest strike that has one."""
    best = None
    for strike, data in zip(font["CBLC"].strikes, font["CBDT"].strikeData):
        if glyph_name in data:
            ppem = strike.bitmapSizeTable.ppemY
            if best is None or ppem > best[0]:
                best = (ppem, data[glyph_name])
    if best is None:
        return None
    glyph = best[1]
    if hasattr(glyph, "decompile") and not hasattr(glyph, "imageData"):
        glyph.decompile()
    return glyph.imageData


def square(image, size):
    image = image.convert("RGBA")
    side = max(image.size)
    canvas = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    canvas.paste(image, ((side - image.width) // 2, (side - image.height) // 2))
    return canvas.resize((size, size), Image.LANCZOS)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out = argv[1]
    if not os.path.exists(FONT):
        sys.stderr.write("make_emoji: %s is missing: install fonts-noto-color-emoji\n" % FONT)
        return 1
    # the packaged font's post table draws a harmless complaint from fontTools
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    font = TTFont(FONT)
    cmap = font.getBestCmap()
    os.makedirs(out, exist_ok=True)
    for name, cp, size in IMAGES:
        glyph = cmap.get(cp)
        data = bitmap(font, glyph) if glyph else None
        if not data:
            sys.stderr.write("make_emoji: no colour bitmap for U+%04X (%s)\n" % (cp, name))
            return 1
        image = square(Image.open(io.BytesIO(data)), size)
        tmp = os.path.join(out, name + ".tmp")
        image.save(tmp, "PNG")
        os.replace(tmp, os.path.join(out, name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
