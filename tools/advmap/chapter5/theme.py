"""The look of chapter 5, the Glass Dunes: pale sand for grass, red rock for
grey, palms at the wells, a hot white sun from the south-west, sheets of
green and amber glass on the Glassfield and the wind's ripples on the
dunes; buildings of mud brick, sandstone, copper and gilt."""

import math

# ---- the ground
GRASS = ((190, 148, 94), (222, 186, 128))
FLOWERS = None
WOOD_FLOOR = 0.22
CROPS = ((96, 128, 56), (112, 142, 60), (128, 140, 64), (86, 118, 50), (140, 150, 70), (104, 120, 52))
HEDGE = (74, 92, 44)
ROCK = (168, 96, 64)
ROCK_HEIGHT = (130, 200)
ROCK_SLOPE = (1.0, 1.6)
SNOW_HEIGHT = None
SHORE = (150, 142, 96)
WATER_BED = (40, 96, 92)
ROAD = (150, 110, 72)
ROAD_EDGE = (104, 70, 42)

# ---- trees and rocks
WOODS = 'palm'
PINES = None
LONE_TREES = 0.0015
TREE_LINE = 120
ROCKS_ABOVE = 110
ROCKS = 0.012
STONE = (156, 100, 70)
PALM_LEAVES = ((78, 118, 46), (96, 130, 52), (66, 104, 42))
TRUNK = (104, 80, 54)

# ---- water, sky and sun
WATER = (48, 140, 138)
WATER_CLEARNESS = 0.6
SKY = (0.66, 0.62, 0.58)
SKY_STRENGTH = 0.85
SUN = (1.0, 0.9, 0.74)
SUN_STRENGTH = 3.7
SUN_DIRECTION = (0.55, -0.45, -0.62)

# ---- places
PAD_RADIUS = {'caravanserai': 80, 'bazaar': 90, 'caravantown': 90, 'palace': 95, 'fort': 80, 'library': 70,
              'suntemple': 60, 'kilns': 60, 'nomads': 70, 'oasis': 0, 'arch': 0, 'deepwell': 50,
              'windtower': 50, 'observatory': 40}
PLACE_RADIUS = {'caravanserai': 60, 'bazaar': 75, 'caravantown': 75, 'palace': 80, 'fort': 70, 'library': 55,
                'suntemple': 50, 'kilns': 50, 'nomads': 60}
HALL_STYLES = ('fort', 'palace', 'caravanserai')
MATERIALS = {
    'mudbrick': ((200, 156, 104), 0.95), 'mudbrick2': ((182, 136, 92), 0.95), 'sandstone': ((218, 182, 128), 0.85),
    'redstone': ((166, 88, 58), 0.85), 'gilt': ((226, 180, 72), 0.35), 'copper': ((176, 104, 58), 0.45),
    'bluetile': ((46, 92, 156), 0.4), 'greentile': ((52, 130, 110), 0.4), 'glassheap': ((118, 186, 140), 0.2),
    'amberglass': ((210, 150, 60), 0.2), 'felt': ((46, 40, 44), 0.95), 'bluefelt': ((52, 70, 120), 0.95),
    'awning_red': ((184, 60, 44), 0.9), 'awning_gold': ((222, 172, 62), 0.9), 'awning_blue': ((60, 112, 160), 0.9),
    'drift': ((222, 190, 136), 0.98), 'canvas': ((226, 214, 184), 0.9),
}
BANNERS = {'fort': [(-40, 18, 49), (40, 18, 49)], 'palace': [(-64, 15, 66), (64, 15, 66)]}


# ---- the ground's own marks

