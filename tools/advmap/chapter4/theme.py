"""The look of chapter 4's map, the Windswept Steppe: tawny grass combed by
the wind, few trees, a wide pale sky; felt tents, stake lines, barrows and
a well sweep in place of the vale's cottages."""

import math

# ---- the ground: dry grass, silver where the wind combs it
GRASS = ((118, 118, 58), (172, 156, 88))
FLOWERS = (214, 206, 168)          # feather grass heads
WOOD_FLOOR = 0.25
MARSH = (112, 116, 66)
SHORE = (204, 190, 146)
ROCK = (150, 140, 124)             # Hawkstone is pale limestone
ROCK_HEIGHT = (150, 230)
SNOW_HEIGHT = None
ROAD = (196, 172, 124)
ROAD_EDGE = (112, 94, 62)

# ---- few trees: thickets by the water and a lone tree here and there
LONE_TREES = 0.0015
ROCKS = 0.004
LEAVES = ((92, 110, 48), (108, 120, 54), (84, 100, 44), (120, 126, 60))
REEDS = (150, 146, 80)

# ---- a high, wide sky and a warm afternoon sun
SKY = (0.56, 0.66, 0.84)
SKY_STRENGTH = 1.0
SUN = (1.0, 0.93, 0.80)
SUN_STRENGTH = 3.8

# ---- places
PAD_RADIUS = {'fair': 90, 'camp': 90, 'ironcamp': 90, 'stakes': 60, 'barrows': 70, 'corral': 60, 'yurt': 40,
              'jetty': 0, 'fordhut': 0, 'eyrie': 30, 'mound': 0, 'windstone': 40, 'well': 40}
PLACE_RADIUS = {'fair': 80, 'camp': 80, 'ironcamp': 80, 'stakes': 90, 'barrows': 70, 'corral': 60}
HALL_STYLES = ('ironcamp', 'stakes')
MATERIALS = {
    'felt': ((226, 214, 186), 0.95), 'felt2': ((200, 182, 146), 0.95), 'feltred': ((168, 58, 40), 0.9),
    'feltblue': ((70, 92, 132), 0.9), 'blackfelt': ((52, 48, 46), 0.95), 'grassmound': ((138, 134, 70), 0.95),
    'sod': ((104, 92, 58), 0.95), 'horse': ((120, 82, 52), 0.8), 'horse2': ((176, 150, 112), 0.8),
    'horse3': ((62, 50, 42), 0.8), 'limestone': ((196, 188, 168), 0.9), 'copper': ((184, 112, 64), 0.4),
    'grey': ((128, 128, 132), 0.8),
}
BANNERS = {'ironcamp': [(0, 40, 30), (-40, 10, 14), (40, 10, 14)], 'stakes': [(8, 2, 14)]}


def paint_ground(g):
    """Long streaks of lighter grass where the wind lies on it, from the
    west; darker hollows of the steppe swell."""
    streak = g.noise(g.X * 0.18, g.Y * 1.6, 6.0, g.seed + 61)
    lift = g.smoothstep(0.25, 0.8, streak) * 0.10
    col = g.col * (1 + lift[..., None])
    return col


