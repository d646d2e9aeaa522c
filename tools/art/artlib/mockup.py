"""Puts skin pictures together the way the game's panes do (frames from nine
pictures, three-piece sliders, buttons with captions), so a reviewer sees
the skin in use rather than as loose pieces."""

import os

from PIL import Image, ImageDraw, ImageFont

from . import palette as P
from .paths import font_path
from .sheetread import SheetCache, read_ini

FONT = None


def font(size, bold=False, res=None):
    name = 'LiberationSans-Bold.ttf' if bold else 'LiberationSans-Regular.ttf'
    path = font_path(name)
    return ImageFont.truetype(path, size)


class Skin:
    def __init__(self, res):
        self.res = res
        self.cache = SheetCache(res)
        self.styles = read_ini(os.path.join(res, 'Skin.ini'))

    def pic(self, section, key):
        return self.cache.reference(self.styles[section.lower()][key.lower()])

    def frame(self, img, section, x, y, w, h):
        """A frame pane's drawing: the background fill between the side strips,
        the stretched top and bottom middles, the tiled sides, the corners."""
        s = self.styles[section.lower()]
        parts = {k: self.pic(section, 'Img' + k) for k in ('TL', 'TC', 'TR', 'ML', 'MR', 'BL', 'BC', 'BR')}
        title = parts['TL'].height
        side = parts['ML'].width
        foot = parts['BL'].height
        bg = [int(v) for v in s['bgcolor'].split(',')]
        fill = Image.new('RGBA', (w - 2 * side, h - title - foot), tuple(bg[:3]) + (bg[3] if len(bg) > 3 else 255,))
        img.alpha_composite(fill, (x + side, y + title))
        for yy in range(y + title, y + h - foot, parts['ML'].height):
            img.alpha_composite(parts['ML'], (x, yy))
            img.alpha_composite(parts['MR'], (x + w - side, yy))
        tcw = w - parts['TL'].width - parts['TR'].width
        img.alpha_composite(parts['TL'], (x, y))
        img.alpha_composite(parts['TC'].resize((tcw, title), Image.BILINEAR), (x + parts['TL'].width, y))
        img.alpha_composite(parts['TR'], (x + w - parts['TR'].width, y))
        bcw = w - parts['BL'].width - parts['BR'].width
        img.alpha_composite(parts['BL'], (x, y + h - foot))
        img.alpha_composite(parts['BC'].resize((bcw, foot), Image.BILINEAR), (x + parts['BL'].width, y + h - foot))
        img.alpha_composite(parts['BR'], (x + w - parts['BR'].width, y + h - foot))

    def button(self, img, section, x, y, state='Up', caption=None, colour=P.CREAM, size=13):
        key = {'Up': 'ImgUp', 'Dn': 'ImgDn', 'Hover': 'ImgHover', 'Dis': 'ImgDis'}[state]
        p = self.pic(section, key)
        img.alpha_composite(p, (x, y))
        if caption:
            d = ImageDraw.Draw(img)
            f = font(size, True, self.res)
            tw = d.textlength(caption, font=f)
            off = 1 if state == 'Dn' else 0
            c = colour if state != 'Dis' else (150, 150, 146)
            d.text((x + (p.width - tw) / 2 + off, y + (p.height - size) / 2 - 1 + off), caption, font=f, fill=c)
        return p.size

    def three(self, img, section, x, y, length, vertical, pieces=('BarTop', 'BarMid', 'BarBot'), at=None):
        sfx = 'V' if vertical else 'H'
        a, m, b = (self.pic(section, p + sfx) for p in pieces)
        if vertical:
            img.alpha_composite(a, (x, y))
            for yy in range(y + a.height, y + length - b.height, m.height):
                img.alpha_composite(m, (x, yy))
            img.alpha_composite(b, (x, y + length - b.height))
        else:
            # the game's "bottom" piece is the left end of a horizontal control
            img.alpha_composite(b, (x, y))
            for xx in range(x + b.width, x + length - a.width, m.width):
                img.alpha_composite(m, (xx, y))
            img.alpha_composite(a, (x + length - a.width, y))


def text(img, x, y, s, size=13, colour=P.CREAM, bold=False, res=None):
    ImageDraw.Draw(img).text((x, y), s, font=font(size, bold, res), fill=colour)


