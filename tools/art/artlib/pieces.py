"""The chess pieces, the single source of their geometry: the 3D sets' .x
meshes are written from these shapes and the sprites are rendered from
those .x files.

Object space: left-handed, y up, standing on y = 0 around the y axis, in
board units (a square is 50 wide). The knight looks towards -z and the
bishop's cut faces +x: the 3D board turns both a quarter round, so the
player sees the knight's profile and the bishop's cut.

Two styles: "Classic", turned pieces after the traditional club pattern
(a knight carved as a horse's head), and "Modern", plain turned forms with
crisp edges. Each piece comes at three levels of detail.
"""

import math

import numpy as np

from . import sdf
from .lathe import crenellated_ring, lathe
from .mesh import merge

KINDS = ('King', 'Queen', 'Rook', 'Bishop', 'Knight', 'Pawn')

# level of detail: (segments round, spline steps per span, profile tolerance)
LODS = {
    'Hi': (30, 3, 0.1),
    'Med': (20, 2, 0.18),
    'Lo': (10, 1, 0.45),
}


def _c(r, y):
    return (r, y, 'c')


def _s(r, y):
    return (r, y, 's')


def _uv_side(height):
    """Texture coordinates for carved parts: the side view, grain upwards."""
    def uv(p):
        return np.stack([(p[:, 2] + p[:, 0] * 0.3) / height * 0.5, 1.0 - p[:, 1] / height], axis=1)
    return uv


def _uv_lathe_like(height, repeat=2.0):
    def uv(p):
        a = np.arctan2(p[:, 2], p[:, 0]) / (2 * math.pi) % 1.0
        return np.stack([a * repeat, 1.0 - p[:, 1] / height], axis=1)
    return uv


def _turned(points, lod, height):
    seg, steps, tolerance = LODS[lod]
    return lathe(points, seg, steps, v_scale=height, tolerance=tolerance)


class Carved:
    """A carved part before meshing: its distance field, the box it lies in,
    its texture mapping and the number of triangles it may have at this
    level of detail (its surface is sampled finely and then simplified)."""

    def __init__(self, field, lo, hi, uv, budget, cell):
        self.field = field
        self.lo = lo
        self.hi = hi
        self.uv = uv
        self.budget = budget
        self.cell = cell

    def mesh(self, cell=None):
        return sdf.surface_nets(self.field, self.lo, self.hi, cell or self.cell, uv=self.uv)


# triangles a carved part may keep, as a share of its level's budget
LOD_SHARE = {'Hi': 1.0, 'Med': 0.45, 'Lo': 0.16}


def _carved(field, lo, hi, lod, height, uv=None, scale=1.0, budget=2000):
    cell = 0.5 * scale
    return Carved(field, lo, hi, uv or _uv_side(height), int(budget * LOD_SHARE[lod]), cell)


# ---- Classic ---------------------------------------------------------------------------------

def classic_base(R):
    """Foot, bead and cove of the classic pieces, up to where the stem starts."""
    k = R / 15.0
    return [_c(0, 0), _c(R - 0.8 * k, 0), _s(R, 0.9 * k), _s(R, 3.3 * k), _c(R - 0.6 * k, 4.2 * k),
            _s(R - 1.3 * k, 4.6 * k), _s(R - 1.6 * k, 6.0 * k), _s(R - 1.0 * k, 7.6 * k), _s(R - 1.8 * k, 9.1 * k),
            _c(R - 3.4 * k, 9.8 * k)]


def collar(r_stem, r_ring, y, k=1.0):
    """A double ring round the stem at height y."""
    return [_s(r_stem + 1.2 * k, y), _s(r_ring - 0.4 * k, y + 1.1 * k), _s(r_ring, y + 2.2 * k),
            _c(r_ring - 0.8 * k, y + 3.1 * k), _c(r_ring - 2.4 * k, y + 3.5 * k), _s(r_ring - 1.0 * k, y + 4.1 * k),
            _s(r_ring - 0.8 * k, y + 5.2 * k), _c(r_ring - 2.6 * k, y + 6.0 * k)]


