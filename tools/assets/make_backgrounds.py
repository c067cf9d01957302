#!/usr/bin/python3
"""Writes the virtual backgrounds of one family as JPEG files.

    make_backgrounds.py FAMILY OUTPUT_DIR

Families: default (ten drawn rooms, 960 x 540), study (nine drawn study rooms with book
shelves, 960 x 540), color (nine flat and gradient tones, 192 x 108) and blur (the medium and
strong blur tiles, 64 x 36, blurred reductions of the default family's 1001.jpg). Every picture
comes from a fixed seed, so every build writes the same pictures.
"""
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

ROOM_SIZE = (960, 540)
COLOR_SIZE = (192, 108)
BLUR_SIZE = (64, 36)

DEFAULT_NAMES = ["%d.jpg" % n for n in range(1001, 1010)] + ["2001.jpg"]
STUDY_NAMES = ["%d.jpg" % n for n in range(1001, 1007)] + ["%d.jpg" % n for n in range(2001, 2004)]

# wall, floor, accent (sofa, desk), wood
PALETTES = [
    ((226, 221, 211), (160, 128, 96), (88, 112, 132), (120, 86, 58)),
    ((205, 214, 218), (128, 120, 112), (170, 96, 78), (98, 74, 54)),
    ((236, 230, 222), (182, 160, 134), (74, 98, 84), (140, 104, 72)),
    ((214, 206, 228), (112, 102, 98), (210, 168, 92), (82, 64, 52)),
    ((198, 210, 196), (150, 132, 108), (96, 84, 124), (126, 92, 62)),
    ((240, 236, 228), (96, 88, 84), (62, 84, 120), (108, 80, 60)),
    ((222, 200, 184), (138, 110, 86), (70, 120, 124), (92, 66, 46)),
    ((190, 198, 210), (170, 152, 130), (150, 70, 70), (132, 98, 70)),
    ((230, 224, 200), (120, 100, 80), (84, 104, 70), (110, 82, 56)),
    ((210, 220, 230), (156, 146, 136), (200, 130, 90), (100, 76, 58)),
]


def vary(colour, rng, amount=10):
    return tuple(max(0, min(255, c + rng.randint(-amount, amount))) for c in colour)


def shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour)


