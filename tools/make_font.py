#!/usr/bin/python3
"""Draws the game's font, "assets/Murkle15.ttf": a pixel font made for the game's pixel size of 15.

Each glyph is drawn below as rows of '#' (a lit pixel) and '.', and written as a TrueType outline of pixel squares
on an em of 15 pixels, so that FreeType renders every square onto one whole pixel of the game's screen, as crisp as
the tiles beside the text. Only a developer who changes the font runs this; the font is committed, so neither the
build nor the game needs it. It needs Debian's python3-fonttools (run it with Debian's /usr/bin/python3) and writes
the same bytes on every run.

The rows of a glyph: 8 above the baseline (capitals and digits fill them, lower case letters the last 6), then 2
below it for descenders. A glyph of fewer rows starts at the row given with it. Every glyph advances by its width
and one pixel of space.

Usage: tools/make_font.py [repository root, default: the parent of this script's folder]
"""

import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
from fontTools.ttLib import newTable

PIXELS_PER_EM = 15
UNITS_PER_PIXEL = 100
ROWS_ABOVE_BASELINE = 8
# The line's box for the game's layout: the text is centred on it, so the capitals sit in its middle.
ASCENT = 11
DESCENT = 3
LINE_GAP = 1
SPACE_ADVANCE = 4
# A fixed date, so that every run writes the same bytes.
TIMESTAMP = 0x00000000E3AF6A00

