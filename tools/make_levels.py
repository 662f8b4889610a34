#!/usr/bin/env python3
"""Turns the level drawings in "levels/" into the game's level files in "assets/levels/".

Each drawing "levels/<n>.level" becomes "assets/levels/<n>.json", a map in the JSON format of the Tiled map editor:
the tile layer "mid" (the tile values), the point-object layer "obj" (the level objects, each written in its
"name"), 12-pixel cells with every object at its cell's centre, and a tileset that shows the six tile kinds, so a
designer can also open a level in the editor and change it there. The tileset's picture "assets/levels/tiles.png" is
drawn here too. Only a developer who changes a level runs this; the results are committed, so neither the build nor
the game needs it. The output depends only on the drawings: a run without changes rewrites the same bytes.

A drawing is a text file: first the object lines, then one blank line, then the map, one character per cell.
    // a comment line
    S Start{name="Press [Space] to let the worm go", len=4, dir=right, hint_l=true}
    E Exit{dir=left}

    ##########
    #S......E#
    ##########
An object line binds a letter of the map to the level object written after it; the letter's cell is empty. In the
map: '.' empty, ':' dirt, '#' wall, '=' destroyable wall, 'x' deadly tile, 'X' deadly tile of the second kind,
'*' bait, and a bug on an empty cell heading right '>', left '<', up '^' or down 'v'.

Usage: tools/make_levels.py [repository root, default: the parent of this script's folder]
"""

import json
import os
import re
import struct
import sys
import zlib

TILE_SIZE = 12
MAX_WIDTH = 40  # The logical screen is 480 pixels wide.
MAX_HEIGHT = 20  # 240 of its 270 pixels lie above the button bars; the game refuses larger maps.

TILES = {'.': 0, ':': 1, '#': 2, '=': 3, 'x': 4, '*': 5, 'X': 6}
BUGS = {'>': 'right', '<': 'left', '^': 'up', 'v': 'down'}

# The editor's tile numbers count from the tileset's first number, 1; 0 is an empty cell. With the tileset below
# holding the kinds 1 to 6 in order, the editor's numbers are the game's tile values.
TILESET = {
    "columns": 6,
    "firstgid": 1,
    "image": "tiles.png",
    "imageheight": TILE_SIZE,
    "imagewidth": 6 * TILE_SIZE,
    "margin": 0,
    "name": "tiles",
    "spacing": 0,
    "tilecount": 6,
    "tileheight": TILE_SIZE,
    "tilewidth": TILE_SIZE,
}


class LevelError(Exception):
    pass


def read_drawing(path):
    """Returns (rows of the map, {letter: object text}) of one drawing."""
    with open(path, encoding='utf-8') as file:
        lines = file.read().split('\n')
    objects = {}
    i = 0
    while i < len(lines) and lines[i].strip():
        line = lines[i].rstrip()
        i += 1
        if line.startswith('//'):
            continue
        match = re.fullmatch(r'(\S) (.+)', line)
        if not match:
            raise LevelError(f"{path}:{i}: expected a letter, a blank and a level object")
        letter, text = match.groups()
        if letter in TILES or letter in BUGS or letter in objects:
            raise LevelError(f"{path}:{i}: the letter {letter!r} is a map character or bound twice")
        objects[letter] = text
    rows = [line.rstrip() for line in lines[i:] if line.strip()]
    if not rows:
        raise LevelError(f"{path}: no map")
    if any(len(row) != len(rows[0]) for row in rows):
        raise LevelError(f"{path}: the map's rows differ in length")
    if len(rows[0]) > MAX_WIDTH:
        raise LevelError(f"{path}: the map is {len(rows[0])} cells wide, more than fits on the screen")
    if len(rows) > MAX_HEIGHT:
        raise LevelError(f"{path}: the map is {len(rows)} cells high, more than fits above the button bars")
    return rows, objects


def build_map(path):
    rows, bound = read_drawing(path)
    width, height = len(rows[0]), len(rows)
    data = []
    objects = []  # (name, cell)
    placed = set()
    for y, row in enumerate(rows):
        for x, char in enumerate(row):
            if char in TILES:
                data.append(TILES[char])
                continue
            data.append(0)
            if char in BUGS:
                objects.append((f"Bug{{dir={BUGS[char]}}}", (x, y)))
            elif char in bound:
                if char in placed:
                    raise LevelError(f"{path}: the letter {char!r} stands more than once in the map")
                placed.add(char)
                objects.append((bound[char], (x, y)))
            else:
                raise LevelError(f"{path}: unknown map character {char!r} at [{x},{y}]")
    for letter in bound:
        if letter not in placed:
            raise LevelError(f"{path}: the letter {letter!r} is not in the map")

    object_list = []
    for object_id, (name, (x, y)) in enumerate(objects, start=1):
        object_list.append({
            "height": 0,
            "id": object_id,
            "name": name,
            "point": True,
            "rotation": 0,
            "type": "",
            "visible": True,
            "width": 0,
            "x": x * TILE_SIZE + TILE_SIZE // 2,
            "y": y * TILE_SIZE + TILE_SIZE // 2,
        })
    tile_layer = {
        "data": data,
        "height": height,
        "id": 1,
        "name": "mid",
        "opacity": 1,
        "type": "tilelayer",
        "visible": True,
        "width": width,
        "x": 0,
        "y": 0,
    }
    object_layer = {
        "draworder": "topdown",
        "id": 2,
        "name": "obj",
        "objects": object_list,
        "opacity": 1,
        "type": "objectgroup",
        "visible": True,
        "x": 0,
        "y": 0,
    }
    return {
        "compressionlevel": -1,
        "height": height,
        "infinite": False,
        "layers": [tile_layer, object_layer],
        "nextlayerid": 3,
        "nextobjectid": len(object_list) + 1,
        "orientation": "orthogonal",
        "renderorder": "right-down",
        "tiledversion": "1.8.2",
        "tileheight": TILE_SIZE,
        "tilesets": [TILESET],
        "tilewidth": TILE_SIZE,
        "type": "map",
        "version": "1.8",
        "width": width,
    }


