"""The Saltmarch Coast's look: salt grass and sand under a grey sea sky,
a broad belt of dunes along the sea, mud flats, and the coast's own
buildings (stone cottages, salt pans, smokehouses, a lighthouse, a wreck,
a chapel, a harbour, the causeway tower and the Wrecker's fort)."""

import math

import numpy as np

GRASS = ((98, 108, 64), (146, 144, 94))
FLOWERS = (222, 150, 170)            # sea pinks
CROPS = ((176, 160, 96), (150, 146, 90), (112, 126, 66), (160, 140, 96))
HEDGE = (92, 96, 70)
MARSH = (116, 110, 90)               # the tide flats' mud
POOLS = (112, 134, 140)
ROCK = (132, 128, 120)
SHORE = (218, 202, 156)
WATER = (66, 100, 114)
WATER_BED = (70, 92, 96)
WATER_CLEARNESS = 0.6
ROAD = (196, 178, 136)
WOODS = 'pine'
LONE_TREES = 0.002
LEAVES = ((70, 96, 52), (82, 104, 56), (64, 88, 48))
SKY = (0.56, 0.62, 0.7)
SKY_STRENGTH = 1.0
SUN = (1.0, 0.96, 0.9)
SUN_STRENGTH = 3.2
# a high sun: a low one from the north-west laid the pass's shadow over
# Stairfoot's levelled ground as a dark box
SUN_DIRECTION = (0.55, -0.30, -0.78)

PAD_RADIUS = {'stonecots': 90, 'saltpans': 95, 'fishmarket': 90, 'smokehouse': 70, 'dunehut': 50, 'lighthouse': 55,
              'clifffire': 40, 'wreck': 0, 'chapel': 55, 'harbour': 0, 'tidetower': 45, 'seafort': 60}
PLACE_RADIUS = {'stonecots': 80, 'saltpans': 90, 'fishmarket': 85, 'smokehouse': 70, 'harbour': 80, 'chapel': 50, 'seafort': 70,
                'lighthouse': 50}
WATER_STYLES = ('harbour', 'wreck', 'seafort')  # the quay's piers, the wreck and the fort's sea wall stand in the sea
HALL_STYLES = ('castle', 'gatehouse', 'abbey', 'tower', 'seafort', 'tidetower', 'lighthouse')
MATERIALS = {
    'salt': ((238, 236, 228), 0.9),
    'brine': ((150, 176, 180), 0.2),
    'whitewash': ((236, 234, 226), 0.85),
    'redband': ((168, 44, 38), 0.7),
    'tar': ((34, 30, 28), 0.6),
    'sailcloth': ((214, 204, 178), 0.9),
    'weed': ((70, 84, 48), 0.95),
}
BANNERS = {'seafort': [(0, 40, 58)]}

# the dunes: ground pixel centre and radius of the sandy hills inland
_DUNES = ((900, 420, 170), (760, 340, 130), (690, 520, 110))


def paint_ground(g):
    """Sand along the whole sea shore, and the dune field behind it with
    marram grass in tufts."""
    col = g.col
    sand = g.rgb(SHORE)
    coast = g.smoothstep(-70, -20, g.water) * (1 - g.smoothstep(0, 3, g.water)) * (1 - g.brook)
    dune = np.zeros_like(coast)
    for px, py, r in _DUNES:
        gx, gy = px, -py / math.sin(math.radians(60))
        d = np.sqrt((g.X - gx) ** 2 + ((g.Y - gy) * 0.6) ** 2) / r
        dune = np.maximum(dune, 1 - g.smoothstep(0.5, 1.0, d + 0.25 * g.mid))
    area = np.clip(np.maximum(coast * (0.6 + 0.4 * g.big), dune), 0, 1) * (1 - g.marsh)
    ripples = 1 + 0.06 * np.sin(g.X * 0.35 + g.Y * 0.2 + 6 * g.mid)
    scol = sand[None, None, :] * ripples[..., None] * (1 + 0.05 * g.fine[..., None])
    col = col * (1 - area[..., None]) + scol * area[..., None]
    marram = (g.noise(g.X, g.Y, 2.2, g.seed + 31) > 0.72) & (area > 0.4)
    col[marram] = col[marram] * 0.5 + g.rgb((118, 130, 74)) * 0.5
    return col


