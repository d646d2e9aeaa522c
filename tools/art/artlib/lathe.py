"""Turned shapes: a profile in (r, y) swept around the y axis.

A profile is written as a list of points from the bottom centre (r = 0)
outwards, up the side and in to the top centre; each point is a corner
('c') or lies on a smooth curve ('s'). Runs of smooth points between two
corners become a centripetal Catmull-Rom spline, so a profile reads like a
sketch: a handful of points per moulding.
"""

import math

import numpy as np

from .mesh import Mesh

CREASE_DEGREES = 38.0


def _catmull_rom(p0, p1, p2, p3, n):
    """n points from p1 (included) towards p2 (excluded), centripetal."""
    def tj(ti, a, b):
        return ti + max(math.dist(a, b), 1e-6) ** 0.5
    t0 = 0.0
    t1 = tj(t0, p0, p1)
    t2 = tj(t1, p1, p2)
    t3 = tj(t2, p2, p3)
    out = []
    for k in range(n):
        t = t1 + (t2 - t1) * k / n
        a1 = [((t1 - t) * p0[i] + (t - t0) * p1[i]) / (t1 - t0) for i in (0, 1)]
        a2 = [((t2 - t) * p1[i] + (t - t1) * p2[i]) / (t2 - t1) for i in (0, 1)]
        a3 = [((t3 - t) * p2[i] + (t - t2) * p3[i]) / (t3 - t2) for i in (0, 1)]
        b1 = [((t2 - t) * a1[i] + (t - t0) * a2[i]) / (t2 - t0) for i in (0, 1)]
        b2 = [((t3 - t) * a2[i] + (t - t1) * a3[i]) / (t3 - t1) for i in (0, 1)]
        out.append(tuple(((t2 - t) * b1[i] + (t - t1) * b2[i]) / (t2 - t1) for i in (0, 1)))
    return out


def sample_profile(points, steps):
    """Turns the authored points into a polyline with a corner flag per
    point; `steps` is the number of segments per span between points."""
    pts = [(float(r), float(y)) for r, y, _ in points]
    kinds = [k for _, _, k in points]
    n = len(pts)
    out = []
    for i in range(n - 1):
        smooth_span = kinds[i] == 's' or kinds[i + 1] == 's'
        if smooth_span and steps > 1:
            p0 = pts[i - 1] if i > 0 and kinds[i] == 's' else (2 * pts[i][0] - pts[i + 1][0], 2 * pts[i][1] - pts[i + 1][1])
            p3 = pts[i + 2] if i + 2 < n and kinds[i + 1] == 's' else (2 * pts[i + 1][0] - pts[i][0],
                                                                       2 * pts[i + 1][1] - pts[i][1])
            seg = _catmull_rom(p0, pts[i], pts[i + 1], p3, steps)
        else:
            seg = [pts[i]]
        for j, p in enumerate(seg):
            out.append((max(p[0], 0.0), p[1], kinds[i] == 'c' if j == 0 else False))
    out.append((pts[-1][0], pts[-1][1], True))
    return out


def simplify_profile(poly, tolerance):
    """Drops points of a sampled profile that lie within `tolerance` of the
    line through their neighbours (Douglas-Peucker between corners), so
    straight and gently curved runs cost few rings."""
    if tolerance <= 0 or len(poly) < 3:
        return poly
    keep = [False] * len(poly)
    keep[0] = keep[-1] = True
    for i, p in enumerate(poly):
        if p[2]:
            keep[i] = True

    def dp(a, b):
        ax, ay = poly[a][0], poly[a][1]
        bx, by = poly[b][0], poly[b][1]
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy) or 1e-9
        worst, where = 0.0, -1
        for i in range(a + 1, b):
            d = abs((poly[i][0] - ax) * dy - (poly[i][1] - ay) * dx) / length
            if d > worst:
                worst, where = d, i
        if worst > tolerance:
            keep[where] = True
            dp(a, where)
            dp(where, b)

    anchors = [i for i, k in enumerate(keep) if k]
    for a, b in zip(anchors, anchors[1:]):
        dp(a, b)
    return [p for p, k in zip(poly, keep) if k]


