"""Picture sheets: many small pictures packed into one image file, and the
sheet INI that names each one's rectangle.

A sheet INI looks like this (the game reads l, t, r, b inclusive):

    [Description]
    filename=Buttons.png

    [BtnM_Up]
    l=0
    t=0
    r=103
    b=25

Images wider or higher than 512 pixels make the game warn about oversized
textures, so a builder spreads its pictures over as many sheets of at most
512 x 512 as it needs.
"""

import os

import numpy as np
from PIL import Image

MAX_TEXTURE = 512


class SheetImage:
    def __init__(self, name, image, off=None, xy=None, keys=None, extend=False):
        self.name = name
        self.image = image
        self.off = off
        self.xy = xy
        self.keys = keys or {}
        self.extend = extend
        self.sheet = None
        self.rect = None


def _extend_edges(arr, pad):
    """Repeats the outer pixels into the padding, so a stretched or tiled
    picture never samples its transparent surroundings."""
    return np.pad(arr, ((pad, pad), (pad, pad), (0, 0)), mode='edge')


class SheetBuilder:
    """Collects pictures, packs them on shelves and writes the sheets.

    With one sheet the files are <base>.png and <base>.txt; with several,
    <base>_1.png, <base>_1.txt, <base>_2.png ...
    """

    def __init__(self, out_dir, base, header, max_size=MAX_TEXTURE, pad=1, ini_ext='.txt',
                 image_ext='.png', jpeg_quality=90):
        self.out_dir = out_dir
        self.base = base
        self.header = header
        self.max_size = max_size
        self.pad = pad
        self.ini_ext = ini_ext
        self.image_ext = image_ext
        self.jpeg_quality = jpeg_quality
        self.items = []
        self.sheet_names = []

    def add(self, name, image, off=None, xy=None, keys=None, extend=False):
        if image.width > self.max_size or image.height > self.max_size:
            raise ValueError('%s is %dx%d, larger than a texture may be' % (name, image.width, image.height))
        if any(i.name.lower() == name.lower() for i in self.items):
            raise ValueError('two pictures named %s' % name)
        item = SheetImage(name, image.convert('RGBA'), off, xy, keys, extend)
        self.items.append(item)
        return item

    def _pack(self):
        """Shelf packing, tallest first; returns a list of sheets, each a list
        of items with their rectangles set."""
        order = sorted(self.items, key=lambda i: (-i.image.height, -i.image.width, i.name))
        sheets = []
        for item in order:
            w = item.image.width + 2 * self.pad
            h = item.image.height + 2 * self.pad
            placed = False
            for sheet in sheets:
                for shelf in sheet['shelves']:
                    if shelf['h'] >= h and shelf['x'] + w <= self.max_size:
                        item.rect = (shelf['x'] + self.pad, shelf['y'] + self.pad)
                        shelf['x'] += w
                        sheet['items'].append(item)
                        placed = True
                        break
                if placed:
                    break
                if sheet['y'] + h <= self.max_size:
                    sheet['shelves'].append({'x': w, 'y': sheet['y'], 'h': h})
                    item.rect = (self.pad, sheet['y'] + self.pad)
                    sheet['y'] += h
                    sheet['items'].append(item)
                    placed = True
                    break
            if not placed:
                sheets.append({'shelves': [{'x': w, 'y': 0, 'h': h}], 'y': h, 'items': [item]})
                item.rect = (self.pad, self.pad)
        return sheets

    def write(self):
        """Writes the sheets; returns {image name: sheet INI file name}."""
        os.makedirs(self.out_dir, exist_ok=True)
        sheets = self._pack()
        result = {}
        self.sheet_names = []
        for n, sheet in enumerate(sheets, 1):
            stem = self.base if len(sheets) == 1 else '%s_%d' % (self.base, n)
            width = max(i.rect[0] + i.image.width + self.pad for i in sheet['items'])
            height = max(i.rect[1] + i.image.height + self.pad for i in sheet['items'])
            width = (width + 3) // 4 * 4
            height = (height + 3) // 4 * 4
            canvas = np.zeros((height, width, 4), np.uint8)
            for item in sheet['items']:
                arr = np.asarray(item.image)
                x, y = item.rect
                if item.extend and self.pad:
                    arr = _extend_edges(arr, self.pad)
                    x -= self.pad
                    y -= self.pad
                canvas[y:y + arr.shape[0], x:x + arr.shape[1]] = arr
            image_file = stem + self.image_ext
            picture = Image.fromarray(canvas, 'RGBA')
            if self.image_ext == '.jpg':
                # Full colour resolution (4:4:4): with halved chroma the
                # decoder blends each picture's edge with the colour of its
                # neighbour in the sheet, a thin seam where they differ.
                picture.convert('RGB').save(os.path.join(self.out_dir, image_file), quality=self.jpeg_quality,
                                            optimize=True, subsampling=0)
            else:
                picture.save(os.path.join(self.out_dir, image_file), optimize=True)
            ini_file = stem + self.ini_ext
            self._write_ini(os.path.join(self.out_dir, ini_file), image_file, sheet['items'])
            self.sheet_names.append(ini_file)
            for item in sheet['items']:
                item.sheet = ini_file
                result[item.name] = ini_file
        return result

    def _write_ini(self, path, image_file, items):
        lines = ['; ' + line if line else ';' for line in self.header.strip().splitlines()]
        lines += ['', '[Description]', 'filename=' + image_file, '']
        for item in sorted(items, key=lambda i: i.name.lower()):
            x, y = item.rect
            lines.append('[%s]' % item.name)
            lines.append('l=%d' % x)
            lines.append('t=%d' % y)
            lines.append('r=%d' % (x + item.image.width - 1))
            lines.append('b=%d' % (y + item.image.height - 1))
            if item.xy is not None:
                lines.append('x=%d' % item.xy[0])
                lines.append('y=%d' % item.xy[1])
            if item.off is not None:
                lines.append('off=%d,%d' % item.off)
            for k, v in item.keys.items():
                lines.append('%s=%s' % (k, v))
            lines.append('')
        with open(path, 'w', newline='\n') as f:
            f.write('\n'.join(lines))


def write_ini(path, header, sections):
    """Writes an INI file from [(section, [(key, value), ...]), ...] with a
    comment header."""
    lines = ['; ' + line if line else ';' for line in header.strip().splitlines()]
    for name, keys in sections:
        lines += ['', '[%s]' % name]
        for k, v in keys:
            if k == ';':
                lines.append(v)
            else:
                lines.append('%s=%s' % (k, v))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')


def tile_picture(image, tile_w=512, tile_h=512):
    """Cuts a large picture into tiles of at most tile_w x tile_h; yields
    (x, y, tile)."""
    for y in range(0, image.height, tile_h):
        for x in range(0, image.width, tile_w):
            yield x, y, image.crop((x, y, min(x + tile_w, image.width), min(y + tile_h, image.height)))
