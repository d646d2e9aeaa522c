"""Sets out the starting position the way the 2D and perspective boards do:
the board picture at its "pos", each piece's anchor on its square's centre
(worked out from "Board_Geometry" as the board control works it out), the
perspective sprites chosen by their block, the pieces drawn from the back
rank forward. Used by the contact sheet, to see a set as a player will."""

import glob
import os

from PIL import Image

from .sheetread import SheetCache, read_ini

BACK = ['rook', 'knight', 'bishop', 'queen', 'king', 'bishop', 'knight', 'rook']


def start_position():
    """{(row, col): (colour word, kind word)} with row 0 = rank 8."""
    pos = {}
    for c in range(8):
        pos[(0, c)] = ('black', BACK[c])
        pos[(1, c)] = ('black', 'pawn')
        pos[(6, c)] = ('white', 'pawn')
        pos[(7, c)] = ('white', BACK[c])
    return pos


def geometry(board_ini):
    g = board_ini['board_geometry']
    pt = lambda k: [int(v) for v in g[k.lower()].split(',')]  # noqa: E731
    tl, tr, bl, br = pt('topLeft'), pt('topRight'), pt('bottomLeft'), pt('bottomRight')
    rows = [int(v) for v in g['rowheights'].split(',')]
    corners = [[None] * 9 for _ in range(9)]
    dxl, dxr = bl[0] - tl[0], br[0] - tr[0]
    for r in range(9):
        y = rows[r]
        if dxl and dxr:
            ml = (bl[1] - tl[1]) / dxl
            bl_ = bl[1] - bl[0] * ml
            mr = (br[1] - tr[1]) / dxr
            br_ = br[1] - br[0] * mr
            xl, xr = (y - bl_) / ml, (y - br_) / mr
            w = (xr - xl) * 0.125
            for c in range(9):
                corners[r][c] = (int(xl + c * w), y)
        else:
            w = int((tr[0] - tl[0]) / 8)
            for c in range(9):
                corners[r][c] = (tl[0] + c * w, y)
    return corners


def centre(corners, row, col, flipped):
    r, c = (7 - row, 7 - col) if flipped else (row, col)
    a, b, cc = corners[r][c], corners[r + 1][c + 1], corners[r + 1][c]
    return a[0] + (b[0] - a[0]) // 2, a[1] + (cc[1] - a[1]) // 2


class PieceSet:
    def __init__(self, cache, folder):
        self.cache = cache
        ini = read_ini(os.path.join(folder, 'pieces.ini'))['description']
        n = int(ini['filecount'])
        if n == 1:
            self.sheets = [os.path.join(folder, ini['filename'])]
        else:
            self.sheets = [os.path.join(folder, '%s_%d.txt' % (ini['filename'], i)) for i in range(1, n + 1)]
        self.index = {}
        for s in self.sheets:
            for name, sec in read_ini(s).items():
                if name != 'description':
                    self.index.setdefault(name, (s, sec))

    def picture(self, name):
        sheet, sec = self.index[name.lower()]
        off = [int(v) for v in sec.get('off', '0,0').split(',')]
        return self.cache.picture(sheet, name), off


def position_picture(res, board_dir, pieces_dir, perspective=False, backdrop=None, flipped=False):
    cache = SheetCache(res)
    screen = Image.new('RGBA', (1024, 768), (40, 44, 40, 255))
    if backdrop:
        screen.alpha_composite(cache.composite(backdrop, 'Back').convert('RGBA'))
    bini_path = os.path.join(board_dir, 'board.ini')
    bini = read_ini(bini_path)
    pos = [int(v) for v in bini['description'].get('pos', '0,0').split(',')]
    key = 'board_r' if flipped else 'board'
    if key in bini:
        screen.alpha_composite(cache.composite(bini_path, key).convert('RGBA'), tuple(pos))
    corners = [[(x + pos[0], y + pos[1]) for x, y in row] for row in geometry(bini)]
    pset = PieceSet(cache, pieces_dir)
    placed = sorted(start_position().items(), key=lambda kv: kv[0][0] if not flipped else 7 - kv[0][0])
    for (row, col), (colour, kind) in placed:
        if perspective:
            i = (col // 2) + (row // 2) * 4
            if flipped:
                i = 15 - i
            name = '%s_%s_normal_%d' % (colour, kind, i + 1)
        else:
            name = '2d%s%s' % ('Wht' if colour == 'white' else 'Blk', kind)
        pic, off = pset.picture(name)
        cx, cy = centre(corners, row, col, flipped)
        screen.alpha_composite(pic, (cx - off[0], cy - off[1]))
    return screen