def map_json(level):
    """The editor's own layout: two-space indentation, keys in order, and the tile data one map row per line."""
    width = level["width"]
    data = level["layers"][0]["data"]
    rows = [", ".join(str(v) for v in data[i:i + width]) for i in range(0, len(data), width)]
    placeholder = "\"@data@\""
    level["layers"][0]["data"] = "@data@"
    text = json.dumps(level, indent=2, sort_keys=True, ensure_ascii=False)
    level["layers"][0]["data"] = data
    indent = " " * 8
    return text.replace(placeholder, "[\n" + ",\n".join(indent + row for row in rows) + "\n" + " " * 6 + "]") + "\n"


# ---------------------------------------------------------------- the tileset's picture

def tile_pixels(kind):
    """A 12 x 12 list of RGBA rows sketching tile `kind` (1 to 6), only to tell the kinds apart in the editor."""
    def fill(rgba):
        return [[rgba] * TILE_SIZE for _ in range(TILE_SIZE)]

    if kind == 1:  # dirt: brown with darker crumbs
        pixels = fill((120, 80, 45, 255))
        for x, y in ((2, 3), (7, 1), (9, 6), (4, 8), (1, 10), (10, 10), (6, 5)):
            pixels[y][x] = (85, 55, 30, 255)
    elif kind in (2, 3):  # walls: bricks; the destroyable one lighter and cracked
        base, joint = ((105, 105, 115, 255), (60, 60, 70, 255)) if kind == 2 else ((150, 130, 110, 255), (90, 70, 55, 255))
        pixels = fill(base)
        for y in range(TILE_SIZE):
            for x in range(TILE_SIZE):
                if y % 6 == 5 or (x + (3 if y // 6 else 0)) % 12 == 11:
                    pixels[y][x] = joint
        if kind == 3:
            for x, y in ((3, 2), (4, 3), (5, 4), (6, 6), (7, 7), (8, 8), (8, 9)):
                pixels[y][x] = joint
    elif kind in (4, 6):  # deadly: red spikes, the second kind darker
        base, spike = ((60, 20, 20, 255), (220, 50, 40, 255)) if kind == 4 else ((40, 10, 25, 255), (170, 30, 70, 255))
        pixels = fill(base)
        for x in range(TILE_SIZE):
            height = 6 - abs(x % 4 - 2) * 3
            for y in range(TILE_SIZE - height, TILE_SIZE):
                pixels[y][x] = spike
    else:  # bait: a yellow crumb on a clear cell
        pixels = fill((0, 0, 0, 0))
        for y in range(3, 9):
            for x in range(3, 9):
                if (x - 5.5) ** 2 + (y - 5.5) ** 2 <= 7:
                    pixels[y][x] = (240, 200, 60, 255)
    return pixels


def png_bytes(rows):
    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + b"".join(bytes(pixel) for pixel in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def tileset_png():
    tiles = [tile_pixels(kind) for kind in range(1, 7)]
    return png_bytes([sum((tile[y] for tile in tiles), []) for y in range(TILE_SIZE)])


# ---------------------------------------------------------------- main

def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as file:
            if file.read() == data:
                return
    with open(path, "wb") as file:
        file.write(data)
    print("wrote", path)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    source_folder = os.path.join(root, "levels")
    target_folder = os.path.join(root, "assets", "levels")
    os.makedirs(target_folder, exist_ok=True)

    numbers = sorted(int(name[:-len(".level")]) for name in os.listdir(source_folder)
                     if re.fullmatch(r"[1-9][0-9]*\.level", name))
    if numbers != list(range(1, len(numbers) + 1)):
        raise LevelError(f"the drawings in {source_folder} are not numbered 1 to {len(numbers)} without gaps")

    # Level files without a drawing would still be counted by the game.
    for name in os.listdir(target_folder):
        stem, extension = os.path.splitext(name)
        if extension == ".json" and stem.isdigit() and (int(stem) > len(numbers) or stem != str(int(stem))):
            os.remove(os.path.join(target_folder, name))
            print("removed", os.path.join(target_folder, name))

    for number in numbers:
        level = build_map(os.path.join(source_folder, f"{number}.level"))
        write_if_changed(os.path.join(target_folder, f"{number}.json"), map_json(level).encode("utf-8"))
    write_if_changed(os.path.join(target_folder, "tiles.png"), tileset_png())


if __name__ == "__main__":
    try:
        main()
    except LevelError as error:
        sys.exit(f"make_levels: {error}")
