#!/usr/bin/env python3
"""Draws the game's source images for the texture atlas into assets/_images.

Only a developer who changes the art runs this; the images are committed, so neither the build nor the game needs
it. It uses the Python 3 standard library only, and draws from fixed seeds, so a run without changes writes the
same bytes.

Everything is pixel art for the 12-pixel grid, laid out where the game's drawing reads it:
  worm.png          12x12 cells in a 4x4 sheet: straight pieces, corners, heads and tails
  tiles.png         12x12 pieces: bait, the dirt block (four whole variants and the edge pieces it assembles
                    quarters from) and one block of neighbour-mask pieces each for walls, destroyable walls and
                    deadly tiles
  bug.png           24x24 frames: one column per heading (right, down, left, up), two walk frames
  panel.png         the bottom panel, one pixel wide (it is stretched across the screen)
  vignette.png      the screen-sized darkening of the edges
  button.png        the bar's end cap, then the six button state frames
  button_icons.png  the nine icon frames
  button_subscripts.png  the uses left, 0 to 10
  cursor.png        the hovered-tile frame: can edit, cannot edit
  mouse_pointer.png the pointer, its tip on the image's centre
  hint_arrow.png    the arrow that points at a button in the first levels
  font_storage.png  transparent: it only reserves the atlas area the text glyphs are drawn into at start-up

Usage: tools/make_images.py [repository root, default: the parent of this script's folder]
"""

import math
import os
import struct
import sys
import zlib

CELL = 12
CLEAR = (0, 0, 0, 0)

# The button layout: the strip's height is the button size, and its width modulo the height the end cap's width.
BUTTON = 16
BUTTON_CAP = 3
BUTTON_STATES = 6
ICON_COUNT = 9
SUBSCRIPT = 7
PANEL_HEIGHT = 30
SCREEN = (480, 270)


# ---------------------------------------------------------------- canvas and colours

