"""The sections of the contact sheet: each finds what the art tools made
under res/ and returns pictures to show. A section whose files are not
there yet is left out."""

import glob
import os

from PIL import Image

from . import boardview, raster, xfile
from .catalogue import BACKDROPS, BOARDS, PIECES
from .sheetread import SheetCache, read_ini


def checker(size, cell=8):
    """A grey checkerboard, so transparent parts of a picture show as such."""
    w, h = size
    im = Image.new('RGBA', (w, h), (96, 96, 96, 255))
    light = Image.new('RGBA', (cell, cell), (128, 128, 128, 255))
    for y in range(0, h, cell):
        for x in range((y // cell) % 2 * cell, w, 2 * cell):
            im.paste(light, (x, y))
    return im


def sheet_pictures(res, pattern):
    """Every picture sheet matching a glob under res, whole, with its name."""
    images, labels = [], []
    for ini_path in sorted(glob.glob(os.path.join(res, pattern))):
        ini = read_ini(ini_path)
        if 'description' not in ini or 'filename' not in ini['description']:
            continue
        pic = os.path.join(os.path.dirname(ini_path), ini['description']['filename'])
        if os.path.exists(pic):
            images.append(Image.open(pic).convert('RGBA'))
            labels.append(os.path.relpath(ini_path, res))
    return images, labels


def cursors(res):
    cache = SheetCache(res)
    images, labels = [], []
    for ini_path in sorted(glob.glob(os.path.join(res, 'Interface', 'Cursors', '*.txt'))):
        ini = read_ini(ini_path)
        for name, sec in ini.items():
            if name == 'description' or 'l' not in sec:
                continue
            pic = cache.picture(ini_path, name).copy()
            hx, hy = int(sec.get('hx', 0)), int(sec.get('hy', 0))
            big = pic.resize((pic.width * 3, pic.height * 3), Image.NEAREST)
            for dx in range(-1, 2):
                big.putpixel((min(big.width - 1, hx * 3 + 1 + dx), hy * 3 + 1), (255, 0, 0, 255))
                big.putpixel((hx * 3 + 1, min(big.height - 1, hy * 3 + 1 + dx)), (255, 0, 0, 255))
            images.append(big)
            labels.append('%s (hot spot %d,%d)' % (name, hx, hy))
    return images, labels


def avatars(res):
    path = os.path.join(res, 'Avatars.ini')
    if not os.path.exists(path):
        return [], []
    cache = SheetCache(res)
    ini = read_ini(path)['avatar']
    names = [n.strip() for n in ini['name'].split(',')]
    pics = [cache.reference(ini[n.lower()], path).resize((96, 96), Image.LANCZOS) for n in names]
    return pics, names


def positions(res):
    """The starting position on each 2D board with its paired piece set, and
    on the perspective backdrops with each perspective set."""
    images, labels = [], []
    root2d = os.path.join(res, 'ChessSets', '2d')
    for board, pieces in zip(BOARDS['2d'], PIECES['2d']):
        b, p = os.path.join(root2d, board), os.path.join(root2d, pieces)
        if os.path.exists(os.path.join(b, 'board.ini')) and os.path.exists(os.path.join(p, 'pieces.ini')):
            back = os.path.join(res, 'Tactical', 'Backgrounds', BACKDROPS['2d'][len(images) % 3] + '.txt')
            im = boardview.position_picture(res, b, p, backdrop=back if os.path.exists(back) else None)
            images.append(im.resize((512, 384), Image.LANCZOS))
            labels.append('2D: %s board, %s pieces' % (board, pieces))
    rootp = os.path.join(res, 'ChessSets', 'pers')
    board = os.path.join(rootp, BOARDS['pers'][0])
    for i, pieces in enumerate(PIECES['pers']):
        for flipped in (False, True):
            p = os.path.join(rootp, pieces)
            room = BACKDROPS['pers'][i % len(BACKDROPS['pers'])] + ('_r' if flipped else '')
            back = os.path.join(res, 'Tactical', 'Backgrounds', room + '.txt')
            if not (os.path.exists(os.path.join(p, 'pieces.ini')) and os.path.exists(back)):
                continue
            im = boardview.position_picture(res, board, p, True, back, flipped)
            images.append(im.resize((512, 384), Image.LANCZOS))
            labels.append('Perspective: %s pieces in %s' % (pieces, room))
    return images, labels


def boards(res):
    images, labels = [], []
    cache = SheetCache(res)
    for name in BOARDS['2d']:
        path = os.path.join(res, 'ChessSets', '2d', name, 'board.ini')
        if os.path.exists(path):
            for key in ('board', 'board_r'):
                im = cache.composite(path, key)
                images.append(im.resize((im.width // 2, im.height // 2), Image.LANCZOS))
                labels.append('%s [%s]' % (name, key))
    for name in BOARDS['3d']:
        folder = os.path.join(res, 'ChessSets', '3d', name)
        for f in ('squares.png', 'frame.png', 'hilite_light.png', 'hilite_dark.png'):
            if os.path.exists(os.path.join(folder, f)):
                im = Image.open(os.path.join(folder, f)).convert('RGBA')
                if im.width > 64:
                    im = im.resize((im.width // 2, im.height // 2), Image.LANCZOS)
                images.append(im)
                labels.append('3D %s %s' % (name, f))
    return images, labels


def meshes(res):
    """Every 3D piece at its three levels of detail, drawn by a small
    software renderer straight from the .x files."""
    images, labels = [], []
    for style in PIECES['3d']:
        folder = os.path.join(res, 'ChessSets', '3d', style)
        for kind in ('King', 'Queen', 'Rook', 'Bishop', 'Knight', 'Pawn'):
            for lod in ('Hi', 'Med', 'Lo'):
                path = os.path.join(folder, '%s_%s.x' % (kind.lower(), lod.lower()))
                if not os.path.exists(path):
                    continue
                mesh, _ = xfile.read(path)
                yaw = -100 if kind in ('Knight', 'Bishop') else -20
                images.append(raster.render(mesh, 110, yaw=yaw, pitch=15, extent=100, wire=lod == 'Lo'))
                labels.append('%s %s %s (%d)' % (style, kind, lod, mesh.face_count))
    for name in BOARDS['3d']:
        path = os.path.join(res, 'ChessSets', '3d', name, 'frame.x')
        if os.path.exists(path):
            mesh, _ = xfile.read(path)
            images.append(raster.render(mesh, 220, yaw=-20, pitch=35, colour=(150, 100, 60)))
            labels.append('3D %s frame.x (%d)' % (name, mesh.face_count))
            break
    return images, labels


def backdrops(res):
    images, labels = [], []
    cache = SheetCache(res)
    paths = sorted(glob.glob(os.path.join(res, 'Tactical', 'Backgrounds', '*.txt')))
    paths += sorted(glob.glob(os.path.join(res, 'Interface', 'Backdrops', '*.txt')))
    for path in paths:
        ini = read_ini(path)
        if 'back' not in ini:
            continue
        im = cache.composite(path, 'Back')
        images.append(im.resize((341, 256), Image.LANCZOS))
        labels.append(os.path.relpath(path, res))
    return images, labels


def piece_sheets(res):
    imgs, labels = [], []
    for pattern in (os.path.join('ChessSets', '2d', '*', '*.txt'), os.path.join('ChessSets', 'pers', '*', '*.txt')):
        i, l = sheet_pictures(res, pattern)
        imgs += i
        labels += l
    return imgs, labels


def sections(res):
    """(title, images, scale, labels) for every kind of asset present."""
    out = []
    for title, make, scale in (('Cursors (x3, the red cross marks the hot spot)', cursors, 1.0),
                               ('Skin sheets', lambda r: sheet_pictures(r, os.path.join('Interface', 'Skin', '*.txt')),
                                1.0),
                               ('Avatars (x4/3)', avatars, 1.0),
                               ('The starting position as the boards set it out', positions, 1.0),
                               ('Boards: 2D pictures (half size), 3D textures', boards, 1.0),
                               ('3D meshes at three levels of detail (triangles)', meshes, 1.0),
                               ('Backdrops', backdrops, 1.0),
                               ('Piece sheets (2D, captured, perspective)', piece_sheets, 0.5)):
        imgs, labels = make(res)
        if imgs:
            out.append((title, imgs, scale, labels))
    return out
