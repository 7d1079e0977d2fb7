#!/usr/bin/python3
"""Writes and reads DXF drawings with ezdxf, a writer and reader independent of the import tested.

  dxf_tool.py write VERSION PATH          the test drawing: an open 3-point polyline, a closed
                                          4-point one and a line (LWPOLYLINE from R2000 on,
                                          POLYLINE in R12)
  dxf_tool.py random VERSION SEED N PATH  N random polylines, lines, meshes and other entities,
                                          then what "read PATH" prints of the file written
  dxf_tool.py read PATH                   the polylines of the model space as the import hands them
                                          out: a line "points x y x y ..." and a line "pairs s e ..."
"""
import random
import sys

import ezdxf

OPEN = [(1.25, 2.5), (10.125, -3.75), (20.0, 0.5)]
CLOSED = [(-5.0, -5.0), (5.0, -5.0), (5.0, 5.0), (-5.0, 5.0)]
LINE = ((30.5, 40.25), (-12.0, 7.75))


def add_polyline(space, version, points, closed, bulges=None):
    if version == "R12":
        space.add_polyline2d(points, close=closed)
    elif bulges:
        space.add_lwpolyline([(x, y, 0, 0, b) for (x, y), b in zip(points, bulges)], format="xyseb", close=closed)
    else:
        space.add_lwpolyline(points, close=closed)


def write(version, path):
    doc = ezdxf.new(version)
    space = doc.modelspace()
    add_polyline(space, version, OPEN, False)
    add_polyline(space, version, CLOSED, True)
    space.add_line(*LINE)
    doc.saveas(path)


def write_random(version, seed, count, path):
    rng = random.Random(seed)
    doc = ezdxf.new(version)
    space = doc.modelspace()
    coordinate = lambda: round(rng.uniform(-60.0, 60.0), rng.randint(0, 6))
    for _ in range(count):
        kind = rng.randrange(6)
        points = [(coordinate(), coordinate()) for _ in range(rng.randint(1, 9))]
        if kind <= 1:
            bulges = [rng.choice([0.0, 0.0, 0.5, -1.0]) for _ in points] if kind == 1 else None
            add_polyline(space, version, points, rng.random() < 0.5, bulges)
        elif kind == 2:
            space.add_line(points[0], (coordinate(), coordinate()))
        elif kind == 3:
            space.add_polyline3d([(x, y, coordinate()) for x, y in points], close=rng.random() < 0.5)
        elif kind == 4:
            mesh = space.add_polymesh(size=(2, 2))
            for m in range(2):
                for n in range(2):
                    mesh.set_mesh_vertex((m, n), (coordinate(), coordinate(), 0))
        else:
            space.add_circle((coordinate(), coordinate()), 3.0)
            space.add_text("Texte", dxfattribs={"insert": (coordinate(), coordinate())})
    doc.saveas(path)


def polylines(doc):
    for entity in doc.modelspace():
        kind = entity.dxftype()
        if kind == "LWPOLYLINE":
            points, closed = list(entity.get_points("xy")), entity.closed
        elif kind == "POLYLINE":
            if entity.is_poly_face_mesh or entity.is_polygon_mesh:
                continue
            points, closed = [(p.x, p.y) for p in entity.points()], entity.is_closed
        elif kind == "LINE":
            points, closed = [(entity.dxf.start.x, entity.dxf.start.y), (entity.dxf.end.x, entity.dxf.end.y)], False
        else:
            continue
        if len(points) < 2:
            continue
        yield points + [points[0]] if closed else points


def read(path):
    values, pairs = [], []
    for points in polylines(ezdxf.readfile(path)):
        pairs += [len(values), len(values) + 2 * (len(points) - 1)]
        for x, y in points:
            values += [x, y]
    print("points", *(repr(v) for v in values))
    print("pairs", *pairs)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "write":
        write(sys.argv[2], sys.argv[3])
    elif command == "random":
        write_random(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
        read(sys.argv[5])
    elif command == "read":
        read(sys.argv[2])
    else:
        sys.exit(__doc__)
