#!/usr/bin/env python3
"""Kivvy's backdrop painter: writes the en-route screen's road backdrops, one pixel map per season under
assets/sprites/backdrops/, from the compact descriptions below. Each season has, by day and by night, three
scrolling layers (background: sky and far land; visuals: what stands beside the road; foreground: the road and
its verges) and the refuelling picture (a roadside stop over the same land).

    tools/backdrops.py            write the pixel maps
    tools/backdrops.py --check    exit 1 when the committed pixel maps differ from what the descriptions make
"""

import argparse
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "assets" / "sprites" / "backdrops"

BG_W, BG_H = 160, 180  # sky and far land, repeated side by side
VIS_W, VIS_H = 240, 96  # roadside things, standing on the far verge
FG_W, FG_H = 64, 64  # the road
HORIZON = 70  # rows of land under the sky, counted from the bottom
VERGE = 50  # the far verge's top row, counted from the bottom

# One character per palette colour used here.
KEYS = {
    ".": "clear", "k": "ink", "a": "asphalt_dark", "s": "asphalt", "g": "asphalt_light", "c": "concrete",
    "e": "cream", "W": "snow", "d": "sand_dark", "h": "sand", "H": "sand_light", "X": "sky_dark", "x": "sky",
    "b": "sky_light", "P": "pine_dark", "p": "pine", "l": "pine_light", "R": "brick_dark", "r": "brick",
    "q": "brick_light", "U": "sunflower_dark", "u": "sunflower", "y": "sunflower_light", "T": "teal_dark",
    "t": "teal", "v": "teal_light", "M": "rust_dark", "m": "rust", "n": "rust_light", "o": "wood", "z": "plum",
    "G": "gold",
}

# Night: every colour by its darker neighbour; the sky is drawn apart.
NIGHT = {
    "e": "c", "W": "g", "c": "g", "g": "s", "s": "a", "a": "k", "H": "d", "h": "d", "d": "M", "b": "X", "x": "X",
    "l": "p", "p": "P", "P": "P", "q": "r", "r": "R", "R": "k", "y": "u", "u": "U", "U": "M", "v": "t", "t": "T",
    "T": "X", "n": "m", "m": "M", "M": "k", "o": "M", "z": "k", "G": "U", "k": "k", "X": "z",
}

# Each season: far land (kind, colours), ground colours near and far, the road's verge, and roadside props.
SEASONS = {
    "coast": dict(far="sea", land="h", landDark="d", ground="H", groundDark="h", props=["palm", "palm", "hut"]),
    "desert": dict(far="mesa", land="n", landDark="m", ground="h", groundDark="d", props=["cactus", "cactus", "rock"]),
    "forest": dict(far="hills", land="p", landDark="P", ground="l", groundDark="p", props=["pine", "pine", "pine"]),
    "plains": dict(far="flat", land="U", landDark="d", ground="y", groundDark="u", props=["fence", "windmill", "fence"]),
    "snow": dict(far="peaks", land="W", landDark="c", ground="W", groundDark="c", props=["snowpine", "snowpine", "rock"]),
    "Rurals": dict(far="rolling", land="l", landDark="p", ground="l", groundDark="p", props=["barn", "fence", "hay"]),
}


def grid(w, h, fill="."):
    return [[fill] * w for _ in range(h)]


def put(g, x, y, ch):
    """y counted from the bottom."""
    h = len(g)
    w = len(g[0])
    if 0 <= y < h:
        g[h - 1 - y][x % w] = ch


def sky(g, night, rnd):
    h = len(g)
    w = len(g[0])
    for row in range(h):
        y = h - 1 - row
        for x in range(w):
            if night:
                if y > 140 or (y > 132 and (x + y) % 2):
                    ch = "k"
                elif y > 100 or (y > 92 and (x + y) % 2):
                    ch = "X"
                else:
                    ch = "z"
            else:
                ch = "x" if y > 135 else ("b" if y < 110 or (y < 122 and (x + y) % 2) else "x")
            g[row][x] = ch
    if night:
        for _ in range(18):
            put(g, rnd.randrange(w), rnd.randrange(100, h - 24), "e")
    else:
        for cx, cy in ((30, 140), (110, 150)):
            for dx in range(-9, 10):
                for dy in range(-3, 4):
                    if dx * dx / 81 + dy * dy / 9 <= 1 or (abs(dx + 3) < 4 and 0 < dy < 5):
                        put(g, cx + dx, cy + dy, "W")