def classic_pawn(lod):
    H = 46.0
    pts = classic_base(13.5) + [_s(10.6, 10.8), _s(8.4, 13.0), _s(6.9, 17.5), _s(5.4, 23.5)]
    pts += [_s(6.2, 25.0), _s(8.4, 26.1), _s(8.6, 27.2), _c(7.4, 28.0), _c(4.4, 28.6), _s(3.6, 29.6)]
    cy, r = 36.7, 8.6
    for a in range(-118, 91, 12):
        t = math.radians(a)
        pts.append(_s(r * math.cos(t), cy + r * math.sin(t)))
    pts[-1] = _c(0, cy + r)
    return _turned(pts, lod, H)


def classic_rook(lod):
    H = 56.0
    ring_in, ring_out, floor, top = 9.0, 12.8, 50.4, 56.0
    pts = classic_base(16.0) + [_s(13.4, 10.9), _s(12.0, 13.2), _s(11.2, 20.0), _s(10.6, 33.0),
                                _s(10.8, 37.6), _c(11.8, 39.6), _s(13.0, 40.2), _s(13.5, 41.4), _c(13.0, 42.4),
                                _c(12.2, 42.8), _s(12.4, 44.0), _c(ring_out, 45.0), _c(ring_out, floor),
                                _c(ring_in, floor), _c(ring_in, floor - 3.0), _c(0, floor - 3.0)]
    body = _turned(pts, lod, H)
    seg = {'Hi': 5, 'Med': 3, 'Lo': 1}[lod]
    merlons = crenellated_ring(ring_in, ring_out, floor - 0.001, top, 5, 0.34, seg, phase=math.pi / 2)
    return [body, merlons]


def classic_bishop(lod):
    H = 70.0
    pts = classic_base(15.0) + [_s(10.4, 11.0), _s(8.3, 13.5), _s(6.8, 19.0), _s(5.4, 28.0), _s(5.0, 33.0)]
    pts += collar(5.0, 9.2, 33.5, 0.95)
    pts += [_s(5.6, 40.4), _c(4.0, 41.2), _c(0, 41.2)]
    body = _turned(pts, lod, H)
    # the mitre: an egg with a pointed top, cut by a slanting slit on its +x side
    mitre_profile = [(0, 39.0), (4.5, 39.4), (7.8, 42.5), (9.1, 47.0), (8.9, 51.5), (7.4, 56.0), (5.0, 59.6),
                     (2.6, 62.0), (0.9, 63.2), (0, 63.4)]
    n = np.array([0.62, 0.785, 0.0])
    n /= np.linalg.norm(n)

    def mitre(p):
        d = sdf.revolved(p, mitre_profile) - 0.3
        slit = np.abs((p - np.array([2.0, 53.5, 0.0])) @ n) - 0.85
        slit = np.maximum(slit, -(p[..., 0] + 2.6))
        d = sdf.smooth_subtract(d, slit, 0.5)
        finial = sdf.sphere(p, (0, 65.6, 0), 2.7)
        neck = sdf.capsule(p, (0, 62.0, 0), (0, 64.5, 0), 1.3)
        return sdf.smooth_union(sdf.smooth_union(d, neck, 0.8), finial, 0.6)

    head = _carved(mitre, (-10, 38.5, -10), (10, 68.6, 10), lod, H, _uv_lathe_like(H), budget=1300)
    return [body, head]