# Each glyph: the character, the row its drawing starts at (0 is the top row of capitals), then its rows.
GLYPHS = [
    ('!', 0, ['#', '#', '#', '#', '#', '#', '.', '#']),
    ('"', 0, ['#.#', '#.#']),
    ('#', 1, ['.#.#.', '.#.#.', '#####', '.#.#.', '#####', '.#.#.', '.#.#.']),
    ('$', 0, ['..#..', '.####', '#.#..', '.###.', '..#.#', '..#.#', '####.', '..#..']),
    ('%', 1, ['##..#', '##..#', '...#.', '..#..', '.#...', '#..##', '#..##']),
    ('&', 1, ['.##..', '#..#.', '#.#..', '.#...', '#.#.#', '#..#.', '.##.#']),
    ("'", 0, ['#', '#']),
    ('(', 0, ['..#', '.#.', '#..', '#..', '#..', '#..', '#..', '#..', '.#.', '..#']),
    (')', 0, ['#..', '.#.', '..#', '..#', '..#', '..#', '..#', '..#', '.#.', '#..']),
    ('*', 1, ['..#..', '#.#.#', '.###.', '#.#.#', '..#..']),
    ('+', 2, ['..#..', '..#..', '#####', '..#..', '..#..']),
    (',', 6, ['.#', '.#', '#.']),
    ('-', 4, ['####']),
    ('.', 7, ['#']),
    ('/', 0, ['....#', '....#', '...#.', '..#..', '..#..', '.#...', '#....', '#....']),
    ('0', 0, ['.###.', '#...#', '#..##', '#.#.#', '#.#.#', '##..#', '#...#', '.###.']),
    ('1', 0, ['.#.', '##.', '.#.', '.#.', '.#.', '.#.', '.#.', '###']),
    ('2', 0, ['.###.', '#...#', '....#', '...#.', '..#..', '.#...', '#....', '#####']),
    ('3', 0, ['.###.', '#...#', '....#', '..##.', '....#', '....#', '#...#', '.###.']),
    ('4', 0, ['...#.', '..##.', '.#.#.', '#..#.', '#####', '...#.', '...#.', '...#.']),
    ('5', 0, ['#####', '#....', '#....', '####.', '....#', '....#', '#...#', '.###.']),
    ('6', 0, ['.###.', '#....', '#....', '####.', '#...#', '#...#', '#...#', '.###.']),
    ('7', 0, ['#####', '....#', '...#.', '...#.', '..#..', '..#..', '.#...', '.#...']),
    ('8', 0, ['.###.', '#...#', '#...#', '.###.', '#...#', '#...#', '#...#', '.###.']),
    ('9', 0, ['.###.', '#...#', '#...#', '#...#', '.####', '....#', '....#', '.###.']),
    (':', 3, ['#', '.', '.', '.', '#']),
    (';', 3, ['.#', '..', '..', '.#', '.#', '#.']),
    ('<', 1, ['...#', '..#.', '.#..', '#...', '.#..', '..#.', '...#']),
    ('=', 3, ['####', '....', '####']),
    ('>', 1, ['#...', '.#..', '..#.', '...#', '..#.', '.#..', '#...']),
    ('?', 0, ['.###.', '#...#', '....#', '...#.', '..#..', '..#..', '.....', '..#..']),
    ('@', 0, ['.#####.', '#.....#', '#..##.#', '#.#.#.#', '#.#.#.#', '#..###.', '#......', '.#####.']),
    ('A', 0, ['.###.', '#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#']),
    ('B', 0, ['####.', '#...#', '#...#', '####.', '#...#', '#...#', '#...#', '####.']),
    ('C', 0, ['.###.', '#...#', '#....', '#....', '#....', '#....', '#...#', '.###.']),
    ('D', 0, ['####.', '#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '####.']),
    ('E', 0, ['#####', '#....', '#....', '####.', '#....', '#....', '#....', '#####']),
    ('F', 0, ['#####', '#....', '#....', '####.', '#....', '#....', '#....', '#....']),
    ('G', 0, ['.###.', '#...#', '#....', '#....', '#.###', '#...#', '#...#', '.####']),
    ('H', 0, ['#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#', '#...#']),
    ('I', 0, ['###', '.#.', '.#.', '.#.', '.#.', '.#.', '.#.', '###']),
    ('J', 0, ['..###', '....#', '....#', '....#', '....#', '#...#', '#...#', '.###.']),
    ('K', 0, ['#...#', '#...#', '#..#.', '###..', '#..#.', '#...#', '#...#', '#...#']),
    ('L', 0, ['#....', '#....', '#....', '#....', '#....', '#....', '#....', '#####']),
    ('M', 0, ['#.....#', '##...##', '#.#.#.#', '#..#..#', '#.....#', '#.....#', '#.....#', '#.....#']),
    ('N', 0, ['#...#', '##..#', '##..#', '#.#.#', '#.#.#', '#..##', '#..##', '#...#']),
    ('O', 0, ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.']),
    ('P', 0, ['####.', '#...#', '#...#', '#...#', '####.', '#....', '#....', '#....']),
    ('Q', 0, ['.###.', '#...#', '#...#', '#...#', '#...#', '#.#.#', '#..#.', '.##.#']),
    ('R', 0, ['####.', '#...#', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#']),
    ('S', 0, ['.###.', '#...#', '#....', '.###.', '....#', '....#', '#...#', '.###.']),
    ('T', 0, ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..']),
    ('U', 0, ['#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.']),
    ('V', 0, ['#...#', '#...#', '#...#', '#...#', '.#.#.', '.#.#.', '..#..', '..#..']),
    ('W', 0, ['#.....#', '#.....#', '#.....#', '#..#..#', '#..#..#', '#.#.#.#', '##...##', '#.....#']),
    ('X', 0, ['#...#', '#...#', '.#.#.', '..#..', '..#..', '.#.#.', '#...#', '#...#']),
    ('Y', 0, ['#...#', '#...#', '.#.#.', '..#..', '..#..', '..#..', '..#..', '..#..']),
    ('Z', 0, ['#####', '....#', '...#.', '..#..', '.#...', '#....', '#....', '#####']),
    ('[', 0, ['###', '#..', '#..', '#..', '#..', '#..', '#..', '#..', '#..', '###']),
    ('\\', 0, ['#....', '#....', '.#...', '..#..', '..#..', '...#.', '....#', '....#']),
    (']', 0, ['###', '..#', '..#', '..#', '..#', '..#', '..#', '..#', '..#', '###']),
    ('^', 0, ['..#..', '.#.#.', '#...#']),
    ('_', 9, ['#####']),
    ('`', 0, ['#.', '.#']),
    ('a', 2, ['.###.', '....#', '.####', '#...#', '#...#', '.####']),
    ('b', 0, ['#....', '#....', '####.', '#...#', '#...#', '#...#', '#...#', '####.']),
    ('c', 2, ['.###.', '#...#', '#....', '#....', '#...#', '.###.']),
    ('d', 0, ['....#', '....#', '.####', '#...#', '#...#', '#...#', '#...#', '.####']),
    ('e', 2, ['.###.', '#...#', '#####', '#....', '#...#', '.###.']),
    ('f', 0, ['..##', '.#..', '####', '.#..', '.#..', '.#..', '.#..', '.#..']),
    ('g', 2, ['.####', '#...#', '#...#', '#...#', '#...#', '.####', '....#', '.###.']),
    ('h', 0, ['#....', '#....', '####.', '#...#', '#...#', '#...#', '#...#', '#...#']),
    ('i', 0, ['#', '.', '#', '#', '#', '#', '#', '#']),
    ('j', 0, ['..#', '...', '..#', '..#', '..#', '..#', '..#', '..#', '..#', '##.']),
    ('k', 0, ['#...', '#...', '#..#', '#.#.', '##..', '#.#.', '#..#', '#..#']),
    ('l', 0, ['#.', '#.', '#.', '#.', '#.', '#.', '#.', '.#']),
    ('m', 2, ['###.##.', '#..#..#', '#..#..#', '#..#..#', '#..#..#', '#..#..#']),
    ('n', 2, ['####.', '#...#', '#...#', '#...#', '#...#', '#...#']),
    ('o', 2, ['.###.', '#...#', '#...#', '#...#', '#...#', '.###.']),
    ('p', 2, ['####.', '#...#', '#...#', '#...#', '#...#', '####.', '#....', '#....']),
    ('q', 2, ['.####', '#...#', '#...#', '#...#', '#...#', '.####', '....#', '....#']),
    ('r', 2, ['#.##', '##..', '#...', '#...', '#...', '#...']),
    ('s', 2, ['.####', '#....', '.###.', '....#', '....#', '####.']),
    ('t', 0, ['.#..', '.#..', '####', '.#..', '.#..', '.#..', '.#..', '..##']),
    ('u', 2, ['#...#', '#...#', '#...#', '#...#', '#...#', '.####']),
    ('v', 2, ['#...#', '#...#', '#...#', '.#.#.', '.#.#.', '..#..']),
    ('w', 2, ['#.....#', '#.....#', '#..#..#', '#..#..#', '#..#..#', '.##.##.']),
    ('x', 2, ['#...#', '.#.#.', '..#..', '..#..', '.#.#.', '#...#']),
    ('y', 2, ['#...#', '#...#', '#...#', '#...#', '#...#', '.####', '....#', '.###.']),
    ('z', 2, ['#####', '...#.', '..#..', '.#...', '#....', '#####']),
    ('{', 0, ['..##', '.#..', '.#..', '.#..', '#...', '.#..', '.#..', '.#..', '.#..', '..##']),
    ('|', 0, ['#', '#', '#', '#', '#', '#', '#', '#', '#', '#']),
    ('}', 0, ['##..', '..#.', '..#.', '..#.', '...#', '..#.', '..#.', '..#.', '..#.', '##..']),
    ('~', 3, ['.##.#', '#..#.']),
    # Stands for every character the font does not have: a question mark cut out of a block.
    ('\ufffd', 0, ['#######', '##...##', '#.###.#', '#####.#', '####.##', '###.###', '#######', '###.###', '#######']),
]

# Pairs that sit a pixel closer: a capital with an overhanging top over what follows it, and the like.
KERNING = [
    ('T', 'acegmnopqrsuvwxyz.,', -1),
    ('FP', '.,', -1),
    ('VWY', 'aceo.,', -1),
    ('L', 'TVWY\'"', -1),
    ('r', '.,', -1),
]


def glyph_name(char):
    return 'uni%04X' % ord(char)


def draw(first_row, rows):
    """The glyph's outline: one square per lit pixel, clockwise, in font units with y up from the baseline."""
    pen = TTGlyphPen(None)
    for index, row in enumerate(rows):
        top = (ROWS_ABOVE_BASELINE - first_row - index) * UNITS_PER_PIXEL
        for column, pixel in enumerate(row):
            if pixel != '#':
                continue
            left = column * UNITS_PER_PIXEL
            pen.moveTo((left, top - UNITS_PER_PIXEL))
            pen.lineTo((left, top))
            pen.lineTo((left + UNITS_PER_PIXEL, top))
            pen.lineTo((left + UNITS_PER_PIXEL, top - UNITS_PER_PIXEL))
            pen.closePath()
    return pen.glyph()


def empty_glyph():
    return TTGlyphPen(None).glyph()


def build():
    for char, first_row, rows in GLYPHS:
        widths = {len(row) for row in rows}
        if len(widths) != 1 or first_row + len(rows) > ROWS_ABOVE_BASELINE + DESCENT - 1 + 1:
            raise ValueError('glyph %r is not drawn on its grid' % char)

    order = ['.notdef', 'space'] + [glyph_name(char) for char, _, _ in GLYPHS]
    cmap = {ord(' '): 'space'}
    glyphs = {'.notdef': draw(0, ['#####', '#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '#####']),
              'space': empty_glyph()}
    metrics = {'.notdef': (6 * UNITS_PER_PIXEL, 0), 'space': (SPACE_ADVANCE * UNITS_PER_PIXEL, 0)}
    for char, first_row, rows in GLYPHS:
        name = glyph_name(char)
        cmap[ord(char)] = name
        glyphs[name] = draw(first_row, rows)
        metrics[name] = ((len(rows[0]) + 1) * UNITS_PER_PIXEL, 0)

    builder = FontBuilder(PIXELS_PER_EM * UNITS_PER_PIXEL, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics(metrics)
    ascent = ASCENT * UNITS_PER_PIXEL
    descent = DESCENT * UNITS_PER_PIXEL
    gap = LINE_GAP * UNITS_PER_PIXEL
    builder.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=gap)
    builder.setupNameTable({'familyName': 'Murkle', 'styleName': 'Regular', 'uniqueFontIdentifier': 'Murkle 15',
                            'fullName': 'Murkle 15', 'psName': 'Murkle15', 'version': 'Version 1.0'})
    builder.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=gap, usWinAscent=ascent,
                     usWinDescent=descent, fsType=0)
    builder.setupPost()
    builder.setupHead(unitsPerEm=PIXELS_PER_EM * UNITS_PER_PIXEL, created=TIMESTAMP, modified=TIMESTAMP,
                      lowestRecPPEM=PIXELS_PER_EM)

    pairs = {}
    for lefts, rights, value in KERNING:
        for left in lefts:
            for right in rights:
                pairs[(glyph_name(left), glyph_name(right))] = value * UNITS_PER_PIXEL
    kern = newTable('kern')
    kern.version = 0
    subtable = KernTable_format_0()
    subtable.version = 0
    subtable.coverage = 1
    subtable.kernTable = pairs
    kern.kernTables = [subtable]
    builder.font['kern'] = kern
    return builder.font


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    font = build()
    font.save(os.path.join(root, 'assets', 'Murkle15.ttf'), reorderTables=True)


if __name__ == '__main__':
    main()
