"""The look of chapter 2's map, the Frostpeak Passes: deep snow over the
whole land, dark pines below the snow line, grey rock, a cold high sun, and
the passes' own buildings (stone huts under snow, the hospice, the fair's
tents, the ice-cutters' camp, the frozen waterfall, the Baron's castle)."""

import math

import numpy as np

# ---- the ground: snow, bluish in the hollows, trodden brown on the roads
GRASS = ((200, 210, 222), (236, 240, 246))
FLOWERS = None
WOOD_FLOOR = 0.18
ROCK = (112, 114, 120)
ROCK_SLOPE = (0.5, 1.0)
SNOW = (246, 248, 252)
SNOW_HEIGHT = (90, 170)
SHORE = (170, 176, 182)
BROOK_SHORE = (150, 150, 146)
WATER_BED = (40, 60, 74)
ROAD = (150, 128, 100)
ROAD_EDGE = (96, 84, 70)

# ---- trees: pines only
WOODS = 'pine'
PINES = 'pine'
LONE_TREES = 0.006
TREE_LINE = 110
PINE_LINE = 230
ROCKS_ABOVE = 110
ROCKS = 0.008
NEEDLES = ((30, 58, 44), (36, 66, 50), (26, 52, 40))
STONE = (116, 118, 124)

# ---- water, sky and sun: dark meltwater, a pale cold sky, a low sun
WATER = (46, 96, 120)
WATER_CLEARNESS = 0.6
# Bellwater Tarn is frozen: the ice-fishers walk out on it
LAKE_ICE = (138, 176, 200)
SKY = (0.55, 0.66, 0.86)
SKY_STRENGTH = 1.0
SUN = (1.0, 0.96, 0.9)
SUN_STRENGTH = 3.2

# ---- places
PAD_RADIUS = {'hamlet': 100, 'hospice': 80, 'fair': 100, 'rimecastle': 80, 'icegate': 100, 'runestones': 60,
              'goathuts': 80, 'sawpit': 70, 'icecamp': 60, 'icefall': 0, 'shelter': 60, 'eyrie': 50,
              'icehut': 40, 'bridgehut': 50}
PLACE_RADIUS = {'hamlet': 110, 'fair': 100, 'goathuts': 90, 'rimecastle': 100, 'icegate': 110}
WATER_STYLES = ('icehut',)  # the ice-fishers' huts stand on the frozen tarn
HALL_STYLES = ('rimecastle', 'icegate', 'hospice', 'eyrie')
MATERIALS = {
    'snowroof': ((238, 242, 248), 0.8),
    'greystone': ((136, 138, 144), 0.85),
    'darkgrey': ((84, 88, 96), 0.85),
    'ice': ((176, 214, 236), 0.12),
    'logs': ((104, 74, 50), 0.85),
    'felt_red': ((150, 52, 40), 0.95),
    'felt_ochre': ((190, 146, 70), 0.95),
    'felt_blue': ((56, 82, 132), 0.95),
    'goat': ((226, 220, 206), 0.95),
    'sun': ((240, 196, 80), 0.4),
}
BANNERS = {'rimecastle': [(0, 44, 92), (-46, 10, 73), (46, 10, 73)], 'icegate': [(-20, 14, 64), (20, 14, 64)]}


# ---- the buildings ---------------------------------------------------------------------------

