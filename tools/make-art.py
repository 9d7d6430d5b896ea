#!/usr/bin/env python3
"""Draws the game's artwork as SVG and renders it into the data folder.

Every picture is described here (or, for a few hand-drawn ones, in tools/art/*.svg) and rendered with rsvg-convert
and ImageMagick into TGA files: still frames as Resources/<name>.tga, animations as numbered frames in the
sequence folders Resources/<group>/-<name>/ beside the sequence's Properties.txt, which is committed in data/.
A picture is rendered again only when its drawing changed (a hash of the SVG is kept beside the output); the
pictures that changed are stacked into a few atlases, each drawn by one rsvg-convert and cut by one ImageMagick run.

    make-art.py DATA_FOLDER          render what changed into DATA_FOLDER
    make-art.py --properties DATA    write the Properties.txt of every sequence into DATA (the committed data/)
    make-art.py --list               print every frame and sequence name
"""

import concurrent.futures
import hashlib
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "DejaVu Sans"
# Part of every picture's hash: changing how pictures are rendered renders them again.
RENDERING = "rsvg-convert, convert -orient TopLeft -compress RLE"


# --------------------------------------------------------------------------------------------------------------
# Colour and SVG helpers


def rgb(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c[:3])


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def lighten(c, t):
    return mix(c, (255, 255, 255), t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


class Svg:
    """One SVG document: definitions with unique ids and a body."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []
        self.next_id = 0

    def uid(self, stem):
        self.next_id += 1
        return "%s%d" % (stem, self.next_id)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        gid = self.uid("l")
        s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, rgb(c), a) for o, c, a in stops)
        self.defs.append('<linearGradient id="%s" gradientUnits="%s" x1="%g" y1="%g" x2="%g" y2="%g">%s</linearGradient>'
                         % (gid, units, x1, y1, x2, y2, s))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        gid = self.uid("r")
        s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, rgb(c), a) for o, c, a in stops)
        self.defs.append('<radialGradient id="%s" gradientUnits="%s" cx="%g" cy="%g" r="%g" fx="%g" fy="%g">%s'
                         '</radialGradient>' % (gid, units, cx, cy, r, cx if fx is None else fx,
                                                cy if fy is None else fy, s))
        return "url(#%s)" % gid

    def blur(self, deviation):
        fid = self.uid("b")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%g"/></filter>' % (fid, deviation))
        return "url(#%s)" % fid

    def add(self, text):
        self.body.append(text)

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"><defs>%s</defs>%s'
                '</svg>' % (self.width, self.height, self.width, self.height, "".join(self.defs), "".join(self.body)))


def strip(width, height, frames):
    """Lays the frame drawings (functions drawing into an Svg at the origin) side by side in one SVG."""
    svg = Svg(width * len(frames), height)
    for i, draw in enumerate(frames):
        part = Svg(width, height)
        part.next_id = svg.next_id
        draw(part)
        svg.next_id = part.next_id + 1
        svg.defs.extend(part.defs)
        svg.add('<g transform="translate(%d,0)"><svg width="%d" height="%d" overflow="hidden">%s</svg></g>'
                % (i * width, width, height, "".join(part.body)))
    return svg.text()


# --------------------------------------------------------------------------------------------------------------
# The pictures

BRICK_W, BRICK_H = 40, 24


def draw_brick(svg, base, emblem=None, shine=None):
    w, h = BRICK_W, BRICK_H
    body = svg.linear([(0, lighten(base, 0.45), 1), (0.45, base, 1), (1, darken(base, 0.45), 1)])
    svg.add('<rect x="0.5" y="0.5" width="%g" height="%g" rx="3.5" fill="%s" stroke="%s" stroke-width="1"/>'
            % (w - 1, h - 1, body, rgb(darken(base, 0.65))))
    # Bevel: a lit upper-left edge and a shaded lower-right edge.
    svg.add('<path d="M2.5,%g V3.5 Q2.5,2.5 3.5,2.5 H%g" fill="none" stroke="#ffffff" stroke-opacity="0.7" '
            'stroke-width="1.6" stroke-linecap="round"/>' % (h - 4, w - 4))
    svg.add('<path d="M%g,3.5 V%g Q%g,%g %g,%g H3.5" fill="none" stroke="%s" stroke-opacity="0.75" '
            'stroke-width="1.6" stroke-linecap="round"/>'
            % (w - 2.5, h - 3.5, w - 2.5, h - 2.5, w - 3.5, h - 2.5, rgb(darken(base, 0.55))))
    inner = svg.linear([(0, lighten(base, 0.2), 1), (1, darken(base, 0.2), 1)])
    svg.add('<rect x="5" y="5" width="%g" height="%g" rx="2" fill="%s" stroke="%s" stroke-opacity="0.5" '
            'stroke-width="0.8"/>' % (w - 10, h - 10, inner, rgb(darken(base, 0.4))))
    if emblem:
        emblem(svg, w, h)
    gloss = svg.linear([(0, (255, 255, 255), 0.65), (1, (255, 255, 255), 0.0)])
    svg.add('<path d="M3,3 H%g Q%g,%g %g,%g Q%g,%g 3,%g Z" fill="%s"/>'
            % (w - 3, w - 3, 8, w - 9, 10, w / 2, 12.5, 10, gloss))
    if shine is not None:
        x = -14 + shine * (w + 28)
        band = svg.linear([(0, (255, 255, 255), 0), (0.5, (255, 255, 255), 0.75), (1, (255, 255, 255), 0)], 0, 0, 1, 0)
        clip = svg.uid("c")
        svg.add('<clipPath id="%s"><rect x="1" y="1" width="%g" height="%g" rx="3"/></clipPath>'
                '<polygon clip-path="url(#%s)" points="%g,0 %g,0 %g,%g %g,%g" fill="%s"/>'
                % (clip, w - 2, h - 2, clip, x, x + 8, x - 4, h, x - 12, h, band))


def emblem_diamond(svg, w, h):
    svg.add('<path d="M%g,%g L%g,%g L%g,%g L%g,%g Z" fill="#ffffff" fill-opacity="0.35"/>'
            % (w / 2, h / 2 - 5, w / 2 + 7, h / 2, w / 2, h / 2 + 5, w / 2 - 7, h / 2))


def emblem_rivets(svg, w, h):
    for x, y in ((5, 5), (w - 5, 5), (5, h - 5), (w - 5, h - 5)):
        svg.add('<circle cx="%g" cy="%g" r="1.8" fill="#e8ecf4" stroke="#30343c" stroke-width="0.7"/>' % (x, y))
    svg.add('<path d="M11,8 L29,16 M11,16 L29,8" stroke="#20242a" stroke-opacity="0.55" stroke-width="2.2"/>')
    svg.add('<path d="M11,7.5 L29,15.5 M11,15.5 L29,7.5" stroke="#ffffff" stroke-opacity="0.25" stroke-width="0.8"/>')


def emblem_star(svg, w, h):
    cx, cy, r1, r2 = w / 2, h / 2 + 0.5, 7.5, 3.2
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = r1 if i % 2 == 0 else r2
        points.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    glow = svg.radial([(0, (255, 255, 220), 0.9), (1, (255, 200, 60), 0)])
    svg.add('<ellipse cx="%g" cy="%g" rx="12" ry="9" fill="%s"/>' % (cx, cy, glow))
    svg.add('<polygon points="%s" fill="#fff7c0" stroke="#b06a00" stroke-width="0.8"/>' % " ".join(points))


BRICK_COLOURS = [
    ("Red", (214, 46, 52)), ("Orange", (236, 128, 28)), ("Yellow", (236, 204, 40)), ("Green", (52, 180, 72)),
    ("Cyan", (36, 190, 214)), ("Blue", (46, 94, 222)), ("Purple", (142, 64, 206)), ("Pink", (232, 86, 166)),
    ("Silver", (178, 186, 198)),
]


# The plain ball's colours: halo, highlight, body, rim and outline. The looks a rank unlocks change them.
BALL_COLOURS = ((120, 200, 255), (200, 236, 255), (70, 140, 230), (20, 40, 110), "#0c1c48")


def draw_ball(svg, size, phase, colours=BALL_COLOURS):
    c = size / 2.0
    r = c - 1
    glow, light, body_colour, rim, outline = colours
    halo = svg.radial([(0.6, glow, 0.0), (0.85, glow, 0.35), (1, glow, 0)])
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, c, halo))
    body = svg.radial([(0, (255, 255, 255), 1), (0.35, light, 1), (0.8, body_colour, 1),
                       (1, rim, 1)], 0.5, 0.5, 0.55, 0.36, 0.32)
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="0.6"/>' % (c, c, r - 1, body, outline))
    if size > 10:
        a = phase * 2 * math.pi
        x1, y1 = c + (r - 3) * math.cos(a), c + (r - 3) * math.sin(a) * 0.45
        x2, y2 = c - (r - 3) * math.cos(a), c - (r - 3) * math.sin(a) * 0.45
        svg.add('<path d="M%.2f,%.2f Q%g,%g %.2f,%.2f" stroke="#e8f8ff" stroke-opacity="0.55" stroke-width="1" '
                'fill="none"/>' % (x1, y1, c, c + 2.5, x2, y2))
    svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ffffff" fill-opacity="0.9"/>'
            % (c - r * 0.3, c - r * 0.35, max(0.8, r * 0.25), max(0.6, r * 0.17)))


SHIPS = {
    # name: (hull colour, trim colour, canopy colour)
    "Falcon": ((120, 134, 160), (226, 70, 48), (90, 210, 255)),
    "Viper": ((70, 74, 96), (250, 196, 40), (150, 255, 140)),
}


def draw_ship(svg, colours, bank, scale=1.0, ox=32, oy=16):
    hull, trim, canopy = colours
    s = scale
    tilt = (bank - 0.5) * 2  # -1 banks left, 1 right
    svg.add('<g transform="translate(%g,%g) scale(%g) skewY(%g)">' % (ox, oy, s, tilt * 7))
    # Engine pods, lower at the side the ship banks towards.
    for side in (-1, 1):
        drop = side * tilt * 1.5
        pod = svg.linear([(0, lighten(hull, 0.3), 1), (1, darken(hull, 0.5), 1)])
        svg.add('<rect x="%g" y="%g" width="11" height="9" rx="3" fill="%s" stroke="%s" stroke-width="0.8"/>'
                % (side * 20 - 5.5, 1 + drop, pod, rgb(darken(hull, 0.7))))
        nozzle = svg.radial([(0, (255, 240, 200), 1), (0.5, (255, 150, 40), 1), (1, (120, 30, 0), 1)])
        svg.add('<ellipse cx="%g" cy="%g" rx="3.2" ry="2" fill="%s"/>' % (side * 20, 10 + drop, nozzle))
    # Wings.
    wing = svg.linear([(0, lighten(trim, 0.35), 1), (1, darken(trim, 0.35), 1)])
    svg.add('<path d="M-8,-2 L-29,6 L-27,9 L-8,5 Z M8,-2 L29,6 L27,9 L8,5 Z" fill="%s" stroke="%s" '
            'stroke-width="0.8"/>' % (wing, rgb(darken(trim, 0.6))))
    # Hull.
    body = svg.linear([(0, lighten(hull, 0.55), 1), (0.5, hull, 1), (1, darken(hull, 0.55), 1)])
    svg.add('<path d="M0,-10 C9,-10 14,-3 15,4 C15,9 8,11 0,11 C-8,11 -15,9 -15,4 C-14,-3 -9,-10 0,-10 Z" '
            'fill="%s" stroke="%s" stroke-width="1"/>' % (body, rgb(darken(hull, 0.7))))
    svg.add('<path d="M-12,3 C-11,-3 -7,-8 0,-8.5" fill="none" stroke="#ffffff" stroke-opacity="0.6" '
            'stroke-width="1.2"/>')
    svg.add('<path d="M-13,6 H13" stroke="%s" stroke-width="1.6"/>' % rgb(trim))
    # Canopy, sliding with the bank.
    glass = svg.radial([(0, lighten(canopy, 0.8), 1), (0.6, canopy, 1), (1, darken(canopy, 0.6), 1)],
                       0.5, 0.5, 0.6, 0.35, 0.3)
    svg.add('<ellipse cx="%g" cy="-2" rx="6" ry="5" fill="%s" stroke="%s" stroke-width="0.8"/>'
            % (tilt * 2.5, glass, rgb(darken(canopy, 0.7))))
    svg.add('<ellipse cx="%g" cy="-4" rx="2.2" ry="1.2" fill="#ffffff" fill-opacity="0.8"/>' % (tilt * 2.5 - 2))
    svg.add('</g>')


# Half-widths of the shield bars, narrowest first: each size is narrower than the one above, so Shrink Ship always
# shrinks. They follow the electric effect's table (which hangs the bar on its arcs) except for "Small Shield 2",
# whose 20 there would make it wider than the normal shield.
SHIELDS = [("RS Small Shield", 13), ("RS Small Shield 2", 14), ("RS Normal Shield", 16), ("RS Long Shield", 21),
           ("RS Biggest Shield", 33)]
SHIELD_HEIGHT = 48


def shield_width(half):
    return 2 * half + 24


def draw_shield(svg, half, phase):
    w = shield_width(half)
    y0, y1 = 4, 12
    glow = svg.blur(2.0)
    pulse = 0.55 + 0.35 * math.sin(phase * 2 * math.pi)
    svg.add('<rect x="4" y="%g" width="%g" height="%g" rx="5" fill="#4cc8ff" fill-opacity="%g" filter="%s"/>'
            % (y0 - 1, w - 8, y1 - y0 + 2, pulse * 0.8, glow))
    bar = svg.linear([(0, (230, 250, 255), 1), (0.35, (90, 200, 255), 1), (1, (20, 60, 160), 1)])
    svg.add('<rect x="6" y="%g" width="%g" height="%g" rx="4" fill="%s" stroke="#0a2a70" stroke-width="0.8"/>'
            % (y0, w - 12, y1 - y0, bar))
    # Energy running along the bar.
    for k in range(3):
        x = 8 + ((phase + k / 3.0) % 1.0) * (w - 16)
        spark = svg.radial([(0, (255, 255, 255), 0.95), (1, (120, 220, 255), 0)])
        svg.add('<ellipse cx="%.2f" cy="%g" rx="4" ry="2.2" fill="%s"/>' % (x, (y0 + y1) / 2.0, spark))
    for x in (7, w - 7):
        cap = svg.radial([(0, (255, 255, 255), 1), (0.5, (140, 230, 255), 1), (1, (30, 90, 200), 1)])
        svg.add('<circle cx="%g" cy="%g" r="4.2" fill="%s" stroke="#0a2a70" stroke-width="0.7"/>'
                % (x, (y0 + y1) / 2.0, cap))


def draw_flame(svg, direction, phase):
    # 100 x 24 canvas; the flame's root is at x 27 (or 73), y 8, and it points away from the ship.
    root = 27 if direction < 0 else 73
    length = 18 + 5 * math.sin(phase * math.pi) + 3 * (phase % 0.34)
    tip = root + direction * length
    outer = svg.linear([(0, (255, 200, 80), 0.95), (1, (255, 60, 0), 0)], root, 0, tip, 0, "userSpaceOnUse")
    inner = svg.linear([(0, (255, 255, 240), 1), (1, (120, 200, 255), 0)], root, 0, root + direction * length * 0.6, 0,
                       "userSpaceOnUse")
    svg.add('<path d="M%g,3 Q%g,8 %g,8 Q%g,8 %g,13 Z" fill="%s"/>'
            % (root, root + direction * length * 0.5, tip, root + direction * length * 0.5, root, outer))
    svg.add('<path d="M%g,5.5 Q%g,8 %g,8 Q%g,8 %g,10.5 Z" fill="%s"/>'
            % (root, root + direction * length * 0.3, root + direction * length * 0.6, root + direction * length * 0.3,
               root, inner))


def draw_gun(svg, left, recoil):
    metal = svg.linear([(0, (220, 226, 236), 1), (1, (70, 78, 92), 1)], 0, 0, 1, 0)
    xs = (-20,) if left else (-20, 20)
    for x in xs:
        svg.add('<rect x="%g" y="%g" width="4" height="10" rx="1" fill="%s" stroke="#2a2e36" stroke-width="0.6"/>'
                % (32 + x - 2, 4 + recoil * 2, metal))
        svg.add('<rect x="%g" y="%g" width="6" height="3" rx="1" fill="#50586a"/>' % (32 + x - 3, 12 + recoil * 2))


def draw_top_gun(svg, recoil):
    metal = svg.linear([(0, (230, 236, 246), 1), (1, (70, 78, 92), 1)], 0, 0, 1, 0)
    svg.add('<rect x="30" y="%g" width="4" height="12" rx="1" fill="%s" stroke="#2a2e36" stroke-width="0.6"/>'
            % (-2 + recoil * 2, metal))


def draw_burst(svg, size, t, colour=(255, 210, 120)):
    c = size / 2.0
    rnd = random.Random(7)
    fade = max(0.0, 1.0 - t)
    cx = svg.width / 2.0
    ring = svg.radial([(0.5, colour, 0), (0.78, lighten(colour, 0.5), fade), (1, colour, 0)])
    r = 4 + t * (c - 4)
    svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (cx, c, r * svg.width / size, r, ring))
    flash = svg.radial([(0, (255, 255, 255), 1.0), (0.4, lighten(colour, 0.5), fade), (1, colour, 0)])
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, c, max(1.0, c * 0.7 * (1 - t * t)), flash))
    for i in range(14):
        a = rnd.uniform(0, 2 * math.pi)
        d = (0.35 + 0.65 * rnd.random()) * t * (c - 3)
        x, y = cx + d * math.cos(a) * svg.width / size, c + d * math.sin(a)
        svg.add('<rect x="%.2f" y="%.2f" width="4" height="2.5" transform="rotate(%d %.2f %.2f)" fill="%s" '
                'stroke="%s" stroke-width="0.5" fill-opacity="%.2f" stroke-opacity="%.2f"/>'
                % (x - 2, y - 1.25, int(a * 57 + t * 300), x, y, rgb(lighten(colour, 0.4)), rgb(darken(colour, 0.4)),
                   min(1.0, fade * 1.4), min(1.0, fade * 1.4)))


def draw_spark(svg, colour, t):
    glow = svg.radial([(0, (255, 255, 255), 1.0 - t * 0.6), (0.35, colour, 0.9 * (1 - t)), (1, colour, 0)])
    r = 6 * (1 - 0.6 * t)
    svg.add('<circle cx="6" cy="6" r="%.2f" fill="%s"/>' % (r, glow))


def draw_particle_blur(svg):
    glow = svg.radial([(0, (255, 255, 255), 1.0), (0.45, (255, 255, 255), 0.55), (1, (255, 255, 255), 0)])
    svg.add('<circle cx="8" cy="8" r="8" fill="%s"/>' % glow)


def draw_beam(svg, side):
    # One half of the beam, 30 x 560: the bright core at the inner edge, glow fading outwards.
    inner, outer = (30, 0) if side < 0 else (0, 30)
    glow = svg.linear([(0, (255, 255, 255), 1), (0.25, (140, 240, 255), 0.9), (1, (40, 120, 255), 0)],
                      inner, 0, outer, 0, "userSpaceOnUse")
    svg.add('<rect x="0" y="0" width="30" height="560" fill="%s"/>' % glow)


def draw_frost(svg, t):
    ice = svg.linear([(0, (230, 250, 255), 0.75), (1, (120, 190, 240), 0.45)])
    svg.add('<path d="M6,30 L14,10 L24,22 L36,4 L48,22 L58,10 L66,30 Z" fill="%s" stroke="#e8fbff" '
            'stroke-width="1"/>' % ice)
    rnd = random.Random(3)
    for _ in range(6):
        x, y = rnd.uniform(10, 62), rnd.uniform(8, 28)
        a = 0.3 + 0.7 * abs(math.sin((t + rnd.random()) * math.pi))
        svg.add('<path d="M%.1f,%.1f h6 M%.1f,%.1f v6" stroke="#ffffff" stroke-opacity="%.2f" stroke-width="1"/>'
                % (x - 3, y, x, y - 3, a))


EMBER_PLANET = ((255, 214, 150), (220, 96, 40), (70, 14, 10), "#5a1408", "#ffd9a0")
DELTA_PLANET = ((200, 255, 240), (40, 170, 190), (6, 30, 70), "#06344a", "#b0f0ff")


def draw_planet(svg, size, palette=EMBER_PLANET):
    light, middle, dark, bands, ring = palette
    c = size / 2.0
    r = size * 0.36
    body = svg.radial([(0, light, 1), (0.55, middle, 1), (1, dark, 1)], 0.5, 0.5, 0.5, 0.32, 0.3)
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, r, body))
    for k, (dy, w) in enumerate(((-0.35, 0.06), (0.05, 0.09), (0.4, 0.05))):
        svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" fill-opacity="0.35"/>'
                % (c, c + dy * r, r * (0.93 - abs(dy) * 0.5), r * w, bands))
    svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="none" stroke="%s" stroke-opacity="0.7" '
            'stroke-width="%g" transform="rotate(-16 %g %g)"/>' % (c, c, r * 1.35, r * 0.25, ring, size / 40.0, c, c))


def draw_quest_emblem(svg, palette, moons):
    """A quest's picture on its button of the quest select screen: its planet on a round badge with its moons."""
    plate = svg.radial([(0, (40, 60, 120), 0.9), (1, (8, 12, 34), 0.9)])
    svg.add('<circle cx="28" cy="28" r="27" fill="%s" stroke="#8fb4ff" stroke-opacity="0.6" stroke-width="1.5"/>'
            % plate)
    stars(svg, 56, 56, 10, 7 + moons, (8, 8, 40, 40))
    svg.add('<g transform="translate(2 2) scale(0.93)">')
    draw_planet(svg, 56, palette)
    svg.add('</g>')
    for k in range(moons):
        angle = -0.6 + k * 1.9
        svg.add('<circle cx="%.1f" cy="%.1f" r="3" fill="#e8ecff"/>'
                % (28 + 21 * math.cos(angle), 28 + 21 * math.sin(angle)))


def draw_catalog_emblem(svg):
    """The picture of the level sets from other players: a globe with an arrow down into a tray."""
    plate = svg.radial([(0, (40, 60, 120), 0.9), (1, (8, 12, 34), 0.9)])
    svg.add('<circle cx="28" cy="28" r="27" fill="%s" stroke="#8fb4ff" stroke-opacity="0.6" stroke-width="1.5"/>'
            % plate)
    svg.add('<circle cx="28" cy="24" r="13" fill="none" stroke="#9fd0ff" stroke-width="2"/>'
            '<ellipse cx="28" cy="24" rx="6" ry="13" fill="none" stroke="#9fd0ff" stroke-width="1.5"/>'
            '<path d="M15,24 H41 M17,17 H39 M17,31 H39" stroke="#9fd0ff" stroke-width="1.2"/>')
    svg.add('<path d="M28,30 V46 M22,40 L28,46 L34,40" fill="none" stroke="#ffd070" stroke-width="3" '
            'stroke-linecap="round" stroke-linejoin="round"/>'
            '<path d="M16,44 V49 H40 V44" fill="none" stroke="#ffd070" stroke-width="2"/>')


def draw_edition_badge(svg, edition):
    """The catalog list's 14 x 14 badge of the game a level set was made for (drawn on a 16 x 16 grid): a ringed
    planet on blue for Zenthari, a flame on ember red for Emberwastes."""
    svg.add('<g transform="scale(0.875)">')
    if edition == "Zenthari":
        body = svg.radial([(0, (90, 150, 255), 1), (1, (20, 40, 120), 1)], cx=0.4, cy=0.35, r=0.7)
        svg.add('<circle cx="8" cy="8" r="7.3" fill="%s" stroke="#c8dcff" stroke-width="1"/>' % body)
        svg.add('<circle cx="8" cy="8" r="3" fill="#e8f0ff"/>'
                '<ellipse cx="8" cy="8" rx="6" ry="2" fill="none" stroke="#7ff0ff" stroke-width="1.2" '
                'transform="rotate(-25 8 8)"/>')
    else:
        body = svg.radial([(0, (255, 140, 60), 1), (1, (130, 30, 10), 1)], cx=0.4, cy=0.35, r=0.7)
        svg.add('<circle cx="8" cy="8" r="7.3" fill="%s" stroke="#ffd8a0" stroke-width="1"/>' % body)
        svg.add('<path d="M8,2.8 C10.8,5.6 11.6,7.6 11.2,9.6 C10.8,11.8 9.4,13 8,13 C6.6,13 5.2,11.8 4.8,9.6 '
                'C4.6,8.2 5.4,6.8 6.2,6.2 C6.4,7.6 7,8.2 7.6,8.4 C7.4,6.6 7.4,4.6 8,2.8 Z" fill="#ffe070" '
                'stroke="#fff4c0" stroke-width="0.6"/>')
    svg.add('</g>')


def draw_droid(svg, look=None, bob=0.0, lid=0.0, mood="calm", glow=0.5, sparkle=0.0, tint=(60, 200, 190)):
    """The scoreboard's mascot: a floating droid with one big eye, 96 x 96, centre (48, 50)."""
    cx, cy = 48, 50 + bob
    hover = svg.radial([(0, (120, 240, 255), 0.6), (1, (120, 240, 255), 0)])
    svg.add('<ellipse cx="48" cy="90" rx="%g" ry="5" fill="%s"/>' % (18 - bob, hover))
    svg.add('<path d="M%g,%g L%g,%g" stroke="#9aa6b8" stroke-width="2"/>' % (cx + 6, cy - 26, cx + 12, cy - 40))
    tip = svg.radial([(0, (255, 255, 255), 1), (0.4, (255, 90, 90), 0.6 + 0.4 * glow), (1, (255, 60, 60), 0)])
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx + 12, cy - 41, 4 + 2 * glow, tip))
    for side in (-1, 1):
        fin = svg.linear([(0, lighten(tint, 0.3), 1), (1, darken(tint, 0.5), 1)])
        svg.add('<path d="M%g,%g l%g,-8 l%g,18 Z" fill="%s" stroke="%s" stroke-width="1"/>'
                % (cx + side * 26, cy - 4, side * 14, -side * 6, fin, rgb(darken(tint, 0.7))))
    body = svg.radial([(0, lighten(tint, 0.75), 1), (0.5, tint, 1), (1, darken(tint, 0.65), 1)], 0.5, 0.5, 0.55,
                      0.35, 0.3)
    svg.add('<circle cx="%g" cy="%g" r="28" fill="%s" stroke="%s" stroke-width="1.5"/>'
            % (cx, cy, body, rgb(darken(tint, 0.75))))
    svg.add('<path d="M%g,%g a28,28 0 0 0 56,0" fill="none" stroke="%s" stroke-opacity="0.6" stroke-width="2"/>'
            % (cx - 28, cy + 4, rgb(darken(tint, 0.5))))
    # The eye.
    svg.add('<circle cx="%g" cy="%g" r="14" fill="#f4fbff" stroke="#203040" stroke-width="1.5"/>' % (cx, cy - 4))
    if mood == "happy":
        svg.add('<path d="M%g,%g q10,-12 20,0" fill="none" stroke="#203040" stroke-width="3.5" '
                'stroke-linecap="round"/>' % (cx - 10, cy - 1))
    else:
        dx, dy = (0.0, 0.0) if look is None else (6 * math.cos(look), 6 * math.sin(look))
        iris = svg.radial([(0, (120, 220, 255), 1), (0.7, (20, 90, 170), 1), (1, (10, 30, 60), 1)])
        svg.add('<circle cx="%.2f" cy="%.2f" r="7" fill="%s"/>' % (cx + dx, cy - 4 + dy, iris))
        svg.add('<circle cx="%.2f" cy="%.2f" r="3" fill="#081018"/>' % (cx + dx, cy - 4 + dy))
        svg.add('<circle cx="%.2f" cy="%.2f" r="1.6" fill="#ffffff"/>' % (cx + dx - 2, cy - 7 + dy))
        if mood == "sad":
            lid = max(lid, 0.45)
        if lid > 0:
            svg.add('<clipPath id="%s"><circle cx="%g" cy="%g" r="14"/></clipPath>' % (svg.uid("eye"), cx, cy - 4))
            clip = "eye%d" % svg.next_id
            svg.add('<rect clip-path="url(#%s)" x="%g" y="%g" width="30" height="%g" fill="%s"/>'
                    % (clip, cx - 15, cy - 19, 30 * lid, rgb(darken(tint, 0.2))))
        if mood == "sad":
            svg.add('<path d="M%g,%g q3,6 0,8 q-3,-2 0,-8 Z" fill="#7fd0ff"/>' % (cx + 9, cy + 9))
    rnd = random.Random(5)
    for _ in range(int(sparkle * 6)):
        x, y = rnd.uniform(8, 88), rnd.uniform(6, 60)
        svg.add('<path d="M%.1f,%.1f l1.5,4 l4,1.5 l-4,1.5 l-1.5,4 l-1.5,-4 l-4,-1.5 l4,-1.5 Z" fill="#fff3a0"/>'
                % (x, y - 5))


