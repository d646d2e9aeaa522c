"""The chapter map's geometry, shared by the plan (make_map.py) and the
renders inside Blender (render_map.py): the camera, the layout file, noise,
the land's height and the roads.

The camera looks north and down at ALPHA degrees, orthographic, one world
unit to one pixel across. A world point (X, Y, Z) (X east, Y north, Z up)
lands on the map picture at

    px = X,   py = -(Y sin ALPHA + Z cos ALPHA)

so the ground at height 0 under pixel (px, py) is (px, -py / sin ALPHA).
Everything the layout file gives is in map pixels; ground_of finds the
ground under a pixel on the land as it rises and falls.
"""

import math
import re

import numpy as np

ALPHA = math.radians(58.0)
SIN_A = math.sin(ALPHA)
COS_A = math.cos(ALPHA)
WATER_LEVEL = -3.0


# ---- the layout file ---------------------------------------------------------------------

class Layout:
    """An INI file read with its case kept: sections in file order, each an
    ordered dict of keys."""

    def __init__(self, path):
        self.path = path
        self.sections = {}
        self.order = []
        current = None
        with open(path, encoding='utf-8') as f:
            for raw in f:
                line = raw.strip()
                if not line or line.startswith(';'):
                    continue
                m = re.match(r'^\[([^\]]+)\]', line)
                if m:
                    current = m.group(1)
                    if current not in self.sections:
                        self.sections[current] = {}
                        self.order.append(current)
                    continue
                if current is None or '=' not in line:
                    raise ValueError('%s: cannot read the line %r' % (path, line))
                key, value = line.split('=', 1)
                self.sections[current][key.strip()] = value.strip()

    def get(self, section, key, default=None):
        return self.sections.get(section, {}).get(key, default)

    def numbers(self, section, key, default=None):
        value = self.get(section, key)
        if value is None:
            return default
        return [float(v) for v in re.split(r'[\s,]+', value) if v]

    def groups(self, section, key, size):
        values = self.numbers(section, key, [])
        if len(values) % size:
            raise ValueError('[%s] %s: %d numbers, not a multiple of %d' % (section, key, len(values), size))
        return [tuple(values[i:i + size]) for i in range(0, len(values), size)]


# ---- the camera --------------------------------------------------------------------------

def to_pixel(X, Y, Z):
    return np.asarray(X, np.float64), -(np.asarray(Y, np.float64) * SIN_A + np.asarray(Z, np.float64) * COS_A)


def flat_ground(px, py):
    """The ground at height 0 under a pixel."""
    return np.asarray(px, np.float64), -np.asarray(py, np.float64) / SIN_A


# ---- noise -------------------------------------------------------------------------------

def _hash(ix, iy, seed):
    h = (ix.astype(np.uint64) * np.uint64(374761393) + iy.astype(np.uint64) * np.uint64(668265263) +
         np.uint64(seed * 1442695041 & 0xffffffff)) & np.uint64(0xffffffff)
    h = ((h ^ (h >> np.uint64(13))) * np.uint64(1274126177)) & np.uint64(0xffffffff)
    h = h ^ (h >> np.uint64(16))
    return h.astype(np.float64) / 4294967295.0


def value_noise(x, y, scale, seed):
    """Smooth noise in [-1, 1] with features about `scale` units apart."""
    gx = np.asarray(x, np.float64) / scale
    gy = np.asarray(y, np.float64) / scale
    x0 = np.floor(gx)
    y0 = np.floor(gy)
    fx = gx - x0
    fy = gy - y0
    ix = x0.astype(np.int64) + 100000
    iy = y0.astype(np.int64) + 100000
    sx = fx * fx * (3 - 2 * fx)
    sy = fy * fy * (3 - 2 * fy)
    a = _hash(ix, iy, seed)
    b = _hash(ix + 1, iy, seed)
    c = _hash(ix, iy + 1, seed)
    d = _hash(ix + 1, iy + 1, seed)
    v = a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy
    return v * 2.0 - 1.0


def fbm(x, y, scale, seed, octaves=4, gain=0.5):
    total = np.zeros(np.broadcast(np.asarray(x), np.asarray(y)).shape)
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        total = total + amp * value_noise(x, y, scale / (2 ** o), seed + 101 * o)
        norm += amp
        amp *= gain
    return total / norm


def ridged(x, y, scale, seed, octaves=5):
    total = np.zeros(np.broadcast(np.asarray(x), np.asarray(y)).shape)
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        n = 1.0 - np.abs(value_noise(x, y, scale / (2 ** o), seed + 57 * o))
        total = total + amp * n * n
        norm += amp
        amp *= 0.5
    return total / norm