class Canvas:
    """RGBA pixels with straight alpha, rows top first."""

    def __init__(self, width, height, fill=CLEAR):
        self.width = width
        self.height = height
        self.pixels = [fill] * (width * height)

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def get(self, x, y):
        return self.pixels[y * self.width + x] if self.inside(x, y) else CLEAR

    def set(self, x, y, colour):
        if self.inside(x, y):
            self.pixels[y * self.width + x] = rgba(colour)

    def blend(self, x, y, colour):
        """Paints `colour` over the pixel with its alpha (straight alpha on both sides)."""
        if not self.inside(x, y):
            return
        top = rgba(colour)
        below = self.get(x, y)
        a = top[3] / 255
        b = below[3] / 255
        out = a + b * (1 - a)
        if out <= 0:
            self.set(x, y, CLEAR)
            return
        channels = [round((top[i] * a + below[i] * b * (1 - a)) / out) for i in range(3)]
        self.set(x, y, (*channels, round(out * 255)))

    def fill(self, x0, y0, w, h, colour):
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                self.set(x, y, colour)

    def paste(self, source, dx, dy):
        for y in range(source.height):
            for x in range(source.width):
                self.set(dx + x, dy + y, source.get(x, y))

    def paste_over(self, source, dx, dy):
        for y in range(source.height):
            for x in range(source.width):
                c = source.get(x, y)
                if c[3]:
                    self.blend(dx + x, dy + y, c)

    def crop(self, x0, y0, w, h):
        out = Canvas(w, h)
        for y in range(h):
            for x in range(w):
                out.set(x, y, self.get(x0 + x, y0 + y))
        return out

    def transposed(self):
        out = Canvas(self.height, self.width)
        for y in range(self.height):
            for x in range(self.width):
                out.set(y, x, self.get(x, y))
        return out

    def mirrored(self):
        out = Canvas(self.width, self.height)
        for y in range(self.height):
            for x in range(self.width):
                out.set(self.width - 1 - x, y, self.get(x, y))
        return out

    def flipped(self):
        out = Canvas(self.width, self.height)
        for y in range(self.height):
            for x in range(self.width):
                out.set(x, self.height - 1 - y, self.get(x, y))
        return out

    def outlined(self, colour):
        """Adds a one-pixel outline around every opaque pixel (8 neighbours), on transparent pixels only."""
        out = Canvas(self.width, self.height)
        out.pixels = list(self.pixels)
        for y in range(self.height):
            for x in range(self.width):
                if self.get(x, y)[3]:
                    continue
                if any(self.get(x + dx, y + dy)[3] for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                    out.set(x, y, colour)
        return out


def rgba(colour):
    return tuple(colour) if len(colour) == 4 else (*colour, 255)


def scale(colour, factor):
    c = rgba(colour)
    return (*(max(0, min(255, round(v * factor))) for v in c[:3]), c[3])


def mix(a, b, t):
    a, b = rgba(a), rgba(b)
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


class Rng:
    """A tiny xorshift generator: the art must not change with the Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def below(self, n):
        return self.next() % n

    def chance(self, percent):
        return self.below(100) < percent


def shade_shape(canvas, inside, ramp, reach=4):
    """Fills the pixels of `inside` (a function of pixel coordinates, defined also beyond the canvas so that
    shapes that continue into the next cell shade as if they did) by their distance to the nearest outside pixel:
    ramp[0] on the rim, ramp[-1] deep inside."""
    for y in range(canvas.height):
        for x in range(canvas.width):
            if not inside(x, y):
                continue
            d = reach + 1.0
            for dy in range(-reach, reach + 1):
                for dx in range(-reach, reach + 1):
                    if not inside(x + dx, y + dy):
                        d = min(d, math.hypot(dx, dy))
            level = min(len(ramp) - 1, max(0, int(d + 0.5) - 1))
            canvas.set(x, y, ramp[level])


# ---------------------------------------------------------------- PNG

def write_png(path, canvas):
    raw = bytearray()
    for y in range(canvas.height):
        raw.append(0)
        for x in range(canvas.width):
            raw.extend(canvas.get(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
        chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- worm

# The body's cross-section, rim to middle: a tube lit from the front, the same on both sides, so a corner can join
# a horizontal and a vertical piece whichever way it turns.
WORM_RAMP = [(150, 58, 82), (206, 98, 120), (236, 138, 152), (250, 180, 186)]
WORM_RING = 0.8          # Rings darken the body...
WORM_RINGS = (1, 7)      # ...in these columns of every cell: the pattern repeats every 6 pixels along the body.
WORM_EYE = (255, 255, 255)
WORM_PUPIL = (20, 12, 16)
WORM_MOUTH = (110, 30, 50)


def in_tube(x, y):
    return 2 <= y <= 9


def worm_piece(inside, ring, features=()):
    """A horizontal-orientation worm piece. `inside` and `ring` take pixel coordinates, also outside the cell."""
    piece = Canvas(CELL, CELL)
    shade_shape(piece, inside, WORM_RAMP)
    for y in range(CELL):
        for x in range(CELL):
            c = piece.get(x, y)
            if c[3] and c != rgba(WORM_RAMP[0]) and ring(x, y):
                piece.set(x, y, scale(c, WORM_RING))
    for x, y, colour in features:
        piece.set(x, y, colour)
    return piece


def straight_ring(x, y):
    return x % 6 in WORM_RINGS


def worm_straight():
    return worm_piece(in_tube, straight_ring)


def worm_head_right():
    # The body runs in from the left edge and ends in a round head, a little taller than the body.
    def inside(x, y):
        if x <= 4:
            return in_tube(x, y)
        return ((x + 0.5 - 4.5) / 7.0) ** 2 + ((y + 0.5 - 6) / 5.0) ** 2 <= 1

    def ring(x, y):
        return x <= 4 and straight_ring(x, y)

    eyes = [(7, 3, WORM_EYE), (8, 3, WORM_PUPIL), (7, 8, WORM_EYE), (8, 8, WORM_PUPIL)]
    mouth = [(10, 5, WORM_MOUTH), (10, 6, WORM_MOUTH)]
    return worm_piece(inside, ring, eyes + mouth)


def worm_head_left():
    # Not a mirror image: the rings keep their columns, so the body lines up with the straight pieces.
    right = worm_head_right()
    shape = right.mirrored()

    def inside(x, y):
        if x >= CELL:
            return in_tube(x, y)
        if x < 0:
            return False
        return shape.get(x, y)[3] > 0 if 0 <= y < CELL else False

    def ring(x, y):
        return x >= 7 and straight_ring(x, y)

    eyes = [(4, 3, WORM_EYE), (3, 3, WORM_PUPIL), (4, 8, WORM_EYE), (3, 8, WORM_PUPIL)]
    mouth = [(1, 5, WORM_MOUTH), (1, 6, WORM_MOUTH)]
    return worm_piece(inside, ring, eyes + mouth)


def worm_tail(next_to_right):
    # The body comes in from the side of the next segment and tapers to a rounded tip.
    def inside(x, y):
        u = x if next_to_right else CELL - 1 - x  # Pixel steps from the tip's side.
        if u >= 6:
            return in_tube(x, y)
        if u < 0:
            return False
        half = 4.0 * math.sqrt(max(0.0, 1 - ((6 - (u + 0.5)) / 6.2) ** 2))
        return abs(y + 0.5 - 6) <= half

    return worm_piece(inside, straight_ring)


def worm_corner(cx, cy):
    """The body bends around the cell corner (cx, cy) in pixels: it leaves through the two sides that meet there."""
    def inside(x, y):
        # Beyond the cell the body runs on straight, so the rim shades the same as on a straight piece.
        if 0 <= x < CELL and 0 <= y < CELL:
            r = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            return 2 <= r < 10
        if 0 <= y < CELL:
            return (x >= CELL) == (cx == CELL) and in_tube(x, y)
        if 0 <= x < CELL:
            return (y >= CELL) == (cy == CELL) and in_tube(y, x)
        return False

    def ring(x, y):
        angle = math.degrees(math.atan2(abs(y + 0.5 - cy), abs(x + 0.5 - cx)))
        return 40 <= angle <= 50

    return worm_piece(inside, ring)


def make_worm():
    sheet = Canvas(4 * CELL, 4 * CELL)
    head_right = worm_head_right()
    head_left = worm_head_left()
    tail_right = worm_tail(True)
    tail_left = worm_tail(False)
    pieces = {
        (0, 0): worm_straight(),
        (1, 0): worm_straight().transposed(),
        (2, 0): worm_corner(CELL, CELL),  # Right and bottom.
        (3, 0): worm_corner(0, CELL),     # Left and bottom.
        (2, 1): worm_corner(CELL, 0),     # Right and top.
        (3, 1): worm_corner(0, 0),        # Left and top.
        (0, 1): head_left,
        (1, 1): head_right,
        (0, 2): head_right.transposed(),  # Moving down.
        (1, 2): head_left.transposed(),   # Moving up.
        (2, 2): tail_right,               # Next segment to the right.
        (3, 2): tail_left,                # Next segment to the left.
        (2, 3): tail_left.transposed(),   # Next segment above.
        (3, 3): tail_right.transposed(),  # Next segment below.
    }
    for (col, row), piece in pieces.items():
        sheet.paste(piece, col * CELL, row * CELL)
    return sheet


# ---------------------------------------------------------------- tiles

DIRT_DEEP = (72, 43, 28)
DIRT_DARK = (101, 62, 41)   # The dirt particles' palette: dust and crumbs look like the tile they come from.
DIRT_MID = (139, 90, 60)
DIRT_LIGHT = (159, 111, 56)
DIRT_RIM = (186, 140, 86)

# Dark and calm: beyond the map's edge its border walls repeat across the screen, and they must not outshine the level.
STONE_LIGHT = (98, 112, 138)
STONE_MID = (66, 77, 97)
STONE_FACE = (54, 64, 82)
STONE_DARK = (36, 43, 56)
STONE_DEEP = (22, 26, 35)

ROCK_LIGHT = (196, 188, 172)
ROCK_FACE = (146, 138, 126)
ROCK_DARK = (96, 88, 80)
ROCK_CRACK = (58, 52, 48)

SPIKE_TIP = (255, 226, 200)
SPIKE_LIGHT = (255, 120, 96)
SPIKE_MID = (220, 38, 44)
SPIKE_DARK = (128, 12, 28)
SPIKE_BASE = (84, 10, 22)

BAIT_RED = (214, 34, 44)
BAIT_LIGHT = (255, 120, 110)
BAIT_DARK = (128, 12, 34)
LEAF = (96, 190, 70)
LEAF_DARK = (50, 120, 40)


def dirt_texture(seed):
    """12x12 dirt whose specks wrap around, so it repeats without seams: crumbs of the dirt palette, each with its
    lit side up, over the middle brown."""
    rng = Rng(seed)
    tex = Canvas(CELL, CELL, rgba(DIRT_MID))

    def put(x, y, colour):
        tex.set(x % CELL, y % CELL, colour)

    for _ in range(9):
        x, y = rng.below(CELL), rng.below(CELL)
        put(x, y, DIRT_DARK)
        put(x + 1, y, DIRT_DARK if rng.chance(60) else DIRT_DEEP)
        put(x, y - 1, DIRT_LIGHT)
    for _ in range(5):
        put(rng.below(CELL), rng.below(CELL), DIRT_LIGHT)
    for _ in range(3):
        put(rng.below(CELL), rng.below(CELL), DIRT_DEEP)
    return tex


def dirt_whole(variant):
    """A whole dirt piece: plain (two kinds of specks), or with a pebble or a root in it."""
    piece = Canvas(CELL, CELL)
    piece.paste(dirt_texture(DIRT_SEEDS[1] if variant == 1 else DIRT_SEEDS[0]), 0, 0)
    if variant == 2:
        for x, y, c in [(4, 5, ROCK_LIGHT), (5, 5, ROCK_FACE), (6, 5, ROCK_FACE), (3, 6, ROCK_FACE),
                        (4, 6, ROCK_FACE), (5, 6, ROCK_FACE), (6, 6, ROCK_DARK), (4, 7, ROCK_DARK),
                        (5, 7, ROCK_DARK), (7, 6, DIRT_DEEP), (5, 8, DIRT_DEEP), (6, 7, DIRT_DEEP)]:
            piece.set(x, y, c)
    elif variant == 3:
        root = (196, 164, 120)
        for x, y in [(2, 3), (3, 3), (4, 4), (5, 4), (6, 5), (7, 5), (7, 6), (8, 7), (9, 7), (10, 8), (5, 3)]:
            piece.set(x, y, root)
        for x, y in [(3, 4), (6, 6), (8, 8), (9, 8)]:
            piece.set(x, y, DIRT_DEEP)
    return piece


DIRT_SEEDS = (0xD127, 0x50D)


def dirt_edge_piece(open_top, open_bottom, open_left, open_right, notch_corners=False):
    """A dirt piece whose open sides (where no dirt is next to it) end in a rim, lit from above. Corners where two
    open sides meet are rounded. With `notch_corners` each corner pixel is a bit of inner rim: the cell's sides join
    dirt, but the diagonal cell does not."""
    piece = dirt_texture(DIRT_SEEDS[0])
    rng = Rng(0xD1E7 + 2 * open_top + 4 * open_bottom + 8 * open_left + 16 * open_right)
    last = CELL - 1
    for i in range(CELL):
        if open_left:
            piece.set(0, i, DIRT_LIGHT if rng.chance(70) else DIRT_MID)
        if open_right:
            piece.set(last, i, DIRT_DARK if rng.chance(70) else DIRT_DEEP)
        if open_top:
            piece.set(i, 0, DIRT_RIM)
            if rng.chance(55):
                piece.set(i, 1, DIRT_LIGHT)
        if open_bottom:
            piece.set(i, last, DIRT_DEEP)
            if rng.chance(55):
                piece.set(i, last - 1, DIRT_DARK)
    # Round the corners where two open sides meet.
    for cx, cy, rounded in [(0, 0, open_top and open_left), (last, 0, open_top and open_right),
                            (0, last, open_bottom and open_left), (last, last, open_bottom and open_right)]:
        if rounded:
            sx = 1 if cx == 0 else -1
            sy = 1 if cy == 0 else -1
            for x, y in [(cx, cy), (cx + sx, cy), (cx, cy + sy)]:
                piece.set(x, y, CLEAR)
            piece.set(cx + sx, cy + sy, DIRT_RIM if cy == 0 else DIRT_DEEP)
            piece.set(cx + 2 * sx, cy, DIRT_RIM if cy == 0 else DIRT_DEEP)
            piece.set(cx, cy + 2 * sy, DIRT_RIM if cy == 0 else DIRT_DEEP)
    if notch_corners:
        for cx, cy in [(0, 0), (last, 0), (0, last), (last, last)]:
            piece.set(cx, cy, DIRT_RIM if cy == 0 else DIRT_DEEP)
    return piece


def draw_dirt_block(tiles, x0, y0):
    """The 48x24 dirt block: whole pieces at (0,0), (12,0), (0,12), (12,12); the pieces the quarters come from at
    (0,0) (all around is dirt), (24,0) (dirt beside, open above and below), (36,0) (only the diagonal open),
    (24,12) (dirt above and below, open beside) and (36,12) (open all round)."""
    for k, (dx, dy) in enumerate([(0, 0), (12, 0), (0, 12), (12, 12)]):
        tiles.paste(dirt_whole(k), x0 + dx, y0 + dy)
    tiles.paste(dirt_edge_piece(True, True, False, False), x0 + 24, y0)
    tiles.paste(dirt_edge_piece(False, False, False, False, notch_corners=True), x0 + 36, y0)
    tiles.paste(dirt_edge_piece(False, False, True, True), x0 + 24, y0 + 12)
    tiles.paste(dirt_edge_piece(True, True, True, True), x0 + 36, y0 + 12)


# The mask pieces of a wall-style block: (column x, row) -> the sides joined to alike neighbours.
# The piece at (72, 0) stands for no joined side and for three or four: a block that stands on its own.
MASK_PIECES = {
    (12, 0): "LR", (24, 0): "B", (36, 0): "L", (48, 0): "RB", (60, 0): "BL", (72, 0): "",
    (12, 1): "BT", (24, 1): "T", (36, 1): "R", (48, 1): "RT", (60, 1): "LT",
}


def bevelled_piece(joined, light, face, dark, deep, texture=None):
    """A block that is open (runs on) towards its joined sides and has a bevelled rim on the others."""
    piece = Canvas(CELL, CELL)
    last = CELL - 1
    top, bottom, left, right = "T" not in joined, "B" not in joined, "L" not in joined, "R" not in joined
    for y in range(CELL):
        for x in range(CELL):
            c = face if texture is None else texture(x, y)
            if (top and y == 1) or (left and x == 1):
                c = light
            if (bottom and y == last - 1) or (right and x == last - 1):
                c = dark
            if (top and y == 0) or (left and x == 0) or (bottom and y == last) or (right and x == last):
                c = deep
            piece.set(x, y, c)
    for cx, cy, rounded in [(0, 0, top and left), (last, 0, top and right), (0, last, bottom and left),
                            (last, last, bottom and right)]:
        if rounded:
            piece.set(cx, cy, CLEAR)
            piece.set(1 if cx == 0 else last - 1, 1 if cy == 0 else last - 1, deep)
    return piece


def stone_texture(x, y):
    # Faint strata: cold stone.
    rng = Rng(0x570E + x * 31 + y * 977)
    if rng.chance(9):
        return STONE_MID
    if rng.chance(6):
        return STONE_DARK
    return STONE_FACE


def wall_piece(joined):
    return bevelled_piece(joined, STONE_LIGHT, STONE_FACE, STONE_DARK, STONE_DEEP, stone_texture)


def rock_piece(joined):
    """The destroyable wall: paler, rougher rock with cracks, so it reads as something that gives way."""
    def texture(x, y):
        rng = Rng(0x70C4 + x * 53 + y * 7919)
        return ROCK_DARK if rng.chance(10) else ROCK_FACE

    piece = bevelled_piece(joined, ROCK_LIGHT, ROCK_FACE, ROCK_DARK, ROCK_CRACK, texture)
    # A jagged crack with a branch, its lower lip catching the light.
    for x, y in [(3, 2), (3, 3), (4, 4), (5, 4), (6, 5), (6, 6), (7, 7), (8, 7), (8, 8), (9, 9), (7, 4), (8, 3)]:
        piece.set(x, y, ROCK_CRACK)
    for x, y in [(3, 4), (4, 5), (5, 5), (6, 7), (7, 8), (8, 9), (8, 4)]:
        piece.set(x, y, ROCK_LIGHT)
    return piece


# Deadly pieces, drawn by hand for a piece joined at the bottom (spikes up), at two opposite sides (a spiked bar),
# at the bottom and the left (a corner) and at no side (a spiked ball); the other pieces are turned copies.
SPIKE_KEY = {"T": SPIKE_TIP, "L": SPIKE_LIGHT, "M": SPIKE_MID, "D": SPIKE_DARK, "B": SPIKE_BASE}
SPIKES_UP = [
    "............",
    "..T...T...T.",
    "..T...T...T.",
    "..L...L...L.",
    ".LM..LM..LM.",
    ".LMD.LMD.LMD",
    ".LMD.LMD.LMD",
    ".LMD.LMD.LMD",
    ".LMD.LMD.LMD",
    ".LMD.LMD.LMD",
    "DDDDDDDDDDDD",
    "BBBBBBBBBBBB",
]
SPIKED_BAR = [
    "..T...T...T.",
    "..L...L...L.",
    ".LMD.LMD.LMD",
    ".LMD.LMD.LMD",
    ".LMD.LMD.LMD",
    "DDDDDDDDDDDD",
    "BBBBBBBBBBBB",
    ".LMD.LMD.LMD",
    ".LMD.LMD.LMD",
    ".LMD.LMD.LMD",
    "..M...M...M.",
    "..T...T...T.",
]
SPIKED_CORNER = [
    "BD..........",
    "BD......T...",
    "BD..T..LM...",
    "BD.LM.LMD...",
    "BDLMDLMD....",
    "BDMDLMD...T.",
    "BD.LMD...LM.",
    "BDLMD...LMD.",
    "BDMD...LMD..",
    "BDD...LMD...",
    "BDDDDDDDDDDD",
    "BBBBBBBBBBBB",
]
SPIKED_BALL = [
    ".....TT.....",
    ".T...LM...T.",
    "..L..LM..D..",
    "...LLMMDD...",
    "...LMMMMD...",
    "TLLMMBBMMDDT",
    "TLLMMBBMDDDT",
    "...LMMMDD...",
    "...DDMDDD...",
    "..D..MD..D..",
    ".T...MD...T.",
    ".....TT.....",
]


def pixel_art(rows, key):
    art = Canvas(len(rows[0]), len(rows))
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch in key:
                art.set(x, y, key[ch])
    return art


def deadly_piece(joined):
    """Red spikes rooted on the sides joined to something solid, pointing away from it; on its own (or with three or
    four joined sides) a spiked ball."""
    up = pixel_art(SPIKES_UP, SPIKE_KEY)
    bar = pixel_art(SPIKED_BAR, SPIKE_KEY)
    corner = pixel_art(SPIKED_CORNER, SPIKE_KEY)
    pieces = {
        "": pixel_art(SPIKED_BALL, SPIKE_KEY),
        "B": up,
        "T": up.flipped(),
        "R": up.transposed(),
        "L": up.flipped().transposed(),
        "LR": bar,
        "BT": bar.transposed(),
        "BL": corner,
        "RB": corner.mirrored(),
        "LT": corner.flipped(),
        "RT": corner.mirrored().flipped(),
    }
    return pieces[joined]


def bait_piece():
    piece = Canvas(CELL, CELL)
    for y in range(CELL):
        for x in range(CELL):
            r = math.hypot(x + 0.5 - 6, y + 0.5 - 7)
            if r <= 4.3:
                light = math.hypot(x + 0.5 - 4.6, y + 0.5 - 5.6)
                c = BAIT_LIGHT if light < 1.3 else BAIT_RED if r < 3.2 else BAIT_DARK
                piece.set(x, y, c)
    for x, y, c in [(6, 1, LEAF_DARK), (6, 2, LEAF_DARK), (7, 1, LEAF), (8, 1, LEAF), (8, 0, LEAF), (9, 0, LEAF_DARK),
                    (4, 5, (255, 220, 210))]:
        piece.set(x, y, c)
    return piece


def make_tiles():
    tiles = Canvas(7 * CELL, 8 * CELL)
    tiles.paste(bait_piece(), 0, 0)          # Sheet 0, variant 0.
    draw_dirt_block(tiles, CELL, 0)          # Dirt, variant 0.
    for variant, make_piece in [(1, wall_piece), (2, rock_piece), (3, deadly_piece)]:
        for (x, row), joined in MASK_PIECES.items():
            tiles.paste(make_piece(joined), x, CELL * (2 * variant + row))
    return tiles


# ---------------------------------------------------------------- bug

BUG_SHELL = (84, 200, 96)
BUG_SHELL_LIGHT = (170, 240, 140)
BUG_SHELL_DARK = (34, 110, 60)
BUG_HEAD = (40, 86, 56)
BUG_LEG = (120, 210, 110)
BUG_EYE = (255, 236, 80)


def bug_frame(step):
    """A beetle seen from above, heading right, centred on the frame's centre. `step` picks the walk frame."""
    frame = Canvas(24, 24)
    cx, cy = 12.0, 12.0
    # Legs first, so the body covers their roots: three pairs, alternating tripods.
    for i, root_x in enumerate((9.5, 12.0, 14.5)):
        for side in (-1, 1):
            forward = 1 if (i + (side > 0) + step) % 2 == 0 else -1
            x0, y0 = root_x, cy + side * 2
            x1, y1 = root_x + forward * 2 + (i - 1) * 1.0, cy + side * 5.5
            for t in range(9):
                u = t / 8
                frame.set(int(x0 + (x1 - x0) * u), int(y0 + (y1 - y0) * u), BUG_LEG)
    # Antennae.
    for side in (-1, 1):
        wiggle = 1 if step else 0
        for x, y in [(18, cy + side * 1.5), (19, cy + side * 2.5), (20, cy + side * (3.5 - wiggle))]:
            frame.set(int(x), int(y), BUG_LEG)
    # Shell: an oval split down the middle, lit from the upper left.
    for y in range(24):
        for x in range(24):
            px, py = x + 0.5, y + 0.5
            if ((px - 10.5) / 5.2) ** 2 + ((py - cy) / 3.9) ** 2 <= 1:
                light = math.hypot(px - 9.0, py - 10.2)
                edge = ((px - 10.5) / 5.2) ** 2 + ((py - cy) / 3.9) ** 2 > 0.6
                c = BUG_SHELL_LIGHT if light < 1.6 else BUG_SHELL_DARK if edge else BUG_SHELL
                frame.set(x, y, c)
            elif ((px - 16.2) / 2.3) ** 2 + ((py - cy) / 2.4) ** 2 <= 1:
                frame.set(x, y, BUG_HEAD)
    for x in range(6, 15):
        if frame.get(x, 12)[3]:
            frame.set(x, 11, BUG_SHELL_DARK)
    frame.set(17, 10, BUG_EYE)
    frame.set(17, 13, BUG_EYE)
    return frame.outlined((16, 36, 22))


def make_bug():
    sheet = Canvas(96, 48)
    for row, step in [(0, 0), (1, 1)]:
        right = bug_frame(step)
        down = right.transposed()
        left = right.mirrored()
        up = down.flipped()
        for col, frame in enumerate([right, down, left, up]):
            sheet.paste(frame, col * 24, row * 24)
    return sheet


# ---------------------------------------------------------------- screen furniture

PANEL_EDGE = (96, 108, 134)
PANEL_TOP = (44, 49, 63)
PANEL_BOTTOM = (20, 22, 30)


def make_panel():
    panel = Canvas(1, PANEL_HEIGHT)
    panel.set(0, 0, PANEL_EDGE)
    for y in range(1, PANEL_HEIGHT):
        panel.set(0, y, mix(PANEL_TOP, PANEL_BOTTOM, (y - 1) / (PANEL_HEIGHT - 2)))
    return panel


def make_vignette():
    w, h = SCREEN
    vignette = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            nx = (x + 0.5 - w / 2) / (w / 2)
            ny = (y + 0.5 - h / 2) / (h / 2)
            d = math.hypot(nx, ny)
            t = min(1.0, max(0.0, (d - 0.6) / 0.8))
            alpha = round(150 * t * t * (3 - 2 * t))
            vignette.set(x, y, (0, 0, 0, alpha))
    return vignette


BUTTON_BORDER = (14, 16, 22)  # Also the bottom-right pixel of the strip: a disabled button is greyed over in it.
BUTTON_LOOKS = [
    # face, light, dark, selected
    ((62, 70, 90), (104, 114, 140), (38, 43, 56), False),   # idle
    ((80, 90, 116), (130, 142, 172), (46, 52, 68), False),  # hovered
    ((48, 54, 70), (32, 36, 48), (86, 96, 120), False),     # held down
    ((54, 96, 118), (100, 160, 188), (32, 58, 74), True),   # selected
    ((66, 116, 142), (124, 184, 212), (38, 68, 86), True),  # selected, hovered
    ((44, 80, 100), (28, 50, 64), (84, 140, 166), True),    # selected, held down
]
SELECTED_RIM = (250, 214, 92)


def button_frame(face, light, dark, selected):
    frame = Canvas(BUTTON, BUTTON, rgba(face))
    last = BUTTON - 1
    for i in range(BUTTON):
        frame.set(i, 1, light)
        frame.set(1, i, light)
        frame.set(i, last - 1, dark)
        frame.set(last - 1, i, dark)
    frame.set(1, last - 1, face)
    frame.set(last - 1, 1, face)
    if selected:
        for i in range(2, last - 1):
            for x, y in [(i, 2), (2, i), (i, last - 2), (last - 2, i)]:
                frame.set(x, y, SELECTED_RIM)
    for i in range(BUTTON):
        for x, y in [(i, 0), (0, i), (i, last), (last, i)]:
            frame.set(x, y, BUTTON_BORDER)
    return frame


def make_button():
    strip = Canvas(BUTTON_CAP + BUTTON_STATES * BUTTON, BUTTON)
    # The end cap: the bar's housing rounds off beside its outer button (mirrored at the other end).
    face, light, dark, _ = BUTTON_LOOKS[0]
    for y in range(BUTTON):
        strip.set(0, y, BUTTON_BORDER)
        strip.set(1, y, light)
        strip.set(2, y, dark)
    strip.set(0, 0, CLEAR)
    strip.set(1, 0, BUTTON_BORDER)
    strip.set(2, 0, BUTTON_BORDER)
    for state, look in enumerate(BUTTON_LOOKS):
        strip.paste(button_frame(*look), BUTTON_CAP + state * BUTTON, 0)
    return strip


ICON_WHITE = (236, 240, 248)
ICON_SHADOW = (20, 22, 30)
ICON_GREEN = (120, 230, 110)
ICON_CYAN = (120, 220, 240)
ICON_ORANGE = (255, 170, 60)


def plot(canvas, points, colour):
    for x, y in points:
        canvas.set(x, y, colour)


def icon_with_shadow(draw):
    """Draws an icon, then a one-pixel drop shadow down and to the right, so it reads on every button face."""
    icon = Canvas(BUTTON, BUTTON)
    draw(icon)
    out = Canvas(BUTTON, BUTTON)
    for y in range(BUTTON):
        for x in range(BUTTON):
            if icon.get(x - 1, y - 1)[3] and not icon.get(x, y)[3]:
                out.set(x, y, ICON_SHADOW)
    out.paste_over(icon, 0, 0)
    return out


def icon_restart(icon):
    # A circular arrow, clockwise, its head at the top.
    for y in range(BUTTON):
        for x in range(BUTTON):
            r = math.hypot(x + 0.5 - 8, y + 0.5 - 8)
            angle = math.degrees(math.atan2(y + 0.5 - 8, x + 0.5 - 8))
            if 3.2 <= r <= 5.2 and not (-100 <= angle <= -40):
                icon.set(x, y, ICON_CYAN)
    plot(icon, [(8, 1), (8, 2), (8, 3), (8, 4), (8, 5), (9, 2), (9, 3), (9, 4), (10, 3)], ICON_CYAN)


def icon_play(icon):
    for y in range(3, 13):
        half = 5 - abs(y + 0.5 - 8)
        for x in range(5, 5 + int(round(half * 1.7)) + 1):
            icon.set(x, y, ICON_GREEN)


def icon_pause(icon):
    icon.fill(4, 3, 3, 10, ICON_WHITE)
    icon.fill(9, 3, 3, 10, ICON_WHITE)


def icon_gauge(needle_angle, needle_colour):
    def draw(icon):
        # A speed dial: an arc with a needle, pointing left for normal speed and right for fast.
        for y in range(BUTTON):
            for x in range(BUTTON):
                r = math.hypot(x + 0.5 - 8, y + 0.5 - 10)
                if 5.0 <= r <= 6.2 and y + 0.5 <= 10.5:
                    icon.set(x, y, ICON_WHITE)
        a = math.radians(needle_angle)
        for t in range(12):
            u = t / 11 * 4.5
            x, y = 8 + math.cos(a) * u, 10 - math.sin(a) * u
            icon.fill(int(x - 0.5), int(y - 0.5), 2, 2, needle_colour)
        icon.fill(7, 9, 2, 2, ICON_WHITE)
        plot(icon, [(3, 11), (12, 11)], ICON_WHITE)
    return draw


def icon_destroy(icon):
    # A bomb with a lit fuse.
    for y in range(BUTTON):
        for x in range(BUTTON):
            r = math.hypot(x + 0.5 - 7, y + 0.5 - 9)
            if r <= 4.4:
                light = math.hypot(x + 0.5 - 5.6, y + 0.5 - 7.6)
                icon.set(x, y, (200, 206, 220) if light < 1.2 else (96, 100, 116) if r < 3.4 else (60, 62, 74))
    plot(icon, [(9, 4), (10, 3), (10, 2)], (210, 180, 130))
    plot(icon, [(11, 1), (12, 2), (11, 0), (12, 0)], ICON_ORANGE)
    plot(icon, [(11, 2), (12, 1)], (255, 240, 150))


def icon_dirt(icon):
    # A clod of dirt, like the tile it makes.
    piece = dirt_edge_piece(True, True, True, True)
    icon.paste(piece.crop(0, 0, 11, 11), 2, 2)
    icon.set(12, 2, CLEAR)
    icon.set(2, 12, CLEAR)
    icon.set(12, 12, CLEAR)
    icon.set(2, 2, CLEAR)


def icon_reverse(icon):
    # Two arrows, one each way.
    icon.fill(3, 4, 8, 2, ICON_WHITE)
    plot(icon, [(11, 2), (11, 3), (11, 4), (11, 5), (11, 6), (11, 7), (12, 3), (12, 4), (12, 5), (12, 6),
                (13, 4), (13, 5)], ICON_WHITE)
    icon.fill(5, 10, 8, 2, ICON_ORANGE)
    plot(icon, [(4, 8), (4, 9), (4, 10), (4, 11), (4, 12), (4, 13), (3, 9), (3, 10), (3, 11), (3, 12),
                (2, 10), (2, 11)], ICON_ORANGE)


def icon_bait(icon):
    icon.paste(bait_piece(), 2, 2)


def make_button_icons():
    draws = [icon_restart, icon_play, icon_pause, icon_gauge(30, ICON_ORANGE), icon_gauge(150, ICON_GREEN),
             icon_destroy, icon_dirt, icon_reverse, icon_bait]
    assert len(draws) == ICON_COUNT
    strip = Canvas(ICON_COUNT * BUTTON, BUTTON)
    for i, draw in enumerate(draws):
        strip.paste(icon_with_shadow(draw), i * BUTTON, 0)
    return strip


DIGITS = {
    "0": ["111", "101", "101", "101", "111"],
    "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"],
    "3": ["111", "001", "011", "001", "111"],
    "4": ["101", "101", "111", "001", "001"],
    "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"],
    "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"],
    "9": ["111", "101", "111", "001", "111"],
}


