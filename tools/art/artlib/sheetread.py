"""Reading back what the art tools wrote: INI files (the small subset our
files use) and pictures cut from sheets, for previews and the contact sheet.
Paths inside INI values use backslashes and resolve as the game resolves
them: against the folder of the INI that names them, or against res/."""

import os
import re

from PIL import Image


def read_ini(path):
    """{section lower-case: {key lower-case: value}}; comments and #include
    lines are skipped."""
    sections = {}
    current = None
    with open(path, encoding='latin-1') as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith(';') or line.startswith('#'):
                continue
            m = re.match(r'\[(.*)\]$', line)
            if m:
                current = sections.setdefault(m.group(1).lower(), {})
                continue
            if '=' in line and current is not None:
                k, v = line.split('=', 1)
                current[k.strip().lower()] = v.strip()
    return sections


def native(path):
    return path.replace('\\', os.sep)


class SheetCache:
    """Loads sheets and cuts pictures by name, resolving paths under res."""

    def __init__(self, res_root):
        self.res = res_root
        self.inis = {}
        self.images = {}

    def ini(self, path):
        path = os.path.normpath(path)
        if path not in self.inis:
            self.inis[path] = read_ini(path)
        return self.inis[path]

    def image(self, path):
        path = os.path.normpath(path)
        if path not in self.images:
            self.images[path] = Image.open(path).convert('RGBA')
        return self.images[path]

    def picture(self, sheet_path, name):
        """The picture called `name` of the sheet INI at sheet_path."""
        sheet = self.ini(sheet_path)
        sec = sheet[name.lower()]
        file = os.path.join(os.path.dirname(sheet_path), native(sheet['description']['filename']))
        l, t, r, b = (int(sec[k]) for k in 'ltrb')
        return self.image(file).crop((l, t, r + 1, b + 1))

    def reference(self, value, ini_path=None):
        """A picture reference "<sheet>,<image>" from an INI at ini_path
        (relative to res when the sheet is not found beside that INI)."""
        sheet, name = [v.strip() for v in value.split(',')[:2]]
        candidates = []
        if ini_path:
            candidates.append(os.path.join(os.path.dirname(ini_path), native(sheet)))
        candidates.append(os.path.join(self.res, native(sheet)))
        for c in candidates:
            if os.path.exists(c):
                return self.picture(c, name)
        raise FileNotFoundError(sheet)

    def composite(self, ini_path, section, key='images'):
        """A picture of several tiles: the sections named by `key`, each with
        image, x and y, as a backdrop description names them."""
        ini = self.ini(ini_path)
        names = [n.strip() for n in ini[section.lower()][key].split(',')]
        tiles = []
        for n in names:
            sec = ini[n.lower()]
            tiles.append((int(sec.get('x', 0)), int(sec.get('y', 0)), self.reference(sec['image'], ini_path)))
        w = max(x + t.width for x, _, t in tiles)
        h = max(y + t.height for _, y, t in tiles)
        out = Image.new('RGBA', (w, h))
        for x, y, t in tiles:
            out.alpha_composite(t, (x, y))
        return out
