"""The look of chapter 7's map, the Ashlands: grey ash and black rock, a
river of glowing lava in place of water, burnt woods, sulphur flats, and
the chapter's own buildings (black stone and turf, black glass, red stone,
tents and charcoal mounds)."""

import math

# ---- the ground
GRASS = ((74, 68, 64), (118, 110, 100))          # ash, dark and light
FLOWERS = (138, 62, 40)                          # red cinders in the ash
WOOD_FLOOR = 0.25
CROPS = ((96, 86, 74), (110, 98, 82), (82, 74, 66), (120, 104, 78), (90, 80, 70), (104, 90, 72), (116, 108, 96),
         (86, 78, 72))                           # the ash gardens: grey, dun and rust, nothing green
HEDGE = (46, 42, 40)                             # walls of black stone
MARSH = (128, 118, 76)                           # sulphur flats
POOLS = (160, 146, 80)
ROCK = (44, 40, 40)                              # basalt
ROCK_HEIGHT = (110, 190)
ROCK_SLOPE = (0.35, 0.8)
SNOW_HEIGHT = None
SHORE = (34, 28, 26)                             # the black crust along the lava
BROOK_SHORE = (40, 34, 30)
WATER_BED = (120, 40, 12)
ROAD = (156, 138, 116)
ROAD_EDGE = (58, 50, 44)

# ---- trees and rocks
WOODS = 'dead'
PINES = 'pine'
LONE_TREES = 0.004
ROCKS_ABOVE = 60
ROCKS = 0.014
NEEDLES = ((58, 52, 44), (66, 58, 48), (50, 46, 40))  # scorched: the last pines are brown with ash
TRUNK = (54, 44, 38)
DEAD_WOOD = (46, 40, 38)
STONE = (56, 52, 50)
REEDS = (128, 118, 70)

# ---- the lava, the sky and the sun
WATER = (236, 96, 24)
WATER_CLEARNESS = 0.0
SKY = (0.60, 0.52, 0.46)
SKY_STRENGTH = 0.8
SUN = (1.0, 0.86, 0.72)
SUN_STRENGTH = 3.2

# ---- the places
PAD_RADIUS = {'camp': 70, 'cinder_village': 70, 'slag_market': 70, 'bathhouse': 60, 'ford': 40, 'kiln': 45,
              'shrine': 40, 'vents': 50, 'hermitage': 40, 'fort': 70, 'smoking_gate': 80, 'glassfield': 50,
              'charcoal': 55}
PLACE_RADIUS = {'camp': 80, 'cinder_village': 80, 'slag_market': 75, 'bathhouse': 65, 'fort': 70,
                'smoking_gate': 95, 'glassfield': 60, 'charcoal': 60, 'vents': 55}
HALL_STYLES = ('fort', 'smoking_gate', 'kiln', 'shrine')
MATERIALS = {
    'basalt': ((58, 56, 56), 0.85), 'basalt2': ((80, 76, 72), 0.85), 'obsidian': ((20, 18, 24), 0.12),
    'turf': ((84, 92, 56), 0.95), 'ash': ((150, 144, 136), 0.95), 'sulphur': ((206, 184, 70), 0.9),
    'redstone': ((140, 62, 44), 0.85), 'redstone2': ((112, 50, 38), 0.85), 'canvas': ((196, 178, 140), 0.9),
    'canvas2': ((150, 92, 60), 0.9), 'canvas3': ((92, 110, 128), 0.9), 'hotwater': ((126, 196, 190), 0.45),
    'soot': ((26, 24, 24), 0.95), 'iron': ((52, 50, 52), 0.45), 'ember': ((120, 40, 20), 0.8),
}
BANNERS = {'fort': [(0, 34, 82)], 'smoking_gate': [(-26, 14, 70), (26, 14, 70)]}


# ---- the ground's own marks: old lava flows, red cinder on the cones, and
# the black glass round the Glassfield

