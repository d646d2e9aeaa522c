"""Writes the 3D chess sets: every piece of every style as .x meshes at three
levels of detail, the pieces' textures for white and black, and each set's
pieces.ini. Runs inside Blender, which simplifies the carved parts:

    blender -b --factory-startup --python tools/art/make_meshes.py -- [--out res] [--style Classic]

The sprites and perspective sets are rendered from the files written here.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import bl, pieces, textures, xfile  # noqa: E402
from artlib.sheets import write_ini  # noqa: E402

HEADER = 'Made by tools/art/make_meshes.py; edit the script, not this file.'
SET_DIR = os.path.join('ChessSets', '3d')

# how the set's material answers the light: (specular power, specular colour)
FINISH = {'Classic': (22.0, (0.32, 0.30, 0.27)), 'Modern': (40.0, (0.45, 0.45, 0.45))}


def mesh_name(kind, lod):
    return '%s_%s.x' % (kind.lower(), lod.lower())


def texture_name(style):
    return style.lower() + '.png'


def write_set(res, style):
    folder = os.path.join(res, SET_DIR, style)
    os.makedirs(folder, exist_ok=True)
    power, specular = FINISH[style]
    material = xfile.Material((1, 1, 1, 1), power, specular, (0, 0, 0), texture_name(style))
    counts = {}
    for kind in pieces.KINDS:
        for lod in pieces.LODS:
            mesh = pieces.build(style, kind, lod, simplify=bl.simplify)
            xfile.write(os.path.join(folder, mesh_name(kind, lod)), mesh, [material], kind)
            counts[(kind, lod)] = mesh.face_count
            print('%s %s %s: %d vertices, %d triangles' % (style, kind, lod, mesh.vertex_count, mesh.face_count))
    for colour in ('White', 'Black'):
        os.makedirs(os.path.join(folder, colour), exist_ok=True)
        textures.to_image(textures.piece_texture(style, colour)).save(
            os.path.join(folder, colour, texture_name(style)), optimize=True)
    keys = [(';', '; The pieces of the 3D board: meshes at three levels of detail, one'),
            (';', '; file for both colours (the texture comes from White\\ or Black\\).'),
            ('LightSet', 1), ('Power', '%.1f' % power), ('SpecularMultiplier', 1.0),
            ('ScaleW', '1.0,1.0,1.0,1.0,1.0,1.0'), ('ScaleB', '1.0,1.0,1.0,1.0,1.0,1.0')]
    for kind in ('Rook', 'Knight', 'Bishop', 'Queen', 'King', 'Pawn'):
        keys += [('Hi%sW' % kind, mesh_name(kind, 'Hi')), ('Med%sW' % kind, mesh_name(kind, 'Med')),
                 ('Lo%sW' % kind, mesh_name(kind, 'Lo')), ('Hi%sB' % kind, mesh_name(kind, 'Hi')),
                 ('Lo%sB' % kind, mesh_name(kind, 'Lo'))]
    write_ini(os.path.join(folder, 'pieces.ini'), HEADER, [('Pieces', keys)])
    return counts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'res'))
    ap.add_argument('--style', action='append')
    args = ap.parse_args(bl.script_args())
    bl.reset_scene()
    for style in args.style or list(pieces.BUILDERS):
        write_set(os.path.abspath(args.out), style)


main()
