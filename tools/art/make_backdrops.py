#!/usr/bin/env python3
"""Makes the backdrops drawn in code: the 2D view's table tops (the flat
board lies on them), the 3D view's backgrounds (behind the lit board), and
writes the catalogue of sets and backdrops (res/Sets.ini). The perspective
rooms and the main menu's picture are rendered by render_backdrops.py.

    python3 tools/art/make_backdrops.py [--out res]

Needs numpy and Pillow. The output is the same on every run.
"""

import argparse
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import catalogue, textures  # noqa: E402
from artlib.backdrops import write_alias, write_backdrop  # noqa: E402
from artlib.canvas import soft_blur, value_noise  # noqa: E402

W, H = 1024, 768


def light_pool(strength=0.55, centre=(0.5, 0.46), spread=0.62):
    """1 in a soft pool of lamplight, falling off towards the corners."""
    y, x = np.mgrid[0:H, 0:W].astype(np.float64)
    d = np.hypot((x / W - centre[0]) * 1.2, (y / H - centre[1]))
    return np.clip(1 - strength * (d / spread) ** 1.6, 0.15, 1.0)


def finish(arr, pool):
    return np.clip(arr * pool[..., None], 0, 1)


def desk():
    """Walnut planks running across, with the seams between them."""
    out = np.zeros((H, W, 3))
    plank = 128
    for i, y0 in enumerate(range(0, H, plank)):
        h = min(plank, H - y0)
        tex = textures.wood(h, W, 500 + i, (120, 74, 42), (70, 40, 22), rings=3, wobble=1.2, fibre=0.25,
                            tile=False)
        out[y0:y0 + h] = np.transpose(tex, (1, 0, 2))
        out[y0:y0 + 2] *= 0.45
    return finish(out, light_pool())


def baize():
    """Green cloth: fine fibres, a little mottling."""
    fib = value_noise(W, H, 1.5, 601, 2)
    mott = value_noise(W, H, 60, 602, 3)
    base = np.array((34, 92, 58)) / 255.0
    arr = base[None, None] * (0.85 + 0.18 * fib[..., None] + 0.12 * mott[..., None])
    return finish(arr, light_pool(0.6))


def slate():
    arr = textures.marble(W, H, 603, (62, 66, 72), (78, 82, 88), 4.0, 6.0)
    grain = value_noise(W, H, 2, 604, 2)
    arr = arr * (0.92 + 0.12 * grain[..., None])
    return finish(arr, light_pool(0.5))


def study():
    """An out-of-focus room behind the board: warm lamps and shelves as soft
    discs and bands of light on a dark ground."""
    y, x = np.mgrid[0:H, 0:W].astype(np.float64)
    arr = np.zeros((H, W, 3))
    ground = np.array((34, 24, 20)) / 255.0
    arr[:] = ground * (0.7 + 0.6 * (1 - y / H))[..., None]
    rng = np.random.default_rng(701)
    # shelves: horizontal bands of book spines, blurred
    for k in range(4):
        yy = 140 + k * 120
        band = np.zeros((H, W))
        band[yy:yy + 70] = 1.0
        colours = rng.random((W // 18 + 1, 3)) * 0.35 + 0.1
        spines = np.repeat(colours, 18, axis=0)[:W]
        layer = band[..., None] * spines[None, :, :]
        arr += soft_blur(layer * rng.uniform(0.6, 1.0), 22) * 0.5
    for _ in range(14):
        cx, cy, r = rng.uniform(0, W), rng.uniform(0, H * 0.7), rng.uniform(20, 70)
        disc = np.clip(1 - np.hypot(x - cx, y - cy) / r, 0, 1) ** 0.6
        col = np.array((1.0, 0.72, 0.38)) * rng.uniform(0.25, 0.7)
        arr += disc[..., None] * col
    arr = soft_blur(arr, 4)
    vignette = np.clip(1.15 - 0.8 * np.hypot(x / W - 0.5, y / H - 0.45), 0.3, 1)
    return np.clip(arr * vignette[..., None], 0, 1)


def dusk():
    """A sky at dusk over far hills: deep blue above, a warm band low down."""
    y, x = np.mgrid[0:H, 0:W].astype(np.float64)
    t = y / H
    top, mid, low = np.array((18, 26, 60)) / 255, np.array((90, 70, 110)) / 255, np.array((236, 150, 90)) / 255
    arr = np.where(t[..., None] < 0.55, top + (mid - top) * (t[..., None] / 0.55),
                   mid + (low - mid) * ((t[..., None] - 0.55) / 0.45))
    clouds = value_noise(W, H, 140, 801, 5)
    band = np.exp(-((t - 0.5) / 0.18) ** 2)
    arr = arr + (clouds[..., None] - 0.5) * 0.25 * band[..., None] * np.array((1.0, 0.8, 0.7))
    hills = 0.78 + 0.06 * np.sin(x / W * 7.0) + 0.04 * (value_noise(W, 1, 80, 802, 3)[0][None, :] - 0.5)
    arr = np.where((t > hills)[..., None], np.array((22, 20, 34)) / 255, arr)
    rng = np.random.default_rng(803)
    for _ in range(140):
        sx, sy = int(rng.uniform(0, W)), int(rng.uniform(0, H * 0.4))
        arr[sy, sx] = np.clip(arr[sy, sx] + rng.uniform(0.3, 0.8), 0, 1)
    return np.clip(arr, 0, 1)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'res'))
    args = ap.parse_args()
    res = os.path.abspath(args.out)
    folder = os.path.join(res, 'Tactical', 'Backgrounds')
    flat = {'2dbkrd01': (desk, 'A walnut desk for the 2D board.'),
            '2dbkrd02': (baize, 'Green cloth for the 2D board.'),
            '2dbkrd03': (slate, 'A slate table for the 2D board.')}
    for name, (make, text) in flat.items():
        pic = textures.to_image(make())
        write_backdrop(folder, name, pic, text)
        write_alias(folder, name + '_noboard', name, text + ' (The form asked for without a board.)')
    write_backdrop(folder, 'Study3d', textures.to_image(study()), 'Behind the 3D board: a room out of focus.')
    write_backdrop(folder, 'Dusk3d', textures.to_image(dusk()), 'Behind the 3D board: a sky at dusk.')
    catalogue.write(res)


if __name__ == '__main__':
    main()