def paint_ground(g):
    import numpy as np
    import maplib as ml
    col = g.col
    open_ground = (1 - g.pads) * (1 - np.clip(g.fields, 0, 1)) * (1 - g.smoothstep(-8, 0, g.water))
    flows = g.smoothstep(0.18, 0.42, g.fbm(g.X, g.Y, 300, g.seed + 7)) * open_ground
    col = col * (1 - 0.6 * flows[..., None]) + g.rgb((40, 36, 36)) * 0.6 * flows[..., None]
    cinder = g.smoothstep(20, 60, g.height) * (1 - g.smoothstep(90, 130, g.height)) * open_ground
    cinder = cinder * (0.5 + 0.5 * g.smoothstep(-0.3, 0.4, g.noise(g.X, g.Y, 40, g.seed + 9)))
    col = col * (1 - 0.35 * cinder[..., None]) + g.rgb((116, 58, 42)) * 0.35 * cinder[..., None]
    px, py = ml.to_pixel(g.X, g.Y, g.height)
    near = g.smoothstep(170, 60, np.hypot(px - 430, (py - 990) * 1.3))
    glass = near * g.smoothstep(-0.2, 0.3, g.noise(g.X, g.Y, 18, g.seed + 11)) * (1 - g.pads)
    col = col * (1 - 0.8 * glass[..., None]) + g.rgb((24, 22, 28)) * 0.8 * glass[..., None]
    return col


# ---- the lava: the water plane glows under a crust of black stone

def _lava(ms, water):
    def lava(plan):
        obj = water(plan)
        mat = obj.active_material
        nt = mat.node_tree
        bsdf = nt.nodes['Principled BSDF']
        bsdf.inputs['Roughness'].default_value = 0.55
        bsdf.inputs['Specular'].default_value = 0.2
        noise = nt.nodes.new('ShaderNodeTexNoise')
        noise.inputs['Scale'].default_value = 0.06
        noise.inputs['Detail'].default_value = 8.0
        noise.inputs['Roughness'].default_value = 0.6
        coords = nt.nodes.new('ShaderNodeTexCoord')
        nt.links.new(coords.outputs['Object'], noise.inputs['Vector'])
        ramp = nt.nodes.new('ShaderNodeValToRGB')
        ramp.color_ramp.elements[0].position = 0.42
        ramp.color_ramp.elements[0].color = (0.012, 0.010, 0.010, 1)
        ramp.color_ramp.elements[1].position = 0.62
        ramp.color_ramp.elements[1].color = (*ms.srgb((255, 118, 28)), 1)
        hot = ramp.color_ramp.elements.new(0.8)
        hot.color = (*ms.srgb((255, 206, 90)), 1)
        nt.links.new(noise.outputs['Fac'], ramp.inputs['Fac'])
        nt.links.new(ramp.outputs['Color'], bsdf.inputs['Base Color'])
        nt.links.new(ramp.outputs['Color'], bsdf.inputs['Emission'])
        bsdf.inputs['Emission Strength'].default_value = 2.2
        return obj
    return lava


# ---- the buildings

