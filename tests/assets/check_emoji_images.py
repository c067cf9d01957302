#!/usr/bin/python3
"""Checks the generated emoji images: format, size, ink, transparent corners.

    check_emoji_images.py IMAGE...
"""
import os
import sys
import unittest

from PIL import Image

SIZES = {"raised_hand.png": 144, "confetti.png": 96, "love.png": 96, "joy.png": 96, "trophy.png": 96,
         "graduation.png": 96, "astonished.png": 96, "like.png": 96, "applause.png": 96}
IMAGES = []


class EmojiImagesTest(unittest.TestCase):
    def test_the_nine_images(self):
        self.assertEqual(sorted(os.path.basename(p) for p in IMAGES), sorted(SIZES))
        for path in IMAGES:
            name = os.path.basename(path)
            with self.subTest(name), Image.open(path) as image:
                self.assertEqual(image.format, "PNG")
                self.assertEqual(image.mode, "RGBA")
                self.assertEqual(image.size, (SIZES[name], SIZES[name]))
                alpha = image.getchannel("A")
                opaque = sum(1 for v in alpha.getdata() if v > 200)
                # the picture fills a good part of the square, padded, not stretched to the edges
                self.assertGreater(opaque, SIZES[name] ** 2 // 4)
                self.assertEqual(alpha.getpixel((0, 0)), 0)
                # not one flat colour
                self.assertGreater(len(set(image.convert("RGB").getdata())), 50)


if __name__ == "__main__":
    IMAGES.extend(sys.argv[1:])
    unittest.main(argv=sys.argv[:1], verbosity=2)
