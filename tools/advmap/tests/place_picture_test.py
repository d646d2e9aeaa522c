#!/usr/bin/env python3
"""A rendered place laid on the land leaves no box: the shadow catcher's
faint darkening (the sky light a building hides, and speckle) reaches the
render's edge, and the place picture fades it out there, while the
building and its sun shadow stay as rendered."""

import os
import sys
import tempfile

import numpy as np
from PIL import Image

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..'))

import make_map  # noqa: E402


def render():
    """A place as Blender renders it: a building, its shadow to the lower
    right, and the catcher's darkening over the whole frame."""
    h, w = 90, 120
    rng = np.random.default_rng(5)
    arr = np.zeros((h, w, 4), np.uint8)
    ys, xs = np.mgrid[0:h, 0:w]
    glow = 60.0 * np.exp(-((xs - 45.0) ** 2 + (ys - 40.0) ** 2) / (2 * 40.0 ** 2))
    arr[..., 3] = np.clip(glow + rng.integers(0, 12, (h, w)), 0, 255).astype(np.uint8)
    arr[45:75, 55:110, 3] = 150                    # the sun shadow, out to the right edge
    arr[20:50, 25:65] = (180, 120, 80, 255)         # the building
    arr[24:30, 30:36] = (2, 2, 2, 255)              # a dark window, still the building's
    return arr


def main():
    raw = render()
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, 'place_Test.png')
        Image.fromarray(raw, 'RGBA').save(path)
        pic = np.asarray(make_map.place_picture(path))
    a = pic[..., 3].astype(int)
    edge = np.concatenate([a[0, :], a[-1, :], a[:, 0], a[:, -1]])
    assert edge.max() == 0, 'the ground darkens up to the picture edge (%d): a box shows on the land' % edge.max()
    ring = np.concatenate([a[2, :], a[-3, :], a[:, 2], a[:, -3]])
    assert ring.max() <= 40, 'the darkening ends in a step near the edge (%d)' % ring.max()
    assert (pic[20:50, 25:65] == raw[20:50, 25:65]).all(), 'the building changed'
    assert a[60, 80] >= 130, 'the sun shadow faded (%d)' % a[60, 80]
    print('place picture: no box, the building and its shadow kept')


if __name__ == '__main__':
    main()