def classic_queen(lod):
    H = 82.0
    pts = classic_base(16.5) + [_s(11.6, 11.2), _s(9.4, 13.5), _s(7.8, 18.0), _s(6.6, 28.0), _s(5.9, 40.0),
                                _s(5.8, 43.5)]
    pts += collar(5.8, 10.0, 44.0, 1.0)
    pts += [_s(6.4, 51.4), _s(6.6, 55.0), _s(8.2, 60.5), _s(10.3, 65.6), _s(11.7, 68.6), _c(11.9, 69.6),
            _c(10.6, 70.2), _s(9.6, 70.6), _s(7.8, 72.6), _s(5.0, 74.0), _c(2.6, 74.6), _s(2.2, 75.4), _c(0, 75.6)]
    body = _turned(pts, lod, H)

    def crown(p):
        d = sdf.sphere(p, (0, 78.6, 0), 3.3)
        for i in range(10):
            a = 2 * math.pi * i / 10
            d = np.minimum(d, sdf.sphere(p, (10.7 * math.cos(a), 70.6, 10.7 * math.sin(a)), 1.75))
        return d

    beads = _carved(crown, (-13, 67.5, -13), (13, 82.2, 13), lod, H, _uv_lathe_like(H), scale=0.6,
                    budget=1000)
    return [body, beads]


def classic_king(lod):
    H = 92.0
    pts = classic_base(17.0) + [_s(11.8, 11.2), _s(9.6, 13.5), _s(8.3, 18.0), _s(7.2, 29.0), _s(6.5, 42.0),
                                _s(6.4, 47.5)]
    pts += collar(6.4, 10.8, 48.0, 1.05)
    pts += [_s(7.0, 56.0), _s(7.2, 60.0), _s(8.8, 65.5), _s(11.0, 70.5), _s(12.2, 73.4), _c(12.5, 74.5),
            _c(11.6, 75.2), _s(10.8, 75.8), _s(9.2, 77.6), _s(6.4, 79.2), _c(4.0, 79.8), _s(3.3, 80.8), _c(3.3, 81.6),
            _c(0, 81.6)]
    body = _turned(pts, lod, H)

    def cross(p):
        v = sdf.round_box(p, (0, 86.4, 0), (1.7, 5.6, 1.7), 0.7)
        h = sdf.round_box(p, (0, 87.6, 0), (4.8, 1.55, 1.7), 0.7)
        return sdf.smooth_union(v, h, 0.5)

    top = _carved(cross, (-5.6, 80.0, -2.6), (5.6, 92.6, 2.6), lod, H, scale=0.5, budget=500)
    return [body, top]


# the knight's head in its side plane: u forwards (towards the snout, -z), y up
KNIGHT_SIDE = [(-13.0, 8.0), (-14.2, 16.0), (-14.0, 24.0), (-13.2, 32.0), (-11.6, 40.0), (-9.2, 47.5),
               (-6.4, 53.5), (-4.6, 57.6), (-4.0, 61.0), (-2.6, 65.0), (-1.4, 64.6), (0.2, 60.8),
               (2.0, 60.6), (3.6, 58.8), (6.8, 56.6), (10.2, 53.4), (13.6, 49.2), (16.6, 45.0), (18.2, 42.2),
               (18.4, 39.6), (17.0, 38.4), (14.6, 38.0), (15.2, 36.2), (14.4, 34.6), (12.0, 34.0),
               (8.2, 34.8), (5.2, 33.0), (4.6, 28.5), (5.6, 23.0), (7.6, 17.5), (10.6, 12.5), (12.5, 8.0)]


def _knight_thickness(u, y):
    t = 10.8 - 0.075 * (y - 12.0) - 0.30 * np.maximum(u - 5.0, 0)
    ears = np.clip(1.0 - (y - 57.0) / 7.5, 0.32, 1.0)
    return np.maximum(t * ears, 1.6)