def make_subscripts():
    strip = Canvas(11 * SUBSCRIPT, SUBSCRIPT)
    for n in range(11):
        frame = Canvas(SUBSCRIPT, SUBSCRIPT)
        colour = (255, 96, 84) if n == 0 else (255, 255, 255)
        if n == 10:
            # "10" in five columns: a one-pixel 1, a gap, a 0.
            glyphs = [(["1", "1", "1", "1", "1"], 1), (DIGITS["0"], 3)]
        else:
            glyphs = [(DIGITS[str(n)], 2)]
        for rows, x0 in glyphs:
            for y, row in enumerate(rows):
                for x, bit in enumerate(row):
                    if bit == "1":
                        frame.set(x0 + x, 1 + y, colour)
        strip.paste(frame.outlined((0, 0, 0)), n * SUBSCRIPT, 0)
    return strip


CURSOR_OK = (210, 255, 140)
CURSOR_NO = (255, 80, 70)


def make_cursor():
    size = 16
    strip = Canvas(2 * size, size)
    for frame, colour in enumerate([CURSOR_OK, CURSOR_NO]):
        corners = Canvas(size, size)
        for cx, cy in [(0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1)]:
            sx = 1 if cx == 0 else -1
            sy = 1 if cy == 0 else -1
            for i in range(5):
                corners.set(cx + sx * (i + 1), cy + sy, colour)
                corners.set(cx + sx, cy + sy * (i + 1), colour)
        if frame == 1:
            # A small cross in the middle: this tile cannot be changed.
            for i in range(6, 10):
                corners.set(i, i, colour)
                corners.set(15 - i, i, colour)
        strip.paste(corners.outlined((0, 0, 0, 200)), frame * size, 0)
    return strip


