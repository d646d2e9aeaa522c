"""Carved shapes: signed distance functions over numpy arrays of points, and
surface nets that turn one into a closed, smooth triangle mesh.

The knight's head and the parts of the other pieces that are not turned
(the bishop's cut mitre) are modelled this way: a few primitives joined
with smooth unions, sampled on a grid whose cell size sets the level of
detail.
"""

import numpy as np

from .mesh import Mesh


# ---- primitives (p: array (..., 3) of points) ----------------------------------------------------

def sphere(p, c, r):
    return np.linalg.norm(p - np.asarray(c, np.float64), axis=-1) - r


def ellipsoid(p, c, radii):
    q = (p - np.asarray(c, np.float64)) / np.asarray(radii, np.float64)
    k0 = np.linalg.norm(q, axis=-1)
    k1 = np.linalg.norm(q / np.asarray(radii, np.float64), axis=-1)
    return k0 * (k0 - 1.0) / np.maximum(k1, 1e-9)


def capsule(p, a, b, r):
    a = np.asarray(a, np.float64)
    b = np.asarray(b, np.float64)
    pa = p - a
    ba = b - a
    h = np.clip((pa @ ba) / max(ba @ ba, 1e-12), 0, 1)
    return np.linalg.norm(pa - h[..., None] * ba, axis=-1) - r


def round_box(p, c, half, r):
    q = np.abs(p - np.asarray(c, np.float64)) - (np.asarray(half, np.float64) - r)
    return np.linalg.norm(np.maximum(q, 0), axis=-1) + np.minimum(q.max(axis=-1), 0) - r


def polygon2d(u, v, pts):
    """Signed distance to a closed polygon in a plane (negative inside)."""
    pts = np.asarray(pts, np.float64)
    d = np.full(u.shape, np.inf)
    s = np.ones(u.shape)
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[i - 1]
        ex, ey = bx - ax, by - ay
        wx, wy = u - ax, v - ay
        t = np.clip((wx * ex + wy * ey) / max(ex * ex + ey * ey, 1e-12), 0, 1)
        d = np.minimum(d, (wx - ex * t) ** 2 + (wy - ey * t) ** 2)
        c1 = v >= ay
        c2 = v < by
        c3 = ex * wy > ey * wx
        s = np.where((c1 & c2 & c3) | (~c1 & ~c2 & ~c3), -s, s)
    return s * np.sqrt(d)


def revolved(p, profile_pts):
    """A solid of revolution around y from a closed (r, y) polygon that
    includes the axis."""
    r = np.hypot(p[..., 0], p[..., 2])
    return polygon2d(r, p[..., 1], profile_pts)


def slab(d2, half_thickness_field, x, rounding):
    """Extrudes a 2D distance d2 to a slab |x| <= half thickness, with its
    edges rounded by `rounding`."""
    qx = d2 + rounding
    qy = np.abs(x) - half_thickness_field + rounding
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    return outside + np.minimum(np.maximum(qx, qy), 0) - rounding


def smooth_union(a, b, k):
    h = np.clip(0.5 + 0.5 * (b - a) / k, 0, 1)
    return b * (1 - h) + a * h - k * h * (1 - h)


def smooth_subtract(a, b, k):
    """a with b carved out."""
    h = np.clip(0.5 - 0.5 * (a + b) / k, 0, 1)
    return a * (1 - h) + (-b) * h + k * h * (1 - h)


# ---- surface nets --------------------------------------------------------------------------------