def paint_ground(g):
    """Wind ripples on the sand away from the wells, and the Glassfield's
    sheets of green and amber glass around its kilns."""
    col = g.col
    np = __import__('numpy')
    # Palmwell's banks are damp sand, not rock
    bank = g.smoothstep(-24, -4, g.water) * (1 - g.smoothstep(-1, 3, g.water))
    col = col * (1 - bank[..., None]) + g.rgb(SHORE) * bank[..., None]
    dry = (1 - g.smoothstep(-20, -4, g.water)) * (1 - g.fields) * (1 - 0.8 * g.pads)
    # ripples: long waves across the wind (from the west), bent by noise
    bend = 14 * g.fbm(g.X, g.Y, 90, g.seed + 70, 2)
    ripple = np.sin((g.X * 0.94 + g.Y * 0.34 + bend) * 0.55)
    sandy = dry * (1 - g.smoothstep(110, 170, g.height))
    col = col * (1 + (0.045 * ripple * sandy)[..., None])
    # shadowed lee sides of the dunes: darker where the ground falls to the east
    lee = np.clip(-np.gradient(g.height, axis=1) * 0.6, 0, 1) * sandy
    col = col * (1 - 0.12 * lee[..., None])
    # the Glassfield: glazed patches round (930, 930) on the map
    gx, gy = 930.0, -930.0 / 0.848
    d = np.sqrt((g.X - gx) ** 2 + ((g.Y - gy) * 0.85) ** 2) / 200.0 + 0.35 * g.fbm(g.X, g.Y, 60, g.seed + 71, 3)
    field = (1 - g.smoothstep(0.7, 1.1, d)) * (1 - 0.7 * g.pads)
    cells = g.noise(g.X, g.Y, 9.0, g.seed + 72)
    glass = field * g.smoothstep(-0.1, 0.15, cells)
    tint = np.where((g.noise(g.X, g.Y, 30.0, g.seed + 73) > 0)[..., None], g.rgb((92, 168, 128)),
                    g.rgb((214, 150, 66)))
    shine = 1 + 0.35 * g.smoothstep(0.6, 0.9, g.noise(g.X, g.Y, 2.2, g.seed + 74))
    col = col * (1 - 0.75 * glass[..., None]) + tint * shine[..., None] * 0.75 * glass[..., None]
    return col


# ---- the buildings

class _Scaled:
    """A building group whose every length is `k` times what the style
    writes: the small places drawn larger, with the same code."""

    def __init__(self, g, k):
        self.g, self.k = g, k
        self.angle = g.angle

    def _p(self, pos):
        return tuple(v * self.k for v in pos)

    def box(self, pos, size, material, rot=0.0, taper=1.0):
        return self.g.box(self._p(pos), self._p(size), material, rot=rot, taper=taper)

    def roof(self, pos, size, material, rot=0.0, hip=0.0, overhang=2.0):
        return self.g.roof(self._p(pos), self._p(size), material, rot=rot, hip=hip * self.k,
                           overhang=overhang * self.k)

    def cyl(self, pos, radius, height, material, segments=16, top=None, rot=0.0):
        return self.g.cyl(self._p(pos), radius * self.k, height * self.k, material, segments,
                          top=None if top is None else top * self.k, rot=rot)

    def cone(self, pos, radius, height, material, segments=16):
        return self.cyl(pos, radius, height, material, segments, top=0.001 / self.k)


def scaled(k, style):
    return lambda g: style(_Scaled(g, k))


