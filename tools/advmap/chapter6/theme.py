"""The look of chapter 6's map, the Ironhills: dry rust-red ground with
ochre grass, red cliffs and rock low down, dark pines, a warm hazy light;
buildings of red stone, brick and iron, smelter chimneys and slag heaps."""

import math

import numpy as np

# ---- the ground
GRASS = ((98, 84, 50), (146, 110, 66))
FLOWERS = (150, 96, 120)                  # heather
WOOD_FLOOR = 0.3
CROPS = ((150, 128, 72), (132, 116, 70), (110, 110, 58), (140, 96, 60), (124, 118, 72), (156, 136, 80),
         (104, 98, 54), (136, 120, 66))
HEDGE = (80, 70, 42)
ROCK = (150, 82, 56)
ROCK_HEIGHT = (70, 150)
ROCK_SLOPE = (0.3, 0.7)
SNOW_HEIGHT = None
SHORE = (150, 110, 80)
BROOK_SHORE = (120, 86, 60)
WATER_BED = (70, 60, 52)
ROAD = (168, 132, 100)
ROAD_EDGE = (86, 58, 42)

# ---- trees and rocks
WOODS = 'broadleaf'
PINES = 'pine'
LONE_TREES = 0.004
ROCKS_ABOVE = 90
ROCKS = 0.02
LEAVES = ((96, 100, 44), (120, 104, 48), (84, 88, 40), (140, 110, 52), (104, 92, 40))
NEEDLES = ((34, 60, 40), (42, 70, 44), (30, 54, 36))
TRUNK = (74, 52, 38)
STONE = (140, 90, 66)

# ---- water, sky and sun
WATER = (70, 108, 112)
SKY = (0.6, 0.56, 0.54)
SKY_STRENGTH = 0.85
SUN = (1.0, 0.88, 0.74)
SUN_STRENGTH = 3.4

# ---- places
PAD_RADIUS = {'minerows': 100, 'wagonyard': 90, 'stampmill': 0, 'ironmarket': 100, 'redvillage': 100, 'forge': 80, 'smelter': 60, 'slagfort': 90, 'anvilhall': 80, 'charcoal': 50,
              'bridgetower': 40, 'eyrie': 0, 'redmine': 0, 'adit': 0}
PLACE_RADIUS = {'minerows': 85, 'wagonyard': 80, 'ironmarket': 80, 'redvillage': 80, 'forge': 70, 'smelter': 50, 'slagfort': 90, 'anvilhall': 60, 'charcoal': 50}
HALL_STYLES = ('anvilhall', 'slagfort', 'forge', 'bridgetower', 'eyrie')
MATERIALS = {
    'redstone': ((168, 100, 72), 0.85), 'redstone2': ((146, 84, 62), 0.85), 'redbrick': ((140, 62, 44), 0.8),
    'iron': ((58, 60, 66), 0.45), 'rustiron': ((120, 64, 40), 0.7), 'soot': ((38, 36, 36), 0.9),
    'slag': ((46, 42, 44), 0.6), 'ore': ((122, 74, 54), 0.95), 'charcoal': ((30, 28, 28), 0.95),
    'glow': ((255, 140, 50), 0.5), 'redrock': ((150, 82, 58), 0.9),
}
WHEEL = {'stampmill': (30, 2, 5)}
WATER_STYLES = ('stampmill',)  # its wheel turns in the falls
BANNERS = {'anvilhall': [(-44, 12, 76), (44, 12, 76), (0, 50, 108)], 'slagfort': [(-30, 16, 46), (30, 16, 46)]}


# ---- the buildings (inside Blender: b is the buildings module)

