#!/usr/bin/env python3
"""The footprint check on a small made-up land: a village on dry ground
off the roads passes; one in a lake, one on a road that leads elsewhere,
one on its own road short of its door and one built into the water by
design are told apart; a paved yard is not a house. And the plan leads a
road that would run through its own place's houses round them to the
door, so the check finds nothing on it."""

import os
import sys
import types

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..'))
sys.path.insert(0, os.path.join(here, '..', '..', 'art'))

import footprints  # noqa: E402
import maplib as ml  # noqa: E402
import mapplan  # noqa: E402


class Land:
    """A round lake of radius 60 round (0, 0)."""

    def water_depth(self, X, Y):
        inside = 60.0 - np.hypot(np.asarray(X, np.float64), np.asarray(Y, np.float64))
        return inside, np.where(inside > 0, 3, 0)


def theme(styles=None):
    return types.SimpleNamespace(MATERIALS={}, BANNERS={}, WHEEL={}, WATER_STYLES=(),
                                 hook=lambda name: (lambda b: styles) if styles and name == 'building_styles' else None)


def place(nick, x, y, style='village'):
    return {'nickname': nick, 'style': style, 'ground': [x, y, 0.0]}


def plan(places, roads=(), styles=None):
    return types.SimpleNamespace(places=places, roads=list(roads), land=Land(), theme=theme(styles))


def yard(g):
    """A parade ground and a hall behind it."""
    g.box((0, -14, -2), (120, 26, 2.2), 'stone')
    g.box((0, 30, -4), (60, 20, 20), 'stone')


class FlatPlan(mapplan.Plan):
    """A plan on flat dry land round (300, 0): a place's ground is under its
    map pixel, with no hill to hide it."""

    def __init__(self, places, the_theme):
        self.places = places
        self.theme = the_theme
        self.land = Land()

    def ground_of(self, px, py):
        X, Y = ml.flat_ground(px, py)
        return X, Y, np.zeros_like(np.asarray(X, np.float64))

    def height_at(self, X, Y):
        return np.zeros_like(np.asarray(X, np.float64))


def check_footprints():
    far_road = {'from': 'A', 'to': 'B', 'ground': [[500, -400, 0], [500, 400, 0]]}
    dry = plan([place('Dry', 300, 0)], [far_road])
    assert footprints.findings(dry, 7.0) == [], footprints.findings(dry, 7.0)

    wet = footprints.findings(plan([place('Wet', 0, 0)]), 7.0)
    assert wet and all(line.startswith('Wet: a building stands in the water') for line in wet), wet

    across = {'from': 'A', 'to': 'B', 'ground': [[300, -400, 0], [300, 400, 0]]}
    on_road = footprints.findings(plan([place('Crossed', 300, 0)], [across]), 7.0)
    assert on_road == ['Crossed: a building stands on the road A-B'], on_road
    # its own road may reach its door in front of the houses, not run
    # through them on the way
    own = {'from': 'Crossed', 'to': 'B', 'ground': across['ground']}
    through = footprints.findings(plan([place('Crossed', 300, 0)], [own]), 7.0)
    assert through == ['Crossed: a building stands on the road Crossed-B'], through
    to_door = {'from': 'B', 'to': 'Front', 'ground': [[300, -400, 0], [300, -20, 0]]}
    front = footprints.findings(plan([place('Front', 300, 0)], [to_door]), 7.0)
    assert front == [], front
    # a road may cross a paved yard, not the hall behind it
    over_yard = {'from': 'Barracks', 'to': 'B', 'ground': [[300, -19, 0], [600, -19, 0]]}
    assert footprints.findings(plan([place('Barracks', 300, 0, 'yard')], [over_yard], {'yard': yard}), 7.0) == []
    past_hall = {'from': 'Barracks', 'to': 'B', 'ground': [[300, -19, 0], [300, 400, 0]]}
    hall = footprints.findings(plan([place('Barracks', 300, 0, 'yard')], [past_hall], {'yard': yard}), 7.0)
    assert hall == ['Barracks: a building stands on the road Barracks-B'], hall

    stilts = footprints.findings(plan([place('Stilts', 0, 0, 'stilts')]), 7.0)
    assert stilts == [], stilts


def check_round_houses():
    # a road from the village's door straight north, through its cottages
    village = dict(place('Village', 300, 0), door=[300.0, 16.0])
    p = FlatPlan([village], theme())
    north = [[300.0, 16.0], [300.0, -400.0]]
    straight = p.curve_ground(north)
    road = {'from': 'Village', 'to': 'B', 'ground': [[x, y, 0.0] for x, y in straight]}
    assert footprints.findings(plan([village], [road]), 7.0), 'the straight road runs through the houses'
    led = p.round_houses(north, village)
    assert led[0] == north[0] and led[-1] == north[-1], led
    ground = p.curve_ground(led)
    road = {'from': 'Village', 'to': 'B', 'ground': [[x, y, 0.0] for x, y in ground]}
    found = footprints.findings(plan([village], [road]), 7.0)
    assert found == [], found
    # a road that keeps clear of the houses is left as the layout laid it
    east = [[300.0, 16.0], [700.0, 16.0]]
    assert p.round_houses(east, village) == east


def main():
    check_footprints()
    check_round_houses()
    print('footprints: all cases hold')


if __name__ == '__main__':
    main()
