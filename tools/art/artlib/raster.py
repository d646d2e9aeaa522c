"""A small software renderer for previews of meshes (the contact sheet and
quick looks while modelling): orthographic, depth-buffered, vertex normals
interpolated, one light. Not used for the game's pictures, which Blender
renders."""

import math

import numpy as np
from PIL import Image


def view_matrix(yaw_deg, pitch_deg):
    """Rotation turning object space (left-handed, y up) into view space
    (x right, y up, z away from the viewer), seen from `pitch` above and
    turned by `yaw` round the vertical."""
    a, b = math.radians(yaw_deg), math.radians(pitch_deg)
    ry = np.array([[math.cos(a), 0, -math.sin(a)], [0, 1, 0], [math.sin(a), 0, math.cos(a)]])
    rx = np.array([[1, 0, 0], [0, math.cos(b), math.sin(b)], [0, -math.sin(b), math.cos(b)]])
    return ry @ rx


def render(mesh, size=160, yaw=-30, pitch=18, colour=(210, 190, 150), extent=None, background=(0, 0, 0, 0),
           wire=False):
    m = view_matrix(yaw, pitch)
    p = mesh.positions @ m
    n = mesh.normals @ m
    lo, hi = p.min(axis=0), p.max(axis=0)
    if extent is None:
        extent = max(hi[0] - lo[0], hi[1] - lo[1]) * 1.08
    cx, cy = (lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2
    scale = size / extent
    sx = (p[:, 0] - cx) * scale + size / 2
    sy = size / 2 - (p[:, 1] - cy) * scale
    sz = p[:, 2]
    depth = np.full((size, size), np.inf)
    img = np.zeros((size, size, 4), np.float64)
    img[:] = np.array(background, np.float64) / 255.0
    light = np.array([-0.45, 0.7, -0.55])
    light /= np.linalg.norm(light)
    col = np.array(colour, np.float64) / 255.0
    for f in mesh.faces:
        xs, ys = sx[f], sy[f]
        x0, x1 = max(int(xs.min()), 0), min(int(math.ceil(xs.max())), size - 1)
        y0, y1 = max(int(ys.min()), 0), min(int(math.ceil(ys.max())), size - 1)
        if x0 > x1 or y0 > y1:
            continue
        gy, gx = np.mgrid[y0:y1 + 1, x0:x1 + 1] + 0.5
        d = (ys[1] - ys[2]) * (xs[0] - xs[2]) + (xs[2] - xs[1]) * (ys[0] - ys[2])
        if abs(d) < 1e-12:
            continue
        w0 = ((ys[1] - ys[2]) * (gx - xs[2]) + (xs[2] - xs[1]) * (gy - ys[2])) / d
        w1 = ((ys[2] - ys[0]) * (gx - xs[2]) + (xs[0] - xs[2]) * (gy - ys[2])) / d
        w2 = 1 - w0 - w1
        inside = (w0 >= -1e-6) & (w1 >= -1e-6) & (w2 >= -1e-6)
        if not inside.any():
            continue
        z = w0 * sz[f[0]] + w1 * sz[f[1]] + w2 * sz[f[2]]
        region = depth[y0:y1 + 1, x0:x1 + 1]
        closer = inside & (z < region)
        if not closer.any():
            continue
        region[closer] = z[closer]
        nn = (w0[..., None] * n[f[0]] + w1[..., None] * n[f[1]] + w2[..., None] * n[f[2]])
        nn /= np.maximum(np.linalg.norm(nn, axis=-1, keepdims=True), 1e-9)
        lam = np.clip(nn @ light, 0, 1)
        view = np.array([0, 0, -1.0])
        h = light + view
        h /= np.linalg.norm(h)
        spec = np.clip(nn @ h, 0, 1) ** 30
        shade = col * (0.28 + 0.72 * lam[..., None]) + 0.35 * spec[..., None]
        if wire:
            edge = (np.minimum(np.minimum(w0, w1), w2) * d / max(abs(d), 1e-9) * scale < 0.04)
            shade = np.where(edge[..., None], shade * 0.55, shade)
        sub = img[y0:y1 + 1, x0:x1 + 1]
        sub[closer, :3] = np.clip(shade[closer], 0, 1)
        sub[closer, 3] = 1.0
    return Image.fromarray((img * 255).astype(np.uint8), 'RGBA')
