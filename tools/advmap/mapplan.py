"""The plan of a chapter map: everything make_map.py works out before
Blender renders (render_map.py reads it back).

From the layout file and the chapter's graph (advmap graph) it finds the
ground under every place, lays the roads along smooth curves through the
layout's via points, led round each place's own houses (sampled so the
king's routes follow the painted road exactly), finds where roads cross water, paints the ground's colour
map (grass, fields, woods, rock, snow, shore, marsh and the roads) and
scatters trees and rocks. It saves:

  plan.json     places, roads (ground and map points), bridges, events
  land.npz      the height grid, tree and rock instances
  albedo.png    the ground's colour over the height grid
  preview.png   a quick picture of the map without Blender, for iterating
"""

import json
import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import maplib as ml
import maptheme
from maplib import COS_A, SIN_A

# the ground grid the land is built on (world units): from X0 to the map's
# width and MARGIN_X beyond
X0 = -200.0
MARGIN_X = 202.0
ROUTE_STEP = 22.0    # map pixels between the king's route points
ROAD_WIDTH = 7.0     # world units across the road's bed
GRID = 2.0           # world units between height samples
TEXEL = 1.0          # world units per texel of the colour map
COARSE = 4           # texels between samples of the smooth masks
LEVEL_EDGE = 1.9     # how far (in pad radii) a place's levelled pad reaches back to the land
PAD_CLIFF = (0.8, 1.3)  # the slopes of a pad's rim that are rock all the same (cut into a mountain)


# the events of chapter 1, which name no until=
UNTIL = {'BridgeMended': 'broken_bridge', 'RockfallCleared': 'rockfall', 'ThornsWithered': 'thorns'}


def rock_cover(theme, slope, height, pads, bare=1.0):
    """How much of the ground is bare rock (0-1), by its slope and height.
    The slope of a levelled pad's rim is grass, not a cliff, unless the pad
    is cut into a mountainside (`bare`: how much the land there was rock
    before the levelling): a wall that steep (PAD_CLIFF, or the theme's
    ROCK_SLOPE where that is steeper) painted grass faces away from the sun
    as a dark patch behind the place."""
    lo, hi = theme.ROCK_SLOPE
    on_pad = ml.smoothstep(max(lo, PAD_CLIFF[0]), max(hi, PAD_CLIFF[1]), slope) * bare
    steep = ml.smoothstep(lo, hi, slope) * (1 - pads) + on_pad * pads
    return np.clip(steep + ml.smoothstep(*theme.ROCK_HEIGHT, height), 0, 1)


def ground_bounds(layout):
    h = float(layout.get('Map', 'height'))
    return -(h + 140.0) / SIN_A, 520.0


def x_bounds(layout):
    return X0, float(layout.get('Map', 'width')) + MARGIN_X


HOUSE_CLEARANCE = 3.0  # world units between a road's edge and a house it is led round


def _hull(points):
    """The convex outline of a part's points (counter-clockwise)."""
    pts = sorted(set((round(x, 4), round(y, 4)) for x, y in points))
    if len(pts) < 3:
        return np.asarray(pts, np.float64)

    def half(seq):
        out = []
        for p in seq:
            while len(out) >= 2 and ((out[-1][0] - out[-2][0]) * (p[1] - out[-2][1]) -
                                     (out[-1][1] - out[-2][1]) * (p[0] - out[-2][0])) <= 0:
                out.pop()
            out.append(p)
        return out
    lower, upper = half(pts), half(pts[::-1])
    return np.asarray(lower[:-1] + upper[:-1], np.float64)


def _polygon_distance(X, Y, hull):
    """The distance of points from a convex outline (0 inside it)."""
    X = np.asarray(X, np.float64)
    Y = np.asarray(Y, np.float64)
    best = np.full(X.shape, np.inf)
    inside = np.ones(X.shape, bool)
    n = len(hull)
    for k in range(n):
        ax, ay = hull[k]
        bx, by = hull[(k + 1) % n]
        dx, dy = bx - ax, by - ay
        ll = dx * dx + dy * dy
        t = np.clip(((X - ax) * dx + (Y - ay) * dy) / ll, 0, 1) if ll > 0 else 0.0
        best = np.minimum(best, np.hypot(X - (ax + t * dx), Y - (ay + t * dy)))
        inside &= (dx * (Y - ay) - dy * (X - ax)) >= 0
    if n >= 3:
        best[inside] = 0.0
    return best


def _cell(xs, ys, point):
    return (int(np.clip(round((point[1] - ys[0]) / GRID), 0, len(ys) - 1)),
            int(np.clip(round((point[0] - xs[0]) / GRID), 0, len(xs) - 1)))