def make_mouse_pointer():
    # The arrow's tip sits on the image's centre, where the mouse is.
    rows = [
        "X",
        "XX",
        "X.X",
        "X..X",
        "X...X",
        "X....X",
        "X.....X",
        "X......X",
        "X...XXXX",
        "X..X",
        "X.X",
        "XX",
    ]
    pointer = Canvas(24, 24)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "X":
                pointer.set(12 + x, 12 + y, (16, 18, 24))
            elif ch == ".":
                pointer.set(12 + x, 12 + y, (250, 250, 255))
    return pointer


def make_hint_arrow():
    arrow = Canvas(12, 16)
    for y in range(16):
        for x in range(12):
            px = x + 0.5 - 6
            if y < 8:
                inside = abs(px) <= 2
            else:
                inside = abs(px) <= (15.5 - (y + 0.5)) * 0.75
            if inside:
                arrow.set(x, y, (255, 246, 180))
    return outline_inner(arrow, (150, 100, 20))


def outline_inner(canvas, colour):
    """Recolours the opaque pixels that touch a transparent pixel or the image's edge: an outline that does not grow."""
    out = Canvas(canvas.width, canvas.height)
    out.pixels = list(canvas.pixels)
    for y in range(canvas.height):
        for x in range(canvas.width):
            if canvas.get(x, y)[3] and not all(canvas.inside(x + dx, y + dy) and canvas.get(x + dx, y + dy)[3]
                                               for dx, dy in [(1, 0), (-1, 0), (0, 1), (0, -1)]):
                out.set(x, y, colour)
    return out


def make_font_storage():
    return Canvas(256, 128)


IMAGES = {
    "worm.png": make_worm,
    "tiles.png": make_tiles,
    "bug.png": make_bug,
    "panel.png": make_panel,
    "vignette.png": make_vignette,
    "button.png": make_button,
    "button_icons.png": make_button_icons,
    "button_subscripts.png": make_subscripts,
    "cursor.png": make_cursor,
    "mouse_pointer.png": make_mouse_pointer,
    "hint_arrow.png": make_hint_arrow,
    "font_storage.png": make_font_storage,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = os.path.join(root, "assets", "_images")
    os.makedirs(folder, exist_ok=True)
    for name, make in IMAGES.items():
        write_png(os.path.join(folder, name), make())


if __name__ == "__main__":
    main()