# ---- The mascot's cheer for a level's own goal ("Achieve Level Specific Goal", which a level's script plays) ----

GOAL_TINT = (80, 214, 140)
CONFETTI = ((255, 92, 92), (255, 210, 70), (110, 200, 255), (150, 255, 140), (235, 130, 255))


def draw_droid_goal(svg, t):
    """The droid proud of a reached goal: it hops, pumps both arms and waves a gold pennant while confetti falls."""
    hop = -7 * abs(math.sin(t * 2 * math.pi))
    rnd = random.Random(11)
    # Confetti behind the droid, falling and turning over the loop.
    for k in range(14):
        x0, y0, size = rnd.uniform(6, 90), rnd.uniform(0, 90), rnd.uniform(2.5, 4.0)
        y = (y0 + t * 90) % 92
        x = x0 + 3 * math.sin(t * 2 * math.pi + k)
        svg.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" transform="rotate(%.0f %.1f %.1f)"/>'
                % (x, y, size, size * 0.55, rgb(CONFETTI[k % len(CONFETTI)]), (t * 360 * (1 + k % 3)) % 360, x, y))
    draw_droid(svg, mood="happy", bob=hop, glow=1.0, tint=GOAL_TINT)
    cx, cy = 48, 50 + hop
    pump = 3 * math.sin(t * 4 * math.pi)
    arm = rgb(darken(GOAL_TINT, 0.55))
    hands = []
    for side in (-1, 1):
        hand = (cx + side * 36, cy - 14 - pump)
        hands.append(hand)
        svg.add('<path d="M%g,%g Q%g,%g %.1f,%.1f" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
                % (cx + side * 24, cy + 6, cx + side * 38, cy + 2, hand[0], hand[1], arm))
        svg.add('<circle cx="%.1f" cy="%.1f" r="3.5" fill="%s" stroke="%s" stroke-width="1"/>'
                % (hand[0], hand[1], rgb(lighten(GOAL_TINT, 0.45)), arm))
    # The pennant in the left hand, its tail waving.
    px, py = hands[0]
    top = max(py - 26, 2)
    svg.add('<path d="M%.1f,%.1f L%.1f,%.1f" stroke="#c8ced8" stroke-width="2"/>' % (px, py + 2, px, top))
    wave = 3 * math.sin(t * 2 * math.pi)
    gold = svg.linear([(0, (255, 236, 140), 1), (1, (230, 160, 30), 1)])
    svg.add('<path d="M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f Q%.1f,%.1f %.1f,%.1f Z" fill="%s" stroke="#8a5a10" '
            'stroke-width="1"/>' % (px, top, px + 10, top + 2 + wave, px + 22, top + 6 + wave, px + 10, top + 9 - wave,
                                    px, top + 12, gold))
    svg.add('<path d="M%.1f,%.1f l1.2,3 l3.2,0.3 l-2.4,2 l0.8,3.1 l-2.8,-1.7 l-2.8,1.7 l0.8,-3.1 l-2.4,-2 l3.2,-0.3 Z" '
            'fill="#fff8d8"/>' % (px + 7, top + 2.5))


def mascot_goal_items():
    return [Sequence("Mascot/Droid Goal", 96, 96, frames_of(12, draw_droid_goal), fps=12, crop=False)]


def draw_static(svg, t):
    rnd = random.Random(int(t * 100) + 9)
    svg.add('<rect x="4" y="4" width="88" height="88" rx="10" fill="#10161e"/>')
    for _ in range(160):
        x, y = rnd.uniform(6, 88), rnd.uniform(6, 88)
        g = rnd.randint(60, 230)
        svg.add('<rect x="%.0f" y="%.0f" width="%d" height="2" fill="#%02x%02x%02x"/>'
                % (x, y, rnd.randint(2, 8), g, g, g))


def draw_spinner(svg, t):
    for k in range(8):
        a = 2 * math.pi * (k / 8.0 + t)
        fade = (k + 1) / 8.0
        svg.add('<circle cx="%.2f" cy="%.2f" r="%.1f" fill="#9fd8ff" fill-opacity="%.2f"/>'
                % (24 + 16 * math.cos(a), 24 + 16 * math.sin(a), 2 + 2.5 * fade, fade))


def count_down_ring():
    svg = Svg(40, 40)
    ring = svg.radial([(0.6, (120, 220, 255), 0), (0.8, (180, 240, 255), 0.9), (1, (120, 220, 255), 0)])
    svg.add('<circle cx="20" cy="20" r="20" fill="%s"/>' % ring)
    return svg.text()


def draw_trophy(svg, metal, lit):
    body = svg.linear([(0, lighten(metal, 0.6), 1), (0.5, metal, 1), (1, darken(metal, 0.5), 1)], 0, 0, 1, 0)
    opacity = 1.0 if lit else 0.35
    svg.add('<g opacity="%g">' % opacity)
    svg.add('<path d="M18,8 H46 V22 Q46,40 32,42 Q18,40 18,22 Z" fill="%s" stroke="%s" stroke-width="1.2"/>'
            % (body, rgb(darken(metal, 0.6))))
    svg.add('<path d="M18,12 Q8,12 9,21 Q10,29 19,30 M46,12 Q56,12 55,21 Q54,29 45,30" fill="none" stroke="%s" '
            'stroke-width="3"/>' % rgb(metal))
    svg.add('<rect x="28" y="42" width="8" height="8" fill="%s"/><rect x="20" y="50" width="24" height="7" rx="2" '
            'fill="%s" stroke="%s" stroke-width="1"/>' % (body, body, rgb(darken(metal, 0.6))))
    svg.add('<path d="M23,12 Q23,30 30,36" fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="2"/>')
    svg.add('</g>')


def draw_trophy_glow(svg, t):
    """The halo behind a trophy under the pointer: a soft ring with sparks running round it."""
    halo = svg.radial([(0.45, (255, 230, 150), 0.0), (0.75, (255, 220, 120), 0.55), (1, (255, 200, 80), 0.0)])
    svg.add('<circle cx="32" cy="32" r="31" fill="%s"/>' % halo)
    for i in range(4):
        a = t * 2 * math.pi + i * math.pi / 2
        svg.add('<circle cx="%.2f" cy="%.2f" r="2.2" fill="#fff6d0" fill-opacity="0.9"/>'
                % (32 + 26 * math.cos(a), 32 + 26 * math.sin(a)))


def draw_starfish(svg, t):
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5 + t * 2 * math.pi / 5
        r = 11 if i % 2 == 0 else 4.5
        points.append("%.2f,%.2f" % (12 + r * math.cos(a), 12 + r * math.sin(a)))
    body = svg.radial([(0, (255, 240, 190), 1), (0.6, (255, 150, 70), 1), (1, (200, 60, 40), 1)])
    svg.add('<polygon points="%s" fill="%s" stroke="#802010" stroke-width="0.8" stroke-linejoin="round"/>'
            % (" ".join(points), body))


POWER_UPS = [
    # name, capsule colour, letters
    ("Extra Ball", (60, 200, 90), "+1"),
    ("Split Ball", (60, 150, 240), "x3"),
    ("Slow Ball", (70, 190, 220), "S"),
    ("Fast Ball", (220, 60, 50), "F"),
    ("Expand Ship", (80, 200, 120), "<>"),
    ("Shrink Ship", (210, 70, 60), "><"),
    ("Catch", (230, 180, 40), "C"),
    ("Small Ball", (200, 90, 60), "s"),
    ("Freeze", (150, 210, 255), "*"),
    ("Nuclear Beam", (250, 200, 40), "N"),
    ("Ship Specialty", (190, 110, 240), "SP"),
    ("Ship Helper", (90, 170, 230), "H"),
    ("Bonus Points", (230, 200, 90), "$"),
    ("Normal Ball", (150, 170, 200), "o"),
    ("Normal Ship", (150, 170, 200), "="),
    ("Big Gun", (200, 120, 60), "G"),
    ("Bomb", (70, 60, 70), "!"),
    ("Safety Bumper", (90, 200, 200), "_"),
    ("Acid Ball", (110, 210, 60), "A"),
    ("Fire Ball", (240, 110, 30), "Fi"),
    ("Lightning Ball", (240, 220, 60), "Z"),
    ("Laser Ball", (230, 50, 90), "L"),
    ("Rail Ball", (170, 140, 230), "R"),
    ("Bomb Ball", (120, 110, 130), "B"),
    ("Blossom Ball", (240, 120, 200), "Bl"),
]


def draw_capsule(svg, colour, letters, phase):
    w, h = 40, 20
    body = svg.linear([(0, lighten(colour, 0.6), 1), (0.45, colour, 1), (1, darken(colour, 0.55), 1)])
    svg.add('<rect x="1" y="1" width="%g" height="%g" rx="9" fill="%s" stroke="%s" stroke-width="1"/>'
            % (w - 2, h - 2, body, rgb(darken(colour, 0.7))))
    for x in (6, w - 6):
        cap = svg.linear([(0, (240, 244, 250), 1), (1, (110, 118, 132), 1)])
        svg.add('<rect x="%g" y="2" width="4" height="%g" rx="1.5" fill="%s"/>' % (x - 2, h - 4, cap))
    svg.add('<text x="%g" y="%g" font-family="%s" font-weight="bold" font-size="11" text-anchor="middle" '
            'fill="%s" stroke="%s" stroke-width="2.2" paint-order="stroke">%s</text>'
            % (w / 2, h / 2 + 4, FONT, "#ffffff", rgb(darken(colour, 0.75)), letters.replace("<", "&lt;").replace(">", "&gt;")))
    x = -10 + phase * (w + 20)
    band = svg.linear([(0, (255, 255, 255), 0), (0.5, (255, 255, 255), 0.6), (1, (255, 255, 255), 0)], 0, 0, 1, 0)
    clip = svg.uid("c")
    svg.add('<clipPath id="%s"><rect x="2" y="2" width="%g" height="%g" rx="8"/></clipPath>'
            '<polygon clip-path="url(#%s)" points="%g,0 %g,0 %g,%g %g,%g" fill="%s"/>'
            % (clip, w - 4, h - 4, clip, x, x + 7, x - 3, h, x - 10, h, band))
    svg.add('<path d="M6,4 H%g" stroke="#ffffff" stroke-opacity="0.7" stroke-width="1.5" stroke-linecap="round"/>'
            % (w - 6))


# --------------------------------------------------------------------------------------------------------------
# Ball powers: the looks of the powered balls, the acid dissolve's mask and overlay, the laser and blossom shots,
# the charge overlays of the dischargeable balls and the ship's charger.

BALL_POWER_LOOKS = [
    # name, glow colour, core colour
    ("Fire Ball", (255, 140, 40), (255, 230, 150)),
    ("Acid Ball", (120, 230, 60), (220, 255, 170)),
    ("Lightning Ball", (250, 220, 60), (255, 255, 210)),
    ("Laser Ball", (240, 60, 100), (255, 200, 210)),
    ("Rail Ball", (170, 140, 240), (235, 225, 255)),
]


def draw_power_ball(svg, size, glow, core, phase):
    c = size / 2.0
    halo = svg.radial([(0.45, glow, 0.0), (0.8, glow, 0.45 + 0.2 * math.sin(phase * 2 * math.pi)), (1, glow, 0)])
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, c, halo))
    body = svg.radial([(0, (255, 255, 255), 1), (0.35, core, 1), (0.85, glow, 1), (1, darken(glow, 0.6), 1)],
                      0.5, 0.5, 0.55, 0.36, 0.32)
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="0.6"/>'
            % (c, c, c * 0.62, body, rgb(darken(glow, 0.7))))


