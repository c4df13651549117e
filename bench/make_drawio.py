#!/usr/bin/env python3
"""Writes a large uncompressed draw.io file for bench/console.sh: VERTICES shapes on one page,
in containers (swimlanes) of a thousand shapes laid out in a grid, each container's shapes
relative to it, and an edge between every tenth shape and its neighbour.

    bench/make_drawio.py 1000000 big.drawio
"""
import sys

PER_CONTAINER = 1000
COLUMNS = 32
CELL = 40


def write(vertices, out):
    containers = max(1, (vertices + PER_CONTAINER - 1) // PER_CONTAINER)
    container_side = COLUMNS * CELL + CELL
    out.write('<mxfile><diagram id="page" name="page"><mxGraphModel><root>\n')
    out.write('<mxCell id="0"/><mxCell id="1" parent="0"/>\n')
    left = vertices
    for c in range(containers):
        cx = (c % COLUMNS) * (container_side + CELL)
        cy = (c // COLUMNS) * (container_side + CELL)
        left -= 1
        out.write(f'<mxCell id="c{c}" value="container {c}" style="swimlane;" vertex="1" '
                  f'parent="1"><mxGeometry x="{cx}" y="{cy}" width="{container_side}" '
                  f'height="{container_side}" as="geometry"/></mxCell>\n')
        shapes = min(left, PER_CONTAINER - 1)
        left -= shapes
        for s in range(shapes):
            x = CELL // 2 + (s % COLUMNS) * CELL
            y = CELL // 2 + (s // COLUMNS) * CELL
            out.write(f'<mxCell id="v{c}_{s}" value="shape {s}" style="rounded=1;" vertex="1" '
                      f'parent="c{c}"><mxGeometry x="{x}" y="{y}" width="30" height="20" '
                      f'as="geometry"/></mxCell>\n')
            if s % 10 == 1:
                out.write(f'<mxCell id="e{c}_{s}" edge="1" parent="c{c}" source="v{c}_{s - 1}" '
                          f'target="v{c}_{s}"><mxGeometry relative="1" as="geometry"/>'
                          f'</mxCell>\n')
    out.write('</root></mxGraphModel></diagram></mxfile>\n')


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: make_drawio.py VERTICES OUT.drawio')
    with open(sys.argv[2], 'w', encoding='utf-8') as out:
        write(int(sys.argv[1]), out)


if __name__ == '__main__':
    main()
