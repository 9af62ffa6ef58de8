#!/usr/bin/env python3
"""Renders the pictures listed in resources/pictures/pictures.txt from the
SVG glyphs in resources/pictures/own/ (ours) and resources/pictures/theme/
(the icon theme's, see resources/pictures/NOTICE) with rsvg-convert, and
writes a resource file listing them. The build runs it once and again only
when the list, a glyph or this script changes.

Each picture is its glyph, recoloured for the state its name ends in, on the
state's background; a badge glyph (smaller, lower right, in the accent
colour) or a short label tells related commands apart. A "themed" drawing
(backgrounds, tracks, handles) takes the state's surface colours for its
$top, $bottom, $edge and $mark; a "cursor=SHAPE@X,Y" picture is a pointer, a
cross or its glyph centred at its hot spot X,Y, with the tool's glyph on a
light plate; an "inset=L,T" picture leaves its L left columns and T top rows
empty; a "tab" picture is a title bar mode button's background: its glyph
on the state's background.
Usage: scripts/render_pictures.py OUTPUT_FOLDER"""
import concurrent.futures
import os
import re
import string
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PICTURES = os.path.join(ROOT, 'resources/pictures')
PROGRAM_ICON = os.path.join(ROOT, 'resources/desktop/vestoria.svg')

# state: (background or None, glyph colour, accent colour)
STATES = {
    'none': (None, '#c9ccd3', '#e8a33d'),
    'over': ('#3c4049', '#ffffff', '#ffc35e'),
    'on': ('#2c6cb2', '#ffffff', '#ffd47c'),
    'onover': ('#4b8fd8', '#ffffff', '#ffe3a3'),
    'press': ('#262a31', '#e4e6ea', '#e8a33d'),
    'onpress': ('#1e4e84', '#ffffff', '#ffd47c'),
    'disabled': (None, '#6c7079', '#7c705c'),
    'plain': (None, '#d7d9de', '#e8a33d'),
}
# state: (top, bottom, edge, mark) of themed drawings.
SURFACES = {
    'none': ('#4a4e57', '#3b3e45', '#25272c', '#c9ccd3'),
    'plain': ('#4a4e57', '#3b3e45', '#25272c', '#c9ccd3'),
    'over': ('#5d626d', '#4a4e57', '#7d828d', '#ffffff'),
    'on': ('#4b8fd8', '#2c6cb2', '#1e4e84', '#ffffff'),
    'onover': ('#62a2ea', '#3a7cc2', '#2c6cb2', '#ffffff'),
    'press': ('#2a2d33', '#373a41', '#17181b', '#e4e6ea'),
    'onpress': ('#245a96', '#2c6cb2', '#16395f', '#ffffff'),
    'disabled': ('#37393e', '#313338', '#2a2c30', '#6c7079'),
    'track': ('#1f2125', '#292b30', '#17181b', '#3a3d44'),
}
# Cursors: the plate behind the tool's glyph and the glyph's colour; the
# variant badges' colours.
CURSOR_PLATE = ('#f4f5f7', '#1c1d21')
BADGE_COLOURS = {'plus': '#2f9e44', 'minus': '#c92a2a', 'plusminus': '#d9822b'}
# Longest first.
SUFFIXES = [
    ('_Selected_Over', 'onover'), ('_Normal_Over', 'over'), ('_Off_Press', 'press'),
    ('_On_Press', 'onpress'), ('_Off_Over', 'over'), ('_On_Over', 'onover'),
    ('_on_over', 'onover'), ('_onover', 'onover'), ('_deactivate', 'disabled'),
    ('_Selected', 'on'), ('_disable', 'disabled'), ('_Normal', 'none'), ('_deact', 'disabled'),
    ('_press', 'press'), ('_none', 'none'), ('_over', 'over'), ('_Off', 'none'), ('_On', 'on'),
    ('_on', 'on'), ('_Sel', 'on'), ('_Over', 'over'), ('_Nor', 'none'),
]
# Check boxes and radio buttons that are on show in the accent blue.
CHECKED = '#6fb4ff'