def draw_acid_mask(svg, t):
    """The brick stays where the mask is opaque: a hole grows from the touch point (the centre) until nothing is left."""
    w, h = svg.width, svg.height
    r = 2 + t * 0.75 * math.hypot(w, h)
    rnd = random.Random(11)
    holes = []
    for i in range(9):
        a = i * 2 * math.pi / 9 + rnd.uniform(-0.3, 0.3)
        d = r * 0.45
        holes.append('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="#000000"/>'
                     % (w / 2 + d * math.cos(a), h / 2 + d * math.sin(a), r * (0.45 + 0.2 * rnd.random())))
    holes.append('<circle cx="%g" cy="%g" r="%.2f" fill="#000000"/>' % (w / 2, h / 2, r * 0.6))
    mask = svg.uid("m")
    svg.add('<mask id="%s"><rect x="0" y="0" width="%g" height="%g" fill="#ffffff"/>%s</mask>'
            '<rect x="0" y="0" width="%g" height="%g" fill="#ffffff" mask="url(#%s)"/>'
            % (mask, w, h, "".join(holes), w, h, mask))


def draw_acid_overlay(svg, t):
    w, h = svg.width, svg.height
    r = 2 + t * 0.75 * math.hypot(w, h)
    rnd = random.Random(13)
    fade = max(0.0, 1.0 - t)
    for i in range(16):
        a = rnd.uniform(0, 2 * math.pi)
        d = r * (0.5 + 0.35 * rnd.random())
        svg.add('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="#9cff50" fill-opacity="%.2f" stroke="#3c8a10" '
                'stroke-width="0.6" stroke-opacity="%.2f"/>'
                % (w / 2 + d * math.cos(a), h / 2 + d * math.sin(a), 1.2 + 2.2 * rnd.random(), 0.8 * fade, fade))


def draw_laser_shot(svg, angle):
    c = svg.width / 2.0
    dx, dy = math.cos(angle) * 6, math.sin(angle) * 6
    svg.add('<line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f" stroke="#ff3060" stroke-opacity="0.5" stroke-width="4" '
            'stroke-linecap="round"/>' % (c - dx, c - dy, c + dx, c + dy))
    svg.add('<line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f" stroke="#ffe0e8" stroke-width="1.6" '
            'stroke-linecap="round"/>' % (c - dx, c - dy, c + dx, c + dy))


def draw_petal(svg, t):
    c = svg.width / 2.0
    a = t * 360
    petal = svg.radial([(0, (255, 240, 250), 1), (0.6, (250, 130, 210), 1), (1, (200, 60, 150), 1)])
    svg.add('<ellipse cx="%g" cy="%g" rx="4.5" ry="2.2" fill="%s" transform="rotate(%.1f %g %g)"/>'
            % (c, c, petal, a, c, c))


def draw_charge_ring(svg, colour, t, charged):
    c = svg.width / 2.0
    if charged:
        for i in range(3):
            a = (t + i / 3.0) * 2 * math.pi
            svg.add('<circle cx="%.2f" cy="%.2f" r="1.8" fill="%s"/>' % (c + 10 * math.cos(a), c + 10 * math.sin(a),
                                                                       rgb(lighten(colour, 0.4))))
        svg.add('<circle cx="%g" cy="%g" r="10" fill="none" stroke="%s" stroke-width="1.2" stroke-opacity="0.8"/>'
                % (c, c, rgb(colour)))
    else:
        svg.add('<circle cx="%g" cy="%g" r="10" fill="none" stroke="%s" stroke-width="0.8" stroke-opacity="0.35" '
                'stroke-dasharray="2,3"/>' % (c, c, rgb(colour)))


def draw_charger(svg, t):
    w, h = svg.width, svg.height
    body = svg.linear([(0, (200, 220, 255), 1), (1, (60, 80, 140), 1)])
    svg.add('<rect x="%g" y="%g" width="10" height="6" rx="2" fill="%s" stroke="#203060" stroke-width="0.8"/>'
            % (w / 2 - 5, h / 2 - 3, body))
    glow = svg.radial([(0, (255, 255, 255), 0.9), (0.5, (140, 180, 255), 0.5 + 0.4 * math.sin(t * 2 * math.pi)),
                       (1, (140, 180, 255), 0)])
    svg.add('<circle cx="%g" cy="%g" r="5" fill="%s"/>' % (w / 2, h / 2 - 3, glow))


def draw_path_marker(svg, t):
    # The path object's mark in the level editor: a ring with a turning pointer.
    c = svg.width / 2.0
    svg.add('<circle cx="%g" cy="%g" r="7" fill="none" stroke="#c8ffff" stroke-width="1.5"/>' % (c, c))
    a = t * 2 * math.pi
    svg.add('<line x1="%g" y1="%g" x2="%.2f" y2="%.2f" stroke="#c8ffff" stroke-width="1.5"/>'
            % (c, c, c + 9 * math.cos(a), c + 9 * math.sin(a)))


def movement_items():
    return [Sequence("Bricks/Path Marker", 21, 21, frames_of(8, draw_path_marker), fps=8, crop=False)]



# Ship guns and shots: the gun capsules, the guns' shots, the stinger missile and its exhaust picture, the probe
# with its launcher, and the tail gunner's cursor and aim ring.
GUN_POWER_UPS = [
    # name, capsule colour, letters
    ("Laser Gun", (230, 60, 80), "LG"),
    ("Missile Gun", (220, 140, 60), "MG"),
    ("Stinger Missiles", (250, 180, 40), "SM"),
    ("Splitter Gun", (80, 180, 250), "SG"),
    ("Probe", (120, 230, 200), "P"),
    ("Laser Sight", (255, 90, 90), "LS"),
]


def draw_gun_laser_bolt(svg):
    c = svg.width / 2.0
    svg.add('<line x1="%g" y1="2" x2="%g" y2="%g" stroke="#ff3050" stroke-opacity="0.5" stroke-width="4" '
            'stroke-linecap="round"/>' % (c, c, svg.height - 2))
    svg.add('<line x1="%g" y1="3" x2="%g" y2="%g" stroke="#ffe8ee" stroke-width="1.4" stroke-linecap="round"/>'
            % (c, c, svg.height - 3))


def draw_missile(svg, angle, flame):
    c = svg.width / 2.0
    deg = math.degrees(angle)
    body = svg.linear([(0, (240, 240, 250), 1), (1, (110, 120, 140), 1)], 0, 0, 0, 1)
    svg.add('<g transform="rotate(%.1f %g %g)">' % (deg, c, c))
    svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ffb040" fill-opacity="%.2f"/>'
            % (c - 7, c, 3 + flame * 2, 2, 0.5 + 0.4 * flame))
    svg.add('<rect x="%g" y="%g" width="11" height="4" rx="2" fill="%s" stroke="#303846" stroke-width="0.6"/>'
            % (c - 6, c - 2, body))
    svg.add('<path d="M%g,%g L%g,%g L%g,%g Z" fill="#e04030"/>' % (c + 5, c - 2, c + 8, c, c + 5, c + 2))
    svg.add('</g>')


def draw_splitter_shot(svg, t):
    c = svg.width / 2.0
    for i in range(3):
        a = (t + i / 3.0) * 2 * math.pi
        svg.add('<circle cx="%.2f" cy="%.2f" r="2" fill="#9ad8ff"/>' % (c + 4 * math.cos(a), c + 4 * math.sin(a)))
    svg.add('<circle cx="%g" cy="%g" r="2.5" fill="#ffffff"/>' % (c, c))


def draw_probe(svg, angle):
    c = svg.width / 2.0
    glow = svg.radial([(0, (255, 255, 255), 1), (0.5, (120, 240, 210), 0.8), (1, (120, 240, 210), 0)])
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, c - 1, glow))
    svg.add('<line x1="%g" y1="%g" x2="%.2f" y2="%.2f" stroke="#205048" stroke-width="1.2"/>'
            % (c, c, c + math.cos(angle) * (c - 2), c + math.sin(angle) * (c - 2)))


def draw_probe_launcher(svg, t):
    w, h = svg.width, svg.height
    svg.add('<rect x="%g" y="%g" width="12" height="5" rx="2" fill="#3a7a70" stroke="#183830" stroke-width="0.6"/>'
            % (w / 2 - 6, h / 2 - 2))
    svg.add('<circle cx="%g" cy="%g" r="2" fill="#b0fff0" fill-opacity="%.2f"/>'
            % (w / 2, h / 2 - 3, 0.5 + 0.5 * math.sin(t * 2 * math.pi)))


def draw_gunner_cursor(svg, t):
    c = svg.width / 2.0
    r = c - 3
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="2"/>'
            % (c, c, r))
    if t > 0:
        end = -math.pi / 2 + t * 2 * math.pi * 0.999
        large = 1 if t > 0.5 else 0
        svg.add('<path d="M%g,%g A%g,%g 0 %d 1 %.2f,%.2f" fill="none" stroke="#ff6040" stroke-width="2"/>'
                % (c, c - r, r, r, large, c + r * math.cos(end), c + r * math.sin(end)))
    svg.add('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="#ffffff" stroke-width="1"/>' % (c - 4, c, c + 4, c))
    svg.add('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="#ffffff" stroke-width="1"/>' % (c, c - 4, c, c + 4))


def gun_items():
    items = []
    for name, colour, letters in GUN_POWER_UPS:
        items.append(Sequence("Power Up Capsules/" + name, 40, 20,
                              frames_of(12, lambda svg, t, c=colour, l=letters: draw_capsule(svg, c, l, t)), fps=12))
    items.append(Sequence("Player Parts/Gun Right", 64, 32,
                          [lambda svg: draw_gun(svg, False, 0)], crop=False))
    items.append(Sequence("Effects/Gun Laser Bolt", 6, 16, [draw_gun_laser_bolt], crop=False))
    items.append(Sequence("Player Ship/Big Shot", 16, 16, [lambda svg: draw_missile(svg, -math.pi / 2, 1.0)],
                          crop=False))
    # One frame per direction, evenly around the circle from angle 0.
    items.append(Sequence("Power Ups/Stinger Missile", 20, 20,
                          [lambda svg, i=i: draw_missile(svg, i * 2 * math.pi / 16, 0.6) for i in range(16)],
                          crop=False))
    items.append(Sequence("Effects/Splitter Shot", 12, 12, frames_of(6, draw_splitter_shot), fps=20, crop=False))
    items.append(Sequence("Effects/Probe", 10, 10, frames_of(8, lambda svg, t: draw_probe(svg, t * 2 * math.pi)),
                          fps=12, crop=False))
    items.append(Sequence("Effects/Probe Shot", 10, 10,
                          [lambda svg, i=i: draw_probe(svg, i * 2 * math.pi / 16) for i in range(16)], crop=False))
    items.append(Sequence("Player Parts/Probe Launcher", 20, 12, frames_of(8, draw_probe_launcher), fps=10,
                          crop=False))
    items.append(Sequence("Effects/Laser Sight Bounce", 8, 8, frames_of(6, lambda svg, t: draw_spark(
        svg, (255, 110, 110), t)), fps=20, crop=False))
    items.append(Sequence("Effects/Gunner Cursor", 24, 24, frames_of(12, draw_gunner_cursor), crop=False))
    items.append(Sequence("Effects/Gunner Aim", 32, 32,
                          [lambda svg, i=i: draw_probe(svg, i * 2 * math.pi / 16) for i in range(16)], crop=False))
    return items

def ball_power_items():
    items = []
    for name, glow, core in BALL_POWER_LOOKS:
        items.append(Sequence("Balls/" + name, 20, 20,
                              frames_of(8, lambda svg, t, g=glow, c=core: draw_power_ball(svg, 20, g, c, t)), fps=12))
        items.append(Sequence("Balls/Small " + name, 8, 8, [lambda svg, g=glow, c=core: draw_power_ball(svg, 8, g, c, 0)]))
    items.append(Sequence("Effects/Acid Mask", 100, 70, frames_of(12, draw_acid_mask), fps=20, crop=False))
    items.append(Sequence("Effects/Acid Overlay", 100, 70, frames_of(12, draw_acid_overlay), fps=20, crop=False))
    # One frame per direction, evenly around the circle from angle 0.
    items.append(Sequence("Effects/Laser Shot", 16, 16,
                          [lambda svg, i=i: draw_laser_shot(svg, i * 2 * math.pi / 16) for i in range(16)],
                          crop=False))
    items.append(Sequence("Effects/Blossom Shot", 12, 12, frames_of(6, draw_petal), fps=20, crop=False))
    for kind, colour in (("Bomb", (255, 120, 60)), ("Blossom", (250, 130, 210))):
        items.append(Sequence("Effects/%s Charged" % kind, 26, 26,
                              frames_of(8, lambda svg, t, c=colour: draw_charge_ring(svg, c, t, True)), fps=12,
                              crop=False))
        items.append(Sequence("Effects/%s Idle" % kind, 26, 26,
                              [lambda svg, c=colour: draw_charge_ring(svg, c, 0, False)], crop=False))
    items.append(Sequence("Effects/Blossom Burst", 40, 40,
                          frames_of(8, lambda svg, t: draw_burst(svg, 40, t + 0.1, (250, 150, 220))), fps=30))
    items.append(Sequence("Player Parts/Charger", 16, 12, frames_of(8, draw_charger), fps=12, crop=False))
    return items


CURSOR_SHAPES = {
    "Text Cursor": "M13,6 H19 M16,6 V26 M13,26 H19",
    "Set X Cursor": "M6,16 H26 M6,16 L10,12 M6,16 L10,20 M26,16 L22,12 M26,16 L22,20",
    "Set Y Cursor": "M16,6 V26 M16,6 L12,10 M16,6 L20,10 M16,26 L12,22 M16,26 L20,22",
    "Set XY Cursor": "M6,16 H26 M16,6 V26 M6,16 L9,13 M6,16 L9,19 M26,16 L23,13 M26,16 L23,19 M16,6 L13,9 M16,6 L19,9 "
                     "M16,26 L13,23 M16,26 L19,23",
    "Can Move Cursor": "M6,16 H26 M16,6 V26 M6,16 L9,13 M6,16 L9,19 M26,16 L23,13 M26,16 L23,19 M16,6 L13,9 M16,6 L19,9 "
                       "M16,26 L13,23 M16,26 L19,23",
    "Moving Cursor": "M8,16 H24 M16,8 V24 M11,11 L21,21 M21,11 L11,21",
    "Can Move X Cursor": "M6,16 H26 M6,16 L10,12 M6,16 L10,20 M26,16 L22,12 M26,16 L22,20",
    "Moving X Cursor": "M4,16 H28 M4,16 L9,11 M4,16 L9,21 M28,16 L23,11 M28,16 L23,21",
    "Can Move Y Cursor": "M16,6 V26 M16,6 L12,10 M16,6 L20,10 M16,26 L12,22 M16,26 L20,22",
    "Moving Y Cursor": "M16,4 V28 M16,4 L11,9 M16,4 L21,9 M16,28 L11,23 M16,28 L21,23",
    "Can Resize Cursor": "M8,8 L24,24 M8,8 H14 M8,8 V14 M24,24 H18 M24,24 V18",
    "Resizing Cursor": "M6,6 L26,26 M6,6 H13 M6,6 V13 M26,26 H19 M26,26 V19",
    "Can Resize Other Cursor": "M24,8 L8,24 M24,8 H18 M24,8 V14 M8,24 H14 M8,24 V18",
    "Resizing Other Cursor": "M26,6 L6,26 M26,6 H19 M26,6 V13 M6,26 H13 M6,26 V19",
    "Page Up Cursor": "M16,24 V8 M9,15 L16,8 L23,15",
    "Page Down Cursor": "M16,8 V24 M9,17 L16,24 L23,17",
    "Page Left Cursor": "M24,16 H8 M15,9 L8,16 L15,23",
    "Page Right Cursor": "M8,16 H24 M17,9 L24,16 L17,23",
    # The level editor's rotator: an open ring with an arrow head, larger while turning.
    "Can Rotate Cursor": "M22,9 A9,9 0 1 0 25,16 M22,9 L22,15 M22,9 L16,9",
    "Rotating Cursor": "M23,7 A11,11 0 1 0 27,16 M23,7 L23,14 M23,7 L16,7",
    # The level editor's point tools: a cross hair with a small plus (a click adds a point), a closed outline round
    # the hot spot (the click starts an outline, or the drop closes one) and a struck-out ring (the dragged point
    # merges away).
    "Add Point": "M16,8 V24 M8,16 H24 M24,3 V11 M20,7 H28",
    "New Polygon": "M16,5 L27,13 L23,26 H9 L5,13 Z M16,14 V18 M14,16 H18",
    "Delete": "M5,16 A11,11 0 1 0 27,16 A11,11 0 1 0 5,16 M11,11 L21,21 M21,11 L11,21",
}


# --------------------------------------------------------------------------------------------------------------
# The level editor: the rotate-and-scale handles (a square for corners, a diamond for edges, a ring for the
# rotator), each drawn centred so that it sits on the handle's point, and the layer list's boxes.


def draw_handle(svg, shape):
    fill = svg.linear([(0, (150, 220, 255), 1), (1, (40, 110, 210), 1)])
    if shape == "corner":
        svg.add('<rect x="1.5" y="1.5" width="8" height="8" fill="%s" stroke="#ffffff" stroke-width="1.2"/>' % fill)
    elif shape == "edge":
        svg.add('<path d="M5.5,0.8 L10.2,5.5 L5.5,10.2 L0.8,5.5 Z" fill="%s" stroke="#ffffff" stroke-width="1.1"/>'
                % fill)
    else:
        svg.add('<circle cx="5.5" cy="5.5" r="4.2" fill="%s" stroke="#ffffff" stroke-width="1.2"/>' % fill)
        svg.add('<circle cx="5.5" cy="5.5" r="1.4" fill="#ffffff"/>')


def layer_box(mark):
    """A 15-pixel box of the layer list: empty, with an eye (view) or with a pencil (edit)."""
    svg = Svg(15, 15)
    svg.add('<rect x="0.5" y="0.5" width="14" height="14" rx="2" fill="#1a2436" stroke="#8aa0c0"/>')
    if mark == "view":
        svg.add('<path d="M2,7.5 Q7.5,2 13,7.5 Q7.5,13 2,7.5 Z" fill="#e8f4ff" stroke="#60a8ff" stroke-width="0.8"/>')
        svg.add('<circle cx="7.5" cy="7.5" r="2.2" fill="#2070d0"/>')
    elif mark == "edit":
        svg.add('<path d="M3.5,11.5 L4.2,8.8 L10.2,2.8 L12.2,4.8 L6.2,10.8 Z" fill="#ffd070" stroke="#c07010" '
                'stroke-width="0.8"/>')
        svg.add('<path d="M3.5,11.5 L4.2,8.8 L6.2,10.8 Z" fill="#402000"/>')
    return svg.text()


def draw_cursor_arrow(svg):
    fill = svg.linear([(0, (255, 255, 255), 1), (1, (170, 200, 235), 1)])
    svg.add('<path d="M1,1 L1,21 L6,16 L10,25 L13.5,23.5 L9.5,15 L16,15 Z" fill="%s" stroke="#102040" '
            'stroke-width="1.3" stroke-linejoin="round"/>' % fill)
    svg.add('<path d="M3,5 L3,15" stroke="#ffffff" stroke-width="1"/>')


