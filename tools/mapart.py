#!/usr/bin/env python3
"""Kivvy's map painter: turns the geography in assets/sprites/map/us_outline.json ([latitude, longitude] outlines
of land, lakes, national borders and state lines) into the world map's pixel map, assets/sprites/map/us.pmap.

The projection is the game's own (src/world/MapProjection.h): an Albers equal-area conic with standard parallels
29.5 and 45.5 degrees about 96 degrees west, so that a city's dot, placed by the same formula from its latitude
and longitude, lands where the city is on the picture. One picture pixel is one world unit; the picture's centre
is the world's origin.

    tools/mapart.py            write the pixel map
    tools/mapart.py --check    exit 1 when the committed pixel map differs from what the outline makes
"""

import argparse
import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUTLINE = ROOT / "assets" / "sprites" / "map" / "us_outline.json"
OUTPUT = ROOT / "assets" / "sprites" / "map" / "us.pmap"

# Keep in step with src/world/MapProjection.h.
WIDTH = 640
HEIGHT = 360
PARALLEL_1 = 29.5
PARALLEL_2 = 45.5
ORIGIN_LATITUDE = 23.0
CENTRAL_MERIDIAN = -96.0
PIXELS_PER_RADIUS = 745.0
CENTRE_X = -0.008
CENTRE_Y = 0.272

SEA, SHORE, LAKE, US, FOREIGN, US_COAST, FOREIGN_COAST, STATE, BORDER = range(9)
LEGEND = [
    ("~", "sky_dark"),
    (",", "sky"),
    ("o", "sky"),
    ("#", "sand_light"),
    ("=", "concrete"),
    ("c", "sand_dark"),
    ("f", "asphalt_light"),
    ("s", "sand"),
    ("b", "sand_dark"),
]


def project(latitude, longitude):
    """World units, y up, origin at the picture's centre."""
    r = math.radians
    n = (math.sin(r(PARALLEL_1)) + math.sin(r(PARALLEL_2))) / 2
    c = math.cos(r(PARALLEL_1)) ** 2 + 2 * n * math.sin(r(PARALLEL_1))
    rho0 = math.sqrt(c - 2 * n * math.sin(r(ORIGIN_LATITUDE))) / n
    rho = math.sqrt(c - 2 * n * math.sin(r(latitude))) / n
    theta = n * r(longitude - CENTRAL_MERIDIAN)
    x = rho * math.sin(theta)
    y = rho0 - rho * math.cos(theta)
    return (x - CENTRE_X) * PIXELS_PER_RADIUS, (y - CENTRE_Y) * PIXELS_PER_RADIUS


def to_pixel(point):
    """Picture pixel (column, row from the top) as floats."""
    x, y = project(point[0], point[1])
    return x + WIDTH / 2, HEIGHT / 2 - y


def fill_polygon(mask, outline, value):
    """Even-odd fill at pixel centres."""
    points = [to_pixel(p) for p in outline]
    for row in range(HEIGHT):
        yc = row + 0.5
        crossings = []
        for i, (x1, y1) in enumerate(points):
            x2, y2 = points[(i + 1) % len(points)]
            if (y1 <= yc < y2) or (y2 <= yc < y1):
                crossings.append(x1 + (yc - y1) / (y2 - y1) * (x2 - x1))
        crossings.sort()
        for a, b in zip(crossings[::2], crossings[1::2]):
            for col in range(max(0, math.ceil(a - 0.5)), min(WIDTH, math.floor(b - 0.5) + 1)):
                mask[row][col] = value


def line_pixels(polyline):
    """8-connected pixels along the polyline."""
    pixels = []
    points = [to_pixel(p) for p in polyline]
    for (x1, y1), (x2, y2) in zip(points, points[1:]):
        c1, r1, c2, r2 = int(math.floor(x1)), int(math.floor(y1)), int(math.floor(x2)), int(math.floor(y2))
        steps = max(abs(c2 - c1), abs(r2 - r1), 1)
        for s in range(steps + 1):
            pixels.append((round(c1 + (c2 - c1) * s / steps), round(r1 + (r2 - r1) * s / steps)))
    return [(c, r) for c, r in pixels if 0 <= c < WIDTH and 0 <= r < HEIGHT]


def neighbours(col, row):
    for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        c, r = col + dc, row + dr
        if 0 <= c < WIDTH and 0 <= r < HEIGHT:
            yield c, r


def paint(outline):
    land = [[False] * WIDTH for _ in range(HEIGHT)]
    for polygon in outline["land"]:
        fill_polygon(land, polygon, True)
    lake = [[False] * WIDTH for _ in range(HEIGHT)]
    for polygon in outline["lakes"]:
        fill_polygon(lake, polygon, True)
    # The borders fence the country off; a four-way fill from its seed cannot cross an eight-way line.
    fence = set()
    for border in outline["borders"]:
        fence.update(line_pixels(border))
    us = [[False] * WIDTH for _ in range(HEIGHT)]
    seed = tuple(int(v) for v in to_pixel(outline["usSeed"]))
    stack = [seed]
    while stack:
        col, row = stack.pop()
        if us[row][col] or not land[row][col] or lake[row][col] or (col, row) in fence:
            continue
        us[row][col] = True
        stack.extend(neighbours(col, row))
    for col, row in fence:
        # Border pixels belong to the country when they touch it.
        if land[row][col] and not lake[row][col] and any(us[r][c] for c, r in neighbours(col, row)):
            us[row][col] = True

    picture = [[SEA] * WIDTH for _ in range(HEIGHT)]
    for row in range(HEIGHT):
        for col in range(WIDTH):
            if land[row][col] and not lake[row][col]:
                picture[row][col] = US if us[row][col] else FOREIGN
            elif land[row][col]:
                picture[row][col] = LAKE
    water = lambda c, r: picture[r][c] in (SEA, LAKE)
    for row in range(HEIGHT):
        for col in range(WIDTH):
            kind = picture[row][col]
            if kind in (US, FOREIGN) and any(water(c, r) for c, r in neighbours(col, row)):
                picture[row][col] = US_COAST if kind == US else FOREIGN_COAST
    for row in range(HEIGHT):
        for col in range(WIDTH):
            if picture[row][col] == SEA and any(
                picture[r][c] in (US_COAST, FOREIGN_COAST)
                for r in range(max(0, row - 2), min(HEIGHT, row + 3))
                for c in range(max(0, col - 2), min(WIDTH, col + 3))
            ):
                picture[row][col] = SHORE
    for state in outline["states"]:
        for col, row in line_pixels(state):
            if picture[row][col] == US:
                picture[row][col] = STATE
    for border in outline["borders"]:
        for col, row in line_pixels(border):
            if picture[row][col] in (US, FOREIGN, STATE):
                picture[row][col] = BORDER
    return picture


def render(picture):
    lines = [
        "# The world map: the United States with their coast, lakes, borders and faint state lines. Made by",
        "# tools/mapart.py from us_outline.json; edit the outline and run the tool rather than this file.",
    ]
    lines += ["key %s %s" % (char, colour) for char, colour in LEGEND]
    lines += ["", "sprite land pivot=0.5,0.5"]
    lines += ["".join(LEGEND[kind][0] for kind in row) for row in picture]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    text = render(paint(json.loads(OUTLINE.read_text())))
    if args.check:
        if not OUTPUT.exists() or OUTPUT.read_text() != text:
            print("us.pmap is out of date; run tools/mapart.py", file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