def building_styles(b):
    def chimney(g, x, y, z, h, r=5.0, material='redbrick'):
        g.cyl((x, y, z), r, h, material, 12, top=r * 0.8)
        g.cyl((x, y, z + h), r * 0.9, 2, 'soot', 12)

    def slag_heap(g, x, y, r, h):
        g.cone((x, y, -2), r, h, 'slag', 12)

    def redvillage(g):
        for x, y, w, d, h, rot, roof, wall in ((-50, 20, 30, 22, 14, 6, 'slate', 'redstone'),
                                               (42, 26, 28, 20, 13, -10, 'slate', 'redstone2'),
                                               (2, 60, 34, 22, 15, 0, 'tile', 'redstone'),
                                               (-74, 70, 26, 20, 12, 18, 'slate', 'redstone2'),
                                               (76, 76, 26, 20, 12, -22, 'tile', 'redstone')):
            b.cottage(g, x, y, w, d, h, roof, rot=rot, plaster=wall)
        # the well, and copper dust sifted on the doorsteps
        g.cyl((0, 8, -2), 5, 6, 'redstone2', 12)
        g.box((0, 8, 4), (11, 1.2, 9), 'wood')
        g.roof((0, 8, 12), (10, 8, 4), 'slate', overhang=1)
        for k in range(3):
            g.cone((-30 + k * 22, -10, -1), 3.5, 3, 'ore', 8)

    def smelter(g):
        # the brick furnace, its tall chimney and the ore yard
        g.box((0, 22, -4), (34, 30, 30), 'redbrick', taper=0.8)
        g.box((0, 6.4, 2), (10, 0.8, 9), 'soot')
        g.box((0, 6.0, 3), (6, 0.6, 5), 'glow')
        chimney(g, 10, 34, 20, 72, 6)
        g.box((-34, 20, -2), (24, 22, 14), 'wood')
        g.roof((-34, 20, 12), (24, 22, 8), 'slate')
        g.cone((32, 4, -2), 11, 10, 'ore', 12)
        g.cone((40, 26, -2), 9, 8, 'charcoal', 10)
        for k in range(3):
            g.cyl((-22 + k * 6, -4, 0), 2.2, 4, 'rustiron', 10)

    def forge(g):
        # the guild hall: a long stone hall, three forge chimneys, anvils in the yard
        g.box((0, 24, -4), (76, 30, 28), 'redstone2')
        g.roof((0, 24, 24), (76, 30, 16), 'slate', hip=3, overhang=1.5)
        for x in (-26, 0, 26):
            g.box((x, 30, 26), (7, 7, 24), 'redbrick')
            g.box((x, 30, 50), (8, 8, 2), 'soot')
        g.box((0, 8.6, -2), (16, 0.8, 18), 'dark')
        g.box((0, 8.2, 16), (20, 0.8, 3), 'iron')
        g.windows(-24, 8.4, 8, 2, 10)
        g.windows(24, 8.4, 8, 2, 10)
        for x in (-30, -14, 18, 34):
            g.box((x, -6, 0), (6, 3, 4), 'iron')
            g.box((x, -6, 4), (8, 3.4, 1.6), 'iron')
        g.box((-44, -4, 0), (10, 4, 3), 'wood')
        # the guild's sign: a golden anvil on a post
        g.box((46, -2, 0), (1.4, 1.4, 16), 'timber')
        g.box((46, -2, 16), (8, 3, 3), 'gold')

    def bridgetower(g):
        # the warden's iron tower at the west end of the bridge, its winch
        for x in (-10, 10):
            for y in (6, 26):
                g.box((x, y, -4), (2.4, 2.4, 60), 'iron')
        for z in (10, 26, 42):
            g.box((0, 6, z), (22, 1.6, 1.6), 'iron')
            g.box((0, 26, z), (22, 1.6, 1.6), 'iron')
            g.box((-10, 16, z), (1.6, 22, 1.6), 'iron')
            g.box((10, 16, z), (1.6, 22, 1.6), 'iron')
        g.box((0, 16, 52), (26, 26, 12), 'rustiron')
        g.roof((0, 16, 64), (28, 28, 10), 'iron', hip=4)
        g.windows(0, 2.8, 56, 2, 10)
        g.box((30, 8, -2), (18, 14, 12), 'redstone')
        g.roof((30, 8, 10), (18, 14, 6), 'slate')
        wheel = g.cyl((0, 0, 0), 7, 1.6, 'iron', 16)
        wheel.location = g.origin + b.Vector((-22, 4, 10))
        wheel.rotation_euler = (math.pi / 2, 0, 0)

    def charcoal(g):
        rng = np.random.default_rng(66)
        for x, y, r in ((-40, 10, 12), (-8, 26, 14), (28, 6, 11), (46, 34, 10)):
            g.cone((x, y, -3), r, r * 0.8, 'charcoal', 14)
            g.cyl((x, y, r * 0.6), 1.2, 2.5, 'soot', 6)
        g.box((10, 54, -2), (26, 18, 12), 'wood')
        g.roof((10, 54, 10), (26, 18, 10), 'thatch2', rot=90)
        for i in range(5):
            g.cyl((-58, 36 + i * 3.2, 0.6 + (i % 2) * 2.6), 1.6, 18, 'wood', 8).rotation_euler = (0, math.pi / 2, 0)
        for i in range(6):
            g.box((rng.uniform(-30, 50), rng.uniform(-12, -4), 0), (3, 3, 3), 'charcoal', rot=rng.uniform(0, 90))

    def eyrie(g):
        # a stone forge hut on the crag's edge, its chimney smoking
        g.box((0, 14, -6), (28, 20, 20), 'redstone2')
        g.roof((0, 14, 14), (28, 20, 10), 'slate', hip=2)
        g.box((-4, 3.6, 0), (5, 0.8, 9), 'timber')
        chimney(g, 10, 20, 12, 16, 3.5)
        g.box((18, -2, 0), (6, 3, 4), 'iron')
        g.box((18, -2, 4), (8, 3.4, 1.6), 'iron')
        g.box((-18, 0, -1), (6, 6, 6), 'glow')

    def slagfort(g):
        # a squat fort among slag heaps, an iron gate on the hall road behind
        g.box((0, 30, -6), (70, 44, 26), 'darkstone')
        for x in range(-32, 36, 8):
            g.box((x, 8.5, 20), (4, 3, 4), 'darkstone')
        for x in (-30, 30):
            g.box((x, 16, -6), (18, 18, 44), 'darkstone')
            g.roof((x, 16, 38), (20, 20, 12), 'iron', hip=5)
        g.box((0, 7.6, -2), (14, 0.8, 18), 'iron')
        for x in range(-5, 7, 3):
            g.box((x, 7.0, 0), (1, 0.6, 16), 'rustiron')
        g.box((0, 40, 18), (30, 20, 12), 'soot')
        slag_heap(g, -54, -2, 16, 12)
        slag_heap(g, 56, 8, 18, 14)
        slag_heap(g, 46, -14, 10, 7)

    def anvilhall(g):
        # the Margrave's fortress forge: black towers, a great hall, a forge chimney
        for x, y in ((-44, 12), (44, 12), (-38, 70), (38, 70)):
            g.cyl((x, y, -10), 12, 58, 'soot', 8)
            g.cyl((x, y, 48), 13, 3, 'iron', 8)
            g.cone((x, y, 51), 13.5, 22, 'iron', 8)
        g.box((0, 12, -10), (88, 8, 36), 'soot')
        g.box((0, 70, -10), (76, 8, 40), 'soot')
        g.box((-41, 40, -10), (8, 60, 38), 'soot')
        g.box((41, 40, -10), (8, 60, 38), 'soot')
        for x in range(-36, 40, 8):
            g.box((x, 9.5, 26), (4, 3, 4), 'soot')
        g.box((0, 44, -6), (44, 34, 66), 'darkstone')
        g.roof((0, 44, 60), (44, 34, 18), 'iron', hip=4, overhang=1)
        chimney(g, 0, 54, 70, 34, 6, 'soot')
        g.box((0, 7.6, -6), (12, 0.8, 18), 'iron')
        for x in (-12, 0, 12):
            g.box((x, 26.8, 34), (4, 0.8, 10), 'glow')
        g.box((0, 26.8, 20), (14, 0.8, 4), 'glow')

    def redmine(g):
        rng = np.random.default_rng(11)
        for i in range(14):
            a = rng.uniform(0, math.pi)
            r = rng.uniform(10, 34)
            g.box((math.cos(a) * r * 1.3, 26 + math.sin(a) * r * 0.6, -6),
                  (rng.uniform(16, 26), rng.uniform(12, 20), rng.uniform(18, 34)), 'redrock',
                  rot=rng.uniform(0, 90), taper=0.6)
        g.box((0, 6, -2), (18, 10, 18), 'dark')
        for x in (-8, 8):
            g.box((x, 1, -2), (2.4, 2.4, 18), 'timber')
        g.box((0, 1, 15), (20, 2.8, 2.8), 'timber')
        for k in (-2.5, 2.5):
            g.box((k, -14, 0), (0.8, 28, 0.6), 'iron')
        g.box((0, -20, 1), (8, 10, 6), 'rustiron', taper=0.85)
        g.box((0, -20, 6.5), (7, 9, 1.5), 'ore')
        g.cone((-30, -10, -2), 14, 10, 'ore', 12)
        g.box((32, -8, -2), (18, 14, 12), 'wood')
        g.roof((32, -8, 10), (18, 14, 7), 'slate')

    def adit(g):
        # the old adit's portal of red stone in the mountain's foot, the lamp-keeper's hut
        rng = np.random.default_rng(23)
        for i in range(10):
            a = rng.uniform(0.2, math.pi - 0.2)
            r = rng.uniform(18, 36)
            g.box((math.cos(a) * r * 1.2, 24 + math.sin(a) * r * 0.5, -6),
                  (rng.uniform(14, 22), rng.uniform(12, 18), rng.uniform(20, 32)), 'redrock',
                  rot=rng.uniform(0, 90), taper=0.6)
        g.box((0, 8, -2), (22, 8, 24), 'redstone2')
        g.box((0, 4, -2), (12, 1.0, 16), 'dark')
        g.box((0, 3.6, 12), (16, 1.2, 3), 'redstone')
        g.box((-8, 2, 6), (1.2, 1.2, 5), 'iron')
        g.box((-8, 1.2, 8), (2, 2, 2.4), 'lamp')
        g.box((26, -4, -2), (16, 12, 11), 'wood')
        g.roof((26, -4, 9), (16, 12, 6), 'slate')
        for k in (-2.2, 2.2):
            g.box((k, -10, 0), (0.7, 20, 0.5), 'iron')

    def minerows(g):
        # Rustgate: the miners' terraces, three rows of joined cottages
        # stepped up the slope, each row under one long slate roof with a
        # chimney to every house, and the pithead bell on its frame
        for row, (y, x0, n) in enumerate(((14, -60, 5), (46, -44, 4), (78, -28, 3))):
            w = 20 * n
            cx = x0 + w / 2
            g.box((cx, y, -6 + row * 2), (w, 16, 17), 'redstone' if row % 2 == 0 else 'redstone2')
            g.roof((cx, y, 11 + row * 2), (w, 16, 9), 'slate', overhang=1.2)
            for k in range(n):
                x = x0 + 10 + k * 20
                g.box((x - 4, y - 8.2, 0 + row * 2), (4, 0.8, 7.5), 'timber')
                g.box((x + 4, y - 8.2, 3 + row * 2), (3.5, 0.8, 3.5), 'window')
                g.box((x, y + 4, 16 + row * 2), (3, 3, 8), 'redbrick')
        for x in (-70, 70):
            g.box((x, -14, 0), (1.6, 1.6, 22), 'iron')
        g.box((0, -14, 22), (142, 1.6, 1.6), 'iron')
        g.cyl((0, -14, 14), 3, 6, 'gold', 10, top=1.8)
        for k in range(3):
            g.cone((-30 + k * 22, -26, -1), 3.5, 3, 'ore', 8)

    def wagonyard(g):
        # the Carters' Halt: a low roadhouse of red stone, the wagon shed on
        # iron posts with two ore wagons under it, the mules' stable and a
        # trough
        g.box((-34, 44, -4), (54, 24, 18), 'redstone2')
        g.roof((-34, 44, 14), (54, 24, 10), 'slate', hip=2)
        g.windows(-34, 31.6, 5, 3, 14)
        g.box((-40, 31.8, 0), (5, 0.8, 9), 'timber')
        g.box((-14, 50, 12), (3.5, 3.5, 14), 'redbrick')
        for x in (14, 38, 62):
            for y in (22, 52):
                g.box((x, y, 0), (1.8, 1.8, 18), 'iron')
        g.roof((38, 37, 18), (52, 34, 7), 'rustiron', overhang=1.5)
        for x in (26, 50):
            g.box((x, 37, 3), (16, 22, 8), 'rustiron', taper=0.85)
            g.box((x, 37, 10), (14, 20, 2), 'ore')
            for dx in (-8.6, 8.6):
                for dy in (-7, 7):
                    g.cyl((x + dx, 37 + dy, 3), 3, 1.2, 'iron', 10)
        g.box((-6, -8, -2), (30, 14, 12), 'wood')
        g.roof((-6, -8, 10), (30, 14, 6), 'slate')
        g.box((-44, -6, 0), (16, 5, 4), 'redstone')
        g.box((-44, -6, 3.6), (14, 3.6, 0.6), 'water_wheel')

    def stampmill(g):
        # Copperfall: the ore-stamping mill by the falls, a tall timber
        # stamp house with its row of iron stamps, the ore chute down the
        # slope, the wheel on its east side (an animation) and the tailings
        g.box((0, 16, -6), (40, 26, 40), 'wood', taper=0.9)
        g.roof((0, 16, 34), (40, 26, 14), 'rustiron', hip=2)
        g.box((0, 2.6, 0), (8, 0.8, 12), 'dark')
        for k in range(5):
            g.box((-14 + k * 7, 2.4, 18), (2.4, 1.2, 14), 'iron')
        g.box((0, 2.2, 32), (36, 1.2, 2), 'timber')
        g.box((25, 10, 4), (4, 6, 6), 'timber')
        for k in range(6):
            g.box((-30 - k * 6, 34 + k * 4, 10 + k * 5), (7, 5, 1.4), 'plank', rot=-30)
        g.cone((46, 34, -2), 9, 6, 'ore', 12)
        g.cone((56, 48, -2), 6, 4, 'slag', 10)

    def ironmarket(g):
        # Hammerstead: the iron market, an open hall on red brick piers, bar
        # iron stacked under it, nail-makers' booths along the front and
        # the weigh-house with its beam
        g.box((0, 50, -2), (90, 30, 1.4), 'redstone2')
        for x in range(-40, 42, 16):
            for y in (37, 63):
                g.box((x, y, 0), (4, 4, 18), 'redbrick')
        g.roof((0, 50, 18), (92, 30, 12), 'slate', hip=4, overhang=2)
        for x in range(-34, 36, 14):
            for z in (0, 2, 4):
                g.box((x, 50, z), (10, 14, 1.8), 'iron', rot=(z * 20) % 40)
        for i, x in enumerate((-48, -24, 24, 48)):
            g.box((x, 6, 0), (14, 9, 6), 'redstone', rot=(-4, 3, -3, 5)[i])
            g.roof((x, 6, 6), (15, 10, 4), 'rustiron', rot=(-4, 3, -3, 5)[i], overhang=1)
        g.box((0, 14, -2), (18, 14, 20), 'redstone')
        g.roof((0, 14, 18), (18, 14, 8), 'slate', rot=90)
        g.box((0, 6.6, 16), (14, 1, 1.2), 'iron')
        for x in (-7, 7):
            g.box((x, 6.4, 10), (0.6, 0.6, 6), 'iron')
            g.box((x, 6.4, 9), (4, 1, 1), 'rustiron')

    return {'minerows': minerows, 'wagonyard': wagonyard, 'stampmill': stampmill, 'ironmarket': ironmarket,
            'redvillage': redvillage, 'smelter': smelter, 'forge': forge, 'bridgetower': bridgetower,
            'charcoal': charcoal, 'eyrie': eyrie, 'slagfort': slagfort, 'anvilhall': anvilhall,
            'redmine': redmine, 'adit': adit}


def event_scenery(b, kind, g, rng):
    """The iron gate across the hall road at Slagwatch, until it opens."""
    if kind != 'iron_gate':
        return False
    for side in (-1, 1):
        g.box((0, side * 14, -2), (6, 6, 26), 'darkstone')
    g.box((0, 0, 20), (4, 34, 3), 'iron')
    for k in range(-5, 6):
        g.box((0, k * 2.2, -1), (1.2, 1.2, 21), 'iron')
    g.box((0, 0, 8), (1.6, 24, 1.6), 'rustiron')
    return True


def paint_ground(g):
    """Red cliffs along the gorge of the Ironwater: bare rock on its banks,
    fading out into the grass (the brook keeps its own banks)."""
    river = (g.water > -34) & (g.water < 0) & ~np.asarray(g.brook, bool)
    t = g.smoothstep(-34.0, -10.0, g.water) * river
    t = np.clip(t * (0.75 + 0.5 * g.mid), 0, 1)[..., None]
    return g.col * (1 - t) + g.rgb(ROCK) * (0.8 + 0.2 * g.fine[..., None]) * t