def draw_cursor_symbol(svg, path):
    svg.add('<path d="%s" fill="none" stroke="#102040" stroke-width="4" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % path)
    svg.add('<path d="%s" fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % path)


def stars(svg, width, height, count, seed, region=None):
    rnd = random.Random(seed)
    x0, y0, x1, y1 = region or (0, 0, width, height)
    for _ in range(count):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        r = rnd.choice((0.5, 0.6, 0.7, 0.9, 1.2, 1.6))
        a = rnd.uniform(0.35, 1.0)
        tint = rnd.choice(("#ffffff", "#cfe0ff", "#fff2d0", "#d8ccff"))
        svg.add('<circle cx="%.1f" cy="%.1f" r="%g" fill="%s" fill-opacity="%.2f"/>' % (x, y, r, tint, a))
        if r >= 1.2 and rnd.random() < 0.5:
            svg.add('<path d="M%.1f,%.1f h%g M%.1f,%.1f v%g" stroke="%s" stroke-opacity="%.2f" stroke-width="0.6"/>'
                    % (x - 4 * r, y, 8 * r, x, y - 4 * r, 8 * r, tint, a * 0.6))


def nebula(svg, blobs, seed, width=800, height=600):
    """Soft clouds: rotated ellipses filled with radial gradients that fade to nothing at their rims."""
    rnd = random.Random(seed)
    for colour, count, size in blobs:
        for _ in range(count):
            x, y = rnd.uniform(0, width), rnd.uniform(0, height)
            rx, ry = rnd.uniform(size * 0.9, size * 1.8), rnd.uniform(size * 0.6, size * 1.3)
            opacity = rnd.uniform(0.3, 0.6)
            cloud = svg.radial([(0, lighten(colour, 0.15), opacity), (0.25, colour, opacity * 0.8),
                                (0.5, colour, opacity * 0.42), (0.7, colour, opacity * 0.16), (0.85, colour, opacity * 0.05),
                                (1, colour, 0)], 0, 0, 100, units="userSpaceOnUse")
            svg.add('<circle r="100" fill="%s" transform="translate(%.0f %.0f) rotate(%d) scale(%.3f %.3f)"/>'
                    % (cloud, x, y, rnd.randint(0, 180), rx / 100.0, ry / 100.0))


def background(name):
    svg = Svg(800, 600)
    if name == "Nebula":
        svg.add('<rect width="800" height="600" fill="%s"/>'
                % svg.linear([(0, (8, 10, 34), 1), (0.6, (20, 12, 48), 1), (1, (4, 4, 16), 1)]))
        nebula(svg, [((120, 40, 160), 5, 160), ((30, 90, 190), 5, 140), ((200, 70, 120), 3, 100)], 11)
        stars(svg, 800, 600, 260, 12)
        planet = svg.radial([(0, (250, 190, 130), 1), (0.7, (170, 80, 60), 1), (1, (40, 10, 20), 1)], 0.5, 0.5, 0.5,
                            0.3, 0.3)
        svg.add('<circle cx="520" cy="470" r="70" fill="%s"/>' % planet)
        svg.add('<ellipse cx="520" cy="470" rx="120" ry="18" fill="none" stroke="#f0d0a0" stroke-opacity="0.45" '
                'stroke-width="5" transform="rotate(-14 520 470)"/>')
    elif name == "Ember":
        svg.add('<rect width="800" height="600" fill="%s"/>'
                % svg.linear([(0, (30, 6, 4), 1), (0.55, (70, 18, 8), 1), (1, (150, 50, 10), 1)]))
        nebula(svg, [((220, 90, 20), 5, 150), ((120, 20, 10), 4, 200)], 21)
        rnd = random.Random(22)
        for i in range(9):
            x = i * 95 + rnd.uniform(-20, 20)
            peak = rnd.uniform(380, 470)
            rock = svg.linear([(0, (60, 22, 14), 1), (1, (14, 4, 4), 1)])
            svg.add('<path d="M%g,600 L%g,%g L%g,%g L%g,600 Z" fill="%s"/>'
                    % (x - 90, x - 10, peak, x + 25, peak + 30, x + 110, rock))
        glow = svg.blur(6)
        for _ in range(60):
            x, y = rnd.uniform(0, 800), rnd.uniform(250, 600)
            svg.add('<circle cx="%.0f" cy="%.0f" r="%.1f" fill="#ffb040" fill-opacity="%.2f" filter="%s"/>'
                    % (x, y, rnd.uniform(1.5, 4), rnd.uniform(0.3, 0.8), glow))
        stars(svg, 800, 600, 80, 23, (0, 0, 800, 250))
    elif name == "Deep Sea":
        svg.add('<rect width="800" height="600" fill="%s"/>'
                % svg.linear([(0, (10, 70, 110), 1), (0.5, (6, 36, 72), 1), (1, (2, 10, 28), 1)]))
        rays = svg.blur(10)
        for i, x in enumerate((80, 210, 330, 470, 560)):
            svg.add('<polygon points="%d,0 %d,0 %d,600 %d,600" fill="#a0e0ff" fill-opacity="%.2f" filter="%s"/>'
                    % (x, x + 40, x + 160, x + 60, 0.08 + 0.03 * (i % 2), rays))
        rnd = random.Random(31)
        for _ in range(70):
            x, y, r = rnd.uniform(0, 800), rnd.uniform(0, 600), rnd.uniform(1, 5)
            svg.add('<circle cx="%.0f" cy="%.0f" r="%.1f" fill="none" stroke="#c0f0ff" stroke-opacity="%.2f" '
                    'stroke-width="0.8"/>' % (x, y, r, rnd.uniform(0.2, 0.6)))
        for i in range(14):
            x = rnd.uniform(0, 800)
            weed = svg.linear([(0, (30, 120, 80), 1), (1, (6, 40, 30), 1)])
            svg.add('<path d="M%.0f,600 Q%.0f,%.0f %.0f,%.0f Q%.0f,%.0f %.0f,600" fill="%s" fill-opacity="0.8"/>'
                    % (x, x - 30, rnd.uniform(480, 520), x + rnd.uniform(-10, 10), rnd.uniform(400, 470), x + 30,
                       rnd.uniform(480, 520), x + 14, weed))
    elif name == "Grid":
        svg.add('<rect width="800" height="600" fill="%s"/>'
                % svg.linear([(0, (12, 8, 30), 1), (1, (30, 6, 50), 1)]))
        sun = svg.radial([(0, (255, 220, 120), 1), (0.6, (255, 90, 140), 1), (1, (255, 90, 140), 0)])
        svg.add('<circle cx="318" cy="250" r="150" fill="%s"/>' % sun)
        for i in range(7):
            svg.add('<rect x="150" y="%d" width="340" height="%d" fill="#1c0834"/>' % (250 + i * 18, 3 + i))
        svg.add('<rect x="0" y="330" width="800" height="270" fill="#12042a"/>')
        for i in range(-16, 17):
            svg.add('<line x1="318" y1="330" x2="%d" y2="600" stroke="#ff50c0" stroke-opacity="0.6" '
                    'stroke-width="1.2"/>' % (318 + i * 70))
        y = 332.0
        step = 4.0
        while y < 600:
            svg.add('<line x1="0" y1="%.1f" x2="800" y2="%.1f" stroke="#40c0ff" stroke-opacity="0.55" '
                    'stroke-width="1"/>' % (y, y))
            step *= 1.35
            y += step
        stars(svg, 800, 330, 90, 41, (0, 0, 800, 320))
    elif name == "Common":
        svg.add('<rect width="800" height="600" fill="%s"/>'
                % svg.linear([(0, (6, 12, 30), 1), (1, (2, 4, 12), 1)]))
        nebula(svg, [((40, 70, 150), 4, 150), ((90, 40, 120), 3, 120)], 51)
        stars(svg, 800, 600, 320, 52)
    elif name == "Main Menu":
        svg.add('<rect width="800" height="600" fill="%s"/>'
                % svg.linear([(0, (4, 6, 24), 1), (0.7, (18, 10, 46), 1), (1, (40, 14, 40), 1)]))
        nebula(svg, [((90, 40, 170), 6, 170), ((30, 110, 200), 4, 150), ((220, 80, 60), 2, 90)], 61)
        stars(svg, 800, 600, 380, 62)
        # The title between the bricks of the attract round and the menu's buttons.
        title_text(svg, 400, 292, 60, "CAROMBLE")
    elif name == "Trophy Room":
        # A hall in the dark: a soft light from above on the cups' shelf and the rows of medals below it.
        svg.add('<rect width="800" height="600" fill="%s"/>'
                % svg.linear([(0, (20, 14, 34), 1), (0.6, (10, 8, 22), 1), (1, (4, 4, 10), 1)]))
        nebula(svg, [((120, 80, 170), 3, 150), ((200, 150, 60), 2, 110)], 91)
        stars(svg, 800, 600, 140, 92)
        light = svg.radial([(0, (255, 225, 150), 0.28), (1, (255, 225, 150), 0)])
        svg.add('<ellipse cx="400" cy="120" rx="330" ry="130" fill="%s"/>' % light)
        shelf = svg.linear([(0, (120, 96, 60), 1), (1, (50, 36, 22), 1)])
        for y in (160, 280, 372):
            svg.add('<rect x="110" y="%d" width="580" height="9" rx="3" fill="%s"/>' % (y, shelf))
            svg.add('<rect x="110" y="%d" width="580" height="2" fill="#f0d090" fill-opacity="0.35"/>' % y)
    return svg.text()


def title_text(svg, x, y, size, text, anchor="middle"):
    metal = svg.linear([(0, (255, 255, 255), 1), (0.45, (170, 210, 255), 1), (0.55, (60, 110, 200), 1),
                        (1, (200, 230, 255), 1)])
    glow = svg.blur(size / 10.0)
    common = 'x="%g" y="%g" font-family="%s" font-weight="bold" font-size="%g" text-anchor="%s" letter-spacing="%g"' % (
        x, y, FONT, size, anchor, size * 0.06)
    svg.add('<text %s fill="#3aa0ff" fill-opacity="0.8" filter="%s">%s</text>' % (common, glow, text))
    svg.add('<text %s fill="%s" stroke="#0a1a40" stroke-width="%g">%s</text>' % (common, metal, size / 28.0, text))


def splash():
    svg = Svg(800, 600)
    svg.add('<rect width="800" height="600" fill="%s"/>' % svg.linear([(0, (2, 4, 20), 1), (1, (26, 10, 44), 1)]))
    nebula(svg, [((90, 40, 170), 6, 170), ((30, 110, 200), 5, 150), ((230, 90, 60), 2, 90)], 71)
    stars(svg, 800, 600, 400, 72)
    title_text(svg, 400, 210, 104, "CAROMBLE")
    svg.add('<text x="400" y="258" font-family="%s" font-size="22" text-anchor="middle" fill="#b8d4ff" '
            'letter-spacing="6">BREAK EVERY BRICK</text>' % FONT)
    # A row of bricks, a ball with its trail and the ship below.
    for i, (name, colour) in enumerate(BRICK_COLOURS[:8]):
        part = Svg(BRICK_W, BRICK_H)
        part.next_id = svg.next_id + 1
        draw_brick(part, colour)
        svg.next_id = part.next_id + 1
        svg.defs.extend(part.defs)
        svg.add('<g transform="translate(%g,330) scale(1.6)">%s</g>' % (400 - 4 * 68 + i * 68, "".join(part.body)))
    trail = svg.linear([(0, (120, 200, 255), 0), (1, (200, 240, 255), 0.8)], 0, 1, 1, 0)
    svg.add('<path d="M330,520 Q380,440 452,412" stroke="%s" stroke-width="8" fill="none" stroke-linecap="round"/>'
            % trail)
    part = Svg(20, 20)
    part.next_id = svg.next_id + 1
    draw_ball(part, 20, 0.2)
    svg.next_id = part.next_id + 1
    svg.defs.extend(part.defs)
    svg.add('<g transform="translate(440,400) scale(1.4)">%s</g>' % "".join(part.body))
    part = Svg(64, 32)
    part.next_id = svg.next_id + 1
    draw_ship(part, SHIPS["Falcon"], 0.5, 2.0, 0, 0)
    svg.next_id = part.next_id + 1
    svg.defs.extend(part.defs)
    svg.add('<g transform="translate(330,540)">%s</g>' % "".join(part.body))
    svg.add('<text x="400" y="590" font-family="%s" font-size="13" text-anchor="middle" fill="#7f90b0">'
            'Loading...</text>' % FONT)
    return svg.text()


def panel(svg, x, y, w, h, radius=8):
    glass = svg.linear([(0, (20, 32, 64), 0.92), (1, (6, 10, 24), 0.92)])
    svg.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="#0a1224" stroke-width="2"/>'
            % (x, y, w, h, radius, glass))
    svg.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="#8fb4ff" stroke-opacity="0.55" '
            'stroke-width="1"/>' % (x + 2, y + 2, w - 4, h - 4, radius - 2))


def score_board_frame():
    svg = Svg(800, 600)
    metal = svg.linear([(0, (150, 160, 182), 1), (0.5, (88, 98, 122), 1), (1, (46, 52, 70), 1)], 0, 0, 1, 0)
    metal_v = svg.linear([(0, (170, 180, 200), 1), (1, (60, 66, 86), 1)])
    # Border around the play area (11, 10)..(626, 600), open to the bottom.
    svg.add('<path d="M0,0 H800 V600 H626 V10 H11 V600 H0 Z" fill="%s"/>' % metal_v)
    svg.add('<rect x="626" y="0" width="174" height="600" fill="%s"/>' % metal)
    svg.add('<path d="M11,600 V10 H626 V600" fill="none" stroke="#1a1e2a" stroke-width="2"/>')
    svg.add('<path d="M9,600 V8 H628 V600" fill="none" stroke="#dfe6f4" stroke-opacity="0.7" stroke-width="1"/>')
    svg.add('<path d="M2,600 V2 H798" fill="none" stroke="#ffffff" stroke-opacity="0.5" stroke-width="1.5"/>')
    svg.add('<path d="M798,2 V598" fill="none" stroke="#101420" stroke-opacity="0.7" stroke-width="2"/>')
    # Rivets along the panel.
    for y in range(24, 600, 48):
        for x in (633,):
            svg.add('<circle cx="%d" cy="%d" r="2.2" fill="#d8e0f0" stroke="#303848" stroke-width="0.8"/>' % (x, y))
    # Logo box, readouts, title strip and message window of the layout.
    panel(svg, 645, 12, 152, 154)
    # The title over the mascot, who stands at (721, 104).
    title_text(svg, 721, 38, 20, "CAROMBLE")
    stage = svg.radial([(0, (90, 160, 255), 0.35), (1, (90, 160, 255), 0)])
    svg.add('<ellipse cx="721" cy="150" rx="48" ry="9" fill="%s"/>' % stage)
    panel(svg, 640, 176, 154, 236)
    for y in (211, 250, 290, 329, 368):
        svg.add('<path d="M650,%d H786" stroke="#8fb4ff" stroke-opacity="0.25" stroke-width="1"/>' % y)
    panel(svg, 644, 414, 150, 176)
    return svg.text()


def draw_kids_bumper(svg, t):
    """The glowing rail along the bottom of the play area that catches the ball at the easiest difficulty."""
    pulse = 0.55 + 0.45 * math.sin(t * 2 * math.pi)
    glow = svg.linear([(0, (120, 220, 255), 0.0), (0.5, (120, 220, 255), 0.35 * pulse), (1, (120, 220, 255), 0.0)])
    svg.add('<rect x="0" y="0" width="615" height="10" fill="%s"/>' % glow)
    rail = svg.linear([(0, (230, 250, 255), 1), (0.5, (90, 190, 250), 1), (1, (30, 90, 170), 1)])
    svg.add('<rect x="2" y="3" width="611" height="5" rx="2.5" fill="%s" stroke="#0c2c58" stroke-width="0.8"/>' % rail)
    svg.add('<path d="M6,4.2 H609" stroke="#ffffff" stroke-opacity="%g" stroke-width="1"/>' % (0.5 + 0.4 * pulse))


def message_plate(width, height, title, line):
    svg = Svg(width, height)
    panel(svg, 4, 4, width - 8, height - 8, 16)
    title_text(svg, width / 2.0, height * 0.5, height * 0.25, title)
    svg.add('<text x="%g" y="%g" font-family="%s" font-size="%g" text-anchor="middle" fill="#b8d4ff">%s</text>'
            % (width / 2.0, height * 0.8, FONT, height * 0.12, line))
    return svg.text()


def channel_logo():
    """The channel's badge in the main menu's lower right: a ringed planet beside the channel's name."""
    svg = Svg(150, 44)
    panel(svg, 1, 1, 148, 42, 10)
    planet = svg.radial([(0, (250, 200, 140), 1), (0.7, (200, 90, 50), 1), (1, (60, 14, 20), 1)], 0.5, 0.5, 0.5,
                        0.3, 0.3)
    svg.add('<circle cx="24" cy="22" r="11" fill="%s"/>' % planet)
    svg.add('<ellipse cx="24" cy="22" rx="17" ry="4" fill="none" stroke="#f0d0a0" stroke-opacity="0.8" '
            'stroke-width="1.6" transform="rotate(-16 24 22)"/>')
    svg.add('<text x="90" y="20" font-family="%s" font-weight="bold" font-size="13" text-anchor="middle" '
            'fill="#dce8ff" letter-spacing="1.5">ZENTHARI</text>' % FONT)
    svg.add('<text x="90" y="34" font-family="%s" font-size="9" text-anchor="middle" fill="#8fb4ff" '
            'letter-spacing="3">CHANNEL</text>' % FONT)
    return svg.text()


def draw_padlock(svg, t):
    """A padlock over a locked round's picture; its shackle glints once a cycle."""
    svg.add('<rect x="4" y="4" width="40" height="40" rx="8" fill="#000010" fill-opacity="0.45"/>')
    svg.add('<path d="M16,22 V16 A8,8 0 0 1 32,16 V22" fill="none" stroke="#c8d0e0" stroke-width="4"/>')
    body = svg.linear([(0, (250, 214, 110), 1), (1, (170, 110, 30), 1)])
    svg.add('<rect x="11" y="21" width="26" height="19" rx="3" fill="%s" stroke="#5a3a08" stroke-width="1.2"/>' % body)
    svg.add('<circle cx="24" cy="29" r="2.6" fill="#3a2404"/><rect x="23" y="30" width="2" height="6" fill="#3a2404"/>')
    glint = max(0.0, math.sin(t * 2 * math.pi))
    svg.add('<path d="M18,15 A6,6 0 0 1 24,10" fill="none" stroke="#ffffff" stroke-opacity="%.2f" stroke-width="1.5"/>'
            % (0.8 * glint))


def draw_check_badge(svg):
    """The mark of a completed round: a green disc with a tick."""
    disc = svg.radial([(0, (140, 240, 150), 1), (1, (30, 130, 60), 1)], 0.5, 0.5, 0.5, 0.35, 0.3)
    svg.add('<circle cx="13" cy="13" r="11" fill="%s" stroke="#0c3a18" stroke-width="1.5"/>' % disc)
    svg.add('<path d="M7,13.5 L11.5,18 L19.5,8.5" fill="none" stroke="#ffffff" stroke-width="3" '
            'stroke-linecap="round" stroke-linejoin="round"/>')


def draw_coin(svg, t):
    """A golden ring coin turning on its axis: the rings found in a round."""
    squash = max(0.15, abs(math.cos(t * math.pi)))
    gold = svg.linear([(0, (255, 240, 150), 1), (0.5, (230, 170, 40), 1), (1, (150, 90, 10), 1)], 0, 0, 1, 1)
    svg.add('<ellipse cx="11" cy="11" rx="%.2f" ry="9" fill="%s" stroke="#6a4006" stroke-width="1"/>'
            % (9 * squash, gold))
    svg.add('<ellipse cx="11" cy="11" rx="%.2f" ry="5" fill="none" stroke="#fff4c0" stroke-opacity="0.9" '
            'stroke-width="1.6"/>' % (5 * squash))


def completed_planet():
    """The card behind the planet-completed page: a glass panel over a starry field, lit where the planet stands."""
    svg = Svg(636, 460)
    panel(svg, 4, 4, 628, 452, 18)
    stars(svg, 636, 460, 120, 81, (12, 12, 612, 436))
    glow = svg.radial([(0, (255, 170, 90), 0.35), (1, (255, 170, 90), 0)])
    svg.add('<circle cx="318" cy="150" r="120" fill="%s"/>' % glow)
    svg.add('<path d="M68,226 H568" stroke="#8fb4ff" stroke-opacity="0.4" stroke-width="1"/>')
    return svg.text()


def completed_game(glow_colour, title):
    """The card behind a won quest's page: the planet card with a cup-coloured glow and the quest's headline."""
    svg = Svg(636, 460)
    panel(svg, 4, 4, 628, 452, 18)
    stars(svg, 636, 460, 160, 97, (12, 12, 612, 436))
    glow = svg.radial([(0, glow_colour, 0.45), (1, glow_colour, 0)])
    svg.add('<circle cx="318" cy="120" r="140" fill="%s"/>' % glow)
    title_text(svg, 318, 92, 44, title)
    svg.add('<path d="M68,226 H568" stroke="#8fb4ff" stroke-opacity="0.4" stroke-width="1"/>')
    return svg.text()


def game_over():
    svg = Svg(420, 110)
    panel(svg, 4, 4, 412, 102, 16)
    title_text(svg, 210, 74, 56, "GAME OVER")
    return svg.text()


def folder_icon(large):
    w, h = (105, 80) if large else (48, 40)
    svg = Svg(w, h)
    s = w / 105.0
    body = svg.linear([(0, (255, 220, 120), 1), (1, (200, 140, 40), 1)])
    svg.add('<g transform="scale(%g)"><path d="M8,16 H40 L48,24 H96 V72 H8 Z" fill="%s" stroke="#805010" '
            'stroke-width="2"/><path d="M10,28 H94" stroke="#fff0c0" stroke-width="2"/></g>' % (s, body))
    if not large:
        svg.add('<path d="M%g,%g l8,-8 l8,8" stroke="#402000" stroke-width="2" fill="none"/>' % (w / 2 - 8, h / 2 + 6))
    return svg.text()


