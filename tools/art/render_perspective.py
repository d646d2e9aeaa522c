"""Renders the perspective piece sets and writes the perspective board's
geometry. Runs inside Blender:

    blender -b --factory-startup --python tools/art/render_perspective.py -- [--res res] [--out DIR]
                                                     [--style Classic] [--samples 96] [--only King] [--colour Black]

A piece looks different near the front and the back and at the sides of a
board seen in perspective, so each piece is rendered standing on the centre
of each of the 16 blocks of 2 x 2 squares, through the one perspective
camera (artlib/rooms.py) the backdrops are rendered with: once with its
shadow ("normal"), once without ("no_shadow", shown while the piece is
picked up), and the latter in a warm halo makes "glow" (under the pointer).
Only the part of the screen round the block is rendered.
"""

import argparse
import os
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import bl, pieces, rooms, scene  # noqa: E402
from artlib.canvas import soft_blur  # noqa: E402
from artlib.sheets import write_ini  # noqa: E402
from artlib.sprites import HEADER, glow, outline, to_image, write_piece_set  # noqa: E402

LIGHT_SCALE = 3.5


def window(cam, block):
    """The part of the screen where a piece on this block and its shadow can
    fall: the projection of a box round the block's centre, reaching further
    to the back right, where the key light throws the shadows."""
    cx, cy, _ = rooms.block_centre(block)
    pts = [scene.project(cam, (cx + dx, cy + dy, z)) for dx in (-30, 70) for dy in (-30, 75) for z in (0, 100)]
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return int(min(xs)), int(min(ys)), int(max(xs)) + 1, int(max(ys)) + 1


SHADOW_FLOOR = 6 / 255  # fainter shadow than this is dropped, so the pictures stay small
SHADOW_BLUR = 2  # pixels; the key light is wide, so no shadow edge is sharper than this
OUTLINE = 0.6  # the outline's opacity: a little lighter than the flat sets', as the pieces are shaded


def finish(normal, bare):
    """The two renders of a piece made ready for the board: (normal, bare).
    Both get the flat sets' thin dark outline, so a light piece stands out on
    a light square of the same wood. The shadow is smoothed: Cycles leaves
    the shadow catcher speckled long after the piece itself is clean. `bare`
    is the render without the shadow and tells which pixels are the piece.
    The shadow is black, so the piece's own light in a pixel is the render's
    colour times its cover, whatever shadow lies under its edge."""
    cover = bare[..., 3]
    own = normal[..., :3] * normal[..., 3:4] * (cover[..., None] > 0)
    piece = np.dstack([np.clip(own / np.maximum(cover, 1e-6)[..., None], 0, 1), cover])
    piece = from_image(outline(to_image(piece), opacity=OUTLINE))
    shadow = np.clip((normal[..., 3] - cover) / np.maximum(1.0 - cover, 1e-6), 0, 1)
    # the shadow's average over the pixels round each that the piece leaves
    # free, so it does not fade where it meets the foot
    free = 1.0 - piece[..., 3]
    shadow = soft_blur(shadow * free, SHADOW_BLUR) / np.maximum(soft_blur(free, SHADOW_BLUR), 1e-6)
    # its faint tail fades out before the cut drops it, so it shows no edge
    shadow *= np.clip(shadow / SHADOW_FLOOR - 1.0, 0, 1)
    alpha = piece[..., 3] + shadow * free
    out = np.empty_like(normal)
    out[..., :3] = piece[..., :3] * (piece[..., 3] / np.maximum(alpha, 1e-6))[..., None]
    out[..., 3] = alpha
    return out, from_image(outline(to_image(bare), opacity=OUTLINE))


def from_image(img):
    return np.asarray(img, np.float64) / 255.0


def cut(part, anchor, margin=2):
    """Cuts a render down to what it shows; the anchor follows."""
    part = part.copy()
    part[part[..., 3] <= SHADOW_FLOOR] = 0
    ys, xs = np.nonzero(part[..., 3] > 0)
    bx0, bx1 = max(xs.min() - margin, 0), min(xs.max() + margin + 1, part.shape[1])
    by0, by1 = max(ys.min() - margin, 0), min(ys.max() + margin + 1, part.shape[0])
    img = to_image(part[by0:by1, bx0:bx1])
    return img, (int(round(anchor[0] - bx0)), int(round(anchor[1] - by0)))


