"""The names of everything the game can choose between: boards, piece sets
and backdrops of each view mode. The art scripts make what is listed here
and write it into res/Sets.ini (included by VornalChess.ini), so the
catalogue and the files cannot drift apart."""

import os

from .sheets import write_ini

DIRS = {'3d': 'ChessSets\\3d', '2d': 'ChessSets\\2d', 'pers': 'ChessSets\\pers'}

# In the 2D view boards and piece sets go in pairs of sizes: stepping the
# board steps the pieces one entry to or from their "_small" variant, and
# stepping the pieces skips the other size.
BOARDS = {'3d': ['Wood', 'Marble'], '2d': ['Wood', 'Wood_small', 'Marble', 'Marble_small'],
          'pers': ['Perspective']}
PIECES = {'3d': ['Classic', 'Modern'], '2d': ['Classic', 'Classic_small', 'Modern', 'Modern_small'],
          'pers': ['Classic', 'Modern']}

# Perspective backdrops carry the board; each has "_r" (seen from black) and
# "_noboard" forms. 2D backdrops have "_noboard" twins for the views that
# ask for them.
BACKDROPS = {'3d': ['Study3d', 'Dusk3d'], '2d': ['2dbkrd01', '2dbkrd02', '2dbkrd03'], 'pers': ['Library', 'Hall', 'SmRoomWarm']}

TUTORIAL_BOARD = 'Wood_small'
TUTORIAL_PIECES = 'Classic_small'


def write(res):
    header = ('Made by tools/art (artlib/catalogue.py); edit the script, not this file.\n'
              'The boards, piece sets and backdrops of each view mode; the first of each\n'
              'list is the default. Sets live in the folders named by dir_*, backdrops in\n'
              'Tactical\\Backgrounds.')
    chess = [('dir_' + m, DIRS[m]) for m in ('3d', '2d', 'pers')]
    chess += [('board_' + m, ','.join(BOARDS[m])) for m in ('3d', '2d', 'pers')]
    chess += [('pieces_' + m, ','.join(PIECES[m])) for m in ('3d', '2d', 'pers')]
    backs = [(m + '_backs', ','.join(BACKDROPS[m])) for m in ('3d', '2d', 'pers')]
    write_ini(os.path.join(res, 'Sets.ini'), header, [
        ('ChessSet', chess),
        ('Tactical_backs', backs),
        ('ChessSets', [(';', '; The flat board the tutorials switch to.'), ('board_Tutorial', TUTORIAL_BOARD),
                       ('pieces_tutorial', TUTORIAL_PIECES)]),
    ])