# --------------------------------------------------------------------------------------------------------------
# The catalogue: still frames and sequences with their sequence properties.


class Frame:
    def __init__(self, name, svg, alpha=True):
        self.name, self.svg, self.alpha = name, svg, alpha


class Sequence:
    def __init__(self, name, width, height, frames, fps=15, center=True, crop=True, alpha8=True):
        self.name, self.width, self.height = name, width, height
        self.frames = frames
        self.fps, self.center, self.crop, self.alpha8 = fps, center, crop, alpha8

    def svg(self):
        return strip(self.width, self.height, self.frames)

    def properties(self):
        """The sequence's Properties.txt, as the engine saves it."""
        values = [("Frames Per Second", "%g" % self.fps), ("Blit Type", "Transparent Mask"), ("X Offset", "0"),
                  ("Y Offset", "0"), ("Use Every", "1"), ("Always Include Last Frame", "0"),
                  ("Center Hot Spot", "1" if self.center else "0"), ("Blended With Black", "0"),
                  ("Crop Clor 0", "1" if self.crop else "0"), ("Use 8 Bit Alpha", "1" if self.alpha8 else "0"),
                  ("Run Length Encode", "1"), ("Do Dither", "1"), ("Loss Less 2", "0"), ("JPEG Quality 2", "80")]
        lines = ["CSequence", "{"] + ["\t%s=%s" % pair for pair in values] + ["}"]
        return "".join(line + "\r\n" for line in lines)


def frames_of(count, draw):
    return [(lambda svg, i=i: draw(svg, i / float(count))) for i in range(count)]


def catalogue():
    items = []
    for name in ("CompanyLogo",):
        with open(os.path.join(HERE, "art", name + ".svg"), encoding="utf-8") as f:
            items.append(Frame(name, f.read(), alpha=False))
    items.append(Frame("Splash", splash(), alpha=False))
    items.append(Frame("Score Board Frame", score_board_frame()))
    items.append(Frame("Game Over", game_over()))
    items.append(Frame("Completed Planet", completed_planet()))
    items.append(Frame("Completed Game", completed_game((255, 200, 80), "WORLD CUP")))
    items.append(Frame("Completed Delta", completed_game((110, 190, 255), "DELTA CUP")))
    items.append(Frame("Completed Ring Game", message_plate(420, 160, "RING MASTER", "Every ring of the round set found")))
    items.append(Frame("Completed Ring Generic", message_plate(420, 160, "ALL RINGS", "Every ring of this round found")))
    items.append(Frame("Count Down Ring", count_down_ring()))
    items.append(Frame("Large Folder", folder_icon(True)))
    items.append(Frame("Parent Folder", folder_icon(False)))
    items.append(Frame("Main Menu Background", background("Main Menu"), alpha=False))
    items.append(Frame("Trophy Room Background", background("Trophy Room"), alpha=False))
    items.append(Frame("Channel Logo", channel_logo()))
    for name in ("Nebula", "Ember", "Deep Sea", "Grid", "Common"):
        items.append(Frame("Backgrounds/" + name, background(name), alpha=False))

    # Bricks: one still frame each, the power-up brick with a travelling shine.
    for name, colour in BRICK_COLOURS:
        items.append(Sequence("Bricks/%s Brick" % name, BRICK_W, BRICK_H,
                              [lambda svg, c=colour, e=(emblem_diamond if name == "Silver" else None): draw_brick(svg, c, e)]))
    items.append(Sequence("Bricks/Steel Brick", BRICK_W, BRICK_H,
                          [lambda svg: draw_brick(svg, (110, 116, 128), emblem_rivets)]))
    items.append(Sequence("Bricks/Safety Bumper", 120, 9, frames_of(12, draw_safety_bumper), fps=12))
    items.append(Sequence("Bricks/Power Up Brick", BRICK_W, BRICK_H,
                          frames_of(12, lambda svg, t: draw_brick(svg, (232, 176, 40), emblem_star, t)), fps=12))
    items.extend(ball_brick_items())
    items.append(Sequence("Effects/Brick Burst", 72, 48,
                          frames_of(10, lambda svg, t: draw_burst(svg, 48, t + 0.1)), fps=30))
    items.append(Sequence("Effects/Small Gore", 32, 32,
                          frames_of(8, lambda svg, t: draw_burst(svg, 32, t + 0.1, (255, 120, 90))), fps=24))
    items.append(Sequence("Effects/Ball Sparkle", 24, 24,
                          frames_of(8, lambda svg, t: draw_burst(svg, 24, t + 0.1, (150, 220, 255))), fps=30))

    items.append(Sequence("Effects/Kids Bumper", 615, 10, frames_of(12, draw_kids_bumper), fps=12, center=False,
                          crop=False))
    items.append(Sequence("Balls/Ball", 20, 20, frames_of(8, lambda svg, t: draw_ball(svg, 20, t)), fps=12))
    items.append(Sequence("Balls/Small Ball", 8, 8, [lambda svg: draw_ball(svg, 8, 0)]))
    # The ball looks that the ranks unlock, chosen between levels.
    for name, colours in (("Ember", ((255, 170, 90), (255, 226, 190), (230, 110, 40), (110, 40, 10), "#481c0c")),
                          ("Jade", ((120, 255, 190), (200, 255, 226), (50, 190, 120), (10, 90, 50), "#0c4828"))):
        items.append(Sequence("Balls/Ball " + name, 20, 20,
                              frames_of(8, lambda svg, t, c=colours: draw_ball(svg, 20, t, c)), fps=12))

    # Ships: the body banks over nine frames, from leaning right (moving right) through level to leaning left; big
    # and icon pictures for the menus and the HUD.
    for ship, colours in SHIPS.items():
        items.append(Sequence(ship, 64, 32, frames_of(9, lambda svg, t, c=colours: draw_ship(svg, c, 1 - t * 9 / 8.0)),
                              crop=False))
        items.append(Sequence("Big " + ship, 128, 64, [lambda svg, c=colours: draw_ship(svg, c, 0.5, 2.0, 64, 32)]))
        items.append(Sequence("Icon " + ship, 32, 16, [lambda svg, c=colours: draw_ship(svg, c, 0.5, 0.5, 16, 8)]))
    for name, half in SHIELDS:
        items.append(Sequence("Player Parts/" + name, shield_width(half), SHIELD_HEIGHT,
                              frames_of(8, lambda svg, t, h=half: draw_shield(svg, h, t)), fps=12, crop=False))
    items.append(Sequence("Player Parts/Thrust Left", 100, 24,
                          frames_of(6, lambda svg, t: draw_flame(svg, -1, 1 - t)), fps=20, crop=False))
    items.append(Sequence("Player Parts/Thrust Right", 100, 24,
                          frames_of(6, lambda svg, t: draw_flame(svg, 1, 1 - t)), fps=20, crop=False))
    items.append(Sequence("Player Parts/RS Small Guns Recoil Left", 64, 32,
                          frames_of(3, lambda svg, t: draw_gun(svg, True, t * 3 / 2.0)), fps=20, crop=False))
    items.append(Sequence("Player Parts/RS Small Guns", 64, 32,
                          frames_of(3, lambda svg, t: draw_top_gun(svg, t * 3 / 2.0)), fps=20, crop=False))

    for name, colour, letters in POWER_UPS:
        items.append(Sequence("Power Up Capsules/" + name, 40, 20,
                              frames_of(12, lambda svg, t, c=colour, l=letters: draw_capsule(svg, c, l, t)), fps=12))
    items.extend(ball_power_items())
    items.extend(movement_items())
    items.extend(gun_items())

    for name, colour in (("Blue Spark", (120, 200, 255)), ("Orange Spark", (255, 170, 60)), ("White Spark", (255, 255, 255)),
                         ("Green Spark", (120, 255, 140))):
        items.append(Sequence("Sparks/" + name, 12, 12, frames_of(6, lambda svg, t, c=colour: draw_spark(svg, c, t)),
                              fps=20))
    # The particle systems' default picture: a soft white dot that their colour curves tint.
    items.append(Sequence("ParticleBasicBlur", 16, 16, [draw_particle_blur]))
    items.append(Sequence("Effects/Nuclear Beam Left", 30, 560, [lambda svg: draw_beam(svg, -1)], crop=False))
    items.append(Sequence("Effects/Nuclear Beam Right", 30, 560, [lambda svg: draw_beam(svg, 1)], crop=False))
    items.append(Sequence("Effects/Frozen Ship", 72, 36, frames_of(8, lambda svg, t: draw_frost(svg, t)), fps=8))
    items.append(Sequence("Mascot/Droid Track", 96, 96,
                          frames_of(16, lambda svg, t: draw_droid(svg, look=t * 2 * math.pi)), crop=False))
    items.append(Sequence("Mascot/Droid Idle", 96, 96, frames_of(16, lambda svg, t: draw_droid(
        svg, bob=2 * math.sin(t * 2 * math.pi), lid=1.0 if 0.55 < t < 0.65 else 0.0,
        glow=0.5 + 0.5 * math.sin(t * 4 * math.pi))), fps=8, crop=False))
    items.append(Sequence("Mascot/Droid Fidget", 96, 96, frames_of(12, lambda svg, t: draw_droid(
        svg, look=math.pi if t < 0.5 else 0.0, bob=-3 * math.sin(t * math.pi), glow=t)), fps=10, crop=False))
    items.append(Sequence("Mascot/Droid Happy", 96, 96, frames_of(12, lambda svg, t: draw_droid(
        svg, mood="happy", bob=-8 * abs(math.sin(t * 2 * math.pi)), glow=1.0, sparkle=t)), fps=12, crop=False))
    items.append(Sequence("Mascot/Droid Rings", 96, 96, frames_of(12, lambda svg, t: draw_droid(
        svg, mood="happy", bob=-6 * abs(math.sin(t * 2 * math.pi)), glow=1.0, sparkle=1.0,
        tint=(220, 180, 60))), fps=12, crop=False))
    items.append(Sequence("Mascot/Droid Sad", 96, 96, frames_of(12, lambda svg, t: draw_droid(
        svg, mood="sad", look=math.pi / 2, bob=6 * t, glow=0.1, tint=mix((60, 200, 190), (90, 110, 150), t))),
                          fps=8, crop=False))
    items.append(Sequence("Mascot/Static", 96, 96, frames_of(6, draw_static), fps=20, crop=False))
    items.extend(mascot_goal_items())
    for label, size in (("Small", 48), ("Medium", 96), ("Large", 160)):
        items.append(Sequence("Planets/Ember Planet " + label, size, size, [lambda svg, s=size: draw_planet(svg, s)]))
        items.append(Sequence("Planets/Delta Planet " + label, size, size,
                              [lambda svg, s=size: draw_planet(svg, s, DELTA_PLANET)]))
    items.append(Sequence("Quests/Zenthari", 56, 56, [lambda svg: draw_quest_emblem(svg, EMBER_PLANET, 1)], crop=False))
    items.append(Sequence("Quests/Delta Quadrant", 56, 56, [lambda svg: draw_quest_emblem(svg, DELTA_PLANET, 2)],
                          crop=False))
    items.append(Sequence("Quests/Level Sets", 56, 56, [draw_catalog_emblem], crop=False))
    # The catalog list's edition column.
    for edition in ("Zenthari", "Emberwastes"):
        items.append(Sequence("Menus/Icon" + edition, 14, 14, [lambda svg, e=edition: draw_edition_badge(svg, e)],
                              crop=False))
    items.append(Sequence("Trophies/Trophy Gold", 64, 64, [lambda svg: draw_trophy(svg, (240, 190, 60), True)]))
    items.append(Sequence("Trophies/Trophy Silver", 64, 64, [lambda svg: draw_trophy(svg, (200, 210, 225), True)]))
    items.append(Sequence("Trophies/Trophy Unearned", 64, 64, [lambda svg: draw_trophy(svg, (120, 130, 150), False)]))
    items.append(Sequence("Trophies/Trophy Glow", 64, 64, frames_of(12, draw_trophy_glow), fps=12, crop=False))
    items.append(Sequence("Menus/Locked Checkpoint", 48, 48, frames_of(12, draw_padlock), fps=8, crop=False))
    items.append(Sequence("Menus/Planet Complete", 26, 26, [draw_check_badge], crop=False))
    items.append(Sequence("Menus/Coin", 22, 22, frames_of(12, draw_coin), fps=12, crop=False))
    items.append(Sequence("Effects/Loading Spinner", 48, 48, frames_of(16, draw_spinner), fps=16, crop=False))
    items.append(Sequence("Effects/Starfish1", 24, 24, frames_of(12, lambda svg, t: draw_starfish(svg, t)), fps=12))
    # Item 0 of a list stands for none: the empty frame and sequence. The empty frame is one opaque, nearly black
    # pixel (not grey, which would be written as a grey-scale TGA): a wholly transparent picture does not load, and
    # the game never draws item 0.
    items.append(Frame("!None", '<svg xmlns="http://www.w3.org/2000/svg" width="1" height="1">'
                                '<rect width="1" height="1" fill="#000001"/></svg>'))
    items.append(Sequence("!None", 1, 1, [lambda svg: None]))
    items.append(Sequence("Cursors/MouseCursor", 32, 32, [draw_cursor_arrow], center=False, crop=False))
    items.extend(creature_art())
    items.extend(two_mice_art())
    items.extend(active_brick_art())
    items.extend(blast_brick_art())
    items.extend(enemy_spaceship_art())
    items.extend(slot_and_starfish_art())
    items.extend(shooter_brick_items())
    items.extend(plotter_art())
    for name, path in CURSOR_SHAPES.items():
        items.append(Sequence("Cursors/" + name, 32, 32, [lambda svg, p=path: draw_cursor_symbol(svg, p)], crop=False))
    for name, shape in (("Corner", "corner"), ("Edge", "edge"), ("Rotator", "rotator")):
        items.append(Sequence("Editor/Handle " + name, 11, 11, [lambda svg, s=shape: draw_handle(svg, s)], crop=False))
    for name, mark in (("LayerUnchecked", None), ("ViewLayerChecked", "view"), ("EditLayerChecked", "edit")):
        items.append(Frame(name, layer_box(mark)))
    return items


# --------------------------------------------------------------------------------------------------------------
# Bricks that shoot back: the gun brick, whose picture is its turret turned to each of 16 directions (frame 0 points
# right, the frames go round clockwise as angles do on the screen), the barrel overlay that any brick with a firing
# plug-in wears, and the laser shot such bricks fire, one frame per direction.


def draw_turret(svg, angle, cx, cy, scale=1.0):
    deg = math.degrees(angle)
    barrel = svg.linear([(0, (220, 226, 236), 1), (1, (90, 98, 112), 1)], 0, 0, 0, 1)
    svg.add('<g transform="rotate(%.2f %g %g)">' % (deg, cx, cy))
    svg.add('<rect x="%g" y="%g" width="%g" height="%g" rx="1.2" fill="%s" stroke="#262c36" stroke-width="0.7"/>'
            % (cx, cy - 2.2 * scale, 15 * scale, 4.4 * scale, barrel))
    svg.add('<rect x="%g" y="%g" width="%g" height="%g" fill="#ff5a3c" fill-opacity="0.85"/>'
            % (cx + 13 * scale, cy - 1.2 * scale, 2 * scale, 2.4 * scale))
    svg.add('</g>')
    dome = svg.radial([(0, (250, 200, 120), 1), (0.55, (200, 90, 50), 1), (1, (90, 30, 20), 1)], 0.4, 0.35)
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="#2a1610" stroke-width="0.8"/>'
            % (cx, cy, 6 * scale, dome))


def shooter_brick_items():
    turn = [i * 2 * math.pi / 16 for i in range(16)]

    def gun_brick(svg, angle):
        draw_brick(svg, (96, 104, 118), emblem_rivets)
        draw_turret(svg, angle, BRICK_W / 2.0, BRICK_H / 2.0, 0.8)

    return [
        Sequence("Bricks/Gun Brick", BRICK_W, BRICK_H, [lambda svg, a=a: gun_brick(svg, a) for a in turn], crop=False),
        Sequence("Effects/Shooter Brick Overlay", 36, 36,
                 [lambda svg, a=a: draw_turret(svg, a, 18.0, 18.0, 0.8) for a in turn], crop=False),
        Sequence("Power Ups/LaserBall Shot", 16, 16, [lambda svg, a=a: draw_laser_shot(svg, a) for a in turn],
                 crop=False),
    ]


# --------------------------------------------------------------------------------------------------------------
# Bricks that hits move or switch: magnets, N-hit-side bricks, nudge bricks, detonators, rail bricks, the
# shredder and the brick slayer.


def emblem_magnet(svg, w, h, glow=0.0):
    """A horseshoe magnet with red and blue poles; glow (0 to 1) lights a field between them."""
    if glow > 0:
        halo = svg.radial([(0, (255, 240, 170), 0.85 * glow), (1, (255, 200, 90), 0)])
        svg.add('<ellipse cx="%g" cy="%g" rx="13" ry="10" fill="%s"/>' % (w / 2, h / 2, halo))
    cx, cy = w / 2, h / 2 - 1
    svg.add('<path d="M%g,%g V%g A6,6 0 0 0 %g,%g V%g" fill="none" stroke="#d8dde6" stroke-width="4.2" '
            'stroke-linecap="butt"/>' % (cx - 6, cy - 5, cy + 2, cx + 6, cy + 2, cy - 5))
    svg.add('<rect x="%g" y="%g" width="4.2" height="3.2" fill="#e0383e"/>' % (cx - 8.1, cy - 6))
    svg.add('<rect x="%g" y="%g" width="4.2" height="3.2" fill="#3a6ef0"/>' % (cx + 3.9, cy - 6))


def emblem_arrow(svg, w, h):
    svg.add('<path d="M%g,%g H%g V%g L%g,%g L%g,%g V%g H%g Z" fill="#ffffff" fill-opacity="0.75" stroke="#203040" '
            'stroke-opacity="0.5" stroke-width="0.7"/>'
            % (w / 2 - 9, h / 2 - 2.5, w / 2 + 2, h / 2 - 6, w / 2 + 9, h / 2, w / 2 + 2, h / 2 + 6, h / 2 + 2.5,
               w / 2 - 9))


def emblem_cracks(count):
    def draw(svg, w, h):
        paths = ["M8,4 L13,10 L11,14 L16,20", "M31,3 L27,9 L30,13 L25,21", "M18,3 L21,8 L18,12 L22,16"]
        for d in paths[:count]:
            svg.add('<path d="%s" fill="none" stroke="#101418" stroke-opacity="0.8" stroke-width="1.3"/>' % d)
            svg.add('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="0.5" '
                    'transform="translate(0.8,0.6)"/>' % d)
    return draw


def emblem_guard_bottom(svg, w, h):
    svg.add('<rect x="1.5" y="%g" width="%g" height="5" rx="1.5" fill="#8a909c" stroke="#2a2e36" stroke-width="0.8"/>'
            % (h - 6.5, w - 3))
    for x in range(6, w - 3, 7):
        svg.add('<circle cx="%g" cy="%g" r="1" fill="#e8ecf4"/>' % (x, h - 4))


def emblem_lamp(lit):
    def draw(svg, w, h):
        colour = (255, 70, 50) if lit else (90, 40, 40)
        if lit:
            halo = svg.radial([(0, (255, 220, 160), 0.9), (1, (255, 60, 40), 0)])
            svg.add('<circle cx="%g" cy="%g" r="10" fill="%s"/>' % (w / 2, h / 2, halo))
        svg.add('<circle cx="%g" cy="%g" r="5" fill="%s" stroke="#1a1a1a" stroke-width="1"/>' % (w / 2, h / 2, rgb(colour)))
        svg.add('<circle cx="%g" cy="%g" r="1.6" fill="#ffffff" fill-opacity="%g"/>'
                % (w / 2 - 1.5, h / 2 - 1.5, 0.8 if lit else 0.25))
    return draw


def emblem_rails(phase):
    def draw(svg, w, h):
        for y in (7, h - 7):
            svg.add('<path d="M3,%g H%g" stroke="#20262e" stroke-width="2.4"/>' % (y, w - 3))
            svg.add('<path d="M3,%g H%g" stroke="#d6dce6" stroke-width="0.9"/>' % (y - 0.6, w - 3))
        for i in range(6):
            x = 4 + ((i * 7 + phase * 7) % 35)
            svg.add('<path d="M%g,5 V%g" stroke="#5a4030" stroke-width="1.6" stroke-opacity="0.8"/>' % (x, h - 5))
    return draw


