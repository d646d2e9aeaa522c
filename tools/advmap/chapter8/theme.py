"""The look of chapter 8's map, Aurelon, the High City: pale paving and white
stone, blue and terracotta roofs, gardens of cypress and roses, green canals,
and the Regent's grey citadel on its rock. Read by tools/advmap (maptheme.py)."""

import math

# ---- the ground: a city paved in pale stone, with grass only in the gardens
GRASS = ((74, 100, 50), (106, 122, 64))
FLOWERS = (226, 120, 132)
CROPS = ((196, 92, 104), (214, 170, 70), (110, 146, 70), (176, 120, 180), (96, 132, 62), (222, 206, 150),
         (150, 170, 80), (200, 150, 120))
HEDGE = (52, 84, 44)
SHORE = (206, 198, 176)
BROOK_SHORE = (190, 184, 166)
WATER = (58, 120, 116)
WATER_BED = (60, 96, 88)
ROAD = (232, 226, 210)
ROAD_EDGE = (96, 84, 66)
ROCK = (128, 126, 124)
SNOW_HEIGHT = None
WOODS = 'broadleaf'
PINES = 'pine'
LONE_TREES = 0.004
LEAVES = ((70, 104, 46), (82, 114, 50), (60, 92, 42), (96, 120, 52))
NEEDLES = ((34, 66, 44), (40, 74, 48), (30, 58, 40))
SUN = (1.0, 0.96, 0.88)
SUN_STRENGTH = 3.8

PAD_RADIUS = {'citygate': 90, 'caravanserai': 80, 'quay': 70, 'hospice': 60, 'belltower': 60, 'gardens': 50,
              'forges': 70, 'horsefair': 80, 'kilns': 60, 'crownhall': 80, 'barracks': 80, 'barbican': 60,
              'citadel': 60}
PLACE_RADIUS = {'citygate': 100, 'caravanserai': 80, 'quay': 70, 'hospice': 60, 'belltower': 60, 'gardens': 40,
                'forges': 80, 'horsefair': 80, 'kilns': 60, 'crownhall': 90, 'barracks': 80, 'barbican': 50,
                'citadel': 60}
HALL_STYLES = ('citadel', 'crownhall', 'barbican', 'barracks', 'belltower', 'citygate')
MATERIALS = {
    'white': ((236, 232, 220), 0.8),
    'marble': ((244, 240, 232), 0.45),
    'cream2': ((226, 214, 188), 0.85),
    'bluetile': ((58, 94, 150), 0.5),
    'terracotta': ((184, 92, 58), 0.7),
    'greystone': ((118, 120, 126), 0.85),
    'greyslate': ((70, 72, 80), 0.6),
    'gilt': ((220, 176, 70), 0.35),
    'canvas': ((232, 222, 196), 0.9),
    'stripe': ((176, 60, 52), 0.85),
    'sand': ((206, 188, 140), 0.95),
    'soot': ((46, 42, 40), 0.9),
    'ember': ((255, 120, 40), 0.5),
    'copper': ((70, 140, 120), 0.55),
    'hedge': ((54, 90, 46), 0.95),
    'rose': ((196, 64, 86), 0.9),
    'grey_banner': ((110, 112, 118), 0.9),
    'blue': ((60, 90, 160), 0.8),
}
BANNERS = {
    'citygate': [(-30, 22, 52), (30, 22, 52)],
    'citadel': [(0, 52, 104), (-50, 14, 80), (50, 14, 80)],
    'barracks': [(-40, 4, 24)],
}