# ---- the buildings -----------------------------------------------------------------------------

def _tilt(obj, rx=0.0, ry=0.0):
    e = obj.rotation_euler
    obj.rotation_euler = (e[0] + rx, e[1] + ry, e[2])
    return obj


def building_styles(b):
    def stonecots(g):
        b.cottage(g, -46, 20, 30, 20, 11, 'slate', rot=6, plaster='stone')
        b.cottage(g, 40, 30, 26, 18, 10, 'slate', rot=-10, plaster='stone')
        b.cottage(g, -4, 62, 34, 22, 13, 'thatch2', rot=0, plaster='whitewash')
        b.cottage(g, 70, 78, 22, 18, 10, 'slate', rot=-20, plaster='stone')
        # the stair-house's drystone walls and a lobster pot by the door
        for i in range(9):
            g.box((-92 + i * 9, -10, -1), (8.5, 3, 4), 'rock', rot=4 * (i % 3 - 1))
        g.cyl((-22, 2, 0), 3, 3, 'rope', 10, top=2)

    def saltpans(g):
        # the pans in a grid in front, the white cones and the rakers' hut behind
        for i in range(4):
            for j in range(2):
                x, y = -66 + i * 40, -4 + j * 30
                g.box((x, y, -1), (36, 26, 1.4), 'earth')
                g.box((x, y, -0.2), (32, 22, 0.8), 'salt' if (i + j) % 2 else 'brine')
        for k, (x, y, r) in enumerate(((-70, 58, 9), (-48, 64, 11), (-24, 60, 8), (52, 60, 10), (74, 54, 8))):
            g.cone((x, y, -1), r, r * 1.3, 'salt', 14)
        b.cottage(g, 14, 70, 30, 18, 11, 'tile', rot=0, plaster='plaster2')
        for k in range(3):
            g.box((92, -10 + k * 6, 4), (0.8, 0.8, 14), 'timber', rot=20)

    def smokehouse(g):
        # three tall smokehouses in a row, vents on their ridges, fish racks
        for k, x in enumerate((-42, -6, 30)):
            h = 24 + 4 * (k % 2)
            g.box((x, 30, -4), (28, 20, h + 4), 'wood' if k != 1 else 'stone')
            g.roof((x, 30, h), (28, 20, 12), 'slate', hip=1)
            g.box((x, 30, h + 11), (10, 5, 4), 'timber')
            g.roof((x, 30, h + 15), (10, 5, 3), 'slate', overhang=1)
            g.box((x, 19.6, 0), (5, 0.8, 9), 'dark')
        for k in range(4):
            x = -52 + k * 26
            g.box((x - 9, -10, 0), (0.8, 0.8, 10), 'timber')
            g.box((x + 9, -10, 0), (0.8, 0.8, 10), 'timber')
            g.box((x, -10, 9), (19, 0.8, 0.8), 'timber')
            for f in range(5):
                g.box((x - 7 + f * 3.5, -10, 5), (1.2, 0.6, 4), 'metal')
        # the net-menders' nets on poles
        g.box((66, 6, 0), (1, 1, 14), 'timber')
        g.box((84, 10, 0), (1, 1, 14), 'timber')
        g.box((75, 8, 6), (18, 0.5, 8), 'rope', rot=12)

    def dunehut(g):
        g.box((0, 16, -3), (24, 18, 13), 'wood')
        g.roof((0, 16, 10), (24, 18, 9), 'reed', hip=2)
        g.box((0, 6.6, 0), (5, 0.8, 8), 'dark')
        # the five lamps on poles along the path
        for k in range(5):
            a = math.radians(200 + k * 35)
            x, y = math.cos(a) * 52, 20 + math.sin(a) * 34
            g.cyl((x, y, 0), 0.8, 20, 'timber', 6)
            g.box((x, y, 20), (3.2, 3.2, 4), 'lamp')
            g.cone((x, y, 24), 2.6, 2.4, 'metal', 6)

    def lighthouse(g):
        # a white tower with red bands, a gallery, the lamp room and its cap
        bands = 6
        r0, r1, height = 13.0, 8.5, 96.0
        for k in range(bands):
            z = height * k / bands
            ra = r0 + (r1 - r0) * k / bands
            rb = r0 + (r1 - r0) * (k + 1) / bands
            g.cyl((0, 20, z - (4 if k == 0 else 0)), ra, height / bands + (4 if k == 0 else 0), 'whitewash'
                  if k % 2 == 0 else 'redband', 20, top=rb)
        g.cyl((0, 20, height), 11.5, 2.2, 'darkstone', 20)
        for k in range(14):
            a = 2 * math.pi * k / 14
            g.box((math.cos(a) * 10.8, 20 + math.sin(a) * 10.8, height + 2.2), (0.5, 0.5, 4), 'metal')
        g.cyl((0, 20, height + 2.2), 6.5, 9, 'window', 12)
        g.cone((0, 20, height + 11), 7.6, 7, 'redband', 12)
        g.cyl((0, 20, height + 18), 0.8, 3, 'metal', 6)
        g.box((0, 7.4, 0), (5, 0.8, 10), 'dark')
        for z in (34, 62):
            g.box((0, 20 - r0 + 1.8 + z * (r0 - r1) / height, z), (2.4, 0.8, 5), 'dark')
        # the keeper's cottage
        b.cottage(g, 36, 8, 26, 18, 10, 'slate', rot=-6, plaster='whitewash')

    def clifffire(g):
        # the lampman's lean-to and his stack of driftwood
        g.box((-26, 22, -2), (22, 14, 9), 'wood')
        g.roof((-26, 22, 7), (22, 14, 6), 'thatch2')
        for k in range(9):
            o = g.box((14 + (k % 3) * 4, 26 + (k // 3) * 3, -1 + (k // 3) * 2.2), (20, 2.4, 2.4), 'wood',
                      rot=70 + 15 * (k % 3))
        g.cyl((-6, 6, 0), 0.8, 16, 'timber', 6)
        g.box((-6, 6, 16), (3, 3, 3.5), 'lamp')

    def wreck(g):
        # the Cormorant on her side in the surf: the keel and the bilge towards
        # the viewer, bare ribs standing out of her planking, a broken mast
        hull = g.box((0, 12, -6), (60, 18, 14), 'tar', taper=0.7, rot=8)
        _tilt(hull, rx=0.45)
        g.box((-4, 2, -1), (52, 3, 3), 'wood', rot=8)
        for k in range(9):
            x = -26 + k * 6.5
            rib = g.box((x, 14 + 0.9 * x * 0.14, 4), (1.8, 1.8, 18), 'plank', rot=8)
            _tilt(rib, rx=-0.35)
        mast = g.cyl((8, 26, 2), 1.5, 38, 'wood', 8)
        _tilt(mast, rx=-0.95, ry=0.25)
        sail = g.box((-30, -14, -1), (20, 12, 0.6), 'sailcloth', rot=-20)
        _tilt(sail, ry=0.08)
        for k in range(3):
            g.cyl((30 + k * 7, -10 + k * 3, -1), 2.4, 4, 'wood', 10)
        g.box((44, 6, -1), (10, 1.2, 1.2), 'rope', rot=30)

    def chapel(g):
        g.box((0, 22, -6), (40, 20, 22), 'stone')
        g.roof((0, 22, 16), (40, 20, 11), 'slate', hip=0.5)
        # the bell-cote on the west gable, and the bell
        g.box((-19, 22, 22), (5, 9, 14), 'stone')
        g.roof((-19, 22, 36), (5, 9, 4), 'slate', rot=90, overhang=1)
        g.cyl((-19, 22, 27), 2.4, 4, 'metal', 10, top=1.4)
        g.box((6, 11.6, 0), (5, 0.8, 10), 'timber')
        for x in (-8, 18):
            g.box((x, 11.6, 7), (2.4, 0.8, 6), 'window')
        # the churchyard wall and its stones
        for i in range(10):
            g.box((-45 + i * 10, -4, -1), (9.5, 2.4, 4), 'rock')
        for k in range(6):
            g.box((-36 + k * 12, 2 + (k % 2) * 4, 0), (3, 1, 5), 'stone')

    def harbour(g):
        # houses along the shore, the stone quay reaching out into the bay,
        # boats hauled up on the shingle and nets hung to dry
        b.cottage(g, -56, 44, 28, 20, 12, 'slate', rot=4, plaster='whitewash')
        b.cottage(g, -20, 56, 26, 18, 14, 'tile', rot=0, plaster='plaster2')
        b.cottage(g, 20, 50, 30, 20, 12, 'slate', rot=-4, plaster='whitewash')
        b.cottage(g, 58, 40, 24, 18, 11, 'slate', rot=-10, plaster='stone')
        g.box((40, -46, -12), (12, 100, 14), 'stone')
        g.box((40, -96, -12), (22, 10, 14), 'stone')
        g.cyl((40, -98, 2), 2, 6, 'metal', 8)
        for bx, by, rot, col in ((-60, 4, 70, 'red'), (-40, 0, 80, 'blue'), (-18, 6, 100, 'green'),
                                 (4, -2, 85, 'red')):
            hull = g.box((bx, by, -1), (18, 6, 4), 'wood', taper=0.7, rot=rot)
            _tilt(hull, rx=0.25)
            g.box((bx, by, 2.4), (14, 4, 0.6), col, rot=rot)
        for k in range(3):
            g.box((-82 + k * 9, 20, 0), (0.8, 0.8, 12), 'timber')
        g.box((-73, 20, 6), (18, 0.5, 8), 'rope')

    def tidetower(g):
        # a squat square tower where the causeway leaves the shore, and the
        # causeway's marker posts
        g.box((0, 18, -6), (26, 26, 46), 'stone')
        for x in (-11, -3.7, 3.7, 11):
            for y in (5.5, 30.5):
                g.box((x, y, 40), (4, 3, 4), 'stone')
        for y in (12, 24):
            for x in (-11.5, 11.5):
                g.box((x, y, 40), (3, 4, 4), 'stone')
        g.box((0, 4.6, 0), (6, 0.8, 11), 'dark')
        g.box((0, 4.6, 22), (2.4, 0.8, 5), 'window')
        for k in range(5):
            g.cyl((-22 - k * 13, -6 - k * 2, -6), 0.9, 12, 'tar', 6)

    def seafort(g):
        # the Wrecker's fort on its rock: a round keep, walls of wreck-stone,
        # ships' lanterns over the gate and a mast with her flag
        for x, y in ((-38, 12), (38, 12), (-30, 62), (30, 62)):
            g.cyl((x, y, -14), 10, 40, 'stone', 14)
            g.cyl((x, y, 26), 10.5, 2, 'darkstone', 14)
            g.cone((x, y, 28), 11, 14, 'tar', 14)
        g.box((0, 10, -14), (76, 7, 30), 'stone')
        g.box((0, 64, -14), (62, 7, 34), 'stone')
        g.box((-35, 38, -14), (7, 52, 32), 'stone')
        g.box((35, 38, -14), (7, 52, 32), 'stone')
        for x in range(-32, 36, 8):
            g.box((x, 7.5, 16), (4, 3, 4), 'stone')
        g.cyl((0, 40, -10), 20, 62, 'plaster2', 18, top=18)
        g.cyl((0, 40, 52), 19, 3, 'darkstone', 18)
        g.crenels((0, 40, 55), 17.5, 'stone', 12, 4)
        g.box((0, 6.2, -8), (12, 0.8, 18), 'dark')
        g.box((0, 21.6, 30), (4, 0.8, 7), 'window')
        g.box((0, 21.6, 14), (4, 0.8, 6), 'window')
        for x in (-14, 14):
            g.box((x, 7, 12), (2.6, 2.6, 3.5), 'lamp')

    def fishmarket(g):
        # Saltcross: the crossroads' fish and salt market, its own and no
        # other land's: a long open shed on posts with a tarred roof, fish
        # on drying racks, barrels of salt herring, two whitewashed net
        # lofts behind and the old salt cross on its steps
        g.box((0, 40, -2), (84, 22, 1.2), 'stone')
        for x in range(-38, 40, 19):
            for y in (31, 49):
                g.box((x, y, 0), (2, 2, 14), 'timber')
        g.roof((0, 40, 14), (84, 22, 9), 'tar', overhang=2.5)
        for x in range(-32, 36, 12):
            g.box((x, 40, 0), (9, 14, 4), 'plank')
            g.box((x, 40, 4), (8, 12, 0.8), 'salt')
        for i, x in enumerate((-70, 64)):
            b.cottage(g, x, 70, 22, 16, 16, 'slate', rot=(-6, 8)[i], plaster='whitewash')
        for k in range(3):
            y = -14 + k * 7
            g.box((-58, y, 7), (26, 0.8, 0.8), 'timber')
            for x in (-70, -46):
                g.box((x, y, 0), (0.8, 0.8, 8), 'timber')
            for j in range(5):
                g.box((-66 + j * 4.5, y, 3.5), (1.6, 0.4, 3.2), 'sailcloth')
        for x, y in ((34, -10), (40, -4), (46, -12), (52, -6)):
            g.cyl((x, y, 0), 3, 6, 'wood', 10)
            g.cyl((x, y, 6), 2.6, 0.6, 'salt', 10)
        g.box((0, 10, -1), (12, 12, 2), 'stone')
        g.box((0, 10, 1), (8, 8, 2), 'stone')
        g.box((0, 10, 3), (2.4, 2.4, 16), 'whitewash')
        g.box((0, 10, 14), (9, 2.4, 2.4), 'whitewash')

    return {'stonecots': stonecots, 'saltpans': saltpans, 'smokehouse': smokehouse, 'dunehut': dunehut,
            'fishmarket': fishmarket, 'lighthouse': lighthouse, 'clifffire': clifffire, 'wreck': wreck, 'chapel': chapel,
            'harbour': harbour, 'tidetower': tidetower, 'seafort': seafort}


def event_scenery(b, kind, g, rng):
    """The Wrecker's false fire on the cliff road, until it is put out."""
    if kind != 'false_fire':
        return False
    for k in range(8):
        a = 2 * math.pi * k / 8
        g.box((math.cos(a) * 6, math.sin(a) * 6, -1), (3, 3, 2.5), 'rock', rot=math.degrees(a))
    for k in range(5):
        o = g.box((rng.uniform(-2, 2), rng.uniform(-2, 2), 0), (11, 1.6, 1.6), 'wood', rot=rng.uniform(0, 180))
        _tilt(o, rx=rng.uniform(-0.3, 0.3))
    flame = b.ms.principled('FalseFlame', (255, 160, 60), 0.5, emission=(255, 140, 40), strength=24.0)
    for k in range(6):
        o = g.cyl((rng.uniform(-2.5, 2.5), rng.uniform(-2, 2), 1), rng.uniform(1.5, 3), rng.uniform(6, 12), 'lamp', 8,
                  top=0.05)
        o.data.materials[0] = flame
    return True
