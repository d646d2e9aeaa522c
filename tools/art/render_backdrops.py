"""Renders the backdrops that need Blender: the perspective view's rooms
(the board on a table with things about it, seen through the one
perspective camera, in three forms: as seen from white, as seen from black
("_r", the board's coordinates turned) and without the board ("_noboard"))
and the main menu's picture. Runs inside Blender:

    blender -b --factory-startup --python tools/art/render_backdrops.py -- [--res res] [--out DIR]
                                                   [--only Library] [--samples 160] [--menu-samples 256] [--scale 1.0]

--scale renders smaller for a quick look. Each backdrop is written as a
description file (section [Back], key "images") naming the tiles of the
picture, each within a texture's limit.
"""

import argparse
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bpy  # noqa: E402

from artlib import bl, props, rooms, scene  # noqa: E402
from artlib.backdrops import write_backdrop  # noqa: E402

LIGHT_SCALE = 3.5


def lamp(name, location, power, colour, size=300):
    return scene.area_light(name, location, (location[0] * 0.2, location[1] * 0.2, 0), power, size, colour,
                            shadow=True)


def library(res, with_board, flipped):
    scene.world((0.32, 0.26, 0.22), 0.12)
    bpy.context.scene.view_settings.exposure = -0.35
    scene.studio(LIGHT_SCALE)
    lamp('Lamp', (-900, 300, 700), 5.0e6, (1.0, 0.78, 0.5), 260)
    props.table(props.wood_material('Walnut', (96, 58, 34), (52, 30, 16), 401, 0.4, rings=28))
    if with_board:
        rooms.board_objects(res, 'Wood', flipped)
    props.chess_clock((330, 330, -16))
    props.books((-350, 350, -16), 3, 7)
    props.candle((-330, 110, -16))
    props.goblet((340, 110, -16), props.principled('Copper', (200, 120, 80), 0.3, metallic=1.0))


def hall(res, with_board, flipped):
    scene.world((0.42, 0.48, 0.58), 0.15)
    bpy.context.scene.view_settings.exposure = -0.3
    scene.studio(LIGHT_SCALE)
    lamp('Window', (1000, 400, 900), 5.0e6, (0.85, 0.92, 1.0), 500)
    props.table(props.stone_material('Slate', (58, 62, 68), (70, 74, 80), 402, 0.55))
    if with_board:
        rooms.board_objects(res, 'Marble', flipped)
    props.hourglass((-330, 330, -16))
    props.goblet((340, 300, -16))
    props.candle((-330, 110, -16))


def small_room_warm(res, with_board, flipped):
    """The adventure's small room: a cherry table by a hearth, lit by its
    glow from the left and two candles."""
    scene.world((0.30, 0.19, 0.11), 0.12)
    bpy.context.scene.view_settings.exposure = -0.45
    scene.studio(LIGHT_SCALE)
    lamp('Hearth', (-1100, 450, 300), 3.0e6, (1.0, 0.6, 0.32), 420)
    lamp('Lamp', (800, 500, 850), 1.2e6, (1.0, 0.84, 0.64), 260)
    props.table(props.wood_material('Cherry', (112, 56, 36), (62, 28, 18), 403, 0.35, rings=18))
    if with_board:
        rooms.board_objects(res, 'Wood', flipped)
    props.candle((-340, 330, -16))
    props.candle((-330, 120, -16))
    props.books((350, 330, -16), 2, 11)
    props.goblet((345, 120, -16), props.principled('Copper', (200, 120, 80), 0.3, metallic=1.0))


ROOMS = {'Library': library, 'Hall': hall, 'SmRoomWarm': small_room_warm}


