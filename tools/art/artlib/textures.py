"""Materials drawn in code: wood grain, ebony, ivory and lacquer for the
pieces; light and dark squares of wood and marble for the boards. Every
function returns an RGB float array (h, w, 3) in 0..1 and is the same for
the same arguments. Textures repeat seamlessly where noted, so they can be
wrapped round a turned piece."""

import numpy as np

from .canvas import value_noise


def tileable_noise(w, h, cells_x, cells_y, seed, octaves=4):
    """Noise that repeats across the picture's edges (cells_* lattice cells
    of the first octave across each side)."""
    rng = np.random.default_rng(seed)
    out = np.zeros((h, w))
    amp, total = 1.0, 0.0
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    for o in range(octaves):
        cx, cy = cells_x * 2 ** o, cells_y * 2 ** o
        g = rng.random((cy, cx))
        fx, fy = x / w * cx, y / h * cy
        ix, iy = fx.astype(int) % cx, fy.astype(int) % cy
        tx, ty = fx - np.floor(fx), fy - np.floor(fy)
        tx = tx * tx * (3 - 2 * tx)
        ty = ty * ty * (3 - 2 * ty)
        jx, jy = (ix + 1) % cx, (iy + 1) % cy
        a = g[iy, ix] * (1 - tx) + g[iy, jx] * tx
        b = g[jy, ix] * (1 - tx) + g[jy, jx] * tx
        out += amp * (a * (1 - ty) + b * ty)
        total += amp
        amp *= 0.5
    return out / total


def ramp(t, stops):
    """Maps t in 0..1 through (position, (r, g, b)) stops to colours."""
    pos = np.array([p for p, _ in stops])
    cols = np.array([c for _, c in stops], np.float64) / 255.0
    return np.stack([np.interp(t, pos, cols[:, k]) for k in range(3)], axis=-1)


def wood(w, h, seed, light, dark, rings=9.0, wobble=0.8, fibre=0.25, tile=True):
    """Grain running down the picture (v): long, gently bending growth lines
    darker at their late wood, fine fibres along the grain, and a slow
    change of tone across the board."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    if tile:
        bend = tileable_noise(w, h, 2, 1, seed, octaves=3)
        fib = tileable_noise(w, h, 64, 4, seed + 1, octaves=2)
        tone = tileable_noise(w, h, 2, 2, seed + 2, octaves=2)
    else:
        bend = value_noise(w, h, max(w, h) * 0.9, seed, 3)
        fib = value_noise(w, h, 3, seed + 1, 2)
        fib = 0.5 * fib + 0.5 * value_noise(w, h, 1.5, seed + 4, 1)
        tone = value_noise(w, h, max(w, h) * 0.7, seed + 2, 2)
    phase = x / w * rings + (bend - 0.5) * wobble * 2.0
    late = np.abs(np.sin(phase * np.pi)) ** 6      # thin dark lines of late wood
    early = 0.5 + 0.5 * np.sin(phase * 2 * np.pi)  # the soft swell between them
    t = 0.22 * early + 0.55 * late + (fib - 0.5) * fibre + (tone - 0.5) * 0.35
    return ramp(np.clip(t + 0.25, 0, 1), [(0.0, light), (0.5, tuple(np.array(light) * 0.6 + np.array(dark) * 0.4)),
                                         (1.0, dark)])


def lacquer(w, h, seed, colour, variation=0.05):
    """A smooth finish with a faint cloudiness."""
    n = tileable_noise(w, h, 4, 4, seed)
    base = np.array(colour, np.float64) / 255.0
    return np.clip(base[None, None, :] * (1 + (n[..., None] - 0.5) * variation * 2), 0, 1)


def marble(w, h, seed, base, vein, scale=1.0, sharpness=3.0):
    """A stone with a cloudy ground and thin veins that wander diagonally,
    forking where the turbulence folds them."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    turb = np.zeros((h, w))
    amp = 1.0
    for o in range(3):
        turb += amp * value_noise(w, h, 160 * scale / 2 ** o, seed + o, 1)
        amp *= 0.45
    u = (x * 0.8 + y * 0.6) / (140 * scale)
    t = np.sin((u + turb * 1.4) * np.pi)
    veins = np.clip(1 - np.abs(t) * (3 + sharpness * 1.5), 0, 1) ** 1.3
    t2 = np.sin((u * 2.3 + turb * 2.0 + 0.4) * np.pi)
    fine = np.clip(1 - np.abs(t2) * 10, 0, 1) * 0.35
    cloud = value_noise(w, h, 40 * scale, seed + 9, 4)
    b = np.array(base, np.float64) / 255.0
    v = np.array(vein, np.float64) / 255.0
    col = b[None, None] * (0.9 + 0.2 * cloud[..., None])
    k = np.clip(veins + fine, 0, 1)[..., None]
    return np.clip(col * (1 - k) + v[None, None] * k, 0, 1)