def building_styles(b):
    def felt_tent(g, x, y, r=10.0, felt='felt', roof=None, rot=0.0):
        """A round felt tent: a low wall, a shallow cone of a roof, a door to
        the south and the smoke hole's crown."""
        g.cyl((x, y, -2), r, r * 0.75 + 2, felt, 16)
        g.cyl((x, y, r * 0.75), r * 1.04, r * 0.45, roof or felt, 16, top=r * 0.22)
        g.cyl((x, y, r * 1.2), r * 0.24, 1.2, 'timber', 10)
        g.box((x, y - r + 0.3, 0), (3.4, 1.0, r * 0.6), 'feltred' if felt != 'feltred' else 'timber')
        g.box((x, y - r - 0.2, r * 0.58), (r * 1.6, 0.6, 0.9), 'rope')

    def horse(g, x, y, rot=0.0, coat='horse', grazing=False):
        c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))

        def at(dx, dy):
            return x + dx * c - dy * s, y + dx * s + dy * c

        bx, by = at(0, 0)
        g.box((bx, by, 4), (9, 3.2, 3.6), coat, rot=rot)
        for lx in (-3.4, 3.4):
            for ly in (-1.1, 1.1):
                px, py = at(lx, ly)
                g.box((px, py, 0), (0.9, 0.9, 4.4), coat, rot=rot)
        nx, ny = at(5.4, 0)
        if grazing:
            g.box((nx, ny, 1.2), (2.2, 1.8, 4.2), coat, rot=rot)
        else:
            g.box((nx, ny, 6.5), (2.4, 1.8, 4.6), coat, rot=rot)
            hx, hy = at(6.8, 0)
            g.box((hx, hy, 9.4), (3.2, 1.6, 1.8), coat, rot=rot)
        tx, ty = at(-5.0, 0)
        g.box((tx, ty, 3.0), (0.8, 0.8, 4.0), 'horse3', rot=rot)

    def banner_pole(g, x, y, h=26, colour='feltred'):
        g.cyl((x, y, 0), 0.6, h, 'timber', 6)
        g.cone((x, y, h), 1.2, 3, 'copper', 6)
        g.box((x, y, h - 9), (1.4, 1.4, 8), colour, taper=0.4)

    def style_jetty(g):
        # a fish shed on the shore and a plank jetty reaching west into the bay
        g.box((12, 16, -3), (26, 18, 13), 'wood')
        g.roof((12, 16, 10), (26, 18, 8), 'thatch2', hip=1)
        g.box((12, 6.6, 0), (6, 0.8, 8), 'dark')
        for k in range(6):
            g.box((-10 - k * 10, 4, -8), (1.3, 1.3, 9), 'timber')
            g.box((-10 - k * 10, -4, -8), (1.3, 1.3, 9), 'timber')
        g.box((-36, 0, 0.4), (60, 9, 1), 'plank')
        for bx, by, col in ((-48, -10, 'feltred'), (-30, 12, 'feltblue'), (-66, 8, 'wood')):
            g.box((bx, by, -3.6), (15, 5, 3), 'wood', taper=0.7)
            g.box((bx, by, -0.6), (12, 3.4, 0.6), col)
        # drying racks with nets
        for k in range(3):
            g.box((34 + k * 9, 2, 0), (0.9, 0.9, 9), 'timber')
        g.box((43, 2, 7), (20, 0.6, 5), 'rope')
        g.box((24, -6, 0), (7, 5, 3), 'wood')

    def style_fair(g):
        # wagons and tents in a ring round the pole of copper bells
        rng = __import__('random').Random(41)
        for i, (felt, roof) in enumerate((('felt', 'feltred'), ('felt2', 'feltblue'), ('felt', 'felt2'),
                                          ('felt2', 'feltred'), ('felt', 'feltblue'))):
            a = math.pi * (0.1 + 0.2 * i)
            felt_tent(g, math.cos(a) * 58, 40 + math.sin(a) * 34, 10 + rng.uniform(-1, 2), felt, roof)
        for k, (x, y, rot) in enumerate(((-62, 4, 20), (58, 0, -24), (-30, -10, 6))):
            g.box((x, y, 2), (16, 7, 5), 'wood', rot=rot)
            g.roof((x, y, 7), (16, 7, 5), 'felt', rot=rot, overhang=0.8)
            for dx in (-5, 5):
                c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
                g.cyl((x + dx * c, y + dx * s - 3.8, 2.5), 2.4, 0.8, 'timber', 10)
        b.stall(g, 22, 8, 'red', rot=-6)
        b.stall(g, -4, -4, 'cream', rot=4)
        g.cyl((4, 30, 0), 1.0, 40, 'timber', 8)
        for k in range(5):
            a = 2 * math.pi * k / 5
            g.cyl((4 + math.cos(a) * 3, 30 + math.sin(a) * 3, 31 - k * 0.6), 1.4, 2.4, 'copper', 8, top=0.7)
        for k, coat in enumerate(('horse', 'horse2', 'horse3', 'horse')):
            horse(g, 40 + k * 9, -18 + (k % 2) * 4, rot=90 + 10 * k, coat=coat)
        g.box((56, -18, 0), (0.8, 20, 4), 'timber')

    def style_yurt(g):
        felt_tent(g, 0, 14, 15, 'felt', 'felt2')
        g.cyl((-24, -4, -1), 4, 1.5, 'darkstone', 10)
        g.box((22, 0, 0), (1, 1, 9), 'timber')
        horse(g, 30, 4, rot=-100, coat='horse2')
        g.box((-20, 22, 0), (8, 6, 4), 'felt2', taper=0.8)

    def style_camp(g):
        for x, y, r in ((-44, 20, 11), (-4, 44, 13), (38, 26, 11), (-60, 58, 10), (60, 64, 10)):
            felt_tent(g, x, y, r, 'felt', 'feltred' if x % 3 else 'felt2')
        for x, y in ((-22, 4), (22, 6), (0, 70)):
            banner_pole(g, x, y)
        g.cyl((0, 16, -1), 5, 1.6, 'darkstone', 12)
        for k, coat in enumerate(('horse', 'horse3', 'feltred', 'horse2')):
            horse(g, -70 + k * 11, -6 + (k % 2) * 5, rot=80 - 12 * k, coat='horse' if coat == 'feltred' else coat)
        g.box((-55, -12, 0), (40, 0.8, 3.5), 'timber')

    def style_corral(g):
        # a sod hut, a ring of posts and horses grazing round it
        g.box((-22, 24, -3), (22, 16, 10), 'sod')
        g.roof((-22, 24, 7), (22, 16, 6), 'grassmound', overhang=1)
        g.box((-22, 15.6, 0), (5, 0.8, 7), 'dark')
        for k in range(18):
            a = 2 * math.pi * k / 18
            g.box((22 + math.cos(a) * 26, 22 + math.sin(a) * 18, 0), (1.2, 1.2, 7), 'timber')
        rng = __import__('random').Random(17)
        for k in range(9):
            coat = ('horse', 'horse2', 'horse3')[k % 3]
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(0, 16)
            horse(g, 22 + math.cos(a) * d, 22 + math.sin(a) * d * 0.7, rot=rng.uniform(0, 360), coat=coat,
                  grazing=k % 2 == 0)
        for k in range(5):
            horse(g, -60 + k * 14, -10 - (k % 2) * 10, rot=rng.uniform(0, 360), coat=('horse2', 'horse')[k % 2],
                  grazing=True)

    def style_fordhut(g):
        # the Herons' reed hut on piles by the water, a heron post and nets
        for dx in (-8, 8):
            for dy in (6, 20):
                g.box((dx, dy, -6), (1.4, 1.4, 12), 'timber')
        g.box((0, 13, 5), (22, 18, 10), 'wood')
        g.cone((0, 13, 14), 16, 14, 'reed', 10)
        g.box((0, 3.6, 5), (4, 0.8, 7), 'dark')
        g.box((0, -2, 4.6), (4, 10, 0.8), 'plank')
        g.box((-22, -4, 0), (1, 1, 14), 'timber')
        g.box((-22, -4, 14), (4, 1.2, 1.2), 'grey')
        g.box((-20, -4, 15.4), (1.2, 1.0, 3.0), 'grey')
        g.box((22, 0, 0), (0.8, 0.8, 8), 'timber')
        g.box((28, 0, 6), (12, 0.5, 5), 'rope')

    def style_windstone(g):
        g.box((0, 20, -4), (12, 7, 50), 'darkstone', taper=0.7)
        for z in (18, 30, 40):
            g.box((0, 16.2, z), (2.6, 0.8, 2.6), 'dark')
        for x, y, h in ((-22, 12, 8), (20, 8, 6), (-12, 34, 5)):
            g.box((x, y, -2), (6, 5, h), 'stone', taper=0.7)
        # a herder's sheep pen of stones
        g.box((32, 26, -1), (20, 1.6, 3), 'stone')
        g.box((42, 32, -1), (1.6, 14, 3), 'stone')

    def style_barrows(g):
        for k in range(5):
            a = 2 * math.pi * k / 5 + math.pi / 2
            x, y = math.cos(a) * 40, 30 + math.sin(a) * 24
            g.cyl((x, y, -4), 14, 13, 'grassmound', 18, top=4)
        g.cyl((0, 30, -4), 20, 18, 'grassmound', 20, top=6)
        g.box((0, 30, 13), (12, 8, 3), 'stone')
        g.box((0, 8, -1), (3, 2, 9), 'darkstone', taper=0.7)

    def style_well(g):
        g.cyl((0, 14, -2), 7, 6, 'stone', 14)
        g.cyl((0, 14, 3.5), 5, 0.6, 'dark', 14)
        # the sweep: a post with a long pole across it
        g.box((12, 16, 0), (2, 2, 18), 'timber')
        pole = g.box((12, 16, 17), (40, 1.2, 1.2), 'wood')
        pole.rotation_euler = (0, math.radians(-24), pole.rotation_euler[2])
        g.box((-5, 16, 2), (0.5, 0.5, 12), 'rope')
        g.box((30, 16, 0), (4, 4, 4), 'stone')
        g.box((-4, -2, 0), (24, 4, 3), 'wood')
        for k, coat in enumerate(('horse', 'horse2')):
            horse(g, -6 + k * 12, -10, rot=90, coat=coat, grazing=True)
        felt_tent(g, -30, 26, 8, 'felt2', 'felt2')

    def style_eyrie(g):
        # the falconers' huts under the crag, perches and a lookout ledge
        for x, y in ((-20, 14), (16, 22)):
            g.box((x, y, -3), (18, 14, 11), 'limestone')
            g.roof((x, y, 8), (18, 14, 6), 'felt2', overhang=1)
            g.box((x, y - 7.4, 0), (4, 0.8, 7), 'dark')
        for x, y in ((-4, -4), (30, 0), (-34, -2)):
            g.box((x, y, 0), (0.9, 0.9, 12), 'timber')
            g.box((x, y, 12), (6, 0.9, 0.9), 'timber')
            g.box((x + 1.6, y, 12.8), (1.4, 1.2, 2.6), 'horse3')

    def style_mound(g):
        # the watchman's turf hut by the fire-pit on top of the mound
        g.box((-16, 8, -2), (14, 10, 7), 'sod')
        g.roof((-16, 8, 5), (14, 10, 4), 'grassmound', overhang=1)
        g.box((-16, 2.6, 0), (3.5, 0.8, 5), 'dark')
        g.box((16, 4, 0), (1, 1, 16), 'timber')
        g.box((16, 4, 16), (1.6, 1.6, 1.6), 'copper')

    def style_stakes(g):
        # a line of sharpened stakes from side to side with a gate in it
        for side in (-1, 1):
            for k in range(11):
                x = side * (12 + k * 7)
                y = 6 + k * 1.2 * side + (k % 2) * 2
                st = g.cyl((x, y, -1), 1.3, 15, 'wood', 6, top=0.05)
                st.rotation_euler = (math.radians(-24), 0, st.rotation_euler[2])
        for x in (-9, 9):
            g.box((x, 6, 0), (3, 3, 20), 'timber')
        g.box((0, 6, 18), (22, 2.4, 2.4), 'timber')
        g.box((-4, 4, 0), (1.2, 9, 8), 'wood', rot=20)
        g.box((4, 4, 0), (1.2, 9, 8), 'wood', rot=-20)
        felt_tent(g, -34, 30, 8, 'blackfelt', 'grey')
        felt_tent(g, 36, 32, 8, 'blackfelt', 'grey')

    def style_ironcamp(g):
        # black tents round the Horse-Lord's great tent, iron cages of horses
        g.cyl((0, 40, -2), 26, 22, 'blackfelt', 20)
        g.cyl((0, 40, 20), 27, 14, 'blackfelt', 20, top=4)
        g.cyl((0, 40, 34), 4, 4, 'metal', 10)
        g.box((0, 13.6, 0), (9, 1.2, 14), 'feltred')
        for x, y in ((-52, 20), (52, 22), (-40, 64), (44, 70), (-70, 46), (74, 48)):
            felt_tent(g, x, y, 9, 'blackfelt', 'grey')
        for x, y in ((-30, -6), (30, -6)):
            g.box((x, y, 0), (20, 12, 0.8), 'metal')
            g.box((x, y, 11), (20, 12, 0.8), 'metal')
            for k in range(6):
                for dy in (-6, 6):
                    g.box((x - 10 + k * 4, y + dy, 0), (0.6, 0.6, 11), 'metal')
            horse(g, x, y, rot=0, coat='horse2' if x < 0 else 'horse')
        g.box((0, -2, 0), (10, 1.2, 6), 'timber')

    return {'jetty': style_jetty, 'fair': style_fair, 'yurt': style_yurt, 'camp': style_camp,
            'corral': style_corral, 'fordhut': style_fordhut, 'windstone': style_windstone,
            'barrows': style_barrows, 'well': style_well, 'eyrie': style_eyrie, 'mound': style_mound,
            'stakes': style_stakes, 'ironcamp': style_ironcamp}
