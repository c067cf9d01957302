#!/usr/bin/python3
"""Writes the particle images of the reaction and confetti effects.

    make_particles.py ICON_FONT OUTPUT_DIR

particle_confetti.png: a white rounded rectangle on transparent ground (the effect tints it);
noise_confetti.png: a grey turbulence map from seeded value noise; particle_circle_blurred.png:
a white disc fading out to its rim; particle_korvanta.png and particle_vexodev.png: the icon
font's glyphs ic_korvanta_icon_24dp and ic_code_24dp in white. Fixed seeds: every build
writes the same images.
"""
import logging
import os
import random
import sys

from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont, ImageMath

NOISE_SEED = 20240611


def save(image, path):
    tmp = path + ".tmp"
    image.save(tmp, "PNG", optimize=True)
    os.replace(tmp, path)


def confetti():
    scale = 4
    size = 260 * scale
    big = Image.new("L", (size, size), 0)
    ImageDraw.Draw(big).rounded_rectangle((30 * scale, 70 * scale, 230 * scale, 190 * scale),
                                          radius=24 * scale, fill=255)
    alpha = big.resize((260, 260), Image.LANCZOS)
    image = Image.new("RGBA", (260, 260), (255, 255, 255, 0))
    image.putalpha(alpha)
    return image


def noise():
    rng = random.Random(NOISE_SEED)
    size = 500
    result = None
    weight = 1.0
    for cells in (5, 10, 20, 40, 80):
        grid = Image.new("F", (cells + 1, cells + 1))
        grid.putdata([rng.random() for _ in range((cells + 1) * (cells + 1))])
        layer = grid.resize((size, size), Image.BICUBIC)
        result = layer if result is None else ImageMath.eval("a + b * w", a=result, b=layer, w=weight)
        weight *= 0.5
    low, high = result.getextrema()
    span = (high - low) or 1.0
    return result.point(lambda v: (v - low) * 255.0 / span).convert("L")


def soft_circle():
    size = 1024
    gradient = Image.radial_gradient("L").resize((size, size), Image.BICUBIC)
    # distance 0 at the centre, 128 at the rim (the gradient's radius), 255 beyond
    alpha = gradient.point(lambda d: 0 if d >= 128 else int(255 * (1 - d / 128.0) ** 1.2))
    image = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    image.putalpha(alpha)
    return image


def glyph_image(font_path, code_point, size=128):
    font = ImageFont.truetype(font_path, int(size * 0.9))
    image = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    draw = ImageDraw.Draw(image)
    text = chr(code_point)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    x = (size - (right - left)) / 2 - left
    y = (size - (bottom - top)) / 2 - top
    draw.text((x, y), text, font=font, fill=(255, 255, 255, 255))
    if image.getbbox() is None:
        raise ValueError("the glyph U+%04X has no ink" % code_point)
    return image


def code_points(font_path):
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    font = TTFont(font_path)
    found = {}
    for cp, name in sorted(font.getBestCmap().items()):
        found.setdefault(name, cp)
    return found


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    font_path, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    glyphs = code_points(font_path)
    try:
        marks = {name: glyph_image(font_path, glyphs[glyph])
                 for name, glyph in (("particle_korvanta.png", "ic_korvanta_icon_24dp"),
                                     ("particle_vexodev.png", "ic_code_24dp"))}
    except (KeyError, ValueError) as error:
        sys.stderr.write("make_particles: %s: glyph %s\n" % (font_path, error))
        return 1
    save(confetti(), os.path.join(out, "particle_confetti.png"))
    save(noise(), os.path.join(out, "noise_confetti.png"))
    save(soft_circle(), os.path.join(out, "particle_circle_blurred.png"))
    for name, image in marks.items():
        save(image, os.path.join(out, name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
