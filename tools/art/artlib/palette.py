"""The colours of the game's look: deep teal panels trimmed with brass, cream
text. Every picture made in code takes its colours from here, so the skin,
cursors, avatars' frames and boards' borders agree."""

INK = (14, 22, 26)
PANEL = (26, 46, 54)          # dialog bodies (the frames' background fill)
PANEL_DEEP = (18, 33, 39)     # lists, recessed areas
PANEL_LIGHT = (40, 79, 84)    # edit fields, highlighted rows
TITLE_TOP = (62, 104, 114)
TITLE_BOTTOM = (33, 61, 70)
BRASS = (201, 163, 90)
BRASS_LIGHT = (244, 220, 156)
BRASS_DARK = (112, 80, 36)
COPPER = (196, 104, 62)
GOLD_GLOW = (255, 208, 96)
CREAM = (242, 234, 214)
PARCHMENT = (250, 242, 218)
PARCHMENT_EDGE = (150, 118, 70)
GREY = (104, 112, 114)
GREY_DARK = (58, 64, 66)

BUTTON_TOP = (72, 118, 126)
BUTTON_BOTTOM = (36, 68, 77)
HOVER_TOP = (92, 142, 150)
HOVER_BOTTOM = (48, 88, 97)
DOWN_TOP = (26, 50, 58)
DOWN_BOTTOM = (58, 98, 106)
DISABLED_TOP = (74, 82, 84)
DISABLED_BOTTOM = (52, 58, 60)