def to_image(arr):
    from PIL import Image
    return Image.fromarray(np.clip(arr * 255 + 0.5, 0, 255).astype(np.uint8), 'RGB')


# ---- the pieces' materials, by set and colour -------------------------------------------------------

def piece_texture(style, colour, size=256):
    if style == 'Classic':
        # few, soft growth lines: many sharp ones read as ribs (corduroy) on a turned piece
        if colour == 'White':
            return wood(size, size, 11, (232, 210, 166), (208, 180, 132), rings=3, wobble=1.4, fibre=0.15)
        return wood(size, size, 12, (70, 50, 38), (38, 25, 18), rings=2.5, wobble=1.4, fibre=0.3)
    if colour == 'White':
        return lacquer(size, size, 13, (222, 214, 196), 0.04)
    return lacquer(size, size, 14, (52, 30, 30), 0.08)


# ---- squares --------------------------------------------------------------------------------------------

BOARD_STYLES = {
    'Wood': {'light': lambda w, h, s: wood(w, h, s, (236, 208, 160), (198, 158, 104), rings=4, wobble=0.5,
                                           fibre=0.2, tile=False),
             'dark': lambda w, h, s: wood(w, h, s + 50, (132, 84, 50), (74, 42, 22), rings=5, wobble=0.5,
                                          fibre=0.22, tile=False),
             'frame': lambda w, h, s: wood(w, h, s + 90, (104, 60, 34), (48, 26, 14), rings=14, wobble=1.2,
                                           fibre=0.2, tile=False),
             # the flat board's light squares: a deeper honey, so the ivory
             # pieces seen from above stand out on them
             'flat_light': lambda w, h, s: wood(w, h, s, (218, 178, 118), (186, 142, 86), rings=4, wobble=0.5,
                                                fibre=0.2, tile=False),
             'ink': (238, 214, 166), 'inlay': (214, 178, 116)},
    'Marble': {'light': lambda w, h, s: marble(w, h, s, (238, 234, 224), (150, 146, 140), 1.0),
               'dark': lambda w, h, s: marble(w, h, s + 50, (46, 74, 64), (150, 172, 160), 1.0, 4.0),
               'frame': lambda w, h, s: marble(w, h, s + 90, (36, 36, 40), (128, 124, 116), 2.0, 5.0),
               'flat_light': lambda w, h, s: marble(w, h, s, (214, 214, 210), (140, 138, 134), 1.0),
               'ink': (228, 222, 206), 'inlay': (190, 168, 110)},
}


def squares(style, square, seed=5, flat=False):
    """An 8 x 8 board of squares, square pixels each, a8 at the top left; each
    square cut from its own piece of material, the grain turned alternately.
    `flat`: the 2D view's board, whose light squares are a shade deeper."""
    st = BOARD_STYLES[style]
    size = square * 8
    out = np.zeros((size, size, 3))
    for row in range(8):
        for col in range(8):
            light = (row + col) % 2 == 0
            kind = ('flat_light' if flat and 'flat_light' in st else 'light') if light else 'dark'
            tex = st[kind](square, square, seed + row * 8 + col)
            if (row * 3 + col) % 2:
                tex = np.transpose(tex, (1, 0, 2))
            out[row * square:(row + 1) * square, col * square:(col + 1) * square] = tex
    return out
