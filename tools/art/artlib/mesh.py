"""Triangle meshes in the game's object space: left-handed, y up, a piece
standing on y = 0 centred on the y axis, lengths in board units (a square is
50 wide). Faces are clockwise seen from outside, as Direct3D draws them.

A Mesh carries one normal and one texture coordinate per vertex (vertices
are duplicated along creases and texture seams), and one material index per
face.
"""

import numpy as np


class Mesh:
    def __init__(self, positions=None, normals=None, uvs=None, faces=None, materials=None):
        self.positions = np.zeros((0, 3), np.float64) if positions is None else np.asarray(positions, np.float64)
        self.normals = np.zeros((0, 3), np.float64) if normals is None else np.asarray(normals, np.float64)
        self.uvs = np.zeros((0, 2), np.float64) if uvs is None else np.asarray(uvs, np.float64)
        self.faces = np.zeros((0, 3), np.int64) if faces is None else np.asarray(faces, np.int64)
        n = len(self.faces)
        self.materials = np.zeros(n, np.int64) if materials is None else np.asarray(materials, np.int64)

    def copy(self):
        return Mesh(self.positions.copy(), self.normals.copy(), self.uvs.copy(), self.faces.copy(),
                    self.materials.copy())

    @property
    def vertex_count(self):
        return len(self.positions)

    @property
    def face_count(self):
        return len(self.faces)

    def bounds(self):
        return self.positions.min(axis=0), self.positions.max(axis=0)

    def transformed(self, matrix=None, offset=(0, 0, 0)):
        """Applies a 3x3 matrix (row vectors, as the game multiplies) and an
        offset; normals follow the inverse transpose."""
        m = np.eye(3) if matrix is None else np.asarray(matrix, np.float64)
        p = self.positions @ m + np.asarray(offset, np.float64)
        nm = np.linalg.inv(m).T
        n = self.normals @ nm
        n /= np.maximum(np.linalg.norm(n, axis=1, keepdims=True), 1e-12)
        faces = self.faces if np.linalg.det(m) > 0 else self.faces[:, ::-1]
        return Mesh(p, n, self.uvs.copy(), faces.copy(), self.materials.copy())

    def orient_outward(self):
        """Makes every face clockwise seen from the side its vertex normals
        point to (the standard cross product then points outwards)."""
        p = self.positions
        f = self.faces
        cross = np.cross(p[f[:, 1]] - p[f[:, 0]], p[f[:, 2]] - p[f[:, 0]])
        avg = self.normals[f].sum(axis=1)
        flip = (cross * avg).sum(axis=1) < 0
        f[flip] = f[flip][:, ::-1]
        return self

    def drop_degenerate(self, eps=1e-9):
        p = self.positions
        f = self.faces
        area = np.linalg.norm(np.cross(p[f[:, 1]] - p[f[:, 0]], p[f[:, 2]] - p[f[:, 0]]), axis=1)
        keep = area > eps
        self.faces = f[keep]
        self.materials = self.materials[keep]
        return self


def merge(meshes):
    out = Mesh()
    ps, ns, us, fs, ms = [], [], [], [], []
    base = 0
    for m in meshes:
        ps.append(m.positions)
        ns.append(m.normals)
        us.append(m.uvs)
        fs.append(m.faces + base)
        ms.append(m.materials)
        base += m.vertex_count
    out.positions = np.concatenate(ps)
    out.normals = np.concatenate(ns)
    out.uvs = np.concatenate(us)
    out.faces = np.concatenate(fs)
    out.materials = np.concatenate(ms)
    return out


def weld(mesh, eps=1e-5):
    """Joins vertices that agree in position, normal and texture coordinate."""
    key = np.concatenate([np.round(mesh.positions / eps), np.round(mesh.normals * 1e4),
                          np.round(mesh.uvs * 1e5)], axis=1)
    _, first, inverse = np.unique(key, axis=0, return_index=True, return_inverse=True)
    order = np.argsort(first)
    remap = np.empty_like(order)
    remap[order] = np.arange(len(order))
    idx = first[order]
    out = Mesh(mesh.positions[idx], mesh.normals[idx], mesh.uvs[idx], remap[inverse.ravel()][mesh.faces],
               mesh.materials)
    return out


def box(x0, y0, z0, x1, y1, z1, uv_scale=0.02):
    """An axis-aligned box with flat faces."""
    corners = np.array([[x0, y0, z0], [x1, y0, z0], [x1, y1, z0], [x0, y1, z0],
                        [x0, y0, z1], [x1, y0, z1], [x1, y1, z1], [x0, y1, z1]], np.float64)
    quads = [((0, 1, 2, 3), (0, 0, -1)), ((5, 4, 7, 6), (0, 0, 1)), ((4, 0, 3, 7), (-1, 0, 0)),
             ((1, 5, 6, 2), (1, 0, 0)), ((3, 2, 6, 7), (0, 1, 0)), ((4, 5, 1, 0), (0, -1, 0))]
    ps, ns, us, fs = [], [], [], []
    for q, n in quads:
        b = len(ps)
        for i in q:
            ps.append(corners[i])
            ns.append(n)
            c = corners[i]
            if n[0]:
                us.append((c[2] * uv_scale, c[1] * uv_scale))
            elif n[1]:
                us.append((c[0] * uv_scale, c[2] * uv_scale))
            else:
                us.append((c[0] * uv_scale, c[1] * uv_scale))
        fs += [(b, b + 1, b + 2), (b, b + 2, b + 3)]
    return Mesh(ps, ns, us, fs).orient_outward()
