#!/usr/bin/env python3
"""Where the plan paints bare rock: steep ground and high ground are rock; the
gentle rim of a place's levelled pad is grass, and so is a steep one dug
into a dune or a meadow; a pad cut into a mountainside leaves a rock wall
behind the place, never more rock than off the pad."""

import os
import sys

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..'))

import mapplan  # noqa: E402
import maptheme  # noqa: E402


def theme(**names):
    return maptheme.Theme(dict(maptheme.DEFAULTS, **names))


def main():
    plain = theme()
    sandy = theme(ROCK_SLOPE=(1.0, 1.6))      # rock only where it is steeper (chapter 5's sand)
    # (look, slope, height, on a pad, the land there rock before the levelling, least rock, most rock)
    cases = [
        (plain, 0.2, 0.0, 0.0, 0.0, 0.0, 0.0),       # a meadow
        (plain, 1.2, 0.0, 0.0, 1.0, 1.0, 1.0),       # a cliff
        (plain, 0.1, 400.0, 0.0, 0.0, 1.0, 1.0),     # a summit
        (plain, 0.7, 0.0, 1.0, 1.0, 0.0, 0.0),       # a pad's rim on a hillside: grass
        (plain, 1.5, 0.0, 1.0, 1.0, 1.0, 1.0),       # a pad cut into a mountain: its wall is rock
        (plain, 1.5, 0.0, 0.5, 1.0, 1.0, 1.0),       # and where the pad's rim fades out
        (plain, 1.5, 0.0, 1.0, 0.0, 0.0, 0.0),       # a steep rim dug into soft ground: grass
        (sandy, 1.1, 0.0, 0.0, 1.0, 0.0, 0.1),
        (sandy, 1.1, 0.0, 1.0, 1.0, 0.0, 0.1),       # never more rock on a pad than off it
    ]
    for n, (look, slope, height, pads, bare, least, most) in enumerate(cases):
        rock = float(mapplan.rock_cover(look, np.array([slope]), np.array([height]), np.array([pads]),
                                        np.array([bare]))[0])
        assert least - 1e-9 <= rock <= most + 1e-9, 'case %d: rock %.3f, not in [%g, %g]' % (n, rock, least, most)
    print('paint: all cases hold')


if __name__ == '__main__':
    main()
