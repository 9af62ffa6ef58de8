#!/usr/bin/env python3
"""Writes a placeholder picture for every file the main window's form names
(src/core/form/FormIcons.cpp) under resources/Resources/ and lists them in
resources/vestoria.qrc. Each picture is 24 x 24: a frame in the colour of its
state suffix (the colour tells mode and state apart) around a 4 x 4 mark drawn
from its stem (the mark tells the actions apart). A real picture replaces a
placeholder name for name; existing files are left alone unless --force.
Usage: scripts/form_pictures.py [--force]"""
import hashlib
import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, 'src/core/form/FormIcons.cpp')
QRC = os.path.join(ROOT, 'resources/vestoria.qrc')
SIZE = 24

SETS = {
    'S1': [''],
    'T3': ['_none.png', '_on.png', '_over.png'],
    'T4': ['_none.png', '_on.png', '_over.png', '_onover.png'],
    'V6': ['_Off.png', '_On.png', '_Off_Over.png', '_On_Over.png', '_Off_Press.png',
           '_On_Press.png'],
    'G6': ['_Normal.png', '_Selected.png', '_Normal_Over.png', '_Selected_Over.png'],
}

# Longest suffix first. Kept in step with tests/core/form/FormPictureColours.h.
COLOURS = [
    ('_Selected_Over', (40, 200, 120)),
    ('_Normal_Over', (255, 90, 40)),
    ('_Off_Press', (255, 130, 170)),
    ('_On_Press', (0, 100, 60)),
    ('_Off_Over', (130, 70, 0)),
    ('_On_Over', (120, 0, 170)),
    ('_on_over', (230, 120, 0)),
    ('_onover', (230, 210, 0)),
    ('_Selected', (0, 70, 150)),
    ('_Normal', (150, 150, 0)),
    ('_none', (210, 30, 30)),
    ('_over', (30, 60, 230)),
    ('_Off', (210, 0, 210)),
    ('_On', (0, 200, 200)),
    ('_on', (30, 170, 30)),
    ('', (170, 120, 210)),
]


def form_files():
    text = open(TABLE, encoding='utf-8').read()
    files = []
    for code, stem, fourth in re.findall(
            r'\{FormIconSet::(S1|T3|T4|V6|G6), "([^"]+)", (nullptr|"[^"]+")', text):
        names = [stem + s for s in SETS[code]]
        if code == 'T4' and fourth != 'nullptr':
            names[3] = fourth.strip('"')
        files += names
    files += re.findall(r'\{"([^"]+\.png)", QIcon::', text)
    unique = []
    for f in files:
        if f not in unique:
            unique.append(f)
    return unique


def stem_and_colour(path):
    base = path[:-len('.png')]
    for suffix, colour in COLOURS:
        if suffix and base.endswith(suffix):
            return base[:-len(suffix)], colour
    return base, COLOURS[-1][1]


def picture(path):
    stem, colour = stem_and_colour(path)
    bits = int.from_bytes(hashlib.md5(stem.encode()).digest()[:2], 'big')
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            if 6 <= x < 18 and 6 <= y < 18:
                cell = ((y - 6) // 3) * 4 + (x - 6) // 3
                row += bytes((20, 20, 20) if bits >> cell & 1 else (245, 245, 245))
            else:
                row += bytes(colour)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack(
            '>I', zlib.crc32(kind + data) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))


def main():
    force = '--force' in sys.argv[1:]
    files = form_files()
    for f in files:
        out = os.path.join(ROOT, 'resources/Resources', f)
        if os.path.exists(out) and not force:
            continue
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, 'wb') as stream:
            stream.write(picture(f))
    qrc = open(QRC, encoding='utf-8').read()
    listed = set(re.findall(r'<file>Resources/([^<]+)</file>', qrc))
    missing = [f for f in files if f not in listed]
    if missing:
        lines = ''.join('    <file>Resources/%s</file>\n' % f for f in missing)
        qrc = qrc.replace('  </qresource>\n</RCC>', lines + '  </qresource>\n</RCC>', 1)
        open(QRC, 'w', encoding='utf-8').write(qrc)
    print('%d pictures, %d newly listed' % (len(files), len(missing)))


if __name__ == '__main__':
    main()