def emblem_teeth(svg, w, h):
    points = []
    for i in range(9):
        x = 2 + i * (w - 4) / 8.0
        points.append("%g,%g" % (x, 5 if i % 2 == 0 else 10))
    svg.add('<polyline points="%s" fill="none" stroke="#e8ecf4" stroke-width="1.4"/>' % " ".join(points))
    points = []
    for i in range(9):
        x = 2 + i * (w - 4) / 8.0
        points.append("%g,%g" % (x, h - 5 if i % 2 == 0 else h - 10))
    svg.add('<polyline points="%s" fill="none" stroke="#e8ecf4" stroke-width="1.4"/>' % " ".join(points))


def draw_slayer(svg, t, armed):
    """A spiked rolling mace seen from above; t turns it one full loop."""
    size = 32
    c = size / 2.0
    body = (200, 60, 50) if armed else (110, 112, 124)
    spikes = []
    for i in range(8):
        a = t * math.pi / 4 + i * math.pi / 4
        spikes.append("M%.2f,%.2f L%.2f,%.2f L%.2f,%.2f Z" % (
            c + 9 * math.cos(a - 0.3), c + 9 * math.sin(a - 0.3), c + 15 * math.cos(a), c + 15 * math.sin(a),
            c + 9 * math.cos(a + 0.3), c + 9 * math.sin(a + 0.3)))
    svg.add('<path d="%s" fill="#d8dce4" stroke="#30343c" stroke-width="0.8"/>' % " ".join(spikes))
    shade = svg.radial([(0, lighten(body, 0.5), 1), (0.6, body, 1), (1, darken(body, 0.5), 1)], 0.4, 0.35, 0.6)
    svg.add('<circle cx="%g" cy="%g" r="10" fill="%s" stroke="%s" stroke-width="1"/>' % (c, c, shade, rgb(darken(body, 0.6))))
    a = t * 2 * math.pi
    svg.add('<path d="M%.2f,%.2f L%.2f,%.2f" stroke="#ffffff" stroke-opacity="0.5" stroke-width="2"/>'
            % (c + 6 * math.cos(a), c + 6 * math.sin(a), c - 6 * math.cos(a), c - 6 * math.sin(a)))


def draw_canvas_block(svg):
    """A plain pale block: the canvas paints over it, so it carries no shading of its own."""
    svg.add('<rect x="0.5" y="0.5" width="%g" height="%g" rx="3.5" fill="#e8e8ec"/>' % (BRICK_W - 1, BRICK_H - 1))


def draw_canvas_bevel(svg):
    """Light on the upper-left edge and shade on the lower-right, transparent in the middle."""
    w, h = BRICK_W, BRICK_H
    svg.add('<rect x="0.5" y="0.5" width="%g" height="%g" rx="3.5" fill="none" stroke="#000000" stroke-opacity="0.6" '
            'stroke-width="1"/>' % (w - 1, h - 1))
    svg.add('<path d="M2.5,%g V3.5 Q2.5,2.5 3.5,2.5 H%g" fill="none" stroke="#ffffff" stroke-opacity="0.75" '
            'stroke-width="1.8" stroke-linecap="round"/>' % (h - 4, w - 4))
    svg.add('<path d="M%g,3.5 V%g Q%g,%g %g,%g H3.5" fill="none" stroke="#000000" stroke-opacity="0.45" '
            'stroke-width="1.8" stroke-linecap="round"/>' % (w - 2.5, h - 3.5, w - 2.5, h - 2.5, w - 3.5, h - 2.5))
    gloss = svg.linear([(0, (255, 255, 255), 0.35), (1, (255, 255, 255), 0.0)])
    svg.add('<path d="M3,3 H%g Q%g,%g %g,%g Q%g,%g 3,%g Z" fill="%s"/>'
            % (w - 3, w - 3, 8, w - 9, 10, w / 2, 12.5, 10, gloss))


def active_brick_art():
    magnet = (70, 76, 96)
    items = [
        Sequence("Bricks/Magnet", BRICK_W, BRICK_H, [lambda svg: draw_brick(svg, magnet, emblem_magnet)]),
        Sequence("Bricks/Magnet On", BRICK_W, BRICK_H, frames_of(8, lambda svg, t: draw_brick(
            svg, magnet, lambda s, w, h: emblem_magnet(s, w, h, 0.5 + 0.5 * math.sin(t * 2 * math.pi)))), fps=12),
        Sequence("Bricks/Magnet Attracting", BRICK_W, BRICK_H, frames_of(6, lambda svg, t: draw_brick(
            svg, (120, 90, 170), lambda s, w, h: emblem_magnet(s, w, h, 1.0), t)), fps=20),
        Sequence("Bricks/Magnet Repelling", BRICK_W, BRICK_H, frames_of(6, lambda svg, t: draw_brick(
            svg, (180, 70, 60), lambda s, w, h: emblem_magnet(s, w, h, 1.0), t)), fps=20),
        Sequence("Bricks/Three Hit", BRICK_W, BRICK_H, [lambda svg: draw_brick(svg, (60, 150, 130))]),
        Sequence("Bricks/Three Hit Cracked 1", BRICK_W, BRICK_H,
                 [lambda svg: draw_brick(svg, (60, 150, 130), emblem_cracks(1))]),
        Sequence("Bricks/Three Hit Cracked 2", BRICK_W, BRICK_H,
                 [lambda svg: draw_brick(svg, (60, 150, 130), emblem_cracks(3))]),
        Sequence("Bricks/Guarded Bottom", BRICK_W, BRICK_H, [lambda svg: draw_brick(svg, (160, 120, 60), emblem_guard_bottom)]),
        Sequence("Bricks/Nudge", BRICK_W, BRICK_H, [lambda svg: draw_brick(svg, (40, 140, 200), emblem_arrow)]),
        Sequence("Bricks/Detonator Off", BRICK_W, BRICK_H, [lambda svg: draw_brick(svg, (60, 60, 66), emblem_lamp(False))]),
        Sequence("Bricks/Detonator On", BRICK_W, BRICK_H, frames_of(6, lambda svg, t: draw_brick(
            svg, (60, 60, 66), emblem_lamp(t < 0.5))), fps=8),
        Sequence("Bricks/Rail", BRICK_W, BRICK_H, [lambda svg: draw_brick(svg, (96, 104, 80), emblem_rails(0))]),
        Sequence("Bricks/Rail Moving", BRICK_W, BRICK_H, frames_of(5, lambda svg, t: draw_brick(
            svg, (150, 140, 70), emblem_rails(t))), fps=20),
        Sequence("Bricks/Shredder", BRICK_W, BRICK_H, [lambda svg: draw_brick(svg, (50, 52, 58), emblem_teeth)]),
        Sequence("Bricks/Slayer", 32, 32, frames_of(8, lambda svg, t: draw_slayer(svg, t, True)), fps=15),
        Sequence("Bricks/Slayer Idle", 32, 32, frames_of(8, lambda svg, t: draw_slayer(svg, t, False)), fps=15),
        Sequence("Bricks/Canvas Block", BRICK_W, BRICK_H, [lambda svg: draw_canvas_block(svg)]),
        Sequence("Bricks/Canvas Bevel", BRICK_W, BRICK_H, [lambda svg: draw_canvas_bevel(svg)]),
    ]
    return items


# --------------------------------------------------------------------------------------------------------------
# Bricks that act on balls: gold and silver rings, teleporters, the ball deflector, the ball factory, the floating
# ball, the speed changers, the switch, and the pictures the level maker sees of markers and trapped balls.

def draw_ring(svg, metal, t, size=26):
    """A ring turning about its vertical axis: an ellipse whose width follows the turn, lit by a moving glint."""
    c = size / 2.0
    turn = abs(math.cos(t * 2 * math.pi))
    rx, ry = max(1.5, (c - 2) * (0.25 + 0.75 * turn)), c - 2
    glow = svg.radial([(0.55, metal, 0.0), (0.85, lighten(metal, 0.3), 0.5), (1, metal, 0)])
    svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (c, c, rx + 2, ry + 2, glow))
    band = svg.linear([(0, lighten(metal, 0.6), 1), (0.5, metal, 1), (1, darken(metal, 0.45), 1)], 0, 0, 1, 1)
    svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="none" stroke="%s" stroke-width="%g"/>'
            % (c, c, max(1.0, rx - 2), ry - 2, band, 3.2 if turn > 0.2 else 2.4))
    svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="none" stroke="%s" stroke-width="0.7"/>'
            % (c, c, max(0.6, rx - 0.4), ry - 0.4, rgb(darken(metal, 0.55))))
    gx = c - (rx - 2) * math.sin(t * 2 * math.pi)
    svg.add('<circle cx="%.2f" cy="%.2f" r="1.6" fill="#ffffff" fill-opacity="0.9"/>' % (gx, c - ry * 0.6))


def draw_portal(svg, colour, t, exit_=False, flash=0.0):
    """A teleporter, 22 x 40: an upright oval with a swirl; exits have a bright rim."""
    w, h = 22, 40
    cx, cy = w / 2.0, h / 2.0
    rim = lighten(colour, 0.6 if exit_ else 0.2)
    back = svg.radial([(0, lighten(colour, 0.7 + 0.3 * flash), 1), (0.6, colour, 0.9), (1, darken(colour, 0.6), 1)])
    svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
            % (cx, cy, cx - 1.5, cy - 1.5, back, rgb(rim), 2.2 if exit_ else 1.4))
    for i in range(3):
        a = t * 2 * math.pi * (-1 if exit_ else 1) + i * 2 * math.pi / 3
        x1, y1 = cx + 6 * math.cos(a), cy + 14 * math.sin(a)
        x2, y2 = cx + 2 * math.cos(a + 1.6), cy + 5 * math.sin(a + 1.6)
        svg.add('<path d="M%.2f,%.2f Q%.2f,%.2f %.2f,%.2f" fill="none" stroke="#ffffff" stroke-opacity="%.2f" '
                'stroke-width="1.2" stroke-linecap="round"/>' % (x1, y1, cx, cy, x2, y2, 0.45 + 0.5 * flash))
    if flash > 0:
        ring = svg.radial([(0.4, (255, 255, 255), 0), (0.8, (255, 255, 255), flash), (1, (255, 255, 255), 0)])
        svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (cx, cy, cx, cy, ring))


def draw_deflector(svg, t):
    """A rounded steel bumper with a glowing core; nothing breaks it."""
    w, h = BRICK_W, BRICK_H
    body = svg.linear([(0, (200, 210, 225), 1), (0.5, (110, 120, 140), 1), (1, (50, 56, 70), 1)])
    svg.add('<rect x="1" y="2" width="%g" height="%g" rx="10" fill="%s" stroke="#20242c" stroke-width="1"/>'
            % (w - 2, h - 4, body))
    pulse = 0.5 + 0.5 * math.sin(t * 2 * math.pi)
    core = svg.radial([(0, (255, 255, 255), 1), (0.5, (120, 220, 255), 0.6 + 0.4 * pulse), (1, (40, 120, 220), 0)])
    svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (w / 2, h / 2, 13, 6, core))
    for x in (6, w - 6):
        svg.add('<circle cx="%g" cy="%g" r="2" fill="#e8ecf4" stroke="#30343c" stroke-width="0.6"/>' % (x, h / 2))


def draw_safety_bumper(svg, t):
    """The safety bumper's bar: a steel rail with a cyan glow running along it."""
    w, h = 120, 9
    body = svg.linear([(0, (210, 220, 235), 1), (0.5, (110, 122, 142), 1), (1, (46, 52, 66), 1)])
    svg.add('<rect x="0.5" y="0.5" width="%g" height="%g" rx="4" fill="%s" stroke="#20242c" stroke-width="1"/>'
            % (w - 1, h - 1, body))
    x = 8 + (w - 16) * t
    glow = svg.radial([(0, (255, 255, 255), 1), (0.5, (120, 230, 255), 0.8), (1, (40, 140, 220), 0)])
    svg.add('<ellipse cx="%g" cy="%g" rx="14" ry="3.5" fill="%s"/>' % (x, h / 2.0, glow))


def draw_factory(svg, t, generating=False):
    """A brick holding a ball in a hatch; generating opens the hatch and lights it."""
    draw_brick(svg, (70, 150, 160))
    w, h = BRICK_W, BRICK_H
    opening = math.sin(t * math.pi) if generating else 0.0
    svg.add('<rect x="%g" y="%g" width="14" height="14" rx="3" fill="#0c1c28" stroke="#cfe" stroke-width="0.6"/>'
            % (w / 2 - 7, h / 2 - 7))
    glow = svg.radial([(0, (255, 255, 255), 1), (0.5, (150, 230, 255), 0.5 + 0.5 * opening), (1, (60, 160, 255), 0)])
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (w / 2, h / 2, 4 + 3 * opening, glow))
    for dx in (-1, 1):
        svg.add('<rect x="%g" y="%g" width="%g" height="14" fill="#5a6a78" stroke="#223" stroke-width="0.5"/>'
                % (w / 2 - 7 if dx < 0 else w / 2 + 7 * opening, h / 2 - 7, 7 * (1 - opening)))


def draw_floating_ball(svg, t):
    """A ball held in a bubble."""
    w, h = BRICK_W, BRICK_H
    bubble = svg.radial([(0.6, (180, 230, 255), 0.08), (0.95, (200, 240, 255), 0.55), (1, (255, 255, 255), 0.1)])
    svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="#d8f4ff" stroke-opacity="0.7" '
            'stroke-width="0.8"/>' % (w / 2, h / 2, 13, 11, bubble))
    inner = Svg(20, 20)
    draw_ball(inner, 16, t)
    svg.defs.extend(inner.defs)
    svg.add('<g transform="translate(%g,%g)">%s</g>' % (w / 2 - 8, h / 2 - 8 + 1.5 * math.sin(t * 2 * math.pi),
                                                        "".join(inner.body)))
    svg.add('<ellipse cx="%g" cy="%g" rx="4" ry="2" fill="#ffffff" fill-opacity="0.7"/>' % (w / 2 - 6, h / 2 - 6))


def draw_speed_arrows(svg, colour, t, faster):
    """Chevrons running through a round plate, 22 x 22: forwards for faster, backwards for slower."""
    c = 11
    plate = svg.radial([(0, lighten(colour, 0.3), 0.9), (1, darken(colour, 0.5), 0.9)])
    svg.add('<circle cx="%g" cy="%g" r="10" fill="%s" stroke="%s" stroke-width="1"/>'
            % (c, c, plate, rgb(darken(colour, 0.6))))
    for i in range(3):
        x = ((i / 3.0 + t) % 1.0) * 14 + 4 if faster else 18 - ((i / 3.0 + t) % 1.0) * 14
        d = 3 if faster else -3
        svg.add('<path d="M%.2f,6 L%.2f,11 L%.2f,16" fill="none" stroke="#ffffff" stroke-width="2" '
                'stroke-linecap="round" stroke-linejoin="round" stroke-opacity="%.2f"/>'
                % (x - d, x, x - d, 0.4 + 0.6 * math.sin(((i / 3.0 + t) % 1.0) * math.pi)))


def draw_switch(svg, t, switching=False):
    """A lever on a plate; switching throws it from left to right and back."""
    w, h = BRICK_W, BRICK_H
    plate = svg.linear([(0, (150, 158, 172), 1), (1, (70, 76, 90), 1)])
    svg.add('<rect x="2" y="3" width="%g" height="%g" rx="4" fill="%s" stroke="#22262e" stroke-width="1"/>'
            % (w - 4, h - 6, plate))
    angle = -35 + 70 * math.sin(t * math.pi) if switching else -35
    lamp = (120, 255, 140) if switching else (255, 90, 60)
    svg.add('<circle cx="%g" cy="%g" r="2.2" fill="%s"/>' % (w - 7, 7, rgb(lamp)))
    svg.add('<g transform="rotate(%.1f %g %g)"><rect x="%g" y="3" width="3" height="%g" rx="1.5" fill="#e0e4ec" '
            'stroke="#30343c" stroke-width="0.5"/><circle cx="%g" cy="4" r="3" fill="#e04040"/></g>'
            % (angle, w / 2, h - 6, w / 2 - 1.5, h - 9, w / 2))
    svg.add('<rect x="%g" y="%g" width="10" height="4" rx="2" fill="#30343c"/>' % (w / 2 - 5, h - 8))


def draw_marker(svg):
    """The level maker's cross-hair for a position marker."""
    svg.add('<circle cx="12" cy="12" r="8" fill="none" stroke="#ff60ff" stroke-width="1.5"/>'
            '<path d="M12,1 V23 M1,12 H23" stroke="#ff60ff" stroke-width="1.2"/>'
            '<circle cx="12" cy="12" r="2" fill="#ffffff"/>')


def draw_optional(svg):
    """A brick drawn in dashes: the round does not wait for it."""
    w, h = BRICK_W, BRICK_H
    body = svg.linear([(0, (150, 230, 170), 0.75), (1, (40, 130, 80), 0.75)])
    svg.add('<rect x="1" y="1" width="%g" height="%g" rx="3.5" fill="%s" stroke="#e8fff0" stroke-width="1.2" '
            'stroke-dasharray="4,2"/>' % (w - 2, h - 2, body))
    svg.add('<text x="%g" y="%g" font-family="%s" font-size="11" font-weight="bold" fill="#ffffff" '
            'text-anchor="middle">?</text>' % (w / 2, h / 2 + 4, FONT))


TELEPORTER_COLOURS = [("Blue", (50, 110, 240)), ("Green", (40, 190, 90))]


def ball_brick_items():
    items = []
    for metal, colour in (("Gold", (236, 190, 50)), ("Silver", (200, 208, 222))):
        items.append(Sequence("Bricks/%s Ring" % metal, 26, 26,
                              frames_of(12, lambda svg, t, c=colour: draw_ring(svg, c, t)), fps=12))
    items.append(Sequence("Effects/Ring Pickup", 40, 40,
                          frames_of(8, lambda svg, t: draw_burst(svg, 40, t + 0.1, (255, 220, 90))), fps=30))
    for name, colour in TELEPORTER_COLOURS:
        for role, exit_ in (("In", False), ("Out", True)):
            items.append(Sequence("Bricks/Teleporter %s %s" % (name, role), 22, 40, frames_of(
                10, lambda svg, t, c=colour, e=exit_: draw_portal(svg, c, t, e)), fps=12))
        items.append(Sequence("Effects/Teleporter %s Flash" % name, 22, 40, frames_of(
            8, lambda svg, t, c=colour: draw_portal(svg, c, t, True, 1.0 - t)), fps=20))
    items.append(Sequence("Bricks/Ball Deflector", BRICK_W, BRICK_H, frames_of(12, draw_deflector), fps=10))
    items.append(Sequence("Bricks/Ball Factory", BRICK_W, BRICK_H, [lambda svg: draw_factory(svg, 0.0)]))
    items.append(Sequence("Effects/Ball Factory Generate", BRICK_W, BRICK_H,
                          frames_of(10, lambda svg, t: draw_factory(svg, t, True)), fps=20))
    items.append(Sequence("Bricks/Floating Ball", BRICK_W, BRICK_H, frames_of(12, draw_floating_ball), fps=10))
    items.append(Sequence("Bricks/Speed Up", 22, 22,
                          frames_of(9, lambda svg, t: draw_speed_arrows(svg, (230, 90, 40), t, True)), fps=15))
    items.append(Sequence("Bricks/Slow Down", 22, 22,
                          frames_of(9, lambda svg, t: draw_speed_arrows(svg, (60, 140, 230), t, False)), fps=10))
    items.append(Sequence("Bricks/Switch", BRICK_W, BRICK_H, [lambda svg: draw_switch(svg, 0.0)]))
    items.append(Sequence("Effects/Switch Flip", BRICK_W, BRICK_H,
                          frames_of(10, lambda svg, t: draw_switch(svg, t, True)), fps=20))
    items.append(Sequence("Bricks/Position Marker", 24, 24, [draw_marker]))
    items.append(Sequence("Bricks/Trapped Ball", 24, 24, [lambda svg: draw_ball(svg, 24, 0)]))
    items.append(Sequence("Bricks/Optional Brick", BRICK_W, BRICK_H, [draw_optional]))
    return items


# --------------------------------------------------------------------------------------------------------------
# Bricks that change, create and blast: exploders, concussion waves, change areas, factories with their shutdown
# switch, splitters and their fragments.


