"""Backdrops as the game reads them: a description file whose section
[Back] key "images" lists the tiles of the picture, each tile a section with
"image" (a sheet and an image name) and its place "x", "y". The picture is
cut into tiles of 512 x 384, so four make the 1024 x 768 screen and no
texture exceeds 512 pixels."""

import os

from PIL import Image

from .sheets import SheetBuilder, write_ini

HEADER = 'Made by tools/art; edit the scripts, not this file.'
TILE = (512, 384)


def write_backdrop(folder, name, picture, description, quality=90):
    """Writes <name>.txt and its tiles <name>_1.jpg ... into folder; `picture`
    is a path or a PIL image."""
    img = Image.open(picture) if isinstance(picture, str) else picture
    img = img.convert('RGB')
    if img.size != (1024, 768):
        img = img.resize((1024, 768), Image.LANCZOS)
    sheets = SheetBuilder(folder, name + 'Tiles', HEADER + '\nTiles of the backdrop %s.' % name, image_ext='.jpg', pad=0,
                          jpeg_quality=quality)
    tiles = []
    for ty in range(0, img.height, TILE[1]):
        for tx in range(0, img.width, TILE[0]):
            tname = 'Tile_%d_%d' % (tx // TILE[0], ty // TILE[1])
            sheets.add(tname, img.crop((tx, ty, tx + TILE[0], ty + TILE[1])))
            tiles.append((tname, tx, ty))
    where = sheets.write()
    _write_description(folder, name, description, tiles, where)


def write_alias(folder, alias, name, description):
    """A second description file showing the tiles of backdrop `name`."""
    from .sheetread import read_ini
    ini = read_ini(os.path.join(folder, name + '.txt'))
    names = [t.strip() for t in ini['back']['images'].split(',')]
    tiles, where = [], {}
    for t in names:
        sec = ini[t.lower()]
        sheet, image = sec['image'].split(',')
        tiles.append((image, int(sec['x']), int(sec['y'])))
        where[image] = sheet
    _write_description(folder, alias, description, tiles, where)


def _write_description(folder, name, description, tiles, where):
    sections = [('Back', [('images', ','.join(t for t, _, _ in tiles))])]
    for tname, tx, ty in tiles:
        sections.append((tname, [('image', '%s,%s' % (where[tname], tname)), ('x', tx), ('y', ty)]))
    write_ini(os.path.join(folder, name + '.txt'), HEADER + '\n' + description, sections)
