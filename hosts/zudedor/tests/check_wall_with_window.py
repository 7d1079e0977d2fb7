#!/usr/bin/env python3
"""The engine's whole road, run by the host runner and checked from outside.

    check_wall_with_window.py HOST SCRIPT PLAN_READER OUT

Runs HOST on SCRIPT with the output folder OUT (emptied first; the tile window's picture stays
there for a person to look at), then checks what the run printed, the plan file through the
independent reader, the quantities file, and that the element loaded back from the building's
plan gives the same tile-plan file. Exits 1 with the reasons when anything differs.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

WALL = [[0.0, 0.0], [4.0, 0.0], [4.0, 2.5], [0.0, 2.5], [0.0, 0.0]]
RECTANGLE = [[0.5, 0.5], [2.0, 0.5], [2.0, 1.5], [0.5, 1.5], [0.5, 0.5]]

# What the plan file must hold: the wall with the drawn rectangle on top, tiled with the first
# article (20 cm tiles, 0.5 cm joints), and the rest of the wall with the second (10 cm); their
# texts in Windows-1252.
EXPECTED_PLAN = {
    "elements": [{
        "id": 7, "key": 1, "box": [0.0, 0.0, 4.0, 2.5], "guide_lines": [],
        "areas": [
            {"flags": 0x66, "tile_ids": [501], "cell": [20.5, 20.5], "joint_width": 0.5, "outline": RECTANGLE},
            {"flags": 0x16, "tile_ids": [502], "cell": [10.5, 10.5], "joint_width": 0.5, "outline": WALL},
        ],
    }],
    "strings": [[501, "Wandfliese-weiss\tweiss.bmp"], [502, "Bordüre-blau\tblau.bmp"]],
}

# Results the run must print, by the text of their line.
EXPECTED_LINES = {
    "call GetAnzBereiche": ["2", "2"],  # the drawn rectangle; again after the load
    "call UpdateFP 0": ["1"],
    "plan load plan.hfp": ["loaded"],
    "plan count 7 1": ["2"],
    "call GetAnzBereicheForElement 7 1": ["2"],
    "call HasElementIDInFliesenplan 7": ["1"],
    "plan write reloaded.hfp": ["1"],
    "dragtile 0 1 1": ["1"],
    "dragtile 1 3 0.5": ["1"],
    # The drawn rectangle: one piece of two triangles (6 vertices, a separator, 4 matrix rows);
    # the rest of the wall: 14 triangles around the rectangle and the window, 12 outline edges.
    "surface 7 0 65537 0 0 0 4 0 2.5": ["11 3 48"],
    "surface 7 1 65537 0 0 0 4 0 2.5": ["47 1 48"],
}


def results(printed):
    found = {}
    for line in printed.splitlines():
        number, sep, rest = line.partition(": ")
        if not sep or not number.isdigit() or " -> " not in rest:
            continue
        text, _, result = rest.rpartition(" -> ")
        found.setdefault(text, []).append(result)
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def main():
    host, script, reader, out = sys.argv[1:5]
    shutil.rmtree(out, ignore_errors=True)
    wrong = []
    with tempfile.TemporaryDirectory() as runtime:
        # The instance count and the registry of this run only.
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=runtime)
        run = subprocess.run([host, script, out], capture_output=True, text=True, env=env)
    print(run.stdout)
    if run.returncode != 0:
        print(run.stderr)
        return 1
    found = results(run.stdout)
    for text, expected in EXPECTED_LINES.items():
        if found.get(text) != expected:
            wrong.append(f"'{text}' gave {found.get(text)}, expected {expected}")

    plan = os.path.join(out, "plan.hfp")
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(EXPECTED_PLAN, f, ensure_ascii=False)
    checked = subprocess.run([sys.executable, reader, plan, f.name], capture_output=True, text=True)
    os.unlink(f.name)
    if checked.returncode != 0:
        wrong.append("plan.hfp: " + checked.stdout.strip())
    else:
        read = json.loads(checked.stdout.splitlines()[0])
        for area in read["elements"][0]["areas"]:
            # Each article was dropped at a point of its area: the texture starts there.
            if not (0 <= area["origin"][0] <= 4 and 0 <= area["origin"][1] <= 2.5):
                wrong.append(f"texture origin {area['origin']} lies off the wall")
            if not area["pieces"]:
                wrong.append(f"the area of layer {area['layer']} has no pieces")

    # The wall taken up again from the loaded building plan writes the same tile-plan file.
    with open(plan, "rb") as a, open(os.path.join(out, "reloaded.hfp"), "rb") as b:
        if a.read() != b.read():
            wrong.append("the element loaded back differs from the one saved")

    # The quantities file the engine wrote into the temporary folder (the runner's output): CR LF
    # lines, the drawn rectangle with its article's texture and joint; the whole-surface area of
    # the wall has no line of its own.
    try:
        with open(os.path.join(out, "Zudedor.men"), "rb") as f:
            quantities = f.read()
        lines = quantities.split(b"\r\n")
        if lines[0] != b"[FLIESEN-MENGEN V1.0]" or b"\n" in quantities.replace(b"\r\n", b""):
            wrong.append(f"Zudedor.men does not start with its header in CR LF lines: {quantities[:60]!r}")
        rectangle = b"[[POLY (0.500,0.500)(2.000,0.500)(2.000,1.500)(0.500,1.500)][ID 7][KG 1][TX weiss.bmp][FB 0.500]"
        if sum(line.startswith(rectangle) for line in lines) != 1:
            wrong.append(f"Zudedor.men lacks the rectangle's line: {quantities!r}")
    except OSError as error:
        wrong.append(str(error))

    picture = os.path.join(out, "tile-window.png")
    try:
        if png_size(picture) != (400, 300):
            wrong.append(f"tile-window.png is {png_size(picture)}, not 400 x 300")
    except (OSError, ValueError) as error:
        wrong.append(str(error))

    if wrong:
        print("\n".join(wrong))
        return 1
    print(f"the road is whole; the tile window's picture: {picture}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