def far_land(g, s, night):
    w = len(g[0])
    kind = s["far"]
    for x in range(w):
        t = x / w * 2 * math.pi
        if kind == "sea":
            top, ch = 8, "T"
        elif kind == "mesa":
            p = x % 80
            top = 6 if p < 8 or p > 60 else min(30, 6 + (p - 8) * 3, 6 + (60 - p) * 3)
            ch = s["landDark"] if p % 13 else "M"
        elif kind == "hills":
            # Black at night, so the trees in front stand out.
            top, ch = int(20 + 8 * math.sin(t * 2) + 4 * math.sin(t * 5)), "k" if night else s["landDark"]
        elif kind == "flat":
            top, ch = int(5 + 2 * math.sin(t * 3)), s["landDark"]
        elif kind == "peaks":
            p = x % 53
            top, ch = 6 + (p if p < 27 else 53 - p) * 3 // 2, "g"
        else:
            top, ch = int(14 + 6 * math.sin(t * 2 + 1)), s["landDark"]
        for y in range(top + 1):
            c = ch
            if kind == "peaks" and y > top - 7:
                c = "W"
            if kind == "sea" and y == top and x % 7 < 2:
                c = "v"
            put(g, x, VERGE + y, c)
    # The land between the far verge and the horizon.
    for x in range(w):
        for y in range(VERGE):
            put(g, x, y, s["groundDark"] if kind != "sea" else "e")
    if kind == "sea":
        for x in range(w):
            put(g, x, VERGE - 1, "v" if x % 5 else "e")