def paint_ground(g):
    """Warm paving over the city, and on it the roofs of the town's houses
    in blocks between the streets (terracotta, slate and whitewash, each
    with a lit and a shaded slope); the gardens (woods and fields), the
    water, the rock and the places' own ground keep their colour."""
    import numpy as np
    col = np.array(g.col, np.float64)
    pave = g.rgb((166, 150, 122)) * (1 + 0.07 * g.mid[..., None]) * (1 + 0.05 * g.fine[..., None])
    green = np.clip(g.wood * 1.4 + g.fields * 1.2, 0, 1)
    rock = g.smoothstep(70, 130, g.height)
    city = np.clip((1 - green) * (1 - rock) + 0.25 * g.big - 0.05, 0, 1)
    dry = 1 - np.clip(np.asarray(g.water, np.float64), 0, 1)
    # the houses of the city (between the river and the south wall): in
    # most cells of a staggered grid a house, its whitewashed front to the
    # south and its roof behind, a lit slope and a shaded one; streets
    # between the cells
    import maplib as ml
    X, Y = np.asarray(g.X, np.float64), np.asarray(g.Y, np.float64)
    px, py = ml.to_pixel(X, Y, np.asarray(g.height, np.float64))
    # the city within its walls: a ragged oval from the river to the gate
    r = np.hypot((px - 1020.0) / 990.0, (py - 925.0) / 505.0) + 0.06 * g.big
    walls = (r < 1.0) & (py > 430)
    cw, ch = 50.0, 40.0
    row = np.floor(Y / ch)
    shift = (row % 2) * cw * 0.5
    cx, cy = np.floor((X + shift) / cw), row
    u, v = (X + shift) / cw - cx, Y / ch - cy
    h = np.mod(np.sin(cx * 12.9898 + cy * 78.233) * 43758.5453, 1.0)
    h2 = np.mod(np.sin(cx * 39.3467 + cy * 11.135) * 24634.6345, 1.0)
    h3 = np.mod(np.sin(cx * 7.1331 + cy * 3.917) * 9631.177, 1.0)
    left, right = 0.08 + 0.2 * h3, 0.92 - 0.2 * h2
    lot = (u > left) & (u < right) & (v > 0.14) & (v < 0.86) & (h < 0.74)
    roofs = np.array([(178, 86, 58), (164, 76, 52), (196, 108, 70), (70, 92, 130), (150, 146, 140)],
                     np.float64) / 255.0
    kind = np.minimum((h2 * len(roofs)).astype(int), len(roofs) - 1)
    roof = roofs[kind] * np.where(v < 0.62, 1.1, 0.78)[..., None]
    wall = np.array((236, 230, 214), np.float64) / 255.0 * np.where(v < 0.18, 0.7, 1.0)[..., None]
    house_col = np.where((v < 0.34)[..., None], wall, roof) * (1 + 0.04 * g.fine[..., None])
    far = 1 - np.clip(np.asarray(g.pads, np.float64) * 3, 0, 1)
    # a house stands whole or not at all: a cell any of whose ground is
    # water, shore, road or verge, a place's pad, a garden or outside the
    # walls has none (a house cut by the canal or a street would show as a
    # wedge)
    wet = np.asarray(g.water, np.float64) > -14  # the water and its bank
    on_road = np.asarray(g.road, np.float64) > 0.02
    clear = walls & (city * far > 0.5) & ~wet & ~on_road
    cell = (cx - cx.min()) * (cy.max() - cy.min() + 1) + (cy - cy.min())
    cell = cell.astype(np.int64)
    blocked = np.bincount(cell.ravel(), weights=(~clear).ravel().astype(np.float64)) > 0
    house = (lot & ~blocked[cell])[..., None]
    pave = np.where(walls[..., None], pave, col)
    out = np.where(house, house_col, pave)
    # the city wall along the oval's edge, its outer face in shadow
    ring = (r > 0.975) & (r < 1.0) & (py > 430)
    out = np.where(ring[..., None], np.where((r > 0.99)[..., None], g.rgb((120, 114, 104)),
                                             g.rgb((226, 220, 204))), out)
    k = (city * dry)[..., None]
    return col * (1 - k) + out * k


# ---- the building styles ---------------------------------------------------------------------