def surface_nets(f, lo, hi, cell, relax=2, uv=None):
    """Meshes the zero surface of f (a function of an (..., 3) array) inside
    the box lo..hi, sampled every `cell` units. One vertex per cell that the
    surface crosses, at the mean of its edge crossings, pulled onto the
    surface; one quad per grid edge the surface crosses. Normals are the
    field's gradient. `uv` maps positions to texture coordinates."""
    lo = np.asarray(lo, np.float64) - cell
    hi = np.asarray(hi, np.float64) + cell
    n = np.ceil((hi - lo) / cell).astype(int) + 1
    axes = [lo[i] + cell * np.arange(n[i]) for i in range(3)]
    gx, gy, gz = np.meshgrid(*axes, indexing='ij')
    pts = np.stack([gx, gy, gz], axis=-1)
    d = f(pts)
    inside = d < 0

    # cells crossed by the surface
    corners = [(i, j, k) for i in (0, 1) for j in (0, 1) for k in (0, 1)]
    c_shape = tuple(n - 1)
    cd = np.stack([d[i:i + c_shape[0], j:j + c_shape[1], k:k + c_shape[2]] for i, j, k in corners], axis=-1)
    mixed = (cd.min(axis=-1) < 0) & (cd.max(axis=-1) >= 0)
    cell_index = -np.ones(c_shape, np.int64)
    ids = np.argwhere(mixed)
    cell_index[tuple(ids.T)] = np.arange(len(ids))

    # vertex of each crossed cell: mean of the edge crossings
    edges = [(a, b) for a in range(8) for b in range(a + 1, 8)
             if sum(abs(corners[a][t] - corners[b][t]) for t in range(3)) == 1]
    acc = np.zeros((len(ids), 3))
    cnt = np.zeros(len(ids))
    cdm = cd[mixed]
    for a, b in edges:
        da, db = cdm[:, a], cdm[:, b]
        cross = (da < 0) != (db < 0)
        t = np.where(cross, da / np.where(cross, da - db, 1.0), 0.0)
        pa = np.asarray(corners[a], np.float64)
        pb = np.asarray(corners[b], np.float64)
        local = pa + (pb - pa) * t[:, None]
        acc += local * cross[:, None]
        cnt += cross
    verts = lo + (ids + acc / np.maximum(cnt, 1)[:, None]) * cell

    # pull the vertices onto the surface along the gradient
    h = cell * 0.25
    for _ in range(relax):
        g = _gradient(f, verts, h)
        dv = f(verts)
        gn = np.maximum((g * g).sum(axis=1), 1e-12)
        step = (dv / gn)[:, None] * g
        step_len = np.linalg.norm(step, axis=1, keepdims=True)
        step = np.where(step_len > cell, step * (cell / np.maximum(step_len, 1e-12)), step)
        verts = verts - step
    normals = _gradient(f, verts, h)
    normals /= np.maximum(np.linalg.norm(normals, axis=1, keepdims=True), 1e-12)

    # one quad per crossing grid edge, joining the four cells around it
    quads = []
    for axis in range(3):
        o1, o2 = [a for a in range(3) if a != axis]
        sl_a = [slice(None)] * 3
        sl_b = [slice(None)] * 3
        sl_a[axis] = slice(0, -1)
        sl_b[axis] = slice(1, None)
        ea = inside[tuple(sl_a)]
        eb = inside[tuple(sl_b)]
        cross = ea != eb
        idx = np.argwhere(cross)
        # the edge's four cells share it; they lie at offsets 0/-1 in the other two axes
        ok = (idx[:, o1] > 0) & (idx[:, o2] > 0) & (idx[:, o1] < c_shape[o1]) & (idx[:, o2] < c_shape[o2])
        idx = idx[ok]
        flip = ea[tuple(idx.T)]
        cells = []
        for d1, d2 in ((0, 0), (-1, 0), (-1, -1), (0, -1)):
            c = idx.copy()
            c[:, o1] += d1
            c[:, o2] += d2
            cells.append(cell_index[tuple(c.T)])
        q = np.stack(cells, axis=1)
        q = np.where(flip[:, None], q[:, ::-1], q)
        quads.append(q[(q >= 0).all(axis=1)])
    quads = np.concatenate(quads)

    # split each quad along its shorter diagonal
    p = verts
    d02 = np.linalg.norm(p[quads[:, 0]] - p[quads[:, 2]], axis=1)
    d13 = np.linalg.norm(p[quads[:, 1]] - p[quads[:, 3]], axis=1)
    use02 = d02 <= d13
    t1 = np.where(use02[:, None], quads[:, [0, 1, 2]], quads[:, [0, 1, 3]])
    t2 = np.where(use02[:, None], quads[:, [0, 2, 3]], quads[:, [1, 2, 3]])
    faces = np.concatenate([t1, t2])
    uvs = uv(verts) if uv else np.zeros((len(verts), 2))
    m = Mesh(verts, normals, uvs, faces)
    return m.orient_outward().drop_degenerate()


def _gradient(f, p, h):
    g = np.zeros_like(p)
    for i in range(3):
        e = np.zeros(3)
        e[i] = h
        g[:, i] = (f(p + e) - f(p - e)) / (2 * h)
    return g