def prop(g, kind, x0, s):
    """A roadside thing standing on row 0 of the visuals layer."""
    if kind in ("pine", "snowpine"):
        for y in range(4):
            put(g, x0 + 5, y, "o")
            put(g, x0 + 6, y, "M")
        for layer in range(4):
            base = 4 + layer * 7
            for y in range(10):
                half = (10 - y) * (6 - layer) // 10 + 1
                for dx in range(-half, half + 1):
                    ch = "P" if dx < 0 else "p"
                    if kind == "snowpine" and (y > 6 or abs(dx) == half):
                        ch = "W"
                    put(g, x0 + 6 + dx, base + y, ch)
    elif kind == "palm":
        for y in range(30):
            xx = x0 + 6 + (y * y) // 180
            put(g, xx, y, "o")
            put(g, xx + 1, y, "M")
        top = (x0 + 6 + 5, 30)
        for dx, droop in ((1, 1), (-1, 1), (1, 3), (-1, 3), (1, 0), (-1, 0)):
            for i in range(11):
                y = top[1] - (i * i * droop) // 40
                put(g, top[0] + dx * i, y + 1, "l" if i % 3 else "p")
                put(g, top[0] + dx * i, y, "p")
                put(g, top[0] + dx * i, y - 1, "P")
    elif kind == "cactus":
        for y in range(22):
            for dx in range(3):
                put(g, x0 + 5 + dx, y, "p" if dx else "P")
        for side, height in ((-1, 9), (1, 13)):
            for i in range(3):
                put(g, x0 + 6 + side * (2 + i), height, "p")
            for y in range(height, height + 7):
                put(g, x0 + 6 + side * 4, y, "p")
    elif kind == "rock":
        for y in range(7):
            for dx in range(-7 + y, 8 - y):
                put(g, x0 + 8 + dx, y, "g" if dx < 0 else ("c" if s["far"] != "peaks" else "W"))
    elif kind == "hut":
        for y in range(12):
            for dx in range(16):
                put(g, x0 + dx, y, "r" if y < 11 else "k")
        for y in range(5):
            for dx in range(-2 + y, 18 - y):
                put(g, x0 + dx, 12 + y, "e")
        for y in range(7):
            put(g, x0 + 6, y, "k")
            put(g, x0 + 7, y, "k")
    elif kind == "fence":
        for dx in range(40):
            put(g, x0 + dx, 4, "o")
            put(g, x0 + dx, 8, "o")
            if dx % 8 == 0:
                for y in range(11):
                    put(g, x0 + dx, y, "M")
    elif kind == "windmill":
        for y in range(34):
            put(g, x0 + 8 - y // 10, y, "s")
            put(g, x0 + 9 + y // 10, y, "s")
            if y % 8 == 0:
                for dx in range(8 - y // 10, 10 + y // 10):
                    put(g, x0 + dx, y, "s")
        for i in range(-8, 9):
            for t in (0, 1):
                put(g, x0 + 9 + i, 36 + i + t, "a")
                put(g, x0 + 9 + i, 36 - i + t, "a")
        put(g, x0 + 9, 36, "k")
    elif kind == "barn":
        for y in range(18):
            for dx in range(22):
                put(g, x0 + dx, y, "r" if (dx + y) % 9 else "R")
        for y in range(7):
            for dx in range(-1 + y, 23 - y):
                put(g, x0 + dx, 18 + y, "R")
        for y in range(11):
            for dx in range(7, 15):
                put(g, x0 + dx, y, "e" if dx in (7, 14) or y == 10 or dx - 7 == y * 7 // 10 else "R")
    elif kind == "hay":
        for y in range(9):
            for dx in range(-5, 6):
                if dx * dx + (y - 4) * (y - 4) <= 26:
                    put(g, x0 + 8 + dx, y, "u" if (dx + y) % 3 else "U")


def visuals(s):
    g = grid(VIS_W, VIS_H)
    for i, kind in enumerate(s["props"]):
        prop(g, kind, 20 + i * 80, s)
    return g


def foreground(s):
    g = grid(FG_W, FG_H)
    for x in range(FG_W):
        for y in range(FG_H):
            if y < 24:
                ch = s["ground"] if (x * 3 + y * 5) % 17 else s["groundDark"]
            elif y < 26:
                ch = "a"
            elif y < 46:
                ch = "s" if (x + y * 3) % 23 else "g"
            elif y < 48:
                ch = "c"
            elif y < VERGE + 2:
                ch = s["groundDark"]
            else:
                ch = "."
            put(g, x, y, ch)
    for x in range(4, 36):
        for y in (35, 36):
            put(g, x, y, "u")
    return g


def refuel_stop(s, night, rnd):
    """The land of the background, a forecourt the truck stands on and a station with its canopy behind it."""
    g = grid(BG_W, BG_H)
    far_land(g, s, night)
    for x in range(BG_W):
        for y in range(VERGE):
            if y < 24:
                ch = s["ground"] if (x * 3 + y * 5) % 17 else s["groundDark"]
            elif y < 26 or y >= 46:
                ch = "a" if y < 26 else "c"
            else:
                ch = "s" if (x + 7) % 20 else "e"
            put(g, x, y, ch)
    x0 = BG_W - 35
    for y in range(28):
        for dx in range(70):
            if y >= 24:
                put(g, x0 + dx, VERGE + y, "r" if y < 27 else "k")
            elif dx in (6, 7, 62, 63):
                put(g, x0 + dx, VERGE + y, "c")
    for dx in range(20, 48):
        for y in range(18):
            put(g, x0 + dx, VERGE + y, "e" if y < 17 else "k")
        put(g, x0 + dx, VERGE + 10, "b" if 24 <= dx < 44 else "e")
    for dx in range(24, 44):
        for y in range(6, 14):
            put(g, x0 + dx, VERGE + y, "b" if y > 6 else "k")
    for dx in range(12, 58):
        put(g, x0 + dx, VERGE + 25, "y")
    return over_sky(g, night, rnd)


def background(s, night, rnd):
    g = grid(BG_W, BG_H)
    far_land(g, s, night)
    return over_sky(g, night, rnd)


def over_sky(land, night, rnd):
    """The land (darkened at night) over the sky, which has its own night colours."""
    g = grid(BG_W, BG_H)
    sky(g, night, rnd)
    if night:
        land = to_night(land)
    for row in range(BG_H):
        for x in range(BG_W):
            if land[row][x] != ".":
                g[row][x] = land[row][x]
    return g


def to_night(g):
    return [[NIGHT.get(ch, ch) for ch in row] for row in g]


def sprite(name, g):
    return [f"sprite {name} pivot=0.5,0"] + ["".join(row) for row in g] + [""]


def season_map(season):
    s = SEASONS[season]
    lines = [
        f"# The {season} road backdrop, made by tools/backdrops.py: background, visuals and foreground layers and the",
        "# refuelling stop, by day and by night.",
    ]
    lines += [f"key {ch} {name}" for ch, name in KEYS.items()]
    lines.append("")
    for night in (False, True):
        rnd = random.Random(season)
        prefix = "night" if night else "day"
        bg = background(s, night, rnd)
        vis = visuals(s)
        fg = foreground(s)
        stop = refuel_stop(s, night, random.Random(season))
        if night:
            vis, fg = to_night(vis), to_night(fg)
        lines += sprite(f"{prefix}_background", bg)
        lines += sprite(f"{prefix}_visuals", vis)
        lines += sprite(f"{prefix}_foreground", fg)
        lines += sprite(f"{prefix}_refuel", stop)
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    stale = []
    OUTPUT.mkdir(parents=True, exist_ok=True)
    for season in SEASONS:
        path = OUTPUT / f"{season}.pmap"
        text = season_map(season)
        if args.check:
            if not path.exists() or path.read_text() != text:
                stale.append(path.name)
        else:
            path.write_text(text)
    if stale:
        print("stale backdrops: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
