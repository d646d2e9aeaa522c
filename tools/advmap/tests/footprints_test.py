#!/usr/bin/env python3
"""The footprint check on a small made-up land: a village on dry ground
off the roads passes; one in a lake, one on a road that leads elsewhere and
one built into the water by design are told apart; with own_roads, a road
that runs through its own place's houses is told from one that stops at
the door."""

import os
import sys
import types

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..'))
sys.path.insert(0, os.path.join(here, '..', '..', 'art'))

import footprints  # noqa: E402


class Land:
    """A round lake of radius 60 round (0, 0)."""

    def water_depth(self, X, Y):
        inside = 60.0 - np.hypot(np.asarray(X, np.float64), np.asarray(Y, np.float64))
        return inside, np.where(inside > 0, 3, 0)


def theme():
    return types.SimpleNamespace(MATERIALS={}, BANNERS={}, WHEEL={}, WATER_STYLES=(),
                                 hook=lambda name: None)


def place(nick, x, y, style='village'):
    return {'nickname': nick, 'style': style, 'ground': [x, y, 0.0]}


def plan(places, roads=()):
    return types.SimpleNamespace(places=places, roads=list(roads), land=Land(), theme=theme())


def main():
    far_road = {'from': 'A', 'to': 'B', 'ground': [[500, -400, 0], [500, 400, 0]]}
    dry = plan([place('Dry', 300, 0)], [far_road])
    assert footprints.findings(dry, 7.0) == [], footprints.findings(dry, 7.0)

    wet = footprints.findings(plan([place('Wet', 0, 0)]), 7.0)
    assert wet and all(line.startswith('Wet: a building stands in the water') for line in wet), wet

    across = {'from': 'A', 'to': 'B', 'ground': [[300, -400, 0], [300, 400, 0]]}
    on_road = footprints.findings(plan([place('Crossed', 300, 0)], [across]), 7.0)
    assert on_road == ['Crossed: a building stands on the road A-B'], on_road
    own = {'from': 'Crossed', 'to': 'B', 'ground': across['ground']}
    assert footprints.findings(plan([place('Crossed', 300, 0)], [own]), 7.0) == [], 'its own road leads to it'
    # the stricter look: its own road may reach its door in front of the
    # houses, not run through them on the way
    through = footprints.findings(plan([place('Crossed', 300, 0)], [own]), 7.0, own_roads=True)
    assert through == ['Crossed: a building stands on the road Crossed-B'], through
    to_door = {'from': 'B', 'to': 'Front', 'ground': [[300, -400, 0], [300, -20, 0]]}
    front = footprints.findings(plan([place('Front', 300, 0)], [to_door]), 7.0, own_roads=True)
    assert front == [], front

    stilts = footprints.findings(plan([place('Stilts', 0, 0, 'stilts')]), 7.0)
    assert stilts == [], stilts
    print('footprints: all cases hold')


if __name__ == '__main__':
    main()
