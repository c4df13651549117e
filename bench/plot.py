#!/usr/bin/env python3
"""Draws time per symbol against diagram size from `bench/run --tsv` output, as an SVG.

One panel per workload given (default: 1 and 2), log-log axes, one line each for the module's
strict walk, its indexed walk, the naive scan, the R-tree reference and, for the whole-view
dockings, the floor. Standard library only.

    bench/run --tsv > run.tsv
    bench/plot.py run.tsv docs/performance.svg [WORKLOAD...]
"""
import csv
import math
import sys

SERIES = [
    ("module, strict walk", "#c0392b", "strict", "us/symbol"),
    ("module, indexed walk", "#2471a3", "indexed", "us/symbol"),
    ("naive scan", "#7d3c98", None, "naive us"),
    ("R-tree", "#229954", None, "rtree us"),
    ("floor (host calls alone)", "#7f8c8d", None, "floor us"),
]
PANEL_W, PANEL_H = 420, 300
LEFT, RIGHT, TOP, BOTTOM = 64, 16, 36, 48


def number(text):
    try:
        value = float(text)
    except ValueError:
        return None
    return value if value > 0 and math.isfinite(value) else None


def read(path):
    with open(path, newline="") as handle:
        return list(csv.DictReader(handle, delimiter="\t"))


def points(rows, workload, walk, column):
    found = {}
    for row in rows:
        if row["W"] != workload or (walk and row["walk"] != walk):
            continue
        size, value = number(row["diagram"]), number(row.get(column) or "")
        if size and value:
            found[size] = value
    return sorted(found.items())


def decades(low, high):
    return [10.0 ** e for e in range(math.floor(math.log10(low)), math.ceil(math.log10(high)) + 1)]


def label(value):
    return f"{value:g}" if value < 1e4 else f"{value:.0e}".replace("e+0", "e")


def panel(rows, workload, x0):
    title = next((r["workload"] for r in rows if r["W"] == workload), workload)
    lines = [(name, colour, points(rows, workload, walk, column))
             for name, colour, walk, column in SERIES]
    values = [v for _, _, pts in lines for _, v in pts]
    sizes = [s for _, _, pts in lines for s, _ in pts]
    if not values:
        return []
    xs, ys = decades(min(sizes), max(sizes)), decades(min(values), max(values))
    inner_w, inner_h = PANEL_W - LEFT - RIGHT, PANEL_H - TOP - BOTTOM

    def at(size, value):
        fx = (math.log10(size) - math.log10(xs[0])) / (math.log10(xs[-1]) - math.log10(xs[0]) or 1)
        fy = (math.log10(value) - math.log10(ys[0])) / (math.log10(ys[-1]) - math.log10(ys[0]) or 1)
        return x0 + LEFT + fx * inner_w, TOP + (1 - fy) * inner_h

    out = [f'<text x="{x0 + LEFT}" y="20" font-size="13" font-weight="bold">'
           f'W{workload}: {title}</text>']
    for y in ys:
        _, py = at(xs[0], y)
        out.append(f'<line x1="{x0 + LEFT}" y1="{py:.1f}" x2="{x0 + LEFT + inner_w}" '
                   f'y2="{py:.1f}" stroke="#ddd"/>')
        out.append(f'<text x="{x0 + LEFT - 6}" y="{py + 4:.1f}" font-size="10" '
                   f'text-anchor="end">{label(y)}</text>')
    for x in xs:
        px, _ = at(x, ys[0])
        out.append(f'<line x1="{px:.1f}" y1="{TOP}" x2="{px:.1f}" y2="{TOP + inner_h}" '
                   f'stroke="#ddd"/>')
        out.append(f'<text x="{px:.1f}" y="{TOP + inner_h + 14}" font-size="10" '
                   f'text-anchor="middle">{label(x)}</text>')
    out.append(f'<text x="{x0 + LEFT + inner_w / 2}" y="{PANEL_H - 10}" font-size="11" '
               f'text-anchor="middle">symbols in the diagram</text>')
    out.append(f'<text x="{x0 + 14}" y="{TOP + inner_h / 2}" font-size="11" '
               f'text-anchor="middle" transform="rotate(-90 {x0 + 14} {TOP + inner_h / 2})">'
               f'us per symbol</text>')
    for name, colour, pts in lines:
        if not pts:
            continue
        path = " ".join(f"{px:.1f},{py:.1f}" for px, py in (at(s, v) for s, v in pts))
        out.append(f'<polyline points="{path}" fill="none" stroke="{colour}" stroke-width="2"/>')
        for s, v in pts:
            px, py = at(s, v)
            out.append(f'<circle cx="{px:.1f}" cy="{py:.1f}" r="3" fill="{colour}"/>')
    return out


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    rows = read(argv[1])
    workloads = argv[3:] or ["1", "2"]
    width = PANEL_W * len(workloads)
    body = []
    for i, workload in enumerate(workloads):
        body += panel(rows, workload, i * PANEL_W)
    legend_y = PANEL_H + 8
    for i, (name, colour, _, _) in enumerate(SERIES):
        x = 20 + i * (width - 40) / len(SERIES)
        body.append(f'<rect x="{x:.0f}" y="{legend_y}" width="14" height="4" fill="{colour}"/>')
        body.append(f'<text x="{x + 20:.0f}" y="{legend_y + 6}" font-size="11">{name}</text>')
    height = PANEL_H + 24
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}" font-family="sans-serif">',
           f'<rect width="{width}" height="{height}" fill="white"/>'] + body + ["</svg>"]
    with open(argv[2], "w") as handle:
        handle.write("\n".join(svg) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