def state_of(name):
    base = name[:-len('.png')]
    for suffix, state in SUFFIXES:
        if base.endswith(suffix):
            return state
    return 'plain'


def glyph_body(glyph, colour):
    path = os.path.join(PICTURES, 'own', glyph + '.svg')
    if not os.path.exists(path):
        path = os.path.join(PICTURES, 'theme', glyph + '-symbolic.svg')
    text = open(path, encoding='utf-8').read()
    body = re.sub(r'(?s)^.*?<svg[^>]*>', '', text)
    body = re.sub(r'(?s)</svg>\s*$', '', body)
    # One colour for the glyph; the theme's half-transparent outlines drawn full.
    body = re.sub(r'(fill|stroke)="#(?!ffffff|000000)[0-9a-fA-F]{6}"', r'\1="%s"' % colour, body)
    body = re.sub(r'\s(fill|stroke)-opacity="0\.[0-9]+"', '', body)
    return body


# Advances of bold DejaVu Sans in ems (the labels' font), a little generous.
LABEL_ADVANCES = {'f': 0.45, 'i': 0.36, 'j': 0.36, 'l': 0.36, 'r': 0.5, 't': 0.49, '.': 0.4,
                  'm': 1.06, 'w': 0.94, 'M': 1.0, 'W': 1.05}


def label_width(label):
    return sum(LABEL_ADVANCES.get(c, 0.7 if c.isdigit() else 0.78 if c.isupper() else 0.72)
               for c in label)


def compose(name, width, height, glyph, badge, label, state, inset=(0, 0)):
    background, colour, accent = STATES[state]
    if state == 'on' and glyph.startswith(('checkbox', 'radio')):
        colour = CHECKED
    # An inset leaves the picture's left columns and top rows empty: a button
    # that draws its picture over its margin shows its face below and right
    # of them.
    left, top = inset
    side = min(width - left, height - top)
    x0, y0 = left + (width - left - side) / 2, top + (height - top - side) / 2
    parts = []
    if background:
        parts.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>'
                     % (left + 0.5, top + 0.5, width - left - 1, height - top - 1,
                        max(side / 8, 1), background))
    # Small pictures (arrows, check boxes) use the whole box; larger ones keep
    # a margin.
    pad = side * 0.12 if side >= 18 else 0
    box = side - 2 * pad
    if badge or label:
        main = box * 0.84
        cut = box * 0.55 + 1
        bx, by = x0 + pad + box - cut, y0 + pad + box - cut
        size, centre = cut * 1.05, bx + cut / 2 + 0.5
        if label and not badge:
            # A label wider than the room right of the corner's centre would
            # run off the picture ("zpac" read "zpa"): it is held to the
            # picture's box, right-aligned, and the glyph's corner widens to it.
            wide = label_width(label) * size
            if wide > 2 * (width - centre):
                span = min(wide, box)
                size *= span / wide
                centre = width - 2 - span / 2
                bx = min(bx, centre - span / 2 - 0.5)
        parts.append('<clipPath id="c"><path clip-rule="evenodd" d="M0 0 H%g V%g H0 Z '
                     'M%g %g h%g v%g h%g Z"/></clipPath>'
                     % (width, height, bx, by, x0 + pad + box - bx, cut, bx - x0 - pad - box))
        parts.append('<g clip-path="url(#c)"><svg x="%g" y="%g" width="%g" height="%g" '
                     'viewBox="0 0 16 16">%s</svg></g>'
                     % (x0 + pad, y0 + pad, main, main, glyph_body(glyph, colour)))
        if badge:
            parts.append('<svg x="%g" y="%g" width="%g" height="%g" viewBox="0 0 16 16">%s</svg>'
                         % (bx + 1, by + 1, cut - 1, cut - 1, glyph_body(badge, accent)))
        else:
            parts.append('<text x="%g" y="%g" font-family="DejaVu Sans" font-weight="bold" '
                         'font-size="%g" text-anchor="middle" fill="%s">%s</text>'
                         % (centre, by + cut - 0.5, size, accent, label))
    else:
        parts.append('<svg x="%g" y="%g" width="%g" height="%g" viewBox="0 0 16 16">%s</svg>'
                     % (x0 + pad, y0 + pad, box, box, glyph_body(glyph, colour)))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s'
            '</svg>' % (width, height, width, height, ''.join(parts)))