def skin_mockup(res):
    """A screen's worth of controls built from the skin."""
    sk = Skin(res)
    img = Image.new('RGBA', (900, 560), (70, 58, 44, 255))
    # a plain backdrop with a little texture so alpha shows
    d = ImageDraw.Draw(img)
    for i in range(0, 900, 40):
        d.rectangle((i, 0, i + 19, 560), fill=(78, 64, 48, 255))
    sk.frame(img, 'SkinFrameDialog', 20, 20, 420, 300)
    text(img, 290, 29, 'Game options', 14, (255, 255, 255), True, res)
    sk.button(img, 'BtnClose', 20 + 420 - 18 - 10, 20 + 6)
    y = 70
    for state in ('Up', 'Hover', 'Dn', 'Dis'):
        sk.button(img, 'SkinBtnM', 40, y, state, state if state != 'Dn' else 'Pressed')
        y += 34
    for i, (sec, label) in enumerate((('SkinCheckToggle', 'Sound effects'), ('SkinRadio', 'Music'))):
        for j, st in enumerate(('Up', 'Dn')):
            sk.button(img, sec, 170, 70 + (2 * i + j) * 26, st)
            text(img, 194, 71 + (2 * i + j) * 26, label + (' (on)' if st == 'Dn' else ''), 13, res=res)
    sk.three(img, 'SkinSliderH', 170, 184, 200, False)
    sk.three(img, 'SkinSliderH', 170 + 70, 184, 32, False, ('ThbTop', 'ThbMid', 'ThbBot'))
    sk.three(img, 'SkinProgressH', 170, 212, 200, False)
    sk.three(img, 'SkinProgressH', 170, 212, 130, False, ('ThbTop', 'ThbMid', 'ThbBot'))
    sk.button(img, 'SkinBtnS', 260, 270, 'Up', 'OK')
    sk.button(img, 'SkinBtnS', 340, 270, 'Hover', 'Cancel')
    sk.button(img, 'SkinArrowLeft', 170, 240)
    sk.button(img, 'SkinArrowRight', 198, 240, 'Hover')

    # a list with a scroll bar
    sk.frame(img, 'SkinFrameList', 460, 20, 200, 220)
    for i, row in enumerate(('Kasimir (1600)', 'Old Tomas (1450)', 'Mirela (1900)', 'Quick Ansel (1300)')):
        if i == 1:
            ImageDraw.Draw(img).rectangle((466, 28 + i * 20, 638, 46 + i * 20), fill=P.PANEL_LIGHT + (255,))
        text(img, 470, 30 + i * 20, row, 13, res=res)
    sx = 460 + 200 - 6 - 16
    up = sk.button(img, 'AccScrollUp', sx, 26)
    sk.three(img, 'AccSlider', sx, 26 + up[1], 220 - 12 - 2 * up[1], True)
    sk.three(img, 'AccSlider', sx, 26 + up[1] + 20, 32, True, ('ThbTop', 'ThbMid', 'ThbBot'))
    sk.button(img, 'AccScrollDn', sx, 20 + 220 - 6 - up[1])

    # tabs over a panel
    x = 680
    for i, st in enumerate(('Dn', 'Up', 'Hover')):
        w, _ = sk.button(img, 'TabButtonSmall', x, 20, st, ('Moves', 'Book', 'Engine')[i], size=12)
        x += w - 2
    sk.frame(img, 'SkinFramePanel', 680, 42, 200, 120)

    # tooltips in their four corners
    for i, corner in enumerate(('BL', 'BR', 'TL', 'TR')):
        x0, y0 = 480 + (i % 2) * 200, 190 + (i // 2) * 80 + 60
        sk.frame(img, 'TooltipFrame' + corner, x0, y0, 170, 62)
        # where the game puts a tooltip's text: 15 right of the left strip
        top = sk.pic('TooltipFrame' + corner, 'ImgTL').height
        left = sk.pic('TooltipFrame' + corner, 'ImgML').width
        off = int(sk.styles['tooltipframe' + corner.lower()].get('textoffy', 10))
        text(img, x0 + left + 15, y0 + top + off, 'Flip the board', 13, P.INK, res=res)

    # a player panel in its three looks, with an avatar and the panel's buttons
    avatars = read_ini(os.path.join(res, 'Avatars.ini')).get('avatar', {}) if os.path.exists(
        os.path.join(res, 'Avatars.ini')) else {}
    for i, sec in enumerate(('SkinFrameDialog', 'SkinFrameDialogHi', 'SkinFrameDialogEdit')):
        x0 = 20 + i * 150
        sk.frame(img, sec, x0, 340, 140, 100)
        text(img, x0 + 30, 349, ('Player', 'To move', 'Editing')[i], 13, (255, 255, 255), True, res)
        key = ('avatar9', 'avatar3', 'avatar10')[i]
        if key in avatars:
            av = sk.cache.reference(avatars[key]).resize((48, 48), Image.LANCZOS)
            img.alpha_composite(av, (x0 + 8, 378))
        icons = (('PDColor', 'ImgUpW'), ('PDHuman', 'ImgUp' if i != 1 else 'ImgUpC'),
                 ('PDEdit', 'ImgUp' if i != 2 else 'ImgUpE'))
        for j, (section, k) in enumerate(icons):
            img.alpha_composite(sk.pic(section, k), (x0 + 60 + j * 26, 404))
        text(img, x0 + 62, 382, ('5:00', '4:12', '10 min')[i], 14, P.CREAM, True, res)

    # menu items and a main-menu button
    for i, st in enumerate(('Up', 'Hover', 'Dn', 'Dis')):
        sk.button(img, 'SkinMenuItem', 480, 420 + i * 30, st, ('New game', 'Take back', 'Save game', 'Online')[i])
    sk.button(img, 'SkinBigBtn', 20, 450, 'Hover', 'Play a game', size=18)

    # the bottom bar
    bar = Image.new('RGBA', (900, 46))
    left = sk.pic('SkinButtonBar', 'leftPanel')
    mid = sk.pic('SkinButtonBar', 'stretchPanel')
    right = sk.pic('SkinButtonBar', 'rightPanel')
    bar.alpha_composite(left, (0, 0))
    bar.alpha_composite(mid.resize((900 - left.width - right.width, 46)), (left.width, 0))
    bar.alpha_composite(right, (900 - right.width, 0))
    img.alpha_composite(bar, (0, 514))
    x = 900 - right.width + 2
    for cap in ('Menu', 'Hint', 'Undo', 'Flip'):
        x -= 88
        sk.button(img, 'SkinPanelBtn', x, 519, 'Up', cap)
    text(img, 12, 524, 'White to move', 13, res=res)
    return img.convert('RGB')
