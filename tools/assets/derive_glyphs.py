#!/usr/bin/python3
"""Writes the own icon drawings of qml/Korvanta/Assets/Icons/glyphs/ from recipes.

Run by hand when a recipe changes; the SVG files it writes are committed and read by
make_icon_font.py. A recipe combines simple shapes on the 24-unit grid (discs, rings,
bars, polygons) with outlines of the packaged icon fonts (mi: the iconfont package,
by code-point name; wf: the webfont package), scaled, moved, mirrored or struck
through. Every path is fill-only, outer contours in one direction, holes in the other.

    derive_glyphs.py OUTPUT_DIR
"""
import math
import logging
import os
import re
import sys

from fontTools.pens.basePen import BasePen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

# the packaged fonts' post tables draw a harmless complaint from fontTools
logging.getLogger("fontTools").setLevel(logging.ERROR)

MI_FONT = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
MI_CODES = "/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"
WF_FONT = "/usr/share/fonts-materialdesignicons-webfont/fonts/materialdesignicons-webfont.ttf"
WF_CODES = "/usr/share/fonts-materialdesignicons-webfont/scss/_variables.scss"


def codes(path):
    return {m.group(1): int(m.group(2), 16)
            for m in re.finditer(r'"([^"]+)":\s*([0-9a-fA-F]+)', open(path).read())}


class Source:
    def __init__(self, font, codefile, yoff):
        self.font = TTFont(font)
        self.cmap = self.font.getBestCmap()
        self.codes = codes(codefile)
        self.glyphs = self.font.getGlyphSet()
        self.yoff = yoff

    def contours(self, name):
        """The outline of `name` as polygons of points on the 24-unit grid (y down)."""
        if name not in self.codes:
            raise SystemExit("no outline named %r" % name)
        rec = RecordingPen()
        self.glyphs[self.cmap[self.codes[name]]].draw(rec)
        return flatten(rec, lambda x, y: (x * 24 / 512, 24 - (y - self.yoff) * 24 / 512))


class FlattenPen(BasePen):
    """Collects an outline as polygons (fine enough for 24-unit drawings)."""

    def __init__(self, tf, steps=8):
        super().__init__(None)
        self.tf, self.steps, self.polys, self.cur = tf, steps, [], []

    def _moveTo(self, p):
        self.cur = [p]

    def _lineTo(self, p):
        self.cur.append(p)

    def _curveToOne(self, p1, p2, p3):
        p0 = self._getCurrentPoint()
        for s in range(1, self.steps + 1):
            t = s / self.steps
            self.cur.append(tuple((1 - t) ** 3 * a + 3 * (1 - t) ** 2 * t * b + 3 * (1 - t) * t * t * c + t ** 3 * d
                                  for a, b, c, d in zip(p0, p1, p2, p3)))

    def _qCurveToOne(self, p1, p2):
        p0 = self._getCurrentPoint()
        for s in range(1, self.steps + 1):
            t = s / self.steps
            self.cur.append(tuple((1 - t) ** 2 * a + 2 * (1 - t) * t * b + t * t * c for a, b, c in zip(p0, p1, p2)))

    def _closePath(self):
        if len(self.cur) > 2:
            self.polys.append([self.tf(x, y) for x, y in self.cur])
        self.cur = []

    _endPath = _closePath


def flatten(rec, tf):
    pen = FlattenPen(tf)
    rec.replay(pen)
    return pen.polys


def area(poly):
    return sum(poly[i][0] * poly[i - 1][1] - poly[i - 1][0] * poly[i][1]
               for i in range(len(poly))) / 2


OUTER = None  # the sign of an outer contour's area, taken from the packaged outlines


def orient(poly, outer=True):
    want = OUTER if outer else -OUTER
    return poly if area(poly) * want > 0 else poly[::-1]


def circle(cx, cy, r, outer=True, n=40):
    return orient([(cx + r * math.cos(2 * math.pi * i / n),
                    cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)], outer)


def rect(x, y, w, h, outer=True):
    return orient([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], outer)


def bar(x1, y1, x2, y2, width):
    """A straight bar of the given width from one point to another."""
    dx, dy = x2 - x1, y2 - y1
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    return orient([(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)])