def render_room(res, out_root, name, samples, scale):
    for suffix, with_board, flipped in (('', True, False), ('_r', True, True), ('_noboard', False, False)):
        bl.reset_scene()
        scene.setup_cycles(int(rooms.WIDTH * scale), int(rooms.HEIGHT * scale), samples, transparent=False)
        ROOMS[name](res, with_board, flipped)
        rooms.camera()
        path = os.path.join(tempfile.mkdtemp(prefix='room'), name + suffix + '.png')
        scene.render_to(path)
        write_backdrop(os.path.join(out_root, 'Tactical', 'Backgrounds'), name + suffix, path,
                       'A backdrop of the perspective view%s.' % {'': '', '_r': ', seen from black',
                                                                   '_noboard': ', without its board'}[suffix])
        print('rendered %s%s' % (name, suffix))


def main_menu(res, out_root, samples, scale):
    """A low look across the board at the white king, the black queen and a
    few others behind it, out of focus, with warm lights far off."""
    bl.reset_scene()
    scene.setup_cycles(int(1024 * scale), int(768 * scale), samples, transparent=False)
    scene.world((0.06, 0.045, 0.035), 1.0)
    bpy.context.scene.view_settings.exposure = -0.2
    # no rim glints: out of focus, the black pieces' thin rim highlights
    # turned into white speckle round them
    scene.studio(LIGHT_SCALE, rim_glints=False)
    lamp('Lamp', (-700, 200, 500), 5.0e6, (1.0, 0.75, 0.45), 200)
    props.table(props.wood_material('Walnut', (96, 58, 34), (52, 30, 16), 401, 0.4, rings=28))
    rooms.board_objects(res, 'Wood', False)
    placements = [('King', 'White', (-25, -125)), ('Queen', 'Black', (75, 125)), ('Pawn', 'White', (-125, -75)),
                  ('Pawn', 'Black', (125, 75)), ('Knight', 'White', (125, -125)), ('Bishop', 'Black', (-75, 175)),
                  ('Rook', 'Black', (-175, 175)), ('Pawn', 'White', (25, -75)), ('Knight', 'Black', (25, 175))]
    mats = {c: scene.piece_material(res, 'Classic', c) for c in ('White', 'Black')}
    for kind, colour, (x, y) in placements:
        scene.load_piece(res, 'Classic', kind, colour, material=mats[colour], location=(x, y, 0.05))
    # warm lamps far behind, which the lens turns into soft discs
    glow = props.principled('Glow', (255, 190, 120), 0.5, emission=(255, 180, 110), strength=40.0)
    for i, (x, z) in enumerate(((-900, 260), (-400, 420), (300, 330), (800, 480), (1300, 300), (-1400, 380))):
        bpy.ops.mesh.primitive_uv_sphere_add(radius=22, location=(x, 2600, z))
        bpy.context.active_object.data.materials.append(glow)
    cam = scene.camera('Hero', (-250, -470, 100), (-75, -25, 42), lens=55)
    cam.data.dof.use_dof = True
    cam.data.dof.focus_distance = 380
    cam.data.dof.aperture_fstop = 0.006
    path = os.path.join(tempfile.mkdtemp(prefix='menu'), 'MainMenu.png')
    scene.render_to(path)
    write_backdrop(os.path.join(out_root, 'Interface', 'Backdrops'), 'MainMenu', path,
                   'The main menu\'s picture.')
    print('rendered MainMenu')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--res', default=os.path.join(here, '..', '..', 'res'))
    ap.add_argument('--out')
    ap.add_argument('--only', action='append')
    ap.add_argument('--samples', type=int, default=96)
    # the main menu's far pieces are out of focus and dark: they need more
    ap.add_argument('--menu-samples', type=int, default=256)
    ap.add_argument('--scale', type=float, default=1.0)
    args = ap.parse_args(bl.script_args())
    res = os.path.abspath(args.res)
    out_root = os.path.abspath(args.out or args.res)
    for name in list(ROOMS) + ['MainMenu']:
        if args.only and name not in args.only:
            continue
        if name == 'MainMenu':
            main_menu(res, out_root, args.menu_samples, args.scale)
        else:
            render_room(res, out_root, name, args.samples, args.scale)


main()