def building_styles(b):
    cottage = b.cottage

    def dome(g, x, y, z, r, material, rings=6, segments=20):
        for i in range(rings):
            a0 = math.pi / 2 * i / rings
            a1 = math.pi / 2 * (i + 1) / rings
            r0, r1 = r * math.cos(a0), r * math.cos(a1)
            z0, z1 = r * math.sin(a0), r * math.sin(a1)
            g.cyl((x, y, z + z0), r0, z1 - z0, material, segments, top=max(r1, 0.2))

    def townhouse(g, x, y, w=26, d=20, h=20, roof='terracotta', rot=0.0, wall='white'):
        cottage(g, x, y, w, d, h, roof, rot=rot, plaster=wall)

    def tower(g, x, y, r, h, wall='white', roof='bluetile', roof_h=None, segments=14):
        g.cyl((x, y, -6), r, h + 6, wall, segments)
        g.cyl((x, y, h), r + 1.2, 2, wall, segments)
        g.cone((x, y, h + 2), r + 1.6, roof_h or r * 1.8, roof, segments)

    def citygate(g):
        # the white south wall of the city with the great arch between two towers
        for sx in (-1, 1):
            g.box((sx * 64, 18, -8), (68, 12, 34), 'white')
            for x in range(46, 94, 8):
                g.box((sx * x, 13.5, 26), (4, 3, 4), 'white')
            g.cyl((sx * 98, 18, -8), 11, 40, 'white', 14)
            g.cone((sx * 98, 18, 32), 12.5, 16, 'bluetile', 14)
        for sx in (-1, 1):
            g.cyl((sx * 30, 20, -8), 15, 58, 'white', 18)
            g.cyl((sx * 30, 20, 50), 16.5, 3, 'marble', 18)
            g.crenels((sx * 30, 20, 53), 15, 'white', 12, 3.4)
        # the arch over the passage the road takes into the city
        g.box((0, 20, 16), (34, 22, 20), 'white')
        g.box((0, 8.6, -2), (16, 0.8, 26), 'dark')
        g.box((0, 8.3, 22), (20, 0.6, 3), 'gilt')
        g.box((0, 20, 36), (36, 24, 2.5), 'marble')
        # a flower barrow by the wall and a cart beside the road
        g.box((-26, -8, 0), (10, 6, 4), 'wood')
        g.box((-26, -8, 4), (9, 5, 2), 'rose')
        g.box((34, -32, 1), (14, 8, 5), 'wood')

    def caravanserai(g):
        # a square court of white arcades, a dome over the gate, striped awnings
        g.box((0, 60, -4), (120, 14, 26), 'cream2')
        g.box((-58, 30, -4), (14, 74, 26), 'cream2')
        g.box((58, 30, -4), (14, 74, 26), 'cream2')
        g.box((-40, 0, -4), (50, 12, 26), 'cream2')
        g.box((40, 0, -4), (50, 12, 26), 'cream2')
        g.box((0, 0, -4), (30, 16, 34), 'white')
        g.box((0, -8.4, 0), (12, 0.8, 18), 'dark')
        dome(g, 0, 0, 30, 13, 'bluetile')
        g.cyl((0, 0, 43), 1.2, 6, 'gilt', 6)
        for x in (-48, -24, 24, 48):
            g.box((x, -6.3, 6), (8, 0.6, 10), 'dark')
        for k, x in enumerate((-30, -8, 14, 34)):
            g.box((x, 36, 0), (14, 10, 0.8), 'stripe' if k % 2 else 'canvas')
            g.box((x, 30, 8), (16, 12, 0.6), 'stripe' if k % 2 else 'canvas', rot=8)
        # camels, as humps of sand colour, and bales
        for x, y in ((-70, -14), (-84, -6)):
            g.box((x, y, 2), (12, 4, 6), 'sand', taper=0.6)
            g.box((x + 6, y, 6), (3, 3, 6), 'sand')
        for k in range(3):
            g.box((64 + k * 7, -14, 0), (6, 6, 5), 'canvas')

    def quay(g):
        # a row of tall white houses on the quay, boats with lanterns along it
        for k, (x, h, roof) in enumerate(((-50, 26, 'terracotta'), (-22, 30, 'bluetile'), (6, 24, 'terracotta'),
                                          (32, 28, 'terracotta'))):
            townhouse(g, x, 34, 26, 22, h, roof, wall='white' if k % 2 == 0 else 'cream2')
        g.box((-8, 8, -6), (130, 20, 6), 'stone')
        for x in range(-70, 60, 14):
            g.cyl((x, -2, 0), 0.6, 10, 'timber', 6)
            g.box((x, -2, 10), (2, 2, 2), 'lamp')
        for bx, col in ((-50, 'blue'), (-20, 'red'), (14, 'blue'), (44, 'stripe')):
            g.box((bx, -12, -5), (20, 7, 3), 'wood', taper=0.7)
            g.box((bx, -12, -2), (16, 5, 0.6), col)
            g.cyl((bx, -12, -2), 0.5, 14, 'timber', 6)
        g.box((60, 10, 0), (10, 6, 4), 'rope')

    def hospice(g):
        g.box((0, 26, -4), (70, 28, 24), 'white')
        g.roof((0, 26, 20), (70, 28, 12), 'greyslate', hip=2)
        g.box((-40, 28, -4), (14, 14, 42), 'white')
        g.box((-40, 28, 38), (16, 16, 3), 'marble')
        g.cone((-40, 28, 41), 11, 12, 'greyslate', 4).rotation_euler = (0, 0, math.pi / 4)
        g.box((-40, 20.6, 28), (5, 0.8, 8), 'dark')
        g.box((6, 11.6, 0), (7, 0.8, 11), 'timber')
        g.windows(6, 11.4, 12, 4, 12)
        # the herb garden and its low wall
        g.box((30, -6, 0), (40, 20, 0.8), 'hedge')
        g.box((30, -16.5, 0), (42, 1.5, 4), 'white')
        for x in (18, 30, 42):
            g.box((x, -6, 0.8), (3, 14, 1.5), 'rose')

    def belltower(g):
        g.box((0, 14, -8), (30, 30, 12), 'white')
        g.box((0, 14, 0), (24, 24, 86), 'white', taper=0.92)
        g.box((0, 14, 86), (26, 26, 3), 'marble')
        for sx, sy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
            g.box((sx * 10, 14 + sy * 10, 89), (4, 4, 18), 'white')
        g.box((0, 14, 97), (8, 8, 8), 'gilt')
        g.box((0, 14, 107), (28, 28, 3), 'marble')
        g.cone((0, 14, 110), 19, 26, 'bluetile', 4).rotation_euler = (0, 0, math.pi / 4)
        g.cyl((0, 14, 136), 0.8, 8, 'gilt', 6)
        g.box((0, 1.6, 0), (7, 0.8, 12), 'timber')
        for z in (30, 52, 72):
            g.box((0, 1.4, z), (3, 0.8, 8), 'dark')
        townhouse(g, -44, 26, 28, 20, 18, 'terracotta', rot=6)
        townhouse(g, 44, 24, 26, 20, 16, 'terracotta', rot=-8, wall='cream2')

    def gardens(g):
        # terraces of hedges and roses round a great fountain, a pavilion behind
        for k, (y, w) in enumerate(((54, 120), (30, 130), (6, 140))):
            g.box((0, y, -6 + (2 - k) * 4), (w, 22, 6), 'white')
            g.box((0, y - 10, (2 - k) * 4), (w - 8, 2.5, 2.5), 'hedge')
            for x in range(-w // 2 + 12, w // 2 - 8, 16):
                g.box((x, y, (2 - k) * 4), (8, 8, 1.6), 'rose' if (x // 16 + k) % 2 else 'hedge')
        g.cyl((0, 6, -2), 16, 4, 'marble', 24)
        g.cyl((0, 6, 1), 13, 1.5, 'blue', 24)
        g.cyl((0, 6, 2), 2.5, 12, 'marble', 10)
        g.cyl((0, 6, 12), 6, 1.5, 'marble', 14)
        g.box((0, 76, 2), (36, 20, 18), 'marble')
        dome(g, 0, 76, 20, 11, 'copper')
        for x in (-56, -40, 40, 56):
            g.cone((x, 64, 2), 4, 26, 'hedge', 8)

    def forges(g):
        for k, x in enumerate((-48, -14, 20, 54)):
            g.box((x, 30, -4), (30, 26, 20), 'stone' if k % 2 else 'darkstone')
            g.roof((x, 30, 16), (30, 26, 10), 'slate', hip=2)
            g.box((x + 8, 38, 20), (6, 6, 22), 'darkstone')
            g.box((x, 16.6, 0), (12, 0.8, 10), 'dark')
            g.box((x, 16.2, 1), (8, 0.6, 5), 'ember')
        # anvils and a quench trough in the street
        for x in (-40, -4, 30):
            g.box((x, 4, 0), (6, 3, 4), 'metal')
            g.box((x, 4, 4), (9, 3, 2), 'metal')
        g.box((58, 4, 0), (14, 6, 4), 'wood')
        g.box((58, 4, 3.6), (12, 4, 0.6), 'blue')
        g.box((-70, 8, 0), (10, 10, 8), 'soot', taper=0.7)

    def horsefair(g):
        # a sanded ring with stables round three sides and a judges' stand
        g.box((0, 30, -2), (120, 70, 2.2), 'sand')
        for x in range(-56, 60, 10):
            g.box((x, -5, 0), (1, 1, 6), 'wood')
        g.box((0, -5, 5), (114, 1, 1), 'wood')
        g.box((0, 70, -4), (126, 16, 18), 'white')
        g.roof((0, 70, 14), (126, 16, 9), 'terracotta')
        for x in range(-50, 60, 20):
            g.box((x, 61.6, 0), (8, 0.8, 9), 'dark')
        for sx in (-1, 1):
            g.box((sx * 66, 36, -4), (14, 56, 16), 'white')
            g.roof((sx * 66, 36, 12), (14, 56, 8), 'terracotta', rot=90)
        g.box((-30, 30, 0), (16, 10, 10), 'wood')
        g.roof((-30, 30, 10), (18, 12, 6), 'stripe')
        # horses in the ring
        for x, y, r in ((10, 24, 20), (30, 40, -30), (-4, 44, 70)):
            g.box((x, y, 4), (10, 3.5, 5), 'timber', rot=r)
            g.box((x + 5, y, 8), (3, 2.5, 5), 'timber', rot=r)

    def kilns(g):
        # the cinder folk's yard: beehive kilns, coal heaps and a lamp store
        for x, y, r in ((-40, 40, 16), (0, 48, 18), (40, 40, 15)):
            dome(g, x, y, -4, r, 'stone', rings=5)
            g.box((x, y - r + 1, 0), (7, 2, 8), 'ember')
            g.cyl((x, y, r - 6), 2.5, 14, 'darkstone', 8)
        for x, y in ((-62, 6), (58, 10)):
            g.cone((x, y, -2), 14, 10, 'soot', 12)
        g.box((0, 10, -4), (40, 16, 16), 'white')
        g.roof((0, 10, 12), (40, 16, 8), 'greyslate')
        g.box((0, 1.6, 0), (6, 0.8, 9), 'timber')
        for x in (-14, 14):
            g.cyl((x, -6, 0), 0.6, 12, 'metal', 6)
            g.box((x, -6, 12), (2.4, 2.4, 3), 'lamp')

    def crownhall(g):
        # the domed hall of the eight kings: a portico of columns and a gilt dome
        g.box((0, 40, -6), (96, 60, 40), 'marble')
        g.box((0, 40, 34), (100, 64, 3), 'white')
        g.cyl((0, 40, 37), 30, 10, 'marble', 28)
        dome(g, 0, 40, 47, 30, 'gilt', rings=8, segments=28)
        g.cyl((0, 40, 77), 3, 8, 'marble', 10)
        g.cone((0, 40, 85), 3.5, 6, 'gilt', 10)
        g.box((0, 4, -6), (70, 14, 4), 'marble')
        for k in range(8):
            x = -31 + k * 62 / 7
            g.cyl((x, 4, -2), 2.4, 30, 'white', 10)
        g.box((0, 4, 28), (72, 14, 4), 'white')
        g.roof((0, 4, 32), (72, 14, 8), 'marble', overhang=0.5)
        g.box((0, 9.6, 0), (14, 0.8, 22), 'metal')
        for sx in (-1, 1):
            g.box((sx * 44, 40, 6), (0.6, 30, 14), 'window', rot=0)

    def barracks(g):
        for y in (20, 56):
            g.box((0, y, -4), (130, 22, 20), 'greystone')
            g.roof((0, y, 16), (130, 22, 10), 'greyslate', hip=2)
            g.windows(0, y - 11.3, 8, 8, 15)
        g.box((0, 8.6, 0), (10, 0.8, 11), 'dark')
        # the parade ground, with a weapons rack
        g.box((0, -14, -2), (120, 26, 2.2), 'stone')
        for x in range(-30, 34, 6):
            g.box((x, -20, 0), (0.8, 0.8, 10), 'metal', rot=10)
        g.box((0, -20, 6), (66, 1, 1), 'wood')

    def barbican(g):
        # the gatehouse at the south end of the Grey Bridge
        for sx in (-1, 1):
            g.cyl((sx * 24, 24, -8), 14, 50, 'greystone', 18)
            g.cyl((sx * 24, 24, 42), 15.5, 3, 'greystone', 18)
            g.crenels((sx * 24, 24, 45), 14.5, 'greystone', 12, 3.4)
        # the gatehouse over the passage the road takes onto the bridge
        g.box((0, 26, 14), (34, 26, 20), 'greystone')
        for x in range(-14, 18, 7):
            g.box((x, 14, 34), (4, 3, 4), 'greystone')
        g.box((0, 12.6, -2), (14, 0.8, 22), 'dark')
        g.box((0, 12.2, 4), (14, 0.6, 14), 'metal')
        for x in (-50, 50):
            g.box((x, 24, -6), (28, 10, 20), 'greystone')

    def citadel(g):
        # the grey citadel on its rock: a curtain wall, six towers and the keep
        for x, y in ((-56, 10), (56, 10), (-50, 84), (50, 84), (-64, 46), (64, 46)):
            g.cyl((x, y, -12), 12, 66, 'greystone', 16)
            g.cyl((x, y, 54), 13.5, 3, 'greystone', 16)
            g.cone((x, y, 57), 14, 24, 'greyslate', 16)
        g.box((0, 10, -12), (112, 9, 42), 'greystone')
        g.box((0, 84, -12), (100, 9, 48), 'greystone')
        g.box((-58, 46, -12), (9, 74, 44), 'greystone')
        g.box((58, 46, -12), (9, 74, 44), 'greystone')
        for x in range(-48, 52, 8):
            g.box((x, 6.5, 30), (4, 3, 4), 'greystone')
        g.box((0, 52, -8), (44, 40, 100), 'greystone', taper=0.94)
        g.roof((0, 52, 92), (44, 40, 20), 'greyslate', hip=5, overhang=1)
        for x in (-16, 16):
            g.cyl((x, 34, 80), 5, 26, 'greystone', 10)
            g.cone((x, 34, 106), 6, 14, 'greyslate', 10)
        g.box((0, 5.6, -8), (14, 0.8, 22), 'dark')
        g.box((0, 31.8, 54), (4, 0.8, 10), 'window')

    return {'citygate': citygate, 'caravanserai': caravanserai, 'quay': quay, 'hospice': hospice,
            'belltower': belltower, 'gardens': gardens, 'forges': forges, 'horsefair': horsefair, 'kilns': kilns,
            'crownhall': crownhall, 'barracks': barracks, 'barbican': barbican, 'citadel': citadel}