def _profile_normals(poly):
    """Per-point normals in (r, y), split at corners and sharp turns: returns
    a list of (r, y, [(nr, ny), ...]) with one or two normals per point."""
    n = len(poly)
    seg_n = []
    for i in range(n - 1):
        dr = poly[i + 1][0] - poly[i][0]
        dy = poly[i + 1][1] - poly[i][1]
        length = math.hypot(dr, dy) or 1.0
        seg_n.append((dy / length, -dr / length))
    out = []
    for i, (r, y, corner) in enumerate(poly):
        if i == 0:
            out.append((r, y, [seg_n[0]]))
            continue
        if i == n - 1:
            out.append((r, y, [seg_n[-1]]))
            continue
        a, b = seg_n[i - 1], seg_n[i]
        angle = math.degrees(math.acos(max(-1.0, min(1.0, a[0] * b[0] + a[1] * b[1]))))
        if corner or angle > CREASE_DEGREES:
            out.append((r, y, [a, b]))
        else:
            m = (a[0] + b[0], a[1] + b[1])
            length = math.hypot(*m) or 1.0
            out.append((r, y, [(m[0] / length, m[1] / length)]))
    return out


def lathe(points, segments, steps, v_scale=None, u_repeat=2.0, angle0=0.0, angle1=None, tolerance=0.0):
    """Sweeps a profile around the y axis in `segments` steps. The texture
    wraps u_repeat times around; v runs up the height (v_scale: units per
    texture height, default the profile's height)."""
    fine = sample_profile(points, steps)
    prof = _profile_normals(fine)
    # normals come from the fine profile, so dropping points keeps the shading
    kept = simplify_profile(fine, tolerance)
    kept_ids = set(id(p) for p in kept)
    prof = [q for p, q in zip(fine, prof) if id(p) in kept_ids]
    poly = kept
    ys = [p[1] for p in poly]
    height = (max(ys) - min(ys)) or 1.0
    v_scale = v_scale or height
    full = angle1 is None
    a1 = 2 * math.pi if full else angle1
    cols = segments + 1
    rings = []  # (r, y, nr, ny) rows, duplicated at creases
    for r, y, normals in prof:
        for nr, ny in normals:
            rings.append((r, y, nr, ny))
    positions, normals, uvs = [], [], []
    for r, y, nr, ny in rings:
        for s in range(cols):
            t = s / segments
            a = angle0 + (a1 - angle0) * t
            ca, sa = math.cos(a), math.sin(a)
            positions.append((r * ca, y, r * sa))
            normals.append((nr * ca, ny, nr * sa))
            uvs.append((t * u_repeat if full else (a / (2 * math.pi)) * u_repeat, 1.0 - y / v_scale))
    faces = []
    for k in range(len(rings) - 1):
        r0, r1 = rings[k], rings[k + 1]
        if r0[0] == r1[0] and r0[1] == r1[1]:
            continue  # the two rows of a crease
        for s in range(segments):
            a = k * cols + s
            b = a + 1
            c = a + cols
            d = c + 1
            if r0[0] > 1e-9:
                faces.append((a, c, b))
            if r1[0] > 1e-9:
                faces.append((b, c, d))
    m = Mesh(positions, normals, uvs, faces)
    return m.orient_outward().drop_degenerate()


