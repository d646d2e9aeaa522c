"""A chapter map's look: every colour and choice of the land, the trees, the
water, the sky and the sun that a chapter may change, with chapter 1's look
as the defaults, in one place.

A chapter changes its look with tools/advmap/chapterN/theme.py (next to its
Layout.ini), which the plan and the renders import when it is there. It
sets any of the names below at its top level; a name it sets that is not
below is an error (a typo would otherwise be lost). For example a snowy
land:

    GRASS = ((196, 204, 206), (226, 232, 236))   # the ground is snow
    FLOWERS = None
    SNOW_HEIGHT = (60, 120)                      # bare snow from low down
    WOODS = 'pine'                               # [Forests] woods are pines too
    LONE_TREES = 0.004

Colours are 0-255 sRGB. The function hooks are called when defined:

    paint_ground(g)      -> the ground's colour, an (h, w, 3) array in 0-1;
                            g holds the default colour (g.col) and the masks
                            it was made from (see mapplan.Plan.paint)
    building_styles(b)   -> {style: function(g)} added to the building styles
                            (inside Blender; b is the buildings module, so
                            b.cottage, b.flagpole, b.mat ... are at hand)
    event_scenery(b, kind, g, rng)
                         -> what stands in a graphic event's patch until the
                            event ([Event] until=kind in the layout) for a
                            kind of the chapter's own; return True when drawn
"""

import importlib.util
import os

DEFAULTS = {
    # ---- the ground (mapplan.Plan.paint)
    'GRASS': ((66, 96, 42), (112, 126, 62)),          # dark and light, blended by large noise
    'FLOWERS': (236, 220, 140),                        # meadow specks, or None
    'WOOD_FLOOR': 0.35,                                # how much woods darken the ground under them
    'CROPS': ((206, 176, 92), (186, 172, 104), (112, 142, 60), (128, 96, 62), (154, 146, 84),
              (170, 150, 70), (96, 128, 56), (140, 150, 70)),   # [Fields] cells
    'HEDGE': (58, 84, 40),
    'MARSH': (98, 104, 58),
    'POOLS': (52, 70, 62),
    'ROCK': (118, 112, 104),
    'ROCK_HEIGHT': (120, 200),                         # bare rock fades in between these heights
    'ROCK_SLOPE': (0.45, 0.9),                         # and on slopes this steep
    'SNOW': (236, 240, 246),
    'SNOW_HEIGHT': (260, 320),                         # snow fades in between these heights (None: no snow)
    'SHORE': (196, 180, 132),                          # sand along the river and lake
    'BROOK_SHORE': (128, 118, 80),
    'WATER_BED': (54, 78, 70),
    'ROAD': (184, 158, 112),
    'ROAD_EDGE': (92, 76, 50),
    # ---- trees, rocks, reeds (mapplan.Plan.scatter, mapscene.vegetation)
    # what grows in [Forests] woods= and pines= areas: 'broadleaf', 'pine',
    # 'palm', 'dead' or None (nothing)
    'WOODS': 'broadleaf',
    'PINES': 'pine',
    'LONE_TREES': 0.01,                                # single trees scattered on open ground
    'TREE_LINE': 170,                                  # no broadleaf, palm or dead tree above this height
    'PINE_LINE': 250,                                  # no pine above this height
    'ROCKS_ABOVE': 140,                                # loose rocks lie above this height
    'ROCKS': 0.01,                                     # how thickly
    'LEAVES': ((62, 100, 40), (74, 110, 44), (54, 88, 38), (88, 116, 48), (70, 96, 36)),
    'NEEDLES': ((38, 70, 44), (46, 80, 48), (34, 62, 40)),
    'PALM_LEAVES': ((70, 112, 44), (88, 124, 50), (60, 98, 40)),
    'TRUNK': (78, 58, 40),
    'DEAD_WOOD': (88, 76, 66),
    'STONE': (120, 116, 108),                          # the loose rocks
    'REEDS': (120, 128, 64),
    # ---- water, sky and sun (mapscene)
    'WATER': (64, 118, 128),
    'WATER_CLEARNESS': 0.75,                           # the water's transmission
    'LAKE_ICE': None,                                  # the [Lake] frozen: its ice's colour (the rivers stay
                                                       # open water), or None for open water
    'SKY': (0.52, 0.62, 0.78),                         # linear colour of the world light
    'SKY_STRENGTH': 0.9,
    'SUN': (1.0, 0.95, 0.86),                          # linear colour
    'SUN_STRENGTH': 3.6,
    'SUN_DIRECTION': (0.62, -0.38, -0.58),             # from the north-west, high
    # ---- places (maplib, make_map)
    'PAD_RADIUS': {},                                  # style -> radius of the ground levelled under it (0 none)
    'PLACE_RADIUS': {},                                # style -> how far its houses reach (trees and fields keep off)
    'HALL_STYLES': ('castle', 'gatehouse', 'abbey', 'tower'),   # challenges there show the hall, else the library
    'MATERIALS': {},                                   # name -> ((r, g, b), roughness), new building materials
    'BANNERS': {},                                     # style -> [(x, y, z)] of its banners (Ambient banner)
    'WATER_STYLES': (),                                # styles built to stand in the water (footprints.py)
    'WHEEL': {},                                       # style -> (x, y, z) of its wheel (Ambient wheel)
}
HOOKS = ('paint_ground', 'building_styles', 'event_scenery')
KINDS = {'broadleaf': 0, 'pine': 1, 'palm': 4, 'dead': 5}


class Theme:
    def __init__(self, values, module=None, path=None):
        self.__dict__.update(values)
        self.module = module
        self.path = path

    def hook(self, name):
        return getattr(self.module, name, None) if self.module else None


def theme_path(layout_path):
    return os.path.join(os.path.dirname(os.path.abspath(layout_path)), 'theme.py')


def load(layout_path):
    """The look of the chapter whose layout is at layout_path: the defaults
    with its theme.py's names over them."""
    values = dict(DEFAULTS)
    path = theme_path(layout_path)
    if not os.path.exists(path):
        return Theme(values)
    spec = importlib.util.spec_from_file_location('chapter_theme_%d' % (abs(hash(path)) % 10 ** 8), path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    for name in dir(module):
        if name.startswith('_') or not name.isupper():
            continue
        if name not in DEFAULTS:
            raise ValueError('%s: %s is not a name of the map\'s look (maptheme.DEFAULTS)' % (path, name))
        value = getattr(module, name)
        values[name] = dict(DEFAULTS[name], **value) if isinstance(DEFAULTS[name], dict) else value
    for name in ('WOODS', 'PINES'):
        if values[name] is not None and values[name] not in KINDS:
            raise ValueError('%s: %s = %r; a tree is one of %s or None' % (path, name, values[name],
                                                                           ', '.join(KINDS)))
    return Theme(values, module, path)