def themed(glyph, state):
    top, bottom, edge, mark = SURFACES[state]
    text = open(os.path.join(PICTURES, 'own', glyph + '.svg'), encoding='utf-8').read()
    return string.Template(text).substitute(top=top, bottom=bottom, edge=edge, mark=mark)


def nested(x, y, side, glyph, colour):
    return ('<svg x="%g" y="%g" width="%g" height="%g" viewBox="0 0 16 16">%s</svg>'
            % (x, y, side, side, glyph_body(glyph, colour)))


def mark(x, y, side, what, colour):
    if what.startswith('@'):
        return ('<text x="%g" y="%g" font-family="DejaVu Sans" font-weight="bold" font-size="%g" '
                'text-anchor="middle" fill="%s" stroke="#ffffff" stroke-width="2" '
                'paint-order="stroke">%s</text>'
                % (x + side / 2, y + side - 1, side, colour, what[1:]))
    return nested(x, y, side, what, colour)


def cursor(width, height, shape, hot, glyph, badge, extra):
    """A pointer whose tip, a cross whose centre or a glyph whose centre is at
    the hot spot, the tool's glyph on a plate below right, a variant badge
    above right and a second mark below left."""
    hx, hy = hot
    plate, ink = CURSOR_PLATE
    parts = []
    if shape == 'arrow':
        parts.append('<path transform="translate(%g %g)" d="M0 0 V16 L4.2 12.2 L7 18.4 L9.6 17.2 '
                     'L6.9 11.2 L12.2 11.2 Z" fill="#ffffff" stroke="#000000" stroke-width="1.1" '
                     'stroke-linejoin="round"/>' % (hx + 0.6, hy + 0.6))
    elif shape == 'cross':
        d = 'M%g %g V%g M%g %g V%g M%g %g H%g M%g %g H%g' % (
            hx + .5, hy - 7, hy - 2, hx + .5, hy + 3, hy + 8,
            hx - 7, hy + .5, hx - 2, hx + 3, hy + .5, hx + 8)
        parts.append('<path d="%s" stroke="#ffffff" stroke-width="3"/>' % d)
        parts.append('<path d="%s" stroke="#000000" stroke-width="1"/>' % d)
        # A dot on the hot spot itself.
        parts.append('<rect x="%d" y="%d" width="3" height="3" fill="#ffffff"/>'
                     '<rect x="%d" y="%d" width="1" height="1" fill="#000000"/>'
                     % (hx - 1, hy - 1, hx, hy))
    if shape == 'centre':
        parts.append('<circle cx="%g" cy="%g" r="9.5" fill="%s" fill-opacity="0.9" stroke="%s"/>'
                     % (hx + .5, hy + .5, plate, ink))
        parts.append(nested(hx + .5 - 7, hy + .5 - 7, 14, glyph, ink))
    elif glyph != 'none':
        parts.append('<rect x="15.5" y="15.5" width="16" height="16" rx="3" fill="%s" '
                     'fill-opacity="0.92" stroke="%s"/>' % (plate, ink))
        parts.append(nested(16.5, 16.5, 14, glyph, ink))
    if badge:
        parts.append('<circle cx="26" cy="6" r="5.5" fill="%s" stroke="%s"/>' % (plate, ink))
        parts.append(mark(21.5, 1.5, 9, badge, BADGE_COLOURS.get(badge, ink)))
    if extra:
        parts.append('<rect x="1.5" y="20.5" width="11" height="11" rx="2" fill="%s" stroke="%s"/>'
                     % (plate, ink))
        parts.append(mark(2.5, 21.5, 9, extra, ink))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s'
            '</svg>' % (width, height, width, height, ''.join(parts)))


