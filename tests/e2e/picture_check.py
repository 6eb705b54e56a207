#!/usr/bin/env python3
"""Reads a screenshot of a quadrant clip (tests/win/mf/make_quadrants.sh) and says whether the picture in the
rectangle given shows whole, upright and unsqueezed: each quadrant's colour at its place, the white border at the
picture's edge where the scale lets one pixel show, nothing outside the colours of the picture inside it, and the
background just outside it.

  picture_check.py <raw RGB file> <screen width> <screen height> <left> <top> <width> <height> <scale> [<background>]

Colour edges blur under H.264's halved chroma resolution and the stretch: a margin of a few pixels around each
edge is left out of the strict checks, wide enough for that and narrow enough that a strip of padding, a picture
turned over or squeezed by one part in a hundred still fails. Prints what it found; exits 1 on a fault."""
import sys

RED, LIME, BLUE, YELLOW, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (255, 255, 255)
NAMES = {RED: 'red', LIME: 'lime', BLUE: 'blue', YELLOW: 'yellow', WHITE: 'white'}


def near(px, colour, tolerance=80):
    return all(abs(a - b) <= tolerance for a, b in zip(px, colour))


def main():
    path, sw, sh, left, top, w, h = sys.argv[1], *map(int, sys.argv[2:8])
    scale = float(sys.argv[8])
    background = tuple(int(sys.argv[9][i:i + 2], 16) for i in (0, 2, 4)) if len(sys.argv) > 9 else (0, 0, 0)
    data = open(path, 'rb').read()
    if len(data) != sw * sh * 3:
        print(f'screenshot of {len(data)} bytes, not {sw}x{sh} RGB')
        return 1

    def px(x, y):
        i = (y * sw + x) * 3
        return tuple(data[i:i + 3])

    # The edge blur, in screen pixels: two picture pixels of chroma and one of the stretch's rounding, at least 3.
    m = max(3, int(round(3 * scale + 1)))
    faults = []
    cx, cy = left + w // 2, top + h // 2

    def expected(x, y):
        if x < cx:
            return RED if y < cy else BLUE
        return LIME if y < cy else YELLOW

    # Every pixel inside, away from the edges and the quadrants' meeting lines, is its quadrant's colour.
    wrong = {}
    x0, x1, y0, y1 = max(left, 0), min(left + w, sw), max(top, 0), min(top + h, sh)
    for y in range(y0, y1):
        if abs(y - cy) < m or y < top + m or y >= top + h - m:
            continue
        for x in range(x0, x1):
            if abs(x - cx) < m or x < left + m or x >= left + w - m:
                continue
            want = expected(x, y)
            got = px(x, y)
            if not near(got, want):
                key = (NAMES[want], 'left' if x < cx else 'right', 'top' if y < cy else 'bottom')
                wrong.setdefault(key, []).append((x, y, got))
    for key, spots in wrong.items():
        x, y, got = spots[0]
        faults.append(f'{len(spots)} pixels of the {key[2]} {key[1]} quadrant are not {key[0]}; '
                      f'first at ({x},{y}): {got}')

    # The white border at each edge that lies on the screen, where one picture pixel is at least one screen pixel.
    if scale >= 1:
        edges = {'left': [(left, y) for y in range(top + m, top + h - m)],
                 'right': [(left + w - 1, y) for y in range(top + m, top + h - m)],
                 'top': [(x, top) for x in range(left + m, left + w - m)],
                 'bottom': [(x, top + h - 1) for x in range(left + m, left + w - m)]}
        for name, spots in edges.items():
            spots = [(x, y) for x, y in spots if 0 <= x < sw and 0 <= y < sh]
            if not spots:
                continue
            # Bright: white's light, whatever of its neighbour's colour the halved chroma mixed in.
            dark = [(x, y, px(x, y)) for x, y in spots if min(px(x, y)) < 150]
            if len(dark) > len(spots) // 50:
                x, y, got = dark[0]
                faults.append(f'the {name} edge is not the white border at {len(dark)} of {len(spots)} pixels; '
                              f'first at ({x},{y}): {got}')

    # Just outside, the background: the picture is no larger than its rectangle.
    outside = {'left': [(left - 2, y) for y in range(top + m, top + h - m, 7)],
               'right': [(left + w + 1, y) for y in range(top + m, top + h - m, 7)],
               'top': [(x, top - 2) for x in range(left + m, left + w - m, 7)],
               'bottom': [(x, top + h + 1) for x in range(left + m, left + w - m, 7)]}
    for name, spots in outside.items():
        spots = [(x, y) for x, y in spots if 0 <= x < sw and 0 <= y < sh]
        bad = [(x, y, px(x, y)) for x, y in spots if not near(px(x, y), background, 40)]
        if bad:
            x, y, got = bad[0]
            faults.append(f'{len(bad)} pixels {name} of the picture are not the background; first at ({x},{y}): {got}')

    print(f'picture {w}x{h} at ({left},{top}), margin {m}: ' + ('; '.join(faults) if faults else 'as made'))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
