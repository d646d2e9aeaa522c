#!/usr/bin/env python3
"""Draws one PNG of every generated picture and mesh, so a reviewer sees the
whole set at once: the skin put together as the game's panes do it, every
picture sheet, the cursors, avatars, boards, piece sets, backdrops and the
3D meshes at their three levels of detail.

    python3 tools/art/contact_sheet.py [--res res] [--out contact_sheet.png]

Needs numpy and Pillow (scripts/install-art-tools.sh); reads only res/.
"""

import argparse
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import palette as P  # noqa: E402
from artlib import contact  # noqa: E402
from artlib.mockup import font, skin_mockup  # noqa: E402

WIDTH = 2048


class Page:
    """Rows of pictures with titles, grown downwards as sections are added."""

    def __init__(self, res):
        self.res = res
        self.blocks = []

    def section(self, title, images, scale=1.0, labels=None, bg=(44, 40, 36)):
        self.blocks.append((title, images, scale, labels, bg))

    def render(self):
        title_font = font(26, True, self.res)
        label_font = font(12, False, self.res)
        rows = []
        for title, images, scale, labels, bg in self.blocks:
            laid = []
            x, y, line_h = 16, 48, 0
            for i, im in enumerate(images):
                if scale != 1.0:
                    im = im.resize((max(1, int(im.width * scale)), max(1, int(im.height * scale))), Image.LANCZOS)
                label = labels[i] if labels else None
                h = im.height + (16 if label else 0)
                w = max(im.width, int(label_font.getlength(label)) if label else 0)
                if x + w > WIDTH - 16 and x > 16:
                    x, y = 16, y + line_h + 12
                    line_h = 0
                laid.append((x, y, im, label))
                x += w + 12
                line_h = max(line_h, h)
            height = y + line_h + 20
            block = Image.new('RGBA', (WIDTH, height), bg + (255,))
            d = ImageDraw.Draw(block)
            d.text((16, 10), title, font=title_font, fill=P.BRASS_LIGHT)
            for x, y, im, label in laid:
                block.alpha_composite(contact.checker(im.size), (x, y))
                block.alpha_composite(im.convert('RGBA'), (x, y))
                if label:
                    d.text((x, y + im.height + 2), label, font=label_font, fill=P.CREAM)
            rows.append(block)
        total = sum(r.height for r in rows)
        page = Image.new('RGB', (WIDTH, total), (30, 28, 26))
        y = 0
        for r in rows:
            page.paste(r.convert('RGB'), (0, y))
            y += r.height
        return page


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument('--res', default=os.path.join(here, '..', '..', 'res'))
    ap.add_argument('--out', default='contact_sheet.png')
    args = ap.parse_args()
    res = os.path.abspath(args.res)

    page = Page(res)
    page.section('The interface skin in use', [skin_mockup(res)])
    for title, images, scale, labels in contact.sections(res):
        page.section(title, images, scale, labels)
    out = page.render()
    out.save(args.out, optimize=True)
    print('%s: %d x %d' % (args.out, out.width, out.height))


if __name__ == '__main__':
    main()