def emblem_bomb(glow):
    def draw(svg, w, h):
        halo = svg.radial([(0, (255, 230, 150), 0.4 + 0.5 * glow), (1, (255, 90, 20), 0)])
        svg.add('<circle cx="%g" cy="%g" r="11" fill="%s"/>' % (w / 2, h / 2, halo))
        svg.add('<circle cx="%g" cy="%g" r="5.5" fill="#1c1c20" stroke="#000000" stroke-width="0.8"/>'
                % (w / 2, h / 2 + 1))
        svg.add('<path d="M%g,%g q2,-4 5,-3" fill="none" stroke="#c8a060" stroke-width="1.2"/>'
                % (w / 2 + 3, h / 2 - 3))
        svg.add('<circle cx="%g" cy="%g" r="%g" fill="#fff2b0"/>' % (w / 2 + 8, h / 2 - 6, 1.0 + 1.2 * glow))
    return draw


def emblem_rings(phase):
    def draw(svg, w, h):
        for i in range(3):
            r = 3 + ((i * 4 + phase * 4) % 12)
            svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="none" stroke="#e8f4ff" stroke-opacity="%g" '
                    'stroke-width="1.2"/>' % (w / 2, h / 2, r * 1.4, r * 0.8, max(0.0, 0.9 - r / 15.0)))
    return draw


def emblem_gear(turn):
    def draw(svg, w, h):
        cx, cy = w / 2, h / 2
        teeth = []
        for i in range(16):
            a = (i / 16.0 + turn / 8.0) * 2 * math.pi
            r = 8 if i % 2 == 0 else 6
            teeth.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
        svg.add('<polygon points="%s" fill="#c8ccd4" stroke="#30343c" stroke-width="0.8"/>' % " ".join(teeth))
        svg.add('<circle cx="%g" cy="%g" r="2.5" fill="#30343c"/>' % (cx, cy))
    return draw


def emblem_switch(svg, w, h):
    svg.add('<rect x="%g" y="%g" width="16" height="10" rx="5" fill="#202020" stroke="#f0d040" stroke-width="1.2"/>'
            % (w / 2 - 8, h / 2 - 5))
    svg.add('<circle cx="%g" cy="%g" r="3.5" fill="#ff4030"/>' % (w / 2 - 3, h / 2))


def emblem_crack_lines(opening):
    def draw(svg, w, h):
        gap = 0.5 + 2.5 * opening
        svg.add('<path d="M%g,2 L%g,%g L%g,%g L%g,%g" fill="none" stroke="#0c1410" stroke-width="%g"/>'
                % (w / 2, w / 2 - 2, h / 2 - 3, w / 2 + 2, h / 2 + 3, w / 2, h - 2, gap))
        svg.add('<path d="M2,%g H%g" fill="none" stroke="#0c1410" stroke-width="%g"/>' % (h / 2, w - 2, gap * 0.8))
    return draw


def draw_fragment(svg, base):
    w, h = 20, 12
    body = svg.linear([(0, lighten(base, 0.45), 1), (1, darken(base, 0.4), 1)])
    svg.add('<rect x="0.5" y="0.5" width="%g" height="%g" rx="2" fill="%s" stroke="%s" stroke-width="1"/>'
            % (w - 1, h - 1, body, rgb(darken(base, 0.6))))


def blast_brick_art():
    change = (70, 150, 90)
    return [
        Sequence("Bricks/Exploder", BRICK_W, BRICK_H, frames_of(8, lambda svg, t: draw_brick(
            svg, (150, 60, 40), emblem_bomb(0.5 + 0.5 * math.sin(t * 2 * math.pi)))), fps=10),
        Sequence("Bricks/Concussion", BRICK_W, BRICK_H, frames_of(8, lambda svg, t: draw_brick(
            svg, (60, 90, 150), emblem_rings(t))), fps=12),
        Sequence("Bricks/Change Area", BRICK_W, BRICK_H, [lambda svg: draw_brick(svg, change, emblem_rings(0.3))]),
        Sequence("Bricks/Change Area Overlay", BRICK_W, BRICK_H, frames_of(8, lambda svg, t: emblem_rings(t)(
            svg, BRICK_W, BRICK_H)), fps=12),
        Sequence("Bricks/Factory", BRICK_W, BRICK_H, [lambda svg: draw_brick(svg, (110, 110, 120), emblem_gear(0))]),
        Sequence("Bricks/Factory Generate", BRICK_W, BRICK_H, frames_of(8, lambda svg, t: draw_brick(
            svg, (150, 130, 90), emblem_gear(t))), fps=16),
        Sequence("Bricks/Factory Shutdown", BRICK_W, BRICK_H, [lambda svg: draw_brick(svg, (90, 80, 30), emblem_switch)]),
        Sequence("Bricks/Splitter", BRICK_W, BRICK_H, [lambda svg: draw_brick(svg, (80, 160, 110), emblem_crack_lines(0))]),
        Sequence("Bricks/Splitter Splitting", BRICK_W, BRICK_H, frames_of(6, lambda svg, t: draw_brick(
            svg, (80, 160, 110), emblem_crack_lines(t))), fps=15),
        Sequence("Bricks/Fragment", 20, 12, [lambda svg: draw_fragment(svg, (80, 160, 110))]),
    ]


# --------------------------------------------------------------------------------------------------------------
# Slot machines and starfish: the slot machine's window, reel, blank and bezel with its match flash; the starfish
# goals with their unlock animation; the starfish that carrier bricks show and the ones that ride on balls.

SLOT_W, SLOT_H, SLOT_STEP = 48, 32, 26
ORANGE_STAR = ((255, 240, 190), (255, 150, 70), (200, 60, 40), (128, 32, 16))
SPACE_STAR = ((235, 225, 255), (160, 120, 255), (80, 50, 190), (40, 24, 110))


def draw_slot_window(svg):
    back = svg.linear([(0, (30, 24, 40), 1), (0.5, (70, 60, 84), 1), (1, (30, 24, 40), 1)])
    svg.add('<rect x="0" y="0" width="%d" height="%d" rx="4" fill="%s"/>' % (SLOT_W, SLOT_H, back))


def draw_slot_reel(svg):
    """A strip of slats, one every step, so that the reel looks the same wherever it stops."""
    height = SLOT_STEP * 4
    shade = svg.linear([(0, (0, 0, 0), 0.55), (0.2, (0, 0, 0), 0.0), (0.8, (0, 0, 0), 0.0), (1, (0, 0, 0), 0.55)],
                       0, 0, 1, 0)
    svg.add('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (SLOT_W, height, shade))
    for i in range(4):
        y = i * SLOT_STEP + SLOT_STEP / 2.0 - 1
        svg.add('<rect x="2" y="%g" width="%d" height="2" fill="#ffffff" fill-opacity="0.12"/>' % (y, SLOT_W - 4))


def draw_slot_blank(svg):
    svg.add('<rect x="1.5" y="1.5" width="37" height="17" rx="8.5" fill="#3a3448" stroke="#8a80a0" '
            'stroke-dasharray="3,2" stroke-width="1"/>')
    svg.add('<text x="20" y="14.5" font-family="%s" font-weight="bold" font-size="11" text-anchor="middle" '
            'fill="#8a80a0">?</text>' % FONT)


def draw_slot_bezel(svg):
    chrome = svg.linear([(0, (250, 246, 230), 1), (0.5, (200, 150, 60), 1), (1, (110, 70, 20), 1)])
    svg.add('<path fill-rule="evenodd" fill="%s" stroke="#503010" stroke-width="0.8" d="M0.5,4.5 Q0.5,0.5 4.5,0.5 '
            'H%g Q%g,0.5 %g,4.5 V%g Q%g,%g %g,%g H4.5 Q0.5,%g 0.5,%g Z M4,5 V%g H%g V5 Z"/>'
            % (chrome, SLOT_W - 4.5, SLOT_W - 0.5, SLOT_W - 0.5, SLOT_H - 4.5, SLOT_W - 0.5, SLOT_H - 0.5,
               SLOT_W - 4.5, SLOT_H - 0.5, SLOT_H - 0.5, SLOT_H - 4.5, SLOT_H - 5, SLOT_W - 4))
    for x in (8, SLOT_W / 2.0, SLOT_W - 8):
        svg.add('<circle cx="%g" cy="2.6" r="1.3" fill="#fff2a0"/>' % x)
    svg.add('<path d="M4,%g H%g" stroke="#ffffff" stroke-opacity="0.35" stroke-width="1"/>' % (SLOT_H / 2.0, 7))
    svg.add('<path d="M%g,%g H%g" stroke="#ffffff" stroke-opacity="0.35" stroke-width="1"/>'
            % (SLOT_W - 7, SLOT_H / 2.0, SLOT_W - 4))


def draw_slot_match(svg, t):
    w, h = 64, 48
    r = 8 + t * 22
    ring = svg.radial([(0, (255, 250, 200), 0), (0.7, (255, 220, 90), 0.9 * (1 - t)), (1, (255, 160, 40), 0)])
    svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (w / 2.0, h / 2.0, r, r * 0.75, ring))
    for i in range(8):
        a = i * math.pi / 4 + t
        x, y = w / 2.0 + math.cos(a) * r, h / 2.0 + math.sin(a) * r * 0.75
        svg.add('<circle cx="%g" cy="%g" r="%g" fill="#fff6c0" fill-opacity="%g"/>' % (x, y, 1.6, 1 - t))


def star_points(cx, cy, r1, r2, turn):
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5 + turn
        r = r1 if i % 2 == 0 else r2
        points.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(points)


def draw_sea_star(svg, size, colours, t, cx=None, cy=None):
    light, middle, dark, line = colours
    cx = size / 2.0 if cx is None else cx
    cy = size / 2.0 if cy is None else cy
    r = size * 0.46
    body = svg.radial([(0, light, 1), (0.6, middle, 1), (1, dark, 1)])
    svg.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>'
            % (star_points(cx, cy, r, r * 0.41, t * 2 * math.pi / 5), body, rgb(line), max(0.5, size / 30.0)))
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="#ffffff" fill-opacity="0.5"/>' % (cx, cy, r * 0.15))


def draw_star_goal(svg, colours, fill, glow):
    light, middle, dark, line = colours
    plate = (96, 104, 120)
    draw_brick(svg, plate)
    cx, cy = BRICK_W / 2.0, BRICK_H / 2.0
    svg.add('<polygon points="%s" fill="#20242c" stroke="%s" stroke-width="1"/>'
            % (star_points(cx, cy, 10, 4.2, 0), rgb(line)))
    if fill > 0:
        body = svg.radial([(0, light, 1), (0.6, middle, 1), (1, dark, 1)])
        svg.add('<polygon points="%s" fill="%s"/>' % (star_points(cx, cy, 10 * fill, 4.2 * fill, 0), body))
    if glow > 0:
        halo = svg.radial([(0, light, 0.8 * glow), (1, middle, 0)])
        svg.add('<rect x="0" y="0" width="%d" height="%d" rx="3.5" fill="%s"/>' % (BRICK_W, BRICK_H, halo))


def draw_goal_rim(svg, colours, t):
    light = colours[0]
    svg.add('<rect x="1" y="1" width="%d" height="%d" rx="3.5" fill="none" stroke="%s" stroke-width="2" '
            'stroke-opacity="%g"/>' % (BRICK_W - 2, BRICK_H - 2, rgb(light), 0.3 + 0.6 * abs(math.sin(t * math.pi))))


def draw_ball_star(svg, size, colours, t):
    """A small starfish clinging to the upper right of the ball."""
    draw_sea_star(svg, size * 0.6, colours, t, size * 0.68, size * 0.32)


def slot_and_starfish_art():
    items = [
        Sequence("Bricks/Slot Machine", SLOT_W, SLOT_H, [draw_slot_window], crop=False),
        Sequence("Bricks/Slot Machine Reel", SLOT_W, SLOT_STEP * 4, [draw_slot_reel], crop=False),
        Sequence("Bricks/Slot Machine Blank", 40, 20, [draw_slot_blank], crop=False),
        Sequence("Bricks/Slot Machine Bezel", SLOT_W, SLOT_H, [draw_slot_bezel], crop=False),
        Sequence("Effects/Slot Machine Match", 64, 48, frames_of(10, draw_slot_match), fps=15, crop=False),
        Sequence("Starfish1", 24, 24, frames_of(12, lambda svg, t: draw_sea_star(svg, 24, ORANGE_STAR, t)), fps=12),
        Sequence("Starfish Space1", 24, 24, frames_of(12, lambda svg, t: draw_sea_star(svg, 24, SPACE_STAR, t)),
                 fps=12),
        Sequence("Starfish Ball Overlay", 24, 24, frames_of(12, lambda svg, t: draw_ball_star(svg, 24, ORANGE_STAR, t)),
                 crop=False),
        Sequence("Starfish overlay small", 12, 12, frames_of(12, lambda svg, t: draw_ball_star(svg, 12, ORANGE_STAR, t)),
                 crop=False),
        Sequence("Starfish4 Space", 24, 24, frames_of(12, lambda svg, t: draw_ball_star(svg, 24, SPACE_STAR, t)),
                 crop=False),
        Sequence("Energy Ball Overlay Small", 12, 12,
                 frames_of(12, lambda svg, t: draw_ball_star(svg, 12, SPACE_STAR, t)), crop=False),
    ]
    for name, colours in (("Starfish Goal", ORANGE_STAR), ("Space Starfish Goal", SPACE_STAR)):
        items.append(Sequence("Bricks/" + name, BRICK_W, BRICK_H, [lambda svg, c=colours: draw_star_goal(svg, c, 0, 0)]))
        items.append(Sequence("Effects/%s Unlock" % name, BRICK_W, BRICK_H, frames_of(
            12, lambda svg, t, c=colours: draw_star_goal(svg, c, t, t)), fps=12, crop=False))
        items.append(Sequence("Effects/%s Rim" % name, BRICK_W, BRICK_H, frames_of(
            8, lambda svg, t, c=colours: draw_goal_rim(svg, c, t)), fps=12, crop=False))
    return items


# --------------------------------------------------------------------------------------------------------------
# Background creatures: fish, boids, seaweed pieces by direction, smoke puffs, embers, plankton, bubbles and dust.


def draw_fish(svg, t, body, fin, size):
    """A fish facing left; t wags the tail through one stroke."""
    w, h = size
    cy = h / 2.0
    wag = math.sin(t * 2 * math.pi) * h * 0.18
    shade = svg.linear([(0, lighten(body, 0.35), 1), (1, darken(body, 0.35), 1)])
    svg.add('<path d="M%g,%g L%g,%g L%g,%g Z" fill="%s" fill-opacity="0.9"/>'
            % (w * 0.72, cy, w - 1, cy - h * 0.38 + wag, w - 1, cy + h * 0.38 + wag, rgb(fin)))
    svg.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (w * 0.42, cy, w * 0.36, h * 0.32, shade))
    svg.add('<path d="M%g,%g Q%g,%g %g,%g" fill="none" stroke="%s" stroke-width="%g" stroke-opacity="0.8"/>'
            % (w * 0.35, cy - h * 0.28, w * 0.45, cy - h * 0.55, w * 0.58, cy - h * 0.26, rgb(fin), h * 0.08))
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="#f4f8ff"/><circle cx="%g" cy="%g" r="%g" fill="#101820"/>'
            % (w * 0.17, cy - h * 0.06, h * 0.09, w * 0.16, cy - h * 0.06, h * 0.05))


def draw_boid(svg, heading, colour, size=12):
    """A small arrow-shaped flyer pointing along the heading (0 = right, clockwise on the screen)."""
    c = size / 2.0
    pts = [(5.0, 0.0), (-3.5, -3.2), (-1.5, 0.0), (-3.5, 3.2)]
    rotated = ["%.2f,%.2f" % (c + x * math.cos(heading) - y * math.sin(heading),
                              c + x * math.sin(heading) + y * math.cos(heading)) for x, y in pts]
    glow = svg.radial([(0, colour, 0.55), (1, colour, 0)])
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, c, glow))
    svg.add('<polygon points="%s" fill="%s" stroke="#ffffff" stroke-opacity="0.6" stroke-width="0.5"/>'
            % (" ".join(rotated), rgb(lighten(colour, 0.3))))


def draw_weed_piece(svg, direction, size=36):
    """One leaf of a seaweed stalk, pointing along the direction (y grows downwards)."""
    c = size / 2.0
    dx, dy = math.cos(direction), math.sin(direction)
    nx, ny = -dy, dx
    tip = (c + dx * 17, c + dy * 17)
    base = (c - dx * 3, c - dy * 3)
    side1 = (c + dx * 6 + nx * 6.5, c + dy * 6 + ny * 6.5)
    side2 = (c + dx * 6 - nx * 6.5, c + dy * 6 - ny * 6.5)
    fill = svg.linear([(0, (60, 190, 120), 1), (1, (20, 110, 70), 1)])
    svg.add('<path d="M%.2f,%.2f Q%.2f,%.2f %.2f,%.2f Q%.2f,%.2f %.2f,%.2f Z" fill="%s" stroke="#0c4a30" '
            'stroke-width="0.6"/>' % (base + side1 + tip + side2 + base + (fill,)))


def draw_puff(svg, t, colour, size=64):
    """A smoke puff that swells and fades over its life (t from 0 to 1)."""
    c = size / 2.0
    r = 6 + t * (c - 8)
    fade = svg.radial([(0, colour, 0.55 * (1 - t) + 0.05), (0.7, colour, 0.3 * (1 - t)), (1, colour, 0)])
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, r, fade))


def draw_glow_dot(svg, colour, radius, size, alpha=1.0):
    c = size / 2.0
    glow = svg.radial([(0, lighten(colour, 0.6), alpha), (0.4, colour, alpha * 0.8), (1, colour, 0)])
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, radius, glow))


def draw_bubble(svg, size=10):
    c = size / 2.0
    svg.add('<circle cx="%g" cy="%g" r="%g" fill="#a8d8ff" fill-opacity="0.15" stroke="#d8f0ff" stroke-opacity="0.7" '
            'stroke-width="0.8"/>' % (c, c, c - 1))
    svg.add('<circle cx="%g" cy="%g" r="1" fill="#ffffff" fill-opacity="0.8"/>' % (c - 1.5, c - 1.5))


# --------------------------------------------------------------------------------------------------------------
# The two-mice game: a pointer for each player (player 1 amber, player 2 cyan, a mouse nobody has claimed grey).


def draw_player_cursor(svg, top, bottom, label):
    fill = svg.linear([(0, top, 1), (1, bottom, 1)])
    svg.add('<path d="M1,1 L1,21 L6,16 L10,25 L13.5,23.5 L9.5,15 L16,15 Z" fill="%s" stroke="#102040" '
            'stroke-width="1.3" stroke-linejoin="round"/>' % fill)
    if label:
        svg.add('<circle cx="23" cy="23" r="7.5" fill="#102040" stroke="%s" stroke-width="1.5"/>' % rgb(top))
        svg.add('<text x="23" y="27" font-family="DejaVu Sans" font-weight="bold" font-size="11" '
                'text-anchor="middle" fill="#ffffff">%s</text>' % label)


def two_mice_art():
    looks = {"MouseCursor P1": ((255, 214, 110), (226, 130, 40), "1"),
             "MouseCursor P2": ((150, 235, 255), (40, 150, 220), "2"),
             "MouseCursor P-Inactive": ((215, 220, 228), (130, 138, 150), "")}
    return [Sequence(name, 32, 32, [lambda svg, t=top, b=bottom, l=label: draw_player_cursor(svg, t, b, l)],
                     center=False, crop=False) for name, (top, bottom, label) in looks.items()]