def vertical_gradient(size, top, bottom):
    width, height = size
    column = Image.new("RGB", (1, height))
    for y in range(height):
        t = y / max(1, height - 1)
        column.putpixel((0, y), tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    return column.resize(size)


def window(draw, rng, box):
    x0, y0, x1, y1 = box
    draw.rectangle(box, fill=(250, 250, 248))
    inner = (x0 + 10, y0 + 10, x1 - 10, y1 - 10)
    sky_top, sky_bottom = vary((150, 190, 226), rng, 16), vary((214, 230, 240), rng, 8)
    for y in range(inner[1], inner[3]):
        t = (y - inner[1]) / max(1, inner[3] - inner[1])
        draw.line((inner[0], y, inner[2], y),
                  fill=tuple(int(a + (b - a) * t) for a, b in zip(sky_top, sky_bottom)))
    # far hills and trees
    hill = vary((120, 150, 112), rng, 14)
    points = [(inner[0], inner[3])]
    for i in range(9):
        x = inner[0] + (inner[2] - inner[0]) * i / 8
        points.append((x, inner[3] - rng.randint(20, 60)))
    points.append((inner[2], inner[3]))
    draw.polygon(points, fill=hill)
    midx, midy = (inner[0] + inner[2]) // 2, (inner[1] + inner[3]) // 2
    draw.rectangle((midx - 4, inner[1], midx + 4, inner[3]), fill=(250, 250, 248))
    draw.rectangle((inner[0], midy - 4, inner[2], midy + 4), fill=(250, 250, 248))


def plant(draw, rng, x, floor_y, scale=1.0):
    pot = vary((180, 110, 80), rng, 20)
    w, h = int(46 * scale), int(56 * scale)
    draw.polygon([(x - w // 2, floor_y - h), (x + w // 2, floor_y - h),
                  (x + w // 3, floor_y), (x - w // 3, floor_y)], fill=pot)
    leaf = vary((70, 122, 72), rng, 18)
    for _ in range(9):
        lx = x + rng.randint(-int(50 * scale), int(50 * scale))
        ly = floor_y - h - rng.randint(int(20 * scale), int(140 * scale))
        r = int(rng.randint(16, 30) * scale)
        draw.ellipse((lx - r, ly - r // 2, lx + r, ly + r // 2), fill=shade(leaf, rng.uniform(0.8, 1.15)))
        draw.line((x, floor_y - h, lx, ly), fill=shade(leaf, 0.7), width=3)


def lamp(draw, rng, x, floor_y):
    metal = vary((60, 60, 64), rng, 10)
    draw.rectangle((x - 3, floor_y - 300, x + 3, floor_y), fill=metal)
    draw.ellipse((x - 30, floor_y - 10, x + 30, floor_y + 4), fill=metal)
    shade_colour = vary((244, 232, 204), rng, 8)
    draw.polygon([(x - 40, floor_y - 300), (x + 40, floor_y - 300),
                  (x + 28, floor_y - 360), (x - 28, floor_y - 360)], fill=shade_colour)


def picture(draw, rng, box):
    draw.rectangle(box, fill=vary((60, 52, 46), rng, 10))
    x0, y0, x1, y1 = box
    inner = (x0 + 8, y0 + 8, x1 - 8, y1 - 8)
    draw.rectangle(inner, fill=vary((236, 232, 220), rng, 8))
    for _ in range(3):
        colour = vary((rng.randint(60, 220), rng.randint(60, 200), rng.randint(60, 220)), rng, 0)
        cx = rng.randint(inner[0] + 10, inner[2] - 10)
        cy = rng.randint(inner[1] + 10, inner[3] - 10)
        r = rng.randint(8, max(9, (inner[2] - inner[0]) // 4))
        draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=colour)


def sofa(draw, rng, x0, floor_y, colour):
    width = rng.randint(300, 380)
    draw.rounded_rectangle((x0, floor_y - 170, x0 + width, floor_y - 70), 18, fill=shade(colour, 0.9))
    draw.rounded_rectangle((x0 - 20, floor_y - 110, x0 + width + 20, floor_y - 20), 16, fill=colour)
    draw.rounded_rectangle((x0 - 34, floor_y - 130, x0 + 12, floor_y - 20), 14, fill=shade(colour, 0.85))
    draw.rounded_rectangle((x0 + width - 12, floor_y - 130, x0 + width + 34, floor_y - 20), 14,
                           fill=shade(colour, 0.85))
    for leg in (x0, x0 + width - 8):
        draw.rectangle((leg, floor_y - 20, leg + 8, floor_y), fill=(50, 44, 40))


def shelf_with_books(draw, rng, box, wood):
    x0, y0, x1, y1 = box
    draw.rectangle(box, fill=shade(wood, 0.8))
    rows = 4
    row_h = (y1 - y0 - 12) // rows
    for r in range(rows):
        top = y0 + 6 + r * row_h
        draw.rectangle((x0 + 6, top, x1 - 6, top + row_h - 8), fill=shade(wood, 0.55))
        x = x0 + 10
        while x < x1 - 24:
            w = rng.randint(10, 22)
            h = rng.randint(int(row_h * 0.55), row_h - 12)
            colour = (rng.randint(50, 200), rng.randint(40, 170), rng.randint(40, 160))
            if rng.random() < 0.12:
                x += rng.randint(10, 30)
                continue
            draw.rectangle((x, top + row_h - 8 - h, min(x + w, x1 - 10), top + row_h - 8), fill=colour)
            x += w + rng.randint(1, 3)
        draw.rectangle((x0 + 4, top + row_h - 8, x1 - 4, top + row_h - 2), fill=wood)


def desk(draw, rng, floor_y, wood):
    x0 = rng.randint(80, 200)
    x1 = x0 + rng.randint(360, 460)
    top = floor_y - 150
    draw.rectangle((x0, top, x1, top + 16), fill=wood)
    draw.rectangle((x0 + 10, top + 16, x0 + 24, floor_y), fill=shade(wood, 0.75))
    draw.rectangle((x1 - 24, top + 16, x1 - 10, floor_y), fill=shade(wood, 0.75))
    draw.rectangle((x1 - 150, top + 16, x1 - 24, top + 100), fill=shade(wood, 0.85))
    # a lamp and a stack of books on the desk
    draw.rectangle((x0 + 40, top - 12, x0 + 120, top), fill=(150, 60, 60))
    draw.rectangle((x0 + 46, top - 24, x0 + 112, top - 12), fill=(60, 90, 140))
    draw.line((x1 - 70, top, x1 - 90, top - 90), fill=(40, 40, 44), width=5)
    draw.polygon([(x1 - 110, top - 90), (x1 - 60, top - 100), (x1 - 80, top - 130)], fill=(230, 200, 120))


def room(seed, study):
    rng = random.Random(seed)
    wall, floor, accent, wood = (vary(c, rng, 8) for c in PALETTES[seed % len(PALETTES)])
    width, height = ROOM_SIZE
    floor_y = rng.randint(400, 440)
    image = vertical_gradient(ROOM_SIZE, shade(wall, 1.04), shade(wall, 0.9))
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, floor_y, width, height), fill=floor)
    for x in range(-200, width, rng.randint(70, 110)):
        draw.line((x, height, x + 120, floor_y), fill=shade(floor, 0.9), width=2)
    draw.rectangle((0, floor_y - 10, width, floor_y), fill=shade(wall, 0.8))
    if study:
        shelf_x = rng.choice([40, 560, 620])
        shelf_with_books(draw, rng, (shelf_x, rng.randint(60, 110), shelf_x + rng.randint(280, 340), floor_y),
                         wood)
        if shelf_x > 300:
            window(draw, rng, (90, 80, 90 + rng.randint(220, 300), 80 + rng.randint(170, 220)))
            desk(draw, rng, floor_y, wood)
        else:
            window(draw, rng, (500, 80, 500 + rng.randint(220, 320), 80 + rng.randint(170, 220)))
            plant(draw, rng, rng.randint(420, 880), floor_y, rng.uniform(0.8, 1.2))
    else:
        wx = rng.randint(60, 560)
        window(draw, rng, (wx, 70, wx + rng.randint(220, 320), 70 + rng.randint(180, 240)))
        px = 700 if wx < 400 else 100
        picture(draw, rng, (px, 110, px + rng.randint(120, 180), 110 + rng.randint(90, 140)))
        sofa(draw, rng, rng.randint(200, 420), floor_y + 40, accent)
        plant(draw, rng, rng.choice([70, 880]), floor_y + 20, rng.uniform(0.9, 1.3))
        if rng.random() < 0.6:
            lamp(draw, rng, 160 if px > 400 else 800, floor_y + 30)
    # a soft camera-like look
    return image.filter(ImageFilter.GaussianBlur(1.2))


def colour_tile(name):
    kind, number = name[0], int(name[1])
    tones = {
        "a": [(64, 92, 120), (186, 160, 132), (92, 116, 96)],
        "g": [((36, 52, 92), (120, 160, 210)), ((110, 60, 90), (236, 170, 130)), ((30, 90, 86), (170, 220, 190))],
        "z": [((70, 70, 76), (200, 200, 206)), ((120, 90, 150), (80, 170, 200)), ((200, 120, 60), (90, 50, 110))],
    }[kind][number - 1]
    if kind == "a":
        return Image.new("RGB", COLOR_SIZE, tones)
    if kind == "g":
        return vertical_gradient(COLOR_SIZE, tones[0], tones[1])
    # diagonal gradient
    small = Image.new("RGB", (2, 2))
    small.putpixel((0, 0), tones[0])
    small.putpixel((1, 1), tones[1])
    mid = tuple((a + b) // 2 for a, b in zip(*tones))
    small.putpixel((1, 0), mid)
    small.putpixel((0, 1), mid)
    return small.resize(COLOR_SIZE, Image.BILINEAR)


def save(image, path):
    tmp = path + ".tmp"
    image.save(tmp, "JPEG", quality=88, optimize=True)
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    family, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    if family == "default":
        for index, name in enumerate(DEFAULT_NAMES):
            save(room(index, study=False), os.path.join(out, name))
    elif family == "study":
        for index, name in enumerate(STUDY_NAMES):
            save(room(100 + index, study=True), os.path.join(out, name))
    elif family == "color":
        for name in ("a1", "a2", "a3", "g1", "g2", "g3", "z1", "z2", "z3"):
            save(colour_tile(name), os.path.join(out, name + ".jpg"))
    elif family == "blur":
        source = room(0, study=False)
        for name, radius in (("medium", 24), ("strong", 60)):
            tile = source.filter(ImageFilter.GaussianBlur(radius)).resize(BLUR_SIZE, Image.LANCZOS)
            save(tile, os.path.join(out, name + ".jpg"))
    else:
        sys.stderr.write("make_backgrounds: unknown family %r\n" % family)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