def ring(cx, cy, r, w):
    return [circle(cx, cy, r), circle(cx, cy, r - w, outer=False)]


def frame(x, y, w, h, t):
    return [rect(x, y, w, h), rect(x + t, y + t, w - 2 * t, h - 2 * t, outer=False)]


def poly(*pts):
    return [orient(list(pts))]


def move(contours, s=1.0, dx=0.0, dy=0.0, mirror=False):
    res = []
    for c in contours:
        pts = [((24 - x) if mirror else x, y) for x, y in c]
        pts = [(x * s + dx, y * s + dy) for x, y in pts]
        res.append(pts[::-1] if mirror else pts)
    return res


def slash(contours):
    return contours + [bar(3.5, 2.5, 21.5, 20.5, 2)]


def badge(base, mark):
    """`base` shrunk to the upper left, `mark` small in the lower right."""
    return move(base, 0.78) + move(mark, 0.5, 12, 12)


def inring(inner):
    return ring(12, 12, 10, 1.8) + move(inner, 0.6, 4.8, 4.8)


def svg(contours):
    pen = SVGPathPen(None, ntos=lambda v: ("%.2f" % v).rstrip("0").rstrip("."))
    for c in contours:
        pen.moveTo(c[0])
        for p in c[1:]:
            pen.lineTo(p)
        pen.closePath()
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">'
            '<path d="%s"/></svg>\n' % pen.getCommands())


def letter_k(x, y, h, w):
    return [rect(x, y, w * 0.28, h), bar(x + w * 0.2, y + h * 0.55, x + w, y, w * 0.3),
            bar(x + w * 0.35, y + h * 0.45, x + w, y + h, w * 0.3)]


