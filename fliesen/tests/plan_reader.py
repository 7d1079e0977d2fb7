#!/usr/bin/env python3
"""An independent reader of tile-plan files (".hfp"), written from the byte layout alone.

    plan_reader.py PLAN [EXPECTED.json]

Reads PLAN with `struct`, following every offset and count, and checks what any plan must hold:
the magic, the total size against the file size, version 1, zero reserved bytes, a zero host-object
slot in every area record, closed outlines, one tile id per area, a string table of ascending ids
with Windows-1252 texts, and that the blocks cover the file exactly once (no gap, no overlap).
Prints the plan as JSON. With EXPECTED, every key given there must match (lists in full, numbers
to 1e-4). Exits 1 with the reasons when anything fails.
"""
import json
import struct
import sys


class PlanError(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.blocks = []  # (start, end, what)

    def take(self, at, length, what):
        if at < 0 or at + length > len(self.data):
            raise PlanError(f"{what} at {at} (+{length}) lies outside the file of {len(self.data)} bytes")
        self.blocks.append((at, at + length, what))
        return self.data[at:at + length]

    def unpack(self, fmt, at, what):
        return struct.unpack("<" + fmt, self.take(at, struct.calcsize("<" + fmt), what))

    def points(self, at, what):
        (count,) = self.unpack("H", at, what + " count")
        raw = self.take(at + 2, 8 * count, what)
        return [list(struct.unpack_from("<ff", raw, 8 * i)) for i in range(count)]

    def check_coverage(self):
        position = 0
        for start, end, what in sorted(self.blocks):
            if start < position:
                raise PlanError(f"{what} at {start} overlaps the block before it (ends at {position})")
            if start > position:
                raise PlanError(f"bytes {position}..{start} belong to no block")
            position = end
        if position != len(self.data):
            raise PlanError(f"bytes {position}..{len(self.data)} belong to no block")


def zero(raw, what):
    if any(raw):
        raise PlanError(f"{what} is not zero")


def read_area(r, at):
    fields = r.unpack("IIfIfffffIIII", at, "area record")
    zero(r.take(at + 52, 40, "area reserved"), f"reserved bytes of the area at {at}")
    (layer, flags, joint_width, joint_colour, angle, ox, oy, cw, ch, tiles_at, outline_at, pieces_at,
     host_objects) = fields
    if host_objects != 0:
        raise PlanError(f"the host-object slot of the area at {at} is {host_objects}")
    outline = r.points(outline_at, "outline")
    if outline and outline[0] != outline[-1]:
        raise PlanError(f"the outline at {outline_at} is not closed")
    (tile_count,) = r.unpack("H", tiles_at, "tile-id count")
    tile_ids = list(r.unpack(f"{tile_count}I", tiles_at + 2, "tile ids")) if tile_count else []
    if tile_count != 1:
        raise PlanError(f"the tile-id list at {tiles_at} holds {tile_count} ids, not 1")
    (piece_count,) = r.unpack("H", pieces_at, "piece count")
    piece_offsets = r.unpack(f"{piece_count}I", pieces_at + 2, "piece offsets") if piece_count else ()
    pieces = [r.points(p, "piece") for p in piece_offsets]
    for p in pieces:
        if len(p) % 3:
            raise PlanError("a piece is not made of triangles")
    return {
        "offset": at, "layer": layer, "flags": flags, "joint_width": joint_width, "joint_colour": joint_colour,
        "angle": angle, "origin": [ox, oy], "cell": [cw, ch], "tile_ids_at": tiles_at, "tile_ids": tile_ids,
        "outline_at": outline_at, "outline": outline, "pieces_at": pieces_at, "pieces": pieces,
    }


def read_element(r, at):
    element_id, key, x0, y0, x1, y1, lines_at = r.unpack("IIffffI", at, "element record")
    zero(r.take(at + 28, 40, "element reserved"), f"reserved bytes of the element at {at}")
    (area_count,) = r.unpack("H", at + 68, "area count")
    slots = r.unpack(f"{max(area_count, 1)}I", at + 70, "area offsets")
    if area_count == 0 and slots[0] != 0:
        raise PlanError(f"the empty area slot of the element at {at} is not 0")
    areas = [read_area(r, slots[i]) for i in range(area_count)]
    (line_count,) = r.unpack("H", lines_at, "guide-line count")
    lines = []
    for i in range(line_count):
        lx1, ly1, lx2, ly2, colour, style, kind = r.unpack("ffffIHH", lines_at + 2 + 24 * i, "guide line")
        lines.append({"p": [lx1, ly1, lx2, ly2], "colour": colour, "style": style, "kind": kind & 0x7FFF,
                      "unbounded": bool(kind & 0x8000)})
    return {"offset": at, "id": element_id, "key": key, "box": [x0, y0, x1, y1], "guide_lines_at": lines_at,
            "areas": areas, "guide_lines": lines}


def read_strings(r, at):
    strings = []
    position = at
    while True:
        (tile_id,) = r.unpack("I", position, "string id")
        position += 4
        if tile_id == 0:
            return strings
        end = r.data.find(b"\0", position)
        if end < 0:
            raise PlanError(f"the text at {position} has no end")
        text = r.take(position, end + 1 - position, "string text")[:-1]
        if strings and tile_id <= strings[-1][0]:
            raise PlanError(f"string id {tile_id} does not ascend")
        strings.append([tile_id, text.decode("cp1252")])
        position = end + 1


def read_plan(data):
    r = Reader(data)
    magic, size, version, table_at, strings_at = r.unpack("4sIHII", 0, "header")
    zero(r.take(18, 96, "header reserved"), "the header's reserved bytes")
    if magic != b"VQFE":
        raise PlanError(f"magic {magic!r}")
    if size != len(data):
        raise PlanError(f"the header says {size} bytes, the file has {len(data)}")
    if version != 1:
        raise PlanError(f"version {version}")
    (count,) = r.unpack("H", table_at, "element count")
    offsets = r.unpack(f"{count}I", table_at + 2, "element offsets") if count else ()
    plan = {"size": size, "element_table": table_at, "string_table": strings_at,
            "elements": [read_element(r, o) for o in offsets], "strings": read_strings(r, strings_at)}
    r.check_coverage()
    return plan


def mismatches(expected, actual, path="plan"):
    if isinstance(expected, dict):
        if not isinstance(actual, dict):
            return [f"{path}: expected an object, read {actual!r}"]
        out = []
        for key, value in expected.items():
            if key not in actual:
                out.append(f"{path}.{key}: missing")
            else:
                out += mismatches(value, actual[key], f"{path}.{key}")
        return out
    if isinstance(expected, list):
        if not isinstance(actual, list) or len(actual) != len(expected):
            return [f"{path}: expected {expected!r}, read {actual!r}"]
        out = []
        for i, (e, a) in enumerate(zip(expected, actual)):
            out += mismatches(e, a, f"{path}[{i}]")
        return out
    if isinstance(expected, float) or isinstance(actual, float):
        if isinstance(expected, bool) or not isinstance(actual, (int, float)) or abs(expected - actual) > 1e-4:
            return [f"{path}: expected {expected!r}, read {actual!r}"]
        return []
    return [] if expected == actual else [f"{path}: expected {expected!r}, read {actual!r}"]


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    try:
        plan = read_plan(data)
    except (PlanError, struct.error, UnicodeDecodeError) as error:
        print(f"{sys.argv[1]}: {error}")
        return 1
    print(json.dumps(plan, ensure_ascii=False))
    if len(sys.argv) == 3:
        with open(sys.argv[2], encoding="utf-8") as f:
            expected = json.load(f)
        wrong = mismatches(expected, plan)
        if wrong:
            print("\n".join(wrong))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
