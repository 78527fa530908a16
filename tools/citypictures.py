#!/usr/bin/env python3
"""Writes the city screen's pictures as a text pixel map (assets/sprites/city.pmap).

Each city type has a street scene by day and by night: a background (sky, a hazy far skyline and the near
buildings of the type) and a foreground (the street the trucks stand on, with its lamps). The scenes are drawn
from a fixed seed, so running the tool again gives the same file. Small widgets of the screen (the sign board,
the fuel gauge, the arrows) are drawn here too.
"""

import os
import random
import sys

W = 320
BACK_H = 144
FRONT_H = 60

KEYS = {
    '.': 'clear', 'k': 'ink', 'D': 'asphalt_dark', 'A': 'asphalt', 'a': 'asphalt_light', 'c': 'concrete',
    'C': 'cream', 'n': 'snow', 'S': 'sand_dark', 's': 'sand', 'z': 'sand_light', 'B': 'sky_dark', 'b': 'sky',
    'l': 'sky_light', 'P': 'pine_dark', 'p': 'pine', 'q': 'pine_light', 'R': 'brick_dark', 'r': 'brick',
    'e': 'brick_light', 'O': 'sunflower_dark', 'y': 'sunflower', 'Y': 'sunflower_light', 'T': 'teal_dark',
    't': 'teal', 'u': 'teal_light', 'U': 'rust_dark', 'x': 'rust', 'X': 'rust_light', 'g': 'gold',
    'G': 'gold_light', 'w': 'wood', 'm': 'plum',
}