def tab(width, height, glyph, label, state):
    """A title bar button's background: the state's background, the glyph at
    the left (a mode button draws its action's text over the middle) or a
    label of its own in the middle, the checked one underlined in the
    accent colour."""
    background, colour, accent = STATES[state]
    parts = []
    if background:
        parts.append('<rect x="0" y="0" width="%d" height="%d" rx="3" fill="%s"/>'
                     % (width, height, background))
    if state == 'on':
        parts.append('<rect x="4" y="%d" width="%d" height="2" fill="%s"/>'
                     % (height - 3, width - 8, accent))
    if glyph != 'none':
        # The bar shows the picture's lower rows: the glyph sits low.
        parts.append(nested(8, height - 18, 14, glyph, colour))
    if label:
        size = 10
        parts.append('<text x="%g" y="%g" font-family="DejaVu Sans" font-weight="bold" '
                     'font-size="%d" text-anchor="middle" fill="%s">%s</text>'
                     % (width / 2, height / 2 + size * 0.36, size, colour, label))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s'
            '</svg>' % (width, height, width, height, ''.join(parts)))


def entries():
    for line in open(os.path.join(PICTURES, 'pictures.txt'), encoding='utf-8'):
        line = line.strip()
        if not line or line.startswith('#'):
            continue
        words = line.split()
        name, size = words[0], words[1]
        width, height = (int(v) for v in size.split('x'))
        options = {}
        glyphs, labels = [], []
        for w in words[2:]:
            if w in ('raw', 'themed', 'tab'):
                options['kind'] = w
            elif '=' in w:
                key, value = w.split('=', 1)
                options[key] = value
            elif w.startswith('@'):
                labels.append(w[1:])
            else:
                glyphs.append(w)
        if 'cursor' in options:
            shape, hot = options['cursor'].split('@')
            options['kind'] = 'cursor'
            options['shape'] = shape
            options['hot'] = tuple(int(v) for v in hot.split(','))
            # The variant badge and the second mark: glyphs or "@" labels.
            options['marks'] = glyphs[1:] + ['@' + l for l in labels]
        yield (name, width, height, glyphs[0], glyphs[1] if len(glyphs) > 1 else None,
               labels[0] if labels else None, options.get('state', state_of(name)), options)


def render(out, entry):
    name, width, height, glyph, badge, label, state, options = entry
    kind = options.get('kind')
    target = os.path.join(out, 'Resources', name)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    if glyph == 'program':
        source = open(PROGRAM_ICON, 'rb').read()
    elif kind == 'raw':
        source = open(os.path.join(PICTURES, 'own', glyph + '.svg'), 'rb').read()
    elif kind == 'themed':
        source = themed(glyph, state).encode()
    elif kind == 'cursor':
        marks = options['marks']
        badges = [m for m in marks if m in BADGE_COLOURS]
        others = [m for m in marks if m not in BADGE_COLOURS]
        source = cursor(width, height, options['shape'], options['hot'], glyph,
                        badges[0] if badges else None, others[0] if others else None).encode()
    elif kind == 'tab':
        source = tab(width, height, glyph, label, state).encode()
    else:
        inset = tuple(int(v) for v in options.get('inset', '0,0').split(','))
        source = compose(name, width, height, glyph, badge, label, state, inset).encode()
    subprocess.run(['rsvg-convert', '-w', str(width), '-h', str(height), '-o', target],
                   input=source, check=True)
    return options.get('prefix', '/Vestoria'), name


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    all_entries = list(entries())
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        names = list(pool.map(lambda e: render(out, e), all_entries))
    text = '<RCC>\n'
    for prefix in sorted(set(p for p, _ in names)):
        text += '  <qresource prefix="%s">\n' % prefix
        text += ''.join('    <file>Resources/%s</file>\n' % n for p, n in names if p == prefix)
        text += '  </qresource>\n'
    text += '</RCC>\n'
    path = os.path.join(out, 'pictures.qrc')
    # Written last: the build takes the folder as done when the list is there.
    with open(path + '.tmp', 'w', encoding='utf-8') as stream:
        stream.write(text)
    os.replace(path + '.tmp', path)


if __name__ == '__main__':
    main()
