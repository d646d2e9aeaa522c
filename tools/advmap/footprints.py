"""The ground each place's buildings stand on, worked out without Blender,
and the check that none of it is water or a road.

    python3 make_map.py check --chapter N --advmap BIN [--res res]

lays the chapter's places and roads out as plan does (mapplan.py, without
the paint) and builds each place's style with a recording group in place
of Blender's: every box, cylinder and cone that stands on the ground
(its foot at most FOOT_HEIGHT above the place's ground) leaves its outline.
A point of an outline in the water, or within half a road's width of a road
that neither starts nor ends at the place, is a finding; so is a house on a
road of its own place short of the road's last DOOR_REACH units to the
door (the plan leads a road round its place's houses: mapplan.round_houses).
A house is a part at least HOUSE_SIZE across and PAVING_HEIGHT high: a
post, a fence, a lamp, a boat or a paved yard is not."""

import math
import sys
import types

import numpy as np

# the styles built into the water: houses on stilts, boathouses, mills
WATER_STYLES = ('stilts', 'boathouse', 'watermill')
FOOT_HEIGHT = 2.0     # a part whose foot is higher stands on another part
ROAD_MARGIN = 1.0     # world units of verge beside a road's bed
HOUSE_SIZE = 10.0     # world units across the narrower side of a house (or a tent, a tower)
PAVING_HEIGHT = 3.0   # a part lower than this is paving (a yard, a parade ground), not a house
DOOR_REACH = 30.0     # world units of its own road before its door that may pass a place's parts


class _Any:
    """What a recording group hands back for a part: anything may be set on it."""

    def __getattr__(self, name):
        return _Any()

    def __getitem__(self, index):
        return 0.0


class _Vector(tuple):
    def __new__(cls, values):
        return tuple.__new__(cls, values)

    def __add__(self, other):
        return _Vector(a + b for a, b in zip(self, other))


def _stub_blender():
    """Lets buildings.py and the themes' styles be imported outside Blender."""
    if 'bpy' not in sys.modules:
        sys.modules['bpy'] = types.ModuleType('bpy')
    if 'mathutils' not in sys.modules:
        mathutils = types.ModuleType('mathutils')
        mathutils.Vector = _Vector
        sys.modules['mathutils'] = mathutils


class RecordingGroup:
    """The calls of buildings.Group, recording the outlines on the ground
    (x east, y north from the place's foot) instead of making meshes."""

    def __init__(self, origin):
        self.origin = _Vector(origin)
        self.angle = 0.0
        self.objects = []
        self.outlines = []
        self.houses = []      # for each outline: a house's size (not a post, fence, boat or lamp)

    def _rect(self, pos, w, d, h, rot):
        x, y, z = pos
        if z > FOOT_HEIGHT:
            return
        c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
        pts = []
        for u in np.linspace(-w / 2, w / 2, max(2, int(w / 6) + 1)):
            for v in np.linspace(-d / 2, d / 2, max(2, int(d / 6) + 1)):
                pts.append((x + u * c - v * s, y + u * s + v * c))
        self.outlines.append(pts)
        self.houses.append(min(w, d) >= HOUSE_SIZE and z + h > PAVING_HEIGHT)

    def box(self, pos, size, material, rot=0.0, taper=1.0):
        self._rect(pos, size[0], size[1], size[2], rot)
        return _Any()

    def roof(self, pos, size, material, rot=0.0, hip=0.0, overhang=2.0):
        return _Any()  # a roof stands on its walls

    def cyl(self, pos, radius, height, material, segments=16, top=None, rot=0.0):
        x, y, z = pos
        if z <= FOOT_HEIGHT:
            pts = [(x, y)] + [(x + radius * math.cos(a), y + radius * math.sin(a))
                              for a in np.linspace(0, 2 * math.pi, 12, endpoint=False)]
            self.outlines.append(pts)
            self.houses.append(2 * radius >= HOUSE_SIZE and z + height > PAVING_HEIGHT)
        return _Any()

    def cone(self, pos, radius, height, material, segments=16):
        return self.cyl(pos, radius, height, material, segments, top=0.001)

    def crenels(self, pos, radius, material, count=10, size=3.0):
        return None

    def windows(self, x, y, z, count, spacing, material='window', size=(3.0, 0.6, 4.0)):
        return None


