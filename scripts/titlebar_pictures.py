#!/usr/bin/env python3
"""Writes a placeholder picture for every picture of the title bar, the title
frame's max button and the splash window under resources/Resources/ and lists
them in resources/vestoria.qrc. Colours follow scripts/form_pictures.py: the
state suffix ("_none", "_over", "_on", none) picks the colour, so a test can
tell a look from its pixels. A real picture replaces a placeholder name for
name; existing files are left alone unless --force.
Usage: scripts/titlebar_pictures.py [--force]"""
import hashlib
import os
import re
import struct
import sys
import zlib

import form_pictures

ROOT = form_pictures.ROOT
QRC = form_pictures.QRC

# (file below resources/Resources, width, height)
BUTTON = (30, 28)
FILES = [('TitleBar/titlebar_img_logo.png', 120, 35),
         ('TitleBar/titlebar_img_separate.png', 2, 35),
         ('TitleBar/titlebar_img_bg.png', 16, 16),
         ('Popup/splash.png', 400, 240)]
for stem in ['save', 'open', 'undo', 'redo', 'win_small', 'win_close', 'win_fit', 'win_resize',
             'notice']:
    for state in ['_none', '_over']:
        FILES.append(('TitleBar/titlebar_btn_%s%s.png' % (stem, state),) + BUTTON)
for state in ['_none', '_over', '_on']:
    FILES.append(('TitleBar/titlebar_btn_feedback%s.png' % state, 84, 23))
for stem, width in [('simulation', 123), ('animation', 118), ('memo', 111), ('fabric', 174)]:
    for state in ['_none', '_over', '_on']:
        FILES.append(('TitleBar/titlebar_btn_%s%s.png' % (stem, state), width, 28))


def picture(path, width, height):
    stem, colour = form_pictures.stem_and_colour(path)
    bits = int.from_bytes(hashlib.md5(stem.encode()).digest()[:2], 'big')
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            # A 4 x 4 mark of 3-pixel cells in the lower right tells the stems
            # apart; the rest, the top-left corner included, is the colour.
            mx, my = x - (width - 14), y - (height - 14)
            if 0 <= mx < 12 and 0 <= my < 12 and width >= 20 and height >= 20:
                cell = (my // 3) * 4 + mx // 3
                row += bytes((20, 20, 20) if bits >> cell & 1 else (245, 245, 245))
            else:
                row += bytes(colour)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack(
            '>I', zlib.crc32(kind + data) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))


def main():
    force = '--force' in sys.argv[1:]
    for name, width, height in FILES:
        out = os.path.join(ROOT, 'resources/Resources', name)
        if os.path.exists(out) and not force:
            continue
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, 'wb') as stream:
            stream.write(picture(name, width, height))
    qrc = open(QRC, encoding='utf-8').read()
    listed = set(re.findall(r'<file>Resources/([^<]+)</file>', qrc))
    missing = [f for f, _, _ in FILES if f not in listed]
    if missing:
        lines = ''.join('    <file>Resources/%s</file>\n' % f for f in missing)
        qrc = qrc.replace('  </qresource>\n</RCC>', lines + '  </qresource>\n</RCC>', 1)
        open(QRC, 'w', encoding='utf-8').write(qrc)
    print('%d pictures, %d newly listed' % (len(FILES), len(missing)))


if __name__ == '__main__':
    main()