def building_styles(b):
    rng_of = __import__('numpy').random.default_rng

    def dome(g, pos, r, h, material, steps=6, drum=None):
        """A dome of stacked rings on its base at pos (a drum of height
        `drum` under it when given)."""
        x, y, z = pos
        if drum:
            g.cyl((x, y, z), r, drum, 'sandstone', 20)
            z += drum
        for k in range(steps):
            a0 = math.pi / 2 * k / steps
            a1 = math.pi / 2 * (k + 1) / steps
            g.cyl((x, y, z + h * math.sin(a0)), r * math.cos(a0), h * (math.sin(a1) - math.sin(a0)) + 0.05,
                  material, 20, top=max(r * math.cos(a1), 0.3))
        g.cone((x, y, z + h - 0.3), r * 0.12, r * 0.5, 'gilt', 8)

    def house(g, x, y, w, d, h, material='mudbrick', door=True, parapet=True):
        g.box((x, y, -4), (w, d, h + 4), material)
        if parapet:
            g.box((x, y, h), (w + 1, d + 1, 1.6), 'mudbrick2')
        if door:
            g.box((x - w * 0.2, y - d / 2 - 0.2, 0), (4, 0.8, 7), 'dark')
        g.box((x + w * 0.22, y - d / 2 - 0.3, h * 0.55), (3, 0.6, 3), 'window')

    def awning(g, x, y, w, material, rot=0.0):
        o = g.box((x, y, 8), (w, 8, 0.6), material, rot=rot)
        o.rotation_euler = (math.radians(14), 0, g.angle + math.radians(rot))
        for k in (-1, 1):
            g.box((x + k * (w / 2 - 1), y - 3.6, 0), (0.8, 0.8, 8), 'wood')

    def tent(g, x, y, w, d, h, material):
        g.box((x, y, -1), (w, d, 2), material)
        g.roof((x, y, 1), (w, d, h), material, hip=1.5, overhang=0.5)

    def minaret(g, x, y, h, material='sandstone'):
        g.cyl((x, y, -4), 4.2, h + 4, material, 12)
        g.cyl((x, y, h), 5.4, 2, 'mudbrick2', 12)
        g.cyl((x, y, h + 2), 3.2, 8, material, 12)
        g.cone((x, y, h + 10), 3.8, 8, 'gilt', 12)

    def drift(g, x, y, r, h):
        g.cyl((x, y, -3), r, h, 'drift', 18, top=r * 0.25)

    def caravanserai(g):
        # a square court of mud brick with towers at the corners and a tall gate
        w, d, h = 84, 64, 18
        g.box((0, 8, -4), (w, 8, h + 4), 'mudbrick')
        g.box((0, 8 + d, -4), (w, 8, h + 4), 'mudbrick')
        for s in (-1, 1):
            g.box((s * w / 2, 8 + d / 2, -4), (8, d + 8, h + 4), 'mudbrick')
            for yy in (8, 8 + d):
                g.cyl((s * w / 2, yy, -4), 7, h + 12, 'mudbrick2', 12)
                g.cyl((s * w / 2, yy, h + 8), 7.6, 1.6, 'sandstone', 12)
        g.box((0, 4, -4), (22, 10, h + 14), 'sandstone')
        g.box((0, -1.3, 0), (10, 0.8, 15), 'dark')
        g.box((0, -1.5, h + 3), (16, 0.6, 2), 'bluetile')
        dome(g, (20, 8 + d * 0.55, -2), 13, 11, 'mudbrick2', drum=14)
        # a camel and its load in front of the gate
        g.box((-22, -10, 2), (12, 4, 5), 'mudbrick2')
        g.box((-27, -10, 6), (3, 3, 7), 'mudbrick2')
        g.box((-21, -10, 7), (6, 4.4, 3), 'awning_red')
        for k in (-1, 1):
            g.box((-22 + k * 4.5, -10, -2), (1.4, 1.4, 5), 'mudbrick2')
        g.cyl((30, -8, -2), 5, 5, 'sandstone', 12)

    def oasis(g):
        house(g, 12, 18, 26, 18, 12)
        house(g, 40, 34, 20, 16, 10, 'mudbrick2')
        awning(g, -8, -2, 16, 'awning_gold', rot=-10)
        # the well behind the houses, clear of the pool's edge
        g.cyl((-12, 36, -2), 6, 5, 'sandstone', 14)
        g.box((-12, 36, 3), (13, 1.2, 10), 'wood')
        g.box((-12, 36, 12.5), (13, 1.4, 1.2), 'wood')
        for k in range(4):
            g.cyl((24 + k * 4.6, -8, -1), 2.2, 5, 'copper' if k % 2 else 'greentile', 10, top=1.4)

    def arch(g):
        # a natural arch of red rock over the singers' camp
        rng = rng_of(13)
        for s in (-1, 1):
            for k in range(4):
                g.box((s * 26 + rng.uniform(-3, 3), 30 + rng.uniform(-3, 3), -4 + k * 9), (14 - k, 12 - k, 11),
                      'redstone', rot=rng.uniform(-20, 20), taper=0.85)
        g.box((0, 30, 36), (66, 12, 9), 'redstone', taper=0.9)
        g.box((-8, 30, 43), (40, 10, 5), 'redstone', taper=0.8)
        tent(g, -16, 2, 16, 12, 8, 'canvas')
        tent(g, 14, -4, 18, 12, 9, 'awning_red')
        g.cyl((0, -14, -1), 3.5, 1.5, 'dark', 10)
        for k in range(3):
            g.cyl((-6 + k * 6, -20, -1), 1.8, 4, 'wood', 10)

    def library(g):
        # the dome of the old library, its drum half under the sand
        dome(g, (0, 30, -16), 34, 30, 'bluetile', drum=26)
        g.cyl((0, 30, 10), 35.5, 2.2, 'sandstone', 24)
        for k in range(6):
            a = math.pi * (0.15 + 0.7 * k / 5)
            g.box((math.cos(a) * 34.6, 30 - math.sin(a) * 34.6, 0), (4, 0.8, 7), 'window',
                  rot=math.degrees(a) - 90)
        drift(g, -36, 24, 26, 12)
        drift(g, 40, 34, 24, 11)
        drift(g, 0, 64, 30, 10)
        # the scribes' dig: a trench to the door, a crane and baskets
        g.box((0, -2, -4), (12, 16, 2.5), 'dark')
        g.box((0, -4.6, -4), (9, 0.8, 11), 'dark')
        g.box((-18, -6, -2), (1.4, 1.4, 24), 'wood')
        o = g.box((-12, -6, 21), (16, 1.2, 1.2), 'wood')
        for k in range(3):
            g.cyl((14 + k * 5, -10, -1), 2, 3, 'wood', 8, top=2.6)

    def suntemple(g):
        # a platform of sandstone with two rows of broken columns and the sun disc
        g.box((0, 26, -6), (74, 50, 8), 'sandstone')
        g.box((0, 0.5, -6), (30, 6, 4), 'sandstone')
        rng = rng_of(17)
        for row, y in ((0, 8), (1, 44)):
            for k in range(6):
                x = -30 + k * 12
                h = 30 if (k + row) % 3 else rng.uniform(9, 18)
                g.cyl((x, y, 2), 3.2, h, 'sandstone', 10)
                if h > 25:
                    g.box((x, y, 2 + h), (8, 8, 2.4), 'sandstone')
        g.box((-6, 44, 34), (38, 8, 3), 'sandstone')
        fallen = g.cyl((30, -8, 0), 3.2, 24, 'sandstone', 10)
        fallen.rotation_euler = (0, math.pi / 2, g.angle + 0.4)
        g.box((0, 28, 2), (12, 8, 8), 'redstone')
        disc = g.cyl((0, 30, 22), 9, 1.6, 'gilt', 24)
        disc.rotation_euler = (math.pi / 2, 0, g.angle)
        g.box((0, 30, 10), (1.6, 1.6, 12), 'copper')

    def observatory(g):
        g.cyl((0, 14, -6), 13, 8, 'sandstone', 16)
        g.cyl((0, 14, 0), 9, 58, 'sandstone', 16, top=8)
        g.cyl((0, 14, 58), 10, 3, 'redstone', 16)
        # the brass roof opened like a flower, and the long glass
        dome(g, (0, 14, 61), 9.5, 9, 'copper', steps=4)
        glass = g.cyl((0, 14, 66), 1.8, 26, 'copper', 10)
        glass.rotation_euler = (math.radians(-55), 0, g.angle)
        for z in (18, 36):
            g.box((0, 5.6, z), (2.4, 0.8, 5), 'window')
        g.box((0, 5.2, 0), (5, 0.8, 9), 'dark')
        house(g, 22, 10, 18, 14, 9, 'mudbrick2')

    def kilns(g):
        for x, y, r in ((-28, 24, 12), (2, 34, 14), (30, 20, 11)):
            dome(g, (x, y, -2), r, r * 1.2, 'mudbrick2', steps=5)
            g.box((x, y - r + 0.6, 0), (5, 1.2, 6), 'dark')
        g.box((-4, 4, -2), (26, 14, 11), 'mudbrick')
        g.box((-4, -3.4, 0), (4, 0.8, 7), 'dark')
        g.box((-4, 4, 9), (30, 18, 0.8), 'canvas')
        rng = rng_of(19)
        for k in range(7):
            g.cone((rng.uniform(-44, 44), rng.uniform(-18, -6), -1.5), rng.uniform(3, 6), rng.uniform(3, 6),
                   'glassheap' if k % 2 else 'amberglass', 8)

    def bazaar(g):
        house(g, -42, 30, 28, 22, 16)
        house(g, -6, 46, 30, 20, 20, 'mudbrick2')
        house(g, 34, 32, 26, 20, 14)
        house(g, 60, 56, 22, 18, 12, 'mudbrick2')
        house(g, -66, 60, 22, 18, 12, 'mudbrick2')
        dome(g, (-6, 62, 20), 10, 9, 'greentile', drum=6)
        minaret(g, 20, 62, 44)
        for k, m in enumerate(('awning_red', 'awning_gold', 'awning_blue', 'awning_red', 'awning_gold')):
            awning(g, -48 + k * 24, 4, 18, m, rot=(k - 2) * 4)
            g.box((-48 + k * 24, 6, 0), (12, 5, 3), 'wood')

    def caravantown(g):
        house(g, -46, 34, 26, 20, 15)
        house(g, -12, 52, 30, 20, 18, 'mudbrick2')
        house(g, 30, 40, 28, 22, 14)
        house(g, 58, 20, 20, 16, 11, 'mudbrick2')
        g.box((0, 70, -4), (130, 6, 12), 'mudbrick2')
        dome(g, (30, 40, 14), 8, 7, 'mudbrick2')
        # the three wells on the square, with their frames
        for k, x in enumerate((-30, 0, 30)):
            g.cyl((x, 6, -2), 5.5, 5, 'sandstone', 14)
            g.box((x, 6, 3), (12, 1.2, 9), 'wood')
            g.box((x, 6, 12), (13, 1.5, 1.2), 'wood')
        awning(g, 16, -12, 16, 'awning_blue', rot=6)

    def deepwell(g):
        # a wide well with a great windlass, its keeper's domed hut
        g.cyl((0, 12, -3), 13, 6, 'sandstone', 24)
        g.cyl((0, 12, 2.8), 10, 0.4, 'dark', 20)
        for s in (-1, 1):
            g.box((s * 12, 12, 0), (2.4, 2.4, 22), 'wood')
        wheel = g.cyl((0, 12, 20), 7, 1.2, 'wood', 16)
        wheel.rotation_euler = (0, math.pi / 2, g.angle)
        g.box((0, 12, 20), (26, 1.4, 1.4), 'wood')
        g.box((-30, 22, -3), (18, 16, 11), 'mudbrick')
        dome(g, (-30, 22, 8), 8, 7, 'mudbrick2', steps=4)
        g.box((-30, 13.6, 0), (4, 0.8, 7), 'dark')
        g.cyl((20, -6, -1), 3, 5, 'wood', 10, top=3.6)

    def windtower(g):
        g.box((0, 26, -4), (40, 26, 18), 'mudbrick')
        g.box((0, 26, 14), (41, 27, 1.6), 'mudbrick2')
        g.box((-4, 12.6, 0), (5, 0.8, 8), 'dark')
        # the tower with its slatted vanes at the top
        g.box((10, 30, -4), (14, 14, 66), 'sandstone')
        for k in range(5):
            g.box((10 - 5.6 + k * 2.8, 22.7, 48), (1.2, 0.8, 13), 'dark')
        for k in range(5):
            g.box((17.3, 30 - 5.6 + k * 2.8, 48), (0.8, 1.2, 13), 'dark')
        g.box((10, 30, 62), (16, 16, 2), 'redstone')
        g.cyl((-22, 8, -2), 4, 6, 'sandstone', 12)

    def nomads(g):
        tent(g, -34, 26, 30, 18, 10, 'felt')
        tent(g, 4, 40, 36, 20, 12, 'felt')
        tent(g, 38, 22, 26, 16, 9, 'bluefelt')
        tent(g, -6, 6, 20, 14, 8, 'felt')
        g.cyl((24, -6, -1), 3.6, 1.4, 'dark', 10)
        for k in range(3):
            g.box((-30 + k * 5, -6, 1), (3, 5, 3), 'awning_blue')
        g.cyl((-50, 0, -2), 4, 3, 'wood', 10)

    def fort(g):
        # red stone walls across the pass, square towers and copper doors
        g.box((0, 18, -6), (110, 12, 34), 'redstone')
        g.box((0, 56, -6), (96, 10, 30), 'redstone')
        for s in (-1, 1):
            g.box((s * 50, 37, -6), (10, 40, 30), 'redstone')
            g.box((s * 40, 18, -6), (18, 18, 52), 'redstone')
            g.box((s * 40, 18, 46), (20, 20, 3), 'mudbrick2')
            for k in range(-1, 2):
                g.box((s * 40 + k * 7, 8.5, 49), (3.4, 2, 4), 'redstone')
            g.box((s * 40, 8.6, 30), (2.4, 0.8, 6), 'dark')
        for x in range(-52, 56, 8):
            if abs(x) > 30:
                g.box((x, 12.6, 28), (4, 2.4, 4), 'redstone')
        g.box((0, 12, -6), (26, 14, 40), 'redstone')
        g.box((0, 4.6, -2), (14, 0.8, 22), 'copper')
        g.box((0, 4.2, 9), (0.8, 0.8, 20), 'dark')
        g.box((0, 4.6, 26), (18, 0.6, 2), 'bluetile')

    def palace(g):
        # gilded domes on drums half under the sand, minarets at the corners
        g.box((0, 40, -24), (120, 60, 30), 'sandstone')
        g.box((0, 40, 6), (122, 62, 2), 'bluetile')
        dome(g, (0, 44, -4), 30, 28, 'gilt', drum=20)
        dome(g, (-38, 36, 2), 15, 14, 'gilt', drum=8)
        dome(g, (38, 36, 2), 15, 14, 'gilt', drum=8)
        for x, y, h in ((-58, 14, 44), (58, 14, 44), (-54, 70, 52), (54, 70, 52)):
            minaret(g, x, y, h)
        # the door, and the sand against the walls
        g.box((0, 9.2, -6), (20, 2, 20), 'sandstone')
        g.box((0, 8, -6), (12, 0.8, 15), 'gilt')
        g.cyl((0, 7.4, 3), 2.6, 0.8, 'dark', 12).rotation_euler = (math.pi / 2, 0, g.angle)
        drift(g, -46, 6, 30, 14)
        drift(g, 48, 4, 28, 12)
        drift(g, 0, 86, 46, 14)
        drift(g, -70, 50, 22, 12)

    return {'caravanserai': caravanserai, 'oasis': scaled(1.25, oasis), 'arch': scaled(1.35, arch),
            'library': library, 'suntemple': scaled(1.3, suntemple), 'observatory': scaled(1.45, observatory),
            'kilns': scaled(1.35, kilns), 'bazaar': bazaar, 'caravantown': caravantown,
            'deepwell': scaled(1.5, deepwell), 'windtower': scaled(1.45, windtower), 'nomads': scaled(1.3, nomads),
            'fort': fort, 'palace': scaled(1.1, palace)}
