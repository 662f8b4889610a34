#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzzing harnesses into fuzz/corpus/<harness>/seed-*.

Each harness also reads the committed files its CMake entry names (the JSON conformance files, the game's sounds),
and fuzz/corpus/<harness>/ keeps the inputs of past findings and, as found-*, the inputs of long runs that reach code
the seeds do not; this script leaves both alone. The output is the same on every run."""

import pathlib
import struct
import zlib

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"


def write(harness, name, data):
    folder = CORPUS / harness
    folder.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    (folder / f"seed-{name}").write_bytes(data)


def json_seeds():
    write("json", "values.json", '{"a":[1,2.5,-0.0,1e400,"\\u0000\\ud834\\udd1e",true,false,null,{}],"":{"b":[]}}')
    write("json", "numbers.json", "[2147483647,2147483648,-2147483648,-2147483649,1.5e308,5e-324,0.1,-0,1E+2,12e-1]")
    write("json", "strings.json", '["\\"\\\\\\/\\b\\f\\n\\r\\t","\\u00e9\\u20ac","\\q unknown","caf\xc3\xa9","\\ud800"]')
    write("json", "nested-32.json", "[" * 33 + "]" * 33)
    write("json", "nested-33.json", "[" * 34 + "]" * 34)
    write("json", "whitespace.json", '\x01 {\t"k"\r\n:\x1f[ ]\x20}\x02')
    write("json", "duplicate-keys.json", '{"k":1,"k":2}')
    write("json", "control-after-backslash.json", '"a\\\tb"')


# A level as the tile-map editor saves it: a tile layer "mid" and a point layer "obj".
def level(width, height, tiles, objects, extra_layers="", properties=""):
    data = ",".join(str(tile) for tile in tiles)
    object_list = ",".join(
        f'{{"id":{i + 1},"name":"{name}","point":true,"x":{x},"y":{y},"rotation":0,"visible":true}}'
        for i, (name, x, y) in enumerate(objects))
    return (f'{{"width":{width},"height":{height},"tilewidth":12,"tileheight":12,{properties}"layers":['
            f'{{"name":"mid","type":"tilelayer","width":{width},"height":{height},"data":[{data}],"x":0,"y":0}},'
            f'{{"name":"obj","type":"objectgroup","objects":[{object_list}]}}{extra_layers}]}}')


def level_seeds():
    start = "Start{name=\\\"First steps\\\",len=3,dir=right,dirt=2,bait=1,bombs=1,rev=1,hint_l=true}"
    write("level", "small.json", level(5, 4, [1] * 5 + [1, 0, 0, 0, 1] * 2 + [1] * 5,
                                       [(start, 18, 18), ("Exit{dir=left}", 42, 18), ("Bug{dir=down}", 30, 30), ("0", 6, 6)]))
    write("level", "one-cell.json", level(1, 1, [0], [("Start{len=1,dir=up}", 6, 6)]))
    write("level", "every-tile.json", level(7, 1, list(range(7)), [("Bug{dir=left}", -1.5, 6.5), ("Bug{dir=up}", 83.99, 11.5)]))
    write("level", "with-properties.json", level(
        2, 2, [0, 1, 2, 3], [("Exit{dir=down}", 12, 12)],
        extra_layers=',{"name":"notes","type":"objectgroup","objects":[],"properties":[{"name":"a","type":"string","value":"b"}]}',
        properties='"properties":[{"name":"title","type":"string","value":"x"},{"name":"n","type":"int","value":1}],'))
    write("level", "no-cells.json", level(0, 0, [], []))
    write("level", "tile-out-of-range.json", level(2, 1, [0, 7], []))


def tile_map_seeds():
    write("tile_map", "layers.json", '{"properties":[{"name":"a","type":"string","value":"1"},{"name":"a","type":"string","value":"2"}],'
          '"layers":[{"name":"mid","type":"tilelayer","width":2,"height":1,"data":[5,-6]},'
          '{"name":"obj","type":"objectgroup","objects":[{"name":"p","point":true,"x":1,"y":2.5},{"name":"p","point":true,"x":0,"y":0}]},'
          '{"name":"big","type":"tilelayer","width":65536,"height":65536,"data":[]}]}')
    write("tile_map", "same-name.json", '{"layers":[{"name":"mid","type":"tilelayer"},{"name":"mid","type":"objectgroup"}]}')


def reflection_seeds():
    document = ('{version=3,items=[{name="first\\n\\"q\\"",shape=triangle,outline=[(1,2),(-3,4)],tags=[1,65535]},'
                '{name="",shape=circle,outline=[],tags=[]}],counts=[("a",1),("b\\\\",-2147483648)],'
                'levels=[(low,true),(7,false)],pieces=[Token{shape=circle,hidden=false}]}')
    write("refl_text", "document", "0" + document)
    write("refl_text", "document-pretty", "0// a comment\n{\n    version = 0x1F,\n    /* block */ items = [\n        {name = \"a\"},\n    ],\n"
          "    pieces = [Marker {pos = (1, -2), label = \"m\"}, Blank{}, 0],\n}\n")
    write("refl_text", "document-partial", "0{version=1}")
    write("refl_text", "map", '1[("",0),("x",5),("x",6)]')
    write("refl_text", "enum", "2square")
    write("refl_text", "enum-with-numbers", "3high")
    write("refl_text", "enum-number", "3-42")
    write("refl_text", "piece", '4Marker{pos=(2147483647,-2147483648),label="\\x41\\101\\u00e9\\U0001F600"}')
    write("refl_text", "empty-piece", "40")

    write("refl_binary", "document", b"0" + bytes.fromhex(
        "03000000020000000900000066697273740a22712202000000020000000100000002000000fdffffff04000000020000000100ffff"
        "000000000000000000000000000000000200000001000000610100000002000000625c000000800200000001000000010700000000"
        "0100000002000000000000"))
    write("refl_binary", "document-empty", b"0" + bytes(20))
    write("refl_binary", "map", b"1" + bytes.fromhex("020000000000000000000000010000007805000000"))
    write("refl_binary", "enum", b"2" + bytes.fromhex("01000000"))
    write("refl_binary", "enum-with-numbers", b"3" + bytes.fromhex("2a000000"))
    write("refl_binary", "piece", b"4" + bytes.fromhex("01000200000003000000010000006d"))
    write("refl_binary", "empty-piece", b"4" + bytes.fromhex("ffff"))


def progress_seeds():
    write("progress", "saved.txt", "{level=4}")
    write("progress", "empty-struct.txt", "{}")
    write("progress", "commented.txt", "// saved by hand\n{ level = 0x10, } /* end */\n")
    write("progress", "negative.txt", "{level=-3}")
    write("progress", "repeated.txt", "{level=1,level=2}")
    write("progress", "unknown-field.txt", "{lvl=1}")
    write("progress", "trailing-text.txt", "{level=4}x")
    write("progress", "empty.txt", "")


def unescape_seeds():
    write("unescape", "escapes", b"\x00" + rb"a\n\t\r\a\b\f\v\x41\x4\101\0\u00e9\U0001F600\"\'\\")
    write("unescape", "raw-bytes", b"\x1f" + bytes(range(256)))
    write("unescape", "carriage-returns", b"\x06" + b"line\r\nnext\\r\r")
    write("unescape", "bad-escape", b"\x00" + rb"\q")
    write("unescape", "unfinished", b"\x00" + b"\\")


def riff(chunks):
    body = b"WAVE"
    for chunk_id, payload in chunks:
        body += chunk_id + struct.pack("<I", len(payload)) + payload + (b"\0" if len(payload) % 2 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wav_format(channels, rate, bits, extra=b""):
    block = channels * bits // 8
    return struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits) + extra


def wav_seeds():
    write("wav", "mono-8.wav", riff([(b"fmt ", wav_format(1, 8000, 8)), (b"data", bytes([128, 200, 50, 128, 255]))]))
    write("wav", "stereo-16.wav", riff([(b"fmt ", wav_format(2, 44100, 16, b"\0\0")),
                                        (b"LIST", b"INFOodd"), (b"data", struct.pack("<4h", 0, -1, 32767, -32768))]))
    write("wav", "no-data.wav", riff([(b"fmt ", wav_format(1, 22050, 16))]))


def ogg_seeds():
    whole = (CORPUS.parent.parent / "tests/audio/data/mono.ogg").read_bytes()
    write("ogg", "mono-first-page.ogg", whole[:58])
    write("ogg", "mono-cut.ogg", whole[:1000])


def png(width, height, color_type, bit_depth, rows, extra_chunks=(), interlace=0):
    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))
    header = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, interlace)
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + b"".join(chunk(k, p) for k, p in extra_chunks) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def png_seeds():
    write("png", "rgba.png", png(1, 1, 6, 8, [bytes([255, 0, 0, 128])]))
    write("png", "gray.png", png(2, 2, 0, 8, [b"\x00\xff", b"\x80\x40"]))
    write("png", "gray-alpha-16.png", png(2, 1, 4, 16, [bytes(range(8))]))
    write("png", "palette.png", png(3, 2, 3, 8, [b"\x00\x01\x02", b"\x02\x01\x00"],
                                    extra_chunks=[(b"PLTE", bytes(range(9))), (b"tRNS", b"\x00\x80")]))
    write("png", "palette-2-bit.png", png(5, 1, 3, 2, [b"\x1b\x40"], extra_chunks=[(b"PLTE", bytes(range(12)))]))
    write("png", "rgb-16.png", png(2, 2, 2, 16, [bytes(range(12)), bytes(range(12, 24))]))
    # Adam7 passes of a 3 x 3 picture: 1, 0, 0, 1, 2, 1 + 1 and 3 pixels a row.
    passes = [b"\x10" * 4, b"\x20" * 4, b"\x30" * 8, b"\x40" * 4, b"\x50" * 4, b"\x60" * 12]
    write("png", "interlaced.png", png(3, 3, 6, 8, passes, interlace=1))


def atlas_seeds():
    write("atlas", "two-images.refl", '{\n    images = [\n        (\n            "a.png",\n            ((0, 0), (16, 8)),\n        ),\n'
          '        (\n            "dir/b.png",\n            ((16, 8), (48, 24)),\n        ),\n    ],\n}\n')
    write("atlas", "whole-picture.refl", '{images=[("all.png",((0,0),(64,32)))]}')
    write("atlas", "outside.refl", '{images=[("wide.png",((1,0),(64,32)))]}')
    write("atlas", "empty.refl", "{images=[]}")


if __name__ == "__main__":
    json_seeds()
    level_seeds()
    tile_map_seeds()
    reflection_seeds()
    progress_seeds()
    unescape_seeds()
    wav_seeds()
    ogg_seeds()
    png_seeds()
    atlas_seeds()
