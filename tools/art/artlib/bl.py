"""Helpers for the scripts that run inside Blender: meshes in and out of
Blender, simplifying carved parts, and the mapping between the game's
left-handed, y-up object space and Blender's right-handed, z-up world.
Game (x, y, z) is Blender (x, z, y); that is a mirror, so a face that is
clockwise seen from outside in the game is listed in reverse order for
Blender, where fronts are counter-clockwise."""

import sys

import bpy
import numpy as np

from .mesh import Mesh


def script_args():
    """The arguments after "--" on Blender's command line."""
    return sys.argv[sys.argv.index('--') + 1:] if '--' in sys.argv else []


def to_blender(p):
    p = np.asarray(p, np.float64)
    return p[:, [0, 2, 1]]


def from_blender(p):
    p = np.asarray(p, np.float64)
    return p[:, [0, 2, 1]]


def make_object(name, mesh, collection=None, smooth=True):
    """A Blender object from a Mesh, with its normals and texture coordinates."""
    me = bpy.data.meshes.new(name)
    verts = to_blender(mesh.positions)
    faces = mesh.faces[:, ::-1]
    me.from_pydata([tuple(v) for v in verts], [], [tuple(int(i) for i in f) for f in faces])
    me.update()
    uv = me.uv_layers.new(name='UVMap')
    loops = faces.ravel()
    uvs = mesh.uvs[loops].copy()
    uvs[:, 1] = 1.0 - uvs[:, 1]  # .x has v down, Blender up
    uv.data.foreach_set('uv', uvs.ravel())
    if smooth:
        me.polygons.foreach_set('use_smooth', [True] * len(me.polygons))
        me.use_auto_smooth = True
        normals = to_blender(mesh.normals)
        me.normals_split_custom_set_from_vertices([tuple(n) for n in normals])
    if len(mesh.materials):
        me.polygons.foreach_set('material_index', [int(m) for m in mesh.materials])
    obj = bpy.data.objects.new(name, me)
    (collection or bpy.context.scene.collection).objects.link(obj)
    return obj


def simplify(mesh, budget, part=None):
    """Collapses edges of a finely meshed carved part until about `budget`
    triangles are left; the vertices are then pulled back onto the part's
    surface and take the field's gradient as normal."""
    if mesh.face_count <= budget:
        return mesh
    obj = make_object('simplify', mesh, smooth=False)
    mod = obj.modifiers.new('decimate', 'DECIMATE')
    mod.decimate_type = 'COLLAPSE'
    mod.ratio = budget / mesh.face_count
    mod.use_collapse_triangulate = True
    dg = bpy.context.evaluated_depsgraph_get()
    ev = obj.evaluated_get(dg)
    me = ev.to_mesh()
    me.calc_loop_triangles()
    verts = np.array([v.co[:] for v in me.vertices], np.float64)
    faces = np.array([t.vertices[:] for t in me.loop_triangles], np.int64)
    ev.to_mesh_clear()
    bpy.data.objects.remove(obj)
    pos = from_blender(verts)
    if part is not None:
        pos = project(part.field, pos, 0.25)
        normals = gradient(part.field, pos, 0.1)
        uvs = part.uv(pos)
    else:
        normals = np.zeros_like(pos)
        uvs = np.zeros((len(pos), 2))
    out = Mesh(pos, normals, uvs, faces)
    return out.orient_outward().drop_degenerate()


def gradient(f, p, h):
    g = np.zeros_like(p)
    for i in range(3):
        e = np.zeros(3)
        e[i] = h
        g[:, i] = (f(p + e) - f(p - e)) / (2 * h)
    return g / np.maximum(np.linalg.norm(g, axis=1, keepdims=True), 1e-12)


def project(f, p, limit):
    """Moves points onto the zero surface along the gradient, at most `limit`
    units each (enough for a simplified mesh, which lies close to it)."""
    for _ in range(3):
        g = gradient(f, p, 0.05)
        d = f(p)
        step = np.clip(d, -limit, limit)[:, None] * g
        p = p - step
    return p


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
