"""The perspective view's world: one camera that every perspective backdrop
and piece is rendered with, the board seen through it, and the rooms the
board stands in.

The camera looks at the board from white's side, 45 degrees above, with a
36 degree field of view across the 1024 x 768 screen. It is neither turned
nor tilted sideways, so every rank line of the board is level on screen and
divided into eight equal squares: the perspective board's geometry is
exactly the projected corners and rank lines.
"""

import math
import os

import bpy
import numpy as np

from . import bl, scene, xfile

WIDTH, HEIGHT = 1024, 768
ELEVATION = 45.0
DISTANCE = 1050.0
TARGET = (0.0, 40.0, 0.0)
FOV = 36.0


def camera():
    e = math.radians(ELEVATION)
    loc = (TARGET[0], TARGET[1] - DISTANCE * math.cos(e), TARGET[2] + DISTANCE * math.sin(e))
    lens = 18.0 / math.tan(math.radians(FOV) / 2)
    return scene.camera('PerspectiveCam', loc, TARGET, lens=lens)


def block_centre(block):
    """World (Blender) position of a 2 x 2 block's centre; blocks 1-16 are
    numbered from the top left of the board as drawn (rank 8 at the top)."""
    br, bc = (block - 1) // 4, (block - 1) % 4
    return ((2 * bc - 3) * 50.0, (3 - 2 * br) * 50.0, 0.0)


def geometry(cam):
    """The board INI's geometry: corners of the playing area and the y of the
    nine rank lines, in screen pixels."""
    p = lambda x, y: scene.project(cam, (x, y, 0.0))  # noqa: E731
    tl, tr, bl_, br = p(-200, 200), p(200, 200), p(-200, -200), p(200, -200)
    rows = [p(0, 200 - 50 * i)[1] for i in range(9)]
    r = lambda v: int(round(v))  # noqa: E731
    return {'topLeft': '%d,%d' % (r(tl[0]), r(tl[1])), 'topRight': '%d,%d' % (r(tr[0]), r(tr[1])),
            'bottomLeft': '%d,%d' % (r(bl_[0]), r(bl_[1])), 'bottomRight': '%d,%d' % (r(br[0]), r(br[1])),
            'rowHeights': ','.join(str(r(v)) for v in rows)}


def board_objects(res, style, flipped):
    """The 3D board of a style: its frame model and the plane of squares,
    with the frame's coordinates turned for black when flipped."""
    folder = os.path.join(res, 'ChessSets', '3d', style)
    mesh, _ = xfile.read(os.path.join(folder, 'frame.x'))
    # Turned for black, the frame takes the texture whose figures are
    # written for black, so they read upright from the camera.
    frame_img = os.path.join(folder, 'frame_r.png' if flipped else 'frame.png')
    frame_mat = scene.image_texture_material('Frame' + style, frame_img, 0.45, 0.35, 0.1)
    frame = bl.make_object('Frame', mesh)
    frame.data.materials.append(frame_mat)
    if flipped:
        frame.rotation_euler = (0, 0, math.pi)
    me = bpy.data.meshes.new('Squares')
    me.from_pydata([(-200, -200, 0.05), (200, -200, 0.05), (200, 200, 0.05), (-200, 200, 0.05)], [], [(0, 1, 2, 3)])
    uv = me.uv_layers.new(name='UVMap')
    uvs = [(0, 0), (1, 0), (1, 1), (0, 1)]
    if flipped:
        uvs = [(1 - u, 1 - v) for u, v in uvs]
    uv.data.foreach_set('uv', np.array(uvs, np.float64).ravel())
    plane = bpy.data.objects.new('Squares', me)
    bpy.context.scene.collection.objects.link(plane)
    plane.data.materials.append(scene.image_texture_material('Squares' + style, os.path.join(folder, 'squares.png'),
                                                             0.5, 0.3, 0.1))
    return [frame, plane]