def crenellated_ring(r_in, r_out, y0, y1, count, gap_fraction, segments_per, uv_scale=0.02, phase=0.0):
    """The merlons of a rook: `count` blocks on a ring between radii r_in and
    r_out from y0 to y1, separated by gaps of gap_fraction of each pitch.
    Outer and inner walls are smooth around, tops, bottoms and cut faces
    flat; every block is a closed solid."""
    parts = []
    pitch = 2 * math.pi / count
    width = pitch * (1 - gap_fraction)
    for i in range(count):
        a0 = phase + i * pitch - width / 2
        a1 = a0 + width
        ps, ns, us, fs = [], [], [], []

        def quad(p, n_list, uv, flat=None):
            b = len(ps)
            for k in range(4):
                ps.append(p[k])
                ns.append(flat if flat is not None else n_list[k])
                us.append(uv[k])
            fs.extend([(b, b + 1, b + 2), (b, b + 2, b + 3)])

        steps = segments_per
        for s in range(steps):
            t0 = a0 + width * s / steps
            t1 = a0 + width * (s + 1) / steps
            c0, s0, c1, s1 = math.cos(t0), math.sin(t0), math.cos(t1), math.sin(t1)
            # outer wall
            quad([(r_out * c0, y0, r_out * s0), (r_out * c1, y0, r_out * s1), (r_out * c1, y1, r_out * s1),
                  (r_out * c0, y1, r_out * s0)],
                 [(c0, 0, s0), (c1, 0, s1), (c1, 0, s1), (c0, 0, s0)],
                 [(t0 * r_out * uv_scale, -y0 * uv_scale), (t1 * r_out * uv_scale, -y0 * uv_scale),
                  (t1 * r_out * uv_scale, -y1 * uv_scale), (t0 * r_out * uv_scale, -y1 * uv_scale)])
            # inner wall
            quad([(r_in * c0, y0, r_in * s0), (r_in * c0, y1, r_in * s0), (r_in * c1, y1, r_in * s1),
                  (r_in * c1, y0, r_in * s1)],
                 [(-c0, 0, -s0), (-c0, 0, -s0), (-c1, 0, -s1), (-c1, 0, -s1)],
                 [(t0 * r_in * uv_scale, -y0 * uv_scale), (t0 * r_in * uv_scale, -y1 * uv_scale),
                  (t1 * r_in * uv_scale, -y1 * uv_scale), (t1 * r_in * uv_scale, -y0 * uv_scale)])
            # top
            quad([(r_in * c0, y1, r_in * s0), (r_out * c0, y1, r_out * s0), (r_out * c1, y1, r_out * s1),
                  (r_in * c1, y1, r_in * s1)], None,
                 [(r_in * c0 * uv_scale, r_in * s0 * uv_scale), (r_out * c0 * uv_scale, r_out * s0 * uv_scale),
                  (r_out * c1 * uv_scale, r_out * s1 * uv_scale), (r_in * c1 * uv_scale, r_in * s1 * uv_scale)],
                 flat=(0, 1, 0))
            # bottom: each block is closed, so no edge of it is open (an open
            # edge lets the light through and breaks its shadow volume)
            quad([(r_in * c0, y0, r_in * s0), (r_in * c1, y0, r_in * s1), (r_out * c1, y0, r_out * s1),
                  (r_out * c0, y0, r_out * s0)], None,
                 [(r_in * c0 * uv_scale, r_in * s0 * uv_scale), (r_in * c1 * uv_scale, r_in * s1 * uv_scale),
                  (r_out * c1 * uv_scale, r_out * s1 * uv_scale), (r_out * c0 * uv_scale, r_out * s0 * uv_scale)],
                 flat=(0, -1, 0))
        # the two cut faces
        for a, sign in ((a0, -1), (a1, 1)):
            c, s = math.cos(a), math.sin(a)
            n = (-s * sign, 0, c * sign)
            quad([(r_in * c, y0, r_in * s), (r_out * c, y0, r_out * s), (r_out * c, y1, r_out * s),
                  (r_in * c, y1, r_in * s)], None,
                 [(r_in * uv_scale, -y0 * uv_scale), (r_out * uv_scale, -y0 * uv_scale),
                  (r_out * uv_scale, -y1 * uv_scale), (r_in * uv_scale, -y1 * uv_scale)], flat=n)
        parts.append(Mesh(ps, ns, us, fs).orient_outward())
    from .mesh import merge
    return merge(parts)