def _grid_path(blocked, cost, start, goal):
    """The cheapest way over the grid's free cells from start to goal
    (row, column), eight ways from each cell; None when there is none."""
    import heapq
    rows, cols = blocked.shape
    best = np.full(blocked.shape, np.inf)
    came = {}
    best[start] = 0.0
    todo = [(0.0, start)]
    steps = [(dj, di, math.hypot(dj, di)) for dj in (-1, 0, 1) for di in (-1, 0, 1) if dj or di]
    while todo:
        d, (j, i) = heapq.heappop(todo)
        if (j, i) == goal:
            path = [goal]
            while path[-1] != start:
                path.append(came[path[-1]])
            return path[::-1]
        if d > best[j, i]:
            continue
        for dj, di, length in steps:
            nj, ni = j + dj, i + di
            if 0 <= nj < rows and 0 <= ni < cols and not blocked[nj, ni]:
                nd = d + length * 0.5 * (cost[j, i] + cost[nj, ni])
                if nd < best[nj, ni]:
                    best[nj, ni] = nd
                    came[(nj, ni)] = (j, i)
                    heapq.heappush(todo, (nd, (nj, ni)))
    return None


class Plan:
    def __init__(self, layout, graph):
        self.layout = layout
        self.graph = graph
        self.land = ml.Land(layout)
        self.theme = maptheme.load(layout.path)
        self.x0, self.x1 = x_bounds(layout)
        self.seed = self.land.seed
        self.width = int(layout.get('Map', 'width'))
        self.height = int(layout.get('Map', 'height'))
        self.places = []
        self.roads = []
        self.bridges = []
        self.pads = []       # (x, y, radius) of the ground levelled under each place
        self.place_radius = dict({'market': 70, 'castle': 60, 'abbey': 60, 'village': 80, 'gatehouse': 90},
                                 **self.theme.PLACE_RADIUS)

    # ---- places and roads -------------------------------------------------------------------

    def lay_places(self):
        for loc in self.graph['locations']:
            nick = loc['nickname']
            if nick not in self.layout.sections:
                raise ValueError('the layout has no section for the place %s' % nick)
            sec = self.layout.sections[nick]
            fx, fy = float(sec['x']), float(sec['y'])
            door = self.layout.numbers(nick, 'door', [0.0, 16.0])
            X, Y, Z = self.ground_of(fx, fy)
            style = sec.get('style', 'village')
            r = dict(ml.PAD_RADIUS, **self.theme.PAD_RADIUS).get(style, 50)
            if r:
                self.level(float(X), float(Y), r, float(Z))
            self.places.append({
                'nickname': nick, 'index': loc['index'], 'name': loc['name'], 'style': sec.get('style', 'village'),
                'sound': sec.get('sound', ''), 'foot': [fx, fy], 'ground': [float(X), float(Y), float(Z)],
                'door': [fx + door[0], fy + door[1]],
            })

        # the ground under each place is level now: find the feet again
        for p in self.places:
            X, Y, Z = self.ground_of(*p['foot'])
            p['ground'] = [float(X), float(Y), float(Z)]

    def ground_of(self, px, py):
        """The ground point (X, Y, Z) seen at a map pixel."""
        return ml.ground_of(self.height_at, px, py, y_from=min(-2600.0, ground_bounds(self.layout)[0] - 400.0))

    def place(self, nick):
        for p in self.places:
            if p['nickname'].lower() == nick.lower():
                return p
        raise KeyError(nick)

    def road_pairs(self):
        """One road per pair of places joined by a link either way, named as
        the layout names it (or in the order of the script)."""
        seen = {}
        for loc in self.graph['locations']:
            for link in loc['links']:
                a, b = loc['nickname'], link['to']
                key = tuple(sorted((a.lower(), b.lower())))
                if key not in seen:
                    seen[key] = (a, b)
        pairs = []
        for key, (a, b) in seen.items():
            if 'Road.%s.%s' % (b, a) in self.layout.sections:
                a, b = b, a
            pairs.append((a, b))
        return pairs

    def lay_roads(self):
        for a, b in self.road_pairs():
            pa, pb = self.place(a), self.place(b)
            via = self.layout.groups('Road.%s.%s' % (a, b), 'via', 2)
            pts = [pa['door']] + [list(v) for v in via] + [pb['door']]
            pts = self.round_houses(self.round_houses(pts, pa)[::-1], pb)[::-1]
            curve = ml.catmull_rom(pts, 3.0)
            X, Y, Z = self.ground_of(curve[:, 0], curve[:, 1])
            inside, kind = self.land.water_depth(X, Y)
            wet = inside > -1.0
            deck = np.where(wet, ml.WATER_LEVEL + 5.0, Z)
            # a bridge's deck runs level from bank to bank
            Zr = np.maximum(Z, deck)
            px, py = ml.to_pixel(X, Y, Zr)
            road = {'from': a, 'to': b, 'ground': np.stack([X, Y, Zr], 1).round(2).tolist(),
                    'pixels': np.stack([px, py], 1).round(2).tolist()}
            road['route'] = self.route_points(px, py)
            self.roads.append(road)
            self.find_bridges(road, X, Y, Zr, wet, kind)

    def parts(self):
        """Each place's building parts on the ground (footprints.py): the
        corners of each part's outline in world units, and whether it is
        a house."""
        if not hasattr(self, '_parts'):
            import footprints
            self._parts = {p['nickname']: [(_hull(pts), house)
                                           for pts, house in footprints.place_outlines(self.theme, p)]
                           for p in self.places}
        return self._parts

    def curve_ground(self, pts):
        curve = ml.catmull_rom(pts, 3.0)
        X, Y, _ = self.ground_of(curve[:, 0], curve[:, 1])
        return np.stack([X, Y], 1)

    def round_houses(self, pts, place):
        """The road's points (map pixels, from the place's door outwards)
        led round the place's own houses: where the road would run through
        one of them past its last DOOR_REACH units to the door, the stretch
        from the door to where the road leaves the place is found anew on a
        grid round the houses, each kept ROAD_WIDTH / 2 + HOUSE_CLEARANCE
        away (and the other places' parts, and the water)."""
        import footprints
        nick = place['nickname']
        houses = [hull for hull, house in self.parts()[nick] if house]
        if not houses:
            return pts
        ground = self.curve_ground(pts)
        beyond = footprints.own_road(ground[::-1], True)   # the road short of its last stretch to the door
        if len(beyond) < 2:
            return pts
        reach = ROAD_WIDTH / 2 + footprints.ROAD_MARGIN
        if min(_polygon_distance(beyond[:, 0], beyond[:, 1], h).min() for h in houses) >= reach:
            return pts
        gx, gy = place['ground'][0], place['ground'][1]
        keep = ROAD_WIDTH / 2 + HOUSE_CLEARANCE
        corners = np.vstack(houses)
        radius = np.hypot(corners[:, 0] - gx, corners[:, 1] - gy).max() + keep + 12.0
        half = radius + 30.0
        xs = np.arange(gx - half, gx + half + GRID / 2, GRID)
        ys = np.arange(gy - half, gy + half + GRID / 2, GRID)
        XX, YY = np.meshgrid(xs, ys)
        near = np.full(XX.shape, np.inf)
        obstacles = list(houses)
        for other, parts in self.parts().items():
            if other != nick:
                obstacles += [hull for hull, _ in parts
                              if np.hypot(hull[:, 0] - gx, hull[:, 1] - gy).min() < half + keep]
        for hull in obstacles:
            near = np.minimum(near, _polygon_distance(XX, YY, hull))
        inside, _ = self.land.water_depth(XX, YY)
        blocked = (near < keep) | (inside > 0)
        door = ground[0]
        blocked &= np.hypot(XX - door[0], YY - door[1]) > 10.0
        out = np.nonzero(np.hypot(ground[:, 0] - gx, ground[:, 1] - gy) > radius)[0]
        if not len(out):
            return pts
        goal = ground[out[0]]
        blocked[_cell(xs, ys, goal)] = False
        cost = 1.0 + 3.0 * np.clip((keep + 10.0 - near) / 10.0, 0, 1)
        path = _grid_path(blocked, cost, _cell(xs, ys, door), _cell(xs, ys, goal))
        if path is None:
            print('%s: no way round its houses to the road from %r' % (nick, pts[-1]))
            return pts
        way = np.array([(xs[i], ys[j]) for j, i in path[::5]] + [tuple(goal)])
        wx, wy = ml.to_pixel(way[:, 0], way[:, 1], self.height_at(way[:, 0], way[:, 1]))
        # the layout's via points on the stretch found anew give way to it
        dense = ml.catmull_rom(pts, 3.0)
        along = np.concatenate([[0], np.cumsum(np.hypot(*np.diff(dense, axis=0).T))])
        goal_along = along[min(out[0], len(along) - 1)]
        rest = []
        for v in pts[1:-1]:
            k = int(np.argmin(np.hypot(dense[:, 0] - v[0], dense[:, 1] - v[1])))
            if along[k] > goal_along:
                rest.append(list(v))
        return [pts[0]] + [[float(x), float(y)] for x, y in zip(wx[1:], wy[1:])] + rest + [pts[-1]]

    @staticmethod
    def route_points(px, py):
        """The king's points along a road: about ROUTE_STEP pixels apart on
        the screen, ends kept."""
        pts = np.stack([px, py], 1)
        seg = np.linalg.norm(np.diff(pts, axis=0), axis=1)
        along = np.concatenate([[0], np.cumsum(seg)])
        count = max(1, int(round(along[-1] / ROUTE_STEP)))
        wanted = np.linspace(0, along[-1], count + 1)
        rx = np.interp(wanted, along, px)
        ry = np.interp(wanted, along, py)
        return [[int(round(x)), int(round(y))] for x, y in zip(rx, ry)]

    def find_bridges(self, road, X, Y, Z, wet, kind):
        i = 0
        n = len(wet)
        while i < n:
            if not wet[i]:
                i += 1
                continue
            j = i
            while j + 1 < n and wet[j + 1]:
                j += 1
            a, b = max(i - 3, 0), min(j + 3, n - 1)
            water = int(np.bincount(kind[i:j + 1].astype(int)).argmax())
            self.bridges.append({
                'road': '%s_%s' % (road['from'], road['to']),
                'start': [float(X[a]), float(Y[a]), float(Z[a])], 'end': [float(X[b]), float(Y[b]), float(Z[b])],
                'deck': float(Z[(i + j) // 2]), 'kind': 'stone' if water in (1, 3) else 'plank',
            })
            i = j + 1

    # ---- the ground ---------------------------------------------------------------------------

    def build_grid(self):
        y0, y1 = ground_bounds(self.layout)
        self.gx = np.arange(self.x0, self.x1 + GRID / 2, GRID)
        self.gy = np.arange(y0, y1 + GRID / 2, GRID)
        XX, YY = np.meshgrid(self.gx, self.gy)
        self.H = self.land.height(XX, YY).astype(np.float32)

    def level(self, gx, gy, r, z):
        """Levels the grid round a place's foot (the plateau it stands on)."""
        XX, YY = np.meshgrid(self.gx, self.gy)
        d = np.sqrt(((XX - gx) / r) ** 2 + ((YY - gy - r * 0.45) / (r * 0.9)) ** 2)
        # a long, gentle rise back to the land round the pad: a short one made
        # a steep ring that the paint took for rock, a pale round scar
        w = 1 - ml.smoothstep(0.75, LEVEL_EDGE, d)
        inside, _ = self.land.water_depth(XX[w > 0], YY[w > 0]) if (w > 0).any() else (None, None)
        dry = np.ones_like(w)
        if inside is not None:
            dry[w > 0] = 1 - ml.smoothstep(-12, 0, inside)
        w = (w * dry).astype(np.float32)
        self.H = self.H * (1 - w) + np.float32(z) * w
        self.pads.append((gx, gy, r))

    def height_at(self, X, Y):
        """Bilinear height from the grid (matches the mesh Blender renders)."""
        fx = (np.asarray(X) - self.gx[0]) / GRID
        fy = (np.asarray(Y) - self.gy[0]) / GRID
        ix = np.clip(np.floor(fx).astype(int), 0, len(self.gx) - 2)
        iy = np.clip(np.floor(fy).astype(int), 0, len(self.gy) - 2)
        tx = np.clip(fx - ix, 0, 1)
        ty = np.clip(fy - iy, 0, 1)
        H = self.H
        return (H[iy, ix] * (1 - tx) * (1 - ty) + H[iy, ix + 1] * tx * (1 - ty) + H[iy + 1, ix] * (1 - tx) * ty +
                H[iy + 1, ix + 1] * tx * ty)

    def paint(self):
        """The colour map over the grid, one texel per TEXEL units; row 0 is
        the north edge of the ground (the picture's top). Smooth masks are
        worked out on a coarse grid and stretched; only the fine grain is
        made texel by texel."""
        y0, y1 = ground_bounds(self.layout)
        tx = np.arange(self.x0, self.x1, TEXEL)
        ty = np.arange(y1, y0, -TEXEL)
        size = (len(tx), len(ty))
        XX, YY = np.meshgrid(tx, ty)
        cx = tx[::COARSE]
        cy = ty[::COARSE]
        CX, CY = np.meshgrid(cx, cy)
        s = self.seed

        def up(a):
            img = Image.fromarray(np.asarray(a, np.float32), 'F').resize(size, Image.BILINEAR)
            return np.asarray(img, np.float64)

        H = self.height_at(XX, YY)
        gy_, gx_ = np.gradient(H, TEXEL)
        slope = np.sqrt(gx_ ** 2 + gy_ ** 2)
        inside_c, kind_c = self.land.water_depth(CX, CY)
        inside = up(inside_c)
        brook = up((kind_c == 2).astype(np.float64)) > 0.5
        big = up(ml.fbm(CX, CY, 300, s + 11, 3))
        mid = up(ml.fbm(CX, CY, 60, s + 12, 3))
        wood = up(self.forest_density(CX, CY) + 0.6 * self.forest_density(CX, CY, 'pines'))
        marsh = up(self.area_mask('Marsh', CX, CY, 0.35))
        mnoise = up(ml.fbm(CX, CY, 25, s + 21, 2))
        fields = up(self.area_mask('Fields', CX, CY, 0.2) * (1 - self.forest_density(CX, CY)) *
                    ml.smoothstep(20, 50, self.place_distance(CX, CY)))
        pads = up(self.pad_mask(CX, CY))
        fine = ml.value_noise(XX, YY, 3.0, s + 13)

        def rgb(c):
            return np.array(c, np.float64) / 255.0

        th = self.theme
        t = np.clip(0.5 + 0.45 * big + 0.25 * mid, 0, 1)[..., None]
        col = rgb(th.GRASS[0]) * (1 - t) + rgb(th.GRASS[1]) * t
        col = col * (1 + 0.06 * fine[..., None])

        # meadow flowers
        if th.FLOWERS is not None:
            flowers = (ml.value_noise(XX, YY, 1.6, s + 14) > 0.9) & (big > 0.1)
            col[flowers] = col[flowers] * 0.4 + rgb(th.FLOWERS) * 0.6

        # woods darken the floor
        col = col * (1 - th.WOOD_FLOOR * np.clip(wood, 0, 1)[..., None])

        col = self.paint_fields(XX, YY, col, fields)

        mcol = rgb(th.MARSH) * (1 + 0.15 * mid[..., None])
        col = col * (1 - marsh[..., None]) + mcol * marsh[..., None]
        pools = (marsh > 0.5) & (mnoise > 0.28)
        col[pools] = rgb(th.POOLS)

        # rock and snow by height and slope
        # (the land before the places were levelled: a pad's rim cut into rock stays rock)
        before = self.land.height(CX, CY)
        by_, bx_ = np.gradient(before, TEXEL * COARSE)
        bare = up(np.clip(ml.smoothstep(*th.ROCK_SLOPE, np.sqrt(bx_ ** 2 + by_ ** 2)) +
                          ml.smoothstep(*th.ROCK_HEIGHT, before), 0, 1))
        rock = rock_cover(th, slope, H, pads, bare)
        rcol = rgb(th.ROCK) * (1 + 0.18 * mid[..., None]) * (1 + 0.1 * fine[..., None])
        col = col * (1 - rock[..., None]) + rcol * rock[..., None]
        if th.SNOW_HEIGHT is not None:
            snow = ml.smoothstep(*th.SNOW_HEIGHT, H + 40 * big) * (1 - ml.smoothstep(0.9, 1.8, slope))
            col = col * (1 - snow[..., None]) + rgb(th.SNOW) * snow[..., None]

        # shores and water beds
        sand = ml.smoothstep(-7, -1, inside) * (1 - ml.smoothstep(0, 3, inside))
        scol = np.where(brook[..., None], rgb(th.BROOK_SHORE), rgb(th.SHORE))
        col = col * (1 - sand[..., None]) + scol * sand[..., None]
        bed = ml.smoothstep(0, 6, inside)
        col = col * (1 - bed[..., None]) + rgb(th.WATER_BED) * bed[..., None]

        edge, bed = self.road_masks(size, y1)
        hook = th.hook('paint_ground')
        if hook:
            import types
            # road: 1 on a road and its verge, 0 off it (what the ground's
            # own houses keep clear of)
            col = np.asarray(hook(types.SimpleNamespace(
                col=col, X=XX, Y=YY, height=H, slope=slope, big=big, mid=mid, fine=fine, wood=wood, marsh=marsh,
                fields=fields, pads=pads, water=inside, brook=brook, road=edge[..., 0], seed=s, rgb=rgb,
                smoothstep=ml.smoothstep, noise=ml.value_noise, fbm=ml.fbm)), np.float64)

        img = Image.fromarray(np.clip(col * 255 + 0.5, 0, 255).astype(np.uint8), 'RGB')
        img = self.paint_roads(img, edge, bed)
        self.albedo = img

    def area_mask(self, section, XX, YY, edge):
        out = np.zeros_like(XX)
        for px, py, r in self.layout.groups(section, 'areas', 3):
            gx, gy = ml.flat_ground(px, py)
            d = np.sqrt((XX - gx) ** 2 + ((YY - gy) * SIN_A) ** 2) / r
            wob = 0.25 * ml.fbm(XX, YY, 80, self.seed + int(px), 2)
            out = np.maximum(out, 1 - ml.smoothstep(1 - edge, 1, d + wob))
        return out

    def pad_mask(self, XX, YY):
        """1 on the places' levelled pads and their rims, fading to 0 beyond."""
        out = np.zeros_like(np.asarray(XX, np.float64))
        for gx, gy, r in self.pads:
            d = np.sqrt(((XX - gx) / r) ** 2 + ((YY - gy - r * 0.45) / (r * 0.9)) ** 2)
            out = np.maximum(out, 1 - ml.smoothstep(LEVEL_EDGE, LEVEL_EDGE + 0.4, d))
        return out

    def forest_density(self, XX, YY, kind='woods'):
        out = np.zeros_like(np.asarray(XX, np.float64))
        for px, py, r, dens in self.layout.groups('Forests', kind, 4):
            gx, gy = ml.flat_ground(px, py)
            d = np.sqrt((XX - gx) ** 2 + ((YY - gy) * SIN_A) ** 2) / r
            wob = 0.3 * ml.fbm(XX, YY, 70, self.seed + 31 + int(px), 3)
            out = np.maximum(out, dens * (1 - ml.smoothstep(0.55, 1.0, d + wob)))
        return out

    def paint_fields(self, XX, YY, col, mask):
        """A patchwork of fields: the cells of a jittered grid's Voronoi
        diagram, each with a crop and furrows of its own, hedges between."""
        # every texel of a cell the mask touches (a cell is about 52 texels)
        small = Image.fromarray(((mask > 0.01) * 255).astype(np.uint8)).reduce(8)
        small = small.filter(ImageFilter.MaxFilter(15)).resize(mask.shape[::-1], Image.NEAREST)
        where = np.asarray(small) > 0
        if not where.any():
            return col
        X = XX[where]
        Y = YY[where] * SIN_A
        cell = 52.0
        gx = np.floor(X / cell)
        gy = np.floor(Y / cell)
        best = np.full(X.shape, np.inf)
        second = np.full(X.shape, np.inf)
        owner = np.zeros(X.shape, np.int64)
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                ix = (gx + dx).astype(np.int64)
                iy = (gy + dy).astype(np.int64)
                sx = (ix + 0.15 + 0.7 * ml._hash(ix + 5000, iy + 5000, self.seed + 42)) * cell
                sy = (iy + 0.15 + 0.7 * ml._hash(ix + 9000, iy + 3000, self.seed + 43)) * cell
                d = np.sqrt((X - sx) ** 2 + ((Y - sy) * 1.3) ** 2)
                cid = ix * 100003 + iy
                closer = d < best
                second = np.where(closer, best, np.minimum(second, d))
                owner = np.where(closer, cid, owner)
                best = np.where(closer, d, best)
        crops = np.array(self.theme.CROPS, np.float64) / 255.0
        pick = (ml._hash(owner + 77, owner * 3 + 1, self.seed) * len(crops)).astype(int) % len(crops)
        fcol = crops[pick]
        ang = ml._hash(owner, owner + 7, self.seed + 1) * math.pi
        stripes = np.sin((X * np.cos(ang) + Y * np.sin(ang)) * 1.4)
        fcol = fcol * (1 + 0.08 * stripes[:, None])
        hedge = (second - best) < 3.2
        fcol[hedge] = np.array(self.theme.HEDGE) / 255.0
        # a cell is a field or grass as a whole (by the mask over most of
        # it), so the patchwork ends at hedges and never fades into the grass
        cells, inverse = np.unique(owner, return_inverse=True)
        share = np.bincount(inverse, weights=mask[where]) / np.bincount(inverse)
        m = (share[inverse] > 0.5)[:, None]
        out = col.copy()
        out[where] = np.where(m, fcol, col[where])
        return out

    def ground_texel(self, X, Y, y1):
        """Texel of the colour map (x right, y down from the north edge)."""
        return (np.asarray(X) - self.x0) / TEXEL, (y1 - np.asarray(Y)) / TEXEL

    def road_masks(self, size, y1):
        """The roads over the colour map: (edge, bed), each 0 to 1 per texel
        with a last axis of one; the edge takes in the verge."""
        w, h = size
        edge = Image.new('L', (w, h), 0)
        bed = Image.new('L', (w, h), 0)
        de = ImageDraw.Draw(edge)
        db = ImageDraw.Draw(bed)
        for road in self.roads:
            g = np.asarray(road['ground'])
            u, v = self.ground_texel(g[:, 0], g[:, 1], y1)
            pts = list(zip(u.tolist(), v.tolist()))
            de.line(pts, fill=255, width=int((ROAD_WIDTH + 4) / TEXEL), joint='curve')
            db.line(pts, fill=255, width=int(ROAD_WIDTH / TEXEL), joint='curve')
            for p in (pts[0], pts[-1]):
                r = 14 / TEXEL
                de.ellipse([p[0] - r - 2, p[1] - r * 0.9 - 2, p[0] + r + 2, p[1] + r * 0.9 + 2], fill=255)
                db.ellipse([p[0] - r, p[1] - r * 0.9, p[0] + r, p[1] + r * 0.9], fill=255)
        edge = np.asarray(edge.filter(ImageFilter.GaussianBlur(1.2)), np.float64)[..., None] / 255.0
        bed = np.asarray(bed.filter(ImageFilter.GaussianBlur(0.8)), np.float64)[..., None] / 255.0
        return edge, bed

    def paint_roads(self, img, edge, bed):
        w, h = img.size
        arr = np.asarray(img, np.float64) / 255.0
        tx = np.arange(w)
        ty = np.arange(h)
        XX, YY = np.meshgrid(tx, ty)
        grit = ml.value_noise(XX, YY, 2.5, self.seed + 50)[..., None]
        ruts = ml.value_noise(XX, YY, 9.0, self.seed + 51)[..., None]
        arr = arr * (1 - 0.45 * edge) + np.array(self.theme.ROAD_EDGE) / 255.0 * 0.45 * edge
        road = np.array(self.theme.ROAD) / 255.0 * (1 + 0.08 * grit + 0.05 * ruts)
        arr = arr * (1 - bed) + road * bed
        return Image.fromarray(np.clip(arr * 255 + 0.5, 0, 255).astype(np.uint8), 'RGB')

    def scatter(self):
        """Trees and rocks: (x, y, z, size, kind, shade) per instance; kind 0
        broadleaf, 1 pine, 2 rock, 3 reed tuft, 4 palm, 5 dead tree (the
        theme's WOODS and PINES say which trees the forests hold)."""
        rng = np.random.default_rng(self.seed + 60)
        y0, y1 = ground_bounds(self.layout)
        out = []
        n = 600000
        X = rng.uniform(self.x0, self.x1, n)
        Y = rng.uniform(y0, y1, n)
        px, py = ml.to_pixel(X, Y, 0)
        Z = self.height_at(X, Y)
        woods = self.forest_density(X, Y, 'woods')
        pines = self.forest_density(X, Y, 'pines')
        inside, kind = self.land.water_depth(X, Y)
        clear = self.clearance(X, Y)
        dry = inside < -6
        # scattered single trees on the grass
        th = self.theme

        def line(tree):
            return th.PINE_LINE if tree == 'pine' else th.TREE_LINE
        lone = (ml.value_noise(X, Y, 90, self.seed + 61) > 0.55) * th.LONE_TREES
        u = rng.uniform(0, 1, n)
        tree_b = dry & (clear > 12) & (u < np.maximum(woods * 0.5, lone)) & (Z < line(th.WOODS))
        tree_p = dry & (clear > 12) & (u < pines * 0.5) & ~tree_b & (Z < line(th.PINES))
        if th.WOODS is None:
            tree_b[:] = False
        if th.PINES is None:
            tree_p[:] = False
        rocky = self.height_at(X, Y) > th.ROCKS_ABOVE
        rock = dry & (clear > 14) & rocky & (u < th.ROCKS)
        marsh = self.area_mask('Marsh', X, Y, 0.35)
        reeds = (clear > 8) & (marsh > 0.4) & (u < 0.05) & (inside < 2)
        size = rng.uniform(0.75, 1.3, n)
        shade = rng.uniform(0, 1, n)
        kinds = maptheme.KINDS
        for mask, k in ((tree_b, kinds.get(th.WOODS, 0)), (tree_p, kinds.get(th.PINES, 1)), (rock, 2), (reeds, 3)):
            idx = np.nonzero(mask)[0]
            out.append(np.stack([X[idx], Y[idx], Z[idx], size[idx], np.full(len(idx), k), shade[idx]], 1))
        self.instances = np.vstack(out).astype(np.float32)
        # the far side first, so overlapping trees sort naturally (Cycles does not care)
        self.instances = self.instances[np.argsort(-self.instances[:, 1])]

    def place_distance(self, X, Y):
        """Distance on the ground from the nearest place's houses."""
        best = np.full(np.shape(X), np.inf)
        for p in self.places:
            gx, gy, _ = p['ground']
            r = self.place_radius.get(p['style'], 30)
            d = np.sqrt((X - gx) ** 2 + ((Y - gy - r * 0.5) * 0.8) ** 2) - r
            best = np.minimum(best, d)
        return best

    def clearance(self, X, Y):
        """Distance on the ground from roads and places (trees keep away)."""
        best = np.full(np.shape(X), np.inf)
        for road in self.roads:
            g = np.asarray(road['ground'])[::4, :2]
            d, _ = ml.polyline_distance(X, Y, g)
            best = np.minimum(best, d)
        return np.minimum(best, self.place_distance(X, Y) + 10)

    # ---- output -------------------------------------------------------------------------------

    def events(self):
        out = {}
        for name in self.graph.get('graphicEvents', []):
            sec = self.layout.sections.get(name)
            if sec is None:
                raise ValueError('the layout has no section for the graphic event %s' % name)
            out[name] = {k: [float(v) for v in sec[k].replace(',', ' ').split()] for k in sec if k != 'until'}
            # what stands in a patch until the event: until= in the layout
            # (rockfall, thorns, broken_bridge or a kind of the chapter's
            # theme), chapter 1's events by their names
            until = sec.get('until', UNTIL.get(name))
            if until:
                out[name]['until'] = until
            if 'beacon' in out[name]:
                X, Y, Z = self.ground_of(*out[name]['beacon'])
                out[name]['ground'] = [float(X), float(Y), float(Z)]
        return out

    def save(self, work):
        os.makedirs(work, exist_ok=True)
        y0, y1 = ground_bounds(self.layout)
        plan = {
            'width': self.width, 'height': self.height, 'seed': self.seed, 'alpha': math.degrees(ml.ALPHA),
            'grid': {'x0': float(self.gx[0]), 'y0': float(self.gy[0]), 'step': GRID, 'nx': len(self.gx),
                     'ny': len(self.gy)},
            'texture': {'x0': self.x0, 'x1': self.x1, 'y0': y0, 'y1': y1},
            'places': self.places, 'roads': self.roads, 'bridges': self.bridges, 'events': self.events(),
            'ambient': self.layout.sections.get('Ambient', {}),
            'background': [s.strip() for s in self.layout.get('Background', 'anims', '').split(',') if s.strip()],
            'lake': list(self.land.lake) if self.land.lake else None, 'water_level': ml.WATER_LEVEL, 'layout': os.path.abspath(self.layout.path),
        }
        with open(os.path.join(work, 'plan.json'), 'w') as f:
            json.dump(plan, f, indent=1)
        np.savez_compressed(os.path.join(work, 'land.npz'), H=self.H, instances=self.instances)
        self.albedo.save(os.path.join(work, 'albedo.png'))

    def preview(self, path, scale=0.5):
        """The map drawn cheaply: each texel of the colour map shaded by the
        slope towards the light and put where the camera sees it."""
        alb = np.asarray(self.albedo, np.float64) / 255.0
        h, w = alb.shape[:2]
        y0, y1 = ground_bounds(self.layout)
        step = max(1, int(1 / scale))
        vv, uu = np.mgrid[0:h:step, 0:w:step]
        X = self.x0 + uu * TEXEL
        Y = y1 - vv * TEXEL
        Z = self.height_at(X, Y)
        dzx = np.gradient(Z, axis=1) / (step * TEXEL)
        dzy = -np.gradient(Z, axis=0) / (step * TEXEL)
        n = np.stack([-dzx, -dzy, np.ones_like(Z)], -1)
        n /= np.linalg.norm(n, axis=-1, keepdims=True)
        light = np.array([-0.5, 0.35, 0.8])
        light /= np.linalg.norm(light)
        shade = np.clip(n @ light, 0, 1) * 0.8 + 0.35
        inside, _ = self.land.water_depth(X, Y)
        col = alb[vv, uu] * shade[..., None]
        water = inside > 0
        col[water] = col[water] * 0.3 + np.array([0.25, 0.42, 0.5]) * 0.7
        px, py = ml.to_pixel(X, Y, np.where(water, ml.WATER_LEVEL, Z))
        W, Hh = int(self.width * scale), int(self.height * scale)
        out = np.zeros((Hh, W, 3))
        order = np.argsort(-Y, axis=None)  # far first, near overwrites
        xi = (px.ravel()[order] * scale).astype(int)
        yi = (py.ravel()[order] * scale).astype(int)
        c = col.reshape(-1, 3)[order]
        ok = (xi >= 0) & (xi < W) & (yi >= 0) & (yi < Hh)
        out[yi[ok], xi[ok]] = c[ok]
        img = Image.fromarray(np.clip(out * 255, 0, 255).astype(np.uint8), 'RGB')
        d = ImageDraw.Draw(img)
        for road in self.roads:
            d.line([(x * scale, y * scale) for x, y in road['route']], fill=(255, 240, 0), width=1)
        for p in self.places:
            x, y = p['foot']
            d.rectangle([x * scale - 3, y * scale - 3, x * scale + 3, y * scale + 3], outline=(255, 0, 0))
            d.text((x * scale + 5, y * scale - 5), p['nickname'], fill=(255, 255, 255))
        for t in self.instances[::3]:
            tx, ty = ml.to_pixel(t[0], t[1], t[2] + 8)
            colour = {0: (30, 60, 25), 1: (20, 50, 35), 2: (90, 90, 90), 3: (120, 130, 60), 4: (60, 110, 40),
                      5: (80, 70, 60)}[int(t[4])]
            d.point((float(tx) * scale, float(ty) * scale), fill=colour)
        img.save(path)