def kept_sprites(out_root, style, rendered):
    """The pictures of the set already written that this run does not render
    again (a run with --only or --colour), so the set is written whole."""
    from artlib.sheetread import SheetCache, read_ini
    from artlib.sprites import WORDS
    folder = os.path.join(out_root, 'ChessSets', 'pers', style)
    cache = SheetCache(out_root)
    out = {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not (name.startswith('Pieces') and name.endswith('.txt')):
            continue
        path = os.path.join(folder, name)
        for section, keys in read_ini(path).items():
            if section == 'description':
                continue
            parts = section.split('_')
            colour, word, block = parts[0].capitalize(), parts[1], int(parts[-1])
            variant = '_'.join(parts[2:-1])
            kind = next(k for k, w in WORDS.items() if w == word)
            key = (kind, colour, variant, block)
            if (kind, colour) in rendered:
                continue
            off = tuple(int(v) for v in keys['off'].split(','))
            out[key] = (cache.picture(path, section), off)
    return out


def render_style(res, out_root, style, samples, only, colours):
    bl.reset_scene()
    sc = scene.setup_cycles(rooms.WIDTH, rooms.HEIGHT, samples)
    scene.world()
    scene.studio(LIGHT_SCALE, rim_glints=False)
    catcher = scene.shadow_catcher(4000)
    cam = rooms.camera()
    tmp = tempfile.mkdtemp(prefix='pers')
    sprites = {}
    sc.render.use_border = True
    sc.render.use_crop_to_border = True
    for colour in colours or ('White', 'Black'):
        mat = scene.piece_material(res, style, colour)
        for kind in pieces.KINDS:
            if only and kind not in only:
                continue
            obj = scene.load_piece(res, style, kind, colour, material=mat)
            for block in range(1, 17):
                obj.location = rooms.block_centre(block)
                x0, y0, x1, y1 = window(cam, block)
                x0, y0 = max(x0, 0), max(y0, 0)
                x1, y1 = min(x1, rooms.WIDTH), min(y1, rooms.HEIGHT)
                sc.render.border_min_x, sc.render.border_max_x = x0 / rooms.WIDTH, x1 / rooms.WIDTH
                sc.render.border_min_y = 1.0 - y1 / rooms.HEIGHT
                sc.render.border_max_y = 1.0 - y0 / rooms.HEIGHT
                shots = {}
                for variant, with_shadow in (('normal', True), ('no_shadow', False)):
                    catcher.hide_render = not with_shadow
                    path = os.path.join(tmp, '%s_%s_%s.png' % (kind, colour, variant))
                    scene.render_to(path)
                    shots[variant] = scene.load_rgba(path)
                catcher.hide_render = False
                # the crop starts at the border's first whole pixel
                ox, oy = int(np.floor(x0)), int(np.floor(y0))
                anchor = scene.project(cam, rooms.block_centre(block))
                anchor = (anchor[0] - ox, anchor[1] - oy)
                shots['normal'], shots['no_shadow'] = finish(shots['normal'], shots['no_shadow'])
                for variant, rgba in shots.items():
                    sprites[(kind, colour, variant, block)] = cut(rgba, anchor)
                sprites[(kind, colour, 'glow', block)] = haloed(*sprites[(kind, colour, 'no_shadow', block)])
            print('rendered %s %s %s' % (style, colour, kind))
            bpy_unlink(obj)
    if only or colours:
        sprites.update(kept_sprites(out_root, style, {(k, c) for k, c, _, _ in sprites}))
    write_piece_set(os.path.join(out_root, 'ChessSets', 'pers', style), sprites, 'pers')
    return cam


def haloed(plain, anchor):
    """The hover picture: the piece lifted off its shadow, in a warm halo."""
    halo, pad = glow(plain)
    return halo, (anchor[0] + pad, anchor[1] + pad)


def bpy_unlink(obj):
    import bpy
    bpy.data.objects.remove(obj)


# What the player reads of the board besides its squares, measured on the
# rendered backdrops (left, top, right, bottom in screen pixels, one pixel
# around each): the rank numbers on the left from 8 to 1, those on the
# right, the file letters, the crowns of the back row's pieces. The game
# keeps them clear of the windows docked beside, above and below the board.
FOOTPRINT = ','.join([
    '204,245,218,258',
    '197,290,210,305',
    '184,340,199,355',
    '176,391,188,407',
    '161,447,176,464',
    '148,506,164,524',
    '134,571,151,591',
    '123,640,134,661',
    '804,242,819,259',
    '813,290,827,305',
    '824,340,839,355',
    '835,391,850,408',
    '846,447,862,464',
    '858,506,875,524',
    '872,571,889,591',
    '888,640,902,661',
    '184,702,840,724',
    '236,145,790,231',
])


def write_board(out_root, cam):
    folder = os.path.join(out_root, 'ChessSets', 'pers', 'Perspective')
    g = rooms.geometry(cam)
    write_ini(os.path.join(folder, 'board.ini'),
              HEADER + '\nThe perspective board. Its picture is part of each perspective backdrop\n'
              '(Tactical\\Backgrounds), rendered through the same camera as the pieces.',
              [('Description', [('pos', '0,0'), ('Perspective', 1), ('footprint', FOOTPRINT)]),
               ('Board_Geometry', [(k, g[k]) for k in ('topLeft', 'topRight', 'bottomLeft', 'bottomRight',
                                                      'rowHeights')])])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--res', default=os.path.join(here, '..', '..', 'res'))
    ap.add_argument('--out')
    ap.add_argument('--style', action='append')
    ap.add_argument('--samples', type=int, default=96)
    ap.add_argument('--only', action='append', help='render only these kinds, keep the rest of the set')
    ap.add_argument('--colour', action='append', help='render only this colour, keep the other')
    args = ap.parse_args(bl.script_args())
    res = os.path.abspath(args.res)
    out_root = os.path.abspath(args.out or args.res)
    cam = None
    for style in args.style or list(pieces.BUILDERS):
        cam = render_style(res, out_root, style, args.samples, args.only, args.colour)
    write_board(out_root, cam)


main()