def classic_knight(lod):
    H = 62.0
    pts = classic_base(15.5) + [_s(11.0, 10.4), _c(10.6, 11.4), _c(0, 11.4)]
    base = _turned(pts, lod, H)

    def head(p):
        x, y, u = p[..., 0], p[..., 1], -p[..., 2]
        d2 = sdf.polygon2d(u, y, KNIGHT_SIDE)
        d = sdf.slab(d2, _knight_thickness(u, y), x, 2.6)
        # cheeks, a little fuller than the slab
        cheek = sdf.ellipsoid(np.stack([np.abs(x), y, u], -1), (4.2, 43.5, 8.5), (5.0, 6.5, 7.5))
        d = sdf.smooth_union(d, cheek, 2.0)
        # the mane: a ridge of tufts down the back of the neck
        for i in range(9):
            t = i / 8.0
            uu = -4.6 + (-13.6 + 4.6) * t - 1.2 * math.sin(t * math.pi)
            yy = 58.0 - 40.0 * t
            tuft = sdf.ellipsoid(np.stack([x, y, u], -1), (0.0, yy, uu), (3.0, 3.4, 2.6))
            d = sdf.smooth_union(d, tuft, 1.2)
        # eyes, nostrils and the mouth, carved in
        eye = sdf.sphere(np.stack([np.abs(x), y, u], -1), (_eye_x(), 52.0, 6.6), 1.5)
        nostril = sdf.sphere(np.stack([np.abs(x), y, u], -1), (4.4, 41.8, 16.4), 1.1)
        mouth = sdf.capsule(np.stack([np.abs(x), y, u], -1), (3.6, 38.2, 17.2), (3.8, 38.9, 12.2), 0.55)
        d = sdf.smooth_subtract(d, eye, 0.6)
        d = sdf.smooth_subtract(d, nostril, 0.5)
        d = sdf.smooth_subtract(d, mouth, 0.5)
        return d

    shell = _carved(head, (-13, 7.5, -20), (13, 66.5, 16), lod, H, budget=3200)
    return [base, shell]


def _eye_x():
    return 6.9


# ---- Modern --------------------------------------------------------------------------------------

def modern_base(R, h=5.5):
    return [_c(0, 0), _c(R - 0.6, 0), _s(R, 0.6), _c(R, h - 1.0), _c(R - 1.0, h)]


def modern_pawn(lod):
    H = 44.0
    pts = modern_base(13.0) + [_c(8.6, 5.5), _s(6.6, 16.0), _c(4.6, 26.0), _c(8.0, 26.0), _c(8.0, 27.6),
                               _c(3.4, 27.6)]
    cy, r = 35.6, 8.0
    for a in range(-115, 91, 10):
        t = math.radians(a)
        pts.append(_s(r * math.cos(t), cy + r * math.sin(t)))
    pts[-1] = _c(0, cy + r)
    return _turned(pts, lod, H)


def modern_rook(lod):
    H = 54.0
    pts = modern_base(15.5) + [_c(12.0, 5.5), _c(11.0, 40.0), _c(13.0, 41.5), _c(13.0, 48.0), _c(9.0, 48.0),
                               _c(9.0, 45.5), _c(0, 45.5)]
    body = _turned(pts, lod, H)
    seg = {'Hi': 5, 'Med': 3, 'Lo': 1}[lod]
    merlons = crenellated_ring(9.0, 13.0, 47.999, H, 4, 0.3, seg, phase=math.pi / 4)
    return [body, merlons]


def modern_bishop(lod):
    H = 66.0
    pts = modern_base(14.5) + [_c(9.6, 5.5), _s(7.0, 22.0), _s(5.0, 36.0), _c(4.2, 42.0), _c(8.6, 42.0),
                               _c(8.6, 43.6), _c(3.0, 43.6), _c(3.0, 45.0), _c(0, 45.0)]
    body = _turned(pts, lod, H)
    n = np.array([0.7, 0.714, 0.0])
    n /= np.linalg.norm(n)

    def head(p):
        d = sdf.ellipsoid(p, (0, 53.8, 0), (7.4, 10.6, 7.4))
        tip = sdf.sphere(p, (0, 64.2, 0), 2.0)
        d = sdf.smooth_union(d, tip, 1.5)
        cut = np.abs((p - np.array([1.5, 56.0, 0.0])) @ n) - 0.9
        cut = np.maximum(cut, -(p[..., 0] + 2.0))
        return np.maximum(d, -cut)

    top = _carved(head, (-8, 42.5, -8), (8, 66.6, 8), lod, H, _uv_lathe_like(H), budget=1200)
    return [body, top]