def building_styles(b):
    def hut(g, x, y, w=26, d=20, h=10, rot=0.0, wall='greystone', door=True):
        """A low stone hut with a steep roof under snow and a chimney."""
        c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
        g.box((x, y, -4), (w, d, h + 4), wall, rot=rot)
        g.roof((x, y, h), (w, d, h * 1.05), 'snowroof', rot=rot, hip=1.5)
        fx, fy = x + s * (d / 2 + 0.2), y - c * (d / 2 + 0.2)
        if door:
            g.box((fx, fy, 0), (5, 0.8, 7.5), 'logs', rot=rot)
        g.box((fx + c * w * 0.3, fy + s * w * 0.3, 4), (3.5, 0.8, 3.5), 'window', rot=rot)
        g.box((x - c * w * 0.3 - s * d * 0.15, y - s * w * 0.3 + c * d * 0.15, h * 0.9), (3.2, 3.2, h * 0.8),
              'darkgrey', rot=rot)

    def cairn(g, x, y, h=10):
        for k in range(4):
            r = (4 - k) * 1.6
            g.box((x, y, -1 + k * h / 4), (r * 2, r * 1.8, h / 4 + 0.6), 'greystone', rot=k * 27)

    def pine(g, x, y, h=26):
        g.cyl((x, y, -1), 1.2, h * 0.3, 'logs', 6)
        for k in range(3):
            g.cone((x, y, h * (0.2 + 0.24 * k)), h * (0.32 - 0.07 * k), h * 0.42, 'snowroof' if k == 2 else 'green', 8)

    def hamlet(g):
        hut(g, -50, 20, 28, 20, 11, rot=8)
        hut(g, 40, 28, 26, 20, 10, rot=-12)
        hut(g, 0, 62, 32, 22, 12)
        hut(g, -74, 70, 24, 18, 10, rot=20)
        hut(g, 72, 76, 24, 18, 10, rot=-25)
        for x, y, h in ((-8, 4, 12), (10, -2, 9), (26, 10, 8), (-24, -4, 7)):
            cairn(g, x, y, h)
        for i in range(6):
            g.box((-100 + i * 8, -8, 0), (7, 1.8, 3), 'greystone')

    def sawpit(g):
        # the hut stands forward, clear of the stream behind it
        g.box((-4, 12, -4), (36, 22, 16), 'logs')
        g.roof((-4, 12, 12), (36, 22, 14), 'snowroof', hip=1)
        g.box((-10, 0.6, 0), (6, 0.8, 9), 'dark')
        g.windows(6, 0.6, 6, 1, 0)
        g.box((8, 22, 20), (4, 4, 12), 'greystone')
        # the saw trestle with a log on it, and the log piles
        for dx in (-10, 10):
            g.box((dx - 30, -8, 0), (1.6, 1.6, 8), 'logs')
        g.cyl((-30, -8, 9.5), 2.4, 30, 'wood', 8).rotation_euler = (0, math.pi / 2, 0)
        g.box((-30, -8, 9.5), (0.4, 6, 10), 'metal')
        for row in range(3):
            for k in range(4 - row):
                g.cyl((30 + row * 1.5, -10 + k * 4.4 + row * 2.2, 1.6 + row * 3.6), 2.0, 22, 'wood',
                      8).rotation_euler = (0, math.pi / 2, 0)
        pine(g, -48, 30, 30)
        pine(g, 44, 44, 26)

    def goathuts(g):
        hut(g, -30, 30, 24, 18, 9, rot=10, wall='logs')
        hut(g, 26, 48, 22, 16, 8, rot=-8, wall='logs')
        # the pen of dry stone and the goats in it and on the roof
        for x0, y0, w, d in ((-10, -6, 60, 2), (-10, -26, 60, 2), (-40, -16, 2, 20), (20, -16, 2, 20)):
            g.box((x0, y0, 0), (w, d, 4), 'greystone')
        rng = np.random.default_rng(23)
        for i in range(7):
            gx, gy = rng.uniform(-34, 16), rng.uniform(-22, -10)
            g.box((gx, gy, 1.6), (4.5, 2.2, 2.6), 'goat', rot=rng.uniform(0, 180))
            g.box((gx + 2.4, gy, 3.6), (1.6, 1.4, 1.8), 'goat')
        g.box((-30, 30, 19), (4.5, 2.2, 2.6), 'goat', rot=10)
        g.box((36, 4, 0), (10, 6, 6), 'wood')

    def runestones(g):
        rng = np.random.default_rng(31)
        for i in range(6):
            a = math.pi * (0.1 + 0.8 * i / 5)
            x, y = math.cos(a) * 44, math.sin(a) * 26 + 30
            h = rng.uniform(14, 24)
            g.box((x, y, -3), (6, 3.5, h + 3), 'darkgrey', rot=math.degrees(a) + 90, taper=0.75)
            g.box((x, y - 1.9, h * 0.5), (3, 0.5, h * 0.4), 'ice', rot=math.degrees(a) + 90)
        hut(g, 0, 46, 20, 16, 9, wall='greystone')
        g.box((18, 14, -1), (10, 6, 5), 'greystone', rot=12)

    def hospice(g):
        # the long stone house, the chapel with its bell gable, the wall
        g.box((-12, 34, -4), (80, 28, 28), 'greystone')
        g.roof((-12, 34, 24), (80, 28, 16), 'snowroof', overhang=1.5)
        g.windows(-12, 19.6, 8, 6, 12)
        g.windows(-12, 19.6, 17, 6, 12)
        g.box((-12, 19.6, 0), (7, 0.8, 11), 'logs')
        g.box((44, 30, -4), (28, 22, 32), 'greystone')
        g.roof((44, 30, 28), (28, 22, 14), 'snowroof', rot=90, overhang=1.2)
        g.box((44, 18, 40), (12, 4, 18), 'greystone')
        g.box((44, 15.8, 44), (5, 0.8, 7), 'dark')
        g.cyl((44, 16, 44.5), 2.2, 4, 'gold', 10)
        g.cone((44, 18, 58), 6, 6, 'snowroof', 4)
        for k in range(2):
            g.box((40 + k * 8, 18.6, 8), (3, 0.6, 10), 'window')
        g.box((-30, -6, 0), (70, 2, 6), 'greystone')
        g.box((40, -6, 0), (30, 2, 6), 'greystone')
        g.box((-40, 62, 18), (4, 4, 14), 'darkgrey')

    def fair(g):
        def tent(x, y, r, h, felt):
            g.cyl((x, y, -1), r, h * 0.35, felt, 10)
            g.cone((x, y, h * 0.35 - 1), r * 1.08, h * 0.65, felt, 10)
            g.box((x, y - r + 0.2, 0), (3, 0.8, h * 0.3), 'dark')
        tent(-56, 52, 13, 30, 'felt_red')
        tent(-18, 68, 15, 34, 'felt_ochre')
        tent(26, 64, 14, 32, 'felt_blue')
        tent(64, 46, 12, 28, 'felt_red')
        b.stall(g, -34, 14, 'felt_blue', rot=6)
        b.stall(g, -8, 4, 'felt_ochre', rot=-4)
        b.stall(g, 20, 12, 'felt_red', rot=3)
        # sledges and a bonfire
        for x, y, rot in ((44, 0, 10), (58, 16, -20)):
            g.box((x, y, 1), (16, 6, 2.4), 'wood', rot=rot)
            g.box((x, y, 3.4), (12, 5, 4), 'felt_ochre', rot=rot, taper=0.8)
        g.cone((0, 34, -1), 5, 6, 'logs', 8)
        g.cone((0, 34, 2), 2.6, 5, 'lamp', 8)

    def icehut(g):
        # the ice-fishers' huts on the shore and their holes and sledge
        hut(g, -8, 26, 20, 16, 9, rot=-6, wall='logs')
        hut(g, 20, 44, 16, 14, 8, rot=12, wall='logs')
        g.box((-36, 8, 0), (14, 5, 2.4), 'wood', rot=14)
        for x, y in ((-30, -8), (-44, 4), (-18, -14)):
            g.cyl((x, y, -0.6), 2.6, 1, 'dark', 10)
        g.box((22, 4, 0), (8, 5, 3), 'rope')

    def icecamp(g):
        # the ice-cutters' camp at the glacier's foot: blue blocks, a chute, a hut
        rng = np.random.default_rng(41)
        for i in range(12):
            a = rng.uniform(0.1, math.pi - 0.1)
            r = rng.uniform(14, 36)
            g.box((math.cos(a) * r * 1.3, 34 + math.sin(a) * r * 0.6, -6), (rng.uniform(16, 26), rng.uniform(12, 20),
                  rng.uniform(16, 30)), 'ice', rot=rng.uniform(0, 90), taper=0.7)
        for k in range(5):
            g.box((-14 + (k % 3) * 7, -6 - (k // 3) * 7, 0), (6, 6, 5), 'ice', rot=rng.uniform(-8, 8))
        g.box((8, 10, 0), (4, 26, 1.2), 'plank', rot=-20)
        hut(g, 34, 4, 20, 16, 9, wall='logs')
        g.box((-34, -8, 0), (16, 6, 2.4), 'wood', rot=-10)

    def icefall(g):
        # a cliff with a frozen waterfall hanging down it and the cave mouth
        rng = np.random.default_rng(53)
        for i in range(12):
            x = rng.uniform(-44, 44)
            g.box((x, 40 + rng.uniform(-4, 8), -6), (rng.uniform(18, 28), rng.uniform(14, 22),
                  rng.uniform(40, 64)), 'rock', rot=rng.uniform(0, 60), taper=0.7)
        for i in range(9):
            x = -16 + i * 4 + rng.uniform(-1, 1)
            h = rng.uniform(30, 56)
            g.cyl((x, 26, 60 - h), rng.uniform(1.8, 3.2), h, 'ice', 8, top=rng.uniform(2.4, 4.0))
        g.box((0, 24, -2), (26, 8, 8), 'ice', taper=0.8)
        g.box((26, 30, -2), (12, 4, 14), 'dark')
        g.cone((26, 26, -1), 3, 3, 'lamp', 6)

    def bridgehut(g):
        hut(g, 0, 16, 24, 18, 10, wall='greystone')
        g.box((20, -4, 0), (2, 2, 10), 'logs')
        g.box((20, -4, 10.5), (2.6, 2.6, 3), 'lamp')
        g.box((-22, -2, 0), (8, 2, 12), 'ice', taper=0.6)

    def shelter(g):
        hut(g, 0, 20, 34, 22, 10, wall='greystone')
        # poles and shovels by the door, snow banks round the hut
        for k in range(4):
            g.box((-24 + k * 3, 4, 0), (0.8, 0.8, 18), 'logs', rot=k * 6)
        for x, y, r in ((-36, 30, 12), (34, 36, 14), (30, -6, 9)):
            g.cyl((x, y, -3), r, 6, 'snowroof', 10, top=r * 0.5)
        g.box((20, 40, 16), (3, 3, 10), 'darkgrey')

    def eyrie(g):
        # the lookout's tower on its needle of rock
        rng = np.random.default_rng(61)
        for i in range(8):
            a = rng.uniform(0, 2 * math.pi)
            g.box((math.cos(a) * 14, 14 + math.sin(a) * 8, -8), (rng.uniform(12, 20), rng.uniform(10, 16),
                  rng.uniform(16, 26)), 'rock', rot=rng.uniform(0, 90), taper=0.6)
        g.cyl((0, 14, 0), 11, 70, 'greystone', 16, top=10)
        g.cyl((0, 14, 70), 12.5, 3, 'darkgrey', 16)
        g.crenels((0, 14, 73), 11.5, 'darkgrey', 10, 3.2)
        g.cone((0, 14, 73), 8, 14, 'snowroof', 12)
        g.box((0, 3.4, 0), (6, 0.8, 11), 'logs')
        for z in (30, 50):
            g.box((0, 3.6, z), (2.4, 0.8, 6), 'dark')
        g.box((0, 2, 62), (3, 2, 3), 'sun')

    def icegate(g):
        # a wall across the high road with a gatehouse of two towers, all rimed
        for x in (-58, 58):
            g.box((x, 16, -8), (66, 10, 30), 'greystone')
            g.box((x, 16, 22), (66, 10, 2.4), 'snowroof')
        for x in (-20, 20):
            g.cyl((x, 14, -8), 13, 50, 'greystone', 18)
            g.cyl((x, 14, 42), 14, 3, 'darkgrey', 18)
            g.cone((x, 14, 45), 14, 18, 'snowroof', 18)
            g.box((x, 0.8, 26), (2.4, 0.8, 6), 'dark')
            for k in range(5):
                g.cone((x - 8 + k * 4, 1.6, 40), 1.0, -6 - (k % 2) * 3, 'ice', 6)
        # the gatehouse over the passage the road takes between the towers
        g.box((0, 16, 12), (28, 14, 16), 'greystone')
        g.box((0, 8.6, -2), (12, 0.8, 18), 'dark')
        g.box((0, 8.2, -2), (12, 0.6, 16), 'metal')
        for x in (-95, 95):
            g.cyl((x, 16, -8), 10, 34, 'greystone', 14)
            g.crenels((x, 16, 26), 9.5, 'greystone', 8, 3)

    def rimecastle(g):
        # the Baron's castle: pale walls, four towers with white cones, the keep
        for x, y in ((-46, 10), (46, 10), (-40, 70), (40, 70)):
            g.cyl((x, y, -10), 12, 58, 'greystone', 16)
            g.cyl((x, y, 48), 13, 3, 'darkgrey', 16)
            g.cone((x, y, 51), 13.5, 26, 'snowroof', 16)
        g.box((0, 10, -10), (92, 8, 36), 'greystone')
        g.box((0, 70, -10), (80, 8, 40), 'greystone')
        g.box((-43, 40, -10), (8, 60, 38), 'greystone')
        g.box((43, 40, -10), (8, 60, 38), 'greystone')
        for x in range(-40, 44, 8):
            g.box((x, 7.5, 26), (4, 3, 4), 'greystone')
            g.cone((x + 4, 5.8, 26), 0.9, -5 - (x % 3), 'ice', 6)
        g.box((0, 44, -6), (40, 34, 82), 'greystone')
        g.roof((0, 44, 76), (40, 34, 18), 'snowroof', hip=4, overhang=1)
        for x, y in ((-20, 27), (20, 27), (-20, 61), (20, 61)):
            g.cyl((x, y, 68), 4.5, 18, 'greystone', 10)
            g.cone((x, y, 86), 5.2, 12, 'ice', 10)
        g.box((0, 5.6, -6), (12, 0.8, 18), 'dark')
        g.box((0, 26.8, 40), (4, 0.8, 8), 'ice')
        g.box((-10, 26.8, 24), (3, 0.8, 6), 'window')
        g.box((10, 26.8, 24), (3, 0.8, 6), 'window')

    return {'hamlet': hamlet, 'sawpit': sawpit, 'goathuts': goathuts, 'runestones': runestones,
            'hospice': hospice, 'fair': fair, 'icehut': icehut, 'icecamp': icecamp, 'icefall': icefall,
            'bridgehut': bridgehut, 'shelter': shelter, 'eyrie': eyrie, 'icegate': icegate,
            'rimecastle': rimecastle}


# ---- what stands on the road until its event ------------------------------------------------

def event_scenery(b, kind, g, rng):
    if kind == 'avalanche':
        # a tumbled bank of snow and broken ice across the shelf road
        for i in range(14):
            g.cyl((rng.uniform(-16, 16), rng.uniform(-10, 10), -3), rng.uniform(5, 10), rng.uniform(5, 11),
                  'snowroof', 10, top=rng.uniform(1, 4))
        for i in range(6):
            g.box((rng.uniform(-14, 14), rng.uniform(-8, 8), 0), (rng.uniform(3, 6), rng.uniform(3, 5),
                  rng.uniform(3, 6)), 'ice', rot=rng.uniform(0, 90), taper=0.7)
        return True
    if kind == 'icewall':
        # a wall of clear ice across the high road
        for i in range(16):
            t = -22 + i * 3 + rng.uniform(-0.8, 0.8)
            g.box((rng.uniform(-2, 2), t, -2), (rng.uniform(5, 8), rng.uniform(3.5, 5), rng.uniform(18, 28)), 'ice',
                  rot=rng.uniform(-10, 10), taper=rng.uniform(0.5, 0.8))
        return True
    return False