def creature_art():
    turn = 2 * math.pi
    return [
        Sequence("Creatures/Fish", 48, 24, frames_of(8, lambda svg, t: draw_fish(svg, t, (240, 150, 60), (250, 200, 90),
                                                                               (48, 24))), fps=10),
        Sequence("Creatures/Small Fish", 24, 12, frames_of(6, lambda svg, t: draw_fish(
            svg, t, (120, 200, 240), (200, 240, 255), (24, 12))), fps=12),
        Sequence("Creatures/Boid", 12, 12, frames_of(16, lambda svg, t: draw_boid(svg, t * turn, (150, 200, 255))),
                 crop=False),
        Sequence("Creatures/Drone", 12, 12, frames_of(16, lambda svg, t: draw_boid(svg, t * turn, (255, 90, 200))),
                 crop=False),
        Sequence("Creatures/Seaweed Piece", 36, 36, frames_of(16, lambda svg, t: draw_weed_piece(svg, t * turn)),
                 crop=False),
        Sequence("Creatures/Smoke Puff", 64, 64, frames_of(12, lambda svg, t: draw_puff(svg, t, (120, 110, 105))),
                 fps=5, crop=False),
        Sequence("Creatures/Steam Puff", 64, 64, frames_of(10, lambda svg, t: draw_puff(svg, t, (210, 220, 230))),
                 fps=6, crop=False),
        Sequence("Creatures/Ember", 8, 8, frames_of(6, lambda svg, t: draw_glow_dot(
            svg, (255, 150, 50), 3.5, 8, 0.6 + 0.4 * math.sin(t * turn))), fps=12, crop=False),
        Sequence("Creatures/Plankton", 8, 8, [lambda svg: draw_glow_dot(svg, (150, 255, 220), 3.5, 8, 0.9)], crop=False),
        Sequence("Creatures/Dust", 6, 6, [lambda svg: draw_glow_dot(svg, (220, 220, 255), 2.5, 6, 0.5)], crop=False),
        Sequence("Creatures/Bubble", 10, 10, [lambda svg: draw_bubble(svg)], crop=False),
        Sequence("Creatures/Scan Pulse", 120, 16, frames_of(10, lambda svg, t: draw_scan_pulse(svg, t)), fps=15,
                 crop=False),
    ]


def draw_scan_pulse(svg, t):
    """A bright bar that sweeps along the grid's horizon and fades."""
    x = 10 + t * 100
    glow = svg.linear([(0, (255, 80, 220), 0), (0.5, (255, 160, 240), 0.9 * (1 - t)), (1, (255, 80, 220), 0)], 0, 0, 1, 0)
    svg.add('<rect x="%g" y="6" width="20" height="4" fill="%s"/>' % (x - 10, glow))


# --------------------------------------------------------------------------------------------------------------
# Enemy spaceships: the poisonous saucer and its bombing sister, the bomb that hangs under the latter, and the
# poison that a saucer leaves on bricks (an overlay of bubbling slime and the mask that cuts it to the brick).

SPACESHIP_W, SPACESHIP_H = 60, 30


def draw_saucer(svg, t, hull, glow):
    """A saucer seen from the side, its rim lights chasing round with t; two prongs hang from its belly."""
    w, h = SPACESHIP_W, SPACESHIP_H
    cx = w / 2.0
    for side in (-1, 1):
        svg.add('<path d="M%g,%g L%g,%g L%g,%g" fill="none" stroke="%s" stroke-width="2" stroke-linecap="round"/>'
                % (cx + side * 12, 18, cx + side * 18, 25, cx + side * 20, 28, rgb(darken(hull, 0.3))))
        svg.add('<circle cx="%g" cy="27" r="1.8" fill="%s"/>' % (cx + side * 20, rgb(lighten(glow, 0.5))))
    dome = svg.radial([(0, lighten(glow, 0.8), 0.95), (0.7, glow, 0.75), (1, darken(glow, 0.3), 0.6)], 0.4, 0.35, 0.7)
    svg.add('<ellipse cx="%g" cy="11" rx="11" ry="8" fill="%s" stroke="%s" stroke-width="0.8"/>'
            % (cx, dome, rgb(darken(glow, 0.5))))
    body = svg.linear([(0, lighten(hull, 0.5), 1), (0.5, hull, 1), (1, darken(hull, 0.55), 1)])
    svg.add('<ellipse cx="%g" cy="17" rx="28" ry="7.5" fill="%s" stroke="%s" stroke-width="1"/>'
            % (cx, body, rgb(darken(hull, 0.7))))
    svg.add('<path d="M%g,16 H%g" stroke="%s" stroke-width="0.8" stroke-opacity="0.7"/>'
            % (cx - 25, cx + 25, rgb(lighten(hull, 0.7))))
    for i in range(7):
        x = cx - 21 + i * 7
        lit = 0.5 + 0.5 * math.cos(2 * math.pi * (t - i / 7.0))
        svg.add('<circle cx="%g" cy="19.5" r="1.6" fill="%s" fill-opacity="%g"/>'
                % (x, rgb(mix(darken(glow, 0.4), lighten(glow, 0.7), lit)), 0.5 + 0.5 * lit))


def draw_ship_bomb(svg, t):
    w, h = 12, 16
    body = svg.radial([(0, (110, 110, 120), 1), (1, (25, 25, 30), 1)], 0.35, 0.35, 0.7)
    svg.add('<rect x="4" y="0" width="4" height="4" fill="#505058"/>')
    svg.add('<ellipse cx="6" cy="10" rx="5" ry="5.5" fill="%s" stroke="#000000" stroke-width="0.6"/>' % body)
    svg.add('<circle cx="6" cy="10" r="1.6" fill="#ff3020" fill-opacity="%g"/>' % (0.35 + 0.65 * abs(math.sin(t * math.pi))))


def draw_poison_overlay(svg, t):
    """Green slime over a brick: a sheen across it and bubbles that rise and pop."""
    w, h = 40, 24
    sheen = svg.linear([(0, (90, 255, 90), 0.0), (0.5, (150, 255, 120), 0.35), (1, (90, 255, 90), 0.0)], 0, 0, 1, 0)
    x = -20 + 60 * t
    svg.add('<rect x="%g" y="0" width="20" height="%d" fill="%s"/>' % (x, h, sheen))
    svg.add('<rect x="0" y="0" width="%d" height="%d" fill="#40e040" fill-opacity="0.18"/>' % (w, h))
    rng = random.Random(7)
    for _ in range(6):
        bx, phase, size = rng.uniform(4, w - 4), rng.random(), rng.uniform(1.5, 3.0)
        life = (t + phase) % 1.0
        svg.add('<circle cx="%g" cy="%g" r="%g" fill="#b8ff90" fill-opacity="%g" stroke="#207020" '
                'stroke-width="0.5"/>' % (bx, h - 2 - life * (h - 4), size * (0.6 + 0.6 * life), 0.8 * (1 - life)))
    svg.add('<path d="M2,2 q3,5 6,0 q3,6 7,1 q4,5 8,0" fill="none" stroke="#60ff60" stroke-opacity="0.6" '
            'stroke-width="1.2"/>')


def draw_poison_mask(svg, t):
    """What of a poisoned brick stays: all of it, its rim eaten a little in a slow pulse."""
    w, h = 48, 32
    edge = 0.65 + 0.35 * math.cos(2 * math.pi * t)
    svg.add('<rect x="0" y="0" width="%d" height="%d" fill="#ffffff" fill-opacity="%g"/>' % (w, h, edge))
    svg.add('<rect x="5" y="5" width="%d" height="%d" rx="3" fill="#ffffff"/>' % (w - 10, h - 10))


def enemy_spaceship_art():
    return [
        Sequence("Enemies/Poisonous Spaceship", SPACESHIP_W, SPACESHIP_H, frames_of(8, lambda svg, t: draw_saucer(
            svg, t, (120, 130, 140), (90, 240, 110))), fps=12, crop=False),
        Sequence("Enemies/Bombing Spaceship", SPACESHIP_W, SPACESHIP_H, frames_of(8, lambda svg, t: draw_saucer(
            svg, t, (150, 110, 90), (255, 120, 60))), fps=12, crop=False),
        Sequence("Enemies/Spaceship Bomb", 12, 16, frames_of(6, draw_ship_bomb), fps=10, crop=False),
        Sequence("Effects/Poison Overlay", 40, 24, frames_of(12, draw_poison_overlay), fps=12, crop=False),
        Sequence("Effects/Poison Mask", 48, 32, frames_of(8, draw_poison_mask), fps=8, crop=False),
    ]


# --------------------------------------------------------------------------------------------------------------
# The plotter brick layer: a gantry bar across the playfield that rides up and down on a gear wheel at each end, and
# the carriage that runs along it and clamps each brick into place. The game draws the gears and the bar centred on
# the playfield's middle (x 320) at the bar's height, so their frames are as wide as the playfield; the gears turn
# one frame sequence (one tooth) per (frame rate) pixels of the bar's travel. The carriage is drawn centred on the
# brick it places: its jaws close round the brick as its frames play and flash as the brick appears.

PLOTTER_W, PLOTTER_H = 640, 40
PLOTTER_TEETH = 12
# The gear's pitch circle rolls one tooth per PLOTTER_TOOTH_PIXELS of travel: the gears' frame rate.
PLOTTER_TOOTH_PIXELS = 8
CARRIAGE_W, CARRIAGE_H = 64, 48
STEEL = (150, 160, 176)
BRASS = (214, 170, 84)


def gear_path(cx, cy, outer, root, teeth, turn):
    """A toothed wheel's outline: flat-topped teeth between the root circle and the outer circle."""
    points = []
    for i in range(teeth):
        base = 2 * math.pi * (i / float(teeth) + turn)
        pitch = 2 * math.pi / teeth
        for fraction, radius in ((0.0, root), (0.18, outer), (0.5, outer), (0.68, root)):
            a = base + fraction * pitch
            points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return "M" + " L".join("%.2f,%.2f" % p for p in points) + " Z"


def draw_plotter_gear(svg, left, t):
    """One end's gear at the frame's side; the left one turns clockwise through one tooth as t goes from 0 to 1,
    the right one the other way."""
    cx = 15.0 if left else PLOTTER_W - 15.0
    cy = PLOTTER_H / 2.0
    pitch_radius = PLOTTER_TEETH * PLOTTER_TOOTH_PIXELS / (2 * math.pi)
    turn = (t if left else -t) / PLOTTER_TEETH
    # The housing that joins the gear to the bar.
    svg.add('<rect x="%g" y="%g" width="14" height="12" rx="2" fill="%s" stroke="#2c3038" stroke-width="0.8"/>'
            % (cx if left else cx - 14, cy - 6, rgb(darken(STEEL, 0.25))))
    body = svg.radial([(0, lighten(BRASS, 0.5), 1), (0.6, BRASS, 1), (1, darken(BRASS, 0.45), 1)], 0.4, 0.35, 0.65)
    svg.add('<path d="%s" fill="%s" stroke="%s" stroke-width="0.9" stroke-linejoin="round"/>'
            % (gear_path(cx, cy, pitch_radius + 2.2, pitch_radius - 2.0, PLOTTER_TEETH, turn), body,
               rgb(darken(BRASS, 0.65))))
    for i in range(3):
        a = 2 * math.pi * (i / 3.0 + turn)
        svg.add('<circle cx="%.2f" cy="%.2f" r="2.6" fill="%s"/>'
                % (cx + 7.5 * math.cos(a), cy + 7.5 * math.sin(a), rgb(darken(BRASS, 0.6))))
    svg.add('<circle cx="%g" cy="%g" r="3.6" fill="%s" stroke="#2c3038" stroke-width="0.8"/>'
            % (cx, cy, rgb(lighten(STEEL, 0.3))))
    svg.add('<circle cx="%g" cy="%g" r="1.2" fill="#2c3038"/>' % (cx, cy))


def draw_plotter_bar(svg):
    """The gantry rail between the two gears, with its runner slot and bolts."""
    left, right = 28, PLOTTER_W - 28
    cy = PLOTTER_H / 2.0
    rail = svg.linear([(0, lighten(STEEL, 0.55), 1), (0.5, STEEL, 1), (1, darken(STEEL, 0.5), 1)])
    svg.add('<rect x="%g" y="%g" width="%g" height="6" rx="2" fill="%s" stroke="%s" stroke-width="0.8"/>'
            % (left, cy - 3, right - left, rail, rgb(darken(STEEL, 0.7))))
    svg.add('<path d="M%g,%g H%g" stroke="%s" stroke-width="1" stroke-opacity="0.8"/>'
            % (left + 4, cy, right - 4, rgb(darken(STEEL, 0.6))))
    for x in range(left + 20, right - 10, 48):
        svg.add('<circle cx="%d" cy="%g" r="1.3" fill="%s"/>' % (x, cy - 1.5, rgb(lighten(STEEL, 0.7))))


def draw_plotter_carriage(svg, t):
    """The carriage over a brick's place: its jaws slide in along the rail and its corner brackets close round the
    brick as t goes from 0 to 1; near the end the brick's outline flashes."""
    cx, cy = CARRIAGE_W / 2.0, CARRIAGE_H / 2.0
    close = t * t * (3 - 2 * t)
    half_w, half_h = 30 - 7 * close, 20 - 6 * close
    glow = (120, 230, 255)
    # The bridge that carries both jaws, above the brick.
    bridge = svg.linear([(0, lighten(STEEL, 0.5), 1), (1, darken(STEEL, 0.4), 1)])
    svg.add('<rect x="%g" y="%g" width="%g" height="4" rx="1.5" fill="%s" stroke="#262a32" stroke-width="0.7"/>'
            % (cx - half_w - 2, cy - half_h - 3, 2 * half_w + 4, bridge))
    for side in (-1, 1):
        x = cx + side * half_w
        jaw = svg.linear([(0, lighten(STEEL, 0.4), 1), (1, darken(STEEL, 0.45), 1)])
        svg.add('<rect x="%g" y="%g" width="6" height="14" rx="1.5" fill="%s" stroke="#262a32" stroke-width="0.8"/>'
                % (x - 3, cy - 7, jaw))
        svg.add('<rect x="%g" y="%g" width="1.6" height="8" fill="%s" fill-opacity="%g"/>'
                % (x - 0.8 - side * 2.2, cy - 4, rgb(glow), 0.35 + 0.65 * close))
        for vertical in (-1, 1):
            y = cy + vertical * half_h
            svg.add('<path d="M%g,%g V%g H%g" fill="none" stroke="%s" stroke-width="2" stroke-linecap="round"/>'
                    % (x, y - vertical * 7, y, x - side * 8, rgb(lighten(glow, 0.2 * close))))
    flash = max(0.0, (t - 0.6) / 0.4) if t < 1.0 else 1.0
    if flash > 0:
        svg.add('<rect x="%g" y="%g" width="42" height="26" rx="4" fill="none" stroke="#ffffff" stroke-width="2" '
                'stroke-opacity="%g" filter="%s"/>' % (cx - 21, cy - 13, 0.9 * flash, svg.blur(1.2)))


def plotter_art():
    gear_frames = 6
    return [
        Sequence("Brick Layer/Left Gears", PLOTTER_W, PLOTTER_H,
                 frames_of(gear_frames, lambda svg, t: draw_plotter_gear(svg, True, t)), fps=PLOTTER_TOOTH_PIXELS,
                 crop=False),
        Sequence("Brick Layer/Right Gears", PLOTTER_W, PLOTTER_H,
                 frames_of(gear_frames, lambda svg, t: draw_plotter_gear(svg, False, t)), fps=PLOTTER_TOOTH_PIXELS,
                 crop=False),
        Sequence("Brick Layer/Bar", PLOTTER_W, PLOTTER_H, [draw_plotter_bar], crop=False),
        # Eight frames at 24 a second: a third of a second to place a brick at the carriage's first speed.
        Sequence("Brick Layer/Carriage", CARRIAGE_W, CARRIAGE_H,
                 [lambda svg, i=i: draw_plotter_carriage(svg, i / 7.0) for i in range(8)], fps=24, crop=False),
    ]


# --------------------------------------------------------------------------------------------------------------
# Rendering


def out_paths(data, item):
    if isinstance(item, Frame):
        return os.path.join(data, "Resources", item.name + ".tga")
    group, _, last = item.name.rpartition("/")
    return os.path.join(data, "Resources", group, "-" + last)


class Job:
    """One picture to render: its drawing, where it goes and the hash that marks it done."""

    def __init__(self, data, item, stamps):
        self.item = item
        self.svg = item.svg if isinstance(item, Frame) else item.svg()
        self.digest = hashlib.sha1((RENDERING + self.svg).encode("utf-8")).hexdigest()
        kind = "frame:" if isinstance(item, Frame) else "sequence:"
        self.stamp = os.path.join(stamps, hashlib.sha1((kind + item.name).encode("utf-8")).hexdigest())
        self.target = out_paths(data, item)
        size = re.search(r'<svg[^>]*?\swidth="(\d+)"[^>]*?\sheight="(\d+)"', self.svg)
        self.width, self.height = int(size.group(1)), int(size.group(2))

    def done(self):
        if not (os.path.exists(self.target) and os.path.exists(self.stamp)):
            return False
        with open(self.stamp, encoding="ascii") as f:
            return f.read() == self.digest


def render_batch(jobs):
    """Renders several pictures with one rsvg-convert and one ImageMagick run: the drawings are stacked in one
    atlas, which is then cut into the TGA files."""
    width = max(job.width for job in jobs)
    height = sum(job.height for job in jobs)
    parts = []
    crops = []
    y = 0
    for n, job in enumerate(jobs):
        # Each drawing keeps its own ids apart from the others' in the atlas.
        prefix = "j%d_" % n
        svg = job.svg.replace('id="', 'id="' + prefix).replace("url(#", "url(#" + prefix)
        svg = svg.replace('href="#', 'href="#' + prefix)
        parts.append(svg.replace("<svg ", '<svg x="0" y="%d" ' % y, 1))
        item = job.item
        if isinstance(item, Frame):
            alpha = [] if item.alpha else ["-alpha", "off"]
            crops.append((job.width, job.height, 0, y, alpha, job.target))
        else:
            for frame in range(len(item.frames)):
                crops.append((item.width, item.height, frame * item.width, y, [],
                              os.path.join(job.target, "%04d.tga" % frame)))
        y += job.height
    atlas = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
             % (width, height, width, height, "".join(parts)))
    work = tempfile.mkdtemp(prefix="caromble-art-")
    try:
        svg_path = os.path.join(work, "atlas.svg")
        png_path = os.path.join(work, "atlas.png")
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(atlas)
        subprocess.run(["rsvg-convert", svg_path, "-o", png_path], check=True)
        for job in jobs:
            if isinstance(job.item, Frame):
                os.makedirs(os.path.dirname(job.target), exist_ok=True)
            else:
                os.makedirs(job.target, exist_ok=True)
                for old in os.listdir(job.target):
                    if old.lower().endswith(".tga"):
                        os.remove(os.path.join(job.target, old))
        # ImageMagick tags TGAs as bottom-left without turning their rows, which our reader shows upside down: a
        # top-left origin stores the rows as they are.
        command = ["convert", png_path, "-compress", "RLE"]
        for w, h, x, top, alpha, path in crops:
            command += ["(", "-clone", "0", "-crop", "%dx%d+%d+%d" % (w, h, x, top), "+repage"] + alpha + [
                "-orient", "TopLeft", "-write", path, "+delete", ")"]
        command.append("null:")
        subprocess.run(command, check=True)
        for job in jobs:
            with open(job.stamp, "w", encoding="ascii") as f:
                f.write(job.digest)
        return [job.item.name for job in jobs]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def batches(jobs, count):
    """Splits the jobs into about count atlases of similar area."""
    jobs = sorted(jobs, key=lambda job: -job.width * job.height)
    groups = [[] for _ in range(max(1, min(count, len(jobs))))]
    areas = [0] * len(groups)
    for job in jobs:
        smallest = areas.index(min(areas))
        groups[smallest].append(job)
        areas[smallest] += job.width * job.height
    return [group for group in groups if group]


def main(argv):
    if len(argv) == 2 and argv[1] == "--list":
        for item in catalogue():
            print("%s %s" % ("frame   " if isinstance(item, Frame) else "sequence", item.name))
        return 0
    if len(argv) == 3 and argv[1] == "--properties":
        for item in catalogue():
            if isinstance(item, Sequence):
                folder = out_paths(argv[2], item)
                os.makedirs(folder, exist_ok=True)
                path = os.path.join(folder, "Properties.txt")
                # Rewritten only when it changes: a newer Properties.txt makes the game rebuild the sequence's cache.
                text = item.properties()
                if os.path.exists(path):
                    with open(path, encoding="ascii", newline="") as f:
                        if f.read() == text:
                            continue
                with open(path, "w", encoding="ascii", newline="") as f:
                    f.write(text)
        return 0
    if len(argv) != 2:
        print(__doc__)
        return 2
    for tool in ("rsvg-convert", "convert"):
        if shutil.which(tool) is None:
            print("make-art: %s is missing; the artwork is not rendered (install librsvg2-bin and imagemagick)" % tool)
            return 0
    data = argv[1]
    stamps = os.path.join(data, ".render-stamps", "art")
    os.makedirs(stamps, exist_ok=True)
    jobs = [job for job in (Job(data, item, stamps) for item in catalogue()) if not job.done()]
    workers = max(1, min(6, os.cpu_count() or 2))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for names in pool.map(render_batch, batches(jobs, workers)):
            for name in names:
                print("Rendered %s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
