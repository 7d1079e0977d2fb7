#!/usr/bin/python3
"""Writes the plan drawing the catalogue stair tests show: a closed LWPOLYLINE (the stairwell,
0,0 to 240,100), an open 2D POLYLINE (the walking line 20,50 120,50 120,90) and a LINE (one tread
edge 60,0 to 60,100). Debian's python3-ezdxf writes it, independent of the reader under test.

Run: /usr/bin/python3 make-plan-dxf.py OUTPUT.dxf
"""
import sys

import ezdxf


def main():
    doc = ezdxf.new("R2000")
    space = doc.modelspace()
    space.add_lwpolyline([(0, 0), (240, 0), (240, 100), (0, 100)], close=True)
    space.add_polyline2d([(20, 50), (120, 50), (120, 90)])
    space.add_line((60, 0), (60, 100))
    doc.saveas(sys.argv[1])


if __name__ == "__main__":
    main()