class Canvas:
    def __init__(self, w, h, fill='.'):
        self.w, self.h = w, h
        self.rows = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        # y counts from the top
        if 0 <= x < self.w and 0 <= y < self.h:
            self.rows[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.rows[y][x] = c

    def text(self):
        return '\n'.join(''.join(r) for r in self.rows)


def sky(cv, night, rng):
    if night:
        bands = [(0, 'k'), (40, 'D'), (86, 'm'), (118, 'B')]
    else:
        bands = [(0, 'B'), (30, 'b'), (80, 'l'), (126, 'C')]
    for y in range(cv.h):
        colour = bands[0][1]
        below = None
        for i, (start, c) in enumerate(bands):
            if y >= start:
                colour = c
                below = bands[i + 1] if i + 1 < len(bands) else None
        for x in range(cv.w):
            cv.put(x, y, colour)
            # a checker seam of two rows between bands
            if below is not None and below[0] - y <= 2 and (x + y) % 2 == 0:
                cv.put(x, y, below[1])
    if night:
        for _ in range(70):
            x, y = rng.randrange(W), rng.randrange(0, 80)
            cv.put(x, y, 'n' if rng.random() < 0.3 else 'C')
        # the moon, a crescent
        mx, my = 196, 36
        for y in range(-7, 8):
            for x in range(-7, 8):
                # the shadowed part keeps the sky behind it
                if x * x + y * y <= 49 and (x - 3) ** 2 + (y - 2) ** 2 > 36:
                    cv.put(mx + x, my + y, 'C')
    else:
        mx, my = 196, 38
        for y in range(-8, 9):
            for x in range(-8, 9):
                d = x * x + y * y
                if d <= 64:
                    cv.put(mx + x, my + y, 'Y' if d <= 36 else 'G')
        for cx, cy, size in ((150, 56, 14), (268, 64, 18), (40, 76, 10)):
            cloud(cv, cx, cy, size)


def cloud(cv, cx, cy, size):
    for x in range(-size, size + 1):
        top = int(size / 2.6 * (1 - (x / size) ** 2) ** 0.5 * 2)
        for y in range(-top, 3):
            cv.put(cx + x, cy + y, 'n')
        cv.put(cx + x, cy + 3, 'l')


def far_skyline(cv, night, rng, tall):
    base = BACK_H - 22
    colour = 'k' if night else 'a'
    x = 0
    while x < W:
        w = rng.randrange(8, 20)
        h = rng.randrange(14, 34 if not tall else 70)
        cv.rect(x, base - h, x + w, BACK_H, colour)
        if night:
            for wy in range(base - h + 3, base, 4):
                for wx in range(x + 2, x + w - 1, 3):
                    if rng.random() < 0.12:
                        cv.put(wx, wy, 'O')
        x += w + rng.randrange(0, 4)


def windows(cv, x0, y0, x1, y1, night, rng, step_x=4, step_y=5, lit=0.45, frame=None):
    for wy in range(y0, y1 - 2, step_y):
        for wx in range(x0, x1 - 1, step_x):
            on = night and rng.random() < lit
            c = ('Y' if on else 'k') if night else 'l'
            cv.put(wx, wy, c)
            cv.put(wx + 1, wy, c)
            cv.put(wx, wy + 1, c if night else 'b')
            cv.put(wx + 1, wy + 1, c if night else 'b')
            if frame:
                cv.put(wx, wy + 2, frame)
                cv.put(wx + 1, wy + 2, frame)


def shade(c, night):
    # night keeps the hue but darkens the wall
    darker = {'r': 'R', 'e': 'r', 's': 'S', 'z': 's', 'c': 'a', 'a': 'A', 'w': 'U', 't': 'T', 'u': 't',
              'l': 'b', 'b': 'B', 'x': 'U', 'X': 'x', 'C': 'c', 'q': 'p', 'p': 'P', 'A': 'D'}
    return darker.get(c, c) if night else c


def building(cv, x, w, h, wall, night, rng, roof=None, win=True, step_x=4, lit=0.45):
    top = BACK_H - h
    cv.rect(x, top, x + w, BACK_H, shade(wall, night))
    cv.rect(x, top, x + 1, BACK_H, 'k')
    cv.rect(x + w - 1, top, x + w, BACK_H, 'k')
    cv.rect(x, top, x + w, top + 1, 'k')
    if roof == 'flat':
        cv.rect(x - 1, top - 1, x + w + 1, top + 1, 'k')
    elif roof == 'pitched':
        for i in range(w // 2 + 1):
            for xx in range(x + i, x + w - i):
                cv.put(xx, top - i, shade('r', night) if xx not in (x + i, x + w - i - 1) else 'k')
    if win:
        windows(cv, x + 3, top + 4, x + w - 2, BACK_H - 8, night, rng, step_x=step_x, lit=lit)


def tree(cv, x, base, night):
    leaf = 'P' if night else 'p'
    light = 'p' if night else 'q'
    cv.rect(x, base - 6, x + 2, base, 'w')
    for dy in range(0, 12):
        half = [1, 2, 3, 4, 4, 5, 5, 5, 4, 4, 3, 2][dy]
        for dx in range(-half, half + 2):
            cv.put(x + dx, base - 17 + dy, light if dx < 0 and dy < 6 else leaf)


def normal_town(cv, night, rng):
    x = -4
    walls = ['r', 's', 'z', 'c', 'w', 'e']
    while x < W:
        w = rng.randrange(22, 40)
        h = rng.randrange(22, 48)
        building(cv, x, w, h, rng.choice(walls), night, rng, roof=rng.choice(['flat', 'pitched']))
        if rng.random() < 0.5:
            tree(cv, x + w + 2, BACK_H, night)
            x += 6
        x += w + rng.randrange(1, 4)
    # the water tower
    tx, top = 236, BACK_H - 78
    body = shade('c', night)
    for leg in (tx + 2, tx + 14):
        cv.rect(leg, top + 16, leg + 1, BACK_H - 40, 'k')
    cv.rect(tx, top, tx + 18, top + 16, body)
    cv.rect(tx, top, tx + 18, top + 1, 'k')
    cv.rect(tx, top + 15, tx + 18, top + 16, 'k')
    cv.rect(tx + 2, top + 6, tx + 16, top + 8, shade('b', night))


def star_city(cv, night, rng):
    x = -2
    glass = ['t', 'u', 'l', 'b', 'c']
    while x < W:
        w = rng.randrange(20, 34)
        h = rng.randrange(48, 104)
        building(cv, x, w, h, rng.choice(glass), night, rng, roof='flat', step_x=3, lit=0.6)
        x += w + rng.randrange(0, 3)
    # the city's tower with its spire and light
    tx = 150
    top = BACK_H - 126
    cv.rect(tx, top, tx + 14, BACK_H, shade('a', night))
    cv.rect(tx, top, tx + 1, BACK_H, 'k')
    cv.rect(tx + 13, top, tx + 14, BACK_H, 'k')
    cv.rect(tx - 3, top, tx + 17, top + 4, 'k')
    cv.rect(tx + 6, top - 16, tx + 8, top, 'k')
    cv.put(tx + 6, top - 17, 'e')
    cv.put(tx + 7, top - 17, 'e')
    windows(cv, tx + 3, top + 6, tx + 12, BACK_H - 6, night, rng, step_x=4, lit=0.7)
    # a billboard on a roof
    bx, by = 40, BACK_H - 92
    cv.rect(bx, by, bx + 40, by + 14, 'k')
    cv.rect(bx + 1, by + 1, bx + 39, by + 13, 'y')
    cv.rect(bx + 4, by + 4, bx + 36, by + 6, 'r')
    cv.rect(bx + 4, by + 8, bx + 26, by + 10, 'R')
    cv.rect(bx + 6, by + 14, bx + 8, by + 20, 'k')
    cv.rect(bx + 32, by + 14, bx + 34, by + 20, 'k')


def problem_city(cv, night, rng):
    x = -3
    walls = ['x', 'U', 'A', 'a', 'X']
    while x < W:
        w = rng.randrange(30, 52)
        h = rng.randrange(18, 36)
        building(cv, x, w, h, rng.choice(walls), night, rng, roof='flat', step_x=6, lit=0.25)
        # a saw-tooth factory roof on some
        if rng.random() < 0.5:
            top = BACK_H - h
            for i in range(0, w - 6, 8):
                for d in range(6):
                    cv.rect(x + i + d, top - d, x + i + d + 1, top, 'k' if d in (0, 5) else shade('a', night))
        x += w + rng.randrange(0, 3)
    # chimneys with smoke
    for cx in (58, 176, 268):
        h = rng.randrange(60, 86)
        cv.rect(cx, BACK_H - h, cx + 7, BACK_H, shade('x', night))
        cv.rect(cx, BACK_H - h, cx + 1, BACK_H, 'k')
        cv.rect(cx + 6, BACK_H - h, cx + 7, BACK_H, 'k')
        for band in range(BACK_H - h + 6, BACK_H - 30, 10):
            cv.rect(cx, band, cx + 7, band + 2, 'n' if not night else 'c')
        puff = 'c' if not night else 'A'
        for i in range(6):
            px = cx + 3 + i * 4
            py = BACK_H - h - 4 - i * 5
            r = 3 + i // 2
            for yy in range(-r, r + 1):
                for xx in range(-r, r + 1):
                    if xx * xx + yy * yy <= r * r:
                        cv.put(px + xx, py + yy, puff)


def background(kind, night):
    rng = random.Random(hash_seed(kind + str(night)))
    cv = Canvas(W, BACK_H)
    sky(cv, night, rng)
    far_skyline(cv, night, rng, kind == 'star')
    {'normal': normal_town, 'star': star_city, 'problematic': problem_city}[kind](cv, night, rng)
    return cv


def foreground(kind, night):
    rng = random.Random(hash_seed('front' + kind + str(night)))
    cv = Canvas(W, FRONT_H)
    road_top = FRONT_H - 34       # the far edge of the road; the trucks stand a little nearer
    walk_top = road_top - 8
    walk = 'a' if night else 'c'
    walk_line = 'A' if night else 'a'
    cv.rect(0, walk_top, W, road_top, walk)
    for x in range(0, W, 12):
        cv.rect(x, walk_top, x + 1, road_top, walk_line)
    cv.rect(0, walk_top, W, walk_top + 1, 'k')
    cv.rect(0, road_top, W, road_top + 2, 'a' if not night else 'A')
    cv.rect(0, road_top + 2, W, FRONT_H, 'A' if not night else 'D')
    # the lane marks
    lane = road_top + 15
    for x in range(4, W, 24):
        cv.rect(x, lane, x + 12, lane + 2, 'y' if not night else 'O')
    # the near kerb
    cv.rect(0, FRONT_H - 3, W, FRONT_H, 'a' if not night else 'A')
    cv.rect(0, FRONT_H - 3, W, FRONT_H - 2, 'k')
    # street lamps along the walk
    for lx in range(20, W, 70):
        pole = 'k'
        cv.rect(lx, walk_top - 16, lx + 1, walk_top + 2, pole)
        cv.rect(lx, walk_top - 16, lx + 6, walk_top - 15, pole)
        cv.rect(lx + 4, walk_top - 15, lx + 8, walk_top - 13, 'Y' if night else 'a')
        cv.rect(lx + 4, walk_top - 13, lx + 8, walk_top - 12, 'k')
        if night:
            # the light's pool on the walk
            for x in range(lx - 4, lx + 14):
                for y in range(walk_top + 1, road_top):
                    if (x + y) % 2 == 0:
                        cv.put(x, y, 'c')
            for y in range(walk_top - 12, walk_top - 9):
                for x in range(lx + 3, lx + 9):
                    if (x + y) % 2 == 1:
                        cv.put(x, y, 'G')
    # a little of the type on the walk: a hydrant, a bin, cones
    extras = {'normal': ('r', 'R'), 'star': ('t', 'T'), 'problematic': ('X', 'x')}[kind]
    for ex in (54, 196, 282):
        cv.rect(ex, walk_top - 5, ex + 4, walk_top + 1, extras[1] if night else extras[0])
        cv.rect(ex, walk_top - 5, ex + 4, walk_top - 4, 'k')
    if kind == 'problematic':
        for px in (110, 250):
            cv.rect(px, road_top - 4, px + 3, road_top, 'X')
            cv.rect(px + 1, road_top - 6, px + 2, road_top - 4, 'X')
            cv.rect(px, road_top - 2, px + 3, road_top - 1, 'n')
        for _ in range(30):
            x, y = rng.randrange(W), rng.randrange(road_top + 3, FRONT_H - 4)
            cv.put(x, y, 'D' if not night else 'k')
    return cv


def hash_seed(text):
    value = 2166136261
    for ch in text:
        value = ((value ^ ord(ch)) * 16777619) & 0xFFFFFFFF
    return value


SMALL = {
    'sign border=3,3,3,3': [
        '.kkkkkkkkkk.',
        'knnnnnnnnnnk',
        'knppppppppnk',
        'knppppppppnk',
        'knppppppppnk',
        'knppppppppnk',
        'knppppppppnk',
        'knppppppppnk',
        'knppppppppnk',
        'knppppppppnk',
        'knppppppppnk',
        'knppppppppnk',
        'knPPPPPPPPnk',
        'knnnnnnnnnnk',
        '.kkkkkkkkkk.',
    ],
    'fuel_frame border=2,2,2,2': [
        '.kkkkkkkkkk.',
        'kDDDDDDDDDDk',
        'kDkkkkkkkkDk',
        'kDkkkkkkkkDk',
        'kDkkkkkkkkDk',
        'kDkkkkkkkkDk',
        'kDkkkkkkkkDk',
        'kDkkkkkkkkDk',
        'kDDDDDDDDDDk',
        '.kkkkkkkkkk.',
    ],
    # as wide as the bar's inside, so the fill grows one pixel at a time
    'fuel_fill': [c * 84 for c in 'nqqppP'],
    'fuel_can': [
        '..kkk...',
        '.kk.kkk.',
        'kreeeerk',
        'kreRReRk',
        'krReRRrk',
        'kreRReRk',
        'krrrrrrk',
        '.kkkkkk.',
    ],
    'layover': [
        '.kkkkkk.',
        'kwssssck',
        'kswkkwsk',
        'kskccksk',
        'kskccksk',
        'kswkkwsk',
        'kcsssswk',
        '.kkkkkk.',
    ],
    'layover_full': [
        '.kkkkkk.',
        'kgGGGGgk',
        'kGgkkgGk',
        'kGkyykGk',
        'kGkyykGk',
        'kGgkkgGk',
        'kgGGGGgk',
        '.kkkkkk.',
    ],
    'arrow': [
        'kk............',
        'kYkk..........',
        'kYYYkk........',
        'kYYYYYkk......',
        'kYYYYYYYkk....',
        'kYYyyyyyYYkk..',
        'kYyyyyyyyyyYkk',
        'kyyyyyyyyyyyyk',
        'kyyyyyyyyyyyyk',
        'kyyyyyyyyyyOkk',
        'kyyyyyyyyOkk..',
        'kyyyyyyOkk....',
        'kyyyyOkk......',
        'kyyOkk........',
        'kOkk..........',
        'kk............',
    ],
    'next': [
        'kk....',
        'kqkk..',
        'kqqqkk',
        'kqqqqk',
        'kqqqkk',
        'kqkk..',
        'kk....',
    ],
}


def arrow_pressed(rows):
    # one pixel lower, as the buttons sink
    return ['.' * len(rows[0])] + rows[:-1]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'assets',
                                                              'sprites', 'city.pmap')
    lines = ['# The city screen: a street scene per city type by day and by night (made by tools/citypictures.py,',
             '# do not edit by hand), the sign board, the fuel gauge, the layover badge and the truck arrows.']
    for key, name in KEYS.items():
        lines.append('key %s %s' % (key, name))
    for kind in ('normal', 'star', 'problematic'):
        for night in (False, True):
            when = 'night' if night else 'day'
            lines += ['', 'sprite %s_back_%s pivot=0.5,1' % (kind, when), background(kind, night).text()]
            lines += ['', 'sprite %s_front_%s pivot=0.5,0' % (kind, when), foreground(kind, night).text()]
    small = dict(SMALL)
    small['arrow_pressed'] = arrow_pressed(SMALL['arrow'])
    for header, rows in small.items():
        lines += ['', 'sprite ' + header] + rows
    with open(out, 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