def place_outlines(theme, place):
    """The outlines of a place's buildings on the ground, in world units."""
    _stub_blender()
    import buildings
    buildings.use_theme(theme)
    if place['style'] not in buildings.STYLES:
        raise KeyError('%s: no building style %r' % (place['nickname'], place['style']))
    g = RecordingGroup(place['ground'])
    buildings.STYLES[place['style']](g)
    gx, gy = place['ground'][0], place['ground'][1]
    return [([(gx + x, gy + y) for x, y in pts], house) for pts, house in zip(g.outlines, g.houses)]


def _segment_distance(px, py, road):
    """The distance of points from a road's centre line."""
    pts = np.asarray(road, np.float64)[:, :2]
    px = np.asarray(px, np.float64)[:, None]
    py = np.asarray(py, np.float64)[:, None]
    ax, ay = pts[:-1, 0], pts[:-1, 1]
    dx, dy = pts[1:, 0] - ax, pts[1:, 1] - ay
    ll = dx * dx + dy * dy
    t = np.clip(((px - ax) * dx + (py - ay) * dy) / np.where(ll > 0, ll, 1.0), 0, 1)
    return np.hypot(px - (ax + t * dx), py - (ay + t * dy)).min(axis=1)


def own_road(ground, ends_here):
    """A place's own road short of its last DOOR_REACH world units (along
    the road) to the place's door."""
    pts = np.asarray(ground, np.float64)[:, :2]
    if not ends_here:
        pts = pts[::-1]
    step = np.hypot(*np.diff(pts, axis=0).T)
    left = np.concatenate([np.cumsum(step[::-1])[::-1], [0.0]])  # road left to the door from each point
    keep = left > DOOR_REACH
    if not keep.any():
        return pts[:0]
    i = np.nonzero(keep)[0][-1]
    t = (left[i] - DOOR_REACH) / step[i]
    return np.vstack([pts[:i + 1], pts[i] + t * (pts[i + 1] - pts[i])])


def findings(plan, road_width):
    """One line per building part over water (but for the styles built to
    stand in it, the theme's WATER_STYLES) or over a road that does not lead
    to its place, and per house (not a post, fence, boat, lamp, paved yard or
    quay) over its own road short of the door's last stretch."""
    out = []
    wet_styles = set(WATER_STYLES) | set(plan.theme.WATER_STYLES)
    for place in plan.places:
        nick = place['nickname']
        for pts, house in place_outlines(plan.theme, place):
            xs = np.array([p[0] for p in pts])
            ys = np.array([p[1] for p in pts])
            inside, _ = plan.land.water_depth(xs, ys)
            if (inside > 0).any() and place['style'] not in wet_styles:
                out.append('%s: a building stands in the water at (%.0f, %.0f)' % (nick, xs[inside > 0][0],
                                                                                   ys[inside > 0][0]))
                continue
            for road in plan.roads:
                ground = road['ground']
                if nick in (road['from'], road['to']):
                    # its own road reaches its door, in front of the houses:
                    # it may run past the place's posts, fences, boats and
                    # lamps, and past anything on its last stretch
                    # (a quay or a pier reaching into the water meets it on the shore)
                    if not house or (inside > 0).any():
                        continue
                    ground = own_road(ground, road['to'] == nick)
                    if len(ground) < 2:
                        continue
                d = _segment_distance(xs, ys, ground)
                if (d < road_width / 2 + ROAD_MARGIN).any():
                    out.append('%s: a building stands on the road %s-%s' % (nick, road['from'], road['to']))
                    break
    return sorted(set(out))