def building_styles(b):
    import numpy as np
    ms = b.ms
    if not getattr(ms.water, 'lava', False):
        ms.water = _lava(ms, ms.water)
        ms.water.lava = True

    def house(g, x, y, w, d, h, rot=0.0, wall='basalt', roof='turf'):
        """A low house of black stone with a turf roof and a warm window."""
        b.cottage(g, x, y, w, d, h, roof, rot=rot, plaster=wall)

    def tent(g, x, y, r, h, cloth, rot=0.0):
        g.cone((x, y, -1), r, h, cloth, 8)
        g.box((x + math.sin(math.radians(rot)) * r * 0.5, y - r * 0.72, 0), (r * 0.5, 0.6, h * 0.4), 'dark',
              rot=rot)
        g.cyl((x, y, h - 2), 0.4, 6, 'wood', 5)

    def style_camp(g):
        tent(g, -50, 30, 16, 22, 'canvas')
        tent(g, -10, 52, 18, 26, 'canvas2')
        tent(g, 34, 34, 15, 21, 'canvas3')
        tent(g, 70, 60, 13, 18, 'canvas')
        tent(g, -80, 66, 12, 17, 'canvas2')
        # the smiths' forge on its cart, glowing
        g.box((18, -6, 2), (20, 12, 6), 'wood')
        for k in (-1, 1):
            g.cyl((18 + k * 7, -12.5, 3), 3.5, 1, 'iron', 12).rotation_euler = (math.pi / 2, 0, 0)
        g.box((18, -6, 8), (10, 8, 6), 'basalt')
        g.box((18, -6, 14), (6, 5, 1.5), 'lamp')
        g.box((-26, -6, 0), (5, 3, 5), 'iron', taper=0.6)
        # a banner pole and a camp fire ring
        b.flagpole(g, (-4, 8, 0), 34, 'red')
        for i in range(8):
            a = i * math.pi / 4
            g.box((-40 + math.cos(a) * 5, -8 + math.sin(a) * 5, 0), (2.5, 2.5, 2), 'basalt')
        g.cone((-40, -8, 0), 3, 5, 'lamp', 8)

    def style_cinder_village(g):
        house(g, -50, 20, 30, 22, 11, rot=6)
        house(g, 42, 24, 28, 20, 10, rot=-10, wall='basalt2')
        house(g, 0, 60, 34, 22, 12)
        house(g, -74, 70, 26, 20, 10, rot=18, wall='basalt2')
        house(g, 76, 74, 26, 20, 10, rot=-22)
        # the bread pit: a ring of stone round warm ground
        g.cyl((0, 8, -1.5), 8, 2.5, 'basalt', 14)
        g.cyl((0, 8, 0.8), 6, 0.4, 'ember', 14)
        for i in range(5):
            g.box((-94 + i * 8, -6, 0), (7, 1.2, 3), 'basalt')
        # a little bell tower
        g.box((96, 20, -2), (8, 8, 26), 'basalt')
        g.cone((96, 20, 24), 7, 9, 'turf', 4)

    def style_glassfield(g):
        rng = np.random.default_rng(31)
        # shards of black glass standing out of the ground
        for i in range(26):
            a = rng.uniform(0, 2 * math.pi)
            r = rng.uniform(8, 60)
            x, y = math.cos(a) * r * 1.2, 30 + math.sin(a) * r * 0.7
            o = g.box((x, y, -2), (rng.uniform(3, 7), rng.uniform(2, 4), rng.uniform(6, 20)), 'obsidian',
                      rot=rng.uniform(0, 180), taper=0.25)
            o.rotation_euler = (rng.uniform(-0.3, 0.3), rng.uniform(-0.3, 0.3), o.rotation_euler[2])
        # the cutters' shelter and their lamps on poles
        g.box((-44, -2, -2), (22, 14, 12), 'wood')
        g.roof((-44, -2, 10), (22, 14, 6), 'turf')
        for x, y in ((-8, -8), (22, 4), (50, 22), (10, 56), (-36, 46)):
            g.cyl((x, y, 0), 0.6, 14, 'wood', 6)
            g.box((x, y, 14), (3, 3, 3), 'lamp')

    def style_charcoal(g):
        # charcoal mounds, smoking, and the burners' bark huts
        for x, y, r in ((-30, 20, 16), (14, 34, 18), (52, 14, 14), (-6, -6, 12)):
            g.cone((x, y, -2), r, r * 0.8, 'soot', 14)
            g.cyl((x, y, r * 0.8 - 3.5), 1.5, 1.2, 'ember', 8)
        for x, y in ((-66, 40), (70, 52)):
            g.cone((x, y, -2), 11, 20, 'wood', 6)
            g.box((x, y - 8, 0), (4, 0.6, 7), 'dark')
        for k in range(4):
            g.box((36 + k * 3.2, -12, 0.6 + (k % 2) * 1.5), (1.5, 12, 1.5), 'soot')

    def style_slag_market(g):
        house(g, -62, 56, 34, 24, 20, wall='basalt2', roof='tile')
        house(g, -20, 74, 30, 22, 24, wall='basalt', roof='slate')
        house(g, 28, 70, 36, 24, 22, wall='basalt2', roof='tile', rot=-4)
        house(g, 72, 52, 30, 24, 18, wall='basalt', roof='turf', rot=-10)
        b.stall(g, -40, 14, 'red', rot=6)
        b.stall(g, -16, 4, 'canvas2', rot=-4)
        b.stall(g, 14, 12, 'sulphur', rot=3)
        b.stall(g, 40, 2, 'canvas3', rot=-8)
        # a heap of slag and the traders' scales
        g.cone((-76, 8, -2), 12, 10, 'basalt', 10)
        g.box((2, 32, -1), (8, 8, 3), 'basalt')
        g.box((2, 32, 2), (1.5, 1.5, 14), 'iron')
        g.box((2, 32, 15), (14, 1.2, 1.2), 'iron')

    def style_bathhouse(g):
        # stone basins of steaming water under a long roof
        g.box((0, 40, -4), (64, 24, 18), 'basalt2')
        g.roof((0, 40, 14), (64, 24, 14), 'slate', hip=3)
        g.box((0, 27.4, 0), (8, 0.8, 10), 'timber')
        g.windows(0, 27.3, 7, 4, 14)
        for x, y, r in ((-36, 4, 13), (0, -2, 15), (36, 6, 12)):
            g.cyl((x, y, -2), r + 2.5, 4, 'basalt', 20)
            g.cyl((x, y, 1.4), r, 1.2, 'hotwater', 20)
        g.box((44, 40, 18), (5, 5, 12), 'basalt')

    def style_ford(g):
        # the warden's iron chair and toll post at the causeway's end
        for k in (-1, 1):
            g.box((k * 18, 8, -2), (10, 10, 22), 'basalt', taper=0.8)
            g.box((k * 18, 8, 20), (5, 5, 4), 'lamp')
        g.box((-36, -2, 0), (10, 8, 5), 'iron')
        g.box((-36, 1.5, 5), (10, 1.5, 10), 'iron')
        g.box((34, 24, -2), (26, 20, 16), 'basalt2')
        g.roof((34, 24, 14), (26, 20, 9), 'slate')
        g.box((34, 13.6, 0), (5, 0.8, 8), 'timber')
        b.flagpole(g, (50, 10, 0), 26, 'red')

    def style_kiln(g):
        # a round tower of black glass over the domed kiln
        g.cyl((0, 16, -6), 17, 8, 'basalt', 20)
        g.cyl((0, 16, 0), 13, 56, 'obsidian', 20, top=10)
        g.cyl((0, 16, 56), 12, 3, 'basalt', 20)
        g.cone((0, 16, 59), 12, 14, 'obsidian', 20)
        g.box((0, 2.6, 0), (6, 0.8, 10), 'timber')
        for z in (22, 38):
            g.box((0, 3.6, z), (2.4, 0.8, 6), 'lamp')
        g.cyl((-28, 8, -2), 12, 12, 'redstone2', 16, top=9)
        g.cone((-28, 8, 10), 9, 6, 'redstone2', 16)
        g.box((-28, -3, 0), (5, 0.8, 5), 'lamp')
        g.box((24, 2, -2), (16, 12, 10), 'wood')
        g.roof((24, 2, 8), (16, 12, 5), 'slate')

    def style_shrine(g):
        # a stair up the cinder cone to a small domed shrine
        for k in range(9):
            g.box((0, 4 + k * 4.5, -4 + k * 3.2), (10, 5, 4), 'basalt2')
        g.box((0, 48, 22), (20, 16, 14), 'ash')
        g.cyl((0, 48, 36), 9, 3, 'basalt', 16)
        g.cone((0, 48, 39), 9, 10, 'redstone', 16)
        g.box((0, 39.6, 24), (5, 0.8, 8), 'dark')
        for k in (-1, 1):
            g.box((k * 9, 2, -2), (3, 3, 10), 'basalt')
            g.box((k * 9, 2, 8), (2.4, 2.4, 2.4), 'lamp')

    def style_vents(g):
        rng = np.random.default_rng(41)
        # vents ringed with sulphur, and the vent-keepers' hut
        for i in range(7):
            a = rng.uniform(0, 2 * math.pi)
            r = rng.uniform(14, 46)
            x, y = math.cos(a) * r * 1.3, 24 + math.sin(a) * r * 0.6
            g.cyl((x, y, -2), rng.uniform(5, 8), 3, 'sulphur', 12, top=3)
            g.cyl((x, y, 0.8), 2.2, 0.6, 'soot', 10)
        g.box((44, 44, -2), (20, 16, 12), 'basalt2')
        g.roof((44, 44, 10), (20, 16, 7), 'turf')
        g.box((44, 35.6, 0), (5, 0.8, 8), 'timber')

    def style_hermitage(g):
        # the hermit's stone hut on the crater's lip, his chair and a glow
        g.cyl((0, 14, -4), 13, 14, 'basalt', 12, top=12)
        g.cone((0, 14, 10), 14, 12, 'turf', 12)
        g.box((0, 1.2, 0), (5, 0.8, 8), 'timber')
        g.box((0, 1.4, 6), (3, 0.6, 3), 'window')
        g.box((22, 0, 0), (6, 5, 4), 'wood')
        g.box((22, 2.5, 4), (6, 1, 7), 'wood')
        rng = np.random.default_rng(43)
        for i in range(10):
            g.box((rng.uniform(-40, 40), rng.uniform(30, 50), -3), (rng.uniform(6, 12), rng.uniform(4, 8),
                  rng.uniform(5, 12)), 'basalt', rot=rng.uniform(0, 90), taper=0.6)

    def style_fort(g):
        # the Regent's fort of red stone, square towers and a keep
        for x, y in ((-44, 8), (44, 8), (-38, 62), (38, 62)):
            g.box((x, y, -8), (18, 18, 46), 'redstone')
            g.crenels((x, y, 38), 9, 'redstone2', 8, 3)
        g.box((0, 8, -8), (72, 8, 30), 'redstone2')
        g.box((0, 62, -8), (64, 8, 32), 'redstone2')
        g.box((-41, 35, -8), (8, 50, 30), 'redstone2')
        g.box((41, 35, -8), (8, 50, 30), 'redstone2')
        for x in range(-30, 34, 8):
            g.box((x, 5.5, 22), (4, 3, 4), 'redstone2')
        g.box((0, 34, -6), (30, 26, 60), 'redstone')
        g.box((0, 34, 54), (32, 28, 3), 'basalt')
        g.box((0, 3.6, -2), (12, 0.8, 16), 'dark')
        g.box((0, 3.2, -2), (12, 0.6, 14), 'iron')

    def style_smoking_gate(g):
        # an iron gate between two towers of black stone in the ridge's cleft
        g.box((-64, 20, -10), (76, 14, 40), 'basalt')
        g.box((64, 20, -10), (76, 14, 40), 'basalt')
        for x in range(-98, 102, 8):
            if abs(x) > 30:
                g.box((x, 15, 30), (4, 3, 4), 'basalt')
        for x in (-26, 26):
            g.box((x, 18, -10), (22, 22, 72), 'basalt2', taper=0.9)
            g.box((x, 18, 62), (24, 24, 3), 'basalt')
            g.crenels((x, 18, 65), 11, 'basalt', 8, 3)
            g.box((x, 6.6, 40), (2.4, 0.8, 6), 'lamp')
        g.box((0, 20, -10), (32, 16, 46), 'basalt')
        g.box((0, 11.6, -2), (16, 0.8, 26), 'dark')
        for k in range(-3, 4):
            g.box((k * 2.2, 11.2, -2), (0.8, 0.6, 25), 'iron')
        # the smoke's braziers before the gate
        for x in (-48, 48):
            g.cyl((x, -4, -2), 5, 8, 'iron', 12, top=6)
            g.cyl((x, -4, 6), 4, 1.5, 'ember', 12)

    return {'camp': style_camp, 'cinder_village': style_cinder_village, 'glassfield': style_glassfield,
            'charcoal': style_charcoal, 'slag_market': style_slag_market, 'bathhouse': style_bathhouse,
            'ford': style_ford, 'kiln': style_kiln, 'shrine': style_shrine, 'vents': style_vents,
            'hermitage': style_hermitage, 'fort': style_fort, 'smoking_gate': style_smoking_gate}


def event_scenery(b, kind, g, rng):
    """The slag the fort's garrison piled across the road to the gate."""
    if kind != 'slag':
        return False
    for i in range(18):
        g.box((rng.uniform(-16, 16), rng.uniform(-10, 10), -2), (rng.uniform(5, 11), rng.uniform(4, 9),
              rng.uniform(4, 10)), 'basalt' if i % 3 else 'redstone2', rot=rng.uniform(0, 90), taper=0.6)
    return True