def recipes(mi, wf):
    M, W = mi.contours, wf.contours
    person = M("person")
    r = {}
    r["16to9"] = frame(2, 6.5, 20, 11, 2)
    r["AccessibilityVariant"] = W("human-handsup")
    r["AccountArrowLeft"] = badge(W("account"), W("arrow-left"))
    r["AccountArrowRight"] = badge(W("account"), W("arrow-right"))
    r["AccountSupervisorCircle"] = inring(W("account-multiple"))
    r["AccountTag"] = badge(W("account"), M("sell"))
    r["ApplicationSound"] = badge(M("web_asset"), W("volume-high"))
    r["ArrowOutward"] = W("arrow-top-right")
    r["ArrowRightCircle"] = inring(W("arrow-right"))
    r["AssistWalker"] = badge(W("walk"), [rect(4, 4, 3, 16)])
    r["BackgroundBlur"] = frame(2, 4, 20, 16, 2) + [circle(x, y, 1.1) for x in (7, 12, 17) for y in (9, 15)]
    r["BandwidthMinimum"] = [rect(3, 17, 18, 3), rect(3, 12, 4, 3)]
    r["BatteryCharging50"] = W("battery-charging-60")
    r["Blind"] = badge(W("walk"), [bar(2, 22, 22, 2, 3)])
    r["Browser"] = frame(2, 3, 20, 18, 2) + [rect(2, 7, 20, 2)]
    r["BrowserOff"] = slash(r["Browser"])
    r["BrowserOffVariant"] = slash(move(r["Browser"], 0.8, 2.4, 2.4))
    r["CalendarTodayFilled"] = W("calendar")
    r["CenteredVideo"] = frame(2, 4, 20, 16, 2) + move(W("video"), 0.5, 6, 6)
    r["CloseThick"] = [bar(5, 5, 19, 19, 3.4), bar(19, 5, 5, 19, 3.4)]
    r["CloseThin"] = [bar(5.5, 5.5, 18.5, 18.5, 1.2), bar(18.5, 5.5, 5.5, 18.5, 1.2)]
    r["CodeGreater"] = W("code-greater-than")
    r["CoffeeWithSteam"] = move(W("coffee"), 0.8, 2.4, 4.8) + [rect(8, 1, 1.5, 4), rect(12, 1, 1.5, 4)]
    r["ContactEmergency"] = badge(M("contacts"), [rect(10, 4, 4, 16), rect(4, 10, 16, 4)])
    r["Dash"] = [rect(6, 11, 12, 2)]
    r["DigitalInterpreter"] = badge(W("voice"), M("translate"))
    diversity = [circle(6, 8, 2.5), circle(12, 6, 2.5), circle(18, 8, 2.5)]
    r["Diversity1"] = diversity + [rect(3.5, 12, 5, 8), rect(9.5, 10, 5, 10), rect(15.5, 12, 5, 8)]
    r["Diversity2"] = ring(12, 12, 10, 1.8) + move(diversity, 0.7, 3.6, 5)
    r["Diversity3"] = diversity + [circle(12, 17, 4)]
    r["DocumentCamera"] = badge(W("file-document"), W("video"))
    r["Dot"] = [circle(12, 12, 3)]
    r["DrawerWithDocument"] = frame(3, 11, 18, 10, 2) + [rect(7, 3, 10, 10)]
    r["ExitRoom"] = badge(M("door_front"), W("arrow-right"))
    face = ring(12, 12, 10, 2) + [circle(9, 10, 1.25), circle(15, 10, 1.25)]
    r["Face2"] = face + [rect(8, 15, 8, 1.6)]
    r["Face3"] = face + [rect(4, 3, 16, 3)]
    r["Face4"] = face + [circle(12, 16, 1.6)]
    r["Face5"] = face + [bar(8, 14, 12, 17, 1.6), bar(12, 17, 16, 14, 1.6)]
    r["Face6"] = face + [rect(3, 8, 3, 8), rect(18, 8, 3, 8)]
    r["FaceUnlock"] = badge(face, M("lock_open"))
    r["FileCopyVariant"] = move(W("content-copy"), mirror=True)
    r["FileDocumentEditOutline"] = badge(frame(4, 2, 16, 20, 2), M("edit"))
    r["FileDocumentOutline"] = frame(4, 2, 16, 20, 2) + [rect(7, 8, 10, 2), rect(7, 12, 10, 2), rect(7, 16, 7, 2)]
    r["FlipCamera"] = M("flip_camera_android")
    r["FolderOpenOutlineVariant"] = move(W("folder-outline"), mirror=True)
    r["FolderOpenVariant"] = move(M("folder_open"), mirror=True)
    r["FuzzMonkey"] = [circle(4.5, 9, 3), circle(19.5, 9, 3)] + ring(12, 12, 8, 1.8) + \
        [circle(9.5, 10.5, 1.3), circle(14.5, 10.5, 1.3), rect(9, 15, 6, 1.6)]
    r["GalleryViewVariant"] = [rect(x, y, 8.5, 8.5) for x in (2.5, 13) for y in (2.5, 13)]
    r["Groups2"] = move(M("groups"), mirror=True)
    r["Groups3"] = badge(M("groups"), M("add"))
    r["HandFrontRight"] = M("back_hand")
    r["HandFrontRightStrikeout"] = slash(M("back_hand"))
    logo = ring(12, 12, 10.5, 2) + letter_k(7.5, 6.5, 11, 9)
    r["KorvantaIcon"] = logo
    r["KorvantaUpdateIcon"] = badge(logo, W("arrow-up"))
    r["LanguageDigitalInterpreter"] = badge(M("language"), W("voice"))
    r["LanguageSetting"] = badge(M("language"), M("settings"))
    r["LinkVariantCircle"] = inring(W("link-variant"))
    r["MacroOff"] = slash(M("filter_vintage"))
    r["Man2"] = [circle(12, 4, 2.5), rect(9, 7.5, 6, 7), rect(9.5, 14, 2, 8), rect(12.5, 14, 2, 8)]
    r["Man3"] = [circle(12, 4, 2.5), poly((8, 8), (16, 8), (15, 15), (9, 15))[0], rect(9.5, 14, 2, 8), rect(12.5, 14, 2, 8)]
    r["Man4"] = [circle(12, 4, 2.5), rect(8, 7.5, 8, 6), rect(9.5, 13, 2, 9), rect(12.5, 13, 2, 9)]
    r["MediaShare"] = frame(2, 4, 20, 14, 2) + [rect(8, 19, 8, 2)] + move(W("arrow-up"), 0.4, 7.2, 6)
    r["MediaShareSmall"] = move(r["MediaShare"], 0.7, 3.6, 3.6)
    r["MediaShareStrikeout"] = slash(r["MediaShare"])
    r["MeetingEnded"] = badge(M("event"), W("close"))
    r["MicrophoneSpeaker"] = badge(M("mic"), W("volume-high"))
    r["MiniWindowFilled"] = frame(2, 4, 20, 16, 2) + [rect(12, 12, 8, 6)]
    r["MiniWindowFilledExit"] = frame(2, 4, 20, 16, 2) + [rect(12, 12, 8, 6), bar(5, 7, 10, 12, 1.6)]
    r["MiniWindowFilledVariant"] = frame(2, 4, 20, 16, 2) + [rect(4, 6, 8, 6)]
    r["MirrorRectangle"] = frame(2, 5, 9, 14, 1.8) + [rect(13, 5, 9, 14), rect(11.4, 2, 1.2, 20)]
    wave = [rect(x, 12 - h / 2, 1.8, h) for x, h in ((3, 4), (6, 10), (9, 16), (12, 8), (15, 12), (18, 6))]
    r["NoiseSuppression"] = wave + [rect(2, 11.3, 20, 1.4)]
    r["NoiseSuppressionVariant"] = slash(wave)
    r["PaperclipOblique"] = move(W("paperclip"), 0.85, 1.8, 1.8, mirror=True)
    r["PartyPopper"] = [poly((3, 21), (8, 8), (16, 16))[0], circle(16, 5, 1.3), circle(20, 10, 1.3), circle(12, 3, 1), bar(14, 10, 20, 4, 1.2)]
    r["PauseThin"] = [rect(7, 5, 2, 14), rect(15, 5, 2, 14)]
    r["Person2"] = [circle(12, 7, 4), poly((4, 21), (6, 14), (18, 14), (20, 21))[0]]
    r["Person3"] = [circle(12, 7, 4), rect(4, 15, 16, 6)] + [rect(7, 2, 10, 2)]
    r["Person4"] = [circle(12, 8, 4), poly((5, 21), (12, 14), (19, 21))[0]]
    r["PipExit"] = frame(2, 4, 20, 16, 2) + [bar(14, 14, 7, 7, 1.8), rect(6, 6, 5, 1.8), rect(6, 6, 1.8, 5)]
    r["Policy24"] = M("policy")
    r["Popin"] = frame(2, 4, 20, 16, 2) + [bar(18, 6, 11, 13, 1.8), rect(9, 11, 5, 1.8), rect(9, 8, 1.8, 5)]
    r["PopinVariant"] = move(r["Popin"], mirror=True)
    r["Popout"] = frame(2, 4, 14, 16, 2) + [bar(10, 14, 20, 4, 1.8), rect(15, 3, 6, 1.8), rect(19.2, 3, 1.8, 6)]
    r["PopOutUserVideo"] = frame(2, 4, 14, 16, 2) + move(person, 0.4, 2.6, 6.5) + [bar(14, 12, 20, 4, 1.8)]
    r["Quintel"] = ring(12, 12, 10.5, 1.8) + [circle(x, y, 1.7) for x, y in ((8, 8), (16, 8), (12, 12), (8, 16), (16, 16))]
    r["RadioButtonCheckedVariant"] = ring(12, 12, 10, 1.2) + [circle(12, 12, 6)]
    r["Replied"] = move(W("reply"), mirror=True)
    r["SecondVideocam"] = badge(M("videocam"), [rect(10, 4, 4, 16)])
    r["SecondVideocamOutline"] = badge(M("videocam"), frame(6, 4, 12, 16, 3))
    r["SecondVideocamVariant"] = badge(W("video"), [rect(10, 4, 4, 16)])
    r["SecondVideocamVariantOutline"] = badge(W("video"), frame(6, 4, 12, 16, 3))
    r["Selvanor"] = poly((12, 1.5), (21.5, 7), (21.5, 17), (12, 22.5), (2.5, 17), (2.5, 7)) + \
        [orient([(12, 4), (19.3, 8.2), (19.3, 15.8), (12, 20), (4.7, 15.8), (4.7, 8.2)], outer=False)] + \
        [bar(8, 9, 16, 15, 2.2)]
    r["SendGroupVariant"] = badge(W("send"), M("group"))
    r["SendRoomVariant"] = badge(W("send"), M("meeting_room"))
    r["SettingsRoom"] = badge(M("meeting_room"), M("settings"))
    r["ShapeLine"] = ring(7, 7, 4.5, 1.8) + frame(12, 12, 9, 9, 1.8) + [bar(4, 20, 20, 4, 1.8)]
    r["SharedMedia"] = frame(2, 4, 20, 16, 2) + [poly((10, 8), (16, 12), (10, 16))[0]]
    r["SharedMediaOff"] = slash(r["SharedMedia"])
    r["SidebarLeft"] = frame(2, 4, 20, 16, 2) + [rect(4, 6, 5, 12)]
    r["SidebarRight"] = frame(2, 4, 20, 16, 2) + [rect(15, 6, 5, 12)]
    def cell(k):
        """k of four rising bars full, the rest as a low stub."""
        return [rect(3 + 5 * i, 18 - 4 * i, 3.5, 4 + 4 * i) if i < k else rect(3 + 5 * i, 20.2, 3.5, 1.8)
                for i in range(4)]
    for k in (1, 2, 3):
        r["SignalCellular%dBar" % k] = cell(k)
        r["SignalCellularConnectedNoInternet%dBar" % k] = move(cell(k), 0.8) + [rect(20, 4, 2.2, 11), rect(20, 17, 2.2, 2.2)]
    def wifi(k, lock=False):
        parts = []
        for i in range(4):
            rad = 4 + 5 * i
            if i < k:
                parts.append(orient([(12, 21)] + [(12 + rad * math.cos(a), 21 - rad * math.sin(a))
                                                   for a in [math.pi / 4 + j * math.pi / 40 for j in range(21)]]))
            else:
                parts += [bar(12 + (rad - 1) * math.cos(math.pi / 4), 21 - (rad - 1) * math.sin(math.pi / 4),
                              12 + rad * math.cos(math.pi / 4), 21 - rad * math.sin(math.pi / 4), 1)]
        parts = [p for p in parts if p]
        if lock:
            parts = move(parts, 0.75) + move(M("lock"), 0.45, 13, 13)
        return parts
    for k in (1, 2, 3):
        r["SignalWifi%dBar" % k] = wifi(k)
        r["SignalWifi%dBarLock" % k] = wifi(k, True)
    r["Sparkles"] = [poly((10, 3), (12, 9), (18, 11), (12, 13), (10, 19), (8, 13), (2, 11), (8, 9))[0],
                     poly((18, 2), (19, 4.5), (21.5, 5.5), (19, 6.5), (18, 9), (17, 6.5), (14.5, 5.5), (17, 4.5))[0]]
    speaker = frame(2, 4, 20, 16, 2) + [rect(5, 7, 14, 7), rect(5, 15, 4, 3), rect(10, 15, 4, 3), rect(15, 15, 4, 3)]
    r["SpeakerView"] = speaker
    r["SpeakerViewOutline"] = frame(2, 4, 20, 16, 1.6) + frame(5, 7, 14, 7, 1.4)
    r["SpeakerViewVariant"] = frame(2, 4, 20, 16, 2) + [rect(5, 7, 9, 10), rect(15, 7, 4, 4.5), rect(15, 12.5, 4, 4.5)]
    r["SpectatorCount"] = badge(M("visibility"), M("tag"))
    r["SpeedometerSlow"] = W("gauge") + [bar(12, 14, 7, 10, 1.6)]
    r["SsoLogin"] = badge(W("login"), M("key"))
    r["Toolbox"] = frame(2, 8, 20, 12, 2) + frame(8, 4, 8, 5, 1.6) + [rect(2, 12, 20, 2)]
    r["Transcription"] = frame(3, 3, 18, 18, 2) + [rect(6, 7, 12, 2), rect(6, 11, 12, 2), rect(6, 15, 8, 2)]
    r["UnfoldLessDouble"] = move(W("unfold-less"), 0.9, 1.2, -2) + move(W("unfold-less"), 0.9, 1.2, 3.5)
    r["UnfoldMoreDouble"] = move(W("unfold-more"), 0.9, 1.2, -2) + move(W("unfold-more"), 0.9, 1.2, 3.5)
    r["UserCount"] = badge(person, M("tag"))
    cam = frame(2, 6, 14, 12, 2) + [poly((17, 10), (22, 7), (22, 17), (17, 14))[0]]
    r["VideocamOutline"] = cam
    r["VideocamOffOutline"] = slash(cam)
    r["VideocamVariant"] = W("video")
    r["VideocamVariantOutline"] = frame(2, 6, 14, 12, 2) + [poly((17, 12), (22, 8), (22, 16))[0]]
    r["VideocamVip"] = badge(M("videocam"), M("star"))
    r["VideocamVipVariant"] = badge(W("video"), M("star"))
    r["VideoChat"] = badge(M("chat_bubble"), M("videocam"))
    r["VideoWide"] = [rect(1, 7, 16, 10), poly((18, 10), (23, 7), (23, 17), (18, 14))[0]]
    r["WaitingRoom"] = badge(M("meeting_room"), M("schedule"))
    r["WaitingRoomOff"] = slash(r["WaitingRoom"])
    r["Whiteboard"] = frame(2, 3, 20, 14, 2) + [rect(11, 17, 2, 5), bar(6, 13, 10, 8, 1.5), bar(10, 8, 13, 11, 1.5), bar(13, 11, 18, 6, 1.5)]
    r["Woman2"] = [circle(12, 4, 2.5), poly((12, 7.5), (17, 16), (7, 16))[0], rect(9.5, 15, 2, 7), rect(12.5, 15, 2, 7)]
    # own drawings in place of brand marks
    r["SocialCircle"] = ring(12, 12, 10, 2) + [circle(12, 12, 4)]
    r["DotGrid"] = [circle(x, y, 1.3 if (x + y) % 8 else 2) for x in (6, 10, 14, 18) for y in (6, 10, 14, 18)]
    r["ChatBubblePhone"] = frame(2, 3, 20, 14, 2) + [poly((5, 16), (5, 22), (11, 16))[0]] + move(M("call"), 0.42, 7, 5)
    r["TargetRing"] = ring(12, 12, 10, 1.8) + ring(12, 12, 5.5, 1.6) + [circle(12, 12, 1.6)] + \
        [rect(11.2, 0.5, 1.6, 4), rect(11.2, 19.5, 1.6, 4), rect(0.5, 11.2, 4, 1.6), rect(19.5, 11.2, 4, 1.6)]
    r["RobotHead"] = frame(4, 7, 16, 13, 2) + [circle(9, 12, 1.5), circle(15, 12, 1.5), rect(9, 16, 6, 1.5), rect(11.2, 2, 1.6, 5), circle(12, 2.5, 1.2)]
    r["DebugConsole"] = frame(2, 3, 20, 18, 2) + [bar(6, 8, 10, 12, 1.6), bar(10, 12, 6, 16, 1.6), rect(12, 15, 6, 1.6)]
    r["AddToStorage"] = frame(2, 13, 20, 8, 2) + [rect(11, 2, 2, 9), rect(7.5, 5.5, 9, 2)]
    r["PaymentDiamond"] = poly((12, 2), (22, 12), (12, 22), (2, 12)) + \
        [orient([(12, 5.5), (18.5, 12), (12, 18.5), (5.5, 12)], outer=False)] + [circle(12, 12, 2)]
    return r


def main():
    global OUTER
    out = sys.argv[1]
    mi = Source(MI_FONT, MI_CODES, 0)
    wf = Source(WF_FONT, WF_CODES, -64)
    close = mi.contours("stop")
    OUTER = 1 if area(max(close, key=lambda c: abs(area(c)))) > 0 else -1
    os.makedirs(out, exist_ok=True)
    for name, contours in recipes(mi, wf).items():
        with open(os.path.join(out, name + ".svg"), "w") as f:
            f.write(svg([c for c in contours if len(c) > 2]))


if __name__ == "__main__":
    main()
