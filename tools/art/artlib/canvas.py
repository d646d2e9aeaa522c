"""Pictures drawn in code: shapes as distance fields, filled with colours or
gradients and laid over each other with their soft edges.

A Canvas holds premultiplied RGBA floats (0..1). Shapes are signed distance
fields in pixels (negative inside); coverage() turns one into an
anti-aliased mask, so every edge is smooth without supersampling.
"""

import numpy as np
from PIL import Image


def grid(w, h, ox=0.0, oy=0.0):
    """Pixel-centre coordinates (x, y) of a w x h picture, shifted by (ox, oy)."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    return x + 0.5 - ox, y + 0.5 - oy


def coverage(d, soft=1.0):
    """Mask of a distance field: 1 inside, 0 outside, a ramp `soft` pixels wide."""
    return np.clip(0.5 - d / soft, 0.0, 1.0)


def sdf_round_rect(x, y, x0, y0, x1, y1, r):
    """Rectangle [x0, x1] x [y0, y1] with corners rounded by r."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hw, hh = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = np.abs(x - cx) - hw, np.abs(y - cy) - hh
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    inside = np.minimum(np.maximum(qx, qy), 0)
    return outside + inside - r


def sdf_circle(x, y, cx, cy, r):
    return np.hypot(x - cx, y - cy) - r


def sdf_segment(x, y, ax, ay, bx, by, r):
    """Capsule around the segment a-b, radius r."""
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    t = np.clip((px * dx + py * dy) / max(dx * dx + dy * dy, 1e-9), 0, 1)
    return np.hypot(px - dx * t, py - dy * t) - r


def sdf_polygon(x, y, pts):
    """Signed distance to a closed polygon given as [(x, y), ...]."""
    pts = [(float(a), float(b)) for a, b in pts]
    d = np.full(x.shape, np.inf, dtype=np.float32)
    s = np.ones(x.shape, dtype=np.float32)
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[i - 1]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        t = np.clip((wx * ex + wy * ey) / max(ex * ex + ey * ey, 1e-9), 0, 1)
        d = np.minimum(d, (wx - ex * t) ** 2 + (wy - ey * t) ** 2)
        c1 = y >= ay
        c2 = y < by
        c3 = ex * wy > ey * wx
        flip = (c1 & c2 & c3) | (~c1 & ~c2 & ~c3)
        s = np.where(flip, -s, s)
    return s * np.sqrt(d)


def rgba(c, a=None):
    """A colour from (r, g, b) or (r, g, b, a) in 0..255 to floats."""
    c = [v / 255.0 for v in c]
    if len(c) == 3:
        c.append(1.0 if a is None else a)
    elif a is not None:
        c[3] = a
    return np.array(c, dtype=np.float32)


def mix(c0, c1, t):
    return np.asarray(c0, np.float32) * (1 - t) + np.asarray(c1, np.float32) * t


def vgradient(h, w, stops):
    """An h x w x 4 colour field from top to bottom through (position, colour) stops."""
    pos = np.array([p for p, _ in stops], np.float32)
    cols = np.array([rgba(c) if len(c) in (3, 4) and max(c) > 1 else c for _, c in stops], np.float32)
    t = (np.arange(h, dtype=np.float32) + 0.5) / h
    out = np.stack([np.interp(t, pos, cols[:, k]) for k in range(4)], axis=-1)
    return np.broadcast_to(out[:, None, :], (h, w, 4)).copy()


def hgradient(h, w, stops):
    return np.transpose(vgradient(w, h, stops), (1, 0, 2)).copy()


