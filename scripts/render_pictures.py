#!/usr/bin/env python3
"""Renders the pictures listed in resources/pictures/pictures.txt from the
SVG glyphs in resources/pictures/own/ (ours) and resources/pictures/theme/
(the icon theme's, see resources/pictures/NOTICE) with rsvg-convert, and
writes a resource file listing them. The build runs it once and again only
when the list, a glyph or this script changes.

Each picture is its glyph, recoloured for the state its name ends in, on the
state's background; a badge glyph (smaller, lower right, in the accent
colour) or a short label tells related commands apart.
Usage: scripts/render_pictures.py OUTPUT_FOLDER"""
import concurrent.futures
import os
import re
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
# Longest first.
SUFFIXES = [
    ('_Selected_Over', 'onover'), ('_Normal_Over', 'over'), ('_Off_Press', 'press'),
    ('_On_Press', 'onpress'), ('_Off_Over', 'over'), ('_On_Over', 'onover'),
    ('_on_over', 'onover'), ('_onover', 'onover'), ('_deactivate', 'disabled'),
    ('_Selected', 'on'), ('_disable', 'disabled'), ('_Normal', 'none'), ('_deact', 'disabled'),
    ('_press', 'press'), ('_none', 'none'), ('_over', 'over'), ('_Off', 'none'), ('_On', 'on'),
    ('_on', 'on'),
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


def compose(name, width, height, glyph, badge, label, state):
    background, colour, accent = STATES[state]
    if state == 'on' and glyph.startswith(('checkbox', 'radio')):
        colour = CHECKED
    side = min(width, height)
    x0, y0 = (width - side) / 2, (height - side) / 2
    parts = []
    if background:
        parts.append('<rect x="0.5" y="0.5" width="%g" height="%g" rx="%g" fill="%s"/>'
                     % (width - 1, height - 1, max(side / 8, 1), background))
    # Small pictures (arrows, check boxes) use the whole box; larger ones keep
    # a margin.
    pad = side * 0.12 if side >= 18 else 0
    box = side - 2 * pad
    if badge or label:
        main = box * 0.84
        cut = box * 0.55 + 1
        bx, by = x0 + pad + box - cut, y0 + pad + box - cut
        parts.append('<clipPath id="c"><path clip-rule="evenodd" d="M0 0 H%g V%g H0 Z '
                     'M%g %g h%g v%g h%g Z"/></clipPath>'
                     % (width, height, bx, by, cut, cut, -cut))
        parts.append('<g clip-path="url(#c)"><svg x="%g" y="%g" width="%g" height="%g" '
                     'viewBox="0 0 16 16">%s</svg></g>'
                     % (x0 + pad, y0 + pad, main, main, glyph_body(glyph, colour)))
        if badge:
            parts.append('<svg x="%g" y="%g" width="%g" height="%g" viewBox="0 0 16 16">%s</svg>'
                         % (bx + 1, by + 1, cut - 1, cut - 1, glyph_body(badge, accent)))
        else:
            parts.append('<text x="%g" y="%g" font-family="DejaVu Sans" font-weight="bold" '
                         'font-size="%g" text-anchor="middle" fill="%s">%s</text>'
                         % (bx + cut / 2 + 0.5, by + cut - 0.5, cut * 1.05, accent, label))
    else:
        parts.append('<svg x="%g" y="%g" width="%g" height="%g" viewBox="0 0 16 16">%s</svg>'
                     % (x0 + pad, y0 + pad, box, box, glyph_body(glyph, colour)))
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
        raw = 'raw' in words[2:]
        glyphs = [w for w in words[2:] if not w.startswith(('@', 'state=')) and w != 'raw']
        labels = [w[1:] for w in words[2:] if w.startswith('@')]
        states = [w[6:] for w in words[2:] if w.startswith('state=')]
        yield (name, width, height, glyphs[0], glyphs[1] if len(glyphs) > 1 else None,
               labels[0] if labels else None, states[0] if states else state_of(name), raw)


def render(out, entry):
    name, width, height, glyph, badge, label, state, raw = entry
    target = os.path.join(out, 'Resources', name)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    if glyph == 'program':
        source = open(PROGRAM_ICON, 'rb').read()
    elif raw:
        source = open(os.path.join(PICTURES, 'own', glyph + '.svg'), 'rb').read()
    else:
        source = compose(name, width, height, glyph, badge, label, state).encode()
    subprocess.run(['rsvg-convert', '-w', str(width), '-h', str(height), '-o', target],
                   input=source, check=True)
    return name


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    all_entries = list(entries())
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        names = list(pool.map(lambda e: render(out, e), all_entries))
    qrc = ''.join('    <file>Resources/%s</file>\n' % n for n in names)
    text = '<RCC>\n  <qresource prefix="/Vestoria">\n%s  </qresource>\n</RCC>\n' % qrc
    path = os.path.join(out, 'pictures.qrc')
    # Written last: the build takes the folder as done when the list is there.
    with open(path + '.tmp', 'w', encoding='utf-8') as stream:
        stream.write(text)
    os.replace(path + '.tmp', path)


if __name__ == '__main__':
    main()
