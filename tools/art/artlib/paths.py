"""Where the repository's files are, seen from the art tools."""

import os

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
RES = os.path.join(REPO, 'res')
FONTS = os.path.join(RES, 'Fonts')


def font_path(name):
    return os.path.join(FONTS, name)