def value_noise(w, h, scale, seed, octaves=4):
    """Smooth noise in 0..1, the same for the same arguments."""
    rng = np.random.default_rng(seed)
    out = np.zeros((h, w), np.float32)
    amp, total = 1.0, 0.0
    for o in range(octaves):
        cell = max(scale / (2 ** o), 1.0)
        gw, gh = int(w / cell) + 3, int(h / cell) + 3
        g = rng.random((gh, gw)).astype(np.float32)
        y, x = np.mgrid[0:h, 0:w].astype(np.float32)
        fx, fy = x / cell, y / cell
        ix, iy = fx.astype(int), fy.astype(int)
        tx, ty = fx - ix, fy - iy
        tx = tx * tx * (3 - 2 * tx)
        ty = ty * ty * (3 - 2 * ty)
        a = g[iy, ix] * (1 - tx) + g[iy, ix + 1] * tx
        b = g[iy + 1, ix] * (1 - tx) + g[iy + 1, ix + 1] * tx
        out += amp * (a * (1 - ty) + b * ty)
        total += amp
        amp *= 0.5
    return out / total


def box_blur(a, r):
    """Box blur of radius r (pixels) along both axes of a 2D or 3D array, edges clamped."""
    if r <= 0:
        return a
    out = a.astype(np.float32)
    for axis in (0, 1):
        n = out.shape[axis]
        pad = [(0, 0)] * out.ndim
        pad[axis] = (r + 1, r)
        p = np.pad(out, pad, mode='edge')
        c = np.cumsum(p, axis=axis)
        hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
        lo = np.take(c, np.arange(0, n), axis=axis)
        out = (hi - lo) / (2 * r + 1)
    return out


def soft_blur(a, r, passes=3):
    for _ in range(passes):
        a = box_blur(a, r)
    return a


class Canvas:
    """A picture being drawn: premultiplied RGBA floats, row-major from the top."""

    def __init__(self, w, h, background=None):
        self.w, self.h = w, h
        self.px = np.zeros((h, w, 4), np.float32)
        if background is not None:
            self.fill(np.ones((h, w), np.float32), background)

    def grid(self, ox=0.0, oy=0.0):
        return grid(self.w, self.h, ox, oy)

    def fill(self, mask, colour, opacity=1.0):
        """Lays `colour` (a colour or an h x w x 4 field, straight alpha) over the
        canvas where `mask` (0..1) says."""
        col = np.asarray(colour, np.float32)
        if col.ndim == 1:
            col = np.broadcast_to(col, (self.h, self.w, 4))
        a = col[..., 3] * mask * opacity
        src = np.concatenate([col[..., :3] * a[..., None], a[..., None]], axis=-1)
        self.px = src + self.px * (1 - a[..., None])

    def over(self, other, x=0, y=0):
        """Lays another canvas (or premultiplied array) over this one at (x, y)."""
        src = other.px if isinstance(other, Canvas) else other
        h, w = src.shape[:2]
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = min(x + w, self.w), min(y + h, self.h)
        if x0 >= x1 or y0 >= y1:
            return
        s = src[y0 - y:y1 - y, x0 - x:x1 - x]
        d = self.px[y0:y1, x0:x1]
        self.px[y0:y1, x0:x1] = s + d * (1 - s[..., 3:4])

    def shadow(self, mask, offset=(0, 2), blur=2, colour=(0, 0, 0), opacity=0.5):
        """A soft drop shadow of a mask, drawn under what follows."""
        m = np.roll(np.roll(mask, offset[1], axis=0), offset[0], axis=1)
        m = soft_blur(m, blur) if blur else m
        self.fill(np.clip(m, 0, 1), rgba(colour), opacity)

    def crop(self, x, y, w, h):
        c = Canvas(w, h)
        c.px = self.px[y:y + h, x:x + w].copy()
        return c

    def alpha(self):
        return self.px[..., 3]

    def to_image(self):
        a = self.px[..., 3:4]
        rgb = np.where(a > 1e-6, self.px[..., :3] / np.maximum(a, 1e-6), 0)
        out = np.concatenate([rgb, a], axis=-1)
        return Image.fromarray(np.clip(out * 255 + 0.5, 0, 255).astype(np.uint8), 'RGBA')

    @staticmethod
    def from_image(img):
        img = img.convert('RGBA')
        arr = np.asarray(img, np.float32) / 255.0
        c = Canvas(img.width, img.height)
        c.px = np.concatenate([arr[..., :3] * arr[..., 3:4], arr[..., 3:4]], axis=-1)
        return c

    def save(self, path):
        self.to_image().save(path, optimize=True)