def smoothstep(e0, e1, x):
    t = np.clip((np.asarray(x, np.float64) - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


# ---- curves ------------------------------------------------------------------------------

def catmull_rom(points, step):
    """A smooth curve through the points, sampled about every `step` units
    along it (the end points kept exactly)."""
    p = np.asarray(points, np.float64)
    if len(p) < 2:
        return p.copy()
    ext = np.vstack([2 * p[0] - p[1], p, 2 * p[-1] - p[-2]])
    dense = []
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        n = max(8, int(np.linalg.norm(p2 - p1) / 2))
        t = np.linspace(0, 1, n, endpoint=False)[:, None]
        seg = 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                     (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t)
        dense.append(seg)
    dense.append(p[-1:])
    dense = np.vstack(dense)
    seglen = np.linalg.norm(np.diff(dense, axis=0), axis=1)
    along = np.concatenate([[0], np.cumsum(seglen)])
    total = along[-1]
    count = max(1, int(round(total / step)))
    wanted = np.linspace(0, total, count + 1)
    out = np.stack([np.interp(wanted, along, dense[:, 0]), np.interp(wanted, along, dense[:, 1])], axis=1)
    return out


def polyline_distance(px, py, line, widths=None):
    """Distance from each point to a polyline, and (with widths per vertex)
    the width there."""
    line = np.asarray(line, np.float64)
    best = np.full(np.shape(px), np.inf)
    width = np.zeros(np.shape(px))
    for i in range(len(line) - 1):
        a, b = line[i], line[i + 1]
        ab = b - a
        L2 = max(float(ab @ ab), 1e-9)
        t = np.clip(((px - a[0]) * ab[0] + (py - a[1]) * ab[1]) / L2, 0, 1)
        dx = px - (a[0] + t * ab[0])
        dy = py - (a[1] + t * ab[1])
        d = np.sqrt(dx * dx + dy * dy)
        closer = d < best
        best = np.where(closer, d, best)
        if widths is not None:
            w = widths[i] + (widths[i + 1] - widths[i]) * t
            width = np.where(closer, w, width)
    return best, width


# ---- the land ----------------------------------------------------------------------------

class Land:
    """The height of the ground, built from the layout's hills, mountains,
    river, brook and lake (each may be left out). All shapes are placed in
    map pixels and measured on the flat ground under them; height is in
    world units."""

    def __init__(self, layout):
        self.layout = layout
        self.seed = int(layout.get('Map', 'seed', '1'))
        self.peaks = layout.groups('Mountains', 'peaks', 4)
        self.crag = layout.groups('Mountains', 'crag', 4)
        self.bumps = layout.groups('Hills', 'bumps', 4)
        self.river, self.river_w = self._smooth(self._ground_line(layout.numbers('River', 'points')),
                                                layout.numbers('River', 'width'))
        self.outlet, self.outlet_w = self._smooth(self._ground_line(layout.numbers('River', 'outlet')),
                                                  layout.numbers('River', 'outletWidth'))
        self.brook, self.brook_w = self._smooth(self._ground_line(layout.numbers('Brook', 'points')),
                                                layout.numbers('Brook', 'width'))
        self.pads = []
        self.lake = None
        if 'Lake' in layout.sections:
            lx, ly = float(layout.get('Lake', 'x')), float(layout.get('Lake', 'y'))
            self.lake = (lx, -ly / SIN_A, float(layout.get('Lake', 'rx')), float(layout.get('Lake', 'ry')) / SIN_A)

    @staticmethod
    def _ground_line(values):
        pts = np.asarray(values or [], np.float64).reshape(-1, 2)
        return np.stack(flat_ground(pts[:, 0], pts[:, 1]), axis=1)

    @staticmethod
    def _smooth(line, widths, step=30.0):
        """A polyline and its widths made smooth (a curve through the points)."""
        if len(line) < 2:
            return np.zeros((0, 2)), np.zeros(0)
        if widths is None or len(widths) != len(line):
            raise ValueError('a water line needs one width per point (%d points)' % len(line))
        dense = catmull_rom(line, step)
        seg = np.linalg.norm(np.diff(line, axis=0), axis=1)
        along = np.concatenate([[0], np.cumsum(seg)])
        dseg = np.linalg.norm(np.diff(dense, axis=0), axis=1)
        dalong = np.concatenate([[0], np.cumsum(dseg)]) * (along[-1] / max(dseg.sum(), 1e-9))
        return dense, np.interp(dalong, along, widths)

    def water_depth(self, X, Y):
        """How far inside the water a point is (positive) or outside
        (negative), in units, and which water: 0 none, 1 river, 2 brook, 3 lake."""
        d_r, w_r = polyline_distance(X, Y, self.river, self.river_w)
        d_o, w_o = polyline_distance(X, Y, self.outlet, self.outlet_w)
        d_b, w_b = polyline_distance(X, Y, self.brook, self.brook_w)
        river = np.maximum(np.maximum(w_r / 2 - d_r, w_o / 2 - d_o), -1e9)
        brook = np.maximum(w_b / 2 - d_b, -1e9)
        if self.lake is None:
            lake = np.full(np.shape(river), -1e9)
        else:
            lx, ly, rx, ry = self.lake
            r = np.sqrt(((X - lx) / rx) ** 2 + ((Y - ly) / ry) ** 2)
            # two bays make it less round
            r = np.minimum(r, np.sqrt(((X - lx + rx * 0.55) / (rx * 0.55)) ** 2 +
                                      ((Y - ly - ry * 0.45) / (ry * 0.6)) ** 2))
            r = np.minimum(r, np.sqrt(((X - lx - rx * 0.5) / (rx * 0.5)) ** 2 + ((Y - ly + ry * 0.5) / (ry * 0.55)) ** 2))
            wobble = 0.14 * fbm(X, Y, 110, self.seed + 5, 2)
            lake = (1.0 - r + wobble) * min(rx, ry)
        inside = np.maximum(np.maximum(river, brook), lake)
        kind = np.where(lake >= np.maximum(river, brook), 3, np.where(river >= brook, 1, 2))
        return inside, kind

    def height(self, X, Y):
        X = np.asarray(X, np.float64)
        Y = np.asarray(Y, np.float64)
        h = 4.0 * fbm(X, Y, 260, self.seed, 4) + 1.5 * fbm(X, Y, 40, self.seed + 1, 2)
        for px, py, radius, height in self.bumps:
            gx, gy = flat_ground(px, py)
            d2 = ((X - gx) ** 2 + (Y - gy) ** 2) / (radius / SIN_A) ** 2
            h = h + height * np.exp(-2.2 * d2)
        mountains = np.zeros_like(h)
        for px, py, radius, height in self.peaks:
            gx, gy = flat_ground(px, py)
            d = np.sqrt((X - gx) ** 2 + ((Y - gy) * 0.8) ** 2) / (radius * 1.1)
            mountains = np.maximum(mountains, height * np.clip(1.0 - d, 0, 1) ** 1.6)
        rough = ridged(X, Y, 180, self.seed + 7)
        h = h + mountains * (0.35 + 0.9 * rough)
        for px, py, radius, height in self.crag:
            gx, gy = flat_ground(px, py)
            wob = 0.22 * fbm(X, Y, 40, self.seed + 9, 3)
            d = np.sqrt((X - gx) ** 2 + (Y - gy) ** 2) / radius + wob
            # cliffs in steps, a broken top
            cliff = 1.0 - smoothstep(0.5, 1.25, d)
            steps = np.floor(cliff * 5) / 5
            cliff = cliff * 0.55 + steps * 0.45
            top = height * cliff * (0.85 + 0.3 * ridged(X, Y, 60, self.seed + 8, 3))
            h = np.maximum(h, top)
        inside, kind = self.water_depth(X, Y)
        depth = np.where(kind == 2, 5.0, 12.0)
        bank = np.where(kind == 2, 5.0, 14.0)
        # carve the water: below the water level inside, a sloping bank outside
        shore = smoothstep(-bank, 2.0, inside)
        h = h * (1 - shore) + (WATER_LEVEL - depth * smoothstep(0, 10, inside)) * shore
        return h


PAD_RADIUS = {'village': 110, 'market': 100, 'castle': 80, 'abbey': 80, 'gatehouse': 100, 'stones': 60,
              'boathouse': 0, 'stilts': 0, 'watermill': 0, 'mine': 0}


def ground_of(height, px, py, y_from=-2600.0, y_to=900.0, step=4.0):
    """The ground point (X, Y, Z) seen at the map pixel: the first place,
    going north from the viewer, where the line of sight meets the land
    (`height` gives the land's height at X, Y)."""
    px = np.atleast_1d(np.asarray(px, np.float64))
    py = np.atleast_1d(np.asarray(py, np.float64))
    X = px
    lo = np.full(px.shape, y_from)
    found = np.zeros(px.shape, bool)
    hi = np.full(px.shape, y_to)
    for Y in np.arange(y_from, y_to, step):
        ray = (-py - Y * SIN_A) / COS_A
        hit = ~found & (height(X, np.full(px.shape, Y)) >= ray)
        hi = np.where(hit, Y, hi)
        lo = np.where(hit, Y - step, lo)
        found |= hit
        if found.all():
            break
    for _ in range(12):
        mid = (lo + hi) / 2
        ray = (-py - mid * SIN_A) / COS_A
        above = height(X, mid) >= ray
        hi = np.where(above, mid, hi)
        lo = np.where(above, lo, mid)
    Y = hi
    Z = (-py - Y * SIN_A) / COS_A
    if Z.shape == (1,):
        return X[0], Y[0], Z[0]
    return X, Y, Z