def modern_queen(lod):
    H = 78.0
    pts = modern_base(15.5) + [_c(10.4, 5.5), _s(7.6, 24.0), _s(5.6, 46.0), _s(6.4, 56.0), _c(11.0, 66.0),
                               _c(11.0, 68.0), _c(7.0, 68.0), _s(6.0, 69.5), _c(0, 70.0)]
    body = _turned(pts, lod, H)

    def crown(p):
        d = sdf.sphere(p, (0, 73.6, 0), 4.2)
        for i in range(8):
            a = 2 * math.pi * i / 8
            d = np.minimum(d, sdf.sphere(p, (9.0 * math.cos(a), 69.2, 9.0 * math.sin(a)), 1.9))
        return d

    top = _carved(crown, (-11.5, 66.5, -11.5), (11.5, 78.2, 11.5), lod, H, _uv_lathe_like(H), scale=0.6,
                  budget=1200)
    return [body, top]


def modern_king(lod):
    H = 88.0
    pts = modern_base(16.0) + [_c(11.0, 5.5), _s(8.0, 26.0), _s(6.0, 50.0), _s(6.8, 60.0), _c(10.6, 70.0),
                               _c(10.6, 73.0), _c(0, 73.0)]
    body = _turned(pts, lod, H)

    def cross(p):
        v = sdf.round_box(p, (0, 80.2, 0), (2.0, 7.6, 2.0), 0.35)
        h = sdf.round_box(p, (0, 82.6, 0), (5.8, 1.9, 2.0), 0.35)
        return np.minimum(v, h)

    top = _carved(cross, (-6.5, 71.5, -2.8), (6.5, 88.4, 2.8), lod, H, scale=0.45, budget=300)
    return [body, top]


MODERN_SIDE = [(-11.5, 5.0), (-12.0, 30.0), (-8.5, 50.0), (-3.0, 60.0), (-1.0, 64.0), (1.5, 58.5),
               (6.0, 56.0), (17.0, 45.0), (17.0, 38.0), (10.0, 37.0), (4.0, 30.0), (7.0, 18.0), (11.5, 5.0)]


def modern_knight(lod):
    H = 64.0
    pts = modern_base(15.0) + [_c(11.5, 5.5), _c(0, 5.5)]
    base = _turned(pts, lod, H)

    def head(p):
        x, y, u = p[..., 0], p[..., 1], -p[..., 2]
        d2 = sdf.polygon2d(u, y, MODERN_SIDE)
        t = np.where(y > 56.0, 4.0, 7.6) - 0.12 * np.maximum(u - 8.0, 0)
        d = sdf.slab(d2, t, x, 1.1)
        eye = sdf.sphere(np.stack([np.abs(x), y, u], -1), (7.4, 50.0, 8.0), 1.4)
        return sdf.smooth_subtract(d, eye, 0.3)

    shell = _carved(head, (-9, 4.0, -18.5), (9, 65.0, 13.5), lod, H, budget=2000)
    return [base, shell]


BUILDERS = {
    'Classic': {'King': classic_king, 'Queen': classic_queen, 'Rook': classic_rook, 'Bishop': classic_bishop,
                'Knight': classic_knight, 'Pawn': classic_pawn},
    'Modern': {'King': modern_king, 'Queen': modern_queen, 'Rook': modern_rook, 'Bishop': modern_bishop,
               'Knight': modern_knight, 'Pawn': modern_pawn},
}


def parts(style, kind, lod):
    """The parts of a piece: turned Meshes and Carved parts still to mesh."""
    built = BUILDERS[style][kind](lod)
    return built if isinstance(built, list) else [built]


def build(style, kind, lod, simplify=None):
    """The whole piece as one mesh. Carved parts are meshed finely and handed
    to `simplify` (mesh, triangle budget, field -> mesh) when given;
    without it they are meshed at a cell that roughly meets the budget."""
    meshes = []
    for part in parts(style, kind, lod):
        if isinstance(part, Carved):
            if simplify:
                meshes.append(simplify(part.mesh(), part.budget, part))
            else:
                meshes.append(part.mesh(part.cell * {'Hi': 1.6, 'Med': 2.4, 'Lo': 4.0}[lod]))
        else:
            meshes.append(part)
    return merge(meshes)
